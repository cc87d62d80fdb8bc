/*
 * Draws a token with a random command and a turning ring, and notes when the ship touches it. The
 * collected flag is all that contact changes; granting the command is left to the code that reads
 * it.
 */
#include "arena/Pickup.h"

#include "GameRandom.h"
#include "drawing/Drawer.h"

namespace {

struct Icon {
    const wchar_t* image;
    TwoFloats offset; // from the centre to the icon's top-left corner at half size
};

// Indexed by kind, so the order must match the names in kindName().
const Icon icons[] = {
    {L"PickupClipboard", {9.5f, 12.5f}},
    {L"PickupUndo", {10.75f, 9.5f}},
    {L"PickupSelectAll", {11.5f, 12.25f}},
};

const ThreeFloats white{1.0f, 1.0f, 1.0f};
constexpr float twoPi = 6.2831855f;

} // namespace

Pickup::Pickup(const TwoFloats& position) : position(position) {
    kind = GameRandom::nextInt(3);
    // A draw of exactly 1 gives 3; it counts as the last kind.
    if (kind == 3) {
        kind = 2;
    }
}

const wchar_t* Pickup::kindName(int kind) {
    static const wchar_t* const names[3] = {L"clipboard", L"undo", L"select-all"};
    return kind >= 0 && kind <= 2 ? names[kind] : L"unknown";
}

const std::wstring& Pickup::getType() const {
    static const std::wstring type = L"Pickup";
    return type;
}

void Pickup::collide(const std::wstring& otherType, const TwoFloats* /*otherPosition*/) {
    if (otherType == L"Player") {
        collected = true;
    }
}

void Pickup::draw(Drawer& drawer) {
    // kind is a public field, so it is checked before it indexes the table; with another value
    // just the ring is drawn.
    if (kind >= 0 && kind <= 2) {
        const Icon& icon = icons[kind];
        drawer.drawImage(icon.image, position - icon.offset, TwoFloats(0.5f, 0.5f), white, 1.0f);
    }
    drawer.drawRotatedImage(L"PickupRing", position - TwoFloats(28.0f, 28.0f), ringRotation,
                            TwoFloats(28.5f, 28.0f), TwoFloats(1.0f, 1.0f), white, 1.0f);
    ringRotation += 0.01f;
    // A full turn takes about 628 draws. Subtracting the turn keeps the remainder, so the ring
    // doesn't jerk.
    if (ringRotation > twoPi) {
        ringRotation -= twoPi;
    }
}
