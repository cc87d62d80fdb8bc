/*
 * Plays an EventBanner frame by frame and checks the image, position, scale and alpha it hands to
 * a recording drawer. There is no separate update call: each draw() moves the animation on by one
 * step, so the number of drawFrame() calls decides which phase is seen. show() starts the cycle or
 * restarts it; Copy and Undo fade out again, while GameOver stays up.
 */
#include "look/EventBanner.h"

#include "RecordingDrawer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// One drawn frame of the banner, as the drawer saw it.
struct Frame {
    bool drawn = false;
    std::wstring image;
    TwoFloats position;
    TwoFloats scale;
    float alpha = 0.0f;
};

class EventBannerTest : public testing::Test {
protected:
    void SetUp() override {
        // The banner is centred from these sizes: Copy at full scale starts at 640 - 482 / 2 = 399
        // and 360 - 257 / 2 = 231.5.
        drawer->setDrawingAreaSize(TwoFloats(1280.0f, 720.0f));
        ImageInfo copy;
        copy.width = 482.0f;
        copy.height = 257.0f;
        drawer->setImage(L"Copy", copy);
        ImageInfo over;
        over.width = 734.0f;
        over.height = 240.0f;
        drawer->setImage(L"GameOver", over);
        ImageInfo undo;
        undo.width = 396.0f;
        undo.height = 213.0f;
        drawer->setImage(L"Undo", undo);
    }

    // Clears the recorder first, so the result is this frame alone, and turns the one expected
    // drawImage call into a Frame. Without a call the default Frame comes back, with drawn false.
    Frame drawFrame() {
        drawer->clear();
        banner.draw(drawer);
        Frame frame;
        const auto calls = drawer->callsTo("drawImage");
        EXPECT_LE(calls.size(), 1u);
        if (!calls.empty()) {
            frame.drawn = true;
            frame.image = calls[0].name;
            frame.position = calls[0].points[0];
            frame.scale = calls[0].points[1];
            frame.alpha = calls[0].numbers[0];
            EXPECT_EQ(calls[0].colours[0], ThreeFloats(1.0f, 1.0f, 1.0f));
        }
        return frame;
    }

    std::shared_ptr<RecordingDrawer> drawer = std::make_shared<RecordingDrawer>();
    EventBanner banner;
};

TEST_F(EventBannerTest, DrawsNothingUntilShown) {
    EXPECT_FALSE(drawFrame().drawn);
    EXPECT_FALSE(banner.isActive());
}

TEST_F(EventBannerTest, GrowsFromTheCentreFadesInAndOutThenDisappears) {
    banner.show(L"Copy");
    std::vector<Frame> frames;
    // Sixty frames outlast the cycle of 52: 25 fading in, one held at full opacity, 25 fading out
    // and one invisible while switching off. Scale meanwhile grows by 0.02 a frame, so it is 0.5
    // at the 25th and full at the 50th.
    for (int i = 0; i < 60; ++i) {
        frames.push_back(drawFrame());
    }

    // Grows linearly and stays centred on the drawing area.
    EXPECT_FLOAT_EQ(frames[0].scale.x, 0.02f);
    EXPECT_FLOAT_EQ(frames[24].scale.x, 0.5f);
    EXPECT_FLOAT_EQ(frames[51].scale.x, 1.0f);
    for (int i = 0; i < 52; ++i) {
        const Frame& f = frames[i];
        ASSERT_TRUE(f.drawn) << "frame " << i + 1;
        EXPECT_EQ(f.image, L"Copy");
        EXPECT_FLOAT_EQ(f.scale.x, f.scale.y);
        EXPECT_NEAR(f.position.x, 640.0f - 241.0f * f.scale.x, 1e-3f);
        EXPECT_NEAR(f.position.y, 360.0f - 128.5f * f.scale.y, 1e-3f);
    }

    // Fades in over 25 frames, rising all the way.
    EXPECT_GT(frames[0].alpha, 0.0f);
    for (int i = 1; i < 25; ++i) {
        EXPECT_GT(frames[i].alpha, frames[i - 1].alpha) << "frame " << i + 1;
    }
    EXPECT_FLOAT_EQ(frames[24].alpha, 1.0f);
    // The fade-out begins in the frame after: that frame still shows full opacity.
    EXPECT_FLOAT_EQ(frames[25].alpha, 1.0f);
    for (int i = 26; i < 51; ++i) {
        EXPECT_LT(frames[i].alpha, frames[i - 1].alpha) << "frame " << i + 1;
    }
    EXPECT_FLOAT_EQ(frames[50].alpha, 0.0f);
    // One last (invisible) frame while it switches off, then nothing.
    EXPECT_FLOAT_EQ(frames[51].alpha, 0.0f);
    EXPECT_FALSE(banner.isActive());
    for (int i = 52; i < 60; ++i) {
        EXPECT_FALSE(frames[i].drawn) << "frame " << i + 1;
    }
}

TEST_F(EventBannerTest, GameOverIsHeldAtFullSizeAndOpacity) {
    banner.show(L"GameOver");
    Frame last;
    // Far longer than the 52 frames of the ordinary cycle, so a fade-out would have ended by then.
    for (int i = 0; i < 300; ++i) {
        last = drawFrame();
    }
    ASSERT_TRUE(last.drawn);
    EXPECT_TRUE(banner.isActive());
    EXPECT_EQ(last.image, L"GameOver");
    EXPECT_FLOAT_EQ(last.alpha, 1.0f);
    EXPECT_EQ(last.scale, TwoFloats(1.0f, 1.0f));
    EXPECT_EQ(last.position, TwoFloats(640.0f - 367.0f, 360.0f - 120.0f));
}

TEST_F(EventBannerTest, ShowingAgainRestartsFromNothingWithTheNewImage) {
    const struct {
        const wchar_t* first;
        int framesBefore;
    } cases[] = {{L"Copy", 10}, {L"GameOver", 120}};
    // The first case interrupts a fade-in, the second a banner that is already held still.
    for (const auto& c : cases) {
        banner.show(c.first);
        for (int i = 0; i < c.framesBefore; ++i) {
            drawFrame();
        }
        banner.show(L"Undo");
        EXPECT_EQ(banner.getAlpha(), 0.0f);
        EXPECT_EQ(banner.getScale(), TwoFloats(0.0f, 0.0f));
        const Frame next = drawFrame();
        EXPECT_EQ(next.image, L"Undo");
        EXPECT_FLOAT_EQ(next.scale.x, 0.02f);
        // An even fade over 25 frames would give 0.04 here; staying below 0.01 shows that the fade
        // starts slowly.
        EXPECT_LT(next.alpha, 0.01f);
        // The replacement runs the ordinary cycle, also after a held "GameOver".
        for (int i = 0; i < 60; ++i) {
            drawFrame();
        }
        EXPECT_FALSE(banner.isActive()) << "after " << static_cast<const void*>(c.first);
    }
}

} // namespace
