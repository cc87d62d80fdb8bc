// A fixed seed and a scripted player who uses only the mouse and the pickup keys must play
// exactly the same game, frame for frame, whatever is added to the game's input later. The
// script reacts to what it sees (it fetches pickups, dodges, uses what it holds, gives up
// after a while), restarts after game over, visits the title and starts again from there.
//
// The expected log and digest below are what the game gave for this script before keyboard
// and gamepad steering and pause existed (taken from the code of that time, not worked out by
// hand). A change here means the game plays differently for a mouse player: find out why
// rather than copying the new values over. The screen shake is left out of the digest: it
// changes only where things are drawn, never where they are.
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
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// FNV-1a over the exact bits of everything fed to it.
class Digest {
public:
    // Takes the eight bytes lowest first by shifting, so the digest does not depend on the
    // machine's byte order. The other overloads end here, so even a bool runs eight rounds, and
    // its zero bytes still change the value through the multiplication.
    void add(std::uint64_t bits) {
        for (int i = 0; i < 8; ++i) {
            value ^= (bits >> (8 * i)) & 0xFF;
            value *= 0x100000001B3ULL;
        }
    }
    // Copies the representation instead of converting the number, so a difference in the last bit
    // of a float changes the digest, and 0.0f and -0.0f count as different.
    void add(float f) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        add(static_cast<std::uint64_t>(bits));
    }
    // Goes through 32 unsigned bits first, so that a negative number is not sign-extended: the -1
    // of an empty heldPickup is fed as 0x00000000FFFFFFFF.
    void add(int i) { add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(i))); }
    void add(bool b) { add(static_cast<std::uint64_t>(b ? 1 : 0)); }
    void add(TwoFloats p) {
        add(p.x);
        add(p.y);
    }
    // The 0xFFFF fed after the characters marks where the text ends, so that they cannot run
    // together with whatever is added next.
    void add(const std::wstring& s) {
        for (const wchar_t c : s) {
            add(static_cast<std::uint64_t>(c));
        }
        add(static_cast<std::uint64_t>(0xFFFF));
    }
    void add(const Shard& shard) {
        add(shard.position);
        add(shard.rotation);
        add(shard.alpha);
        add(shard.colour.x);
        add(shard.colour.y);
        add(shard.colour.z);
    }

    // The 64-bit FNV offset basis. Each step builds on the value before it, so the same numbers
    // fed in another order give another digest.
    std::uint64_t value = 0xCBF29CE484222325ULL;
};

// Leaves out the square root, which would not change which of two distances is smaller; the
// callers only compare the results.
float distanceSquared(TwoFloats a, TwoFloats b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// Drives real game states without a window. In each frame it feeds input, carries out a requested
// state change, updates, draws, and then adds the outcome to a readable event log and to the
// digest. Its decisions come from the run's own state and its frame counters, so the same game
// always gets the same input.
class ScriptedPlayer {
public:
    // The scores start from zero because the expected log depends on it: the first run's 157
    // becomes the high score, and the later runs with 27 and 7 leave it standing.
    ScriptedPlayer() {
        globalData->highScore = 0;
        globalData->lastScore = 0;
        for (const wchar_t* banner : {L"Copy", L"Cut", L"Paste", L"Undo"}) {
            drawer->setImage(banner, image(400.0f, 100.0f));
        }
        drawer->setImage(L"GameOver", image(600.0f, 100.0f));
    }

    void play() {
        // The counter is set once, before the first run is built, and not again between runs. Each
        // later run therefore starts from whatever the earlier ones and the title have drawn, so
        // one extra draw anywhere shifts all that follows.
        GameRandom::setCounter(20261215);
        state = std::make_unique<GamePlayState>(&app, sounder);
        startRun();
        // Three runs to game over (the third is cut short if the ship lasts that long).
        for (frame = 0; frame < 12000 && runs <= 3; ++frame) {
            input();
            // Requests are carried out here, after the call that made them has returned, because
            // changeState destroys the state that asked. The new state is updated in this same
            // pass, so a restarted run logs "frame 0: banner Copy" where the first run, begun
            // before the loop, logs frame 1.
            if (!app.stateChanges.empty()) {
                changeState();
            }
            // Reached when changeState has begun a fourth run or input has cut the third short.
            // Leaving before the update keeps that fourth run out of the log and the digest,
            // except for the closing line.
            if (runs > 3) {
                break;
            }
            // Looked up after changeState, so it never points to a destroyed state. It is null on
            // the title, whose frames then add just the random counter to the digest.
            auto* run = dynamic_cast<GamePlayState*>(state.get());
            const std::size_t pickupsBefore = run ? run->pickups.size() : 0;
            // Read after input, so a pickup used up by a key press is not logged as a change. Only
            // what the update itself does is noted, such as "holds -1" at frame 549 of run 1.
            const int heldBefore = run ? run->heldPickup : -1;
            const bool deadBefore = run && run->player->dead;

            state->update();
            if (run) {
                // Compares the list's size across the whole update, so a pickup that appears in
                // the same update in which another goes is not noted.
                if (run->pickups.size() > pickupsBefore) {
                    const Pickup& p = *run->pickups.back();
                    note("pickup " + std::to_string(p.kind) + " at " + point(p.position));
                }
                if (run->heldPickup != heldBefore) {
                    note("holds " + std::to_string(run->heldPickup));
                }
                // A scale of exactly zero picks out a single stage of a banner, so that it is not
                // logged again on every frame it stays on screen.
                if (run->banner.isActive() && run->banner.getScale() == TwoFloats(0.0f, 0.0f)) {
                    note("banner " + narrow(run->banner.getImage()));
                }
                if (run->player->dead && !deadBefore) {
                    note("game over, score " + std::to_string(globalData->counter.total()) +
                         ", high " + std::to_string(globalData->highScore) + ", last " +
                         std::to_string(globalData->lastScore));
                }
            }
            // Clearing stops the recorded calls from piling up over thousands of frames. The
            // drawing has to come before the digest because it can move the run on as well, by
            // arming mines and by drawing random numbers.
            drawer->clear();
            state->draw(drawer);
            if (run) {
                digestRun(*run);
            }
            digest.add(static_cast<std::uint64_t>(GameRandom::getCounter()));
        }
        note("end, random counter " + std::to_string(GameRandom::getCounter()));
    }

    std::vector<std::string> events;
    Digest digest;

private:
    static ImageInfo image(float width, float height) {
        ImageInfo info;
        info.width = width;
        info.height = height;
        return info;
    }

    // Cuts each wide character down to one char, which is enough for the plain ASCII image and
    // state names logged here.
    static std::string narrow(const std::wstring& text) {
        return std::string(text.begin(), text.end());
    }

    // Drops the fractions to keep the log readable. The exact bits of pickup positions go into the
    // digest.
    static std::string point(TwoFloats p) {
        return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
    }

    // Uses the frame within the run, which stands still on the title. That is why leaving for the
    // title and starting from it are both logged as frame 744 of run 2.
    void note(const std::string& what) {
        events.push_back("run " + std::to_string(runs) + " frame " + std::to_string(runFrame) +
                         ": " + what);
    }

    // Needs state to hold the new run already, since the pointer motion is sent to it.
    void startRun() {
        ++runs;
        runFrame = 0;
        heldFor = 0;
        deadFor = 0;
        // What the warp of the pointer to the centre gives back as a motion event.
        state->mouseMove(TwoFloats(640.0f, 360.0f));
    }

    void changeState() {
        // A copy, because the clear on the next line destroys the string inside the list. If
        // several changes were asked for, the last one counts.
        const std::wstring next = app.stateChanges.back();
        app.stateChanges.clear();
        note("state " + narrow(next));
        // Destroys the old state before the next is built. Assigning the new one directly would
        // construct it while the old one was still alive.
        state.reset();
        if (next == L"GamePlayState") {
            state = std::make_unique<GamePlayState>(&app, sounder);
            startRun();
        } else {
            state = std::make_unique<TitleScreen>(&app, sounder);
            titleFrames = 0;
        }
    }

    void input() {
        auto* run = dynamic_cast<GamePlayState*>(state.get());
        if (run == nullptr) {
            // Clicks once, on the 45th input. The title already had an update in the pass that
            // built it, so it has been updated 45 times by then.
            if (++titleFrames == 45) {
                state->mouseDown(1, TwoFloats(300.0f, 200.0f));
            }
            return;
        }
        ++runFrame;
        // Setting runs to 4 makes play stop before the next update. With the expected log this is
        // not reached, as the third run is over at frame 276.
        if (runs == 3 && runFrame == 900) {
            runs = 4;
            return;
        }
        if (run->player->dead) {
            // The count starts on the frame after the game over, so game over at frame 2425 gives
            // the click at frame 2455, and 714 gives Escape at 744.
            ++deadFor;
            if (deadFor == 30) {
                // A click while the arena is frozen, then Escape after the second game over.
                if (runs == 1) {
                    run->mouseDown(3, run->player->position);
                } else {
                    run->keyDown(L"Escape", L"Escape", 0);
                }
            }
            return;
        }
        run->mouseMove(target(*run));
        // Clicks while alive do nothing.
        if (runFrame % 500 == 250) {
            run->mouseDown(1, run->player->position);
        }
        usePickup(*run);
    }

    // The keys as the application passes them: "Ctrl-z" and the others have no binding.
    void usePickup(GamePlayState& run) {
        // The count restarts only when nothing is held. If one kind directly replaces another it
        // runs on: run 1 holds 1 from frame 1897 and 2 from frame 1922, and Ctrl-a follows at
        // 1937, 40 frames after the first.
        if (run.heldPickup < 0) {
            heldFor = 0;
            return;
        }
        ++heldFor;
        if (heldFor % 40 != 0) {
            return;
        }
        switch (run.heldPickup) {
        case 0:
            // Odd multiples of 40 copy and even ones paste: a pickup held from frame 390 gives
            // Ctrl-c at 430, Ctrl-v at 470 and Ctrl-c again at 510.
            run.keyDown(L"", heldFor % 80 == 0 ? L"v" : L"c", 1);
            note("Ctrl-" + std::string(heldFor % 80 == 0 ? "v" : "c") + ", " +
                 std::to_string(run.bulletClipboard.size()) + " bullets held");
            break;
        case 1:
            run.keyDown(L"", L"z", 1);
            note("Ctrl-z, " + std::to_string(run.enemies.size()) + " enemies");
            break;
        default:
            // Selecting and deleting take two turns 40 frames apart, as with the pickup of frame
            // 748: Ctrl-a at 788, Delete at 828. The enemies are counted after the key, so the log
            // shows what is left.
            if (!run.allSelected) {
                run.keyDown(L"", L"a", 1);
                note("Ctrl-a");
            } else {
                run.keyDown(L"", L"Delete", 0);
                note("Delete, " + std::to_string(run.enemies.size()) + " enemies left");
            }
            break;
        }
    }

    // Round the arena ahead of the chasers or to the nearest pickup, swerving round whatever
    // is close; after a while the script stops dodging and flies into the nearest enemy.
    TwoFloats target(const GamePlayState& run) {
        const TwoFloats at = run.player->position;
        // Guarantees an end to a run that dodges well. The first run gives up after frame 2400 and
        // is over at 2425. The check for enemies keeps min_element's result from being
        // dereferenced on an empty list.
        if (runFrame > 2400 && !run.enemies.empty()) {
            const auto nearest = std::min_element(
                run.enemies.begin(), run.enemies.end(), [&](const auto& a, const auto& b) {
                    return distanceSquared(a->position, at) < distanceSquared(b->position, at);
                });
            return (*nearest)->position;
        }
        float x = 0.0f;
        float y = 0.0f;
        if (!run.pickups.empty()) {
            const auto nearest = std::min_element(
                run.pickups.begin(), run.pickups.end(), [&](const auto& a, const auto& b) {
                    return distanceSquared(a->position, at) < distanceSquared(b->position, at);
                });
            x = (*nearest)->position.x;
            y = (*nearest)->position.y;
        } else {
            // The path is an ellipse round the centre, 500 wide and 280 high to each side.
            // Dividing the offsets by these radii gives the ship's angle on it, and 0.6 radians
            // more puts the aim ahead. From (1140,360) the angle is 0 and the aim about
            // (1052,518).
            const float angle =
                std::atan2((at.y - 360.0f) / 280.0f, (at.x - 640.0f) / 500.0f) + 0.6f;
            x = 640.0f + 500.0f * std::cos(angle);
            y = 360.0f + 280.0f * std::sin(angle);
        }
        // Pushes the aim, not the ship, directly away from the given point, by three times what
        // the distance lacks of 200. Something 50 pixels to the left moves the aim 450 to the
        // right. Pushes add up, and a distance of zero is skipped because it has no direction and
        // would divide by zero.
        const auto swerve = [&](TwoFloats from) {
            const float dx = at.x - from.x;
            const float dy = at.y - from.y;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d < 200.0f && d > 0.0f) {
                x += dx / d * (200.0f - d) * 3.0f;
                y += dy / d * (200.0f - d) * 3.0f;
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
        // The walls act as points 60 pixels outside the arena, level with the ship, so they push
        // straight inwards once it is within 140 pixels of an edge. At y = 40 the distance is 100
        // and the aim moves down by 300.
        swerve(TwoFloats(at.x, -60.0f));
        swerve(TwoFloats(at.x, 780.0f));
        swerve(TwoFloats(-60.0f, at.y));
        swerve(TwoFloats(1340.0f, at.y));
        // Whole pixels, as a real pointer gives.
        return TwoFloats(std::floor(std::clamp(x, 32.0f, 1248.0f)),
                         std::floor(std::clamp(y, 32.0f, 688.0f)));
    }

    // The expected digest fixes the order and the set of values here: adding, dropping or swapping
    // a line changes the result although the game plays the same. List sizes go in before the
    // elements, so it also counts where one list ends and the next begins.
    void digestRun(const GamePlayState& run) {
        Digest& d = digest;
        d.add(run.player->position);
        d.add(run.player->target);
        d.add(run.player->heading);
        d.add(run.player->dead);
        d.add(run.enemies.size());
        for (const auto& enemy : run.enemies) {
            d.add(enemy->position);
            d.add(enemy->speed);
            d.add(enemy->appear);
            d.add(enemy->fireCountdown);
            d.add(enemy->selected);
            d.add(enemy->shards.size());
            for (const auto& shard : enemy->shards) {
                d.add(*shard);
            }
        }
        d.add(run.mines.size());
        for (const auto& mine : run.mines) {
            d.add(mine->position);
            d.add(mine->appear);
            d.add(mine->selected);
        }
        d.add(run.playerBullets.size());
        for (const auto& bullet : run.playerBullets) {
            d.add(bullet->position);
            d.add(bullet->direction);
        }
        d.add(run.enemyBullets.size());
        for (const auto& bullet : run.enemyBullets) {
            d.add(bullet->position);
        }
        d.add(run.debris.size());
        for (const auto& shard : run.debris) {
            d.add(*shard);
        }
        d.add(run.pickups.size());
        for (const auto& pickup : run.pickups) {
            d.add(pickup->position);
            d.add(pickup->kind);
            d.add(pickup->ringRotation);
        }
        d.add(run.contacts.size());
        // The clipboard and the undo point enter just by their sizes. What they hold shows up in
        // the digest once it is back in the arena.
        d.add(run.clipboard.enemies.size() + run.clipboard.mines.size() +
              run.clipboard.shards.size());
        d.add(run.undoPoint.enemies.size() + run.undoPoint.mines.size());
        d.add(run.editCountdown);
        d.add(run.pasteDue);
        d.add(run.lastNote);
        d.add(run.pickupCountdown);
        d.add(run.fireCountdown);
        d.add(run.heldPickup);
        d.add(run.allSelected);
        d.add(run.bulletClipboard.size());
        d.add(run.bulletClipboardCountdown);
        d.add(run.killValue);
        d.add(run.blobs.particles.size());
        d.add(run.banner.getImage());
        d.add(run.banner.getAlpha());
        d.add(run.banner.getScale());
        d.add(run.background.getColour().x);
        d.add(globalData->counter.total());
        d.add(globalData->highScore);
        d.add(globalData->lastScore);
    }

    std::shared_ptr<GlintmereGlobalData> globalData = std::make_shared<GlintmereGlobalData>();
    FakeApplication app{globalData};
    std::shared_ptr<GlintmereSounder> sounder = std::make_shared<GlintmereSounder>();
    std::shared_ptr<RecordingDrawer> drawer = std::make_shared<RecordingDrawer>();
    // Declared after app, sounder and drawer, so it is destroyed before them; the states are built
    // with a pointer to app.
    std::unique_ptr<GameState> state;
    int frame = 0;
    int runs = 0;
    int runFrame = 0;
    int heldFor = 0;
    int deadFor = 0;
    int titleFrames = 0;
};

TEST(MouseRunReplay, AFixedSeedAndMousePathPlayTheSameGameAsBefore) {
    ScriptedPlayer player;
    player.play();

    const std::vector<std::string> expected = {
        "run 1 frame 1: banner Copy",
        "run 1 frame 128: banner Paste",
        "run 1 frame 347: banner Undo",
        "run 1 frame 360: pickup 0 at 209,255",
        "run 1 frame 390: holds 0",
        "run 1 frame 430: Ctrl-c, 6 bullets held",
        "run 1 frame 470: Ctrl-v, 6 bullets held",
        "run 1 frame 510: Ctrl-c, 8 bullets held",
        "run 1 frame 549: holds -1",
        "run 1 frame 562: banner Copy",
        "run 1 frame 699: banner Paste",
        "run 1 frame 734: pickup 2 at 943,131",
        "run 1 frame 748: holds 2",
        "run 1 frame 788: Ctrl-a",
        "run 1 frame 828: Delete, 11 enemies left",
        "run 1 frame 852: banner Undo",
        "run 1 frame 1018: banner Paste",
        "run 1 frame 1102: pickup 2 at 765,635",
        "run 1 frame 1226: banner Paste",
        "run 1 frame 1382: banner Copy",
        "run 1 frame 1488: pickup 1 at 456,471",
        "run 1 frame 1528: banner Paste",
        "run 1 frame 1748: banner Copy",
        "run 1 frame 1878: banner Undo",
        "run 1 frame 1897: holds 1",
        "run 1 frame 1922: holds 2",
        "run 1 frame 1937: Ctrl-a",
        "run 1 frame 1977: Delete, 16 enemies left",
        "run 1 frame 2023: pickup 2 at 1081,250",
        "run 1 frame 2045: holds 2",
        "run 1 frame 2079: banner Undo",
        "run 1 frame 2085: Ctrl-a",
        "run 1 frame 2125: Delete, 16 enemies left",
        "run 1 frame 2203: banner Undo",
        "run 1 frame 2388: pickup 1 at 890,440",
        "run 1 frame 2425: banner GameOver",
        "run 1 frame 2425: game over, score 157, high 157, last 157",
        "run 1 frame 2455: state GamePlayState",
        "run 2 frame 0: banner Copy",
        "run 2 frame 230: banner Paste",
        "run 2 frame 358: banner Copy",
        "run 2 frame 359: pickup 1 at 690,556",
        "run 2 frame 397: holds 1",
        "run 2 frame 437: Ctrl-z, 16 enemies",
        "run 2 frame 437: banner Undo",
        "run 2 frame 493: banner Copy",
        "run 2 frame 633: banner Paste",
        "run 2 frame 714: banner GameOver",
        "run 2 frame 714: game over, score 27, high 157, last 27",
        "run 2 frame 744: state TitleScreen",
        "run 2 frame 744: state GamePlayState",
        "run 3 frame 0: banner Copy",
        "run 3 frame 154: banner Paste",
        "run 3 frame 276: banner GameOver",
        "run 3 frame 276: game over, score 7, high 157, last 7",
        "run 3 frame 306: state TitleScreen",
        "run 3 frame 306: state GamePlayState",
        "run 4 frame 0: end, random counter 20281785",
    };
    const std::uint64_t expectedDigest = 0xcadab34a7b6e7808ULL;

    // Collects the events seen as ready-made source lines, so that a failure prints the whole log
    // in the form of the list above.
    std::ostringstream seen;
    for (const std::string& event : player.events) {
        seen << "        \"" << event << "\",\n";
    }
    // Both checks are EXPECTs, so the digest is still compared when the log differs. Equal logs
    // with different digests mean a difference too small to change a logged event.
    EXPECT_EQ(player.events, expected) << seen.str();
    EXPECT_EQ(player.digest.value, expectedDigest) << std::hex << "0x" << player.digest.value;
}

} // namespace
