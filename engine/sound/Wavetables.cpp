#include "sound/Wavetables.h"

#include <cmath>

namespace {

// Sums 0.5 * sin(h * x) / h over the given harmonics, in single precision like the rest of
// the voice, into one table.
void fillTable(float* table, int firstHarmonic, int lastHarmonic, int harmonicStep) {
    const float twoPi = 6.283185005187988f;
    for (int j = 0; j < Wavetables::tableSize; ++j) {
        const float position = static_cast<float>(j) / Wavetables::tableSize;
        float sum = 0.0f;
        for (int h = firstHarmonic; h <= lastHarmonic; h += harmonicStep) {
            const float argument = static_cast<float>(h) * position * twoPi;
            sum += 0.5 * std::sin(argument) / h;
        }
        table[j] = sum;
    }
}

} // namespace

const Wavetables& Wavetables::instance() {
    static const Wavetables tables;
    return tables;
}

Wavetables::Wavetables() {
    for (int n = 0; n < numTables; ++n) {
        const int m = 128 >> n;
        fillTable(data + n * tableSize, 1, m - 1, 1);
        fillTable(data + (numTables + n) * tableSize, 1, 2 * m - 1, 2);
    }
}
