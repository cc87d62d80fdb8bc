#include "replay/Replay.h"

#include "Application.h"

#include <bit>
#include <limits>

Replay::Replay() : gameVersion(appVersion) {}

void Replay::mouseMove(const TwoFloats& position) {
    ReplayCall call;
    call.kind = ReplayCall::Kind::MouseMove;
    call.position = position;
    add(call);
}

void Replay::mouseDown(int button, const TwoFloats& position) {
    ReplayCall call;
    call.kind = ReplayCall::Kind::MouseDown;
    call.button = button;
    call.position = position;
    add(call);
}

void Replay::mouseUp(int button, const TwoFloats& position) {
    ReplayCall call;
    call.kind = ReplayCall::Kind::MouseUp;
    call.button = button;
    call.position = position;
    add(call);
}

void Replay::mouseWheel(bool down) {
    ReplayCall call;
    call.kind = ReplayCall::Kind::MouseWheel;
    call.flag = down;
    add(call);
}

void Replay::keyDown(const std::wstring& action, const std::wstring& keyName, int modifier) {
    ReplayCall call;
    call.kind = ReplayCall::Kind::KeyDown;
    call.action = action;
    call.keyName = keyName;
    call.modifier = modifier;
    add(call);
}

void Replay::keyUp(const std::wstring& action, const std::wstring& keyName, int modifier) {
    ReplayCall call;
    call.kind = ReplayCall::Kind::KeyUp;
    call.action = action;
    call.keyName = keyName;
    call.modifier = modifier;
    add(call);
}

void Replay::joyAxis(const std::wstring& action, float value, int joystick, int axis) {
    ReplayCall call;
    call.kind = ReplayCall::Kind::JoyAxis;
    call.action = action;
    call.value = value;
    call.joystick = joystick;
    call.axis = axis;
    add(call);
}

void Replay::focusChanged(bool gained) {
    ReplayCall call;
    call.kind = ReplayCall::Kind::FocusChanged;
    call.flag = gained;
    add(call);
}

void Replay::randomAdvance(std::uint32_t draws) {
    if (draws == 0) {
        return;
    }
    ReplayCall call;
    call.kind = ReplayCall::Kind::RandomAdvance;
    call.advance = draws;
    add(call);
}

bool Replay::update(std::uint32_t count) {
    ReplayCall call;
    call.kind = ReplayCall::Kind::Updates;
    call.updates = count;
    return add(call);
}

bool Replay::add(const ReplayCall& call) {
    if (call.kind != ReplayCall::Kind::Updates) {
        recorded.push_back(call);
        return true;
    }
    if (call.updates == 0 || call.updates > std::numeric_limits<std::uint32_t>::max() - frames) {
        return false;
    }
    frames += call.updates;
    // One entry for a whole stretch without input keeps idle play small.
    if (!recorded.empty() && recorded.back().kind == ReplayCall::Kind::Updates) {
        recorded.back().updates += call.updates;
    } else {
        recorded.push_back(call);
    }
    return true;
}

bool Replay::operator==(const Replay& other) const {
    const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    return gameVersion == other.gameVersion &&
           bits(drawingAreaSize.x) == bits(other.drawingAreaSize.x) &&
           bits(drawingAreaSize.y) == bits(other.drawingAreaSize.y) &&
           randomCounter == other.randomCounter && finalScore == other.finalScore &&
           frames == other.frames && recorded == other.recorded;
}
