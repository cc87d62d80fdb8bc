/*
 * Plays whole runs with scripted input and returns the Replay that each leaves. For each frame,
 * record() reads the state of the run, sends input to the RunRecorder, then updates and draws. The
 * script's name picks the bot: dodge() and pilot() only read the state and return a point to aim
 * at, while steerWithKeys() and usePickup() send key events themselves.
 */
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
#include <vector>

namespace replaybots {

namespace {

// Left squared because comparing distances needs no root; pilot() takes the root where it needs
// real pixels.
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
        // The test for an empty list above is what makes dereferencing the result valid.
        goal = (*std::min_element(run.pickups.begin(), run.pickups.end(),
                                  [&](const auto& a, const auto& b) {
                                      return distanceSquared(a->position, at) <
                                             distanceSquared(b->position, at);
                                  }))
                   ->position;
    } else {
        // An ellipse 140 and 80 units inside the arena's edges.
        const TwoFloats radii(centre.x - 140.0f, centre.y - 80.0f);
        // Dividing by the radii turns the ellipse into a circle, so the angle fits the formula
        // below; 0.6 radians more puts the goal ahead of the ship. In a 1280x720 area the radii
        // are 500 and 280, and a ship at (1140, 360) has angle 0 and gets a goal near (1053, 518).
        const float angle =
            std::atan2((at.y - centre.y) / radii.y, (at.x - centre.x) / radii.x) + 0.6f;
        goal =
            TwoFloats(centre.x + radii.x * std::cos(angle), centre.y + radii.y * std::sin(angle));
    }
    const auto swerve = [&](TwoFloats from) {
        const float dx = at.x - from.x;
        const float dy = at.y - from.y;
        const float d = std::sqrt(dx * dx + dy * dy);
        // The push grows as the distance shrinks: 150 pixels away moves the goal by 50 * 3 = 150.
        // Pushes from several things add up. A distance of zero gives no direction and would
        // divide by zero.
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
    // The pushes can carry the goal far outside the arena, so the limits come last. They need an
    // area at least 64 pixels each way.
    return TwoFloats(std::floor(std::clamp(goal.x, 32.0f, area.x - 32.0f)),
                     std::floor(std::clamp(goal.y, 32.0f, area.y - 32.0f)));
}

void usePickup(RunRecorder& recorder, int frame) {
    const GamePlayState& run = *recorder.run;
    // A negative heldPickup means nothing is held. Otherwise a key goes out only on each 40th
    // frame.
    if (run.heldPickup < 0 || frame % 40 != 0) {
        return;
    }
    switch (run.heldPickup) {
    case 0:
        // The two keys take turns: c at frame 40, v at frame 80, c at frame 120.
        recorder.keyDown(L"", frame % 80 == 0 ? L"v" : L"c", 1);
        break;
    case 1:
        recorder.keyDown(L"", L"z", 1);
        break;
    default:
        // This takes two turns: a first, then Delete at a later one, once the run reports
        // allSelected.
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
    // Within 40 pixels on an axis neither of its keys is wanted, which keeps the ship from
    // jittering about the goal. An offset of (100, -30) holds only the right key.
    const bool want[4] = {d.y<-40.0f, d.y> 40.0f, d.x<-40.0f, d.x> 40.0f};
    for (int k = 0; k < 4; ++k) {
        // Events are sent only when a key changes, so held must carry over from one frame to the
        // next.
        if (want[k] && !held[k]) {
            recorder.keyDown(actions[k], keys[k], 0);
        } else if (!want[k] && held[k]) {
            recorder.keyUp(actions[k], keys[k], 0);
        }
        held[k] = want[k];
    }
}

// The demos' pilot: each frame it tries targets all round the ship, near and far, and takes
// the one whose next half second passes farthest from enemies, mines and bullets (each moved
// on as it moves), keeps off the walls and keeps moving (the ship fires where it goes), and,
// where that costs no safety, heads for a pickup.
TwoFloats pilot(const GamePlayState& run) {
    const TwoFloats at = run.player->position;
    constexpr int lookAhead = 30;
    constexpr float margin = 90.0f;
    struct Threat {
        TwoFloats position;
        TwoFloats velocity;
        // Taken off the distance between centres; a ship nearer than this counts as hit.
        float reach;
    };
    std::vector<Threat> threats;
    for (const auto& enemy : run.enemies) {
        const TwoFloats toShip = at - enemy->position;
        const float d = std::sqrt(distanceSquared(at, enemy->position));
        // Enemies are taken to fly straight at the ship's present position, at twice their speed
        // value. One exactly on the ship has no direction and stays put.
        const TwoFloats velocity =
            d > 0.0f ? toShip * (2.0f * enemy->speed / d) : TwoFloats(0.0f, 0.0f);
        threats.push_back({enemy->position, velocity, 48.0f});
    }
    for (const auto& mine : run.mines) {
        threats.push_back({mine->position, TwoFloats(0.0f, 0.0f), 44.0f});
    }
    for (const auto& bullet : run.enemyBullets) {
        threats.push_back({bullet->position, bullet->direction * 12.0f, 44.0f});
    }
    TwoFloats best = at;
    float bestCost = 1e30f;
    for (const float reach : {0.0f, 60.0f, 140.0f, 260.0f, 400.0f}) {
        // Zero reach needs one try, the other four take 24 directions 15 degrees apart: 97 targets
        // in all.
        for (int k = 0; k < (reach == 0.0f ? 1 : 24); ++k) {
            const float angle = 6.2831853f * static_cast<float>(k) / 24.0f;
            // These limits, like the walls below, fit the default 1280x720 area, which the demo
            // scripts keep.
            const TwoFloats target(std::clamp(at.x + reach * std::cos(angle), 40.0f, 1240.0f),
                                   std::clamp(at.y + reach * std::sin(angle), 40.0f, 680.0f));
            float cost = 0.0f;
            TwoFloats ship = at;
            for (int frame = 1; frame <= lookAhead; ++frame) {
                // A tenth of the remaining way each frame leaves about 4% of it after 30 frames.
                ship = ship + (target - ship) * 0.1f;
                // Falls from about 0.98 to 0.5, as near dangers matter more than later ones.
                const float weight = 1.0f - 0.5f * static_cast<float>(frame) / lookAhead;
                for (const Threat& threat : threats) {
                    const TwoFloats o =
                        threat.position + threat.velocity * static_cast<float>(frame);
                    const float gap = std::sqrt(distanceSquared(ship, o)) - threat.reach;
                    if (gap < margin) {
                        // Runs from 0 at the margin to 1 at contact, then is squared: a gap of 45
                        // costs 0.25 times the weight, while an overlap costs 50 times the weight.
                        const float close = (margin - std::max(gap, 0.0f)) / margin;
                        cost += weight * close * close * (gap < 0.0f ? 50.0f : 1.0f);
                    }
                }
            }
            // Corners and walls leave no way out.
            const float wall = std::min({ship.x - 0.0f, 1280.0f - ship.x, ship.y, 720.0f - ship.y});
            // Judged by where the ship ends up after the look-ahead; 60 pixels from a wall adds 1.
            if (wall < 120.0f) {
                cost += (120.0f - wall) / 120.0f * 2.0f;
            }
            // Standing still lets them gather.
            cost += reach == 0.0f ? 0.5f : 0.0f;
            // Towards a pickup, to use it.
            const TwoFloats heading = target - at;
            const float length = std::sqrt(heading.x * heading.x + heading.y * heading.y);
            for (const auto& pickup : run.pickups) {
                const TwoFloats to = pickup->position - at;
                const float d = std::sqrt(to.x * to.x + to.y * to.y);
                if (length > 0.0f && d > 0.0f) {
                    // The fraction is the cosine between the two directions, so each pickup takes
                    // off at most 0.4, and adds as much when the target lies the opposite way. Its
                    // distance plays no part.
                    cost -= 0.4f * (heading.x * to.x + heading.y * to.y) / (length * d);
                }
            }
            // On a tie the target tried first stays, which is the one with the smaller reach.
            if (cost < bestCost) {
                bestCost = cost;
                best = target;
            }
        }
    }
    return TwoFloats(std::floor(best.x), std::floor(best.y));
}

} // namespace

const std::vector<Script>& demoScripts() {
    static const std::vector<Script> all = {
        {"demo-1", 2026, 2700},
        {"demo-2", 31337, 2700},
        {"demo-3", 8080, 2700},
    };
    return all;
}

// The names matter: record() chooses the bot by them and the replay files are named after them.
// Both mouse scripts share seed and limit, so only the area differs.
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
    // The counter is global and runs are recorded one after another, so it is set for each, and
    // before the recorder is built, so that the run's setup starts from the seed too.
    GameRandom::setCounter(script.seed);
    RunRecorder recorder(&app, sounder);
    const GamePlayState& run = *recorder.run;
    // What the warp of the pointer to the centre gives back as a motion event.
    recorder.mouseMove(TwoFloats(script.area.x / 2.0f, script.area.y / 2.0f));
    bool held[4] = {};
    for (int frame = 1; frame <= script.frameLimit && !run.player->dead; ++frame) {
        if (script.name == "keys") {
            // Frames with a scripted event skip the steering, and so do paused ones; held then
            // keeps the keys as they were.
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
        } else if (script.name.starts_with("demo")) {
            recorder.mouseMove(pilot(run));
            usePickup(recorder, frame);
        } else {
            // Other names, such as both mouse scripts, land here and leave pickups alone.
            recorder.mouseMove(dodge(run, script.area, script.name == "pickups"));
            if (script.name == "pickups") {
                usePickup(recorder, frame);
            }
        }
        // Input comes before the update so that it counts in this frame. The drawing can't be left
        // out, since mines arm while they are drawn.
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
