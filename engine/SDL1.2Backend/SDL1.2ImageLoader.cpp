/*
 * Decodes pictures through SDL_image, from a memory block or from a file, and hands them back as
 * plain RGBA arrays. Both loaders take the same path: decode to an SDL surface, let copySurface
 * expand it into a new array, free the surface, then log a warning when a side exceeds 1024. The
 * surface stays inside this code, and a failed decode or another depth yields an image with null
 * pixels and size 0 x 0.
 */
#include "SDL1.2Backend/SDL1.2ImageLoader.h"

#include "helper/DebugFile.h"
#include "helper/Utf8.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstring>

namespace {

// Copies a 32- or 24-bit surface into a tightly packed RGBA array; false for other depths.
bool copySurface(SDL_Surface* surface, LoadedImage& image) {
    const int bytesPerPixel = surface->format->BytesPerPixel;
    if (bytesPerPixel != 4 && bytesPerPixel != 3) {
        return false;
    }
    if (bytesPerPixel == 3) {
        logEntry(L"SDL1.2ImageLoader: Image 24bit.  Assuming 24bit RGB format.");
    }
    const int width = surface->w;
    const int height = surface->h;
    // The cast comes first so that the whole product is computed in size_t rather than int.
    unsigned char* pixels = new unsigned char[static_cast<size_t>(width) * height * 4];
    SDL_LockSurface(surface);
    const unsigned char* source = static_cast<const unsigned char*>(surface->pixels);
    for (int row = 0; row < height; ++row) {
        // Rows are found by pitch, not width, because SDL may pad them: 5 pixels of 24 bits fill
        // 15 bytes, yet the next row may start at byte 16. The output has no padding, so its rows
        // are exactly 20 bytes apart.
        const unsigned char* in = source + static_cast<size_t>(row) * surface->pitch;
        unsigned char* out = pixels + static_cast<size_t>(row) * width * 4;
        if (bytesPerPixel == 4) {
            std::memcpy(out, in, static_cast<size_t>(width) * 4);
        } else {
            for (int column = 0; column < width; ++column) {
                out[column * 4 + 0] = in[column * 3 + 0];
                out[column * 4 + 1] = in[column * 3 + 1];
                out[column * 4 + 2] = in[column * 3 + 2];
                // A 24-bit source has no alpha, so every pixel becomes opaque.
                out[column * 4 + 3] = 255;
            }
        }
    }
    SDL_UnlockSurface(surface);
    // The result is filled only here, so a false return leaves the caller's image untouched.
    image.pixels = pixels;
    image.width = width;
    image.height = height;
    return true;
}

} // namespace

LoadedImage SDL1_2ImageLoader::loadFromMemory(const void* data, int size) {
    logEntry(L"SDL1.2ImageLoader: Loading image from memory.");
    LoadedImage image;
    SDL_Surface* surface = nullptr;
    // Null or empty input skips the decoder and takes the same failure path as undecodable data.
    if (data != nullptr && size > 0) {
        // The decoder closes the stream itself.
        surface = IMG_Load_RW(SDL_RWFromConstMem(data, size), 1);
    }
    if (surface == nullptr) {
        logEntry(L"SDL1.2ImageLoader: Could not load image from memory.");
        return image;
    }
    if (!copySurface(surface, image)) {
        logEntry(L"SDL1.2ImageLoader: Could not load image. Image neither 32- or 24-bits.");
    }
    // The pixels were copied, so the surface goes whether or not copySurface succeeded.
    SDL_FreeSurface(surface);
    logEntry(L"SDL1.2ImageLoader: Image loaded from memory.");
    if (image.width > 1024 || image.height > 1024) {
        logEntry(L"SDL1.2ImageLoader: Warning: image dimensions greater than 1024 (", image.width,
                 L"x", image.height, L")");
    }
    return image;
}

LoadedImage SDL1_2ImageLoader::loadFromFile(const std::wstring& path) {
    LoadedImage image;
    SDL_Surface* surface = IMG_Load(utf8::encode(path).c_str());
    if (surface == nullptr) {
        logEntry(L"SDL1.2ImageLoader: Could not load image from file: ", path);
        return image;
    }
    if (!copySurface(surface, image)) {
        logEntry(L"SDL1.2ImageLoader: Image not 32bits.");
    }
    SDL_FreeSurface(surface);
    if (image.width > 1024 || image.height > 1024) {
        logEntry(L"SDL1.2ImageLoader: Warning: image (", path, L") dimensions greater than 1024 (",
                 image.width, L"x", image.height, L")");
    }
    return image;
}
