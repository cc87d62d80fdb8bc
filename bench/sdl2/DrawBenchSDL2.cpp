// SDL2's own 2D renderer drawing DrawBench's crowded arena, as a reference for the drawers: the
// same pictures, the same two background layers, the same rotated and tinted pieces and the
// same texts in League Gothic, so the same fragments, with SDL_RenderCopyEx and SDL's render
// batching on. A program of its own: sdl12-compat, which the game and DrawBench use, is built
// on SDL2 and exports the SDL 1.2 names, so the two cannot share one program.
#include "CrowdScene.h"

#include <SDL.h>
#include <artwork/Artwork.h>
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The window, the renderer and its name outlive a single benchmark run: the library may call the
// benchmark function several times per row, and openRenderer hands back the same renderer each
// time. main destroys them at the end.
SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
std::string rendererName;
// Holds glFinish, looked up at run time. It blocks until the GPU has carried out the commands
// given so far, so a timed frame includes its drawing and not only the queueing of it.
void (*finish)() = nullptr;

bool openRenderer() {
    if (renderer != nullptr) {
        return true;
    }
    // Without an X display the offscreen video driver is chosen. The variable has to be set before
    // SDL_Init, which reads it when it picks a driver.
    if (std::getenv("DISPLAY") == nullptr) {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    // The drawers' texture filtering, and SDL's OpenGL renderer unless told otherwise.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "opengl", SDL_HINT_DEFAULT);
    // With vsync on, presenting would wait for the display's refresh and the rows would time that
    // wait.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return false;
    }
    window =
        SDL_CreateWindow("DrawBenchSDL2", 0, 0, crowd::width, crowd::height, SDL_WINDOW_OPENGL);
    if (window == nullptr) {
        return false;
    }
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (renderer == nullptr) {
        return false;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    rendererName = info.name;
    // The lookup comes after SDL_CreateRenderer because that call makes the OpenGL context the
    // function belongs to.
    finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    return true;
}

// Makes a static texture from tightly packed rows of four bytes per pixel. On a little-endian
// machine ABGR8888 lies in memory as R, G, B, A, the order that loadPicture and loadFont fill in.
// Returns null on failure; otherwise the caller has to destroy the texture.
SDL_Texture* makeTexture(int width, int height, const std::vector<unsigned char>& rgba) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888,
                                             SDL_TEXTUREACCESS_STATIC, width, height);
    if (texture == nullptr) {
        return nullptr;
    }
    SDL_UpdateTexture(texture, nullptr, rgba.data(), width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

// Decodes a PNG held in memory. On a decoding failure the result is null and width and height keep
// their old values.
SDL_Texture* loadPicture(const artwork::EmbeddedPicture& picture, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, picture.png, picture.size)) {
        return nullptr;
    }
    // The format must be set between the two read calls: PNG_IMAGE_SIZE works out the buffer size
    // from it, and the second call converts the pixels to it.
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        return nullptr;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return makeTexture(width, height, rgba);
}

// One font size's glyphs in one texture, white with the coverage as alpha, placed and advanced
// as the engine's text layout places them.
struct Glyph {
    SDL_Rect source{};
    // Whole pixels. drawText takes the bearing off the advance and does not add it to the glyph's
    // position.
    float bearingX = 0.0f;
    float advance = 0.0f;
    // Height of the bitmap's top row above the baseline, so drawing starts at y - top.
    float top = 0.0f;
};

// Owns nothing by itself: the benchmark destroys the texture when its rows are done.
struct Font {
    SDL_Texture* texture = nullptr;
    std::map<char, Glyph> glyphs;
};

// Looks in the user data folder first, then near the executable, and returns an empty string if no
// readable font is found, which the benchmark reports as an error.
std::string fontPath() {
    if (const char* data = std::getenv("XDG_DATA_HOME")) {
        const std::string path = std::string(data) + "/fonts/LeagueGothic.ttf";
        if (access(path.c_str(), R_OK) == 0) {
            return path;
        }
    }
    // bench/sdl2 is beside the build tree's fonts/ folder, two levels down.
    char self[4096] = {};
    // readlink does not end its result with a zero, so the string is built from the returned
    // length.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    std::string folder = length > 0 ? std::string(self, static_cast<std::size_t>(length)) : "";
    folder = folder.substr(0, folder.rfind('/'));
    for (const char* up : {"/..", "/../.."}) {
        const std::string path = folder + up + "/fonts/LeagueGothic.ttf";
        if (access(path.c_str(), R_OK) == 0) {
            return path;
        }
    }
    return {};
}

// Renders the printable ASCII characters at one size into a 1024 by 1024 texture, packed left to
// right in rows. A character that fails to load is left out of the map, and drawText then skips
// it.
bool loadFont(FT_Library library, const std::string& path, float size, Font& font) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
        return false;
    }
    // FreeType takes sizes in 64ths of a point, so 48 becomes 3072. With both resolutions zero it
    // assumes 72 dpi, which makes a point one pixel.
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(size * 64.0f), 0, 0);
    const int side = 1024;
    std::vector<unsigned char> rgba(side * side * 4, 255);
    // Only alpha is cleared. The colour stays white even where nothing is drawn, so linear
    // filtering at a glyph's edge blends in no dark fringe.
    for (std::size_t i = 3; i < rgba.size(); i += 4) {
        rgba[i] = 0;
    }
    int x = 0, y = 0, rowHeight = 0;
    for (char c = 32; c < 127; ++c) {
        if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER) != 0) {
            continue;
        }
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        const int w = static_cast<int>(bitmap.width), h = static_cast<int>(bitmap.rows);
        // Starts a new row when the glyph and its one-pixel gap do not fit: at x = 1000 a glyph 30
        // wide would need 1031 of 1024. The gap keeps filtering from picking up a neighbour's
        // pixels.
        if (x + w + 1 > side) {
            x = 0;
            y += rowHeight + 1;
            rowHeight = 0;
        }
        // The texture is full; the remaining characters stay out of the map.
        if (y + h > side) {
            break;
        }
        for (int row = 0; row < h; ++row) {
            for (int column = 0; column < w; ++column) {
                // Coverage goes into the alpha byte. The source is stepped by pitch, since a
                // bitmap row may be longer than its visible width.
                rgba[((y + row) * side + x + column) * 4 + 3] =
                    bitmap.buffer[row * bitmap.pitch + column];
            }
        }
        Glyph glyph;
        glyph.source = {x, y, w, h};
        // The metrics are in 64ths of a pixel, and the integer division drops the fraction before
        // the cast: 130 / 64 gives 2.
        glyph.bearingX = static_cast<float>(face->glyph->metrics.horiBearingX / 64);
        glyph.advance = static_cast<float>(face->glyph->metrics.horiAdvance / 64);
        glyph.top = static_cast<float>(face->glyph->bitmap_top);
        font.glyphs[c] = glyph;
        x += w + 1;
        rowHeight = std::max(rowHeight, h);
    }
    FT_Done_Face(face);
    font.texture = makeTexture(side, side, rgba);
    return font.texture != nullptr && !font.glyphs.empty();
}

// alignment 0 left, 1 centred, 2 right within maxWidth; y is the baseline.
void drawText(const Font& font, const std::string& text, float x, float y, float maxWidth,
              int alignment, const SDL_Colour& colour) {
    // The width is summed with the same step the drawing loop uses, and missing characters count
    // as nothing in both, so the alignment matches what is drawn.
    float width = 0.0f;
    for (char c : text) {
        const auto found = font.glyphs.find(c);
        width += found == font.glyphs.end() ? 0.0f : found->second.advance - found->second.bearingX;
    }
    // For a text 100 wide in a maxWidth of 400, the pen starts at 150 when centred and at 300 when
    // right-aligned.
    float pen = alignment == 1 ? (maxWidth - width) * 0.5f : alignment == 2 ? maxWidth - width : 0;
    SDL_SetTextureColorMod(font.texture, colour.r, colour.g, colour.b);
    SDL_SetTextureAlphaMod(font.texture, colour.a);
    for (char c : text) {
        const auto found = font.glyphs.find(c);
        if (found == font.glyphs.end()) {
            continue;
        }
        const Glyph& glyph = found->second;
        const SDL_FRect target = {x + pen, y - glyph.top, static_cast<float>(glyph.source.w),
                                  static_cast<float>(glyph.source.h)};
        SDL_RenderCopyF(renderer, font.texture, &glyph.source, &target);
        pen += glyph.advance - glyph.bearingX;
    }
}

// Clamps before scaling, so values outside 0 to 1 cannot wrap round in eight bits: 1.2 gives 255,
// and 0.5 gives 127.5, rounded to 128.
Uint8 byte(float value) {
    return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// A layer of 256-pixel tiles repeated over the area as drawTiledImage repeats them: span
// repeats across and down, shifted by offset (in repeats).
void drawTiles(SDL_Texture* tile, float spanX, float spanY, float offsetX, float offsetY,
               const SDL_Colour& colour) {
    const float tileWidth = crowd::width / spanX, tileHeight = crowd::height / spanY;
    SDL_SetTextureColorMod(tile, colour.r, colour.g, colour.b);
    SDL_SetTextureAlphaMod(tile, colour.a);
    // Starting at or left of and above the corner leaves no gap at the edges, which needs offsets
    // from 0 up to 1. An offset of 0.25 puts a quarter of the first tile outside.
    for (float y = -offsetY * tileHeight; y < crowd::height; y += tileHeight) {
        for (float x = -offsetX * tileWidth; x < crowd::width; x += tileWidth) {
            const SDL_FRect target = {x, y, tileWidth, tileHeight};
            SDL_RenderCopyF(renderer, tile, nullptr, &target);
        }
    }
}

// Share of the window that is not black; with DRAWBENCH_PICTURES set to a folder the frame is
// also written there as a picture (binary PPM), as DrawBench writes the drawers' frames.
double litShare(const std::string& pictureName) {
    std::vector<unsigned char> pixels(crowd::width * crowd::height * 4);
    // A failed read returns 0, which is below the benchmark's limit of 0.5, so the row is reported
    // as an error.
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, pixels.data(),
                             crowd::width * 4) != 0) {
        return 0.0;
    }
    if (const char* folder = std::getenv("DRAWBENCH_PICTURES")) {
        std::ofstream file(std::string(folder) + "/" + pictureName + ".ppm", std::ios::binary);
        file << "P6\n" << crowd::width << " " << crowd::height << "\n255\n";
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            file.write(reinterpret_cast<const char*>(pixels.data()) + i, 3);
        }
    }
    std::size_t lit = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        lit += (pixels[i] | pixels[i + 1] | pixels[i + 2]) != 0 ? 1 : 0;
    }
    // There are four bytes per pixel, hence the factor 4: 100 lit pixels out of 200 give 400 / 800
    // = 0.5.
    return static_cast<double>(lit) * 4.0 / static_cast<double>(pixels.size());
}

// Textures and fonts are loaded anew on each call and destroyed at its end, outside the timed
// loop.
void BM_CrowdedArena_SDL2Renderer(benchmark::State& state) {
    if (!openRenderer()) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    int atlasWidth = 0, atlasHeight = 0, tileWidth = 0, tileHeight = 0;
    SDL_Texture* atlas = loadPicture(artwork::mainAtlas(), atlasWidth, atlasHeight);
    SDL_Texture* tile1 = loadPicture(artwork::backgroundTriangles1(), tileWidth, tileHeight);
    SDL_Texture* tile2 = loadPicture(artwork::backgroundTriangles2(), tileWidth, tileHeight);
    if (atlas == nullptr || tile1 == nullptr || tile2 == nullptr) {
        state.SkipWithError("a picture did not load");
        return;
    }
    FT_Library library = nullptr;
    Font score, banner;
    const std::string path = fontPath();
    if (FT_Init_FreeType(&library) != 0 || path.empty() || !loadFont(library, path, 48, score) ||
        !loadFont(library, path, 160, banner)) {
        state.SkipWithError("the font did not load (fonts/LeagueGothic.ttf in the build folder)");
        return;
    }
    const artwork::RegionTable& table = artwork::mainAtlasRegions();
    std::vector<crowd::Piece> pieces = crowd::makeCrowd(static_cast<int>(state.range(0)));
    long frame = 0;
    auto drawFrame = [&]() {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        // Runs from 0 to 255/256 and then starts over. A shift of one whole repeat looks like
        // none, so the wrap does not show.
        const float drift = static_cast<float>(frame % 256) / 256.0f;
        drawTiles(tile1, 5.0f, 2.8125f, drift, 0, {byte(0.3f), byte(0.3f), byte(0.4f), 255});
        // Half the repeats of the first layer, so its tiles are twice as wide and high. This layer
        // is half transparent and moves vertically.
        drawTiles(tile2, 2.5f, 1.40625f, 0, drift,
                  {byte(0.4f), byte(0.3f), byte(0.3f), byte(0.5f)});
        for (crowd::Piece& piece : pieces) {
            piece.angle += piece.spin;
            const artwork::Region& region = table.regions[piece.region];
            // Regions are fractions of the atlas, while SDL wants whole pixels. Rounding keeps a
            // product just below a whole number from losing a pixel, as a plain cast would.
            const SDL_Rect source = {static_cast<int>(std::lround(region.x * atlasWidth)),
                                     static_cast<int>(std::lround(region.y * atlasHeight)),
                                     static_cast<int>(std::lround(region.width * atlasWidth)),
                                     static_cast<int>(std::lround(region.height * atlasHeight))};
            const SDL_FRect target = {piece.x, piece.y, crowd::regionWidth(region),
                                      crowd::regionHeight(region)};
            const SDL_FPoint pivot = {piece.pivotX, piece.pivotY};
            // The tint is state of the shared atlas texture, so it has to be set again before each
            // piece is copied.
            SDL_SetTextureColorMod(atlas, byte(piece.red), byte(piece.green), byte(piece.blue));
            SDL_SetTextureAlphaMod(atlas, byte(piece.alpha));
            // The factor is 180 / pi: angles are kept in radians and SDL takes degrees. The pivot
            // is measured from the target's top left corner.
            SDL_RenderCopyExF(renderer, atlas, &source, &target, piece.angle * 57.295776, &pivot,
                              SDL_FLIP_NONE);
        }
        drawText(banner, "Copy!", 0, 260, crowd::width, 1, {255, 255, 255, byte(0.8f)});
        drawText(score, "Score " + std::to_string(1000 + frame % 1000), 20, 10, 400, 0,
                 {255, 255, 255, 255});
        drawText(score, "Best 123456", 860, 10, 400, 2, {255, 255, byte(0.6f), 255});
        ++frame;
    };
    // Ten untimed frames let first-use costs pass. The finish after them keeps their GPU work out
    // of the first timed frame.
    for (int i = 0; i < 10; ++i) {
        drawFrame();
        SDL_RenderPresent(renderer);
    }
    finish();
    for (auto _ : state) {
        drawFrame();
        // Frame is 10 after the warm-up, so this holds only in the first timed iteration. The
        // pixels are read before presenting, because the back buffer's contents are undefined
        // afterwards.
        if (frame == 11) {
            state.PauseTiming();
            const double share = litShare("SDL2Renderer_Crowded_" + std::to_string(state.range(0)));
            state.counters["lit_share"] = share;
            state.ResumeTiming();
            if (share < 0.5) {
                state.SkipWithError("the scene drew mostly black");
                break;
            }
        }
        SDL_RenderPresent(renderer);
        finish();
    }
    state.counters["images_per_frame"] = static_cast<double>(state.range(0));
    state.SetLabel(rendererName);
    for (SDL_Texture* texture : {atlas, tile1, tile2, score.texture, banner.texture}) {
        SDL_DestroyTexture(texture);
    }
    FT_Done_FreeType(library);
}

// The row with 0 pieces gives the cost of the background and texts alone. Real time is used
// because waiting for the GPU need not show up as CPU time.
BENCHMARK(BM_CrowdedArena_SDL2Renderer)
    ->Arg(0)
    ->Arg(500)
    ->Arg(1500)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The renderer is still null if no benchmark opened it, for example when a filter selects
    // none. It goes before the window it draws into.
    if (renderer != nullptr) {
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
    }
    SDL_Quit();
    return 0;
}
