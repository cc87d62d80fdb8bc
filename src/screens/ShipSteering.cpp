/*
 * Turns key and stick events into one movement vector, no longer than 1. The events only update
 * stored state and may switch steering on; direction() works the vector out afresh on each call.
 * Releasing everything gives a zero direction but leaves steering on until handToMouse().
 */
#include "screens/ShipSteering.h"

#include "arena/ShardGroup.h"

#include <cmath>

namespace {

// direction() relies on this order: right minus left is x, down minus up is y.
const wchar_t* const directionActions[4] = {L"P1Up", L"P1Down", L"P1Left", L"P1Right"};

} // namespace

void ShipSteering::keyDown(const std::wstring& action, const std::wstring& keyName) {
    for (int d = 0; d < 4; ++d) {
        if (action == directionActions[d]) {
            held[d] = true;
            keys[d] = keyName;
            on = true;
        }
    }
}

void ShipSteering::keyUp(const std::wstring& action, const std::wstring& keyName) {
    // A modifier pressed meanwhile changes what the release looks up, not which key it is.
    for (int d = 0; d < 4; ++d) {
        if (action == directionActions[d] || (held[d] && keyName == keys[d])) {
            held[d] = false;
        }
    }
}

void ShipSteering::joyAxis(float value, int axis) {
    if (axis == 0) {
        stick.x = value;
    } else if (axis == 1) {
        stick.y = value;
    } else {
        return;
    }
    if (direction() != TwoFloats(0.0f, 0.0f)) {
        on = true;
    }
}

void ShipSteering::releaseKeys() {
    for (bool& key : held) {
        key = false;
    }
}

TwoFloats ShipSteering::direction() const {
    const auto pressed = [this](int d) { return held[d] ? 1.0f : 0.0f; };
    // Opposite keys cancel to zero, and the stick then decides.
    const TwoFloats keyed(pressed(3) - pressed(2), pressed(1) - pressed(0));
    if (keyed != TwoFloats(0.0f, 0.0f)) {
        return unitOrZero(keyed);
    }
    // Outside the dead zone the stick counts from 0, so it steers smoothly from rest.
    const auto live = [](float value) {
        const float size = std::fabs(value);
        // A value of 0.6 gives 0.5, and -1 stays -1.
        return size < 0.2f ? 0.0f : std::copysign((size - 0.2f) / 0.8f, value);
    };
    const TwoFloats tilt(live(stick.x), live(stick.y));
    const float length = std::sqrt(tilt.x * tilt.x + tilt.y * tilt.y);
    // A corner tilt of (1, 1) shrinks to about (0.71, 0.71), so diagonals are no faster; shorter
    // tilts keep their length.
    return length > 1.0f ? tilt * (1.0f / length) : tilt;
}
