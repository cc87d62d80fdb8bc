/*
 * Renders 160 blocks of a fixed note schedule and folds the bit pattern of each sample into one
 * hash. The text returned holds the hash in hex and the count of non-zero samples; the native test
 * compares it whole with the text of the generic build.
 */
#include "RenderDigest.h"

#include "audio/GlintmereSounder.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <vector>

std::string renderDigest() {
    auto sounder = std::make_unique<GlintmereSounder>();
    const int blockFrames = 1024;
    std::vector<float> block(2 * blockFrames);
    std::uint64_t hash = 14695981039346656037ull;
    long nonZero = 0;
    for (int b = 0; b < 160; ++b) {
        // One note on one instrument now and then, a chord on every instrument twice.
        if (b % 7 == 0) {
            // With six instruments this moves on by one each time: block 7 plays instrument 1 at
            // 131.
            sounder->getInstrument(b % GlintmereSounder::numInstruments).noteOn(110.0f + 3.0f * b);
        }
        if (b == 20 || b == 90) {
            for (int k = 0; k < GlintmereSounder::numInstruments; ++k) {
                for (int n = 0; n < 3; ++n) {
                    sounder->getInstrument(k).noteOn(196.0f * (1.0f + 0.25f * n) + k);
                }
            }
        }
        std::fill(block.begin(), block.end(), 0.0f);
        sounder->process(nullptr, block.data(), blockFrames);
        for (const float sample : block) {
            std::uint32_t bits = 0;
            // Hashing bits, not values, makes a difference in the last place count.
            std::memcpy(&bits, &sample, sizeof bits);
            hash = (hash ^ bits) * 1099511628211ull;
            nonZero += sample != 0.0f ? 1 : 0;
        }
    }
    std::ostringstream text;
    text << std::hex << hash << std::dec << " over " << nonZero << " sounding samples";
    return text.str();
}
