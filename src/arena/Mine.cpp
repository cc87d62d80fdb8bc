/*
 * Keeps a mine in place until something sets it off. draw() drives the fade-in, and until appear
 * reaches 1 the mine is intangible; after that, touching the ship or an enemy marks it dead.
 * Bullets and other mines don't affect it.
 */
#include "arena/Mine.h"

#include "arena/ShardGroup.h"

namespace {

const ShardPiece pieces[] = {
    {L"MineTri0", {20.0f, 35.0f}, 1.0f / 6.0f}, {L"MineTri1", {18.0f, 16.0f}, 1.0f / 6.0f},
    {L"MineTri2", {11.0f, 28.0f}, 1.0f / 6.0f}, {L"MineTri3", {19.0f, 20.0f}, 1.0f / 7.0f},
    {L"MineTri4", {26.0f, 17.0f}, 1.0f / 7.0f}, {L"MineTri5", {18.0f, 33.0f}, 0.0f},
};

} // namespace

Mine::Mine(const TwoFloats& position) : position(position) {
    buildShards(shards, pieces, position);
}

// appear, dead and selected keep their defaults, so the copy must arm again before it can hurt
// anything.
Mine::Mine(const Mine& other)
    : Collidable(), position(other.position), shards(copyShards(other.shards)) {}

Mine::~Mine() {
    burstShardsFrom(shards, position);
}

const std::wstring& Mine::getType() const {
    static const std::wstring type = L"Mine";
    return type;
}

void Mine::collide(const std::wstring& otherType, const TwoFloats* /*otherPosition*/) {
    if (otherType == L"Player" || otherType == L"Enemy") {
        dead = true;
    }
}

void Mine::draw(Drawer& drawer) {
    drawShardsNearArea(shards, drawer, appear, position);
    // Mines have no update, so an off-screen mine still arms here.
    if (appear < 1.0f) {
        // Takes about a hundred draws. This stands outside the visibility test inside
        // drawShardsNearArea().
        advanceAppear(appear);
    }
}

void Mine::moveBy(const TwoFloats& delta) {
    position = position + delta;
    // Shards store absolute positions and would stay behind otherwise.
    placeShards(shards, position);
}

void Mine::flash() {
    flashShards(shards);
}

void Mine::select() {
    tintShardsSelected(shards);
    selected = true;
}

void Mine::kill() {
    dead = true;
}
