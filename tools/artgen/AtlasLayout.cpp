/*
 * Defines where each named picture lies in the two atlases. Pixel rectangles are turned into
 * fractions of the atlas size at compile time, gathered into one table per atlas and handed out by
 * reference to constants that live as long as the program.
 */
#include "artwork/Artwork.h"

namespace artwork {

namespace {

// Written in pixels, stored as fractions; every fraction is exact in a float.
template <int W, int H>
constexpr Region px(const wchar_t* name, int x, int y, int width, int height) {
    // The casts come before the division, as whole numbers would divide to 0: x = 129 in a width
    // of 512 gives 0.251953125.
    return {name, static_cast<float>(x) / W, static_cast<float>(y) / H,
            static_cast<float>(width) / W, static_cast<float>(height) / H};
}

// These sizes must match the ones in the tables below, or the fractions would refer to a different
// atlas size.
constexpr auto ev = px<2048, 512>;
constexpr auto mn = px<512, 256>;

// Neighbours keep one free pixel between them: Title covers columns 0 to 849 and GameOver starts
// at 851.
constexpr Region eventRegions[] = {
    ev(L"Title", 0, 0, 850, 231),  ev(L"GameOver", 851, 0, 734, 240),
    ev(L"Copy", 0, 241, 482, 257), ev(L"Paste", 483, 241, 471, 258),
    ev(L"Cut", 1586, 0, 400, 213), ev(L"Undo", 955, 241, 396, 213),
};

constexpr Region mainRegions[] = {
    mn(L"PickupBack", 0, 0, 128, 128),      mn(L"PickupRing", 129, 0, 57, 56),
    mn(L"PickupSelectAll", 187, 0, 46, 49), mn(L"PickupUndo", 234, 0, 43, 38),
    mn(L"MineTri2", 278, 0, 39, 10),        mn(L"PickupClipboard", 318, 0, 38, 50),
    mn(L"PlayerTri2", 357, 0, 33, 40),      mn(L"Blob", 391, 0, 32, 32),
    mn(L"EnemyTri2", 424, 0, 31, 15),       mn(L"MineTri3", 456, 0, 30, 23),
    mn(L"MineTri5", 0, 129, 29, 7),         mn(L"EnemyTri1", 30, 129, 27, 15),
    mn(L"PlayerTri0", 58, 129, 26, 28),     mn(L"EnemyTri0", 487, 0, 23, 27),
    mn(L"EnemyTri4", 85, 129, 22, 33),      mn(L"PlayerTri1", 108, 129, 21, 21),
    mn(L"MineTri0", 130, 129, 21, 10),      mn(L"PlayerTri3", 152, 129, 19, 27),
    mn(L"MineTri1", 172, 129, 18, 31),      mn(L"EnemyTri3", 191, 129, 17, 31),
    mn(L"EnemyBullet", 209, 129, 16, 24),   mn(L"PlayerBullet", 226, 129, 16, 24),
    mn(L"MineTri4", 243, 129, 9, 23),
};

constexpr RegionTable eventTable{L"EventAtlas", 2048, 512, eventRegions,
                                 sizeof eventRegions / sizeof eventRegions[0]};
constexpr RegionTable mainTable{L"MainAtlas", 512, 256, mainRegions,
                                sizeof mainRegions / sizeof mainRegions[0]};

} // namespace

const RegionTable& eventAtlasRegions() {
    return eventTable;
}
const RegionTable& mainAtlasRegions() {
    return mainTable;
}

} // namespace artwork
