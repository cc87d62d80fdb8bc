/*
 * Passes a state's requests on to the application and decides from action, key name and modifier
 * whether a press counts as a click.
 */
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

bool GameState::isClickKey(const std::wstring& action, const std::wstring& keyName, int modifier) {
    return (action == L"Action" && modifier == 0) || isJoystickButton(keyName);
}

bool GameState::isJoystickButton(const std::wstring& keyName) {
    const auto digitsFrom = [&keyName](std::size_t at) {
        std::size_t end = at;
        while (end < keyName.size() && keyName[end] >= L'0' && keyName[end] <= L'9') {
            ++end;
        }
        return end;
    };
    if (keyName.compare(0, 3, L"Joy") != 0) {
        return false;
    }
    const std::size_t index = digitsFrom(3);
    // For "Joy0Button3" index is 4, "Button" fills 4 to 9 and the last digit ends at 11, the full
    // length. A bare "Joy" stops at index 3, and since index never passes the end, compare cannot
    // throw.
    if (index == 3 || keyName.compare(index, 6, L"Button") != 0) {
        return false;
    }
    const std::size_t button = digitsFrom(index + 6);
    return button > index + 6 && button == keyName.size();
}
