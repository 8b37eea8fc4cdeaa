/*
 * Turns JSON text into a linked tree of items and looks values up in it. The rapidjson reader
 * sends its events to a builder, which appends items to an arena and links each to its container
 * or previous sibling. On success the arena is handed to the root item, so the root owns the
 * storage it lives in itself. Look-ups walk the child list from the front, so their cost grows
 * with the number of children.
 */
#include "engine/skeleton/Json.h"

#include <climits>
#include <cmath>
#include <deque>
#include <vector>

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace engine {
namespace skeleton {

struct Json::Arena {
    std::deque<Json> items;  // a deque keeps the addresses of its items
};

// Defined here, where Arena is a complete type, because the unique_ptr member could not delete it
// otherwise.
Json::~Json() = default;

namespace {

bool equalsIgnoreAsciiCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size(); ++i) {
        char ca = a[i];
        char cb = b[i];
        // The key ended first: "scale" against "sc" stops at i = 2, before reading past the
        // terminator.
        if (cb == '\0') return false;
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<char>(cb - 'A' + 'a');
        if (ca != cb) return false;
    }
    return b[i] == '\0';
}

// Converting a double outside the range of int is undefined, so the limits are tested before the
// cast. NaN gives 0, 3e9 gives INT_MAX and -2.7 gives -2.
int clampToInt(double d) {
    if (!(d == d)) return 0;
    if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(d);  // truncates toward zero
}

}  // namespace

// Builds the item tree from the parser's events; iterative, so deep nesting cannot overflow the stack.
class JsonTreeBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, JsonTreeBuilder> {
public:
    explicit JsonTreeBuilder(Json::Arena* arena) : _arena(arena) {}

    Json* root() const { return _root; }

    bool Null() { add(Json::JSON_NULL); return true; }
    bool Bool(bool b) {
        Json* item = add(b ? Json::JSON_TRUE : Json::JSON_FALSE);
        item->_valueInt = b ? 1 : 0;
        item->_valueFloat = b ? 1.0f : 0.0f;
        return true;
    }
    bool Int(int i) { return number(static_cast<double>(i), i); }
    bool Uint(unsigned u) { return number(static_cast<double>(u), clampToInt(static_cast<double>(u))); }
    bool Int64(int64_t i) { return number(static_cast<double>(i), clampToInt(static_cast<double>(i))); }
    bool Uint64(uint64_t u) { return number(static_cast<double>(u), clampToInt(static_cast<double>(u))); }
    bool Double(double d) { return number(d, clampToInt(d)); }
    bool String(const char* str, rapidjson::SizeType length, bool) {
        add(Json::JSON_STRING)->_valueString.assign(str, length);
        return true;
    }
    bool Key(const char* str, rapidjson::SizeType length, bool) {
        // The reader reports a key before its value, so it waits here until `add` creates the item
        // it names.
        _pendingKey.assign(str, length);
        return true;
    }
    bool StartObject() { open(Json::JSON_OBJECT); return true; }
    bool EndObject(rapidjson::SizeType) { close(); return true; }
    bool StartArray() { open(Json::JSON_ARRAY); return true; }
    bool EndArray(rapidjson::SizeType) { close(); return true; }

private:
    struct Open {
        Json* container;
        Json* last;
    };

    bool number(double d, int i) {
        Json* item = add(Json::JSON_NUMBER);
        item->_valueFloat = static_cast<float>(d);
        item->_valueInt = i;
        return true;
    }

    Json* add(Json::Type type) {
        _arena->items.emplace_back();
        Json* item = &_arena->items.back();
        item->_type = type;
        // With no container open, this value is the root.
        if (_stack.empty()) {
            _root = item;
        } else {
            Open& top = _stack.back();
            if (top.container->_type == Json::JSON_OBJECT) item->_name.swap(_pendingKey);
            // Remembering the last child makes appending constant in time. In [1,2,3] the 1
            // becomes `_child`, and 2 and 3 each hang on the `_next` of the item before.
            if (top.last) top.last->_next = item; else top.container->_child = item;
            top.last = item;
            ++top.container->_size;
        }
        _pendingKey.clear();
        return item;
    }

    // `add` runs before the push, so the new container is linked into its parent and not into
    // itself.
    void open(Json::Type type) { _stack.push_back({add(type), nullptr}); }
    void close() { if (!_stack.empty()) _stack.pop_back(); }

    Json::Arena* _arena;
    Json* _root = nullptr;
    std::vector<Open> _stack;
    std::string _pendingKey;
};

Json* Json::parse(const char* text, size_t length, Error* error) {
    auto fail = [error](size_t offset, const char* message) -> Json* {
        if (error) {
            error->offset = offset;
            error->message = message;
        }
        return nullptr;
    };
    if (!text) return fail(0, "no text");
    size_t start = 0;
    if (length >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF) {
        start = 3;
    }

    auto arena = std::make_unique<Arena>();
    JsonTreeBuilder builder(arena.get());
    rapidjson::MemoryStream stream(text + start, length - start);
    rapidjson::Reader reader;
    // With the validation flag, invalid UTF-8 is a parse error and does not reach the items.
    rapidjson::ParseResult result =
        reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(stream, builder);
    if (result.IsError()) {
        // The reader counts from after the byte-order mark; adding `start` makes the offset count
        // from the caller's first byte. The local arena frees the partly built tree on return.
        return fail(start + result.Offset(), rapidjson::GetParseError_En(result.Code()));
    }
    Json* root = builder.root();
    if (!root) return fail(start, "empty text");
    // From here the root and its arena keep each other alive, so the tree stays until `dispose`
    // breaks the cycle.
    root->_arena = std::move(arena);
    return root;
}

Json* Json::parse(const std::string& text, Error* error) { return parse(text.data(), text.size(), error); }

void Json::dispose(Json* root) {
    if (!root) return;
    // The arena holds the root too: move it out before it goes.
    std::unique_ptr<Arena> arena = std::move(root->_arena);
    // Destroys the root along with the other items. Its own `_arena` is already empty by now, so
    // the arena is not deleted a second time.
    arena.reset();
}

Json* Json::getItem(const char* key) const {
    if (!key) return nullptr;
    for (Json* c = _child; c; c = c->_next) {
        if (equalsIgnoreAsciiCase(c->_name, key)) return c;
    }
    return nullptr;
}

Json* Json::getItemAt(int index) const {
    Json* c = _child;
    for (int i = 0; c && i < index; ++i) c = c->_next;
    return c;
}

const char* Json::getString(const char* key, const char* defaultValue) const {
    Json* item = getItem(key);
    // The pointer refers to the item's own string and is valid only until the tree is disposed of.
    return item && item->_type == JSON_STRING ? item->_valueString.c_str() : defaultValue;
}

int Json::getInt(const char* key, int defaultValue) const {
    Json* item = getItem(key);
    // The fraction was cut off during parsing, so 2.9 reads as 2.
    return item && item->_type == JSON_NUMBER ? item->_valueInt : defaultValue;
}

float Json::getFloat(const char* key, float defaultValue) const {
    Json* item = getItem(key);
    return item && item->_type == JSON_NUMBER ? item->_valueFloat : defaultValue;
}

bool Json::getBool(const char* key, bool defaultValue) const {
    Json* item = getItem(key);
    if (!item) return defaultValue;
    return item->_type == JSON_TRUE;
}

}  // namespace skeleton
}  // namespace engine
