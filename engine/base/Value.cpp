/*
 * Stores one value of a varying type: _type says which member of _field is current, and strings,
 * vectors and maps sit on the heap, owned by a single Value. Copies are deep, moves hand the
 * pointer over, and clear() does the deleting. The scalar getters convert whatever is held without
 * changing it, the numeric ones falling back on asDouble() for types they don't treat themselves.
 * The non-const container getters, in contrast, replace a value of another type with an empty
 * container.
 */
#include "engine/base/Value.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace engine {

const Value Value::Null;

namespace {
// Returned by reference from the const container getters when the type doesn't match, so those
// never allocate or change the value.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;
const ValueMapIntKey kEmptyIntKeyMap;

std::string formatNumber(double d) {
    std::ostringstream os;
    // 17 significant digits are enough for a double to survive the trip through text. The price is
    // visible rounding: 0.1 prints as 0.10000000000000001, while 2.0 prints as plain 2.
    os.precision(17);
    os << d;
    return os.str();
}
}  // namespace

Value::Value() { _field.intVal = 0; }
Value::Value(unsigned char v) : _type(Type::BYTE) { _field.byteVal = v; }
Value::Value(int v) : _type(Type::INTEGER) { _field.intVal = v; }
Value::Value(unsigned int v) : _type(Type::UNSIGNED) { _field.unsignedVal = v; }
Value::Value(float v) : _type(Type::FLOAT) { _field.floatVal = v; }
Value::Value(double v) : _type(Type::DOUBLE) { _field.doubleVal = v; }
Value::Value(bool v) : _type(Type::BOOLEAN) { _field.boolVal = v; }
// A null pointer becomes an empty string, which is still type STRING and so differs from a NONE
// value.
Value::Value(const char* v) : _type(Type::STRING) { _field.strVal = new std::string(v ? v : ""); }
Value::Value(const std::string& v) : _type(Type::STRING) { _field.strVal = new std::string(v); }
Value::Value(const ValueVector& v) : _type(Type::VECTOR) { _field.vectorVal = new ValueVector(v); }
Value::Value(ValueVector&& v) : _type(Type::VECTOR) { _field.vectorVal = new ValueVector(std::move(v)); }
Value::Value(const ValueMap& v) : _type(Type::MAP) { _field.mapVal = new ValueMap(v); }
Value::Value(ValueMap&& v) : _type(Type::MAP) { _field.mapVal = new ValueMap(std::move(v)); }
Value::Value(const ValueMapIntKey& v) : _type(Type::INT_KEY_MAP) { _field.intKeyMapVal = new ValueMapIntKey(v); }

// Assignment clears the target first, so _type must not name a heap type at this point, or clear()
// would delete a pointer that was never set.
Value::Value(const Value& other) { *this = other; }
Value::Value(Value&& other) noexcept { *this = std::move(other); }
Value::~Value() { clear(); }

void Value::clear() {
    switch (_type) {
        case Type::STRING: delete _field.strVal; break;
        case Type::VECTOR: delete _field.vectorVal; break;
        case Type::MAP: delete _field.mapVal; break;
        case Type::INT_KEY_MAP: delete _field.intKeyMapVal; break;
        default: break;
    }
    // Back to NONE, so that a second clear(), for instance from the destructor, doesn't delete the
    // same pointer again.
    _type = Type::NONE;
    _field.intVal = 0;
}

// Leaves a heap type without its object; the caller must set the matching pointer before anything
// reads or clears this value.
void Value::reset(Type t) {
    clear();
    _type = t;
}

Value& Value::operator=(const Value& other) {
    if (this == &other) return *this;
    switch (other._type) {
        // In the heap cases the copy is allocated before reset(), so a failed allocation leaves
        // the old value in place.
        case Type::STRING: { auto* s = new std::string(*other._field.strVal); reset(Type::STRING); _field.strVal = s; break; }
        case Type::VECTOR: { auto* v = new ValueVector(*other._field.vectorVal); reset(Type::VECTOR); _field.vectorVal = v; break; }
        case Type::MAP: { auto* m = new ValueMap(*other._field.mapVal); reset(Type::MAP); _field.mapVal = m; break; }
        case Type::INT_KEY_MAP: { auto* m = new ValueMapIntKey(*other._field.intKeyMapVal); reset(Type::INT_KEY_MAP); _field.intKeyMapVal = m; break; }
        default: reset(other._type); _field = other._field; break;
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this == &other) return *this;
    clear();
    _type = other._type;
    _field = other._field;
    // The source gives up ownership here; with its old type it would delete the pointer that this
    // value now holds.
    other._type = Type::NONE;
    other._field.intVal = 0;
    return *this;
}

bool Value::operator==(const Value& o) const {
    // No conversion takes place: integer 1 and double 1.0 are unequal. Containers compare their
    // elements by the same rule.
    if (_type != o._type) return false;
    switch (_type) {
        case Type::NONE: return true;
        case Type::BYTE: return _field.byteVal == o._field.byteVal;
        case Type::INTEGER: return _field.intVal == o._field.intVal;
        case Type::UNSIGNED: return _field.unsignedVal == o._field.unsignedVal;
        case Type::FLOAT: return _field.floatVal == o._field.floatVal;
        case Type::DOUBLE: return _field.doubleVal == o._field.doubleVal;
        case Type::BOOLEAN: return _field.boolVal == o._field.boolVal;
        case Type::STRING: return *_field.strVal == *o._field.strVal;
        case Type::VECTOR: return *_field.vectorVal == *o._field.vectorVal;
        case Type::MAP: return *_field.mapVal == *o._field.mapVal;
        case Type::INT_KEY_MAP: return *_field.intKeyMapVal == *o._field.intKeyMapVal;
    }
    return false;
}

double Value::asDouble() const {
    switch (_type) {
        case Type::BYTE: return _field.byteVal;
        case Type::INTEGER: return _field.intVal;
        case Type::UNSIGNED: return _field.unsignedVal;
        case Type::FLOAT: return _field.floatVal;
        case Type::DOUBLE: return _field.doubleVal;
        case Type::BOOLEAN: return _field.boolVal ? 1.0 : 0.0;
        // Reads the longest numeric prefix: "12abc" gives 12 and "abc" gives 0.
        case Type::STRING: return std::strtod(_field.strVal->c_str(), nullptr);
        default: return 0.0;
    }
}

float Value::asFloat() const {
    if (_type == Type::FLOAT) return _field.floatVal;
    // Parsed straight to float, which avoids rounding twice by way of double.
    if (_type == Type::STRING) return std::strtof(_field.strVal->c_str(), nullptr);
    return static_cast<float>(asDouble());
}

int Value::asInt() const {
    switch (_type) {
        case Type::INTEGER: return _field.intVal;
        // Keeps the bit pattern instead of clamping: 4294967295 becomes -1.
        case Type::UNSIGNED: return static_cast<int>(_field.unsignedVal);
        case Type::STRING: return std::atoi(_field.strVal->c_str());
        default: {
            double d = asDouble();
            // Casting an out-of-range double to int is undefined, so NaN and infinities give 0 and
            // the rest is clamped: 1e10 gives 2147483647. In range the fraction is cut toward
            // zero, -3.9 to -3.
            if (!std::isfinite(d)) return 0;
            if (d >= 2147483647.0) return 2147483647;
            if (d <= -2147483648.0) return -2147483647 - 1;
            return static_cast<int>(d);
        }
    }
}

unsigned int Value::asUnsignedInt() const {
    switch (_type) {
        case Type::UNSIGNED: return _field.unsignedVal;
        case Type::INTEGER: return static_cast<unsigned int>(_field.intVal);
        case Type::STRING: return static_cast<unsigned int>(std::strtoul(_field.strVal->c_str(), nullptr, 10));
        default: {
            double d = asDouble();
            // Negative floating values give 0, whereas a negative INTEGER wraps above: -1.0
            // becomes 0, but integer -1 becomes 4294967295.
            if (!std::isfinite(d) || d <= 0) return 0;
            if (d >= 4294967295.0) return 4294967295u;
            return static_cast<unsigned int>(d);
        }
    }
}

// Keeps the low eight bits of the integer: 300 becomes 44.
unsigned char Value::asByte() const { return static_cast<unsigned char>(asInt()); }

bool Value::asBool() const {
    switch (_type) {
        case Type::BOOLEAN: return _field.boolVal;
        case Type::STRING: {
            const std::string& s = *_field.strVal;
            // The test is on exact text, not on a number: "0.0" and "False" both count as true.
            return !(s.empty() || s == "0" || s == "false");
        }
        // Containers are false even when they hold elements.
        case Type::NONE: case Type::VECTOR: case Type::MAP: case Type::INT_KEY_MAP: return false;
        default: return asDouble() != 0.0;
    }
}

std::string Value::asString() const {
    switch (_type) {
        case Type::STRING: return *_field.strVal;
        case Type::BYTE: return std::to_string(_field.byteVal);
        case Type::INTEGER: return std::to_string(_field.intVal);
        case Type::UNSIGNED: return std::to_string(_field.unsignedVal);
        case Type::FLOAT: return formatNumber(static_cast<double>(_field.floatVal));
        case Type::DOUBLE: return formatNumber(_field.doubleVal);
        case Type::BOOLEAN: return _field.boolVal ? "true" : "false";
        // NONE and containers give an empty string; getDescription() is the one that spells them
        // out.
        default: return std::string();
    }
}

ValueVector& Value::asValueVector() {
    // Whatever was held before is lost, so calling this on a non-const Value just to look can wipe
    // it. The reference returned stays good until the value is cleared, reassigned or changes
    // type.
    if (_type != Type::VECTOR) { reset(Type::VECTOR); _field.vectorVal = new ValueVector(); }
    return *_field.vectorVal;
}
const ValueVector& Value::asValueVector() const { return _type == Type::VECTOR ? *_field.vectorVal : kEmptyVector; }
ValueMap& Value::asValueMap() {
    if (_type != Type::MAP) { reset(Type::MAP); _field.mapVal = new ValueMap(); }
    return *_field.mapVal;
}
const ValueMap& Value::asValueMap() const { return _type == Type::MAP ? *_field.mapVal : kEmptyMap; }
ValueMapIntKey& Value::asIntKeyMap() {
    if (_type != Type::INT_KEY_MAP) { reset(Type::INT_KEY_MAP); _field.intKeyMapVal = new ValueMapIntKey(); }
    return *_field.intKeyMapVal;
}
const ValueMapIntKey& Value::asIntKeyMap() const { return _type == Type::INT_KEY_MAP ? *_field.intKeyMapVal : kEmptyIntKeyMap; }

// Builds readable text by recursion, for people and not for parsing: strings are quoted but their
// contents aren't escaped, and map keys stay bare. A map with key a holding the vector of 1 and
// "x" gives {a: [1, "x"]}.
std::string Value::getDescription() const {
    switch (_type) {
        case Type::NONE: return "null";
        case Type::VECTOR: {
            std::string s = "[";
            bool first = true;
            for (const auto& v : *_field.vectorVal) { if (!first) s += ", "; first = false; s += v.getDescription(); }
            return s + "]";
        }
        case Type::MAP: {
            std::string s = "{";
            bool first = true;
            for (const auto& kv : *_field.mapVal) { if (!first) s += ", "; first = false; s += kv.first + ": " + kv.second.getDescription(); }
            return s + "}";
        }
        case Type::INT_KEY_MAP: {
            std::string s = "{";
            bool first = true;
            for (const auto& kv : *_field.intKeyMapVal) { if (!first) s += ", "; first = false; s += std::to_string(kv.first) + ": " + kv.second.getDescription(); }
            return s + "}";
        }
        case Type::STRING: return "\"" + *_field.strVal + "\"";
        default: return asString();
    }
}

}  // namespace engine
