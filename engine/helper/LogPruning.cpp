/*
 * Deletes old debug logs by the number in their names, not by file times. It first collects the
 * folder's matching regular files, then sorts them and removes those past the limit. File system
 * errors go into an error code instead of being thrown, so a folder that cannot be opened just
 * yields 0.
 */
#include "helper/LogPruning.h"

#include "helper/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

namespace {

const std::wstring kPrefix = L"OrliskDebugFile-";
const std::wstring kSuffix = L".txt";

// The seconds in a log's name, or nothing when the name is not a log's.
std::optional<std::int64_t> logNumber(const std::wstring& name) {
    // The size test demands at least one character between prefix and suffix, so digits[0] below
    // exists.
    if (name.size() <= kPrefix.size() + kSuffix.size() || !name.starts_with(kPrefix) ||
        !name.ends_with(kSuffix)) {
        return std::nullopt;
    }
    const std::wstring digits =
        name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    size_t at = digits[0] == L'-' ? 1 : 0;
    // A lone minus sign is no number. Eighteen digits stay below the 64-bit limit of about 9.2e18,
    // so the sum below cannot overflow.
    if (at == digits.size() || digits.size() - at > 18) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (; at < digits.size(); ++at) {
        if (!std::iswdigit(digits[at])) {
            return std::nullopt;
        }
        value = value * 10 + (digits[at] - L'0');
    }
    return digits[0] == L'-' ? -value : value;
}

} // namespace

int pruneDebugLogs(const FilePath& folder, const std::wstring& currentName, int keep) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator entries(fs::path(folder.toUtf8()), error);
    if (error) {
        return 0;
    }
    std::vector<std::pair<std::int64_t, fs::path>> logs;
    for (; entries != fs::directory_iterator(); entries.increment(error)) {
        if (error) {
            break;
        }
        const fs::path& path = entries->path();
        // Our own converter: a name that is not valid UTF-8 must not throw.
        const std::wstring name = utf8::decode(path.filename().string());
        const std::optional<std::int64_t> number = logNumber(name);
        if (!number || name == currentName || !entries->is_regular_file(error)) {
            continue;
        }
        logs.emplace_back(*number, path);
    }
    // Newest first; this run's log takes one of the places.
    std::sort(logs.begin(), logs.end(), [](const auto& a, const auto& b) {
        // Equal numbers, such as "7" and "007", fall back to the path, which keeps the order
        // definite.
        return a.first != b.first ? a.first > b.first : a.second > b.second;
    });
    // With keep at 20, 19 other logs stay; with keep at 1 or less, none do.
    const size_t othersKept = static_cast<size_t>(std::max(keep - 1, 0));
    int removed = 0;
    for (size_t i = othersKept; i < logs.size(); ++i) {
        // A file that cannot be removed is not counted, and the loop goes on to the next.
        if (fs::remove(logs[i].second, error)) {
            ++removed;
        }
    }
    return removed;
}
