#include "GlintmereGlobalData.h"

#include "helper/AtomicFile.h"
#include "helper/DebugFile.h"
#include "helper/UTF8File.h"
#include "helper/Utf8.h"

#include <climits>
#include <cstring>
#include <string>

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

} // namespace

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
    // The same bytes UTF8File writes: the byte-order mark, then the two lines.
    const std::string bytes = "\xEF\xBB\xBF" + utf8::encode(std::to_wstring(highScore) + L"\n" +
                                                            std::to_wstring(lastScore) + L"\n");
    const AtomicFile::Outcome outcome = AtomicFile::write(path, bytes);
    if (outcome.folderNotCreated) {
        logEntry(L"GlintmereGlobalData: could not create folder: ", path.getParent());
    }
    if (outcome.failedStep != nullptr) {
        logEntry(L"GlintmereGlobalData: could not ", outcome.failedStep, L" ",
                 utf8::decode(outcome.temporary), L": ", std::strerror(outcome.error),
                 L"; the scores are not saved");
    }
}
