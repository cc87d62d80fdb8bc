// Plays the game's sounder with many voices, plus a quiet steady tone, through SDL's audio in
// blocks of a given size, so that a recording of the sound server's sink shows every dropout as
// a hole in the tone (bench/audio-underruns/measure.py records and counts them).
//
//   AudioUnderrunBench <seconds> <voices> <frames per block>

#include "audio/GlintmereSounder.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <vector>

namespace {

// State passed between main and the audio callback. The two counters are atomic because main reads
// them; phase belongs to fill alone, and sounder is borrowed from main's unique_ptr.
struct Player {
    GlintmereSounder* sounder = nullptr;
    // Interleaved stereo, two floats per frame. Main sizes it once for 16384 frames, so fill never
    // allocates.
    std::vector<float> buffer;
    double phase = 0.0;
    std::atomic<int> blocks{0};
    // Longest time one block took to render, in microseconds.
    std::atomic<long> slowestMicros{0};
};

// SDL calls this on its audio thread for each block, so its running time has to stay below the
// block's duration.
void fill(void* data, Uint8* stream, int length) {
    auto* player = static_cast<Player*>(data);
    const auto begin = std::chrono::steady_clock::now();
    // A frame is 4 bytes: two channels of 16 bits.
    const int frames = length / 4;
    // The sounder gets this buffer as both input and output, so the last block's sound must be
    // wiped first.
    std::fill(player->buffer.begin(), player->buffer.begin() + 2 * frames, 0.0f);
    player->sounder->process(player->buffer.data(), player->buffer.data(), frames);
    auto* out = reinterpret_cast<Sint16*>(stream);
    for (int f = 0; f < frames; ++f) {
        const float tone = static_cast<float>(0.05 * std::sin(player->phase));
        // A 1000 Hz tone advances about 0.142 radians per frame. The phase carries over between
        // blocks, so the tone has no jump at a block's edge.
        player->phase += 2.0 * std::numbers::pi * 1000.0 / 44100.0;
        for (int c = 0; c < 2; ++c) {
            // Clamping keeps the cast in Sint16 range: a sample of 2.2 gives 1.1 + tone, cut to
            // 1.0 and stored as 32767.
            const float v = std::clamp(player->buffer[2 * f + c] * 0.5f + tone, -1.0f, 1.0f);
            out[2 * f + c] = static_cast<Sint16>(v * 32767.0f);
        }
    }
    const long micros = static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                              std::chrono::steady_clock::now() - begin)
                                              .count());
    // Separate load and store suffice, as only the callback writes this.
    player->slowestMicros.store(std::max(player->slowestMicros.load(), micros));
    player->blocks.fetch_add(1);
}

} // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
    const int voices = argc > 2 ? std::atoi(argv[2]) : 192;
    const int framesPerBlock = argc > 3 ? std::atoi(argv[3]) : 4096;

    auto sounder = std::make_unique<GlintmereSounder>();
    sounder->setFormat(0, 2, 44100.0);
    Player player;
    player.sounder = sounder.get();
    player.buffer.assign(2 * 16384, 0.0f);

    if (SDL_Init(SDL_INIT_AUDIO) < 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_AudioSpec desired{};
    desired.freq = 44100;
    desired.format = AUDIO_S16LSB;
    desired.channels = 2;
    desired.samples = static_cast<Uint16>(framesPerBlock);
    desired.callback = fill;
    desired.userdata = &player;
    SDL_AudioSpec obtained{};
    if (SDL_OpenAudio(&desired, &obtained) < 0) {
        std::fprintf(stderr, "SDL_OpenAudio: %s\n", SDL_GetError());
        return 1;
    }
    char driver[64] = {};
    SDL_AudioDriverName(driver, sizeof(driver));
    std::printf("driver %s, asked %d frames, granted %d frames at %d Hz\n", driver, framesPerBlock,
                obtained.samples, obtained.freq);

    // Entry k must sound on instrument k, since the loop below counts that instrument's voices to
    // decide how many notes to start.
    void (GlintmereSounder::*const notes[GlintmereSounder::numInstruments])(float) = {
        &GlintmereSounder::playerShot,      &GlintmereSounder::enemyKilled,
        &GlintmereSounder::clipboardAction, &GlintmereSounder::mineKilled,
        &GlintmereSounder::pickupCollected, &GlintmereSounder::enemyShot};
    // SDL opens audio paused; fill starts running from here.
    SDL_PauseAudio(0);
    // The main thread starts notes as a busy game does, keeping the voices playing.
    int note = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        for (int k = 0; k < GlintmereSounder::numInstruments; ++k) {
            // The remainder goes to the first instruments: 20 voices over six gives 4, 4, 3, 3, 3,
            // 3.
            const int wanted = voices / GlintmereSounder::numInstruments +
                               (k < voices % GlintmereSounder::numInstruments ? 1 : 0);
            int playing = 0;
            for (int v = 0; v < 32; ++v) {
                playing += sounder->getInstrument(k).getVoice(v).isPlaying() ? 1 : 0;
            }
            // Counts the notes started rather than asking the voices again, so the loop always
            // ends.
            for (; playing < wanted; ++playing) {
                (sounder.get()->*notes[k])(static_cast<float>(note++ % 8) / 8.0f);
            }
        }
        SDL_Delay(10);
    }
    // Closing stops the callback before the totals are read and before player and sounder are
    // destroyed.
    SDL_CloseAudio();
    std::printf("blocks %d, slowest block %.1f ms (a block lasts %.1f ms)\n", player.blocks.load(),
                player.slowestMicros.load() / 1000.0, 1000.0 * obtained.samples / obtained.freq);
    SDL_Quit();
    return 0;
}
