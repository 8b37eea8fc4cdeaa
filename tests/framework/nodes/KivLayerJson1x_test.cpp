// The older layout generation: node kinds and options, anchor-relative positions, and the
// action-list animations played, restarted, stopped and tested by name.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "KivLayerJsonTestSupport.h"
#include "NodesTestSupport.h"
#include "engine/2d/Label.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/actions/Actions.h"
#include "engine/actions/TweenFunction.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/skeleton/Json.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/TrackEntry.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/graphics/KivSkeletonDataCache.h"
#include "framework/nodes/KivJsonAnimation.h"
#include "framework/nodes/KivLayerJson1x.h"
#include "framework/nodes/KivSprite.h"

#if __has_include("framework/nodes/KivButton.h")
#include "framework/nodes/KivButton.h"
// Lets the tests build with or without the button class; without it the button is checked through
// KivBase and KivSprite only.
#define TEST_HAS_BUTTON 1
#endif
#if __has_include("framework/nodes/KivScrollLayer.h")
#include "framework/nodes/KivScrollLayer.h"
// Without the scroll header the whole scroll test is left out of the build.
#define TEST_HAS_SCROLL 1
#endif

using engine::Node;
using engine::Vec2;

namespace {

// The fixture layouts named in the tests, such as "layouts1x/basic.json", are relative to this
// folder, which SetUp adds to the search paths.
const std::string kFixtures = std::string(PEMBERLO_SOURCE_DIR) + "/tests/framework/nodes/fixtures1x/";

// Gives each test the fixture folder and freshly written pictures, and empties the shared caches
// afterwards. Layouts are loaded through load(), which puts them into the running scene so that
// stepFrames can move their actions on.
class KivLayerJson1xTest : public nodestest::NodesTest {
protected:
    void SetUp() override {
        nodestest::NodesTest::SetUp();
        engine::FileUtils::getInstance()->addSearchPath(kFixtures);
        const engine::Color4B red(255, 0, 0, 255);
        // The 8 pixels matter: the sprite "pic" is expected to take its width from this picture.
        writePng("pics1x/red.png", 8, 8, red);
        writePng("pics1x/btn.png", 10, 10, red);
        writePng("pics1x/btn_on.png", 10, 10, red);
        writePng("pics1x/btn_off.png", 10, 10, red);
        writePng("spine1x/duo.png", 8, 8, red);
        writePng("spine1x/duo_2.png", 8, 8, red);
        writePng("layouts1x/sheet1x.png", 16, 16, red);
    }
    void TearDown() override {
        // Both caches are singletons. Without this, a later test could find a skeleton or frame
        // that an earlier one had loaded, and pass without loading it itself.
        KivSkeletonDataCache::getInstance()->removeAllSkeletonData();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        nodestest::NodesTest::TearDown();
    }

    // The layout, added to the running scene.
    KivLayerJson1x* load(const char* file) {
        // The base class's create chooses the generation from the file. The cast gives null both
        // when nothing was loaded and when the layout is of another generation, so callers check
        // the result before using it.
        auto* layout = dynamic_cast<KivLayerJson1x*>(KivLayerJson::create(file));
        if (layout) scene()->addChild(layout);
        return layout;
    }

    // fopen makes no folders, so the folder part of the name must already exist below the writable
    // path. A failed ASSERT leaves only this function; the calling test goes on and then fails on
    // its own checks.
    void writeText(const std::string& name, const std::string& text) {
        FILE* f = std::fopen((writablePath() + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
};

// Copies the value first, so the expression is evaluated once for both axes. The do-while makes
// the two checks a single statement that can follow an if without braces.
#define EXPECT_VEC2_NEAR(actual, ex, ey, tol) \
    do {                                      \
        const Vec2 v_ = (actual);             \
        EXPECT_NEAR(v_.x, (ex), (tol));       \
        EXPECT_NEAR(v_.y, (ey), (tol));       \
    } while (0)

TEST_F(KivLayerJson1xTest, KindComesFromTheClassNameExactly) {
    // The last three rows show that the whole name counts, with its case: "panel" and "ImageViewX"
    // are as unknown as an empty name.
    const struct {
        const char* classname;
        int kind;
    } rows[] = {
        {"ImageView", JSON_NODE_SPRITE},      {"Panel", JSON_NODE_LAYER},          {"Button", JSON_NODE_BUTTON},
        {"Label", JSON_NODE_LABEL},           {"TovSpineView", JSON_NODE_SKELETON}, {"LabelBMFont", JSON_NODE_BMFONT},
        {"ScrollView", JSON_NODE_SCROLLVIEW}, {"ListView", JSON_NODE_LISTVIEW},    {"PageView", JSON_NODE_PAGEVIEW},
        {"panel", JSON_NODE_NONE},            {"ImageViewX", JSON_NODE_NONE},      {"", JSON_NODE_NONE},
    };
    for (const auto& row : rows) {
        const std::string text = std::string("{\"classname\":\"") + row.classname + "\"}";
        engine::skeleton::JsonPtr json(engine::skeleton::Json::parse(text));
        ASSERT_TRUE(json);
        EXPECT_EQ(KivLayerJson1x::getJsonNodeType(json.get()), row.kind) << row.classname;
    }
    // A node with no "classname" at all gets the same answer as one with an unknown name, not a
    // failure.
    engine::skeleton::JsonPtr none(engine::skeleton::Json::parse("{\"options\":{}}"));
    EXPECT_EQ(KivLayerJson1x::getJsonNodeType(none.get()), JSON_NODE_NONE);
}

TEST_F(KivLayerJson1xTest, BuildsEveryKindWithItsOptions) {
    KivLayerJson1x* layout = load("layouts1x/basic.json");
    ASSERT_NE(layout, nullptr);

    // The root's options go to the layout itself, which is not registered.
    EXPECT_EQ(layout->getContentSize().width, 400);
    EXPECT_EQ(layout->getContentSize().height, 300);
    EXPECT_TRUE(layout->isClipAreaEnabled());
    EXPECT_EQ(layout->getClipArea().size.width, 400);

    // Document pre-order; the unknown kind, its child and the skeleton without files are gone.
    const std::vector<std::string> names = {"box", "pic", "sized", "btn", "plainbtn", "label", "boxed", "hero"};
    // Fatal on purpose: the loop below asks for every index up to names.size(), which makes sense
    // only if the counts agree.
    ASSERT_EQ(layout->getSubNodeCount(), static_cast<int>(names.size()));
    for (size_t i = 0; i < names.size(); ++i) EXPECT_STREQ(layout->getSubKeyByIndex(static_cast<int>(i)), names[i].c_str());
    EXPECT_EQ(layout->getSubNode("ghost"), nullptr);
    EXPECT_EQ(layout->getSubNode("ghostchild"), nullptr);
    EXPECT_EQ(layout->getSubNode("nohero"), nullptr);

    KivLayer* box = layout->getSubLayer("box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getParent(), layout);
    EXPECT_EQ(box->getName(), "box");
    EXPECT_EQ(box->getLocalZOrder(), 3);
    EXPECT_EQ(box->getTag(), 7);
    EXPECT_FLOAT_EQ(box->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(box->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(box->getRotation(), 30.0f);
    // The size stays 200 although the layer is scaled by 2 across; scale and content size are kept
    // apart.
    EXPECT_EQ(box->getContentSize().width, 200);  // layers always take their size
    EXPECT_VEC2_NEAR(box->getAnchorPoint(), 0.5f, 0.5f, 1e-6f);
    EXPECT_VEC2_NEAR(box->getPosition(), -100.0f, -50.0f, 1e-4f);  // the root's anchor is (0, 0)
    EXPECT_TRUE(box->isCascadeOpacityEnabled());
    EXPECT_TRUE(box->isCascadeColorEnabled());

    // "x" 10, "y" 20 under a 200 x 100 parent anchored at its centre.
    KivSprite* pic = layout->getSubSprite("pic");
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->getParent(), box);
    // Half the parent's size is added to the offsets of the file: 200 / 2 + 10 = 110 and 100 / 2 +
    // 20 = 70. The parent's scale and rotation play no part, since the position is in the parent's
    // own space.
    EXPECT_VEC2_NEAR(pic->getPosition(), 110.0f, 70.0f, 1e-4f);
    // The saved position holds the converted value as well, not the raw 10 and 20 of the file.
    EXPECT_VEC2_NEAR(pic->getSavedPosition(), 110.0f, 70.0f, 1e-4f);
    EXPECT_EQ(pic->getSpriteFileName(), "pics1x/red.png");
    EXPECT_EQ(pic->getContentSize().width, 8);  // "ignoreSize" absent: the picture's size
    EXPECT_EQ(pic->getColor(), engine::Color3B(10, 20, 30));
    EXPECT_EQ(pic->getOpacity(), 128);

    KivSprite* sized = layout->getSubSprite("sized");
    ASSERT_NE(sized, nullptr);
    // None of the pictures written in SetUp is 50 x 40, so this size can come only from the
    // layout.
    EXPECT_EQ(sized->getContentSize().width, 50);
    EXPECT_EQ(sized->getContentSize().height, 40);
    EXPECT_TRUE(sized->isFlippedX());
    EXPECT_FALSE(sized->isFlippedY());
    EXPECT_FALSE(sized->isVisible());
    EXPECT_EQ(sized->getLocalZOrder(), -2);
    EXPECT_VEC2_NEAR(sized->getAnchorPoint(), 0.0f, 1.0f, 1e-6f);
    EXPECT_VEC2_NEAR(sized->getPosition(), 5.0f, 6.0f, 1e-4f);

    // A pressed picture switches the press effect off; a button without one keeps it.
    KivBase* btn = layout->getSubBase("btn");
    ASSERT_NE(btn, nullptr);
    EXPECT_EQ(btn->getNormalFileName(), "pics1x/btn.png");
    // The suffix holds just "|", while the pressed and disabled pictures are kept under their full
    // names in the two extra fields.
    EXPECT_STREQ(btn->getSelectedSpriteSuffix(), "|");
    EXPECT_EQ(btn->getSelectedSpriteExtra(), "pics1x/btn_on.png");
    EXPECT_EQ(btn->getDisabledSpriteExtra(), "pics1x/btn_off.png");
    EXPECT_FALSE(btn->getClickEffect());
    KivBase* plain = layout->getSubBase("plainbtn");
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->getClickEffect());
    EXPECT_EQ(dynamic_cast<KivSprite*>(plain)->getSpriteFileName(), "pics1x/btn.png");
#ifdef TEST_HAS_BUTTON
    EXPECT_NE(layout->getSubButton("btn"), nullptr);
#endif

    engine::Label* label = layout->getSubLabel("label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Hello");
    EXPECT_EQ(label->getTextColor(), engine::Color4B(255, 0, 0, 255));
    // The opacity sits on the node, and the text colour keeps its own alpha of 255.
    EXPECT_EQ(label->getOpacity(), 200);
    EXPECT_EQ(label->getDimensions().width, 0);  // one area side is 0: no dimensions
    EXPECT_EQ(label->getHorizontalAlignment(), engine::TextHAlignment::LEFT);
    EXPECT_EQ(label->getVerticalAlignment(), engine::TextVAlignment::BOTTOM);
    EXPECT_FLOAT_EQ(label->getSystemFontSize(), 24.0f);  // truncated
    engine::Label* boxed = layout->getSubLabel("boxed");
    ASSERT_NE(boxed, nullptr);
    // Both sides of the area are above 0 here, so the label takes them as its dimensions, unlike
    // the one before.
    EXPECT_EQ(boxed->getDimensions().width, 120);
    EXPECT_EQ(boxed->getDimensions().height, 40);
    EXPECT_EQ(boxed->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
    EXPECT_EQ(boxed->getVerticalAlignment(), engine::TextVAlignment::CENTER);

    KivSkeletonAnimation* hero = layout->getSubSkeleton("hero");
    ASSERT_NE(hero, nullptr);
    // Nothing in the test starts the animation: loading the layout has already put a looping one
    // on track 0. The check is fatal because the next lines read through the entry.
    ASSERT_NE(hero->getCurrent(0), nullptr);
    EXPECT_EQ(hero->getCurrent(0)->getAnimation()->getName(), "swing");
    EXPECT_TRUE(hero->getCurrent(0)->getLoop());
    EXPECT_VEC2_NEAR(hero->getPosition(), 40.0f, 50.0f, 1e-4f);
}

#ifdef TEST_HAS_SCROLL
TEST_F(KivLayerJson1xTest, ScrollKindsTakeTheirDirectionAndAVerticalListItsTopEdge) {
    KivLayerJson1x* layout = load("layouts1x/scroll.json");
    ASSERT_NE(layout, nullptr);
    KivScrollLayer* list = layout->getSubScrollLayer("list");
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->isHScrollbox());
    EXPECT_FALSE(list->getIsPageView());
    EXPECT_EQ(list->getContentSize().height, 300);
    EXPECT_TRUE(list->isClipAreaEnabled());
    // The first row stood at 320 with its top 50 above: every row moves down by 70.
    Node* row1 = layout->getSubNode("row1");
    Node* row2 = layout->getSubNode("row2");
    ASSERT_NE(row1, nullptr);
    ASSERT_NE(row2, nullptr);
    // The first row's top is at 320 + 50 = 370 in a list 300 high, so the shift is 370 - 300 = 70.
    // That takes the first row from 320 to 250 and the second from 150 to 80.
    EXPECT_NEAR(row1->getPositionY(), 250.0f, 1e-3f);
    EXPECT_NEAR(row2->getPositionY(), 80.0f, 1e-3f);
    // The saved position has to move with the row, or it would still name the place 70 higher.
    EXPECT_NEAR(KivBase::convertToKivBase(row2)->getSavedPosition().y, 80.0f, 1e-3f);

    KivScrollLayer* pages = layout->getSubScrollLayer("pages");
    ASSERT_NE(pages, nullptr);
    // The page view is the only one of the three that pages, and here it runs across; the plain
    // scroll view below takes the vertical direction and does not page.
    EXPECT_TRUE(pages->isHScrollbox());
    EXPECT_TRUE(pages->getIsPageView());
    KivScrollLayer* vscroll = layout->getSubScrollLayer("vscroll");
    ASSERT_NE(vscroll, nullptr);
    EXPECT_FALSE(vscroll->isHScrollbox());
    EXPECT_FALSE(vscroll->getIsPageView());
}
#endif

TEST_F(KivLayerJson1xTest, SpriteSheetsGivePicturesByFrameName) {
    KivLayerJson1x* layout = load("layouts1x/sheet.json");
    ASSERT_NE(layout, nullptr);
    EXPECT_TRUE(layout->getUsesSpriteSheets());
    // The sheet's list and picture are found beside the layout.
    EXPECT_NE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("star.png"), nullptr);
    KivSprite* star = layout->getSubSprite("star");
    ASSERT_NE(star, nullptr);
    // The sheet's picture is 16 x 16, so 12 x 10 shows that the size comes from the frame and not
    // from the whole picture.
    EXPECT_EQ(star->getContentSize().width, 12);
    EXPECT_EQ(star->getContentSize().height, 10);

    KivLayerJson1x* plain = load("layouts1x/basic.json");
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->getUsesSpriteSheets());  // empty lists
}

TEST_F(KivLayerJson1xTest, MissingOrBrokenFilesGiveNoLayout) {
    // This text stops in the middle of an object, so it cannot be parsed. The next one is valid
    // JSON and lacks only "widgetTree".
    writeText("layouts1x/broken.json", "{\"widgetTree\": {\"classname\": ");
    writeText("layouts1x/notree.json", "{\"textures\": []}");
    for (const char* file : {"layouts1x/missing.json", "layouts1x/broken.json", ""}) {
        // Both ways in are tried: the base class, which chooses a generation, and this generation
        // directly. Each has to give null rather than an empty layout.
        EXPECT_EQ(KivLayerJson::create(file), nullptr) << file;
        EXPECT_EQ(KivLayerJson1x::create(file), nullptr) << file;
    }
    // Without "widgetTree" the file is not of this generation.
    EXPECT_EQ(KivLayerJson1x::create("layouts1x/notree.json"), nullptr);
    // A good file loads through the same call, so the nulls above are due to the files.
    EXPECT_NE(KivLayerJson1x::create("layouts1x/anim.json"), nullptr);
}

TEST_F(KivLayerJson1xTest, KeyFramesBecomeTimedStepsToAnchorRelativeTargets) {
    KivLayerJson1x* layout = load("layouts1x/anim.json");
    ASSERT_NE(layout, nullptr);
    Node* a = layout->getSubNode("a");
    ASSERT_NE(a, nullptr);
    // The stage (200 x 100, anchor at its centre) puts (0, 0) at (100, 50).
    EXPECT_VEC2_NEAR(a->getPosition(), 100.0f, 50.0f, 1e-4f);

    // The steps of 0, 1 and 2 seconds add up to 3.
    EXPECT_FLOAT_EQ(layout->getAnimationDuration("walk"), 3.0f);
    EXPECT_FALSE(layout->isAnimationLoop("walk"));
    // The result is null even though the animation starts. The callback fails the test if it is
    // called at any time, and the steps below run past the end of the animation.
    EXPECT_EQ(layout->playAnimation("walk", false, true, a, [](KivActionTimeline*) { ADD_FAILURE(); }), nullptr);
    EXPECT_TRUE(layout->isAnimationPlaying("walk"));
    // The tag comes with the layout's action and marks it on the node, so that it can be told
    // apart from other actions there.
    EXPECT_NE(a->getActionByTag(11), nullptr);

    // Steps of 0 s, 1.0 s and 2.0 s (the first frame after a start gives an action no time).
    stepFrames(31);
    // Of 31 frames 30 count, which is 0.5 s at 60 frames a second: half of the first step from x
    // 100 to 150.
    EXPECT_VEC2_NEAR(a->getPosition(), 125.0f, 50.0f, 0.01f);
    stepFrames(30);
    EXPECT_VEC2_NEAR(a->getPosition(), 150.0f, 50.0f, 0.01f);
    stepFrames(60);
    // One second into the step of two seconds, y is half way from 50 to 90 and the rotation half
    // way to 90.
    EXPECT_VEC2_NEAR(a->getPosition(), 150.0f, 70.0f, 0.01f);
    EXPECT_NEAR(a->getRotation(), 45.0f, 0.01f);
    // Sixty frames would reach the end exactly; one more keeps rounding from leaving the last step
    // unfinished.
    stepFrames(61);
    EXPECT_VEC2_NEAR(a->getPosition(), 150.0f, 90.0f, 0.01f);
    EXPECT_FLOAT_EQ(a->getRotation(), 90.0f);
    EXPECT_FLOAT_EQ(a->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(a->getScaleY(), 3.0f);
    EXPECT_EQ(a->getOpacity(), 100);
    // An animation that has run to its end counts as not playing, without a call to stop it.
    EXPECT_FALSE(layout->isAnimationPlaying("walk"));
}

TEST_F(KivLayerJson1xTest, AnimationListRulesForNamesNodesAndDurations) {
    KivLayerJson1x* layout = load("layouts1x/anim.json");
    ASSERT_NE(layout, nullptr);
    // Unnamed, entry-less and empty-list items are skipped; "dupe" is kept once.
    EXPECT_EQ(layout->getJsonAnimationCount(), 5);
    // The five that are kept are walk, two, loopy, partial and dupe. A skipped item is answered
    // like a name that is not in the file.
    EXPECT_EQ(layout->getJsonAnimation("empty"), nullptr);
    EXPECT_EQ(layout->getJsonAnimation("emptylist"), nullptr);
    EXPECT_FALSE(layout->isAnimationLoop("empty"));

    // The longest node counts: frames up to 10 and up to 25 at 0.1 s.
    EXPECT_FLOAT_EQ(layout->getAnimationDuration("two"), 2.5f);
    // A later animation of the same name replaces the earlier one.
    EXPECT_FLOAT_EQ(layout->getAnimationDuration("dupe"), 2.0f);

    // Entries naming no registered node, or no node at all, and entries without key frames
    // give no action.
    KivJsonAnimation* partial = layout->getJsonAnimation("partial");
    ASSERT_NE(partial, nullptr);
    ASSERT_EQ(partial->getNodeCount(), 1);
    // Nodes and actions share an index, so the one entry that is left is number 0 in both lists.
    EXPECT_EQ(partial->getNode(0), layout->getSubNode("a"));
    EXPECT_EQ(partial->getAction(0)->getTag(), 44);
    EXPECT_FLOAT_EQ(partial->getDuration(), 0.5f);

    KivJsonAnimation* two = layout->getJsonAnimation("two");
    ASSERT_NE(two, nullptr);
    ASSERT_EQ(two->getNodeCount(), 2);
    EXPECT_EQ(two->getAction(0)->getTag(), 21);
    EXPECT_EQ(two->getAction(1)->getTag(), 22);
    // Clearing the pool drops the references that creation left waiting there. Before that the
    // count could include them and would say nothing about who owns the action.
    engine::AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(two->getAction(0)->getReferenceCount(), 1u);  // the animation's own reference
}

// Builds one layout with an animation for each row, all of them moving the same node, and compares
// the position with the curve at two moments.
TEST_F(KivLayerJson1xTest, TweenTypesEaseTheStepThatEndsAtTheirKeyFrame) {
    const struct {
        int tweenType;
        // Takes the elapsed part of the step and gives the part of the way covered. The elastic
        // function has a second argument, so its row wraps it in a lambda with 0.3 filled in.
        std::function<float(float)> curve;
    } rows[] = {
        {0, engine::tweenfunc::linear},
        {1, engine::tweenfunc::sineEaseIn},
        {6, engine::tweenfunc::quadEaseInOut},
        {8, engine::tweenfunc::cubicEaseOut},
        {10, engine::tweenfunc::quartEaseIn},
        {15, engine::tweenfunc::quintEaseInOut},
        {17, engine::tweenfunc::expoEaseOut},
        {19, engine::tweenfunc::circEaseIn},
        {22, [](float t) { return engine::tweenfunc::elasticEaseIn(t, 0.3f); }},
        {23, engine::tweenfunc::backEaseOut},  // back out follows elastic in
        {24, engine::tweenfunc::backEaseInOut},
        {26, engine::tweenfunc::bounceEaseOut},
        {27, engine::tweenfunc::bounceEaseInOut},
        {28, engine::tweenfunc::linear},
        {-1, engine::tweenfunc::linear},
    };
    std::string list;
    // Each animation lasts 10 frames of 0.1 s, so 1 s, and moves x from 0 to 100. The tween type
    // stands on the second key frame, the one at which the step ends; the first has none.
    for (const auto& row : rows) {
        const std::string type = std::to_string(row.tweenType);
        list += std::string(list.empty() ? "" : ",") + "{\"name\":\"t" + type +
                "\",\"unittime\":0.1,\"actionnodelist\":[{\"name\":\"n\",\"actionframelist\":["
                "{\"frameid\":0},{\"frameid\":10,\"positionx\":100,\"tweenType\":" + type + "}]}]}";
    }
    // With the root's anchor at (0, 0) no offset is added to positions, so x can be compared
    // directly with 100 times the curve.
    writeText("layouts1x/tween.json",
              "{\"widgetTree\":{\"classname\":\"Panel\",\"options\":{\"anchorPointX\":0,\"anchorPointY\":0,"
              "\"width\":400,\"height\":300},\"children\":[{\"classname\":\"ImageView\",\"options\":{\"name\":\"n\"}}]},"
              "\"animation\":{\"actionlist\":[" + list + "]}}");
    KivLayerJson1x* layout = load("layouts1x/tween.json");
    ASSERT_NE(layout, nullptr);
    Node* n = layout->getSubNode("n");
    ASSERT_NE(n, nullptr);
    for (const auto& row : rows) {
        const std::string name = "t" + std::to_string(row.tweenType);
        // The first true stops the action of the previous row. That one is only 0.8 s into its
        // second and would otherwise go on moving the same node.
        layout->playAnimation(name.c_str(), true, false, nullptr, nullptr);
        // The first of the 19 frames gives no time, and the other 18 make 18 / 60 = 0.3 s. The 30
        // frames further down bring it to 48 / 60 = 0.8 s.
        stepFrames(19);  // 0.3 s after the start frame
        EXPECT_NEAR(n->getPositionX(), 100.0f * row.curve(0.3f), 0.05f) << name;
        stepFrames(30);  // where back out swings past the end
        EXPECT_NEAR(n->getPositionX(), 100.0f * row.curve(0.8f), 0.05f) << name;
    }
}

TEST_F(KivLayerJson1xTest, PlayRestartsItsActionsAndStopsOthersOnlyWhenAsked) {
    KivLayerJson1x* layout = load("layouts1x/anim.json");
    ASSERT_NE(layout, nullptr);
    Node* a = layout->getSubNode("a");
    // An action that does not belong to the layout. It lasts 10 s, far longer than the 92 frames
    // stepped below, so if it is gone, something has stopped it.
    engine::Action* other = engine::RotateBy::create(10.0f, 360.0f);
    other->setTag(999);
    a->runAction(other);

    layout->playAnimation("walk", false, false, nullptr, nullptr);
    stepFrames(61);
    EXPECT_NEAR(a->getPositionX(), 150.0f, 0.01f);
    // Again from the start, the other action untouched.
    layout->playAnimation("walk", false, false, nullptr, nullptr);
    stepFrames(31);
    // 125 is half way through the first step again. Had the first run gone on, x would have stayed
    // at 150, where the second step only moves y.
    EXPECT_NEAR(a->getPositionX(), 125.0f, 0.01f);
    EXPECT_NE(a->getActionByTag(999), nullptr);
    // The foreign action and one for "walk": the restart has replaced the old action and not added
    // a second beside it.
    EXPECT_EQ(a->getNumberOfRunningActions(), 2u);

    // The first flag is now true, which clears the node of every other action before the start.
    layout->playAnimation("walk", true, false, nullptr, nullptr);
    EXPECT_EQ(a->getActionByTag(999), nullptr);
    EXPECT_NE(a->getActionByTag(11), nullptr);
    EXPECT_EQ(a->getNumberOfRunningActions(), 1u);
}

TEST_F(KivLayerJson1xTest, LoopsStopsAndPlayAll) {
    KivLayerJson1x* layout = load("layouts1x/anim.json");
    ASSERT_NE(layout, nullptr);
    Node* b = layout->getSubNode("b");
    EXPECT_TRUE(layout->isAnimationLoop("loopy"));
    layout->playAnimation("loopy", false, false, nullptr, nullptr);
    // Of the 91 frames 90 count, which is 1.5 s. An animation without a loop would have ended
    // after 1 s and stood at its last position.
    stepFrames(91);  // 1.5 cycles of 1 s: half way again
    EXPECT_TRUE(layout->isAnimationPlaying("loopy"));
    EXPECT_NEAR(b->getPositionX(), 150.0f, 0.01f);
    layout->stopAnimation("loopy");
    EXPECT_FALSE(layout->isAnimationPlaying("loopy"));

    EXPECT_EQ(layout->playAllAnimation(false, false, nullptr, nullptr), nullptr);
    // With the first flag false nothing is stopped, so all five run side by side even where they
    // share a node, as walk and partial do on "a".
    for (const char* name : {"walk", "two", "loopy", "partial", "dupe"}) EXPECT_TRUE(layout->isAnimationPlaying(name)) << name;
    layout->stopAllAnimation();
    for (const char* name : {"walk", "two", "loopy", "partial", "dupe"}) EXPECT_FALSE(layout->isAnimationPlaying(name)) << name;
}

TEST_F(KivLayerJson1xTest, UnknownAnimationNamesDoNothing) {
    KivLayerJson1x* layout = load("layouts1x/anim.json");
    ASSERT_NE(layout, nullptr);
    // Taken before the calls, to show that asking for an unknown name does not add an entry.
    const int count = layout->getJsonAnimationCount();
    EXPECT_EQ(layout->playAnimation("nope", true, true, nullptr, nullptr), nullptr);
    layout->stopAnimation("nope");
    EXPECT_FALSE(layout->isAnimationPlaying("nope"));
    EXPECT_FALSE(layout->isAnimationLoop("nope"));
    EXPECT_EQ(layout->getAnimationDuration("nope"), 0.0f);
    // A null name is answered like an unknown one.
    EXPECT_FALSE(layout->isAnimationPlaying(nullptr));
    EXPECT_EQ(layout->getJsonAnimationCount(), count);
    EXPECT_EQ(layout->getSubNode("a")->getNumberOfRunningActions(), 0u);
}

TEST_F(KivLayerJson1xTest, AnimatedNodeDestroyedElsewhereIsPassedOver) {
    KivLayerJson1x* layout = load("layouts1x/anim.json");
    ASSERT_NE(layout, nullptr);
    Node* a = layout->getSubNode("a");
    a->removeFromParentAndCleanup(true);
    // Removing the node may leave references waiting in the pool. Clearing it makes sure that the
    // node is really destroyed before the layout is asked for it.
    engine::AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(layout->getSubNode("a"), nullptr);

    KivJsonAnimation* walk = layout->getJsonAnimation("walk");
    ASSERT_NE(walk, nullptr);
    // The animation keeps the entry and answers null for its node, so the remaining entries keep
    // their indexes and callers have to expect a null here.
    EXPECT_EQ(walk->getNode(0), nullptr);
    // With stopping asked for as well, both calls have to pass over the null node when they stop
    // actions and when they start them.
    layout->playAnimation("walk", true, false, nullptr, nullptr);
    layout->playAllAnimation(true, false, nullptr, nullptr);
    stepFrames(5);
    // The node "a" was the one that ran walk, so there is nothing left on which it could be
    // playing.
    EXPECT_FALSE(layout->isAnimationPlaying("walk"));
    EXPECT_TRUE(layout->isAnimationPlaying("two"));  // b is still there
    layout->stopAllAnimation();
}

// What the asset generator writes for the older generation reads back as it was made.
TEST_F(KivLayerJson1xTest, ReadsTheGeneratedOlderLayouts) {
    // Checked first, so that a pack that could not be made is reported as such and not as a
    // missing layout.
    ASSERT_FALSE(generatedPack("tests/assets/recipes").empty()) << "no asset pack";

    KivLayerJson1x* layout = load("t/json/older.json");
    ASSERT_NE(layout, nullptr);
    KivLayer* box = layout->getSubLayer("box");
    ASSERT_NE(box, nullptr);
    EXPECT_VEC2_NEAR(box->getPosition(), 400.0f, 300.0f, 1e-3f);
    Node* inside = layout->getSubNode("inside");
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->getParent(), box);
    EXPECT_VEC2_NEAR(inside->getPosition(), 110.0f, 70.0f, 1e-3f);
    EXPECT_EQ(inside->getLocalZOrder(), 3);
    KivBase* ok = layout->getSubBase("ok");
    ASSERT_NE(ok, nullptr);
    // The tag is kept by the engine node, which nodeInstance() gives for a KivBase.
    EXPECT_EQ(ok->nodeInstance()->getTag(), 3104);
    EXPECT_FALSE(ok->getClickEffect());
    EXPECT_NE(layout->getSubLabel("caption"), nullptr);
    EXPECT_EQ(layout->getSubLabel("caption")->getDimensions().width, 300);
    EXPECT_NE(layout->getSubSkeleton("hero"), nullptr);
    ASSERT_NE(layout->getSubLabel("score"), nullptr);
    EXPECT_EQ(layout->getSubLabel("score")->getString(), "7");
    EXPECT_NE(layout->getSubNode("items"), nullptr);
    // The duration checked next comes to 30 * 0.0166 = 0.498 s, which is why it allows a
    // difference of 0.005.
    EXPECT_TRUE(layout->isAnimationLoop("pop"));
    // 30 frames; the pack writes the unit time with four decimals (0.0166).
    EXPECT_NEAR(layout->getAnimationDuration("pop"), 0.5f, 0.005f);

    KivLayerJson1x* sheet = load("t/json/sheet.json");
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->getUsesSpriteSheets());
    KivSprite* a = sheet->getSubSprite("a");
    ASSERT_NE(a, nullptr);
    // The picture was found as a frame of the sheet and not as a file of its own.
    EXPECT_TRUE(a->isSpriteFrameName());
    EXPECT_GT(a->getContentSize().width, 0);
}

TEST_F(KivLayerJson1xTest, KindsNotReadAreLeftOutWithOneWarningPerKindAndFile) {
    // The lines are counted exactly below, so whatever was logged before has to go first.
    engine::Log::clearCaptured();
    KivLayerJson1x* layout = load("layouts1x/unread1x.json");
    ASSERT_NE(layout, nullptr);
    const std::vector<std::string> names = {"first", "panel", "last"};
    ASSERT_EQ(layout->getSubNodeCount(), static_cast<int>(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_STREQ(layout->getSubKeyByIndex(static_cast<int>(i)), names[i].c_str());
    }
    // The panel itself is kept, but a kind that is not read leaves no empty node in its place.
    EXPECT_EQ(layout->getSubNode("panel")->getChildrenCount(), 0u);

    // Each text is looked for in the captured log and must be found in exactly that many lines.
    // The last row counts the warnings of all kinds together: 1 + 1 + 1 + 1 = 4, so no other kind
    // was left out and the second "Slider" added no line.
    const struct {
        const char* text;
        size_t lines;
    } rows[] = {
        {R"(W/KivLayerJson1x: layouts1x/unread1x.json: kind "Slider" is not read)", 1},  // two items
        {R"(W/KivLayerJson1x: layouts1x/unread1x.json: kind "LoadingBar" is not read)", 1},
        {R"(W/KivLayerJson1x: layouts1x/unread1x.json: kind "LabelAtlas" is not read)", 1},
        {R"(W/KivLayerJson1x: layouts1x/unread1x.json: kind "" is not read)", 1},  // no "classname"
        {"is not read", 4},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(layouttest::loggedLines(row.text).size(), row.lines) << row.text;
    }
}

TEST_F(KivLayerJson1xTest, AFontNameThatIsNoFileGivesTheSystemFontAtTheLabelsSize) {
    // The font file row needs this font on the machine that runs the test.
    const char* const dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // Of the four rows only the missing file is warned about. "Marker Felt" is taken as the name
    // of a system font, and a label without a name gets the system font as well, both without a
    // message.
    const struct {
        const char* name;
        std::string fontName;  // "" leaves "fontName" out
        engine::Label::Kind kind;
        const char* warned;  // null: no warning
    } rows[] = {
        {"system font name", "Marker Felt", engine::Label::Kind::SYSTEM_FONT, nullptr},
        {"no font name", "", engine::Label::Kind::SYSTEM_FONT, nullptr},
        {"font file", dejavu, engine::Label::Kind::TTF, nullptr},
        {"font file not there", "fonts/gone.ttf", engine::Label::Kind::SYSTEM_FONT,
         "font file fonts/gone.ttf not found; the system font stands in"},
    };
    // Numbers the files, so that every row loads a layout under a new name and a warning can be
    // matched to the file that caused it.
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Either the whole pair with its leading comma or nothing, so that the text stays valid
        // JSON after "fontSize".
        const std::string font = row.fontName.empty() ? "" : R"(, "fontName": ")" + row.fontName + "\"";
        const std::string file = "layouts1x/font" + std::to_string(n++) + ".json";
        // The size is 30.6 so that the checks for 30 show the fraction being dropped, for a font
        // file as well as for the system font.
        writeText(file, R"({"widgetTree": {"classname": "Panel", "options": {"name": "root"}, "children": [
            {"classname": "Label", "options": {"name": "text", "text": "Hi", "fontSize": 30.6)" + font +
                            R"(}, "children": []}]}})");
        // Cleared for every row; otherwise the warning of one row would count against the next.
        engine::Log::clearCaptured();
        KivLayerJson1x* layout = load(file.c_str());
        ASSERT_NE(layout, nullptr);
        engine::Label* label = layout->getSubLabel("text");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getKind(), row.kind);
        if (row.kind == engine::Label::Kind::TTF) {
            EXPECT_FLOAT_EQ(label->getTTFConfig().fontSize, 30.0f);
        } else {
            EXPECT_FLOAT_EQ(label->getSystemFontSize(), 30.0f);
            // The name is kept as it was given, even when it is that of the missing file, and
            // stays empty when the layout gives none.
            EXPECT_EQ(label->getSystemFontName(), row.fontName);
        }
        // Drawn at that size: a line of a 30-pixel font, not of the default 12.
        EXPECT_GT(label->getContentSize().height, 28.0f);
        // A font that cannot be found must be settled before the engine tries to open it, so not
        // even the missing file may leave an error line.
        EXPECT_FALSE(engine::Log::capturedContains("E/")) << "no error line";
        if (row.warned) {
            // The warning names the layout before the message, so the font can be traced to the
            // file that asks for it.
            EXPECT_TRUE(engine::Log::capturedContains(file + ": " + row.warned));
        } else {
            EXPECT_FALSE(engine::Log::capturedContains("W/"));
        }
    }
}

}  // namespace
