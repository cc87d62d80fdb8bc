/*
 * Runs a banner through growing, fading in and fading out, one step per draw call, until it
 * switches itself off.
 */
#include "look/EventBanner.h"

#include "drawing/Drawer.h"

namespace {
const std::wstring gameOver = L"GameOver";
}

void EventBanner::show(const std::wstring& imageName) {
    image = imageName;
    scale = TwoFloats(0.0f, 0.0f);
    scaleTween.start = TwoFloats(0.0f, 0.0f);
    scaleTween.end = TwoFloats(1.0f, 1.0f);
    scaleTween.progress = 0.0f;
    alpha = 0.0f;
    alphaTween.start = 0.0f;
    alphaTween.end = 1.0f;
    alphaTween.progress = 0.0f;
    active = true;
}

void EventBanner::draw(const std::shared_ptr<Drawer>& drawer) {
    if (!active) {
        return;
    }
    if (scaleTween.progress < 1.0f) {
        scaleTween.update();
    }
    if (alphaTween.progress < 1.0f) {
        alphaTween.update();
    } else if (alpha > 0.5f && image != gameOver) {
        // Fading in has finished, so the same tween is reused for the way out. At its end alpha is
        // low, and the next branch ends the banner.
        alphaTween.start = alpha;
        alphaTween.end = 0.0f;
        alphaTween.progress = 0.0f;
    } else if (image != gameOver) {
        active = false;
    }

    TwoFloats size(0.0f, 0.0f);
    if (const ImageInfo* info = drawer->getImage(image)) {
        size = TwoFloats(info->width, info->height);
    }
    const TwoFloats area = drawer->getDrawingAreaSize();
    // Half the scaled size is subtracted to keep the centre fixed: area width 1280, image width
    // 400 and scale 0.5 give x = 540.
    const TwoFloats position(area.x / 2.0f - size.x / 2.0f * scale.x,
                             area.y / 2.0f - size.y / 2.0f * scale.y);
    drawer->drawImage(image, position, scale, ThreeFloats(1.0f, 1.0f, 1.0f), alpha);
}
