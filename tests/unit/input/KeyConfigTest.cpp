/*
 * Tests how KeyManager fills its binding table from "keyconfig.txt", takes bindings from code and
 * saves the table. The file is read on construction and written only on destruction, and only if
 * it was missing and there is something to save. Tests therefore put a file in place, keep the
 * manager in an inner block, query it there and compare the file's bytes after the block. The last
 * tests take away file permissions to see that failures are logged and existing data is kept.
 */
#include "KeyConfigFixture.h"
#include "helper/Utf8.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <linux/capability.h>
#include <optional>
#include <random>
#include <sys/syscall.h>
#include <tuple>
#include <unistd.h>

namespace {

using Actions = std::vector<std::wstring>;
using Probe = std::pair<std::wstring, Actions>;

const std::string kMark = "\xEF\xBB\xBF";

Actions actionsOf(const KeyManager& keys, const std::wstring& keyName) {
    // The preset entry shows that getActions replaces the list's content; a key without bindings
    // must give an empty list, not "stale".
    Actions out{L"stale"};
    keys.getActions(keyName, out);
    return out;
}

struct LoadCase {
    const char* label;
    // Written exactly as given, so a case adds the mark itself. The "zeroBytes" case passes its
    // length, 31, because a plain literal would end at its first zero byte. "tooShortForTheMark"
    // has two bytes, fewer than the mark, and yields no bindings although the file exists.
    std::string bytes;
    // Pairs of a key name and the actions expected for it, in order; an empty list means the key
    // must be unbound.
    std::vector<Probe> probes;
};

class KeyConfigLoad : public KeyConfigFixture, public testing::WithParamInterface<LoadCase> {};

// Every file that exists is read as it is, is never rewritten, and leaves the table usable.
TEST_P(KeyConfigLoad, BindsEachLineAndLeavesTheFileAlone) {
    writeRaw(GetParam().bytes);
    {
        KeyManager keys;
        EXPECT_FALSE(keys.isConfigMissing());
        for (const auto& [keyName, actions] : GetParam().probes) {
            EXPECT_EQ(actionsOf(keys, keyName), actions)
                << "key name \"" << utf8::encode(keyName) << "\"";
        }
        // "Extra" is in none of the files, so the conditional call binds it to F1. By the second
        // call it is bound, and only the false flag lets F2 through.
        keys.addBinding(L"Extra", L"F1", true);
        keys.addBinding(L"Extra", L"F2", false);
        EXPECT_EQ(actionsOf(keys, L"F1"), Actions{L"Extra"});
        EXPECT_EQ(actionsOf(keys, L"F2"), Actions{L"Extra"});
    }
    // The manager is gone by now. Because the file existed, neither its content nor the two added
    // bindings may have been written.
    EXPECT_EQ(readRaw(), GetParam().bytes);
}

// Each line is split at its first space into action and key name: "A b c" binds action "A" to the
// key "b c", and "Two  spaces" binds to " spaces" with its leading space. A line without a space
// is both action and key, so an empty line binds the empty action to the empty key. Repeated lines
// are kept as repeated actions in file order, names are case-sensitive, and a last line without a
// line feed is ignored.
INSTANTIATE_TEST_SUITE_P(
    Files, KeyConfigLoad,
    testing::Values(
        LoadCase{"lineForms",
                 kMark + "Action z\nAlone\nA b c\n\nP1Up CursorUp\n",
                 {{L"z", {L"Action"}},
                  {L"Alone", {L"Alone"}},
                  {L"b c", {L"A"}},
                  {L"", {L""}},
                  {L"CursorUp", {L"P1Up"}},
                  {L"A", {}},
                  {L"b", {}},
                  {L"Action", {}}}},
        LoadCase{"spacesAtTheEnds",
                 kMark + " Fire\nJump \nTwo  spaces\n",
                 {{L"Fire", {L""}}, {L"", {L"Jump"}}, {L" spaces", {L"Two"}}}},
        LoadCase{"duplicatesAndFileOrder",
                 kMark + "Zeta k\nFire Space\nAlpha k\nFire Space\nJump Space\n",
                 {{L"k", {L"Zeta", L"Alpha"}}, {L"Space", {L"Fire", L"Fire", L"Jump"}}}},
        LoadCase{"caseSensitive", kMark + "Fire z\n", {{L"z", {L"Fire"}}, {L"Z", {}}}},
        LoadCase{"unterminatedLastLine",
                 kMark + "Fire Space\nJump z",
                 {{L"Space", {L"Fire"}}, {L"z", {}}}},
        LoadCase{"onlyAnUnterminatedLine", kMark + "Fire Space", {{L"Space", {}}}},
        LoadCase{"noByteOrderMark", "Fire Space\nJump z\n", {{L"Space", {L"Fire"}}}},
        LoadCase{"onlyTheMark", kMark, {{L"", {}}}},
        LoadCase{"nonAscii",
                 kMark + "Feu \xC3\xA9\n\xE2\x86\x91 CursorUp\n",
                 {{L"\u00E9", {L"Feu"}}, {L"CursorUp", {L"\u2191"}}}},
        // Bad input: cut at a zero byte, invalid UTF-8 replaced, long lines read whole.
        LoadCase{"zeroBytes",
                 kMark + std::string("Fire\0junk Jump\n\0\0\0\nShoot Space\n", 31),
                 {{L"Fire", {L"Fire"}}, {L"junk Jump", {}}, {L"", {L""}}, {L"Space", {L"Shoot"}}}},
        LoadCase{"invalidUtf8",
                 kMark + "Fire \xFF\xFE\n\x80\xBF Space\nShoot z\xC3\n",
                 {{L"\uFFFD\uFFFD", {L"Fire"}},
                  {L"Space", {L"\uFFFD\uFFFD"}},
                  {L"z\uFFFD", {L"Shoot"}}}},
        LoadCase{"hundredKilobyteLine",
                 kMark + "Long " + std::string(100000, 'x') + "\nFire Space\n",
                 {{std::wstring(100000, L'x'), {L"Long"}}, {L"Space", {L"Fire"}}}},
        LoadCase{"tooShortForTheMark", "a\n", {{L"a", {}}}}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.label); });

TEST_F(KeyConfigFixture, RandomBytesLoadWithoutHarm) {
    // The fixed seed gives the same bytes on every run, so a failing round can be repeated.
    std::mt19937 random(20261215);
    for (int round = 0; round < 20; ++round) {
        std::string bytes(4096, '\0');
        for (char& byte : bytes) {
            byte = static_cast<char>(random() & 0xFF);
        }
        // The leading line feed ends whatever random line came before, so this binding stands on a
        // line of its own.
        bytes += "\nShoot Space\n";
        if (round % 2 == 0) {
            // Even rounds start with the mark and odd ones without it, which covers both ways of
            // starting to read.
            bytes = kMark + bytes;
        }
        writeRaw(bytes);
        {
            KeyManager keys;
            EXPECT_FALSE(keys.isConfigMissing());
            // Contains is used because the random bytes could in principle bind Space as well.
            EXPECT_THAT(actionsOf(keys, L"Space"), testing::Contains(L"Shoot"));
            keys.addBinding(L"Extra", L"F1", true);
            EXPECT_EQ(actionsOf(keys, L"F1"), Actions{L"Extra"});
        }
        EXPECT_EQ(readRaw(), bytes) << "round " << round;
    }
}

TEST_F(KeyConfigFixture, FolderInPlaceOfTheFileIsNotReadOrReplaced) {
    // Makes a folder that is itself named "keyconfig.txt". It exists, so the configuration does
    // not count as missing and nothing is saved over it, while bindings still work in memory.
    std::filesystem::create_directories(configFile());
    {
        KeyManager keys;
        EXPECT_FALSE(keys.isConfigMissing());
        keys.addBinding(L"Action", L"Space", true);
        EXPECT_EQ(actionsOf(keys, L"Space"), Actions{L"Action"});
    }
    EXPECT_TRUE(std::filesystem::is_directory(configFile()));
}

// The game's default bindings, in the order its settings add them.
void addDefaults(KeyManager& keys) {
    keys.addBinding(L"P1Up", L"CursorUp", true);
    keys.addBinding(L"P1Left", L"CursorLeft", true);
    keys.addBinding(L"P1Right", L"CursorRight", true);
    keys.addBinding(L"P1Down", L"CursorDown", true);
    keys.addBinding(L"Escape", L"Escape", true);
    // Without a file both of these bindings are taken. With a file that lacks "Action", the first
    // one binds it, so the second is refused and z stays unbound.
    keys.addBinding(L"Action", L"Space", true);
    keys.addBinding(L"Action", L"z", true);
}

TEST_F(KeyConfigFixture, MissingFileIsWrittenSortedByKeyName) {
    ASSERT_FALSE(std::filesystem::exists(userFolder()));
    {
        KeyManager keys;
        EXPECT_TRUE(keys.isConfigMissing());
        addDefaults(keys);
        // Two actions on one key, added against alphabetical order, show that actions keep the
        // order they were added in while keys are sorted.
        keys.addBinding(L"Second", L"k", true);
        keys.addBinding(L"First", L"k", false);
        EXPECT_FALSE(std::filesystem::exists(configFile())) << "written before destruction";
    }
    // Keys are sorted by character code, so upper case comes before lower case: Space, then k,
    // then z. Each line holds the action first and the key second, although the key decides the
    // order.
    EXPECT_EQ(readRaw(), kMark + "P1Down CursorDown\n"
                                 "P1Left CursorLeft\n"
                                 "P1Right CursorRight\n"
                                 "P1Up CursorUp\n"
                                 "Escape Escape\n"
                                 "Action Space\n"
                                 "Second k\n"
                                 "First k\n"
                                 "Action z\n");
}

TEST_F(KeyConfigFixture, SavedFileLoadsBackAndIsThenLeftAlone) {
    {
        KeyManager keys;
        addDefaults(keys);
        keys.addBinding(L"Zeta", L"Space", false);
        keys.addBinding(L"Alone", L"Alone", false);
    }
    const std::string saved = readRaw();
    {
        KeyManager keys;
        EXPECT_FALSE(keys.isConfigMissing());
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(actionsOf(keys, L"Space"), (Actions{L"Action", L"Zeta"}));
        EXPECT_EQ(actionsOf(keys, L"z"), Actions{L"Action"});
        EXPECT_EQ(actionsOf(keys, L"Alone"), Actions{L"Alone"});
        EXPECT_EQ(actionsOf(keys, L"CursorUp"), Actions{L"P1Up"});
        // This binding lives only in memory: the file was there at construction, so the destructor
        // leaves it as it was.
        keys.addBinding(L"Extra", L"F1", false);
    }
    EXPECT_EQ(readRaw(), saved);
}

// A missing file alone does not cause a save; without bindings there is nothing to write.
TEST_F(KeyConfigFixture, EmptyTableCreatesNoFile) {
    { KeyManager keys; }
    EXPECT_FALSE(std::filesystem::exists(configFile()));
}

struct DefaultsCase {
    const char* label;
    // No value means that there is no file at all, while an empty string means an existing file
    // that holds only the mark. The two lead to different results for onlyIfUnbound.
    std::optional<std::string> file;
    // The action, the key name and the onlyIfUnbound flag of each addBinding call, in calling
    // order.
    std::vector<std::tuple<std::wstring, std::wstring, bool>> added;
    std::vector<Probe> probes;
};

class KeyConfigDefaults : public KeyConfigFixture,
                          public testing::WithParamInterface<DefaultsCase> {};

TEST_P(KeyConfigDefaults, OnlyIfUnboundHonoursAnExistingFile) {
    if (GetParam().file) {
        writeConfig(*GetParam().file);
    }
    // With no file this manager saves one when the test body ends, which is before TearDown
    // removes the folder.
    KeyManager keys;
    for (const auto& [action, keyName, onlyIfUnbound] : GetParam().added) {
        keys.addBinding(action, keyName, onlyIfUnbound);
    }
    for (const auto& [keyName, actions] : GetParam().probes) {
        EXPECT_EQ(actionsOf(keys, keyName), actions) << utf8::encode(keyName);
    }
}

// The flag looks at the action, not the key, and counts only when a file exists. With "Other x",
// the first default binds Action to Space and thereby blocks z; with "Action Return", both
// defaults are refused. With no file the flag is ignored, so adding Action to Space twice leaves
// it there twice. An unconditional call can likewise repeat a binding that the file already holds.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyConfigDefaults,
    testing::Values(DefaultsCase{"fileWithoutTheAction",
                                 "Other x\n",
                                 {{L"Action", L"Space", true}, {L"Action", L"z", true}},
                                 {{L"Space", {L"Action"}}, {L"z", {}}, {L"x", {L"Other"}}}},
                    DefaultsCase{"fileBindsTheAction",
                                 "Action Return\n",
                                 {{L"Action", L"Space", true}, {L"Action", L"z", true}},
                                 {{L"Space", {}}, {L"z", {}}, {L"Return", {L"Action"}}}},
                    DefaultsCase{"actionNamesAreCaseSensitive",
                                 "action Return\n",
                                 {{L"Action", L"Space", true}},
                                 {{L"Space", {L"Action"}}}},
                    DefaultsCase{"emptyFile",
                                 "",
                                 {{L"Action", L"Space", true}, {L"Action", L"z", true}},
                                 {{L"Space", {L"Action"}}, {L"z", {}}}},
                    DefaultsCase{"unconditionalDespiteFile",
                                 "Action Return\n",
                                 {{L"Action", L"Return", false}, {L"Action", L"Space", false}},
                                 {{L"Return", {L"Action", L"Action"}}, {L"Space", {L"Action"}}}},
                    DefaultsCase{"noFileAddsEveryDefault",
                                 std::nullopt,
                                 {{L"Action", L"Space", true},
                                  {L"Action", L"z", true},
                                  {L"Action", L"Space", true}},
                                 {{L"Space", {L"Action", L"Action"}}, {L"z", {L"Action"}}}}),
    [](const testing::TestParamInfo<DefaultsCase>& info) { return std::string(info.param.label); });

// Root passes every permission check; dropping the override capabilities for the scope of
// a test makes a read-only folder read-only for this thread too.
class WithoutPermissionOverride {
public:
    WithoutPermissionOverride() {
        // If the capabilities cannot be read, changed stays false and the destructor has nothing
        // to restore.
        if (syscall(SYS_capget, &header, saved) != 0) {
            return;
        }
        __user_cap_data_struct reduced[2] = {saved[0], saved[1]};
        // Only the effective set is reduced. The permitted set keeps these capabilities, which is
        // what allows the destructor to switch them on again. All three have numbers below 32, so
        // they sit in the first of the two structures.
        reduced[0].effective &=
            ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        changed = syscall(SYS_capset, &header, reduced) == 0;
    }
    ~WithoutPermissionOverride() {
        // Restores the saved sets so that later tests on this thread run with their usual rights,
        // also when a test leaves early through GTEST_SKIP.
        if (changed) {
            syscall(SYS_capset, &header, saved);
        }
    }

private:
    // Process id 0 stands for the calling thread, and version 3 of the interface expects an array
    // of two data structures.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved[2]{};
    bool changed = false;
};

// Finds out by trying, since mode bits alone do not tell what a privileged process may do. The
// temporary stream is closed before the probe file is removed, and a failed removal is ignored
// because the file may never have been created.
bool canCreateFileIn(const std::filesystem::path& folder) {
    const std::filesystem::path probe = folder / "probe";
    const bool created = std::ofstream(probe).good();
    std::error_code ignored;
    std::filesystem::remove(probe, ignored);
    return created;
}

std::string logSince(size_t offset) {
    const std::string log = TestEnvironment::logText();
    // substr throws when the offset lies beyond the end, so a log that has become shorter gives an
    // empty string.
    return offset < log.size() ? log.substr(offset) : std::string();
}

TEST_F(KeyConfigFixture, ReadOnlyFolderFailsToSaveAndSaysSo) {
    std::filesystem::create_directories(userFolder());
    // Read and execute let the folder be listed and entered, but no file can be created in it. The
    // fixture gives the owner full rights again before it removes the folder.
    std::filesystem::permissions(userFolder(), std::filesystem::perms::owner_read |
                                                   std::filesystem::perms::owner_exec);
    const size_t logStart = TestEnvironment::logText().size();
    {
        // Declared before the manager and so destroyed after it: the save in the manager's
        // destructor still runs without the override.
        WithoutPermissionOverride guard;
        if (canCreateFileIn(userFolder())) {
            GTEST_SKIP() << "this process can write into a read-only folder";
        }
        KeyManager keys;
        EXPECT_TRUE(keys.isConfigMissing());
        addDefaults(keys);
        EXPECT_EQ(actionsOf(keys, L"Space"), Actions{L"Action"});
    }
    EXPECT_FALSE(std::filesystem::exists(configFile()));
    // The failed save shows up only as a log line, since a destructor has no result to return. The
    // log's size was taken beforehand, so older messages cannot satisfy this check.
    const std::string expected =
        "UTF8File: Could not open file: " + KeyManager::configPath().toUtf8();
    EXPECT_THAT(logSince(logStart), testing::HasSubstr(expected));
}

TEST_F(KeyConfigFixture, UnreadableFileGivesNoBindingsAndIsKept) {
    writeConfig("Action Return\n");
    std::filesystem::permissions(configFile(), std::filesystem::perms::none);
    const size_t logStart = TestEnvironment::logText().size();
    {
        WithoutPermissionOverride guard;
        if (std::ifstream(configFile()).good()) {
            GTEST_SKIP() << "this process can read a file without read permission";
        }
        KeyManager keys;
        // Finding out that a file exists needs access to its folder, not to the file, so an
        // unreadable file is not a missing one. That distinction keeps it from being overwritten
        // by the save.
        EXPECT_FALSE(keys.isConfigMissing());
        EXPECT_EQ(actionsOf(keys, L"Return"), Actions{});
        // The file exists, so defaults still respect onlyIfUnbound and nothing is saved.
        addDefaults(keys);
        EXPECT_EQ(actionsOf(keys, L"Space"), Actions{L"Action"});
        EXPECT_EQ(actionsOf(keys, L"z"), Actions{});
    }
    // Read permission has to come back first, or readRaw could not open the file when the tests
    // run as an ordinary user.
    std::filesystem::permissions(configFile(), std::filesystem::perms::owner_read);
    EXPECT_EQ(readRaw(), kMark + "Action Return\n");
    EXPECT_THAT(logSince(logStart), testing::HasSubstr("UTF8File: Could not open file: " +
                                                       KeyManager::configPath().toUtf8()));
}

} // namespace
