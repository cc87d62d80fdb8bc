/*
 * Mixes playing voices into stereo buffers, in groups of up to eight whose filters and distortion
 * run on four-lane vectors. process gathers the playing voices and hands them to renderVoices,
 * which sends a lone voice to its own process and larger groups through renderGroup. There the
 * filter states are copied into lanes, advanced chunk by chunk and copied back at the end, so the
 * voices' own filters are out of date while a group renders.
 */
#include "sound/PolyphonicSynth.h"

#include <iostream>

void PolyphonicSynth::setParameters(int count, const float* values) {
    // Voice 0 stands for all of them, here and for the names below; a wrong count leaves every
    // voice unchanged.
    if (count != voices[0].getNumParameters()) {
        std::cout << "PolyphonicSynth: Number of parameters in file does not match synth's "
                     "number of parameters."
                  << std::endl;
        return;
    }
    for (int i = 0; i < count; ++i) {
        const std::string name = voices[0].getParameterName(i);
        for (SimpleSynth& voice : voices) {
            voice.setParameter(name, values[i], true);
        }
    }
}

void PolyphonicSynth::noteOn(float frequency) {
    for (SimpleSynth& voice : voices) {
        if (!voice.isPlaying()) {
            voice.noteOn(frequency, 0);
            return;
        }
    }
}

namespace {

using Vec = LadderFilter::Quad::Vec;
using Mask = LadderFilter::Quad::Mask;
using Wide = long long __attribute__((vector_size(32)));
using Narrow = int __attribute__((vector_size(16)));
using Floats = float __attribute__((vector_size(16)));

// SimpleSynth::saturate on four lanes: every path is worked out and each lane takes its own.
[[gnu::always_inline]] inline void saturate(const Vec& x, Floats& out) {
    const Vec zero = {0.0, 0.0, 0.0, 0.0};
    const Vec magnitude = x < 0.0 ? -x : x;

    const Vec x2 = x * x;
    const Vec series =
        x + x * x2 *
                (-1.0 / 3.0 +
                 x2 * (2.0 / 15.0 +
                       x2 * (-17.0 / 315.0 + x2 * (62.0 / 2835.0 + x2 * (-1382.0 / 155925.0)))));

    // y is twice the magnitude because tanh(m) = (exp(2m) - 1) / (exp(2m) + 1). Lanes above 10,
    // and NaN lanes, are zeroed so that the conversion to int below stays in range; their results
    // are replaced at the end.
    const Vec y = 2.0 * (magnitude <= 10.0 ? magnitude : zero);
    // Splits exp(y) into 2^n * exp(r). As y is not negative, adding 0.5 before the truncation
    // rounds to the nearest n, which keeps r within about 0.35 of zero, where the polynomial is
    // accurate. A magnitude of 1 gives y = 2, n = 3 and r = -0.079.
    const Narrow n = __builtin_convertvector(y * 1.4426950408889634 + 0.5, Narrow);
    const Vec r = y - __builtin_convertvector(n, Vec) * 0.6931471805599453;
    const Vec r2 = r * r;
    const Vec r4 = r2 * r2;
    const Vec r8 = r4 * r4;
    const Vec low =
        (1.0 + r) + r2 * (1.0 / 2.0 + r * (1.0 / 6.0)) +
        r4 * ((1.0 / 24.0 + r * (1.0 / 120.0)) + r2 * (1.0 / 720.0 + r * (1.0 / 5040.0)));
    const Vec high = (1.0 / 40320.0 + r * (1.0 / 362880.0)) +
                     r2 * (1.0 / 3628800.0 + r * (1.0 / 39916800.0)) + r4 * (1.0 / 479001600.0);
    // Writes n as the biased exponent of a double: n = 3 gives 1026 << 52, the bits of 8.0. With y
    // at most 20, n is at most 29, so the exponent field cannot overflow.
    const Vec scale = (Vec)((__builtin_convertvector(n, Wide) + 1023) << 52);
    const Vec e = (low + r8 * high) * scale;
    const Vec t = (e - 1.0) / (e + 1.0);
    const Vec exponential = x < 0.0 ? -t : t;

    const Vec one = zero + 1.0;
    const Vec saturated = x > 0.0 ? one : -one;
    // Near zero e - 1.0 would cancel most of its digits, so small inputs take the power series
    // instead.
    Vec result = magnitude < 0.0625 ? series : exponential;
    result = magnitude > 10.0 ? saturated : result;
    // NaN fails every comparison above and would come out as 0, hiding a broken input; this puts
    // it back.
    result = x != x ? x : result;
    out = __builtin_convertvector(result, Floats);
}

// Renders up to eight voices side by side, each into its own target, a chunk of frames at a
// time: each voice works out its frames up to the filter, then the filters and distortions run
// as two vectors of four lanes (a filter is a long chain of dependent operations; eight of
// them overlap). Every frame gets the voices in index order, so the sums are those of one
// voice after the other.
[[gnu::always_inline]] inline void
renderGroupBody(SimpleSynth* const* voices, StereoFrame* const* targets, int count, int frames) {
    constexpr int chunk = SimpleSynth::chunk;
    constexpr int lanes = 8;
    // Rounded up, so five voices use two vectors. count must not exceed 8, the size of the lane
    // arrays.
    const int quads = (count + 3) / 4;
    LadderFilter::Quad filters[2];
    Vec resonance[2] = {};
    Floats distGain[2] = {};
    Floats level[2] = {};
    bool ended[lanes];
    int active = count;
    for (int g = 0; g < lanes; ++g) {
        ended[g] = g >= count;
        if (g < count) {
            filters[g / 4].load(g % 4, voices[g]->voiceFilter());
            resonance[g / 4][g % 4] = voices[g]->getResonance();
            distGain[g / 4][g % 4] = voices[g]->getDistGain();
            level[g / 4][g % 4] = voices[g]->getLevel();
        } else {
            // Padding lanes go through the same arithmetic as the others, so they need defined
            // values too.
            filters[g / 4].load(g % 4, LadderFilter());
        }
    }

    float osc[lanes][chunk];
    float cutoffHz[lanes][chunk];
    float amplitude[lanes][chunk];
    bool sounding[lanes][chunk];
    for (int start = 0; start < frames && active > 0; start += chunk) {
        const int length = frames - start < chunk ? frames - start : chunk;
        for (int g = 0; g < 4 * quads; ++g) {
            // The vectors read all four lanes, so ended and padding lanes are still filled in.
            // With sounding false they leave their filter state alone and are not mixed.
            if (ended[g]) {
                for (int f = 0; f < length; ++f) {
                    sounding[g][f] = false;
                    osc[g][f] = 0.0f;
                    cutoffHz[g][f] = 50.0f;
                    amplitude[g][f] = 0.0f;
                }
            } else if (voices[g]->prepare(length, osc[g], cutoffHz[g], amplitude[g], sounding[g])) {
                // The note ended within this chunk: the frames marked as sounding are still mixed
                // below, and the lane is filled with silence from the next chunk on. The outer
                // loop stops early once no lane is active.
                ended[g] = true;
                --active;
            }
        }
        for (int f = 0; f < length; ++f) {
            Floats out[2];
            for (int q = 0; q < quads; ++q) {
                const int l = 4 * q;
                const Vec input = {osc[l][f], osc[l + 1][f], osc[l + 2][f], osc[l + 3][f]};
                const Vec hz = {cutoffHz[l][f], cutoffHz[l + 1][f], cutoffHz[l + 2][f],
                                cutoffHz[l + 3][f]};
                // -1 sets every bit of a lane, the same form a vector comparison yields.
                const Mask on = {sounding[l][f] ? -1LL : 0LL, sounding[l + 1][f] ? -1LL : 0LL,
                                 sounding[l + 2][f] ? -1LL : 0LL, sounding[l + 3][f] ? -1LL : 0LL};
                Vec filtered;
                filters[q].process(input, hz, resonance[q], on, filtered);
                const Floats driven = __builtin_convertvector(filtered, Floats) * distGain[q];
                Floats shaped;
                saturate(__builtin_convertvector(driven, Vec), shaped);
                const Floats amp = {amplitude[l][f], amplitude[l + 1][f], amplitude[l + 2][f],
                                    amplitude[l + 3][f]};
                out[q] = shaped * amp * 0.125f * level[q];
            }
            // Added one lane at a time because several voices may share one target.
            for (int g = 0; g < count; ++g) {
                if (sounding[g][f]) {
                    StereoFrame& frame = targets[g][start + f];
                    frame.left += out[g / 4][g % 4];
                    frame.right += out[g / 4][g % 4];
                }
            }
        }
    }
    for (int g = 0; g < count; ++g) {
        // The filter goes back before endNote: once a voice no longer plays, noteOn may claim it
        // from the game thread.
        filters[g / 4].store(g % 4, voices[g]->voiceFilter());
        if (ended[g]) {
            voices[g]->endNote();
        }
    }
}

#if defined(__x86_64__) || defined(__i386__)
// The same code compiled for AVX2, where the four-lane vectors fit one register. Chosen at
// run time by a plain test rather than an ifunc: resolvers run before the sanitizers' runtimes
// are up and crash instrumented builds.
__attribute__((target("avx2"))) void
renderGroupAvx2(SimpleSynth* const* voices, StereoFrame* const* targets, int count, int frames) {
    renderGroupBody(voices, targets, count, frames);
}
#endif

void renderGroup(SimpleSynth* const* voices, StereoFrame* const* targets, int count, int frames) {
#if defined(__x86_64__) || defined(__i386__)
    // Tested on the first call only; later groups reuse the answer.
    static const bool avx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    if (avx2) {
        renderGroupAvx2(voices, targets, count, frames);
        return;
    }
#endif
    renderGroupBody(voices, targets, count, frames);
}

} // namespace

// playing needs room for numVoices pointers, since every voice may be sounding.
int PolyphonicSynth::collectPlaying(SimpleSynth** playing) {
    int count = 0;
    for (SimpleSynth& voice : voices) {
        if (voice.isPlaying()) {
            playing[count++] = &voice;
        }
    }
    return count;
}

void PolyphonicSynth::renderVoices(SimpleSynth* const* voices, StereoFrame* const* targets,
                                   int count, int frames) {
    // Nine voices make one group of eight and one voice on its own.
    for (int first = 0; first < count; first += 8) {
        const int group = count - first < 8 ? count - first : 8;
        if (group == 1) {
            // Alone, a voice is quicker without the vector lanes.
            voices[first]->process(targets[first], frames);
        } else {
            renderGroup(voices + first, targets + first, group, frames);
        }
    }
}

void PolyphonicSynth::process(StereoFrame* buffer, int frames) {
    SimpleSynth* playing[numVoices];
    StereoFrame* targets[numVoices];
    const int count = collectPlaying(playing);
    // All voices share one target here; collectPlaying returns them in index order, as
    // renderVoices requires for that.
    for (int i = 0; i < count; ++i) {
        targets[i] = buffer;
    }
    renderVoices(playing, targets, count, frames);
}
