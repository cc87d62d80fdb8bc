/*
 * Gives fuzzing programs a throwaway home folder, file helpers, and plain reference versions of
 * line splitting and UTF-8 checking. setUpHome must run first: it creates the temporary root that
 * userFolder and scratchFolder build their paths on, and points the environment at it. Helpers
 * that cannot do their work either abort or report nothing, as noted at each.
 */
#include "FuzzSupport.h"

#include "helper/DebugFile.h"
#include "helper/FilePath.h"
#include "helper/Utf8.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fuzz {
namespace {

// Empty until setUpHome has run; the folder paths are built from it at each call.
std::string root;

// Runs only at a normal exit: abort and the trap in fail skip exit handlers, so the folder then
// stays behind.
void removeRoot() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

} // namespace

void setUpHome() {
    // Files are rewritten at every input: keep them in memory when the machine allows.
    std::error_code ignored;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ignored)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    // mkdtemp replaces the six X characters in place, so it needs a writable string that ends in
    // them.
    std::string pattern = (base / "glintmere-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    root = pattern;
    std::atexit(removeRoot);
    const std::string home = root + "/home";
    std::filesystem::create_directories(home);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (home + "/.local/state").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    // Needs root to be set already, and matches the XDG_CONFIG_HOME given above.
    std::filesystem::create_directories(userFolder());
    // Every failed read is logged; a real file would grow by gigabytes over a long run.
    DebugFile::redirect(FilePath(L"/dev/null"));
    // The help option prints its usage text on the standard output.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        std::abort();
    }
}

std::string userFolder() {
    return root + "/home/.config/Glintmere";
}

// Creates the folder again if an earlier input removed it; a failure shows up only when the folder
// is used.
std::string scratchFolder() {
    const std::string folder = root + "/scratch";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

void writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Catches a failed open as well, since the stream stays in its failed state through the write.
    if (!out) {
        std::fprintf(stderr, "fuzz: could not write %s\n", path.c_str());
        std::abort();
    }
}

// A file that cannot be opened gives an empty string, just like an empty file; fileExists tells a
// missing one apart.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool fileExists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

void removeFile(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

// Returns only lines closed by a newline: "ab\r\ncd" gives just "ab". Input under three bytes
// gives no lines at all, even if it holds a newline.
std::vector<std::wstring> completeLines(std::string_view bytes) {
    std::vector<std::wstring> lines;
    if (bytes.size() < 3) {
        return lines;
    }
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
    }
    size_t start = 0;
    for (size_t end = bytes.find('\n'); end != std::string_view::npos;
         end = bytes.find('\n', start)) {
        std::string_view line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // The text is cut at its first zero byte; without one, find returns npos and substr keeps
        // the whole line.
        lines.push_back(utf8::decode(line.substr(0, line.find('\0'))));
        start = end + 1;
    }
    return lines;
}

// The first byte fixes the sequence length and the range of the second byte, which is where
// overlong forms, surrogates and values that are too large show. Empty input is valid.
bool isValidUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        size_t length = 0;
        unsigned lowest = 0x80;
        unsigned highest = 0xBF; // range of the second byte
        if (b0 < 0x80) {
            ++i;
            continue;
        } else if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
        } else if (b0 == 0xE0) {
            length = 3;
            lowest = 0xA0; // no overlong forms
        } else if (b0 == 0xED) {
            length = 3;
            highest = 0x9F; // no surrogates
        } else if (b0 >= 0xE1 && b0 <= 0xEF) {
            length = 3;
        } else if (b0 == 0xF0) {
            length = 4;
            // A smaller second byte would encode a value below U+10000, which fits in three bytes.
            lowest = 0x90;
        } else if (b0 >= 0xF1 && b0 <= 0xF3) {
            length = 4;
        } else if (b0 == 0xF4) {
            length = 4;
            highest = 0x8F; // nothing above U+10FFFF
        } else {
            // Reached by stray continuation bytes, by C0 and C1, which could only start overlong
            // forms, and by F5 and above.
            return false;
        }
        // Must come before the reads below, which would otherwise run past a sequence cut off at
        // the end, such as E2 82.
        if (i + length > bytes.size()) {
            return false;
        }
        const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        if (b1 < lowest || b1 > highest) {
            return false;
        }
        for (size_t k = 2; k < length; ++k) {
            const auto b = static_cast<unsigned char>(bytes[i + k]);
            if (b < 0x80 || b > 0xBF) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

// Ends the process with a trap, so that a fuzzer records the current input as a crash; the message
// is flushed first because nothing runs afterwards.
void fail(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "fuzz: property failed at %s:%d: %s\n", file, line, condition);
    std::fflush(stderr);
    __builtin_trap();
}

} // namespace fuzz
