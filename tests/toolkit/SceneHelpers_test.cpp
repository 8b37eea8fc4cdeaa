/*
 * Covers the small scene utilities one by one: the log line of a SceneLog, names built from a
 * pattern, a move by a world distance, the content box test and the typed look-up in a loaded
 * layout. Failed look-ups show only in their result and in the captured lines of engine::Log,
 * which the tests share, so the fixture empties that capture before each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "ToolkitTestSupport.h"
#include "engine/2d/Node.h"
#include "engine/base/Log.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "toolkit/SceneHelpers.h"
#include "toolkit/SceneLog.h"

using engine::Vec2;

namespace {

class SceneHelpersTest : public toolkittest::ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        engine::Log::clearCaptured();
    }
};

TEST_F(SceneHelpersTest, ALogLineCarriesTheUnitsTagPriorityFunctionAndName) {
    const struct {
        // The first case gives no priority and expects "E", so a log made from a tag alone writes
        // errors.
        SceneLog log;
        const char* line;
    } cases[] = {
        {SceneLog("P005"), "E/P005: P005::init: frame"},
        {SceneLog("DailyBonus", engine::LOG_DEBUG), "D/DailyBonus: P005::init: frame"},
    };
    for (const auto& c : cases) {
        engine::Log::clearCaptured();
        c.log("P005::init", std::string("frame"));
        ASSERT_EQ(engine::Log::captured().size(), 1u);
        EXPECT_EQ(engine::Log::captured().front(), c.line);
    }
}

TEST_F(SceneHelpersTest, ANumberedNameIsNeverCutShort) {
    // With a stem of 200 characters the result is 203 long, enough to show a short fixed buffer by
    // a cut end.
    const std::string stem(200, 'a');
    EXPECT_EQ(SceneHelpers::numbered("wheel_%i", 3), "wheel_3");
    EXPECT_EQ(SceneHelpers::numbered("game/p010/fae%03i.png", 7), "game/p010/fae007.png");
    EXPECT_EQ(SceneHelpers::numbered((stem + "_%i").c_str(), 12), stem + "_12");
}

TEST_F(SceneHelpersTest, AFingerStepMovesTheNodeByTheSameWorldDistanceUnderAScaledParent) {
    engine::Node* parent = engine::Node::create();
    engine::Node* child = engine::Node::create();
    parent->addChild(child);
    parent->setScale(2.0f);
    parent->setPosition(Vec2(100, 50));
    child->setPosition(Vec2(10, 10));
    const Vec2 before = SceneHelpers::worldOf(child);
    SceneHelpers::moveByWorldStep(child, Vec2(40, -20));
    const Vec2 after = SceneHelpers::worldOf(child);
    EXPECT_NEAR(after.x - before.x, 40.0f, 1e-3f);
    EXPECT_NEAR(after.y - before.y, -20.0f, 1e-3f);
    // The parent's scale of 2 halves the step in the child's own space: 40 / 2 = 20, and 10 + 20 =
    // 30.
    EXPECT_NEAR(child->getPosition().x, 30.0f, 1e-3f);
}

TEST_F(SceneHelpersTest, AWorldPointIsInsideTheContentBoxEdgesIncluded) {
    engine::Node* node = engine::Node::create();
    node->setContentSize(engine::Size(100, 50));
    node->setPosition(Vec2(200, 200));
    // With the anchor at the lower left corner the box spans x 200 to 300 and y 200 to 250, so the
    // first two points are its corners.
    node->setAnchorPoint(Vec2::ZERO);
    const struct {
        Vec2 world;
        bool inside;
    } cases[] = {{Vec2(200, 200), true}, {Vec2(300, 250), true}, {Vec2(250, 251), false}, {Vec2(199, 220), false}};
    for (const auto& c : cases)
        EXPECT_EQ(SceneHelpers::insideContent(node, c.world), c.inside) << c.world.x << "," << c.world.y;
    EXPECT_FALSE(SceneHelpers::insideContent(nullptr, Vec2::ZERO));
}

TEST_F(SceneHelpersTest, ALayoutLookUpLogsAMissingNameAndANodeOfTheWrongKind) {
    writeFile("game/json/helpers.json", R"({"Content": {"Content": {
        "ObjectData": {"Name": "root", "ctype": "GameLayerObjectData", "Size": {"X": 400, "Y": 300}, "Children": [
            {"ctype": "SingleNodeObjectData", "Name": "panel"},
            {"ctype": "SpriteObjectData", "Name": "item", "Size": {"X": 50, "Y": 50}}]}}}})");
    KivLayerJson* layout = KivLayerJson::create("game/json/helpers.json");
    ASSERT_NE(layout, nullptr);
    const SceneLog log("P012");
    EXPECT_NE(SceneHelpers::layoutChild(layout, log, "P012::init", "panel"), nullptr);
    EXPECT_NE(SceneHelpers::layoutChild<KivSprite>(layout, log, "P012::init", "item"), nullptr);
    // Look-ups that succeed stay silent, so the three lines checked below come from the failures
    // alone.
    EXPECT_TRUE(engine::Log::captured().empty());

    // "panel" exists but is no KivSprite; the typed look-up treats it like a missing name.
    EXPECT_EQ(SceneHelpers::layoutChild<KivSprite>(layout, log, "P012::init", "panel"), nullptr);
    EXPECT_EQ(SceneHelpers::layoutChild(layout, log, "layoutNode", "lid"), nullptr);
    // A null layout is reported with the same line as an absent node.
    EXPECT_EQ(SceneHelpers::layoutChild(nullptr, log, "layoutNode", "lid"), nullptr);
    const std::vector<std::string> lines = engine::Log::captured();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "E/P012: P012::init: panel");
    EXPECT_EQ(lines[1], "E/P012: layoutNode: lid");
    EXPECT_EQ(lines[2], "E/P012: layoutNode: lid");
}

}  // namespace
