// The record of a run: what a recorder puts in comes back out through the same handlers, and
// survives the file format bit for bit.
#include "replay/Replay.h"
#include "GameState.h"
#include "replay/ReplayFormat.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

float fromBits(std::uint32_t bits) {
    return std::bit_cast<float>(bits);
}

// Every kind of call, with arguments chosen to break a careless encoding.
Replay richReplay() {
    Replay replay;
    replay.drawingAreaSize = TwoFloats(1280.0f, 800.0f);
    replay.randomCounter = 0xFFFFFFFFu;
    replay.finalScore = std::numeric_limits<std::int32_t>::min();
    replay.update(3);
    replay.mouseMove(TwoFloats(-0.0f, fromBits(0x00000001u))); // the smallest denormal
    replay.mouseMove(TwoFloats(fromBits(0x7F7FFFFFu), 1e30f)); // the largest float
    replay.update();
    replay.mouseDown(1, TwoFloats(fromBits(0xFF7FFFFFu), -1e-40f));
    replay.mouseUp(-7, TwoFloats(fromBits(0x80000001u), 640.5f)); // a negative denormal
    replay.mouseWheel(true);
    replay.mouseWheel(false);
    replay.keyDown(L"Escape", L"Escape", 0);
    replay.keyUp(L"", std::wstring(3000, L'k') + L"\u00e9\u4e2d\U0001F600", 4);
    replay.keyDown(L"P1Up", std::wstring(1, static_cast<wchar_t>(0x7FFFFFFF)),
                   std::numeric_limits<int>::min());
    replay.joyAxis(L"P1Left", fromBits(0xBF7FFFFFu), 2147483647, -1);
    replay.focusChanged(false);
    replay.focusChanged(true);
    replay.update(100000);
    return replay;
}

std::vector<ReplayCall> callsOf(const Replay& replay) {
    return {replay.calls().begin(), replay.calls().end()};
}

Replay decodeOrFail(const std::string& bytes) {
    Replay out;
    std::string detail;
    EXPECT_EQ(ReplayFormat::decode(bytes, out, detail), ReplayFormat::Problem::None) << detail;
    return out;
}

TEST(Replay, ARichRecordComesBackBitForBit) {
    const Replay replay = richReplay();
    const Replay back = decodeOrFail(ReplayFormat::encode(replay));
    const std::vector<ReplayCall> calls = callsOf(replay);
    const std::vector<ReplayCall> backCalls = callsOf(back);
    ASSERT_EQ(calls.size(), replay.callCount());
    ASSERT_EQ(backCalls.size(), calls.size());
    for (std::size_t k = 0; k < calls.size(); ++k) {
        EXPECT_TRUE(backCalls[k] == calls[k]) << "call " << k;
    }
    EXPECT_TRUE(back == replay);
    EXPECT_EQ(back.frameCount(), 100004u);
    EXPECT_EQ(back.gameVersion, L"1.00");
    EXPECT_EQ(std::bit_cast<std::uint32_t>(backCalls[2].position.x), 0x7F7FFFFFu);
    EXPECT_TRUE(std::signbit(backCalls[1].position.x));
    EXPECT_EQ(backCalls[9].keyName.size(), 3003u);
    // A second trip gives the same bytes.
    EXPECT_EQ(ReplayFormat::encode(back), ReplayFormat::encode(replay));
}

TEST(Replay, TheBytesFollowTheDocumentedLayout) {
    Replay replay;
    replay.drawingAreaSize = TwoFloats(1280.0f, 720.0f);
    replay.randomCounter = 0x01020304u;
    replay.finalScore = -2;
    replay.update();
    replay.mouseMove(TwoFloats(1.0f, -0.0f));
    replay.keyDown(L"A", L"\u00e9", 1);
    replay.mouseWheel(true);
    replay.update(200);

    std::string expected("\x89GLR\r\n\x1A\n" // magic
                         "\x01\x00"          // format version
                         "\x46\x00\x00\x00"  // length, 70
                         "\x00\x00\xA0\x44"  // 1280.0f
                         "\x00\x00\x34\x44"  // 720.0f
                         "\x04\x03\x02\x01"  // random counter
                         "\xC9\x00\x00\x00"  // 201 frames
                         "\xFE\xFF\xFF\xFF"  // score -2
                         "\x05\x00\x00\x00"  // five calls
                         "\x04"
                         "1.00"                                 // game version
                         "\x00\x01"                             // one update
                         "\x01\x00\x00\x80\x3F\x00\x00\x00\x80" // mouseMove 1, -0
                         "\x05\x01"
                         "A"
                         "\x01\xE9\x01\x02" // keyDown "A", "e-acute", Ctrl
                         "\x04\x01"         // wheel down
                         "\x00\xC8\x01",    // 200 updates
                         66);
    const auto crc =
        static_cast<std::uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(expected.data()), 66));
    for (int k = 0; k < 4; ++k) {
        expected.push_back(static_cast<char>((crc >> (8 * k)) & 0xFFu));
    }
    EXPECT_EQ(ReplayFormat::encode(replay), expected);
    EXPECT_TRUE(decodeOrFail(expected) == replay);
}

TEST(Replay, ARandomAdvanceIsKindNineWithAVarintAndNoneIsKeptForZero) {
    Replay replay;
    replay.drawingAreaSize = TwoFloats(1280.0f, 720.0f);
    replay.randomAdvance(0);
    replay.randomAdvance(300);
    ASSERT_EQ(replay.calls().size(), 1u);
    const std::string bytes = ReplayFormat::encode(replay);
    // The call sits just before the checksum.
    EXPECT_EQ(bytes.substr(bytes.size() - 4 - 3, 3), std::string("\x09\xAC\x02", 3));
    EXPECT_TRUE(decodeOrFail(bytes) == replay);
    EXPECT_EQ(replay.frameCount(), 0u);
    // A counter that went back by one: the largest varint.
    replay.randomAdvance(0xFFFFFFFFu);
    const Replay back = decodeOrFail(ReplayFormat::encode(replay));
    ASSERT_EQ(back.callCount(), 2u);
    EXPECT_EQ(callsOf(back)[1].advance, 0xFFFFFFFFu);
}

TEST(Replay, EqualityComparesFloatsByTheirBits) {
    Replay a;
    Replay b;
    a.mouseMove(TwoFloats(0.0f, 1.0f));
    b.mouseMove(TwoFloats(-0.0f, 1.0f));
    EXPECT_FALSE(a == b);
    Replay c;
    Replay d;
    c.mouseMove(TwoFloats(fromBits(0x7FC00001u), 1.0f));
    d.mouseMove(TwoFloats(fromBits(0x7FC00001u), 1.0f));
    EXPECT_TRUE(c == d);
}

TEST(Replay, UpdatesInARowAreCountedTogetherAndNeverOverflow) {
    Replay replay;
    EXPECT_TRUE(replay.update());
    EXPECT_TRUE(replay.update(4));
    replay.mouseWheel(true);
    EXPECT_TRUE(replay.update());
    ASSERT_EQ(replay.callCount(), 3u);
    EXPECT_EQ(callsOf(replay)[0].updates, 5u);
    EXPECT_EQ(replay.frameCount(), 6u);

    EXPECT_FALSE(replay.update(0));
    EXPECT_TRUE(replay.update(std::numeric_limits<std::uint32_t>::max() - 6));
    EXPECT_FALSE(replay.update());
    EXPECT_EQ(replay.frameCount(), std::numeric_limits<std::uint32_t>::max());
    EXPECT_EQ(replay.callCount(), 3u);
}

// A state that records what reaches it into a replay of its own, as a recorder would.
class RecordingState : public GameState {
public:
    RecordingState() : GameState(nullptr, nullptr) {}
    void update() override { seen.update(); }
    void draw(std::shared_ptr<Drawer>) override {}
    void keyDown(const std::wstring& a, const std::wstring& k, int m) override {
        seen.keyDown(a, k, m);
    }
    void keyUp(const std::wstring& a, const std::wstring& k, int m) override {
        seen.keyUp(a, k, m);
    }
    void mouseDown(int b, const TwoFloats& p) override { seen.mouseDown(b, p); }
    void mouseUp(int b, const TwoFloats& p) override { seen.mouseUp(b, p); }
    void mouseMove(const TwoFloats& p) override { seen.mouseMove(p); }
    void mouseWheel(bool down) override { seen.mouseWheel(down); }
    void joyAxis(const std::wstring& a, float v, int j, int x) override {
        seen.joyAxis(a, v, j, x);
    }
    void focusChanged(bool focused) override { seen.focusChanged(focused); }
    std::wstring getName() const override { return L"RecordingState"; }

    Replay seen;
};

TEST(Replay, APlayerFeedsTheCallsBackThroughTheStatesHandlers) {
    const Replay replay = richReplay();
    RecordingState state;
    for (const ReplayCall& call : replay.calls()) {
        if (call.kind == ReplayCall::Kind::Updates) {
            for (std::uint32_t k = 0; k < call.updates; ++k) {
                state.update();
            }
        } else {
            call.deliverTo(state);
        }
    }
    state.seen.drawingAreaSize = replay.drawingAreaSize;
    state.seen.randomCounter = replay.randomCounter;
    state.seen.finalScore = replay.finalScore;
    EXPECT_TRUE(state.seen == replay);
}

TEST(Replay, SeveralMinutesOfMouseMovesStayWellUnderAMegabyte) {
    Replay replay;
    replay.drawingAreaSize = TwoFloats(1280.0f, 720.0f);
    const int frames = 10 * 60 * 60; // ten minutes at 60 frames a second
    for (int k = 0; k < frames; ++k) {
        replay.mouseMove(TwoFloats(640.0f + static_cast<float>(k % 500) * 0.37f, 360.25f));
        replay.update();
    }
    const std::size_t bytes = ReplayFormat::encode(replay).size();
    EXPECT_LT(bytes, 500'000u) << bytes;
}

// A run records for as long as it lasts: its calls are kept as the file holds them, so the
// memory is the file's size and at most a block more, and every call comes back in order,
// across the blocks' edges, through a copy and through the file too.
TEST(Replay, ARunTakesTheMemoryOfItsFileAndNoMore) {
    Replay replay;
    replay.drawingAreaSize = TwoFloats(1280.0f, 720.0f);
    // Texts make calls of many lengths, so some straddle two blocks.
    const std::size_t moves = 3 * ReplayBytes::blockSize / 9 + 7;
    for (std::size_t k = 0; k < moves; ++k) {
        replay.mouseMove(TwoFloats(static_cast<float>(k), 1.0f));
        if (k % 1000 == 0) {
            replay.keyDown(L"P1Up", std::wstring(k % 7 + 1, L'x'), 0);
        }
        replay.update();
    }
    replay.update(3);
    const std::string file = ReplayFormat::encode(replay);
    EXPECT_EQ(file.size(), replay.fileSize());
    EXPECT_GT(replay.memoryUsed(), file.size() / 2);
    EXPECT_LE(replay.memoryUsed(), file.size() + ReplayBytes::blockSize + sizeof(Replay));

    std::size_t k = 0;
    std::size_t moved = 0;
    for (const ReplayCall& call : replay.calls()) {
        if (call.kind == ReplayCall::Kind::MouseMove) {
            EXPECT_EQ(call.position.x, static_cast<float>(moved)) << "call " << k;
            ++moved;
        }
        ++k;
    }
    EXPECT_EQ(moved, moves);
    EXPECT_EQ(k, replay.callCount());
    EXPECT_EQ(callsOf(replay).back().updates, 4u);

    Replay copy = replay;
    EXPECT_TRUE(copy == replay);
    EXPECT_LE(copy.memoryUsed(), replay.memoryUsed());
    copy.update();
    EXPECT_EQ(copy.callCount(), replay.callCount());
    EXPECT_EQ(callsOf(copy).back().updates, 5u);
    EXPECT_FALSE(copy == replay);
    const Replay back = decodeOrFail(file);
    EXPECT_TRUE(back == replay);
    EXPECT_EQ(ReplayFormat::encode(back), file);
    EXPECT_LE(back.memoryUsed(), file.size() + ReplayBytes::blockSize + sizeof(Replay));
}

// Playing stops at the last run of updates: the calls after it left the run.
TEST(Replay, ThePlayedCallsEndWithTheLastUpdates) {
    Replay replay;
    replay.drawingAreaSize = TwoFloats(1280.0f, 720.0f);
    EXPECT_EQ(replay.playedCalls(), 0u);
    replay.mouseMove(TwoFloats(1.0f, 2.0f));
    replay.update(2);
    replay.mouseMove(TwoFloats(3.0f, 4.0f));
    replay.update();
    replay.update();
    EXPECT_EQ(replay.playedCalls(), 4u);
    replay.keyDown(L"Escape", L"Escape", 0);
    EXPECT_EQ(replay.playedCalls(), 4u);
    EXPECT_EQ(replay.callCount(), 5u);
    const Replay back = decodeOrFail(ReplayFormat::encode(replay));
    EXPECT_EQ(back.playedCalls(), 4u);
}

} // namespace
