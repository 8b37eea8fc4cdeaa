#include "framework/graphics/FixtureDef.h"

FixtureDef::FixtureDef() = default;

FixtureDef::~FixtureDef() {
    // Unlinks the list one entry at a time: no recursion however long it is.
    std::unique_ptr<FixtureDef> rest = std::move(next);
    while (rest) rest = std::move(rest->next);
    delete fixture.shape;
}
