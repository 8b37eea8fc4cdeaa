// Path property lists: cubic Bezier paths drawn in an editor, read into point
// lists and move actions.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"
#include "framework/bridge/KivUtils.h"

using engine::Vec2;

namespace {

using PathPoint = KivUtils::BezierPathPoint;

// "{x,y}" into x and y; a text without a comma leaves both as they are.
Vec2 readPoint(const std::string& text, Vec2 current) {
    // current is the caller's value by copy, so it serves both as the fallback and as the result.
    KivUtils::parsePositionCString(text.c_str(), current.x, current.y);
    return current;
}

// "anchor|in|out"; a handle that is not there is its anchor.
PathPoint readPathPoint(const std::string& entry) {
    PathPoint p;
    const size_t bar1 = entry.find('|');
    // Without a bar, bar1 is npos and substr takes the whole entry as the anchor.
    p.anchor = readPoint(entry.substr(0, bar1), Vec2());
    p.in = p.anchor;
    p.out = p.anchor;
    if (bar1 == std::string::npos) return p;
    const size_t bar2 = entry.find('|', bar1 + 1);
    // "{10,20}|{15,25}" has no second bar: in becomes (15,25) and out stays at the anchor (10,20).
    p.in = readPoint(entry.substr(bar1 + 1, bar2 == std::string::npos ? std::string::npos : bar2 - bar1 - 1),
                     p.anchor);
    if (bar2 == std::string::npos) return p;
    const size_t bar3 = entry.find('|', bar2 + 1);
    // A third bar ends the out handle; text after it is ignored.
    p.out = readPoint(entry.substr(bar2 + 1, bar3 == std::string::npos ? std::string::npos : bar3 - bar2 - 1), p.in);
    return p;
}

// The file's "points" and the index lists of its "curves".
void readPathFile(const std::string& file, std::vector<PathPoint>& points, std::vector<std::vector<int>>& curves) {
    const engine::ValueMap dict = engine::FileUtils::getInstance()->getValueMapFromFile(file);
    auto pointsIt = dict.find("points");
    auto curvesIt = dict.find("curves");
    // Both keys are needed. If one is missing, both lists stay empty and the readers return no
    // curves.
    if (pointsIt == dict.end() || curvesIt == dict.end()) return;
    for (const engine::Value& v : pointsIt->second.asValueVector()) points.push_back(readPathPoint(v.asString()));
    for (const engine::Value& v : curvesIt->second.asValueVector()) {
        std::vector<int> indices;
        // Indices are stored as written, with no range check here; the readers test them with
        // isIndexOf.
        KivUtils::parseIntString(v.asString().c_str(), indices);
        curves.push_back(std::move(indices));
    }
}

bool isIndexOf(int index, const std::vector<PathPoint>& points) {
    return index >= 0 && static_cast<size_t>(index) < points.size();
}

// Cubic Bezier point for t from 0 to 1, where p0 and p3 are the ends and the four weights add up
// to 1. At t = 0.5 they are 0.125, 0.375, 0.375 and 0.125, so x values 0, 0, 10, 10 give 5.
Vec2 bezierAt(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float t) {
    const float u = 1.0f - t;
    const float a = powf(u, 3.0f);
    const float b = 3.0f * u * u * t;
    const float c = 3.0f * u * t * t;
    const float d = powf(t, 3.0f);
    return Vec2(a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y);
}

}  // namespace

std::vector<std::vector<KivUtils::BezierPathPoint>> KivUtils::preReadBezierPlist(const std::string& file) {
    std::vector<PathPoint> points;
    std::vector<std::vector<int>> curves;
    readPathFile(file, points, curves);
    std::vector<std::vector<PathPoint>> result;
    result.reserve(curves.size());
    for (const std::vector<int>& indices : curves) {
        std::vector<PathPoint> curve;
        for (int i : indices) {
            // An index outside the points is dropped, and its two neighbours become adjacent in
            // the curve. The curve itself is kept even when empty, so result positions match the
            // file's curve order.
            if (isIndexOf(i, points)) curve.push_back(points[static_cast<size_t>(i)]);
        }
        result.push_back(std::move(curve));
    }
    return result;
}

// Appends points of one segment to out in two passes: the first estimates the length with chords,
// the second samples at a step derived from it. For a straight, evenly spaced segment of length
// 100 with 10 segments and spacing 20, the estimate is 90, m is 4 and the points lie at 0, 25, 50
// and 75. The end point p3 is left to the caller.
void KivUtils::getPointVector(std::vector<Vec2>& out, const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3,
                              int spacing, int segments) {
    // One segment would only measure B(0) and give length 0, so two is the least; the spacing is a
    // divisor below and must not be 0.
    const int n = std::max(segments, 2);
    const int s = std::max(spacing, 1);
    const float step = 1.0f / static_cast<float>(n);
    // Chords up to B((n-1)/n): the estimate falls short of the curve by its last chord.
    float length = 0.0f;
    Vec2 q = p0;
    float t = 0.0f;
    for (int k = 0; k < n; ++k) {
        Vec2 b = bezierAt(p0, p1, p2, p3, t);
        length += q.distance(b);
        q = b;
        t += step;
    }
    const int m = static_cast<int>(length / static_cast<float>(s));
    // An estimate shorter than one spacing adds no point at all, and this return also keeps m from
    // being a zero divisor.
    if (m <= 0) return;
    const float dt = 1.0f / static_cast<float>(m);
    t = 0.0f;
    // The steps are equal in t, not in distance, so the spacing is an average: points lie closer
    // together where the curve moves slowly.
    for (int j = 0; j < m; ++j) {
        out.push_back(bezierAt(p0, p1, p2, p3, t));
        t += dt;
    }
}

std::vector<std::vector<Vec2>> KivUtils::readBezierPonitsFromPlist(const std::string& file, int spacing,
                                                                   int segments) {
    std::vector<std::vector<Vec2>> result;
    for (const std::vector<PathPoint>& curve : preReadBezierPlist(file)) {
        std::vector<Vec2> list;
        if (curve.size() >= 2) {
            for (size_t i = 0; i + 1 < curve.size(); ++i) {
                const PathPoint& p = curve[i];
                const PathPoint& q = curve[i + 1];
                // Each call starts at its own anchor and leaves out its end, so a joint between
                // two segments is not added twice.
                getPointVector(list, p.anchor, p.out, q.in, q.anchor, spacing, segments);
            }
            // Supplies the one end point that no segment adds. A curve of fewer than two points
            // gives an empty list, which still holds its place in the result.
            list.push_back(curve.back().anchor);
        }
        result.push_back(std::move(list));
    }
    return result;
}

// Builds one action list per curve: a Place at the first valid index, then a BezierTo for each
// later one, each taking the full duration. It reads the raw points instead of using
// preReadBezierPlist because the control points depend on positions in the file's list. With four
// points and indices 0,1,2,3,0 and closing set, the last move goes to point 0 and leaves along the
// out handle of point 3.
std::vector<engine::Vector<engine::FiniteTimeAction*>> KivUtils::readBezierActionPlist(const std::string& file,
                                                                                     float duration, bool closing) {
    std::vector<PathPoint> points;
    std::vector<std::vector<int>> curves;
    readPathFile(file, points, curves);
    std::vector<engine::Vector<engine::FiniteTimeAction*>> result;
    result.reserve(curves.size());
    const size_t n = points.size();
    for (const std::vector<int>& indices : curves) {
        engine::Vector<engine::FiniteTimeAction*> actions;
        bool placed = false;
        for (size_t j = 0; j < indices.size(); ++j) {
            // The j > 0 test keeps a single-entry curve from counting as its own closing move; it
            // becomes a Place.
            if (closing && j > 0 && j + 1 == indices.size()) {
                // Back to point 0; the index written here is not used.
                if (n == 0) continue;
                engine::BezierConfig config(points[0].anchor, points[n - 1].out, points[0].in);
                actions.pushBack(engine::BezierTo::create(duration, config));
                continue;
            }
            const int i = indices[j];
            if (!isIndexOf(i, points)) continue;
            const size_t at = static_cast<size_t>(i);
            // A flag is used rather than j == 0, since leading indices may have been skipped as
            // out of range.
            if (!placed) {
                actions.pushBack(engine::Place::create(points[at].anchor));
                placed = true;
                continue;
            }
            // The control point comes from the entry before the target in "points"
            // (before point 0: the last entry, as when closing).
            const PathPoint& before = points[at == 0 ? n - 1 : at - 1];
            engine::BezierConfig config(points[at].anchor, before.out, points[at].in);
            actions.pushBack(engine::BezierTo::create(duration, config));
        }
        result.push_back(std::move(actions));
    }
    return result;
}
