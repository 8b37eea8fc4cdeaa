/*
 * Parses brace-delimited geometry text into points, sizes and rectangles. One scanner collects the
 * numbers, and each public function asks it for an exact count and returns zero if it fails.
 */
#include "engine/math/Geometry.h"

#include <cstdlib>
#include <vector>

namespace engine {

namespace {
// Reads the numbers of a brace expression in order; false when the braces
// do not balance or a number is missing.
bool readNumbers(const std::string& s, size_t expected, std::vector<float>& out) {
    int depth = 0;
    size_t i = 0;
    out.clear();
    bool sawBrace = false;
    while (i < s.size()) {
        char ch = s[i];
        if (ch == '{') { ++depth; sawBrace = true; ++i; continue; }
        // A closing brace before its opening one fails at once, even if the totals would balance.
        if (ch == '}') { if (--depth < 0) return false; ++i; continue; }
        // Commas count as plain separators and nesting is not compared, so "{{1,2},{3,4}}" and
        // "{1,2,3,4}" yield the same four numbers.
        if (ch == ',' || ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r') { ++i; continue; }
        const char* start = s.c_str() + i;
        char* end = nullptr;
        float v = std::strtof(start, &end);
        // No characters consumed means no number here; without this exit the loop would never
        // advance.
        if (end == start) return false;
        out.push_back(v);
        i += static_cast<size_t>(end - start);
    }
    return sawBrace && depth == 0 && out.size() == expected;
}
}  // namespace

Vec2 PointFromString(const std::string& text) {
    std::vector<float> n;
    if (!readNumbers(text, 2, n)) return Vec2::ZERO;
    return Vec2(n[0], n[1]);
}

Size SizeFromString(const std::string& text) {
    std::vector<float> n;
    if (!readNumbers(text, 2, n)) return Size::ZERO;
    return Size(n[0], n[1]);
}

Rect RectFromString(const std::string& text) {
    std::vector<float> n;
    if (!readNumbers(text, 4, n)) return Rect::ZERO;
    return Rect(n[0], n[1], n[2], n[3]);
}

}  // namespace engine
