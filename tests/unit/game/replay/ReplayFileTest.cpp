// Replay files: where they live, every reason a file is refused (with its log line and the
// short note a screen shows), and the atomic save with each of its steps failing.
#include "replay/ReplayFile.h"
#include "../../helper/HelperTestTools.h"
#include "TestEnvironment.h"
#include "helper/AtomicFile.h"
#include "helper/Crc32.h"
#include "replay/Replay.h"
#include "replay/ReplayFormat.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Problem = ReplayFormat::Problem;

const TwoFloats area(1280.0f, 720.0f);

// Offsets in the layout of version 1.
constexpr std::size_t versionAt = 8;
constexpr std::size_t widthAt = 14;
constexpr std::size_t framesAt = 26;
constexpr std::size_t callCountAt = 34;
constexpr std::size_t firstCallAt = 43; // after the game version "1.00"

Replay smallReplay() {
    Replay replay;
    replay.drawingAreaSize = area;
    replay.randomCounter = 1234;
    replay.finalScore = 17;
    replay.update(2);
    replay.mouseMove(TwoFloats(100.0f, 200.0f));
    replay.keyDown(L"Action", L"Space", 0);
    replay.update();
    return replay;
}

void putU32(std::string& bytes, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) {
        bytes[at + k] = static_cast<char>((v >> (8 * k)) & 0xFFu);
    }
}

// A file whose checksum and length agree with its bytes again after an edit.
std::string resealed(std::string bytes) {
    putU32(bytes, 10, static_cast<std::uint32_t>(bytes.size()));
    putU32(bytes, bytes.size() - 4,
           Crc32::update(0, std::string_view(bytes).substr(0, bytes.size() - 4)));
    return bytes;
}

void writeRaw(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

struct Refusal {
    const char* name;
    // Makes the file's bytes from a good file's.
    std::string (*make)(const std::string& good);
    Problem problem;
    // Part of the log line's reason.
    const char* logged;
};

const Refusal refusals[] = {
    {"Empty", [](const std::string&) { return std::string(); }, Problem::Truncated,
     "it ends within its header, after 0 bytes"},
    {"CutInTheHeader", [](const std::string& g) { return g.substr(0, 12); }, Problem::Truncated,
     "it ends within its header, after 12 bytes"},
    {"CutInTheCalls", [](const std::string& g) { return g.substr(0, g.size() - 5); },
     Problem::Truncated, "it ends after 70 of its 75 bytes"},
    {"AnotherMagic", [](const std::string& g) { return "\x89PNG\r\n\x1A\n" + g.substr(8); },
     Problem::NotAReplay, "it does not start as a replay file does"},
    {"Text", [](const std::string&) { return std::string("hello, world\n"); }, Problem::NotAReplay,
     "it does not start as a replay file does"},
    {"AnotherVersion",
     [](const std::string& g) {
         std::string b = g;
         b[versionAt] = 2;
         return resealed(b);
     },
     Problem::OtherVersion, "its format version is 2, this game reads version 1"},
    // Any window's shape plays; an area no window has is refused before its calls are read.
    {"ADrawingAreaOfNoHeight",
     [](const std::string& g) {
         std::string b = g;
         putU32(b, widthAt + 4, std::bit_cast<std::uint32_t>(0.0f));
         return resealed(b);
     },
     Problem::OtherDrawingArea, "recorded in a drawing area of 1280x0, which no window has"},
    {"ADrawingAreaTooWide",
     [](const std::string& g) {
         std::string b = g;
         putU32(b, widthAt, std::bit_cast<std::uint32_t>(1e9f));
         return resealed(b);
     },
     Problem::OtherDrawingArea, "recorded in a drawing area of 1e+09x720, which no window has"},
    {"ADrawingAreaOfNaN",
     [](const std::string& g) {
         std::string b = g;
         putU32(b, widthAt, std::bit_cast<std::uint32_t>(std::nanf("")));
         return resealed(b);
     },
     Problem::OtherDrawingArea, "which no window has"},
    {"ANegativeDrawingArea",
     [](const std::string& g) {
         std::string b = g;
         putU32(b, widthAt + 4, std::bit_cast<std::uint32_t>(-720.0f));
         return resealed(b);
     },
     Problem::OtherDrawingArea, "which no window has"},
    {"AFlippedBit",
     [](const std::string& g) {
         std::string b = g;
         b[firstCallAt + 3] ^= 0x10;
         return b;
     },
     Problem::Checksum, "its checksum is "},
    {"BytesAfterTheEnd", [](const std::string& g) { return g + "x"; }, Problem::Inconsistent,
     "it has 76 bytes where its header says 75"},
    {"MoreCallsThanBytes",
     [](const std::string& g) {
         std::string b = g;
         putU32(b, callCountAt, 0xFFFFFFF0u);
         return resealed(b);
     },
     Problem::Inconsistent, "calls cannot fit in its"},
    {"OneCallMissing",
     [](const std::string& g) {
         std::string b = g;
         putU32(b, callCountAt, 3);
         return resealed(b);
     },
     Problem::Inconsistent, "bytes follow its 3 calls"},
    {"OneCallTooMany",
     [](const std::string& g) {
         std::string b = g;
         putU32(b, callCountAt, 5);
         return resealed(b);
     },
     Problem::Inconsistent, "call 4 of 5"},
    {"FramesThatDoNotAddUp",
     [](const std::string& g) {
         std::string b = g;
         putU32(b, framesAt, 4);
         return resealed(b);
     },
     Problem::Inconsistent, "its header counts 4 frames, its calls 3"},
    {"AnUnknownKind",
     [](const std::string& g) {
         std::string b = g;
         b[firstCallAt] = ReplayCall::lastKind + 1;
         return resealed(b);
     },
     Problem::Inconsistent, "call 0 of 4, at byte 43, does not parse"},
    {"NoUpdatesInARun",
     [](const std::string& g) {
         std::string b = g;
         b[firstCallAt + 1] = 0;
         return resealed(b);
     },
     Problem::Inconsistent, "call 0 of 4"},
    {"ANameLongerThanTheFile",
     [](const std::string& g) {
         std::string b = g;
         b[firstCallAt + 2 + 9 + 1] = 0x7F; // the action's length
         return resealed(b);
     },
     Problem::Inconsistent, "call 2 of 4"},
    {"TooLarge",
     [](const std::string& g) { return g + std::string(ReplayFormat::largestFile, '\0'); },
     Problem::TooLarge, "more than the 4194304 bytes a replay may have"},
    // Numbers that are not finite would reach the game as they stand.
    {"APointerAtNaN",
     [](const std::string&) {
         Replay r = smallReplay();
         r.mouseMove(TwoFloats(std::nanf(""), 300.0f));
         r.update();
         return ReplayFormat::encode(r);
     },
     Problem::Inconsistent, "call 4 of 6, at byte 71, has a number that is not finite"},
    {"AClickAtInfinity",
     [](const std::string&) {
         Replay r = smallReplay();
         r.mouseDown(1, TwoFloats(10.0f, std::numeric_limits<float>::infinity()));
         r.update();
         return ReplayFormat::encode(r);
     },
     Problem::Inconsistent, "has a number that is not finite"},
    {"AStickTiltedWithoutEnd",
     [](const std::string&) {
         Replay r = smallReplay();
         r.joyAxis(L"Horizontal", -std::numeric_limits<float>::infinity(), 0, 0);
         r.update();
         return ReplayFormat::encode(r);
     },
     Problem::Inconsistent, "has a number that is not finite"},
};

class ReplayRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(ReplayRefusal, IsLoggedWithItsReasonAndLeavesTheRecordAlone) {
    const std::string good = ReplayFormat::encode(smallReplay());
    ASSERT_EQ(good.size(), 75u);
    const fs::path file = fs::path(TestEnvironment::root()) / "bad.glr";
    writeRaw(file, GetParam().make(good));

    Replay out;
    out.finalScore = 99; // must stay as it was
    const Replay before = out;
    std::wstring reason;
    helpertest::LogWatch log;
    EXPECT_FALSE(ReplayFile::read(FilePath(file.wstring()), out, reason));
    EXPECT_TRUE(out == before);
    EXPECT_EQ(reason, ReplayFormat::describe(GetParam().problem));
    EXPECT_FALSE(reason.empty());
    const std::string expected = "Replay: Refused " + file.string() + ": ";
    EXPECT_NE(log.added().find(expected), std::string::npos) << log.added();
    EXPECT_NE(log.added().find(GetParam().logged), std::string::npos) << log.added();

    // The header alone (what the title reads) refuses what its bytes show, with the same
    // reason, and leaves the rest for the whole read.
    const Problem p = GetParam().problem;
    const bool inTheHeader = p == Problem::TooLarge || p == Problem::NotAReplay ||
                             p == Problem::Truncated || p == Problem::OtherVersion ||
                             p == Problem::OtherDrawingArea ||
                             std::string(GetParam().name) == "BytesAfterTheEnd";
    ReplayFormat::Header header;
    header.finalScore = 99;
    std::wstring headerReason;
    helpertest::LogWatch headerLog;
    EXPECT_EQ(ReplayFile::readHeader(FilePath(file.wstring()), header, headerReason), !inTheHeader);
    if (inTheHeader) {
        EXPECT_EQ(header.finalScore, 99);
        EXPECT_EQ(headerReason, reason);
        EXPECT_NE(headerLog.added().find(GetParam().logged), std::string::npos)
            << headerLog.added();
    } else {
        EXPECT_TRUE(headerLog.added().empty()) << headerLog.added();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplayRefusal, testing::ValuesIn(refusals),
                         [](const testing::TestParamInfo<Refusal>& info) {
                             return std::string(info.param.name);
                         });

TEST(ReplayFile, TheHeaderGivesTheScoreFramesAndStoredChecksum) {
    const Replay replay = smallReplay();
    const std::string bytes = ReplayFormat::encode(replay);
    const fs::path file = fs::path(TestEnvironment::root()) / "good.glr";
    writeRaw(file, bytes);
    ReplayFormat::Header header;
    std::wstring reason;
    ASSERT_TRUE(ReplayFile::readHeader(FilePath(file.wstring()), header, reason));
    EXPECT_EQ(header.finalScore, 17);
    EXPECT_EQ(header.frames, 3u);
    EXPECT_EQ(header.randomCounter, 1234u);
    EXPECT_EQ(header.callCount, 4u);
    EXPECT_EQ(header.length, bytes.size());
    EXPECT_EQ(header.checksum, Crc32::update(0, std::string_view(bytes).substr(0, 71)));
}

TEST(ReplayFile, ReadsRunsRecordedInAnyWindowsShape) {
    // 16:10, 4:3, a 32:9 screen, a portrait one, and the sides at their limits.
    for (const TwoFloats shape :
         {TwoFloats(1280.0f, 800.0f), TwoFloats(1280.0f, 960.0f), TwoFloats(1280.0f, 360.0f),
          TwoFloats(1280.0f, 2275.5557f),
          TwoFloats(ReplayFormat::smallestSide, ReplayFormat::largestSide)}) {
        Replay replay = smallReplay();
        replay.drawingAreaSize = shape;
        const fs::path file = fs::path(TestEnvironment::root()) / "shape.glr";
        writeRaw(file, ReplayFormat::encode(replay));
        Replay back;
        std::wstring reason;
        EXPECT_TRUE(ReplayFile::read(FilePath(file.wstring()), back, reason))
            << shape.x << "x" << shape.y << ": " << std::string(reason.begin(), reason.end());
        EXPECT_TRUE(back == replay);
    }
}

TEST(ReplayFile, AMissingFileIsRefusedToo) {
    // Runs ended earlier in this process keep their replays.
    std::filesystem::remove_all(ReplayFile::folder().toUtf8());
    Replay out;
    std::wstring reason;
    helpertest::LogWatch log;
    EXPECT_FALSE(ReplayFile::read(ReplayFile::bestPath(), out, reason));
    EXPECT_EQ(reason, L"The replay could not be read.");
    EXPECT_NE(log.added().find("Replay: Refused " + ReplayFile::bestPath().toUtf8() +
                               ": No such file or directory"),
              std::string::npos)
        << log.added();
}

TEST(ReplayFile, AFifoIsRefusedWithoutWaitingForAWriter) {
    const fs::path fifo = fs::path(TestEnvironment::root()) / "fifo.glr";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto result = std::make_shared<std::promise<bool>>();
    std::future<bool> done = result->get_future();
    std::wstring reason;
    helpertest::LogWatch log;
    std::thread reader([result, &fifo, &reason] {
        Replay out;
        result->set_value(ReplayFile::read(FilePath(fifo.wstring()), out, reason));
    });
    const bool answered = done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!answered) {
        // A blocked open returns once a writer comes.
        ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
    }
    reader.join();
    ASSERT_TRUE(answered) << "reading a FIFO waited for a writer";
    EXPECT_FALSE(done.get());
    EXPECT_EQ(reason, L"The replay could not be read.");
    EXPECT_NE(log.added().find(": it is not a regular file"), std::string::npos) << log.added();
}

TEST(ReplayFile, LivesInTheDataFolder) {
    const std::string home = TestEnvironment::root() + "/home";
    {
        helpertest::EnvOverride data("XDG_DATA_HOME", "/elsewhere/data");
        EXPECT_EQ(ReplayFile::bestPath().toUtf8(), "/elsewhere/data/Glintmere/replays/best.glr");
        EXPECT_EQ(ReplayFile::lastPath().toUtf8(), "/elsewhere/data/Glintmere/replays/last.glr");
    }
    for (const char* unusable : {"", "relative/data"}) {
        helpertest::EnvOverride data("XDG_DATA_HOME", std::string(unusable));
        EXPECT_EQ(ReplayFile::bestPath().toUtf8(),
                  home + "/.local/share/Glintmere/replays/best.glr");
    }
}

TEST(ReplayFile, SavesIntoAFolderItMakesAndReadsBackEqual) {
    fs::remove_all(TestEnvironment::root() + "/home/.local/share");
    const Replay replay = smallReplay();
    ASSERT_TRUE(ReplayFile::write(replay, ReplayFile::lastPath()));
    Replay again = smallReplay();
    again.finalScore = 18;
    ASSERT_TRUE(ReplayFile::write(again, ReplayFile::lastPath()));

    Replay back;
    std::wstring reason;
    ASSERT_TRUE(ReplayFile::read(ReplayFile::lastPath(), back, reason));
    EXPECT_TRUE(back == again);
    EXPECT_TRUE(reason.empty());
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(ReplayFile::folder().toUtf8())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"last.glr"});
}

TEST(ReplayFile, AFolderThatCannotBeMadeIsLoggedAndTheGameGoesOn) {
    const std::string blocker = TestEnvironment::root() + "/a-file";
    writeRaw(blocker, "not a folder");
    helpertest::EnvOverride data("XDG_DATA_HOME", blocker);
    helpertest::LogWatch log;
    EXPECT_FALSE(ReplayFile::write(smallReplay(), ReplayFile::bestPath()));
    EXPECT_NE(log.added().find("Replay: Could not create the folder " + blocker +
                               "/Glintmere/replays: Not a directory; the replay is not saved"),
              std::string::npos)
        << log.added();
}

struct SaveStep {
    const char* step;
    bool saved;
};

class ReplaySaveStep : public testing::TestWithParam<SaveStep> {
protected:
    void TearDown() override { AtomicFile::stepAllowed = nullptr; }
    static const char* stepToFail;
};
const char* ReplaySaveStep::stepToFail = nullptr;

TEST_P(ReplaySaveStep, AFailingStepLogsAndKeepsTheOldReplay) {
    fs::remove_all(ReplayFile::folder().toUtf8());
    const FilePath path = ReplayFile::bestPath();
    const Replay old = smallReplay();
    ASSERT_TRUE(ReplayFile::write(old, path));
    Replay better = smallReplay();
    better.finalScore = 5000;

    stepToFail = GetParam().step;
    AtomicFile::stepAllowed = [](const char* step) { return std::string(step) != stepToFail; };
    helpertest::LogWatch log;
    EXPECT_EQ(ReplayFile::write(better, path), GetParam().saved);
    AtomicFile::stepAllowed = nullptr;

    Replay back;
    std::wstring reason;
    ASSERT_TRUE(ReplayFile::read(path, back, reason));
    EXPECT_TRUE(back == (GetParam().saved ? better : old));
    if (!GetParam().saved) {
        EXPECT_NE(log.added().find(std::string("Replay: Could not ") + GetParam().step + " " +
                                   path.toUtf8() + "."),
                  std::string::npos)
            << log.added();
        EXPECT_NE(log.added().find("; the replay is not saved"), std::string::npos);
    }
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry :
         fs::directory_iterator(ReplayFile::folder().toUtf8())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1u); // no temporary left behind
}

INSTANTIATE_TEST_SUITE_P(Steps, ReplaySaveStep,
                         testing::Values(SaveStep{"create", false}, SaveStep{"write", false},
                                         SaveStep{"sync", false}, SaveStep{"rename", false},
                                         SaveStep{"syncFolder", true}),
                         [](const testing::TestParamInfo<SaveStep>& info) {
                             return std::string(info.param.step);
                         });

} // namespace

namespace {

// Writes a run with that score among the kept ones, ended at second when of the day.
void keep(int score, std::time_t when, bool expectKept) {
    Replay replay = smallReplay();
    replay.finalScore = score;
    EXPECT_EQ(ReplayFile::keepAmongBest(replay, when), expectKept) << "score " << score;
}

std::vector<int> keptScores() {
    std::vector<int> scores;
    for (const FilePath& path : ReplayFile::keptRunPaths()) {
        Replay replay;
        std::wstring reason;
        EXPECT_TRUE(ReplayFile::read(path, replay, reason));
        scores.push_back(replay.finalScore);
    }
    return scores;
}

TEST(ReplayFile, TheTenBestRunsAreKeptAndTheLowestGoes) {
    fs::remove_all(ReplayFile::folder().toUtf8());
    const std::time_t day = 1'800'000'000;
    for (int k = 0; k < 10; ++k) {
        keep(100 + 10 * k, day + k, true);
    }
    EXPECT_EQ(keptScores(), (std::vector<int>{190, 180, 170, 160, 150, 140, 130, 120, 110, 100}));
    const struct {
        int score;
        bool kept;
        std::vector<int> after;
    } cases[] = {
        // Equal to the lowest: the older run stays.
        {100, false, {190, 180, 170, 160, 150, 140, 130, 120, 110, 100}},
        {105, true, {190, 180, 170, 160, 150, 140, 130, 120, 110, 105}},
        {500, true, {500, 190, 180, 170, 160, 150, 140, 130, 120, 110}},
        {-3, false, {500, 190, 180, 170, 160, 150, 140, 130, 120, 110}},
        // Two runs ending within the same second keep a file each.
        {150, true, {500, 190, 180, 170, 160, 150, 150, 140, 130, 120}},
        {150, true, {500, 190, 180, 170, 160, 150, 150, 150, 140, 130}},
    };
    for (const auto& c : cases) {
        keep(c.score, day + 100, c.kept);
        EXPECT_EQ(keptScores(), c.after) << "after " << c.score;
    }
    // Of the three 150s the older run comes first, then the two of one second in order.
    const std::vector<FilePath> paths = ReplayFile::keptRunPaths();
    EXPECT_FALSE(paths[6].toUtf8().ends_with("-150-2.glr")) << paths[6].toUtf8();
    EXPECT_TRUE(paths[6].toUtf8().ends_with("-150.glr")) << paths[6].toUtf8();
    EXPECT_TRUE(paths[7].toUtf8().ends_with("-150-2.glr")) << paths[7].toUtf8();
    // best.glr and last.glr, and names that only look like kept runs, are left alone.
    ASSERT_TRUE(ReplayFile::write(smallReplay(), ReplayFile::bestPath()));
    writeRaw(ReplayFile::folder().toUtf8() + "/best-not-a-replay.glr", "hello");
    keep(1000, day + 200, true);
    EXPECT_EQ(keptScores(), (std::vector<int>{1000, 500, 190, 180, 170, 160, 150, 150, 150, 140}));
    EXPECT_TRUE(fs::exists(ReplayFile::bestPath().toUtf8()));
    EXPECT_TRUE(fs::exists(ReplayFile::folder().toUtf8() + "/best-not-a-replay.glr"));
    const std::string first = FilePath(ReplayFile::keptRunPaths()[0]).toUtf8();
    EXPECT_NE(first.find("/best-"), std::string::npos) << first;
    EXPECT_TRUE(first.ends_with("-1000.glr")) << first;
}

} // namespace
