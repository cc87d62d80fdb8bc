#pragma once

#include "helper/Floats.h"

#include <memory>
#include <string>

class Application;
class Drawer;
class GlobalData;
class LoadList;
class Sounder;

// One screen of the game. The application feeds the current state its input, updates it
// and lets it draw, once per frame. A state that asks for a change of state may be
// destroyed before the call returns, so it must return at once without touching itself.
class GameState {
public:
    GameState(Application* app, std::shared_ptr<Sounder> sounder);
    virtual ~GameState() = default;

    virtual void update() {}
    virtual void draw(std::shared_ptr<Drawer> drawer) = 0;
    virtual void keyDown(const std::wstring& /*action*/, const std::wstring& /*keyName*/,
                         int /*modifier*/) {}
    virtual void keyUp(const std::wstring& /*action*/, const std::wstring& /*keyName*/,
                       int /*modifier*/) {}
    // button is SDL's number (1 left, 2 middle, 3 right); positions are in drawing-area units.
    virtual void mouseDown(int /*button*/, const TwoFloats& /*position*/) {}
    virtual void mouseUp(int /*button*/, const TwoFloats& /*position*/) {}
    virtual void mouseMove(const TwoFloats& /*position*/) {}
    virtual void mouseWheel(bool /*down*/) {}
    virtual void joyAxis(const std::wstring& /*action*/, float /*value*/, int /*joystick*/,
                         int /*axis*/) {}
    // The window lost the keyboard focus or was minimised (false), or got them back (true).
    virtual void focusChanged(bool /*focused*/) {}
    // A state with nothing moving on screen asks to be drawn only a few times a second.
    virtual bool wantsLowFrameRate() const { return false; }
    virtual std::wstring getName() const = 0;

    // Whether a key name is a joystick button's ("Joy0Button3").
    static bool isJoystickButton(const std::wstring& keyName);
    // Whether a key press counts as a click: an "Action" key pressed alone (Ctrl-Z, with z
    // bound to Action, is the undo key, never a click), or any joystick button.
    static bool isClickKey(const std::wstring& action, const std::wstring& keyName, int modifier);

protected:
    void changeState(const std::wstring& name);
    void quit();
    void setMousePosition(const TwoFloats& position);
    LoadList& getLoadList();
    TwoFloats* getDrawingAreaSize();
    std::shared_ptr<GlobalData> getGlobalData();

    Application* app;
};

class GameStateCreatorBase {
public:
    virtual ~GameStateCreatorBase() = default;
    virtual std::shared_ptr<GameState> create(Application* /*app*/,
                                              std::shared_ptr<Sounder> /*sounder*/) {
        return {};
    }
};

template <typename T>
class GameStateCreator : public GameStateCreatorBase {
public:
    std::shared_ptr<GameState> create(Application* app, std::shared_ptr<Sounder> sounder) override {
        return std::make_shared<T>(app, std::move(sounder));
    }
};
