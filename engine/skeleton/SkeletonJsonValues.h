#pragma once
// Look-ups on a parsed JSON document for the skeleton reader: keys compared without regard to
// ASCII case (first match wins), typed values with defaults, only the literal true as true.
#include <rapidjson/document.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace engine {
namespace skeleton {

// A colour "rrggbbaa" or "rrggbb" (alpha 1); false for anything else.
bool parseSkeletonColor(const char* s, Color4F& out);
namespace jsonvalues {

using Value = rapidjson::Value;

inline bool keyEquals(const Value& name, const char* key, size_t keyLength) {
    if (name.GetStringLength() != keyLength) return false;
    const char* s = name.GetString();
    for (size_t i = 0; i < keyLength; ++i) {
        char a = s[i], b = key[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

// The member of an object with this key of `length` bytes, or null (also for non-objects).
inline const Value* member(const Value& object, const char* key, size_t length) {
    if (!object.IsObject()) return nullptr;
    for (auto m = object.MemberBegin(); m != object.MemberEnd(); ++m) {
        if (keyEquals(m->name, key, length)) return &m->value;
    }
    return nullptr;
}

// Key literals: their length is known when compiled.
template <size_t N>
inline const Value* member(const Value& object, const char (&key)[N]) {
    return member(object, key, N - 1);
}

inline const Value* member(const Value& object, const std::string& key) {
    return member(object, key.c_str(), key.size());
}

inline float toFloat(const Value& v, float defaultValue) {
    if (v.IsNumber()) return static_cast<float>(v.GetDouble());
    if (v.IsBool()) return v.IsTrue() ? 1.0f : 0.0f;
    return defaultValue;
}

template <size_t N>
inline float getFloat(const Value& object, const char (&key)[N], float defaultValue) {
    const Value* v = member(object, key);
    return v && v->IsNumber() ? static_cast<float>(v->GetDouble()) : defaultValue;
}

// The same for a key known only when running.
inline float getFloatByName(const Value& object, const char* key, float defaultValue) {
    const Value* v = member(object, key, std::strlen(key));
    return v && v->IsNumber() ? static_cast<float>(v->GetDouble()) : defaultValue;
}

template <size_t N>
inline int getInt(const Value& object, const char (&key)[N], int defaultValue) {
    const Value* v = member(object, key);
    if (!v || !v->IsNumber()) return defaultValue;
    if (v->IsInt()) return v->GetInt();
    const double d = v->GetDouble();
    if (!(d > -2147483648.0 && d < 2147483648.0)) return defaultValue;
    return static_cast<int>(d);
}

// The string, or `defaultValue` when absent or of another kind.
template <size_t N>
inline const char* getString(const Value& object, const char (&key)[N], const char* defaultValue) {
    const Value* v = member(object, key);
    return v && v->IsString() ? v->GetString() : defaultValue;
}

template <size_t N>
inline bool getBool(const Value& object, const char (&key)[N], bool defaultValue) {
    const Value* v = member(object, key);
    if (!v) return defaultValue;
    return v->IsTrue();
}

// Every element of a number array; false for anything else.
inline bool getFloats(const Value* array, std::vector<float>& out) {
    out.clear();
    if (!array || !array->IsArray()) return false;
    out.reserve(array->Size());
    for (const Value& v : array->GetArray()) {
        if (!v.IsNumber()) return false;
        out.push_back(static_cast<float>(v.GetDouble()));
    }
    return true;
}

inline bool getInts(const Value* array, std::vector<int>& out) {
    out.clear();
    if (!array || !array->IsArray()) return false;
    out.reserve(array->Size());
    for (const Value& v : array->GetArray()) {
        if (!v.IsNumber()) return false;
        const double d = v.GetDouble();
        out.push_back(v.IsInt() ? v.GetInt() : (d > -2147483648.0 && d < 2147483648.0 ? static_cast<int>(d) : -1));
    }
    return true;
}

}  // namespace jsonvalues
}  // namespace skeleton
}  // namespace engine
