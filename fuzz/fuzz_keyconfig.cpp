// "keyconfig.txt" read by KeyManager: every complete line becomes exactly one binding, a file
// that existed is never rewritten, and a table the key manager saves loads back the same.
#include "FuzzSupport.h"

#include "input/KeyManager.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string configPath;

using Bindings = std::map<std::wstring, std::vector<std::wstring>>; // key name -> actions

// The bindings the file should give: one per complete line (a line feed after it), split at
// the first space into action and key name; a line without a space is bound to itself.
Bindings expectedBindings(std::string_view bytes) {
    Bindings bindings;
    for (const std::wstring& line : fuzz::completeLines(bytes)) {
        const size_t space = line.find(L' ');
        if (space == std::wstring::npos) {
            bindings[line].push_back(line);
        } else {
            bindings[line.substr(space + 1)].push_back(line.substr(0, space));
        }
    }
    return bindings;
}

void checkBindings(const KeyManager& keys, const Bindings& expected) {
    std::vector<std::wstring> actions;
    for (const auto& [keyName, wanted] : expected) {
        keys.getActions(keyName, actions);
        FUZZ_CHECK(actions == wanted);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpHome();
    configPath = fuzz::userFolder() + "/keyconfig.txt";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const Bindings expected = expectedBindings(file);
    fuzz::writeFile(configPath, file);
    {
        KeyManager keys;
        FUZZ_CHECK(!keys.isConfigMissing());
        checkBindings(keys, expected);
        // Defaults only fill actions the file left without a key.
        keys.addBinding(L"FuzzUnboundAction", L"FuzzKey", true);
        std::vector<std::wstring> actions;
        keys.getActions(L"FuzzKey", actions);
        const auto listed = expected.find(L"FuzzKey");
        const size_t before = listed == expected.end() ? 0 : listed->second.size();
        bool bound = false;
        for (const auto& entry : expected) {
            for (const std::wstring& action : entry.second) {
                bound = bound || action == L"FuzzUnboundAction";
            }
        }
        FUZZ_CHECK(actions.size() == before + (bound ? 0 : 1));
    }
    FUZZ_CHECK(fuzz::readFile(configPath) == file);

    // Written by a key manager that found no file, the same table must load back whole.
    // A key name ending in a carriage return would lose it to the reader's Windows line ends.
    for (const auto& entry : expected) {
        if (!entry.first.empty() && entry.first.back() == L'\r') {
            return 0;
        }
    }
    fuzz::removeFile(configPath);
    {
        KeyManager keys;
        FUZZ_CHECK(keys.isConfigMissing());
        for (const auto& [keyName, actions] : expected) {
            for (const std::wstring& action : actions) {
                keys.addBinding(action, keyName, false);
            }
        }
    }
    if (!expected.empty()) {
        KeyManager keys;
        FUZZ_CHECK(!keys.isConfigMissing());
        checkBindings(keys, expected);
    }
    return 0;
}
