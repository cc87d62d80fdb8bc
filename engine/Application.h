#pragma once

#include "helper/Floats.h"

#include <cstdint>
#include <memory>
#include <string>

class AppSettings;
class CmdLineParams;
class GameStateCreatorBase;
class GlobalData;
class LoadList;

// The game's name and version, defined by the game.
extern const std::wstring appName;
extern const std::wstring appVersion;

// What the game states and the rest of the engine see of the running application.
class Application {
public:
    virtual ~Application() = default;
    virtual int init(CmdLineParams& params) = 0;
    // The audio block callback: interleaved float samples.
    virtual void process(const float* input, float* output, int frames) = 0;
    virtual int run() = 0;
    virtual void quit() = 0;
    // Moves the system pointer to a position in drawing-area units.
    virtual void setMousePosition(const TwoFloats& position) = 0;
    virtual void changeState(const std::wstring& name) = 0;
    virtual void addGameStateCreator(const std::wstring& name, GameStateCreatorBase* creator,
                                     bool isStart) = 0;
    virtual std::uint32_t getTicks() = 0;
    virtual AppSettings& getAppSettings() = 0;
    virtual LoadList& getLoadList() = 0;
    virtual std::shared_ptr<GlobalData> getGlobalData() = 0;
    virtual TwoFloats* getDrawingAreaSize() = 0;
    // The current state draws in an area of this size, shown letterboxed in the window,
    // instead of the one the window gave; the next state has the window's again.
    virtual void setDrawingAreaSize(const TwoFloats& size) = 0;
};
