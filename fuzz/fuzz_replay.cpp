// ".glr" replays read by ReplayFile: no input crashes the reader or makes it allocate beyond
// what the file can hold; a refusal always has a reason to show; whatever it accepts was
// recorded in a drawing area a window can have, and written again (atomically, to a file) reads
// back equal and no larger. The header alone (what the title reads) never accepts what the whole
// read refuses for its header, and agrees with it on what it accepts; an accepted replay hands
// out its calls one at a time as they were checked, and unchecked bytes handed out call by call
// stop cleanly. Since a checksum stops almost every mutation, each input is also read once more
// with its length and checksum made to fit, so the calls' parsing is reached.
#include "FuzzSupport.h"

#include "helper/Crc32.h"
#include "helper/Utf8.h"
#include "replay/Replay.h"
#include "replay/ReplayCoding.h"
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

// Call by call, as a replay is played: exactly its calls, its frames, finite numbers.
void checkCallByCall(const Replay& replay) {
    ReplayCallReader reader(replay);
    ReplayCall call;
    std::uint64_t frames = 0;
    while (reader.next(call)) {
        FUZZ_CHECK(replaycoding::finiteNumbers(call));
        if (call.kind == ReplayCall::Kind::Updates) {
            FUZZ_CHECK(call.updates > 0);
            frames += call.updates;
        }
    }
    FUZZ_CHECK(!reader.failed());
    FUZZ_CHECK(reader.callsRead() == replay.callCount());
    FUZZ_CHECK(frames == replay.frameCount());
    FUZZ_CHECK(replay.playedCalls() <= replay.callCount());
}

// Bytes nobody checked, read call by call: at most count calls, and a stop for good at the
// first that does not parse.
void checkUncheckedBytes(std::string_view bytes) {
    Replay replay;
    const std::size_t count = bytes.empty() ? 0 : static_cast<std::uint8_t>(bytes[0]);
    replay.adoptCalls(bytes.substr(bytes.empty() ? 0 : 1), count, 0, count);
    ReplayCallReader reader(replay);
    ReplayCall call;
    while (reader.next(call)) {
    }
    FUZZ_CHECK(reader.callsRead() <= count);
    FUZZ_CHECK(reader.failed() || reader.callsRead() == count);
    FUZZ_CHECK(!reader.next(call));
}

void checkAccepted(const Replay& replay, std::size_t inputSize) {
    for (const float side : {replay.drawingAreaSize.x, replay.drawingAreaSize.y}) {
        FUZZ_CHECK(side >= ReplayFormat::smallestSide && side <= ReplayFormat::largestSide);
    }
    checkCallByCall(replay);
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
    ReplayFormat::Header header;
    std::wstring headerReason;
    const bool headerRead =
        ReplayFile::readHeader(FilePath(utf8::decode(inputPath)), header, headerReason);
    if (ReplayFile::read(FilePath(utf8::decode(inputPath)), replay, reason)) {
        FUZZ_CHECK(headerRead);
        FUZZ_CHECK(header.finalScore == replay.finalScore);
        FUZZ_CHECK(header.frames == replay.frameCount());
        FUZZ_CHECK(header.randomCounter == replay.randomCounter);
        FUZZ_CHECK(header.callCount == replay.callCount());
        FUZZ_CHECK(header.length == size);
        FUZZ_CHECK(reason.empty());
        checkAccepted(replay, size);
        FUZZ_CHECK(ReplayFile::write(replay, FilePath(utf8::decode(rewrittenPath))));
        Replay back;
        FUZZ_CHECK(ReplayFile::read(FilePath(utf8::decode(rewrittenPath)), back, reason));
        FUZZ_CHECK(back == replay);
    } else {
        FUZZ_CHECK(!reason.empty());
        FUZZ_CHECK(replay == Replay());
        // What the header shows is refused for the same reason by both, but for the drawing
        // area, which the whole read checks after the checksum the header cannot.
        FUZZ_CHECK(headerRead || headerReason == reason ||
                   headerReason == ReplayFormat::describe(ReplayFormat::Problem::OtherDrawingArea));
    }
    checkUncheckedBytes(input);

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
