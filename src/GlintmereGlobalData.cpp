#include "GlintmereGlobalData.h"

#include "helper/DebugFile.h"
#include "helper/UTF8File.h"
#include "helper/Utf8.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// The leading decimal integer of line (an optional minus sign, then digits; anything after
// the digits is ignored), or 0 when the line does not start with one. Values beyond the int
// range are clamped so that an edited file cannot overflow the score.
int parseLeadingInt(const std::wstring& line, const wchar_t* what) {
    std::size_t i = 0;
    bool negative = false;
    if (i < line.size() && line[i] == L'-') {
        negative = true;
        ++i;
    }
    long long value = 0;
    bool anyDigit = false;
    for (; i < line.size() && line[i] >= L'0' && line[i] <= L'9'; ++i) {
        anyDigit = true;
        if (value <= static_cast<long long>(INT_MAX) + 1) {
            value = value * 10 + (line[i] - L'0');
        }
    }
    if (!anyDigit) {
        logEntry("GlintmereGlobalData: The ", what,
                 " in highScores.txt is not a number; it starts at 0.");
        return 0;
    }
    if (negative) {
        value = -value;
    }
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

bool stepAllowed(const char* step) {
    if (GlintmereGlobalData::saveStepAllowed != nullptr &&
        !GlintmereGlobalData::saveStepAllowed(step)) {
        errno = EIO;
        return false;
    }
    return true;
}

// Writes all of bytes, going on after short writes and interrupted calls.
bool writeAll(int fd, const std::string& bytes) {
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

bool (*GlintmereGlobalData::saveStepAllowed)(const char*) = nullptr;

GlintmereGlobalData::GlintmereGlobalData() {
    load();
}

GlintmereGlobalData::~GlintmereGlobalData() {
    save();
}

FilePath GlintmereGlobalData::highScoresPath() {
    return FilePath::getUserFolder().join(L"highScores.txt");
}

void GlintmereGlobalData::load() {
    const FilePath path = highScoresPath();
    if (!path.exists()) {
        return;
    }
    UTF8File file(path);
    std::wstring line;
    if (file.readLine(line)) {
        return;
    }
    highScore = parseLeadingInt(line, L"high score");
    if (file.readLine(line)) {
        return;
    }
    lastScore = parseLeadingInt(line, L"last score");
}

void GlintmereGlobalData::save() const {
    const FilePath path = highScoresPath();
    const FilePath folder = path.getParent();
    if (folder != path && !folder.exists() && !folder.createDirectory()) {
        logEntry(L"GlintmereGlobalData: could not create folder: ", folder);
    }
    // The same bytes UTF8File writes: the byte-order mark, then the two lines.
    const std::string bytes = "\xEF\xBB\xBF" + utf8::encode(std::to_wstring(highScore) + L"\n" +
                                                            std::to_wstring(lastScore) + L"\n");
    // One temporary name per process, so two games ending at once do not write into the
    // same file; a temporary left by a killed save is never read.
    const std::string target = path.toUtf8();
    const std::string temporary = target + "." + std::to_string(::getpid()) + ".tmp";

    // 0666 less the umask, as a file written through a stream gets.
    const int fd = stepAllowed("create")
                       ? ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)
                       : -1;
    if (fd < 0) {
        const int error = errno;
        logEntry(L"GlintmereGlobalData: could not create ", utf8::decode(temporary), L": ",
                 std::strerror(error), L"; the scores are not saved");
        return;
    }
    const char* failedStep = nullptr;
    int error = 0;
    const auto fail = [&](const char* step) {
        failedStep = step;
        error = errno;
    };
    if (!stepAllowed("write") || !writeAll(fd, bytes)) {
        fail("write");
    } else if (!stepAllowed("sync") || ::fsync(fd) != 0) {
        fail("sync");
    }
    if (::close(fd) != 0 && failedStep == nullptr) {
        fail("close");
    }
    if (failedStep == nullptr &&
        (!stepAllowed("rename") || std::rename(temporary.c_str(), target.c_str()) != 0)) {
        fail("rename");
    }
    if (failedStep != nullptr) {
        logEntry(L"GlintmereGlobalData: could not ", failedStep, L" ", utf8::decode(temporary),
                 L": ", std::strerror(error), L"; the scores are not saved");
        ::unlink(temporary.c_str());
        return;
    }
    // The rename itself is durable only once the folder is synced too.
    const int dir = stepAllowed("syncFolder")
                        ? ::open(folder.toUtf8().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                        : -1;
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}
