#pragma once

#include "helper/Floats.h"
#include "helper/Tweener.h"

#include <string>

class Drawer;

// One coloured triangle. While an object owns it, it sits at a fixed offset inside the
// owner's 64 x 64 box; once the owner is gone it is debris that flies off, spins, falls
// and fades. The tweeners point into the shard itself, so shards are never assigned.
class Shard {
public:
    Shard(const std::wstring& image, const ThreeFloats& colour, const TwoFloats& offset);
    Shard(const Shard& other);
    Shard& operator=(const Shard&) = delete;

    // corner: the top-left corner of the owner's box.
    void place(const TwoFloats& corner);
    void moveBy(const TwoFloats& delta);
    // direction: a unit vector, or (0, 0) to just drop.
    void burst(const TwoFloats& direction);
    // Bursts outwards from an owner's centre: (0, 0) when the shard sits on the centre.
    void burstAwayFrom(const TwoFloats& centre);
    void attach(const TwoFloats& newOffset);
    void flash();
    void tintSelected();
    void updateDebris();
    void draw(Drawer& drawer, float alphaFactor);

    // One of a few picture names kept for the life of the program: a copy never allocates.
    const std::wstring& image;
    ThreeFloats colour;
    Tweener<ThreeFloats> colourTween;
    TwoFloats position;
    TwoFloats offset;
    TwoFloats velocity;
    LogTweener<TwoFloats> velocityTween;
    float rotation = 0.0f;
    float spin = 0.0f;
    float alpha = 1.0f;
    LogTweener<float> alphaTween;
};
