/*
 * Drives a LoadingScreen one frame at a time against a recording drawer and sounder, and checks
 * what it loads in which order, how it draws its grid of cells, and when it asks for the next
 * state. Each test fills app.loadList before its first frame; frame() then draws once and reports
 * the loads, and runUntilDone() repeats that until a state request appears. The drawer's calls are
 * cleared at the start of each frame, so they describe the latest one, while the sounder's list
 * and the application's requests grow through the whole test.
 */
#include "LoadingScreen.h"

#include "RecordingDrawer.h"
#include "ScreenTestApplication.h"
#include "TestEnvironment.h"
#include "artwork/Artwork.h"
#include "helper/Utf8.h"
#include "look/GamePictures.h"
#include "sound/SoundFileLoader.h"
#include "sound/Sounder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// Stands in for the real sounder and notes each file it is handed. A null loader is noted as
// "(none)", so that a sound nobody can load still leaves a trace.
class RecordingSounder : public Sounder {
public:
    void process(const float* /*input*/, float* /*output*/, int /*frames*/) override {}
    void addSoundFile(std::shared_ptr<SoundFileLoader> loader) override {
        added.push_back(loader ? loader->getFilePath() : L"(none)");
    }
    std::vector<std::wstring> added;
};

// The drawer calls that count as loading; frame() ignores the rest, such as fillRect.
const char* const loadOperations[] = {"loadTextureAtlas", "loadSingleImage", "loadShader",
                                      "loadFont"};

class LoadingScreenTest : public testing::Test {
protected:
    void SetUp() override {
        // Gives 16 by 9 cells of exactly 80 by 80, which keeps the expected positions simple.
        drawer->setDrawingAreaSize(TwoFloats(1280.0f, 720.0f));
        // Four colours of three parts each: the background, a fully lit cell, a faded cell, and
        // the overlay that covers the screen at the end.
        screen.setColours(1.0f, 1.0f, 1.0f, 1.0f, 0.33f, 0.33f, 0.33f, 0.33f, 1.0f, 0.33f, 0.5f,
                          0.66f);
    }

    // Draws one frame and returns what it loaded, as "operation name" strings.
    std::vector<std::wstring> frame() {
        drawer->clear();
        // The sounder's list is never cleared, so the sounds of this frame are those past the old
        // length.
        const size_t soundsBefore = sounder->added.size();
        screen.draw(drawer);
        std::vector<std::wstring> loads;
        for (const DrawCall& call : drawer->calls) {
            for (const char* op : loadOperations) {
                if (call.operation == op) {
                    loads.push_back(utf8::decode(call.operation) + L" " + call.name);
                }
            }
        }
        // Sounds are put after the drawer's loads whatever order they came in. That loses nothing
        // as long as a frame loads a single item.
        for (size_t i = soundsBefore; i < sounder->added.size(); ++i) {
            loads.push_back(L"sound " + sounder->added[i]);
        }
        return loads;
    }

    // Runs frames until the screen asks for another state; returns how many it took.
    int runUntilDone(int limit = 200) {
        for (int n = 1; n <= limit; ++n) {
            frame();
            if (!app.stateRequests.empty()) {
                return n;
            }
        }
        // Below every lower bound the tests use, so a screen that never finishes fails the check
        // and does not hang.
        return -1;
    }

    // The screen is built from app and sounder, so both must be declared before it.
    ScreenTestApplication app;
    std::shared_ptr<RecordingSounder> sounder = std::make_shared<RecordingSounder>();
    std::shared_ptr<RecordingDrawer> drawer = std::make_shared<RecordingDrawer>();
    LoadingScreen screen{&app, sounder};
};

TEST_F(LoadingScreenTest, LoadsTheGamesListOnePerFrameThenFades) {
    // A new LoadList comes filled, which undoes the clearing done in ScreenTestApplication's
    // constructor.
    app.loadList = LoadList(); // the game's own list
    const std::vector<std::vector<std::wstring>> expected = {
        {L"loadTextureAtlas MainAtlas"},
        {L"loadTextureAtlas EventAtlas"},
        {L"loadSingleImage BackgroundTriangles1"},
        {L"loadSingleImage BackgroundTriangles2"},
        {L"loadFont Font0"},
        {L"loadFont Font1"},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(frame(), expected[i]) << "frame " << i + 1;
        // The spiral's length is the share of items loaded so far: after the third frame 3 / 6 =
        // 0.5.
        EXPECT_NEAR(screen.getSpiral(), (i + 1) / 6.0f, 1e-6f);
        EXPECT_EQ(screen.getTotal(), 6);
    }
    // Pictures were decoded to their real sizes; fonts go by base name and size.
    const ImageInfo* back = drawer->getImage(L"PickupBack");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->width, 128.0f);
    const ImageInfo* title = drawer->getImage(L"Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->width, 850.0f);
    EXPECT_EQ(title->height, 231.0f);
    const ImageInfo* tiles = drawer->getImage(L"BackgroundTriangles2");
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->width, 256.0f);

    // Nothing more is loaded while it fades out, and it asks for the start state once.
    const int more = runUntilDone();
    // At 0.02 a step a full fade takes about fifty steps, and the frame that loaded the last item
    // already made two of them. The range leaves room for rounding.
    EXPECT_GE(more, 45);
    EXPECT_LE(more, 50);
    EXPECT_EQ(app.stateRequests, std::vector<std::wstring>{L"-start state-"});
}

TEST_F(LoadingScreenTest, FontsAreLoadedByBaseNameAndSize) {
    app.loadList = LoadList();
    std::vector<DrawCall> fonts;
    for (int i = 0; i < 6; ++i) {
        frame();
        // Collected after each frame, because the next one clears the drawer's calls.
        for (const DrawCall& call : drawer->callsTo("loadFont")) {
            fonts.push_back(call);
        }
    }
    ASSERT_EQ(fonts.size(), 2u);
    // Both fonts come from the same typeface; size and name tell them apart.
    EXPECT_EQ(fonts[0].text, L"LeagueGothic");
    EXPECT_EQ(fonts[0].numbers[0], 64.0f);
    EXPECT_EQ(fonts[1].text, L"LeagueGothic");
    EXPECT_EQ(fonts[1].numbers[0], 32.0f);
    EXPECT_EQ(fonts[1].name, L"Font1");
}

TEST_F(LoadingScreenTest, WalksEveryKindInOrderAndPassesOverEmptyFolders) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(TestEnvironment::root()) / "loading";
    fs::remove_all(root);
    fs::create_directories(root / "empty");
    fs::create_directories(root / "pictures");
    const artwork::EmbeddedPicture png = artwork::backgroundTriangles1();
    // Written with b first, so that finding a before b below shows the folder's pictures are
    // sorted by name.
    for (const char* name : {"b.png", "a.png"}) {
        std::ofstream(root / "pictures" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.png), static_cast<std::streamsize>(png.size));
    }
    const std::wstring folder = utf8::decode((root / "pictures").string());
    const std::wstring empty = utf8::decode((root / "empty").string());

    LoadList& list = app.loadList;
    // The two sounds differ in ending alone: one has a loader, the other has none.
    list.soundFiles = {folder + L"/tune.ogg", folder + L"/tune.wav"};
    list.fonts.push_back(std::make_shared<FontDescription>(
        FontDescription{FilePath(L"/somewhere/fonts/Plain.otf"), 20.0f, L"Small"}));
    list.shaders.push_back(std::make_shared<ShaderDescription>(
        ShaderDescription{L"void main() {}", L"void main() {}", L"Glow"}));
    // An empty folder at either end must be passed over without costing a frame.
    list.imageFolders = {empty, folder, empty};
    // The kinds are filled in roughly the reverse of the order expected below, so that order must
    // come from the screen and not from this test.
    list.images.push_back(std::make_shared<BackgroundTriangles2>());
    list.atlases.push_back(std::make_shared<MainAtlas>());

    const std::vector<std::vector<std::wstring>> expected = {
        {L"loadTextureAtlas MainAtlas"},
        {L"loadSingleImage BackgroundTriangles2"},
        {L"loadSingleImage a"},
        {L"loadSingleImage b"},
        {L"loadShader Glow"},
        {L"loadFont Small"},
        {L"sound " + folder + L"/tune.ogg"},
        {L"sound (none)"}, // no loader for ".wav": the sounder is told all the same
        {},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(frame(), expected[i]) << "frame " << i + 1;
    }
    // One atlas, one image, two folder pictures, one shader, one font and two sounds. Folders
    // count by the pictures in them, and the sound without a loader counts too.
    EXPECT_EQ(screen.getTotal(), 8);
    EXPECT_EQ(screen.getStage(), LoadingScreen::None);
    // Folder pictures are decoded from their files.
    ASSERT_NE(drawer->getImage(L"a"), nullptr);
    EXPECT_EQ(drawer->getImage(L"a")->width, 256.0f);
    const int fading = runUntilDone();
    EXPECT_GE(fading, 45);
    EXPECT_LE(fading, 50);
}

TEST_F(LoadingScreenTest, EmptyListShowsTheBackgroundAndFadesOutAtOnce) {
    frame();
    const auto fills = drawer->callsTo("fillRect");
    // The background, one rectangle for each of the 16 x 9 cells, and the overlay, in that drawing
    // order.
    ASSERT_EQ(fills.size(), 1u + 144u + 1u);
    EXPECT_EQ(fills.front().colours[0], ThreeFloats(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(fills.front().points[1], TwoFloats(1280.0f, 720.0f));
    EXPECT_EQ(fills.back().colours[0], ThreeFloats(0.33f, 0.5f, 0.66f));
    // The very first frame already shows one fade step.
    EXPECT_FLOAT_EQ(fills.back().numbers[0], 0.02f);
    for (size_t i = 1; i <= 144; ++i) {
        EXPECT_EQ(fills[i].numbers[0], 0.0f); // no cell is lit
    }
    // With nothing to load the share stays 0 and does not become 0 / 0.
    EXPECT_EQ(screen.getSpiral(), 0.0f);

    float lastFade = fills.back().numbers[0];
    // Starts at 1 for the frame drawn above.
    int frames = 1;
    while (app.stateRequests.empty() && frames < 200) {
        frame();
        ++frames;
        const float fade = drawer->callsTo("fillRect").back().numbers[0];
        // Each frame must darken the overlay further; a fade that stood still would fail here
        // before the limit of 200.
        EXPECT_GT(fade, lastFade);
        lastFade = fade;
    }
    EXPECT_GE(frames, 48);
    EXPECT_LE(frames, 50);
    EXPECT_EQ(app.stateRequests, std::vector<std::wstring>{L"-start state-"});
}

TEST_F(LoadingScreenTest, OneItemTracesTheWholeSpiralInsideTheGridAndStartsTheFade) {
    app.loadList.images.push_back(std::make_shared<BackgroundTriangles1>());
    frame();
    EXPECT_FLOAT_EQ(screen.getSpiral(), 1.0f);
    // Two fade steps in the frame that loaded the last item; the overlay shows the first.
    EXPECT_FLOAT_EQ(screen.getFade(), 0.04f);
    EXPECT_FLOAT_EQ(drawer->callsTo("fillRect").back().numbers[0], 0.02f);

    int lit = 0;
    for (int row = 0; row < LoadingScreen::rows; ++row) {
        for (int column = 0; column < LoadingScreen::columns; ++column) {
            const float p = screen.getCell(column, row);
            EXPECT_TRUE(p >= 0.0f && p <= 1.0f);
            if (p > 0.0f) {
                ++lit;
                // The spiral itself stays in columns 3 to 12; its side glow reaches one more.
                EXPECT_TRUE(column >= 2 && column <= 13) << column << ", " << row;
            }
        }
    }
    // A single frame went from no spiral to a whole one, so every cell along the way must have
    // been lit, not just the last.
    EXPECT_GT(lit, 20);
    // The spiral ends on its outer rim straight below the centre (four whole turns), in the
    // bottom row: the last cell it lit has lost one step since.
    const float bottomLeftOfCentre = screen.getCell(7, 8);
    // With 16 columns the centre line is the border between columns 7 and 8, so rounding may put
    // the end of the spiral in either. The larger value is the one to check: 1 - 0.02 = 0.98.
    const float bottomCentre = screen.getCell(8, 8);
    EXPECT_FLOAT_EQ(std::max(bottomLeftOfCentre, bottomCentre), 0.98f);
}

TEST_F(LoadingScreenTest, CellsShrinkDimAndShiftColourAsTheyFade) {
    app.loadList.images.push_back(std::make_shared<BackgroundTriangles1>());
    app.loadList.images.push_back(std::make_shared<BackgroundTriangles2>());
    frame();
    frame();
    const ThreeFloats lit(1.0f, 0.33f, 0.33f);
    const ThreeFloats fading(0.33f, 0.33f, 1.0f);
    const TwoFloats cell(80.0f, 80.0f);
    // The next frame draws the cells as the spiral left them.
    std::vector<float> before;
    // Stored row by row, the order in which the cells are drawn.
    for (int row = 0; row < LoadingScreen::rows; ++row) {
        for (int column = 0; column < LoadingScreen::columns; ++column) {
            before.push_back(screen.getCell(column, row));
        }
    }
    frame();
    const auto fills = drawer->callsTo("fillRect");
    ASSERT_EQ(fills.size(), 1u + 144u + 1u);
    int shown = 0;
    for (int i = 0; i < 144; ++i) {
        // The background is fill 0, so cell i is fill i + 1. Cell 37, for example, lies in row 2,
        // column 5.
        const DrawCall& rect = fills[1 + i];
        const float p = before[i];
        const int row = i / 16;
        const int column = i % 16;
        EXPECT_FLOAT_EQ(rect.numbers[0], p);
        // A cell shrinks with its brightness but stays centred: at 0.5 it is 40 wide, with 20 free
        // on each side.
        EXPECT_FLOAT_EQ(rect.points[1].x, cell.x * p);
        EXPECT_FLOAT_EQ(rect.points[1].y, cell.y * p);
        EXPECT_NEAR(rect.points[0].x + rect.points[1].x / 2, (column + 0.5f) * cell.x, 1e-3f);
        EXPECT_NEAR(rect.points[0].y + rect.points[1].y / 2, (row + 0.5f) * cell.y, 1e-3f);
        // A straight mix of the two colours: at 0.5 red is 0.33 x 0.5 + 1 x 0.5 = 0.665.
        EXPECT_NEAR(rect.colours[0].x, fading.x * (1 - p) + lit.x * p, 1e-5f);
        EXPECT_NEAR(rect.colours[0].z, fading.z * (1 - p) + lit.z * p, 1e-5f);
        // ...and each lit cell loses 0.02 for the next frame.
        EXPECT_NEAR(screen.getCell(column, row), std::max(p - 0.02f, 0.0f), 1e-6f);
        shown += p > 0.0f;
    }
    // Were every cell dark, the checks above would hold without showing anything.
    EXPECT_GT(shown, 0);
}

TEST_F(LoadingScreenTest, IgnoresEscape) {
    // Sent before the first frame: neither a key nor a click may quit or skip the loading.
    screen.keyDown(L"Escape", L"Escape", 0);
    screen.mouseDown(1, TwoFloats(10.0f, 10.0f));
    EXPECT_EQ(app.quitCalls, 0);
    EXPECT_TRUE(app.stateRequests.empty());
}

} // namespace
