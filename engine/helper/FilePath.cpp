/*
 * Wraps a path string. Names are cut out of the stored text at its last separator or dot, while
 * checks and listings convert the path to UTF-8 and ask the file system afresh on each call, so
 * nothing is cached. The entry count and the lookup by index both rest on the same sorted listing.
 */
#include "helper/FilePath.h"

#include "helper/DebugFile.h"
#include "helper/Utf8.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

extern const std::wstring appName;

FilePath FilePath::getAppDataFolder() {
    return FilePath(platform::configHome());
}

FilePath FilePath::getProfileFolder() {
    return FilePath(platform::logFolder());
}

FilePath FilePath::getExecutableFolder() {
    return FilePath(platform::executablePath()).getParent();
}

std::vector<FilePath> FilePath::getSystemFontFolders() {
    std::vector<FilePath> folders;
    for (const std::wstring& folder : platform::fontFolders()) {
        folders.emplace_back(folder);
    }
    return folders;
}

FilePath FilePath::getUserFolder() {
    return getAppDataFolder().join(appName);
}

std::string FilePath::toUtf8() const {
    return utf8::encode(path);
}

bool FilePath::exists() const {
    if (path.empty()) {
        return false;
    }
    struct stat info {};
    // stat follows symbolic links, so a link whose target is gone counts as missing, as does a
    // path below a folder that may not be searched.
    return ::stat(toUtf8().c_str(), &info) == 0;
}

bool FilePath::isDirectory() const {
    if (path.empty()) {
        return false;
    }
    struct stat info {};
    if (::stat(toUtf8().c_str(), &info) != 0) {
        // Copied at once, because the calls made for the log entry may change errno.
        const int error = errno;
        logEntry(L"FilePath::isDirectory() error: ", std::strerror(error));
        return false;
    }
    return S_ISDIR(info.st_mode);
}

// "/a/b" gives "/a" and "/a" gives an empty path; a path without a separator comes back unchanged.
FilePath FilePath::getParent() const {
    const size_t cut = path.rfind(separator);
    if (cut == std::wstring::npos) {
        return *this;
    }
    return FilePath(path.substr(0, cut));
}

std::wstring FilePath::getFileName() const {
    const size_t cut = path.rfind(separator);
    return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

std::wstring FilePath::getBaseName() const {
    std::wstring name = getFileName();
    // Only the last dot counts: "a.tar.gz" gives "a.tar", and ".profile" gives an empty name.
    const size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos) {
        name.resize(dot);
    }
    return name;
}

std::wstring FilePath::getExtension() const {
    if (path.empty() || isDirectory()) {
        return {};
    }
    const size_t dot = path.rfind(L'.');
    return dot == std::wstring::npos ? path : path.substr(dot + 1);
}

FilePath FilePath::join(const std::wstring& name) const {
    return FilePath(path + separator + name);
}

bool FilePath::createDirectory() const {
    // Makes one level only. mkdir also fails when the folder already exists, so false does not
    // prove that it is absent.
    return !path.empty() && ::mkdir(toUtf8().c_str(), 0755) == 0;
}

std::vector<std::wstring> FilePath::listEntries() const {
    std::vector<std::wstring> names;
    DIR* dir = ::opendir(toUtf8().c_str());
    // A folder that cannot be opened looks the same to callers as an empty one.
    if (dir == nullptr) {
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            names.push_back(utf8::decode(entry->d_name));
        }
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

int FilePath::countEntries() const {
    if (path.empty() || !isDirectory()) {
        return 0;
    }
    return static_cast<int>(listEntries().size());
}

FilePath FilePath::getEntry(int index) const {
    if (index < 0 || path.empty()) {
        return {};
    }
    // The folder is listed again on each call, so an index holds only while the folder's contents
    // stay the same.
    const std::vector<std::wstring> names = listEntries();
    if (static_cast<size_t>(index) >= names.size()) {
        return {};
    }
    return join(names[static_cast<size_t>(index)]);
}
