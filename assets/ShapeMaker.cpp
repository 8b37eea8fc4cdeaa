/*
 * Turns a recipe entry into one property list of physics bodies for each path the entry expands
 * to. Each body collects fixtures from its 'fixtures' list and from the 'box' and 'circle'
 * shorthands, and the three sources add up rather than replace each other. Bad input ends in
 * `fail()` on the nearest recipe object, so the message names the place. The finished tree goes to
 * the generator's pack as text, under the path.
 */
#include "assets/ShapeMaker.h"

#include <cmath>

#include "assets/Generator.h"
#include "assets/RecipeObject.h"
#include "assets/TextFormat.h"
#include "engine/base/Value.h"
#include "engine/platform/PropertyList.h"

namespace assetgen {

namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

// Checks one polygon and converts it. The coordinates are kept twice: as formatted points for the
// output and as plain numbers for the area check. `where` only serves to name the fixture in
// errors.
Value polygonValue(const RecipeObject& where, const rapidjson::Value& poly) {
    if (!poly.IsArray() || poly.Size() < 3 || poly.Size() > 8) where.fail("a polygon has 3 to 8 points [x, y]");
    ValueVector points;
    double area = 0;
    std::vector<std::pair<double, double>> pts;
    for (const auto& p : poly.GetArray()) {
        if (!p.IsArray() || p.Size() != 2 || !p[0].IsNumber() || !p[1].IsNumber()) where.fail("a point is [x, y]");
        pts.emplace_back(p[0].GetDouble(), p[1].GetDouble());
        points.emplace_back(TextFormat::point(p[0].GetDouble(), p[1].GetDouble()));
    }
    for (size_t i = 0; i < pts.size(); ++i) {
        const auto& a = pts[i];
        const auto& b = pts[(i + 1) % pts.size()];
        // Shoelace sum, twice the signed area. For (0,0), (4,0), (0,4) it is 16, so the area is 8.
        // The sign depends on the winding, hence the `fabs` below: both directions pass.
        area += a.first * b.second - b.first * a.second;
    }
    if (std::fabs(area) / 2 < 1.0) where.fail("a polygon must enclose an area (at least one square pixel)");
    return Value(points);
}

// Material and filter values shared by every fixture type. For the shorthands `f` is the body
// itself, so a body may carry "density" and the like only beside 'box' or 'circle'; otherwise
// those keys stay unread and `body.finish()` rejects them.
ValueMap fixtureBase(const RecipeObject& f, const std::string& type) {
    ValueMap m;
    m["fixture_type"] = Value(type);
    m["density"] = Value(f.num("density", 1.0));
    m["friction"] = Value(f.num("friction", 0.5));
    m["restitution"] = Value(f.num("restitution", 0.0));
    m["isSensor"] = Value(f.boolean("sensor", false));
    m["filter_categoryBits"] = Value(f.integer("category", 1));
    m["filter_maskBits"] = Value(f.integer("mask", 65535));
    m["filter_groupIndex"] = Value(f.integer("group", 0));
    m["userdataCbValue"] = Value(f.integer("value", 0));
    return m;
}

// Corners around the origin, starting at (-w/2, -h/2): a 32 x 16 box gives (-16,-8), (16,-8),
// (16,8), (-16,8).
ValueVector rectangle(double w, double h) {
    ValueVector poly;
    poly.emplace_back(TextFormat::point(-w / 2, -h / 2));
    poly.emplace_back(TextFormat::point(w / 2, -h / 2));
    poly.emplace_back(TextFormat::point(w / 2, h / 2));
    poly.emplace_back(TextFormat::point(-w / 2, h / 2));
    return poly;
}

}  // namespace

void ShapeMaker::build(const RecipeObject& entry, Generator& gen) {
    for (const std::string& path : Generator::expandPaths(entry)) {
        double ptm = entry.num("ptm", 32.0);
        if (ptm <= 0) entry.fail("'ptm' (pixels a metre) must be above 0");
        ValueMap bodies;
        for (const RecipeObject& body : entry.objects("bodies")) {
            for (const std::string& name : Generator::expandPattern(body, body.requiredStr("name"))) {
                ValueVector fixtures;
                // The fixture objects are read afresh for each expanded name, so each pass has its
                // own record of read keys for `finish()`.
                for (const RecipeObject& f : body.objects("fixtures")) {
                    std::string type = f.str("type", "POLYGON");
                    ValueMap m = fixtureBase(f, type);
                    if (type == "POLYGON") {
                        ValueVector polys;
                        const rapidjson::Value* list = f.raw("polygons");
                        if (!list || !list->IsArray() || list->Empty()) f.fail("a POLYGON fixture needs 'polygons'");
                        for (const auto& poly : list->GetArray()) polys.push_back(polygonValue(f, poly));
                        m["polygons"] = Value(polys);
                    } else if (type == "CIRCLE") {
                        // A missing radius reads as 0 and so fails the same check as a bad one.
                        double r = f.num("radius", 0);
                        if (r <= 0) f.fail("a CIRCLE fixture needs a 'radius' above 0");
                        std::vector<double> c = f.nums("center", 2, {0, 0});
                        ValueMap circle;
                        circle["radius"] = Value(r);
                        circle["position"] = Value(TextFormat::point(c[0], c[1]));
                        m["circle"] = Value(circle);
                    }
                    // Any other type is written with its material only: the loader skips it.
                    f.finish();
                    fixtures.emplace_back(m);
                }
                // Shorthands: a centred box or circle with default material.
                std::vector<double> box = body.nums("box", 2, {});
                // The empty fallback stands for "no box given".
                if (!box.empty()) {
                    ValueMap m = fixtureBase(body, "POLYGON");
                    ValueVector polys;
                    polys.emplace_back(rectangle(box[0], box[1]));
                    m["polygons"] = Value(polys);
                    fixtures.emplace_back(m);
                }
                // 0 or less counts as no circle; if nothing else gave a fixture, the check below
                // fails the body.
                double radius = body.num("circle", 0);
                if (radius > 0) {
                    ValueMap m = fixtureBase(body, "CIRCLE");
                    ValueMap circle;
                    circle["radius"] = Value(radius);
                    circle["position"] = Value(TextFormat::point(0, 0));
                    m["circle"] = Value(circle);
                    fixtures.emplace_back(m);
                }
                if (fixtures.empty()) body.fail("a body needs 'fixtures', 'box' or 'circle'");
                std::vector<double> anchor = body.nums("anchor", 2, {0.5, 0.5});
                ValueMap b;
                b["anchorpoint"] = Value(TextFormat::point(anchor[0], anchor[1]));
                b["fixtures"] = Value(fixtures);
                // Catches repeats within one name pattern as well as between entries, which would
                // otherwise overwrite a body silently.
                if (bodies.count(name)) body.fail("body '" + name + "' is defined twice");
                bodies[name] = Value(b);
            }
            body.finish();
        }
        if (bodies.empty()) entry.fail("'bodies' must name at least one body");
        ValueMap meta;
        meta["format"] = Value(1);
        meta["ptm_ratio"] = Value(ptm);
        ValueMap root;
        root["metadata"] = Value(meta);
        root["bodies"] = Value(bodies);
        gen.pack().addText(path, engine::PropertyList::write(Value(root)), entry.where() + " (" + path + ")");
    }
    // Must follow the loop, since 'ptm' and 'bodies' are read inside it.
    entry.finish();
}

}  // namespace assetgen
