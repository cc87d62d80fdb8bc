#include "input/KeyManager.h"

#include "helper/UTF8File.h"

KeyManager::KeyManager() {
    loadKeyConfig();
}

KeyManager::~KeyManager() {
    // A file that existed is the user's: it is never rewritten, so hand edits survive.
    if (configMissing) {
        saveKeyConfig();
    }
}

FilePath KeyManager::configPath() {
    return FilePath::getUserFolder().join(L"keyconfig.txt");
}

void KeyManager::addBinding(const std::wstring& action, const std::wstring& keyName,
                            bool onlyIfUnbound) {
    if (onlyIfUnbound && !configMissing) {
        for (const auto& binding : bindings) {
            if (binding.second == action) {
                return;
            }
        }
    }
    // multimap::emplace puts the new element after every equal key.
    bindings.emplace(keyName, action);
}

void KeyManager::getActions(const std::wstring& keyName, std::vector<std::wstring>& out) const {
    out.clear();
    const auto range = bindings.equal_range(keyName);
    for (auto it = range.first; it != range.second; ++it) {
        out.push_back(it->second);
    }
}

void KeyManager::loadKeyConfig() {
    const FilePath path = configPath();
    if (!path.exists()) {
        configMissing = true;
        return;
    }
    UTF8File file(path);
    std::wstring line;
    // A line counts only while the reader has not reached the end, so an unterminated last
    // line is dropped rather than half-read.
    for (;;) {
        line.clear();
        if (file.readLine(line)) {
            break;
        }
        const size_t space = line.find(L' ');
        if (space == std::wstring::npos) {
            bindings.emplace(line, line);
        } else {
            bindings.emplace(line.substr(space + 1), line.substr(0, space));
        }
    }
}

void KeyManager::saveKeyConfig() {
    UTF8File file(configPath());
    for (const auto& [keyName, action] : bindings) {
        file.writeText(action + L" " + keyName + L"\n");
    }
}
