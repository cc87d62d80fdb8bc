/*
 * Feeds command lines through CmdLineParams and compares, byte for byte, the calls that reach the
 * receivers and the config.txt that is left behind. runProgram() registers the application's
 * options, parses, and returns the recorded calls with the printed text. Tests built on ConfigTest
 * share one user folder on disk, so a test that needs stored settings writes them with store() or
 * through an earlier run. Expected option calls follow the order of registration, while expected
 * files are sorted by short flag. The last tests cover AppSettings, a receiver that collects
 * values by name.
 */
#include "helper/CmdLineParams.h"
#include "AppSettings.h"
#include "HelperTestTools.h"
#include "helper/Utf8.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::string_literals;
using helpertest::kBom;
using helpertest::readBytes;
using helpertest::writeBytes;
using Call = std::pair<std::wstring, std::wstring>;
using Calls = std::vector<Call>;

// Records calls in order of arrival, so comparing with a Calls literal checks order and number as
// well as values. It leaves keepsValue() to the base class, under which given values such as 800
// are written to the file.
class RecordingCallback : public CmdLineCallback {
public:
    void handleParam(const CmdLineParam& param, const std::wstring& value) override {
        calls.emplace_back(param.name, value);
    }
    Calls calls;
};

// The application's own options, registered as the application does.
void addApplicationOptions(CmdLineParams& params, CmdLineCallback* receiver) {
    // The order of these lines decides the order of the expected calls: width, height, window,
    // mute, audioAPI, help. The boolean says whether the option takes the next argument as its
    // value; with false it is a switch, reported with an empty value.
    params.addParam(L"width", L"--width", L"-w", true, L"-1", receiver);
    params.addParam(L"height", L"--height", L"-h", true, L"-1", receiver);
    params.addParam(L"window", L"--window", L"-win", false, L"", receiver);
    params.addParam(L"mute", L"--mute", L"-m", false, L"", receiver);
    params.addParam(L"audioAPI", L"--audio-api", L"-a", true, L"SDL", receiver);
    // The parser already holds a help option of its own that prints the usage. This second one has
    // the same flags and passes the event on to the receiver, so --help both prints and is
    // recorded. In the file the two share a single "-help" line.
    params.addParam(L"help", L"--help", L"-help", false, L"", receiver);
}

struct RunResult {
    Calls calls;
    std::string standardOutput;
};

// Stands for one start of the program. Parser and receiver are new in each call, so between two
// calls in one test only config.txt carries anything over.
RunResult runProgram(const std::vector<std::wstring>& args) {
    RecordingCallback receiver;
    CmdLineParams params(args);
    addApplicationOptions(params, &receiver);
    // Google Test allows one stdout capture at a time, so this must be paired with
    // GetCapturedStdout() below before another run starts.
    testing::internal::CaptureStdout();
    params.parse();
    return {receiver.calls, testing::internal::GetCapturedStdout()};
}

std::string configPath() {
    return TestEnvironment::userFolder() + "/config.txt";
}

// The usage line shows "-help" twice, first for the parser's built-in option and last for the one
// from addApplicationOptions(). Tests with additional options insert their text into a copy of
// this string.
const std::string kUsage =
    "\nGlintmere\n\nUsage:\nGlintmere.exe -help -w [val] -h [val] -win -m -a [val] -help\n\n"
    "Flags:\n"
    "--width [val] | -w [val]:\tSet the width of the window.\n"
    "--height [val] | -h [val]:\tSet the height of the window.\n"
    "--window | -win:\t\tSets whether to start the game in a window rather than fullscreen.\n"
    "--mute | -m:\t\tSwitches off the sound output.\n"
    "--audio-api [name] | -a [name]:\t\tSets the audio API to use.  Can be SDL, DirectSound, "
    "ASIO, MME, ALSA, JACK, OSS, CoreAudio.\n";

// Clears before a test as well as after it, because leftovers of an aborted run would turn a first
// run into a later one and change the expected calls.
class ConfigTest : public testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear() {
        // The mode is restored first, since entries cannot be deleted from a folder a test has
        // made read-only. Both steps may fail when the folder does not exist; the error code keeps
        // remove_all() from throwing then.
        std::error_code ignored;
        ::chmod(TestEnvironment::userFolder().c_str(), 0755);
        std::filesystem::remove_all(TestEnvironment::userFolder(), ignored);
    }
    // SetUp() has removed the folder, so it has to be created before the file can be written.
    static void store(const std::string& bytes) {
        std::filesystem::create_directories(TestEnvironment::userFolder());
        writeBytes(configPath(), bytes);
    }
};

TEST_F(ConfigTest, FirstRunWritesDefaultsAndArgumentsThenLaterRunsReadThem) {
    // With no file yet, only options named on the command line are reported: height and audioAPI
    // get defaults in the file but no call. Width comes before window although "-win" was typed
    // first.
    RunResult first = runProgram({L"-win", L"-w", L"800"});
    EXPECT_EQ(first.calls, (Calls{{L"width", L"800"}, {L"window", L""}}));
    const std::string written = kBom + "-a SDL\n-h -1\n-help 0\n-m 0\n-w 800\n-win 1\n";
    EXPECT_EQ(readBytes(configPath()), written);

    // Now the stored values count as given, so even the default height -1 is reported. Stored
    // switches are reported when they are not 0, which leaves out mute and help.
    RunResult noArguments = runProgram({});
    EXPECT_EQ(
        noArguments.calls,
        (Calls{{L"width", L"800"}, {L"height", L"-1"}, {L"window", L""}, {L"audioAPI", L"SDL"}}));

    // Any argument makes the command line alone decide the switches.
    RunResult muteOnly = runProgram({L"-m"});
    // The stored "-win 1" is dropped because "-m" was given, yet the stored width 800 still
    // arrives: options with a value are merged one by one, switches are not.
    EXPECT_EQ(
        muteOnly.calls,
        (Calls{{L"width", L"800"}, {L"height", L"-1"}, {L"mute", L""}, {L"audioAPI", L"SDL"}}));
    // An existing file is not rewritten, so "-m 0" stays although this run was muted.
    EXPECT_EQ(readBytes(configPath()), written);
}

TEST_F(ConfigTest, FirstRunWithoutArgumentsWritesTheSixDefaults) {
    EXPECT_TRUE(runProgram({}).calls.empty());
    EXPECT_EQ(readBytes(configPath()), kBom + "-a SDL\n-h -1\n-help 0\n-m 0\n-w -1\n-win 0\n");
}

// A value the receiver refuses is not stored: it would be refused at every later start.
TEST_F(ConfigTest, FirstRunStoresTheDefaultForAValueTheReceiverRefuses) {
    class Refusing : public RecordingCallback {
    public:
        // Refuses just a height of 0. The value is still delivered to handleParam(), as the
        // recorded call shows, but the file gets the default "-h -1" in its place.
        bool keepsValue(const CmdLineParam& param, const std::wstring& value) const override {
            return param.name != L"height" || value != L"0";
        }
    } receiver;
    CmdLineParams params({L"-win", L"-w", L"640", L"-h", L"0"});
    addApplicationOptions(params, &receiver);
    params.parse();
    EXPECT_EQ(receiver.calls, (Calls{{L"width", L"640"}, {L"height", L"0"}, {L"window", L""}}));
    EXPECT_EQ(readBytes(configPath()), kBom + "-a SDL\n-h -1\n-help 0\n-m 0\n-w 640\n-win 1\n");
}

struct MergeCase {
    // Becomes part of the test's name, so it must be unique within the suite and hold only
    // letters, digits and underscores.
    const char* label;
    std::string stored; // empty: no "config.txt" before the run
    std::vector<std::wstring> args;
    Calls calls;
    std::string fileAfter; // empty: the stored file is left as it was
};

class ConfigMerge : public ConfigTest, public testing::WithParamInterface<MergeCase> {};

TEST_P(ConfigMerge, GivesReceiversTheMergedValues) {
    const MergeCase& c = GetParam();
    if (!c.stored.empty()) {
        store(c.stored);
    }
    const RunResult result = runProgram(c.args);
    EXPECT_EQ(result.calls, c.calls);
    EXPECT_EQ(readBytes(configPath()), c.fileAfter.empty() ? c.stored : c.fileAfter);
    // No case asks for help, so nothing may reach standard output.
    EXPECT_EQ(result.standardOutput, "");
}

// A value is taken without regard to its look: in "-a -win" the text "-win" is the audio API and
// also sets the window switch. In the file a line splits at its first space, so "-a Open Sound
// System" keeps the rest whole, while "-w" without a space yields "-w" as its own value. An
// unknown argument still counts as an argument and so turns stored switches off.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigMerge,
    testing::Values(
        MergeCase{"argumentBeatsStoredValue",
                  kBom + "-a SDL\n-h -1\n-w 1024\n",
                  {L"--width", L"640"},
                  {{L"width", L"640"}, {L"height", L"-1"}, {L"audioAPI", L"SDL"}},
                  ""},
        MergeCase{"valueThatLooksLikeAFlag",
                  "",
                  {L"-a", L"-win"},
                  {{L"window", L""}, {L"audioAPI", L"-win"}},
                  kBom + "-a -win\n-h -1\n-help 0\n-m 0\n-w -1\n-win 1\n"},
        MergeCase{"shortHeightIsNotHelp",
                  "",
                  {L"-h", L"600"},
                  {{L"height", L"600"}},
                  kBom + "-a SDL\n-h 600\n-help 0\n-m 0\n-w -1\n-win 0\n"},
        MergeCase{"lineWithoutValueIsItsOwnValue", kBom + "-w\n", {}, {{L"width", L"-w"}}, ""},
        MergeCase{"flagAsLastArgumentGivesEmptyValueNotStored",
                  "",
                  {L"-win", L"-w"},
                  {{L"width", L""}, {L"window", L""}},
                  kBom + "-a SDL\n-h -1\n-help 0\n-m 0\n-win 1\n"},
        MergeCase{"valueKeepsFurtherSpacesAndLaterLinesReplace",
                  kBom + "-a first\n-a Open Sound System\n",
                  {},
                  {{L"audioAPI", L"Open Sound System"}},
                  ""},
        MergeCase{
            "emptyKeyOrValueIgnored", kBom + " -w 5\n-w \n-h 7\n", {}, {{L"height", L"7"}}, ""},
        MergeCase{"storedSwitchesApplyOnlyWithEmptyCommandLine",
                  kBom + "-m 1\n-win 0\n-w 300\n",
                  {L"unknown"},
                  {{L"width", L"300"}},
                  ""},
        MergeCase{
            "storedSwitchAnyValueButZero", kBom + "-m yes\n-win 0\n", {}, {{L"mute", L""}}, ""},
        MergeCase{"fileWithoutByteOrderMark", "-w 640\n", {}, {{L"width", L"640"}}, ""},
        MergeCase{"lastLineWithoutLineFeedUnused",
                  kBom + "-w 800\n-h 600",
                  {},
                  {{L"width", L"800"}},
                  ""}),
    [](const testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.label); });

TEST_F(ConfigTest, HelpPrintsUsageOnceAndIsNotStoredAsSet) {
    // One argument triggers both help options, the built-in one that prints and the receiver's.
    // The usage must still appear once.
    const RunResult first = runProgram({L"--help"});
    EXPECT_EQ(first.standardOutput, kUsage);
    EXPECT_EQ(first.calls, (Calls{{L"help", L""}}));
    EXPECT_EQ(readBytes(configPath()), kBom + "-a SDL\n-h -1\n-help 0\n-m 0\n-w -1\n-win 0\n");

    // The next start must run the game, not print the usage and quit again.
    const RunResult next = runProgram({});
    EXPECT_EQ(next.standardOutput, "");
    EXPECT_EQ(next.calls, (Calls{{L"width", L"-1"}, {L"height", L"-1"}, {L"audioAPI", L"SDL"}}));
}

TEST_F(ConfigTest, UsageTextListsEveryRegisteredOption) {
    CmdLineParams params({});
    addApplicationOptions(params, nullptr);
    params.addParam(L"level", L"--level", L"-lv", true, L"", nullptr);
    testing::internal::CaptureStdout();
    // The parser is itself a receiver, and it reacts to the help option alone: a parameter named
    // "width" prints nothing.
    CmdLineParam other;
    other.name = L"width";
    params.handleParam(other, L"");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    testing::internal::CaptureStdout();
    // The built-in help option is registered by the constructor and so stands first in the list.
    params.handleParam(params.getParams().front(), L"");
    std::string expected = kUsage;
    const std::string line = "-a [val] -help";
    // The added option shows up at the end of the usage line, but the text under "Flags:" gains no
    // entry for it.
    expected.insert(expected.find(line) + line.size(), " -lv [val]");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
}

// A file to open: the first argument that is no flag, no flag's value and does not start with
// '-'. It is never stored, and alone it leaves the stored switches in force.
struct PlainCase {
    const char* label;
    std::vector<std::wstring> args;
    Calls calls;
};

class PlainArgument : public ConfigTest, public testing::WithParamInterface<PlainCase> {
protected:
    // Like runProgram(), but with a plain parameter registered as well. It is added last and yet
    // reported first, ahead of the options.
    static Calls parse(const std::vector<std::wstring>& args) {
        RecordingCallback receiver;
        CmdLineParams params(args);
        addApplicationOptions(params, &receiver);
        params.addPlainParam(L"file", L"[file.glr]", L"Opens it.", &receiver);
        params.parse();
        return receiver.calls;
    }
};

// The stored file has the window switch on, so each case also shows whether its arguments left the
// stored switches in force.
TEST_P(PlainArgument, GoesToItsReceiverAndNeverIntoTheFile) {
    const std::string stored = kBom + "-a SDL\n-h -1\n-help 0\n-m 0\n-w 1024\n-win 1\n";
    store(stored);
    EXPECT_EQ(parse(GetParam().args), GetParam().calls);
    EXPECT_EQ(readBytes(configPath()), stored);
}

const Calls storedWithWindow = {
    {L"width", L"1024"}, {L"height", L"-1"}, {L"window", L""}, {L"audioAPI", L"SDL"}};
const Calls storedWithoutWindow = {{L"width", L"1024"}, {L"height", L"-1"}, {L"audioAPI", L"SDL"}};

// Takes the list by value, so the shared constants stay unchanged when the file's call is put in
// front.
Calls withFile(const std::wstring& file, Calls calls) {
    calls.insert(calls.begin(), {L"file", file});
    return calls;
}

// In "-m run.glr" the switch takes no value, so the path is the file, and "-m" turns the stored
// window switch off. The repeated "--width" does not replace 800 but still uses up "run.glr". A
// dashed path or an empty argument is not a file, yet it makes the command line non-empty and so
// drops the stored window switch.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlainArgument,
    testing::Values(
        PlainCase{"aloneKeepsTheStoredSwitches",
                  {L"/home/me/runs/best run.glr"},
                  withFile(L"/home/me/runs/best run.glr", storedWithWindow)},
        PlainCase{"withAnOption",
                  {L"-m", L"run.glr"},
                  withFile(L"run.glr", {{L"width", L"1024"},
                                        {L"height", L"-1"},
                                        {L"mute", L""},
                                        {L"audioAPI", L"SDL"}})},
        PlainCase{"onlyTheFirstOfTwo", {L"a.glr", L"b.glr"}, withFile(L"a.glr", storedWithWindow)},
        PlainCase{"anOptionsValueIsNoFile",
                  {L"-a", L"run.glr"},
                  {{L"width", L"1024"}, {L"height", L"-1"}, {L"audioAPI", L"run.glr"}}},
        PlainCase{"aRepeatedFlagsValueIsNoFile",
                  {L"-w", L"800", L"--width", L"run.glr"},
                  {{L"width", L"800"}, {L"height", L"-1"}, {L"audioAPI", L"SDL"}}},
        PlainCase{"aPathStartingWithADashIsAnOption", {L"-run.glr"}, storedWithoutWindow},
        PlainCase{"anEmptyArgumentIsNoFile", {L""}, storedWithoutWindow}),
    [](const testing::TestParamInfo<PlainCase>& info) { return std::string(info.param.label); });

// The path stands between two options here: "-win" takes no value, so "run.glr" is free to be the
// file, and "-w" still finds its 800.
TEST_F(PlainArgument, TheFirstRunStoresTheOptionsWithoutTheFile) {
    EXPECT_EQ(parse({L"-win", L"run.glr", L"-w", L"800"}),
              (Calls{{L"file", L"run.glr"}, {L"width", L"800"}, {L"window", L""}}));
    EXPECT_EQ(readBytes(configPath()), kBom + "-a SDL\n-h -1\n-help 0\n-m 0\n-w 800\n-win 1\n");
}

TEST(CmdLineParamsUsage, APlainArgumentEndsTheUsageLineAndTheFlags) {
    CmdLineParams params({});
    addApplicationOptions(params, nullptr);
    RecordingCallback receiver;
    params.addPlainParam(L"file", L"[file.glr]", L"Watches it.", &receiver);
    std::string expected = kUsage;
    const std::string line = "-a [val] -help";
    expected.insert(expected.find(line) + line.size(), " [file.glr]");
    expected += "[file.glr]:\t\tWatches it.\n";
    // The text is asked for directly, without parsing or capturing output, and is encoded because
    // usageText() gives wide characters.
    EXPECT_EQ(utf8::encode(params.usageText()), expected);
}

TEST(CmdLineParamsRegistration, HelpIsBuiltInAndEmptyDefaultsBecomeZero) {
    CmdLineParams params({L"a", L"b"});
    params.addParam(L"mute", L"--mute", L"-m", false, L"", nullptr);
    params.addParam(L"api", L"--api", L"-a", true, L"SDL", nullptr);
    const std::vector<CmdLineParam>& list = params.getParams();
    // Stops the test here on a wrong size, as the lines below index the list.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, L"help");
    EXPECT_EQ(list[0].longFlag, L"--help");
    EXPECT_EQ(list[0].shortFlag, L"-help");
    EXPECT_FALSE(list[0].takesValue);
    EXPECT_EQ(list[0].defaultValue, L"0");
    // The built-in option points back at the parser, which is how help reaches its own
    // handleParam().
    EXPECT_EQ(list[0].callback, &params);
    EXPECT_EQ(list[1].defaultValue, L"0");
    EXPECT_EQ(list[2].defaultValue, L"SDL");
    EXPECT_EQ(params.getArgs(), (std::vector<std::wstring>{L"a", L"b"}));
}

// "-x" is the short flag of the first option and the long flag of the second. Matching does not
// stop at the first hit, so the first takes 5 as its value and the second is set as a switch.
TEST_F(ConfigTest, OneArgumentMayMatchSeveralOptions) {
    RecordingCallback receiver;
    CmdLineParams params({L"-x", L"5"});
    params.addParam(L"first", L"--first", L"-x", true, L"", &receiver);
    params.addParam(L"second", L"-x", L"-y", false, L"", &receiver);
    params.parse();
    EXPECT_EQ(receiver.calls, (Calls{{L"first", L"5"}, {L"second", L""}}));
}

// Whatever "config.txt" holds, parsing ends and takes only well-formed lines.
struct DamagedCase {
    const char* label;
    std::string bytes;
    Calls calls;
};

// The fixed seed gives the same bytes on every run and platform, since the standard defines the
// output of mt19937, so a failure can be repeated.
std::string randomBytes() {
    std::mt19937 random(1234);
    std::string bytes(4096, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random() & 0xFF);
        if (byte == '-') {
            byte = '+'; // no line can start like an option's key
        }
    }
    return bytes;
}

class DamagedConfig : public ConfigTest, public testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedConfig, ParsesAndKeepsTheFile) {
    // Stores even an empty text, unlike ConfigMerge. An existing empty file is not a first run: no
    // defaults are written into it.
    store(GetParam().bytes);
    const RunResult result = runProgram({});
    EXPECT_EQ(result.calls, GetParam().calls);
    EXPECT_EQ(readBytes(configPath()), GetParam().bytes);
}

// The literal with zero bytes is split because "\000" would be read as one octal escape, and its s
// suffix keeps the bytes after the first zero. "-w 8" ends at the zero, so the width is 8 and not
// 800; "-h" loses its space and becomes its own value. The invalid byte before "-w 5" turns into
// part of the key, which then matches no option.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedConfig,
    testing::Values(DamagedCase{"empty", "", {}}, DamagedCase{"twoBytes", "\xEF\xBB", {}},
                    DamagedCase{"randomBytes", randomBytes(), {}},
                    DamagedCase{"randomBytesAfterMark", kBom + randomBytes(), {}},
                    DamagedCase{"nulBytesEndTheLine",
                                kBom + "-w 8\0"
                                       "00\n-h\0 9\n"s,
                                {{L"width", L"8"}, {L"height", L"-h"}}},
                    DamagedCase{"invalidUtf8BecomesReplacement",
                                kBom + "\xC0-w 5\n-a \xFF\xFE\n",
                                {{L"audioAPI", L"\uFFFD\uFFFD"}}},
                    DamagedCase{"lineOver16383BytesDoesNotHideTheNextLine",
                                kBom + std::string(20000, 'x') + "\n-w 800\n-a " +
                                    std::string(20000, 'y') + "\n",
                                {{L"width", L"800"}, {L"audioAPI", std::wstring(20000, L'y')}}}),
    [](const testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.label); });

TEST_F(ConfigTest, UnwritableUserFolderIsLoggedAndArgumentsStillApply) {
    // A regular file where the folder should be makes the write fail even for root.
    std::filesystem::create_directories(
        std::filesystem::path(TestEnvironment::userFolder()).parent_path());
    writeBytes(TestEnvironment::userFolder(), "not a folder");
    helpertest::LogWatch log;
    // The width is still delivered although its file cannot be created; the failed write costs one
    // log entry.
    const RunResult result = runProgram({L"-w", L"800"});
    EXPECT_EQ(result.calls, (Calls{{L"width", L"800"}}));
    EXPECT_EQ(log.count("UTF8File: Could not open file: " + configPath()), 1u);
    EXPECT_EQ(readBytes(TestEnvironment::userFolder()), "not a folder");
}

TEST_F(ConfigTest, ReadOnlyUserFolderIsLoggedAndArgumentsStillApply) {
    std::filesystem::create_directories(TestEnvironment::userFolder());
    ASSERT_EQ(::chmod(TestEnvironment::userFolder().c_str(), 0555), 0);
    // Permission bits do not hold back root, so the write would succeed and the checks below would
    // fail. TearDown() still runs after a skip.
    if (::access(TestEnvironment::userFolder().c_str(), W_OK) == 0) {
        GTEST_SKIP() << "running with a user that writes into read-only folders (root)";
    }
    helpertest::LogWatch log;
    const RunResult result = runProgram({L"-h", L"600"});
    EXPECT_EQ(result.calls, (Calls{{L"height", L"600"}}));
    EXPECT_EQ(log.count("UTF8File: Could not open file: " + configPath()), 1u);
    EXPECT_FALSE(std::filesystem::exists(configPath()));
}

TEST_F(ConfigTest, ConfigFolderComesFromXdgWithoutHome) {
    const std::string configHome = TestEnvironment::root() + "/xdg-only-config";
    // With HOME unset, the folder can only come from XDG_CONFIG_HOME, below which the program adds
    // a folder of its own.
    helpertest::EnvOverride home("HOME", std::nullopt);
    helpertest::EnvOverride xdg("XDG_CONFIG_HOME", configHome);
    runProgram({L"-w", L"320"});
    EXPECT_EQ(readBytes(configHome + "/Glintmere/config.txt"),
              kBom + "-a SDL\n-h -1\n-help 0\n-m 0\n-w 320\n-win 0\n");
    // The fixture clears the usual user folder, so this one is removed by the test.
    std::filesystem::remove_all(configHome);
}

TEST(AppSettingsTest, StartsWithTheEngineDefaults) {
    const AppSettings settings;
    EXPECT_TRUE(settings.params.empty());
    EXPECT_EQ(settings.drawingAreaWidth, 1280);
    EXPECT_EQ(settings.drawingAreaHeight, 720);
    EXPECT_EQ(settings.drawingAreaMode, 0);
    // Exact comparison of floats works here because 0, 0.5 and 1 have exact binary forms.
    const float expected[4][3] = {{0, 0, 0}, {1, 0.5f, 0.5f}, {0, 0, 1}, {0, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(settings.loadingColours[i].x, expected[i][0]) << i;
        EXPECT_EQ(settings.loadingColours[i].y, expected[i][1]) << i;
        EXPECT_EQ(settings.loadingColours[i].z, expected[i][2]) << i;
    }
}

// A second value for a name is ignored: level stays 3 after 4 arrives. An empty value still makes
// an entry, so a switch such as speed can be found by its name.
TEST(AppSettingsTest, FirstValueOfANameStays) {
    AppSettings settings;
    CmdLineParam level;
    level.name = L"level";
    settings.handleParam(level, L"3");
    settings.handleParam(level, L"4");
    CmdLineParam speed;
    speed.name = L"speed";
    settings.handleParam(speed, L"");
    EXPECT_EQ(settings.params,
              (std::map<std::wstring, std::wstring>{{L"level", L"3"}, {L"speed", L""}}));
}

} // namespace
