// Writing "highScores.txt": the bytes are those a UTF8File writes, and whatever goes wrong
// while they are written (a failing call, an unwritable folder, a kill), the file afterwards
// holds either the old scores or the new ones.
#include "GlintmereGlobalData.h"
#include "TestEnvironment.h"
#include "helper/AtomicFile.h"
#include "helper/DebugFile.h"
#include "helper/UTF8File.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The three bytes of the UTF-8 byte order mark. It has to stay above oldBytes, because constants
// in one file are initialised from top to bottom and oldBytes is built from it.
const std::string bom = "\xEF\xBB\xBF";
// High score first, last score second, each ended by a newline: 5000 and 12.
const std::string oldBytes = bom + "5000\n12\n";

fs::path scoresFile() {
    return fs::path(GlintmereGlobalData::highScoresPath().toUtf8());
}

// Creates the folder first, since an ofstream makes no folders and SetUp has just removed this
// one. Binary mode keeps newlines as single bytes, and the stream closes on return, so the bytes
// can be read back at once.
void writeRaw(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A missing file comes back as an empty string, so a lost score file shows up as a failed
// comparison and not as an exception.
std::string readRaw(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every name in the scores' folder, sorted.
std::vector<std::string> folderEntries() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(scoresFile().parent_path())) {
        names.push_back(entry.path().filename().string());
    }
    // A directory_iterator gives names in no fixed order; sorting makes the list comparable with
    // ==.
    std::sort(names.begin(), names.end());
    return names;
}

// AtomicFile::stepAllowed is one hook for the whole process. It is cleared before and after every
// test, so a step stopped in one test cannot stop the saves of the next.
class HighScoreSave : public testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(scoresFile().parent_path());
        AtomicFile::stepAllowed = nullptr;
    }
    void TearDown() override { AtomicFile::stepAllowed = nullptr; }

    // Saves high and last over a file that held oldBytes.
    static void saveOverOld(int high, int last) {
        // No save is called here: it happens when data is destroyed at the end of this function.
        // The hook must therefore be set before the call, and the file looked at after it.
        writeRaw(scoresFile(), oldBytes);
        GlintmereGlobalData data;
        data.highScore = high;
        data.lastScore = last;
    }
};

TEST_F(HighScoreSave, WritesTheBytesAUtf8FileWrites) {
    // Zero, an ordinary pair, a negative number, and both ends of int, which give the longest
    // texts.
    const std::pair<int, int> cases[] = {{0, 0}, {1234, 7}, {-5, 0}, {INT_MAX, INT_MIN}};
    for (const auto& [high, last] : cases) {
        SCOPED_TRACE(std::to_string(high) + " " + std::to_string(last));
        const std::wstring text = std::to_wstring(high) + L"\n" + std::to_wstring(last) + L"\n";
        const fs::path reference = fs::path(TestEnvironment::root()) / "reference.txt";
        {
            // The inner scope closes the reference file before it is read below.
            UTF8File file(FilePath(reference.wstring()));
            file.writeText(text, true);
        }
        fs::remove_all(scoresFile().parent_path());
        {
            // Also from a first start, when the folder does not exist yet.
            GlintmereGlobalData data;
            data.highScore = high;
            data.lastScore = last;
        }
        EXPECT_EQ(readRaw(scoresFile()), readRaw(reference));
        // Spelling the bytes out as well catches a mistake that both writers share. For 1234 and 7
        // they are the mark followed by "1234\n7\n".
        EXPECT_EQ(readRaw(scoresFile()),
                  bom + std::to_string(high) + "\n" + std::to_string(last) + "\n");
        EXPECT_EQ(folderEntries(), std::vector<std::string>{"highScores.txt"});
    }
}

TEST_F(HighScoreSave, LeftoverTemporaryFilesAreNotReadAndDoNotBlockTheSave) {
    writeRaw(scoresFile(), oldBytes);
    // What killed saves leave: one of another process, one with this process's own name.
    const fs::path other = scoresFile().string() + ".99999999.tmp";
    const fs::path own = scoresFile().string() + "." + std::to_string(::getpid()) + ".tmp";
    writeRaw(other, bom + "777777\n777777\n");
    // Longer than the text the save will write, so a save that reused this file without emptying
    // it would leave stray digits at the end.
    writeRaw(own, bom + "888888\n8888888888888888888888");
    {
        GlintmereGlobalData data;
        EXPECT_EQ(data.highScore, 5000);
        EXPECT_EQ(data.lastScore, 12);
        data.lastScore = 40;
    }
    EXPECT_EQ(readRaw(scoresFile()), bom + "5000\n40\n");
    // The save takes this very name for its temporary file and renames it away, while the other
    // process's file must stay untouched.
    EXPECT_FALSE(fs::exists(own));
    EXPECT_EQ(readRaw(other), bom + "777777\n777777\n");
}

// One step of a save, under the name AtomicFile passes to the hook.
struct StepCase {
    const char* step;
    // Whether the save has already taken effect when this step goes wrong.
    bool saved;
};

class HighScoreSaveStep : public HighScoreSave, public testing::WithParamInterface<StepCase> {
protected:
    // The hooks below are lambdas without captures, so the step's name has to reach them through a
    // static member. Set it before installing the hook.
    static const char* stepToStop;
};
const char* HighScoreSaveStep::stepToStop = nullptr;

TEST_P(HighScoreSaveStep, AFailingStepLogsAndLeavesTheOldFile) {
    stepToStop = GetParam().step;
    // Answering false makes the named step fail; the other steps go ahead.
    AtomicFile::stepAllowed = [](const char* step) { return std::string(step) != stepToStop; };
    saveOverOld(6000, 6000);

    if (GetParam().saved) {
        // With "syncFolder" the rename is already done, so the new scores are in place although
        // the step failed.
        EXPECT_EQ(readRaw(scoresFile()), bom + "6000\n6000\n");
    } else {
        EXPECT_EQ(readRaw(scoresFile()), oldBytes);
        EXPECT_NE(TestEnvironment::logText().find(std::string("GlintmereGlobalData: could not ") +
                                                  GetParam().step),
                  std::string::npos)
            << TestEnvironment::logText();
    }
    // A failed save also removes its temporary file. A killed one cannot, so the next test makes
    // no such check.
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"highScores.txt"});
}

TEST_P(HighScoreSaveStep, AKillAtAnyStepLeavesTheOldFileOrTheNewOne) {
    // In the "fast" style the child is forked right here and starts with the stepToStop set below.
    GTEST_FLAG_SET(death_test_style, "fast");
    stepToStop = GetParam().step;
    // The hook is set inside the child alone, so the parent saves normally afterwards. If the step
    // never came, the child would exit with 0 and the expectation would fail.
    EXPECT_EXIT(
        {
            AtomicFile::stepAllowed = [](const char* step) {
                // SIGKILL cannot be caught: no destructor or clean-up code runs after it.
                if (std::string(step) == stepToStop) {
                    ::raise(SIGKILL);
                }
                return true;
            };
            saveOverOld(6000, 6000);
            std::exit(0);
        },
        testing::KilledBySignal(SIGKILL), "");

    const std::string expected = GetParam().saved ? bom + "6000\n6000\n" : oldBytes;
    EXPECT_EQ(readRaw(scoresFile()), expected);
    // The next start reads those scores, whatever the killed save left beside them.
    GlintmereGlobalData next;
    EXPECT_EQ(next.highScore, GetParam().saved ? 6000 : 5000);
    EXPECT_EQ(next.lastScore, GetParam().saved ? 6000 : 12);
}

// Listed in the order a save takes them. The rename is the dividing line: a stop at or before it
// leaves the old scores, a stop after it the new ones.
INSTANTIATE_TEST_SUITE_P(Steps, HighScoreSaveStep,
                         testing::Values(StepCase{"create", false}, StepCase{"write", false},
                                         StepCase{"sync", false}, StepCase{"rename", false},
                                         StepCase{"syncFolder", true}),
                         [](const testing::TestParamInfo<StepCase>& info) {
                             return std::string(info.param.step);
                         });

// Root may write anywhere; the save then runs with the rights of an ordinary user.
class Unprivileged {
public:
    Unprivileged() {
        if (::geteuid() == 0) {
            // The log is opened while it still can be, and its folder can be passed through.
            logEntry("HighScoreSaveTest: saving with the rights of an ordinary user");
            fs::permissions(TestEnvironment::root(), fs::perms::group_exec | fs::perms::others_exec,
                            fs::perm_options::add);
            // Only the effective user changes. The real one stays root, which is what lets the
            // destructor switch back.
            active = ::seteuid(65534) == 0;
        }
    }
    ~Unprivileged() {
        if (active) {
            EXPECT_EQ(::seteuid(0), 0);
        }
    }
    // A copy would switch the user back a second time, or too early.
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;

private:
    bool active = false;
};

TEST_F(HighScoreSave, AnUnwritableFolderLogsAndKeepsTheOldFile) {
    writeRaw(scoresFile(), oldBytes);
    const fs::path folder = scoresFile().parent_path();
    // Readable and passable but not writable: the old scores can still be loaded, but no temporary
    // file can be created beside them.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    {
        // Must be declared before data. Locals are destroyed in reverse order, so data saves while
        // the rights are still reduced.
        Unprivileged user;
        // AT_EACCESS asks for the effective user; a plain access() would answer for the real one,
        // which may still be root.
        ASSERT_NE(::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS), 0)
            << "the folder is still writable";
        GlintmereGlobalData data;
        EXPECT_EQ(data.highScore, 5000);
        data.highScore = 6000;
    }
    // Gives the write permission back, so that a later SetUp can empty the folder.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(readRaw(scoresFile()), oldBytes);
    EXPECT_NE(TestEnvironment::logText().find("GlintmereGlobalData: could not create"),
              std::string::npos)
        << TestEnvironment::logText();
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"highScores.txt"});
}

} // namespace
