#pragma once

#include "replay/ReplayCall.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class ReplayBytes;

// The bytes of single calls and numbers in a ".glr" file, shared by the file's reader and
// writer and by a replay that keeps its calls encoded.
namespace replaycoding {

class Writer {
public:
    explicit Writer(std::string& bytes) : bytes(bytes) {}
    void byte(std::uint8_t v) { bytes.push_back(static_cast<char>(v)); }
    void u16(std::uint16_t v);
    void u32(std::uint32_t v);
    void f32(float v);
    void varint(std::uint32_t v);
    // Zigzag: small negative numbers stay short too.
    void signedVarint(std::int32_t v);
    void text(const std::wstring& s);

private:
    std::string& bytes;
};

// Reads from one span of bytes or from a replay's blocks; any read past the end, or a
// malformed number, sets failed and yields zero, so a caller checks once after a group of
// reads.
class Reader {
public:
    explicit Reader(std::string_view bytes) : current(bytes), total(bytes.size()) {}
    explicit Reader(const ReplayBytes& blocks);

    std::uint8_t byte() {
        if (current.empty() && !nextBlock()) {
            failed = true;
            return 0;
        }
        const auto b = static_cast<std::uint8_t>(current.front());
        current.remove_prefix(1);
        ++position;
        return b;
    }
    std::uint16_t u16();
    std::uint32_t u32();
    float f32();
    std::uint32_t varint();
    std::int32_t signedVarint();
    bool flag();
    // Into out, whose memory is reused.
    void text(std::wstring& out);

    std::size_t remaining() const { return total - position; }
    std::size_t offset() const { return position; }
    bool failed = false;

private:
    bool nextBlock();

    std::string_view current;
    const ReplayBytes* blocks = nullptr;
    std::size_t blockIndex = 0;
    std::size_t total = 0;
    std::size_t position = 0;
};

// The number of bytes varint(v) writes.
std::size_t varintSize(std::uint32_t v);

void writeCall(Writer& w, const ReplayCall& call);
// Fills call, clearing the fields its kind does not use (its texts keep their memory). False
// for an unknown kind or arguments that do not parse.
bool readCall(Reader& r, ReplayCall& call);
// A position or a stick's tilt that is not a number, or infinite, would reach the game as it
// stands: a ship at NaN is never caught and its bullets never leave the arena.
bool finiteNumbers(const ReplayCall& call);

} // namespace replaycoding
