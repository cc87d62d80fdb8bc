#pragma once

#include "helper/Floats.h"
#include "helper/Tweener.h"

#include <memory>
#include <string>

class Drawer;

// A large caption from the event atlas that grows from the centre of the screen while it
// fades in, then fades out again; "GameOver" stays. It advances one step per drawn frame.
// The tweens point into the object, so it is neither copied nor moved.
class EventBanner {
public:
    EventBanner() = default;
    EventBanner(const EventBanner&) = delete;
    EventBanner& operator=(const EventBanner&) = delete;

    // Starts the banner from nothing with that image, also when one is showing.
    void show(const std::wstring& imageName);
    void draw(const std::shared_ptr<Drawer>& drawer);

    bool isActive() const { return active; }
    const std::wstring& getImage() const { return image; }
    float getAlpha() const { return alpha; }
    const TwoFloats& getScale() const { return scale; }

private:
    std::wstring image;
    TwoFloats scale{0.0f, 0.0f};
    Tweener<TwoFloats> scaleTween{&scale, TwoFloats(0.0f, 0.0f), TwoFloats(1.0f, 1.0f), 0.02f};
    float alpha = 0.0f;
    STweener<float> alphaTween{&alpha, 0.0f, 1.0f, 0.04f};
    bool active = false;
};
