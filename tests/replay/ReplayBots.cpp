#include "ReplayBots.h"

#include "FakeApplication.h"
#include "GameRandom.h"
#include "GlintmereGlobalData.h"
#include "RecordingDrawer.h"
#include "arena/Enemy.h"
#include "arena/EnemyBullet.h"
#include "arena/Mine.h"
#include "arena/Pickup.h"
#include "arena/Player.h"
#include "audio/GlintmereSounder.h"
#include "screens/GamePlayState.h"
#include "screens/RunRecorder.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace replaybots {

namespace {

float distanceSquared(TwoFloats a, TwoFloats b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// Round the arena ahead of the chasers, or to the nearest pickup, swerving round whatever is
// close; whole pixels, as a real pointer gives.
TwoFloats dodge(const GamePlayState& run, const TwoFloats& area, bool fetchPickups) {
    const TwoFloats centre(area.x / 2.0f, area.y / 2.0f);
    const TwoFloats at = run.player->position;
    TwoFloats goal;
    if (fetchPickups && !run.pickups.empty()) {
        goal = (*std::min_element(run.pickups.begin(), run.pickups.end(),
                                  [&](const auto& a, const auto& b) {
                                      return distanceSquared(a->position, at) <
                                             distanceSquared(b->position, at);
                                  }))
                   ->position;
    } else {
        // An ellipse 140 and 80 units inside the arena's edges.
        const TwoFloats radii(centre.x - 140.0f, centre.y - 80.0f);
        const float angle =
            std::atan2((at.y - centre.y) / radii.y, (at.x - centre.x) / radii.x) + 0.6f;
        goal =
            TwoFloats(centre.x + radii.x * std::cos(angle), centre.y + radii.y * std::sin(angle));
    }
    const auto swerve = [&](TwoFloats from) {
        const float dx = at.x - from.x;
        const float dy = at.y - from.y;
        const float d = std::sqrt(dx * dx + dy * dy);
        if (d < 200.0f && d > 0.0f) {
            goal.x += dx / d * (200.0f - d) * 3.0f;
            goal.y += dy / d * (200.0f - d) * 3.0f;
        }
    };
    for (const auto& enemy : run.enemies) {
        swerve(enemy->position);
    }
    for (const auto& mine : run.mines) {
        swerve(mine->position);
    }
    for (const auto& bullet : run.enemyBullets) {
        swerve(bullet->position);
    }
    return TwoFloats(std::floor(std::clamp(goal.x, 32.0f, area.x - 32.0f)),
                     std::floor(std::clamp(goal.y, 32.0f, area.y - 32.0f)));
}

void usePickup(RunRecorder& recorder, int frame) {
    const GamePlayState& run = *recorder.run;
    if (run.heldPickup < 0 || frame % 40 != 0) {
        return;
    }
    switch (run.heldPickup) {
    case 0:
        recorder.keyDown(L"", frame % 80 == 0 ? L"v" : L"c", 1);
        break;
    case 1:
        recorder.keyDown(L"", L"z", 1);
        break;
    default:
        if (!run.allSelected) {
            recorder.keyDown(L"", L"a", 1);
        } else {
            recorder.keyDown(L"", L"Delete", 0);
        }
        break;
    }
}

// Holds the cursor keys that point from the ship towards where the mouse bot would go.
void steerWithKeys(RunRecorder& recorder, const TwoFloats& area, bool held[4]) {
    static const wchar_t* const actions[4] = {L"P1Up", L"P1Down", L"P1Left", L"P1Right"};
    static const wchar_t* const keys[4] = {L"CursorUp", L"CursorDown", L"CursorLeft",
                                           L"CursorRight"};
    const GamePlayState& run = *recorder.run;
    const TwoFloats d = dodge(run, area, false) - run.player->position;
    const bool want[4] = {d.y<-40.0f, d.y> 40.0f, d.x<-40.0f, d.x> 40.0f};
    for (int k = 0; k < 4; ++k) {
        if (want[k] && !held[k]) {
            recorder.keyDown(actions[k], keys[k], 0);
        } else if (!want[k] && held[k]) {
            recorder.keyUp(actions[k], keys[k], 0);
        }
        held[k] = want[k];
    }
}

} // namespace

const std::vector<Script>& scripts() {
    static const std::vector<Script> all = {
        {"mouse", 4101, 1500},
        {"pickups", 490978, 2400},
        {"keys", 77, 1500},
        {"mouse-1280x800", 4101, 1500, TwoFloats(1280.0f, 800.0f)},
    };
    return all;
}

Replay record(const Script& script) {
    auto globalData = std::make_shared<GlintmereGlobalData>();
    globalData->highScore = 0;
    FakeApplication app{globalData, script.area};
    auto sounder = std::make_shared<GlintmereSounder>();
    auto drawer = std::make_shared<RecordingDrawer>();
    drawer->setDrawingAreaSize(script.area);
    GameRandom::setCounter(script.seed);
    RunRecorder recorder(&app, sounder);
    const GamePlayState& run = *recorder.run;
    // What the warp of the pointer to the centre gives back as a motion event.
    recorder.mouseMove(TwoFloats(script.area.x / 2.0f, script.area.y / 2.0f));
    bool held[4] = {};
    for (int frame = 1; frame <= script.frameLimit && !run.player->dead; ++frame) {
        if (script.name == "keys") {
            if (frame == 300 || frame == 330) {
                recorder.keyDown(L"", L"p", 0);
            } else if (frame == 600) {
                recorder.focusChanged(false);
            } else if (frame == 640) {
                recorder.focusChanged(true);
            } else if (frame == 660) {
                recorder.keyDown(L"Action", L"Space", 0);
            } else if (!run.paused) {
                steerWithKeys(recorder, script.area, held);
            }
        } else {
            recorder.mouseMove(dodge(run, script.area, script.name == "pickups"));
            if (script.name == "pickups") {
                usePickup(recorder, frame);
            }
        }
        recorder.update();
        drawer->clear();
        recorder.draw(drawer);
    }
    Replay replay = recorder.recording();
    // A run that did not end in game over is saved with its score so far.
    if (!run.player->dead) {
        replay.finalScore = globalData->counter.total();
    }
    return replay;
}

} // namespace replaybots
