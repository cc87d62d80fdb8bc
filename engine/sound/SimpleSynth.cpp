/*
 * Renders one self-ending synth note into a stereo buffer and keeps the settings that shape it.
 * noteOn picks tables for the pitch, rewinds the clock and raises the playing flag; process then
 * works in chunks, where prepare fills per-frame oscillator, cutoff and amplitude values and the
 * filter and finish turn them into sound. Clock, phases and remaining delay are stored back after
 * each chunk, so a note carries on across buffers. Settings are read while rendering and so reach
 * a note already sounding, except octave, which waits for the next noteOn.
 */
#include "sound/SimpleSynth.h"

#include "sound/Wavetables.h"

#include <cmath>

namespace {

// The order must match the cases of getParameter, and the spellings the strings setParameter
// compares with.
const char* const parameterNames[17] = {"waveAmount",
                                        "filterCutoff",
                                        "filterRes",
                                        "filterAttackCurve",
                                        "filterReleaseCurve",
                                        "filterAttackTime",
                                        "filterReleaseTime",
                                        "filterEnvAmount",
                                        "attackCurve",
                                        "releaseCurve",
                                        "attackTime",
                                        "releaseTime",
                                        "noteLength",
                                        "distGain",
                                        "octave",
                                        "detunedSawAmount",
                                        "level"};

// Where each envelope phase begins, how long the fall lasts and the two curve shapes.
struct Envelope {
    static constexpr float slowStart = -9.0f;                // shape(0.5) = 0.1
    static constexpr float fastStart = -0.3333333730697632f; // shape(0.5) = 0.75

    float attackEnd;
    float releaseStart;
    float releaseLength;
    float attackShape;
    float releaseShape;

    // Times are shares, not seconds: the attack takes its share of the note and the release a
    // share of what is left, so shares within 0..1 cannot overlap. With duration 1, attackTime
    // 0.25 and releaseTime 0.5 the rise ends at 0.24975 and the fall runs from 0.624875 for
    // 0.375125, ending with the note.
    Envelope(float duration, float attackTime, float releaseTime, bool slowAttack, bool fastRelease)
        : attackShape(slowAttack ? slowStart : fastStart),
          releaseShape(fastRelease ? fastStart : slowStart) {
        // The factor just under 1 leaves time after the attack even when attackTime is 1.
        attackEnd = duration * 0.9990000128746033f * attackTime;
        releaseLength = (duration - attackEnd) * releaseTime;
        releaseStart = attackEnd + (duration - (attackEnd + releaseLength));
    }

    // Bends u within 0..1 but keeps the ends fixed: with either constant 0 gives 0 and 1 gives 1.
    static float shape(float u, float c) { return u / (u + (u - 1.0f) * c); }

    float level(float time) const {
        if (time < attackEnd) {
            return shape(time / attackEnd, attackShape);
        }
        if (time < releaseStart) {
            return 1.0f;
        }
        // A fall of zero length would divide zero by zero; it is simply over.
        if (!(releaseLength > 0.0f)) {
            return 0.0f;
        }
        // The rising curve turned upside down: halfway through the fall fastStart leaves 0.25 and
        // slowStart 0.9.
        return 1.0f - shape((time - releaseStart) / releaseLength, releaseShape);
    }
};

// Brings back a table position that absurd frequencies (huge, negative, not a number; a
// hand-edited pitch file can ask for anything) pushed out of the table.
[[gnu::noinline]] float foldPhase(float position, float size) {
    if (!std::isfinite(position)) {
        return 0.0f;
    }
    position = std::fmod(position, size);
    if (position < 0.0f) {
        position += size;
    }
    // Adding size to a tiny negative remainder can round up to size itself, one past the last
    // entry.
    return position < size ? position : 0.0f;
}

// Keeps position at 0 or above and below size, which prepare relies on when it turns it into an
// index. One subtraction is enough for ordinary pitches (440 Hz moves about 10.2 entries per
// frame); foldPhase handles the rest.
float advance(float position, float increment, float size) {
    position += increment;
    if (position >= size) {
        position -= size;
    }
    // Written as a negation so that not a number, which fails both comparisons, is caught too.
    if (!(position >= 0.0f && position < size)) {
        position = foldPhase(position, size);
    }
    return position;
}

} // namespace

// Points the oscillator at real tables before the first noteOn, as the header gives these pointers
// no initial value.
SimpleSynth::SimpleSynth() {
    const Wavetables& tables = Wavetables::instance();
    sawTable = tables.saw(0);
    squareTable = tables.square(0);
}

// Restarts the clock but not the oscillator phases, which go on from where the last note left
// them.
void SimpleSynth::noteOn(float newFrequency, int delaySamples) {
    frequency = octave * newFrequency;
    detunedFrequency = frequency * 0.9990000128746033f;
    int table = 6;
    const float limits[6] = {440.0f, 660.0f, 880.0f, 1100.0f, 1320.0f, 1540.0f};
    // The first limit not exceeded wins: 500 Hz takes table 1, and anything above 1540 Hz keeps
    // table 6.
    for (int n = 0; n < 6; ++n) {
        if (frequency <= limits[n]) {
            table = n;
            break;
        }
    }
    const Wavetables& tables = Wavetables::instance();
    sawTable = tables.saw(table);
    squareTable = tables.square(table);
    time = 0.0f;
    waiting = true;
    delay = delaySamples;
    // Raised last: the release store makes the fields written above visible to a process call that
    // sees the flag through its acquire load.
    playing.store(true, std::memory_order_release);
}

// The other three arrays are written only where sounding is true, so a caller must test that flag
// before reading them.
bool SimpleSynth::prepare(int frames, float* osc, float* cutoffHz, float* amplitude,
                          bool* sounding) {
    const float duration = 2.0f * noteLength;
    const Envelope amp(duration, attackTime, releaseTime, attackCurve, releaseCurve);
    const Envelope filt(duration, filterAttackTime, filterReleaseTime, filterAttackCurve,
                        filterReleaseCurve);
    const float size = static_cast<float>(tableSize);
    const float step = size / (44100.0f / frequency);
    const float detunedStep = size / (44100.0f / detunedFrequency);
    const float base = filterCutoff * 10975.0f;
    const float* const saws = sawTable;
    const float* const squares = squareTable;

    // The state is worked on in locals: the outputs are floats too, and writes through them
    // would otherwise force every field back to memory after each frame.
    float now = time;
    float position = phase;
    float detunedPosition = detunedPhase;
    int wait = delay;
    bool holding = waiting;
    bool ended = false;

    for (int frame = 0; frame < frames; ++frame) {
        sounding[frame] = false;
        // Frames after the end still go through the loop, because their sounding flags have to be
        // cleared.
        if (ended) {
            continue;
        }
        // The count drops before it is tested: a delay of 3 gives two silent frames and sound in
        // the third, while 0 and 1 both start at once.
        if (holding && wait >= 0) {
            --wait;
            if (wait >= 1) {
                continue;
            }
            holding = false;
        }
        now += timeStep;
        if (now > duration) {
            ended = true;
            continue;
        }
        amplitude[frame] = amp.level(now);
        const float e = filt.level(now) * filterEnvAmount;

        const int i = static_cast<int>(position);
        const float t = position - static_cast<float>(i);
        // The table holds one period, so its last entry blends into its first.
        const int next = i + 1 == tableSize ? 0 : i + 1;
        const float saw = (1.0f - t) * saws[i] + t * saws[next];
        const float square = (1.0f - t) * squares[i] + t * squares[next];
        float value = (1.0f - waveAmount) * saw + waveAmount * square;
        if (detunedSawAmount > 0.0f) {
            const int di = static_cast<int>(detunedPosition);
            const float dt = detunedPosition - static_cast<float>(di);
            const int dNext = di + 1 == tableSize ? 0 : di + 1;
            value += detunedSawAmount * ((1.0f - dt) * saws[di] + dt * saws[dNext]);
        }
        osc[frame] = value;

        position = advance(position, step, size);
        // Moves on even while the second sawtooth is off, so its phase is current if the amount is
        // raised during the note.
        detunedPosition = advance(detunedPosition, detunedStep, size);

        // A positive e sweeps from base towards 11025 and a negative one towards 0, with 50 Hz
        // added as a floor. With base 5487.5, e = 0.5 gives 8306.25 Hz and e = -0.5 gives 2793.75
        // Hz.
        cutoffHz[frame] = base + e * (e < 0.0f ? base : 11025.0f - base) + 50.0f;
        sounding[frame] = true;
    }

    time = now;
    phase = position;
    detunedPhase = detunedPosition;
    delay = wait;
    waiting = holding;
    return ended;
}

void SimpleSynth::process(StereoFrame* buffer, int frames) {
    if (!playing.load(std::memory_order_acquire)) {
        return;
    }
    float osc[chunk];
    float cutoffHz[chunk];
    float amplitude[chunk];
    bool sounding[chunk];
    LadderFilter lowPass = filter;
    bool ended = false;
    for (int start = 0; start < frames && !ended; start += chunk) {
        const int count = frames - start < chunk ? frames - start : chunk;
        ended = prepare(count, osc, cutoffHz, amplitude, sounding);
        for (int f = 0; f < count; ++f) {
            if (sounding[f]) {
                lowPass.setCutoffAndResonance(cutoffHz[f], filterRes);
                const float out = finish(lowPass.process(osc[f]), amplitude[f]);
                // Added rather than assigned, so what the buffer already holds stays in the mix.
                buffer[start + f].left += out;
                buffer[start + f].right += out;
            }
        }
    }
    // The filter state goes back before the flag is cleared, so whoever sees the voice as free
    // also finds its state complete.
    filter = lowPass;
    if (ended) {
        playing.store(false, std::memory_order_release);
    }
}

// With raw the value is stored as it is, except that the curve switches still compare with 0.5;
// otherwise it is a control position to be converted. Unknown names are ignored and nothing is
// clamped.
void SimpleSynth::setParameter(const std::string& name, float value, bool raw) {
    if (name == "waveAmount") {
        waveAmount = value;
    } else if (name == "filterCutoff") {
        if (raw) {
            filterCutoff = value;
        } else {
            // Averages a straight line with the slow curve for finer control at the low end: 0.5
            // gives 0.05 + 0.25 = 0.3, while 0 and 1 stay put.
            const float curved = 0.5f * value / (value + (value - 1.0f) * -9.0f);
            filterCutoff = curved + 0.5f * value;
        }
    } else if (name == "filterRes") {
        filterRes = value;
    } else if (name == "filterAttackCurve") {
        filterAttackCurve = value > 0.5f;
    } else if (name == "filterReleaseCurve") {
        filterReleaseCurve = value > 0.5f;
    } else if (name == "filterAttackTime") {
        filterAttackTime = value;
    } else if (name == "filterReleaseTime") {
        filterReleaseTime = value;
    } else if (name == "filterEnvAmount") {
        filterEnvAmount = value;
    } else if (name == "attackCurve") {
        attackCurve = value > 0.5f;
    } else if (name == "releaseCurve") {
        releaseCurve = value > 0.5f;
    } else if (name == "attackTime") {
        attackTime = value;
    } else if (name == "releaseTime") {
        releaseTime = value;
    } else if (name == "noteLength") {
        // Maps 0..1 to 0.05..1, so a note lasts from 0.1 to 2 seconds.
        noteLength = raw ? value : 0.95f * value + 0.05f;
    } else if (name == "distGain") {
        distGain = raw ? value : 3.0f * value + 1.0f;
    } else if (name == "octave") {
        if (raw) {
            octave = value;
        } else if (value < 0.9f) {
            // Positions 0 to 4 step down from two octaves up to two octaves down; each threshold
            // sits 0.1 below a whole number, so 1.95 still counts as 2.
            octave = 4.0f;
        } else if (value < 1.9f) {
            octave = 2.0f;
        } else if (value < 2.9f) {
            octave = 1.0f;
        } else if (value < 3.9f) {
            octave = 0.5f;
        } else {
            octave = 0.25f;
        }
    } else if (name == "detunedSawAmount") {
        detunedSawAmount = value;
    } else if (name == "level") {
        level = value;
    }
}

// Returns the stored, converted values, so they go back through setParameter with raw set;
// converting them again would change them.
float SimpleSynth::getParameter(int index) {
    switch (index) {
    case 0:
        return waveAmount;
    case 1:
        return filterCutoff;
    case 2:
        return filterRes;
    case 3:
        return filterAttackCurve ? 1.0f : 0.0f;
    case 4:
        return filterReleaseCurve ? 1.0f : 0.0f;
    case 5:
        return filterAttackTime;
    case 6:
        return filterReleaseTime;
    case 7:
        return filterEnvAmount;
    case 8:
        return attackCurve ? 1.0f : 0.0f;
    case 9:
        return releaseCurve ? 1.0f : 0.0f;
    case 10:
        return attackTime;
    case 11:
        return releaseTime;
    case 12:
        return noteLength;
    case 13:
        return distGain;
    case 14:
        return octave;
    case 15:
        return detunedSawAmount;
    case 16:
        return level;
    default:
        return 0.0f;
    }
}

std::string SimpleSynth::getParameterName(int index) {
    if (index < 0 || index > 16) {
        return std::string();
    }
    return parameterNames[index];
}
