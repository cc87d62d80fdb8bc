/*
 * Checks that a FrameRecorder passes drawing calls on to the drawer given to start() while keeping
 * them, and that replay() repeats them on another drawer. RecordingDrawer stands at both ends, and
 * its list of calls, turned into text, is what gets compared. Each recording runs from start()
 * through the drawing calls to finish(), and replay() comes after that.
 */
#include "drawing/FrameRecorder.h"

#include "RecordingDrawer.h"
#include "drawing/TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Comparing text keeps the order of calls significant and lets a failed check print readable
// lines. A difference shows only if describe() includes it.
std::vector<std::string> described(const RecordingDrawer& drawer) {
    std::vector<std::string> lines;
    for (const DrawCall& call : drawer.calls) {
        lines.push_back(call.describe());
    }
    return lines;
}

const ThreeFloats red(1.0f, 0.0f, 0.0f);
const ThreeFloats blue(0.0f, 0.0f, 1.0f);

// One call of every drawing operation, with distinct arguments.
void drawEverything(Drawer& d, TextLayout& layout, const std::wstring& score) {
    d.useShader(L"glow");
    d.setUniform(L"time", 0.25f);
    d.setBlendMode(AdditiveBlend);
    d.translate(TwoFloats(3.0f, 0.0f));
    d.rotate(0.5f, TwoFloats(10.0f, 20.0f));
    d.drawImage(L"Blob", TwoFloats(1.0f, 2.0f), TwoFloats(0.5f, 0.5f), red, 0.75f);
    d.drawRotatedImage(L"EnemyTri0", TwoFloats(5.0f, 6.0f), 1.5f, TwoFloats(7.0f, 8.0f),
                       TwoFloats(1.0f, 2.0f), blue, 0.5f);
    d.drawSubImage(L"Title", TwoFloats(9.0f, 10.0f), TwoFloats(0.1f, 0.2f), TwoFloats(0.3f, 0.4f),
                   TwoFloats(2.0f, 2.0f), red, 1.0f);
    d.drawTiledImage(L"BackgroundTriangles1", TwoFloats(0.0f, 0.0f), TwoFloats(1280.0f, 720.0f),
                     TwoFloats(0.33f, 0.1f), TwoFloats(5.0f, 2.8f), blue, 0.025f);
    // Both drawText overloads are covered: this one is given a layout by the caller, the next one
    // is not.
    d.drawText(L"Paused", L"Font0", layout, TwoFloats(0.0f, 360.0f), 1280.0f, 1, 1.0f, red, 1.0f);
    d.drawText(score, L"Font1", TwoFloats(32.0f, 64.0f), 512.0f, 0, 2.0f, blue, 0.5f);
    d.drawLine(L"lineDefault", TwoFloats(0.0f, 0.0f), TwoFloats(100.0f, 50.0f), red, 0.9f);
    d.drawConnectedLine(L"lineDefault", {TwoFloats(0.0f, 0.0f), TwoFloats(10.0f, 10.0f)},
                        {1.0f, 2.0f}, {red, blue}, {1.0f, 0.5f});
    d.fillRect(TwoFloats(0.0f, 0.0f), TwoFloats(1280.0f, 720.0f), blue, 0.6f);
    d.fillGradientRect(TwoFloats(1.0f, 1.0f), TwoFloats(2.0f, 2.0f), red, blue, 0.2f, 0.8f);
    d.setViewport(TwoFloats(10.0f, 10.0f), TwoFloats(100.0f, 100.0f));
    d.resetViewport();
    d.startFrameBuffer();
    d.stopFrameBuffer();
}

TEST(FrameRecorderTest, PassesEveryCallOnAndDrawsTheSameFrameAgain) {
    RecordingDrawer screen;
    screen.setDrawingAreaSize(TwoFloats(1280.0f, 720.0f));
    ImageInfo blob;
    blob.width = 16.0f;
    screen.setImage(L"Blob", blob);
    TextLayout layout;
    FrameRecorder recorder;
    EXPECT_FALSE(recorder.hasFrame());

    recorder.start(screen);
    // Questions are answered by the drawer behind it.
    EXPECT_EQ(recorder.getDrawingAreaSize(), TwoFloats(1280.0f, 720.0f));
    ASSERT_NE(recorder.getImage(L"Blob"), nullptr);
    EXPECT_EQ(recorder.getImage(L"Blob")->width, 16.0f);
    drawEverything(recorder, layout, L"Score: 12");
    recorder.finish();
    EXPECT_TRUE(recorder.hasFrame());

    // The reference frame is drawn without a recorder, so equality shows that recording added,
    // dropped and reordered nothing in the described calls.
    RecordingDrawer direct;
    drawEverything(direct, layout, L"Score: 12");
    ASSERT_EQ(described(screen), described(direct));

    // Replayed as often as asked, into any drawer, without the code that drew it.
    for (int i = 0; i < 2; ++i) {
        // A fresh drawer each time keeps the frames apart; the second pass shows that replaying
        // does not use the recording up.
        RecordingDrawer later;
        recorder.replay(later);
        EXPECT_EQ(described(later), described(direct));
        const auto texts = later.callsTo("drawText");
        ASSERT_EQ(texts.size(), 2u);
        // The string passed to drawEverything was a temporary that is gone by now, so the text can
        // come only from a copy held by the recording.
        EXPECT_EQ(texts[1].text, L"Score: 12");
    }
}

TEST(FrameRecorderTest, EachRecordingReplacesTheLastEvenWhenShorter) {
    RecordingDrawer screen;
    TextLayout layout;
    FrameRecorder recorder;
    recorder.start(screen);
    drawEverything(recorder, layout, L"Score: 1");
    recorder.finish();

    // Two calls follow a recording of nineteen, so anything left over from the longer one would
    // show up in the size check below.
    recorder.start(screen);
    recorder.fillRect(TwoFloats(0.0f, 0.0f), TwoFloats(4.0f, 4.0f), red, 1.0f);
    recorder.drawText(L"Score: 2", L"Font0", TwoFloats(32.0f, 64.0f), 512.0f, 0, 1.0f, red, 1.0f);
    recorder.finish();

    RecordingDrawer later;
    recorder.replay(later);
    ASSERT_EQ(later.calls.size(), 2u);
    EXPECT_EQ(later.calls[0].operation, "fillRect");
    EXPECT_EQ(later.calls[1].text, L"Score: 2");

    // An empty recording replays nothing.
    recorder.start(screen);
    recorder.finish();
    // The recorder held a frame before this start, so hasFrame() tells about the latest recording,
    // not about whether there ever was one. Replaying is still allowed and makes no calls.
    EXPECT_FALSE(recorder.hasFrame());
    RecordingDrawer none;
    recorder.replay(none);
    EXPECT_TRUE(none.calls.empty());
}

} // namespace
