/*
 * Checks how paths are split, joined, queried and listed, and how the per-user, log and font
 * folders follow the environment. The string cases work on literals, while the disk cases build a
 * folder below TestEnvironment::root() and delete it afterwards, so they do not see each other's
 * files. The folder cases set HOME and the XDG variables through EnvOverride before they ask, and
 * the old values return when the scope ends. Tables of cases feed the parameterised tests, and a
 * leading '@' or '~' in their texts becomes one of the test's own folders at run time.
 */
#include "helper/FilePath.h"
#include "HelperTestTools.h"
#include "helper/Utf8.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using helpertest::EnvOverride;
using helpertest::LogWatch;
using helpertest::writeBytes;

// The tests build paths as UTF-8 strings for std::filesystem, while FilePath takes and returns
// wide ones, so each crossing goes through here.
std::wstring wide(const std::string& text) {
    return utf8::decode(text);
}

// One path and the pieces expected from it. A path with no separator is its own parent: "b.txt"
// gives the parent "b.txt", whereas "/top" gives an empty one.
struct PartsCase {
    const wchar_t* path;
    const wchar_t* parent;
    const wchar_t* fileName;
    const wchar_t* baseName;
};

class FilePathParts : public testing::TestWithParam<PartsCase> {};

TEST_P(FilePathParts, SplitAtTheLastSeparatorAndDot) {
    const PartsCase& c = GetParam();
    const FilePath path(c.path);
    EXPECT_EQ(path.getParent().getPath(), c.parent);
    EXPECT_EQ(path.getFileName(), c.fileName);
    EXPECT_EQ(path.getBaseName(), c.baseName);
}

// The base name is cut at the last dot of the file name only: "/a.b/file" keeps "file" although
// its folder has a dot, "archive.tar.gz" loses just ".gz", and ".hidden" leaves nothing. A
// trailing separator, as in "a/b/", means an empty file name and the parent "a/b".
INSTANTIATE_TEST_SUITE_P(
    Cases, FilePathParts,
    testing::Values(PartsCase{L"/a/b.txt", L"/a", L"b.txt", L"b"},
                    PartsCase{L"b.txt", L"b.txt", L"b.txt", L"b"},
                    PartsCase{L"/fonts/LeagueGothic.otf", L"/fonts", L"LeagueGothic.otf",
                              L"LeagueGothic"},
                    PartsCase{L"/a.b/file", L"/a.b", L"file", L"file"},
                    PartsCase{L"/x/archive.tar.gz", L"/x", L"archive.tar.gz", L"archive.tar"},
                    PartsCase{L"/home/.hidden", L"/home", L".hidden", L""},
                    PartsCase{L"/top", L"", L"top", L"top"}, PartsCase{L"a/b/", L"a/b", L"", L""},
                    PartsCase{L"", L"", L"", L""}));

TEST(FilePathJoin, InsertsExactlyOneSeparator) {
    // An empty left side still gets the separator, so joining onto an empty path gives one that
    // starts at the root.
    EXPECT_EQ(FilePath(L"").join(L"x").getPath(), L"/x");
    EXPECT_EQ(FilePath(L"/a").join(L"b").getPath(), L"/a/b");
    // Nothing is normalised.
    EXPECT_EQ(FilePath(L"/a/").join(L"b").getPath(), L"/a//b");
}

// A folder of its own for each test, under the test process's temporary root.
class FilePathOnDisk : public testing::Test {
protected:
    void SetUp() override {
        // The running test's name goes into the folder name, which keeps the tests of this fixture
        // apart.
        folder = TestEnvironment::root() + "/paths-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    // The text is appended as it stands, so it must begin with '/'; at("") is the test's folder
    // itself.
    FilePath at(const std::string& relative) const { return FilePath(wide(folder + relative)); }

    std::string folder;
};

TEST_F(FilePathOnDisk, ExtensionIsAfterTheLastDotOfTheWholePath) {
    std::filesystem::create_directories(folder + "/a.b");
    writeBytes(folder + "/a.b/file", "x");
    writeBytes(folder + "/c.txt", "x");
    std::filesystem::create_directories(folder + "/d.dir");
    // The search for the dot does not stop at a separator, so a file without an extension in the
    // folder "a.b" yields everything after that folder's dot, "b/file".
    EXPECT_EQ(at("/a.b/file").getExtension(), L"b/file");
    EXPECT_EQ(at("/c.txt").getExtension(), L"txt");
    // An existing folder has no extension, whatever its name. This is why the query needs the disk
    // and not just the text.
    EXPECT_EQ(at("/d.dir").getExtension(), L"");
    EXPECT_EQ(FilePath().getExtension(), L"");
}

TEST_F(FilePathOnDisk, ExtensionOfAMissingPathLogsTheFailedQuery) {
    LogWatch log;
    // When the folder query fails, one line is logged and the extension is still taken from the
    // text.
    EXPECT_EQ(at("/missing.ogg").getExtension(), L"ogg");
    EXPECT_EQ(log.count("FilePath::isDirectory() error: "), 1u);
    // With no dot at all the whole path comes back, not an empty string.
    EXPECT_EQ(FilePath(L"noDotAnywhere").getExtension(), L"noDotAnywhere");
}

TEST_F(FilePathOnDisk, ExistsAndIsDirectory) {
    writeBytes(folder + "/file", "x");
    // Watching starts after the file is written, so that only the queries below can add to the
    // log.
    LogWatch log;
    EXPECT_TRUE(at("").exists());
    EXPECT_TRUE(at("").isDirectory());
    EXPECT_TRUE(at("/file").exists());
    EXPECT_FALSE(at("/file").isDirectory());
    EXPECT_FALSE(FilePath().exists());
    EXPECT_FALSE(FilePath().isDirectory());
    // The log is compared before the missing path is asked about, so the promise of silence covers
    // existing paths and the empty path only.
    EXPECT_EQ(log.added(), "");
    EXPECT_FALSE(at("/missing").exists());
}

TEST_F(FilePathOnDisk, CreatesOneFolderLevel) {
    EXPECT_TRUE(at("/one").createDirectory());
    EXPECT_TRUE(at("/one").isDirectory());
    // False also when the folder is already there: the result says whether this call made it, not
    // whether it exists.
    EXPECT_FALSE(at("/one").createDirectory());
    // Parents are not made on the way. The call fails because "/two" is missing, and the next
    // check shows that it did not leave "/two" behind.
    EXPECT_FALSE(at("/two/three").createDirectory());
    EXPECT_FALSE(at("/two").exists());
    EXPECT_FALSE(FilePath().createDirectory());
}

TEST_F(FilePathOnDisk, ListsEntriesSortedWithoutDotEntries) {
    // Written in the reverse of the expected order, so that a listing in order of creation would
    // fail.
    writeBytes(folder + "/b.txt", "x");
    writeBytes(folder + "/a.txt", "x");
    const FilePath dir = at("");
    ASSERT_EQ(dir.countEntries(), 2);
    EXPECT_EQ(dir.getEntry(0), at("/a.txt"));
    EXPECT_EQ(dir.getEntry(1), at("/b.txt"));
    // An index equal to the count and a negative one both give an empty path.
    EXPECT_EQ(dir.getEntry(2), FilePath());
    EXPECT_EQ(dir.getEntry(-1), FilePath());

    std::filesystem::create_directories(folder + "/sub");
    writeBytes(folder + "/.hidden", "x");
    // The same FilePath object is asked again and must see the new entries, so a listing kept from
    // the first call would fail here. Folders and hidden files count too: two files, "sub" and
    // ".hidden" make 4, without "." and "..".
    EXPECT_EQ(dir.countEntries(), 4);
    // '.' has a lower character code than the letters, so the hidden file comes first and the
    // others move up by one.
    EXPECT_EQ(dir.getEntry(0), at("/.hidden"));
    EXPECT_EQ(dir.getEntry(3), at("/sub"));
}

TEST_F(FilePathOnDisk, ListingAMissingPathOrAFileGivesNothing) {
    writeBytes(folder + "/file", "x");
    LogWatch log;
    EXPECT_EQ(at("/missing").countEntries(), 0);
    // Checked straight after the first call, so that lines logged by the later calls on missing
    // paths do not enter the count.
    EXPECT_EQ(log.count("FilePath::isDirectory() error: "), 1u);
    EXPECT_EQ(at("/missing").getEntry(0), FilePath());
    EXPECT_EQ(at("/file").countEntries(), 0);
    EXPECT_EQ(at("/file").getEntry(0), FilePath());
    EXPECT_EQ(FilePath().countEntries(), 0);
    EXPECT_EQ(FilePath().getEntry(0), FilePath());
}

// Where the per-user, log and font folders lie, by environment.
struct MappingCase {
    // Becomes both the folder's name and the name of the test case, so it must be unique in the
    // table and hold only characters that are valid in a test name.
    const char* label;
    const char* variable;
    const char* value; // null: unset; a leading '@' stands for the test's own folder
    // Held as a function so that it runs only after the environment has been changed; a path
    // stored in the table would be worked out too early.
    std::function<std::wstring()> query;
    const char* expected; // '@' as above, '~' for the test's home
};

std::wstring appDataFolder() {
    return FilePath::getAppDataFolder().getPath();
}
std::wstring userFolder() {
    return FilePath::getUserFolder().getPath();
}
std::wstring profileFolder() {
    return FilePath::getProfileFolder().getPath();
}
std::wstring firstFontFolder() {
    // Relies on the list having at least one entry, since front() of an empty vector is undefined.
    return FilePath::getSystemFontFolders().front().getPath();
}

class FolderMapping : public testing::TestWithParam<MappingCase> {
protected:
    void SetUp() override {
        base = TestEnvironment::root() + "/mapping-" + GetParam().label;
        // Only the home is made. The "/xdg" folder that '@' stands for does not exist when the
        // query runs.
        std::filesystem::create_directories(base + "/home");
    }
    void TearDown() override { std::filesystem::remove_all(base); }
    // Only the first character is looked at: "@/fonts" becomes base + "/xdg/fonts", "~/.config"
    // becomes base + "/home/.config", and "relative/cfg" stays as it is.
    std::string expand(const char* text) const {
        std::string out = text;
        if (!out.empty() && out[0] == '@') {
            out = base + "/xdg" + out.substr(1);
        } else if (!out.empty() && out[0] == '~') {
            out = base + "/home" + out.substr(1);
        }
        return out;
    }
    std::string base;
};

TEST_P(FolderMapping, FollowsTheEnvironment) {
    const MappingCase& c = GetParam();
    // Set in every case, since the fallbacks lie below the home and would otherwise lead to the
    // home of whoever runs the tests.
    EnvOverride home("HOME", base + "/home");
    std::optional<std::string> value;
    // A null value leaves the optional empty, which makes EnvOverride unset the variable rather
    // than set it to an empty text.
    if (c.value != nullptr) {
        value = expand(c.value);
    }
    EnvOverride variable(c.variable, value);
    EXPECT_EQ(c.query(), wide(expand(c.expected)));
}

// A relative value is treated like an unset one: "relative/cfg" still gives "~/.config". The user
// and log folders add "/Glintmere" to their base, and the fonts add "/fonts".
INSTANTIATE_TEST_SUITE_P(
    Cases, FolderMapping,
    testing::Values(MappingCase{"configSet", "XDG_CONFIG_HOME", "@", appDataFolder, "@"},
                    MappingCase{"configUnset", "XDG_CONFIG_HOME", nullptr, appDataFolder,
                                "~/.config"},
                    MappingCase{"configRelative", "XDG_CONFIG_HOME", "relative/cfg", appDataFolder,
                                "~/.config"},
                    MappingCase{"userFolder", "XDG_CONFIG_HOME", "@", userFolder, "@/Glintmere"},
                    MappingCase{"userFolderUnset", "XDG_CONFIG_HOME", nullptr, userFolder,
                                "~/.config/Glintmere"},
                    MappingCase{"stateSet", "XDG_STATE_HOME", "@", profileFolder, "@/Glintmere"},
                    MappingCase{"stateUnset", "XDG_STATE_HOME", nullptr, profileFolder,
                                "~/.local/state/Glintmere"},
                    MappingCase{"stateRelative", "XDG_STATE_HOME", "state", profileFolder,
                                "~/.local/state/Glintmere"},
                    MappingCase{"fontsSet", "XDG_DATA_HOME", "@", firstFontFolder, "@/fonts"},
                    MappingCase{"fontsUnset", "XDG_DATA_HOME", nullptr, firstFontFolder,
                                "~/.local/share/fonts"},
                    MappingCase{"fontsRelative", "XDG_DATA_HOME", "data", firstFontFolder,
                                "~/.local/share/fonts"}),
    [](const testing::TestParamInfo<MappingCase>& info) { return std::string(info.param.label); });

// The texts here always begin with '@', and unlike in the table above it stands for the base
// folder itself, with no "/xdg" added.
struct BaseCase {
    const char* label;
    // Made before the folders are asked for ("" for none); '@' is the test's own folder.
    const char* existing;
    const char* home;
    const char* configHome; // nullptr: unset
    const char* stateHome;
    // Whether each is a folder afterwards.
    std::vector<std::pair<const char*, bool>> expected;
};

class FolderMappingBases : public testing::TestWithParam<BaseCase> {};

// A base folder is made as it is needed, but a missing home is never made, nor anything in it.
TEST_P(FolderMappingBases, CreatesOnlyBelowWhatExists) {
    const BaseCase& c = GetParam();
    const std::string base = TestEnvironment::root() + "/mapping-bases-" + c.label;
    // Skips the first character without looking at it, so "@/home" gives base + "/home" and "@"
    // gives base. An empty text must not be passed, as the pointer would step past its end.
    const auto at = [&](const char* text) { return base + (text + 1); };
    if (*c.existing != '\0') {
        std::filesystem::create_directories(at(c.existing));
    }
    EnvOverride home("HOME", at(c.home));
    EnvOverride config("XDG_CONFIG_HOME",
                       c.configHome ? std::optional<std::string>(at(c.configHome)) : std::nullopt);
    EnvOverride state("XDG_STATE_HOME",
                      c.stateHome ? std::optional<std::string>(at(c.stateHome)) : std::nullopt);
    // Both are called for what they create on disk; the returned paths do not matter here.
    FilePath::getUserFolder();
    FilePath::getProfileFolder();
    for (const auto& [folder, made] : c.expected) {
        EXPECT_EQ(std::filesystem::is_directory(at(folder)), made) << folder;
    }
    // Reached even when a check above fails, because EXPECT_EQ does not leave the test.
    std::filesystem::remove_all(base);
}

// In the "home" row the bases ".config" and ".local/state" appear but the "Glintmere" folders in
// them do not: asking for a path makes only its base. In the last row the variables themselves
// point below the missing home, and that must not bring it into being either.
INSTANTIATE_TEST_SUITE_P(
    Cases, FolderMappingBases,
    testing::Values(
        BaseCase{"home",
                 "@/home",
                 "@/home",
                 nullptr,
                 nullptr,
                 {{"@/home/.config", true},
                  {"@/home/.local/state", true},
                  {"@/home/.config/Glintmere", false},
                  {"@/home/.local/state/Glintmere", false}}},
        BaseCase{"missingHome", "@", "@/home", nullptr, nullptr, {{"@/home", false}}},
        BaseCase{"xdgSet",
                 "@/xdg",
                 "@/home",
                 "@/xdg/config",
                 "@/xdg/state",
                 {{"@/xdg/config", true}, {"@/xdg/state", true}, {"@/home", false}}},
        // Set outside the home by whoever set it: made whole; the home is not.
        BaseCase{"xdgOutsideAMissingHome",
                 "@",
                 "@/home",
                 "@/elsewhere/config",
                 "@/elsewhere/state",
                 {{"@/elsewhere/config", true}, {"@/elsewhere/state", true}, {"@/home", false}}},
        BaseCase{"xdgInsideAMissingHome",
                 "@",
                 "@/home",
                 "@/home/.config",
                 "@/home/.local/state",
                 {{"@/home", false}}}),
    [](const testing::TestParamInfo<BaseCase>& info) { return std::string(info.param.label); });

// A state of the disk and the reason expected for it. The preparation runs after HOME is set and
// its result goes straight to platform::folderProblem.
struct ProblemCase {
    const char* label;
    // Prepares the test's folder; returns the folder to ask about.
    std::function<std::string(const std::string& base)> prepare;
    const char* expected; // "" for none
};

class FolderProblems : public testing::TestWithParam<ProblemCase> {};

TEST_P(FolderProblems, SaysWhyNothingCanBeKept) {
    const ProblemCase& c = GetParam();
    const std::string base = TestEnvironment::root() + "/problems-" + c.label;
    // The base exists in every case but the home does not; a case that needs one makes it in its
    // preparation.
    std::filesystem::create_directories(base);
    EnvOverride home("HOME", base + "/home");
    EnvOverride config("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(platform::folderProblem(c.prepare(base)), c.expected);
    std::filesystem::remove_all(base);
}

// Two of the expected texts are the system's own wording for a missing path and for a path that
// runs through a plain file. With an empty folder name there is no path to try, so that answer has
// its own words.
INSTANTIATE_TEST_SUITE_P(
    Cases, FolderProblems,
    testing::Values(ProblemCase{"writable",
                                [](const std::string& base) {
                                    // Neither ".config" nor "Glintmere" exists yet, and the answer
                                    // is still "no problem": it is enough that they can be made.
                                    std::filesystem::create_directories(base + "/home");
                                    return base + "/home/.config/Glintmere";
                                },
                                ""},
                    ProblemCase{
                        "missingHome",
                        [](const std::string& base) { return base + "/home/.config/Glintmere"; },
                        "No such file or directory"},
                    ProblemCase{"fileInTheWay",
                                [](const std::string& base) {
                                    std::filesystem::create_directories(base + "/home");
                                    writeBytes(base + "/home/.config", "not a folder");
                                    return base + "/home/.config/Glintmere";
                                },
                                "Not a directory"},
                    ProblemCase{"noHomeKnown", [](const std::string&) { return std::string(); },
                                "no home folder is known"}),
    [](const testing::TestParamInfo<ProblemCase>& info) { return std::string(info.param.label); });

TEST(FolderMappingFonts, UserFolderThenTheSystemFolders) {
    // The order of the list is part of the check: the user's own fonts come before those of the
    // system.
    EnvOverride data("XDG_DATA_HOME", "/data-home");
    const std::vector<FilePath> folders = FilePath::getSystemFontFolders();
    EXPECT_EQ(folders, (std::vector<FilePath>{FilePath(L"/data-home/fonts"),
                                              FilePath(L"/usr/local/share/fonts"),
                                              FilePath(L"/usr/share/fonts")}));
}

TEST(FolderMappingExecutable, IsTheFolderOfTheRunningProgram) {
    // On Linux this link leads to the running binary. Resolving it gives a path free of links,
    // which the reported folder must match exactly.
    const std::filesystem::path program = std::filesystem::canonical("/proc/self/exe");
    EXPECT_EQ(FilePath::getExecutableFolder().getPath(), wide(program.parent_path().string()));
    EXPECT_TRUE(FilePath::getExecutableFolder().join(wide(program.filename().string())).exists());
}

} // namespace
