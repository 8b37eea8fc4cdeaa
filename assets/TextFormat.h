#pragma once
#include <string>
#include <vector>

namespace assetgen {

// Number and point texts of the property-list and atlas formats.
class TextFormat {
public:
    // At most 4 decimals, no trailing zeros: 2 -> "2", 0.25 -> "0.25", -1.5 -> "-1.5".
    static std::string number(double v);
    // "{x,y}"
    static std::string point(double x, double y);
    // "{{x,y},{w,h}}"
    static std::string rect(double x, double y, double w, double h);
    // Items joined by `sep`.
    static std::string join(const std::vector<std::string>& items, const std::string& sep);
};

}  // namespace assetgen
