#include "look/TriangleBackground.h"

#include "GameRandom.h"
#include "RecordingDrawer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

bool isComponent(float c) {
    return c == 0.33f || (c > 0.33f && c <= 0.66f);
}

TEST(TriangleBackgroundTest, RandomColourIsPastelAndNeverTheCurrentOne) {
    // Find a background whose colour is the most likely draw of all, (0.33, 0.33, 0.33): a
    // one-in-eight outcome, so a rule that skipped the comparison would repeat it often.
    GameRandom::setCounter(1);
    std::unique_ptr<TriangleBackground> background;
    for (int attempt = 0; attempt < 500; ++attempt) {
        background = std::make_unique<TriangleBackground>(ThreeFloats(0.0f, 0.0f, 0.0f));
        if (background->getColour() == ThreeFloats(0.33f, 0.33f, 0.33f)) {
            break;
        }
    }
    ASSERT_EQ(background->getColour(), ThreeFloats(0.33f, 0.33f, 0.33f));

    int atLowest = 0;
    for (int i = 0; i < 2000; ++i) {
        const ThreeFloats c = background->randomColour();
        ASSERT_NE(c, background->getColour());
        ASSERT_TRUE(isComponent(c.x) && isComponent(c.y) && isComponent(c.z))
            << c.x << ", " << c.y << ", " << c.z;
        atLowest += (c.x == 0.33f) + (c.y == 0.33f) + (c.z == 0.33f);
    }
    // About half of all components sit exactly at 0.33.
    EXPECT_GT(atLowest, 2500);
    EXPECT_LT(atLowest, 3500);
}

TEST(TriangleBackgroundTest, EachFrameFillsTheAreaThenTilesBothLayersFaintly) {
    GameRandom::setCounter(42);
    TriangleBackground background(ThreeFloats(0.33f, 0.5f, 0.33f));
    auto drawer = std::make_shared<RecordingDrawer>();
    const TwoFloats area(1280.0f, 720.0f);
    drawer->setDrawingAreaSize(area);
    const TwoFloats unit(1280.0f / 256.0f, 720.0f / 256.0f);

    for (int frame = 0; frame < 1200; ++frame) {
        drawer->clear();
        background.draw(drawer);
        ASSERT_EQ(drawer->calls.size(), 3u);
        const DrawCall& fill = drawer->calls[0];
        ASSERT_EQ(fill.operation, "fillRect");
        EXPECT_EQ(fill.points[0], TwoFloats(0.0f, 0.0f));
        EXPECT_EQ(fill.points[1], area);
        EXPECT_EQ(fill.numbers[0], 1.0f);
        EXPECT_EQ(fill.colours[0], background.getColour());
        const ThreeFloats c = fill.colours[0];
        // Between two pastel tones (give or take the rounding of the blend).
        const auto pastel = [](float v) { return v >= 0.33f - 1e-6f && v <= 0.66f + 1e-6f; };
        ASSERT_TRUE(pastel(c.x) && pastel(c.y) && pastel(c.z)) << "frame " << frame;

        const wchar_t* layers[] = {L"BackgroundTriangles1", L"BackgroundTriangles2"};
        for (int layer = 0; layer < 2; ++layer) {
            const DrawCall& tiles = drawer->calls[1 + layer];
            ASSERT_EQ(tiles.operation, "drawTiledImage");
            EXPECT_EQ(tiles.name, layers[layer]);
            EXPECT_EQ(tiles.points[0], TwoFloats(0.0f, 0.0f));
            EXPECT_EQ(tiles.points[1], area);
            const TwoFloats offset = tiles.points[2];
            EXPECT_TRUE(offset.x >= 0.0f && offset.x <= 6.0f && offset.y >= 0.0f &&
                        offset.y <= 6.0f);
            // The span is a square tile-size factor of 0.5 to 1 times the area in tiles.
            const TwoFloats factor(tiles.points[3].x / unit.x, tiles.points[3].y / unit.y);
            EXPECT_NEAR(factor.x, factor.y, 1e-5f);
            EXPECT_TRUE(factor.x >= 0.5f - 1e-5f && factor.x <= 1.0f + 1e-5f) << factor.x;
            EXPECT_EQ(tiles.colours[0], ThreeFloats(1.0f, 1.0f, 1.0f));
            EXPECT_EQ(tiles.numbers[0], 0.025f);
        }
    }
}

TEST(TriangleBackgroundTest, ColourDriftsToANewToneAndRestsOneFrameAtTheTurn) {
    GameRandom::setCounter(7);
    TriangleBackground background(ThreeFloats(0.0f, 0.0f, 0.0f));
    const ThreeFloats startColour = background.getColour();
    auto drawer = std::make_shared<RecordingDrawer>();

    // A leg of the colour tween moves 0.001 per frame; in single precision the sum reaches
    // its end on frame 1001.
    std::vector<ThreeFloats> colours;
    for (int frame = 0; frame < 1003; ++frame) {
        background.draw(drawer);
        colours.push_back(background.getColour());
    }
    EXPECT_NE(colours[0], startColour);
    const ThreeFloats legEnd = colours[1000];
    EXPECT_NE(legEnd, startColour);
    EXPECT_NE(legEnd, colours[500]);
    // Frame 1002 turns towards the next tone without moving; frame 1003 moves on.
    EXPECT_EQ(colours[1001], legEnd);
    EXPECT_NE(colours[1002], legEnd);
}

} // namespace
