#include "helper/DebugFile.h"

#include "helper/LogPruning.h"

#include <ctime>
#include <locale>
#include <memory>

namespace {

FilePath defaultLogPath() {
    const long long seconds = static_cast<long long>(std::time(nullptr));
    return FilePath::getProfileFolder().join(L"OrliskDebugFile-" + std::to_wstring(seconds) +
                                             L".txt");
}

std::unique_ptr<DebugFile>& slot() {
    // Destroyed at program exit, after main has returned.
    static std::unique_ptr<DebugFile> file;
    return file;
}

} // namespace

DebugFile::DebugFile(const FilePath& path) {
    // Numbers and line numbers are plain decimal, whatever locale the program has set.
    imbue(std::locale::classic());
    // Every entry up to a failed write is whole and flushed: worth keeping.
    removeIncompleteFile = false;
    setFilePath(path);
}

DebugFile& DebugFile::instance() {
    std::unique_ptr<DebugFile>& file = slot();
    if (!file) {
        const FilePath path = defaultLogPath();
        // Every run leaves a log; only the newest few are worth keeping.
        pruneDebugLogs(path.getParent(), path.getFileName(), kDebugLogsKept);
        file.reset(new DebugFile(path));
    }
    return *file;
}

void DebugFile::redirect(const FilePath& path) {
    std::unique_ptr<DebugFile>& file = slot();
    file.reset(new DebugFile(path));
}

bool DebugFile::isWritten() const {
    return !hasFailed() && getFilePath().exists();
}

void DebugFile::writeOut() {
    std::lock_guard<std::recursive_mutex> guard(lock);
    std::wstring text = str();
    str(std::wstring());
    const size_t zero = text.find(L'\0');
    if (zero != std::wstring::npos) {
        text.resize(zero);
    }
    // Opening the file may log (a created folder, a failure). Those entries are made while
    // this one is being written; they follow it instead of recursing into the open.
    if (writing) {
        pending += text;
        return;
    }
    writing = true;
    while (!text.empty() && !hasFailed()) {
        writeText(text, true);
        text.clear();
        text.swap(pending);
    }
    pending.clear();
    writing = false;
}
