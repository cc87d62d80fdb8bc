#pragma once

#include "arena/Collidable.h"
#include "helper/Floats.h"

class Drawer;

// A token that lends the player a clipboard command: kind 0 clipboard, 1 undo, 2 select all.
class Pickup : public Collidable {
public:
    explicit Pickup(const TwoFloats& position);

    float getRadius() const override { return 32.0f; }
    const TwoFloats* getPosition() const override { return &position; }
    const std::wstring& getType() const override;
    void collide(const std::wstring& otherType, const TwoFloats* otherPosition) override;
    bool isIntangible() const override { return false; }

    // "clipboard", "undo" or "select-all", for the debug log.
    static const wchar_t* kindName(int kind);

    // Also turns the ring, one step per drawn frame.
    void draw(Drawer& drawer);

    int kind = 0;
    TwoFloats position;
    bool collected = false;
    float ringRotation = 0.0f;
};
