#pragma once

#include "AppSettings.h"
#include "Application.h"
#include "LoadList.h"
#include "SDL1.2Backend/SDL1.2KeyManager.h"
#include "SDL1.2Backend/SDL1.2Window.h"
#include "helper/CmdLineParams.h"
#include "helper/Floats.h"
#include "helper/FrameRateWatch.h"
#include "sound/AudioDevice.h"
#include "sound/AudioKeeper.h"

#include <SDL/SDL.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AudioDevice;
class Drawer;
class GameState;
class GameStateCreatorBase;
class GlobalData;
class Sounder;

// The application on SDL 1.2 with an OpenGL window: start-up, the frame loop with event
// dispatch, the state registry and the ordered shutdown.
class SDL1_2Application : public Application, public CmdLineCallback, public AudioDeviceCallback {
public:
    SDL1_2Application();
    ~SDL1_2Application() override;
    SDL1_2Application(const SDL1_2Application&) = delete;
    SDL1_2Application& operator=(const SDL1_2Application&) = delete;

    int init(CmdLineParams& params) override;
    void process(const float* input, float* output, int frames) override;
    void formatGranted(int inputs, int outputs, double sampleRate) override;
    int run() override;
    void quit() override;
    void setMousePosition(const TwoFloats& position) override;
    void changeState(const std::wstring& name) override;
    void addGameStateCreator(const std::wstring& name, GameStateCreatorBase* creator,
                             bool isStart) override;
    std::uint32_t getTicks() override;
    AppSettings& getAppSettings() override { return appSettings; }
    LoadList& getLoadList() override { return loadList; }
    std::shared_ptr<GlobalData> getGlobalData() override { return globalData; }
    TwoFloats* getDrawingAreaSize() override { return &drawingAreaSize; }
    void setDrawingAreaSize(const TwoFloats& size) override;

    void handleParam(const CmdLineParam& param, const std::wstring& value) override;
    bool keepsValue(const CmdLineParam& param, const std::wstring& value) const override;

    // Asks a running loop to end after the current frame; safe to call from a signal
    // handler, so a desktop logging out saves like a closed window.
    static void requestQuitFromSignal();

    // Whether start-up could not open the window (the program then ends with a failure code),
    // and why, in a line a player can read.
    bool hasStartFailed() const { return startFailed; }
    const std::wstring& getStartFailure() const { return startFailure; }

    // For tests of the dispatch: one SDL event as the loop would handle it.
    void dispatchEvent(const SDL_Event& event);
    std::shared_ptr<GameState> getCurrentState() const { return currentState; }
    SDL1_2KeyManager& getKeyManager() { return keyManager; }

private:
    // Made for the asked size and shown at the window's.
    void createDrawer();
    void switchFullScreen();
    void reloadAfterContextLoss();
    void startLoadingScreen();
    void failStart(const std::wstring& reason);
    // Says once, in the log, on standard error and to the game, when the per-user folder
    // cannot be written.
    void noteSavingProblem();
    // A -w/-h value as a size, or nothing when the window cannot have it.
    static std::optional<int> windowSize(const std::wstring& value);
    void startAudio();
    TwoFloats toDrawingArea(int x, int y) const;
    void callKeyHandlers(bool down, const std::wstring& keyName, int modifier);
    void paceFrame();
    void restUntilNextFrame();
    void logSlowed();

    AppSettings appSettings;
    LoadList loadList;
    std::shared_ptr<GlobalData> globalData;
    TwoFloats drawingAreaSize{0.0f, 0.0f};
    // The area the window gave the drawer, which every new state starts with.
    TwoFloats windowDrawingArea{0.0f, 0.0f};
    std::shared_ptr<AudioDevice> audioDevice;
    // Opens the device again after its sound server went away; made with the device.
    std::unique_ptr<AudioKeeper> audioKeeper;
    std::shared_ptr<Drawer> drawer;
    std::shared_ptr<Sounder> sounder;
    SDL1_2KeyManager keyManager;
    std::vector<std::wstring> boundActions;
    std::vector<SDL_Joystick*> joysticks;
    std::map<std::wstring, GameStateCreatorBase*> creators;
    std::shared_ptr<GameState> currentState;
    std::wstring startStateName;
    bool quitRequested = false;
    std::uint32_t lastFrameTicks = 0;
    int width = -1;
    int height = -1;
    bool windowed = false;
    bool mute = false;
    std::wstring audioApi = L"SDL";
    bool helpRequested = false;
    bool vsync = true;
    bool startFailed = false;
    // F12 was pressed: the frame being made is saved once it is drawn.
    bool screenshotRequested = false;
    std::wstring startFailure;

    SDL1_2Window window;

    // Frame pacing for displays that do not hold the loop to about 60 frames per second.
    bool pacing = false;
    int fastFrames = 0;
    std::uint64_t nextFrameMicros = 0;
    std::uint64_t previousFrameMicros = 0;
    // Says once in the log when the machine cannot draw 60 frames a second.
    FrameRateWatch frameRateWatch;
    bool loading = false; // the loading screen is the state

    static std::atomic<bool> quitSignalled;
};
