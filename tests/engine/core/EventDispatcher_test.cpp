/*
 * Sends touches, keys and custom events through the director's dispatcher and compares which
 * listeners were called, and in what order. Recording listeners append to a log in the fixture,
 * and the tests empty that log between steps so that a check covers only what has happened since.
 * Touch listeners are offered the start of a touch, and those that claim it follow the rest. Many
 * tests change the listeners, nodes or scenes from inside a callback, since that is where order
 * and lifetime matter most.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/2d/TransitionScene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Touch.h"
#include "engine/platform/GLView.h"

using namespace engine;
using enginetest::EngineTest;
using Log_t = std::vector<std::string>;

namespace {

// The recorders do no hit testing, so they react to a touch at any position and the log shows pure
// dispatch order.
const Vec2 kPoint(100, 100);

// The callbacks made here capture the fixture by pointer and write to its log, so they may run
// only while the fixture is alive.
class EventDispatcherTest : public EngineTest {
public:  // the table rows call the helpers through a fixture pointer
    EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

    // With equal z values a later node is in front of an earlier one, so the order of calls to
    // this helper matters to the tests.
    Node* addNode(Node* parent, int z = 0, float globalZ = 0.0f) {
        Node* n = Node::create();
        n->setGlobalZOrder(globalZ);
        parent->addChild(n, z);
        return n;
    }

    // Logs "name" on began (returning `claim`) and "name:moved/ended/cancelled".
    EventListenerTouchOneByOne* recorder(const std::string& name, bool claim = true, bool swallow = false) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // The name is captured by value because the callback runs long after the parameter is
        // gone.
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            log.push_back(name);
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + ":cancelled"); };
        return l;
    }

    // Logs "name:began/moved/ended/cancelled" and the ids of the touches it got.
    EventListenerTouchAllAtOnce* allRecorder(const std::string& name) {
        auto* l = EventListenerTouchAllAtOnce::create();
        // Builds one callback for each phase. Keeping the bare pointer to the phase word is fine
        // because the callers pass string literals, which live as long as the program.
        auto rec = [this, name](const char* what) {
            return [this, name, what](const std::vector<Touch*>& touches, Event*) {
                std::string s = name + ":" + what;
                // Appends the ids in the order received, so touch 1 alone gives "all:began 1" and
                // a touch swallowed earlier is visibly absent.
                for (Touch* t : touches) s += " " + std::to_string(t->getID());
                log.push_back(s);
            };
        };
        l->onTouchesBegan = rec("began");
        l->onTouchesMoved = rec("moved");
        l->onTouchesEnded = rec("ended");
        l->onTouchesCancelled = rec("cancelled");
        return l;
    }

    EventListenerTouchOneByOne* listenOn(Node* node, const std::string& name, bool claim = true, bool swallow = false) {
        auto* l = recorder(name, claim, swallow);
        dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }

    EventListenerTouchOneByOne* listenAt(int priority, const std::string& name, bool claim = true,
                                         bool swallow = false) {
        auto* l = recorder(name, claim, swallow);
        dispatcher()->addEventListenerWithFixedPriority(l, priority);
        return l;
    }

    // Two fingers down in one host report.
    void twoFingersBegin(const Vec2& a, const Vec2& b) { twoFingers(0, a, b); }
    void twoFingersEnd(const Vec2& a, const Vec2& b) { twoFingers(2, a, b); }
    // Phase 0 presses and other values lift. Both fingers go in with a single call, which makes
    // them part of the same dispatch; two separate touchBegin calls would not test that.
    void twoFingers(int phase, const Vec2& a, const Vec2& b) {
        GLView* view = Director::getInstance()->getOpenGLView();
        // The view's handlers expect view coordinates, while the tests think in world coordinates.
        Vec2 va = view->worldToView(a), vb = view->worldToView(b);
        // These are the host's finger ids. Listeners see the dispatcher's own touch ids, which
        // start at 0 for the first finger.
        intptr_t ids[2] = {10, 11};
        float xs[2] = {va.x, vb.x};
        float ys[2] = {va.y, vb.y};
        if (phase == 0) view->handleTouchesBegin(2, ids, xs, ys);
        else view->handleTouchesEnd(2, ids, xs, ys);
    }

    // Swapping leaves the member empty, so entries already checked cannot show up in the next
    // comparison.
    Log_t take() {
        Log_t out;
        out.swap(log);
        return out;
    }

    Log_t log;
};

}  // namespace

// ---- order ----

TEST_F(EventDispatcherTest, OrderIsFixedBelowZeroThenFrontMostThenFixedAboveZero) {
    // The build step registers the row's listeners on a fresh running scene, and expected lists
    // their names in calling order.
    struct Row {
        const char* name;
        std::function<void(EventDispatcherTest*, Scene*)> build;
        Log_t expected;
    };
    const Row rows[] = {
        {"fixed priorities around the scene graph",
         [](EventDispatcherTest* t, Scene* s) {
             // Registered in mixed order on purpose: -5 and -1 come first, then the scene graph
             // with the later sibling "b" ahead of "a", then 1 and 7.
             t->listenAt(7, "p7");
             t->listenAt(-1, "m1");
             t->listenOn(t->addNode(s), "a");
             t->listenAt(-5, "m5");
             t->listenOn(t->addNode(s), "b");
             t->listenAt(1, "p1");
         },
         {"m5", "m1", "b", "a", "p1", "p7"}},
        {"equal fixed priorities keep registration order",
         [](EventDispatcherTest* t, Scene*) {
             t->listenAt(3, "first");
             t->listenAt(3, "second");
             t->listenAt(-2, "third");
             t->listenAt(-2, "fourth");
         },
         {"third", "fourth", "first", "second"}},
        {"higher local z is in front whatever the arrival",
         [](EventDispatcherTest* t, Scene* s) {
             t->listenOn(t->addNode(s, 2), "a");
             t->listenOn(t->addNode(s, 1), "b");
             t->listenOn(t->addNode(s, 3), "c");
         },
         {"c", "a", "b"}},
        {"children below zero are behind their parent, the rest in front",
         [](EventDispatcherTest* t, Scene* s) {
             // Q arrives after P at the same z, so it precedes the whole subtree of P. Within that
             // subtree the child at 0 is in front of P and the child at -1 is behind it.
             Node* p = t->addNode(s);
             t->listenOn(p, "P");
             t->listenOn(t->addNode(p, -1), "c");
             t->listenOn(t->addNode(p, 0), "d");
             t->listenOn(t->addNode(s), "Q");
         },
         {"Q", "d", "P", "c"}},
        {"a scene's own listener is behind its children",
         [](EventDispatcherTest* t, Scene* s) {
             t->listenOn(s, "scene");
             t->listenOn(t->addNode(s), "child");
         },
         {"child", "scene"}},
        {"global z beats the tree",
         [](EventDispatcherTest* t, Scene* s) {
             // Global z is compared first, giving 2, 1, 0. The local z of 5 on "b" helps neither
             // itself nor its child against "a".
             t->listenOn(t->addNode(s, 0, 2.0f), "a");
             Node* b = t->addNode(s, 5);
             t->listenOn(b, "b");
             t->listenOn(t->addNode(b, 0, 1.0f), "c");
         },
         {"a", "c", "b"}},
        {"re-setting an equal z brings a node in front of its equals",
         [](EventDispatcherTest* t, Scene* s) {
             Node* a = t->addNode(s);
             t->listenOn(a, "a");
             t->listenOn(t->addNode(s), "b");
             // The value does not change, but the call counts as a new arrival among equals and
             // moves "a" ahead of the later sibling "b".
             a->setLocalZOrder(0);
         },
         {"a", "b"}},
        {"of one node's listeners the last added goes first",
         [](EventDispatcherTest* t, Scene* s) {
             Node* n = t->addNode(s);
             t->listenOn(n, "x");
             t->listenOn(n, "y");
             t->listenOn(t->addNode(s, -1), "behind");
         },
         {"y", "x", "behind"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Fixed priority listeners belong to no node, so replacing the scene would not remove
        // those of the previous row.
        dispatcher()->removeAllEventListeners();
        Scene* s = Scene::create();
        Director::getInstance()->replaceScene(s);
        // The replacement happens in a frame. Without it the new scene would not be running and
        // listeners on its nodes would stay silent.
        stepFrames(1);
        r.build(this, s);
        log.clear();
        touchBegin(0, kPoint);
        EXPECT_EQ(take(), r.expected);
        // Ends the touch so that no claim or touch id carries over into the next row. What the
        // cancel logs is cleared before the next check.
        touchCancel(0, kPoint);
    }
}

TEST_F(EventDispatcherTest, SetPriorityReordersFromTheNextDispatch) {
    auto* a = listenAt(1, "a");
    listenAt(2, "b");
    auto* c = listenAt(3, "c", true);
    // c moves a behind everyone while the began round runs.
    c->onTouchBegan = [this, a](Touch*, Event*) {
        log.push_back("c");
        dispatcher()->setPriority(a, 10);
        return false;
    };
    touchBegin(0, kPoint);
    EXPECT_EQ(take(), (Log_t{"a", "b", "c"}));
    touchEnd(0, kPoint);
    // Discards the end entries of the claimers "a" and "b", which are not the subject here.
    take();
    touchBegin(1, kPoint);
    EXPECT_EQ(take(), (Log_t{"b", "c", "a"}));
}

// ---- claiming and swallowing ----

TEST_F(EventDispatcherTest, TwoNonSwallowingClaimersBothFollowTheTouch) {
    Node* front = addNode(scene(), 2);
    Node* back = addNode(scene(), 1);
    listenOn(front, "front");
    listenOn(back, "back");
    // Returning false from began gives up the rest of the touch, so this name appears once and
    // never with ":moved" or ":ended".
    listenAt(5, "refuser", false);
    touchBegin(0, kPoint);
    touchMove(0, kPoint + Vec2(5, 0));
    touchEnd(0, kPoint + Vec2(5, 0));
    EXPECT_EQ(take(), (Log_t{"front", "back", "refuser", "front:moved", "back:moved", "front:ended", "back:ended"}));
}

TEST_F(EventDispatcherTest, SwallowingHidesTheTouchFromLaterListeners) {
    struct Row {
        const char* name;
        bool frontClaims;
        bool frontSwallows;
        // Shows that the swallow flag is read after the began callback has returned, not before it
        // is called.
        bool swallowSetInBegan;  // switched on inside the began callback
        Log_t expected;
    };
    // Swallowing takes effect only together with a claim. In the last row the front listener
    // refuses, so "back" and the all-at-once listener receive the touch as if the flag were off.
    const Row rows[] = {
        {"claimed and swallowed", true, true, false, {"front", "front:ended"}},
        {"swallow switched on after creation", true, false, true, {"front", "front:ended"}},
        {"claimed, not swallowed", true, false, false,
         {"front", "back", "all:began 0", "front:ended", "back:ended", "all:ended 0"}},
        {"refused: swallowing does not matter", false, true, false, {"front", "back", "all:began 0", "back:ended",
                                                                     "all:ended 0"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        dispatcher()->removeAllEventListeners();
        auto* front = listenOn(addNode(scene(), 2), "front", r.frontClaims, r.frontSwallows);
        if (r.swallowSetInBegan) {
            front->onTouchBegan = [this, front](Touch*, Event*) {
                log.push_back("front");
                front->setSwallowTouches(true);
                return true;
            };
        }
        listenOn(addNode(scene(), 1), "back");
        // Even at -100 this listener is logged after the one-by-one listeners. They have to go
        // first, because only the touches they leave over are passed on to it.
        dispatcher()->addEventListenerWithFixedPriority(allRecorder("all"), -100);
        log.clear();
        tap(kPoint);
        EXPECT_EQ(take(), r.expected);
    }
}

TEST_F(EventDispatcherTest, AllAtOnceListenersGetTheTouchesNobodySwallowed) {
    // The left half swallows; the right half is free.
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(true);
    // Claims by position: x = 100 is taken and swallowed, x = 900 is refused and stays available
    // to others.
    l->onTouchBegan = [](Touch* t, Event*) { return t->getLocation().x < 500; };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, addNode(scene()));
    dispatcher()->addEventListenerWithSceneGraphPriority(allRecorder("all"), addNode(scene(), -1));

    twoFingersBegin(Vec2(100, 100), Vec2(900, 100));  // ids 0 (left) and 1 (right)
    // The callback gets a filtered list holding only the free touch, not the full report of two
    // fingers.
    EXPECT_EQ(take(), (Log_t{"all:began 1"}));
    twoFingersEnd(Vec2(100, 100), Vec2(900, 100));
    EXPECT_EQ(take(), (Log_t{"all:ended 1"}));

    // Every touch swallowed: the all-at-once listener is not called at all.
    twoFingersBegin(Vec2(100, 100), Vec2(200, 100));
    twoFingersEnd(Vec2(100, 100), Vec2(200, 100));
    EXPECT_EQ(take(), Log_t{});
}

TEST_F(EventDispatcherTest, SwallowSwitchedOnDuringMovesCutsLaterClaimersOffAndClaimsAreForgotten) {
    auto* front = listenOn(addNode(scene(), 2), "front");
    auto* back = listenOn(addNode(scene(), 1), "back");
    touchBegin(0, kPoint);
    touchMove(0, kPoint + Vec2(1, 0));
    // The flag applies to a touch already in progress. The first move reached both claimers; from
    // here on the front one consumes the second move and the end.
    front->setSwallowTouches(true);
    touchMove(0, kPoint + Vec2(2, 0));
    touchEnd(0, kPoint + Vec2(2, 0));
    EXPECT_EQ(take(), (Log_t{"front", "back", "front:moved", "back:moved", "front:moved", "front:ended"}));
    // The swallowed claimer never got the end, but the touch is gone all the same.
    EXPECT_TRUE(back->_claimedTouches.empty());
    EXPECT_TRUE(front->_claimedTouches.empty());
}

TEST_F(EventDispatcherTest, StopPropagationEndsTheTouchRound) {
    auto* front = listenOn(addNode(scene(), 2), "front");
    front->onTouchBegan = [this](Touch*, Event* e) {
        log.push_back("front");
        // Stopping works without a claim: began returns false, yet neither the next node nor the
        // all-at-once listener hears of the touch.
        e->stopPropagation();
        return false;
    };
    listenOn(addNode(scene(), 1), "back");
    dispatcher()->addEventListenerWithFixedPriority(allRecorder("all"), 1);
    touchBegin(0, kPoint);
    EXPECT_EQ(take(), Log_t{"front"});
}

TEST_F(EventDispatcherTest, UnclaimedTouchGetsNoMovesOrEnd) {
    listenOn(addNode(scene()), "n", false);
    drag(kPoint, kPoint + Vec2(50, 0), 3);
    // The drag also sends moves and an end, but a touch nobody claimed goes no further than its
    // began callback.
    EXPECT_EQ(take(), Log_t{"n"});
}

// ---- changes during dispatch ----

TEST_F(EventDispatcherTest, ListenerRemovedAndAddedAgainInItsOwnCallbackWorksAfterwards) {
    Node* n = addNode(scene());
    auto* l = listenOn(n, "n");
    l->onTouchEnded = [this, l, n](Touch*, Event*) {
        log.push_back("n:ended");
        // Removal drops the dispatcher's reference, which may be the last one. The extra reference
        // keeps the listener alive until it has been added again.
        l->retain();
        dispatcher()->removeEventListener(l);
        dispatcher()->addEventListenerWithSceneGraphPriority(l, n);
        l->release();
    };
    tap(kPoint);
    // The second tap proves that the renewed registration works and that the removal left no stale
    // state behind.
    tap(kPoint);
    EXPECT_EQ(take(), (Log_t{"n", "n:ended", "n", "n:ended"}));
    EXPECT_EQ(dispatcher()->getListenerCount(), 1u);
    EXPECT_EQ(l->getReferenceCount(), 1u);  // held by the dispatcher only
}

TEST_F(EventDispatcherTest, ReAddedListenerIsNotCalledAgainInTheSameDispatch) {
    Node* n = addNode(scene());
    auto* l = listenOn(n, "n", false);
    // Removes and adds itself on every call, so it would see both fingers if a renewed
    // registration counted at once.
    l->onTouchBegan = [this, l, n](Touch* t, Event*) {
        log.push_back("n " + std::to_string(t->getID()));
        l->retain();
        dispatcher()->removeEventListener(l);
        dispatcher()->addEventListenerWithSceneGraphPriority(l, n);
        l->release();
        return false;
    };
    twoFingersBegin(Vec2(10, 10), Vec2(20, 20));
    // Finger 0 triggers the re-registration. Finger 1 belongs to the same report, so the listener
    // must sit it out; otherwise "n 1" would follow.
    EXPECT_EQ(take(), Log_t{"n 0"});
    twoFingersEnd(Vec2(10, 10), Vec2(20, 20));
    // A new report is a new dispatch, so the listener is called again, and again only for the
    // first finger.
    twoFingersBegin(Vec2(10, 10), Vec2(20, 20));
    EXPECT_EQ(take(), Log_t{"n 0"});
}

TEST_F(EventDispatcherTest, ListenersAddedDuringADispatchWaitForTheNextOne) {
    Node* n = addNode(scene());
    auto* adder = listenAt(-1, "adder", false);
    bool added = false;
    adder->onTouchBegan = [&, n](Touch*, Event*) {
        log.push_back("adder");
        // The adder is called for each new touch, so this guard keeps the second one from
        // registering another set.
        if (!added) {
            added = true;
            listenOn(n, "late");
            listenAt(5, "lateFixed");
            dispatcher()->addEventListenerWithFixedPriority(allRecorder("lateAll"), 1);
        }
        return false;
    };
    // The new listeners would all sort after the adder, so they would be reached in this very
    // round if additions took effect immediately.
    touchBegin(0, kPoint);
    EXPECT_EQ(take(), Log_t{"adder"});
    touchEnd(0, kPoint);
    // The late one-by-one listeners saw no began and so have no claim that would bring them the
    // end.
    EXPECT_EQ(take(), Log_t{"lateAll:ended 0"});  // all-at-once listeners claim nothing
    touchBegin(0, kPoint);
    EXPECT_EQ(take(), (Log_t{"adder", "late", "lateFixed", "lateAll:began 0"}));
}

TEST_F(EventDispatcherTest, ListenerRemovedDuringADispatchIsNotCalledAfterwards) {
    auto* front = listenOn(addNode(scene(), 2), "front", false);
    auto* back = listenOn(addNode(scene(), 1), "back");
    auto* all = allRecorder("all");
    dispatcher()->addEventListenerWithFixedPriority(all, 1);
    // Both removed listeners are still due in the current round, so the dispatcher has to notice
    // the removal before it reaches them. The count of 1 afterwards is the front listener itself.
    front->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("front");
        dispatcher()->removeEventListener(back);
        dispatcher()->removeEventListener(all);
        return false;
    };
    touchBegin(0, kPoint);
    EXPECT_EQ(take(), Log_t{"front"});
    EXPECT_EQ(dispatcher()->getListenerCount(), 1u);
}

TEST_F(EventDispatcherTest, NodeMayRemoveAndReleaseItselfFromItsTouchCallback) {
    struct Row {
        const char* name;
        bool inBegan;
    };
    const Row rows[] = {{"from began", true}, {"from ended", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        dispatcher()->removeAllEventListeners();
        Node* n = Node::create();
        // Creation leaves a reference in the autorelease pool. Taking one here and clearing the
        // pool makes the number of owners exact, so that the callback can give up the last of
        // them.
        n->retain();
        AutoreleasePool::getInstance()->clear();  // this test and the parent are the only owners
        scene()->addChild(n, 1);
        WeakPtr<Node> weak(n);
        auto* l = EventListenerTouchOneByOne::create();
        // Gives up the parent's reference and then the test's. The node is still used in the next
        // statement, so the dispatcher has to hold it for the duration of the callback.
        auto goAway = [this, n]() {
            n->removeFromParent();
            n->release();
            // Still alive until the callback returns (ASan reports a use after free otherwise).
            log.push_back(n->getParent() ? "still a child" : "gone");
        };
        l->onTouchBegan = [r, goAway](Touch*, Event*) {
            if (r.inBegan) goAway();
            return true;
        };
        l->onTouchEnded = [r, goAway](Touch*, Event*) {
            if (!r.inBegan) goAway();
        };
        dispatcher()->addEventListenerWithSceneGraphPriority(l, n);
        listenOn(addNode(scene(), 0), "behind");
        log.clear();
        tap(kPoint);
        EXPECT_FALSE(weak) << "destroyed once the callback returned";
        EXPECT_EQ(dispatcher()->getListenerCount(), 1u);
        // Leaving in began logs "gone" before the listener behind is offered the touch. Leaving in
        // ended comes later: the node claims silently, "behind" logs its began, and only then does
        // the node go.
        if (r.inBegan) EXPECT_EQ(take(), (Log_t{"gone", "behind", "behind:ended"}));
        else EXPECT_EQ(take(), (Log_t{"behind", "gone", "behind:ended"}));
    }
}

// ---- running state and targets ----

TEST_F(EventDispatcherTest, ListenersOfNodesNotRunningOrPausedStaySilent) {
    Node* detached = Node::create();
    // The node has no parent yet, so the test owns it until the scene takes over further down.
    detached->retain();
    listenOn(detached, "detached");
    Node* n = addNode(scene());
    auto* l = listenOn(n, "n");
    EXPECT_FALSE(l->isPaused());

    dispatcher()->pauseEventListenersForTarget(n);
    tap(kPoint);
    EXPECT_EQ(take(), Log_t{});
    dispatcher()->resumeEventListenersForTarget(n);
    tap(kPoint);
    EXPECT_EQ(take(), (Log_t{"n", "n:ended"}));

    n->retain();
    // Passing false skips the cleanup, so the listener stays registered and is merely paused while
    // the node is off the stage.
    n->removeFromParentAndCleanup(false);
    EXPECT_TRUE(l->isPaused());
    tap(kPoint);
    EXPECT_EQ(take(), Log_t{});
    // Entering a running scene resumes the listener; nothing has to be registered again.
    scene()->addChild(n);
    n->release();
    tap(kPoint);
    EXPECT_EQ(take(), (Log_t{"n", "n:ended"}));

    // Added before entering: paused until the node runs.
    scene()->addChild(detached, -1);
    detached->release();
    tap(kPoint);
    // The formerly detached node was added at z -1 and is therefore called after "n".
    EXPECT_EQ(take(), (Log_t{"n", "detached", "n:ended", "detached:ended"}));
}

TEST_F(EventDispatcherTest, PauseAndRemovalForTargetCanWalkChildren) {
    Node* parent = addNode(scene());
    Node* child = addNode(parent);
    auto* lp = listenOn(parent, "p");
    auto* lc = listenOn(child, "c");
    dispatcher()->pauseEventListenersForTarget(parent, true);
    EXPECT_TRUE(lp->isPaused());
    EXPECT_TRUE(lc->isPaused());
    // Resuming without the children flag reaches the parent alone, so the child keeps the pause it
    // got from the recursive call.
    dispatcher()->resumeEventListenersForTarget(parent, false);
    EXPECT_FALSE(lp->isPaused());
    EXPECT_TRUE(lc->isPaused());

    listenAt(1, "fixed");
    dispatcher()->removeEventListenersForTarget(parent, true);
    // The fixed priority listener belongs to no node and survives the recursive removal.
    EXPECT_EQ(dispatcher()->getListenerCount(), 1u);
    EXPECT_FALSE(lc->isRegistered());
}

TEST_F(EventDispatcherTest, DestroyedNodeLeavesNoListenerBehind) {
    Node* n = Node::create();
    n->retain();
    scene()->addChild(n);
    auto* l = listenOn(n, "n");
    // Keeps the listener readable after the dispatcher has dropped it together with the node.
    l->retain();
    // Leaves the test and the scene as the node's owners, so the removal and release below really
    // destroy it.
    AutoreleasePool::getInstance()->clear();
    touchBegin(0, kPoint);  // claimed, then the node goes mid-touch
    n->removeFromParent();
    n->release();
    EXPECT_FALSE(l->isRegistered());
    EXPECT_EQ(l->getAssociatedNode(), nullptr);
    // The claim has to go with the node. Otherwise the move and the end that follow would still be
    // delivered to a listener whose node no longer exists.
    EXPECT_TRUE(l->_claimedTouches.empty());
    touchMove(0, kPoint + Vec2(3, 3));
    touchEnd(0, kPoint);
    EXPECT_EQ(take(), Log_t{"n"});
    l->release();
}

TEST_F(EventDispatcherTest, CurrentTargetIsTheListenersNode) {
    Node* n = addNode(scene());
    std::vector<Node*> targets;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event* e) {
        targets.push_back(e->getCurrentTarget());
        return false;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    // The clone shares the same callback, so both calls land in one vector: the node for the scene
    // graph listener, then null for the fixed one, which has no node.
    dispatcher()->addEventListenerWithFixedPriority(l->clone(), 1);
    touchBegin(0, kPoint);
    EXPECT_EQ(targets, (std::vector<Node*>{n, nullptr}));
}

TEST_F(EventDispatcherTest, TransitionScenesAreWalkedAndInputIsDroppedMeanwhile) {
    Scene* next = Scene::create();
    Node* in = addNode(next);
    int custom = 0;
    auto* l = EventListenerCustom::create("ping", [&](EventCustom*) { ++custom; });
    // The node sits in the incoming scene, which is not the running scene during a fade. The
    // dispatcher has to look inside the transition to find it.
    dispatcher()->addEventListenerWithSceneGraphPriority(l, in);
    listenOn(in, "in");
    listenAt(1, "fixed");
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, next));
    stepFrames(2);
    ASSERT_NE(Director::getInstance()->getRunningScene(), next);  // the transition runs

    // Custom events pass during the transition while the tap below is dropped, even for the fixed
    // priority listener.
    dispatcher()->dispatchCustomEvent("ping");
    EXPECT_EQ(custom, 1);
    tap(kPoint);
    EXPECT_EQ(take(), Log_t{});

    // Longer than the 1 s fade, after which the incoming scene runs by itself and input works
    // again.
    step(1.5f);
    ASSERT_EQ(Director::getInstance()->getRunningScene(), next);
    tap(kPoint);
    EXPECT_EQ(take(), (Log_t{"in", "fixed", "in:ended", "fixed:ended"}));
}

TEST_F(EventDispatcherTest, TouchEndedWhileDisabledIsForgotten) {
    auto* l = listenOn(addNode(scene()), "n");
    touchBegin(0, kPoint);
    dispatcher()->setEnabled(false);
    touchMove(0, kPoint + Vec2(4, 0));
    touchEnd(0, kPoint);
    // No callback reports the end, but the claim must still be cleared. Left in place, it would
    // tie the listener to a touch that is over.
    EXPECT_TRUE(l->_claimedTouches.empty());
    dispatcher()->setEnabled(true);
    EXPECT_EQ(take(), Log_t{"n"});
}

// ---- keyboard and custom events ----

TEST_F(EventDispatcherTest, EveryKeyboardListenerGetsEveryKeyFrontMostFirst) {
    // Key callbacks return nothing, so a key cannot be claimed; each active listener gets it
    // unless one stops the event.
    auto keyRecorder = [this](const std::string& name) {
        auto* l = EventListenerKeyboard::create();
        l->onKeyReleased = [this, name](EventKeyboard::KeyCode c, Event*) {
            log.push_back(name + " " + std::to_string(static_cast<int>(c)));
        };
        l->onKeyPressed = [this, name](EventKeyboard::KeyCode c, Event*) {
            log.push_back(name + " down " + std::to_string(static_cast<int>(c)));
        };
        return l;
    };
    dispatcher()->addEventListenerWithFixedPriority(keyRecorder("fixed"), 1);
    dispatcher()->addEventListenerWithSceneGraphPriority(keyRecorder("back"), addNode(scene(), 1));
    dispatcher()->addEventListenerWithSceneGraphPriority(keyRecorder("front"), addNode(scene(), 2));
    // This node is never added to a scene, so its name must not appear in the results below.
    dispatcher()->addEventListenerWithSceneGraphPriority(keyRecorder("detached"), Node::create());

    struct Row {
        EventKeyboard::KeyCode code;
        const char* number;
    };
    // The numbers are written out and not taken from the enum, so the test also fails if the
    // numeric values of these keys change.
    for (Row r : {Row{EventKeyboard::KeyCode::KEY_BACK, "6"}, Row{EventKeyboard::KeyCode::KEY_MENU, "18"}}) {
        SCOPED_TRACE(r.number);
        keyRelease(r.code);
        std::string n = r.number;
        EXPECT_EQ(take(), (Log_t{"front " + n, "back " + n, "fixed " + n}));
    }
    keyPress(EventKeyboard::KeyCode::KEY_BACK);
    EXPECT_EQ(take(), (Log_t{"front down 6", "back down 6", "fixed down 6"}));

    auto* stopper = EventListenerKeyboard::create();
    stopper->onKeyReleased = [](EventKeyboard::KeyCode, Event* e) { e->stopPropagation(); };
    // At -1 it runs before the scene graph and the fixed listener at 1, so stopping the event here
    // silences them all.
    dispatcher()->addEventListenerWithFixedPriority(stopper, -1);
    keyRelease(EventKeyboard::KeyCode::KEY_BACK);
    EXPECT_EQ(take(), Log_t{});
}

TEST_F(EventDispatcherTest, CustomEventsCarryUserDataSynchronously) {
    std::vector<std::string> got;
    auto* a = dispatcher()->addCustomEventListener("show", [&](EventCustom* e) {
        // User data is an untyped pointer, so the listener must know what the sender passed and
        // must cope with null when nothing was given.
        got.push_back("a " + e->getEventName() + " " + (e->getUserData() ? static_cast<char*>(e->getUserData()) : "null"));
    });
    dispatcher()->addCustomEventListener("show", [&](EventCustom*) { got.push_back("b"); });
    dispatcher()->addCustomEventListener("other", [&](EventCustom*) { got.push_back("other"); });
    EXPECT_TRUE(dispatcher()->hasEventListener("show"));
    EXPECT_FALSE(dispatcher()->hasEventListener("nobody"));

    // A local buffer is enough because the listeners run inside the dispatch call and copy the
    // text before it returns.
    char text[] = "selected";
    dispatcher()->dispatchCustomEvent("show", text);
    EXPECT_EQ(got, (std::vector<std::string>{"a show selected", "b"}));  // before the call returns
    got.clear();
    dispatcher()->dispatchCustomEvent("show");
    EXPECT_EQ(got, (std::vector<std::string>{"a show null", "b"}));
    got.clear();
    dispatcher()->dispatchCustomEvent("nobody");
    EXPECT_TRUE(got.empty());

    // Removing one listener leaves the other one registered for the same event name, whereas
    // removal by name further down clears the name and spares "other".
    dispatcher()->removeEventListener(a);
    dispatcher()->dispatchCustomEvent("show");
    EXPECT_EQ(got, std::vector<std::string>{"b"});
    got.clear();
    dispatcher()->removeCustomEventListeners("show");
    dispatcher()->dispatchCustomEvent("show");
    dispatcher()->dispatchCustomEvent("other");
    EXPECT_EQ(got, std::vector<std::string>{"other"});
}

TEST_F(EventDispatcherTest, NestedCustomEventFromACallbackSeesListenersAddedBeforeIt) {
    // A completion listener creates what listens to the start of the next task,
    // then queues it (the start notification is sent inside the queuing call).
    int starts = 0;
    dispatcher()->addCustomEventListener("complete", [&](EventCustom*) {
        dispatcher()->addCustomEventListener("start", [&](EventCustom*) { ++starts; });
        // A listener added during a dispatch waits for the next one, but this nested dispatch
        // already is a new one. It must therefore see the listener registered just before it,
        // while "complete" is still being delivered.
        dispatcher()->dispatchCustomEvent("start");
    });
    dispatcher()->dispatchCustomEvent("complete");
    EXPECT_EQ(starts, 1);
}

TEST_F(EventDispatcherTest, DisabledDispatcherDropsInputButNotCustomEvents) {
    int custom = 0, keys = 0;
    dispatcher()->addCustomEventListener("c", [&](EventCustom*) { ++custom; });
    auto* k = EventListenerKeyboard::create();
    k->onKeyReleased = [&](EventKeyboard::KeyCode, Event*) { ++keys; };
    dispatcher()->addEventListenerWithFixedPriority(k, 1);
    listenAt(1, "touch");
    // The switch holds back input only. Custom events carry the program's own messages, so they
    // still arrive.
    dispatcher()->setEnabled(false);
    tap(kPoint);
    keyRelease(EventKeyboard::KeyCode::KEY_BACK);
    dispatcher()->dispatchCustomEvent("c");
    EXPECT_EQ(take(), Log_t{});
    EXPECT_EQ(keys, 0);
    EXPECT_EQ(custom, 1);
}

// ---- registration ----

TEST_F(EventDispatcherTest, InvalidRegistrationsAreRefused) {
    struct Row {
        const char* name;
        // Returns the listener after the failed attempt, so the loop can check that it was not
        // marked as registered.
        std::function<EventListener*(EventDispatcherTest*)> add;
    };
    const Row rows[] = {
        {"fixed priority 0",
         [](EventDispatcherTest* t) {
             auto* l = t->recorder("x");
             // Zero is the dividing line where the scene graph listeners run, so it is not
             // available as a fixed priority.
             t->dispatcher()->addEventListenerWithFixedPriority(l, 0);
             return l;
         }},
        {"no node",
         [](EventDispatcherTest* t) {
             auto* l = t->recorder("x");
             t->dispatcher()->addEventListenerWithSceneGraphPriority(l, nullptr);
             return l;
         }},
        {"no began callback",
         [](EventDispatcherTest* t) {
             auto* l = EventListenerTouchOneByOne::create();
             // A one-by-one listener can claim touches only through its began callback, so without
             // one it is refused.
             t->dispatcher()->addEventListenerWithFixedPriority(l, 1);
             return static_cast<EventListener*>(l);
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Emptied for each row, so that a message found afterwards must come from this row's
        // refusal.
        Log::clearCaptured();
        EventListener* l = r.add(this);
        EXPECT_FALSE(l->isRegistered());
        EXPECT_EQ(dispatcher()->getListenerCount(), 0u);
        EXPECT_FALSE(Log::captured().empty());
    }

    auto* twice = listenAt(1, "twice");
    // A listener can be registered only once. The second attempt changes nothing: it keeps its
    // fixed priority and gets no node.
    dispatcher()->addEventListenerWithSceneGraphPriority(twice, scene());
    EXPECT_EQ(dispatcher()->getListenerCount(), 1u);
    EXPECT_EQ(twice->getAssociatedNode(), nullptr);
    // The limit on zero holds here too, and the refused call leaves the old priority of 1 in
    // place.
    dispatcher()->setPriority(twice, 0);
    EXPECT_EQ(twice->getFixedPriority(), 1);
}

TEST_F(EventDispatcherTest, CloneCopiesCallbacksAndSwitchesButNotRegistration) {
    auto* l = listenAt(1, "orig", true, true);
    l->setEnabled(false);
    touchBegin(0, kPoint);
    auto* c = l->clone();
    EXPECT_TRUE(c->isSwallowTouches());
    EXPECT_FALSE(c->isEnabled());
    EXPECT_FALSE(c->isRegistered());
    EXPECT_TRUE(c->_claimedTouches.empty());
    // Only the copy is switched on; the original stays disabled, so the entries logged below come
    // from the clone alone.
    c->setEnabled(true);
    dispatcher()->addEventListenerWithFixedPriority(c, 2);
    // This touch began before the clone was registered. The clone holds no claim on it and logs
    // nothing; only the tap that follows is recorded.
    touchEnd(0, kPoint);
    tap(kPoint);
    EXPECT_EQ(take(), (Log_t{"orig", "orig:ended"}));  // the clone logs under the original's name

    auto* custom = EventListenerCustom::create("e", [this](EventCustom*) { log.push_back("e"); });
    // The listener id of a custom listener is its event name, so the copy must keep it to be found
    // for the same event.
    EXPECT_EQ(custom->clone()->getListenerID(), "e");
}

TEST_F(EventDispatcherTest, RemovalsByTypeAndAll) {
    listenAt(1, "t");
    dispatcher()->addEventListenerWithFixedPriority(allRecorder("a"), 1);
    dispatcher()->addCustomEventListener("x", [](EventCustom*) {});
    dispatcher()->addCustomEventListener("y", [](EventCustom*) {});
    auto* k = EventListenerKeyboard::create();
    k->onKeyReleased = [](EventKeyboard::KeyCode, Event*) {};
    dispatcher()->addEventListenerWithFixedPriority(k, 1);
    // Two touch listeners, two custom ones and a keyboard one make 5. Removing the custom type
    // covers both event names at once and leaves 3.
    EXPECT_EQ(dispatcher()->getListenerCount(), 5u);
    dispatcher()->removeEventListenersForType(EventListener::Type::CUSTOM);
    EXPECT_FALSE(dispatcher()->hasEventListener("x"));
    EXPECT_EQ(dispatcher()->getListenerCount(), 3u);
    dispatcher()->removeEventListenersForType(EventListener::Type::TOUCH_ONE_BY_ONE);
    EXPECT_FALSE(dispatcher()->hasEventListener(EventListenerTouchOneByOne::LISTENER_ID));
    // The two touch kinds are kept under separate ids, so removing one must not take the other
    // with it.
    EXPECT_TRUE(dispatcher()->hasEventListener(EventListenerTouchAllAtOnce::LISTENER_ID));
    dispatcher()->removeAllEventListeners();
    EXPECT_EQ(dispatcher()->getListenerCount(), 0u);
}
