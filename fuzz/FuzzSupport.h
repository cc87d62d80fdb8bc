#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Shared set-up of the fuzz targets: a private home for the settings files and a silenced
// debug log, so that the real loading code runs unchanged.
namespace fuzz {

// Points HOME and the XDG folders at a fresh temporary folder (removed at exit) and sends
// the debug log to /dev/null. Call once, from LLVMFuzzerInitialize.
void setUpHome();

// The per-user folder where the program keeps its settings files.
std::string userFolder();
// A scratch folder of this process, created on first use.
std::string scratchFolder();

void writeFile(const std::string& path, std::string_view bytes);
// The whole file, or an empty string when it cannot be read.
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);
void removeFile(const std::string& path);

// The lines a settings-file reader should deliver from these bytes: every line that ends
// with a line feed, after the byte-order mark, cut at a zero byte, without one trailing
// carriage return. Fewer than three bytes are unreadable and give none.
std::vector<std::wstring> completeLines(std::string_view bytes);

// Strict UTF-8 validation, written apart from the code under test so the two can disagree.
bool isValidUtf8(std::string_view bytes);

[[noreturn]] void fail(const char* condition, const char* file, int line);

} // namespace fuzz

// A property of the code under test that must hold for every input.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            ::fuzz::fail(#condition, __FILE__, __LINE__);                                          \
        }                                                                                          \
    } while (0)
