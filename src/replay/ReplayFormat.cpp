/*
 * Turns a Replay into the bytes of a replay file and back, refusing a file whose parts disagree.
 * encode writes the fixed header, the game version, the calls and a closing CRC-32. decode works
 * from cheap checks to costly ones: size and header first, then the checksum, the drawing area,
 * the call count and at last the calls one by one. readHeader shares the header and area checks
 * with it. Both fill local objects and assign out as their last step, so a refusal leaves the
 * caller's object untouched.
 */
#include "replay/ReplayFormat.h"

#include "helper/Crc32.h"
#include "replay/Replay.h"
#include "replay/ReplayCoding.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// checkHeader steps over these bytes with two u32 reads, so the length must stay 8, as headerSize
// also counts it.
constexpr std::string_view magic("\x89GLR\r\n\x1A\n", 8);
// Magic, version, length, width, height, random counter, frames, score, call count.
constexpr std::size_t fixedHeaderSize = ReplayFormat::headerSize;
constexpr std::size_t checksumSize = 4;
// The fixed header, an empty game version and the checksum.
constexpr std::size_t smallestFile = fixedHeaderSize + 1 + checksumSize;
// A kind byte and at least one byte of arguments.
constexpr std::size_t smallestCall = 2;

using replaycoding::finiteNumbers;
using replaycoding::readCall;
using replaycoding::Reader;
using replaycoding::Writer;

// Overwrites four bytes already in place, lowest byte first, the order in which checkHeader's u32
// reads them back: 0x00000130 becomes 30 01 00 00. The bytes up to at + 3 must exist.
void patchU32(std::string& bytes, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) {
        bytes[at + k] = static_cast<char>((v >> (8 * k)) & 0xFFu);
    }
}

bool showable(const TwoFloats& area) {
    // Both limits are allowed, so 1 by 8192 passes and 0.5 by 600 does not. A NaN fails either
    // comparison and is refused without a test of its own.
    const auto side = [](float v) {
        return v >= ReplayFormat::smallestSide && v <= ReplayFormat::largestSide;
    };
    return side(area.x) && side(area.y);
}

std::string number(std::size_t n) {
    return std::to_string(n);
}

std::string size(const TwoFloats& s) {
    char text[64];
    // %g gives a float at most 12 characters, as in -3.40282e+38, so two sides and the x fit
    // whatever a damaged file holds.
    std::snprintf(text, sizeof(text), "%gx%g", static_cast<double>(s.x), static_cast<double>(s.y));
    return text;
}

std::string hex(std::uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof(text), "%08x", v);
    return text;
}

} // namespace

std::string ReplayFormat::encode(const Replay& replay) {
    std::string bytes;
    bytes.reserve(replay.fileSize());
    Writer w(bytes);
    bytes.append(magic);
    w.u16(version);
    const std::size_t lengthAt = bytes.size();
    // Holds the place of the length, which is known only once the calls are in; patchU32 fills it
    // below.
    w.u32(0);
    w.f32(replay.drawingAreaSize.x);
    w.f32(replay.drawingAreaSize.y);
    w.u32(replay.randomCounter);
    w.u32(replay.frameCount());
    // A negative score keeps its bits: -1 is stored as 0xFFFFFFFF, and checkHeader's cast back to
    // int32 gives -1 again.
    w.u32(static_cast<std::uint32_t>(replay.finalScore));
    w.u32(static_cast<std::uint32_t>(replay.callCount()));
    w.text(replay.gameVersion);
    const ReplayBytes& calls = replay.encodedBytes();
    for (std::size_t k = 0; k < calls.blockCount(); ++k) {
        bytes.append(calls.block(k));
    }
    // Updates the blocks do not hold yet go in as one closing call. The frame and call counts
    // written above must include it, or decode refuses the file.
    if (replay.uncountedUpdates() > 0) {
        ReplayCall updates;
        updates.updates = replay.uncountedUpdates();
        replaycoding::writeCall(w, updates);
    }
    // Must come before the checksum, which covers the length too. The length counts the four bytes
    // still to be added: 300 bytes so far are recorded as 304.
    patchU32(bytes, lengthAt, static_cast<std::uint32_t>(bytes.size() + checksumSize));
    w.u32(Crc32::update(0, bytes));
    return bytes;
}

namespace {

// The checks the fixed header allows, for a file of fileSize bytes that starts with first;
// fills header from it once they pass.
ReplayFormat::Problem checkHeader(std::string_view first, std::uint64_t fileSize,
                                  ReplayFormat::Header& header, std::string& detail) {
    using Problem = ReplayFormat::Problem;
    if (fileSize > ReplayFormat::largestFile) {
        detail = "it has " + number(fileSize) + " bytes, more than the " +
                 number(ReplayFormat::largestFile) + " a replay may have";
        return Problem::TooLarge;
    }
    // Compares only as many bytes as there are. A file of three right bytes passes here and is
    // then reported as cut short, not as something other than a replay; so is an empty one.
    if (first.substr(0, magic.size()) != magic.substr(0, first.size())) {
        detail = "it does not start as a replay file does";
        return Problem::NotAReplay;
    }
    Reader r(first);
    r.u32();
    r.u32();
    const std::uint16_t fileVersion = r.u16();
    const std::uint32_t length = r.u32();
    // One test serves the four reads above, so it relies on failed staying set after a read past
    // the end.
    if (r.failed) {
        detail = "it ends within its header, after " + number(fileSize) + " bytes";
        return Problem::Truncated;
    }
    // Comes before the length is judged, so a file of another version is named as such even if its
    // size disagrees too.
    if (fileVersion != ReplayFormat::version) {
        detail = "its format version is " + number(fileVersion) + ", this game reads version " +
                 number(ReplayFormat::version);
        return Problem::OtherVersion;
    }
    if (fileSize < length) {
        detail = "it ends after " + number(fileSize) + " of its " + number(length) + " bytes";
        return Problem::Truncated;
    }
    // Too many bytes is damage, too few was a cut. The smallest file is 38 + 1 + 4 = 43 bytes, so
    // a 20-byte file that gives its own length as 20 stops here. Past this point the header reads
    // cannot run short.
    if (fileSize > length || length < smallestFile) {
        detail = "it has " + number(fileSize) + " bytes where its header says " + number(length);
        return Problem::Inconsistent;
    }
    header.length = length;
    header.drawingAreaSize.x = r.f32();
    header.drawingAreaSize.y = r.f32();
    header.randomCounter = r.u32();
    header.frames = r.u32();
    header.finalScore = static_cast<std::int32_t>(r.u32());
    header.callCount = r.u32();
    return Problem::None;
}

// Any window's shape plays, letterboxed; only an area no window could have is refused.
ReplayFormat::Problem checkArea(const TwoFloats& recorded, std::string& detail) {
    if (showable(recorded)) {
        return ReplayFormat::Problem::None;
    }
    detail = "it was recorded in a drawing area of " + size(recorded) + ", which no window has";
    return ReplayFormat::Problem::OtherDrawingArea;
}

} // namespace

ReplayFormat::Problem ReplayFormat::readHeader(std::string_view first, std::string_view last,
                                               std::uint64_t fileSize, Header& out,
                                               std::string& detail) {
    Header header;
    Problem problem = checkHeader(first, fileSize, header, detail);
    // A refused header still has sides of 0, which checkArea would refuse as well, hiding the
    // first reason.
    if (problem == Problem::None) {
        problem = checkArea(header.drawingAreaSize, detail);
    }
    if (problem != Problem::None) {
        return problem;
    }
    Reader tail(last);
    header.checksum = tail.u32();
    out = header;
    return Problem::None;
}

ReplayFormat::Problem ReplayFormat::decode(std::string_view bytes, Replay& out,
                                           std::string& detail) {
    Header header;
    if (const Problem problem =
            checkHeader(bytes.substr(0, fixedHeaderSize), bytes.size(), header, detail);
        problem != Problem::None) {
        return problem;
    }
    // checkHeader has passed only files of 43 bytes or more, so the subtraction cannot wrap.
    const std::string_view body = bytes.substr(0, bytes.size() - checksumSize);
    Reader tail(bytes.substr(body.size()));
    const std::uint32_t stored = tail.u32();
    const std::uint32_t computed = Crc32::update(0, body);
    // Comes before the area and the counts are judged, so a flipped bit there is called damage and
    // not an odd window size.
    if (stored != computed) {
        detail = "its checksum is " + hex(stored) + " but its bytes give " + hex(computed);
        return Problem::Checksum;
    }

    Replay replay;
    replay.drawingAreaSize = header.drawingAreaSize;
    replay.randomCounter = header.randomCounter;
    replay.finalScore = header.finalScore;
    const std::uint32_t callCount = header.callCount;
    // Reads body from its first byte, so the offsets in the messages below are places in the file.
    // The checksum is outside body, and no call can run into it.
    Reader r(body);
    for (std::size_t k = 0; k < fixedHeaderSize; ++k) {
        r.byte();
    }
    r.text(replay.gameVersion);
    if (r.failed) {
        detail = "its game version does not fit in the file";
        return Problem::Inconsistent;
    }
    // Any window's shape plays, letterboxed; only an area no window could have is refused.
    if (const Problem problem = checkArea(replay.drawingAreaSize, detail);
        problem != Problem::None) {
        return problem;
    }
    // Dividing avoids the overflow a product could have. With 100 bytes left, 51 calls are refused
    // before the loop starts.
    if (callCount > r.remaining() / smallestCall) {
        detail = "its " + number(callCount) + " calls cannot fit in its " + number(r.remaining()) +
                 " bytes";
        return Problem::Inconsistent;
    }
    // Each call is checked as it would be played, and none is kept: one call's memory serves
    // them all.
    const std::size_t callsAt = r.offset();
    ReplayCall call;
    std::uint32_t frames = 0;
    std::size_t played = 0;
    for (std::uint32_t k = 0; k < callCount; ++k) {
        const std::size_t at = r.offset();
        const bool parsed = readCall(r, call);
        const bool updates = parsed && call.kind == ReplayCall::Kind::Updates;
        // An Updates call of no frames is refused, as is one that would wrap the sum: at
        // 4294967290 frames, 5 more still fit and 6 do not.
        if (!parsed ||
            (updates && (call.updates == 0 ||
                         call.updates > std::numeric_limits<std::uint32_t>::max() - frames))) {
            detail = "call " + number(k) + " of " + number(callCount) + ", at byte " + number(at) +
                     ", does not parse";
            return Problem::Inconsistent;
        }
        if (!finiteNumbers(call)) {
            detail = "call " + number(k) + " of " + number(callCount) + ", at byte " + number(at) +
                     ", has a number that is not finite";
            return Problem::Inconsistent;
        }
        if (updates) {
            frames += call.updates;
            // Ends as the count of calls up to and including the last Updates one: for Updates,
            // another, Updates, another it is 3. No frame follows the calls after it.
            played = k + 1;
        }
    }
    if (r.remaining() != 0) {
        detail = number(r.remaining()) + " bytes follow its " + number(callCount) + " calls";
        return Problem::Inconsistent;
    }
    // readHeader hands out the header's frame count without reading the calls, so a file where the
    // two differ is refused here.
    if (frames != header.frames) {
        detail =
            "its header counts " + number(header.frames) + " frames, its calls " + number(frames);
        return Problem::Inconsistent;
    }
    replay.adoptCalls(body.substr(callsAt), callCount, frames, played);
    out = std::move(replay);
    return Problem::None;
}

std::wstring ReplayFormat::describe(Problem problem) {
    // Without a default case a compiler can warn when a new Problem has no sentence; the return
    // after the switch covers values outside the enum.
    switch (problem) {
    case Problem::None:
        return {};
    case Problem::Unreadable:
        return L"The replay could not be read.";
    case Problem::TooLarge:
        return L"The replay file is too large.";
    case Problem::Truncated:
        return L"The replay file is cut short.";
    case Problem::NotAReplay:
        return L"That is not a replay file.";
    case Problem::OtherVersion:
        return L"The replay is from another version of the game.";
    case Problem::Checksum:
    case Problem::Inconsistent:
        return L"The replay file is damaged.";
    case Problem::OtherDrawingArea:
        return L"The replay was recorded at a screen size the game cannot show.";
    }
    return {};
}
