// Pause, steering with keys and joystick, and the keys that click.
#include "GamePlayStateFixture.h"
#include "TestEnvironment.h"

#include <string>
#include <vector>

namespace {

using PlayInput = GamePlayStateFixture;

// Everything a frame can change that a player could see or hear later.
struct Snapshot {
    std::uint32_t random;
    TwoFloats ship, target;
    std::vector<TwoFloats> positions;
    std::vector<float> appear;
    std::size_t debris, bullets, pickups, blobs;
    int edit, pickup, fire, notes, score;
    float killValue, banner, background;

    // Every member takes part in the comparison, so a new field is compared automatically but must
    // also be filled in snapshot(). Floats are compared exactly, which is right here because a
    // paused run may not change them at all.
    bool operator==(const Snapshot&) const = default;
};

// Compares whole runs before and after a pause, both by the state's values and by the calls made
// to the drawer.
class PausedRun : public PlayInput {
protected:
    Snapshot snapshot() {
        // The empty braces zero the plain members, which the sum of notes below relies on.
        Snapshot s{};
        s.random = GameRandom::getCounter();
        s.ship = state->player->position;
        s.target = state->player->target;
        for (const auto& enemy : state->enemies) {
            s.positions.push_back(enemy->position);
            // Fades, shard colours, debris alpha and pickup rotation all go into this one vector.
            // The order of the loops is fixed, so two snapshots can be compared entry by entry,
            // and an added or removed object shows up as a different length.
            s.appear.push_back(enemy->appear);
            for (const auto& shard : enemy->shards) {
                s.appear.push_back(shard->colour.x);
            }
        }
        for (const auto& mine : state->mines) {
            s.appear.push_back(mine->appear);
        }
        for (const auto& bullet : state->playerBullets) {
            s.positions.push_back(bullet->position);
        }
        for (const auto& shard : state->debris) {
            s.positions.push_back(shard->position);
            s.appear.push_back(shard->alpha);
        }
        for (const auto& pickup : state->pickups) {
            s.appear.push_back(pickup->ringRotation);
        }
        s.debris = state->debris.size();
        s.bullets = state->playerBullets.size() + state->enemyBullets.size();
        s.pickups = state->pickups.size();
        s.blobs = state->blobs.particles.size();
        s.edit = state->editCountdown;
        s.pickup = state->pickupCountdown;
        s.fire = state->fireCountdown;
        for (int instrument = 0; instrument < 6; ++instrument) {
            s.notes += notes(instrument);
        }
        s.score = score();
        s.killValue = state->killValue;
        s.banner = state->banner.getAlpha();
        s.background = state->background.getColour().x;
        return s;
    }

    // Frames as the application runs them, with the calls of the last frame drawn kept.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            state->update();
            drawFrame();
        }
    }

    // Turns the recorded calls into text of its own, because the next drawFrame clears the
    // recorder.
    std::vector<std::string> lastCalls() const {
        std::vector<std::string> described;
        for (const DrawCall& call : drawer->calls) {
            described.push_back(call.describe());
        }
        return described;
    }
};

TEST_F(PausedRun, NothingMovesSoundsOrDrawsRandomNumbersAndTheLastFrameStaysDimmed) {
    // A short countdown and a target away from the ship make sure that a pickup, bullets and
    // movement exist within the 90 frames. The assertions below keep the test from passing on an
    // arena where nothing could have moved.
    state->pickupCountdown = 30;
    state->mouseMove(TwoFloats(900.0f, 200.0f));
    frames(90);
    ASSERT_FALSE(state->pickups.empty());
    ASSERT_FALSE(state->playerBullets.empty());
    // The shake has to be set before one more frame of play, so that the picture frozen by the
    // pause is a shaken one.
    state->shakeAmount = 1.0f;
    frames(1);
    const std::vector<std::string> playing = lastCalls();
    const Snapshot before = snapshot();

    state->focusChanged(false);
    EXPECT_TRUE(state->paused);
    EXPECT_TRUE(state->wantsLowFrameRate());
    frames(1);
    const std::vector<std::string> paused = lastCalls();
    // The first paused frame is compared with the one 300 frames later, so the veil may neither
    // build up nor fade.
    frames(300);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(lastCalls(), paused);

    // The picture is the last frame of play as it was (shake included), then the veil and
    // the two lines.
    ASSERT_EQ(paused.size(), playing.size() + 3);
    EXPECT_EQ(std::vector<std::string>(paused.begin(), paused.begin() + playing.size()), playing);
    const DrawCall& veil = drawer->calls[playing.size()];
    EXPECT_EQ(veil.operation, "fillRect");
    EXPECT_EQ(veil.points[1], TwoFloats(1280.0f, 720.0f));
    EXPECT_EQ(veil.colours[0], ThreeFloats(0.0f, 0.0f, 0.0f));
    // The veil has to dim the picture clearly without hiding it.
    EXPECT_GT(veil.numbers[0], 0.3f);
    EXPECT_LT(veil.numbers[0], 1.0f);
    EXPECT_EQ(drawer->calls[playing.size() + 1].text, L"Paused");
    EXPECT_EQ(drawer->calls[playing.size() + 2].text, L"Click to continue");

    // Pickup keys, steering and the pointer do nothing to a paused run.
    state->heldPickup = 1;
    state->keyDown(L"", L"z", 1);
    state->keyDown(L"P1Right", L"CursorRight", 0);
    state->joyAxis(L"Joy0Right", 1.0f, 0, 0);
    state->mouseMove(TwoFloats(10.0f, 10.0f));
    // Input that had merely been stored would take effect during these frames.
    frames(60);
    EXPECT_EQ(snapshot(), before);

    state->mouseDown(1, TwoFloats(300.0f, 400.0f));
    EXPECT_FALSE(state->paused);
    EXPECT_FALSE(state->wantsLowFrameRate());
    // The click's place becomes the target: the mouse steers again.
    EXPECT_EQ(state->player->target, TwoFloats(300.0f, 400.0f));
    // One frame is enough to show that the run moves again and that the veil is gone.
    frames(1);
    EXPECT_NE(snapshot(), before);
    EXPECT_NE(lastCalls(), paused);
}

// A way into a pause and a way out of it. Both take the state as an argument because the table is
// built before SetUp creates one; plain function pointers suffice since the lambdas capture
// nothing.
struct PauseCase {
    const char* label;
    void (*pause)(GamePlayState&);
    void (*resume)(GamePlayState&);
};

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class PauseWays : public PlayInput, public testing::WithParamInterface<PauseCase> {};

TEST_P(PauseWays, PauseAndContinue) {
    GetParam().pause(*state);
    ASSERT_TRUE(state->paused);
    // Getting the focus back waits for the player.
    state->focusChanged(true);
    state->keyDown(L"", L"x", 0);
    state->mouseMove(TwoFloats(5.0f, 5.0f));
    EXPECT_TRUE(state->paused);
    GetParam().resume(*state);
    EXPECT_FALSE(state->paused);
    // The click, key or button that continues the run must not be taken for anything else as well,
    // such as a restart or leaving for the title.
    EXPECT_TRUE(app.stateChanges.empty());
    const std::string log = TestEnvironment::logText();
    EXPECT_NE(log.find("GamePlayState: Paused.\n"), std::string::npos);
    EXPECT_NE(log.find("GamePlayState: Continued.\n"), std::string::npos);
}

// Labels are used directly as test names and so may hold only letters and digits. The rows show
// that a key counts either by its own name or by its action: F5 pauses because it arrives as
// "Pause", and p continues even with a modifier.
INSTANTIATE_TEST_SUITE_P(
    Ways, PauseWays,
    testing::Values(PauseCase{"focusThenClick", [](GamePlayState& s) { s.focusChanged(false); },
                              [](GamePlayState& s) { s.mouseDown(3, TwoFloats(1.0f, 1.0f)); }},
                    PauseCase{"pTwice", [](GamePlayState& s) { s.keyDown(L"", L"p", 0); },
                              [](GamePlayState& s) { s.keyDown(L"", L"p", 0); }},
                    PauseCase{"pauseKeyThenSpace",
                              [](GamePlayState& s) { s.keyDown(L"", L"Pause", 0); },
                              [](GamePlayState& s) { s.keyDown(L"Action", L"Space", 0); }},
                    PauseCase{"reboundPauseThenJoystickButton",
                              [](GamePlayState& s) { s.keyDown(L"Pause", L"F5", 0); },
                              [](GamePlayState& s) { s.keyDown(L"", L"Joy0Button2", 0); }},
                    PauseCase{"minimisedThenP", [](GamePlayState& s) { s.focusChanged(false); },
                              [](GamePlayState& s) { s.keyDown(L"", L"p", 2); }}),
    [](const testing::TestParamInfo<PauseCase>& info) { return std::string(info.param.label); });

TEST_F(PlayInput, EscapeLeavesAPausedRunForTheTitle) {
    state->keyDown(L"", L"p", 0);
    state->keyDown(L"Escape", L"Escape", 0);
    EXPECT_EQ(app.stateChanges, std::vector<std::wstring>{L"TitleScreen"});
}

TEST_F(PlayInput, GameOverDoesNotPause) {
    state->player->dead = true;
    state->focusChanged(false);
    state->keyDown(L"", L"p", 0);
    state->keyDown(L"", L"Pause", 0);
    EXPECT_FALSE(state->paused);
    EXPECT_FALSE(state->wantsLowFrameRate());
}

// The ship at rest in an empty arena, steered from the centre.
class Steering : public PlayInput {
protected:
    // Table tests call SetUp again for each case and get this version, so every case starts from
    // an empty arena with the ship at the centre.
    void SetUp() override {
        PlayInput::SetUp();
        emptyArena();
        placePlayer(TwoFloats(640.0f, 360.0f));
    }

    // Runs one update and returns how far the ship moved in it, so tests can check the speed frame
    // by frame.
    TwoFloats step() {
        const TwoFloats before = state->player->position;
        state->update();
        return state->player->position - before;
    }
};

TEST_F(Steering, HeldKeysMoveTheShipAtASteadySpeedWithDiagonalsNormalised) {
    // The target is held steerLead ahead of the ship, which covers a tenth of the distance to it
    // in a frame. On a diagonal both parts are divided by the square root of 2, so the total speed
    // stays s. Opposite keys cancel out, so up, down and right together move right at full speed.
    const float s = Player::steerLead * 0.1f;
    const float d = s / std::sqrt(2.0f);
    const struct {
        std::vector<const wchar_t*> held;
        TwoFloats move;
    } cases[] = {
        {{L"P1Right"}, {s, 0.0f}},
        {{L"P1Left"}, {-s, 0.0f}},
        {{L"P1Up"}, {0.0f, -s}},
        {{L"P1Down"}, {0.0f, s}},
        {{L"P1Up", L"P1Left"}, {-d, -d}},
        {{L"P1Down", L"P1Right"}, {d, d}},
        {{L"P1Up", L"P1Down", L"P1Right"}, {s, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.move.x) + "," + testing::PrintToString(c.move.y));
        // A new state drops the keys held in the previous case, which are never released here.
        SetUp();
        for (const wchar_t* action : c.held) {
            // Each action gets a key name of its own, because a release is matched by key and two
            // actions on one key would be mixed up.
            state->keyDown(action, std::wstring(L"key ") + action, 0);
        }
        for (int frame = 0; frame < 20; ++frame) {
            const TwoFloats move = step();
            EXPECT_NEAR(move.x, c.move.x, 1e-3f);
            EXPECT_NEAR(move.y, c.move.y, 1e-3f);
        }
        // Bullets fly the way the ship moves.
        const TwoFloats unit = c.move * (1.0f / s);
        EXPECT_NEAR(state->player->heading.x, unit.x, 1e-3f);
        EXPECT_NEAR(state->player->heading.y, unit.y, 1e-3f);
    }
}

TEST_F(Steering, ReleasedKeysLetTheShipGlideToAStopAndTheMouseTakesOverWhenItMoves) {
    state->keyDown(L"P1Right", L"CursorRight", 0);
    step();
    // Shift pressed meanwhile: the release looks up another name but is the same key.
    state->keyUp(L"", L"CursorRight", 2);
    const TwoFloats stop = state->player->target;
    for (int frame = 0; frame < 100; ++frame) {
        step();
    }
    // The ship must come to rest exactly on the target that stood when the key was released.
    EXPECT_EQ(state->player->position, stop);

    state->keyDown(L"P1Down", L"CursorDown", 0);
    step();
    state->mouseMove(TwoFloats(100.0f, 100.0f));
    // The key is still held, but the pointer moved last.
    for (int frame = 0; frame < 10; ++frame) {
        step();
        EXPECT_EQ(state->player->target, TwoFloats(100.0f, 100.0f));
    }
    // A new press takes over again.
    state->keyDown(L"P1Down", L"CursorDown", 0);
    step();
    // Key steering sets the target relative to the ship, so with only down held both share the
    // same x. Under the mouse it would still be 100.
    EXPECT_EQ(state->player->target.x, state->player->position.x);
}

TEST_F(Steering, TheTargetStaysInsideTheArena) {
    // Only 10 from the right edge and 5 from the top, so a target leading the ship would leave the
    // arena if it were not clamped.
    placePlayer(TwoFloats(1270.0f, 5.0f));
    state->keyDown(L"P1Right", L"CursorRight", 0);
    state->keyDown(L"P1Up", L"CursorUp", 0);
    for (int frame = 0; frame < 60; ++frame) {
        step();
        EXPECT_LE(state->player->target.x, 1280.0f);
        EXPECT_GE(state->player->target.y, 0.0f);
    }
    EXPECT_EQ(state->player->position, TwoFloats(1280.0f, 0.0f));
}

TEST_F(Steering, LosingTheFocusReleasesHeldKeys) {
    state->keyDown(L"P1Left", L"CursorLeft", 0);
    state->focusChanged(false);
    // The focus loss has also paused the run, so p is needed to continue. No key-up for the left
    // key arrives, and the ship must still not steer left.
    state->keyDown(L"", L"p", 0);
    ASSERT_FALSE(state->paused);
    const TwoFloats stop = state->player->target;
    step();
    step();
    EXPECT_EQ(state->player->target, stop);
}

TEST_F(Steering, TheStickSteersInProportionOutsideItsDeadZone) {
    const float s = Player::steerLead * 0.1f;
    // The dead zone applies to each axis by itself and the rest is rescaled: with a zone of 0.2, a
    // deflection of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5 of full speed. So 0.19 does nothing, an x of
    // 0.1 is ignored beside a full y, and (1, 1) is normalised like two held keys.
    const struct {
        float x, y;
        TwoFloats move;
    } cases[] = {
        {0.19f, -0.19f, {0.0f, 0.0f}},    {1.0f, 0.0f, {s, 0.0f}},
        {-0.6f, 0.0f, {-0.5f * s, 0.0f}}, {0.0f, 0.6f, {0.0f, 0.5f * s}},
        {0.1f, -1.0f, {0.0f, -s}},        {1.0f, 1.0f, {s / std::sqrt(2.0f), s / std::sqrt(2.0f)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.x) + "," + testing::PrintToString(c.y));
        SetUp();
        state->joyAxis(L"", c.x, 0, 0);
        // The last argument selects the axis: 0 steers in x and 1 in y, and both must be set
        // before the step that is measured.
        state->joyAxis(L"", c.y, 0, 1);
        // Other axes are not the stick.
        state->joyAxis(L"", 1.0f, 0, 2);
        const TwoFloats move = step();
        EXPECT_NEAR(move.x, c.move.x, 1e-3f);
        EXPECT_NEAR(move.y, c.move.y, 1e-3f);
    }
}

TEST_F(PlayInput, ActionKeysAndJoystickButtonsRestartAfterGameOverLikeAClick) {
    state->player->dead = true;
    // An action key restarts under any key name as long as no modifier is held. Joystick buttons
    // arrive without an action and are known by their key name, whatever the numbers of stick and
    // button, while hats and axes are not buttons.
    const struct {
        const wchar_t* action;
        const wchar_t* key;
        bool restarts;
        int modifier = 0;
    } cases[] = {
        {L"Action", L"Space", true},
        {L"Action", L"z", true},
        {L"Action", L"Return", true},
        {L"", L"Joy0Button0", true},
        {L"", L"Joy1Button11", true},
        {L"", L"x", false},
        {L"P1Up", L"CursorUp", false},
        {L"", L"Joy0Hat0Up", false},
        {L"Joy0Right", L"Joy0Right", false},
        {L"", L"p", false},
        // Ctrl-Z pressed as the ship is caught is a late undo, not a restart.
        {L"Action", L"z", false, 1},
        {L"Action", L"Space", false, 2},
    };
    for (const auto& c : cases) {
        // The fake application only records the requested change, so one game-over state serves
        // all cases once the record is emptied.
        app.stateChanges.clear();
        state->keyDown(c.action, c.key, c.modifier);
        EXPECT_EQ(app.stateChanges.size(), c.restarts ? 1u : 0u) << testing::PrintToString(c.key);
    }
}

} // namespace
