/*
 * Gives the helper tests a view of what the debug log gained, a scoped change of the environment,
 * and file access that leaves bytes unchanged. LogWatch and EnvOverride record the state they
 * compare with or restore when they are built, so they must be made before the calls under test.
 */
#pragma once

#include "TestEnvironment.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace helpertest {

// What the debug log received since the object was made.
class LogWatch {
public:
    LogWatch() : start(TestEnvironment::logText().size()) {}
    std::string added() const {
        const std::string all = TestEnvironment::logText();
        // A log that has become shorter cannot be cut at the old length, as substr would throw, so
        // all of it counts as new.
        return all.size() >= start ? all.substr(start) : all;
    }
    size_t count(const std::string& text) const {
        const std::string log = added();
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
            ++n;
        }
        return n;
    }

private:
    size_t start;
};

// Sets or unsets an environment variable for one test and puts the old value back.
class EnvOverride {
public:
    EnvOverride(const char* name, std::optional<std::string> value) : name(name) {
        if (const char* old = std::getenv(name)) {
            // Copied before apply() runs, because setenv may invalidate the pointer from getenv.
            previous = old;
        }
        apply(value);
    }
    ~EnvOverride() { apply(previous); }
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    void apply(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    // Only the pointer is kept, so the name must outlive the object.
    const char* name;
    std::optional<std::string> previous;
};

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const std::string kBom = "\xEF\xBB\xBF";

} // namespace helpertest
