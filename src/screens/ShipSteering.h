#pragma once

#include "helper/Floats.h"

#include <string>

// Steering by the cursor keys and a gamepad's stick. A direction key pressed, or the stick
// tilted out of its dead zone, switches it on: it then gives the ship a direction to move in
// at a steady speed, until the mouse takes over again. Held keys win over the stick.
class ShipSteering {
public:
    // Keys as the application passes them; only the direction actions count.
    void keyDown(const std::wstring& action, const std::wstring& keyName);
    void keyUp(const std::wstring& action, const std::wstring& keyName);
    // Axis 0 is the stick across, 1 up and down; other axes are not the stick.
    void joyAxis(float value, int axis);
    // The window lost the keyboard: the releases of held keys go elsewhere.
    void releaseKeys();
    // The pointer moved: it steers from now on.
    void handToMouse() { on = false; }

    bool isOn() const { return on; }
    // Direction of the keys held (normalised), else of the stick outside its dead zone.
    TwoFloats direction() const;

private:
    // Up, down, left, right.
    bool held[4] = {};
    // The key that holds each direction, so that its release counts whatever it looks up.
    std::wstring keys[4];
    TwoFloats stick;
    bool on = false;
};
