#pragma once

#include <string>

// A temporary home with its own XDG folders and debug log, removed at the end.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();

    static const std::string& root();
    // Folder with the settings files (the per-user folder).
    static std::string userFolder();
    static std::string logPath();
    // All that the debug log has received so far in this process.
    static std::string logText();
};
