/*
 * Checks that pruneDebugLogs cuts a folder of logs down to a given number, ranked by the number in
 * the name. Each test fills its own folder, prunes it with the name of the current log, which need
 * not exist on disk, and compares the whole set of names left. The current log takes one of the
 * kept places, so at most keep - 1 others remain.
 */
#include "helper/LogPruning.h"

#include "HelperTestTools.h"
#include "helper/Utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using helpertest::readBytes;
using helpertest::writeBytes;

std::string logName(long long seconds) {
    return "OrliskDebugFile-" + std::to_string(seconds) + ".txt";
}

// Files that look like logs at a glance but are not ours to remove.
const std::vector<std::string> kForeignFiles = {"notes.txt",
                                                "OrliskDebugFile-.txt",
                                                "OrliskDebugFile-12ab.txt",
                                                "OrliskDebugFile-1.txt.bak",
                                                "orliskdebugfile-1.txt",
                                                "OrliskDebugFile-1.log",
                                                "keyconfig.txt"};

class LogPruningTest : public testing::Test {
protected:
    void SetUp() override {
        // In the parameterised cases the test's name ends in "/0", "/1" and so on, so each case
        // gets a subfolder and create_directories has to make both levels.
        folder = TestEnvironment::root() + "/logs-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Logs for seconds first .. first + count - 1, written newest first so that the files'
    // times say the opposite of their names.
    void writeLogs(long long first, int count) {
        for (long long s = first + count - 1; s >= first; --s) {
            writeBytes(folder + "/" + logName(s), "log " + std::to_string(s));
        }
    }
    std::set<std::string> names() const {
        std::set<std::string> found;
        // Lists folders as well as files, which is how the folder with a log's name shows up in
        // the comparison.
        for (const auto& entry : fs::directory_iterator(folder)) {
            found.insert(entry.path().filename().string());
        }
        return found;
    }
    int prune(const std::string& currentName, int keep = kDebugLogsKept) {
        return pruneDebugLogs(FilePath(utf8::decode(folder)), utf8::decode(currentName), keep);
    }

    std::string folder;
};

TEST_F(LogPruningTest, KeepsTheNewestByTheNumberInTheNameAndNothingElseIsTouched) {
    // 990 .. 1014: sorting the names as text would keep the wrong ones.
    writeLogs(990, 25);
    for (const std::string& name : kForeignFiles) {
        writeBytes(folder + "/" + name, "foreign");
    }
    // A folder whose name fits a log with the lowest number. It would be the first to go if
    // folders were counted, yet it must stay.
    fs::create_directory(folder + "/" + logName(1));

    // Of the 25 logs 6 go and 19 stay, 996 to 1014; with this run's 1015, not yet written, that
    // makes 20.
    EXPECT_EQ(prune(logName(1015)), 6);

    std::set<std::string> expected(kForeignFiles.begin(), kForeignFiles.end());
    expected.insert(logName(1));
    for (long long s = 996; s <= 1014; ++s) {
        expected.insert(logName(s));
    }
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(readBytes(folder + "/notes.txt"), "foreign");
}

struct PruneCase {
    const char* what;
    int existing;      // logs for seconds 100 .. 100 + existing - 1
    long long current; // this run's log
    int keep;
    std::set<long long> left;
};

class LogPruningCases : public LogPruningTest, public testing::WithParamInterface<PruneCase> {};

TEST_P(LogPruningCases, LeavesTheExpectedLogs) {
    const PruneCase& c = GetParam();
    writeLogs(100, c.existing);
    prune(logName(c.current), c.keep);
    std::set<std::string> expected;
    for (long long s : c.left) {
        expected.insert(logName(s));
    }
    EXPECT_EQ(names(), expected) << c.what;
}

// Both ends are included, so range(100, 109) holds ten numbers.
std::set<long long> range(long long first, long long last) {
    std::set<long long> values;
    for (long long s = first; s <= last; ++s) {
        values.insert(s);
    }
    return values;
}

// Where the current name exists, it is counted once: 100 to 124 are 25 logs, and keeping 20 leaves
// 105 to 124. Where its number is the smallest, it still takes a place: with keep 3 and the
// current 50, only 103 and 104 stay.
INSTANTIATE_TEST_SUITE_P(
    Logs, LogPruningCases,
    testing::Values(PruneCase{"fewer than kept: nothing goes", 10, 200, 20, range(100, 109)},
                    PruneCase{"exactly kept with this run's: nothing goes", 19, 200, 20,
                              range(100, 118)},
                    PruneCase{"one too many: the oldest goes", 20, 200, 20, range(101, 119)},
                    // A second start within the same second reuses its name: that file stays.
                    PruneCase{"this run's name already exists", 25, 124, 20, range(105, 124)},
                    // A clock set back: this run's log is still the one kept.
                    PruneCase{"this run's number is the smallest", 5, 50, 3, range(103, 104)},
                    PruneCase{"keep 1 leaves only this run's", 5, 200, 1, {}}));

TEST_F(LogPruningTest, AMissingFolderIsNoError) {
    // The result counts removed files, so a folder that is not there gives 0.
    EXPECT_EQ(pruneDebugLogs(FilePath(utf8::decode(folder + "/missing")), L"x", 20), 0);
}

} // namespace
