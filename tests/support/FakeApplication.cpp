/*
 * Answers the calls of game states from plain members and logs what they request, so nothing
 * happens until the test acts on it. A requested state is only appended to stateChanges; whoever
 * drives the frames has to build it and clear the list. Time stands still too, unless the test
 * changes ticks.
 */
#include "FakeApplication.h"

#include "GlobalData.h"

// A null globalData is replaced by a plain GlobalData, so states have an object to work with.
FakeApplication::FakeApplication(std::shared_ptr<GlobalData> globalData, TwoFloats drawingAreaSize)
    : globalData(globalData ? std::move(globalData) : std::make_shared<GlobalData>()),
      drawingAreaSize(drawingAreaSize), windowDrawingArea(drawingAreaSize) {}

int FakeApplication::init(CmdLineParams& /*params*/) {
    return 0;
}

void FakeApplication::process(const float* /*input*/, float* /*output*/, int /*frames*/) {}

int FakeApplication::run() {
    return 0;
}

void FakeApplication::quit() {
    ++quitCalls;
}

void FakeApplication::setMousePosition(const TwoFloats& position) {
    mousePositions.push_back(position);
}

void FakeApplication::changeState(const std::wstring& name) {
    stateChanges.push_back(name);
    // The size goes back at the request itself, before the test builds the next state.
    drawingAreaSize = windowDrawingArea;
}

void FakeApplication::addGameStateCreator(const std::wstring& name, GameStateCreatorBase* creator,
                                          bool isStart) {
    creators[name] = creator;
    if (isStart) {
        startState = name;
    }
}

std::uint32_t FakeApplication::getTicks() {
    return ticks;
}

AppSettings& FakeApplication::getAppSettings() {
    return settings;
}

LoadList& FakeApplication::getLoadList() {
    // Built on first use: the list asks the game for its resources.
    if (!loadList) {
        loadList = std::make_unique<LoadList>();
    }
    return *loadList;
}

std::shared_ptr<GlobalData> FakeApplication::getGlobalData() {
    return globalData;
}

TwoFloats* FakeApplication::getDrawingAreaSize() {
    return &drawingAreaSize;
}

void FakeApplication::setDrawingAreaSize(const TwoFloats& size) {
    drawingAreaSize = size;
}
