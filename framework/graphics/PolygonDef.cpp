/*
 * Keeps an outline's polygons as an owned list, with deep copies that carry neither binding nor
 * template.
 */
#include "framework/graphics/PolygonDef.h"

int PolygonDef::copyTimes = 0;

PolygonDef::PolygonDef() : position(0.0f, 0.0f) {}

PolygonDef::~PolygonDef() = default;

void PolygonDef::append(std::unique_ptr<MulPolygon> polygon) {
    // Walking the owning pointers themselves lets an empty list need no special case.
    std::unique_ptr<MulPolygon>* slot = &polygons;
    while (*slot) slot = &(*slot)->next;
    *slot = std::move(polygon);
}

std::unique_ptr<PolygonDef> PolygonDef::copyAs(const std::string& newName) const {
    auto copy = std::make_unique<PolygonDef>();
    copy->name = newName;
    if (polygons) copy->polygons = polygons->copyList();
    return copy;
}
