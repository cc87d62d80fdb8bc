// Frame time at 1280 x 720 for each drawer. A crowded arena: the two background tile layers,
// 0 to 3000 rotated pieces of the main atlas, and a few texts in League Gothic; a floor
// reference draws the same background and pieces with raw OpenGL, the pieces in one draw call.
// And the real game's frames: the title screen and an early run, drawn by the game's code.
// The timed frame runs from beginFrame to the buffer swap and glFinish, so the GPU's share
// counts. SDL_VIDEODRIVER chooses the context (offscreen unless set); the fonts folder of the
// build tree is used for the font. The same source also builds against the engine as it was
// before the drawers' rework, for a before-and-after comparison in one session.
#include "../tests/support/FakeApplication.cpp"
#include "CrowdScene.h"

#include "AppSettings.h"
#include "GameRandom.h"
#include "GlintmereGlobalData.h"
#include "LoadingScreen.h"
#include "SDL1.2Backend/SDL1.2ImageLoader.h"
#include "arena/Player.h"
#include "drawing/Drawer.h"
#include "drawing/GLESDrawer.h"
#include "drawing/GLImmediateDrawer.h"
#include "drawing/TextLayout.h"
#include "drawing/TextureAtlas.h"
#include "helper/FilePath.h"
#include "helper/UTF8File.h"
#include "screens/GamePlayState.h"
#include "screens/TitleScreen.h"

#include <GL/glew.h>
#include <SDL.h>
#include <artwork/Artwork.h>
#include <benchmark/benchmark.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

constexpr int screenWidth = 1280;
constexpr int screenHeight = 720;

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

// The window, at the crowded scene's size unless asked for another; asked again at another
// size, a new window and context (every row initialises its own drawer and loads its
// pictures).
bool openWindow(int width = screenWidth, int height = screenHeight) {
    static bool open = false;
    static int openWidth = 0;
    static int openHeight = 0;
    if (open && width == openWidth && height == openHeight) {
        return true;
    }
    if (open) {
        // A new mode on the same window keeps the old frame buffer's size here: start afresh.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        open = false;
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
    open = SDL_SetVideoMode(width, height, 0, SDL_OPENGL) != nullptr;
    openWidth = width;
    openHeight = height;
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

// The crowd's pieces with the drawer's names for their pictures.
struct Piece : crowd::Piece {
    std::wstring image;
};

std::vector<Piece> makeCrowd(const MainAtlas& main, int pieceCount) {
    std::vector<Piece> pieces;
    for (const crowd::Piece& piece : crowd::makeCrowd(pieceCount)) {
        pieces.push_back({piece, main.regions[piece.region].name});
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
        drawer.drawRotatedImage(piece.image, TwoFloats(piece.x, piece.y), piece.angle,
                                TwoFloats(piece.pivotX, piece.pivotY), TwoFloats(1, 1),
                                ThreeFloats(piece.red, piece.green, piece.blue), piece.alpha);
    }
    drawer.drawText(L"Copy!", L"Banner", bannerLayout, TwoFloats(0, 260), screenWidth, 1, 1.0f,
                    ThreeFloats(1, 1, 1), 0.8f);
    drawer.drawText(L"Score " + std::to_wstring(1000 + frame % 1000), L"Score", TwoFloats(20, 10),
                    400, 0, 1.0f, ThreeFloats(1, 1, 1), 1.0f);
    drawer.drawText(L"Best 123456", L"Score", TwoFloats(860, 10), 400, 2, 1.0f,
                    ThreeFloats(1, 1, 0.6f), 1.0f);
    drawer.endFrame();
}

// The shader drawer's draw calls in the last frame, where the drawer counts them (the
// drawers before the sprite batch did not, and this program is built against them too).
template <typename CountingDrawer>
void reportDrawCalls(benchmark::State& state, const Drawer& drawer) {
    if constexpr (requires(const CountingDrawer& d) { d.drawCallsLastFrame(); }) {
        if (const auto* counting = dynamic_cast<const CountingDrawer*>(&drawer)) {
            state.counters["draw_calls"] = counting->drawCallsLastFrame();
        }
    }
}

// Share of the window that is not black: a scene that failed to draw is not measured.
double litShare(const std::vector<unsigned char>& pixels) {
    std::size_t lit = 0;
    for (std::size_t i = 0; i + 2 < pixels.size(); i += 3) {
        lit += (pixels[i] | pixels[i + 1] | pixels[i + 2]) != 0 ? 1 : 0;
    }
    return pixels.empty() ? 0.0
                          : static_cast<double>(lit) * 3.0 / static_cast<double>(pixels.size());
}

// With DRAWBENCH_PICTURES set to a folder, the checked frame is also written there as a
// picture (binary PPM) to look at.
void keepPicture(const std::vector<unsigned char>& pixels, const std::string& name,
                 int width = screenWidth, int height = screenHeight) {
    const char* folder = std::getenv("DRAWBENCH_PICTURES");
    if (folder == nullptr) {
        return;
    }
    std::string fileName = name;
    for (char& c : fileName) {
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    std::ofstream file(std::string(folder) + "/" + fileName + ".ppm", std::ios::binary);
    file << "P6\n" << width << " " << height << "\n255\n";
    // The grab's rows run from the bottom of the window up.
    for (int row = height - 1; row >= 0; --row) {
        file.write(reinterpret_cast<const char*>(pixels.data()) + std::size_t(row) * width * 3,
                   std::size_t(width) * 3);
    }
}

void runCrowdedArena(benchmark::State& state, std::shared_ptr<Drawer> drawer,
                     const std::string& drawerName) {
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
    std::vector<Piece> pieces = makeCrowd(main, static_cast<int>(state.range(0)));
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
            std::vector<unsigned char> pixels;
            drawer->grabScreen(pixels);
            const double share = litShare(pixels);
            state.counters["lit_share"] = share;
            keepPicture(pixels, drawerName + "_Crowded_" + std::to_string(state.range(0)));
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
    reportDrawCalls<GLESDrawer>(state, *drawer);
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
    std::vector<Piece> pieces = makeCrowd(main, static_cast<int>(state.range(0)));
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
            const TwoFloats pivot(piece.pivotX, piece.pivotY);
            for (int k = 0; k < 4; ++k) {
                const TwoFloats d = local[k] - pivot;
                corners[k] = TwoFloats(piece.x, piece.y) + pivot +
                             TwoFloats(c * d.x - s * d.y, s * d.x + c * d.y);
            }
            appendQuad(vertices, corners, image->texOrigin, image->texOrigin + image->texSpan,
                       ThreeFloats(piece.red, piece.green, piece.blue), piece.alpha);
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
    runCrowdedArena(state, std::make_shared<GLImmediateDrawer>(), "GLImmediateDrawer");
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
    runCrowdedArena(state, std::make_shared<GLESDrawer>(), "GLESDrawer");
    resetGlState();
}

// What the game's background costs by itself at the desktop's size: the clear, then none, one
// or both faint tiled layers as the game draws them (a 1280 x 720 area on a 1920 x 1080
// window), their offsets drifting. The argument is the number of layers.
template <typename BackgroundDrawer>
void runBackground(benchmark::State& state) {
    if (!openWindow(1920, 1080)) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    resetGlState();
    auto drawer = std::make_shared<BackgroundDrawer>();
    AppSettings settings;
    settings.drawingAreaWidth = screenWidth;
    settings.drawingAreaHeight = screenHeight;
    settings.drawingAreaMode = KeepWidth;
    drawer->initialise(1920, 1080, settings);
    if (!loadPicture(*drawer, artwork::backgroundTriangles1(), L"BackgroundTriangles1") ||
        !loadPicture(*drawer, artwork::backgroundTriangles2(), L"BackgroundTriangles2")) {
        state.SkipWithError("the background pictures did not load");
        return;
    }
    const TwoFloats area(screenWidth, screenHeight);
    const TwoFloats unit(area.x / 256.0f, area.y / 256.0f);
    const ThreeFloats white(1.0f, 1.0f, 1.0f);
    const auto layers = state.range(0);
    float drift = 0.0f;
    for (auto _ : state) {
        drawer->beginFrame();
        drawer->fillRect(TwoFloats(0, 0), area, ThreeFloats(0.33f, 0.5f, 0.66f), 1.0f);
        if (layers >= 1) {
            drawer->drawTiledImage(L"BackgroundTriangles1", TwoFloats(0, 0), area,
                                   TwoFloats(drift, 0.5f * drift), unit * 0.8f, white, 0.025f);
        }
        if (layers >= 2) {
            drawer->drawTiledImage(L"BackgroundTriangles2", TwoFloats(0, 0), area,
                                   TwoFloats(0.33f, 0.1f + drift), unit * 0.6f, white, 0.025f);
        }
        drawer->endFrame();
        glFinish();
        drift += 0.002f;
    }
    resetGlState();
}

void BM_Background1080_GLImmediateDrawer(benchmark::State& state) {
    runBackground<GLImmediateDrawer>(state);
}

void BM_Background1080_GLESDrawer(benchmark::State& state) {
    runBackground<GLESDrawer>(state);
}

// The real game's frames, drawn by the game's own code: the resources loaded by the game's
// loading screen, then the title screen or a run 2 s after it started. The random counter is
// fixed and the pointer circles the centre, so every build and every round draws the same
// frames; a run's iteration is one whole frame of the loop (pointer, update, draw, swap).
// The game's 1280 x 720 area fills a 1280 x 720 window, or a 1920 x 1080 one as a full
// screen at the desktop's size does.
enum class GameScreen { Title, EarlyRun };
struct GameFrame {
    GameScreen screen;
    int windowWidth = screenWidth;
    int windowHeight = screenHeight;
};

constexpr std::uint32_t gameSeed = 20261215;
constexpr int framesBeforeMeasuring = 120;
constexpr int measuredGameFrames = 120;

TwoFloats pointerAt(long frame) {
    const float turn = 6.2831853f * static_cast<float>(frame) / 240.0f;
    return TwoFloats(640.0f + 240.0f * std::cos(turn), 360.0f + 160.0f * std::sin(turn));
}

std::string loadGameResources(const std::shared_ptr<Drawer>& drawer, FakeApplication& app) {
    LoadingScreen loading(&app, nullptr);
    for (int frame = 0; app.stateChanges.empty() && frame < 600; ++frame) {
        drawer->beginFrame();
        loading.draw(drawer);
        drawer->endFrame();
        SDL_GL_SwapBuffers();
    }
    if (app.stateChanges.empty()) {
        return "the loading screen never finished";
    }
    if (drawer->getImage(L"Title") == nullptr || drawer->getImage(L"PlayerTri0") == nullptr) {
        return "the game's atlases did not load";
    }
    if (drawer->getImage(L"Font0A") == nullptr || drawer->getImage(L"Font1A") == nullptr) {
        return "the game's font did not load (fonts/LeagueGothic.ttf in the build folder)";
    }
    return {};
}

// Pixels bright enough to be the white texts and logo: the background never comes near.
std::size_t whitePixels(const std::vector<unsigned char>& pixels) {
    std::size_t white = 0;
    for (std::size_t i = 0; i + 2 < pixels.size(); i += 3) {
        white += pixels[i] >= 240 && pixels[i + 1] >= 240 && pixels[i + 2] >= 240 ? 1 : 0;
    }
    return white;
}

void runGameScreen(benchmark::State& state, std::shared_ptr<Drawer> drawer, const GameFrame& spec,
                   const std::string& pictureName) {
    AppSettings settings;
    settings.drawingAreaWidth = screenWidth;
    settings.drawingAreaHeight = screenHeight;
    settings.drawingAreaMode = KeepWidth;
    drawer->initialise(spec.windowWidth, spec.windowHeight, settings);
    auto globalData = std::make_shared<GlintmereGlobalData>();
    FakeApplication app(globalData);
    const std::string failure = loadGameResources(drawer, app);
    if (!failure.empty()) {
        state.SkipWithError(failure.c_str());
        return;
    }
    GameRandom::setCounter(gameSeed);
    std::shared_ptr<GamePlayState> run;
    std::shared_ptr<GameState> current;
    if (spec.screen == GameScreen::Title) {
        current = std::make_shared<TitleScreen>(&app, nullptr);
    } else {
        run = std::make_shared<GamePlayState>(&app, nullptr);
        current = run;
    }
    long frame = 0;
    auto drawGameFrame = [&]() {
        if (run) {
            run->mouseMove(pointerAt(frame));
            run->update();
        }
        drawer->beginFrame();
        current->draw(drawer);
        drawer->endFrame();
        ++frame;
    };
    // The title has faded in and the run's first enemies have appeared.
    while (frame < framesBeforeMeasuring) {
        drawGameFrame();
        SDL_GL_SwapBuffers();
    }
    glFinish();
    for (auto _ : state) {
        drawGameFrame();
        if (frame == framesBeforeMeasuring + 1) {
            state.PauseTiming();
            std::vector<unsigned char> pixels;
            drawer->grabScreen(pixels);
            const double share = litShare(pixels);
            const std::size_t white = whitePixels(pixels);
            state.counters["lit_share"] = share;
            state.counters["white_pixels"] = static_cast<double>(white);
            keepPicture(pixels, pictureName, spec.windowWidth, spec.windowHeight);
            state.ResumeTiming();
            // The background covers the window; the texts show as white.
            if (share < 0.9 || white < 200) {
                state.SkipWithError("the game's frame is not drawn: no background or no text");
                break;
            }
        }
        SDL_GL_SwapBuffers();
        glFinish();
    }
    reportDrawCalls<GLESDrawer>(state, *drawer);
    if (run) {
        state.counters["enemies"] = static_cast<double>(run->enemies.size());
        state.counters["mines"] = static_cast<double>(run->mines.size());
        state.counters["ship_alive"] = run->player->dead ? 0.0 : 1.0;
    }
}

template <typename GameDrawer>
void runGameFrame(benchmark::State& state, const GameFrame& spec, const char* drawerName) {
    if (!openWindow(spec.windowWidth, spec.windowHeight)) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    resetGlState();
    if constexpr (std::is_same_v<GameDrawer, GLESDrawer>) {
        if (!GLESDrawer::isSupported()) {
            state.SkipWithError("the shader drawer is not supported here");
            return;
        }
    }
    std::string picture =
        std::string(drawerName) + (spec.screen == GameScreen::Title ? "_Title" : "_EarlyRun");
    if (spec.windowHeight != screenHeight) {
        picture += "_" + std::to_string(spec.windowHeight);
    }
    runGameScreen(state, std::make_shared<GameDrawer>(), spec, picture);
    resetGlState();
}

void BM_GameFrame_GLImmediateDrawer(benchmark::State& state, GameFrame spec) {
    runGameFrame<GLImmediateDrawer>(state, spec, "GLImmediateDrawer");
}

void BM_GameFrame_GLESDrawer(benchmark::State& state, GameFrame spec) {
    runGameFrame<GLESDrawer>(state, spec, "GLESDrawer");
}

const GameFrame title{GameScreen::Title};
const GameFrame earlyRun{GameScreen::EarlyRun};
const GameFrame title1080{GameScreen::Title, 1920, 1080};
const GameFrame earlyRun1080{GameScreen::EarlyRun, 1920, 1080};

// The argument is the number of rotated atlas images; 0 leaves the background and texts.
// Rows run for 2 s of wall time: with llvmpipe's own threads the calling thread's CPU time is
// a small share of a frame, and 2 s of it would take minutes.
BENCHMARK(BM_CrowdedArena_GLImmediateDrawer)
    ->Arg(0)
    ->Arg(500)
    ->Arg(1500)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();
BENCHMARK(BM_CrowdedArena_GLESDrawer)
    ->Arg(0)
    ->Arg(500)
    ->Arg(1500)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();
BENCHMARK(BM_CrowdedArena_OneCallFloor)
    ->Arg(0)
    ->Arg(500)
    ->Arg(1500)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

BENCHMARK(BM_Background1080_GLImmediateDrawer)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK(BM_Background1080_GLESDrawer)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

#define GAME_FRAME(drawer, name, spec)                                                             \
    BENCHMARK_CAPTURE(BM_GameFrame_##drawer, name, spec)                                           \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(measuredGameFrames)
GAME_FRAME(GLImmediateDrawer, Title, title);
GAME_FRAME(GLESDrawer, Title, title);
GAME_FRAME(GLImmediateDrawer, EarlyRun, earlyRun);
GAME_FRAME(GLESDrawer, EarlyRun, earlyRun);
GAME_FRAME(GLImmediateDrawer, Title1080, title1080);
GAME_FRAME(GLESDrawer, Title1080, title1080);
GAME_FRAME(GLImmediateDrawer, EarlyRun1080, earlyRun1080);
GAME_FRAME(GLESDrawer, EarlyRun1080, earlyRun1080);

} // namespace

int main(int argc, char** argv) {
    // The build tree keeps the font in fonts/ beside the programs; bench/ is one level down.
    if (std::getenv("XDG_DATA_HOME") == nullptr) {
        std::string buildFolder;
        UTF8File::wstringToChar(FilePath::getExecutableFolder().getPath() + L"/..", buildFolder);
        ::setenv("XDG_DATA_HOME", buildFolder.c_str(), 1);
    }
    // The game's scores file and the debug log go to a folder of this run, not the user's.
    char scratch[] = "/tmp/drawbench-XXXXXX";
    if (::mkdtemp(scratch) != nullptr) {
        ::setenv("XDG_CONFIG_HOME", (std::string(scratch) + "/config").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (std::string(scratch) + "/state").c_str(), 1);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_Quit();
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return 0;
}
