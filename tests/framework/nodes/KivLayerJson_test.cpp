/*
 * Runs layout files through the create functions and checks what comes out: the node tree, the
 * table of names, and the captured log. A top-level file that cannot be read gives null and a log
 * line, while a bad nested file leaves an empty layout inside a good outer one. The tests lean on
 * shared state, so those that inspect the log clear the capture first, and those that expect a
 * node to be destroyed drain the autorelease pool first. Layouts made through load or loadText
 * join the running scene; those made through create alone do not, which matters for the click
 * tests.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "KivLayerJsonTestSupport.h"
#include "engine/2d/Label.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/TMXTiledMap.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/skeleton/Json.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivActionTimeline.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivLayerJson1x.h"
#include "framework/nodes/KivScrollLayer.h"
#include "framework/nodes/KivSprite.h"
#include "framework/nodes/KivSpriteImageView.h"

using engine::Node;
using engine::Vec2;
using engine::skeleton::Json;
using engine::skeleton::JsonPtr;
using layouttest::LayoutTest;
using layouttest::newerLayout;

namespace {

class KivLayerJsonTest : public LayoutTest {};

// The names of the table in order.
std::vector<std::string> tableNames(const KivLayerJson* layout) {
    std::vector<std::string> names;
    // The loop stays below getSubNodeCount because getSubKeyByIndex gives null outside the table,
    // and a std::string cannot be built from null.
    for (int i = 0; i < layout->getSubNodeCount(); ++i) names.push_back(layout->getSubKeyByIndex(i));
    return names;
}

}  // namespace

// Covers the three ways to have no layout: a file that does not exist, one with no bytes, and one
// whose JSON stops halfway. The base create, which picks the generation itself, and the create of
// the newer reader must agree on null.
TEST_F(KivLayerJsonTest, FilesThatAreNoLayoutGiveNull) {
    writeText("empty.json", "");
    writeText("broken.json", "{\"Content\": {");
    const char* const files[] = {"absent.json", "empty.json", "broken.json"};
    for (const char* file : files) {
        EXPECT_EQ(KivLayerJson::create(file), nullptr) << file;
        EXPECT_EQ(KivLayerJson2x::create(file), nullptr) << file;
    }
    // The cast picks the C string form of create; the loading helper uses the std::string form,
    // which could not carry a null.
    EXPECT_EQ(KivLayerJson::create(static_cast<const char*>(nullptr)), nullptr);
    EXPECT_EQ(KivLayerJson::readJsonFileData("absent.json"), "");
    // Starts as true so that the false below proves that readJsonFromFile wrote to the flag on
    // failure, not that it was left alone.
    bool flag = true;
    EXPECT_EQ(KivLayerJson::readJsonFromFile("broken.json", flag), nullptr);
    EXPECT_FALSE(flag);
}

TEST_F(KivLayerJsonTest, MissingOrDamagedFilesAreLoggedWithTheFileAndTheReason) {
    writeText("empty.json", "");
    writeText("blank.json", "  \n ");
    writeText("broken.json", "{\n  \"Content\": {\n    \"x\": 1,,\n");
    // Columns count characters, after the byte-order mark.
    writeText("accent.json", "\xEF\xBB\xBF{\"Name\": \"h\xC3\xA9llo\" x}");
    const struct {
        const char* file;
        const char* logged;
    } rows[] = {
        {"absent.json", "E/KivLayerJson: absent.json: layout file not found"},
        {"empty.json", "E/KivLayerJson: empty.json: layout file is empty or cannot be read"},
        {"blank.json", "E/KivLayerJson: blank.json: not valid JSON at line 2, column 2: "},
        {"broken.json", "E/KivLayerJson: broken.json: not valid JSON at line 3, column 12: Missing a name"},
        {"accent.json", "E/KivLayerJson: accent.json: not valid JSON at line 1, column 18: Missing a comma"},
    };
    using Create = std::function<KivLayerJson*(const char*)>;
    // All three creators are expected to log under the same KivLayerJson tag, so one expected line
    // per row serves each of them.
    const Create creators[] = {
        [](const char* f) { return KivLayerJson::create(f); },
        [](const char* f) { return static_cast<KivLayerJson*>(KivLayerJson1x::create(f)); },
        [](const char* f) { return static_cast<KivLayerJson*>(KivLayerJson2x::create(f)); },
    };
    for (const auto& row : rows) {
        for (const Create& create : creators) {
            // Cleared for each creator, not once per row: the size check below wants exactly one
            // matching line, and lines left by the creator before would add to it.
            engine::Log::clearCaptured();
            EXPECT_EQ(create(row.file), nullptr) << row.file;
            EXPECT_EQ(layouttest::loggedLines(row.logged).size(), 1u) << row.logged;
        }
    }

    // A nested layout that cannot be read stays empty, and says why.
    engine::Log::clearCaptured();
    KivLayerJson* outer = loadText("outer.json", newerLayout(R"({"ctype": "ProjectNodeObjectData", "Name": "in",
        "FileData": {"Type": "Normal", "Path": "broken.json", "Plist": ""}})"));
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(outer->getSubLayerJson("in"), nullptr);
    EXPECT_EQ(outer->getSubLayerJson("in")->getSubNodeCount(), 0);
    EXPECT_TRUE(engine::Log::capturedContains("broken.json: not valid JSON at line 3, column 12"));
}

// Text that parses but holds no node tree is not an error. An array as root, an object without
// "Content", and a "Content" that is empty or a number all give a newer layout with no children,
// no names and no timeline, so callers cannot take a non-null result as proof that anything was
// built.
TEST_F(KivLayerJsonTest, ValidJsonWithoutContentIsAnEmptyNewerLayout) {
    const char* const texts[] = {
        "[1, 2]",
        R"({"Name": "x"})",
        R"({"Content": {}})",
        R"({"Content": {"Content": 5}})",
        R"({"Content": {"Content": {}}})",
    };
    int i = 0;
    for (const char* text : texts) {
        const std::string file = "plain" + std::to_string(i++) + ".json";
        writeText(file, text);
        // Held as a base pointer so that both elements of the braced list in the loop have the
        // same type, which deducing the list requires.
        KivLayerJson* newer = KivLayerJson2x::create(file.c_str());
        for (KivLayerJson* layout : {KivLayerJson::create(file), newer}) {
            ASSERT_NE(layout, nullptr) << text;
            EXPECT_NE(dynamic_cast<KivLayerJson2x*>(layout), nullptr) << text;
            EXPECT_TRUE(layout->getChildren().empty()) << text;
            EXPECT_EQ(layout->getSubNodeCount(), 0) << text;
            EXPECT_EQ(layout->getActionTimeline(), nullptr) << text;
        }
    }
}

// A scalar or an empty container counts as one level, and each container adds one to its deepest
// member. For {"a": [1, {"b": []}], "c": 2} the root is level 1, the array under "a" 2, the object
// in it 3 and the array under "b" 4; the shallow "c" changes nothing.
TEST_F(KivLayerJsonTest, JsonDepthCountsLevelsOfItemsWithoutRecursion) {
    const struct {
        const char* text;
        int limit;
        int depth;
    } rows[] = {
        {"1", 256, 1},
        {"{}", 256, 1},
        {"[]", 256, 1},
        {R"({"a": 1})", 256, 2},
        {R"([[], [[]]])", 256, 3},
        {R"({"a": [1, {"b": []}], "c": 2})", 256, 4},
        // Counting stops one level past the limit.
        {"[[[[[[[[]]]]]]]]", 3, 4},
    };
    for (const auto& row : rows) {
        JsonPtr json(Json::parse(row.text));
        ASSERT_TRUE(json) << row.text;
        EXPECT_EQ(KivLayerJson::getJsonDepth(json.get(), row.limit), row.depth) << row.text;
    }
    // A null item has depth 0, one less than the smallest real item.
    EXPECT_EQ(KivLayerJson::getJsonDepth(nullptr), 0);
    // Far deeper than any stack would take by recursion.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    // Parsing this text, and freeing the tree when json goes out of scope, have to cope with the
    // same depth as the count does.
    JsonPtr json(Json::parse(deep));
    ASSERT_TRUE(json);
    // The limit 1 << 20 is 1048576, far above 200000, so the count runs to the end and is not cut
    // off one past the limit.
    EXPECT_EQ(KivLayerJson::getJsonDepth(json.get(), 1 << 20), 200000);
}

// Finds the deepest layout each generation accepts by measuring, then steps just over it. Every
// wrapped layer costs two levels, its object and its child array. In the newer form the picture's
// path sits at 8 + 2 * levels, so 124 layers reach 256 and fit, while 125 reach 258. In the older
// form it is 7 + 2 * levels: 124 give 255, 125 give 257.
TEST_F(KivLayerJsonTest, NestingPastTheLimitIsRefusedWithALogLine) {
    const std::function<std::string(int)> generations[] = {
        [](int levels) { return layouttest::nestedNewerLayout(levels, layouttest::newerPicture("pics/red.png")); },
        [](int levels) { return layouttest::nestedOlderLayout(levels, "pics/red.png"); },
    };
    for (const auto& layout : generations) {
        // Computed from the layout text, so the test follows along if the wrapping text or
        // MAX_JSON_DEPTH changes. The figure in the expected log line below is fixed, though, and
        // has to be changed together with the limit.
        const int fits = layouttest::deepestAccepted(layout);
        ASSERT_GT(fits, 100);
        engine::Log::clearCaptured();
        // Finding "pic", the innermost item, shows that the accepted tree was read to the bottom
        // and not merely let through.
        KivLayerJson* read = loadText("fits.json", layout(fits));
        ASSERT_NE(read, nullptr) << fits;
        EXPECT_NE(read->getSubNode("pic"), nullptr);
        EXPECT_FALSE(engine::Log::capturedContains("nested deeper than"));
        // One level more, and far more (a reader recursing over it would run out of stack).
        for (int levels : {fits + 1, 100000}) {
            engine::Log::clearCaptured();
            // loadText passes a null result on without adding anything to the scene, so a refused
            // layout can be checked directly.
            EXPECT_EQ(loadText("deep.json", layout(levels)), nullptr) << levels;
            EXPECT_TRUE(engine::Log::capturedContains("deep.json: nested deeper than 256 levels, refused")) << levels;
        }
    }
}

TEST_F(KivLayerJsonTest, NestedLayoutsCountTowardsTheLimitOfTheOuterOne) {
    // Half the accepted layers plus five, so that one file fits easily and two do not. With 124
    // accepted layers this is 67, which makes each file 142 levels deep: under 256 alone, over it
    // when one sits at the bottom of the other.
    const int half = layouttest::deepestAccepted([](int levels) {
        return layouttest::nestedNewerLayout(levels, layouttest::newerPicture("pics/red.png"));
    }) / 2 + 5;
    writeText("inner.json", layouttest::nestedNewerLayout(half, layouttest::newerPicture("pics/red.png")));
    // Loaded by itself first, so that the empty result further down can only come from the nesting
    // and not from a fault in inner.json.
    KivLayerJson* alone = load("inner.json");
    ASSERT_NE(alone, nullptr);
    EXPECT_NE(alone->getSubNode("pic"), nullptr);

    engine::Log::clearCaptured();
    const std::string nested =
        R"({"ctype": "ProjectNodeObjectData", "Name": "inner", "FileData": {"Path": "inner.json"}})";
    KivLayerJson* outer = loadText("outer.json", layouttest::nestedNewerLayout(half, nested));
    ASSERT_NE(outer, nullptr);
    // The nested layout is looked up by name in the outer table although it lies 67 layers down,
    // since the table covers the whole tree and not only direct children.
    KivLayerJson* inner = outer->getSubLayerJson("inner");
    ASSERT_NE(inner, nullptr);
    // Each alone fits, together they do not: the nested one stays empty.
    EXPECT_EQ(inner->getSubNode("pic"), nullptr);
    EXPECT_TRUE(engine::Log::capturedContains("inner.json: nested deeper than 256 levels, refused"));
}

// The choice rests on the root key alone. It is compared without regard to case but as a whole, so
// "WIDGETTREE" means the older generation and "widgetTreeX" does not. Whatever is not recognised
// as older, including a null item, counts as newer.
TEST_F(KivLayerJsonTest, RootKeyChoosesTheGeneration) {
    struct Case {
        const char* text;
        bool older;
    } cases[] = {
        {R"({"widgetTree": {}})", true},
        {R"({"WIDGETTREE": {}})", true},
        {R"({"Content": {"Content": {}}})", false},
        {R"({"widgetTreeX": {}})", false},
    };
    for (const Case& c : cases) {
        JsonPtr json(Json::parse(c.text));
        ASSERT_TRUE(json) << c.text;
        EXPECT_EQ(KivLayerJson::isJson1x(json.get()), c.older) << c.text;
    }
    EXPECT_FALSE(KivLayerJson::isJson1x(nullptr));

    KivLayerJson* newer = load("kinds.json");
    ASSERT_NE(newer, nullptr);
    EXPECT_NE(dynamic_cast<KivLayerJson2x*>(newer), nullptr);
    EXPECT_EQ(newer->getJsonFileName(), "kinds.json");
    writeText("older.json", R"({"WidgetTree": {"classname": "Panel", "options": {"width": 10, "height": 10}}})");
    KivLayerJson* older = KivLayerJson::create("older.json");
    if (older) {
        EXPECT_EQ(dynamic_cast<KivLayerJson2x*>(older), nullptr) << "a widgetTree file is not read as newer";
    }
}

TEST_F(KivLayerJsonTest, JsonHelpers) {
    // Keys are matched without regard to case. The default applies only when the key is absent: a
    // value that is present but not a JSON boolean reads as false, so 1 and the string "true" both
    // turn a default of true into false.
    JsonPtr json(Json::parse(R"({"one": 1, "yes": true, "text": "true", "no": false, "list": [10, 20]})"));
    ASSERT_TRUE(json);
    struct Case {
        const char* key;
        bool defaultValue;
        bool expected;
    } cases[] = {
        {"yes", false, true}, {"YES", false, true},  {"one", true, false},
        {"text", true, false}, {"no", true, false},  {"absent", true, true},
        {"absent", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KivLayerJson::Json_getBool(json.get(), c.key, c.defaultValue), c.expected) << c.key;
    Json* list = json->getItem("list");
    EXPECT_EQ(KivLayerJson::Json_getItemAt(list, 0)->getValueInt(), 10);
    EXPECT_EQ(KivLayerJson::Json_getItemAt(list, 1)->getValueInt(), 20);
    // Past the end gives null while a negative index gives the first item, so callers must not
    // expect both ends to behave alike.
    EXPECT_EQ(KivLayerJson::Json_getItemAt(list, 2), nullptr);
    EXPECT_EQ(KivLayerJson::Json_getItemAt(list, -3)->getValueInt(), 10) << "a negative index gives the first";
    EXPECT_EQ(KivLayerJson::Json_getItemAt(nullptr, 0), nullptr);
}

// Each row pairs a name in the fixture with a typed getter that must find it. The typed getters
// give null when the node is of another class, so the negated calls tell close kinds apart: a
// plain panel is a layer but no scroll layer, and a sprite is no image view.
TEST_F(KivLayerJsonTest, EveryKindBuildsItsNode) {
    KivLayerJson* layout = load("kinds.json");
    ASSERT_NE(layout, nullptr);
    struct Case {
        const char* name;
        bool (*is)(KivLayerJson*, const char*);
    } cases[] = {
        {"panel", [](KivLayerJson* l, const char* n) { return l->getSubLayer(n) && !l->getSubScrollLayer(n); }},
        {"layer", [](KivLayerJson* l, const char* n) { return l->getSubLayer(n) != nullptr; }},
        {"single", [](KivLayerJson* l, const char* n) { return l->getSubLayer(n) != nullptr; }},
        {"sprite", [](KivLayerJson* l, const char* n) { return l->getSubSprite(n) && !l->getSubImageView(n); }},
        {"tovsprite", [](KivLayerJson* l, const char* n) { return l->getSubSprite(n) != nullptr; }},
        {"image", [](KivLayerJson* l, const char* n) { return l->getSubImageView(n) != nullptr; }},
        {"text", [](KivLayerJson* l, const char* n) { return l->getSubLabel(n) != nullptr; }},
        {"skeleton", [](KivLayerJson* l, const char* n) { return l->getSubSkeleton(n) != nullptr; }},
        {"bmfont", [](KivLayerJson* l, const char* n) { return l->getSubLabel(n) != nullptr; }},
        {"particle", [](KivLayerJson* l, const char* n) { return l->getSubParticle(n) != nullptr; }},
        {"nested", [](KivLayerJson* l, const char* n) { return l->getSubLayerJson(n) != nullptr; }},
        {"map", [](KivLayerJson* l, const char* n) { return l->getSubTMXTiledMap(n) != nullptr; }},
        {"scroll", [](KivLayerJson* l, const char* n) { return l->getSubScrollLayer(n) != nullptr; }},
        {"list", [](KivLayerJson* l, const char* n) { return l->getSubScrollLayer(n) != nullptr; }},
        {"page", [](KivLayerJson* l, const char* n) { return l->getSubScrollLayer(n) != nullptr; }},
        {"button", [](KivLayerJson* l, const char* n) { return l->getSubButton(n) != nullptr; }},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.is(layout, c.name)) << c.name;
        Node* node = layout->getSubNode(c.name);
        ASSERT_NE(node, nullptr) << c.name;
        EXPECT_EQ(node->getName(), c.name);
        // Both cascades must be on for every kind, as otherwise fading or tinting a parent would
        // stop at that node.
        EXPECT_TRUE(node->isCascadeOpacityEnabled()) << c.name;
        EXPECT_TRUE(node->isCascadeColorEnabled()) << c.name;
    }
    // Wrong classes read null.
    EXPECT_EQ(layout->getSubSprite("text"), nullptr);
    EXPECT_EQ(layout->getSubLabel("sprite"), nullptr);
    EXPECT_EQ(layout->getSubBase("text"), nullptr);
    EXPECT_NE(layout->getSubBase("sprite"), nullptr);
    EXPECT_EQ(layout->getSubSkeleton("sprite"), nullptr);
    EXPECT_EQ(layout->getSubLayerJson("panel"), nullptr);
    EXPECT_EQ(layout->getSubButton("image"), nullptr);
    EXPECT_TRUE(layout->getSubScrollLayer("scroll")->isHScrollbox());
    EXPECT_FALSE(layout->getSubScrollLayer("list")->isHScrollbox());
    // A kind that is not recognised is not built, and the root is never in the table.
    EXPECT_EQ(layout->getSubNode("unknown"), nullptr);
    EXPECT_EQ(layout->getSubNode("kinds"), nullptr);
    // The sixteen names checked above are the whole table, so a new kind in the fixture needs a
    // row there as well as a higher count here.
    EXPECT_EQ(layout->getSubNodeCount(), 16);

    // The first node loaded the skeleton into the cache; the next is made from the cached data
    // and is told its files.
    KivLayerJson* again = KivLayerJson::create("kinds.json");
    ASSERT_NE(again, nullptr);
    KivSkeletonAnimation* skeleton = again->getSubSkeleton("skeleton");
    ASSERT_NE(skeleton, nullptr);
    // Equal pointers show that the two skeletons share one data object. TearDown empties the
    // skeleton cache, so the sharing starts within this test and does not come from an earlier
    // one.
    EXPECT_EQ(skeleton->getKivSkeletonData(), layout->getSubSkeleton("skeleton")->getKivSkeletonData());
    EXPECT_STREQ(skeleton->getSkeletonDataFile(), "skel/hero.json");
    EXPECT_STREQ(skeleton->getAtlasFile(), "skel/hero.atlas");
    EXPECT_EQ(layout->getSubLabel("bmfont")->getBMFontFilePath(), "fonts/digits.fnt");
    EXPECT_EQ(layout->getSubLabel("bmfont")->getString(), "12");
}

// Follows one table through its edits. It starts with nine entries, the two "star" nodes at 1 and
// 2 and "Star" at 8, and a lookup by name takes the first match in order.
TEST_F(KivLayerJsonTest, NameTableKeepsDuplicatesInDocumentOrder) {
    KivLayerJson* layout = load("options.json");
    ASSERT_NE(layout, nullptr);
    // Pre-order; the item of an unknown kind, its subtree and the editor-only item are absent.
    const std::vector<std::string> expected = {"group", "star", "star", "frame", "frameChild", "tapme",
                                               "caption", "centred", "Star"};
    EXPECT_EQ(tableNames(layout), expected);

    Node* group = layout->getSubNode("group");
    Node* first = layout->getSubNodeByIndex(1);
    Node* second = layout->getSubNodeByIndex(2);
    ASSERT_NE(first, second);
    EXPECT_EQ(layout->getSubNode("star"), first);
    EXPECT_EQ(layout->getSubNodeIndexByKey("star"), 1);
    // Node names are compared exactly, unlike the JSON keys, which ignore case.
    EXPECT_EQ(layout->getSubNodeIndexByKey("STAR"), -1);
    EXPECT_NE(layout->getSubNode("Star"), first) << "names are case-sensitive";
    EXPECT_EQ(layout->getSubNodeByIndex(-1), nullptr);
    EXPECT_EQ(layout->getSubNodeByIndex(layout->getSubNodeCount()), nullptr);
    EXPECT_EQ(layout->getSubKeyByIndex(-1), nullptr);
    EXPECT_EQ(layout->getSubKeyByIndex(layout->getSubNodeCount()), nullptr);
    EXPECT_STREQ(layout->getSubKeyByNode(second), "star");
    EXPECT_EQ(layout->getSubKeyByNode(layout), nullptr);
    EXPECT_EQ(layout->getSubNode(nullptr), nullptr);

    // Only the first match goes. The second "star" moves from index 2 to 1 and becomes the one
    // found by name, and the count drops from nine to eight.
    layout->removeSubNode("star", true);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(layout->getSubNode("star"), second);
    EXPECT_EQ(layout->getSubNodeCount(), 8);
    layout->removeSubNode("nobody", true);
    EXPECT_EQ(layout->getSubNodeCount(), 8);

    Node* extra = Node::create();
    // addSubNode appends even when the name exists, so the new entry lands at index 8 and stays
    // hidden behind the earlier "star" in lookups by name.
    layout->addSubNode("star", extra);
    EXPECT_EQ(layout->getSubNode("star"), second);
    EXPECT_EQ(layout->getSubNodeByIndex(8), extra);
    Node* other = Node::create();
    // setSubNode overwrites the first entry with that name, so the count stays at nine; with a
    // name not yet present, as "fresh" below, it appends at index 9. That call also leaves the
    // same node listed under two names.
    layout->setSubNode("star", other);
    EXPECT_EQ(layout->getSubNode("star"), other);
    EXPECT_EQ(layout->getSubNodeCount(), 9);
    layout->setSubNode("fresh", extra);
    EXPECT_EQ(layout->getSubNodeIndexByKey("fresh"), 9);
    EXPECT_EQ(group->getParent(), layout);
}

// The new node takes over the parent, local z order, tag and name of the old one. With the last
// argument true it also copies position, scale, rotation, opacity and colour.
TEST_F(KivLayerJsonTest, ReplaceSubNodeTakesThePlaceOfTheOld) {
    KivLayerJson* layout = load("options.json");
    ASSERT_NE(layout, nullptr);
    Node* old = layout->getSubNode("tapme");
    ASSERT_NE(old, nullptr);
    // These values differ from those of a new node, so each later check fails if its property is
    // not copied.
    old->setPosition(Vec2(12, 34));
    old->setScale(1.5f);
    old->setRotation(20);
    old->setOpacity(90);
    old->setColor(engine::Color3B(1, 2, 3));
    Node* parent = old->getParent();
    const int z = old->getLocalZOrder();
    const int tag = old->getTag();
    // A weak handle watches the old node without keeping it alive; a strong one would make the
    // check for its destruction fail.
    engine::WeakPtr<Node> oldHandle(old);

    Node* fresh = Node::create();
    layout->replaceSubNode("tapme", fresh, true);
    EXPECT_EQ(layout->getSubNode("tapme"), fresh);
    EXPECT_EQ(fresh->getParent(), parent);
    EXPECT_EQ(fresh->getLocalZOrder(), z);
    EXPECT_EQ(fresh->getTag(), tag);
    EXPECT_EQ(fresh->getName(), "tapme");
    EXPECT_EQ(fresh->getPosition(), Vec2(12, 34));
    EXPECT_FLOAT_EQ(fresh->getScale(), 1.5f);
    EXPECT_FLOAT_EQ(fresh->getRotation(), 20.0f);
    EXPECT_EQ(fresh->getOpacity(), 90);
    EXPECT_EQ(fresh->getColor(), engine::Color3B(1, 2, 3));
    // The pool may still hold the old node after its parent has let go of it, so it is drained
    // before the handle is read.
    engine::AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(oldHandle.get(), nullptr) << "the old node is gone from the scene";

    // Without copying, only the place in the parent and the name are taken.
    Node* plain = Node::create();
    layout->replaceSubNode("tapme", plain, false);
    EXPECT_EQ(plain->getPosition(), Vec2::ZERO);
    EXPECT_EQ(plain->getParent(), parent);
    // Unknown names and the same node change nothing.
    layout->replaceSubNode("tapme", plain, true);
    layout->replaceSubNode("nobody", Node::create(), true);
    EXPECT_EQ(layout->getSubNode("tapme"), plain);
}

// The table does not keep its nodes alive, nor does it drop an entry when the node dies. The dead
// entry keeps its name and place, so "star" reads null although a second, living star follows it,
// until removeSubNode takes the dead entry out.
TEST_F(KivLayerJsonTest, DestroyedNodesReadAsNull) {
    KivLayerJson* layout = load("options.json");
    ASSERT_NE(layout, nullptr);
    Node* star = layout->getSubNode("star");
    Node* caption = layout->getSubNode("caption");
    star->removeFromParentAndCleanup(true);
    caption->removeFromParentAndCleanup(true);
    // Leaving the parent need not destroy a node while the pool holds it; draining the pool here
    // is what turns the two entries into dead ones.
    engine::AutoreleasePool::getInstance()->clear();

    EXPECT_EQ(layout->getSubNode("star"), nullptr);
    EXPECT_EQ(layout->getSubSprite("star"), nullptr);
    EXPECT_EQ(layout->getSubLabel("caption"), nullptr);
    EXPECT_EQ(layout->getSubBase("star"), nullptr);
    // The pointer has outlived its node and serves only as a value to look up; the dead entry does
    // not match it.
    EXPECT_EQ(layout->getSubKeyByNode(star), nullptr);
    EXPECT_EQ(layout->setSubNodeOnClick("star", [](Node*, KivTouchEvent*) {}, 1, 0, true), nullptr);
    layout->removeSubNode("star", true);  // nothing to remove from a parent
    // With the old node gone there is no parent or place to take over, so the replacement is not
    // put into the table either.
    layout->replaceSubNode("caption", Node::create(), true);
    EXPECT_EQ(layout->getSubNode("caption"), nullptr);
    EXPECT_NE(layout->getSubNode("star"), nullptr) << "the second star moved up";
}

// The arguments after the callback are the effect, the touch priority and whether touches are
// swallowed. Effect 0 switches the press effect off and 1 switches it on with the opacity effect.
TEST_F(KivLayerJsonTest, SetSubNodeOnClickSetsTheTouchOptions) {
    // Not running: a running node registers its listeners in scene-graph order at the click set-up.
    KivLayerJson* layout = KivLayerJson::create("options.json");
    ASSERT_NE(layout, nullptr);
    KivSprite* star = layout->getSubSprite("star");
    ASSERT_NE(star, nullptr);
    // Switched on beforehand so that the call with effect 0 has something to switch off.
    star->defaultClickMoveEffect();
    KivBase* base = layout->setSubNodeOnClick("star", [](Node*, KivTouchEvent*) {}, 0, -5, false);
    // The result is the KivBase part of the same sprite, so the cast brings both sides to one type
    // and address before they are compared.
    EXPECT_EQ(base, static_cast<KivBase*>(star));
    EXPECT_TRUE(star->isClickAble());
    EXPECT_FALSE(star->getClickEffect());
    EXPECT_FALSE(star->isTouchSwallowsTouches());
    EXPECT_EQ(star->getTouchPriority(), -5);

    layout->setSubNodeOnClick("star", [](Node*, KivTouchEvent*) {}, 1, 0, true);
    EXPECT_TRUE(star->getClickEffect());
    EXPECT_TRUE(star->getEffectOpacityEnabled());
    // Any other effect keeps the press effect as it is.
    star->noClickMoveEffect();
    layout->setSubNodeOnClick("star", [](Node*, KivTouchEvent*) {}, 2, 0, true);
    // The two values outside 0 and 1 are tried from opposite states, 2 with the effect off and -1
    // with it on. From a single state, a value that always switched it that way would go
    // unnoticed.
    EXPECT_FALSE(star->getClickEffect());
    star->defaultClickMoveEffect();
    layout->setSubNodeOnClick("star", [](Node*, KivTouchEvent*) {}, -1, 0, true);
    EXPECT_TRUE(star->getClickEffect());

    // A label has no KivBase part; an unknown name has no node.
    EXPECT_EQ(layout->setSubNodeOnClick("caption", [](Node*, KivTouchEvent*) {}, 1, 0, true), nullptr);
    EXPECT_EQ(layout->setSubNodeOnClick("nobody", [](Node*, KivTouchEvent*) {}, 1, 0, true), nullptr);
}

TEST_F(KivLayerJsonTest, ClickReachesTheCallback) {
    KivLayerJson* layout = load("options.json");
    ASSERT_NE(layout, nullptr);
    KivSprite* star = layout->getSubSprite("star");
    ASSERT_NE(star, nullptr);
    int clicks = 0;
    // A call with any other node adds 100, so a total of 1 proves both a single call and the right
    // node; a second call would give at least 2.
    layout->setSubNodeOnClick("star", [&](Node* n, KivTouchEvent*) { clicks += n == star ? 1 : 100; }, 0, 0, true);
    stepFrames(1);
    // The point is in the sprite's own space, where (25, 20) is the middle of a 50 by 40 picture,
    // the size SetUp gives pics/red.png. tap is given the same spot in world space.
    const Vec2 centre = star->convertToWorldSpace(Vec2(25, 20));
    tap(centre);
    stepFrames(1);
    EXPECT_EQ(clicks, 1);
}
