/*
 * Drives a layer of stickers through its whole life: adding within category limits, dragging and
 * pinching, throwing away, copying to another layer, and saving to and reading from files. The
 * base fixture writes small pictures and a skeleton, puts a layer of known size in the scene, and
 * lets the tests send touches, advance the clock and step frames, then check the sticker lists,
 * world positions and sounds played. One derived fixture adds helpers for the stored files, and
 * another builds a partly transparent picture that decides where stickers may lie. Sound throttles
 * and the moving touch id are static state, so they are reset around each test. A thrown sticker
 * leaves its category list at once but stays in the container until its flight ends, which is why
 * many tests compare both counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GLTest.h"
#include "ToolkitTestSupport.h"
#include "engine/2d/Node.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Value.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"
#include "framework/bridge/KivUtils.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivBase.h"
#include "framework/nodes/KivSprite.h"
#include "toolkit/DecorationLayer.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxTipHelper.h"
#include "toolkit/HuxUtils.h"

using engine::Node;
using engine::Size;
using engine::Vec2;

namespace {

// The name alone decides the kind of sticker: with ".png" it becomes a sprite, without it a
// skeleton whose files share that base path. These strings are also what is handed to the scene's
// callback and written to the saved file.
constexpr const char* kHeart = "deco/heart.png";
constexpr const char* kStar = "deco/star.png";
constexpr const char* kBee = "deco/bee";
// Adding with a null category files the sticker under this one, so the tests use null and kDefault
// interchangeably when they add or delete.
constexpr const char* kDefault = DecorationLayer::DEFAULT_CATEGORY;

// Sprite and skeleton stickers share this base, so the tests can read the user tag, the user
// string and the selected state without knowing the kind. The result is used unchecked, so pass
// only nodes that are stickers.
KivBase* baseOf(Node* node) { return KivBase::convertToKivBase(node); }
// The swing is found by its action tag, so this turns false once the action has ended or
// stopAllActions has removed it.
bool isSwinging(Node* node) { return node->getActionByTag(HuxActionHelper::TAG_CLOCK_SWING) != nullptr; }
// A node's position is in its parent's space, so the parent does the conversion. The node must
// have a parent: read the place of a thrown sticker only while it still flies.
Vec2 worldOf(Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }

// Base of the tests in this file; the file and area fixtures extend it, so its pictures, skeleton
// and size-form layer are there for them too.
class DecorationLayerTest : public toolkittest::ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        // The map holds the last time each sound was let through and outlives a test. A leftover
        // entry could silence the first add or throw of the next test, so it is emptied both here
        // and in the tear-down.
        HuxUtils::s_canClickTimeMap.clear();
        // Also static: -1 means that no touch is moving a node. A test that ended in the middle of
        // a drag would otherwise leave its touch id behind for the next one.
        KivBase::globalMovingTouchId = -1;
        writePng(kHeart, 40, 40);
        writePng(kStar, 30, 30);
        writeBee();
    }
    void TearDown() override {
        HuxUtils::s_canClickTimeMap.clear();
        KivBase::globalMovingTouchId = -1;
        ToolkitTest::TearDown();
    }

    // A skeleton of 20 x 20 whose base path is "deco/bee".
    void writeBee() {
        writePng("deco/bee.png", 20, 20);
        // The atlas region "bee" must keep the name of the attachment in the JSON below, because
        // the skeleton finds its picture by that name.
        writeFile("deco/bee.atlas",
                  "\nbee.png\nsize: 20,20\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
                  "bee\n  rotate: false\n  xy: 0, 0\n  size: 20, 20\n  orig: 20, 20\n  offset: 0, 0\n  index: -1\n");
        // One bone, one slot and one 20 x 20 attachment are enough to build a visible, touchable
        // skeleton. The "fly" animation turns the root bone, not the node, so the node's own
        // rotation remains what the tests set.
        writeFile("deco/bee.json", R"({
  "skeleton": { "width": 20, "height": 20 },
  "bones": [ { "name": "root" } ],
  "slots": [ { "name": "bee", "bone": "root", "attachment": "bee" } ],
  "skins": { "default": { "bee": { "bee": { "width": 20, "height": 20 } } } },
  "animations": { "fly": { "bones": { "root": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 0.5, "angle": 10 } ] } } } }
})");
    }

    // A layer of 400 x 300 centred at world (600, 400): it covers x 400..800, y 250..550.
    DecorationLayer* sizeLayer(bool rotate = false, bool zoom = false) {
        // The layer is anchored at its middle, so its origin lies at world (600 - 200, 400 - 150)
        // = (400, 250). Subtract that from a world point to get the position a sticker has in the
        // container. Rotation and zoom by two fingers are off unless a test asks for them.
        DecorationLayer* layer = DecorationLayer::create(Size(400, 300), rotate, zoom);
        EXPECT_NE(layer, nullptr);
        layer->setPosition(600, 400);
        scene()->addChild(layer);
        return layer;
    }

    // Moves the wall clock on, as the throttles read it.
    static void advanceClock(int64_t ms) { engine::Clock::advance(ms); }
};

// ---------------------------------------------------------------- the size form and adding

TEST_F(DecorationLayerTest, SizeFormAllowsItsOwnRectangleOnly) {
    DecorationLayer* layer = sizeLayer();
    EXPECT_TRUE(layer->isSizeForm());
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_FALSE(layer->isIgnoreAnchorPointForPosition());
    ASSERT_NE(layer->decoContainer, nullptr);
    EXPECT_EQ(layer->decoContainer->getParent(), layer);
    EXPECT_EQ(layer->decoContainer->getContentSize(), Size(400, 300));
    // The default category is open from the start with room for 200 stickers; any other category
    // has to be given a maximum first.
    EXPECT_EQ(layer->getMaxDecosCount(nullptr), 200);

    // The edges belong to the rectangle: the corners (400, 250) and (800, 550) are allowed, while
    // one unit beyond any side is refused.
    struct Case {
        Vec2 world;
        bool allowed;
    } cases[] = {
        {{600, 400}, true},  {{400, 250}, true},  {{800, 550}, true},  {{401, 549}, true},
        {{399, 400}, false}, {{801, 400}, false}, {{600, 249}, false}, {{600, 551}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layer->isAddDecorationEnable(c.world), c.allowed) << c.world.x << "," << c.world.y;
    // The scene's own test is never asked here.
    layer->addDecorationEnableCallback = [](const Vec2&, const std::string&) { return false; };
    EXPECT_TRUE(layer->isAddDecorationEnable(Vec2(600, 400)));
}

TEST_F(DecorationLayerTest, AddedStickerIsAPlacedChildOfTheContainerInItsCategory) {
    DecorationLayer* layer = sizeLayer();
    // World (650, 420) less the layer's origin (400, 250) gives the position (250, 170) checked
    // below. The third argument makes the sticker movable and is kept as user tag 1; the null
    // category becomes the default one.
    Node* heart = layer->addDecoration(kHeart, Vec2(650, 420), true, nullptr, true);
    ASSERT_NE(heart, nullptr);
    auto* sprite = dynamic_cast<KivSprite*>(heart);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(heart->getParent(), layer->decoContainer);
    EXPECT_EQ(heart->getLocalZOrder(), DecorationLayer::STICKER_Z);
    EXPECT_EQ(heart->getPosition(), Vec2(250, 170)) << "the world point in the layer's space";
    EXPECT_EQ(sprite->getUserString(), kDefault);
    EXPECT_EQ(sprite->getUserTag(), 1.0f);
    EXPECT_TRUE(isSwinging(heart)) << "one swing on adding";
    EXPECT_EQ(played(), Keys{"Common:059"});
    // The zoom limits are set on the sticker even though this layer was created without zoom.
    EXPECT_FLOAT_EQ(sprite->getZoomMinScale(), 0.5f);
    EXPECT_FLOAT_EQ(sprite->getZoomMaxScale(), 1.5f);

    // Without this maximum the add to "bugs" would return null. The bee is then added as not
    // movable, which is kept as user tag 0.
    layer->setMaxDecorations(1, "bugs");
    Node* bee = layer->addDecoration(kBee, Vec2(500, 300), false, "bugs", false);
    ASSERT_NE(bee, nullptr);
    auto* skeleton = dynamic_cast<KivSkeletonAnimation*>(bee);
    ASSERT_NE(skeleton, nullptr) << "a name without \".png\" is a skeleton's base path";
    EXPECT_STREQ(skeleton->getSkeletonDataFile(), kBee);
    EXPECT_EQ(skeleton->getUserString(), "bugs");
    EXPECT_EQ(skeleton->getUserTag(), 0.0f);

    EXPECT_EQ(layer->getDecorationsCount(kDefault), 1);
    // For counting and listing, null means every sticker in the container, flying ones included.
    // For adding, deleting and maxima it means the default category instead.
    EXPECT_EQ(layer->getDecorationsCount(nullptr), 2);
    // A copy: changing it does not change the layer.
    engine::Vector<Node*> all = layer->getDecorations(nullptr);
    all.clear();
    EXPECT_EQ(layer->getDecorations(nullptr).size(), 2u);
    EXPECT_EQ(layer->getDecorations("bugs").front(), bee);
}

TEST_F(DecorationLayerTest, AddSoundIsThrottledOnEveryAddEvenASilentOne) {
    DecorationLayer* layer = sizeLayer();
    struct Step {
        int64_t advanceMs;
        bool playSound;
        bool sounds;
    } steps[] = {
        {0, false, false},   // takes the 500 ms window silently
        {100, true, false},  // still inside it
        {500, true, true},   // 600 ms after the silent add
        {500, true, false},  // exactly 500 ms later: still refused
        {1, true, true},
    };
    // The adds happen at 0, 100, 600, 1100 and 1101 ms. The silent add at 0 opens the window, so
    // 100 is refused; 600 sounds and opens a new one; 1100 is exactly 500 ms later and still
    // refused; 1101 sounds. A refused sound does not restart the window, or 600 would have been
    // measured from 100.
    for (const Step& s : steps) {
        advanceClock(s.advanceMs);
        // Cleared before each add, so that played() holds only the sound of the current step.
        forgetSounds();
        ASSERT_NE(layer->addDecoration(kHeart, Vec2(600, 400), true, nullptr, s.playSound), nullptr);
        EXPECT_EQ(played(), s.sounds ? Keys{"Common:059"} : Keys{}) << "after " << s.advanceMs << " ms";
    }
}

TEST_F(DecorationLayerTest, OnlyBothCoordinatesBelowMinus999AskForARandomPlace) {
    DecorationLayer* layer = sizeLayer();
    struct Case {
        Vec2 world;
        bool random;
    } cases[] = {{{-1000, -1000}, true}, {{-999, -1000}, false}, {{-1000, -999}, false},
                 {{-1000, 300}, false},  {{-5000, -5000}, true}};
    // A point that does not ask for a random place is used as it is, even outside the layer:
    // (-1000, 300) becomes (-1400, 50) in the layer's space and the sticker is still added. The
    // limit is strict, so -999 itself counts as a real coordinate.
    for (const Case& c : cases) {
        Node* sticker = layer->addDecoration(kHeart, c.world, true, nullptr, false);
        ASSERT_NE(sticker, nullptr) << c.world.x << "," << c.world.y;
        const Vec2 p = sticker->getPosition();
        if (c.random) {
            EXPECT_TRUE(p.x >= 0 && p.x <= 400 && p.y >= 0 && p.y <= 300) << p.x << "," << p.y;
        } else {
            EXPECT_EQ(p, layer->convertToNodeSpace(c.world)) << c.world.x << "," << c.world.y;
        }
    }
}

TEST_F(DecorationLayerTest, RandomPlaceAsksTheScenesTestWithTheFileName) {
    DecorationLayer* layer = sizeLayer();
    std::vector<std::string> files;
    int asked = 0;
    // The first three candidates are refused whatever they are, which shows that the search goes
    // on after a refusal. Later ones pass only left of x = 300, and the layer starts at x = 400,
    // so a sticker found there proves that the callback replaces the rectangle test.
    layer->addDecorationEnableCallback = [&](const Vec2& world, const std::string& file) {
        files.push_back(file);
        // Only the left half of the window, whatever the layer's own rectangle.
        return ++asked > 3 && world.x < 300;
    };
    Node* sticker = layer->addDecoration(kStar, Vec2(-1000, -1000), true, nullptr, false);
    ASSERT_NE(sticker, nullptr);
    EXPECT_GT(asked, 3);
    EXPECT_EQ(files.front(), kStar);
    // Half a unit above the callback's limit leaves room for rounding when the point goes into the
    // layer's space and back.
    EXPECT_LT(worldOf(sticker).x, 300.5f);
}

TEST_F(DecorationLayerTest, RandomPlaceGivesUpWhenNoCandidateCanPass) {
    DecorationLayer* refusing = sizeLayer();
    int asked = 0;
    refusing->addDecorationEnableCallback = [&](const Vec2&, const std::string&) {
        ++asked;
        return false;
    };
    EXPECT_EQ(refusing->addDecoration(kHeart, Vec2(-1000, -1000), true, nullptr, true), nullptr);
    // The search is bounded: it asks exactly this many times and then gives up, so a callback that
    // refuses everything cannot hang the add. The failed add leaves no child, no list entry and no
    // sound.
    EXPECT_EQ(asked, DecorationLayer::RANDOM_PLACE_TRIES);
    EXPECT_EQ(refusing->getDecorationsCount(nullptr), 0);
    EXPECT_EQ(refusing->getDecorationsCount(kDefault), 0);
    EXPECT_EQ(played(), Keys{});

    DecorationLayer* offScreen = sizeLayer();
    // The rectangle now covers x 4800..5200 and y 4850..5150, where no candidate falls. This layer
    // has no callback, so its own rectangle does the refusing.
    offScreen->setPosition(5000, 5000);
    EXPECT_EQ(offScreen->addDecoration(kHeart, Vec2(-1000, -1000), true, nullptr, true), nullptr);
    EXPECT_EQ(offScreen->getDecorationsCount(nullptr), 0);
    // A real point is still taken.
    EXPECT_NE(offScreen->addDecoration(kHeart, Vec2(10, 10), true, nullptr, true), nullptr);
}

TEST_F(DecorationLayerTest, StickerThatCannotBeMadeAddsNothing) {
    DecorationLayer* layer = sizeLayer();
    // The first name is looked up as a picture and the second as a skeleton's base path, so both
    // ways of making a sticker are seen to fail without leaving anything in the lists.
    for (const char* file : {"deco/missing.png", "deco/missing", ""}) {
        EXPECT_EQ(layer->addDecoration(file, Vec2(600, 400), true, nullptr, true), nullptr) << file;
    }
    EXPECT_EQ(layer->getDecorationsCount(nullptr), 0);
    EXPECT_EQ(layer->getDecorationsCount(kDefault), 0);
}

// ---------------------------------------------------------------- categories and limits

TEST_F(DecorationLayerTest, CategoryMaximumCountsLiveStickersOnly) {
    DecorationLayer* layer = sizeLayer();
    for (int i = 0; i < 200; ++i) ASSERT_NE(layer->addDecoration(kStar, Vec2(600, 400), true, nullptr, false), nullptr);
    // Well past the 500 ms window of the add sound. The silence checked below can then come only
    // from the refusal and not from the throttle.
    advanceClock(1000);
    forgetSounds();
    EXPECT_EQ(layer->addDecoration(kStar, Vec2(600, 400), true, nullptr, true), nullptr) << "the 201st";
    EXPECT_EQ(played(), Keys{}) << "a refused add plays nothing";
    // The stamp is still the one from before the 1000 ms advance, so the limit is checked before
    // the throttle is touched. In the other order a refused add would silence the next good one.
    EXPECT_EQ(HuxUtils::s_canClickTimeMap["Common:059"], engine::Clock::nowMs() - 1000) << "nor takes the throttle";

    // Null picks the default category here, so its list drops to 199 and has room for one more
    // while the thrown sticker is still a child of the container.
    layer->deleteLatestDecoration(nullptr);
    EXPECT_EQ(layer->getDecorationsCount(kDefault), 199);
    EXPECT_EQ(layer->getDecorationsCount(nullptr), 200) << "the thrown one still flies";
    EXPECT_NE(layer->addDecoration(kStar, Vec2(600, 400), true, kDefault, false), nullptr) << "accepted at once";
    EXPECT_EQ(layer->getDecorationsCount(nullptr), 201);
    // Two seconds are enough for the whole flight, after which the thrown sticker removes itself
    // from the container.
    step(2.0f);
    EXPECT_EQ(layer->getDecorationsCount(nullptr), 200) << "the thrown one is gone";
}

TEST_F(DecorationLayerTest, CategoryWithoutMaximumAcceptsNothing) {
    DecorationLayer* layer = sizeLayer();
    EXPECT_EQ(layer->addDecoration(kStar, Vec2(600, 400), true, "hats", false), nullptr);
    // An unknown category reports 0, the same value as one closed on purpose, and 0 means that
    // nothing is accepted, not that there is no limit.
    EXPECT_EQ(layer->getMaxDecosCount("hats"), 0);
    layer->setMaxDecorations(2, "hats");
    EXPECT_NE(layer->addDecoration(kStar, Vec2(600, 400), true, "hats", false), nullptr);
    EXPECT_NE(layer->addDecoration(kStar, Vec2(600, 400), true, "hats", false), nullptr);
    EXPECT_EQ(layer->addDecoration(kStar, Vec2(600, 400), true, "hats", false), nullptr);
    EXPECT_EQ(layer->getDecorationsCount("hats"), 2);

    // The default category follows the same rule: a maximum of 0 set through null closes it.
    layer->setMaxDecorations(0, nullptr);
    EXPECT_EQ(layer->getMaxDecosCount(kDefault), 0);
    EXPECT_EQ(layer->addDecoration(kStar, Vec2(600, 400), true, nullptr, false), nullptr) << "default closed";
}

// ---------------------------------------------------------------- throwing away

TEST_F(DecorationLayerTest, ThrownStickerLeavesItsListAtOnceAndFliesAwayFromTheCentre) {
    DecorationLayer* layer = sizeLayer();
    Node* left = layer->addDecoration(kHeart, Vec2(450, 400), true, nullptr, false);
    Node* right = layer->addDecoration(kHeart, Vec2(750, 400), true, nullptr, false);
    ASSERT_TRUE(left && right);
    KivSprite* pinch = KivSprite::create(kStar, true);
    right->addChild(pinch);
    // A child with this name belongs to the finger hint on a sticker. It has to disappear as soon
    // as the sticker is thrown, as checked below.
    pinch->setName(HuxTipHelper::FINGER_PINCH_NAME);
    // Lets the swing from adding run out, so that the positions measured later are moved by the
    // throw alone.
    step(1.0f);

    forgetSounds();
    // The index counts within the category in the order of adding: 0 is left, 1 is right.
    layer->deleteDecoration(nullptr, 1, true);
    EXPECT_EQ(layer->getDecorations(kDefault).size(), 1u);
    EXPECT_EQ(layer->getDecorations(kDefault).front(), left);
    // A thrown sticker is marked as selected and disabled, so it takes no further touches. Later
    // tests use the selected flag as the sign that a throw has begun.
    EXPECT_TRUE(baseOf(right)->isSelected());
    EXPECT_FALSE(baseOf(right)->isEnabled());
    EXPECT_EQ(right->getGlobalZOrder(), 100.0f);
    EXPECT_FALSE(pinch->isVisible());
    EXPECT_EQ(right->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(played(), Keys{"Common:011"});

    const float startX = worldOf(right).x;
    // The flight is sampled twice: after 0.8 s the sticker is still in the container and has moved
    // more than 20 units, and after 2 s in total it is gone.
    step(0.8f);
    EXPECT_GT(worldOf(right).x, startX + 20) << "right of the centre flies on to the right";
    EXPECT_EQ(right->getParent(), layer->decoContainer);
    step(1.2f);
    EXPECT_EQ(layer->decoContainer->getChildrenCount(), 1u) << "removed when the throw ends";

    // Not animated: gone at once.
    layer->delteFirstDecoration(nullptr, false);
    EXPECT_EQ(layer->decoContainer->getChildrenCount(), 0u);
    EXPECT_EQ(layer->getDecorationsCount(kDefault), 0);
}

TEST_F(DecorationLayerTest, ThrowSoundAtMostOncePer300Ms) {
    DecorationLayer* layer = sizeLayer();
    for (int i = 0; i < 4; ++i) layer->addDecoration(kHeart, Vec2(600, 400), true, nullptr, false);
    struct Step {
        int64_t advanceMs;
        bool sounds;
    } steps[] = {{0, true}, {100, false}, {200, false}, {101, true}};
    // The throws happen at 0, 100, 300 and 401 ms. At 300 ms the window has just been reached but
    // not passed, so the sound is refused; 401 is past it. Four stickers are added first because
    // each step throws one.
    for (const Step& s : steps) {
        advanceClock(s.advanceMs);
        forgetSounds();
        layer->deleteLatestDecoration(nullptr);
        EXPECT_EQ(played(), s.sounds ? Keys{"Common:011"} : Keys{}) << "after " << s.advanceMs << " ms";
    }
}

TEST_F(DecorationLayerTest, DeletingOutsideTheListOrFromAnEmptyOneDoesNothing) {
    DecorationLayer* layer = sizeLayer();
    layer->deleteLatestDecoration(nullptr);
    layer->delteFirstDecoration("none", true);
    layer->addDecoration(kHeart, Vec2(600, 400), true, nullptr, false);
    // With one sticker in the list only index 0 is valid, so a negative index, one equal to the
    // size and one beyond it are all ignored. An unknown category is ignored as well, even with
    // index 0.
    for (int index : {-1, 1, 5}) layer->deleteDecoration(nullptr, index, false);
    layer->deleteDecoration("other", 0, false);
    EXPECT_EQ(layer->getDecorationsCount(kDefault), 1);
    EXPECT_EQ(layer->getDecorationsCount(nullptr), 1);
    EXPECT_EQ(played(), Keys{});
}

TEST_F(DecorationLayerTest, DeletingVisibilityHidesOnlyFlyingStickers) {
    DecorationLayer* layer = sizeLayer();
    Node* kept = layer->addDecoration(kHeart, Vec2(600, 400), true, nullptr, false);
    Node* thrown = layer->addDecoration(kHeart, Vec2(650, 400), true, nullptr, false);
    layer->deleteLatestDecoration(nullptr);
    // Only the sticker already thrown is hidden. The one still in its list keeps its visibility,
    // so the call can be made while others lie on the layer.
    layer->setDecorationsDeletingIsVisible(false);
    EXPECT_TRUE(kept->isVisible());
    EXPECT_FALSE(thrown->isVisible());
    layer->setDecorationsDeletingIsVisible(true);
    EXPECT_TRUE(thrown->isVisible());
}

TEST_F(DecorationLayerTest, DeleteAllKeepsTheMaxima) {
    DecorationLayer* layer = sizeLayer();
    layer->setMaxDecorations(3, "hats");
    layer->addDecoration(kHeart, Vec2(600, 400), true, "hats", false);
    layer->addDecoration(kHeart, Vec2(600, 400), true, nullptr, false);
    // Leaves this sticker in flight and out of its list, so that deleteAllDecorations has to clear
    // the container's children and not just the categories' lists.
    layer->deleteLatestDecoration("hats");
    layer->deleteAllDecorations();
    EXPECT_EQ(layer->decoContainer->getChildrenCount(), 0u) << "flying ones too";
    EXPECT_EQ(layer->getDecorationsCount("hats"), 0);
    EXPECT_EQ(layer->getDecorationsCount(kDefault), 0);
    // The maximum set earlier survives, so the category can be filled again without another
    // setMaxDecorations.
    EXPECT_EQ(layer->getMaxDecosCount("hats"), 3);
    EXPECT_EQ(layer->getMaxDecosCount(nullptr), 200);
}

// ---------------------------------------------------------------- touches

TEST_F(DecorationLayerTest, DragToAGoodPlaceSwingsAndBringsTheStickerToTheFront) {
    DecorationLayer* layer = sizeLayer();
    Node* heart = layer->addDecoration(kHeart, Vec2(500, 400), true, nullptr, false);
    Node* other = layer->addDecoration(kStar, Vec2(700, 400), true, nullptr, false);
    ASSERT_TRUE(heart && other);
    auto* tips = KivSprite::create(kStar, true);
    tips->setName(DecorationLayer::FINGER_TIPS_NAME);
    // The hint hangs on the layer and not in the container, so it is never counted as a sticker.
    // The first touch that picks a sticker removes it.
    layer->addChild(tips);
    // The swing from adding must be over before the angle is set, or it would go on turning the
    // sticker away from 30 degrees.
    step(1.0f);
    heart->setRotation(30);

    touchBegin(0, Vec2(500, 400));
    EXPECT_EQ(layer->getPickedDecoration(), heart);
    EXPECT_EQ(heart->getGlobalZOrder(), 100.0f) << "drawn above everything while held";
    EXPECT_EQ(layer->getChildByName(DecorationLayer::FINGER_TIPS_NAME), nullptr);
    // Five moves of 40 take the finger from x = 500 to 700, with a frame between them. The sticker
    // follows by the same distance.
    for (int i = 1; i <= 5; ++i) {
        stepFrames(1);
        touchMove(0, Vec2(500 + 40 * i, 400));
    }
    EXPECT_EQ(worldOf(heart), Vec2(700, 400));
    touchEnd(0, Vec2(700, 400));

    EXPECT_EQ(layer->getPickedDecoration(), nullptr);
    EXPECT_EQ(heart->getGlobalZOrder(), 0.0f);
    EXPECT_TRUE(isSwinging(heart));
    EXPECT_FLOAT_EQ(baseOf(heart)->getSavedRotation(), 30.0f) << "later swings turn around the new angle";
    EXPECT_EQ(layer->getDecorationsCount(kDefault), 2);
    // The children are sorted before the last one is read, so that the list shows the order in
    // which they are drawn.
    layer->decoContainer->sortAllChildren();
    EXPECT_EQ(layer->decoContainer->getChildren().back(), heart) << "in front of the one added after it";

    // A skeleton sticker does not swing when it is put down.
    Node* bee = layer->addDecoration(kBee, Vec2(450, 300), true, nullptr, false);
    ASSERT_NE(bee, nullptr);
    // Ends the swing from adding, so that one seen after the drag could only have come from
    // putting the sticker down.
    bee->stopAllActions();
    drag(Vec2(450, 300), Vec2(480, 320));
    EXPECT_FALSE(isSwinging(bee));
    EXPECT_EQ(layer->getDecorationsCount(kDefault), 3);
}

TEST_F(DecorationLayerTest, ReleaseInABadPlaceThrowsTheSticker) {
    DecorationLayer* layer = sizeLayer();
    Node* heart = layer->addDecoration(kHeart, Vec2(780, 400), true, nullptr, false);
    ASSERT_NE(heart, nullptr);
    // The layer's right edge is at x = 800, so a release at 900 is outside and counts as throwing
    // the sticker away.
    drag(Vec2(780, 400), Vec2(900, 400));
    EXPECT_EQ(layer->getDecorationsCount(kDefault), 0) << "out of its list at once";
    EXPECT_TRUE(baseOf(heart)->isSelected());
    EXPECT_EQ(played(), Keys{"Common:011"});
    EXPECT_EQ(layer->getPickedDecoration(), nullptr);
    step(2.0f);
    EXPECT_EQ(layer->decoContainer->getChildrenCount(), 0u);
}

TEST_F(DecorationLayerTest, ScenesTestDecidesWhereAReleasedStickerMayLie) {
    DecorationLayer* layer = sizeLayer();
    Node* heart = layer->addDecoration(kHeart, Vec2(600, 400), true, nullptr, false);
    std::vector<Vec2> asked;
    std::string file;
    layer->addDecorationEnableCallback = [&](const Vec2& world, const std::string& f) {
        asked.push_back(world);
        file = f;
        return world.x > 650;
    };
    // One question for the whole drag: the callback gets the release point and the sticker's file
    // name, and the moves on the way do not ask.
    drag(Vec2(600, 400), Vec2(700, 400));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], Vec2(700, 400));
    EXPECT_EQ(file, kHeart);
    EXPECT_EQ(layer->getDecorationsCount(kDefault), 1) << "the test allowed it";
    // 620 lies within the layer's 400..800 but not above the callback's 650, so the callback alone
    // decides and the sticker is thrown.
    drag(Vec2(700, 400), Vec2(620, 400));
    EXPECT_EQ(layer->getDecorationsCount(kDefault), 0) << "inside the rectangle, but the test refused it";
    EXPECT_TRUE(baseOf(heart)->isSelected());
}

TEST_F(DecorationLayerTest, FixedStickerTakesTouchesButNeverMoves) {
    DecorationLayer* layer = sizeLayer();
    Node* fixed = layer->addDecoration(kHeart, Vec2(600, 400), false, nullptr, false);
    Node* movable = layer->addDecoration(kStar, Vec2(450, 300), true, nullptr, false);
    step(1.0f);
    const float z = fixed->getGlobalZOrder();

    touchBegin(0, Vec2(600, 400));
    EXPECT_EQ(layer->getPickedDecoration(), nullptr) << "takes the touch but is not picked";
    // The finger goes on to x = 900, outside the layer. A movable sticker released there would be
    // thrown, so the count below shows that a fixed one skips the release rules altogether.
    for (int i = 1; i <= 3; ++i) {
        stepFrames(1);
        touchMove(0, Vec2(600 + 100 * i, 400));
    }
    touchEnd(0, Vec2(900, 400));
    EXPECT_EQ(worldOf(fixed), Vec2(600, 400));
    EXPECT_EQ(fixed->getGlobalZOrder(), z);
    EXPECT_FALSE(isSwinging(fixed));
    EXPECT_EQ(layer->getDecorationsCount(kDefault), 2) << "its touch end changes nothing";

    // The fixed sticker's touch did not block the layer.
    drag(Vec2(450, 300), Vec2(500, 320));
    EXPECT_EQ(worldOf(movable), Vec2(500, 320));
}

TEST_F(DecorationLayerTest, AnotherFingerOnAnotherStickerIsRefusedWhileOneIsHeld) {
    DecorationLayer* layer = sizeLayer();
    Node* heart = layer->addDecoration(kHeart, Vec2(500, 400), true, nullptr, false);
    Node* star = layer->addDecoration(kStar, Vec2(700, 400), true, nullptr, false);
    touchBegin(0, Vec2(500, 400));
    EXPECT_EQ(layer->getPickedDecoration(), heart);
    // Asked directly, without the touch dispatcher: while a sticker is held, a touch on a
    // different one is refused. The second finger below then shows the same through real touches.
    EXPECT_FALSE(layer->decoTouchBegan(star, nullptr)) << "the rule itself";
    touchBegin(1, Vec2(700, 400));
    stepFrames(1);
    touchMove(1, Vec2(720, 420));
    EXPECT_EQ(worldOf(star), Vec2(700, 400));
    EXPECT_EQ(star->getGlobalZOrder(), 0.0f);
    touchEnd(1, Vec2(720, 420));
    touchEnd(0, Vec2(500, 400));
    EXPECT_EQ(layer->getPickedDecoration(), nullptr);
}

TEST_F(DecorationLayerTest, SecondFingerOnTheHeldStickerTurnsAndZoomsWithinLimits) {
    struct Case {
        bool rotate;
        bool zoom;
    } cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    // Each pass builds its own layer and removes it at the end, so that touches of the next pass
    // cannot reach a sticker left from the last one.
    for (const Case& c : cases) {
        DecorationLayer* layer = sizeLayer(c.rotate, c.zoom);
        Node* heart = layer->addDecoration(kHeart, Vec2(600, 400), true, nullptr, false);
        // The swing from adding would change the angle and spoil the check that rotation stays at
        // 0 when it is switched off.
        heart->stopAllActions();
        heart->setRotation(0);
        touchBegin(0, Vec2(600, 400));
        touchBegin(1, Vec2(700, 400));
        // Spread the fingers far apart while turning: the scale stops at 1.5.
        for (int i = 1; i <= 20; ++i) {
            stepFrames(1);
            // The fingers start 100 apart. At i = 20 the second one is at (1900, 1000), about 1430
            // from the first, so an unlimited zoom would reach about 14. The line between them has
            // also turned by about 25 degrees.
            touchMove(1, Vec2(600 + 100 + 60 * i, 400 + 30 * i));
        }
        touchEnd(1, Vec2(1800, 1000));
        touchEnd(0, Vec2(600, 400));
        EXPECT_EQ(heart->getScale() != 1.0f, c.zoom) << c.rotate << c.zoom;
        EXPECT_LE(heart->getScale(), 1.5f);
        EXPECT_EQ(heart->getRotation() != 0.0f, c.rotate) << c.rotate << c.zoom;
        EXPECT_EQ(layer->getDecorationsCount(kDefault), 1) << "put down where it lay";
        layer->removeFromParent();
    }
}

TEST_F(DecorationLayerTest, RemovingTheHeldStickerDoesNotBlockTheLayer) {
    DecorationLayer* layer = sizeLayer();
    ASSERT_NE(layer->addDecoration(kHeart, Vec2(500, 400), true, nullptr, false), nullptr);
    touchBegin(0, Vec2(500, 400));
    ASSERT_NE(layer->getPickedDecoration(), nullptr);
    // The sticker goes away while the finger is still down. The layer must forget it here, as the
    // later touch end cannot put it down and a remembered one would refuse every new pick.
    layer->deleteAllDecorations();
    touchEnd(0, Vec2(500, 400));
    // Drops the references the pool still holds to removed nodes, so the touches that follow run
    // after those nodes have been let go.
    engine::AutoreleasePool::getInstance()->clear();

    Node* star = layer->addDecoration(kStar, Vec2(700, 400), true, nullptr, false);
    touchBegin(0, Vec2(700, 400));
    EXPECT_EQ(layer->getPickedDecoration(), star) << "a new sticker can be picked up";
    for (int i = 1; i <= 2; ++i) {
        stepFrames(1);
        touchMove(0, Vec2(700 + 20 * i, 400));
    }
    touchEnd(0, Vec2(740, 400));
    EXPECT_EQ(worldOf(star), Vec2(740, 400));
    EXPECT_EQ(star->getGlobalZOrder(), 0.0f);
}

TEST_F(DecorationLayerTest, ThrowingTheHeldStickerFromCodeReleasesIt) {
    DecorationLayer* layer = sizeLayer();
    Node* heart = layer->addDecoration(kHeart, Vec2(500, 400), true, nullptr, false);
    Node* star = layer->addDecoration(kStar, Vec2(700, 400), true, nullptr, false);
    touchBegin(0, Vec2(500, 400));
    // Throwing through code also ends the hold. The touch end that follows must then leave the
    // sticker alone; putting it down as usual would set its global z back to 0 in the middle of
    // the flight.
    layer->deleteDecoration(nullptr, 0, true);
    EXPECT_EQ(layer->getPickedDecoration(), nullptr);
    touchEnd(0, Vec2(500, 400));
    EXPECT_EQ(heart->getGlobalZOrder(), 100.0f) << "the flying sticker keeps its z";
    EXPECT_EQ(layer->getDecorations(kDefault).front(), star);
    // Nothing is held any more, so the refusal of a second sticker no longer applies and star
    // becomes the picked one.
    EXPECT_TRUE(layer->decoTouchBegan(star, nullptr));
    EXPECT_EQ(layer->getPickedDecoration(), star);
}

// ---------------------------------------------------------------- copying

TEST_F(DecorationLayerTest, CopyTakesLiveStickersWithoutLimitsAndAnswersToTheCopyingLayer) {
    DecorationLayer* source = sizeLayer();
    source->setMaxDecorations(5, "hats");
    source->addDecoration(kHeart, Vec2(450, 300), true, nullptr, false);
    source->addDecoration(kStar, Vec2(500, 300), true, "hats", false);
    source->addDecoration(kStar, Vec2(550, 300), false, "hats", false);
    source->addDecoration(kHeart, Vec2(600, 300), true, nullptr, false);
    // Takes the heart at (600, 300) out of the default list while it still flies. The source is
    // left with one live default sticker and two hats, which are the three that the copy receives.
    source->deleteLatestDecoration(nullptr);

    DecorationLayer* copy = sizeLayer();
    copy->setPosition(600, 400);
    copy->addDecoration(kHeart, Vec2(700, 500), true, nullptr, false);
    copy->setMaxDecorations(1, "hats");
    // Replaces what the copying layer had: its heart at (700, 500) is removed first. The two hats
    // arrive despite the maximum of 1, because copying does not go through the limit check.
    copy->addDecorationsFromAnother(source);

    EXPECT_EQ(copy->getDecorationsCount(nullptr), 3) << "the old one gone, the flying one not copied";
    EXPECT_EQ(copy->getDecorationsCount(kDefault), 1);
    EXPECT_EQ(copy->getDecorationsCount("hats"), 2) << "no maximum applies";
    EXPECT_EQ(copy->getMaxDecosCount("hats"), 1) << "nor is one copied";
    const engine::Vector<Node*> hats = copy->getDecorations("hats");
    EXPECT_EQ(worldOf(hats.at(0)), Vec2(500, 300));
    // The second hat was added as not movable, and that is kept in the copy.
    EXPECT_EQ(baseOf(hats.at(1))->getUserTag(), 0.0f);
    EXPECT_EQ(hats.at(0)->getLocalZOrder(), DecorationLayer::STICKER_Z);
    EXPECT_EQ(source->getDecorationsCount(nullptr), 4) << "the source is untouched";

    // A copy dropped outside the copying layer is thrown from the copying layer.
    Node* moved = hats.at(0);
    // Both layers cover the same place, so source and copy each have a star at (500, 300); the
    // touch reaches the copy's. x = 300 is left of the edge at 400, so it is thrown, and only the
    // copying layer's list shrinks.
    drag(Vec2(500, 300), Vec2(300, 300));
    EXPECT_TRUE(baseOf(moved)->isSelected());
    EXPECT_EQ(copy->getDecorationsCount("hats"), 1);
    EXPECT_EQ(source->getDecorationsCount("hats"), 2);

    // The copies outlive the source.
    source->removeFromParent();
    engine::AutoreleasePool::getInstance()->clear();
    Node* heart = copy->getDecorations(kDefault).front();
    drag(Vec2(450, 300), Vec2(470, 320));
    EXPECT_EQ(worldOf(heart), Vec2(470, 320));
    EXPECT_EQ(copy->getDecorationsCount(kDefault), 1);
}

// ---------------------------------------------------------------- files

class DecorationFileTest : public DecorationLayerTest {
protected:
    std::string fileText(const std::string& name) {
        return engine::FileUtils::getInstance()->getStringFromFile(writablePath() + name);
    }
    std::vector<std::string> storedDecos(const std::string& name) {
        std::vector<std::string> out;
        const engine::ValueMap root = engine::FileUtils::getInstance()->getValueMapFromFile(writablePath() + name);
        auto found = root.find("decos");
        // A file that is missing or has no "decos" gives an empty list, so a test expecting an
        // empty list should also check that saving succeeded.
        if (found == root.end()) return out;
        for (const engine::Value& v : found->second.asValueVector()) out.push_back(v.asString());
        return out;
    }
    void writeDecos(const std::string& name, const std::vector<std::string>& decos) {
        engine::ValueVector list;
        for (const std::string& d : decos) list.emplace_back(d);
        engine::ValueMap root;
        root["decos"] = engine::Value(list);
        // A failed assertion here leaves only this helper; the calling test goes on, though it is
        // marked as failed.
        ASSERT_TRUE(engine::FileUtils::getInstance()->writeValueMapToFile(root, writablePath() + name));
    }
};

TEST_F(DecorationFileTest, StickerIsStoredAsFiveFieldsWithItsWorldPlace) {
    DecorationLayer* layer = sizeLayer();
    Node* heart = layer->addDecoration(kHeart, Vec2(512, 384.5f), true, nullptr, false);
    heart->setScale(1.2f);
    Node* bee = layer->addDecoration(kBee, Vec2(700.04f, 300.06f), true, nullptr, false);
    // No frame is stepped before saving, so no running action can alter this angle before it is
    // written.
    bee->setRotation(45.5f);
    layer->setMaxDecorations(2, "bugs");
    Node* thrown = layer->addDecoration(kStar, Vec2(600, 400), true, "bugs", false);
    ASSERT_TRUE(heart && bee && thrown);
    heart->stopAllActions();
    heart->setRotation(0);
    layer->deleteLatestDecoration("bugs");

    // The fields, joined by "#", are file, world place with one decimal, rotation, scale and
    // category, so 700.04 is stored as 700.0 and 300.06 as 300.1. ".plist" is added because the
    // name lacks it.
    ASSERT_TRUE(layer->saveToFile("stickers"));
    EXPECT_EQ(storedDecos("stickers.plist"),
              (std::vector<std::string>{"deco/heart.png#{512.0,384.5}#0.000000#1.200000#common_category",
                                        "deco/bee#{700.0,300.1}#45.500000#1.000000#common_category"}))
        << "the flying sticker is left out";

    // A name ending in ".plist" is used as it is; the file is replaced whole.
    layer->deleteAllDecorations();
    ASSERT_TRUE(layer->saveToFile("stickers.plist"));
    EXPECT_EQ(storedDecos("stickers.plist"), std::vector<std::string>{});
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(writablePath() + "stickers.plist.plist"));
}

TEST_F(DecorationFileTest, NamesOutsideTheWritableFolderAreRefused) {
    DecorationLayer* layer = sizeLayer();
    layer->addDecoration(kHeart, Vec2(600, 400), true, nullptr, false);
    for (const char* name : {"../outside", "/tmp/outside", "", static_cast<const char*>(nullptr)})
        EXPECT_FALSE(layer->saveToFile(name)) << (name ? name : "null");
    // A ".." is judged by where the path ends up: "sub/../inside" stays in the writable folder and
    // is stored there as "inside.plist", while "../outside" leaves it.
    EXPECT_TRUE(layer->saveToFile("sub/../inside"));
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(writablePath() + "inside.plist"));
}

TEST_F(DecorationFileTest, WrittenLayerReadsBackTheSameStickersMovableAndStill) {
    DecorationLayer* layer = sizeLayer(true, true);
    layer->setMaxDecorations(5, "bugs");
    Node* a = layer->addDecoration(kHeart, Vec2(450.26f, 300.34f), false, nullptr, false);
    Node* b = layer->addDecoration(kBee, Vec2(500, 350), true, "bugs", false);
    Node* c = layer->addDecoration(kStar, Vec2(650, 500), true, nullptr, false);
    // Lets the swings from adding end before the angles are set, as a running one would change
    // what gets saved.
    step(1.0f);
    a->setRotation(12.5f);
    b->setScale(0.75f);
    c->setRotation(300);
    c->setScale(1.4f);
    ASSERT_TRUE(layer->saveToFile("round"));

    // Another layer, elsewhere on screen: the stickers keep their world places.
    DecorationLayer* again = sizeLayer();
    again->setPosition(650, 380);
    // Reading obeys the limits, so the category needs a maximum in the new layer too; the file
    // does not carry one.
    again->setMaxDecorations(5, "bugs");
    forgetSounds();
    again->addDecosFromFile("round");
    const engine::Vector<Node*> all = again->getDecorations(nullptr);
    ASSERT_EQ(all.size(), 3u);
    const Node* originals[] = {a, b, c};
    for (size_t i = 0; i < 3; ++i) {
        Node* n = all.at(i);
        const Vec2 want = worldOf(const_cast<Node*>(originals[i]));
        // One stored decimal may shift a coordinate by up to 0.05, as 450.26 becomes 450.3. The
        // extra 0.001 is room for float rounding.
        EXPECT_NEAR(worldOf(n).x, want.x, 0.051f) << i;
        EXPECT_NEAR(worldOf(n).y, want.y, 0.051f) << i;
        EXPECT_FLOAT_EQ(n->getRotation(), originals[i]->getRotation()) << i;
        EXPECT_FLOAT_EQ(n->getScale(), originals[i]->getScale()) << i;
        EXPECT_EQ(baseOf(n)->getUserString(), baseOf(const_cast<Node*>(originals[i]))->getUserString()) << i;
        // The first sticker was saved as fixed, but the five stored fields have no place for that,
        // so each sticker comes back movable.
        EXPECT_EQ(baseOf(n)->getUserTag(), 1.0f) << "movable on reading";
        EXPECT_FALSE(isSwinging(n)) << i;
    }
    EXPECT_NE(dynamic_cast<KivSkeletonAnimation*>(all.at(1)), nullptr);
    EXPECT_EQ(played(), Keys{}) << "silent";
    EXPECT_EQ(again->getDecorationsCount("bugs"), 1);
}

TEST_F(DecorationFileTest, MalformedElementsAreSkippedAndTheRestRead) {
    DecorationLayer* layer = sizeLayer();
    // Of these nine elements only the star with the scale "big" and the one at (-1000, -1000) are
    // accepted. A wrong number of parts, a picture that cannot be loaded or a category without a
    // maximum drops just that element.
    writeDecos("odd.plist", {
                                "deco/heart.png#{600.0,400.0}#0.000000#1.000000",                     // four parts
                                "deco/heart.png#{600.0,400.0}#0.000000#1.000000#common_category#x",  // six
                                "deco/heart.png#{600.0,400.0}#0.000000#1.000000#",                    // empty category
                                "deco/heart.png#{600.0,400.0}##1.000000#common_category",            // "##" merges
                                "",
                                "deco/star.png#{610.0,410.0}#10.000000#big#common_category",  // scale not a number
                                "deco/star.png#{-1000.0,-1000.0}#0.000000#1.000000#common_category",
                                "deco/missing.png#{600.0,400.0}#0.000000#1.000000#common_category",
                                "deco/heart.png#{620.0,420.0}#5.000000#0.500000#hats",  // no maximum
                            });
    layer->addDecosFromFile("odd");
    const engine::Vector<Node*> all = layer->getDecorations(nullptr);
    ASSERT_EQ(all.size(), 2u);
    // (610, 410) comes from the first accepted element, so the skipped ones before it leave no gap
    // in the list.
    EXPECT_EQ(worldOf(all.at(0)), Vec2(610, 410));
    EXPECT_FLOAT_EQ(all.at(0)->getRotation(), 10.0f);
    EXPECT_FLOAT_EQ(all.at(0)->getScale(), 0.0f) << "a scale that is not a number reads as 0";
    // Both stored coordinates are below -999, so the reader asks for a random place just as a
    // direct add would.
    const Vec2 random = all.at(1)->getPosition();
    EXPECT_TRUE(random.x >= 0 && random.x <= 400 && random.y >= 0 && random.y <= 300) << "placed at random";
}

TEST_F(DecorationFileTest, MissingFileOrFileWithoutDecosAddsNothing) {
    DecorationLayer* layer = sizeLayer();
    layer->addDecosFromFile("nothing");
    writeFile("other.plist",
              R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>stickers</key><array><string>deco/heart.png#{600.0,400.0}#0#1#common_category</string></array></dict></plist>)");
    layer->addDecosFromFile("other");
    writeFile("flat.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>decos</key><string>deco/heart.png#{600.0,400.0}#0#1#common_category</string></dict></plist>)");
    // Here "decos" exists but is a string instead of an array. Its text would be a valid element,
    // yet it is not taken as one.
    layer->addDecosFromFile("flat.plist");
    EXPECT_EQ(layer->getDecorationsCount(nullptr), 0);
}

// ---------------------------------------------------------------- the area form

// The area: a 100 x 100 sprite centred at world (400, 300), transparent but
// for an opaque square of columns and rows (from the top) 30 to 69, one pixel
// of alpha 4 at column 5, row 5 and one of alpha 5 at column 94, row 5.
class DecorationAreaTest : public DecorationLayerTest {
protected:
    void SetUp() override {
        DecorationLayerTest::SetUp();
        // The layer takes a picture of the area, which needs a GL context. A fatal failure in
        // SetUp also keeps the test body from running without one.
        ASSERT_NE(enginetest::headlessContext(1363, 768), nullptr) << "no headless GL context";
        std::vector<unsigned char> pixels(100 * 100 * 4, 0);
        auto put = [&](int x, int row, unsigned char alpha) {
            // Four bytes per pixel, rows counted from the top: column 94 in row 5 starts at byte
            // (5 * 100 + 94) * 4 = 2376.
            unsigned char* p = &pixels[(static_cast<size_t>(row) * 100 + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = alpha;
        };
        for (int row = 30; row < 70; ++row)
            for (int x = 30; x < 70; ++x) put(x, row, 255);
        // Two single pixels on either side of the alpha limit: 4 still counts as transparent, 5 as
        // opaque. Both are more than 20 pixels from the square, so it cannot decide for them.
        put(5, 5, 4);
        put(94, 5, 5);
        engine::Image image;
        ASSERT_TRUE(image.initWithRawData(pixels.data(), pixels.size(), 100, 100));
        ASSERT_TRUE(image.saveToFile(writablePath() + "deco/plate.png", false));

        holder = engine::Node::create();
        scene()->addChild(holder);
        area = KivSprite::create("deco/plate.png", true);
        ASSERT_NE(area, nullptr);
        area->setPosition(400, 300);
        // The z order of 4 is there to be compared: the layer made for this area must be placed at
        // 5 in the same parent.
        holder->addChild(area, 4);
    }
    void TearDown() override {
        // The renderer is cleaned before the base tear-down, and skipped when the director has
        // none.
        if (engine::Renderer* r = engine::Director::getInstance()->getRenderer()) r->clean();
        DecorationLayerTest::TearDown();
    }

    // Plain pointers: the scene keeps holder and holder keeps area through addChild, so they are
    // valid only while the test's scene lives.
    engine::Node* holder = nullptr;
    KivSprite* area = nullptr;
};

TEST_F(DecorationAreaTest, LayerTakesTheAreasPlaceOneAboveIt) {
    DecorationLayer* layer = DecorationLayer::create(area, false, false);
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(layer->isSizeForm());
    EXPECT_EQ(layer->getParent(), holder);
    EXPECT_EQ(layer->getLocalZOrder(), 5);
    EXPECT_EQ(layer->getContentSize(), Size(100, 100));
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(layer->getPosition(), Vec2(400, 300));
    EXPECT_EQ(layer->isIgnoreAnchorPointForPosition(), area->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(area->getPosition(), Vec2(400, 300)) << "the area is back in its place after the snapshot";
    ASSERT_NE(layer->getAreaImage(), nullptr);
    EXPECT_EQ(layer->getAreaImage()->getWidth(), 100);

    // An area without a parent gives no layer.
    KivSprite* loose = KivSprite::create("deco/plate.png", true);
    EXPECT_EQ(DecorationLayer::create(loose, false, false), nullptr);
}

TEST_F(DecorationAreaTest, StickerMayLieWithin20PixelsStraightOfTheOpaquePicture) {
    DecorationLayer* layer = DecorationLayer::create(area, false, false);
    ASSERT_NE(layer, nullptr);
    // Points in the layer's space; the layer's origin is at world (350, 250).
    struct Case {
        Vec2 p;
        bool allowed;
        const char* why;
    } cases[] = {
        {{50, 50}, true, "inside the square"},
        {{10.5f, 50}, true, "20 pixels left of it"},
        {{9.5f, 50}, false, "21 pixels left of it"},
        {{89.5f, 50}, true, "20 pixels right of it"},
        {{90.5f, 50}, false, "21 pixels right of it"},
        {{50, 10.5f}, true, "20 pixels below it"},
        {{50, 9.5f}, false, "21 pixels below it"},
        {{50, 89.5f}, true, "20 pixels above it"},
        {{20, 20}, false, "only diagonal neighbours are opaque"},
        {{5.5f, 94.5f}, false, "a pixel of alpha 4"},
        {{94.5f, 94.5f}, true, "a pixel of alpha 5"},
        {{-300, 50}, false, "far outside the picture"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layer->isAddDecorationEnable(Vec2(350, 250) + c.p), c.allowed) << c.why;
}

TEST_F(DecorationAreaTest, RandomPlaceIsOnTheOpaquePictureInTheLayersSpace) {
    DecorationLayer* layer = DecorationLayer::create(area, false, false);
    ASSERT_NE(layer, nullptr);
    for (int i = 0; i < 3; ++i) {
        Node* sticker = layer->addDecoration(kStar, Vec2(-1000, -1000), true, nullptr, false);
        ASSERT_NE(sticker, nullptr);
        const Vec2 p = sticker->getPosition();
        // Columns 30 to 69 give x from 30 to below 70. With y taken as 100 - row, rows 30 to 69
        // give 70 down to 31, so the open and closed ends are swapped for y.
        EXPECT_TRUE(p.x >= 30 && p.x < 70 && p.y > 30 && p.y <= 70) << p.x << "," << p.y;
    }
}

TEST_F(DecorationAreaTest, NewAreaReplacesTheSnapshot) {
    DecorationLayer* layer = DecorationLayer::create(area, false, false);
    ASSERT_NE(layer, nullptr);
    writePng("deco/full.png", 100, 100);
    KivSprite* full = KivSprite::create("deco/full.png", true);
    holder->addChild(full);
    layer->setAddDecorationEnableArea(full);
    // This is (5, 5) in the layer's space, 25 columns left of the old square and below its rows.
    // The old picture would refuse it, so only the new one can allow it.
    EXPECT_TRUE(layer->isAddDecorationEnable(Vec2(355, 255)));
}

}  // namespace
