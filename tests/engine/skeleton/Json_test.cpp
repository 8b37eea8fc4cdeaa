/*
 * Checks the JSON reader: the item tree it builds, lookup by name and index, typed getters with
 * defaults, and the place it reports for malformed text. A parsed root owns its items, which form
 * a linked list of children in source order, and the tests walk that list or look items up by key.
 * Failure gives a null root, so tests assert the root before using it. The last test parses the
 * same text on several threads at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/skeleton/Json.h"

using engine::skeleton::Json;
using engine::skeleton::JsonPtr;

namespace {

// The returned pointer owns the whole tree. Items taken from it are borrowed and die with the
// root, so the root has to stay in scope while they are used.
JsonPtr parse(const std::string& text) { return JsonPtr(Json::parse(text)); }

TEST(Json, BuildsTheItemTree) {
    JsonPtr root = parse(R"({"f": false, "t": true, "n": null, "num": -2.75, "s": "hi", "a": [1, 2, 3], "o": {"k": 1}})");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getType(), Json::JSON_OBJECT);
    EXPECT_EQ(root->getSize(), 7);
    const struct { const char* key; Json::Type type; int size; } rows[] = {
        {"f", Json::JSON_FALSE, 0}, {"t", Json::JSON_TRUE, 0}, {"n", Json::JSON_NULL, 0},
        {"num", Json::JSON_NUMBER, 0}, {"s", Json::JSON_STRING, 0}, {"a", Json::JSON_ARRAY, 3},
        {"o", Json::JSON_OBJECT, 1},
    };
    // Children are chained in the order of the text, so the rows must list the keys in that order.
    // Sizes count direct children only, and plain values have 0.
    Json* item = root->getChild();
    for (const auto& r : rows) {
        ASSERT_NE(item, nullptr) << r.key;
        EXPECT_EQ(item->getName(), r.key);
        EXPECT_EQ(item->getType(), r.type) << r.key;
        EXPECT_EQ(item->getSize(), r.size) << r.key;
        item = item->getNext();
    }
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(root->getItem("s")->getValueString(), "hi");
    Json* a = root->getItem("a");
    // Array elements have no key, so their name is empty and not null.
    EXPECT_EQ(a->getChild()->getName(), "");
    EXPECT_EQ(a->getChild()->getNext()->getValueInt(), 2);
    EXPECT_EQ(root->getItem("o")->getItem("k")->getValueInt(), 1);
}

TEST(Json, NumbersCarrySinglePrecisionFloatAndTruncatedInt) {
    JsonPtr root = parse(R"([12.349, -0.567, 7, 1e3, 3000000000, -3000000000, 0.1])");
    ASSERT_TRUE(root);
    // The int drops the fraction towards zero, so -0.567 gives 0, and stops at the int limits:
    // 3000000000 becomes 2147483647. The lowest int is written as a subtraction because 2147483648
    // does not fit an int before the minus sign is applied.
    const struct { float f; int i; } rows[] = {
        {12.349f, 12}, {-0.567f, 0}, {7.0f, 7}, {1000.0f, 1000},
        {3000000000.0f, 2147483647}, {-3000000000.0f, -2147483647 - 1}, {0.1f, 0},
    };
    Json* item = root->getChild();
    for (const auto& r : rows) {
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getValueFloat(), r.f);  // exactly the float, not a rounded double
        EXPECT_EQ(item->getValueInt(), r.i);
        item = item->getNext();
    }
}

TEST(Json, KeysIgnoreAsciiCaseAndTheFirstMatchWins) {
    // The first two keys are equal once ASCII case is ignored, so the earlier value 1 wins. The
    // last two differ in a non-ASCII letter and stay separate, which is why the lower-case one
    // finds 4.
    JsonPtr root = parse(R"({"WidgetTree": 1, "widgettree": 2, "Ünï": 3, "ünï": 4})");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getInt("widgetTree", 0), 1);
    EXPECT_EQ(root->getInt("WIDGETTREE", 0), 1);
    // The whole key has to match: neither a shorter beginning of it nor a longer name finds the
    // item.
    EXPECT_EQ(root->getItem("widget"), nullptr);
    EXPECT_EQ(root->getItem("widgetTreeX"), nullptr);
    // Only ASCII letters fold: other bytes compare exactly.
    EXPECT_EQ(root->getInt("ünï", 0), 4);
}

TEST(Json, TypedGettersFallBackToTheirDefaults) {
    JsonPtr root = parse(R"({"n": 5, "f": 2.5, "s": "text", "nil": null, "arr": []})");
    ASSERT_TRUE(root);
    EXPECT_STREQ(root->getString("s", "d"), "text");
    EXPECT_STREQ(root->getString("missing", "d"), "d");
    EXPECT_EQ(root->getString("missing", nullptr), nullptr);
    // An item that exists but has the wrong type is treated like a missing one; a number is not
    // turned into text.
    EXPECT_STREQ(root->getString("n", "d"), "d");
    EXPECT_STREQ(root->getString("nil", "d"), "d");
    EXPECT_EQ(root->getInt("n", -1), 5);
    EXPECT_EQ(root->getInt("f", -1), 2);
    EXPECT_EQ(root->getInt("s", -1), -1);
    EXPECT_EQ(root->getInt("missing", -1), -1);
    EXPECT_FLOAT_EQ(root->getFloat("f", -1), 2.5f);
    EXPECT_FLOAT_EQ(root->getFloat("arr", -1), -1.0f);
}

TEST(Json, BoolIsTrueOnlyForTheLiteralTrue) {
    JsonPtr root = parse(R"({"t": true, "f": false, "one": 1, "str": "true", "nil": null})");
    ASSERT_TRUE(root);
    // The default counts only when the key is missing. A present value that is not the literal
    // true, such as 1 or null, gives false even with a default of true.
    const struct { const char* key; bool def; bool expected; } rows[] = {
        {"t", false, true}, {"f", true, false}, {"one", true, false}, {"str", true, false},
        {"nil", true, false}, {"missing", true, true}, {"missing", false, false},
    };
    for (const auto& r : rows) EXPECT_EQ(root->getBool(r.key, r.def), r.expected) << r.key << " default " << r.def;
}

TEST(Json, GetItemAtCountsFromZeroWithNegativeMeaningFirst) {
    JsonPtr root = parse(R"({"a": [10, 20, 30], "o": {"x": 1, "y": 2}, "e": []})");
    ASSERT_TRUE(root);
    Json* a = root->getItem("a");
    // Negative indexes are taken as 0, so -100 also finds 10, while an index past the end gives
    // null and is not pulled back to the last item.
    const struct { int index; int value; } rows[] = {{0, 10}, {2, 30}, {-1, 10}, {-100, 10}};
    for (const auto& r : rows) {
        ASSERT_NE(a->getItemAt(r.index), nullptr) << r.index;
        EXPECT_EQ(a->getItemAt(r.index)->getValueInt(), r.value) << r.index;
    }
    EXPECT_EQ(a->getItemAt(3), nullptr);
    EXPECT_EQ(root->getItem("o")->getItemAt(1)->getName(), "y");
    EXPECT_EQ(root->getItem("e")->getItemAt(0), nullptr);
    // Taking a negative index as the first item still gives null when there is no first item.
    EXPECT_EQ(root->getItem("e")->getItemAt(-1), nullptr);
}

TEST(Json, MalformedTextGivesNullAndWhere) {
    // Offsets are bytes from the start of the text and point at the first one that cannot be
    // accepted. In [tru] that is the closing bracket at 4, where an e was due; in a text that just
    // stops it is the length, such as 7 for the unclosed object.
    const struct { const char* name; std::string text; size_t offset; } rows[] = {
        {"empty", "", 0},
        {"blank", "   \n", 4},
        {"unclosed object", R"({"a": 1)", 7},
        {"missing colon", R"({"a" 1})", 5},
        {"trailing comma", R"([1, 2,])", 6},
        {"trailing garbage", R"({} x)", 3},
        {"bad literal", R"([tru])", 4},
        {"unterminated string", "[\"abc", 5},
        {"bad escape", R"(["\q"])", 2},
        {"invalid utf-8", std::string("[\"\xff\"]"), 2},
        {"unclosed deep nesting", std::string(100000, '['), 100000},
    };
    for (const auto& r : rows) {
        Json::Error error;
        Json* root = Json::parse(r.text, &error);
        EXPECT_EQ(root, nullptr) << r.name;
        // In a passing row this disposes of null, so dispose has to accept it.
        Json::dispose(root);
        EXPECT_EQ(error.offset, r.offset) << r.name;
        EXPECT_FALSE(error.message.empty()) << r.name;
    }
    EXPECT_EQ(Json::parse(nullptr, 0), nullptr);
}

TEST(Json, DeepNestingAndByteOrderMarkParse) {
    // Twenty thousand levels would strain the stack of a reader that calls itself for each level,
    // and the same goes for freeing the tree when root goes out of scope.
    std::string deep = std::string(20000, '[') + std::string(20000, ']');
    JsonPtr root = parse(deep);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getSize(), 1);
    // The three leading bytes are the UTF-8 byte order mark; they are skipped and do not count as
    // garbage before the object.
    JsonPtr bom = parse("\xEF\xBB\xBF{\"k\": \"v\"}");
    ASSERT_TRUE(bom);
    EXPECT_STREQ(bom->getString("k", ""), "v");
}

TEST(Json, ParsesOnSeveralThreadsAtOnce) {
    std::string text = "{\"items\": [";
    for (int i = 0; i < 500; ++i) text += (i ? "," : "") + std::string("{\"Name\": \"n") + std::to_string(i) + "\", \"v\": " + std::to_string(i) + "}";
    text += "]}";
    std::vector<std::thread> threads;
    // Sized before the threads start, and each thread writes only its own element, so no lock is
    // needed. The text is shared but only read.
    std::vector<int> sums(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                JsonPtr root(Json::parse(text));
                int sum = 0;
                // The keys are written in the other case than in the text, so folding names also
                // runs on all threads at once.
                for (Json* item = root->getItem("ITEMS")->getChild(); item; item = item->getNext()) sum += item->getInt("V", 0);
                sums[static_cast<size_t>(t)] = sum;
            }
        });
    }
    for (auto& th : threads) th.join();
    // The values run from 0 to 499, so each thread must arrive at 499 * 500 / 2 = 124750.
    for (int s : sums) EXPECT_EQ(s, 499 * 500 / 2);
}

}  // namespace
