/*
 * Keeps five independent tweens running, for two offsets, two tile spans and the colour, and
 * paints the result. Each draw call advances or restarts every tween, then fills the area and lays
 * both triangle layers over it. New targets come from GameRandom, so the order of the restarts
 * decides which value receives which draw.
 */
#include "look/TriangleBackground.h"

#include "GameRandom.h"
#include "drawing/Drawer.h"

namespace {

bool same(const ThreeFloats& a, const ThreeFloats& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Both numbers are drawn even when the first goes unused, so a component costs two draws. With u1
// = 0.5, a u2 of 0.7 gives 0.495 and a u2 of 0.3 gives 0.33.
float randomComponent() {
    const float u1 = GameRandom::next();
    const float u2 = GameRandom::next();
    return u2 > 0.5f ? 0.33f + 0.33f * u1 : 0.33f;
}

template <typename T>
bool finished(const Tweener<T>& tween) {
    return tween.progress >= 1.0f;
}

} // namespace

TriangleBackground::TriangleBackground(const ThreeFloats& initialColour) : colour(initialColour) {
    restartOffset(offsetATween, offsetA);
    restartOffset(offsetBTween, offsetB);
    restartSpan(spanATween, spanA);
    restartSpan(spanBTween, spanB);
    // Must come before restartColour, which starts from this colour and excludes it as a target.
    // The colour passed in serves just to be excluded here.
    colour = randomColour();
    restartColour();
}

ThreeFloats TriangleBackground::randomColour() const {
    const ThreeFloats black(0.0f, 0.0f, 0.0f);
    const ThreeFloats white(1.0f, 1.0f, 1.0f);
    // Starting from black makes the loop run at least once. Exact repeats do occur, because about
    // one triple in eight is 0.33 in all three components.
    ThreeFloats result = black;
    while (same(result, black) || same(result, white) || same(result, colour)) {
        result.x = randomComponent();
        result.y = randomComponent();
        result.z = randomComponent();
    }
    return result;
}

void TriangleBackground::restartOffset(STweener<TwoFloats>& tween, const TwoFloats& current) {
    const float x = 6.0f * GameRandom::next();
    const float y = 6.0f * GameRandom::next();
    tween.start = current;
    tween.end = TwoFloats(x, y);
    tween.progress = 0.0f;
}

void TriangleBackground::restartSpan(STweener<TwoFloats>& tween, const TwoFloats& current) {
    // One draw serves both directions, giving an equal span from 0.5 to 1 in each.
    const float s = 0.5f * GameRandom::next() + 0.5f;
    tween.start = current;
    tween.end = TwoFloats(s, s);
    tween.progress = 0.0f;
}

void TriangleBackground::restartColour() {
    colourTween.start = colour;
    colourTween.end = randomColour();
    colourTween.progress = 0.0f;
}

void TriangleBackground::draw(const std::shared_ptr<Drawer>& drawer) {
    const TwoFloats area = drawer->getDrawingAreaSize();
    // Spans are scaled with the area: at width 1280 the unit is 5, so a span of 0.5 becomes 2.5.
    const TwoFloats unit(area.x / 256.0f, area.y / 256.0f);

    // A finished leg turns towards a new target; the value rests for that one frame.
    const auto step = [this](STweener<TwoFloats>& tween, const TwoFloats& value, bool isOffset) {
        if (finished(tween)) {
            if (isOffset) {
                restartOffset(tween, value);
            } else {
                restartSpan(tween, value);
            }
        } else {
            tween.update();
        }
    };
    step(offsetATween, offsetA, true);
    step(offsetBTween, offsetB, true);
    step(spanATween, spanA, false);
    step(spanBTween, spanB, false);
    if (finished(colourTween)) {
        restartColour();
    } else {
        colourTween.update();
    }

    const ThreeFloats white(1.0f, 1.0f, 1.0f);
    drawer->fillRect(TwoFloats(0.0f, 0.0f), area, colour, 1.0f);
    drawer->drawTiledImage(L"BackgroundTriangles1", TwoFloats(0.0f, 0.0f), area, offsetA,
                           TwoFloats(spanA.x * unit.x, spanA.y * unit.y), white, 0.025f);
    drawer->drawTiledImage(L"BackgroundTriangles2", TwoFloats(0.0f, 0.0f), area, offsetB,
                           TwoFloats(spanB.x * unit.x, spanB.y * unit.y), white, 0.025f);
}
