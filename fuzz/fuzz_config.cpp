// "config.txt" merged with a command line by CmdLineParams::parse, with the options the
// application registers. Input: the file's bytes, then optionally two zero bytes and the
// arguments, separated by zero bytes.
#include "FuzzSupport.h"

#include "helper/CmdLineParams.h"
#include "helper/Utf8.h"

#include <map>
#include <string>
#include <vector>

namespace {

std::string configPath;

struct Option {
    const wchar_t* name;
    const wchar_t* longFlag;
    const wchar_t* shortFlag;
    bool takesValue;
    const wchar_t* defaultValue;
};

// As the application registers them at start-up.
const Option kOptions[] = {
    {L"width", L"--width", L"-w", true, L"-1"},
    {L"height", L"--height", L"-h", true, L"-1"},
    {L"window", L"--window", L"-win", false, L""},
    {L"mute", L"--mute", L"-m", false, L""},
    {L"audioAPI", L"--audio-api", L"-a", true, L"SDL"},
    {L"help", L"--help", L"-help", false, L""},
};

// Stands in for the application: remembers what each option was told.
class Receiver : public CmdLineCallback {
public:
    void handleParam(const CmdLineParam& param, const std::wstring& value) override {
        FUZZ_CHECK(received.count(param.name) == 0); // every option is decided once
        received[param.name] = value;
    }
    std::map<std::wstring, std::wstring> received;
};

std::map<std::wstring, std::wstring> parse(const std::vector<std::wstring>& args) {
    CmdLineParams params(args);
    Receiver receiver;
    for (const Option& option : kOptions) {
        params.addParam(option.name, option.longFlag, option.shortFlag, option.takesValue,
                        option.defaultValue, &receiver);
    }
    params.parse();
    return receiver.received;
}

// The settings the file's lines give: only lines a line feed ends, split at the first space
// (a line without one is its own key and value), the last line of a key winning.
std::map<std::wstring, std::wstring> storedValues(std::string_view bytes) {
    std::map<std::wstring, std::wstring> values;
    for (const std::wstring& line : fuzz::completeLines(bytes)) {
        const size_t space = line.find(L' ');
        const std::wstring key = space == std::wstring::npos ? line : line.substr(0, space);
        const std::wstring value = space == std::wstring::npos ? line : line.substr(space + 1);
        if (!key.empty() && !value.empty()) {
            values[key] = value;
        }
    }
    return values;
}

bool hasLineBreak(const std::wstring& text) {
    return text.find_first_of(L"\r\n") != std::wstring::npos;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpHome();
    configPath = fuzz::userFolder() + "/config.txt";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find(std::string_view("\0\0", 2));
    const std::string_view file = input.substr(0, split);
    std::vector<std::wstring> args;
    if (split != std::string_view::npos) {
        std::string_view rest = input.substr(split + 2);
        while (!rest.empty()) {
            const size_t zero = rest.find('\0');
            args.push_back(utf8::decode(rest.substr(0, zero)));
            rest = zero == std::string_view::npos ? std::string_view() : rest.substr(zero + 1);
        }
    }

    // A file that exists is the user's: it is read, never rewritten.
    fuzz::writeFile(configPath, file);
    const std::map<std::wstring, std::wstring> fromFile = parse(args);
    FUZZ_CHECK(fuzz::readFile(configPath) == file);
    // Without arguments, the application is told what the file's lines say.
    if (args.empty()) {
        const std::map<std::wstring, std::wstring> stored = storedValues(file);
        for (const Option& option : kOptions) {
            const auto line = stored.find(option.shortFlag);
            const std::wstring value = line == stored.end() ? L"" : line->second;
            const auto told = fromFile.find(option.name);
            if (option.takesValue) {
                FUZZ_CHECK((told != fromFile.end()) == !value.empty());
                FUZZ_CHECK(told == fromFile.end() || told->second == value);
            } else {
                FUZZ_CHECK((told != fromFile.end()) == (!value.empty() && value != L"0"));
            }
        }
    }

    // First run: the file is written from the defaults and the arguments; a later run
    // without arguments must then be told the same.
    fuzz::removeFile(configPath);
    const std::map<std::wstring, std::wstring> first = parse(args);
    FUZZ_CHECK(fuzz::fileExists(configPath));
    for (const std::wstring& arg : args) {
        if (hasLineBreak(arg)) {
            return 0; // such a value cannot be kept on one line
        }
    }
    const std::map<std::wstring, std::wstring> later = parse({});
    for (const Option& option : kOptions) {
        const auto before = first.find(option.name);
        const auto after = later.find(option.name);
        if (option.takesValue) {
            std::wstring expected = option.defaultValue;
            if (before != first.end()) {
                expected = before->second; // given on the command line (possibly empty)
            }
            if (expected.empty()) {
                FUZZ_CHECK(after == later.end());
            } else {
                FUZZ_CHECK(after != later.end() && after->second == expected);
            }
        } else if (std::wstring(option.name) == L"help") {
            FUZZ_CHECK(after == later.end()); // asking for help once is not a setting
        } else {
            FUZZ_CHECK((before != first.end()) == (after != later.end()));
        }
    }
    return 0;
}
