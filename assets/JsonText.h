#pragma once
#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace assetgen {

// Builds JSON documents in a fixed key order and prints them the same way every time.
class JsonText {
public:
    using Value = rapidjson::Value;
    using Allocator = rapidjson::Document::AllocatorType;

    // Two-space indented text with a final newline.
    static std::string pretty(const Value& value);
    // One line, no spaces (for JSON held in a string, such as a layout's custom property).
    static std::string compact(const Value& value);
    static std::vector<unsigned char> bytes(const Value& value);

    static Value string(const std::string& s, Allocator& a);
    // Adds `key` with `value` to the object `obj`.
    static void add(Value& obj, const char* key, Value value, Allocator& a);
    static void add(Value& obj, const char* key, const std::string& value, Allocator& a);
    static void add(Value& obj, const char* key, const char* value, Allocator& a);
    static void add(Value& obj, const char* key, double value, Allocator& a);
    static void add(Value& obj, const char* key, int value, Allocator& a);
    static void add(Value& obj, const char* key, bool value, Allocator& a);
    // A number that prints without a fraction when it is whole.
    static Value number(double v);
};

}  // namespace assetgen
