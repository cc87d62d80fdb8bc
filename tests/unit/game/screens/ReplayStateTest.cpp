// Recording a run, saving it when it ends, and watching it again through ReplayState.
#include "screens/ReplayState.h"
#include "FakeApplication.h"
#include "GameRandom.h"
#include "GlintmereGlobalData.h"
#include "RecordingDrawer.h"
#include "ReplayBots.h"
#include "TestEnvironment.h"
#include "arena/Enemy.h"
#include "arena/Player.h"
#include "audio/GlintmereSounder.h"
#include "helper/Utf8.h"
#include "replay/ReplayFile.h"
#include "screens/GamePlayState.h"
#include "screens/RunRecorder.h"
#include "screens/TitleScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

namespace {

class ReplayStateTest : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove_all(ReplayFile::folder().toUtf8());
        globalData->highScore = 0;
        globalData->lastScore = 0;
    }
    void TearDown() override { std::filesystem::remove_all(ReplayFile::folder().toUtf8()); }

    // A bot's run; the files its game over kept are removed.
    static Replay botRun() {
        const Replay replay = replaybots::record(replaybots::scripts().front());
        std::filesystem::remove_all(ReplayFile::folder().toUtf8());
        return replay;
    }

    // Where everything that moves is after an update, and the score.
    static std::vector<float> snapshot(const GamePlayState& run, const GlintmereGlobalData& data) {
        std::vector<float> s = {
            run.player->position.x, run.player->position.y, static_cast<float>(run.enemies.size()),
            static_cast<float>(run.mines.size()), static_cast<float>(data.counter.total())};
        return s;
    }

    // Plays the replay to its end; extraDraws > 0 draws from the random source between the
    // frames as a machine that draws more would.
    std::vector<std::vector<float>> watch(const Replay& replay, int extraDraws) {
        ReplayState player(&app, sounder, replay);
        std::vector<std::vector<float>> frames;
        int k = 0;
        while (!player.finished()) {
            player.update();
            frames.push_back(snapshot(*player.run, *globalData));
            drawer->clear();
            player.draw(drawer);
            for (int i = 0; i < (k++ % 7) * extraDraws; ++i) {
                GameRandom::next();
            }
        }
        EXPECT_EQ(player.framesPlayed(), replay.frameCount());
        EXPECT_EQ(player.score(), replay.finalScore);
        return frames;
    }

    std::shared_ptr<GlintmereGlobalData> globalData = std::make_shared<GlintmereGlobalData>();
    FakeApplication app{globalData};
    std::shared_ptr<GlintmereSounder> sounder = std::make_shared<GlintmereSounder>();
    std::shared_ptr<RecordingDrawer> drawer = std::make_shared<RecordingDrawer>();
};

TEST_F(ReplayStateTest, BotRunsPlayBackExactlyWhateverTheDrawingTakesFromTheRandomSource) {
    int advances = 0;
    for (const replaybots::Script& script : replaybots::scripts()) {
        SCOPED_TRACE(script.name);
        const Replay replay = replaybots::record(script);
        ASSERT_GT(replay.frameCount(), 100u);
        const auto plain = watch(replay, 0);
        const auto disturbed = watch(replay, 3);
        EXPECT_EQ(plain, disturbed);
        for (const ReplayCall& call : replay.calls()) {
            advances += call.kind == ReplayCall::Kind::RandomAdvance ? 1 : 0;
        }
    }
    // The recordings saw the background's draws while drawing and kept them.
    EXPECT_GT(advances, 0);
}

TEST_F(ReplayStateTest, EveryCallThatReachesARunIsRecordedOnceInOrder) {
    RunRecorder run(&app, sounder);
    Replay expected;
    expected.drawingAreaSize = TwoFloats(1280.0f, 720.0f);
    expected.randomCounter = run.run->startingRandomCounter;
    run.mouseMove(TwoFloats(10.0f, 20.0f));
    expected.mouseMove(TwoFloats(10.0f, 20.0f));
    run.update();
    run.update();
    expected.update(2);
    run.keyDown(L"P1Up", L"CursorUp", 0);
    expected.keyDown(L"P1Up", L"CursorUp", 0);
    run.keyUp(L"P1Up", L"CursorUp", 2);
    expected.keyUp(L"P1Up", L"CursorUp", 2);
    run.joyAxis(L"", -0.5f, 1, 0);
    expected.joyAxis(L"", -0.5f, 1, 0);
    run.mouseWheel(true);
    expected.mouseWheel(true);
    run.update();
    expected.update();
    // A click that continues a paused run aims the ship too, but only the click came in.
    run.focusChanged(false);
    expected.focusChanged(false);
    run.update();
    expected.update();
    run.mouseDown(1, TwoFloats(30.0f, 40.0f));
    expected.mouseDown(1, TwoFloats(30.0f, 40.0f));
    run.mouseUp(1, TwoFloats(31.0f, 40.0f));
    expected.mouseUp(1, TwoFloats(31.0f, 40.0f));
    run.update();
    expected.update();
    EXPECT_EQ(run.run->player->target, TwoFloats(30.0f, 40.0f));
    EXPECT_TRUE(run.recording() == expected);
    EXPECT_EQ(run.recording().frameCount(), 5u);
}

TEST_F(ReplayStateTest, AGameOverSavesTheLastRunAndANewBestAlsoTheBestRun) {
    const struct {
        int highBefore;
        bool bestWritten;
    } cases[] = {{0, true}, {1000000, false}};
    for (const auto& c : cases) {
        std::filesystem::remove_all(ReplayFile::folder().toUtf8());
        globalData->highScore = c.highBefore;
        GameRandom::setCounter(99);
        RunRecorder run(&app, sounder);
        globalData->counter.add(L"Enemy Killed", 5, true);
        // Straight into an enemy.
        for (int frame = 0; frame < 2000 && !run.run->player->dead; ++frame) {
            run.mouseMove(run.run->enemies.front()->position);
            run.update();
            run.draw(drawer);
        }
        ASSERT_TRUE(run.run->player->dead);
        const Replay atGameOver = run.recording();
        // Nothing after the game over is recorded.
        run.update();
        run.mouseMove(TwoFloats(5.0f, 5.0f));
        run.draw(drawer);
        EXPECT_TRUE(run.recording() == atGameOver);

        Replay last;
        std::wstring reason;
        ASSERT_TRUE(ReplayFile::read(ReplayFile::lastPath(), last, reason));
        EXPECT_TRUE(last == run.recording());
        EXPECT_EQ(last.finalScore, globalData->counter.total());
        EXPECT_EQ(last.randomCounter, 99u);
        EXPECT_EQ(std::filesystem::exists(ReplayFile::bestPath().toUtf8()), c.bestWritten);
    }
}

TEST_F(ReplayStateTest, LeavingARunWithEscapeSavesItAsTheLastRunOnly) {
    RunRecorder run(&app, sounder);
    globalData->counter.add(L"Enemy Killed", 7, true);
    run.update();
    run.keyDown(L"Escape", L"Escape", 0);
    Replay last;
    std::wstring reason;
    ASSERT_TRUE(ReplayFile::read(ReplayFile::lastPath(), last, reason));
    EXPECT_EQ(last.frameCount(), 1u);
    EXPECT_EQ(last.finalScore, 7);
    EXPECT_FALSE(std::filesystem::exists(ReplayFile::bestPath().toUtf8()));
    EXPECT_EQ(app.stateChanges, std::vector<std::wstring>{L"TitleScreen"});
}

TEST_F(ReplayStateTest, WatchingKeepsTheScoresAndFilesAndTakesNoInputFromThePlayer) {
    const Replay replay = botRun();
    globalData->highScore = 3;
    globalData->lastScore = 2;
    ReplayState player(&app, sounder, replay);
    const TwoFloats target = player.run->player->target;
    player.mouseMove(TwoFloats(1.0f, 2.0f));
    player.keyDown(L"P1Up", L"CursorUp", 0);
    player.keyDown(L"", L"p", 0);
    EXPECT_EQ(player.run->player->target, target);
    EXPECT_FALSE(player.run->paused);
    EXPECT_FALSE(player.run->steering.isOn());

    // Losing the focus holds the playback; it goes on when the focus comes back.
    player.focusChanged(false);
    player.update();
    EXPECT_EQ(player.framesPlayed(), 0u);
    EXPECT_TRUE(player.wantsLowFrameRate());
    player.focusChanged(true);
    while (!player.finished()) {
        player.update();
        player.draw(drawer);
    }
    // What follows the recorded frames plays on without them.
    for (int frame = 0; frame < 30; ++frame) {
        player.update();
        player.draw(drawer);
    }
    EXPECT_EQ(globalData->highScore, 3);
    EXPECT_EQ(globalData->lastScore, 2);
    EXPECT_FALSE(std::filesystem::exists(ReplayFile::folder().toUtf8()));
    EXPECT_TRUE(app.stateChanges.empty());
    for (const auto& text : drawer->callsTo("drawText")) {
        EXPECT_NE(text.text, L"Click to Restart/[Escape] to Title");
    }
}

TEST_F(ReplayStateTest, AHeldReplayShowsItsLastFrameUnderTheVeilWithNoLineToContinue) {
    ReplayState player(&app, sounder, botRun());
    const auto frame = [&] {
        player.update();
        drawer->clear();
        player.draw(drawer);
        std::vector<std::string> described;
        for (const DrawCall& call : drawer->calls) {
            described.push_back(call.describe());
        }
        return described;
    };
    for (int k = 0; k < 30; ++k) {
        frame();
    }
    const std::vector<std::string> playing = frame();
    player.focusChanged(false);
    const std::vector<std::string> held = frame();

    // The run's last frame, the veil and "Paused"; the replay's own three lines stay on top.
    ASSERT_EQ(held.size(), playing.size() + 2);
    const std::size_t run = playing.size() - 3;
    EXPECT_EQ(std::vector<std::string>(held.begin(), held.begin() + run),
              std::vector<std::string>(playing.begin(), playing.begin() + run));
    EXPECT_EQ(drawer->calls[run].operation, "fillRect");
    EXPECT_EQ(drawer->calls[run + 1].text, L"Paused");
    EXPECT_EQ(std::vector<std::string>(held.end() - 3, held.end()),
              std::vector<std::string>(playing.end() - 3, playing.end()));
}

TEST_F(ReplayStateTest, AWatchedPauseOffersNoClickToContinue) {
    // The keys bot pauses its run at frame 300 and goes on at 330: a click while watching
    // that stretch would leave for the title, so the veil says only "Paused".
    const Replay keys = replaybots::record(replaybots::scripts()[2]);
    std::filesystem::remove_all(ReplayFile::folder().toUtf8());
    ReplayState player(&app, sounder, keys);
    int pausedFrames = 0;
    while (!player.finished()) {
        player.update();
        drawer->clear();
        player.draw(drawer);
        for (const DrawCall& call : drawer->calls) {
            EXPECT_NE(call.text, L"Click to continue");
            pausedFrames += call.text == L"Paused" ? 1 : 0;
        }
    }
    EXPECT_GT(pausedFrames, 20);
}

TEST_F(ReplayStateTest, EscapeAnActionKeyOrAClickReturnsToTheTitle) {
    const Replay replay = botRun();
    const std::vector<std::function<void(ReplayState&)>> leaves = {
        [](ReplayState& s) { s.keyDown(L"Escape", L"Escape", 0); },
        [](ReplayState& s) { s.keyDown(L"Action", L"Space", 0); },
        [](ReplayState& s) { s.mouseDown(1, TwoFloats(3.0f, 4.0f)); },
    };
    for (const auto& leave : leaves) {
        app.stateChanges.clear();
        ReplayState player(&app, sounder, replay);
        player.update();
        leave(player);
        EXPECT_EQ(app.stateChanges, std::vector<std::wstring>{L"TitleScreen"});
    }
}

TEST_F(ReplayStateTest, TheTitleOffersTheBestRunOnlyWhenItReads) {
    const Replay replay = botRun();
    const auto hint = [this](TitleScreen& title) {
        drawer->clear();
        title.draw(drawer);
        std::wstring line;
        for (const auto& text : drawer->callsTo("drawText")) {
            if (text.points[0].y == 720.0f - 130.0f) {
                line = text.text;
            }
        }
        return line;
    };
    {
        TitleScreen title(&app, sounder);
        EXPECT_EQ(hint(title), L"");
        title.keyDown(L"", L"r", 0);
        EXPECT_TRUE(app.stateChanges.empty());
    }
    ASSERT_TRUE(ReplayFile::write(replay, ReplayFile::bestPath()));
    {
        TitleScreen title(&app, sounder);
        EXPECT_EQ(hint(title), L"[R] to Watch the Best Run");
        title.keyDown(L"", L"r", 0);
        EXPECT_EQ(app.stateChanges, std::vector<std::wstring>{L"ReplayState"});
        ASSERT_TRUE(globalData->replayToWatch);
        EXPECT_TRUE(*globalData->replayToWatch == replay);
    }
    app.stateChanges.clear();
    // Cut short: refused with the reason on the title, and R does nothing.
    std::filesystem::resize_file(ReplayFile::bestPath().toUtf8(), 30);
    {
        TitleScreen title(&app, sounder);
        EXPECT_EQ(hint(title), L"The replay file is cut short.");
        title.keyDown(L"", L"r", 0);
        EXPECT_TRUE(app.stateChanges.empty());
    }
}

// What the title draws on the line where a refused replay file says why.
std::wstring fileNote(TitleScreen& title, const std::shared_ptr<RecordingDrawer>& drawer) {
    drawer->clear();
    title.draw(drawer);
    for (const auto& text : drawer->callsTo("drawText")) {
        if (text.points[0].y == 720.0f - 170.0f) {
            return text.text;
        }
    }
    return L"";
}

TEST_F(ReplayStateTest, AReplayFileFromTheCommandLinePlaysInItsOwnAreaThenTheTitleFollows) {
    const auto script = std::find_if(replaybots::scripts().begin(), replaybots::scripts().end(),
                                     [](const auto& s) { return s.area.y == 800.0f; });
    ASSERT_NE(script, replaybots::scripts().end());
    const Replay replay = replaybots::record(*script);
    std::filesystem::remove_all(ReplayFile::folder().toUtf8());
    const FilePath file(utf8::decode(TestEnvironment::root() + "/from the command line.glr"));
    ASSERT_TRUE(ReplayFile::write(replay, file));

    globalData->replayFile = file;
    {
        TitleScreen title(&app, sounder);
        title.update();
        EXPECT_EQ(app.stateChanges, std::vector<std::wstring>{L"ReplayState"});
        EXPECT_TRUE(globalData->replayFile.empty());
    }
    app.stateChanges.clear();
    ReplayState player(&app, sounder);
    EXPECT_EQ(*app.getDrawingAreaSize(), TwoFloats(1280.0f, 800.0f));
    drawer->setDrawingAreaSize(*app.getDrawingAreaSize());
    // Drawn once per update, as the game's loop does: mines arm while they are drawn.
    while (!player.finished()) {
        player.update();
        drawer->clear();
        player.draw(drawer);
    }
    EXPECT_EQ(player.framesPlayed(), replay.frameCount());
    EXPECT_EQ(player.score(), replay.finalScore);
    for (int k = 1; k < ReplayState::returnDelay; ++k) {
        player.update();
    }
    EXPECT_TRUE(app.stateChanges.empty());
    player.update();
    EXPECT_EQ(app.stateChanges, std::vector<std::wstring>{L"TitleScreen"});
    // The title after it has the window's area and opens nothing more.
    EXPECT_EQ(*app.getDrawingAreaSize(), TwoFloats(1280.0f, 720.0f));
    TitleScreen title(&app, sounder);
    title.update();
    EXPECT_EQ(app.stateChanges.size(), 1u);

    // Watched with R, the same run stays on its last frame until the player leaves.
    app.stateChanges.clear();
    ReplayState watched(&app, sounder, replay);
    for (std::uint32_t k = 0; k < replay.frameCount() + 2 * ReplayState::returnDelay; ++k) {
        watched.update();
    }
    EXPECT_TRUE(app.stateChanges.empty());
}

TEST_F(ReplayStateTest, ARefusedReplayFileSaysWhyOnTheTitleAndOnStandardError) {
    const std::string folder = TestEnvironment::root() + "/refused";
    std::filesystem::create_directories(folder + "/a folder.glr");
    std::ofstream(folder + "/notes.glr") << "hello, world\n";
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"notes.glr", "That is not a replay file."},
        {"missing.glr", "The replay could not be read."},
        {"a folder.glr", "The replay could not be read."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + "/" + c.name;
        globalData->replayFile = FilePath(utf8::decode(path));
        TitleScreen title(&app, sounder);
        testing::internal::CaptureStderr();
        title.update();
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Glintmere: " + path + ": " + c.reason + "\n");
        EXPECT_TRUE(app.stateChanges.empty());
        EXPECT_EQ(fileNote(title, drawer), utf8::decode(std::string(c.name) + ": " + c.reason));
        EXPECT_FALSE(globalData->replayToWatch);
        // Said once: the note stays on this title, the file is not tried again.
        title.update();
        EXPECT_TRUE(globalData->replayFile.empty());
    }
}

} // namespace
