/*
 * Builds property-list and atlas texts, with point and rect both relying on number so that
 * coordinates round alike.
 */
#include "assets/TextFormat.h"

#include <cmath>
#include <cstdio>

namespace assetgen {

std::string TextFormat::number(double v) {
    double r = std::round(v * 10000.0) / 10000.0;
    if (r == 0) r = 0;  // no "-0"
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", r);
    std::string s(buf);
    while (!s.empty() && s.back() == '0') s.pop_back();
    // The loop above stops at the dot, so "100.0000" becomes "100." and then "100", keeping its
    // own zeros.
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

std::string TextFormat::point(double x, double y) { return "{" + number(x) + "," + number(y) + "}"; }

std::string TextFormat::rect(double x, double y, double w, double h) {
    return "{" + point(x, y) + "," + point(w, h) + "}";
}

std::string TextFormat::join(const std::vector<std::string>& items, const std::string& sep) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += sep;
        out += items[i];
    }
    return out;
}

}  // namespace assetgen
