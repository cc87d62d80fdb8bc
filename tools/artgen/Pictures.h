#pragma once

#include "Raster.h"
#include "artwork/Artwork.h"

#include <string>
#include <vector>

namespace artgen {

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

PixelRect pixelRect(const artwork::RegionTable& table, std::size_t index);
// The rectangle of the named region; a name that is not in the table is a programming error.
PixelRect pixelRect(const artwork::RegionTable& table, const std::wstring& name);

// A triangle piece of an arena object: its atlas region and where the game places it inside
// the owner's 64 x 64 box.
struct Piece {
    const wchar_t* image;
    Vec offset;
    Contour triangle; // in box coordinates, inside the rectangle offset .. offset + region size
};

const std::vector<Piece>& playerPieces();
const std::vector<Piece>& enemyPieces();
const std::vector<Piece>& minePieces();

// A triangle with a full-strength rim and a face shaded slightly darker, in the tint's colour.
void drawFacet(Canvas& c, const Contour& triangle, double rim, Colour tint);

Canvas backgroundTriangles1();
Canvas backgroundTriangles2();
Canvas eventAtlas();
Canvas mainAtlas();
Canvas defaultLine();

// The picture of one region cut out of an atlas.
Canvas crop(const Canvas& atlas, PixelRect r);

} // namespace artgen
