#include "replay/ReplayFormat.h"

#include "helper/Crc32.h"
#include "replay/Replay.h"

#include <bit>
#include <cmath>
#include <cstdio>

namespace {

constexpr std::string_view magic("\x89GLR\r\n\x1A\n", 8);
// Magic, version, length, width, height, random counter, frames, score, call count.
constexpr std::size_t fixedHeaderSize = 8 + 2 + 4 * 7;
constexpr std::size_t checksumSize = 4;
// The fixed header, an empty game version and the checksum.
constexpr std::size_t smallestFile = fixedHeaderSize + 1 + checksumSize;
// A kind byte and at least one byte of arguments.
constexpr std::size_t smallestCall = 2;

class Writer {
public:
    void u16(std::uint16_t v) {
        bytes.push_back(static_cast<char>(v & 0xFFu));
        bytes.push_back(static_cast<char>(v >> 8));
    }
    void u32(std::uint32_t v) {
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<char>((v >> shift) & 0xFFu));
        }
    }
    void f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }
    void varint(std::uint32_t v) {
        while (v >= 0x80u) {
            bytes.push_back(static_cast<char>((v & 0x7Fu) | 0x80u));
            v >>= 7;
        }
        bytes.push_back(static_cast<char>(v));
    }
    // Zigzag: small negative numbers stay short too.
    void signedVarint(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        varint((u << 1) ^ (v < 0 ? 0xFFFFFFFFu : 0u));
    }
    void text(const std::wstring& s) {
        varint(static_cast<std::uint32_t>(s.size()));
        for (const wchar_t c : s) {
            varint(static_cast<std::uint32_t>(c));
        }
    }
    void byte(std::uint8_t v) { bytes.push_back(static_cast<char>(v)); }
    void patchU32(std::size_t at, std::uint32_t v) {
        for (int k = 0; k < 4; ++k) {
            bytes[at + k] = static_cast<char>((v >> (8 * k)) & 0xFFu);
        }
    }

    std::string bytes;
};

// Reads from a span of bytes; any read past its end, or a malformed number, sets failed and
// yields zero, so a caller checks once after a group of reads.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes(bytes) {}

    std::uint8_t byte() {
        if (position >= bytes.size()) {
            failed = true;
            return 0;
        }
        return static_cast<std::uint8_t>(bytes[position++]);
    }
    std::uint16_t u16() {
        const std::uint16_t low = byte();
        return static_cast<std::uint16_t>(low | (byte() << 8));
    }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            v |= static_cast<std::uint32_t>(byte()) << shift;
        }
        return v;
    }
    float f32() { return std::bit_cast<float>(u32()); }
    std::uint32_t varint() {
        std::uint32_t v = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            const std::uint8_t b = byte();
            if (shift == 28 && b > 0x0Fu) {
                failed = true; // more than 32 bits
                return 0;
            }
            v |= static_cast<std::uint32_t>(b & 0x7Fu) << shift;
            if ((b & 0x80u) == 0) {
                return v;
            }
        }
        return 0;
    }
    std::int32_t signedVarint() {
        const std::uint32_t u = varint();
        return static_cast<std::int32_t>((u >> 1) ^ (0u - (u & 1u)));
    }
    bool flag() {
        const std::uint8_t b = byte();
        if (b > 1) {
            failed = true;
        }
        return b == 1;
    }
    void text(std::wstring& out) {
        const std::uint32_t length = varint();
        // Every character takes at least a byte: a length beyond what is left is a lie.
        if (failed || length > remaining()) {
            failed = true;
            return;
        }
        out.clear();
        out.reserve(length);
        for (std::uint32_t k = 0; k < length && !failed; ++k) {
            out.push_back(static_cast<wchar_t>(varint()));
        }
    }

    std::size_t remaining() const { return bytes.size() - position; }
    std::size_t offset() const { return position; }
    bool failed = false;

private:
    std::string_view bytes;
    std::size_t position = 0;
};

void writeCall(Writer& w, const ReplayCall& call) {
    w.byte(static_cast<std::uint8_t>(call.kind));
    switch (call.kind) {
    case ReplayCall::Kind::Updates:
        w.varint(call.updates);
        break;
    case ReplayCall::Kind::RandomAdvance:
        w.varint(call.advance);
        break;
    case ReplayCall::Kind::MouseMove:
        w.f32(call.position.x);
        w.f32(call.position.y);
        break;
    case ReplayCall::Kind::MouseDown:
    case ReplayCall::Kind::MouseUp:
        w.signedVarint(call.button);
        w.f32(call.position.x);
        w.f32(call.position.y);
        break;
    case ReplayCall::Kind::MouseWheel:
    case ReplayCall::Kind::FocusChanged:
        w.byte(call.flag ? 1 : 0);
        break;
    case ReplayCall::Kind::KeyDown:
    case ReplayCall::Kind::KeyUp:
        w.text(call.action);
        w.text(call.keyName);
        w.signedVarint(call.modifier);
        break;
    case ReplayCall::Kind::JoyAxis:
        w.text(call.action);
        w.f32(call.value);
        w.signedVarint(call.joystick);
        w.signedVarint(call.axis);
        break;
    }
}

// False for an unknown kind or arguments that do not parse.
bool readCall(Reader& r, ReplayCall& call) {
    const std::uint8_t kind = r.byte();
    if (r.failed || kind > ReplayCall::lastKind) {
        return false;
    }
    call.kind = static_cast<ReplayCall::Kind>(kind);
    switch (call.kind) {
    case ReplayCall::Kind::Updates:
        call.updates = r.varint();
        break;
    case ReplayCall::Kind::RandomAdvance:
        call.advance = r.varint();
        break;
    case ReplayCall::Kind::MouseMove:
        call.position.x = r.f32();
        call.position.y = r.f32();
        break;
    case ReplayCall::Kind::MouseDown:
    case ReplayCall::Kind::MouseUp:
        call.button = r.signedVarint();
        call.position.x = r.f32();
        call.position.y = r.f32();
        break;
    case ReplayCall::Kind::MouseWheel:
    case ReplayCall::Kind::FocusChanged:
        call.flag = r.flag();
        break;
    case ReplayCall::Kind::KeyDown:
    case ReplayCall::Kind::KeyUp:
        r.text(call.action);
        r.text(call.keyName);
        call.modifier = r.signedVarint();
        break;
    case ReplayCall::Kind::JoyAxis:
        r.text(call.action);
        call.value = r.f32();
        call.joystick = r.signedVarint();
        call.axis = r.signedVarint();
        break;
    }
    return !r.failed;
}

// A position or a stick's tilt that is not a number, or infinite, would reach the game as it
// stands: a ship at NaN is never caught and its bullets never leave the arena.
bool finiteNumbers(const ReplayCall& call) {
    switch (call.kind) {
    case ReplayCall::Kind::MouseMove:
    case ReplayCall::Kind::MouseDown:
    case ReplayCall::Kind::MouseUp:
        return std::isfinite(call.position.x) && std::isfinite(call.position.y);
    case ReplayCall::Kind::JoyAxis:
        return std::isfinite(call.value);
    default:
        return true;
    }
}

bool showable(const TwoFloats& area) {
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
    Writer w;
    w.bytes.append(magic);
    w.u16(version);
    const std::size_t lengthAt = w.bytes.size();
    w.u32(0);
    w.f32(replay.drawingAreaSize.x);
    w.f32(replay.drawingAreaSize.y);
    w.u32(replay.randomCounter);
    w.u32(replay.frameCount());
    w.u32(static_cast<std::uint32_t>(replay.finalScore));
    w.u32(static_cast<std::uint32_t>(replay.calls().size()));
    w.text(replay.gameVersion);
    for (const ReplayCall& call : replay.calls()) {
        writeCall(w, call);
    }
    w.patchU32(lengthAt, static_cast<std::uint32_t>(w.bytes.size() + checksumSize));
    w.u32(Crc32::update(0, w.bytes));
    return std::move(w.bytes);
}

ReplayFormat::Problem ReplayFormat::decode(std::string_view bytes, Replay& out,
                                           std::string& detail) {
    if (bytes.size() > largestFile) {
        detail = "it has " + number(bytes.size()) + " bytes, more than the " + number(largestFile) +
                 " a replay may have";
        return Problem::TooLarge;
    }
    if (bytes.substr(0, magic.size()) != magic.substr(0, bytes.size())) {
        detail = "it does not start as a replay file does";
        return Problem::NotAReplay;
    }
    Reader header(bytes);
    header.u32();
    header.u32();
    const std::uint16_t fileVersion = header.u16();
    const std::uint32_t length = header.u32();
    if (header.failed) {
        detail = "it ends within its header, after " + number(bytes.size()) + " bytes";
        return Problem::Truncated;
    }
    if (fileVersion != version) {
        detail = "its format version is " + number(fileVersion) + ", this game reads version " +
                 number(version);
        return Problem::OtherVersion;
    }
    if (bytes.size() < length) {
        detail = "it ends after " + number(bytes.size()) + " of its " + number(length) + " bytes";
        return Problem::Truncated;
    }
    if (bytes.size() > length || length < smallestFile) {
        detail =
            "it has " + number(bytes.size()) + " bytes where its header says " + number(length);
        return Problem::Inconsistent;
    }
    const std::string_view body = bytes.substr(0, bytes.size() - checksumSize);
    Reader tail(bytes.substr(body.size()));
    const std::uint32_t stored = tail.u32();
    const std::uint32_t computed = Crc32::update(0, body);
    if (stored != computed) {
        detail = "its checksum is " + hex(stored) + " but its bytes give " + hex(computed);
        return Problem::Checksum;
    }

    Replay replay;
    replay.drawingAreaSize.x = header.f32();
    replay.drawingAreaSize.y = header.f32();
    replay.randomCounter = header.u32();
    const std::uint32_t frames = header.u32();
    replay.finalScore = static_cast<std::int32_t>(header.u32());
    const std::uint32_t callCount = header.u32();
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
    if (!showable(replay.drawingAreaSize)) {
        detail = "it was recorded in a drawing area of " + size(replay.drawingAreaSize) +
                 ", which no window has";
        return Problem::OtherDrawingArea;
    }
    if (callCount > r.remaining() / smallestCall) {
        detail = "its " + number(callCount) + " calls cannot fit in its " + number(r.remaining()) +
                 " bytes";
        return Problem::Inconsistent;
    }
    for (std::uint32_t k = 0; k < callCount; ++k) {
        ReplayCall call;
        const std::size_t at = r.offset();
        if (!readCall(r, call) || !replay.add(call)) {
            detail = "call " + number(k) + " of " + number(callCount) + ", at byte " + number(at) +
                     ", does not parse";
            return Problem::Inconsistent;
        }
        if (!finiteNumbers(call)) {
            detail = "call " + number(k) + " of " + number(callCount) + ", at byte " + number(at) +
                     ", has a number that is not finite";
            return Problem::Inconsistent;
        }
    }
    if (r.remaining() != 0) {
        detail = number(r.remaining()) + " bytes follow its " + number(callCount) + " calls";
        return Problem::Inconsistent;
    }
    if (replay.frameCount() != frames) {
        detail = "its header counts " + number(frames) + " frames, its calls " +
                 number(replay.frameCount());
        return Problem::Inconsistent;
    }
    out = std::move(replay);
    return Problem::None;
}

std::wstring ReplayFormat::describe(Problem problem) {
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
