#pragma once

#include "Geometry.h"

#include <functional>
#include <vector>

namespace artgen {

// Straight (not premultiplied) colour, components 0 to 1.
struct Colour {
    double r = 1;
    double g = 1;
    double b = 1;
    double a = 1;
};

Colour hsl(double hue, double saturation, double lightness, double alpha = 1);
Colour mix(Colour a, Colour b, double t);

// Coverage of a shape, 0 to 1 per pixel.
class Mask {
public:
    Mask(int width, int height);
    int width() const { return w; }
    int height() const { return h; }
    float at(int x, int y) const { return cover[static_cast<std::size_t>(y) * w + x]; }
    float& at(int x, int y) { return cover[static_cast<std::size_t>(y) * w + x]; }

    // Adds the anti-aliased coverage of the path (non-zero rule), clamped to 1.
    void fill(const Path& path);
    void multiply(const Mask& other);
    void subtract(const Mask& other);
    // Coverage of the mask shifted by (dx, dy) whole pixels.
    Mask shifted(int dx, int dy) const;

    // The rows and columns that may hold coverage (all of them unless the mask was made by
    // rasterise), so that compositing can skip the rest.
    int left = 0, top = 0, right = 0, bottom = 0;

private:
    friend Mask rasterise(const Path& path, int width, int height);
    int w;
    int h;
    std::vector<float> cover;
};

Mask rasterise(const Path& path, int width, int height);

// An RGBA picture held premultiplied in floats while it is being drawn.
class Canvas {
public:
    Canvas(int width, int height);
    int width() const { return w; }
    int height() const { return h; }

    // Premultiplied pixel access.
    const float* pixel(int x, int y) const {
        return &px[(static_cast<std::size_t>(y) * w + x) * 4];
    }
    float* pixel(int x, int y) { return &px[(static_cast<std::size_t>(y) * w + x) * 4]; }
    Colour straight(int x, int y) const;

    void clear(Colour c);
    // Source-over of a colour through a coverage mask.
    void fill(const Mask& mask, Colour c);
    void fill(const Mask& mask, const std::function<Colour(double, double)>& paint);
    void fill(const Path& path, Colour c);
    // Source-over of another canvas at (x, y), optionally through a mask of this canvas's size.
    void draw(const Canvas& layer, int x = 0, int y = 0, const Mask* clip = nullptr,
              double alpha = 1);
    // Source-over of src scaled, rotated by angle (radians, clockwise on screen) about
    // position + pivot * scale, tinted: the way the game places an image.
    void drawImage(const Canvas& src, Vec position, double angle, Vec pivot, Vec scale,
                   Colour tint);

    // 8-bit straight RGBA, rows top to bottom. Fully transparent pixels take the colour of
    // their visible neighbours so that linear filtering never pulls in a dark fringe.
    std::vector<unsigned char> toRgba8() const;

private:
    int w;
    int h;
    std::vector<float> px;
};

} // namespace artgen
