#pragma once

#include "helper/Floats.h"

#include <cstdint>
#include <string>

class GameState;

// One call that reached the play state during a recorded run: an input handler with its
// arguments, or a run of updates. Only the fields of its kind are set; the others keep their
// defaults, so two calls compare equal field by field (floats bit for bit).
struct ReplayCall {
    // The numbers are those of the file format: never renumber one.
    enum class Kind : std::uint8_t {
        Updates = 0,
        MouseMove = 1,
        MouseDown = 2,
        MouseUp = 3,
        MouseWheel = 4,
        KeyDown = 5,
        KeyUp = 6,
        JoyAxis = 7,
        FocusChanged = 8,
        RandomAdvance = 9,
    };
    static constexpr std::uint8_t lastKind = 9;

    Kind kind = Kind::Updates;
    // Updates: how many in a row, at least 1.
    std::uint32_t updates = 0;
    // RandomAdvance: how far GameRandom's counter moved between two calls, outside the
    // state's calls (drawing draws from it, and how often a frame is drawn is the machine's
    // business); modulo 2^32.
    std::uint32_t advance = 0;
    // Mouse moves and buttons, in drawing-area units.
    TwoFloats position;
    // Mouse buttons: SDL's number.
    int button = 0;
    // Wheel: a step down. Focus: the window gained it.
    bool flag = false;
    // Keys and joystick axes.
    std::wstring action;
    std::wstring keyName;
    int modifier = 0;
    float value = 0.0f;
    int joystick = 0;
    int axis = 0;

    // Calls the state's handler of this kind with the recorded arguments. Updates and random
    // advances are the player's to carry out: both do nothing here.
    void deliverTo(GameState& state) const;

    bool operator==(const ReplayCall& other) const;
};
