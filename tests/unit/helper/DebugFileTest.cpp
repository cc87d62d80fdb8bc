/*
 * Writes entries through logEntry() into a log file of the test's own and compares the file's
 * bytes with the expected text. DebugFile is one shared object for the whole process, so the
 * fixture redirects it for a test and sends it back afterwards. An expected entry is the message,
 * a line with the source location, and an empty line, with a byte order mark once at the start of
 * the file. The remaining tests cover missing folders, failed logs, locales and null text.
 */
#include "helper/DebugFile.h"
#include "HelperTestTools.h"
#include "helper/Utf8.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <locale>

namespace {

using helpertest::kBom;
using helpertest::readBytes;
using helpertest::writeBytes;

// Must match the path that the log reports for this file, so it has to change if the file is moved
// or renamed.
const std::string kThisFile = "tests/unit/helper/DebugFileTest.cpp";

// Builds the location line, indented by ten tabs, that follows a message.
std::string location(int line) {
    return std::string(10, '\t') + "(" + kThisFile + "  line:" + std::to_string(line) + ")\n";
}

// Each test logs into a fresh file of its own; the process's log is put back afterwards.
class DebugFileTest : public testing::Test {
protected:
    void SetUp() override {
        folder = TestEnvironment::root() + "/debuglog-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(folder);
    }
    // The redirect comes first so that the log no longer points into the folder when it is
    // deleted.
    void TearDown() override {
        DebugFile::redirect(FilePath(utf8::decode(TestEnvironment::logPath())));
        std::filesystem::remove_all(folder);
    }
    void logTo(const std::string& path) { DebugFile::redirect(FilePath(utf8::decode(path))); }

    std::string folder;
};

TEST_F(DebugFileTest, EntryIsMessageLocationAndEmptyLine) {
    logTo(folder + "/log.txt");
    // Holds the line on which the next statement starts, so nothing may be put between the two.
    // The same holds for the other line constants in these tests.
    const int first = __LINE__ + 1;
    logEntry(L"DebugFileTest: sizes ", 1280, " x ", 720, L", offset ", -42, L", big ",
             1234567890123LL, L", scale ", 2.5);
    const int second = __LINE__ + 1;
    logEntry("DebugFileTest: narrow text");
    EXPECT_EQ(readBytes(folder + "/log.txt"),
              kBom + "DebugFileTest: sizes 1280 x 720, offset -42, big 1234567890123, scale 2.5\n" +
                  location(first) + "\n" + "DebugFileTest: narrow text\n" + location(second) +
                  "\n");
}

TEST_F(DebugFileTest, MessagesKeepTheirOwnLineEndsAndNonAsciiText) {
    logTo(folder + "/log.txt");
    const int line = __LINE__ + 1;
    logEntry(L"DebugFileTest: first\nsecond \u00E9\u20AC", FilePath(L"/p\u00E4th"));
    EXPECT_EQ(readBytes(folder + "/log.txt"),
              kBom + "DebugFileTest: first\nsecond \xC3\xA9\xE2\x82\xAC/p\xC3\xA4th\n" +
                  location(line) + "\n");
}

TEST_F(DebugFileTest, EveryEntryReachesTheFileAtOnce) {
    logTo(folder + "/log.txt");
    const int line = __LINE__ + 1;
    logEntry(L"DebugFileTest: one");
    // Read while the log is still open: nothing may wait in a buffer.
    EXPECT_EQ(readBytes(folder + "/log.txt"),
              kBom + "DebugFileTest: one\n" + location(line) + "\n");
}

TEST_F(DebugFileTest, FolderCreationIsLoggedAfterTheEntryThatOpenedTheFile) {
    // The folder "new" does not exist, so opening the log has to create it, and that step writes
    // log messages itself. They must land behind the entry that caused them.
    const std::string path = folder + "/new/log.txt";
    logTo(path);
    const int line = __LINE__ + 1;
    logEntry(L"DebugFileTest: first entry");
    const std::string text = readBytes(path);
    const std::string first = kBom + "DebugFileTest: first entry\n" + location(line) + "\n";
    // Has to stop the test on a mismatch: substr() below throws if the text is shorter than the
    // first entry.
    ASSERT_EQ(text.substr(0, first.size()), first);
    const std::string rest = text.substr(first.size());
    EXPECT_EQ(rest.find("UTF8File: !filePath.getParent().exists()\n"), 0u);
    EXPECT_NE(rest.find("UTF8File: Created parent dir: " + folder + "/new\n"), std::string::npos);
}

TEST_F(DebugFileTest, UnwritableLogLosesEntriesSilently) {
    // A regular file in the middle of the path makes creating the log fail, whatever the user's
    // rights.
    writeBytes(folder + "/file", "not a folder");
    const std::string path = folder + "/file/sub/log.txt";
    logTo(path);
    for (int i = 0; i < 3; ++i) {
        logEntry(L"DebugFileTest: lost ", i);
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(readBytes(folder + "/file"), "not a folder");
    EXPECT_TRUE(DebugFile::instance().hasFailed());
    // The lost entries must not pile up in memory, nor turn up in the next log.
    EXPECT_EQ(DebugFile::instance().str(), L"");

    // A log that works again afterwards starts clean.
    logTo(folder + "/log.txt");
    const int line = __LINE__ + 1;
    logEntry(L"DebugFileTest: kept");
    EXPECT_EQ(readBytes(folder + "/log.txt"),
              kBom + "DebugFileTest: kept\n" + location(line) + "\n");
}

// A locale that writes numbers with thousands separators, as some user locales do.
class GroupingPunct : public std::numpunct<wchar_t> {
protected:
    wchar_t do_thousands_sep() const override { return L','; }
    // The character with value 3 asks for groups of three digits, so 1234567 would come out as
    // 1,234,567.
    std::string do_grouping() const override { return "\3"; }
};

TEST_F(DebugFileTest, NumbersStayPlainWhateverTheGlobalLocale) {
    // Set before the log is redirected, because a stream takes on the global locale when it is
    // constructed. The locale owns the facet and deletes it.
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new GroupingPunct));
    logTo(folder + "/log.txt");
    const int line = __LINE__ + 1;
    logEntry(L"DebugFileTest: ", 1234567, L" ", 2500.5);
    // Restored before the check, so later tests run with the usual locale even if it fails.
    std::locale::global(previous);
    EXPECT_EQ(readBytes(folder + "/log.txt"),
              kBom + "DebugFileTest: 1234567 2500.5\n" + location(line) + "\n");
}

TEST_F(DebugFileTest, NullTextPartsAreEmptyAndLaterEntriesSurvive) {
    logTo(folder + "/log.txt");
    const char* noName = nullptr;
    const wchar_t* noWideName = nullptr;
    const int first = __LINE__ + 1;
    // Inserting a null text pointer into a standard stream is undefined and may leave the stream
    // failed, dropping what follows. The closing bracket and the second entry show that output
    // goes on.
    logEntry(L"DebugFileTest: name [", noName, L"] [", noWideName, L"]");
    const int second = __LINE__ + 1;
    logEntry(L"DebugFileTest: next");
    EXPECT_EQ(readBytes(folder + "/log.txt"), kBom + "DebugFileTest: name [] []\n" +
                                                  location(first) + "\n" + "DebugFileTest: next\n" +
                                                  location(second) + "\n");
}

} // namespace
