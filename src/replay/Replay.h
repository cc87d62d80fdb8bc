#pragma once

#include "helper/Floats.h"
#include "replay/ReplayBytes.h"
#include "replay/ReplayCall.h"
#include "replay/ReplayCoding.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

class Replay;

// Hands a replay's calls out one at a time, decoded from the bytes the replay keeps; the
// replay must outlive it.
class ReplayCallReader {
public:
    explicit ReplayCallReader(const Replay& replay);

    // The next call into call (whose texts keep their memory from call to call). False after
    // the last call, and for good once the bytes stop making sense, which only bytes that
    // were never checked can do.
    bool next(ReplayCall& call);
    // How many calls next has handed out.
    std::size_t callsRead() const { return read; }
    bool failed() const { return broken; }

private:
    replaycoding::Reader bytes;
    std::size_t encodedLeft;
    std::uint32_t trailingUpdates;
    std::size_t read = 0;
    bool broken = false;
};

// The record of one run: what it started from and every call that reached the play state,
// in order. A recorder between the application and the state calls the handlers below as it
// passes each call on, and update() after each update; a player hands the calls back to a
// state with ReplayCall::deliverTo, running one update per counted update. The calls are kept
// as the file holds them (a few bytes each) and decoded one at a time as they are read.
class Replay {
public:
    // The calls as a range to walk once, decoding as it goes.
    class Calls {
    public:
        class const_iterator {
        public:
            using iterator_category = std::input_iterator_tag;
            using value_type = ReplayCall;
            using difference_type = std::ptrdiff_t;
            using pointer = const ReplayCall*;
            using reference = const ReplayCall&;

            const_iterator() = default;
            const_iterator(const Replay& replay, bool atEnd);
            reference operator*() const { return call; }
            pointer operator->() const { return &call; }
            const_iterator& operator++();
            bool operator==(const const_iterator& other) const { return index == other.index; }

        private:
            std::optional<ReplayCallReader> reader;
            ReplayCall call;
            std::size_t count = 0;
            std::size_t index = 0;
        };

        explicit Calls(const Replay& replay) : replay(replay) {}
        const_iterator begin() const { return {replay, false}; }
        const_iterator end() const { return {replay, true}; }
        std::size_t size() const;

    private:
        const Replay& replay;
    };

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

    Calls calls() const { return Calls(*this); }
    std::size_t callCount() const { return encodedCalls + (trailingUpdates > 0 ? 1 : 0); }
    // The calls up to the last run of updates: what follows it left the run, and is not
    // played.
    std::size_t playedCalls() const { return callsToLastUpdates; }
    // The updates counted so far.
    std::uint32_t frameCount() const { return frames; }
    // The size of this replay's file.
    std::size_t fileSize() const;
    // What the calls take in memory.
    std::size_t memoryUsed() const { return sizeof(Replay) + encoded.capacity(); }

    // The calls' bytes but a last run of updates still being counted, which follows them;
    // the file's writer copies both.
    const ReplayBytes& encodedBytes() const { return encoded; }
    std::uint32_t uncountedUpdates() const { return trailingUpdates; }
    // Takes the calls as bytes a file held, every one of them checked already: count calls,
    // frames updates, the last run of updates ending with call playedCalls.
    void adoptCalls(std::string_view bytes, std::size_t count, std::uint32_t frameTotal,
                    std::size_t playedCalls);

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
    friend class ReplayCallReader;

    void writeTrailingUpdates();

    ReplayBytes encoded;
    std::size_t encodedCalls = 0;
    // The last run of updates is counted here until another call follows it.
    std::uint32_t trailingUpdates = 0;
    std::size_t callsToLastUpdates = 0;
    std::uint32_t frames = 0;
    // One call's bytes on their way into encoded.
    std::string scratch;
};
