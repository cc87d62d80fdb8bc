#include "SDL1.2Backend/SDL1.2Application.h"

#include "GameState.h"
#include "GlobalData.h"
#include "LoadingScreen.h"
#include "SDL1.2Backend/SDL1.2ApplicationAudio.h"
#include "drawing/Drawer.h"
#include "drawing/DrawerGeometry.h"
#include "helper/DebugFile.h"
#include "helper/ScreenshotFile.h"
#include "helper/Thread.h"
#include "helper/Utf8.h"
#include "platform/Platform.h"
#include "sound/Sounder.h"

#include <SDL/SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

std::atomic<bool> SDL1_2Application::quitSignalled{false};

namespace {

GameStateCreator<LoadingScreen> loadingScreenCreator;

constexpr std::uint64_t kFrameMicros = 16667;
// Faster than this on average means the display (or a missing vsync) runs the loop above
// the 60 frames per second the game counts in.
constexpr std::uint64_t kFastFrameMicros = 14000;
constexpr int kFastFramesBeforePacing = 30;
// Two frames a second for a state that asks for a low frame rate: each one is a whole
// software-drawn frame, so more would cost a slow machine a real share of a core.
constexpr std::uint64_t kRestingFrameMicros = 500000;

std::uint64_t nowMicros() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

SDL1_2Application::SDL1_2Application() = default;

SDL1_2Application::~SDL1_2Application() {
    if (audioKeeper) {
        audioKeeper->finish();
    }
    if (audioDevice) {
        audioDevice->stop();
    }
    for (SDL_Joystick* joystick : joysticks) {
        if (joystick != nullptr) {
            SDL_JoystickClose(joystick);
        }
    }
    window.release();
    IMG_Quit();
    SDL_Quit();
    // The members go in reverse order of declaration: the last state, the key manager
    // (writing "keyconfig.txt" if it was missing), sounder, drawer, audio device and the
    // global data (writing the scores).
}

void SDL1_2Application::requestQuitFromSignal() {
    quitSignalled.store(true);
}

int SDL1_2Application::init(CmdLineParams& params) {
    // SDL takes the window class when its video starts, which asking for the screen may do.
    platform::setWindowClass(utf8::encode(appName));

    params.addParam(L"width", L"--width", L"-w", true, L"-1", this);
    params.addParam(L"height", L"--height", L"-h", true, L"-1", this);
    params.addParam(L"window", L"--window", L"-win", false, L"", this);
    params.addParam(L"mute", L"--mute", L"-m", false, L"", this);
    params.addParam(L"audioAPI", L"--audio-api", L"-a", true, L"SDL", this);
    params.addParam(L"help", L"--help", L"-help", false, L"", this);

    appSettings.initialise(params, this, keyManager);
    logEntry(L"SDL1.2Application: Initialised AppSettings.");

    params.parse();
    if (helpRequested) {
        return 0;
    }
    logEntry(L"SDL1.2Application: Handled all command line params.");

    globalData = appSettings.createGlobalData();
    noteSavingProblem();

    SDL1_2Window::fillScreenSize(width, height);

    // Only the window is essential: a machine whose joystick or audio support cannot start
    // still plays, without them.
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) < 0) {
        logEntry(L"SDL1.2Application: Could not initialise SDL.");
        logEntry(L"SDL1.2Application: SDL says: ", SDL_GetError());
        failStart(L"Could not initialise SDL: " + utf8::decode(SDL_GetError()));
        return 0;
    }
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) < 0) {
        logEntry(L"SDL1.2Application: Could not initialise joysticks: ", SDL_GetError());
    }
    if (audioApi == L"SDL" && SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
        logEntry(L"SDL1.2Application: Could not initialise SDL audio: ", SDL_GetError());
    }
    logEntry(L"SDL1.2Application: SDL Initialised.");
    char videoDriver[64] = {};
    logEntry(L"SDL1.2Application: SDL video driver: ",
             SDL_VideoDriverName(videoDriver, sizeof(videoDriver)) != nullptr ? videoDriver
                                                                              : "unknown",
             L".");

    window.prepare(width, height, vsync);
    if (!window.open(windowed)) {
        logEntry(L"SDL1.2Application: Could not set video mode: ", window.lastRefusal());
        failStart(L"Could not open the window: " + utf8::decode(window.lastRefusal()));
        return 0;
    }
    logEntry(L"SDL1.2Application: Window constructed.");

    int swapInterval = -1;
    if (SDL_GL_GetAttribute(SDL_GL_SWAP_CONTROL, &swapInterval) != 0 || swapInterval != 1) {
        pacing = true;
        logEntry(L"SDL1.2Application: Vertical sync was not granted; pacing frames to 60 per "
                 L"second.");
    }

    createDrawer();
    logEntry(L"SDL1.2Application: Drawer initialised.");

    SDL_JoystickEventState(SDL_ENABLE);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        joysticks.push_back(SDL_JoystickOpen(i));
    }
    logEntry(L"SDL1.2Application: Initialised ", static_cast<int>(joysticks.size()),
             L" joysticks.");

    startAudio();

    window.hidePointer();
    IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG);
    logEntry(L"SDL1.2Application: SDL_image initialised.");

    startLoadingScreen();
    logEntry(L"SDL1.2Application: Initialisation complete.");
    return 0;
}

void SDL1_2Application::startLoadingScreen() {
    currentState = loadingScreenCreator.create(this, sounder);
    // Its frames take as long as what they load: no measure of the frame rate.
    loading = true;
    if (auto* screen = dynamic_cast<LoadingScreen*>(currentState.get())) {
        const auto& c = appSettings.loadingColours;
        screen->setColours(c[0].x, c[0].y, c[0].z, c[1].x, c[1].y, c[1].z, c[2].x, c[2].y, c[2].z,
                           c[3].x, c[3].y, c[3].z);
    }
}

void SDL1_2Application::noteSavingProblem() {
    const FilePath folder = FilePath::getUserFolder();
    const std::string problem = platform::folderProblem(folder.toUtf8());
    if (problem.empty()) {
        return;
    }
    logEntry(L"SDL1.2Application: Nothing can be written in ", folder, L" (", problem,
             L"): scores and settings will not be kept.");
    // The log may be as unwritable as the scores: whoever started the game hears it here.
    std::fprintf(stderr, "%s\n",
                 utf8::encode(appName + L": Scores and settings will not be kept: " +
                              folder.getPath() + L" cannot be written (" + utf8::decode(problem) +
                              L").")
                     .c_str());
    if (globalData) {
        globalData->savingProblem = folder.getPath() + L" cannot be written";
    }
}

void SDL1_2Application::failStart(const std::wstring& reason) {
    startFailed = true;
    startFailure = reason;
    quit();
}

void SDL1_2Application::createDrawer() {
    drawer = appSettings.createDrawer();
    // The asked size fixes the drawing area's proportions; a full screen of another size shows
    // it scaled.
    drawer->initialise(width, height, appSettings);
    if (window.pixelsWidth() != width || window.pixelsHeight() != height) {
        drawer->windowResized(window.pixelsWidth(), window.pixelsHeight());
    }
    drawingAreaSize = drawer->getDrawingAreaSize();
    windowDrawingArea = drawingAreaSize;
}

void SDL1_2Application::setDrawingAreaSize(const TwoFloats& size) {
    if (!drawer || size == drawingAreaSize) {
        return;
    }
    drawer->setDrawingAreaSize(size);
    drawingAreaSize = drawer->getDrawingAreaSize();
}

void SDL1_2Application::switchFullScreen() {
    switch (window.switchFullScreen()) {
    case SDL1_2Window::Switch::Kept:
        drawer->windowResized(window.pixelsWidth(), window.pixelsHeight());
        break;
    case SDL1_2Window::Switch::ContextLost:
        reloadAfterContextLoss();
        break;
    case SDL1_2Window::Switch::Failed:
        quit();
        break;
    }
}

void SDL1_2Application::reloadAfterContextLoss() {
    logEntry(L"SDL1.2Application: The OpenGL context was lost; reloading every resource.");
    // The old drawer's names meant nothing in the new context; it goes before anything new is
    // made. A fresh loading screen loads everything again and then shows the start state.
    currentState.reset();
    drawer.reset();
    createDrawer();
    startLoadingScreen();
}

void SDL1_2Application::startAudio() {
    audioDevice = createAudioDevice(audioApi, this);
    audioKeeper = std::make_unique<AudioKeeper>(*audioDevice, BackendThread::getCreator());
    sounder = appSettings.createSounder();
    if (startAudioDevice(*audioDevice, *sounder, mute)) {
        audioKeeper->started(nowMicros() / 1000);
    }
}

void SDL1_2Application::formatGranted(int inputs, int outputs, double sampleRate) {
    if (sounder) {
        sounder->setFormat(inputs, outputs, sampleRate);
    }
}

void SDL1_2Application::process(const float* input, float* output, int frames) {
    if (audioKeeper) {
        audioKeeper->beat();
    }
    if (sounder) {
        sounder->process(input, output, frames);
    }
}

int SDL1_2Application::run() {
    logEntry(L"SDL1.2Application: Event loop started.");
    const std::uint64_t startMicros = nowMicros();
    long frames = 0;
    while (!quitRequested) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            dispatchEvent(event);
        }
        if (quitSignalled.load()) {
            quitRequested = true;
        }
        paceFrame();
        currentState->update();
        drawer->beginFrame();
        currentState->draw(drawer);
        drawer->endFrame();
        // Grabbed before the swap: the finished frame, exactly as the player is about to see it.
        if (screenshotRequested) {
            screenshotRequested = false;
            ScreenshotFile::save(*drawer);
        }
        SDL_GL_SwapBuffers();
        ++frames;
        if (audioKeeper) {
            audioKeeper->frame(nowMicros() / 1000);
        }
        if (currentState->wantsLowFrameRate()) {
            frameRateWatch.restart();
            restUntilNextFrame();
        } else if (!loading && frameRateWatch.framePresented(nowMicros())) {
            logSlowed();
        }
    }
    logEntry(L"SDL1.2Application: Event loop finished.");
    if (frames > 0) {
        const double seconds = static_cast<double>(nowMicros() - startMicros) / 1e6;
        logEntry(L"SDL1.2Application: ", frames, L" frames in ", seconds, L" seconds.");
    }
    return 0;
}

void SDL1_2Application::paceFrame() {
    lastFrameTicks = SDL_GetTicks();
    const std::uint64_t now = nowMicros();
    if (!pacing) {
        if (previousFrameMicros != 0 && now - previousFrameMicros < kFastFrameMicros) {
            if (++fastFrames >= kFastFramesBeforePacing) {
                pacing = true;
                logEntry(L"SDL1.2Application: Frames arrive faster than 60 per second; pacing "
                         L"the loop.");
            }
        } else if (fastFrames > 0) {
            --fastFrames;
        }
        previousFrameMicros = now;
        return;
    }
    // Deadlines a fixed 1/60 s apart keep the average rate exact; after a long stall the
    // schedule restarts rather than rushing frames to catch up.
    if (nextFrameMicros == 0 || now > nextFrameMicros + 3 * kFrameMicros) {
        nextFrameMicros = now;
    }
    if (now < nextFrameMicros) {
        std::this_thread::sleep_for(std::chrono::microseconds(nextFrameMicros - now));
    }
    nextFrameMicros += kFrameMicros;
}

void SDL1_2Application::logSlowed() {
    const double rate = frameRateWatch.slowStretchRate();
    const TwoFloats& pixels = drawer->getWindowSize();
    std::wostringstream speed;
    speed << std::fixed << std::setprecision(1) << rate << L" frames a second over 5 s while "
          << L"drawing " << static_cast<int>(pixels.x) << L"x" << static_cast<int>(pixels.y)
          << L" pixels. Game time counts frames, so it plays at " << std::setprecision(2)
          << rate / 60.0 << L" of its speed; a window (-win), or a smaller one (-win -w 1280 "
          << L"-h 720), draws fewer pixels.";
    logEntry(L"SDL1.2Application: The game is slowed: ", speed.str());
}

void SDL1_2Application::restUntilNextFrame() {
    // A few frames a second keep the window painted; input still gets an answer at once.
    const std::uint64_t until = nowMicros() + kRestingFrameMicros;
    while (!quitRequested && !quitSignalled.load() && nowMicros() < until) {
        SDL_PumpEvents();
        SDL_Event event;
        if (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) > 0) {
            return;
        }
        SDL_Delay(10);
    }
}

TwoFloats SDL1_2Application::toDrawingArea(int x, int y) const {
    const TwoFloats& window = drawer->getWindowSize();
    const TwoFloats& area = drawer->getDrawingAreaSize();
    const drawergeometry::Viewport shown =
        drawergeometry::letterbox(static_cast<int>(window.x), static_cast<int>(window.y), area);
    if (shown.width == window.x && shown.height == window.y) {
        const float fx = static_cast<float>(x) / window.x;
        const float fy = static_cast<float>(y) / window.y;
        return TwoFloats(fx * area.x, fy * area.y);
    }
    // A full screen of other proportions: the pointer over a bar is at the picture's edge.
    const float top = window.y - shown.y - shown.height;
    const float fx = std::clamp((static_cast<float>(x) - shown.x) / shown.width, 0.0f, 1.0f);
    const float fy = std::clamp((static_cast<float>(y) - top) / shown.height, 0.0f, 1.0f);
    return TwoFloats(fx * area.x, fy * area.y);
}

void SDL1_2Application::callKeyHandlers(bool down, const std::wstring& keyName, int modifier) {
    if (boundActions.empty()) {
        boundActions.emplace_back();
    }
    // A handler may change the state: every call goes to whichever state is current then.
    for (const std::wstring& action : boundActions) {
        if (down) {
            currentState->keyDown(action, keyName, modifier);
        } else {
            currentState->keyUp(action, keyName, modifier);
        }
    }
}

void SDL1_2Application::dispatchEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // F11 and Alt+Enter belong to the application alone.
        if (event.key.keysym.sym == SDLK_F11 ||
            ((event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) &&
             (event.key.keysym.mod & KMOD_ALT) != 0)) {
            if (event.type == SDL_KEYDOWN) {
                switchFullScreen();
            }
            break;
        }
        // F12 takes a screenshot in every state; the state still sees the key.
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F12) {
            screenshotRequested = true;
        }
        keyManager.getKeyActions(event.key.keysym, boundActions);
        callKeyHandlers(event.type == SDL_KEYDOWN,
                        SDL1_2KeyManager::getKeyName(event.key.keysym.sym),
                        SDL1_2KeyManager::getModifierCode(event.key.keysym.mod));
        break;
    case SDL_MOUSEMOTION:
        currentState->mouseMove(toDrawingArea(event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == 4) {
            currentState->mouseWheel(false);
        } else if (event.button.button == 5) {
            currentState->mouseWheel(true);
        } else {
            currentState->mouseDown(event.button.button,
                                    toDrawingArea(event.button.x, event.button.y));
        }
        break;
    case SDL_MOUSEBUTTONUP:
        currentState->mouseUp(event.button.button, toDrawingArea(event.button.x, event.button.y));
        break;
    case SDL_JOYAXISMOTION: {
        keyManager.getJoyAxisActions(event.jaxis, boundActions);
        if (boundActions.empty()) {
            boundActions.emplace_back();
        }
        const float value = static_cast<float>(event.jaxis.value) * (1.0f / 32768.0f);
        for (const std::wstring& action : boundActions) {
            currentState->joyAxis(action, value, event.jaxis.which, event.jaxis.axis);
        }
        break;
    }
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        keyManager.getJoyButtonActions(event.jbutton, boundActions);
        callKeyHandlers(event.type == SDL_JOYBUTTONDOWN,
                        SDL1_2KeyManager::getJoyButtonName(event.jbutton), 0);
        break;
    case SDL_JOYHATMOTION:
        // Hats report through keyUp only.
        keyManager.getJoyHatActions(event.jhat, boundActions);
        callKeyHandlers(false, SDL1_2KeyManager::getJoyHatName(event.jhat), 0);
        break;
    case SDL_ACTIVEEVENT:
        // The pointer leaving the window is no reason to stop; losing the keyboard or being
        // minimised is.
        if ((event.active.state & (SDL_APPINPUTFOCUS | SDL_APPACTIVE)) != 0) {
            currentState->focusChanged(event.active.gain != 0);
        }
        break;
    case SDL_QUIT:
        quitRequested = true;
        break;
    default:
        break;
    }
}

void SDL1_2Application::quit() {
    quitRequested = true;
    logEntry(L"SDL1.2Application: quit() called.");
}

namespace {

// A drawing-area coordinate as a window pixel, kept inside the window: a value outside the
// range of Uint16 (or NaN) has no defined conversion.
Uint16 windowPixel(float position, float area, float window) {
    const float pixel = position / area * window;
    const float last = window - 1.0f;
    if (!(pixel > 0.0f) || !(last > 0.0f)) {
        return 0;
    }
    return static_cast<Uint16>(pixel < last ? pixel : last);
}

} // namespace

void SDL1_2Application::setMousePosition(const TwoFloats& position) {
    const TwoFloats& area = drawer->getDrawingAreaSize();
    const TwoFloats& window = drawer->getWindowSize();
    SDL_WarpMouse(windowPixel(position.x, area.x, window.x),
                  windowPixel(position.y, area.y, window.y));
}

void SDL1_2Application::changeState(const std::wstring& name) {
    const std::wstring key = name == L"-start state-" ? startStateName : name;
    const auto found = creators.find(key);
    if (found == creators.end()) {
        logEntry(L"SDL1_2Application: Could not find a GameStateCreator for ", key);
        return;
    }
    currentState.reset();
    setDrawingAreaSize(windowDrawingArea);
    currentState = found->second->create(this, sounder);
    loading = false;
    if (audioKeeper) {
        audioKeeper->calmMoment();
    }
    frameRateWatch.restart();
    logEntry(L"SDL1_2Application: New state created: ", key);
}

void SDL1_2Application::addGameStateCreator(const std::wstring& name, GameStateCreatorBase* creator,
                                            bool isStart) {
    creators.emplace(name, creator);
    if (isStart) {
        startStateName = name;
    }
}

std::uint32_t SDL1_2Application::getTicks() {
    return SDL_GetTicks();
}

std::optional<int> SDL1_2Application::windowSize(const std::wstring& value) {
    // -1 stands for the screen's size; anything else must be a size a window can have.
    constexpr int kLargestWindow = 16384;
    try {
        const int number = std::stoi(value);
        if (number == -1 || (number > 0 && number <= kLargestWindow)) {
            return number;
        }
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

bool SDL1_2Application::keepsValue(const CmdLineParam& param, const std::wstring& value) const {
    if (param.name == L"width" || param.name == L"height") {
        return windowSize(value).has_value();
    }
    return true;
}

void SDL1_2Application::handleParam(const CmdLineParam& param, const std::wstring& value) {
    if (param.name == L"width" || param.name == L"height") {
        int& target = param.name == L"width" ? width : height;
        if (const std::optional<int> number = windowSize(value)) {
            target = *number;
        } else {
            logEntry(L"SDL1.2Application: Ignoring ", param.name, L" \"", value,
                     L"\": not a usable window size.");
        }
    } else if (param.name == L"window") {
        windowed = true;
    } else if (param.name == L"mute") {
        mute = true;
    } else if (param.name == L"audioAPI") {
        audioApi = canonicalAudioApi(value);
    } else if (param.name == L"help") {
        helpRequested = true;
        quit();
    }
}
