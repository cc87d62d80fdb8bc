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

    static std::string encode(const Replay& replay);

    // Fills out from bytes when they are a whole replay of this version recorded in a drawing
    // area of drawingAreaSize; otherwise says why, with the particulars in detail, and leaves
    // out as it was.
    static Problem decode(std::string_view bytes, const TwoFloats& drawingAreaSize, Replay& out,
                          std::string& detail);

    // A short sentence a screen can show.
    static std::wstring describe(Problem problem);
};
