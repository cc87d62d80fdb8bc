// Recording a run, saving it when it ends, and watching it again through ReplayState.
#include "screens/ReplayState.h"
#include "../../helper/HelperTestTools.h"
#include "FakeApplication.h"
#include "GameRandom.h"
#include "GlintmereGlobalData.h"
#include "RecordingDrawer.h"
#include "ReplayBots.h"
#include "TestEnvironment.h"
#include "arena/Enemy.h"
#include "arena/Mine.h"
#include "arena/Player.h"
#include "audio/GlintmereSounder.h"
#include "helper/AtomicFile.h"
#include "helper/Utf8.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayFormat.h"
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

// Gives each test its own scores, application, sounder and drawer, together with an empty replay
// folder. The tests record runs through RunRecorder or the bots, read back what was written, or
// step a ReplayState by hand with update and draw, as a game loop would.
class ReplayStateTest : public testing::Test {
protected:
    void SetUp() override {
        // Files left by an earlier test would count as a last or best run here. Removing a folder
        // that does not exist is no error.
        std::filesystem::remove_all(ReplayFile::folder().toUtf8());
        // With no high score to beat, a game over with a score counts as a new best unless a test
        // sets it otherwise.
        globalData->highScore = 0;
        globalData->lastScore = 0;
    }
    void TearDown() override { std::filesystem::remove_all(ReplayFile::folder().toUtf8()); }

    // A bot's run; the files its game over kept are removed.
    static Replay botRun() {
        // The first script serves wherever a test needs just some run. The replay is held in
        // memory, so deleting the files does not touch it, and a test can take any file it finds
        // later as its own doing.
        const Replay replay = replaybots::record(replaybots::scripts().front());
        std::filesystem::remove_all(ReplayFile::folder().toUtf8());
        return replay;
    }

    // Where everything that moves is after an update, and the score.
    static std::vector<float> snapshot(const GamePlayState& run, const GlintmereGlobalData& data) {
        // The ship's position, the numbers of enemies and mines, and the score. The vectors are
        // compared with ==, so the floats have to match exactly, without a tolerance.
        std::vector<float> s = {
            run.player->position.x, run.player->position.y, static_cast<float>(run.enemies.size()),
            static_cast<float>(run.mines.size()), static_cast<float>(data.counter.total())};
        return s;
    }

    // Plays the replay to its end; extraDraws > 0 draws from the random source between the
    // frames as a machine that draws more would.
    std::vector<std::vector<float>> watch(const Replay& replay, int extraDraws) {
        // Taken by reference to the replay, the playback is stepped until it says it has finished.
        // The snapshot comes after the update and before the drawing, so two viewings are compared
        // at the same point of each frame.
        ReplayState player(&app, sounder, replay);
        std::vector<std::vector<float>> frames;
        int k = 0;
        while (!player.finished()) {
            player.update();
            frames.push_back(snapshot(*player.run, *globalData));
            drawer->clear();
            player.draw(drawer);
            // With extraDraws at 0 the condition is 0 < 0 and nothing is drawn, which makes that
            // viewing the plain one to compare with.
            for (int i = 0; i < (k++ % 7) * extraDraws; ++i) {
                GameRandom::next();
            }
        }
        EXPECT_EQ(player.framesPlayed(), replay.frameCount());
        EXPECT_EQ(player.score(), replay.finalScore);
        return frames;
    }

    // Flies the run's ship straight into an enemy.
    void crash(RunRecorder& run) {
        // Aims anew at the first enemy on every frame, since it moves. The limit of 2000 frames
        // turns a ship that survives into a failure instead of an endless loop.
        for (int frame = 0; frame < 2000 && !run.run->player->dead; ++frame) {
            run.mouseMove(run.run->enemies.front()->position);
            run.update();
            run.draw(drawer);
        }
        // A failed ASSERT leaves just this helper; the calling test goes on, so its later checks
        // may fail as well.
        ASSERT_TRUE(run.run->player->dead);
    }

    std::shared_ptr<GlintmereGlobalData> globalData = std::make_shared<GlintmereGlobalData>();
    FakeApplication app{globalData};
    std::shared_ptr<GlintmereSounder> sounder = std::make_shared<GlintmereSounder>();
    std::shared_ptr<RecordingDrawer> drawer = std::make_shared<RecordingDrawer>();
};

TEST_F(ReplayStateTest, BotRunsPlayBackExactlyWhateverTheDrawingTakesFromTheRandomSource) {
    // Summed over all the scripts, because a single run need not contain a random advance. Without
    // any, the comparison of the two viewings would prove nothing about the drawing.
    int advances = 0;
    for (const replaybots::Script& script : replaybots::scripts()) {
        SCOPED_TRACE(script.name);
        const Replay replay = replaybots::record(script);
        // A recording that broke off early could pass the comparisons below without having played
        // much.
        ASSERT_GT(replay.frameCount(), 100u);
        const auto plain = watch(replay, 0);
        // The same replay with extra draws between its frames. The two can be equal only if the
        // playback puts the random source back to where the recording had it.
        const auto disturbed = watch(replay, 3);
        EXPECT_EQ(plain, disturbed);
        for (const ReplayCall& call : replay.calls()) {
            advances += call.kind == ReplayCall::Kind::RandomAdvance ? 1 : 0;
        }
    }
    // The recordings saw the background's draws while drawing and kept them.
    EXPECT_GT(advances, 0);
}

// Sends calls to the recorder and writes the same ones by hand into a second Replay, then compares
// the two as a whole. A call that is dropped, doubled or out of order makes them unequal.
TEST_F(ReplayStateTest, EveryCallThatReachesARunIsRecordedOnceInOrder) {
    RunRecorder run(&app, sounder);
    Replay expected;
    // The drawing area and the random counter are where a run starts from, not calls, so they are
    // set as fields.
    expected.drawingAreaSize = TwoFloats(1280.0f, 720.0f);
    expected.randomCounter = run.run->startingRandomCounter;
    run.mouseMove(TwoFloats(10.0f, 20.0f));
    expected.mouseMove(TwoFloats(10.0f, 20.0f));
    run.update();
    run.update();
    // Two single updates are expected to equal one update(2), so recording frame by frame must
    // give the same calls as a count does.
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
    // Shows that the click did aim the ship. The expected replay holds no mouseMove for it, so a
    // recorder that also kept the resulting motion would fail the next check.
    EXPECT_EQ(run.run->player->target, TwoFloats(30.0f, 40.0f));
    EXPECT_TRUE(run.recording() == expected);
    // Two updates at the start, then one each after the wheel, the loss of focus and the click.
    EXPECT_EQ(run.recording().frameCount(), 5u);
}

// Plays the same crash twice, once with a high score that is easily beaten and once with one far
// out of reach, and compares the three files a game over may leave.
TEST_F(ReplayStateTest, AGameOverSavesTheLastRunAndANewBestAlsoTheBestRun) {
    const struct {
        int highBefore;
        bool bestWritten;
    } cases[] = {{0, true}, {1000000, false}};
    for (const auto& c : cases) {
        // SetUp runs once for the test, not for each case, so the best run written by the first
        // case would still be there for the second.
        std::filesystem::remove_all(ReplayFile::folder().toUtf8());
        globalData->highScore = c.highBefore;
        // Has to come before the recorder is built, since the replay keeps the counter its run
        // started from. The file is checked for this 99 further down.
        GameRandom::setCounter(99);
        RunRecorder run(&app, sounder);
        globalData->counter.add(L"Enemy Killed", 5, true);
        crash(run);
        // A copy made at the game over, so the calls sent afterwards cannot change what the
        // recording is compared with.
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
        // Kept among the best runs too, high score or not.
        ASSERT_EQ(ReplayFile::keptRunPaths().size(), 1u);
        Replay kept;
        ASSERT_TRUE(ReplayFile::read(ReplayFile::keptRunPaths()[0], kept, reason));
        EXPECT_TRUE(kept == last);
    }
}

// A new best that cannot be written must not leave an older run offered as the best beside
// the new high score.
TEST_F(ReplayStateTest, ANewBestThatCannotBeSavedTakesTheOlderBestAway) {
    // The older run's score is set to 7, so the 950 added below is certain to beat it.
    Replay older = botRun();
    older.finalScore = 7;
    ASSERT_TRUE(ReplayFile::write(older, ReplayFile::bestPath()));
    // Recording the bot's run may have raised the high score, so it is put back before the run
    // that must set a new one.
    globalData->highScore = 0;
    GameRandom::setCounter(99);
    RunRecorder run(&app, sounder);
    globalData->counter.add(L"Enemy Killed", 950, true);
    // Lets every step of writing a file through except the rename, so the save fails at that
    // point. The hook is static and outlives this test, so it is cleared right after the crash. A
    // failed ASSERT inside crash returns here and cannot skip the reset.
    AtomicFile::stepAllowed = [](const char* step) { return std::string(step) != "rename"; };
    helpertest::LogWatch log;
    crash(run);
    AtomicFile::stepAllowed = nullptr;
    EXPECT_GT(globalData->highScore, 7);
    EXPECT_FALSE(std::filesystem::exists(ReplayFile::bestPath().toUtf8()));
    EXPECT_EQ(log.count("Replay: Removed " + ReplayFile::bestPath().toUtf8() +
                        ": the new best run could not be saved in its place"),
              1u)
        << log.added();
    TitleScreen title(&app, sounder);
    // With the file gone, the R key has no run to open and must leave the title where it is.
    title.keyDown(L"", L"r", 0);
    EXPECT_TRUE(app.stateChanges.empty());
}

// A run whose replay would pass the largest file a replay may be stops recording at once, so
// its memory stops growing, says so once, and leaves no file: at game over a new best takes
// the older best.glr away as above.
TEST_F(ReplayStateTest, ARunThatOutgrowsAReplayStopsRecordingOnce) {
    Replay older = botRun();
    ASSERT_TRUE(ReplayFile::write(older, ReplayFile::bestPath()));
    GameRandom::setCounter(99);
    RunRecorder run(&app, sounder);
    globalData->counter.add(L"Enemy Killed", 5, true);
    helpertest::LogWatch log;
    // At one byte a character, 41 such names make 4,100,000 bytes and the 42nd takes them to
    // 4,200,000, past the limit of 4,194,304. Each name is followed by one update, hence the 41
    // frames in the message below.
    const std::wstring longName(100000, L'k');
    for (int k = 0; k < 60; ++k) {
        run.keyUp(L"", longName, 0);
        run.update();
    }
    // The names recorded so far took about 4 MB, so staying under 1 MiB shows that the calls were
    // let go and not just left as they were.
    EXPECT_LT(run.recording().memoryUsed(), std::size_t{1} << 20);
    // The loop goes on for 18 rounds after the limit is passed, and none of them may repeat the
    // message.
    EXPECT_EQ(log.count("Replay: The run passed the 4194304 bytes a replay may have after 41 "
                        "frames; it is recorded no further and will not be saved"),
              1u)
        << log.added();
    crash(run);
    // Searches for the start of the message alone, so a second one with another frame count would
    // be found too. The game over must not bring it back.
    EXPECT_EQ(log.count("Replay: The run passed"), 1u);
    EXPECT_FALSE(std::filesystem::exists(ReplayFile::lastPath().toUtf8()));
    EXPECT_FALSE(std::filesystem::exists(ReplayFile::bestPath().toUtf8()));
    EXPECT_TRUE(ReplayFile::keptRunPaths().empty());
    EXPECT_NE(log.added().find("Replay: Removed " + ReplayFile::bestPath().toUtf8() +
                               ": the new best run was too long to be saved in its place"),
              std::string::npos);
}

TEST_F(ReplayStateTest, LeavingARunWithEscapeSavesItAsTheLastRunOnly) {
    RunRecorder run(&app, sounder);
    // The score of 7 beats the high score of 0, so the missing best run below comes from how the
    // run ended and not from too low a score.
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
    // Known values that are not zero, so a write by the watched run, or a reset, would show at the
    // end.
    globalData->highScore = 3;
    globalData->lastScore = 2;
    ReplayState player(&app, sounder, replay);
    const TwoFloats target = player.run->player->target;
    // Motion, steering and a pickup key all go to the player and not to the run. Passed on, any of
    // them would change what the recorded calls lead to.
    player.mouseMove(TwoFloats(1.0f, 2.0f));
    player.keyDown(L"P1Up", L"CursorUp", 0);
    player.keyDown(L"", L"c", 1);
    EXPECT_EQ(player.run->player->target, target);
    EXPECT_FALSE(player.run->paused);
    EXPECT_FALSE(player.run->steering.isOn());

    // Losing the focus holds the playback; it goes on when the focus comes back.
    player.focusChanged(false);
    // An update without the focus must not use up a recorded frame, or the playback would run on
    // unseen.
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
    // botRun has removed the folder, so finding it here would mean that the watched run's game
    // over had saved something.
    EXPECT_FALSE(std::filesystem::exists(ReplayFile::folder().toUtf8()));
    EXPECT_TRUE(app.stateChanges.empty());
    // A watched run also reaches its game over, but the usual line would offer a restart that is
    // not to be had here.
    for (const auto& text : drawer->callsTo("drawText")) {
        EXPECT_NE(text.text, L"Click to Restart/[Escape] to Title");
    }
}

TEST_F(ReplayStateTest, AHeldReplayShowsItsLastFrameUnderTheVeilWithNoLineToContinue) {
    ReplayState player(&app, sounder, botRun());
    // Steps one frame and returns its draw calls as text, so whole frames can be compared and a
    // failure prints readable lines.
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
    // Takes the playback well into the run before the two frames are compared: the 31st is drawn
    // playing, and the next one held.
    for (int k = 0; k < 30; ++k) {
        frame();
    }
    const std::vector<std::string> playing = frame();
    player.focusChanged(false);
    const std::vector<std::string> held = frame();

    // The run's last frame, the veil and "Paused"; the replay's own five lines (tag, score,
    // time, keys, the way back) stay on top.
    ASSERT_EQ(held.size(), playing.size() + 2);
    // Where the replay's own lines begin in the playing frame. In the held frame the veil takes
    // this index and "Paused" the next, and the five lines move back by two, which is why they are
    // compared from the end.
    const std::size_t run = playing.size() - 5;
    EXPECT_EQ(std::vector<std::string>(held.begin(), held.begin() + run),
              std::vector<std::string>(playing.begin(), playing.begin() + run));
    EXPECT_EQ(drawer->calls[run].operation, "fillRect");
    EXPECT_EQ(drawer->calls[run + 1].text, L"Paused");
    EXPECT_EQ(std::vector<std::string>(held.end() - 5, held.end()),
              std::vector<std::string>(playing.end() - 5, playing.end()));
}

// The replay's own lines, and the veil when it is held, are drawn where they belong even while
// the watched run shakes after a kill.
TEST_F(ReplayStateTest, NothingDrawnAfterTheRunShakes) {
    ReplayState player(&app, sounder, botRun());
    // Adds up the x shifts of the translate calls made before the text. A shake that is undone by
    // an opposite translate sums to zero, so the result is the shift the text itself was drawn
    // with.
    const auto shiftAt = [&](const std::wstring& text) {
        float shift = 0.0f;
        for (const DrawCall& call : drawer->calls) {
            if (call.operation == "translate") {
                shift += call.points[0].x;
            }
            if (call.text == text) {
                return shift;
            }
        }
        ADD_FAILURE() << "no text";
        return shift;
    };
    int shaken = 0;
    while (!player.finished() && shaken < 3) {
        player.update();
        drawer->clear();
        player.draw(drawer);
        // A translate among the calls marks a frame drawn with the shake. Three such frames are
        // enough, and frames without it say nothing here.
        if (!drawer->callsTo("translate").empty()) {
            ++shaken;
            EXPECT_EQ(shiftAt(L"Replay"), 0.0f);
        }
    }
    // Without this the test would pass on a run that never shook, as the loop would have checked
    // nothing.
    ASSERT_EQ(shaken, 3) << "the bot's run has no kill";
    // Held straight after a shaken frame, so the frame under the veil still has its shift, as the
    // check for translate below confirms.
    player.focusChanged(false);
    player.update();
    drawer->clear();
    player.draw(drawer);
    ASSERT_FALSE(drawer->callsTo("translate").empty());
    EXPECT_EQ(shiftAt(L"Paused"), 0.0f);
    EXPECT_EQ(shiftAt(L"Replay"), 0.0f);
}

// A file's calls are all checked as it is read; calls nobody checked that stop making sense
// end the playback where they do, with a log line, instead of playing on.
TEST_F(ReplayStateTest, CallsThatDoNotParseStopThePlaybackCleanly) {
    Replay replay;
    // Two updates, then a kind no call has.
    replay.adoptCalls(std::string_view("\x00\x02\x0F", 3), 2, 10, 2);
    // The length is passed because the bytes begin with a zero, at which a plain C string would
    // already end.
    helpertest::LogWatch log;
    ReplayState player(&app, sounder, replay);
    // The limit of 5 frames keeps the test from hanging if the bad call does not end the playback.
    for (int frame = 0; frame < 5 && !player.finished(); ++frame) {
        player.update();
        player.draw(drawer);
    }
    EXPECT_TRUE(player.finished());
    EXPECT_EQ(player.framesPlayed(), 2u);
    EXPECT_EQ(log.count("ReplayState: A call of the replay does not parse; it stops after 2 "
                        "frames."),
              1u)
        << log.added();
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
            // Counted so that the check above cannot pass merely because no pause was seen. The
            // pause lasts about 30 frames, and more than 20 have to show the veil.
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
        // The list belongs to the fixture's application, so a request left by the previous way out
        // would pass for this one's.
        app.stateChanges.clear();
        ReplayState player(&app, sounder, replay);
        player.update();
        leave(player);
        EXPECT_EQ(app.stateChanges, std::vector<std::wstring>{L"TitleScreen"});
    }
}

TEST_F(ReplayStateTest, TheTitleOffersTheBestRunOnlyWhenItReads) {
    const Replay replay = botRun();
    // Returns the text drawn at y = 590, or nothing if that line is absent. Comparing floats with
    // == works here because whole numbers of this size are exact.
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
        // Each block builds a title of its own, so what one title found out about the file does
        // not carry over to the next.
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
        // ASSERT, because the next line dereferences the pointer.
        ASSERT_TRUE(globalData->replayToWatch);
        EXPECT_TRUE(*globalData->replayToWatch == replay);
    }
    app.stateChanges.clear();
    globalData->replayToWatch.reset();
    // Damaged in its calls: the title reads only the header, so it offers the run, and R reads
    // the whole file, refuses it and shows why instead of leaving.
    {
        // Opening for both reading and writing keeps the file's contents, so put replaces one byte
        // and the length stays the same. The braces close the stream, and so write the byte,
        // before the title reads the file.
        std::fstream file(ReplayFile::bestPath().toUtf8(),
                          std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(60);
        file.put('\x7F');
    }
    {
        helpertest::LogWatch log;
        TitleScreen title(&app, sounder);
        EXPECT_EQ(hint(title), L"[R] to Watch the Best Run");
        // Until R is pressed the file must not be reported as refused, since its calls have not
        // been read yet.
        EXPECT_EQ(log.added().find("Refused"), std::string::npos) << log.added();
        title.keyDown(L"", L"r", 0);
        EXPECT_TRUE(app.stateChanges.empty());
        EXPECT_FALSE(globalData->replayToWatch);
        // The reason takes the place of the offer on the same line, and a second R below no longer
        // opens anything.
        EXPECT_EQ(hint(title), L"The replay file is damaged.");
        EXPECT_NE(log.added().find("its checksum is"), std::string::npos) << log.added();
        title.keyDown(L"", L"r", 0);
        EXPECT_TRUE(app.stateChanges.empty());
    }
    // Cut short: refused with the reason on the title, and R does nothing.
    std::filesystem::resize_file(ReplayFile::bestPath().toUtf8(), 30);
    {
        TitleScreen title(&app, sounder);
        // Here the reason is shown before any key is pressed, unlike with the damaged call above.
        EXPECT_EQ(hint(title), L"The replay file is cut short.");
        title.keyDown(L"", L"r", 0);
        EXPECT_TRUE(app.stateChanges.empty());
    }
}

// What the title draws on the line where a refused replay file says why.
std::wstring fileNote(TitleScreen& title, const std::shared_ptr<RecordingDrawer>& drawer) {
    // Looks at y = 550, a line above the one that offers the best run, so a refusal of a file and
    // that offer can be told apart.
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
    // Picks the bot that played in an area 800 high. The window's own is 720, so the test can see
    // the area change for the replay and change back afterwards.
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
        // The file is opened by the title's update. The path is emptied as it is taken, so that
        // the title shown after the replay does not open it again.
        title.update();
        EXPECT_EQ(app.stateChanges, std::vector<std::wstring>{L"ReplayState"});
        EXPECT_TRUE(globalData->replayFile.empty());
    }
    app.stateChanges.clear();
    // Built without a replay, so it has to take the one the title left in globalData.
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
    // Starts from 1, so it makes one update fewer than returnDelay and nothing may happen yet. The
    // update after it is the one that leaves for the title.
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
    // Still the single change the replay asked for; the new title has added none.
    EXPECT_EQ(app.stateChanges.size(), 1u);

    // Watched with R, the same run stays on its last frame until the player leaves.
    app.stateChanges.clear();
    ReplayState watched(&app, sounder, replay);
    // Goes on for twice the delay after the last frame, long enough for a return by itself to have
    // shown.
    for (std::uint32_t k = 0; k < replay.frameCount() + 2 * ReplayState::returnDelay; ++k) {
        watched.update();
    }
    EXPECT_TRUE(app.stateChanges.empty());
}

TEST_F(ReplayStateTest, ARefusedReplayFileSaysWhyOnTheTitleAndOnStandardError) {
    const std::string folder = TestEnvironment::root() + "/refused";
    // A folder with a replay's name exists but cannot be read as a file, which is a different
    // failure from a missing one with the same message.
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
        // Captures the update alone, so that the comparison can demand the exact text. The full
        // path goes to standard error, while the title shows just the file's name.
        testing::internal::CaptureStderr();
        title.update();
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Glintmere: " + path + ": " + c.reason + "\n");
        EXPECT_TRUE(app.stateChanges.empty());
        EXPECT_EQ(fileNote(title, drawer), utf8::decode(std::string(c.name) + ": " + c.reason));
        EXPECT_FALSE(globalData->replayToWatch);
        // Said once: the note stays on this title, the file is not tried again.
        title.update();
        // The path is dropped even though the file was refused. Kept, it would be tried and
        // reported again on every update.
        EXPECT_TRUE(globalData->replayFile.empty());
    }
}

} // namespace

namespace {

// Adds ways to look at what the viewer sees and hears: the state that drawing moves on, the voices
// that sound and the texts on screen. The folder and the fixture's objects come from
// ReplayStateTest.
class WatchingControlsTest : public ReplayStateTest {
protected:
    // Where the run is after an update, with what only its drawing moves on: mines arm and the
    // screen's shake advances while they are drawn.
    static std::vector<float> drawnState(const ReplayState& player) {
        const GamePlayState& run = *player.run;
        std::vector<float> s = {run.player->position.x, run.player->position.y, run.shakePhase,
                                run.shakeAmount, static_cast<float>(player.score())};
        for (const auto& mine : run.mines) {
            s.push_back(mine->appear);
        }
        return s;
    }

    // Asks all 32 voices of every instrument, so a single note sounding anywhere is enough to
    // count as heard.
    static int playingVoices(GlintmereSounder& sounder) {
        int playing = 0;
        for (int i = 0; i < GlintmereSounder::numInstruments; ++i) {
            for (int v = 0; v < 32; ++v) {
                playing += sounder.getInstrument(i).getVoice(v).isPlaying() ? 1 : 0;
            }
        }
        return playing;
    }

    static std::vector<std::wstring> texts(const RecordingDrawer& drawer) {
        std::vector<std::wstring> out;
        for (const auto& call : drawer.callsTo("drawText")) {
            out.push_back(call.text);
        }
        return out;
    }

    // Compares whole texts, so a line that merely contains the wanted words does not count as
    // shown.
    static bool shows(const RecordingDrawer& drawer, const std::wstring& text) {
        const auto all = texts(drawer);
        return std::find(all.begin(), all.end(), text) != all.end();
    }
};

TEST_F(WatchingControlsTest, HeldTabOrShoulderButtonPlaysFourFramesPerFrameShownAsAtOneSpeed) {
    // The pickups bot's run: mines appear and arm, enemies die and shake the screen.
    const Replay replay = replaybots::record(replaybots::scripts()[1]);
    std::filesystem::remove_all(ReplayFile::folder().toUtf8());
    // Indexed by the number of frames played, which starts at 1 after the first update, hence one
    // entry more than there are frames. The states are taken before the drawing, as in the fast
    // viewing below.
    std::vector<std::vector<float>> normal(replay.frameCount() + 1);
    {
        ReplayState player(&app, sounder, replay);
        while (!player.finished()) {
            player.update();
            normal[player.framesPlayed()] = drawnState(player);
            player.draw(drawer);
        }
    }
    const struct { const wchar_t* key; } keys[] = {{L"Tab"}, {L"Joy0Button4"}, {L"Joy1Button5"}};
    for (const auto& k : keys) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(k.key)));
        ReplayState player(&app, sounder, replay);
        // One frame at normal speed first, so the fast viewing shows frames 1, 5, 9 and so on.
        player.update();
        player.draw(drawer);
        player.keyDown(L"", k.key, 0);
        EXPECT_EQ(player.speed(), 4);
        int shown = 1;
        while (!player.finished()) {
            const std::uint32_t before = player.framesPlayed();
            player.update();
            // Mines arm and the shake advances while they are drawn, so the frames skipped on
            // screen must have had these effects too. Otherwise the state falls behind that of the
            // normal viewing.
            ASSERT_EQ(drawnState(player), normal[player.framesPlayed()])
                << "frame " << player.framesPlayed();
            // The last step may find fewer than four frames left, so it is not held to the full
            // four.
            if (!player.finished()) {
                EXPECT_EQ(player.framesPlayed(), before + 4);
            }
            drawer->clear();
            player.draw(drawer);
            ++shown;
            // One frame reaches the screen for each update.
            const auto drawn = texts(*drawer);
            EXPECT_EQ(std::count(drawn.begin(), drawn.end(), L"Replay"), 1);
        }
        EXPECT_EQ(player.framesPlayed(), replay.frameCount());
        EXPECT_EQ(player.score(), replay.finalScore);
        // One frame before the key, then a quarter of the rest, rounded up. For 102 frames that is
        // 1 + 26 = 27, exactly the limit of 25 + 2.
        EXPECT_LE(shown, static_cast<int>(replay.frameCount()) / 4 + 2);
        player.keyUp(L"", k.key, 0);
        EXPECT_EQ(player.speed(), 1);
    }
    EXPECT_TRUE(app.stateChanges.empty());
}

TEST_F(WatchingControlsTest, OnlyTabAndTheShoulderButtonsPlayFaster) {
    const Replay replay = botRun();
    // Joy0Button14 ends in a 4 as well, so it checks that the whole button number is read and not
    // its last digit. A plain letter neither speeds up nor leaves.
    const struct {
        const wchar_t* action;
        const wchar_t* key;
        int speed;
        bool leaves;
    } cases[] = {
        {L"", L"Tab", 4, false},         {L"", L"Joy0Button4", 4, false},
        {L"", L"Joy3Button5", 4, false}, {L"", L"Joy0Button0", 1, true},
        {L"", L"Joy0Button14", 1, true}, {L"", L"t", 1, false},
        {L"Action", L"Space", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.key)));
        app.stateChanges.clear();
        ReplayState player(&app, sounder, replay);
        player.keyDown(c.action, c.key, 0);
        EXPECT_EQ(player.speed(), c.speed);
        EXPECT_EQ(app.stateChanges.size(), c.leaves ? 1u : 0u);
    }
    // The release may go to another window: losing the focus ends the fast play.
    ReplayState player(&app, sounder, replay);
    // No keyUp is sent: the speed must fall back through the loss of the focus alone.
    player.keyDown(L"", L"Tab", 0);
    player.focusChanged(false);
    player.focusChanged(true);
    EXPECT_EQ(player.speed(), 1);
}

TEST_F(WatchingControlsTest, PPausesAndResumesUnderAVeilThatSaysHow) {
    ReplayState player(&app, sounder, botRun());
    for (int k = 0; k < 10; ++k) {
        player.update();
        player.draw(drawer);
    }
    player.keyDown(L"", L"p", 0);
    EXPECT_TRUE(player.isPaused());
    EXPECT_TRUE(player.wantsLowFrameRate());
    // Updates go on arriving while the replay is paused, and none of them may play a frame.
    for (int k = 0; k < 10; ++k) {
        player.update();
    }
    EXPECT_EQ(player.framesPlayed(), 10u);
    drawer->clear();
    player.draw(drawer);
    EXPECT_TRUE(shows(*drawer, L"Paused"));
    EXPECT_TRUE(shows(*drawer, L"[P] to Continue"));
    // Tab does not run a paused replay on.
    player.keyDown(L"", L"Tab", 0);
    player.update();
    EXPECT_EQ(player.framesPlayed(), 10u);
    // The Pause action works like the letter P. Tab is still held from before, so the first update
    // after it plays four frames and takes the count from 10 to 14.
    player.keyDown(L"Pause", L"Pause", 0);
    EXPECT_FALSE(player.isPaused());
    player.update();
    EXPECT_EQ(player.framesPlayed(), 14u);
    drawer->clear();
    player.draw(drawer);
    EXPECT_FALSE(shows(*drawer, L"Paused"));
    // The recorded run's own pause is the recorded player's, not touched by P.
    EXPECT_FALSE(player.run->paused);
    EXPECT_TRUE(app.stateChanges.empty());
}

TEST_F(WatchingControlsTest, TheTimeAndTheRecordedScoreAreOnScreen) {
    const Replay replay = botRun();
    // Under 600 frames the length is a single digit of seconds, as the "0:0" below needs. At least
    // 120 leave room for the 64 frames played here.
    ASSERT_GE(replay.frameCount(), 120u);
    ASSERT_LT(replay.frameCount(), 600u);
    ReplayState player(&app, sounder, replay);
    const std::wstring total = L" / 0:0" + std::to_wstring(replay.frameCount() / 60);
    player.draw(drawer);
    EXPECT_TRUE(shows(*drawer, L"0:00" + total));
    EXPECT_TRUE(shows(*drawer, L"Recorded score: " + std::to_wstring(replay.finalScore)));
    EXPECT_TRUE(shows(*drawer, L"Hold [Tab] for 4\u00d7 Speed, [P] to Pause"));
    // Sixty frames are one second, so the clock moves from 0:00 to 0:01.
    for (int k = 0; k < 60; ++k) {
        player.update();
    }
    drawer->clear();
    player.draw(drawer);
    EXPECT_TRUE(shows(*drawer, L"0:01" + total));
    player.keyDown(L"", L"Tab", 0);
    // Plays frames 61 to 64, which still fall within the first second, so just the speed mark is
    // new.
    player.update();
    drawer->clear();
    player.draw(drawer);
    EXPECT_TRUE(shows(*drawer, L"0:01" + total + L"   4\u00d7"));
}

TEST_F(WatchingControlsTest, ADemoIsTaggedEndsOnAnyKeyClickOrButtonAndAtItsEndByItself) {
    const Replay replay = botRun();
    // Tab, P and the shoulder button are controls in an ordinary replay. In a demo they leave like
    // any other key, and so does the wheel.
    const std::vector<std::function<void(ReplayState&)>> leaves = {
        [](ReplayState& s) { s.keyDown(L"", L"a", 0); },
        [](ReplayState& s) { s.keyDown(L"", L"Tab", 0); },
        [](ReplayState& s) { s.keyDown(L"", L"p", 0); },
        [](ReplayState& s) { s.keyDown(L"", L"Joy0Button4", 0); },
        [](ReplayState& s) { s.keyDown(L"Escape", L"Escape", 0); },
        [](ReplayState& s) { s.mouseDown(3, TwoFloats(3.0f, 4.0f)); },
        [](ReplayState& s) { s.mouseWheel(true); },
    };
    for (const auto& leave : leaves) {
        app.stateChanges.clear();
        ReplayState demo(&app, sounder, replay, true);
        demo.update();
        demo.draw(drawer);
        leave(demo);
        EXPECT_EQ(app.stateChanges, std::vector<std::wstring>{L"TitleScreen"});
    }
    app.stateChanges.clear();
    // Nothing else ends it: it plays to its end and a little after, then leaves by itself.
    globalData->highScore = 3;
    globalData->lastScore = 2;
    ReplayState demo(&app, sounder, replay, true);
    // Moving the mouse and letting go of a key must not end the demo, or the release of a key
    // pressed earlier would.
    demo.mouseMove(TwoFloats(1.0f, 1.0f));
    demo.keyUp(L"", L"a", 0);
    int frames = 0;
    // The second condition stops a demo that never leaves; the exact frame count is checked after
    // the loop.
    while (app.stateChanges.empty() && frames < 10000) {
        demo.update();
        drawer->clear();
        demo.draw(drawer);
        ++frames;
        if (frames == 100) {
            EXPECT_TRUE(shows(*drawer, L"Demo"));
            EXPECT_FALSE(shows(*drawer, L"Replay"));
        }
    }
    // Pins down the moment of leaving: every recorded frame is played, then demoEndFrames more
    // updates pass.
    EXPECT_EQ(frames, static_cast<int>(replay.frameCount()) + ReplayState::demoEndFrames);
    EXPECT_EQ(app.stateChanges, std::vector<std::wstring>{L"TitleScreen"});
    EXPECT_EQ(globalData->highScore, 3);
    EXPECT_EQ(globalData->lastScore, 2);
    EXPECT_FALSE(std::filesystem::exists(ReplayFile::folder().toUtf8()));
    // A run the player asked for stays on its end.
    app.stateChanges.clear();
    ReplayState watched(&app, sounder, replay);
    for (std::uint32_t k = 0; k < replay.frameCount() + 2 * ReplayState::demoEndFrames; ++k) {
        watched.update();
    }
    EXPECT_TRUE(app.stateChanges.empty());
}

TEST_F(WatchingControlsTest, ADemoIsSilentUntilThePlayerHasPlayedARun) {
    const Replay replay = botRun();
    // Only a demo before the first run is silent. Having played, or having asked for the replay,
    // is enough to hear it.
    const struct {
        bool played;
        bool demo;
        bool heard;
    } cases[] = {{false, true, false}, {true, true, true}, {false, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "played " << c.played << ", demo " << c.demo);
        // A new sounder for each case, so notes still sounding from the previous case are not
        // counted.
        auto voiced = std::make_shared<GlintmereSounder>();
        globalData->playedThisSession = c.played;
        {
            // The inner block ends this state before the last check, which shows that the muting
            // does not outlast the demo.
            ReplayState player(&app, voiced, replay, c.demo);
            EXPECT_EQ(voiced->isMuted(), !c.heard);
            for (int k = 0; k < 60; ++k) {
                player.update();
                player.draw(drawer);
            }
            // The ship fires every 8 frames, with a note each time it is heard.
            EXPECT_EQ(playingVoices(*voiced) > 0, c.heard);
        }
        EXPECT_FALSE(voiced->isMuted());
    }
    // Starting a run is what counts as having played.
    globalData->playedThisSession = false;
    // Building the recorder is enough; no update is needed for the run to count as played.
    RunRecorder run(&app, sounder);
    EXPECT_TRUE(globalData->playedThisSession);
}

TEST_F(WatchingControlsTest, TheTitlesDemoReachesTheReplayStateAsADemoOnce) {
    globalData->replayToWatch = std::make_shared<Replay>(botRun());
    globalData->replayIsDemo = true;
    ReplayState demo(&app, sounder);
    EXPECT_TRUE(demo.isDemo());
    // The mark is cleared as it is taken. Left set, it would turn the next replay the player asks
    // for into a demo, which the second half checks.
    EXPECT_FALSE(globalData->replayIsDemo);
    globalData->replayToWatch = std::make_shared<Replay>(botRun());
    ReplayState asked(&app, sounder);
    EXPECT_FALSE(asked.isDemo());
}

} // namespace
