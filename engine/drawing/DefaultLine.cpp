/*
 * Supplies the picture for lines: the compiled-in PNG is tried first, and the pixels built from
 * the alpha table step in when there is no PNG or decoding it yields null pixels.
 */
#include "drawing/DefaultLine.h"

#if __has_include("artwork/Artwork.h")
#include "artwork/Artwork.h"
#define QUELLKIT_HAS_ARTWORK 1
#endif

unsigned char* makeDefaultLinePixels() {
    static const unsigned char alphas[8] = {2, 33, 192, 255, 255, 192, 33, 2};
    unsigned char* pixels = new unsigned char[8 * 8 * 4];
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Four bytes per pixel: x = 3, y = 2 starts at (2 * 8 + 3) * 4 = 76.
            unsigned char* p = pixels + (y * 8 + x) * 4;
            p[0] = p[1] = p[2] = 255;
            p[3] = alphas[x];
        }
    }
    return pixels;
}

LoadedImage loadDefaultLinePicture() {
#ifdef QUELLKIT_HAS_ARTWORK
    const auto picture = artwork::defaultLine();
    LoadedImage image =
        SDL1_2ImageLoader::loadFromMemory(picture.png, static_cast<int>(picture.size));
    if (image.pixels != nullptr) {
        return image;
    }
#endif
    return LoadedImage{makeDefaultLinePixels(), 8, 8};
}
