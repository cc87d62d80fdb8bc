/*
 * Encodes calls and numbers to bytes and decodes them again. writeCall puts down the kind and then
 * only the arguments that kind uses; readCall takes them back in the same order, so a change to
 * one needs the same change to the other. Reader pulls its bytes through byte(), which moves from
 * block to block when they come from a replay. No read here clears its failed flag, which lets
 * readCall test it once at the end.
 */
#include "replay/ReplayCoding.h"

#include "replay/ReplayBytes.h"

#include <bit>
#include <cmath>

namespace replaycoding {

void Writer::u16(std::uint16_t v) {
    byte(static_cast<std::uint8_t>(v & 0xFFu));
    byte(static_cast<std::uint8_t>(v >> 8));
}

// Lowest byte first, whatever the machine's own order: 0x12345678 goes out as 78 56 34 12.
void Writer::u32(std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) {
        byte(static_cast<std::uint8_t>((v >> shift) & 0xFFu));
    }
}

void Writer::f32(float v) {
    u32(std::bit_cast<std::uint32_t>(v));
}

// Seven bits a byte, lowest first, the top bit set while more follow: 300 becomes AC 02, 0 still
// takes one byte, and the largest values take five.
void Writer::varint(std::uint32_t v) {
    while (v >= 0x80u) {
        byte(static_cast<std::uint8_t>((v & 0x7Fu) | 0x80u));
        v >>= 7;
    }
    byte(static_cast<std::uint8_t>(v));
}

void Writer::signedVarint(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    // Moves the sign to the lowest bit: 1 becomes 2, and -3 becomes 0xFFFFFFFA, flipped to 5.
    varint((u << 1) ^ (v < 0 ? 0xFFFFFFFFu : 0u));
}

void Writer::text(const std::wstring& s) {
    varint(static_cast<std::uint32_t>(s.size()));
    for (const wchar_t c : s) {
        varint(static_cast<std::uint32_t>(c));
    }
}

Reader::Reader(const ReplayBytes& blocks) : blocks(&blocks), total(blocks.size()) {}

// Empty blocks are passed over, so true means current has a byte to give. A Reader on a plain span
// has no blocks and ends here at once.
bool Reader::nextBlock() {
    while (blocks != nullptr && blockIndex < blocks->blockCount()) {
        current = blocks->block(blockIndex++);
        if (!current.empty()) {
            return true;
        }
    }
    return false;
}

std::uint16_t Reader::u16() {
    // Read in a statement of its own: the operands of | have no fixed order, and the low byte must
    // be taken first.
    const std::uint16_t low = byte();
    return static_cast<std::uint16_t>(low | (byte() << 8));
}

std::uint32_t Reader::u32() {
    std::uint32_t v = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        v |= static_cast<std::uint32_t>(byte()) << shift;
    }
    return v;
}

float Reader::f32() {
    return std::bit_cast<float>(u32());
}

std::uint32_t Reader::varint() {
    std::uint32_t v = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        const std::uint8_t b = byte();
        // The fifth byte has room only for bits 28 to 31, so anything above 0x0F is either too
        // large a value or the promise of a sixth byte.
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

std::int32_t Reader::signedVarint() {
    const std::uint32_t u = varint();
    // Undoes the zigzag: 5 gives 2 xor 0xFFFFFFFF, which is -3, and 2 gives 1.
    return static_cast<std::int32_t>((u >> 1) ^ (0u - (u & 1u)));
}

bool Reader::flag() {
    const std::uint8_t b = byte();
    if (b > 1) {
        failed = true;
    }
    return b == 1;
}

void Reader::text(std::wstring& out) {
    const std::uint32_t length = varint();
    out.clear();
    // Every character takes at least a byte: a length beyond what is left is a lie.
    if (failed || length > remaining()) {
        failed = true;
        return;
    }
    out.reserve(length);
    // Can still fail midway: the check above allows one byte a character, and a character may take
    // several.
    for (std::uint32_t k = 0; k < length && !failed; ++k) {
        out.push_back(static_cast<wchar_t>(varint()));
    }
}

// Follows the loop of Writer::varint and has to change with it: 127 gives 1, 128 gives 2.
std::size_t varintSize(std::uint32_t v) {
    std::size_t n = 1;
    while (v >= 0x80u) {
        v >>= 7;
        ++n;
    }
    return n;
}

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

bool readCall(Reader& r, ReplayCall& call) {
    const std::uint8_t kind = r.byte();
    // Tested before the cast, so the switch below meets only known kinds.
    if (r.failed || kind > ReplayCall::lastKind) {
        return false;
    }
    call.kind = static_cast<ReplayCall::Kind>(kind);
    // call may still hold the previous call, and its operator== looks at unused fields too, so
    // everything is reset before this kind's arguments are filled in.
    call.updates = 0;
    call.advance = 0;
    call.position = TwoFloats();
    call.button = 0;
    call.flag = false;
    call.action.clear();
    call.keyName.clear();
    call.modifier = 0;
    call.value = 0.0f;
    call.joystick = 0;
    call.axis = 0;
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

} // namespace replaycoding
