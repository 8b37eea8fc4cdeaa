/*
 * Exercises the scene tree's Node: child order, enter and exit calls, actions and schedules, weak
 * handles, reference counts, transforms and inherited colour. Nodes from create() are
 * autoreleased, so one that nothing else holds is destroyed at the end of the next stepped frame;
 * tests that look at a removed node after stepping retain it first. Small subclasses report into a
 * log, counter or struct owned by the test, which has to outlive them. The fixture's scene is
 * running, so adding to it brings a node to life at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Node.h"
#include "engine/actions/Action.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// Records its lifecycle calls into a shared log.
class RecordingNode : public Node {
public:
    static RecordingNode* create(const std::string& name, std::vector<std::string>* log) {
        auto* n = new RecordingNode();
        n->setName(name);
        n->_log = log;
        n->autorelease();
        return n;
    }
    // In each override the base call comes first, so a log entry means that Node's own part of
    // that step is done.
    void onEnter() override { Node::onEnter(); _log->push_back(getName() + ":enter"); }
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        _log->push_back(getName() + ":enterDone");
    }
    void onExitTransitionDidStart() override {
        Node::onExitTransitionDidStart();
        _log->push_back(getName() + ":exitStart");
    }
    void onExit() override { Node::onExit(); _log->push_back(getName() + ":exit"); }
    void cleanup() override { Node::cleanup(); _log->push_back(getName() + ":cleanup"); }

private:
    // Borrowed from the test and written to even during teardown.
    std::vector<std::string>* _log = nullptr;
};

// Counts its steps; never finishes on its own.
class CountingAction : public ActionInterval {
public:
    static CountingAction* create(int* steps) {
        auto* a = new CountingAction();
        // Far longer than the few frames a test steps, so the action cannot end by itself and
        // spoil a count.
        a->initWithDuration(1000.0f);
        a->_steps = steps;
        a->autorelease();
        return a;
    }
    // Runs once per step; the progress passed in does not matter here.
    void update(float) override { ++*_steps; }

private:
    int* _steps = nullptr;
};

// Joins the names in the order the children are kept. No frame is drawn beforehand, so the order
// must already be right when the children are asked for.
std::string childNames(Node* parent) {
    std::string out;
    for (Node* c : parent->getChildren()) out += c->getName();
    return out;
}

class NodeTest : public EngineTest {
protected:
    std::vector<std::string> log;  // outlives the scene torn down in TearDown
};

}  // namespace

TEST_F(NodeTest, ChildrenSortByZThenArrival) {
    struct Row {
        const char* name;
        std::vector<std::pair<char, int>> adds;  // (name, z)
        std::vector<std::pair<char, int>> reorders;
        const char* expected;
    };
    // Setting a z order counts as a new arrival even when the value stays the same: 'a' set to 0
    // again goes behind 'b' and 'c' in the list, giving "bca". In the row after it, 'a' moves from
    // 1 to 4 and passes 'b' at 3, so the order is c, b, a.
    const Row rows[] = {
        {"z order", {{'a', 2}, {'b', 0}, {'c', -1}}, {}, "cba"},
        {"equal z keeps arrival", {{'a', 0}, {'b', 0}, {'c', 0}}, {}, "abc"},
        {"same z again goes in front of equals", {{'a', 0}, {'b', 0}, {'c', 0}}, {{'a', 0}}, "bca"},
        {"1 + z of last child brings to front", {{'a', 1}, {'b', 3}, {'c', 2}}, {{'a', 4}}, "cba"},
        {"negative z before", {{'a', 0}, {'b', -5}}, {{'a', -6}}, "ab"},
    };
    for (const Row& r : rows) {
        Node* parent = Node::create();
        for (auto& a : r.adds) {
            Node* n = Node::create();
            n->setName(std::string(1, a.first));
            parent->addChild(n, a.second);
        }
        for (auto& ro : r.reorders) parent->getChildByName(std::string(1, ro.first))->setLocalZOrder(ro.second);
        EXPECT_EQ(childNames(parent), r.expected) << r.name;
    }
}

TEST_F(NodeTest, AddedToRunningParentEntersAtOnce) {
    Node* n = RecordingNode::create("n", &log);
    scene()->addChild(n);
    // Both calls happen inside addChild, without a frame step.
    EXPECT_EQ(log, (std::vector<std::string>{"n:enter", "n:enterDone"}));
    EXPECT_TRUE(n->isRunning());

    log.clear();
    Node* detached = Node::create();
    Node* child = RecordingNode::create("c", &log);
    detached->addChild(child);
    // The parent is not running yet, so the child is merely stored and hears nothing.
    EXPECT_TRUE(log.empty());
    scene()->addChild(detached);
    // Entering is passed down from the added node to the child it already had.
    EXPECT_EQ(log, (std::vector<std::string>{"c:enter", "c:enterDone"}));

    log.clear();
    detached->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"c:exitStart", "c:exit", "c:cleanup"}));
    // The child may still be read here because no frame has been stepped since the removal, so the
    // autorelease pool has not let go of it.
    EXPECT_FALSE(child->isRunning());
}

TEST_F(NodeTest, RemoveWithCleanupStopsActionsAndSchedules) {
    int steps = 0, calls = 0;
    Node* n = Node::create();
    scene()->addChild(n);
    n->runAction(CountingAction::create(&steps));
    n->schedule([&](float) { ++calls; }, "tick");
    stepFrames(3);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(calls, 3);

    // Without this the steps below would free the node, and the checks after them would read a
    // destroyed object.
    n->retain();
    n->removeFromParent();
    stepFrames(3);
    // Still the three from before the removal: neither the action nor the schedule ran again.
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(n->isScheduled("tick"));
    n->release();
}

TEST_F(NodeTest, RemoveWithoutCleanupPausesAndResumesWhenAddedAgain) {
    int steps = 0, calls = 0;
    Node* n = Node::create();
    scene()->addChild(n);
    n->runAction(CountingAction::create(&steps));
    n->schedule([&](float) { ++calls; }, "tick");
    stepFrames(2);

    n->retain();
    // Passing false keeps the action and the schedule attached but paused, unlike the plain
    // removal in the test above.
    n->removeFromParentAndCleanup(false);
    stepFrames(3);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(calls, 2);
    // A paused action still counts as one of the node's own.
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);

    scene()->addChild(n);
    // The scene holds the node again, so the test's reference can go.
    n->release();
    stepFrames(2);
    // Two steps before the removal and two after the return; the three frames in between add
    // nothing.
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(calls, 4);
}

TEST_F(NodeTest, ActionsAndSchedulesOfANodeNotRunningWaitForEnter) {
    int steps = 0, calls = 0;
    Node* n = Node::create();
    // The node is in no tree, so the first stepped frame would free it.
    n->retain();
    n->runAction(CountingAction::create(&steps));
    n->scheduleOnce([&](float) { ++calls; }, 0.0f, "once");
    stepFrames(3);
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(calls, 0);
    scene()->addChild(n);
    n->release();
    stepFrames(3);
    EXPECT_EQ(steps, 3);
    // Three frames pass after the entry, but a scheduleOnce with no delay fires a single time and
    // is then gone.
    EXPECT_EQ(calls, 1);
}

TEST_F(NodeTest, WeakHandleReadsNullOnceDestroyed) {
    WeakPtr<Node> weak;
    {
        Node* n = Node::create();
        scene()->addChild(n);
        weak = n;
        EXPECT_EQ(weak.get(), n);
        // The scene's reference goes here; the pool's is the last one left.
        n->removeFromParent();
    }
    EXPECT_TRUE(weak.get() != nullptr);  // still in the autorelease pool
    stepFrames(1);
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_FALSE(static_cast<bool>(weak));
}

// Code run while a node is being destroyed (its children's destructors, its
// subclass's destructor) sees its weak handles read null already.
TEST_F(NodeTest, WeakHandleReadsNullFromTheStartOfDestruction) {
    // Filled in by destructors, so it has to outlive the nodes. `called` tells a destructor that
    // never ran from one that saw a live handle.
    struct Seen {
        bool called = false;
        bool null = false;
    };
    class Watcher : public Node {
    public:
        static Watcher* create(Seen* seen) {
            auto* w = new Watcher();
            w->init();
            w->seen = seen;
            w->autorelease();
            return w;
        }
        // A subclass's destructor body runs before Node's destructor, so handles must be cleared
        // before either starts, not from inside Node's own.
        ~Watcher() override {
            seen->called = true;
            seen->null = watched.get() == nullptr;
        }
        WeakPtr<Node> watched;
        Seen* seen = nullptr;
    };
    Seen bySelf, byChild;
    {
        Watcher* self = Watcher::create(&bySelf);
        // A handle to itself shows what the subclass destructor sees; the child's handle to its
        // parent shows what is seen from within the parent's destructor.
        self->watched = self;
        Node* parent = Node::create();
        Watcher* child = Watcher::create(&byChild);
        child->watched = parent;
        parent->addChild(child);
        parent->retain();
        // The end of this frame destroys `self`, and leaves `child` held by nothing but its
        // parent.
        stepFrames(1);
        parent->release();  // its child goes inside the parent's destructor
    }
    EXPECT_TRUE(bySelf.called);
    EXPECT_TRUE(bySelf.null) << "subclass destructor";
    EXPECT_TRUE(byChild.called);
    EXPECT_TRUE(byChild.null) << "child destroyed by the parent's destructor";

    // A public constructor and destructor let the test declare such a node as a local variable,
    // which is destroyed without any release.
    class Plain : public Node {
    public:
        Plain() = default;
        ~Plain() override = default;
    };
    Seen member;
    {
        Plain parentOnStack;
        Watcher* child = Watcher::create(&member);
        child->watched = &parentOnStack;
        parentOnStack.addChild(child);
        // Drops the pool's reference, so the child goes when `parentOnStack` leaves its scope at
        // the closing brace.
        stepFrames(1);
    }
    EXPECT_TRUE(member.called);
    EXPECT_TRUE(member.null) << "node that is a plain object";
}

TEST_F(NodeTest, RefAsMemberOrStaticIsNeverDeleted) {
    class Member : public Node {
    public:
        Member() = default;
        ~Member() override = default;
    };
    // Outlives this test, so its count has to be back at 1 when the vector is cleared.
    static Member staticNode;
    Member member;
    EXPECT_EQ(member.getReferenceCount(), 1u);
    Vector<Node*> v;
    v.pushBack(&member);
    v.pushBack(&staticNode);
    // The object starts with a count of 1 of its own and the vector adds one. Clearing takes away
    // just the vector's share, so the count never reaches 0 and no delete is tried on memory that
    // new did not provide.
    EXPECT_EQ(member.getReferenceCount(), 2u);
    v.clear();
    EXPECT_EQ(member.getReferenceCount(), 1u);
    EXPECT_EQ(staticNode.getReferenceCount(), 1u);
}

TEST_F(NodeTest, AutoreleasedObjectsLiveUntilTheEndOfTheFrame) {
    Node* n = Node::create();
    WeakPtr<Node> weak(n);
    EXPECT_TRUE(AutoreleasePool::getInstance()->contains(n));
    n->retain();
    stepFrames(1);
    EXPECT_EQ(weak.get(), n);
    // Creation and retain() made two; the end of the frame took the pool's one away.
    EXPECT_EQ(n->getReferenceCount(), 1u);
    n->release();
    // The last release destroys the node at once, with no wait for a frame.
    EXPECT_EQ(weak.get(), nullptr);
}

TEST_F(NodeTest, InitTwiceIsHarmless) {
    Node* n = Node::create();
    Node* c = Node::create();
    n->addChild(c);
    EXPECT_TRUE(n->init());
    // The second init keeps the children the node already has.
    EXPECT_EQ(n->getChildrenCount(), 1u);
}

TEST_F(NodeTest, LookupsByTagNameAndUserData) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    parent->addChild(a, 0, 7);
    parent->addChild(b, 0, "bee");
    int value = 42;
    // The node stores the bare pointer, which here leads to a local variable.
    a->setUserData(&value);
    EXPECT_EQ(parent->getChildByTag(7), a);
    EXPECT_EQ(parent->getChildByTag(8), nullptr);
    EXPECT_EQ(parent->getChildByName("bee"), b);
    // `a` was added without a name, yet a search for an empty name does not find it.
    EXPECT_EQ(parent->getChildByName(""), nullptr);
    EXPECT_EQ(*static_cast<int*>(a->getUserData()), 42);
    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildByTag(7), nullptr);
}

TEST_F(NodeTest, BadTreeOperationsAreRefused) {
    Node* parent = Node::create();
    Node* other = Node::create();
    Node* child = Node::create();
    parent->addChild(nullptr);
    // A node cannot be its own child.
    parent->addChild(parent);
    parent->addChild(child);
    // A child has to be removed from its old parent first; adding it elsewhere neither moves it
    // nor puts it in both.
    other->addChild(child);  // already has a parent
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(other->getChildrenCount(), 0u);
    other->removeChild(child);  // not its child
    EXPECT_EQ(child->getParent(), parent);
    EXPECT_EQ(parent->runAction(nullptr), nullptr);
}

TEST_F(NodeTest, TransformsMapPointsBetweenSpaces) {
    struct Row {
        const char* name;
        Vec2 position, anchor;
        Size size;
        float scaleX, scaleY, rotation;
        bool ignoreAnchor;
        Vec2 local, world;
    };
    // The anchor is the local point that lands on the position: half of 10 x 20 is (5, 10), which
    // ends at (100, 50). When the anchor is ignored, the local origin lands there instead. In the
    // last row (10, 10) is (5, 5) from the anchor; a half turn makes that (-5, -5), and from (50,
    // 50) this gives (45, 45).
    const Row rows[] = {
        {"plain", {100, 50}, {0, 0}, {10, 10}, 1, 1, 0, false, {0, 0}, {100, 50}},
        {"anchor centre", {100, 50}, {0.5f, 0.5f}, {10, 20}, 1, 1, 0, false, {5, 10}, {100, 50}},
        {"ignore anchor", {100, 50}, {0.5f, 0.5f}, {10, 20}, 1, 1, 0, true, {0, 0}, {100, 50}},
        {"scale", {0, 0}, {0, 0}, {10, 10}, 2, 3, 0, false, {1, 1}, {2, 3}},
        {"rotation is clockwise", {0, 0}, {0, 0}, {10, 10}, 1, 1, 90, false, {1, 0}, {0, -1}},
        {"rotation about anchor", {50, 50}, {0.5f, 0.5f}, {10, 10}, 1, 1, 180, false, {10, 10}, {45, 45}},
    };
    for (const Row& r : rows) {
        Node* n = Node::create();
        n->setContentSize(r.size);
        n->setAnchorPoint(r.anchor);
        n->setIgnoreAnchorPointForPosition(r.ignoreAnchor);
        n->setPosition(r.position);
        n->setScale(r.scaleX, r.scaleY);
        n->setRotation(r.rotation);
        Vec2 w = n->convertToWorldSpace(r.local);
        EXPECT_NEAR(w.x, r.world.x, 1e-3) << r.name;
        EXPECT_NEAR(w.y, r.world.y, 1e-3) << r.name;
        // The way back must undo the way out, for scaled and rotated nodes too.
        Vec2 back = n->convertToNodeSpace(w);
        EXPECT_NEAR(back.x, r.local.x, 1e-3) << r.name;
        EXPECT_NEAR(back.y, r.local.y, 1e-3) << r.name;
    }
}

TEST_F(NodeTest, NestedTransformsAndBoundingBox) {
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2.0f);
    Node* child = Node::create();
    child->setContentSize(Size(10, 20));
    child->setPosition(5, 5);
    parent->addChild(child);
    // (10, 20) plus the child's (5, 5) is (15, 25); the parent doubles it to (30, 50) and adds
    // (100, 100).
    Vec2 w = child->convertToWorldSpace(Vec2(10, 20));
    EXPECT_FLOAT_EQ(w.x, 130);
    EXPECT_FLOAT_EQ(w.y, 150);
    // The box is in the parent's space, so the parent's scale of 2 does not appear in it.
    Rect bb = child->getBoundingBox();
    EXPECT_FLOAT_EQ(bb.origin.x, 5);
    EXPECT_FLOAT_EQ(bb.size.height, 20);
    child->setRotation(90);
    bb = child->getBoundingBox();
    // A quarter turn swaps the sides of the 10 x 20 box.
    EXPECT_NEAR(bb.size.width, 20, 1e-4);
    EXPECT_NEAR(bb.size.height, 10, 1e-4);
    // World scale and rotation combine the node's own with its parent's: 1 x 2 and 90 + 0.
    EXPECT_FLOAT_EQ(child->getWorldScale().x, 2.0f);
    EXPECT_FLOAT_EQ(child->getWorldRotation(), 90.0f);
    Vec2 ar = child->convertToNodeSpaceAR(child->convertToWorldSpace(Vec2(0, 0)));
    EXPECT_NEAR(ar.x, 0, 1e-4);
}

TEST_F(NodeTest, RotationSetsBothSkews) {
    Node* n = Node::create();
    n->setRotation(30);
    EXPECT_FLOAT_EQ(n->getRotationSkewX(), 30);
    EXPECT_FLOAT_EQ(n->getRotationSkewY(), 30);
    n->setRotationSkewY(10);
    // getRotation reads the X value, so changing only the Y skew leaves it at 30.
    EXPECT_FLOAT_EQ(n->getRotation(), 30);
}

TEST_F(NodeTest, LayersIgnoreTheirAnchorAndFillTheView) {
    Layer* l = Layer::create();
    EXPECT_TRUE(l->isIgnoreAnchorPointForPosition());
    // A layer starts as large as the view the tests run with.
    EXPECT_EQ(l->getContentSize(), Size(1363, 768));
    EXPECT_TRUE(scene()->isIgnoreAnchorPointForPosition());
}

TEST_F(NodeTest, OpacityAndColourCascadeWhenEnabled) {
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);  // the child does not cascade
    child->setCascadeOpacityEnabled(true);
    // Turning cascading on takes effect at once, without setting the opacity again.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 128);
    child->setOpacity(128);
    // Opacities multiply as fractions of 255: 128 x 128 / 255 is about 64.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
    parent->setCascadeOpacityEnabled(false);
    // With the parent no longer passing its opacity on, the child is back to its own 128.
    EXPECT_EQ(child->getDisplayedOpacity(), 128);

    parent->setCascadeColorEnabled(true);
    parent->setColor(Color3B(255, 0, 128));
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 128));
    Node* late = Node::create();
    parent->addChild(late);
    // A child added later takes on the parent's colour when it is added.
    EXPECT_EQ(late->getDisplayedColor(), Color3B(255, 0, 128));
}

TEST_F(NodeTest, VisibilityInAllParents) {
    Node* a = Node::create();
    Node* b = Node::create();
    a->addChild(b);
    EXPECT_TRUE(b->isVisibleInAllParents());
    a->setVisible(false);
    EXPECT_FALSE(b->isVisibleInAllParents());
    // isVisible is the node's own flag and says nothing about its parents.
    EXPECT_TRUE(b->isVisible());
}

TEST_F(NodeTest, RemovingAllChildrenFromAChildsExitIsSafe) {
    class Remover : public Node {
    public:
        void onExit() override {
            Node::onExit();
            // Removes a sibling while removeAllChildren is still at work, so the list of children
            // changes underneath it. The parent is checked because a node may exit when it has
            // none.
            if (getParent()) getParent()->removeChildByTag(2);
        }
    };
    Node* parent = Node::create();
    scene()->addChild(parent);
    // Built by hand because create() would give a plain Node; autorelease() then leaves the parent
    // as its owner.
    auto* r = new Remover();
    r->autorelease();
    parent->addChild(r, 0, 1);
    parent->addChild(Node::create(), 0, 2);
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(NodeTest, TransformUpdatedFlagClearsOnVisit) {
    Node* n = Node::create();
    scene()->addChild(n);
    stepFrames(1);
    // Drawing visits the tree, and the visit is what clears the flag; setting a position raises it
    // again until the next draw.
    Director::getInstance()->drawScene();
    EXPECT_FALSE(n->isTransformUpdated());
    n->setPosition(3, 4);
    EXPECT_TRUE(n->isTransformUpdated());
    Director::getInstance()->drawScene();
    EXPECT_FALSE(n->isTransformUpdated());
}
