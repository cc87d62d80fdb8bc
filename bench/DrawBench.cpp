// Frame time of a crowded arena at 1280 x 720 for each drawer: the two background tile
// layers, 0 to 3000 rotated pieces of the main atlas, and a few texts in League Gothic.
// The timed frame runs from beginFrame to the buffer swap and glFinish, so the GPU's share
// counts. A floor reference draws the same background and pieces with raw OpenGL, the pieces
// in one draw call. SDL_VIDEODRIVER chooses the context (offscreen unless set); the fonts
// folder of the build tree is used for the font.
#include "AppSettings.h"
#include "SDL1.2Backend/SDL1.2ImageLoader.h"
#include "drawing/Drawer.h"
#include "drawing/GLESDrawer.h"
#include "drawing/GLImmediateDrawer.h"
#include "drawing/TextLayout.h"
#include "drawing/TextureAtlas.h"
#include "helper/FilePath.h"
#include "helper/UTF8File.h"

#include <GL/glew.h>
#include <SDL.h>
#include <artwork/Artwork.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int screenWidth = 1280;
constexpr int screenHeight = 720;

struct Piece {
    std::wstring image;
    TwoFloats position;
    TwoFloats pivot;
    float angle = 0.0f;
    float spin = 0.0f;
    ThreeFloats colour;
    float alpha = 1.0f;
};

// The main atlas's regions as the drawer's atlas record (names live as long as the program).
class MainAtlas {
public:
    MainAtlas() {
        const artwork::RegionTable& table = artwork::mainAtlasRegions();
        for (std::size_t i = 0; i < table.count; ++i) {
            const artwork::Region& r = table.regions[i];
            regions.push_back({r.name, table.atlasName, r.x, r.y, r.width, r.height});
        }
        const artwork::EmbeddedPicture picture = artwork::mainAtlas();
        atlas = TextureAtlas(picture.png, static_cast<int>(picture.size),
                             static_cast<int>(regions.size()), regions.data());
    }

    std::vector<AtlasRegion> regions;
    TextureAtlas atlas;
};

bool openWindow() {
    static bool open = false;
    if (open) {
        return true;
    }
    // Without an X display only the offscreen driver can work (sdl12-compat asks for x11
    // unless told otherwise); with one, SDL_VIDEODRIVER=x11 or offscreen chooses.
    if (std::getenv("DISPLAY") == nullptr) {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    ::setenv("SDL12COMPAT_OPENGL_SCALING", "0", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    open = SDL_SetVideoMode(screenWidth, screenHeight, 0, SDL_OPENGL) != nullptr;
    return open;
}

// The previous drawer's program, arrays and buffers must not leak into the next one.
void resetGlState() {
    if (glUseProgram != nullptr) {
        glUseProgram(0);
    }
    if (glBindVertexArray != nullptr) {
        glBindVertexArray(0);
    }
    if (glBindBuffer != nullptr) {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

bool loadPicture(Drawer& drawer, const artwork::EmbeddedPicture& picture,
                 const std::wstring& name) {
    LoadedImage image =
        SDL1_2ImageLoader::loadFromMemory(picture.png, static_cast<int>(picture.size));
    if (image.pixels == nullptr) {
        return false;
    }
    drawer.loadSingleImage(image.pixels, image.width, image.height, name);
    return drawer.getImage(name) != nullptr;
}

std::string loadScene(Drawer& drawer, const MainAtlas& main) {
    LoadedImage atlasPicture =
        SDL1_2ImageLoader::loadFromMemory(main.atlas.pngData, main.atlas.pngSize);
    if (atlasPicture.pixels == nullptr) {
        return "the main atlas did not decode";
    }
    drawer.loadTextureAtlas(atlasPicture.pixels, atlasPicture.width, atlasPicture.height,
                            main.atlas);
    if (drawer.getImage(main.regions.front().name) == nullptr) {
        return "the main atlas did not load";
    }
    if (!loadPicture(drawer, artwork::backgroundTriangles1(), L"BackgroundTriangles1") ||
        !loadPicture(drawer, artwork::backgroundTriangles2(), L"BackgroundTriangles2")) {
        return "a background tile did not load";
    }
    drawer.loadFont(L"LeagueGothic", 48.0f, L"Score");
    drawer.loadFont(L"LeagueGothic", 160.0f, L"Banner");
    return {};
}

// A fixed, evenly spread crowd of pieces of every region.
std::vector<Piece> makeCrowd(Drawer& drawer, const MainAtlas& main, int pieceCount) {
    std::vector<Piece> pieces;
    unsigned int seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int i = 0; i < pieceCount; ++i) {
        Piece piece;
        piece.image = main.regions[static_cast<std::size_t>(i) % main.regions.size()].name;
        const ImageInfo* info = drawer.getImage(piece.image);
        piece.pivot = TwoFloats(info->width * 0.5f, info->height * 0.5f);
        piece.position =
            TwoFloats(next() * screenWidth - piece.pivot.x, next() * screenHeight - piece.pivot.y);
        piece.angle = next() * 6.2831853f;
        piece.spin = (next() - 0.5f) * 0.2f;
        piece.colour =
            ThreeFloats(0.5f + 0.5f * next(), 0.5f + 0.5f * next(), 0.5f + 0.5f * next());
        piece.alpha = 0.6f + 0.4f * next();
        pieces.push_back(piece);
    }
    return pieces;
}

void drawFrame(Drawer& drawer, std::vector<Piece>& pieces, TextLayout& bannerLayout, long frame) {
    drawer.beginFrame();
    const float drift = static_cast<float>(frame % 256) / 256.0f;
    drawer.drawTiledImage(L"BackgroundTriangles1", TwoFloats(0, 0),
                          TwoFloats(screenWidth, screenHeight), TwoFloats(drift, 0),
                          TwoFloats(5.0f, 2.8125f), ThreeFloats(0.3f, 0.3f, 0.4f), 1.0f);
    drawer.drawTiledImage(L"BackgroundTriangles2", TwoFloats(0, 0),
                          TwoFloats(screenWidth, screenHeight), TwoFloats(0, drift),
                          TwoFloats(2.5f, 1.40625f), ThreeFloats(0.4f, 0.3f, 0.3f), 0.5f);
    for (Piece& piece : pieces) {
        piece.angle += piece.spin;
        drawer.drawRotatedImage(piece.image, piece.position, piece.angle, piece.pivot,
                                TwoFloats(1, 1), piece.colour, piece.alpha);
    }
    drawer.drawText(L"Copy!", L"Banner", bannerLayout, TwoFloats(0, 260), screenWidth, 1, 1.0f,
                    ThreeFloats(1, 1, 1), 0.8f);
    drawer.drawText(L"Score " + std::to_wstring(1000 + frame % 1000), L"Score", TwoFloats(20, 10),
                    400, 0, 1.0f, ThreeFloats(1, 1, 1), 1.0f);
    drawer.drawText(L"Best 123456", L"Score", TwoFloats(860, 10), 400, 2, 1.0f,
                    ThreeFloats(1, 1, 0.6f), 1.0f);
    drawer.endFrame();
}

// Share of the window that is not black: a scene that failed to draw is not measured.
double litShare(Drawer& drawer) {
    std::vector<unsigned char> pixels;
    drawer.grabScreen(pixels);
    std::size_t lit = 0;
    for (std::size_t i = 0; i + 2 < pixels.size(); i += 3) {
        lit += (pixels[i] | pixels[i + 1] | pixels[i + 2]) != 0 ? 1 : 0;
    }
    return pixels.empty() ? 0.0
                          : static_cast<double>(lit) * 3.0 / static_cast<double>(pixels.size());
}

void runCrowdedArena(benchmark::State& state, std::shared_ptr<Drawer> drawer) {
    AppSettings settings;
    settings.drawingAreaWidth = screenWidth;
    settings.drawingAreaHeight = screenHeight;
    settings.drawingAreaMode = KeepWidth;
    drawer->initialise(screenWidth, screenHeight, settings);
    static const MainAtlas main;
    const std::string failure = loadScene(*drawer, main);
    if (!failure.empty()) {
        state.SkipWithError(failure.c_str());
        return;
    }
    std::vector<Piece> pieces = makeCrowd(*drawer, main, static_cast<int>(state.range(0)));
    TextLayout bannerLayout;
    long frame = 0;
    // Warm-up: glyph atlases filled, text geometry cached, shaders compiled by the driver.
    for (; frame < 10; ++frame) {
        drawFrame(*drawer, pieces, bannerLayout, frame);
        SDL_GL_SwapBuffers();
    }
    glFinish();
    for (auto _ : state) {
        drawFrame(*drawer, pieces, bannerLayout, frame++);
        // Read back before the swap: afterwards the back buffer's contents are undefined.
        if (frame == 11) {
            state.PauseTiming();
            const double share = litShare(*drawer);
            state.counters["lit_share"] = share;
            state.ResumeTiming();
            if (share < 0.5) {
                state.SkipWithError("the scene drew mostly black");
                break;
            }
        }
        SDL_GL_SwapBuffers();
        glFinish();
    }
    state.counters["images_per_frame"] = static_cast<double>(state.range(0));
    if (const auto* shader = dynamic_cast<const GLESDrawer*>(drawer.get())) {
        state.counters["draw_calls"] = shader->drawCallsLastFrame();
    }
}

// The floor: the same tiles and pieces (texts left out) with one program of texture x vertex
// colour, the pieces' corners worked out on the CPU every frame and drawn in one call.
const char* const floorVertex =
    "#version 120\n"
    "attribute vec2 p; attribute vec2 t; attribute vec4 c;\n"
    "uniform vec2 scale; varying vec2 ft; varying vec4 fc;\n"
    "void main() { ft = t; fc = c;\n"
    "  gl_Position = vec4(p.x * scale.x - 1.0, 1.0 - p.y * scale.y, 0, 1); }";
const char* const floorFragment = "#version 120\n"
                                  "uniform sampler2D tex; varying vec2 ft; varying vec4 fc;\n"
                                  "void main() { gl_FragColor = texture2D(tex, ft) * fc; }";

void appendQuad(std::vector<float>& v, const TwoFloats corners[4], const TwoFloats& t0,
                const TwoFloats& t1, const ThreeFloats& c, float a) {
    const TwoFloats tex[4] = {t0, {t0.x, t1.y}, {t1.x, t0.y}, t1};
    for (int k : {0, 1, 2, 2, 1, 3}) {
        v.insert(v.end(), {corners[k].x, corners[k].y, tex[k].x, tex[k].y, c.x, c.y, c.z, a});
    }
}

void BM_CrowdedArena_OneCallFloor(benchmark::State& state) {
    if (!openWindow()) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    resetGlState();
    // The shader drawer only loads the pictures; everything drawn is raw OpenGL.
    GLESDrawer loader;
    AppSettings settings;
    loader.initialise(screenWidth, screenHeight, settings);
    static const MainAtlas main;
    const std::string failure = loadScene(loader, main);
    if (!failure.empty()) {
        state.SkipWithError(failure.c_str());
        return;
    }
    std::vector<Piece> pieces = makeCrowd(loader, main, static_cast<int>(state.range(0)));
    const GLuint program = glCreateProgram();
    for (auto [kind, text] :
         {std::pair{GL_VERTEX_SHADER, floorVertex}, std::pair{GL_FRAGMENT_SHADER, floorFragment}}) {
        const GLuint stage = glCreateShader(kind);
        glShaderSource(stage, 1, &text, nullptr);
        glCompileShader(stage);
        glAttachShader(program, stage);
    }
    glBindAttribLocation(program, 0, "p");
    glBindAttribLocation(program, 1, "t");
    glBindAttribLocation(program, 2, "c");
    glLinkProgram(program);
    glUseProgram(program);
    glUniform2f(glGetUniformLocation(program, "scale"), 2.0f / screenWidth, 2.0f / screenHeight);
    glUniform1i(glGetUniformLocation(program, "tex"), 0);
    GLuint vertexArray = 0, buffer = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 32, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(8));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(16));
    const ImageInfo* tile1 = loader.getImage(L"BackgroundTriangles1");
    const ImageInfo* tile2 = loader.getImage(L"BackgroundTriangles2");
    for (const ImageInfo* tile : {tile1, tile2}) {
        glBindTexture(GL_TEXTURE_2D, tile->texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    std::vector<float> vertices;
    long frame = 0;
    auto drawFloorFrame = [&]() {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const float drift = static_cast<float>(frame % 256) / 256.0f;
        vertices.clear();
        const TwoFloats screen[4] = {
            {0, 0}, {0, screenHeight}, {screenWidth, 0}, {screenWidth, screenHeight}};
        appendQuad(vertices, screen, {drift, 0}, {drift + 5.0f, 2.8125f}, {0.3f, 0.3f, 0.4f}, 1.0f);
        appendQuad(vertices, screen, {0, drift}, {2.5f, drift + 1.40625f}, {0.4f, 0.3f, 0.3f},
                   0.5f);
        for (Piece& piece : pieces) {
            piece.angle += piece.spin;
            const ImageInfo* image = loader.getImage(piece.image);
            const float c = std::cos(piece.angle), s = std::sin(piece.angle);
            TwoFloats corners[4];
            const TwoFloats local[4] = {
                {0, 0}, {0, image->height}, {image->width, 0}, {image->width, image->height}};
            for (int k = 0; k < 4; ++k) {
                const TwoFloats d = local[k] - piece.pivot;
                corners[k] =
                    piece.position + piece.pivot + TwoFloats(c * d.x - s * d.y, s * d.x + c * d.y);
            }
            appendQuad(vertices, corners, image->texOrigin, image->texOrigin + image->texSpan,
                       piece.colour, piece.alpha);
        }
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                     vertices.data(), GL_STREAM_DRAW);
        glBindTexture(GL_TEXTURE_2D, tile1->texture);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        glBindTexture(GL_TEXTURE_2D, tile2->texture);
        glDrawArrays(GL_TRIANGLES, 6, 6);
        if (!pieces.empty()) {
            glBindTexture(GL_TEXTURE_2D, loader.getImage(pieces.front().image)->texture);
            glDrawArrays(GL_TRIANGLES, 12, static_cast<GLsizei>(vertices.size() / 8 - 12));
        }
        ++frame;
    };
    for (int i = 0; i < 10; ++i) {
        drawFloorFrame();
        SDL_GL_SwapBuffers();
    }
    glFinish();
    for (auto _ : state) {
        drawFloorFrame();
        SDL_GL_SwapBuffers();
        glFinish();
    }
    state.counters["images_per_frame"] = static_cast<double>(state.range(0));
    glDeleteBuffers(1, &buffer);
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteProgram(program);
    resetGlState();
}

void BM_CrowdedArena_GLImmediateDrawer(benchmark::State& state) {
    if (!openWindow()) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    resetGlState();
    runCrowdedArena(state, std::make_shared<GLImmediateDrawer>());
    resetGlState();
}

void BM_CrowdedArena_GLESDrawer(benchmark::State& state) {
    if (!openWindow()) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    resetGlState();
    if (!GLESDrawer::isSupported()) {
        state.SkipWithError("the shader drawer is not supported here");
        return;
    }
    runCrowdedArena(state, std::make_shared<GLESDrawer>());
    resetGlState();
}

// The argument is the number of rotated atlas images; 0 leaves the background and texts.
BENCHMARK(BM_CrowdedArena_GLImmediateDrawer)
    ->Arg(0)
    ->Arg(500)
    ->Arg(1500)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_CrowdedArena_GLESDrawer)
    ->Arg(0)
    ->Arg(500)
    ->Arg(1500)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_CrowdedArena_OneCallFloor)
    ->Arg(0)
    ->Arg(500)
    ->Arg(1500)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    // The build tree keeps the font in fonts/ beside the programs; bench/ is one level down.
    if (std::getenv("XDG_DATA_HOME") == nullptr) {
        std::string buildFolder;
        UTF8File::wstringToChar(FilePath::getExecutableFolder().getPath() + L"/..", buildFolder);
        ::setenv("XDG_DATA_HOME", buildFolder.c_str(), 1);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
