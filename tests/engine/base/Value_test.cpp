/*
 * Reads one table of values as int, float, bool and string, so the conversions stay consistent
 * with each other: 2.5 truncates to 2, the text "0" is false, and a default value reads as zero or
 * empty text.
 */
#include <gtest/gtest.h>

#include "engine/base/Value.h"

using engine::Value;

TEST(Value, ConvertsBetweenScalarKinds) {
    struct Row { Value v; int i; float f; bool b; std::string s; };
    const Row rows[] = {
        {Value(3), 3, 3.0f, true, "3"},
        {Value(2.5f), 2, 2.5f, true, "2.5"},
        {Value(true), 1, 1.0f, true, "true"},
        {Value("42"), 42, 42.0f, true, "42"},
        {Value("0"), 0, 0.0f, false, "0"},
        {Value(), 0, 0.0f, false, ""},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(r.v.asInt(), r.i) << r.v.getDescription();
        EXPECT_FLOAT_EQ(r.v.asFloat(), r.f) << r.v.getDescription();
        EXPECT_EQ(r.v.asBool(), r.b) << r.v.getDescription();
        EXPECT_EQ(r.v.asString(), r.s) << r.v.getDescription();
    }
}
