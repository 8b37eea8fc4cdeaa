/*
 * Builds a path property list for each path of a recipe entry. Points from "points" and "nodes"
 * fill three parallel vectors, one for anchors and two for handles, and an index means the same
 * point in all three. The points are then written as text, and the curves refer to them by index.
 */
#include "assets/PathMaker.h"

#include "assets/Generator.h"
#include "assets/RecipeObject.h"
#include "assets/TextFormat.h"
#include "engine/base/Value.h"
#include "engine/platform/PropertyList.h"

namespace assetgen {

namespace {
struct P {
    double x = 0, y = 0;
};

// The size is tested before the elements are indexed, and fail throws, so the return sees exactly
// two numbers. `where` serves just to name the place in the error.
P readPoint(const RecipeObject& where, const rapidjson::Value& v) {
    if (!v.IsArray() || v.Size() != 2 || !v[0].IsNumber() || !v[1].IsNumber()) where.fail("a point is [x, y]");
    return P{v[0].GetDouble(), v[1].GetDouble()};
}
}  // namespace

void PathMaker::build(const RecipeObject& entry, Generator& gen) {
    for (const std::string& path : Generator::expandPaths(entry)) {
        std::vector<P> anchors, ins, outs;
        if (const rapidjson::Value* pts = entry.raw("points")) {
            if (!pts->IsArray() || pts->Size() < 2) entry.fail("'points' must list at least 2 points [x, y]");
            for (const auto& p : pts->GetArray()) anchors.push_back(readPoint(entry, p));
            const size_t n = anchors.size();
            for (size_t i = 0; i < n; ++i) {
                // An end point stands in for its own missing neighbour. For (0,0), (60,0),
                // (120,60) the middle offset is (20,10), giving handles (40,-10) and (80,10); the
                // first offset is (10,0).
                const P& prev = anchors[i == 0 ? 0 : i - 1];
                const P& next = anchors[i + 1 < n ? i + 1 : n - 1];
                P d{(next.x - prev.x) / 6, (next.y - prev.y) / 6};
                ins.push_back(P{anchors[i].x - d.x, anchors[i].y - d.y});
                outs.push_back(P{anchors[i].x + d.x, anchors[i].y + d.y});
            }
        }
        // Nodes are appended behind the points, so after three points the first node has index 3.
        // A handle left out falls on the anchor.
        for (const RecipeObject& node : entry.objects("nodes")) {
            const rapidjson::Value* a = node.raw("anchor");
            if (!a) node.fail("'anchor' is missing");
            P anchor = readPoint(node, *a);
            const rapidjson::Value* in = node.raw("in");
            const rapidjson::Value* out = node.raw("out");
            anchors.push_back(anchor);
            ins.push_back(in ? readPoint(node, *in) : anchor);
            outs.push_back(out ? readPoint(node, *out) : anchor);
            // The entry's own finish looks at its direct keys alone, so a misspelt key inside a
            // node has to be caught here.
            node.finish();
        }
        // A single node is enough, while "points" needs two. From here on size() - 1 can't wrap
        // below zero.
        if (anchors.empty()) entry.fail("a path needs 'points' or 'nodes'");

        engine::ValueVector points;
        for (size_t i = 0; i < anchors.size(); ++i) {
            points.emplace_back(TextFormat::point(anchors[i].x, anchors[i].y) + "|" +
                                TextFormat::point(ins[i].x, ins[i].y) + "|" + TextFormat::point(outs[i].x, outs[i].y));
        }
        engine::ValueVector curves;
        const rapidjson::Value* list = entry.raw("curves");
        if (list) {
            if (!list->IsArray() || list->Empty()) entry.fail("'curves' must list index lists");
            for (const auto& c : list->GetArray()) {
                if (!c.IsArray() || c.Empty()) entry.fail("a curve is a list of point indices");
                std::vector<std::string> idx;
                for (const auto& i : c.GetArray()) {
                    if (!i.IsInt() || i.GetInt() < 0 || static_cast<size_t>(i.GetInt()) >= anchors.size())
                        entry.fail("a curve index must name one of the points (0.." +
                                   std::to_string(anchors.size() - 1) + ")");
                    idx.push_back(std::to_string(i.GetInt()));
                }
                curves.emplace_back(TextFormat::join(idx, ","));
            }
        } else {
            // Without "curves" one curve runs through all points in order: four points give
            // "0,1,2,3".
            std::vector<std::string> idx;
            for (size_t i = 0; i < anchors.size(); ++i) idx.push_back(std::to_string(i));
            curves.emplace_back(TextFormat::join(idx, ","));
        }
        engine::ValueMap root;
        root["points"] = engine::Value(points);
        root["curves"] = engine::Value(curves);
        gen.pack().addText(path, engine::PropertyList::write(engine::Value(root)), entry.where() + " (" + path + ")");
    }
    entry.finish();
}

}  // namespace assetgen
