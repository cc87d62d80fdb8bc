#pragma once

#include "AppSettings.h"
#include "drawing/Drawer.h"

#include <GL/glew.h>
#include <SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// One offscreen OpenGL window per test process (SDL's offscreen driver needs no X server).
inline bool openTestWindow(int width = 1280, int height = 720) {
    static bool open = false;
    if (open) {
        return true;
    }
    // sdl12-compat asks for x11 unless told otherwise; these tests need no X server.
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        ADD_FAILURE() << "SDL_Init: " << SDL_GetError();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    open = SDL_SetVideoMode(width, height, 0, SDL_OPENGL) != nullptr;
    return open;
}

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// The window's pixels, addressed in drawing-area units of a 1280 x 720 area on a 1280 x 720
// window (y down).
class Screen {
public:
    explicit Screen(Drawer& drawer) {
        drawer.grabScreen(bytes);
        width = static_cast<int>(drawer.getWindowSize().x);
        height = static_cast<int>(drawer.getWindowSize().y);
    }
    Rgb at(int x, int y) const {
        const size_t i = (static_cast<size_t>(height - 1 - y) * width + x) * 3;
        return {bytes[i], bytes[i + 1], bytes[i + 2]};
    }
    bool lit(int x, int y) const {
        const Rgb p = at(x, y);
        return p.r + p.g + p.b > 0;
    }

    std::vector<unsigned char> bytes;
    int width = 0, height = 0;
};

// Whether any pixel of [x0, x1) x [y0, y1) is not black.
inline bool litAnywhere(const Screen& screen, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (screen.lit(x, y)) {
                return true;
            }
        }
    }
    return false;
}

inline std::ostream& operator<<(std::ostream& out, const Rgb& p) {
    return out << "(" << p.r << ", " << p.g << ", " << p.b << ")";
}

// A width x height RGBA picture filled by f(x, y) -> {r, g, b, a}, as new[] for the drawer.
template <typename F>
unsigned char* makePicture(int width, int height, F f) {
    unsigned char* pixels = new unsigned char[static_cast<size_t>(width) * height * 4];
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::vector<int> c = f(x, y);
            for (int k = 0; k < 4; ++k) {
                pixels[(static_cast<size_t>(y) * width + x) * 4 + k] =
                    static_cast<unsigned char>(c[k]);
            }
        }
    }
    return pixels;
}
