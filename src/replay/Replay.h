#pragma once

#include "helper/Floats.h"
#include "replay/ReplayCall.h"
#include "replay/ReplayCallList.h"

#include <cstdint>
#include <string>

// The record of one run: what it started from and every call that reached the play state,
// in order. A recorder between the application and the state calls the handlers below as it
// passes each call on, and update() after each update; a player hands calls() back to a
// state with ReplayCall::deliverTo, running one update per counted update.
class Replay {
public:
    Replay();

    void mouseMove(const TwoFloats& position);
    void mouseDown(int button, const TwoFloats& position);
    void mouseUp(int button, const TwoFloats& position);
    void mouseWheel(bool down);
    void keyDown(const std::wstring& action, const std::wstring& keyName, int modifier);
    void keyUp(const std::wstring& action, const std::wstring& keyName, int modifier);
    void joyAxis(const std::wstring& action, float value, int joystick, int axis);
    void focusChanged(bool gained);
    // GameRandom's counter moved by that much (modulo 2^32) since the last call, outside
    // the state's calls. Nothing is added for 0.
    void randomAdvance(std::uint32_t draws);
    // Counts that many updates after the calls so far. False, and nothing counted, when the
    // frame count would pass 2^32 - 1.
    bool update(std::uint32_t count = 1);

    // Appends any call; updates in a row are counted together. False when an update run is
    // empty or would overflow the frame count.
    bool add(const ReplayCall& call);

    const ReplayCallList& calls() const { return recorded; }
    // The updates counted so far.
    std::uint32_t frameCount() const { return frames; }

    // The game's version that recorded the run (appVersion).
    std::wstring gameVersion;
    // The drawing area the run was played in.
    TwoFloats drawingAreaSize;
    // GameRandom's counter when the run started.
    std::uint32_t randomCounter = 0;
    std::int32_t finalScore = 0;

    // Header and calls alike; floats compare bit for bit.
    bool operator==(const Replay& other) const;

private:
    ReplayCallList recorded;
    std::uint32_t frames = 0;
};
