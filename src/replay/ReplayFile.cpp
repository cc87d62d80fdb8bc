/*
 * Reads, writes and removes replay files, and keeps a ranked set of the best runs beside them.
 * Reading goes through openRegular, then either loads the whole file for decoding or, for a header
 * alone, just its two ends. Failures are logged with their detail, while callers of the two read
 * methods get a general reason. Keeping a run lists the kept files by the score in their headers,
 * writes the new one and only then removes those it pushes out. An empty path stands for no known
 * data folder and is passed along until write or remove meets it.
 */
#include "replay/ReplayFile.h"

#include "helper/AtomicFile.h"
#include "helper/DebugFile.h"
#include "helper/Utf8.h"
#include "platform/Platform.h"
#include "replay/Replay.h"
#include "replay/ReplayFormat.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What loadBytes came to; its error number is set only with Unreadable.
enum class Loaded { Whole, Unreadable, NotAFile, TooLarge };

std::string tooLarge() {
    return "it has more than the " + std::to_string(ReplayFormat::largestFile) +
           " bytes a replay may have";
}

// Opened without waiting: a FIFO (or a device) under a replay's name would otherwise hold the
// game until something writes to it. -1 with error set, or -2 for a file that is not a
// regular one.
int openRegular(const std::string& path, struct stat& info, int& error) {
    // The descriptor closes on exec, so a program the game starts does not inherit it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    // Asks about the open descriptor, not the path, so what is checked is the very file that will
    // be read. A failing fstat also ends in -2, with error left alone.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -2;
    }
    return fd;
}

// Up to size bytes at offset; fewer only at the end of the file.
bool readAt(int fd, std::size_t offset, std::size_t size, std::string& out, int& error) {
    // Sized up front so that pread can write straight into it; the resize at the end cuts it to
    // what came.
    out.resize(size);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n =
            ::pread(fd, out.data() + got, size - got, static_cast<off_t>(offset + got));
        // A signal broke in before anything was read: the same range is asked for again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = errno;
            return false;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    out.resize(got);
    return true;
}

struct HeaderRead {
    ReplayFormat::Problem problem = ReplayFormat::Problem::None;
    std::string detail;
};

// The header of the file at path.
HeaderRead headerOf(const std::string& path, ReplayFormat::Header& out) {
    HeaderRead result;
    struct stat info {};
    int error = 0;
    const int fd = openRegular(path, info, error);
    if (fd < 0) {
        result.problem = ReplayFormat::Problem::Unreadable;
        result.detail = fd == -1 ? std::strerror(error) : "it is not a regular file";
        return result;
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > ReplayFormat::largestFile) {
        ::close(fd);
        result.problem = ReplayFormat::Problem::TooLarge;
        result.detail = tooLarge();
        return result;
    }
    // Only the two ends are read, however long the run. For a file of 1,000 bytes last comes from
    // offset 996; under 4 bytes it stays empty, and readHeader gets the true size to judge by.
    std::string first;
    std::string last;
    if (!readAt(fd, 0, ReplayFormat::headerSize, first, error) ||
        (size >= 4 && !readAt(fd, static_cast<std::size_t>(size - 4), 4, last, error))) {
        ::close(fd);
        result.problem = ReplayFormat::Problem::Unreadable;
        result.detail = std::strerror(error);
        return result;
    }
    ::close(fd);
    result.problem = ReplayFormat::readHeader(first, last, size, out, result.detail);
    return result;
}

// The whole file, reading at most one byte more than a replay may have.
Loaded loadBytes(const std::string& path, std::string& bytes, int& error) {
    struct stat info {};
    const int fd = openRegular(path, info, error);
    if (fd < 0) {
        return fd == -1 ? Loaded::Unreadable : Loaded::NotAFile;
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
        // Counted from the bytes really read, not from fstat's size, so a file that grows
        // meanwhile is stopped too. It is tested after each block, which bounds the memory taken.
        if (bytes.size() > ReplayFormat::largestFile) {
            result = Loaded::TooLarge;
            break;
        }
    }
    ::close(fd);
    return result;
}

} // namespace

// Empty when there is no data folder; bestPath and lastPath hand that on instead of making a
// relative path out of it.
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
        detail = tooLarge();
        break;
    case Loaded::Whole:
        // The only case that touches out; the others fail before any decoding.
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

bool ReplayFile::readHeader(const FilePath& path, ReplayFormat::Header& out, std::wstring& reason) {
    const HeaderRead read = headerOf(path.toUtf8(), out);
    if (read.problem == ReplayFormat::Problem::None) {
        return true;
    }
    logEntry(L"Replay: Refused ", path, L": ", utf8::decode(read.detail));
    reason = ReplayFormat::describe(read.problem);
    return false;
}

bool ReplayFile::write(const Replay& replay, const FilePath& path) {
    if (path.empty()) {
        logEntry(L"Replay: No folder for replays (no home folder is known); the replay is not "
                 L"saved");
        return false;
    }
    const std::string bytes = ReplayFormat::encode(replay);
    // loadBytes refuses anything larger, so such a file could never be read back. Checked before
    // the folder or any file is touched, which leaves an earlier replay at this path as it was.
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
    // A null failedStep means success; otherwise the outcome tells the step, the temporary file
    // and the error for the log.
    if (outcome.failedStep != nullptr) {
        logEntry(L"Replay: Could not ", outcome.failedStep, L" ", utf8::decode(outcome.temporary),
                 L": ", std::strerror(outcome.error), L"; the replay is not saved");
        return false;
    }
    return true;
}

bool ReplayFile::remove(const FilePath& path, const std::wstring& why) {
    // Nothing to remove counts as success, here for an empty path and below for a file already
    // gone.
    if (path.empty()) {
        return true;
    }
    if (::unlink(path.toUtf8().c_str()) != 0) {
        // Saved before logging, since calls made while the entry is built may change errno.
        const int error = errno;
        if (error == ENOENT) {
            return true;
        }
        logEntry(L"Replay: Could not remove ", path, L" (", why, L"): ", std::strerror(error));
        return false;
    }
    logEntry(L"Replay: Removed ", path, L": ", why);
    return true;
}

namespace {

// One kept file as ranked: the score comes from its header, not from its name.
struct KeptRun {
    std::string path;
    std::string name;
    std::int32_t score;
};

constexpr std::string_view keptPrefix = "best-";
constexpr std::string_view keptSuffix = ".glr";

// The kept runs' files in the folder, the best first, equal scores the older first.
std::vector<KeptRun> listKeptRuns(const FilePath& folder) {
    std::vector<KeptRun> runs;
    if (folder.empty()) {
        return runs;
    }
    std::error_code error;
    // The error_code forms do not throw on a file system error: a folder that is missing or cannot
    // be read gives an empty list, and an error midway ends the walk with what was found.
    for (std::filesystem::directory_iterator it(folder.toUtf8(), error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        // Something must stand between prefix and suffix. best.glr, the file of bestPath, has no
        // dash and is left out.
        if (name.size() <= keptPrefix.size() + keptSuffix.size() || !name.starts_with(keptPrefix) ||
            !name.ends_with(keptSuffix)) {
            continue;
        }
        ReplayFormat::Header header;
        // A file whose header is refused is not listed, so it takes no place in the ranking and
        // keepAmongBest does not remove it.
        if (headerOf(it->path().string(), header).problem == ReplayFormat::Problem::None) {
            runs.push_back({it->path().string(), name, header.finalScore});
        }
    }
    // The names start with the date and time the run ended; a later run of the same second has
    // a longer name ("-2" and on).
    constexpr std::size_t stampEnd = keptPrefix.size() + 15;
    std::sort(runs.begin(), runs.end(), [](const KeptRun& a, const KeptRun& b) {
        if (a.score != b.score) {
            return a.score > b.score;
        }
        // Compares the first 20 characters, 5 of prefix and 15 of stamp, which sort by time as
        // plain text.
        const int stamps = a.name.compare(0, stampEnd, b.name, 0, stampEnd);
        if (stamps != 0) {
            return stamps < 0;
        }
        // Length goes first because text order would mislead: "-10" sorts before "-2", and
        // "-2.glr" before the bare ".glr" of the first run.
        return a.name.size() != b.name.size() ? a.name.size() < b.name.size() : a.name < b.name;
    });
    return runs;
}

} // namespace

std::vector<FilePath> ReplayFile::keptRunPaths() {
    std::vector<FilePath> paths;
    for (const KeptRun& run : listKeptRuns(folder())) {
        paths.emplace_back(utf8::decode(run.path));
    }
    return paths;
}

// True once the run is written, even if an outdated file could not be removed afterwards.
bool ReplayFile::keepAmongBest(const Replay& replay, std::time_t when) {
    const FilePath base = folder();
    if (base.empty()) {
        return false;
    }
    const std::vector<KeptRun> runs = listKeptRuns(base);
    // With the places full, a run must beat the last of them; a tie leaves the older run in. If
    // three were kept with 900, 700 and 500, then 500 would be refused and 501 let in.
    if (runs.size() >= keptRuns && replay.finalScore <= runs[keptRuns - 1].score) {
        return false;
    }
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    // Local time in 15 characters, 8 for the date, a dash and 6 for the time; listKeptRuns counts
    // on that width when it sorts.
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
    const std::string stem =
        std::string(keptPrefix) + stamp + "-" + std::to_string(replay.finalScore);
    // Two runs that end within a second keep a file each.
    FilePath path = base.join(utf8::decode(stem + std::string(keptSuffix)));
    // The first run of a name has no number, so the next is "-2"; the loop goes on until a name is
    // free.
    for (int k = 2; path.exists(); ++k) {
        path = base.join(utf8::decode(stem + "-" + std::to_string(k) + std::string(keptSuffix)));
    }
    // Written before anything is removed, so a failed save costs none of the runs already kept.
    if (!write(replay, path)) {
        return false;
    }
    // runs was listed before the write, so the new file is not in it and takes one place: with
    // three places, entries from index 2 on go, and with only two runs listed nothing does.
    for (std::size_t k = keptRuns - 1; k < runs.size(); ++k) {
        remove(FilePath(utf8::decode(runs[k].path)),
               L"no longer among the " + std::to_wstring(keptRuns) + L" best runs");
    }
    return true;
}
