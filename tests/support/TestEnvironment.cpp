/*
 * Makes a uniquely named temporary folder, points HOME and the XDG variables into it and sends the
 * debug log there, so the static path functions give usable answers once a TestEnvironment has
 * been constructed.
 */
#include "TestEnvironment.h"

#include "helper/DebugFile.h"
#include "helper/Utf8.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
std::string rootFolder;
}

TestEnvironment::TestEnvironment() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "glintmere-test-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs the writable buffer of pattern.
    rootFolder = ::mkdtemp(pattern.data());
    const std::string home = rootFolder + "/home";
    std::filesystem::create_directories(home);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (home + "/.local/state").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    DebugFile::redirect(FilePath(utf8::decode(logPath())));
}

TestEnvironment::~TestEnvironment() {
    // With an error_code a failed removal is ignored; an exception leaving the destructor would
    // end the process.
    std::error_code ignored;
    std::filesystem::remove_all(rootFolder, ignored);
}

const std::string& TestEnvironment::root() {
    return rootFolder;
}

std::string TestEnvironment::userFolder() {
    return rootFolder + "/home/.config/Glintmere";
}

std::string TestEnvironment::logPath() {
    return rootFolder + "/test-log.txt";
}

std::string TestEnvironment::logText() {
    std::ifstream in(logPath(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
