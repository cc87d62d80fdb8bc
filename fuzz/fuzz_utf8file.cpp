// UTF8File reading lines from an arbitrary file, and writing them back.
#include "FuzzSupport.h"

#include "helper/UTF8File.h"
#include "helper/Utf8.h"

#include <string>
#include <vector>

namespace {

std::string path;
std::string copyPath;

std::vector<std::wstring> readAll(const std::string& file, size_t limit) {
    UTF8File reader(FilePath(utf8::decode(file)));
    std::vector<std::wstring> lines;
    std::wstring line;
    while (!reader.readLine(line)) {
        lines.push_back(line);
        // More lines than line feeds would mean a reader that never reports the end.
        FUZZ_CHECK(lines.size() <= limit);
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpHome();
    path = fuzz::scratchFolder() + "/lines.txt";
    copyPath = fuzz::scratchFolder() + "/copy.txt";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzz::writeFile(path, bytes);
    const std::vector<std::wstring> expected = fuzz::completeLines(bytes);
    const std::vector<std::wstring> lines = readAll(path, expected.size());
    FUZZ_CHECK(lines == expected);

    // Lines written out come back the same, unless a line ends in a carriage return (which
    // the reader takes as part of a Windows line end).
    std::wstring text;
    for (const std::wstring& line : lines) {
        if (!line.empty() && line.back() == L'\r') {
            return 0;
        }
        text += line + L'\n';
    }
    if (text.empty()) {
        return 0;
    }
    fuzz::removeFile(copyPath);
    {
        UTF8File writer(FilePath(utf8::decode(copyPath)));
        writer.writeText(text);
    }
    FUZZ_CHECK(readAll(copyPath, lines.size()) == lines);
    return 0;
}
