/*
 * Turns property list XML into a tree of Value and back. Reading recurses through parseElement,
 * parseDict and parseArray, which share the string `why`: a failure fills it, the levels above
 * return as soon as it is non-empty, and read() logs it and returns null instead of a partial
 * tree. Writing recurses through writeValue and writeMapEntries, which sorts the keys so that the
 * output does not depend on the order of the map.
 */
#include "engine/platform/PropertyList.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"

namespace engine {

namespace {

const char* const kTag = "PropertyList";

// GetText() gives null for an element without text, such as an empty string element, and a
// std::string must not be built from null.
std::string textOf(const tinyxml2::XMLElement* e) {
    const char* t = e->GetText();
    return t ? std::string(t) : std::string();
}

std::string withoutWhitespace(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') out += c;
    }
    return out;
}

// Text that does not start with a number gives 0, and characters after the digits are ignored. A
// number outside the range of int becomes a double instead of being cut: 3000000000 is kept as
// 3000000000.0.
Value parseInteger(const std::string& text) {
    // strtoll sets errno on overflow but does not reset it on success, so an old ERANGE would
    // otherwise be taken for this number's.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str()) return Value(0);
    if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return Value(std::strtod(text.c_str(), nullptr));
    return Value(static_cast<int>(v));
}

Value parseElement(const tinyxml2::XMLElement* e, int depth, std::string& why);

Value parseDict(const tinyxml2::XMLElement* e, int depth, std::string& why) {
    ValueMap map;
    for (const tinyxml2::XMLElement* k = e->FirstChildElement(); k; k = k->NextSiblingElement()) {
        if (std::strcmp(k->Name(), "key") != 0) continue;
        const tinyxml2::XMLElement* v = k->NextSiblingElement();
        // The loop goes on with `v` itself, so with key a, key b, true in a row, a is dropped and
        // b still gets its value.
        if (!v || std::strcmp(v->Name(), "key") == 0) continue;  // a key without a value
        Value value = parseElement(v, depth + 1, why);
        if (!why.empty()) return Value();
        // First entry of a repeated key wins.
        map.emplace(textOf(k), std::move(value));
        // Steps onto the value, so that the loop's own step lands on the element after the pair.
        k = v;
    }
    return Value(std::move(map));
}

Value parseArray(const tinyxml2::XMLElement* e, int depth, std::string& why) {
    ValueVector vec;
    for (const tinyxml2::XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
        Value value = parseElement(c, depth + 1, why);
        if (!why.empty()) return Value();
        // Dropping it would move every later item down one place on the next write.
        if (value.isNull()) {
            why = std::string("unknown element <") + c->Name() + "> in an array";
            return Value();
        }
        vec.push_back(std::move(value));
    }
    return Value(std::move(vec));
}

Value parseElement(const tinyxml2::XMLElement* e, int depth, std::string& why) {
    // Deep nesting only comes from a damaged or hostile file; stop before the stack does.
    if (depth > 256) {
        why = "nested too deeply";
        return Value();
    }
    const char* n = e->Name();
    if (std::strcmp(n, "dict") == 0) return parseDict(e, depth, why);
    if (std::strcmp(n, "array") == 0) return parseArray(e, depth, why);
    if (std::strcmp(n, "string") == 0) return Value(textOf(e));
    if (std::strcmp(n, "integer") == 0) return parseInteger(textOf(e));
    if (std::strcmp(n, "real") == 0) return Value(std::strtod(textOf(e).c_str(), nullptr));
    if (std::strcmp(n, "true") == 0) return Value(true);
    if (std::strcmp(n, "false") == 0) return Value(false);
    // The text is not decoded, only stripped of line breaks and indentation. Like a date, it
    // becomes a plain string Value, so write() puts it out as a string element.
    if (std::strcmp(n, "data") == 0) return Value(withoutWhitespace(textOf(e)));
    if (std::strcmp(n, "date") == 0) return Value(textOf(e));
    // An unknown name is null with `why` left empty, and the caller decides what that means:
    // parseArray fails, parseDict stores the null under its key, and read() returns it without a
    // log line.
    return Value();
}

// Uses the fewest digits, from 15 up, that read back as the same double; 17 are enough for a
// finite one. So 0.1 is written as 0.1, while 0.1 + 0.2 needs 0.30000000000000004.
std::string formatReal(double d) {
    char buf[40];
    for (int precision = 15; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, d);
        if (std::strtod(buf, nullptr) == d) break;
    }
    return buf;
}

// Compares as float, for which nine digits are enough. Passing 0.1f through formatReal would write
// 0.10000000149011612 instead of 0.1.
std::string formatFloat(float f) {
    char buf[40];
    for (int precision = 6; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(f));
        if (std::strtof(buf, nullptr) == f) break;
    }
    return buf;
}

void writeValue(tinyxml2::XMLPrinter& p, const Value& v);

void writeMapEntries(tinyxml2::XMLPrinter& p, std::vector<std::pair<std::string, const Value*>>& entries) {
    // Keys compare as text, also those made from integers, so 1, 2 and 10 come out as 1, 10, 2.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    p.OpenElement("dict");
    for (const auto& kv : entries) {
        // Skips the key together with its null value; a key written alone would break the key and
        // value pairs of the dict.
        if (kv.second->isNull()) continue;
        p.OpenElement("key");
        p.PushText(kv.first.c_str());
        p.CloseElement();
        writeValue(p, *kv.second);
    }
    p.CloseElement();
}

void writeLeaf(tinyxml2::XMLPrinter& p, const char* name, const std::string& text) {
    p.OpenElement(name);
    p.PushText(text.c_str());
    p.CloseElement();
}

void writeValue(tinyxml2::XMLPrinter& p, const Value& v) {
    switch (v.getType()) {
        // A null root leaves the plist element empty, which read() reports as having no root
        // value.
        case Value::Type::NONE: return;
        case Value::Type::BYTE:
        case Value::Type::INTEGER:
        case Value::Type::UNSIGNED: writeLeaf(p, "integer", v.asString()); return;
        case Value::Type::FLOAT: writeLeaf(p, "real", formatFloat(v.asFloat())); return;
        case Value::Type::DOUBLE: writeLeaf(p, "real", formatReal(v.asDouble())); return;
        case Value::Type::BOOLEAN:
            p.OpenElement(v.asBool() ? "true" : "false");
            p.CloseElement();
            return;
        case Value::Type::STRING: writeLeaf(p, "string", v.asString()); return;
        case Value::Type::VECTOR:
            p.OpenElement("array");
            for (const auto& item : v.asValueVector()) writeValue(p, item);
            p.CloseElement();
            return;
        case Value::Type::MAP: {
            std::vector<std::pair<std::string, const Value*>> entries;
            for (const auto& kv : v.asValueMap()) entries.emplace_back(kv.first, &kv.second);
            writeMapEntries(p, entries);
            return;
        }
        case Value::Type::INT_KEY_MAP: {
            std::vector<std::pair<std::string, const Value*>> entries;
            // The integer type of the keys is not kept in the file: parseDict builds a ValueMap,
            // so key 7 reads back as the string "7".
            for (const auto& kv : v.asIntKeyMap()) entries.emplace_back(std::to_string(kv.first), &kv.second);
            writeMapEntries(p, entries);
            return;
        }
    }
}

}  // namespace

Value PropertyList::read(const std::string& xml, const std::string& origin) {
    tinyxml2::XMLDocument doc;
    if (xml.empty() || doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        Log::print(LOG_ERROR, kTag, "damaged property list %s: %s", origin.c_str(),
                   xml.empty() ? "empty file" : doc.ErrorStr());
        return Value();
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    // The plist wrapper is optional, so a bare dict or array is accepted as the root. Inside a
    // wrapper only the first child element is read.
    if (root && std::strcmp(root->Name(), "plist") == 0) root = root->FirstChildElement();
    if (!root) {
        Log::print(LOG_ERROR, kTag, "damaged property list %s: no root value", origin.c_str());
        return Value();
    }
    std::string why;
    Value v = parseElement(root, 0, why);
    if (!why.empty()) {
        Log::print(LOG_ERROR, kTag, "damaged property list %s: %s", origin.c_str(), why.c_str());
        return Value();
    }
    return v;
}

ValueMap PropertyList::readMap(const std::string& xml, const std::string& origin) {
    Value v = read(xml, origin);
    if (v.getType() == Value::Type::MAP) return std::move(v.asValueMap());
    // read() has already logged damaged input, so a null adds no message here. The caller gets an
    // empty map in either case, the same as for an empty dict.
    if (!v.isNull()) Log::print(LOG_ERROR, kTag, "property list %s: the root is not a dict", origin.c_str());
    return ValueMap();
}

ValueVector PropertyList::readVector(const std::string& xml, const std::string& origin) {
    Value v = read(xml, origin);
    if (v.getType() == Value::Type::VECTOR) return std::move(v.asValueVector());
    if (!v.isNull()) Log::print(LOG_ERROR, kTag, "property list %s: the root is not an array", origin.c_str());
    return ValueVector();
}

std::string PropertyList::write(const Value& root) {
    tinyxml2::XMLPrinter p;
    // The printer adds the surrounding marks itself, <? and ?> here and <! and > for the next
    // call, so both texts are passed without them.
    p.PushDeclaration("xml version=\"1.0\" encoding=\"UTF-8\"");
    p.PushUnknown(
        "DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"");
    p.OpenElement("plist");
    p.PushAttribute("version", "1.0");
    writeValue(p, root);
    p.CloseElement();
    // CStrSize() counts the terminating zero, which must not end up in the string. The test for 0
    // keeps the subtraction from going negative and turning into a huge size_t.
    return std::string(p.CStr(), static_cast<size_t>(p.CStrSize() > 0 ? p.CStrSize() - 1 : 0));
}

}  // namespace engine
