// Audio rendering speed: cost of one voice-sample and how many times faster than real time
// one instrument and the game's whole sounder render on one core, with 16 voices (a typical
// load) and all 192 (six instruments of 32, with their echoes).
#include "audio/GlintmereSounder.h"
#include "sound/PolyphonicSynth.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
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

// The game's sounder: six instruments with their own parameter sets and echoes, mixed into
// the device block. The voices are spread over the instruments and restarted as they end.
void BM_Sounder(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    const std::string pitchFile = "/tmp/SynthBench-pitches-" + std::to_string(::getpid()) + ".txt";
    std::ofstream(pitchFile) << "440\n494\n523\n587\n659\n698\n784\n880\n";
    auto sounder = std::make_unique<GlintmereSounder>();
    sounder->loadPitchFile(FilePath(std::wstring(pitchFile.begin(), pitchFile.end())));
    std::remove(pitchFile.c_str());
    void (GlintmereSounder::*const notes[GlintmereSounder::numInstruments])(float) = {
        &GlintmereSounder::playerShot,      &GlintmereSounder::enemyKilled,
        &GlintmereSounder::clipboardAction, &GlintmereSounder::mineKilled,
        &GlintmereSounder::pickupCollected, &GlintmereSounder::enemyShot};

    std::vector<float> output(2 * blockFrames);
    int note = 0;
    for (auto _ : state) {
        for (int k = 0; k < GlintmereSounder::numInstruments; ++k) {
            const int wanted = voices / GlintmereSounder::numInstruments +
                               (k < voices % GlintmereSounder::numInstruments ? 1 : 0);
            int playing = 0;
            for (int v = 0; v < PolyphonicSynth::numVoices; ++v) {
                playing += sounder->getInstrument(k).getVoice(v).isPlaying() ? 1 : 0;
            }
            for (; playing < wanted; ++playing) {
                (sounder.get()->*notes[k])(static_cast<float>(note++ % 8) / 8.0f);
            }
        }
        std::fill(output.begin(), output.end(), 0.0f);
        sounder->process(nullptr, output.data(), blockFrames);
        benchmark::DoNotOptimize(output.data());
    }
    const double frames = static_cast<double>(state.iterations()) * blockFrames;
    setRateCounters(state, frames * voices, frames);
}
BENCHMARK(BM_Sounder)->Arg(16)->Arg(192)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
