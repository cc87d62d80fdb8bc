// Many runs of the game back to back, played by a simple bot through the same calls the
// application makes: mouse moves, the pickup keys, clicks to restart after game over and now
// and then a trip to the title screen. Every frame is updated, drawn (into a drawer that keeps
// nothing) and its sound rendered, and the arena is checked against the limits the game sets.
// GLINTMERE_SOAK_FRAMES and GLINTMERE_SOAK_SEEDS choose the length.
#include "FakeApplication.h"
#include "GameRandom.h"
#include "GlintmereGlobalData.h"
#include "RecordingDrawer.h"
#include "arena/Enemy.h"
#include "arena/EnemyBullet.h"
#include "arena/Mine.h"
#include "arena/Pickup.h"
#include "arena/Player.h"
#include "arena/PlayerBullet.h"
#include "arena/Shard.h"
#include "audio/GlintmereSounder.h"
#include "screens/GamePlayState.h"
#include "screens/TitleScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

long environmentNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtol(text, nullptr, 10) : fallback;
}

// Resident set size of this process in kB (VmRSS, or VmHWM for the peak).
long memoryKb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
        }
    }
    return -1;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitizer = true;
#else
constexpr bool addressSanitizer = false;
#endif

// The largest value each count reached.
struct Peaks {
    std::size_t enemies = 0;
    std::size_t mines = 0;
    std::size_t debris = 0;
    std::size_t playerBullets = 0;
    std::size_t enemyBullets = 0;
    std::size_t pickups = 0;
    std::size_t contacts = 0;
    std::size_t enemyShards = 0;
    std::size_t clipboard = 0;
};

void raise(std::size_t& peak, std::size_t value) {
    peak = std::max(peak, value);
}

class Soak {
public:
    // The scores file of the previous soak in this process gives the best score to beat.
    explicit Soak(std::uint32_t seed) : bot(seed) { bestScore = globalData->highScore; }

    std::shared_ptr<GlintmereGlobalData> globalData = std::make_shared<GlintmereGlobalData>();
    FakeApplication app{globalData};
    std::shared_ptr<GlintmereSounder> sounder = std::make_shared<GlintmereSounder>();
    std::shared_ptr<RecordingDrawer> drawer = std::make_shared<RecordingDrawer>();
    std::unique_ptr<GameState> state;
    Peaks peaks;
    long runs = 0;
    long gameOvers = 0;
    long pickupKeys[3] = {};
    long titles = 0;

    void startRun() {
        // As the application does: the old state goes before the new one is made.
        state.reset();
        state = std::make_unique<GamePlayState>(&app, sounder);
        ++runs;
        mode = 0;
        modeFrames = 0;
        waitAfterDeath = -1;
    }

    // One frame as the application runs it: input, a requested change of state, update,
    // draw, and the sound of one frame rendered.
    void frame() {
        if (auto* run = dynamic_cast<GamePlayState*>(state.get())) {
            playInput(*run);
        } else if (++titleFrames > 40) {
            state->mouseDown(1, TwoFloats(640.0f, 360.0f));
        }
        if (!app.stateChanges.empty()) {
            const std::wstring next = app.stateChanges.back();
            app.stateChanges.clear();
            if (next == L"GamePlayState") {
                startRun();
            } else {
                ASSERT_EQ(next, L"TitleScreen");
                state.reset();
                state = std::make_unique<TitleScreen>(&app, sounder);
                titleFrames = 0;
                ++titles;
            }
        }
        state->update();
        drawer->clear();
        state->draw(drawer);

        std::fill(sound.begin(), sound.end(), 0.0f);
        sounder->process(nullptr, sound.data(), 735);
        for (const float sample : sound) {
            ASSERT_TRUE(std::isfinite(sample));
        }
        if (auto* run = dynamic_cast<GamePlayState*>(state.get())) {
            check(*run);
        }
    }

private:
    void playInput(GamePlayState& run) {
        const Player& player = *run.player;
        if (player.dead) {
            if (waitAfterDeath < 0) {
                ++gameOvers;
                // The run's score is the last score, and the best of all of them so far.
                EXPECT_EQ(globalData->lastScore, globalData->counter.total());
                bestScore = std::max(bestScore, globalData->lastScore);
                EXPECT_EQ(globalData->highScore, bestScore);
                waitAfterDeath = 20 + static_cast<int>(bot() % 100);
            } else if (--waitAfterDeath == 0) {
                if (bot() % 10 == 0) {
                    run.keyDown(L"Escape", L"Escape", 0);
                } else {
                    run.mouseDown(1 + static_cast<int>(bot() % 3), player.position);
                }
            }
            return;
        }
        if (--modeFrames <= 0) {
            // 0 circle or fetch (most of the time), 1 wander, 2 stay.
            const int roll = static_cast<int>(bot() % 20);
            mode = roll < 17 ? 0 : roll < 19 ? 1 : 2;
            modeFrames = 30 + static_cast<int>(bot() % 90);
            wander = randomPoint();
        }
        run.mouseMove(target(run));

        if (run.heldPickup >= 0 && bot() % 30 == 0) {
            ++pickupKeys[run.heldPickup];
            if (run.heldPickup == 1) {
                run.keyDown(L"Action", L"z", 1);
            } else if (run.heldPickup == 2) {
                if (!run.allSelected) {
                    run.keyDown(L"", L"a", 1);
                } else {
                    run.keyDown(L"", bot() % 2 == 0 ? L"Delete" : L"Backspace", 0);
                }
            } else {
                run.keyDown(L"", bot() % 3 == 0 ? L"c" : L"v", 1);
            }
        }
        // Keys the pickups must ignore: other modifiers, other keys.
        if (bot() % 97 == 0) {
            const wchar_t* names[] = {L"z", L"a", L"c", L"v", L"Delete", L"x"};
            run.keyDown(L"", names[bot() % 6], static_cast<int>(bot() % 4) + 2);
        }
    }

    TwoFloats randomPoint() {
        return TwoFloats(32.0f + static_cast<float>(bot() % 1216),
                         32.0f + static_cast<float>(bot() % 656));
    }

    static float distanceSquared(TwoFloats a, TwoFloats b) {
        return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
    }

    // Round the arena ahead of the chasers or to the nearest pickup, swerving round whatever
    // is close; now and then to a random point or nowhere.
    TwoFloats target(const GamePlayState& run) {
        const TwoFloats at = run.player->position;
        if (mode == 2) {
            return at;
        }
        float x = wander.x;
        float y = wander.y;
        if (mode == 0 && !run.pickups.empty()) {
            auto nearest = std::min_element(
                run.pickups.begin(), run.pickups.end(), [&](const auto& a, const auto& b) {
                    return distanceSquared(a->position, at) < distanceSquared(b->position, at);
                });
            x = (*nearest)->position.x;
            y = (*nearest)->position.y;
        } else if (mode == 0) {
            const float angle =
                std::atan2((at.y - 360.0f) / 280.0f, (at.x - 640.0f) / 500.0f) + 0.6f;
            x = 640.0f + 500.0f * std::cos(angle);
            y = 360.0f + 280.0f * std::sin(angle);
        }
        const auto swerve = [&](TwoFloats from) {
            const float dx = at.x - from.x;
            const float dy = at.y - from.y;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d < 240.0f && d > 0.0f) {
                x += dx / d * (240.0f - d) * 3.0f;
                y += dy / d * (240.0f - d) * 3.0f;
            }
        };
        for (const auto& enemy : run.enemies) {
            swerve(enemy->position);
        }
        for (const auto& mine : run.mines) {
            swerve(mine->position);
        }
        // The edges push back too, or the chasers pin the ship into a corner.
        swerve(TwoFloats(at.x, -60.0f));
        swerve(TwoFloats(at.x, 780.0f));
        swerve(TwoFloats(-60.0f, at.y));
        swerve(TwoFloats(1340.0f, at.y));
        return TwoFloats(std::clamp(x, 32.0f, 1248.0f), std::clamp(y, 32.0f, 688.0f));
    }

    void check(const GamePlayState& run) {
        // An edit that finds more than 96 enemies resets the arena; between edits only a paste
        // adds enemies, at most one clipboard, taken when there were at most 96.
        ASSERT_LE(run.enemies.size(), 192u);
        // Every contact entry belongs to a live object of one of the lists.
        ASSERT_LE(run.contacts.size(), 1 + run.enemies.size() + run.mines.size() +
                                           run.playerBullets.size() + run.enemyBullets.size() +
                                           run.pickups.size());
        ASSERT_GE(globalData->counter.total(), 0);
        raise(peaks.enemies, run.enemies.size());
        raise(peaks.mines, run.mines.size());
        raise(peaks.debris, run.debris.size());
        raise(peaks.playerBullets, run.playerBullets.size());
        raise(peaks.enemyBullets, run.enemyBullets.size());
        raise(peaks.pickups, run.pickups.size());
        raise(peaks.contacts, run.contacts.size());
        std::size_t shards = 0;
        for (const auto& enemy : run.enemies) {
            shards += enemy->shards.size();
        }
        raise(peaks.enemyShards, shards);
        raise(peaks.clipboard, run.clipboard.enemies.size() + run.clipboard.mines.size() +
                                   run.clipboard.shards.size());
    }

    std::mt19937 bot;
    int mode = 0;
    int modeFrames = 0;
    TwoFloats wander;
    int waitAfterDeath = -1;
    int bestScore = 0;
    int titleFrames = 0;
    std::vector<float> sound = std::vector<float>(2 * 735);
};

TEST(Soak, ABotPlaysManyRunsWithinTheArenaLimits) {
    const long frames = environmentNumber("GLINTMERE_SOAK_FRAMES", 10000);
    const long seeds = std::max(1L, environmentNumber("GLINTMERE_SOAK_SEEDS", 3));
    const long perSeed = frames / seeds;

    Peaks peaks;
    long runs = 0;
    long gameOvers = 0;
    long pickupKeys[3] = {};
    long titles = 0;
    long rssAfterWarmUp = -1;
    for (long s = 0; s < seeds; ++s) {
        const auto seed = static_cast<std::uint32_t>(1000 + 7919 * s);
        SCOPED_TRACE("seed " + std::to_string(seed));
        GameRandom::setCounter(seed);
        Soak soak(seed);
        soak.startRun();
        for (long f = 0; f < perSeed; ++f) {
            soak.frame();
            if (testing::Test::HasFatalFailure()) {
                FAIL() << "frame " << f << " of run " << soak.runs;
            }
            if (s == 0 && f == std::min(perSeed - 1, 2000L)) {
                rssAfterWarmUp = memoryKb("VmRSS");
            }
        }
        const Peaks& p = soak.peaks;
        peaks.enemies = std::max(peaks.enemies, p.enemies);
        peaks.mines = std::max(peaks.mines, p.mines);
        peaks.debris = std::max(peaks.debris, p.debris);
        peaks.playerBullets = std::max(peaks.playerBullets, p.playerBullets);
        peaks.enemyBullets = std::max(peaks.enemyBullets, p.enemyBullets);
        peaks.pickups = std::max(peaks.pickups, p.pickups);
        peaks.contacts = std::max(peaks.contacts, p.contacts);
        peaks.enemyShards = std::max(peaks.enemyShards, p.enemyShards);
        peaks.clipboard = std::max(peaks.clipboard, p.clipboard);
        runs += soak.runs;
        gameOvers += soak.gameOvers;
        for (int kind = 0; kind < 3; ++kind) {
            pickupKeys[kind] += soak.pickupKeys[kind];
        }
        titles += soak.titles;
    }
    const long rssEnd = memoryKb("VmRSS");
    std::cout << "soak: " << perSeed * seeds << " frames, " << seeds << " seeds, " << runs
              << " runs, " << gameOvers << " game overs, " << titles << " title visits, "
              << "pickup keys (clipboard, undo, select all) " << pickupKeys[0] << ", "
              << pickupKeys[1] << ", " << pickupKeys[2] << "\n"
              << "peaks: enemies " << peaks.enemies << ", mines " << peaks.mines << ", debris "
              << peaks.debris << ", player bullets " << peaks.playerBullets << ", enemy bullets "
              << peaks.enemyBullets << ", pickups " << peaks.pickups << ", contacts "
              << peaks.contacts << ", enemy triangles " << peaks.enemyShards << ", clipboard "
              << peaks.clipboard << "\n"
              << "rss: after warm-up " << rssAfterWarmUp << " kB, at end " << rssEnd << " kB, peak "
              << memoryKb("VmHWM") << " kB" << std::endl;

    // The bot must have seen what it is here for.
    EXPECT_GT(gameOvers, seeds);
    EXPECT_GT(pickupKeys[0] + pickupKeys[1] + pickupKeys[2], 0);
    // Memory follows the arena, not the length of the soak. AddressSanitizer holds freed
    // memory back in quarantine, so there only its leak check applies.
    if (!addressSanitizer && rssAfterWarmUp > 0) {
        EXPECT_LT(rssEnd - rssAfterWarmUp, 32 * 1024);
    }
}

} // namespace
