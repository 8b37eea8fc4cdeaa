/*
 * Appending walks the owned chain to its empty tail, so file order is kept.
 */
#include "framework/graphics/BodyDef.h"

#include "framework/graphics/FixtureDef.h"

BodyDef::BodyDef() : anchorPoint(0.0f, 0.0f) {}

BodyDef::~BodyDef() = default;

void BodyDef::append(std::unique_ptr<FixtureDef> def) {
    std::unique_ptr<FixtureDef>* slot = &fixtures;
    while (*slot) slot = &(*slot)->next;
    *slot = std::move(def);
}
