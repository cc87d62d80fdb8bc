#include "ContactSheet.h"

#include "Pictures.h"

#include <cmath>

namespace artgen {

namespace {

void frame(Canvas& sheet, double x, double y, double w, double h) {
    sheet.fill(stroke({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, 1, true),
               Colour{0.45, 0.5, 0.6, 0.6});
}

// Pieces placed at their offsets in the owner's box, tinted the way the game tints them: hue
// steps of a sixth (the mine's last steps are sevenths), lightness and saturation 0.75.
void assemble(Canvas& sheet, const Canvas& atlas, const std::vector<Piece>& pieces, Vec centre,
              double scale, double hue, bool mine) {
    const artwork::RegionTable& table = artwork::mainAtlasRegions();
    Vec corner = centre - Vec{32 * scale, 32 * scale};
    frame(sheet, corner.x, corner.y, 64 * scale, 64 * scale);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        PixelRect r = pixelRect(table, pieces[i].image);
        Canvas piece = crop(atlas, r);
        Colour tint = hsl(hue, 0.75, 0.75);
        sheet.drawImage(piece, corner + pieces[i].offset * scale, 0,
                        {r.width / 2.0, r.height / 2.0}, {scale, scale}, tint);
        hue += (mine && i >= 3) ? 1.0 / 7 : 1.0 / 6;
    }
}

Canvas region(const Canvas& atlas, const wchar_t* name) {
    return crop(atlas, pixelRect(artwork::mainAtlasRegions(), name));
}

} // namespace

Canvas contactSheet(const Canvas& mainAtlas, const Canvas& eventAtlas, const Canvas& tile1,
                    const Canvas& tile2) {
    const int width = 2100;
    const int height = 1640;
    Canvas sheet(width, height);
    sheet.clear(Colour{0.09, 0.1, 0.14, 1});

    // Both atlases as they are, with their region boxes.
    sheet.draw(eventAtlas, 20, 20);
    const auto& ev = artwork::eventAtlasRegions();
    for (std::size_t i = 0; i < ev.count; ++i) {
        PixelRect r = pixelRect(ev, i);
        frame(sheet, 20 + r.x, 20 + r.y, r.width, r.height);
    }
    // The main atlas at twice its size, on a mid-tone ground like the arena's.
    const double ms = 2;
    Canvas ground(512 * 2, 256 * 2);
    ground.clear(Colour{0.45, 0.5, 0.58, 1});
    sheet.draw(ground, 20, 560);
    sheet.drawImage(mainAtlas, {20, 560}, 0, {0, 0}, {ms, ms}, Colour{1, 1, 1, 1});
    const auto& mn = artwork::mainAtlasRegions();
    for (std::size_t i = 0; i < mn.count; ++i) {
        PixelRect r = pixelRect(mn, i);
        frame(sheet, 20 + r.x * ms, 560 + r.y * ms, r.width * ms, r.height * ms);
    }

    // Background tiles, each repeated 2 x 2 to show the seams (there should be none).
    for (int k = 0; k < 2; ++k) {
        const Canvas& tile = k == 0 ? tile1 : tile2;
        double x0 = 20 + k * 530;
        Canvas bg(512, 512);
        bg.clear(Colour{0.33, 0.5, 0.45, 1});
        sheet.draw(bg, static_cast<int>(x0), 1100);
        for (int ty = 0; ty < 2; ++ty) {
            for (int tx = 0; tx < 2; ++tx) {
                sheet.drawImage(tile, {x0 + tx * 256, 1100.0 + ty * 256}, 0, {0, 0}, {1, 1},
                                Colour{1, 1, 1, 0.5});
            }
        }
    }

    // Arena objects at four times their size on a pastel ground, as a player sees them.
    Canvas arena(1000, 640);
    arena.clear(Colour{0.36, 0.55, 0.62, 1});
    const int ax = 1080;
    const int ay = 560;
    sheet.draw(arena, ax, ay);
    const double s = 4;
    assemble(sheet, mainAtlas, playerPieces(), {ax + 150.0, ay + 150.0}, s, 0.05, false);
    assemble(sheet, mainAtlas, enemyPieces(), {ax + 450.0, ay + 150.0}, s, 0.55, false);
    assemble(sheet, mainAtlas, minePieces(), {ax + 750.0, ay + 150.0}, s, 0.3, true);
    // Actual size, too.
    assemble(sheet, mainAtlas, playerPieces(), {ax + 100.0, ay + 380.0}, 1, 0.6, false);
    assemble(sheet, mainAtlas, enemyPieces(), {ax + 200.0, ay + 380.0}, 1, 0.1, false);
    assemble(sheet, mainAtlas, minePieces(), {ax + 300.0, ay + 380.0}, 1, 0.8, true);

    // A pickup (icon at half size inside the ring) and the bullets along a few headings.
    Vec p{ax + 420.0, ay + 380.0};
    sheet.drawImage(region(mainAtlas, L"PickupClipboard"), p - Vec{9.5, 12.5}, 0, {0, 0},
                    {0.5, 0.5}, Colour{1, 1, 1, 1});
    sheet.drawImage(region(mainAtlas, L"PickupRing"), p - Vec{28, 28}, 0.4, {28.5, 28}, {1, 1},
                    Colour{1, 1, 1, 1});
    p = {ax + 500.0, ay + 380.0};
    sheet.drawImage(region(mainAtlas, L"PickupUndo"), p - Vec{10.75, 9.5}, 0, {0, 0}, {0.5, 0.5},
                    Colour{1, 1, 1, 1});
    sheet.drawImage(region(mainAtlas, L"PickupRing"), p - Vec{28, 28}, 1.1, {28.5, 28}, {1, 1},
                    Colour{1, 1, 1, 1});
    p = {ax + 580.0, ay + 380.0};
    sheet.drawImage(region(mainAtlas, L"PickupSelectAll"), p - Vec{11.5, 12.25}, 0, {0, 0},
                    {0.5, 0.5}, Colour{1, 1, 1, 1});
    sheet.drawImage(region(mainAtlas, L"PickupRing"), p - Vec{28, 28}, 2.0, {28.5, 28}, {1, 1},
                    Colour{1, 1, 1, 1});
    for (int k = 0; k < 4; ++k) {
        double a = k * pi / 3 - pi / 6;
        Vec dir{std::sin(a), -std::cos(a)};
        double angle = -std::atan2(-dir.x, -dir.y);
        Vec at{ax + 660.0 + k * 30, ay + 360.0};
        sheet.drawImage(region(mainAtlas, L"PlayerBullet"), at - Vec{8, 8}, angle, {8, 12}, {1, 1},
                        Colour{1, 1, 1, 1});
        sheet.drawImage(region(mainAtlas, L"EnemyBullet"), at + Vec{0, 40} - Vec{8, 8}, angle,
                        {8, 12}, {1, 1}, Colour{1, 1, 1, 1});
    }
    for (int k = 0; k < 4; ++k) {
        double life = 1 - k * 0.25;
        Vec at{ax + 800.0 + k * 24, ay + 380.0};
        sheet.drawImage(region(mainAtlas, L"Blob"), at - Vec{8, 8}, 0, {0, 0},
                        {life * 0.5, life * 0.5}, Colour{1, 1, 1, life});
    }

    // The held-pickup plate in the corner with each icon at its offset.
    const wchar_t* icons[] = {L"PickupClipboard", L"PickupUndo", L"PickupSelectAll"};
    const Vec offsets[] = {{45, 39}, {42.5, 45}, {44, 42.5}};
    for (int k = 0; k < 3; ++k) {
        Vec at{ax + 560.0 + k * 140, ay + 480.0};
        sheet.drawImage(region(mainAtlas, L"PickupBack"), at, 0, {0, 0}, {1, 1},
                        Colour{1, 1, 1, 1});
        sheet.drawImage(region(mainAtlas, icons[k]), at + offsets[k], 0, {0, 0}, {1, 1},
                        Colour{1, 1, 1, 1});
    }
    return sheet;
}

} // namespace artgen
