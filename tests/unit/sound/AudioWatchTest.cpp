// The loss and reopen policy, with a clock the test drives: a frame every 16 ms unless a case
// says otherwise.

#include "sound/AudioWatch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Verdict = AudioWatch::Verdict;

// Drives one watch frame by frame and keeps what it answered, and when.
struct Driver {
    AudioWatch watch;
    std::uint64_t now = 100000;
    std::uint64_t beats = 0;
    std::uint64_t lastBeatAt = 0;
    bool backendLost = false;

    Driver() { watch.playing(now, beats); }

    // Frames for ms milliseconds, the callback beating every beatEveryMs (0: not at all).
    std::vector<std::pair<std::uint64_t, Verdict>> run(std::uint64_t ms, std::uint64_t beatEveryMs,
                                                       std::uint64_t frameMs = 16) {
        std::vector<std::pair<std::uint64_t, Verdict>> said;
        const std::uint64_t end = now + ms;
        std::uint64_t nextBeat = now + beatEveryMs;
        while (now < end) {
            now += frameMs;
            while (beatEveryMs != 0 && nextBeat <= now) {
                ++beats;
                lastBeatAt = now;
                nextBeat += beatEveryMs;
            }
            const Verdict verdict = watch.check(now, beats, backendLost);
            if (verdict != Verdict::Fine) {
                said.emplace_back(now, verdict);
            }
        }
        return said;
    }
};

TEST(AudioWatchTest, ABeatingDeviceIsNeverLost) {
    Driver d;
    // Blocks of 4096 frames at 44100 Hz, and slower ones of 8192 at 48000 Hz.
    EXPECT_TRUE(d.run(60000, 93).empty());
    EXPECT_TRUE(d.run(60000, 171).empty());
    EXPECT_FALSE(d.watch.isSilent());
}

TEST(AudioWatchTest, ACallbackThatStopsIsLostOnceAfterTheStallTime) {
    Driver d;
    d.run(2000, 93);
    const std::uint64_t lastBeat = d.lastBeatAt;
    const auto said = d.run(5000, 0);
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said[0].second, Verdict::Lost);
    EXPECT_GE(said[0].first - lastBeat, 1500u);
    EXPECT_LE(said[0].first - lastBeat, 1516u);
    EXPECT_TRUE(d.watch.stalled());
    EXPECT_TRUE(d.watch.isSilent());
    // Later verdicts are tries to reopen, never a second loss.
    for (std::size_t i = 1; i < said.size(); ++i) {
        EXPECT_EQ(said[i].second, Verdict::Reopen);
    }
}

TEST(AudioWatchTest, AFreshStreamMayTakeUpToFourSecondsForItsFirstBlock) {
    Driver d;
    EXPECT_TRUE(d.run(3900, 0).empty());
    const auto said = d.run(3900, 93);
    EXPECT_TRUE(said.empty());

    Driver never;
    const auto lost = never.run(4100, 0);
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].first - 100000, 4000u);
}

TEST(AudioWatchTest, AFrameThreadThatWasAwayIsNoEvidenceOfAStall) {
    Driver d;
    d.run(1000, 93);
    // One frame 5 s long (a machine suspended, a long load), no block seen across it.
    EXPECT_TRUE(d.run(5000, 0, 5000).empty());
    // The device answers again soon after: nothing to say.
    EXPECT_TRUE(d.run(3000, 93).empty());
    // But if it does not, the stall counts from the end of the gap.
    const std::uint64_t gapEnd = d.now;
    d.run(5000, 0, 5000);
    const auto said = d.run(3000, 0);
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said[0].second, Verdict::Lost);
    EXPECT_LT(said[0].first - gapEnd, 5000u + 1600u);
}

TEST(AudioWatchTest, TheBackendsWordIsLossAtOnceEvenWhileItCallsBack) {
    Driver d;
    d.run(1000, 93);
    d.backendLost = true;
    const auto said = d.run(16, 93);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].second, Verdict::Lost);
    EXPECT_FALSE(d.watch.stalled());
}

TEST(AudioWatchTest, TriesAgainAfterOneSecondThenWaitsTwiceAsLongUpToEight) {
    Driver d;
    d.backendLost = true;
    const std::uint64_t lostAt = d.run(16, 93).at(0).first;
    std::vector<std::uint64_t> waits;
    std::uint64_t previous = lostAt;
    for (int attempt = 0; attempt < 6; ++attempt) {
        const auto said = d.run(20000, 0);
        ASSERT_EQ(said.size(), 1u) << attempt;
        EXPECT_EQ(said[0].second, Verdict::Reopen);
        EXPECT_TRUE(d.watch.isReopening());
        // Nothing more is said while a reopen runs.
        EXPECT_TRUE(d.run(30000, 0).empty());
        waits.push_back((said[0].first - previous + 8) / 16 * 16);
        d.watch.reopenFailed(d.now);
        previous = d.now;
    }
    // Rounded to the 16 ms frames the checks come in.
    EXPECT_EQ(waits, (std::vector<std::uint64_t>{1008, 2000, 4000, 8000, 8000, 8000}));
}

TEST(AudioWatchTest, ACalmMomentTriesAtOnceButNotTwiceInASecond) {
    struct Case {
        const char* what;
        std::uint64_t afterFailureMs; // when the calm moment comes after a failed try
        bool triesAtOnce;
    };
    const Case cases[] = {
        {"long after the last try", 1500, true},
        {"just after the last try", 300, false},
    };
    for (const Case& c : cases) {
        Driver d;
        d.backendLost = true;
        d.run(16, 93);
        d.run(1100, 0); // the first timed try
        d.watch.reopenFailed(d.now);
        d.run(c.afterFailureMs, 0);
        d.watch.calmMoment();
        const auto said = d.run(16, 0);
        EXPECT_EQ(!said.empty() && said[0].second == Verdict::Reopen, c.triesAtOnce) << c.what;
    }

    // A calm moment before any try tries at once.
    Driver d;
    d.backendLost = true;
    d.run(16, 93);
    d.watch.calmMoment();
    const auto said = d.run(16, 0);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].second, Verdict::Reopen);
}

TEST(AudioWatchTest, AReopenedDeviceIsWatchedAfresh) {
    Driver d;
    d.backendLost = true;
    d.run(16, 93);
    d.run(1100, 0);
    ASSERT_TRUE(d.watch.isReopening());
    d.backendLost = false;
    d.watch.playing(d.now, d.beats);
    EXPECT_FALSE(d.watch.isSilent());
    EXPECT_TRUE(d.run(10000, 93).empty());
    // And a second loss is said again, and retried after one second once more.
    const auto said = d.run(5000, 0);
    ASSERT_GE(said.size(), 2u);
    EXPECT_EQ(said[0].second, Verdict::Lost);
    EXPECT_EQ(said[1].second, Verdict::Reopen);
    EXPECT_LE(said[1].first - said[0].first, 1016u);
}

TEST(AudioWatchTest, AWatchNeverStartedSaysNothing) {
    AudioWatch watch;
    watch.calmMoment();
    for (std::uint64_t t = 0; t < 20000; t += 16) {
        EXPECT_EQ(watch.check(t, 0, true), Verdict::Fine);
    }
    EXPECT_FALSE(watch.isSilent());
}

} // namespace
