/*
 * Checks how SDL1_2Application creates and swaps its states and turns SDL 1.2 events into state
 * callbacks. JournalState writes its construction, its destruction and the key, axis and focus
 * calls it gets to a shared journal. Tests build an SDL_Event by hand, pass it to dispatchEvent
 * and compare the journal, which the fixture empties before each test. One longer test uses
 * RelayState instead, which passes the callbacks on to a GamePlayState built on a separate
 * FakeApplication, so that movement and pausing can be measured update by update.
 */
#include "SDL1.2Backend/SDL1.2Application.h"

#include "FakeApplication.h"
#include "GameRandom.h"
#include "GameState.h"
#include "GlintmereGlobalData.h"
#include "TestEnvironment.h"
#include "arena/Player.h"
#include "audio/GlintmereSounder.h"
#include "helper/CmdLineParams.h"
#include "screens/GamePlayState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every state of these tests writes what happens to it into one shared journal.
std::vector<std::wstring> journal;

// The name comes from the creator and not from the registration, so a test can tell which of two
// creators registered under one name was used.
class JournalState : public GameState {
public:
    JournalState(Application* app, std::shared_ptr<Sounder> sounder, std::wstring name)
        : GameState(app, std::move(sounder)), name(std::move(name)) {
        // The parameter hides the field and has already been moved from, so the field is read
        // through this.
        journal.push_back(L"construct " + this->name);
    }
    ~JournalState() override { journal.push_back(L"destroy " + name); }

    void draw(std::shared_ptr<Drawer> /*drawer*/) override {}
    void keyDown(const std::wstring& action, const std::wstring& keyName, int modifier) override {
        journal.push_back(name + L" keyDown " + action + L"|" + keyName + L"|" +
                          std::to_wstring(modifier));
        // Changes the state from inside a callback, to show where the remaining actions of the
        // same event go. Keep the call last, as this object may be destroyed before it returns.
        if (action == L"Switch") {
            changeState(L"B");
        }
    }
    void keyUp(const std::wstring& action, const std::wstring& keyName, int modifier) override {
        journal.push_back(name + L" keyUp " + action + L"|" + keyName + L"|" +
                          std::to_wstring(modifier));
    }
    void joyAxis(const std::wstring& action, float value, int joystick, int axis) override {
        journal.push_back(name + L" joyAxis " + action + L"|" + std::to_wstring(joystick) + L"|" +
                          std::to_wstring(axis));
        // Kept as floats beside the journal, so that tests compare exact values and not formatted
        // text.
        axisValues.push_back(value);
    }
    void focusChanged(bool focused) override {
        // The bool is promoted to int, so the entry ends in 0 or 1.
        journal.push_back(name + L" focus " + std::to_wstring(focused));
    }
    std::wstring getName() const override { return name; }

    // Static, so a test can read the values without access to the concrete state that the
    // application holds.
    static std::vector<float> axisValues;

private:
    std::wstring name;
};

std::vector<float> JournalState::axisValues;

// The name is a template argument, so each name gives a creator type of its own. A string literal
// is not allowed there, hence the named arrays below.
template <const wchar_t* Name>
class NamedCreator : public GameStateCreatorBase {
public:
    std::shared_ptr<GameState> create(Application* app, std::shared_ptr<Sounder> sounder) override {
        return std::make_shared<JournalState>(app, std::move(sounder), Name);
    }
};

constexpr wchar_t kA[] = L"A";
constexpr wchar_t kB[] = L"B";
constexpr wchar_t kOtherA[] = L"other A";

class ApplicationTest : public testing::Test {
protected:
    void SetUp() override {
        // Entries from an earlier test would break the comparisons of the whole journal.
        journal.clear();
        JournalState::axisValues.clear();
    }

    SDL1_2Application app;
    NamedCreator<kA> creatorA;
    NamedCreator<kB> creatorB;
    NamedCreator<kOtherA> otherCreatorA;
};

TEST_F(ApplicationTest, FirstRegistrationOfANameWins) {
    app.addGameStateCreator(L"A", &creatorA, false);
    app.addGameStateCreator(L"A", &otherCreatorA, false);
    app.changeState(L"A");
    ASSERT_NE(app.getCurrentState(), nullptr);
    // The second creator would have given a state called "other A".
    EXPECT_EQ(app.getCurrentState()->getName(), L"A");
    // The log holds everything this process has written so far, so the line is searched for and
    // the text is not compared as a whole.
    EXPECT_NE(TestEnvironment::logText().find("SDL1_2Application: New state created: A\n"),
              std::string::npos);
}

TEST_F(ApplicationTest, TheLastStartStateWins) {
    app.addGameStateCreator(L"A", &creatorA, true);
    app.addGameStateCreator(L"B", &creatorB, true);
    // Registering an existing name as start still moves the start to it.
    app.addGameStateCreator(L"A", &otherCreatorA, true);
    // The start name went from A to B and back to A. The first creator of A is still the one in
    // use, so the state is called A and not "other A".
    app.changeState(L"-start state-");
    EXPECT_EQ(app.getCurrentState()->getName(), L"A");

    // Without the third registration the start stays at B, which shows that the repeated A above
    // did move it.
    SDL1_2Application other;
    other.addGameStateCreator(L"A", &creatorA, true);
    other.addGameStateCreator(L"B", &creatorB, true);
    other.changeState(L"-start state-");
    EXPECT_EQ(other.getCurrentState()->getName(), L"B");
}

TEST_F(ApplicationTest, AnUnknownNameKeepsTheCurrentState) {
    app.addGameStateCreator(L"A", &creatorA, false);
    app.changeState(L"A");
    const auto before = app.getCurrentState();
    app.changeState(L"Nowhere");
    // Compares the pointers, so a newly built state of the same name would fail too.
    EXPECT_EQ(app.getCurrentState(), before);
    EXPECT_NE(TestEnvironment::logText().find(
                  "SDL1_2Application: Could not find a GameStateCreator for Nowhere\n"),
              std::string::npos);
}

TEST_F(ApplicationTest, StartStateWithoutRegistrationLogsTheEmptyName) {
    app.changeState(L"-start state-");
    // No start state was registered, so the lookup finds nothing and the application still has no
    // state.
    EXPECT_EQ(app.getCurrentState(), nullptr);
    EXPECT_NE(TestEnvironment::logText().find(
                  "SDL1_2Application: Could not find a GameStateCreator for \n"),
              std::string::npos);
}

TEST_F(ApplicationTest, AskingForTheCurrentStateRebuildsItOldFirst) {
    app.addGameStateCreator(L"A", &creatorA, false);
    app.changeState(L"A");
    app.changeState(L"A");
    // The old state must be gone before the new one is built. A shared_ptr to the first state kept
    // in this test would delay its destroy entry, so none is held.
    EXPECT_EQ(journal, (std::vector<std::wstring>{L"construct A", L"destroy A", L"construct A"}));
    EXPECT_EQ(app.getCurrentState()->getName(), L"A");
}

// Flags joined with | give an int, which C++ does not turn back into the SDLMod enum by itself;
// the int parameter keeps that cast in one place.
SDL_Event keyEvent(Uint8 type, SDLKey sym, int mod) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = static_cast<SDLMod>(mod);
    return event;
}

TEST_F(ApplicationTest, KeysReachEveryBoundActionAndLaterActionsGoToANewState) {
    app.addGameStateCreator(L"A", &creatorA, false);
    app.addGameStateCreator(L"B", &creatorB, false);
    app.getKeyManager().addBinding(L"Switch", L"Ctrl-s", false);
    app.getKeyManager().addBinding(L"Second", L"Ctrl-s", false);
    app.changeState(L"A");
    journal.clear();

    app.dispatchEvent(keyEvent(SDL_KEYDOWN, SDLK_s, KMOD_LCTRL));
    // Both actions are bound to the one key. Switch goes to A and replaces it with B, then Second,
    // from the same event, goes to B. The final 1 is the modifier for Ctrl; Shift gives 2 below.
    EXPECT_EQ(journal, (std::vector<std::wstring>{L"A keyDown Switch|s|1", L"destroy A",
                                                  L"construct B", L"B keyDown Second|s|1"}));

    // Nothing bound to Shift-q (Shift outranks Ctrl): one call with the empty action.
    journal.clear();
    app.dispatchEvent(keyEvent(SDL_KEYUP, SDLK_q, KMOD_LCTRL | KMOD_LSHIFT));
    EXPECT_EQ(journal, (std::vector<std::wstring>{L"B keyUp |q|2"}));
}

TEST_F(ApplicationTest, JoystickAxisValuesAreScaledToUnitRange) {
    app.addGameStateCreator(L"A", &creatorA, false);
    app.changeState(L"A");
    for (const Sint16 value : {Sint16(-32768), Sint16(32767), Sint16(0)}) {
        SDL_Event event{};
        event.type = SDL_JOYAXISMOTION;
        event.jaxis.which = 1;
        event.jaxis.axis = 3;
        event.jaxis.value = value;
        app.dispatchEvent(event);
    }
    // The divisor is 32768: -32768 gives exactly -1 and 32767 gives 0.999969482421875, just under
    // 1. A float holds these results exactly, so they can be compared without a tolerance.
    EXPECT_EQ(JournalState::axisValues, (std::vector<float>{-1.0f, 0.999969482421875f, 0.0f}));
    // The axis has no binding, yet the state is still called, with an empty action and the
    // joystick and axis numbers as sent.
    EXPECT_EQ(journal.back(), L"A joyAxis |1|3");
}

TEST_F(ApplicationTest, JoystickHatsReportThroughKeyUpOnly) {
    app.addGameStateCreator(L"A", &creatorA, false);
    app.changeState(L"A");
    journal.clear();
    SDL_Event event{};
    event.type = SDL_JOYHATMOTION;
    event.jhat.which = 0;
    event.jhat.hat = 0;
    event.jhat.value = SDL_HAT_UP | SDL_HAT_RIGHT;
    app.dispatchEvent(event);
    // Two direction bits make one call with one joined name, UpRight, not a call for each
    // direction.
    EXPECT_EQ(journal, (std::vector<std::wstring>{L"A keyUp |Joy0Hat0UpRight|0"}));
}

TEST_F(ApplicationTest, KeyboardFocusAndMinimisingReachTheStateButThePointerDoesNot) {
    app.addGameStateCreator(L"A", &creatorA, false);
    app.changeState(L"A");
    // The state field is a bit mask. Pointer and keyboard focus lost together must still report
    // the loss, while the pointer bit alone must not. A null call means that the journal stays
    // empty.
    const struct {
        Uint8 gain;
        Uint8 state;
        const wchar_t* call;
    } cases[] = {
        {0, SDL_APPINPUTFOCUS, L"A focus 0"},
        {1, SDL_APPINPUTFOCUS, L"A focus 1"},
        {0, SDL_APPACTIVE, L"A focus 0"},
        {1, SDL_APPACTIVE, L"A focus 1"},
        {0, SDL_APPMOUSEFOCUS | SDL_APPINPUTFOCUS, L"A focus 0"},
        {0, SDL_APPMOUSEFOCUS, nullptr},
        {1, SDL_APPMOUSEFOCUS, nullptr},
    };
    for (const auto& c : cases) {
        journal.clear();
        SDL_Event event{};
        event.type = SDL_ACTIVEEVENT;
        event.active.gain = c.gain;
        event.active.state = c.state;
        app.dispatchEvent(event);
        EXPECT_EQ(journal, c.call ? std::vector<std::wstring>{c.call} : std::vector<std::wstring>{})
            << int(c.gain) << " " << int(c.state);
    }
}

// The game's play state, on an application of its own, behind a state of the real
// application: SDL events go through the real dispatch and key bindings, and the run reacts
// as it does in the game.
GamePlayState* relayedRun = nullptr;

// A creator passes on just the application and the sounder, so the run is reached through
// relayedRun, which must be set before an event arrives here.
class RelayState : public GameState {
public:
    RelayState(Application* app, std::shared_ptr<Sounder> sounder)
        : GameState(app, std::move(sounder)) {}
    void draw(std::shared_ptr<Drawer> /*drawer*/) override {}
    void keyDown(const std::wstring& action, const std::wstring& keyName, int modifier) override {
        relayedRun->keyDown(action, keyName, modifier);
    }
    void keyUp(const std::wstring& action, const std::wstring& keyName, int modifier) override {
        relayedRun->keyUp(action, keyName, modifier);
    }
    void joyAxis(const std::wstring& action, float value, int joystick, int axis) override {
        relayedRun->joyAxis(action, value, joystick, axis);
    }
    void focusChanged(bool focused) override { relayedRun->focusChanged(focused); }
    std::wstring getName() const override { return L"Relay"; }
};

TEST_F(ApplicationTest, AJoystickAndTheCursorKeysSteerARunThroughTheDispatch) {
    auto globalData = std::make_shared<GlintmereGlobalData>();
    // The run asks this application for state changes, so they do not replace the relay state in
    // app.
    FakeApplication game(globalData);
    GameRandom::setCounter(77);
    GamePlayState run(&game, std::make_shared<GlintmereSounder>());
    // Nothing else in the arena, nothing scheduled.
    run.enemies.clear();
    run.mines.clear();
    run.contacts.clear();
    run.contacts.push_back(run.player);
    // The test makes 350 updates in all, against countdowns of a million.
    run.editCountdown = run.pickupCountdown = run.fireCountdown = 1000000;
    relayedRun = &run;
    GameStateCreator<RelayState> relayCreator;
    app.addGameStateCreator(L"Relay", &relayCreator, false);
    app.changeState(L"Relay");
    // The game's own default bindings.
    CmdLineParams params({});
    // Fills the key manager that dispatchEvent takes its actions from, so it has to come before
    // the first event.
    app.getAppSettings().initialise(params, &app, app.getKeyManager());

    const auto axis = [this](Uint8 number, Sint16 value) {
        SDL_Event event{};
        event.type = SDL_JOYAXISMOTION;
        event.jaxis.which = 0;
        event.jaxis.axis = number;
        event.jaxis.value = value;
        app.dispatchEvent(event);
    };
    // Returns the distance moved and not the position, so each check is independent of where the
    // earlier steps left the ship.
    const auto frames = [&run](int count) {
        const TwoFloats before = run.player->position;
        for (int i = 0; i < count; ++i) {
            run.update();
        }
        return run.player->position - before;
    };
    // At a tenth of steerLead per update, ten updates cover one whole steerLead.
    const float speed = Player::steerLead * 0.1f;

    axis(0, 32767);
    TwoFloats moved = frames(10);
    EXPECT_NEAR(moved.x, 10 * speed, 0.01f);
    EXPECT_NEAR(moved.y, 0.0f, 0.01f);
    // Back inside the dead zone: the ship glides to a stop.
    axis(0, 3000);
    // 3000 / 32768 is about 0.09, which must count as no deflection. These 100 updates let the
    // ship settle and are not measured; the next ten must show no movement at all.
    frames(100);
    EXPECT_EQ(frames(10), TwoFloats(0.0f, 0.0f));
    axis(1, -32768);
    moved = frames(10);
    EXPECT_NEAR(moved.y, -10 * speed, 0.01f);
    axis(1, 0);
    // Any glide left over from the stick would spoil the measurement for the key.
    frames(100);

    // The cursor keys, by their default bindings, take over from the stick.
    app.dispatchEvent(keyEvent(SDL_KEYDOWN, SDLK_LEFT, 0));
    moved = frames(10);
    EXPECT_NEAR(moved.x, -10 * speed, 0.01f);
    app.dispatchEvent(keyEvent(SDL_KEYUP, SDLK_LEFT, 0));
    frames(100);
    EXPECT_EQ(frames(10), TwoFloats(0.0f, 0.0f));

    // Losing the focus pauses the run; a joystick button continues it, as a click does.
    SDL_Event focus{};
    focus.type = SDL_ACTIVEEVENT;
    focus.active.state = SDL_APPINPUTFOCUS;
    app.dispatchEvent(focus);
    EXPECT_TRUE(run.paused);
    SDL_Event button{};
    button.type = SDL_JOYBUTTONDOWN;
    button.jbutton.which = 0;
    button.jbutton.button = 2;
    app.dispatchEvent(button);
    EXPECT_FALSE(run.paused);

    // After game over the button starts a new run.
    EXPECT_TRUE(game.stateChanges.empty());
    // Set directly, so no collision has to be played out. The same button event that ended the
    // pause must now ask for a new run.
    run.player->dead = true;
    app.dispatchEvent(button);
    EXPECT_EQ(game.stateChanges, std::vector<std::wstring>{L"GamePlayState"});
    // The run is local to this test, so the global pointer to it is cleared before it goes.
    relayedRun = nullptr;
}

TEST_F(ApplicationTest, QuitEventEndsTheLoopBeforeAFrame) {
    SDL_Event event{};
    event.type = SDL_QUIT;
    // The request comes before run is called, so it must be remembered until the loop starts.
    app.dispatchEvent(event);
    // With quit requested the loop runs no frame, so no drawer or state is needed.
    EXPECT_EQ(app.run(), 0);
}

} // namespace
