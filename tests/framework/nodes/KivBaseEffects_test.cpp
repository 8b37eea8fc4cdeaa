/*
 * Exercises the visual and state helpers of the framework nodes KivLayer and KivSprite against the
 * real scene, scheduler and action classes. A typical test builds a small node tree, calls one
 * helper or sends synthetic touches, advances time with step or stepFrames, and reads the result
 * back through getters. The waits are chosen to fall clearly before or after a delay or duration
 * ends, so changing a duration means recalculating the steps that follow it. Many checks contrast
 * framework children with plain engine children, because the helpers treat the two differently.
 * Expected values are mostly worked out by hand from the numbers set up at the start of the test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "NodesTestSupport.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/renderer/TextureCache.h"
#include "framework/nodes/KivActionSetEnabled.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivSprite.h"

using namespace engine;
using namespace nodestest;

namespace {

class KivBaseEffectsTest : public NodesTest {
protected:
    // A framework layer with cascading opacity off and four children: a
    // visible and a hidden framework sprite, a visible and a hidden plain sprite.
    struct Family {
        // The pointers do not own anything. The nodes live as long as the tree holds them, so they
        // must not be used after the layer has been removed and destroyed.
        KivLayer* layer;
        KivSprite* kivShown;
        KivSprite* kivHidden;
        Sprite* plainShown;
        Sprite* plainHidden;
    };
    // Builds a new tree on every call, so a test can call it repeatedly, as the fade-to cases do.
    // Opacity cascading is switched off so that a helper has to write opacity into the children
    // themselves, which makes its walk over them visible through getOpacity.
    Family makeFamily() {
        Family f{};
        f.layer = addLayer(Vec2(0, 0), Size(200, 200));
        f.layer->setCascadeOpacityEnabled(false);
        f.kivShown = KivSprite::create();
        f.kivHidden = KivSprite::create();
        f.kivHidden->setVisible(false);
        f.plainShown = Sprite::create();
        f.plainHidden = Sprite::create();
        f.plainHidden->setVisible(false);
        // The casts give the braced list a single element type; mixed KivSprite and Sprite
        // pointers would not let the compiler deduce one.
        for (Node* n : {static_cast<Node*>(f.kivShown), static_cast<Node*>(f.kivHidden),
                        static_cast<Node*>(f.plainShown), static_cast<Node*>(f.plainHidden)})
            f.layer->addChild(n);
        return f;
    }
};

// ---------------------------------------------------------------- press effect

TEST_F(KivBaseEffectsTest, PressEffectTintsAndFadesThenReturnsToWhiteAndOpaque) {
    KivLayer* node = addLayer(Vec2(100, 100), Size(100, 100));
    node->setOnClick([](Node*, KivTouchEvent*) {});
    node->setOpacity(120);  // the effect does not come back to this
    touchBegin(0, Vec2(150, 150));
    // A press sets fixed values, gray and 200, whatever the opacity was before. The release then
    // writes white and 255, so the 120 set above is lost.
    EXPECT_EQ(node->getColor(), Color3B::GRAY);
    EXPECT_EQ(node->getOpacity(), 200);
    touchEnd(0, Vec2(150, 150));
    EXPECT_EQ(node->getColor(), Color3B::WHITE);
    EXPECT_EQ(node->getOpacity(), 255);

    // Switches to another preset whose pressed opacity is 180 rather than 200, which is how the
    // test tells the two apart.
    node->defaultClickMoveEffect();
    touchBegin(0, Vec2(150, 150));
    EXPECT_EQ(node->getOpacity(), 180);
    touchEnd(0, Vec2(150, 150));

    // With the effect off, a press must leave the node alone. Opacity is set to 120 again because
    // the last release left 255, and 120 differs from the 180, 200 and 255 the effects would
    // write.
    node->noClickMoveEffect();
    node->setOpacity(120);
    touchBegin(0, Vec2(150, 150));
    EXPECT_EQ(node->getColor(), Color3B::WHITE);
    EXPECT_EQ(node->getOpacity(), 120);
    touchEnd(0, Vec2(150, 150));
}

TEST_F(KivBaseEffectsTest, ClickEffectLeavesWhenTheTouchStopsBeingAClick) {
    KivLayer* node = addLayer(Vec2(100, 100), Size(100, 100));
    node->setOnClick([](Node*, KivTouchEvent*) {});
    touchBegin(0, Vec2(150, 150));
    EXPECT_EQ(node->getColor(), Color3B::GRAY);
    // Moves the finger 20 units while it stays down. The colour is read before touchEnd, so it is
    // the move, not the release, that takes the effect away.
    touchMove(0, Vec2(170, 150));
    EXPECT_EQ(node->getColor(), Color3B::WHITE);
    touchEnd(0, Vec2(170, 150));
}

TEST_F(KivBaseEffectsTest, SelectionKeepsTheEffectAndReportsIt) {
    KivLayer* node = addLayer(Vec2(100, 100), Size(100, 100));
    std::vector<bool> reported;
    node->setOnSelected([&reported](Node*, bool s) { reported.push_back(s); });
    // Selecting applies the pressed look directly, without a touch.
    node->setIsSelected(true);
    EXPECT_TRUE(node->isSelected());
    EXPECT_EQ(node->getColor(), Color3B::GRAY);
    node->setOnClick([](Node*, KivTouchEvent*) {});
    // A tap is a full press and release. On an unselected node the release ends in white, so gray
    // here shows that the release looks at the selected state.
    tap(Vec2(150, 150));
    EXPECT_EQ(node->getColor(), Color3B::GRAY);  // released back to the selected look
    node->setIsSelected(false);
    EXPECT_EQ(node->getColor(), Color3B::WHITE);
    // Exactly two entries also prove that the tap in between did not report a selection change.
    EXPECT_EQ(reported, (std::vector<bool>{true, false}));
}

TEST_F(KivBaseEffectsTest, OpacityAndColourOverTheTree) {
    Family f = makeFamily();
    // Cascading opacity off: each child is set; colour still cascades.
    f.layer->setOpacityAndChildren(90);
    EXPECT_EQ(f.layer->getOpacity(), 90);
    EXPECT_EQ(f.kivShown->getOpacity(), 90);
    // Hidden children are written too; visibility plays no part in this walk.
    EXPECT_EQ(f.plainHidden->getOpacity(), 90);
    f.layer->setColorAndChildren(Color3B::RED);
    EXPECT_EQ(f.layer->getColor(), Color3B::RED);
    // The child's own colour stays white and only the displayed colour changes: white multiplied
    // by the parent's red gives red. Opacity, with cascading off, has to be stored in the child
    // instead.
    EXPECT_EQ(f.plainShown->getColor(), Color3B::WHITE);
    EXPECT_EQ(f.plainShown->getDisplayedColor(), Color3B::RED);
    // A plain grandchild is reached only through a framework child.
    Sprite* grandchild = Sprite::create();
    f.plainShown->addChild(grandchild);
    f.layer->setOpacityAndChildren(30);
    // The parent of this sprite is itself plain, so the walk does not go below it and the default
    // 255 survives; a visit would have left 30.
    EXPECT_EQ(grandchild->getOpacity(), 255);
}

// ---------------------------------------------------------------- fades

TEST_F(KivBaseEffectsTest, FadeInOfALayerWithoutCascadeDepthZero) {
    Family f = makeFamily();
    // Starting from a hidden layer lets the later isVisible check show that the fade-in itself
    // makes the layer visible.
    f.layer->setVisible(false);
    f.layer->runActionFadeIn(1.0f, 0.0f, true, 0, false);
    // Read before any step: the call sets the children to 0 at once, hidden ones included, so no
    // frame shows them at their old opacity.
    EXPECT_EQ(f.kivShown->getOpacity(), 0);
    EXPECT_EQ(f.plainHidden->getOpacity(), 0);
    step(0.5f);
    EXPECT_TRUE(f.layer->isVisible());
    // Halfway through a one-second fade the value is about 255 * 0.5 = 127. The range 100 to 160
    // leaves room for how the step is cut into frames.
    EXPECT_GT(f.kivShown->getOpacity(), 100);
    EXPECT_LT(f.kivShown->getOpacity(), 160);
    step(1.0f);
    for (Node* n : {static_cast<Node*>(f.kivShown), static_cast<Node*>(f.kivHidden),
                    static_cast<Node*>(f.plainShown), static_cast<Node*>(f.plainHidden)})
        EXPECT_EQ(n->getOpacity(), 255);
    // With depth 0 the hidden children are faded to 255 like the others but are not made visible.
    // The next test passes depth 1 and gets the opposite result.
    EXPECT_FALSE(f.kivHidden->isVisible());
    EXPECT_FALSE(f.plainHidden->isVisible());
    EXPECT_EQ(f.layer->getOpacity(), 0);  // the layer itself does not fade back
}

TEST_F(KivBaseEffectsTest, FadeInDepthOneShowsHiddenDirectChildren) {
    Family f = makeFamily();
    // Duration 0.5 after a wait of 0.25. The checks fall at 0.1, inside the wait, and at 0.4,
    // inside the fade, so the children must appear when the fade starts rather than when it ends
    // at 0.75.
    f.layer->runActionFadeIn(0.5f, 0.25f, true, 1, false);
    step(0.1f);
    EXPECT_FALSE(f.kivHidden->isVisible());  // still waiting
    step(0.3f);
    EXPECT_TRUE(f.kivHidden->isVisible());
    EXPECT_TRUE(f.plainHidden->isVisible());
}

TEST_F(KivBaseEffectsTest, FadeOutOfALayerWithoutCascade) {
    Family f = makeFamily();
    // A wait of 0.5 plus a fade of 0.5 ends at 1.0. The checks at 0.9 and 1.1 sit on either side
    // of that moment, so hiding happens at the end of the fade.
    f.layer->runActionFadeOut(0.5f, 0.5f, true, 0, false);
    step(0.9f);
    EXPECT_TRUE(f.layer->isVisible());
    step(0.2f);
    EXPECT_FALSE(f.layer->isVisible());
    EXPECT_FALSE(f.plainShown->isVisible());   // plain children take the caller's hide flag
    EXPECT_TRUE(f.kivShown->isVisible());      // framework children get hide only with depth > 0
    EXPECT_EQ(f.kivShown->getOpacity(), 0);
    EXPECT_EQ(f.plainHidden->getOpacity(), 255);  // hidden plain children are left alone
}

TEST_F(KivBaseEffectsTest, FadeToSpecialTargets) {
    struct Case {
        const char* name;
        int opacity;
        uint8_t kivExpected;
        uint8_t plainExpected;
    };
    // Negative opacities are commands, not values: -2 asks for the saved opacity and -1 for the
    // one the node has now. Plain sprites have no saved opacity, hence the 255 in the first row.
    const std::vector<Case> cases = {
        {"-2: the saved opacity, plain children 255", -2, 100, 255},
        {"-1: the current opacity", -1, 60, 60},
        {"a value", 40, 40, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Family f = makeFamily();
        f.kivShown->setOpacity(60);
        f.plainShown->setOpacity(60);
        // Saved (100) and current (60) opacity must differ, otherwise the -2 and -1 rows would
        // expect the same number for the framework sprite.
        f.kivShown->setSavedOpacity(100);
        f.layer->runActionFadeTo(0.5f, c.opacity, 0, false, 0, false);
        // For -1 and -2 the children are put to 0 first and fade up to the target, so the current
        // opacity has to be read before that reset. With -1 the sprite goes from 60 to 0 and back
        // to 60.
        if (c.opacity < 0) {
            EXPECT_EQ(f.kivShown->getOpacity(), 0);
            EXPECT_EQ(f.plainShown->getOpacity(), 0);
        }
        step(1.0f);
        EXPECT_EQ(f.kivShown->getOpacity(), c.kivExpected);
        EXPECT_EQ(f.plainShown->getOpacity(), c.plainExpected);
        // Takes this family out of the scene so the next row starts without leftovers from this
        // one.
        f.layer->removeFromParent();
    }
}

TEST_F(KivBaseEffectsTest, FadeOfACascadingNodeStopsAtTheNode) {
    KivSprite* sprite = KivSprite::create();  // cascades
    Sprite* child = Sprite::create();
    sprite->addChild(child);
    scene()->addChild(sprite);
    // A long-running action that would still be there after the test's steps, so its absence can
    // only come from the fade call.
    sprite->runAction(DelayTime::create(10));
    // The last argument asks for running actions to be stopped first, which leaves the fade as the
    // single action. Depth 3 has no effect on the child here, because a cascading node already
    // passes its opacity down.
    sprite->runActionFadeOut(0.5f, 0, false, 3, true);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);  // the delay was stopped
    step(1.0f);
    EXPECT_EQ(sprite->getOpacity(), 0);
    // The child keeps its own 255; what is drawn is 255 scaled by the parent's 0, which is 0.
    // Writing to the child as well would apply the fade twice.
    EXPECT_EQ(child->getOpacity(), 255);
    EXPECT_EQ(child->getDisplayedOpacity(), 0);
}

// ---------------------------------------------------------------- move and delay helpers

TEST_F(KivBaseEffectsTest, MoveAndDelayHelpers) {
    KivSprite* s = KivSprite::create();
    s->setPosition(100, 100);
    scene()->addChild(s);
    // The node jumps to 100 + 50 = 150 and hides at once, then waits 0.25 and travels back to its
    // original place in 0.5. That ends at 0.75, well within the step of 1.0.
    s->runActionMoveIn(0.5f, Vec2(50, 0), 0.25f);
    EXPECT_EQ(s->getPosition(), Vec2(150, 100));
    EXPECT_FALSE(s->isVisible());
    step(1.0f);
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(s->getPosition(), Vec2(100, 100));

    // Moves towards y = 140. At the end the node is hidden and put back at its starting point, so
    // a later move in begins from the right place.
    s->runActionMoveOut(0.5f, Vec2(0, 40), 0);
    step(0.25f);
    EXPECT_GT(s->getPositionY(), 100);
    step(0.5f);
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(s->getPosition(), Vec2(100, 100));

    // The wait of 0.5 is still running at 0.4, so nothing has moved. After 1.1 in total the wait
    // and the move, 1.0 together, are over.
    s->runActionMoveTo(0.5f, Vec2(10, 20), 0.5f);
    step(0.4f);
    EXPECT_EQ(s->getPosition(), Vec2(100, 100));
    step(0.7f);
    EXPECT_EQ(s->getPosition(), Vec2(10, 20));

    // The callbacks add different amounts so one counter can tell them apart: one delayed call
    // gives 1 and three repeats give 30, together 31.
    int calls = 0;
    s->runActionDelay(0.5f, [&calls] { ++calls; });
    s->runActionRepeat(0.1f, 3, [&calls] { calls += 10; });
    step(1.0f);
    EXPECT_EQ(calls, 31);
    s->runActionRepeatForever(0.1f, [&calls] { calls += 100; });
    // Stops half an interval after the fifth call, at 0.5, and before the sixth, at 0.6, so small
    // timing differences cannot change the count of 5 * 100.
    step(0.55f);
    EXPECT_EQ(calls, 31 + 500);

    // The sprite is about to leave its parent, and with it the reference that keeps it alive. The
    // extra reference lets the checks below read it, and the release at the end gives it back.
    s->retain();
    s->runActionDelayRemoveSelf(0.2f);
    step(0.3f);
    EXPECT_EQ(s->getParent(), nullptr);
    // The endless repeat started above would otherwise still be counted, so zero shows that it was
    // stopped along with the removal.
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);  // removed with clean-up
    s->release();
}

// ---------------------------------------------------------------- saved properties

TEST_F(KivBaseEffectsTest, SaveAndRestoreProperties) {
    KivLayer* parent = addLayer(Vec2::ZERO, Size(10, 10));
    KivSprite* s = KivSprite::create();
    parent->addChild(s);
    s->setPosition(10, 20);
    s->setRotation(30);
    s->setScaleX(2);
    s->setScaleY(3);
    s->setLocalZOrder(4);
    // The saved slot drops the fraction: 2.7 is stored as 2, and the restore further down
    // therefore gives 2.0, not 2.7.
    s->setGlobalZOrder(2.7f);
    s->setOpacity(77);
    s->setEnabled(false, false);
    s->saveCurrentProperties();
    EXPECT_EQ(s->getSavedGlobalZOrder(), 2);

    // Overwrites the saved properties with different values, so a restore that did nothing would
    // fail its check. Visibility was never changed before saving, so it is saved as true and set
    // to false here.
    s->setPosition(0, 0);
    s->setRotation(0);
    s->setScale(1);
    s->setLocalZOrder(0);
    s->setGlobalZOrder(0);
    s->setVisible(false);
    s->setOpacity(255);
    s->setEnabled(true, false);

    // Duration 0 applies the value inside the call; the checks below run without any step in
    // between.
    s->restoreSavedPosition(0);
    s->restoreSavedRotation(0);
    s->restoreSavedScale(0);
    s->restoreSavedZOrder();
    s->restoreSavedGlobalZOrder();
    s->restoreSavedVisible();
    s->restoreSavedOpacity(0);
    s->restoreSavedEnabled(false);
    EXPECT_EQ(s->getPosition(), Vec2(10, 20));
    EXPECT_EQ(s->getRotationSkewX(), 30);
    EXPECT_EQ(s->getScaleX(), 2);
    EXPECT_EQ(s->getScaleY(), 3);
    EXPECT_EQ(s->getLocalZOrder(), 4);
    EXPECT_EQ(s->getGlobalZOrder(), 2.0f);
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(s->getOpacity(), 77);
    EXPECT_FALSE(s->isEnabled());

    // With a duration the restore is an action.
    s->setPosition(0, 0);
    s->setScale(1);
    s->setRotation(0);
    s->setOpacity(255);
    s->restoreSavedPosition(0.5f);
    s->restoreSavedScale(0.5f);
    s->restoreSavedRotation(0.5f);
    s->restoreSavedOpacity(0.5f);
    // Still at the overwritten place right after the call, which shows that a positive duration
    // leaves the change to the scheduler.
    EXPECT_EQ(s->getPosition(), Vec2(0, 0));
    step(1.0f);
    EXPECT_EQ(s->getPosition(), Vec2(10, 20));
    EXPECT_EQ(s->getScaleY(), 3);
    EXPECT_EQ(s->getRotationSkewX(), 30);
    EXPECT_EQ(s->getOpacity(), 77);
}

TEST_F(KivBaseEffectsTest, SavedEnabledOverTheTree) {
    KivLayer* root = addLayer(Vec2::ZERO, Size(10, 10));
    KivLayer* child = KivLayer::create();
    KivSprite* grandchild = KivSprite::create();
    root->addChild(child);
    child->addChild(grandchild);

    // The flag reaches the direct children but not the grandchild, whose saved state keeps its
    // default of true.
    root->setSavedEnabled(false, true);
    EXPECT_FALSE(root->getSavedEnabled());
    EXPECT_FALSE(child->getSavedEnabled());
    EXPECT_TRUE(grandchild->getSavedEnabled());  // one level only

    root->setSavedEnabled(true, true);
    // Disables just the grandchild, so the tree holds mixed states and a save that copied the
    // root's state downwards would be noticed.
    grandchild->setEnabled(false, false);
    root->saveCurrentEnabled(true);  // recursive
    EXPECT_FALSE(grandchild->getSavedEnabled());
    // Enables the whole tree to wipe out the difference. The restore must then bring back each
    // node's own saved state: the grandchild off, the child on.
    root->setEnabled(true, true);
    root->restoreSavedEnabled(true);
    EXPECT_FALSE(grandchild->isEnabled());
    EXPECT_TRUE(child->isEnabled());
}

TEST_F(KivBaseEffectsTest, RestorePositionWithEnabledSwitchesAndCallback) {
    KivLayer* node = addLayer(Vec2(300, 300), Size(10, 10));
    KivSprite* child = KivSprite::create();
    node->addChild(child);
    // Writes the saved position directly instead of saving a current one, so the node has
    // somewhere to travel from (300, 300).
    node->setSavedPosition(Vec2(100, 100));
    int called = 0;
    // Waits 0.25, then moves for 0.5, ending at 0.75. The node and its child are disabled for that
    // whole time, wait included, and are enabled again at the end, when the callback runs.
    node->restoreSavedPosition(0.5f, false, true, true, 0.25f, [&called] { ++called; });
    stepFrames(1);
    EXPECT_FALSE(node->isEnabled());
    EXPECT_FALSE(child->isEnabled());
    // About 0.5 has passed, so the move is under way but not finished: still disabled and no
    // callback yet.
    step(0.5f);
    EXPECT_FALSE(node->isEnabled());
    EXPECT_EQ(called, 0);
    step(0.5f);
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
    EXPECT_TRUE(node->isEnabled());
    EXPECT_TRUE(child->isEnabled());
    EXPECT_EQ(called, 1);
}

TEST_F(KivBaseEffectsTest, SetEnabledActionHasNoCopyAndNoReverse) {
    KivActionSetEnabled* action = KivActionSetEnabled::create(false, true);
    // Empties the captured log so that the two messages checked below must come from this action.
    Log::clearCaptured();
    // Callers have to expect null from both clone and reverse, so this action cannot be used where
    // an action gets copied or reversed.
    EXPECT_EQ(action->clone(), nullptr);
    EXPECT_TRUE(Log::capturedContains("cannot be copied"));
    EXPECT_EQ(action->reverse(), nullptr);
    EXPECT_TRUE(Log::capturedContains("cannot be reversed"));

    // On a plain node it does nothing.
    Node* plain = Node::create();
    scene()->addChild(plain);
    plain->runAction(KivActionSetEnabled::create(false, true));
    stepFrames(2);
    // The action also finishes on a node that has no framework enabled state, rather than staying
    // in its list of running actions.
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}

// ---------------------------------------------------------------- following and world space

TEST_F(KivBaseEffectsTest, FollowCopiesPlaceScaleAndRotation) {
    Node* holder = Node::create();
    holder->setPosition(200, 100);
    holder->setScale(2);
    holder->setRotation(10);
    scene()->addChild(holder);
    Node* target = Node::create();
    target->setPosition(30, 0);
    target->setRotation(5);
    holder->addChild(target);

    KivLayer* parent = addLayer(Vec2(50, 50), Size(10, 10));
    parent->setScale(0.5f);
    KivSprite* follower = KivSprite::create();
    parent->addChild(follower);
    follower->followNode(target, Vec2(4, 0), true, true);
    EXPECT_EQ(follower->getFollowingNode(), target);
    // The place is copied during the per-frame update, so a frame has to pass before it is
    // checked.
    stepFrames(1);

    // The target's position is in its holder's space, so it goes to world space and from there
    // into the follower's parent. The offset is added last, in the parent's units: with the parent
    // at scale 0.5, an offset of 4 is 2 units in the world.
    Vec2 targetWorld = holder->convertToWorldSpace(target->getPosition());
    Vec2 expected = parent->convertToNodeSpace(targetWorld) + Vec2(4, 0);
    EXPECT_NEAR(follower->getPositionX(), expected.x, 1e-3);
    EXPECT_NEAR(follower->getPositionY(), expected.y, 1e-3);
    EXPECT_FLOAT_EQ(follower->getScaleX(), 4.0f);  // 2 / 0.5
    // The rotations above the target add up, 10 + 5 = 15, and the follower's own parent is not
    // rotated, so nothing is subtracted.
    EXPECT_FLOAT_EQ(follower->getRotationSkewX(), 15.0f);

    // Nothing happens while the follower is not running.
    follower->retain();
    follower->removeFromParent();
    // Moves the target while the follower is outside the scene. If the update still had an effect,
    // the follower's x would change.
    holder->setPosition(0, 0);
    stepFrames(1);
    EXPECT_NEAR(follower->getPositionX(), expected.x, 1e-3);
    parent->addChild(follower);
    follower->release();

    // A null target ends the follow at once, without waiting for another frame.
    follower->followNode(nullptr, Vec2::ZERO, false, false);
    // Asks with the KivBase pointer. In a class with several bases its address can differ from the
    // KivSprite pointer, and a lookup by the wrong address could return false without proving
    // anything.
    EXPECT_FALSE(Director::getInstance()->getScheduler()->hasUpdate(static_cast<KivBase*>(follower)));
}

TEST_F(KivBaseEffectsTest, FollowedNodeDestroyedElsewhereEndsTheFollow) {
    Node* target = Node::create();
    target->setPosition(10, 10);
    scene()->addChild(target);
    KivSprite* follower = KivSprite::create();
    scene()->addChild(follower);
    follower->followNode(target, Vec2::ZERO, false, false);
    // Apart from moving the follower, the frame lets the autorelease pool drop its references, so
    // the removal below really destroys the target.
    stepFrames(1);
    EXPECT_EQ(follower->getPosition(), Vec2(10, 10));

    target->removeFromParent();  // the scene held the only reference
    // Checked before the next frame: the follower forgets the target as it is destroyed, so no
    // update can touch a dangling pointer.
    EXPECT_EQ(follower->getFollowingNode(), nullptr);
    stepFrames(2);
    EXPECT_EQ(follower->getPosition(), Vec2(10, 10));
    EXPECT_FALSE(Director::getInstance()->getScheduler()->hasUpdate(static_cast<KivBase*>(follower)));
}

TEST_F(KivBaseEffectsTest, WorldSpaceHelpers) {
    Node* a = Node::create();
    a->setPosition(100, 50);
    a->setScale(2);
    a->setRotation(20);
    scene()->addChild(a);
    KivSprite* s = KivSprite::create();
    s->setPosition(10, 0);
    s->setScaleX(3);
    s->setRotation(5);
    a->addChild(s);

    Vec2 world = a->convertToWorldSpace(Vec2(10, 0));
    EXPECT_EQ(s->getPositionWorld(), world);
    // The scene has no offset, scale or rotation of its own here, so its space and world space
    // agree.
    EXPECT_EQ(s->getPositionInNode(scene()), world);
    // World (100, 50) is where the parent sits, so in the parent's space it is the origin,
    // whatever its scale and rotation.
    s->setPositionWorld(Vec2(100, 50));
    EXPECT_NEAR(s->getPositionX(), 0, 1e-4);
    EXPECT_NEAR(s->getPositionY(), 0, 1e-4);

    Node* b = Node::create();
    b->setScale(4);
    b->setRotation(50);
    scene()->addChild(b);
    // The "From" calls give the value a child of this sprite's parent needs to match the other
    // node. The "In" calls give the value this sprite needs under the other node to keep its look.
    // World scale of the sprite is (3 * 2, 1 * 2) = (6, 2) and its world rotation is 20 + 5 = 25.
    EXPECT_EQ(s->getScaleFromNode(b), Vec2(2, 2));      // 4 / 2
    EXPECT_EQ(s->getScaleInNode(b), Vec2(1.5f, 0.5f));  // (6, 2) / 4
    EXPECT_FLOAT_EQ(s->getRotationFromNode(b), 30);      // 50 - 20
    EXPECT_FLOAT_EQ(s->getRotationInNode(b), -25);       // 25 - 50
    EXPECT_EQ(s->getRotationFromNodeXY(b), Vec2(30, 30));

    // A parentless node keeps its own position.
    KivSprite* loose = KivSprite::create();
    loose->setPosition(7, 8);
    loose->setPositionWorld(Vec2(1, 1));
    EXPECT_EQ(loose->getPositionWorld(), Vec2(7, 8));
}

// ---------------------------------------------------------------- copying and cloning

TEST_F(KivBaseEffectsTest, CopyPropertiesWithAndWithoutTouchSettings) {
    KivSprite* from = KivSprite::create();
    int clicks = 0;
    int cancels = 0;
    from->setOnClick([&clicks](Node*, KivTouchEvent*) { ++clicks; });
    from->setOnTouchCancelled([&cancels](Node*, KivTouchEvent*) { ++cancels; });
    from->setUserString("tag-a");
    from->setUserTag(5);
    from->setPosition(3, 4);
    from->setName("source");
    from->setRotationSkewY(9);
    from->setZoomAble(true, true);
    from->setZoomMaxScale(3);
    from->setRelativeMove(false);
    from->setEnabled(false, false);
    // Uses values away from the defaults throughout, so that a property left uncopied can be
    // recognised by its default, such as 250 here.
    from->setDoubleClickSpeed(999);
    from->setCustomizeTouchRect(Rect(1, 2, 3, 4), true);
    from->setCustomizeHollowTouchRect(Rect(1, 1, 1, 1));
    from->setEffectColor(Color3B::RED);

    KivSprite* plain = KivSprite::create();
    // Without touch settings, user data, placement, name, the relative-move and enabled flags and
    // the custom touch rectangle still come across. Click callback, zoom, effect colour, hollow
    // rectangle and double-click speed stay at their defaults.
    KivBase::copyProperties(from, plain, false);
    EXPECT_FALSE(plain->isClickAble());
    EXPECT_FALSE(plain->isZoomAble());
    EXPECT_EQ(plain->getEffectColor(), Color3B::GRAY);
    EXPECT_EQ(plain->getUserString(), "tag-a");
    EXPECT_EQ(plain->getUserTag(), 5);
    EXPECT_EQ(plain->getPosition(), Vec2(3, 4));
    EXPECT_EQ(plain->getName(), "source");
    EXPECT_EQ(plain->getRotationSkewY(), 9);
    EXPECT_FALSE(plain->isRelativeMove());
    EXPECT_FALSE(plain->isEnabled());
    EXPECT_TRUE(plain->isCustomizeTouchRect());
    EXPECT_FALSE(plain->isCustomizeHollowTouchRect());
    EXPECT_EQ(plain->getDoubleClickSpeed(), 250);

    KivSprite* full = KivSprite::create();
    KivBase::copyProperties(from, full, true);
    EXPECT_TRUE(full->isClickAble());
    EXPECT_TRUE(full->isZoomAble());
    EXPECT_EQ(full->getZoomMaxScale(), 3);
    EXPECT_EQ(full->getEffectColor(), Color3B::RED);

    // The click callback came along; the cancelled one did not.
    full->setContentSize(Size(10, 10));
    full->setPosition(500, 500);
    // The copy has taken over the disabled state and the custom touch rectangle as well. Both have
    // to be undone, or the touch at (500, 500) would not reach the sprite.
    full->setEnabled(true, false);
    full->cancelCustomizeTouchRect();
    scene()->addChild(full);
    touchBegin(0, Vec2(500, 500));
    touchCancel(0, Vec2(500, 500));
    // With a click callback but no cancelled callback on the copy, the cancelled touch is counted
    // as one click.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(cancels, 0);
}

TEST_F(KivBaseEffectsTest, CloneToNodeLooksTheSameAndKeepsItsZ) {
    Node* a = Node::create();
    a->setPosition(100, 100);
    a->setScale(2);
    a->setRotation(30);
    scene()->addChild(a);
    KivSprite* s = KivSprite::create(writePng("ten.png", 10, 10, Color4B::RED), true);
    ASSERT_NE(s, nullptr);
    s->setPosition(5, 5);
    a->addChild(s, 7);

    // CLONE_KEEP_Z takes over the source's z order, 7. A plain number, as in the second clone
    // below, is used as the z order itself.
    KivBase* c = s->cloneToNode(scene(), KivBase::CLONE_KEEP_Z, false, false);
    ASSERT_NE(c, nullptr);
    Node* n = c->nodeInstance();
    EXPECT_EQ(n->getParent(), scene());
    EXPECT_EQ(n->getLocalZOrder(), 7);
    // Compares a corner rather than the origin, because where the corner lands depends on scale
    // and rotation as well as position. The clone must absorb the parent's scale of 2 and rotation
    // of 30, since it now hangs directly under the scene.
    Vec2 sw = s->convertToWorldSpace(Vec2(10, 10));
    Vec2 cw = n->convertToWorldSpace(Vec2(10, 10));
    EXPECT_NEAR(sw.x, cw.x, 1e-3);
    EXPECT_NEAR(sw.y, cw.y, 1e-3);

    KivBase* c2 = s->cloneToNode(scene(), 3, false, false);
    EXPECT_EQ(c2->nodeInstance()->getLocalZOrder(), 3);
}

TEST_F(KivBaseEffectsTest, CloneSubNodesCopiesPlainChildrenByKind) {
    writePng("sheet.png", 20, 10, Color4B(10, 20, 30, 255));
    KivLayer* layer = addLayer(Vec2::ZERO, Size(50, 50));
    // Takes the right half of the 20 by 10 sheet. Its rectangle does not start at 0, so a copy
    // that used the whole image would show.
    Sprite* frameSprite = Sprite::create("sheet.png", Rect(10, 0, 10, 10));
    ASSERT_NE(frameSprite, nullptr);
    frameSprite->setPosition(4, 5);
    frameSprite->setScale(1.5f);
    // The children get distinct z orders and tags; the tags are how the copies are found again
    // below.
    layer->addChild(frameSprite, 2, 11);
    LayerGradient* gradient = LayerGradient::create(Color4B(255, 0, 0, 200), Color4B(0, 0, 255, 100), Vec2(1, 0));
    gradient->setContentSize(Size(30, 40));
    layer->addChild(gradient, 3, 12);
    LayerColor* color = LayerColor::create(Color4B(0, 255, 0, 128), 20, 20);
    layer->addChild(color, 4, 13);
    Scale9Sprite* nine = Scale9Sprite::create("sheet.png", Rect::ZERO, Rect(2, 2, 6, 6));
    nine->setContentSize(Size(60, 30));
    layer->addChild(nine, 5, 14);
    layer->addChild(Node::create(), 6, 15);  // not copied
    KivSprite* kiv = KivSprite::create();
    layer->addChild(kiv, 7, 16);

    // The second flag governs plain children; framework children are cloned either way. The
    // static_cast is unchecked and relies on a layer cloning into a KivLayer.
    KivLayer* without = static_cast<KivLayer*>(layer->clone(false, false));
    EXPECT_EQ(without->getChildrenCount(), 1u);  // the framework child only

    KivLayer* copy = static_cast<KivLayer*>(layer->clone(false, true));
    // Four recognised plain kinds plus the framework sprite make 5; the bare Node with tag 15 is
    // the one left out.
    ASSERT_EQ(copy->getChildrenCount(), 5u);
    auto* s = dynamic_cast<Sprite*>(copy->getChildByTag(11));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getTextureRect(), Rect(10, 0, 10, 10));  // the frame, not the whole sheet
    EXPECT_EQ(s->getPosition(), Vec2(4, 5));
    EXPECT_EQ(s->getScale(), 1.5f);
    EXPECT_EQ(s->getLocalZOrder(), 2);
    auto* g = dynamic_cast<LayerGradient*>(copy->getChildByTag(12));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getContentSize(), Size(30, 40));
    // Alpha is kept apart from colour: the start colour's fourth component, 200, comes back as the
    // start opacity.
    EXPECT_EQ(g->getStartOpacity(), 200);
    EXPECT_EQ(g->getEndColor(), Color3B(0, 0, 255));
    EXPECT_EQ(g->getVector(), Vec2(1, 0));
    auto* l = dynamic_cast<LayerColor*>(copy->getChildByTag(13));
    ASSERT_NE(l, nullptr);
    // Makes sure the flat layer was not rebuilt as a gradient, which the cast above could not rule
    // out.
    EXPECT_EQ(dynamic_cast<LayerGradient*>(l), nullptr);
    EXPECT_EQ(l->getColor(), Color3B(0, 255, 0));
    EXPECT_EQ(l->getOpacity(), 128);
    auto* n = dynamic_cast<Scale9Sprite*>(copy->getChildByTag(14));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->getContentSize(), Size(60, 30));
    EXPECT_EQ(n->getCapInsets(), Rect(2, 2, 6, 6));
    EXPECT_EQ(copy->getChildByTag(15), nullptr);
    EXPECT_NE(dynamic_cast<KivSprite*>(copy->getChildByTag(16)), nullptr);
}

TEST_F(KivBaseEffectsTest, UserReferenceIsHeld) {
    Node* object = Node::create();
    // The extra references on the object and the sprite keep them alive when the pool lets go,
    // leaving exactly one reference each as the starting point for the counts.
    object->retain();
    KivSprite* s = KivSprite::create();
    s->retain();
    stepFrames(1);  // the autorelease pool lets go of both
    EXPECT_EQ(object->getReferenceCount(), 1u);
    s->setUserRef(object);
    EXPECT_EQ(object->getReferenceCount(), 2u);
    // Drops the last reference to the sprite, so its destructor runs here and the object's count
    // goes from 2 back to 1.
    s->release();  // destroyed: lets go of the object
    EXPECT_EQ(object->getReferenceCount(), 1u);
    object->release();
}

TEST_F(KivBaseEffectsTest, EnabledOverTheTree) {
    KivLayer* root = addLayer(Vec2::ZERO, Size(10, 10));
    KivLayer* child = KivLayer::create();
    KivSprite* grandchild = KivSprite::create();
    root->addChild(child);
    child->addChild(grandchild);
    root->setEnabled(false, false);
    EXPECT_TRUE(child->isEnabled());
    // Unlike setSavedEnabled, which stops at the direct children, this flag goes down to the
    // grandchild.
    root->setEnabled(false, true);
    EXPECT_FALSE(grandchild->isEnabled());
}

TEST_F(KivBaseEffectsTest, InstanceTypes) {
    EXPECT_EQ(KivBase::nodeKivInstanceType(KivSprite::create()), KivBase::KIV_TYPE_SPRITE);
    EXPECT_EQ(KivBase::nodeKivInstanceType(KivLayer::create()), KivBase::KIV_TYPE_LAYER);
    EXPECT_EQ(KivBase::nodeKivInstanceType(Sprite::create()), KivBase::KIV_TYPE_NONE);
    // Null is accepted and reported as no framework type, so callers need no check of their own.
    EXPECT_EQ(KivBase::nodeKivInstanceType(nullptr), KivBase::KIV_TYPE_NONE);
    KivLayer* layer = KivLayer::create();
    // Converting to KivBase and back through nodeInstance must lead to the same object, while a
    // plain node converts to null.
    EXPECT_EQ(KivBase::convertToKivBase(layer)->nodeInstance(), layer);
    EXPECT_EQ(KivBase::convertToKivBase(Node::create()), nullptr);
}

}  // namespace
