// A pitch file picked by GlintmereSounder::loadRandomPitches: whatever the file holds, the
// table stays finite and the notes played from it render to finite samples.
#include "FuzzSupport.h"

#include "GameRandom.h"
#include "audio/GlintmereSounder.h"
#include "helper/Utf8.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string folder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpHome();
    folder = fuzz::scratchFolder() + "/pitches";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    std::filesystem::create_directories(folder);
    fuzz::writeFile(folder + "/set.txt", file);

    // One sounder for the whole run: making one clears megabytes of echo lines, which would
    // slow the fuzzer down fiftyfold. A sample that is not finite stays in the echo for good,
    // so the input that first makes one is the one reported.
    static GlintmereSounder* const sounder = new GlintmereSounder();
    sounder->loadRandomPitches(FilePath(utf8::decode(folder)));
    for (float pitch : sounder->getPitchTable()) {
        FUZZ_CHECK(std::isfinite(pitch));
    }
    // Every entry on every instrument.
    for (int entry = 0; entry < 8; ++entry) {
        const float x = static_cast<float>(entry) / 7.0f;
        sounder->playerShot(x);
        sounder->enemyKilled(x);
        sounder->clipboardAction(x);
        sounder->mineKilled(x);
        sounder->pickupCollected(x);
        sounder->enemyShot(x);
    }
    std::vector<float> output(2 * 128, 0.0f);
    sounder->process(nullptr, output.data(), 128);
    for (float sample : output) {
        FUZZ_CHECK(std::isfinite(sample));
    }
    return 0;
}
