#include "sound/StereoDelay.h"

void StereoDelay::setDelayTime(float seconds) {
    // The read position runs one entry ahead of the write position, so the delay in samples
    // must stay below the last index of the lines.
    const float longest = (lineLength - 2) / sampleRate;
    if (!(seconds >= 0.0f)) {
        seconds = 0.0f;
    } else if (seconds > longest) {
        seconds = longest;
    }
    delayTime = seconds;
}

void StereoDelay::process(float* block, int frames) {
    float length = sampleRate * delayTime;
    // Below one sample the wrap cannot keep up with the write position (the default delay of
    // 0 included), which would then walk off the end of the lines.
    if (!(length >= 1.0f)) {
        length = 1.0f;
    }
    for (int frame = 0; frame < frames; ++frame) {
        float& left = block[2 * frame];
        float& right = block[2 * frame + 1];
        const int w = static_cast<int>(writePos);
        leftLine[w] = leftLine[w] * feedback + left;
        rightLine[w] = rightLine[w] * feedback + right;
        writePos += 1.0f;
        if (writePos > length) {
            writePos -= length;
        }
        left = (1.0f - mix) * left + mix * leftLine[w + 1];
        right = (1.0f - mix) * right + mix * rightLine[w + 1];
    }
}
