// Plays replay files headless through the play state with the recording drawer and compares
// each run's frames and final score with its header:
//     glintmere-replay-check FILE...
// or records the bots' replays again into a folder:
//     glintmere-replay-check --record FOLDER
// Exit code 0 only when every file plays exactly as recorded.
#include "FakeApplication.h"
#include "GlintmereGlobalData.h"
#include "RecordingDrawer.h"
#include "ReplayBots.h"
#include "TestEnvironment.h"
#include "audio/GlintmereSounder.h"
#include "helper/Utf8.h"
#include "replay/ReplayFile.h"
#include "screens/ReplayState.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

// The window's: a replay from another shape plays in its own area, as in the game.
const TwoFloats drawingArea(1280.0f, 720.0f);

bool check(const std::string& path) {
    Replay replay;
    std::wstring reason;
    if (!ReplayFile::read(FilePath(utf8::decode(path)), replay, reason)) {
        std::printf("%s: refused: %s\n", path.c_str(), utf8::encode(reason).c_str());
        return false;
    }
    auto globalData = std::make_shared<GlintmereGlobalData>();
    FakeApplication app{globalData, drawingArea};
    auto sounder = std::make_shared<GlintmereSounder>();
    auto drawer = std::make_shared<RecordingDrawer>();
    const std::uint32_t frames = replay.frameCount();
    const int score = replay.finalScore;
    // How often the recorded drawing moved the random counter: what playback had to set.
    std::size_t advances = 0;
    for (const ReplayCall& call : replay.calls()) {
        advances += call.kind == ReplayCall::Kind::RandomAdvance ? 1 : 0;
    }
    ReplayState player(&app, sounder, std::move(replay));
    drawer->setDrawingAreaSize(*app.getDrawingAreaSize());
    // Drawn once per update, as the game's loop does: mines arm while they are drawn.
    while (!player.finished()) {
        player.update();
        drawer->clear();
        player.draw(drawer);
    }
    const bool same = player.framesPlayed() == frames && player.score() == score;
    std::printf("%s: recorded %u frames, score %d; played %u frames, score %d: %s (%zu random "
                "advances)\n",
                path.c_str(), frames, score, player.framesPlayed(), player.score(),
                same ? "same" : "DIFFERENT", advances);
    return same;
}

bool recordAll(const std::string& folder) {
    bool ok = true;
    for (const replaybots::Script& script : replaybots::scripts()) {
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
        return recordAll(argv[2]) ? 0 : 1;
    }
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: %s FILE...\n       %s --record FOLDER\n", argv[0], argv[0]);
        return 2;
    }
    bool ok = true;
    for (int k = 1; k < argc; ++k) {
        ok = check(argv[k]) && ok;
    }
    return ok ? 0 : 1;
}
