#pragma once
#include <rapidjson/document.h>

#include <set>
#include <string>
#include <vector>

#include "assets/Canvas.h"

namespace assetgen {

// Read access to one JSON object of a recipe, with the recipe's defaults and
// errors that name where they are ("recipes/base.json: pictures[2]: ...").
// Every key read is remembered, so `finish()` can reject keys nobody reads
// (a misspelt key is an error, not a silent default).
class RecipeObject {
public:
    RecipeObject(const rapidjson::Value& value, std::string where);

    const std::string& where() const { return _where; }
    bool has(const char* key) const;
    [[noreturn]] void fail(const std::string& message) const;

    std::string str(const char* key, const std::string& fallback) const;
    std::string requiredStr(const char* key) const;
    double num(const char* key, double fallback) const;
    int integer(const char* key, int fallback) const;
    bool boolean(const char* key, bool fallback) const;
    // A list of exactly `count` numbers, or `fallback` when absent.
    std::vector<double> nums(const char* key, size_t count, const std::vector<double>& fallback) const;
    // A number list of any length (empty when absent).
    std::vector<double> numList(const char* key) const;
    std::vector<std::string> strList(const char* key) const;
    std::vector<int> intList(const char* key) const;
    // "#rrggbb", "#rrggbbaa", [r, g, b] or [r, g, b, a].
    Rgba color(const char* key, const Rgba& fallback) const;
    bool hasColor(const char* key) const { return has(key); }
    Shape shape(const char* key, Shape fallback) const;

    // A required sub-object, an optional one (null value when absent), and arrays of objects.
    RecipeObject object(const char* key) const;
    std::vector<RecipeObject> objects(const char* key) const;
    // The raw value (null when absent); marks the key as read.
    const rapidjson::Value* raw(const char* key) const;
    // Member names in document order (for objects used as maps).
    std::vector<std::string> keys() const;

    // Throws when the object holds a key that was never read.
    void finish() const;

    static Rgba parseColor(const rapidjson::Value& v, const std::string& where);

private:
    const rapidjson::Value* member(const char* key) const;

    const rapidjson::Value* _value;
    std::string _where;
    mutable std::set<std::string> _read;
};

}  // namespace assetgen
