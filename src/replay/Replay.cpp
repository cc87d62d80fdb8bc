/*
 * Records input events and update counts as a compact byte sequence, and reads them back in order.
 * The event methods fill a ReplayCall and pass it to add, which encodes it at once. Updates are
 * instead gathered in trailingUpdates until the next event forces them out. Readers therefore walk
 * the encoded calls first and then produce one more call for any updates still pending, which the
 * iterator and the comparison both build on.
 */
#include "replay/Replay.h"

#include "Application.h"

#include <bit>
#include <limits>

ReplayCallReader::ReplayCallReader(const Replay& replay)
    : bytes(replay.encoded), encodedLeft(replay.encodedCalls),
      trailingUpdates(replay.trailingUpdates) {}

bool ReplayCallReader::next(ReplayCall& call) {
    if (broken) {
        return false;
    }
    if (encodedLeft > 0) {
        if (!replaycoding::readCall(bytes, call)) {
            // The failure is kept, since the start of the next call is unknown once one cannot be
            // parsed.
            broken = true;
            return false;
        }
        --encodedLeft;
    } else if (trailingUpdates > 0) {
        // The kind is not set, so this relies on a default ReplayCall being an Updates call, as
        // writeTrailingUpdates does too.
        call = ReplayCall();
        call.updates = trailingUpdates;
        trailingUpdates = 0;
    } else {
        return false;
    }
    ++read;
    return true;
}

// The first call is read here so that the iterator can be dereferenced at once. If it cannot be
// parsed, the index jumps to the end position. An end iterator needs no reader.
Replay::Calls::const_iterator::const_iterator(const Replay& replay, bool atEnd)
    : count(replay.callCount()), index(atEnd ? count : 0) {
    if (!atEnd) {
        reader.emplace(replay);
        if (!reader->next(call)) {
            index = count;
        }
    }
}

Replay::Calls::const_iterator& Replay::Calls::const_iterator::operator++() {
    ++index;
    // A call that does not parse ends the walk early.
    if (index < count && !reader->next(call)) {
        index = count;
    }
    return *this;
}

std::size_t Replay::Calls::size() const {
    return replay.callCount();
}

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
    // Returning early also keeps a pending stretch of updates from being split by an empty call.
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

// Moves the pending stretch into the encoded bytes. Three update(1) calls followed by keyDown are
// stored as one call of three updates and then the key.
void Replay::writeTrailingUpdates() {
    if (trailingUpdates == 0) {
        return;
    }
    ReplayCall call;
    call.updates = trailingUpdates;
    scratch.clear();
    replaycoding::Writer w(scratch);
    replaycoding::writeCall(w, call);
    encoded.append(scratch);
    ++encodedCalls;
    trailingUpdates = 0;
}

bool Replay::add(const ReplayCall& call) {
    if (call.kind != ReplayCall::Kind::Updates) {
        // Has to precede the event's own bytes, or the event would be replayed before the updates
        // that led up to it.
        writeTrailingUpdates();
        scratch.clear();
        replaycoding::Writer w(scratch);
        replaycoding::writeCall(w, call);
        encoded.append(scratch);
        ++encodedCalls;
        return true;
    }
    // Subtracting avoids the overflow being tested for: with frames one below the maximum, a count
    // of 2 is refused and nothing changes. trailingUpdates cannot exceed frames, so its addition
    // is covered as well.
    if (call.updates == 0 || call.updates > std::numeric_limits<std::uint32_t>::max() - frames) {
        return false;
    }
    frames += call.updates;
    // One entry for a whole stretch without input keeps idle play small.
    trailingUpdates += call.updates;
    // Taken after the addition so that the current stretch is counted. Events recorded later lie
    // beyond this mark until another update arrives.
    callsToLastUpdates = callCount();
    return true;
}

std::size_t Replay::fileSize() const {
    // Magic, version, length, width, height, random counter, frames, score, call count, the
    // game version, the calls and the checksum.
    std::size_t size = 8 + 2 + 4 * 7 + replaycoding::varintSize(gameVersion.size());
    for (const wchar_t c : gameVersion) {
        size += replaycoding::varintSize(static_cast<std::uint32_t>(c));
    }
    size += encoded.size() + 4;
    // Pending updates are not in encoded yet, so their size is added here: one byte plus the
    // count, which must match what writeCall produces.
    if (trailingUpdates > 0) {
        size += 1 + replaycoding::varintSize(trailingUpdates);
    }
    return size;
}

// Replaces the recorded calls and their totals, leaving version, area, counter and score alone.
// The bytes are not parsed here, so a malformed call shows up when a reader reaches it.
void Replay::adoptCalls(std::string_view bytes, std::size_t count, std::uint32_t frameTotal,
                        std::size_t playedCalls) {
    encoded = ReplayBytes();
    encoded.append(bytes);
    encodedCalls = count;
    trailingUpdates = 0;
    frames = frameTotal;
    callsToLastUpdates = playedCalls;
}

bool Replay::operator==(const Replay& other) const {
    // Comparing bits makes 0.0 and -0.0 differ, while identical NaN patterns are equal.
    const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    if (!(gameVersion == other.gameVersion &&
          bits(drawingAreaSize.x) == bits(other.drawingAreaSize.x) &&
          bits(drawingAreaSize.y) == bits(other.drawingAreaSize.y) &&
          randomCounter == other.randomCounter && finalScore == other.finalScore &&
          frames == other.frames && callCount() == other.callCount())) {
        return false;
    }
    // Decoded calls are compared instead of bytes, so a replay with updates still pending can
    // equal one whose last stretch is already encoded.
    ReplayCallReader mine(*this);
    ReplayCallReader theirs(other);
    ReplayCall a;
    ReplayCall b;
    for (;;) {
        const bool more = mine.next(a);
        if (more != theirs.next(b)) {
            return false;
        }
        if (!more) {
            // Two replays that both stop at an unreadable call are not equal, even if everything
            // before it matched.
            return !mine.failed() && !theirs.failed();
        }
        if (!(a == b)) {
            return false;
        }
    }
}
