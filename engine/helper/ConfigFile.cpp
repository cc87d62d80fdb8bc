/*
 * Reads the settings text into a map and writes that map back as text. Loading merges into what
 * the map already holds, so entries whose keys the file lacks survive.
 */
#include "helper/ConfigFile.h"

bool ConfigFile::splitLine(const std::wstring& line, std::wstring& key, std::wstring& value) {
    const size_t space = line.find(L' ');
    if (space == std::wstring::npos) {
        key = line;
        value = line;
    } else {
        key = line.substr(0, space);
        // Only the first space splits: "w 800 600" gives key "w" and value "800 600".
        value = line.substr(space + 1);
    }
    return !key.empty() && !value.empty();
}

void ConfigFile::load() {
    if (!getFilePath().exists()) {
        return;
    }
    loaded = true;
    std::wstring line;
    while (!readLine(line)) {
        std::wstring key;
        std::wstring value;
        if (splitLine(line, key, value)) {
            values[key] = value;
        }
    }
}

void ConfigFile::save() {
    std::wstring text;
    for (const auto& [key, value] : values) {
        if (!value.empty()) {
            text += key + L' ' + value + L'\n';
        }
    }
    // With nothing to store, the file is not written at all.
    if (!text.empty()) {
        writeText(text);
    }
}
