/*
 * Plays scripted finger touches, pauses and frames against layers and sprites in a test scene and
 * compares the callbacks, positions, scales and rotations that result. Most tests attach a
 * CallbackLog to a node, play a script, then compare the joined event names as one string, so both
 * the set of callbacks and their order are pinned. Table tests build one node per row and remove
 * it again; the hit-test table instead keeps one node whose state builds up from row to row.
 * KivBase::globalMovingTouchId is shared by the nodes, so several tests check that it is back at
 * -1 once a touch is over. The last part checks the KivTouchEvent record, partly without a scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "NodesTestSupport.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Touch.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivSprite.h"

using namespace engine;
using namespace nodestest;

namespace {

// GoogleTest builds a new fixture for each test, so log starts empty there. Tests that reuse it
// for several rows have to clear it themselves.
class KivBaseTouchTest : public NodesTest {
protected:
    // A 100 x 100 layer whose world rectangle is (100, 100) to (200, 200).
    KivLayer* makeNode() { return addLayer(Vec2(100, 100), Size(100, 100)); }
    CallbackLog log;
};

// ---------------------------------------------------------------- clicks

struct ClickCase {
    const char* name;
    // Played in one go; pauses and frame steps sit in the same list as the finger events, so
    // timing is part of the script.
    std::vector<Step> script;
    // Event names joined by commas in the order they arrived; an empty string means the node was
    // not involved.
    std::string expected;
};

// A touch stops being a click once it strays 15 points on one axis: 164.9 - 150 = 14.9 still
// clicks, 165 - 150 = 15 does not. Coming back does not restore it, as the row that goes down to y
// 135 and returns shows. The double-click window includes its limit: 250 ms gives "dbl", 251 ms
// gives a second "click". A double click replaces the click of that tap, and it also opens the
// window for the next one.
TEST_F(KivBaseTouchTest, ClickThresholdDoubleClickAndCancel) {
    const std::vector<ClickCase> cases = {
        {"tap clicks", {B(0, 150, 150), E(0, 150, 150)}, "touchable,click,ended"},
        {"14.9 points away still clicks", {B(0, 150, 150), M(0, 164.9f, 150), E(0, 164.9f, 150)},
         "touchable,click,ended"},
        {"15 points in x is no click", {B(0, 150, 150), M(0, 165, 150), E(0, 165, 150)}, "touchable,ended"},
        {"15 points in y then back is no click",
         {B(0, 150, 150), M(0, 150, 135), M(0, 150, 150), E(0, 150, 150)},
         "touchable,ended"},
        {"two taps 250 ms apart: click then double click",
         {B(0, 150, 150), E(0, 150, 150), Ms(250), B(0, 150, 150), E(0, 150, 150)},
         "touchable,click,ended,touchable,dbl,ended"},
        {"a third tap within 250 ms is another double click",
         {B(0, 150, 150), E(0, 150, 150), Ms(250), B(0, 150, 150), E(0, 150, 150), Ms(200), B(0, 150, 150),
          E(0, 150, 150)},
         "touchable,click,ended,touchable,dbl,ended,touchable,dbl,ended"},
        {"251 ms apart: two clicks", {B(0, 150, 150), E(0, 150, 150), Ms(251), B(0, 150, 150), E(0, 150, 150)},
         "touchable,click,ended,touchable,click,ended"},
        {"a system cancel of a still-click touch reports cancelled then a click",
         {B(0, 150, 150), C(0, 150, 150)},
         "touchable,cancelled,click,ended"},
        {"outside the node nothing", {B(0, 99, 150), E(0, 99, 150)}, ""},
        {"edges count as inside", {B(0, 200, 200), E(0, 200, 200)}, "touchable,click,ended"},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        KivLayer* node = makeNode();
        // The log outlives the node of the row before, so its entries must go before the next
        // comparison.
        log.clear();
        // Both click and double-click callbacks are set here; without the second one, quick taps
        // would be reported as plain clicks.
        log.attach(node, true, true, false);
        play(c.script);
        EXPECT_EQ(joined(log.events), c.expected);
        EXPECT_FALSE(node->isTouching());
        // -1 means that no finger is being followed. A leftover id would carry over into the next
        // row, since the value is static.
        EXPECT_EQ(KivBase::globalMovingTouchId, -1);
        node->removeFromParent();
        // Puts the next row's first tap far outside the 250 ms double-click window of this row's
        // last tap.
        Clock::advance(1000);
    }
}

// The cancel must also leave a debug line, and the tag and wording are compared as they stand, so
// changing that message breaks this test.
TEST_F(KivBaseTouchTest, CancelIsLogged) {
    KivLayer* node = makeNode();
    log.attach(node, true, false, false);
    play({B(0, 150, 150), C(0, 150, 150)});
    EXPECT_TRUE(Log::capturedContains("D/KivUtils: touchCancelled: touch cancelled"));
}

// A node that overrides the double-click hook but sets no double-click callback.
class DblHookLayer : public KivLayer {
public:
    // The object is returned autoreleased, so the caller owns no reference; adding it to the scene
    // is what keeps it alive.
    static DblHookLayer* create() {
        auto* l = new DblHookLayer();
        l->init();
        l->autorelease();
        return l;
    }
    // Only counts and does not call the base version, so the counter shows whether the hook itself
    // was reached.
    void doEventDblClick(Node*, KivTouchEvent*) override { ++doubleClicks; }
    int doubleClicks = 0;
};

// The taps are 100 ms apart, well inside the double-click window, yet the second is a plain click.
// Whether a double click is looked for depends on the callback being set, not on the hook being
// overridden.
TEST_F(KivBaseTouchTest, OverriddenDoubleClickHookWithoutCallbackOnlyClicks) {
    DblHookLayer* node = DblHookLayer::create();
    node->setContentSize(Size(100, 100));
    node->setPosition(100, 100);
    scene()->addChild(node);
    log.attach(node, true, false, false);
    play({B(0, 150, 150), E(0, 150, 150), Ms(100), B(0, 150, 150), E(0, 150, 150)});
    EXPECT_EQ(joined(log.events), "touchable,click,ended,touchable,click,ended");
    EXPECT_EQ(node->doubleClicks, 0);
}

// ---------------------------------------------------------------- drags

struct DragCase {
    const char* name;
    // May be null, for rows that test the node as makeNode leaves it.
    std::function<void(KivLayer*, CallbackLog&)> setup;
    std::vector<Step> script;
    // Where the node must stand after the script; it starts at (100, 100).
    Vec2 expectedPosition;
    std::string expected;
};

TEST_F(KivBaseTouchTest, DragMovesTheNode) {
    // The rows are built before a node exists. Their script steps capture this variable by
    // reference, so they act on the node the loop has stored here by the time they run.
    KivLayer* current = nullptr;
    // In relative mode each finger step is added to the current position: steps (10, 0) and (20,
    // 20) take (100, 100) to (130, 120). A change made by other code in mid-drag therefore
    // survives: 100 + 20 + 50 + 10 = 180. The move-able rectangle limits the position, not the
    // finger: a step of (50, 50) asks for (150, 150), and the rectangle from (120, 100) to (120,
    // 105) turns that into (120, 105).
    const std::vector<DragCase> cases = {
        {"relative move adds each step", nullptr,
         {B(0, 150, 150), M(0, 160, 150), M(0, 180, 170), E(0, 180, 170)},
         Vec2(130, 120),
         "touchable,moving,moving,moveEnded,ended"},
        {"relative move keeps other position changes made during the drag", nullptr,
         {B(0, 150, 150), M(0, 170, 150), Do([&current] { current->setPositionX(current->getPositionX() + 50); }),
          M(0, 180, 150), E(0, 180, 150)},
         Vec2(180, 100),
         "touchable,moving,moving,moveEnded,ended"},
        {"absolute vertical-only move keeps x and adds the total y offset",
         [](KivLayer* n, CallbackLog&) {
             // Absolute mode works from the position at touch start plus the whole finger offset,
             // so the y of 0 set in mid-drag is overwritten: 100 + (180 - 150) = 130. Relative
             // mode would have given 0 + 20 = 20.
             n->setRelativeMove(false);
             n->setHorizontalMove(false);
         },
         {B(0, 150, 150), M(0, 170, 160), Do([&current] { current->setPositionY(0); }), M(0, 190, 180),
          E(0, 190, 180)},
         Vec2(100, 130),
         "touchable,moving,moving,moveEnded,ended"},
        {"a move-able rectangle of width 0 and height 5 clamps both axes",
         [](KivLayer* n, CallbackLog&) { n->setMoveAbleRect(Rect(120, 100, 0, 5)); },
         {B(0, 150, 150), M(0, 200, 200), E(0, 200, 200)},
         Vec2(120, 105),
         "touchable,moving,moveEnded,ended"},
        {"a will-move callback that rewrites the point moves the node there",
         [](KivLayer* n, CallbackLog& l) {
             // Runs before the node is moved, and the point it leaves in the event is the one
             // used. The finger's own target would have been (120, 100).
             n->setOnWillMoveTo([&l](Node*, KivTouchEvent* e) {
                 l.events.push_back("willMove");
                 e->point = Vec2(7, 8);
                 return true;
             });
         },
         {B(0, 150, 150), M(0, 170, 150), E(0, 170, 150)},
         Vec2(7, 8),
         "touchable,willMove,moving,moveEnded,ended"},
        {"a will-move refusal keeps the node and skips moving",
         [](KivLayer* n, CallbackLog& l) {
             // Returning false drops only this step. The touch stays a drag, so moveEnded still
             // arrives when the finger lifts.
             n->setOnWillMoveTo([&l](Node*, KivTouchEvent*) {
                 l.events.push_back("willMove");
                 return false;
             });
         },
         {B(0, 150, 150), M(0, 170, 150), E(0, 170, 150)},
         Vec2(100, 100),
         "touchable,willMove,moveEnded,ended"},
        {"with both axes off the node reports moving and never moves",
         [](KivLayer* n, CallbackLog&) {
             // Switching both axes off does not make the node refuse the touch; it still follows
             // the finger and reports it, which lets a callback use the drag for something else.
             n->setHorizontalMove(false);
             n->setVerticalMove(false);
         },
         {B(0, 150, 150), M(0, 170, 180), E(0, 170, 180)},
         Vec2(100, 100),
         "touchable,moving,moveEnded,ended"},
        {"a small drag of a click-able and move-able node clicks and never ends a move",
         [](KivLayer* n, CallbackLog& l) { n->setOnClick([&l](Node*, KivTouchEvent*) { l.events.push_back("click"); }); },
         {B(0, 150, 150), M(0, 155, 150), E(0, 155, 150)},
         Vec2(105, 100),
         "touchable,moving,click,ended"},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        current = makeNode();
        log.clear();
        log.attach(current, false, false, true);
        // Runs after the log is attached, so a row can add to or replace the callbacks set there.
        if (c.setup) c.setup(current, log);
        play(c.script);
        // The last row moves 5 points, below the click limit: the node follows the finger to x
        // 105, but the touch ends as a click and moveEnded is left out.
        EXPECT_EQ(joined(log.events), c.expected);
        EXPECT_EQ(current->getPosition(), c.expectedPosition);
        current->removeFromParent();
    }
}

// Follows one finger through (110, 110), (140, 120), (170, 90) and (130, 95), and checks the
// numbers each moving callback receives.
TEST_F(KivBaseTouchTest, DragEventRecordFields) {
    KivLayer* node = makeNode();
    log.attach(node, false, false, true);
    // With both axes off the node stays at (100, 100), so the recorded points depend on the finger
    // alone.
    node->setHorizontalMove(false);
    node->setVerticalMove(false);
    // Right, right, then back left: the turn moves the direction reference point.
    play({B(0, 110, 110), M(0, 140, 120), Ms(40), M(0, 170, 90), M(0, 130, 95), E(0, 130, 95)});
    ASSERT_EQ(log.moves.size(), 3u);
    const KivTouchEvent& a = log.moves[0];
    EXPECT_EQ(a.point, Vec2(140, 120));  // both axes off: the finger in parent space
    // Measured from where the finger went down: (140, 120) - (110, 110). On the first move the
    // whole offset, the last step and the turn offset are equal.
    EXPECT_EQ(a.offset, Vec2(30, 10));
    EXPECT_EQ(a.worldOffset, Vec2(30, 10));
    EXPECT_EQ(a.worldStep, Vec2(30, 10));
    EXPECT_EQ(a.turnOffset, Vec2(30, 10));
    const KivTouchEvent& b = log.moves[1];
    EXPECT_EQ(b.worldOffset, Vec2(60, -20));
    // Holds the largest distance per axis without its sign: y was +10, then -20, so 20.
    EXPECT_EQ(b.maxWorldOffset, Vec2(60, 20));
    // From the previous finger point, not from the start: (170, 90) - (140, 120).
    EXPECT_EQ(b.worldStep, Vec2(30, -30));
    EXPECT_EQ(b.elapsed, 40);
    // The finger turns in y on this very move, but the offset is still taken from the start point;
    // the new reference counts from the next move on.
    EXPECT_EQ(b.turnOffset, Vec2(60, -20));
    const KivTouchEvent& c = log.moves[2];
    EXPECT_EQ(c.worldOffset, Vec2(20, -15));
    EXPECT_EQ(c.maxWorldOffset, Vec2(60, 20));  // largest so far
    // The finger turned down at the second move: measured from the point before that turn.
    EXPECT_EQ(c.turnOffset, Vec2(-10, -25));
}

TEST_F(KivBaseTouchTest, ParentlessNodeMovesWithoutAParent) {
    // Listeners registered by hand on a node outside the scene (fixed priority).
    KivLayer* node = KivLayer::create();
    // No parent holds this node, so the test keeps its own reference until the release at the end.
    node->retain();
    node->setContentSize(Size(100, 100));
    node->setPosition(100, 100);
    // Switched off before the callbacks are attached, so that setting them does not register
    // listeners; the test does that itself further down.
    node->setAutoRegisterTouchEventListener(false, false);
    node->setTouchPriority(-5);
    log.attach(node, false, false, true);
    node->addTouchEventListener(true, false);
    play({B(0, 150, 150), M(0, 180, 170), E(0, 180, 170)});
    EXPECT_EQ(joined(log.events), "touchable,moving,moveEnded,ended");
    ASSERT_EQ(log.moves.size(), 1u);
    EXPECT_EQ(log.moves[0].point, Vec2(100, 100));  // previous parent point: no step
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
    // Listeners added by hand are taken off by hand, while the node still exists.
    node->removeTouchEventListener();
    node->release();
}

// ---------------------------------------------------------------- refusals

TEST_F(KivBaseTouchTest, RefusalRules) {
    // Each row puts a finger down at (150, 150), which is (50, 50) in the node's own space. The
    // rectangle rows are chosen around that point: (60, 60) to (100, 100) misses it, while the
    // hollow from (40, 40) to (60, 60) contains it.
    struct Case {
        const char* name;
        std::function<void(KivLayer*)> setup;
        // Whether the node takes the finger, and so also whether one click is counted.
        bool claimed;
    };
    const std::vector<Case> cases = {
        {"click-able", [](KivLayer*) {}, true},
        {"neither click-able nor move-able",
         [](KivLayer* n) {
             // Clearing the click callback alone might not be enough: click-able stays on while a
             // double-click callback is set.
             n->setOnClick(nullptr);
             n->setOnDoubleClick(nullptr);
         },
         false},
        {"disabled", [](KivLayer* n) { n->setEnabled(false, false); }, false},
        {"hidden", [](KivLayer* n) { n->setVisible(false); }, false},
        {"hidden parent",
         [](KivLayer* n) {
             // Moves the node under an invisible parent; the node's own visible flag stays true,
             // so the refusal must come from looking at its ancestors.
             Node* holder = Node::create();
             holder->setVisible(false);
             // Keeps the node alive between leaving the scene and joining the holder; the release
             // follows once the holder has it.
             n->retain();
             n->removeFromParent();
             holder->addChild(n);
             n->release();
             Director::getInstance()->getRunningScene()->addChild(holder);
         },
         false},
        {"hidden but touchable while invisible",
         [](KivLayer* n) {
             // Hides the node, then allows touches in spite of that, so the visibility check alone
             // must be skipped.
             n->setVisible(false);
             n->setInvisibleTouchAble(true);
         },
         true},
        {"touch-able callback refuses", [](KivLayer* n) { n->setOnTouchAble([](Node*, KivTouchEvent*) { return false; }); },
         false},
        {"custom rectangle in node space misses",
         [](KivLayer* n) { n->setCustomizeTouchRect(Rect(60, 60, 40, 40), true); }, false},
        {"custom rectangle in world space hits",
         [](KivLayer* n) { n->setCustomizeTouchRect(Rect(140, 140, 20, 20), false); }, true},
        {"custom rectangle with a hollow around the point",
         [](KivLayer* n) {
             // The outer rectangle covers the whole node, so only the hollow can be the reason for
             // the refusal. The next row sets the same hollow without an outer rectangle, and the
             // touch is taken.
             n->setCustomizeTouchRect(Rect(0, 0, 100, 100), true);
             n->setCustomizeHollowTouchRect(Rect(40, 40, 20, 20));
         },
         false},
        {"hollow rectangle alone counts for nothing",
         [](KivLayer* n) { n->setCustomizeHollowTouchRect(Rect(40, 40, 20, 20)); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KivLayer* node = makeNode();
        int clicks = 0;
        // Makes the node click-able before the row's setup runs, so that a row can take this away
        // again.
        node->setOnClick([&clicks](Node*, KivTouchEvent*) { ++clicks; });
        c.setup(node);
        play({B(0, 150, 150)});
        EXPECT_EQ(node->isTouching(), c.claimed && node->isClickAble());
        play({E(0, 150, 150)});
        EXPECT_EQ(clicks, c.claimed ? 1 : 0);
        node->removeFromParent();
        Clock::advance(1000);
    }
}

// Asks the hit test directly with a hand-made touch. No listener is involved, so visibility and
// callbacks play no part in the answer.
TEST_F(KivBaseTouchTest, HitTestTable) {
    KivSprite* node = KivSprite::create();
    node->setContentSize(Size(100, 100));
    node->setAnchorPoint(Vec2::ZERO);
    node->setPosition(100, 100);
    node->setScale(2.0f);  // world (100, 100) to (300, 300)
    scene()->addChild(node);
    struct Case {
        const char* name;
        std::function<void()> setup;
        Vec2 world;
        bool hit;
    };
    // The rows share one node and each setup stays in force for the rows after it, so their order
    // matters: "outside the hollow" sets nothing and relies on the rectangles of the row before.
    // With scale 2, a node-space width of 10 reaches from world 100 to 120 and takes in 119, while
    // the world rectangle ends at 110 and does not.
    const std::vector<Case> cases = {
        {"inside the scaled content", [] {}, Vec2(290, 290), true},
        {"outside", [] {}, Vec2(301, 150), false},
        {"node-space rectangle scales with the node", [node] { node->setCustomizeTouchRect(Rect(0, 0, 10, 10), true); },
         Vec2(119, 119), true},
        {"world rectangle does not scale", [node] { node->setCustomizeTouchRect(Rect(100, 100, 10, 10), false); },
         Vec2(119, 119), false},
        {"inside the hollow", [node] {
             // In world points the hollow lies from 120 to 140 on both axes, so 130 falls in it
             // and the next row's 150 is outside.
             node->setCustomizeTouchRect(Rect(0, 0, 100, 100), true);
             node->setCustomizeHollowTouchRect(Rect(10, 10, 10, 10));
         },
         Vec2(130, 130), false},
        {"outside the hollow", [] {}, Vec2(150, 150), true},
        {"cancelled custom rectangle", [node] { node->cancelCustomizeTouchRect(); }, Vec2(290, 290), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setup();
        Touch t;
        t.setTouchInfo(0, c.world, Vec2::ZERO);
        EXPECT_EQ(node->containsTouchLocation(&t), c.hit);
    }
}

// a covers x 150 to 250 and b covers 100 to 200. A finger at 175 is over both and goes to a, which
// was added later; one at 120 is over b only.
TEST_F(KivBaseTouchTest, TouchOneNodeOnce) {
    // b under a, both click-able; a second finger on b while a holds finger 0.
    KivLayer* b = addLayer(Vec2(100, 100), Size(100, 100));
    KivLayer* a = addLayer(Vec2(150, 100), Size(100, 100));
    CallbackLog la, lb;
    la.attach(a, true, false, false);
    lb.attach(b, true, false, false);
    play({B(0, 175, 150), B(1, 120, 150), E(1, 120, 150), E(0, 175, 150)});
    EXPECT_EQ(joined(la.events), "touchable,click,ended");
    EXPECT_EQ(joined(lb.events), "");

    // With the option off the second finger is taken.
    la.clear();
    // a still holds finger 0 when finger 1 arrives, so this option is what decides whether b may
    // take it.
    b->setTouchOneNodeOnce(false);
    play({B(0, 175, 150), B(1, 120, 150), E(1, 120, 150), E(0, 175, 150)});
    EXPECT_EQ(joined(lb.events), "touchable,click,ended");

    // The same finger may start on a second node when the first does not swallow it.
    la.clear();
    lb.clear();
    b->setTouchOneNodeOnce(true);
    // b's option is on again, yet b takes the touch: the rule blocks a different finger, not the
    // one already being followed.
    a->setTouchSwallowsTouches(false);
    play({B(0, 175, 150), E(0, 175, 150)});
    EXPECT_EQ(joined(la.events), "touchable,click,ended");
    EXPECT_EQ(joined(lb.events), "touchable,click,ended");
}

// Shows that the global id and a node's own state are separate: the refusal by b sets the id to -1
// while a goes on holding finger 0.
TEST_F(KivBaseTouchTest, RefusingTouchAbleClearsTheGlobalTouchId) {
    KivLayer* a = addLayer(Vec2(0, 0), Size(100, 100));
    KivLayer* b = addLayer(Vec2(300, 0), Size(100, 100));
    a->setOnClick([](Node*, KivTouchEvent*) {});
    b->setOnClick([](Node*, KivTouchEvent*) {});
    // Without this b would turn finger 1 down because a is being touched, and its touch-able
    // callback would not be asked.
    b->setTouchOneNodeOnce(false);
    b->setOnTouchAble([](Node*, KivTouchEvent*) { return false; });
    play({B(0, 50, 50)});
    EXPECT_EQ(KivBase::globalMovingTouchId, 0);
    play({B(1, 350, 50)});
    EXPECT_EQ(KivBase::globalMovingTouchId, -1);
    EXPECT_TRUE(a->isTouching());
}

TEST_F(KivBaseTouchTest, EndThisTouchInsideTouchAbleClaimsAndIgnores) {
    KivLayer* node = makeNode();
    log.attach(node, true, false, true);
    // Replaces the touch-able callback set by the log, so it has to add the "touchable" entry
    // itself.
    node->setOnTouchAble([this, node](Node*, KivTouchEvent* e) {
        log.events.push_back("touchable");
        // Ends the touch before it has been accepted. Returning true still claims the finger,
        // which keeps it from the node below, but no move, click or end is reported for it.
        node->endThisTouch(e->touch);
        return true;
    });
    // A node below that would take the touch if it were not claimed.
    KivLayer* below = addLayer(Vec2(100, 100), Size(100, 100), -1);
    CallbackLog belowLog;
    belowLog.attach(below, true, false, false);
    // The frame steps give a deferred end the chance to show up, so the single log entry proves
    // that none was queued.
    play({B(0, 150, 150), F(1), M(0, 190, 190), E(0, 190, 190), F(1)});
    EXPECT_EQ(joined(log.events), "touchable");
    EXPECT_EQ(joined(belowLog.events), "");
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
    EXPECT_EQ(KivBase::globalMovingTouchId, -1);
}

TEST_F(KivBaseTouchTest, EndThisTouchEndsOnTheNextTick) {
    KivLayer* node = makeNode();
    log.attach(node, true, false, false);
    // Passing null ends the touch in progress. Nothing is reported at once: the end waits for the
    // next tick, which the two checks below tell apart.
    play({B(0, 150, 150), Do([node] { node->endThisTouch(nullptr); })});
    EXPECT_EQ(joined(log.events), "touchable");
    play({F(1)});
    // The finger had not moved, so the forced end counts as a click, just as lifting it would.
    EXPECT_EQ(joined(log.events), "touchable,click,ended");
    play({M(0, 190, 190), E(0, 190, 190)});  // the real finger is ignored
    EXPECT_EQ(joined(log.events), "touchable,click,ended");
}

// Unlike endThisTouch, cancelling takes effect at once: the pressed colour, the touching state and
// the global id are reset before the call returns, and neither click nor ended follows.
TEST_F(KivBaseTouchTest, CancelThisTouchDropsWithoutCallbacks) {
    KivLayer* node = makeNode();
    log.attach(node, true, false, false);
    play({B(0, 150, 150)});
    EXPECT_EQ(node->getColor(), Color3B::GRAY);  // pressed
    node->cancelThisTouch(nullptr);
    EXPECT_EQ(node->getColor(), Color3B::WHITE);
    EXPECT_FALSE(node->isTouching());
    EXPECT_EQ(KivBase::globalMovingTouchId, -1);
    play({E(0, 150, 150)});
    EXPECT_EQ(joined(log.events), "touchable");
}

TEST_F(KivBaseTouchTest, FullScreenOverlayEndsTheTouchOnTheNextFrame) {
    KivLayer* node = makeNode();
    log.attach(node, true, false, false);
    play({B(0, 150, 150)});
    // The event ends the touch in the same deferred way as endThisTouch, so the log is still
    // unchanged right after the dispatch.
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(KivBase::EVENT_GET_FREE_STARTED);
    EXPECT_EQ(joined(log.events), "touchable");
    play({F(1)});
    EXPECT_EQ(joined(log.events), "touchable,click,ended");
    // The touch was ended by the event, so the real lift must not report a second click.
    play({E(0, 150, 150)});
    EXPECT_EQ(joined(log.events), "touchable,click,ended");
    // Without a touch in progress the event does nothing.
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(KivBase::EVENT_GET_FREE_STARTED);
    play({F(1)});
    EXPECT_EQ(joined(log.events), "touchable,click,ended");
}

// Click-able stays on while either the click or the double-click callback is set, and move-able
// likewise for the move callbacks; clearing one of two must not switch the ability off.
TEST_F(KivBaseTouchTest, CallbackSettersSwitchClickAndMove) {
    KivLayer* node = makeNode();
    auto nop = [](Node*, KivTouchEvent*) {};
    node->setOnDoubleClick(nop);
    EXPECT_TRUE(node->isClickAble());
    node->setOnClick(nop);
    node->setOnDoubleClick(nullptr);
    EXPECT_TRUE(node->isClickAble());
    node->setOnClick(nullptr);
    EXPECT_FALSE(node->isClickAble());
    node->setOnMoveEnded(nop);
    EXPECT_TRUE(node->isMoveAble());
    node->setOnWillMoveTo([](Node*, KivTouchEvent*) { return true; });
    node->setOnMoveEnded(nullptr);
    EXPECT_TRUE(node->isMoveAble());
    node->setOnWillMoveTo(nullptr);
    EXPECT_FALSE(node->isMoveAble());
    // Both click callbacks are gone at this point, so it is zooming that makes the node click-able
    // again.
    node->setZoomAble(true, false);
    EXPECT_TRUE(node->isClickAble());
}

TEST_F(KivBaseTouchTest, ListenersFollowTheScene) {
    KivLayer* node = makeNode();
    int clicks = 0;
    node->setOnClick([&clicks](Node*, KivTouchEvent*) { ++clicks; });
    // The scene held the node; this reference carries it through the time without a parent until
    // the scene takes it back.
    node->retain();
    node->removeFromParent();
    play({B(0, 150, 150), E(0, 150, 150)});
    EXPECT_EQ(clicks, 0);
    scene()->addChild(node);
    node->release();
    play({B(0, 150, 150), E(0, 150, 150)});
    // The callback was set once, before the node left the scene; coming back is enough to receive
    // touches again.
    EXPECT_EQ(clicks, 1);
}

TEST_F(KivBaseTouchTest, TouchPriorityOnlyBeforeRegistration) {
    KivLayer* node = makeNode();
    node->setOnClick([](Node*, KivTouchEvent*) {});  // registered in scene-graph order
    // Has no effect: setting the click callback on a node in the scene has already registered it,
    // so the priority stays 0.
    node->setTouchPriority(-3);
    EXPECT_EQ(node->getTouchPriority(), 0);
    // This node is not in the scene and has no callbacks, so its priority can be set and changed
    // again.
    KivLayer* fixed = KivLayer::create();
    fixed->setTouchPriority(-3);
    EXPECT_EQ(fixed->getTouchPriority(), -3);
    fixed->setTouchPriority(-4);
    EXPECT_EQ(fixed->getTouchPriority(), -4);
}

// ---------------------------------------------------------------- two fingers

struct ZoomCase {
    const char* name;
    Vec2 startScale;
    std::vector<float> secondFingerX;  // moves of finger 1 along y = 150; finger 0 stays at (150, 150)
    Vec2 expectedScale;
};

// The zoom factor of a move is 1 + 2 * change in finger distance / width. From 350 to 450 the
// distance grows from 200 to 300, giving 1 + 200 / 1363, about 1.147. For the maximum, 160 to 1300
// would give 1 + 2280 / 1363, about 2.67, and is held at 2. For the minimum, 1300 to 1000 gives
// about 0.56, so the next step already meets 0.5. The limits apply to the size without its sign,
// hence -2 for a mirrored node.
TEST_F(KivBaseTouchTest, ZoomFactorAndClamps) {
    const float w = 1363.0f;
    const std::vector<ZoomCase> cases = {
        {"first move only sets the reference", Vec2(1, 1), {350}, Vec2(1, 1)},
        {"spreading 100 points zooms by 1 + 200 / width", Vec2(1, 1), {350, 450},
         Vec2(1 + 200 / w, 1 + 200 / w)},
        {"clamped at the maximum", Vec2(1, 1), {160, 1300, 1360, 1360}, Vec2(2, 2)},
        {"clamped at the minimum", Vec2(1, 1), {1300, 1000, 700, 400, 200}, Vec2(0.5f, 0.5f)},
        {"a negative x scale keeps its sign", Vec2(-1, 1), {160, 1300, 1360}, Vec2(-2, 2)},
    };
    for (const ZoomCase& c : cases) {
        SCOPED_TRACE(c.name);
        KivLayer* node = makeNode();
        // The second argument is false so that the node keeps its anchor point; the re-anchoring
        // test passes true.
        node->setZoomAble(true, false);
        node->setScaleX(c.startScale.x);
        node->setScaleY(c.startScale.y);
        // Finger 1 starts outside the node: it reaches the two-finger listener.
        play({B(0, 150, 150), B(1, 250, 150)});
        for (float x : c.secondFingerX) play({M(1, x, 150)});
        EXPECT_NEAR(node->getScaleX(), c.expectedScale.x, 1e-4);
        EXPECT_NEAR(node->getScaleY(), c.expectedScale.y, 1e-4);
        // Both fingers must be lifted, or the next row would begin with a touch still held.
        play({E(1, 0, 0), E(0, 150, 150)});
        node->removeFromParent();
    }
}

// Finger angles count counter-clockwise and node rotation clockwise, so a turn from 90 to 135
// degrees takes the node from 0 to -45, shown as 315.
TEST_F(KivBaseTouchTest, RotationFollowsTheFingersAndSurvivesDegenerateAngles) {
    KivLayer* node = makeNode();
    node->setRotateAble(true, false);
    play({B(0, 150, 150), B(1, 250, 250)});
    play({M(1, 250, 251)});  // reference distance
    play({M(1, 150, 250)});  // 90 degrees: reference angle
    EXPECT_FLOAT_EQ(node->getRotation(), 0);
    play({M(1, 50, 250)});  // 135: turned 45 counter-clockwise
    EXPECT_NEAR(node->getRotation(), 315, 1e-3);
    play({M(1, 50, 150)});  // exactly left of the first finger: 180
    EXPECT_NEAR(node->getRotation(), 270, 1e-3);
    // Both fingers at one point give a zero-length vector with no angle. The last angle of 180
    // must be kept, or the rotation could become NaN.
    play({M(1, 150, 150)});  // on the first finger: no direction, no step
    EXPECT_NEAR(node->getRotation(), 270, 1e-3);
    EXPECT_FALSE(std::isnan(node->getRotation()));
    play({M(1, 150, 50)});  // a zero distance re-arms the distance reference first
    EXPECT_NEAR(node->getRotation(), 270, 1e-3);
    play({M(1, 150, 40)});  // straight down: 270
    // From the kept angle of 180 to 270 is a turn of 90 degrees, so 270 becomes 180.
    EXPECT_NEAR(node->getRotation(), 180, 1e-3);
}

TEST_F(KivBaseTouchTest, SecondFingerLiftedEndsTheGestureUntilTheFirstIsLifted) {
    KivLayer* node = makeNode();
    log.attach(node, true, false, true);
    node->setZoomAble(true, false);
    play({B(0, 150, 150), B(1, 250, 150), M(1, 300, 150), M(1, 400, 150)});
    float zoomed = node->getScaleX();
    EXPECT_GT(zoomed, 1.0f);
    play({E(1, 400, 150)});
    // Finger 0 is still down, but the gesture ended with finger 1; a new second finger must not
    // resume it.
    play({B(2, 250, 150), M(2, 300, 150), M(2, 600, 150)});
    // Compared exactly, because not even a tiny zoom step may have been applied.
    EXPECT_EQ(node->getScaleX(), zoomed);
    play({E(2, 600, 150), E(0, 150, 150)});
    // A two-finger gesture is not a click even though finger 0 stayed still; it closes with
    // moveEnded.
    EXPECT_EQ(joined(log.events), "touchable,moveEnded,ended");
    EXPECT_FALSE(node->isTouching());
    // The next touch starts afresh.
    log.clear();
    Clock::advance(1000);
    play({B(0, 150, 150), E(0, 150, 150)});
    EXPECT_EQ(joined(log.events), "touchable,click,ended");
}

// The fingers' midpoint (120, 120) becomes the anchor: it lies 20 points into a node of 100, so
// 0.2. The position must change to that same point, or the node would jump; the corner still at
// (100, 100) proves that it did not.
TEST_F(KivBaseTouchTest, ReanchorKeepsTheNodeInPlace) {
    KivSprite* sprite = KivSprite::create();
    sprite->setContentSize(Size(100, 100));
    sprite->setPosition(150, 150);  // centre anchor: world (100, 100) to (200, 200)
    scene()->addChild(sprite);
    sprite->setZoomAble(true, true);
    play({B(0, 110, 110), B(1, 130, 130)});
    EXPECT_NEAR(sprite->getAnchorPoint().x, 0.2f, 1e-5);
    EXPECT_NEAR(sprite->getAnchorPoint().y, 0.2f, 1e-5);
    EXPECT_EQ(sprite->getPosition(), Vec2(120, 120));
    EXPECT_EQ(sprite->convertToWorldSpace(Vec2::ZERO), Vec2(100, 100));
    // Frees finger ids 0 and 1 for the second half of the test.
    play({E(1, 130, 130), E(0, 110, 110)});

    // A node without content keeps its anchor.
    KivSprite* empty = KivSprite::create();
    empty->setPosition(600, 600);
    // A node of size zero offers no area to touch, so a world rectangle stands in for it. With no
    // size to divide by, anchor and position must stay as they were.
    empty->setCustomizeTouchRect(Rect(550, 550, 100, 100), false);
    scene()->addChild(empty);
    empty->setZoomAble(true, true);
    play({B(0, 560, 560), B(1, 580, 580)});
    EXPECT_EQ(empty->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(empty->getPosition(), Vec2(600, 600));
}

// ---------------------------------------------------------------- the event record

TEST(KivTouchEventTest, DragOutTests) {
    // Drag-out checks use both the final offset and the largest one so far: a final (30, 5) counts
    // as right while y strayed by 5 at most, but not once it has strayed by 60.
    struct Case {
        Vec2 worldOffset;
        Vec2 maxWorldOffset;
        // left, right, leftRight, up, down, upDown, any
        bool expected[7];
    };
    const std::vector<Case> cases = {
        {Vec2(-30, 5), Vec2(30, 5), {true, false, true, false, false, false, true}},
        {Vec2(30, 5), Vec2(30, 5), {false, true, true, false, false, false, true}},
        {Vec2(30, 0), Vec2(30, 0), {false, true, true, false, false, false, true}},  // infinite ratio passes
        {Vec2(-5, 10), Vec2(5, 10), {false, false, false, false, false, false, false}},  // too short
        {Vec2(30, 20), Vec2(30, 20), {false, true, true, true, false, true, true}},  // both ways
        {Vec2(12, 40), Vec2(12, 40), {false, false, false, true, false, true, true}},  // too steep for sideways
        {Vec2(30, 5), Vec2(30, 60), {false, false, false, false, false, false, false}},  // strayed too far in y
        {Vec2(4, 25), Vec2(4, 25), {false, false, false, true, false, true, true}},
        {Vec2(4, -25), Vec2(4, 25), {false, false, false, false, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.worldOffset.x << "," << c.worldOffset.y);
        // Only the two offsets are filled in; the other fields keep their defaults.
        KivTouchEvent e;
        e.worldOffset = c.worldOffset;
        e.maxWorldOffset = c.maxWorldOffset;
        // The order must match the slots of expected, since results are compared by index. The
        // limits are the same for each row, so only the offsets decide.
        bool got[7] = {e.isDragOutLeft(20, 50, 10), e.isDragOutRight(20, 50, 10), e.isDragOutLeftRight(20, 50, 10),
                       e.isDragOutUp(20, 50, 10),   e.isDragOutDown(20, 50, 10),  e.isDragOutUpDown(20, 50, 10),
                       e.isDragOut(20, 50, 10)};
        for (int i = 0; i < 7; ++i) EXPECT_EQ(got[i], c.expected[i]) << "operation " << i;
    }
}

TEST_F(KivBaseTouchTest, EventIsClickReachesTheNode) {
    KivLayer* node = makeNode();
    // The 40-point move has already ruled out a click when this runs; the flag set on the event
    // must find its way back to the node before the finger lifts.
    node->setOnMoving([](Node*, KivTouchEvent* e) { e->setIsClick(true); });
    int clicks = 0;
    node->setOnClick([&clicks](Node*, KivTouchEvent*) { ++clicks; });
    // Moved far, but the moving callback makes it a click again.
    play({B(0, 150, 150), M(0, 190, 150), E(0, 190, 150)});
    EXPECT_EQ(clicks, 1);
}

}  // namespace
