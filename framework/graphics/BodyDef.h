#pragma once
#include <memory>

#include "engine/math/Vec2.h"

class FixtureDef;

// The fixtures of one named body, in file order, and the anchor point the editor stored for it.
class BodyDef {
public:
    BodyDef();
    // Destroys the fixture list.
    ~BodyDef();
    BodyDef(const BodyDef&) = delete;
    BodyDef& operator=(const BodyDef&) = delete;

    // Adds the definition at the end of the list.
    void append(std::unique_ptr<FixtureDef> def);

    // Head of the owned list; empty at creation.
    std::unique_ptr<FixtureDef> fixtures;
    // Fractions of the picture's width and height, as the file gives them.
    engine::Vec2 anchorPoint;
};
