#include "GameState.h"

#include "Application.h"

GameState::GameState(Application* app, std::shared_ptr<Sounder> /*sounder*/) : app(app) {}

void GameState::changeState(const std::wstring& name) {
    app->changeState(name);
}

void GameState::quit() {
    app->quit();
}

void GameState::setMousePosition(const TwoFloats& position) {
    app->setMousePosition(position);
}

LoadList& GameState::getLoadList() {
    return app->getLoadList();
}

TwoFloats* GameState::getDrawingAreaSize() {
    return app->getDrawingAreaSize();
}

std::shared_ptr<GlobalData> GameState::getGlobalData() {
    return app->getGlobalData();
}
