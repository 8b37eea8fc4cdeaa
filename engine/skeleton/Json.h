#pragma once
#include <cstddef>
#include <memory>
#include <string>

namespace engine {
namespace skeleton {

// One item of a parsed JSON text: a tree linked by first child and next sibling.
// The root item owns every item of its tree; free the tree with `Json::dispose(root)`.
// Keys are matched without regard to ASCII case and the first match wins.
// Parsing holds no global state and may run on any thread.
class Json {
public:
    enum Type { JSON_FALSE, JSON_TRUE, JSON_NULL, JSON_NUMBER, JSON_STRING, JSON_ARRAY, JSON_OBJECT };

    // Where and why a text did not parse.
    struct Error {
        size_t offset = 0;  // byte offset into the text
        std::string message;
    };

    // Parses `length` bytes of UTF-8 (a leading byte-order mark is skipped). Returns the root
    // item, owned by the caller, or null when the text is empty or malformed (then `error`,
    // when given, gets the position and the reason).
    static Json* parse(const char* text, size_t length, Error* error = nullptr);
    static Json* parse(const std::string& text, Error* error = nullptr);
    // Frees the tree of a root returned by `parse`; null is ignored.
    static void dispose(Json* root);

    Type getType() const { return _type; }
    bool isNumber() const { return _type == JSON_NUMBER; }
    bool isString() const { return _type == JSON_STRING; }
    bool isArray() const { return _type == JSON_ARRAY; }
    bool isObject() const { return _type == JSON_OBJECT; }
    bool isNull() const { return _type == JSON_NULL; }
    // The key of a member of an object ("" for array elements and the root).
    const std::string& getName() const { return _name; }
    Json* getChild() const { return _child; }
    Json* getNext() const { return _next; }
    // Number of children of an array or object.
    int getSize() const { return _size; }
    // Value of a string item ("" for other kinds).
    const std::string& getValueString() const { return _valueString; }
    // A number carries both; true reads 1 and false 0; other kinds read 0.
    int getValueInt() const { return _valueInt; }
    float getValueFloat() const { return _valueFloat; }

    // Child with this key (ASCII case ignored, first match), or null.
    Json* getItem(const char* key) const;
    // Child at `index` counting from 0; a negative index gives the first child; null past the end.
    Json* getItemAt(int index) const;
    // Typed look-ups by key: `defaultValue` when the key is absent or the item is of another kind.
    const char* getString(const char* key, const char* defaultValue) const;
    int getInt(const char* key, int defaultValue) const;
    float getFloat(const char* key, float defaultValue) const;
    // True only for the literal `true`; any other present value gives false; absent gives the default.
    bool getBool(const char* key, bool defaultValue) const;

    Json() = default;
    ~Json();
    Json(const Json&) = delete;
    Json& operator=(const Json&) = delete;

private:
    friend class JsonTreeBuilder;
    struct Arena;

    Type _type = JSON_NULL;
    int _size = 0;
    int _valueInt = 0;
    float _valueFloat = 0.0f;
    Json* _child = nullptr;
    Json* _next = nullptr;
    std::string _name;
    std::string _valueString;
    std::unique_ptr<Arena> _arena;  // set on the root only: holds every item, the root included
};

// Frees a parse tree when it goes out of scope.
struct JsonDeleter {
    void operator()(Json* root) const { Json::dispose(root); }
};
using JsonPtr = std::unique_ptr<Json, JsonDeleter>;

}  // namespace skeleton
}  // namespace engine
