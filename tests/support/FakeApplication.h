#pragma once

#include "AppSettings.h"
#include "Application.h"
#include "LoadList.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// An application without window, loop or sound: it answers the questions game states ask
// and records what they ask it to do, so a state can be driven frame by frame in a test.
class FakeApplication : public Application {
public:
    explicit FakeApplication(std::shared_ptr<GlobalData> globalData = {},
                             TwoFloats drawingAreaSize = {1280.0f, 720.0f});

    int init(CmdLineParams& params) override;
    void process(const float* input, float* output, int frames) override;
    int run() override;
    void quit() override;
    void setMousePosition(const TwoFloats& position) override;
    void changeState(const std::wstring& name) override;
    void addGameStateCreator(const std::wstring& name, GameStateCreatorBase* creator,
                             bool isStart) override;
    std::uint32_t getTicks() override;
    AppSettings& getAppSettings() override;
    LoadList& getLoadList() override;
    std::shared_ptr<GlobalData> getGlobalData() override;
    TwoFloats* getDrawingAreaSize() override;
    // Until the next change of state, as the real application does.
    void setDrawingAreaSize(const TwoFloats& size) override;

    // What the states asked for, oldest first.
    std::vector<std::wstring> stateChanges;
    std::vector<TwoFloats> mousePositions;
    int quitCalls = 0;
    std::map<std::wstring, GameStateCreatorBase*> creators;
    std::wstring startState;

    std::shared_ptr<GlobalData> globalData;
    TwoFloats drawingAreaSize;
    // The constructor's, which a change of state brings back.
    TwoFloats windowDrawingArea;
    std::uint32_t ticks = 0;

private:
    AppSettings settings;
    std::unique_ptr<LoadList> loadList;
};
