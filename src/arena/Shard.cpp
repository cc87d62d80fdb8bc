/*
 * Gives a triangle its two lives. While owned, place() pins it to the owner's box and its fall and
 * fade stand still; as debris, updateDebris() moves, spins and fades it. burst() sets the outward
 * velocity for that second life. The colour tween is separate and advances in draw().
 */
#include "arena/Shard.h"

#include "GameRandom.h"
#include "arena/ShardGroup.h"
#include "drawing/Drawer.h"

#include <set>

namespace {

const TwoFloats fallingVelocity{0.0f, 1.0f};

// Never destroyed, so that no shard outlives the name it refers to.
const std::wstring& keptName(const std::wstring& name) {
    // A set never moves its elements, so references stay valid as names are added, and a repeated
    // name yields the string already there.
    static auto* const names = new std::set<std::wstring>();
    return *names->insert(name).first;
}

} // namespace

Shard::Shard(const std::wstring& image, const ThreeFloats& colour, const TwoFloats& offset)
    : image(keptName(image)), colour(colour), colourTween(&this->colour, colour, colour, 0.04f),
      offset(offset), velocityTween(&velocity, TwoFloats(), fallingVelocity, 0.0f),
      alphaTween(&alpha, 1.0f, 0.0f, 0.0f) {
    // Starts the colour tween as finished, so draw() leaves it alone until flash() rewinds it.
    colourTween.progress = 1.0f;
    spin = GameRandom::next() > 0.5f ? -0.1f : 0.1f;
    // Random delays and steps keep the triangles of one burst from falling and fading in unison.
    velocityTween.delay = GameRandom::next();
    velocityTween.step = GameRandom::next() * 0.04f + 0.01f;
    alphaTween.delay = GameRandom::next() * 0.5f;
    alphaTween.step = GameRandom::next() * 0.015f + 0.005f;
}

// Tweeners are built anew rather than copied, because each points at a field of its own shard; a
// copied one would drive the original. Motion and fade go on from the current values, with newly
// drawn timing.
Shard::Shard(const Shard& other)
    : image(other.image), colour(other.colour),
      colourTween(&colour, other.colour, other.colour, 0.05f), position(other.position),
      offset(other.offset), velocity(other.velocity),
      velocityTween(&velocity, other.velocity, fallingVelocity, 0.0f), rotation(other.rotation),
      spin(other.spin), alpha(other.alpha), alphaTween(&alpha, other.alpha, 0.0f, 0.0f) {
    colourTween.progress = 1.0f;
    velocityTween.delay = GameRandom::next();
    velocityTween.step = GameRandom::next() * 0.04f + 0.01f;
    alphaTween.delay = GameRandom::next() * 0.5f;
    alphaTween.step = GameRandom::next() * 0.015f + 0.005f;
}

void Shard::place(const TwoFloats& corner) {
    position = corner + offset;
}

void Shard::moveBy(const TwoFloats& delta) {
    position = position + delta;
}

void Shard::burst(const TwoFloats& direction) {
    velocity = direction;
    // The tween has to start from the new velocity, or its first update would overwrite the burst.
    velocityTween.start = velocity;
    velocityTween.end = fallingVelocity;
    velocityTween.restart();
}

void Shard::burstAwayFrom(const TwoFloats& centre) {
    burst(unitOrZero(position - centre));
}

void Shard::attach(const TwoFloats& newOffset) {
    offset = newOffset;
    // A half-faded triangle becomes opaque again, and stays so while owned because the fade runs
    // in updateDebris().
    alpha = 1.0f;
    alphaTween.progress = 0.0f;
}

void Shard::flash() {
    // Saved before the colour turns white, as it is what the tween returns to.
    const ThreeFloats own = colour;
    colour = ThreeFloats(1.0f, 1.0f, 1.0f);
    colourTween.start = colour;
    colourTween.end = own;
    colourTween.progress = 0.0f;
}

void Shard::tintSelected() {
    // The tests keep red and green from going negative: (0.9, 0.7, 0.2) becomes (0.65, 0.45, 1).
    if (colour.x > 0.25f) {
        colour.x -= 0.25f;
    }
    if (colour.y > 0.25f) {
        colour.y -= 0.25f;
    }
    colour.z = 1.0f;
}

void Shard::updateDebris() {
    if (velocityTween.progress < 1.0f) {
        velocityTween.update();
    }
    if (alphaTween.progress < 1.0f) {
        alphaTween.update();
    }
    rotation += spin;
    // A fresh burst flies 2 units per update and bends towards falling at 2 units straight down.
    position = position + velocity * 2.0f;
}

void Shard::draw(Drawer& drawer, float alphaFactor) {
    TwoFloats pivot;
    // Turns about the picture's centre, or about its corner if the image isn't available.
    if (const ImageInfo* info = drawer.getImage(image)) {
        pivot = TwoFloats(info->width * 0.5f, info->height * 0.5f);
    }
    if (colourTween.progress < 1.0f) {
        colourTween.update();
    }
    drawer.drawRotatedImage(image, position, rotation, pivot, TwoFloats(1.0f, 1.0f), colour,
                            alpha * alphaFactor);
}
