// Draws every region of both game atlases, both background tiles and both fonts through each
// real drawer into one picture (build/contact-sheet-<drawer>.png), so one look shows what the
// player will see, and checks that every piece put something on the screen.
#include "../unit/drawing/TestFont.h"
#include "../unit/drawing/TinyPng.h"
#include "GLTestSupport.h"
#include "SDL1.2Backend/SDL1.2ImageLoader.h"
#include "drawing/GLESDrawer.h"
#include "drawing/GLImmediateDrawer.h"
#include "look/GamePictures.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

// Holds a factory instead of a drawer, because gtest collects the parameters before any test runs,
// while the drawer is made only after the test has opened its window. The name ends up in both the
// test's name and the picture's file name, so keep it to letters and digits and unique.
struct SheetDrawer {
    const char* name;
    std::function<std::shared_ptr<Drawer>()> make;
};

class ContactSheet : public testing::TestWithParam<SheetDrawer> {};

void loadAtlas(Drawer& drawer, const TextureAtlas& atlas) {
    const LoadedImage image = SDL1_2ImageLoader::loadFromMemory(atlas.pngData, atlas.pngSize);
    // A failed ASSERT leaves only this helper, not the test that called it. The test then stops
    // later, at its own check that the region can be looked up.
    ASSERT_NE(image.pixels, nullptr);
    drawer.loadTextureAtlas(image.pixels, image.width, image.height, atlas);
}

void loadImage(Drawer& drawer, SingleImage& picture) {
    const LoadedImage image = SDL1_2ImageLoader::loadFromMemory(picture.pngData, picture.pngSize);
    ASSERT_NE(image.pixels, nullptr);
    drawer.loadSingleImage(image.pixels, image.width, image.height, picture.getName());
}

// The font lookup searches the user's font folder first; put League Gothic there.
bool installTestFont() {
    const std::wstring font = testFontPath();
    const char* data = std::getenv("XDG_DATA_HOME");
    // Without a font file or the data folder variable only the two text checks at the end of the
    // test are skipped; the sheet itself is still drawn and written.
    if (font.empty() || data == nullptr) {
        return false;
    }
    const std::filesystem::path folder = std::filesystem::path(data) / "fonts";
    std::filesystem::create_directories(folder);
    // The test runs once per drawer, so the file is already there the second time. This form of
    // copy_file throws on an existing target unless told to overwrite it.
    std::filesystem::copy_file(utf8::encode(font), folder / "LeagueGothic.ttf",
                               std::filesystem::copy_options::overwrite_existing);
    return true;
}

TEST_P(ContactSheet, EveryPictureAndFontDraws) {
    ASSERT_TRUE(openTestWindow()) << SDL_GetError();
    const bool haveFont = installTestFont();
    std::shared_ptr<Drawer> drawer = GetParam().make();
    AppSettings settings;
    settings.drawingAreaWidth = 1280;
    settings.drawingAreaHeight = 720;
    settings.drawingAreaMode = KeepRatio;
    drawer->initialise(1280, 720, settings);

    MainAtlas mainAtlas;
    EventAtlas eventAtlas;
    BackgroundTriangles1 background1;
    BackgroundTriangles2 background2;
    loadAtlas(*drawer, mainAtlas);
    loadAtlas(*drawer, eventAtlas);
    loadImage(*drawer, background1);
    loadImage(*drawer, background2);
    drawer->loadFont(L"LeagueGothic", 64.0f, L"Font0");
    drawer->loadFont(L"LeagueGothic", 32.0f, L"Font1");

    drawer->beginFrame();
    const ThreeFloats white(1.0f, 1.0f, 1.0f);
    const ThreeFloats sea(0.33f, 0.5f, 0.66f);
    // The tile is repeated 360 / 256 = 1.40625 times down and once across, so a square picture
    // keeps its proportions in the 256 x 360 strip.
    drawer->drawTiledImage(L"BackgroundTriangles1", TwoFloats(0, 0), TwoFloats(256, 360),
                           TwoFloats(0, 0), TwoFloats(1, 360.0f / 256.0f), sea, 1.0f);
    drawer->drawTiledImage(L"BackgroundTriangles2", TwoFloats(0, 360), TwoFloats(256, 360),
                           TwoFloats(0, 0), TwoFloats(1, 360.0f / 256.0f), sea, 1.0f);

    // Every region in a flowing layout, scaled to fit a row; remember where each went.
    struct Placed {
        std::wstring name;
        TwoFloats position, size;
    };
    std::vector<Placed> placed;
    TwoFloats pen(272, 8);
    float rowHeight = 0;
    // The two atlases are different types, and a braced list needs one common element type, hence
    // the casts to the base pointer.
    for (const TextureAtlas* atlas : {static_cast<const TextureAtlas*>(&eventAtlas),
                                      static_cast<const TextureAtlas*>(&mainAtlas)}) {
        for (int i = 0; i < atlas->regionCount; ++i) {
            const std::wstring& name = atlas->regions[i].name;
            const ImageInfo* info = drawer->getImage(name);
            ASSERT_NE(info, nullptr) << utf8::encode(name);
            // Shrinks the longer side to 300 but never enlarges: a 600 x 200 region gets scale 0.5
            // and becomes 300 x 100, while a 100 x 50 region stays as it is.
            const float scale = std::min(1.0f, 300.0f / std::max(info->width, info->height));
            const TwoFloats size(info->width * scale, info->height * scale);
            // A piece that would pass x = 1272 starts a new row below the tallest piece of the
            // current one. With the pen at 1000, a piece 300 wide would end at 1300, so it wraps.
            // No piece is wider than 300, so it fits at the start of a row.
            if (pen.x + size.x > 1272) {
                pen = TwoFloats(272, pen.y + rowHeight + 8);
                rowHeight = 0;
            }
            drawer->drawImage(name, pen, TwoFloats(scale, scale), white, 1.0f);
            placed.push_back({name, pen, size});
            pen.x += size.x + 8;
            rowHeight = std::max(rowHeight, size.y);
        }
    }
    drawer->drawText(L"Glintmere 0123456789 Score: Hi: Last:", L"Font0", TwoFloats(272, 640),
                     1000.0f, 0, 1.0f, white, 1.0f);
    drawer->drawText(L"Click to Start/[Escape] to Quit  Copy Cut Paste Undo", L"Font1",
                     TwoFloats(272, 700), 1000.0f, 0, 1.0f, white, 1.0f);
    drawer->endFrame();

    const Screen screen(*drawer);
    std::vector<unsigned char> rgb(screen.bytes.size());
    const size_t row = static_cast<size_t>(screen.width) * 3;
    for (int y = 0; y < screen.height; ++y) { // the grab runs bottom up; pictures top down
        // With a height of 720, picture row 0 is copied from grab row 719. Rows are taken as
        // exactly width * 3 bytes, without padding.
        std::copy_n(screen.bytes.begin() + static_cast<long>((screen.height - 1 - y) * row), row,
                    rgb.begin() + static_cast<long>(y * row));
    }
    const auto png = encodeTinyPng(rgb, screen.width, screen.height, 2);
    const std::filesystem::path out =
        std::filesystem::path(utf8::encode(FilePath::getExecutableFolder().getParent().getPath())) /
        (std::string("contact-sheet-") + GetParam().name + ".png");
    std::ofstream(out, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));

    EXPECT_TRUE(litAnywhere(screen, 0, 0, 256, 720)) << "background tiles";
    for (const Placed& p : placed) {
        // Positions and sizes are cut to whole pixels and the far corner is held inside the
        // window. A piece placed at y = 720 or lower would leave an empty range to search.
        const int x0 = static_cast<int>(p.position.x), y0 = static_cast<int>(p.position.y);
        EXPECT_TRUE(litAnywhere(screen, x0, y0, std::min(1280, x0 + static_cast<int>(p.size.x)),
                                std::min(720, y0 + static_cast<int>(p.size.y))))
            << utf8::encode(p.name) << " drew nothing";
    }
    if (haveFont) {
        // The text was placed at y = 640, which is the baseline, so the searched rows lie mostly
        // above it.
        EXPECT_TRUE(litAnywhere(screen, 272, 590, 1272, 650)) << "Font0 drew nothing";
        EXPECT_TRUE(litAnywhere(screen, 272, 675, 1272, 710)) << "Font1 drew nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Drawers, ContactSheet,
    testing::Values(SheetDrawer{"Immediate", [] { return std::make_shared<GLImmediateDrawer>(); }},
                    SheetDrawer{"Shader", [] { return std::make_shared<GLESDrawer>(); }}),
    [](const testing::TestParamInfo<SheetDrawer>& info) { return std::string(info.param.name); });

} // namespace
