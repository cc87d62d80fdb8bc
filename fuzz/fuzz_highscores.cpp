// "highScores.txt" read by GlintmereGlobalData: no input crashes it, a plain number is read
// as itself, anything else reads as a value in range, and the scores it saves (at
// destruction) load back unchanged.
#include "FuzzSupport.h"

#include "GlintmereGlobalData.h"
#include "helper/Utf8.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

namespace {

std::string scoresPath;

// The line's bytes when it is a plain decimal number that fits an int.
bool plainNumber(std::string_view line, long& value) {
    if (line.empty() || line.size() > 11) {
        return false;
    }
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (!((c >= '0' && c <= '9') || (c == '-' && i == 0 && line.size() > 1))) {
            return false;
        }
    }
    const std::string text(line);
    errno = 0;
    value = std::strtol(text.c_str(), nullptr, 10);
    return errno == 0 && value >= INT_MIN && value <= INT_MAX;
}

// The first two lines after the byte-order mark, each only when a line feed ends it.
void firstLines(std::string_view bytes, std::string_view lines[2], int& count) {
    count = 0;
    if (bytes.size() < 3) {
        return;
    }
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
    }
    while (count < 2) {
        const size_t end = bytes.find('\n');
        if (end == std::string_view::npos) {
            return;
        }
        lines[count++] = bytes.substr(0, end);
        bytes.remove_prefix(end + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpHome();
    scoresPath = fuzz::userFolder() + "/highScores.txt";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    fuzz::writeFile(scoresPath, file);
    int high = 0;
    int last = 0;
    {
        GlintmereGlobalData global;
        high = global.highScore;
        last = global.lastScore;
        std::string_view lines[2];
        int count = 0;
        firstLines(file, lines, count);
        const int loaded[2] = {high, last};
        for (int k = 0; k < 2; ++k) {
            long value = 0;
            if (k >= count) {
                FUZZ_CHECK(loaded[k] == 0); // a missing line leaves its score at 0
            } else if (plainNumber(lines[k], value)) {
                FUZZ_CHECK(loaded[k] == value);
            }
        }
    }
    // The destructor wrote the two scores; the next start must see them again.
    const std::string expected =
        "\xEF\xBB\xBF" + std::to_string(high) + "\n" + std::to_string(last) + "\n";
    FUZZ_CHECK(fuzz::readFile(scoresPath) == expected);
    GlintmereGlobalData again;
    FUZZ_CHECK(again.highScore == high);
    FUZZ_CHECK(again.lastScore == last);
    return 0;
}
