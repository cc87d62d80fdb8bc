#pragma once

#include "helper/Floats.h"

#include <cmath>

// Moves one value of its owner from start to end over about 1/step updates. The owner embeds
// the tweener beside the value and calls update once per frame; time is counted in updates.
// A negative progress is a delay: nothing is written until progress reaches 0.
template <typename T>
class Tweener {
public:
    Tweener() = default;
    Tweener(T* target, const T& start, const T& end, float step)
        : target(target), start(start), end(end), step(step) {}
    virtual ~Tweener() = default;

    void restart() { progress = -delay; }

    virtual void update() {
        float eased = 0.0f;
        if (advance(eased)) {
            write(eased);
        }
    }

    T* target = nullptr;
    T start{};
    T end{};
    float progress = 0.0f;
    float step = 0.0f;
    float delay = 0.0f;

protected:
    // Advances progress; false while the tween is still waiting (or progress is not a number).
    bool advance(float& p) {
        progress = progress + step;
        if (progress > 1.0f) {
            progress = 1.0f;
        }
        if (!(progress >= 0.0f)) {
            return false;
        }
        p = progress;
        return true;
    }

    void write(float s) { *target = mix(start, end, s); }

private:
    static float mix(float a, float b, float s) { return (1.0f - s) * a + s * b; }
    static TwoFloats mix(const TwoFloats& a, const TwoFloats& b, float s) {
        return TwoFloats(mix(a.x, b.x, s), mix(a.y, b.y, s));
    }
    static ThreeFloats mix(const ThreeFloats& a, const ThreeFloats& b, float s) {
        return ThreeFloats(mix(a.x, b.x, s), mix(a.y, b.y, s), mix(a.z, b.z, s));
    }
};

// Slow at both ends.
template <typename T>
class STweener : public Tweener<T> {
public:
    using Tweener<T>::Tweener;

    void update() override {
        float p = 0.0f;
        if (this->advance(p)) {
            constexpr float pi = 3.1415927410125732f;
            const float angle = pi * p;
            this->write(1.0f - (0.5f * std::cos(angle) + 0.5f));
        }
    }
};

// Fast at the start, slow at the end.
template <typename T>
class LogTweener : public Tweener<T> {
public:
    using Tweener<T>::Tweener;

    void update() override {
        float p = 0.0f;
        if (this->advance(p)) {
            constexpr float c = -0.3333333730697632f;
            const float s = p / (p + (p - 1.0f) * c);
            this->write(s);
        }
    }
};
