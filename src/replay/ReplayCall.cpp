/*
 * Passes a recorded call on to the matching handler of the play state, and compares two recorded
 * calls exactly.
 */
#include "replay/ReplayCall.h"

#include "GameState.h"

#include <bit>

namespace {

// A NaN equals itself here when its bits match, while 0.0f and -0.0f differ; with plain == a call
// holding a NaN would not even equal itself.
bool sameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

} // namespace

void ReplayCall::deliverTo(GameState& state) const {
    switch (kind) {
    case Kind::MouseMove:
        state.mouseMove(position);
        break;
    case Kind::MouseDown:
        state.mouseDown(button, position);
        break;
    case Kind::MouseUp:
        state.mouseUp(button, position);
        break;
    case Kind::MouseWheel:
        state.mouseWheel(flag);
        break;
    case Kind::KeyDown:
        state.keyDown(action, keyName, modifier);
        break;
    case Kind::KeyUp:
        state.keyUp(action, keyName, modifier);
        break;
    case Kind::JoyAxis:
        state.joyAxis(action, value, joystick, axis);
        break;
    case Kind::FocusChanged:
        state.focusChanged(flag);
        break;
    case Kind::Updates:
    case Kind::RandomAdvance:
        break;
    }
}

bool ReplayCall::operator==(const ReplayCall& other) const {
    // Fields are compared whatever the kind, so a value left over in a field the kind does not use
    // makes two calls differ. readCall clears them before it fills a call.
    return kind == other.kind && updates == other.updates && advance == other.advance &&
           sameBits(position.x, other.position.x) && sameBits(position.y, other.position.y) &&
           button == other.button && flag == other.flag && action == other.action &&
           keyName == other.keyName && modifier == other.modifier && sameBits(value, other.value) &&
           joystick == other.joystick && axis == other.axis;
}
