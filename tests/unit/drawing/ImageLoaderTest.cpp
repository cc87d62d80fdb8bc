/*
 * Feeds the image loader small PNGs built in memory, and one written to disk, and compares the
 * decoded RGBA bytes with the pixels they were made from. gradient supplies those pixels and
 * encodeTinyPng wraps them, so the channel count given to the first must match the colour type
 * given to the second: 4 with 6, 3 with 2. A loaded picture's pixel array belongs to the caller,
 * and each test that gets one releases it with delete[]. Failed loads are recognised by null
 * pixels and zero sizes.
 */
#include "SDL1.2Backend/SDL1.2ImageLoader.h"

#include "TestEnvironment.h"
#include "TinyPng.h"
#include "helper/Utf8.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {
// Builds tightly packed rows, top row first, in which a pixel's bytes tell its position. The pixel
// at x 2, y 1 is 20, 20, 3 and, with four channels, alpha 202, so swapped channels or shifted rows
// show up in a comparison.
std::vector<unsigned char> gradient(int width, int height, int channels) {
    std::vector<unsigned char> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.push_back(static_cast<unsigned char>(10 * x));
            pixels.push_back(static_cast<unsigned char>(20 * y));
            pixels.push_back(static_cast<unsigned char>(x + y));
            if (channels == 4) {
                pixels.push_back(static_cast<unsigned char>(200 + x));
            }
        }
    }
    return pixels;
}
} // namespace

TEST(SDL1_2ImageLoader, DecodesRgbaPngFromMemory) {
    const std::vector<unsigned char> png = encodeTinyPng(gradient(5, 3, 4), 5, 3, 6);
    LoadedImage image = SDL1_2ImageLoader::loadFromMemory(png.data(), static_cast<int>(png.size()));
    ASSERT_NE(image.pixels, nullptr);
    EXPECT_EQ(image.width, 5);
    EXPECT_EQ(image.height, 3);
    const std::vector<unsigned char> expected = gradient(5, 3, 4);
    // Compares all 5 * 3 * 4 = 60 bytes at once, alpha included.
    EXPECT_EQ(std::vector<unsigned char>(image.pixels, image.pixels + expected.size()), expected);
    delete[] image.pixels;
    EXPECT_NE(TestEnvironment::logText().find("SDL1.2ImageLoader: Image loaded from memory."),
              std::string::npos);
}

TEST(SDL1_2ImageLoader, ExpandsRgbRowsWithPaddedPitch) {
    // Width 3 makes 9-byte rows, which the surface pads to its pitch.
    const std::vector<unsigned char> png = encodeTinyPng(gradient(3, 2, 3), 3, 2, 2);
    LoadedImage image = SDL1_2ImageLoader::loadFromMemory(png.data(), static_cast<int>(png.size()));
    ASSERT_NE(image.pixels, nullptr);
    ASSERT_EQ(image.width, 3);
    const std::vector<unsigned char> rgb = gradient(3, 2, 3);
    // Pixels 3 to 5 are the second row, where a loader that ignored the padding would read from
    // the wrong offset. The source has 3 bytes a pixel and the result 4, with the added alpha
    // fully opaque.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(image.pixels[i * 4 + 0], rgb[i * 3 + 0]);
        EXPECT_EQ(image.pixels[i * 4 + 1], rgb[i * 3 + 1]);
        EXPECT_EQ(image.pixels[i * 4 + 2], rgb[i * 3 + 2]);
        EXPECT_EQ(image.pixels[i * 4 + 3], 255);
    }
    delete[] image.pixels;
    EXPECT_NE(TestEnvironment::logText().find(
                  "SDL1.2ImageLoader: Image 24bit.  Assuming 24bit RGB format."),
              std::string::npos);
}

TEST(SDL1_2ImageLoader, GarbageGivesNullPicture) {
    const unsigned char junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Covers undecodable bytes, a null pointer with size 0, and a valid pointer with size 0.
    for (const auto& [data, size] :
         std::vector<std::pair<const void*, int>>{{junk, 8}, {nullptr, 0}, {junk, 0}}) {
        LoadedImage image = SDL1_2ImageLoader::loadFromMemory(data, size);
        EXPECT_EQ(image.pixels, nullptr);
        EXPECT_EQ(image.width, 0);
        EXPECT_EQ(image.height, 0);
    }
    EXPECT_NE(
        TestEnvironment::logText().find("SDL1.2ImageLoader: Could not load image from memory."),
        std::string::npos);
}

TEST(SDL1_2ImageLoader, WideImageLoadsWithWarning) {
    const std::vector<unsigned char> png =
        encodeTinyPng(std::vector<unsigned char>(1025 * 4, 7), 1025, 1, 6);
    LoadedImage image = SDL1_2ImageLoader::loadFromMemory(png.data(), static_cast<int>(png.size()));
    ASSERT_NE(image.pixels, nullptr);
    EXPECT_EQ(image.width, 1025);
    delete[] image.pixels;
    const std::string log = TestEnvironment::logText();
    EXPECT_NE(log.find("SDL1.2ImageLoader: Warning: image dimensions greater than 1024 (1025x1)"),
              std::string::npos);
}

TEST(SDL1_2ImageLoader, LoadsFileByUtf8Path) {
    // The two escaped bytes are one accented letter in UTF-8. The file is created under the raw
    // bytes but loaded through a wide string, so the loader has to convert the name back.
    const std::string path = TestEnvironment::root() + "/bild \xC3\xA9.png";
    const std::vector<unsigned char> png = encodeTinyPng(gradient(4, 4, 4), 4, 4, 6);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    LoadedImage image = SDL1_2ImageLoader::loadFromFile(utf8::decode(path));
    ASSERT_NE(image.pixels, nullptr);
    EXPECT_EQ(image.width, 4);
    // Row 1 starts at byte 4 * 4 = 16, green is one further, and its value is 20 * 1.
    EXPECT_EQ(image.pixels[4 * 4 + 1], 20); // second row's green
    delete[] image.pixels;

    LoadedImage missing = SDL1_2ImageLoader::loadFromFile(L"/no/such/picture.png");
    EXPECT_EQ(missing.pixels, nullptr);
    EXPECT_EQ(missing.width, 0);
}
