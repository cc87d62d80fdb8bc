#pragma once

#include <string>

// A decoded picture: width x height RGBA bytes, rows top to bottom, allocated with new[].
// Ownership passes to the caller. Null pixels and 0 x 0 when decoding failed.
struct LoadedImage {
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
};

// Decodes pictures with SDL_image. Main thread only.
class SDL1_2ImageLoader {
public:
    static LoadedImage loadFromMemory(const void* data, int size);
    static LoadedImage loadFromFile(const std::wstring& path);
};
