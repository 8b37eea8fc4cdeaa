#pragma once
#include <string>
#include <utility>
#include <vector>

#include "GraphicsTestSupport.h"
#include "engine/base/Value.h"
#include "engine/platform/PropertyList.h"

// Builders of physics-shape property lists in the editor's Box2D export layout, written the way
// the asset generator writes them (through the engine's property-list writer).
namespace shapefile {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

using Points = std::vector<std::pair<double, double>>;

inline std::string number(double v) {
    char buf[64];
    snprintf(buf, sizeof(buf), "%g", v);
    return buf;
}

inline Value point(double x, double y) { return Value("{" + number(x) + "," + number(y) + "}"); }

inline Value polygon(const Points& points) {
    ValueVector v;
    for (const auto& p : points) v.push_back(point(p.first, p.second));
    return Value(v);
}

// A fixture entry with the generator's material defaults.
inline ValueMap fixture(const std::string& type) {
    ValueMap m;
    m["fixture_type"] = Value(type);
    m["density"] = Value(1.0);
    m["friction"] = Value(0.5);
    m["restitution"] = Value(0.0);
    m["isSensor"] = Value(false);
    m["filter_categoryBits"] = Value(1);
    m["filter_maskBits"] = Value(65535);
    m["filter_groupIndex"] = Value(0);
    m["userdataCbValue"] = Value(0);
    return m;
}

inline ValueMap polygons(const std::vector<Points>& polys, ValueMap m = fixture("POLYGON")) {
    ValueVector list;
    for (const Points& p : polys) list.push_back(polygon(p));
    m["polygons"] = Value(list);
    return m;
}

inline ValueMap circle(double radius, double x, double y, ValueMap m = fixture("CIRCLE")) {
    ValueMap c;
    c["radius"] = Value(radius);
    c["position"] = point(x, y);
    m["circle"] = Value(c);
    return m;
}

inline ValueMap body(const std::vector<ValueMap>& fixtures, double ax = 0.5, double ay = 0.5) {
    ValueVector list;
    for (const ValueMap& f : fixtures) list.emplace_back(f);
    ValueMap b;
    b["anchorpoint"] = point(ax, ay);
    b["fixtures"] = Value(list);
    return b;
}

inline ValueMap file(const std::vector<std::pair<std::string, ValueMap>>& bodies, double ptm = 32.0) {
    ValueMap b;
    for (const auto& entry : bodies) b[entry.first] = Value(entry.second);
    ValueMap meta;
    meta["format"] = Value(1);
    meta["ptm_ratio"] = Value(ptm);
    ValueMap root;
    root["metadata"] = Value(meta);
    root["bodies"] = Value(b);
    return root;
}

// Writes the dictionary as a property list; returns the path.
inline std::string write(const std::string& path, const ValueMap& root) {
    graphicstest::writeFile(path, engine::PropertyList::write(Value(root)));
    return path;
}

}  // namespace shapefile
