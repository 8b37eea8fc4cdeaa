/*
 * Wraps one JSON object of a recipe with typed readers and a text that says where it stands, for
 * error messages. The readers look keys up through member, which records the name; finish then
 * rejects keys that nobody asked for. A missing optional key gives the fallback or an empty list,
 * while a present value of the wrong type throws RecipeError.
 */
#include "assets/RecipeObject.h"

#include <cctype>

#include "assets/RecipeError.h"

namespace assetgen {

// Keeps the address of the value, not a copy, so the JSON document must outlive this object.
RecipeObject::RecipeObject(const rapidjson::Value& value, std::string where)
    : _value(&value), _where(std::move(where)) {
    if (!value.IsObject()) fail("must be an object");
}

// Does not return. The readers rely on this: they call the typed getters right after a failed
// check would have thrown.
void RecipeObject::fail(const std::string& message) const { throw RecipeError(_where + ": " + message); }

const rapidjson::Value* RecipeObject::member(const char* key) const {
    // Recorded before the lookup and even though the method is const, so reading a key has a
    // lasting effect on what finish accepts.
    _read.insert(key);
    auto it = _value->FindMember(key);
    return it == _value->MemberEnd() ? nullptr : &it->value;
}

// Doesn't record the key: one that is tested here but not read still counts as unknown in finish.
bool RecipeObject::has(const char* key) const { return _value->HasMember(key); }

const rapidjson::Value* RecipeObject::raw(const char* key) const { return member(key); }

std::string RecipeObject::str(const char* key, const std::string& fallback) const {
    const rapidjson::Value* v = member(key);
    if (!v) return fallback;
    if (!v->IsString()) fail(std::string("'") + key + "' must be a string");
    return std::string(v->GetString(), v->GetStringLength());
}

std::string RecipeObject::requiredStr(const char* key) const {
    // Tested apart from the empty case below, because str would turn a missing key into the same
    // empty string.
    if (!has(key)) fail(std::string("'") + key + "' is missing");
    std::string s = str(key, "");
    if (s.empty()) fail(std::string("'") + key + "' must not be empty");
    return s;
}

double RecipeObject::num(const char* key, double fallback) const {
    const rapidjson::Value* v = member(key);
    if (!v) return fallback;
    if (!v->IsNumber()) fail(std::string("'") + key + "' must be a number");
    return v->GetDouble();
}

int RecipeObject::integer(const char* key, int fallback) const {
    const rapidjson::Value* v = member(key);
    if (!v) return fallback;
    // A number written as 3.0 is a double to rapidjson and is refused, as is a value outside the
    // range of int.
    if (!v->IsInt()) fail(std::string("'") + key + "' must be a whole number");
    return v->GetInt();
}

bool RecipeObject::boolean(const char* key, bool fallback) const {
    const rapidjson::Value* v = member(key);
    if (!v) return fallback;
    if (!v->IsBool()) fail(std::string("'") + key + "' must be true or false");
    return v->GetBool();
}

std::vector<double> RecipeObject::nums(const char* key, size_t count, const std::vector<double>& fallback) const {
    const rapidjson::Value* v = member(key);
    // The fallback is returned without a check against `count`, so callers that index the result
    // must pass one of the right length.
    if (!v) return fallback;
    std::vector<double> out = numList(key);
    if (out.size() != count) fail(std::string("'") + key + "' must hold " + std::to_string(count) + " numbers");
    return out;
}

std::vector<double> RecipeObject::numList(const char* key) const {
    const rapidjson::Value* v = member(key);
    std::vector<double> out;
    // An absent key and an empty list look the same to the caller.
    if (!v) return out;
    if (!v->IsArray()) fail(std::string("'") + key + "' must be a list of numbers");
    for (const auto& e : v->GetArray()) {
        if (!e.IsNumber()) fail(std::string("'") + key + "' must be a list of numbers");
        out.push_back(e.GetDouble());
    }
    return out;
}

std::vector<std::string> RecipeObject::strList(const char* key) const {
    const rapidjson::Value* v = member(key);
    std::vector<std::string> out;
    if (!v) return out;
    if (!v->IsArray()) fail(std::string("'") + key + "' must be a list of strings");
    for (const auto& e : v->GetArray()) {
        if (!e.IsString()) fail(std::string("'") + key + "' must be a list of strings");
        out.emplace_back(e.GetString(), e.GetStringLength());
    }
    return out;
}

std::vector<int> RecipeObject::intList(const char* key) const {
    const rapidjson::Value* v = member(key);
    std::vector<int> out;
    if (!v) return out;
    if (!v->IsArray()) fail(std::string("'") + key + "' must be a list of whole numbers");
    for (const auto& e : v->GetArray()) {
        if (!e.IsInt()) fail(std::string("'") + key + "' must be a list of whole numbers");
        out.push_back(e.GetInt());
    }
    return out;
}

Rgba RecipeObject::parseColor(const rapidjson::Value& v, const std::string& where) {
    // Throws in spite of its return type, which just lets the checks below write "return bad()".
    auto bad = [&where]() -> Rgba {
        throw RecipeError(where + ": a colour is \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)] with 0..255");
    };
    if (v.IsString()) {
        std::string s(v.GetString(), v.GetStringLength());
        if (s.size() != 7 && s.size() != 9) return bad();
        if (s[0] != '#') return bad();
        // Needed before stoul, which would accept a sign or leading space and report other errors
        // with its own exceptions.
        for (size_t i = 1; i < s.size(); ++i) {
            if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return bad();
        }
        unsigned vals[4] = {0, 0, 0, 255};
        // "#ff800040" gives 255, 128, 0, 64. Six digits fill three values and leave alpha at 255.
        for (size_t i = 0; i < (s.size() - 1) / 2; ++i)
            vals[i] = static_cast<unsigned>(std::stoul(s.substr(1 + i * 2, 2), nullptr, 16));
        return Rgba(static_cast<uint8_t>(vals[0]), static_cast<uint8_t>(vals[1]), static_cast<uint8_t>(vals[2]),
                    static_cast<uint8_t>(vals[3]));
    }
    if (v.IsArray() && (v.Size() == 3 || v.Size() == 4)) {
        int c[4] = {0, 0, 0, 255};
        for (rapidjson::SizeType i = 0; i < v.Size(); ++i) {
            // The range is checked before the narrowing to 8 bits, where 256 would turn into 0.
            if (!v[i].IsInt() || v[i].GetInt() < 0 || v[i].GetInt() > 255) return bad();
            c[i] = v[i].GetInt();
        }
        return Rgba(static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2]),
                    static_cast<uint8_t>(c[3]));
    }
    return bad();
}

Rgba RecipeObject::color(const char* key, const Rgba& fallback) const {
    const rapidjson::Value* v = member(key);
    if (!v) return fallback;
    return parseColor(*v, _where + ": '" + key + "'");
}

Shape RecipeObject::shape(const char* key, Shape fallback) const {
    std::string name = str(key, "");
    // An empty name counts as not given and yields the fallback, not an error.
    if (name.empty()) return fallback;
    Shape s;
    if (!Canvas::shapeFromName(name, s)) {
        fail("unknown shape '" + name +
             "' (none, rect, roundrect, circle, ring, frame, triangle, diamond, star, dot, glow)");
    }
    return s;
}

RecipeObject RecipeObject::object(const char* key) const {
    const rapidjson::Value* v = member(key);
    if (!v) fail(std::string("'") + key + "' is missing");
    // The child reads a different JSON object, so its keys need a finish call of their own; the
    // parent's covers just the name of the child.
    return RecipeObject(*v, _where + "." + key);
}

std::vector<RecipeObject> RecipeObject::objects(const char* key) const {
    const rapidjson::Value* v = member(key);
    std::vector<RecipeObject> out;
    if (!v) return out;
    if (!v->IsArray()) fail(std::string("'") + key + "' must be a list of objects");
    rapidjson::SizeType i = 0;
    for (const auto& e : v->GetArray()) {
        // The index goes into the place text, so an error in the third node reads "nodes[2]". An
        // element that isn't an object fails in the constructor.
        out.emplace_back(e, _where + "." + key + "[" + std::to_string(i++) + "]");
    }
    return out;
}

// Lists the names without recording them as read, so a caller that walks them still has to read or
// check each one.
std::vector<std::string> RecipeObject::keys() const {
    std::vector<std::string> out;
    for (const auto& m : _value->GetObject()) out.emplace_back(m.name.GetString(), m.name.GetStringLength());
    return out;
}

// Call it after the last read, or a valid key not yet asked for is reported. It stops at the first
// unknown key, so a misspelt option fails the build and doesn't quietly fall back to its default.
void RecipeObject::finish() const {
    for (const auto& m : _value->GetObject()) {
        std::string k(m.name.GetString(), m.name.GetStringLength());
        if (!_read.count(k)) fail("unknown key '" + k + "'");
    }
}

}  // namespace assetgen
