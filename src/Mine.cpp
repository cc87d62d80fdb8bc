/*
 * Runs a mine: a still object made of six coloured triangle shards that move only when moveBy
 * shifts them. Drawing also drives its fade-in, so appear advances once per draw call, about 0.01
 * at a time. collide and kill only mark the mine dead; its shards burst away from the centre when
 * the object is destroyed.
 */
#include "Mine.h"

#include "Colour.h"
#include "GameRandom.h"
#include "Shard.h"
#include "drawing/Drawer.h"

namespace {

struct Piece {
    const wchar_t* image;
    TwoFloats offset;
    float hueStep; // added to the hue after this piece
};

// The steps put the hues at 0, 1/6, 2/6 and 3/6 past the first, then about 0.64 and 0.79; the last
// step is 0 because no piece follows.
const Piece pieces[] = {
    {L"MineTri0", {20.0f, 35.0f}, 1.0f / 6.0f}, {L"MineTri1", {18.0f, 16.0f}, 1.0f / 6.0f},
    {L"MineTri2", {11.0f, 28.0f}, 1.0f / 6.0f}, {L"MineTri3", {19.0f, 20.0f}, 1.0f / 7.0f},
    {L"MineTri4", {26.0f, 17.0f}, 1.0f / 7.0f}, {L"MineTri5", {18.0f, 33.0f}, 0.0f},
};

const TwoFloats boxHalf{32.0f, 32.0f};

} // namespace

Mine::Mine(const TwoFloats& position) : position(position) {
    float hue = GameRandom::next();
    for (const Piece& piece : pieces) {
        auto shard =
            std::make_shared<Shard>(piece.image, hslToRgb(hue, 0.75f, 0.75f), piece.offset);
        shards.push_back(shard);
        shard->place(position - boxHalf);
        hue += piece.hueStep;
        if (hue > 1.0f) {
            hue -= 1.0f;
        }
    }
}

// The copy owns clones of the shards, so its destructor bursts those and not the original's.
// appear is not copied.
Mine::Mine(const Mine& other) : Collidable(), position(other.position) {
    shards.reserve(other.shards.size());
    for (const auto& shard : other.shards) {
        shards.push_back(std::make_shared<Shard>(*shard));
    }
}

Mine::~Mine() {
    for (const auto& shard : shards) {
        shard->burstAwayFrom(position);
    }
}

const std::wstring& Mine::getType() const {
    static const std::wstring type = L"Mine";
    return type;
}

void Mine::collide(const std::wstring& otherType, const TwoFloats* /*otherPosition*/) {
    // Bullets are not in this test, so they leave a mine intact, whereas an enemy touching it sets
    // it off.
    if (otherType == L"Player" || otherType == L"Enemy") {
        dead = true;
    }
}

void Mine::draw(Drawer& drawer) {
    const TwoFloats& area = drawer.getDrawingAreaSize();
    if (position.x > -64.0f && position.y > -64.0f && position.x < area.x + 64.0f &&
        position.y < area.y + 64.0f) {
        for (const auto& shard : shards) {
            shard->draw(drawer, appear);
        }
    }
    // Mines have no update, so an off-screen mine still arms here.
    if (appear < 1.0f) {
        appear += 0.01f;
        if (appear > 1.0f) {
            appear = 1.0f;
        }
    }
}

void Mine::moveBy(const TwoFloats& delta) {
    position = position + delta;
    for (const auto& shard : shards) {
        shard->place(position - boxHalf);
    }
}

void Mine::flash() {
    for (const auto& shard : shards) {
        shard->flash();
    }
}

void Mine::select() {
    for (const auto& shard : shards) {
        shard->tintSelected();
    }
    selected = true;
}

void Mine::kill() {
    dead = true;
}
