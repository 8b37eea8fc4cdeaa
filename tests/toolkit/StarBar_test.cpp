/*
 * Follows a StarBar from creation to destruction: it is built from a sub-layer of a layout, parked
 * above the visible top, slid to its saved position by show and sent back up by hide. Its label
 * takes the total stored in DataManager at creation and again at each STAR_CHANGE event heard
 * while the bar is in the running scene. The tests use addStars with true to store and announce,
 * and with false to store silently, which tells the two sources of the number apart. Most of them
 * read a layout written by the fixture; the last one removes that layout to reach the pack's own.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ToolkitTestSupport.h"
#include "app/DataManager.h"
#include "engine/2d/Label.h"
#include "engine/2d/Node.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "framework/bridge/KivEvents.h"
#include "framework/nodes/KivSprite.h"
#include "toolkit/StarBar.h"

using engine::Node;
using engine::Size;
using engine::Vec2;

namespace {

// Which nodes the fixture layout "game/json/sroll_double.json" holds.
struct Parts {
    // Tests fill these by position, as in Parts{true, false, true} for a layout without the star,
    // so the order of the fields matters.
    bool layer = true;
    bool star = true;
    bool label = true;
};

// The fixture layout in the writable folder (searched first): "star_bar_layer"
// (200 x 80, somewhere in the layout) with the sprite "star" and the label "star_lbl".
class StarBarTest : public toolkittest::ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        writePng("pics/star.png", 60, 60);
        writeLayout(Parts());
    }

    // Without the layer, the star and the label go straight under the root, so a refusal in that
    // case is due to the layer alone and not to lost children.
    void writeLayout(const Parts& parts) {
        std::string inner;
        if (parts.star)
            inner += R"({"ctype": "SpriteObjectData", "Name": "star", "Position": {"X": 40, "Y": 40},
                        "FileData": {"Type": "Normal", "Path": "pics/star.png", "Plist": ""}})";
        if (parts.label) {
            // The comma is needed only when the star was written before the label.
            if (!inner.empty()) inner += ",";
            inner += R"({"ctype": "TextObjectData", "Name": "star_lbl", "LabelText": "?", "Position": {"X": 140, "Y": 40}})";
        }
        // "other" is always written, so the later entries can start with a comma. It also stands
        // for the content a bar must leave behind.
        std::string children = R"({"ctype": "SpriteObjectData", "Name": "other", "Position": {"X": 600, "Y": 300},
                                   "FileData": {"Type": "Normal", "Path": "pics/star.png", "Plist": ""}})";
        if (parts.layer)
            children += R"(, {"ctype": "LayerObjectData", "Name": "star_bar_layer", "Position": {"X": 300, "Y": 400},
                              "Size": {"X": 200, "Y": 80}, "Children": [)" +
                        inner + "]}";
        else if (!inner.empty())
            children += "," + inner;
        writeFile(StarBar::LAYOUT_FILE, R"({"Name": "sroll_double", "Content": {"Content": {
  "Animation": {"Duration": 0, "Speed": 1.0, "Timelines": []}, "AnimationList": [],
  "ObjectData": {"Name": "sroll_double", "ctype": "GameLayerObjectData", "Size": {"X": 1363, "Y": 768},
    "Children": [)" + children + "]}}}}");
        // Drops what the file utilities remember of earlier look-ups, since tests replace or
        // delete the layout while running.
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }

    // A failed EXPECT lets the test go on, and a fatal ASSERT cannot be used in a function that
    // returns a value. Callers therefore assert on the result before they use it.
    StarBar* makeBar(float slot = 1.0f) {
        StarBar* bar = StarBar::create(scene(), slot);
        EXPECT_NE(bar, nullptr);
        return bar;
    }
    // Needs a bar that was built, as the layer is used unchecked. If the label is absent the cast
    // gives null, so textOf is only for layouts that have one.
    static engine::Label* labelOf(StarBar* bar) {
        return dynamic_cast<engine::Label*>(bar->getChildByName("star_bar_layer")->getChildByName("star_lbl"));
    }
    static std::string textOf(StarBar* bar) { return labelOf(bar)->getString(); }
    // Sends the event without touching the stored total, so a test can separate the notification
    // from the change of the number.
    static void postStarChange(void* data = nullptr) {
        engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
            KivEvents::name(KivEvents::STAR_CHANGE), data);
    }
};

// ---------------------------------------------------------------- building

TEST_F(StarBarTest, TakesTheSubLayerWithItsStarAndLabelAndDropsTheRest) {
    // Stored silently before the bar exists: the "12" below can come only from the bar reading the
    // total as it is built.
    ASSERT_TRUE(DataManager::addStars(12, false));
    StarBar* bar = makeBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getParent(), scene());
    EXPECT_EQ(bar->getLocalZOrder(), StarBar::Z_ORDER);
    EXPECT_EQ(bar->getContentSize(), Size(200, 80));
    EXPECT_FALSE(bar->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(bar->getAnchorPoint(), Vec2(0.0f, 0.5f));
    EXPECT_TRUE(bar->isClickAble());
    EXPECT_FALSE(bar->getClickEffect());

    ASSERT_EQ(bar->getChildrenCount(), 1u);
    Node* layer = bar->getChildByName("star_bar_layer");
    ASSERT_NE(layer, nullptr);
    // The layout puts the layer at (300, 400); inside the bar it moves to the origin, so both
    // share one coordinate space and one size.
    EXPECT_EQ(layer->getPosition(), Vec2::ZERO);
    EXPECT_EQ(layer->getAnchorPoint(), Vec2::ZERO);
    ASSERT_NE(bar->starSprite, nullptr);
    EXPECT_EQ(bar->starSprite->getParent(), layer);
    EXPECT_EQ(bar->starSprite->getName(), "star");
    EXPECT_EQ(textOf(bar), "12") << "the label shows the stored total from the start";
    EXPECT_EQ(scene()->getChildByName("other"), nullptr);
}

TEST_F(StarBarTest, RestsInItsSlotBelowTheTopAndWaitsJustAboveIt) {
    struct Case {
        // The expected x fits 10 + 130 * slot: slot 2.5 gives 10 + 325 = 335. The y is 65 below
        // the top, 768 - 65 = 703. A parent at (100, 50) is subtracted from both, which gives (40,
        // 653) and a parked y of 798.
        float slot;
        Vec2 parentAt;
        Vec2 rest;  // in the parent's space
    } cases[] = {
        {1.0f, Vec2::ZERO, Vec2(140, 703)},
        {0.0f, Vec2::ZERO, Vec2(10, 703)},
        {2.5f, Vec2::ZERO, Vec2(335, 703)},
        {1.0f, Vec2(100, 50), Vec2(40, 653)},
    };
    for (const Case& c : cases) {
        Node* parent = Node::create();
        parent->setPosition(c.parentAt);
        scene()->addChild(parent);
        StarBar* bar = StarBar::create(parent, c.slot);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getSavedPosition(), c.rest) << "slot " << c.slot;
        // Parked: x at the resting place, the centre one height (80) above the visible top.
        EXPECT_EQ(bar->getPosition(), Vec2(c.rest.x, 768 + 80 - c.parentAt.y)) << "slot " << c.slot;
        parent->removeFromParent();
    }
}

TEST_F(StarBarTest, MissingLayoutOrNodesAreRefused) {
    struct Case {
        // The case without the star keeps its label. A missing star refuses the bar, while a
        // missing label, tested further down, does not.
        const char* what;
        bool layoutFile;
        Parts parts;
    } cases[] = {
        {"no layout file", false, Parts()},
        {"no star_bar_layer", true, Parts{false, true, true}},
        {"no star", true, Parts{true, false, true}},
    };
    for (const Case& c : cases) {
        if (c.layoutFile)
            writeLayout(c.parts);
        else
            std::filesystem::remove(writablePath() + StarBar::LAYOUT_FILE);
        // Matters for the removed file; writeLayout has already done this for itself.
        engine::FileUtils::getInstance()->purgeCachedEntries();
        engine::Log::clearCaptured();
        // A new, empty parent for each case, so a child count of 0 proves that the refused bar
        // left nothing attached.
        Node* parent = Node::create();
        scene()->addChild(parent);
        EXPECT_EQ(StarBar::create(parent, 1.0f), nullptr) << c.what;
        EXPECT_EQ(parent->getChildrenCount(), 0u) << c.what << ": nothing is added to the parent";
        EXPECT_TRUE(engine::Log::capturedContains("StarBar::init")) << c.what;
        parent->removeFromParent();
    }
}

TEST_F(StarBarTest, ACounterWithoutItsLabelStillCountsWithoutOne) {
    writeLayout(Parts{true, true, false});
    StarBar* bar = makeBar();
    ASSERT_NE(bar, nullptr);
    // Both ways of writing the number, the direct call and the event, have to get by without a
    // label.
    bar->refresh(3);
    ASSERT_TRUE(DataManager::addStars(2, true));
    stepFrames(1);
    EXPECT_NE(bar->starSprite, nullptr);
}

// ---------------------------------------------------------------- moves

TEST_F(StarBarTest, ShowWaitsThenSlidesHomeInHalfASecondWhateverTheFlag) {
    // Both passes expect the same times, so the flag must not shorten or skip the slide. The delay
    // of 0.4 s plus 0.5 s of movement ends at 0.9 s; halfway the y is (848 + 703) / 2 = 775.5.
    for (bool flag : {true, false}) {
        StarBar* bar = makeBar();
        ASSERT_NE(bar, nullptr);
        const Vec2 parked = bar->getPosition();
        bar->show(flag, 0.4f);
        mark();
        stepTo(0.4f);
        EXPECT_EQ(bar->getPosition(), parked) << flag;
        stepTo(0.65f);
        EXPECT_NEAR(bar->getPositionY(), (parked.y + 703.0f) / 2.0f, 0.5f) << flag << ": halfway at delay + 0.25 s";
        stepTo(0.9f);
        EXPECT_EQ(bar->getPosition(), Vec2(140, 703)) << flag;
        bar->removeFromParent();
    }
}

TEST_F(StarBarTest, ShowStopsARunningHide) {
    StarBar* bar = makeBar();
    ASSERT_NE(bar, nullptr);
    bar->show(true, 0.0f);
    step(1.0f);
    bar->hide(true);
    stepFrames(3);
    // Starts while the hide is under way. If the hide kept running, the two moves would both set
    // the position, and the bar could end away from its resting place.
    bar->show(true, 0.0f);
    step(1.0f);
    EXPECT_EQ(bar->getPosition(), Vec2(140, 703));
}

TEST_F(StarBarTest, HideChangesOnlyTheY) {
    struct Case {
        bool animated;
        float checkAt;  // seconds after hide; at the end of the move
    } cases[] = {{true, 0.3f}, {false, 0.0f}};
    for (const Case& c : cases) {
        StarBar* bar = makeBar();
        ASSERT_NE(bar, nullptr);
        // Neither coordinate is one the bar uses itself, so an x of 500 at the end shows that hide
        // left it alone. The y climbs from 600 to the parked 848 and passes 724 halfway.
        bar->setPosition(Vec2(500, 600));
        bar->hide(c.animated);
        mark();
        if (c.animated) {
            stepTo(0.15f);
            EXPECT_NEAR(bar->getPositionY(), (600.0f + 848.0f) / 2.0f, 0.5f) << "halfway at 0.15 s";
        }
        stepTo(c.checkAt);
        EXPECT_EQ(bar->getPosition(), Vec2(500, 848)) << c.animated;
        bar->removeFromParent();
    }
}

TEST_F(StarBarTest, SetOffsetXMovesTheRestingPlaceSideways) {
    StarBar* bar = makeBar();
    ASSERT_NE(bar, nullptr);
    // The value replaces the x and is not added to it: the result is 420, not 140 + 420. The
    // parked and the saved position change together, so a later show slides straight down.
    bar->setOffsetX(420.0f);
    EXPECT_EQ(bar->getPosition(), Vec2(420, 848));
    EXPECT_EQ(bar->getSavedPosition(), Vec2(420, 703));
    bar->show(true, 0.0f);
    step(0.6f);
    EXPECT_EQ(bar->getPosition(), Vec2(420, 703));
}

// ---------------------------------------------------------------- the count

TEST_F(StarBarTest, RefreshWritesTheNumber) {
    StarBar* bar = makeBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(textOf(bar), "0") << "a total of 0 shows 0";
    // The 0 after 7 must overwrite the old text, and -3 shows that the number is written without a
    // lower limit.
    for (int n : {7, 0, 9999, -3}) {
        bar->refresh(n);
        EXPECT_EQ(textOf(bar), std::to_string(n));
    }
}

TEST_F(StarBarTest, StarChangeNotifyShowsTheStoredTotalWhateverItCarries) {
    StarBar* bar = makeBar();
    ASSERT_NE(bar, nullptr);
    // No frame is stepped before the check, so the event has to reach the label within this call.
    ASSERT_TRUE(DataManager::addStars(5, true));
    EXPECT_EQ(textOf(bar), "5");

    ASSERT_TRUE(DataManager::addStars(3, false));
    EXPECT_EQ(textOf(bar), "5") << "no event, no refresh";
    // The payload must be ignored: the label shows the stored 5 + 3 = 8, not 77.
    int bogus = 77;
    postStarChange(&bogus);
    EXPECT_EQ(textOf(bar), "8");

    // Puts the label out of step with the stored total; the next event brings it back to 8.
    bar->refresh(1);
    postStarChange();
    EXPECT_EQ(textOf(bar), "8");
}

TEST_F(StarBarTest, ListensOnlyBetweenEntryAndExit) {
    // Not in a running scene: no listener yet.
    Node* holder = Node::create();
    // The test holds its own reference, so the holder and the bar in it outlive the removals
    // below. The release at the end gives it back.
    holder->retain();
    StarBar* bar = StarBar::create(holder, 1.0f);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(DataManager::addStars(4, true));
    EXPECT_EQ(textOf(bar), "0");

    scene()->addChild(holder);
    // Now the bar listens, and the label jumps from 0 to 4 + 1 = 5, catching up on the stars it
    // missed.
    ASSERT_TRUE(DataManager::addStars(1, true));
    EXPECT_EQ(textOf(bar), "5");

    holder->removeFromParent();
    // The total is 6 from here on, which is why the label reads 7 after the next entry and
    // addition.
    ASSERT_TRUE(DataManager::addStars(1, true));
    EXPECT_EQ(textOf(bar), "5") << "an exited counter does not listen";

    scene()->addChild(holder);
    ASSERT_TRUE(DataManager::addStars(1, true));
    EXPECT_EQ(textOf(bar), "7") << "entering again registers a new listener";
    holder->removeFromParent();
    holder->release();
}

// The exit forgets the listener it removed: a counter destroyed later must not
// remove a listener made since, which may have the freed one's address.
TEST_F(StarBarTest, AnExitedCounterLeavesLaterListenersAlone) {
    StarBar* bar = makeBar();
    ASSERT_NE(bar, nullptr);
    stepFrames(1);  // the pool lets go of the listener: removing it frees it
    // Keeps the bar alive after its exit, so that its destruction can be delayed until the new
    // listeners exist.
    bar->retain();
    bar->removeFromParent();
    int heard = 0;
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    std::vector<engine::EventListenerCustom*> others;
    // Several listeners make it more likely that one gets the address just freed.
    for (int i = 0; i < 16; ++i)
        others.push_back(dispatcher->addCustomEventListener(KivEvents::name(KivEvents::STAR_CHANGE),
                                                            [&heard](engine::EventCustom*) { ++heard; }));
    // Gives up the test's reference, so the bar is destroyed here, with the new listeners already
    // registered.
    bar->release();
    postStarChange();
    EXPECT_EQ(heard, 16);
    // The callbacks refer to the local counter, so they must be gone before the test returns.
    for (engine::EventListenerCustom* other : others) dispatcher->removeEventListener(other);
}

// ---------------------------------------------------------------- the pack's layout

TEST_F(StarBarTest, BuildsFromTheGeneratedLayout) {
    ASSERT_FALSE(generatedPack().empty()) << "no asset pack";
    // The writable folder is searched first, so the fixture's layout would hide the one in the
    // pack.
    std::filesystem::remove(writablePath() + StarBar::LAYOUT_FILE);

    ASSERT_TRUE(DataManager::addStars(42, false));
    StarBar* bar = makeBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(textOf(bar), "42");
    EXPECT_EQ(labelOf(bar)->getKind(), engine::Label::Kind::TTF);
    bar->show(true, 0.0f);
    step(0.6f);
    // The star and the count lie inside the counter, which lies on screen right of the
    // common buttons' slot.
    const engine::Rect box(Vec2::ZERO, bar->getContentSize());
    const engine::Rect onScreen(0, 0, 1363, 768);
    // The casts give the braced list one element type, which the loop needs.
    for (Node* part : {static_cast<Node*>(bar->starSprite), static_cast<Node*>(labelOf(bar))}) {
        const engine::Rect r = part->getBoundingBox();
        // Two opposite corners are enough for an upright rectangle. The part's box is in the
        // layer's space, which matches the bar's because the layer sits at its origin.
        EXPECT_TRUE(box.containsPoint(r.origin) && box.containsPoint(Vec2(r.getMaxX(), r.getMaxY())))
            << part->getName();
        const Vec2 world = part->getParent()->convertToWorldSpace(part->getPosition());
        EXPECT_TRUE(onScreen.containsPoint(world)) << part->getName();
    }
    EXPECT_LT(bar->starSprite->getPositionX(), labelOf(bar)->getPositionX()) << "the count is beside the star";
    // 140 is the resting x of slot 1, and with an anchor x of 0 it is also the left edge.
    EXPECT_GE(bar->getBoundingBox().getMinX(), 140.0f);
    EXPECT_LE(bar->getBoundingBox().getMaxY(), 768.0f);
}

}  // namespace
