#include "replay/ReplayFile.h"

#include "helper/AtomicFile.h"
#include "helper/DebugFile.h"
#include "helper/Utf8.h"
#include "platform/Platform.h"
#include "replay/Replay.h"
#include "replay/ReplayFormat.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Loaded { Whole, Unreadable, NotAFile, TooLarge };

// The whole file, reading at most one byte more than a replay may have. Opened without
// waiting: a FIFO (or a device) under a replay's name would otherwise hold the game until
// something writes to it.
Loaded loadBytes(const std::string& path, std::string& bytes, int& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = errno;
        return Loaded::Unreadable;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Loaded::NotAFile;
    }
    bytes.clear();
    char block[65536];
    Loaded result = Loaded::Whole;
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof(block));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = errno;
            result = Loaded::Unreadable;
            break;
        }
        if (n == 0) {
            break;
        }
        bytes.append(block, static_cast<std::size_t>(n));
        if (bytes.size() > ReplayFormat::largestFile) {
            result = Loaded::TooLarge;
            break;
        }
    }
    ::close(fd);
    return result;
}

} // namespace

FilePath ReplayFile::folder() {
    const std::wstring data = platform::dataFolder();
    return data.empty() ? FilePath() : FilePath(data).join(L"replays");
}

FilePath ReplayFile::bestPath() {
    const FilePath base = folder();
    return base.empty() ? base : base.join(L"best.glr");
}

FilePath ReplayFile::lastPath() {
    const FilePath base = folder();
    return base.empty() ? base : base.join(L"last.glr");
}

bool ReplayFile::read(const FilePath& path, Replay& out, std::wstring& reason) {
    std::string bytes;
    int error = 0;
    ReplayFormat::Problem problem = ReplayFormat::Problem::None;
    std::string detail;
    switch (loadBytes(path.toUtf8(), bytes, error)) {
    case Loaded::Unreadable:
        problem = ReplayFormat::Problem::Unreadable;
        detail = std::strerror(error);
        break;
    case Loaded::NotAFile:
        problem = ReplayFormat::Problem::Unreadable;
        detail = "it is not a regular file";
        break;
    case Loaded::TooLarge:
        problem = ReplayFormat::Problem::TooLarge;
        detail = "it has more than the " + std::to_string(ReplayFormat::largestFile) +
                 " bytes a replay may have";
        break;
    case Loaded::Whole:
        problem = ReplayFormat::decode(bytes, out, detail);
        break;
    }
    if (problem == ReplayFormat::Problem::None) {
        return true;
    }
    logEntry(L"Replay: Refused ", path, L": ", utf8::decode(detail));
    reason = ReplayFormat::describe(problem);
    return false;
}

bool ReplayFile::write(const Replay& replay, const FilePath& path) {
    if (path.empty()) {
        logEntry(L"Replay: No folder for replays (no home folder is known); the replay is not "
                 L"saved");
        return false;
    }
    const std::string bytes = ReplayFormat::encode(replay);
    if (bytes.size() > ReplayFormat::largestFile) {
        logEntry(L"Replay: Not saved as ", path, L": the run takes ", bytes.size(),
                 L" bytes, more than the ", ReplayFormat::largestFile, L" a replay may have");
        return false;
    }
    const FilePath parent = path.getParent();
    if (!platform::makeFolders(parent.toUtf8())) {
        // Asked again for the reason, which the walk down the path does not keep.
        ::mkdir(parent.toUtf8().c_str(), 0755);
        const int error = errno;
        logEntry(L"Replay: Could not create the folder ", parent, L": ", std::strerror(error),
                 L"; the replay is not saved");
        return false;
    }
    const AtomicFile::Outcome outcome = AtomicFile::write(path, bytes);
    if (outcome.failedStep != nullptr) {
        logEntry(L"Replay: Could not ", outcome.failedStep, L" ", utf8::decode(outcome.temporary),
                 L": ", std::strerror(outcome.error), L"; the replay is not saved");
        return false;
    }
    return true;
}
