/*
 * Builds rapidjson values piece by piece and prints them as text or bytes. The add overloads turn
 * their argument into a value and end in one AddMember call, so keys print in the order they were
 * added. New strings are stored through the caller's allocator, which must outlive the value.
 */
#include "assets/JsonText.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>

namespace assetgen {

std::string JsonText::pretty(const Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 2);
    // Further decimals are cut off, not rounded: 1.23456 prints as 1.2345.
    writer.SetMaxDecimalPlaces(4);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

std::string JsonText::compact(const Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.SetMaxDecimalPlaces(4);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::vector<unsigned char> JsonText::bytes(const Value& value) {
    std::string s = pretty(value);
    return std::vector<unsigned char>(s.begin(), s.end());
}

JsonText::Value JsonText::string(const std::string& s, Allocator& a) {
    Value v;
    v.SetString(s.c_str(), static_cast<rapidjson::SizeType>(s.size()), a);
    return v;
}

JsonText::Value JsonText::number(double v) {
    // The 2e9 limit keeps the cast within int. 3.0 becomes 3, while 2.5 and 3e9 stay doubles.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 2e9) return Value(static_cast<int>(v));
    return Value(v);
}

// The key is copied and the value moved in. AddMember does not look for an existing key, so adding
// one twice gives two members.
void JsonText::add(Value& obj, const char* key, Value value, Allocator& a) { obj.AddMember(Value(key, a), value, a); }
void JsonText::add(Value& obj, const char* key, const std::string& value, Allocator& a) {
    add(obj, key, string(value, a), a);
}
// Without this overload a string literal would convert to bool and pick that version. The pointer
// must not be null.
void JsonText::add(Value& obj, const char* key, const char* value, Allocator& a) { add(obj, key, string(value, a), a); }
void JsonText::add(Value& obj, const char* key, double value, Allocator& a) { add(obj, key, number(value), a); }
void JsonText::add(Value& obj, const char* key, int value, Allocator& a) { add(obj, key, Value(value), a); }
void JsonText::add(Value& obj, const char* key, bool value, Allocator& a) { add(obj, key, Value(value), a); }

}  // namespace assetgen
