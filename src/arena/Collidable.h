#pragma once

#include "helper/Floats.h"

#include <string>

// What the play state sees of every arena object when it tests pairs for contact.
class Collidable {
public:
    virtual ~Collidable() = default;

    virtual float getRadius() const = 0;
    // The object's own position; callers keep the pointer to follow it as it moves.
    virtual const TwoFloats* getPosition() const = 0;
    virtual const std::wstring& getType() const = 0;
    // Told once per contact and frame, with the other side's type name and position.
    virtual void collide(const std::wstring& otherType, const TwoFloats* otherPosition) = 0;
    // While true the object takes no part in contact tests.
    virtual bool isIntangible() const = 0;
};
