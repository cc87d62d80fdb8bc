/*
 * Checks the drawer that stands in for a real one in other tests: it notes each drawing call with
 * its arguments and answers size and image queries from values the test has set. Calls collect in
 * one list in the order made, and describe, callsTo and count read from it until clear empties it.
 */
#include "RecordingDrawer.h"

#include "drawing/TextLayout.h"
#include "drawing/TextureAtlas.h"

#include <gtest/gtest.h>

TEST(RecordingDrawer, RecordsCallsWithTheirArgumentsInOrder) {
    RecordingDrawer drawer;
    drawer.beginFrame();
    drawer.drawImage(L"Blob", {10, 20}, {2, 3}, {1, 0.5f, 0}, 0.25f);
    TextLayout layout;
    drawer.drawText(L"Hi 0", L"Font1", layout, {5, 6}, 400.0f, 1, 0.5f, {1, 1, 1}, 1.0f);
    drawer.fillRect({0, 0}, {1280, 720}, {0, 0, 0}, 0.5f);
    drawer.endFrame();

    // Frame begin and end are recorded too, so three drawing calls give five entries.
    ASSERT_EQ(drawer.calls.size(), 5u);
    EXPECT_EQ(drawer.calls[0].operation, "beginFrame");
    const DrawCall& image = drawer.calls[1];
    EXPECT_EQ(image.describe(), "drawImage Blob (10, 20) (2, 3) (1, 0.5, 0) 0.25");
    const DrawCall text = drawer.callsTo("drawText").at(0); // a copy: callsTo returns copies
    EXPECT_EQ(text.text, L"Hi 0");
    EXPECT_EQ(text.name, L"Font1");
    EXPECT_EQ(text.points.at(0), TwoFloats(5, 6));
    EXPECT_EQ(text.integers.at(0), 1);
    EXPECT_EQ(drawer.count("fillRect"), 1);
    EXPECT_EQ(drawer.count("drawLine"), 0);
    drawer.clear();
    EXPECT_TRUE(drawer.calls.empty());
}

TEST(RecordingDrawer, AnswersSizesAndImagesFromSetValuesAndLoads) {
    RecordingDrawer drawer;
    EXPECT_EQ(drawer.getDrawingAreaSize(), TwoFloats(1280, 720));
    drawer.setDrawingAreaSize({1280, 960});
    drawer.setWindowSize({1024, 768});
    // Drawing area and window are kept apart: setting one must not change what the other answers.
    EXPECT_EQ(drawer.getDrawingAreaSize(), TwoFloats(1280, 960));
    EXPECT_EQ(drawer.getWindowSize(), TwoFloats(1024, 768));

    EXPECT_EQ(drawer.getImage(L"Title"), nullptr);
    ImageInfo title;
    title.width = 850;
    title.height = 231;
    drawer.setImage(L"Title", title);
    ASSERT_NE(drawer.getImage(L"Title"), nullptr);
    EXPECT_EQ(drawer.getImage(L"Title")->width, 850.0f);

    // Static storage keeps the region array alive after this test ends, whatever holds on to the
    // pointer.
    static const AtlasRegion regions[] = {{L"PickupBack", L"MainAtlas", 0, 0, 0.25f, 0.5f}};
    // The pixel array is handed over and not freed here. Its contents are left unset because the
    // checks look at sizes alone: a region height of 0.5 in a picture 256 high gives 128.
    drawer.loadTextureAtlas(new unsigned char[512 * 256 * 4], 512, 256,
                            TextureAtlas(nullptr, 0, 1, regions));
    ASSERT_NE(drawer.getImage(L"PickupBack"), nullptr);
    EXPECT_EQ(drawer.getImage(L"PickupBack")->height, 128.0f);
    drawer.releaseImage(L"PickupBack");
    EXPECT_EQ(drawer.getImage(L"PickupBack"), nullptr);
}
