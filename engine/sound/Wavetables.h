#pragma once

// Band-limited sawtooth and square tables shared by every voice, built once on first use.
// Table n holds fewer harmonics the higher n is, so that high notes do not alias.
class Wavetables {
public:
    static constexpr int numTables = 7;
    static constexpr int tableSize = 1024;

    static const Wavetables& instance();

    const float* saw(int n) const { return data + n * tableSize; }
    const float* square(int n) const { return data + (numTables + n) * tableSize; }

private:
    Wavetables();

    // Seven sawtooth tables, then seven square tables.
    float data[2 * numTables * tableSize];
};
