#pragma once

#include "helper/Floats.h"
#include "helper/Tweener.h"

#include <memory>

class Drawer;

// The drifting backdrop of the title and the arena: a flat pastel colour that eases from one
// random tone to the next under two faint tiled triangle layers whose offsets and tile sizes
// wander at random. It advances one step per drawn frame. The tweens point into the object,
// so it is neither copied nor moved.
class TriangleBackground {
public:
    explicit TriangleBackground(const ThreeFloats& initialColour);
    TriangleBackground(const TriangleBackground&) = delete;
    TriangleBackground& operator=(const TriangleBackground&) = delete;

    // A random pastel colour (each component 0.33 to 0.66) that is neither black, white nor
    // the current colour.
    ThreeFloats randomColour() const;
    // Advances the tweens and fills the drawing area.
    void draw(const std::shared_ptr<Drawer>& drawer);

    const ThreeFloats& getColour() const { return colour; }

private:
    void restartOffset(STweener<TwoFloats>& tween, const TwoFloats& current);
    void restartSpan(STweener<TwoFloats>& tween, const TwoFloats& current);
    void restartColour();

    TwoFloats offsetA{0.0f, 0.0f};
    TwoFloats offsetB{0.33f, 0.1f};
    STweener<TwoFloats> offsetATween{&offsetA, offsetA, offsetA, 0.001f};
    STweener<TwoFloats> offsetBTween{&offsetB, offsetB, offsetB, 0.0015f};
    TwoFloats spanA{1.0f, 1.0f};
    TwoFloats spanB{1.0f, 1.0f};
    STweener<TwoFloats> spanATween{&spanA, spanA, spanA, 0.002f};
    STweener<TwoFloats> spanBTween{&spanB, spanB, spanB, 0.0011f};
    ThreeFloats colour;
    STweener<ThreeFloats> colourTween{&colour, colour, colour, 0.001f};
};
