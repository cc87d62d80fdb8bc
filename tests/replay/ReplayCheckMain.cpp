// Plays replay files headless through the play state with the recording drawer and compares
// each run's frames and final score with its header, and a playback at 4x (Tab held, the
// frames not shown drawn into nothing) with the one at 1x, frame for frame:
//     glintmere-replay-check FILE...
// or records the bots' replays, or the title's demos, again into a folder:
//     glintmere-replay-check --record FOLDER
//     glintmere-replay-check --record-demos FOLDER
// Exit code 0 only when every file plays exactly as recorded.
#include "FakeApplication.h"
#include "GameRandom.h"
#include "GlintmereGlobalData.h"
#include "RecordingDrawer.h"
#include "ReplayBots.h"
#include "TestEnvironment.h"
#include "arena/Enemy.h"
#include "arena/EnemyBullet.h"
#include "arena/Mine.h"
#include "arena/Pickup.h"
#include "arena/Player.h"
#include "arena/PlayerBullet.h"
#include "audio/GlintmereSounder.h"
#include "helper/Crc32.h"
#include "helper/Utf8.h"
#include "replay/ReplayFile.h"
#include "screens/GamePlayState.h"
#include "screens/ReplayState.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The window's: a replay from another shape plays in its own area, as in the game.
const TwoFloats drawingArea(1280.0f, 720.0f);

// Everything in the run that moves or counts, after an update: two playbacks that agree on
// this at every frame played the same game.
std::uint32_t fingerprint(const GamePlayState& run, int score) {
    std::vector<float> v = {run.player->position.x,
                            run.player->position.y,
                            run.player->target.x,
                            run.player->target.y,
                            run.player->dead ? 1.0f : 0.0f,
                            run.killValue,
                            run.shakePhase,
                            run.shakeAmount,
                            static_cast<float>(score),
                            static_cast<float>(run.heldPickup),
                            static_cast<float>(run.debris.size())};
    for (const auto& enemy : run.enemies) {
        v.insert(v.end(), {enemy->position.x, enemy->position.y});
    }
    for (const auto& mine : run.mines) {
        v.insert(v.end(), {mine->position.x, mine->position.y, mine->appear});
    }
    for (const auto& bullet : run.enemyBullets) {
        v.insert(v.end(), {bullet->position.x, bullet->position.y});
    }
    for (const auto& bullet : run.playerBullets) {
        v.insert(v.end(), {bullet->position.x, bullet->position.y});
    }
    for (const auto& pickup : run.pickups) {
        v.insert(v.end(), {pickup->position.x, pickup->position.y});
    }
    const std::uint32_t counter = GameRandom::getCounter();
    const std::uint32_t crc = Crc32::update(
        0, std::string_view(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(float)));
    return Crc32::update(crc,
                         std::string_view(reinterpret_cast<const char*>(&counter), sizeof counter));
}

struct Playback {
    std::uint32_t frames = 0;
    int score = 0;
    // The fingerprint after each update, indexed by the frames played by then.
    std::vector<std::uint32_t> seen;
    std::vector<bool> shown;
};

Playback play(const Replay& replay, bool fast) {
    auto globalData = std::make_shared<GlintmereGlobalData>();
    FakeApplication app{globalData, drawingArea};
    auto sounder = std::make_shared<GlintmereSounder>();
    auto drawer = std::make_shared<RecordingDrawer>();
    ReplayState player(&app, sounder, replay);
    drawer->setDrawingAreaSize(*app.getDrawingAreaSize());
    Playback result;
    result.seen.assign(replay.frameCount() + 1, 0);
    result.shown.assign(replay.frameCount() + 1, false);
    bool tabDown = false;
    // Drawn once per update, as the game's loop does: mines arm while they are drawn.
    while (!player.finished()) {
        player.update();
        result.seen[player.framesPlayed()] = fingerprint(*player.run, player.score());
        result.shown[player.framesPlayed()] = true;
        drawer->clear();
        player.draw(drawer);
        // Held from the second frame on, as a player's press arrives between frames.
        if (fast && !tabDown) {
            player.keyDown(L"", L"Tab", 0);
            tabDown = true;
        }
    }
    result.frames = player.framesPlayed();
    result.score = player.score();
    return result;
}

bool check(const std::string& path) {
    Replay replay;
    std::wstring reason;
    if (!ReplayFile::read(FilePath(utf8::decode(path)), replay, reason)) {
        std::printf("%s: refused: %s\n", path.c_str(), utf8::encode(reason).c_str());
        return false;
    }
    const std::uint32_t frames = replay.frameCount();
    const int score = replay.finalScore;
    // How often the recorded drawing moved the random counter: what playback had to set.
    std::size_t advances = 0;
    for (const ReplayCall& call : replay.calls()) {
        advances += call.kind == ReplayCall::Kind::RandomAdvance ? 1 : 0;
    }
    const Playback normal = play(replay, false);
    const bool same = normal.frames == frames && normal.score == score;
    std::printf("%s: recorded %u frames, score %d; played %u frames, score %d: %s (%zu random "
                "advances)\n",
                path.c_str(), frames, score, normal.frames, normal.score,
                same ? "same" : "DIFFERENT", advances);

    const Playback fast = play(replay, true);
    std::uint32_t shown = 0;
    std::uint32_t firstDifference = 0;
    for (std::uint32_t k = 1; k < fast.seen.size(); ++k) {
        if (!fast.shown[k]) {
            continue;
        }
        ++shown;
        if (fast.seen[k] != normal.seen[k] && firstDifference == 0) {
            firstDifference = k;
        }
    }
    // Four frames for each one shown, but the first and the last.
    const bool fourToOne = shown <= fast.frames / 4 + 2;
    const bool sameFast = fast.frames == normal.frames && fast.score == normal.score &&
                          firstDifference == 0 && fast.shown[fast.frames] && fourToOne;
    std::printf("%s: at 4x played %u frames, score %d, %u of them shown: %s", path.c_str(),
                fast.frames, fast.score, shown, sameFast ? "same as at 1x\n" : "DIFFERENT");
    if (!sameFast) {
        std::printf(firstDifference ? " from frame %u\n" : "\n", firstDifference);
    }
    return same && sameFast;
}

bool recordAll(const std::string& folder, const std::vector<replaybots::Script>& scripts) {
    bool ok = true;
    for (const replaybots::Script& script : scripts) {
        const Replay replay = replaybots::record(script);
        const std::string path = folder + "/" + script.name + ".glr";
        const bool written = ReplayFile::write(replay, FilePath(utf8::decode(path)));
        std::printf("%s: %u frames, score %d, %zu calls%s\n", path.c_str(), replay.frameCount(),
                    replay.finalScore, replay.calls().size(), written ? "" : ": NOT WRITTEN");
        ok = ok && written;
    }
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    // A temporary home: the scores and replays the runs keep never reach the user's.
    TestEnvironment environment;
    if (argc == 3 && std::string(argv[1]) == "--record") {
        return recordAll(argv[2], replaybots::scripts()) ? 0 : 1;
    }
    if (argc == 3 && std::string(argv[1]) == "--record-demos") {
        return recordAll(argv[2], replaybots::demoScripts()) ? 0 : 1;
    }
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr,
                     "usage: %s FILE...\n       %s --record FOLDER\n       %s --record-demos "
                     "FOLDER\n",
                     argv[0], argv[0], argv[0]);
        return 2;
    }
    bool ok = true;
    for (int k = 1; k < argc; ++k) {
        ok = check(argv[k]) && ok;
    }
    return ok ? 0 : 1;
}
