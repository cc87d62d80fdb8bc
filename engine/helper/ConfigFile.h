#pragma once

#include "helper/UTF8File.h"

#include <map>
#include <string>

// "config.txt": one setting per line, a key (an option's short flag), one space, a value.
class ConfigFile : public UTF8File {
public:
    explicit ConfigFile(const FilePath& path) : UTF8File(path) {}

    // Reads every line when the file exists, adding or replacing values; sets loaded.
    void load();
    // Writes every non-empty value in key order.
    void save();

    // Splits a line at its first space. A line without a space is its own key and value.
    // Returns false when the key or the value is empty.
    static bool splitLine(const std::wstring& line, std::wstring& key, std::wstring& value);

    std::map<std::wstring, std::wstring> values;
    bool loaded = false;
};
