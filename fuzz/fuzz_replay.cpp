// ".glr" replays read by ReplayFile: no input crashes the reader or makes it allocate beyond
// what the file can hold; a refusal always has a reason to show; whatever it accepts was
// recorded in a drawing area a window can have, and written again (atomically, to a file) reads
// back equal and no larger. Since a checksum stops almost every mutation, each input is also read
// once more with its length and checksum made to fit, so the calls' parsing is reached.
#include "FuzzSupport.h"

#include "helper/Crc32.h"
#include "helper/Utf8.h"
#include "replay/Replay.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayFormat.h"

#include <string>

namespace {

std::string inputPath;
std::string rewrittenPath;

void putU32(std::string& bytes, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) {
        bytes[at + k] = static_cast<char>((v >> (8 * k)) & 0xFFu);
    }
}

void checkAccepted(const Replay& replay, std::size_t inputSize) {
    for (const float side : {replay.drawingAreaSize.x, replay.drawingAreaSize.y}) {
        FUZZ_CHECK(side >= ReplayFormat::smallestSide && side <= ReplayFormat::largestSide);
    }
    const std::string bytes = ReplayFormat::encode(replay);
    FUZZ_CHECK(bytes.size() <= inputSize);
    Replay again;
    std::string detail;
    FUZZ_CHECK(ReplayFormat::decode(bytes, again, detail) == ReplayFormat::Problem::None);
    FUZZ_CHECK(again == replay);
    FUZZ_CHECK(ReplayFormat::encode(again) == bytes);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpHome();
    inputPath = fuzz::scratchFolder() + "/input.glr";
    rewrittenPath = fuzz::scratchFolder() + "/rewritten.glr";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    fuzz::writeFile(inputPath, input);
    Replay replay;
    std::wstring reason;
    if (ReplayFile::read(FilePath(utf8::decode(inputPath)), replay, reason)) {
        FUZZ_CHECK(reason.empty());
        checkAccepted(replay, size);
        FUZZ_CHECK(ReplayFile::write(replay, FilePath(utf8::decode(rewrittenPath))));
        Replay back;
        FUZZ_CHECK(ReplayFile::read(FilePath(utf8::decode(rewrittenPath)), back, reason));
        FUZZ_CHECK(back == replay);
    } else {
        FUZZ_CHECK(!reason.empty());
        FUZZ_CHECK(replay == Replay());
    }

    // The same bytes with a length and checksum that fit them.
    if (size >= 18) {
        std::string sealed(input);
        putU32(sealed, 10, static_cast<std::uint32_t>(sealed.size()));
        putU32(sealed, sealed.size() - 4,
               Crc32::update(0, std::string_view(sealed).substr(0, sealed.size() - 4)));
        Replay decoded;
        std::string detail;
        const ReplayFormat::Problem problem = ReplayFormat::decode(sealed, decoded, detail);
        if (problem == ReplayFormat::Problem::None) {
            checkAccepted(decoded, sealed.size());
        } else {
            FUZZ_CHECK(!detail.empty());
            FUZZ_CHECK(problem != ReplayFormat::Problem::Checksum);
        }
    }
    return 0;
}
