#pragma once

#include "helper/FilePath.h"
#include "helper/UTF8File.h"

#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

// The program's one debug log: "OrliskDebugFile-<seconds>.txt" in the profile folder. Every
// entry is written and flushed at once, so a crash loses at most the entry in progress.
class DebugFile : public UTF8File, public std::wostringstream {
public:
    static DebugFile& instance();

    // Writes the collected text to the file and empties the buffer.
    void writeOut();

    // Whether the log is on disk: false when its folder or file could not be written.
    bool isWritten() const;

    // Makes entries from now on go to a fresh file at path (tests keep their logs apart).
    static void redirect(const FilePath& path);

    // Taken by logEntry so that an entry is made in one piece; recursive because opening the
    // file may itself log a failure.
    std::recursive_mutex& entryLock() { return lock; }

private:
    explicit DebugFile(const FilePath& path);

    std::recursive_mutex lock;
    bool writing = false;
    std::wstring pending;
};

namespace debuglog {

inline void insert(DebugFile& log, std::wstring_view text) {
    static_cast<std::wostream&>(log) << text;
}
// A null C string (a missing getenv value, say) is logged as nothing rather than crashing.
inline void insert(DebugFile& log, const wchar_t* text) {
    if (text != nullptr) {
        insert(log, std::wstring_view(text));
    }
}
inline void insert(DebugFile& log, const std::wstring& text) {
    insert(log, std::wstring_view(text));
}
// Narrow text is widened character by character, as the log has always done.
inline void insert(DebugFile& log, std::string_view text) {
    for (char c : text) {
        static_cast<std::wostream&>(log) << static_cast<wchar_t>(static_cast<unsigned char>(c));
    }
}
inline void insert(DebugFile& log, const char* text) {
    if (text != nullptr) {
        insert(log, std::string_view(text));
    }
}
inline void insert(DebugFile& log, const std::string& text) {
    insert(log, std::string_view(text));
}
inline void insert(DebugFile& log, const FilePath& path) {
    insert(log, path.getPath());
}
inline void insert(DebugFile& log, bool value) {
    static_cast<std::wostream&>(log) << (value ? 1 : 0);
}
template <typename T>
requires std::is_arithmetic_v<T>
void insert(DebugFile& log, T value) {
    static_cast<std::wostream&>(log) << value;
}

template <typename... Parts>
void makeEntry(const char* sourcePath, int line, const Parts&... parts) {
    DebugFile& log = DebugFile::instance();
    std::lock_guard<std::recursive_mutex> guard(log.entryLock());
    (insert(log, parts), ...);
    insert(log, L"\n\t\t\t\t\t\t\t\t\t\t(");
    insert(log, sourcePath);
    insert(log, L"  line:");
    insert(log, line);
    insert(log, L")\n\n");
    log.writeOut();
}

} // namespace debuglog

// The one logging call: message parts (wide or narrow text, numbers, paths), then the
// location of the statement that made the entry.
#define logEntry(...) ::debuglog::makeEntry(__FILE__, __LINE__, __VA_ARGS__)
