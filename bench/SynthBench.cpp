// Audio rendering speed: cost of one voice-sample and how many times faster than real time
// a typical load (16 voices) and the full load (six instruments of 32 voices with echoes)
// render on one core.
#include "sound/PolyphonicSynth.h"
#include "sound/StereoDelay.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int blockFrames = 512;

// A busy voice: detuned second sawtooth, resonant filter swept by its envelope, distortion.
const float busyVoice[16] = {0.5f,        0.08194742f, 0.30813953f, 1, 1,    0.23684211f,
                             0.77005345f, 0.8f,        1,           1, 0.1f, 0.7f,
                             0.25f,       4,           1,           1};

// Starts notes on idle voices until count are playing, as a busy game would.
void keepPlaying(PolyphonicSynth& synth, int count, int& note) {
    int playing = 0;
    for (int v = 0; v < PolyphonicSynth::numVoices; ++v) {
        playing += synth.getVoice(v).isPlaying() ? 1 : 0;
    }
    for (; playing < count; ++playing) {
        synth.noteOn(110.0f * (1 + note++ % 8));
    }
}

void setRateCounters(benchmark::State& state, double voiceSamples, double frames) {
    state.counters["ns_per_voice_sample"] = benchmark::Counter(
        voiceSamples * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["x_realtime"] =
        benchmark::Counter(frames / 44100.0, benchmark::Counter::kIsRate);
}

void BM_Voices(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    auto synth = std::make_unique<PolyphonicSynth>();
    synth->setParameters(16, busyVoice);
    std::vector<StereoFrame> buffer(blockFrames);
    int note = 0;
    for (auto _ : state) {
        keepPlaying(*synth, voices, note);
        std::fill(buffer.begin(), buffer.end(), StereoFrame{0.0f, 0.0f});
        synth->process(buffer.data(), blockFrames);
        benchmark::DoNotOptimize(buffer.data());
    }
    const double frames = static_cast<double>(state.iterations()) * blockFrames;
    setRateCounters(state, frames * voices, frames);
}
BENCHMARK(BM_Voices)->Arg(1)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

// Six instruments of 32 voices, each through its own echo, summed into the device block.
void BM_AllVoicesWithEchoes(benchmark::State& state) {
    struct Instrument {
        PolyphonicSynth synth;
        StereoDelay delay;
        std::vector<StereoFrame> mix = std::vector<StereoFrame>(blockFrames);
    };
    std::vector<std::unique_ptr<Instrument>> instruments;
    for (int i = 0; i < 6; ++i) {
        instruments.push_back(std::make_unique<Instrument>());
        instruments.back()->synth.setParameters(16, busyVoice);
        instruments.back()->delay.setDelayTime(0.125f + 0.04f * i);
        instruments.back()->delay.setFeedback(0.75f);
    }
    std::vector<StereoFrame> output(blockFrames);
    int note = 0;
    for (auto _ : state) {
        std::fill(output.begin(), output.end(), StereoFrame{0.0f, 0.0f});
        for (auto& instrument : instruments) {
            keepPlaying(instrument->synth, PolyphonicSynth::numVoices, note);
            std::fill(instrument->mix.begin(), instrument->mix.end(), StereoFrame{0.0f, 0.0f});
            instrument->synth.process(instrument->mix.data(), blockFrames);
            instrument->delay.process(&instrument->mix[0].left, blockFrames);
            for (int f = 0; f < blockFrames; ++f) {
                output[f].left += instrument->mix[f].left;
                output[f].right += instrument->mix[f].right;
            }
        }
        benchmark::DoNotOptimize(output.data());
    }
    const double frames = static_cast<double>(state.iterations()) * blockFrames;
    setRateCounters(state, frames * 6 * PolyphonicSynth::numVoices, frames);
}
BENCHMARK(BM_AllVoicesWithEchoes)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
