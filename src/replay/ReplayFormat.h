#pragma once

#include "helper/Floats.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class Replay;

// The bytes of a ".glr" replay file (the layout is in the README). Reading checks the
// length, version and checksum before it believes any count, and never reserves more than
// the bytes present can hold.
class ReplayFormat {
public:
    static constexpr std::uint16_t version = 1;
    // About an hour of play with the mouse moving every frame.
    static constexpr std::size_t largestFile = 4u << 20;
    // A recorded drawing area's sides, in drawing-area units: anything a window gives.
    static constexpr float smallestSide = 1.0f;
    static constexpr float largestSide = 8192.0f;

    enum class Problem {
        None,
        Unreadable,
        TooLarge,
        Truncated,
        NotAReplay,
        OtherVersion,
        Checksum,
        OtherDrawingArea,
        Inconsistent,
    };

    // What the first bytes of a file and its last four say, believed only as far as they
    // agree with the file's size.
    struct Header {
        TwoFloats drawingAreaSize;
        std::uint32_t randomCounter = 0;
        std::uint32_t frames = 0;
        std::int32_t finalScore = 0;
        std::uint32_t callCount = 0;
        // The file's length, and the checksum it ends with (not compared with its bytes).
        std::uint32_t length = 0;
        std::uint32_t checksum = 0;
    };
    // The bytes readHeader needs from the start of a file.
    static constexpr std::size_t headerSize = 8 + 2 + 4 * 7;

    static std::string encode(const Replay& replay);

    // Fills out from the first bytes of a file of fileSize bytes (headerSize of them, or all
    // of a shorter file) and from last, its last four bytes, when they are a replay's header of
    // this version; otherwise says why, as decode would, leaving out as it was. The calls and
    // the checksum are left for decode.
    static Problem readHeader(std::string_view first, std::string_view last, std::uint64_t fileSize,
                              Header& out, std::string& detail);

    // Fills out from bytes when they are a whole replay of this version; otherwise says why,
    // with the particulars in detail, and leaves out as it was. Every call is checked here, one
    // at a time without keeping it: out keeps the calls' bytes as they are. A replay plays in
    // the drawing area it was recorded in, whatever the window's: only sides outside
    // smallestSide to largestSide (or not numbers) are refused, as OtherDrawingArea.
    static Problem decode(std::string_view bytes, Replay& out, std::string& detail);

    // A short sentence a screen can show.
    static std::wstring describe(Problem problem);
};
