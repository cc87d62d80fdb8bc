#pragma once

#include "helper/FilePath.h"
#include "sound/PolyphonicSynth.h"
#include "sound/Sounder.h"
#include "sound/StereoDelay.h"

#include <array>
#include <memory>

// The game's sound: six synthesiser instruments of 32 voices, each with its own echo, mixed
// into the stereo output. Notes take their pitch from an eight-entry table loaded from a
// random pitch set at the start of every game. Large (the echo lines): create it once, on
// the heap.
class GlintmereSounder : public Sounder {
public:
    static constexpr int numInstruments = 6;
    static constexpr int maxFrames = 8192;

    GlintmereSounder();

    // Audio thread. Longer blocks are rendered in pieces; layouts other than stereo get the
    // mix in their first one or two channels.
    void process(const float* input, float* output, int frames) override;
    // The game loads no sound files; nothing is kept.
    void addSoundFile(std::shared_ptr<SoundFileLoader> loader) override;

    // Game thread. x (0 to 1) chooses the pitch-table entry.
    void playerShot(float x) { play(0, x); }
    void enemyKilled(float x) { play(1, x); }
    void clipboardAction(float x) { play(2, x); }
    void mineKilled(float x) { play(3, x); }
    void pickupCollected(float x) { play(4, x); }
    void enemyShot(float x) { play(5, x); }

    // Game thread. While muted, notes are dropped as they are asked for; what already plays
    // rings out.
    void setMuted(bool mute) { muted = mute; }
    bool isMuted() const { return muted; }

    // Loads a randomly chosen file of the "pitches" folder beside the program.
    void loadRandomPitches();
    // The same for a given folder.
    void loadRandomPitches(const FilePath& folder);
    // Reads up to eight frequencies (Hz, four times the stored pitch), one per line.
    void loadPitchFile(const FilePath& file);

    const std::array<float, 8>& getPitchTable() const { return pitchTable; }
    PolyphonicSynth& getInstrument(int index) { return blocks[index].synth; }
    const StereoDelay& getEcho(int index) const { return blocks[index].delay; }

private:
    struct Block {
        PolyphonicSynth synth;
        StereoDelay delay;
    };

    void play(int instrument, float x);
    // One stereo piece of at most maxFrames frames, added to output.
    void renderStereo(float* output, int frames);

    std::array<Block, numInstruments> blocks;
    // Instruments 2 to 6 are mixed here before they are added to the output.
    float mixing[numInstruments - 1][2 * maxFrames];
    // The stereo mix for devices with another channel layout.
    float stereo[2 * maxFrames];
    std::array<float, 8> pitchTable{};
    bool muted = false;
};
