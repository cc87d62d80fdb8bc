/*
 * Decodes the PNG data carried by the game's picture classes and checks its size, the picture
 * names and the atlas region tables. The bytes go through the image loader straight from memory,
 * so the sizes come from the pictures themselves and not from a table beside them.
 */
#include "look/GamePictures.h"

#include "SDL1.2Backend/SDL1.2ImageLoader.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Decoded {
    int width;
    int height;
};

// Only the size is wanted, so the pixel array, which the caller has to free, goes at once; width
// and height are plain numbers in the struct and stay valid.
Decoded decode(const unsigned char* data, int size) {
    const LoadedImage image = SDL1_2ImageLoader::loadFromMemory(data, size);
    delete[] image.pixels;
    return {image.width, image.height};
}

TEST(GamePicturesTest, SingleImagesCarryTheirNamesAndDecodeToTiles) {
    BackgroundTriangles1 first;
    BackgroundTriangles2 second;
    SingleImage* images[] = {&first, &second};
    const wchar_t* names[] = {L"BackgroundTriangles1", L"BackgroundTriangles2"};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(images[i]->getName(), names[i]);
        const Decoded d = decode(images[i]->pngData, images[i]->pngSize);
        EXPECT_EQ(d.width, 256);
        EXPECT_EQ(d.height, 256);
    }
}

TEST(GamePicturesTest, AtlasesHoldTheirRegionTables) {
    MainAtlas main;
    EventAtlas events;
    // Regions are fractions of the atlas: the GameOver width 0.3583984375 * 2048 is 734 pixels and
    // its height 0.46875 * 512 is 240. Such fractions are whole numbers over a power of two, so
    // floats hold them exactly and the checks need no tolerance.
    const struct {
        const TextureAtlas* atlas;
        const wchar_t* atlasName;
        int regionCount;
        int width;
        int height;
        AtlasRegion sample;
        int sampleIndex;
    } cases[] = {
        {&main,
         L"MainAtlas",
         23,
         512,
         256,
         {L"MineTri4", L"MainAtlas", 0.474609375f, 0.50390625f, 0.017578125f, 0.08984375f},
         22},
        {&main,
         L"MainAtlas",
         23,
         512,
         256,
         {L"PickupBack", L"MainAtlas", 0.0f, 0.0f, 0.25f, 0.5f},
         0},
        {&events,
         L"EventAtlas",
         6,
         2048,
         512,
         {L"GameOver", L"EventAtlas", 0.41552734375f, 0.0f, 0.3583984375f, 0.46875f},
         1},
        {&events,
         L"EventAtlas",
         6,
         2048,
         512,
         {L"Undo", L"EventAtlas", 0.46630859375f, 0.470703125f, 0.193359375f, 0.416015625f},
         5},
    };
    for (const auto& c : cases) {
        // Stops the test before a wrong count can lead the loop or sampleIndex past the table.
        ASSERT_EQ(c.atlas->regionCount, c.regionCount);
        for (int i = 0; i < c.regionCount; ++i) {
            EXPECT_EQ(c.atlas->regions[i].atlasName, c.atlasName);
        }
        const AtlasRegion& r = c.atlas->regions[c.sampleIndex];
        EXPECT_EQ(r.name, c.sample.name);
        EXPECT_EQ(r.x, c.sample.x);
        EXPECT_EQ(r.y, c.sample.y);
        EXPECT_EQ(r.width, c.sample.width);
        EXPECT_EQ(r.height, c.sample.height);
        const Decoded d = decode(c.atlas->pngData, c.atlas->pngSize);
        EXPECT_EQ(d.width, c.width);
        EXPECT_EQ(d.height, c.height);
    }
}

} // namespace
