/*
 * Exercises UTF8File on real files, comparing the bytes on disk, the lines read back and the
 * messages logged. The fixture gives each test a folder of its own and removes it afterwards.
 * Tests that inspect written bytes keep the UTF8File in an inner block, because the content is
 * only sure to be on disk once the object is destroyed. A LogWatch is created before the file is
 * used, so that messages from opening it are counted too.
 */
#include "helper/UTF8File.h"
#include "HelperTestTools.h"
#include "helper/Utf8.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using namespace std::string_literals;
using helpertest::kBom;
using helpertest::LogWatch;
using helpertest::readBytes;
using helpertest::writeBytes;

class UTF8FileTest : public testing::Test {
protected:
    void SetUp() override {
        // A parameterised test's name holds a slash, as in LogsOnceAndReportsTheEnd/missing, so
        // this path can be two levels deep and needs create_directories.
        folder = TestEnvironment::root() + "/utf8file-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string path(const std::string& relative) const { return folder + "/" + relative; }
    static FilePath wide(const std::string& path) { return FilePath(utf8::decode(path)); }

    std::string folder;
};

// Reads lines the way every caller does: only while the end has not been reported.
std::vector<std::wstring> readAllLines(UTF8File& file) {
    std::vector<std::wstring> lines;
    std::wstring line;
    // A reader that never reports the end would hang its caller; stop it here instead.
    for (int guard = 0; guard < 1000; ++guard) {
        // True means the end was reached and no line was delivered, so the line is stored only
        // after false.
        if (file.readLine(line)) {
            return lines;
        }
        lines.push_back(line);
    }
    ADD_FAILURE() << "readLine never reported the end of the file";
    return lines;
}

TEST_F(UTF8FileTest, WritesTheMarkThenUtf8) {
    {
        UTF8File file(wide(path("new.txt")));
        file.writeText(L"abc\n");
        file.writeText(L"\u00E9\u20AC\U0001F642\n", true);
    }
    // The literal is split after the mark because a, b and c are hex digits and would otherwise be
    // read as part of the \xBF escape.
    EXPECT_EQ(readBytes(path("new.txt")), "\xEF\xBB\xBF"
                                          "abc\n\xC3\xA9\xE2\x82\xAC\xF0\x9F\x99\x82\n");
}

TEST_F(UTF8FileTest, WritingTruncatesAnExistingFile) {
    // The old content is longer than the new text, so any bytes left over from it would show in
    // the comparison.
    writeBytes(path("old.txt"), "a much longer old content\n");
    {
        UTF8File file(wide(path("old.txt")));
        file.writeText(L"new\n");
    }
    EXPECT_EQ(readBytes(path("old.txt")), kBom + "new\n");
}

struct ReadCase {
    const char* label;
    std::string bytes;
    std::vector<std::wstring> lines;
};

class UTF8FileRead : public UTF8FileTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(UTF8FileRead, DeliversEveryCompleteLine) {
    writeBytes(path("in.txt"), GetParam().bytes);
    LogWatch log;
    UTF8File file(wide(path("in.txt")));
    EXPECT_EQ(readAllLines(file), GetParam().lines);
    // Reading once more past the end must report the end again, without turning it into a failure.
    std::wstring afterEnd;
    EXPECT_TRUE(file.readLine(afterEnd));
    EXPECT_FALSE(file.hasFailed());
    EXPECT_EQ(log.added(), "");
}

// A line counts only when a line feed ends it: "a\nb" delivers just "a". A carriage return is
// dropped only right before the line feed, so "b\rc\r\n" gives "b\rc". A zero byte cuts the line's
// text, but reading resumes after the next line feed, so "ab\0cd\nnext\n" gives "ab" and "next";
// the s suffix keeps that zero byte in the literal. "ab\n" is exactly as long as the mark, so the
// bytes taken to look for a mark must be given back as text.
INSTANTIATE_TEST_SUITE_P(
    Cases, UTF8FileRead,
    testing::Values(
        ReadCase{"withMark", kBom + "a\nb c\n", {L"a", L"b c"}},
        ReadCase{"withoutMark", "a\nb c\n", {L"a", L"b c"}},
        ReadCase{"threeBytesWithoutMark", "ab\n", {L"ab"}}, ReadCase{"markOnly", kBom, {}},
        ReadCase{"lastLineWithoutLineFeed", kBom + "a\nb", {L"a"}},
        ReadCase{"emptyLines", kBom + "\n\nx\n", {L"", L"", L"x"}},
        ReadCase{"windowsLineEnds", kBom + "a\r\n\r\nb\rc\r\n", {L"a", L"", L"b\rc"}},
        ReadCase{"multiByte", kBom + "\xC3\xA9\xE2\x82\xAC\n", {L"\u00E9\u20AC"}},
        ReadCase{"invalidUtf8", kBom + "a\xFF\xC3z\n\xE2\x82\n", {L"a\uFFFD\uFFFDz", L"\uFFFD"}},
        ReadCase{"zeroByteEndsTheLineText", kBom + "ab\0cd\nnext\n"s, {L"ab", L"next"}},
        ReadCase{"veryLongLine",
                 kBom + std::string(100000, 'x') + "\nnext\n",
                 {std::wstring(100000, L'x'), L"next"}}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.label); });

// Files that cannot be read: one log line, then the end of the file at every read.
struct UnreadableCase {
    const char* label;
    // Prepares the given path before the file is opened; the "missing" case does nothing on
    // purpose.
    std::function<void(const std::string&)> make;
};

class UTF8FileUnreadable : public UTF8FileTest,
                           public testing::WithParamInterface<UnreadableCase> {};

TEST_P(UTF8FileUnreadable, LogsOnceAndReportsTheEnd) {
    GetParam().make(path("in.txt"));
    LogWatch log;
    UTF8File file(wide(path("in.txt")));
    // A failed read must leave the caller's string as it was, which the preset text makes visible.
    std::wstring line = L"untouched";
    EXPECT_TRUE(file.readLine(line));
    EXPECT_TRUE(file.readLine(line));
    EXPECT_TRUE(file.hasFailed());
    EXPECT_EQ(line, L"untouched");
    EXPECT_EQ(log.count("UTF8File: Could not open file: " + path("in.txt") + "\n"), 1u);
    // Counting the bare prefix proves that neither the second read nor any other step logged a
    // further message.
    EXPECT_EQ(log.count("UTF8File: "), 1u);
}

// Files shorter than the three bytes of the mark count as unreadable, so "empty" and "twoBytes"
// behave like a missing file. The shortest file that reads normally is three bytes long, as in the
// "threeBytesWithoutMark" case.
INSTANTIATE_TEST_SUITE_P(
    Cases, UTF8FileUnreadable,
    testing::Values(
        UnreadableCase{"missing", [](const std::string&) {}},
        UnreadableCase{"empty", [](const std::string& p) { writeBytes(p, ""); }},
        UnreadableCase{"twoBytes", [](const std::string& p) { writeBytes(p, "\xEF\xBB"); }},
        UnreadableCase{"folder",
                       [](const std::string& p) { std::filesystem::create_directory(p); }}),
    [](const testing::TestParamInfo<UnreadableCase>& info) {
        return std::string(info.param.label);
    });

// A folder already holds the name, so the open fails. The second write must neither log again nor
// disturb the folder.
TEST_F(UTF8FileTest, WriteThatCannotOpenLogsOnceAndWritesNothing) {
    std::filesystem::create_directory(path("folder"));
    LogWatch log;
    UTF8File file(wide(path("folder")));
    file.writeText(L"one\n", true);
    file.writeText(L"two\n", true);
    EXPECT_TRUE(file.hasFailed());
    EXPECT_EQ(log.count("UTF8File: Could not open file: " + path("folder") + "\n"), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(path("folder")));
}

// A disk that is full: the writes of "config.txt" go to /dev/full through a link of that
// name. Small texts fail only when the buffer reaches the disk (at a flush or the close),
// large ones in the write itself; either way the incomplete file goes, so that the next
// start finds it missing and writes it afresh.
struct FullDiskCase {
    const char* label;
    std::wstring text;
    bool flush;
    // The word the log message uses for the operation that failed, "write" or "close".
    const char* step;
};

class UTF8FileFullDisk : public UTF8FileTest, public testing::WithParamInterface<FullDiskCase> {};

TEST_P(UTF8FileFullDisk, LogsTheReasonAndRemovesTheIncompleteFile) {
    // Opening the link succeeds, because /dev/full accepts an open and reports a full disk only
    // when data is written to it.
    std::filesystem::create_symlink("/dev/full", path("config.txt"));
    LogWatch log;
    {
        UTF8File file(wide(path("config.txt")));
        file.writeText(GetParam().text, GetParam().flush);
        // The short text without a flush is still buffered here and has not failed yet, so that
        // case skips the branch and fails in the destructor.
        if (file.hasFailed()) {
            // Nothing more is tried once writing has failed.
            file.writeText(L"-w 800\n", true);
        }
    }
    // The checks come after the block because the close, and with it the message of the "close"
    // case, happens when the file is destroyed.
    EXPECT_EQ(log.count(std::string("UTF8File: Could not ") + GetParam().step +
                        " file: " + path("config.txt") + ": No space left on device\n"),
              1u);
    EXPECT_EQ(log.count("UTF8File: Could not "), 1u);
    EXPECT_EQ(log.count("UTF8File: Removed the incomplete file: " + path("config.txt") + "\n"), 1u);
    // The link is gone; the device it pointed at is untouched.
    EXPECT_FALSE(std::filesystem::is_symlink(path("config.txt")));
    // exists() follows links and would stay true while the link pointed at the device, so this
    // also shows that no ordinary file took its place.
    EXPECT_FALSE(std::filesystem::exists(path("config.txt")));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UTF8FileFullDisk,
    testing::Values(FullDiskCase{"shortTextFailsAtTheClose", L"-a SDL\n", false, "close"},
                    FullDiskCase{"flushedTextFailsAtTheWrite", L"-a SDL\n", true, "write"},
                    FullDiskCase{"longTextFailsAtTheWrite", std::wstring(100000, L'x'), false,
                                 "write"}),
    [](const testing::TestParamInfo<FullDiskCase>& info) { return std::string(info.param.label); });

TEST_F(UTF8FileTest, ReadingAFileNeverWritesOrRemovesIt) {
    writeBytes(path("in.txt"), kBom + "a\n");
    LogWatch log;
    {
        UTF8File file(wide(path("in.txt")));
        std::wstring line;
        EXPECT_FALSE(file.readLine(line));
        // The object is already open for reading, so this write is dropped silently: no bytes
        // change and nothing is logged.
        file.writeText(L"b\n", true);
    }
    EXPECT_EQ(readBytes(path("in.txt")), kBom + "a\n");
    EXPECT_EQ(log.count("UTF8File: "), 0u);
}

TEST_F(UTF8FileTest, EmptyTextWritesNothingButTheMark) {
    LogWatch log;
    {
        UTF8File file(wide(path("empty.txt")));
        // The write still opens the file, which puts the mark there; only the conversion of the
        // empty text is refused, with a message.
        file.writeText(L"");
    }
    EXPECT_EQ(log.count("UTF8File: wstringToChar(); string is empty\n"), 1u);
    EXPECT_EQ(readBytes(path("empty.txt")), kBom);
}

TEST_F(UTF8FileTest, CreatesOneMissingParentLevel) {
    LogWatch log;
    {
        UTF8File file(wide(path("new/file.txt")));
        file.writeText(L"x\n");
    }
    EXPECT_EQ(readBytes(path("new/file.txt")), kBom + "x\n");
    const std::string added = log.added();
    const size_t missing = added.find("UTF8File: !filePath.getParent().exists()\n");
    const size_t created = added.find("UTF8File: Created parent dir: " + path("new") + "\n");
    EXPECT_NE(missing, std::string::npos);
    EXPECT_NE(created, std::string::npos);
    // Both messages must be present, and the missing folder must be reported before its creation.
    EXPECT_LT(missing, created);
}

TEST_F(UTF8FileTest, FileNamesWithoutAFolderAreWrittenInTheWorkingFolder) {
    // The working folder belongs to the whole process, so it is put back before the checks and
    // before TearDown removes the folder.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    LogWatch log;
    {
        UTF8File file(FilePath(L"plain.txt"));
        file.writeText(L"x\n");
    }
    UTF8File missing(FilePath(L"missing.txt"));
    std::wstring line;
    EXPECT_TRUE(missing.readLine(line));
    std::filesystem::current_path(previous);
    EXPECT_EQ(readBytes(path("plain.txt")), kBom + "x\n");
    EXPECT_FALSE(std::filesystem::exists(path("missing.txt")));
    // A bare name has no parent part, and that must not be taken for a parent folder that is
    // missing.
    EXPECT_EQ(log.count("UTF8File: !filePath.getParent().exists()"), 0u);
}

// Only the last level of the parent path is ever created. For a/b/file.txt that is b, which fails
// because a does not exist, so both the folder and the open are reported and nothing is left
// behind.
TEST_F(UTF8FileTest, TwoMissingParentLevelsFailTheOpen) {
    LogWatch log;
    UTF8File file(wide(path("a/b/file.txt")));
    file.writeText(L"x\n");
    EXPECT_TRUE(file.hasFailed());
    EXPECT_FALSE(std::filesystem::exists(path("a")));
    EXPECT_EQ(
        log.count("UTF8File: checkParentDir() could not create parent dir: " + path("a/b") + "\n"),
        1u);
    EXPECT_EQ(log.count("UTF8File: Could not open file: " + path("a/b/file.txt") + "\n"), 1u);
}

TEST_F(UTF8FileTest, EmptyPathFailsWithItsOwnMessage) {
    LogWatch log;
    UTF8File file;
    std::wstring line;
    EXPECT_TRUE(file.readLine(line));
    EXPECT_TRUE(file.hasFailed());
    EXPECT_EQ(log.count("UTF8File: initStream(), filePath is empty\n"), 1u);
}

TEST_F(UTF8FileTest, SettingAPathTwiceWarns) {
    LogWatch log;
    UTF8File file;
    file.setFilePath(wide(path("first.txt")));
    EXPECT_EQ(log.added(), "");
    // The second path replaces the first despite the warning. Setting a path opens nothing, so
    // first.txt never appears and the write goes to second.txt.
    file.setFilePath(wide(path("second.txt")));
    EXPECT_EQ(log.count("UTF8File::setFilePath(): filePath is not empty. Are you sure you haven't "
                        "already started writing to a file?\n"),
              1u);
    file.writeText(L"x\n", true);
    EXPECT_FALSE(std::filesystem::exists(path("first.txt")));
    EXPECT_EQ(readBytes(path("second.txt")), kBom + "x\n");
}

TEST(UTF8FileConversion, ConvertsAndLeavesTheTargetAloneWhenEmpty) {
    std::wstring text = L"keep";
    // The conversion stops at the zero byte, so "tail" is lost even though the string's length
    // includes it.
    UTF8File::charToWstring("a\xC3\xA9\0tail"s, text);
    EXPECT_EQ(text, L"a\u00E9");

    std::string bytes = "keep";
    LogWatch log;
    // An empty source leaves the target unchanged instead of clearing it, so a caller can be left
    // with its earlier content.
    UTF8File::wstringToChar(L"", bytes);
    EXPECT_EQ(bytes, "keep");
    EXPECT_EQ(log.count("UTF8File: wstringToChar(); string is empty\n"), 1u);
    UTF8File::wstringToChar(L"\u20AC", bytes);
    EXPECT_EQ(bytes, "\xE2\x82\xAC");
}

} // namespace
