/*
 * Checks the actions that do their work in a single step: showing and hiding, placing, flipping,
 * calling a function and removing a node from its parent. Running an action changes nothing yet;
 * the change comes with the next frame, after which the action is gone from the node. The tests
 * therefore either step the frames themselves or use start(), which runs the action and steps one
 * frame. Expected messages are read from the captured log, which is cleared before the call under
 * test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ActionTestSupport.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"

using namespace engine;
using actiontest::ActionTest;
using actiontest::CountingInstant;
using actiontest::TestNode;

TEST_F(ActionTest, InstantActionsChangeTheTargetOnTheirStep) {
    struct Row {
        const char* name;
        std::function<void(TestNode*)> setup;
        std::function<FiniteTimeAction*()> make;
        std::function<bool(TestNode*)> expect;
    };
    // One node serves the rows in turn, so the setups put it in the state the action has to
    // change. Place needs none: no earlier row moves the node, so it still stands at the origin
    // and not at (12, -3).
    const Row rows[] = {
        {"Show", [](TestNode* n) { n->setVisible(false); }, [] { return Show::create(); },
         [](TestNode* n) { return n->isVisible(); }},
        {"Hide", [](TestNode* n) { n->setVisible(true); }, [] { return Hide::create(); },
         [](TestNode* n) { return !n->isVisible(); }},
        {"ToggleVisibility", [](TestNode* n) { n->setVisible(true); }, [] { return ToggleVisibility::create(); },
         [](TestNode* n) { return !n->isVisible(); }},
        {"Place", [](TestNode*) {}, [] { return Place::create(Vec2(12, -3)); },
         [](TestNode* n) { return n->getPosition() == Vec2(12, -3); }},
        {"FlipX", [](TestNode* n) { n->flippedX = false; }, [] { return FlipX::create(true); },
         [](TestNode* n) { return n->flippedX && !n->flippedY; }},
        {"FlipY", [](TestNode* n) { n->flippedY = true; }, [] { return FlipY::create(false); },
         [](TestNode* n) { return !n->flippedY; }},
        {"Show reversed", [](TestNode* n) { n->setVisible(true); },
         [] { return static_cast<FiniteTimeAction*>(Show::create()->reverse()); },
         [](TestNode* n) { return !n->isVisible(); }},
        {"FlipX reversed", [](TestNode* n) { n->flippedX = false; },
         [] { return FlipX::create(false)->reverse(); }, [](TestNode* n) { return n->flippedX; }},
    };
    for (const Row& r : rows) {
        r.setup(node);
        FiniteTimeAction* a = r.make();
        ASSERT_NE(a, nullptr) << r.name;
        node->runAction(a);
        // Guards the row itself: if the setup already met the expectation, an action that does
        // nothing would pass.
        EXPECT_FALSE(r.expect(node)) << r.name << ": not before the step";
        stepFrames(1);
        EXPECT_TRUE(r.expect(node)) << r.name;
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << r.name;
    }
}

TEST_F(ActionTest, FlipOnANodeThatCannotFlipLogs) {
    Node* plain = Node::create();
    scene()->addChild(plain);
    Log::clearCaptured();
    // start() has stepped a frame when it returns, so the action has already met a node that is
    // not Flippable.
    start(FlipX::create(true), plain);
    EXPECT_TRUE(Log::capturedContains("FlipX::update"));
}

TEST_F(ActionTest, CallFuncAndCallFuncNCallOnceWithTheTarget) {
    int calls = 0;
    Node* seen = nullptr;
    node->runAction(Sequence::create(CallFunc::create([&] { ++calls; }), CallFuncN::create([&](Node* n) { seen = n; })));
    // More frames than two instant steps need, so that a repeated call would show in the count.
    stepFrames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, node);

    // Copies call the same function.
    CallFuncN* copy = CallFuncN::create([&](Node*) { ++calls; })->clone();
    // The original is never run, so the count going from 1 to 2 comes from the function the copy
    // took over.
    start(copy);
    EXPECT_EQ(calls, 2);
    start(CallFunc::create(nullptr));  // no function: nothing happens
}

// Instant steps of game code that override only the performed step have no
// copy and no reverse: null and the engine's assertion line.
TEST_F(ActionTest, InstantWithoutCopyGivesNullAndTheAssertionLine) {
    int count = 0;
    CountingInstant* a = CountingInstant::create(&count);
    Log::clearCaptured();
    EXPECT_EQ(a->clone(), nullptr);
    EXPECT_TRUE(Log::capturedContains("Assert failed: Action::clone"));
    Log::clearCaptured();
    EXPECT_EQ(a->reverse(), nullptr);
    EXPECT_TRUE(Log::capturedContains("Assert failed: Action::reverse"));
    start(a);
    EXPECT_EQ(count, 1);
}

TEST_F(ActionTest, RemoveSelfWithAndWithoutCleanup) {
    TestNode* kept = TestNode::create();
    // Removal drops the scene's reference; this one keeps the node alive for the checks that
    // follow, until the release at the end.
    kept->retain();
    scene()->addChild(kept);
    // Never given a tag, so the lookup by INVALID_TAG below can find it.
    Action* spin = RepeatForever::create(RotateBy::create(1, 60));
    kept->runAction(spin);
    start(RemoveSelf::create(false), kept);
    EXPECT_EQ(kept->getParent(), nullptr);
    EXPECT_EQ(kept->getActionByTag(Action::INVALID_TAG), spin);  // kept, paused

    // The second round starts with the spin still on the node, so a count of 0 afterwards shows
    // that cleanup stopped it too.
    scene()->addChild(kept);
    start(RemoveSelf::create(true), kept);
    EXPECT_EQ(kept->getParent(), nullptr);
    EXPECT_EQ(kept->getNumberOfRunningActions(), 0u);
    kept->release();
}
