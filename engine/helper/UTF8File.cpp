#include "helper/UTF8File.h"

#include "helper/DebugFile.h"
#include "helper/Utf8.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

std::string errorText(int error) {
    return error != 0 ? std::strerror(error) : "unknown error";
}
} // namespace

UTF8File::~UTF8File() {
    if (!stream.is_open()) {
        return;
    }
    // Buffered text reaches the disk only here, so a full disk often shows only now. (The
    // debug log flushes every entry as it goes, and must not log while it is destroyed.)
    errno = 0;
    stream.close();
    if (writing && stream.fail() && removeIncompleteFile) {
        writeFailed(L"close", errno);
    }
}

void UTF8File::writeFailed(const wchar_t* step, int error) {
    failed = true;
    if (stream.is_open()) {
        stream.close();
    }
    logEntry(L"UTF8File: Could not ", step, L" file: ", filePath, L": ", errorText(error));
    if (!removeIncompleteFile) {
        return;
    }
    std::string name;
    wstringToChar(filePath.getPath(), name);
    // unlink removes a symbolic link itself, never what it points at.
    if (::unlink(name.c_str()) == 0) {
        logEntry(L"UTF8File: Removed the incomplete file: ", filePath);
    } else {
        const int removeError = errno;
        logEntry(L"UTF8File: Could not remove the incomplete file: ", filePath, L": ",
                 errorText(removeError));
    }
}

void UTF8File::setFilePath(const FilePath& path) {
    if (!filePath.empty()) {
        logEntry(L"UTF8File::setFilePath(): filePath is not empty. Are you sure you haven't "
                 L"already started writing to a file?");
    }
    filePath = path;
}

void UTF8File::checkParentDir() {
    const FilePath parent = filePath.getParent();
    // A bare file name has no folder part: its "parent" is the file itself, and creating it
    // would put a folder where the file belongs.
    if (parent == filePath || parent.exists()) {
        return;
    }
    logEntry(L"UTF8File: !filePath.getParent().exists()");
    if (parent.createDirectory()) {
        logEntry(L"UTF8File: Created parent dir: ", parent);
    } else {
        logEntry(L"UTF8File: checkParentDir() could not create parent dir: ", parent);
    }
}

void UTF8File::initStream(bool forReading) {
    if (failed) {
        return;
    }
    checkParentDir();
    std::string name;
    wstringToChar(filePath.getPath(), name);
    if (name.empty()) {
        failed = true;
        logEntry(L"UTF8File: initStream(), filePath is empty");
    } else if (forReading) {
        stream.open(name, std::ios::in | std::ios::binary);
        char mark[3] = {};
        if (stream.read(mark, 3) && std::string(mark, 3) == kByteOrderMark) {
            // Positioned after the mark.
        } else if (stream.is_open()) {
            // Fewer than three bytes cannot even hold the mark; treat it as unreadable.
            if (stream.gcount() < 3) {
                stream.setstate(std::ios::failbit);
            } else {
                stream.clear();
                stream.seekg(0);
            }
        }
    } else {
        errno = 0;
        stream.open(name, std::ios::out | std::ios::trunc | std::ios::binary);
        if (stream.is_open()) {
            writing = true;
            stream.write(kByteOrderMark, 3);
            if (!stream.good()) {
                writeFailed(L"write", errno);
                return;
            }
        }
    }
    if (!stream.good()) {
        failed = true;
        logEntry(L"UTF8File: Could not open file: ", filePath);
    }
}

bool UTF8File::readLine(std::wstring& out) {
    if (!stream.is_open() && !failed) {
        initStream(true);
    }
    if (failed) {
        return true;
    }
    std::string bytes;
    std::getline(stream, bytes);
    // Files written on Windows end their lines with CR LF; read them as the text mode there
    // does, so that a copied settings file keeps working.
    if (!bytes.empty() && bytes.back() == '\r') {
        bytes.pop_back();
    }
    charToWstring(bytes, out);
    // A read error mid-file ends the file too, or callers reading until the end would spin.
    return !stream.good();
}

void UTF8File::writeText(const std::wstring& text, bool flush) {
    if (!stream.is_open() && !failed) {
        initStream(false);
    }
    std::string bytes;
    wstringToChar(text, bytes);
    // A file opened for reading is never written (nor, on a failed write, removed).
    if (failed || !writing) {
        return;
    }
    errno = 0;
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (flush && stream.good()) {
        stream.flush();
    }
    if (!stream.good()) {
        writeFailed(L"write", errno);
    }
}

void UTF8File::charToWstring(const std::string& bytes, std::wstring& out) {
    const size_t zero = bytes.find('\0');
    out = utf8::decode(std::string_view(bytes).substr(0, zero));
}

void UTF8File::wstringToChar(const std::wstring& text, std::string& out) {
    if (text.empty()) {
        logEntry(L"UTF8File: wstringToChar(); string is empty");
        return;
    }
    out = utf8::encode(text);
}
