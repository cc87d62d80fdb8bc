#pragma once

#include "AppSettings.h"
#include "Application.h"
#include "GameState.h"
#include "GlobalData.h"
#include "LoadList.h"

#include <memory>
#include <string>
#include <vector>

// Just enough application for the game's settings and its title and loading screens: a load list
// the test fills (the game's own list is cleared out first), global data the test provides, and a
// journal of the state changes and quits the screens ask for.
class ScreenTestApplication : public Application {
public:
    ScreenTestApplication() {
        loadList.atlases.clear();
        loadList.images.clear();
        loadList.imageFolders.clear();
        loadList.shaders.clear();
        loadList.fonts.clear();
        loadList.soundFiles.clear();
    }

    int init(CmdLineParams& /*params*/) override { return 0; }
    void process(const float* /*input*/, float* /*output*/, int /*frames*/) override {}
    int run() override { return 0; }
    void quit() override { ++quitCalls; }
    void setMousePosition(const TwoFloats& /*position*/) override {}
    void changeState(const std::wstring& name) override { stateRequests.push_back(name); }
    void addGameStateCreator(const std::wstring& name, GameStateCreatorBase* creator,
                             bool isStart) override {
        registered.push_back({name, creator, isStart});
    }
    std::uint32_t getTicks() override { return ticks; }
    AppSettings& getAppSettings() override { return settings; }
    LoadList& getLoadList() override { return loadList; }
    std::shared_ptr<GlobalData> getGlobalData() override { return globalData; }
    TwoFloats* getDrawingAreaSize() override { return &drawingArea; }
    void setDrawingAreaSize(const TwoFloats& size) override { drawingArea = size; }

    AppSettings settings;
    LoadList loadList;
    std::shared_ptr<GlobalData> globalData;
    TwoFloats drawingArea{1280.0f, 720.0f};
    struct Registration {
        std::wstring name;
        GameStateCreatorBase* creator;
        bool isStart;
    };
    std::vector<Registration> registered;
    std::vector<std::wstring> stateRequests;
    int quitCalls = 0;
    // The application's clock; tests move it on.
    std::uint32_t ticks = 0;
};
