#pragma once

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

    static std::string encode(const Replay& replay);

    // Fills out from bytes when they are a whole replay of this version; otherwise says why,
    // with the particulars in detail, and leaves out as it was. A replay plays in the drawing
    // area it was recorded in, whatever the window's: only sides outside smallestSide to
    // largestSide (or not numbers) are refused, as OtherDrawingArea.
    static Problem decode(std::string_view bytes, Replay& out, std::string& detail);

    // A short sentence a screen can show.
    static std::wstring describe(Problem problem);
};
