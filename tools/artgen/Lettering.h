#pragma once

#include "Raster.h"

#include <string>

namespace artgen {

// The centre lines of a word set in the game's own stroke letters, in design units: the
// baseline at y = 0, capitals 100 units tall, lower case 70, descenders 40 (outer edges).
struct WordSkeleton {
    std::vector<std::vector<Vec>> strokes;
    double strokeWidth = 0;
};

WordSkeleton setWord(const std::string& text);

struct BannerStyle {
    double hueStart;   // hue at the left end of the word
    double hueEnd;     // hue at the right end
    unsigned seed;     // the facet pattern
    double facet = 34; // facet size in pixels
    int sparkles = 0;  // small loose triangles in the space above and below the word
    double fit = 1;    // share of the largest size that fits
};

// The word filled with pastel triangle facets inside a white outline and a soft shadow, scaled
// to fit and centred in a width x height picture.
Canvas drawBanner(const std::string& text, int width, int height, const BannerStyle& style);

} // namespace artgen
