/*
 * Checks that the high score and last score are read from a text file when the data object is
 * created and written back when it is destroyed. The tests therefore put the object in an inner
 * block and read the file after it closes. The fixture deletes the file before each test, and the
 * helpers read and write raw bytes so that byte order mark and line ends can be checked exactly.
 */
#include "GlintmereGlobalData.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

const std::string bom = "\xEF\xBB\xBF";

std::filesystem::path scoresFile() {
    return std::filesystem::path(GlintmereGlobalData::highScoresPath().toUtf8());
}

void writeRaw(const std::string& bytes) {
    std::filesystem::create_directories(scoresFile().parent_path());
    // Binary mode keeps the line ends as given, on any platform.
    std::ofstream out(scoresFile(), std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string readRaw() {
    std::ifstream in(scoresFile(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class GlintmereGlobalDataTest : public testing::Test {
protected:
    // remove_all accepts a missing file, so the first run needs no special case.
    void SetUp() override { std::filesystem::remove_all(scoresFile()); }
};

TEST_F(GlintmereGlobalDataTest, FirstStartHasZerosAndWritesThemAtExit) {
    ASSERT_FALSE(std::filesystem::exists(scoresFile()));
    {
        GlintmereGlobalData data;
        EXPECT_EQ(data.highScore, 0);
        EXPECT_EQ(data.lastScore, 0);
        EXPECT_EQ(data.counter.total(), 0);
    }
    EXPECT_EQ(readRaw(), bom + "0\n0\n");
}

TEST_F(GlintmereGlobalDataTest, ScoresSurviveARestart) {
    {
        GlintmereGlobalData data;
        data.highScore = 1234;
        data.lastScore = -5;
        data.counter.add(L"Enemy Killed", 3, true); // the run's counters are not kept
    }
    EXPECT_EQ(readRaw(), bom + "1234\n-5\n");
    GlintmereGlobalData again;
    EXPECT_EQ(again.highScore, 1234);
    EXPECT_EQ(again.lastScore, -5);
    EXPECT_EQ(again.counter.total(), 0);
}

struct FileCase {
    const char* what;
    std::string bytes;
    int highScore;
    int lastScore;
    // Counts lines without a leading number. Lines that are absent or too large are not among
    // them.
    int notNumbers; // lines the log should call out
};

// Adds parameters to the existing fixture, so the file is also deleted before each case.
class GlintmereGlobalDataFileTest : public GlintmereGlobalDataTest,
                                    public testing::WithParamInterface<FileCase> {};

TEST_P(GlintmereGlobalDataFileTest, ReadsWhatItCanAndWritesBackCleanly) {
    writeRaw(GetParam().bytes);
    // The log keeps growing across tests, so its length is noted and just the text added after
    // this point is searched.
    const std::size_t mark = TestEnvironment::logText().size();
    {
        GlintmereGlobalData data;
        EXPECT_EQ(data.highScore, GetParam().highScore);
        EXPECT_EQ(data.lastScore, GetParam().lastScore);
    }
    // Whatever was read, the file ends up with the mark and two plain numbers: "15 points" comes
    // back as 15.
    EXPECT_EQ(readRaw(), bom + std::to_string(GetParam().highScore) + "\n" +
                             std::to_string(GetParam().lastScore) + "\n");
    const std::string logged = TestEnvironment::logText().substr(mark);
    int complaints = 0;
    for (std::size_t at = logged.find("in highScores.txt is not a number"); at != std::string::npos;
         at = logged.find("in highScores.txt is not a number", at + 1)) {
        ++complaints;
    }
    EXPECT_EQ(complaints, GetParam().notNumbers) << logged;
}

// A number is taken from the start of a line and the rest ignored, so "-3abc" gives -3 but "x9"
// gives 0 and a log entry. Values beyond int stop at INT_MAX or INT_MIN without an entry. The
// noise case passes its length of 5 because its first byte is zero, which would otherwise end the
// string at once. The names go to the test runner unchanged, so they hold letters alone.
INSTANTIATE_TEST_SUITE_P(
    Files, GlintmereGlobalDataFileTest,
    testing::Values(FileCase{"TwoLines", bom + "120\n45\n", 120, 45, 0},
                    FileCase{"OneLine", bom + "77\n", 77, 0, 0}, FileCase{"Empty", bom, 0, 0, 0},
                    FileCase{"NoByteOrderMark", "8\n3\n", 8, 3, 0},
                    FileCase{"WindowsLineEnds", bom + "15\r\n6\r\n", 15, 6, 0},
                    FileCase{"Garbage", bom + "high\n??\n", 0, 0, 2},
                    FileCase{"GarbageFirstLineOnly", bom + "x9\n31\n", 0, 31, 1},
                    FileCase{"TrailingText", bom + "15 points\n-3abc\n", 15, -3, 0},
                    FileCase{"LeadingZeros", bom + "007\n0\n", 7, 0, 0},
                    FileCase{"LoneMinus", bom + "-\n-x\n", 0, 0, 2},
                    FileCase{"TooLarge", bom + "99999999999999999999\n-99999999999\n", INT_MAX,
                             INT_MIN, 0},
                    FileCase{"BinaryNoise", std::string("\x00\xff\xfe\n\x80", 5), 0, 0, 1}),
    [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.what); });

} // namespace
