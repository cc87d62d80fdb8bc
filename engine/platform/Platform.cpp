/*
 * Works out the per-user folders from environment variables, with the password database as the
 * fallback for the home, and creates or tests folders on request. Paths stay UTF-8 strings inside
 * and are decoded to wide text only as they are returned. An empty string means that no folder
 * could be determined, and errno carries the reason for a failure from makeFolders to
 * folderProblem.
 */
#include "platform/Platform.h"

#include "helper/Utf8.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// An unset variable and an empty one both come back empty, so callers need a single test.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string homeUtf8() {
    std::string home = environment("HOME");
    if (!home.empty()) {
        return home;
    }
    // The entry belongs to the C library and later lookups may overwrite it; returning a
    // std::string copies the path out.
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir) {
        return entry->pw_dir;
    }
    return {};
}

// An XDG variable counts only when it holds an absolute path, as the basedir rules say.
std::string xdgFolder(const char* variable, const char* fallbackUnderHome) {
    std::string folder = environment(variable);
    if (!folder.empty() && folder.front() == '/') {
        return folder;
    }
    const std::string home = homeUtf8();
    if (home.empty()) {
        return {};
    }
    return home + "/" + fallbackUnderHome;
}

// The character after the prefix must be a slash or the end: /home/a contains /home/a/x but not
// /home/ab. The size test rules out an empty home and the root folder, which would otherwise match
// too much.
bool contains(const std::string& folder, const std::string& path) {
    return folder.size() > 1 && path.compare(0, folder.size(), folder) == 0 &&
           (path.size() == folder.size() || path[folder.size()] == '/');
}

// The folder that must already exist for path to be made below it: the home, for a path in
// it. Elsewhere (an XDG base folder the user set outside the home) anything may be made.
std::string anchorOf(const std::string& path) {
    std::string home = homeUtf8();
    // With a trailing slash left on the home, contains would look for a second slash after it and
    // miss the paths inside.
    while (home.size() > 1 && home.back() == '/') {
        home.pop_back();
    }
    return contains(home, path) ? home : std::string();
}

} // namespace

bool makeFolders(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    const std::string anchor = anchorOf(path);
    struct stat info {};
    if (!anchor.empty()) {
        // A missing home is not ours to make: whoever runs the game without one meant it.
        if (::stat(anchor.c_str(), &info) != 0) {
            return false;
        }
        if (!S_ISDIR(info.st_mode)) {
            errno = ENOTDIR;
            return false;
        }
    }
    int lastError = 0;
    // With the anchor /home/a and the path /home/a/.local/state, the search starts behind the
    // home's slash, so the first folder made is /home/a/.local. Without an anchor it starts at 1
    // to skip the root slash.
    for (size_t slash = path.find('/', anchor.empty() ? 1 : anchor.size() + 1);
         slash != std::string::npos; slash = path.find('/', slash + 1)) {
        // A failure here does not end the loop; it is only remembered, since the check on the full
        // path decides the result.
        if (::mkdir(path.substr(0, slash).c_str(), 0755) != 0 && errno != EEXIST) {
            lastError = errno;
        }
    }
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
        lastError = errno;
    }
    // mkdir reports EEXIST for a plain file as well, so only this check proves that path is a
    // folder.
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        return true;
    }
    errno = lastError != 0 ? lastError : ENOTDIR;
    return false;
}

std::string folderProblem(const std::string& folder) {
    if (folder.empty()) {
        return "no home folder is known";
    }
    if (!makeFolders(folder)) {
        return std::strerror(errno);
    }
    // Making a file in a folder needs both write and search permission on it.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        return std::strerror(errno);
    }
    return {};
}

std::wstring homeFolder() {
    return utf8::decode(homeUtf8());
}

std::wstring configHome() {
    const std::string folder = xdgFolder("XDG_CONFIG_HOME", ".config");
    // The result is not used: the path is returned even when the folder could not be made.
    makeFolders(folder);
    return utf8::decode(folder);
}

std::wstring logFolder() {
    const std::string base = xdgFolder("XDG_STATE_HOME", ".local/state");
    // Without this test an unknown home would yield /Glintmere, a folder at the root.
    if (base.empty()) {
        return {};
    }
    makeFolders(base);
    return utf8::decode(base + "/Glintmere");
}

std::wstring dataFolder() {
    const std::string base = xdgFolder("XDG_DATA_HOME", ".local/share");
    return base.empty() ? std::wstring() : utf8::decode(base + "/Glintmere");
}

std::vector<std::wstring> fontFolders() {
    std::vector<std::wstring> folders;
    const std::string user = xdgFolder("XDG_DATA_HOME", ".local/share");
    if (!user.empty()) {
        folders.push_back(utf8::decode(user + "/fonts"));
    }
    folders.push_back(L"/usr/local/share/fonts");
    folders.push_back(L"/usr/share/fonts");
    return folders;
}

void setWindowClass(const std::string& className) {
    // SDL reads these when it creates a window.
    ::setenv("SDL_VIDEO_X11_WMCLASS", className.c_str(), 0);
    ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", className.c_str(), 0);
}

std::wstring executablePath() {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    // readlink writes no terminator, so the string below is built from the returned length.
    if (length <= 0) {
        return {};
    }
    return utf8::decode(std::string(buffer, static_cast<size_t>(length)));
}

} // namespace platform
