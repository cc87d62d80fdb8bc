#include "helper/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool allowed(const char* step) {
    if (AtomicFile::stepAllowed != nullptr && !AtomicFile::stepAllowed(step)) {
        errno = EIO;
        return false;
    }
    return true;
}

// Writes all of bytes, going on after short writes and interrupted calls.
bool writeAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                errno = EIO;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool (*AtomicFile::stepAllowed)(const char*) = nullptr;

AtomicFile::Outcome AtomicFile::write(const FilePath& target, std::string_view bytes) {
    Outcome outcome;
    const FilePath folder = target.getParent();
    if (folder != target && !folder.exists() && !folder.createDirectory()) {
        outcome.folderNotCreated = true;
    }
    // One temporary name per process, so two games ending at once do not write into the
    // same file; a temporary left by a killed save is never read.
    const std::string path = target.toUtf8();
    outcome.temporary = path + "." + std::to_string(::getpid()) + ".tmp";
    const char* temporary = outcome.temporary.c_str();

    // 0666 less the umask, as a file written through a stream gets.
    const int fd =
        allowed("create") ? ::open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666) : -1;
    if (fd < 0) {
        outcome.failedStep = "create";
        outcome.error = errno;
        return outcome;
    }
    const auto fail = [&](const char* step) {
        outcome.failedStep = step;
        outcome.error = errno;
    };
    if (!allowed("write") || !writeAll(fd, bytes)) {
        fail("write");
    } else if (!allowed("sync") || ::fsync(fd) != 0) {
        fail("sync");
    }
    if (::close(fd) != 0 && outcome.failedStep == nullptr) {
        fail("close");
    }
    if (outcome.failedStep == nullptr &&
        (!allowed("rename") || std::rename(temporary, path.c_str()) != 0)) {
        fail("rename");
    }
    if (outcome.failedStep != nullptr) {
        ::unlink(temporary);
        return outcome;
    }
    outcome.saved = true;
    // The rename itself is durable only once the folder is synced too.
    const int dir = allowed("syncFolder")
                        ? ::open(folder.toUtf8().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                        : -1;
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return outcome;
}
