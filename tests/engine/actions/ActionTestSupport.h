#pragma once
#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/2d/Node.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionProgress.h"
#include "engine/actions/ActionTween.h"

namespace actiontest {

// A node that shows a percentage, takes tweens and can be flipped, as the
// progress timer and the sprite will.
class TestNode : public engine::Node,
                 public engine::Progressable,
                 public engine::ActionTweenDelegate,
                 public engine::Flippable {
public:
    static TestNode* create() {
        auto* n = new TestNode();
        n->init();
        n->autorelease();
        return n;
    }
    void setPercentage(float p) override { percentage = p; }
    float getPercentage() const override { return percentage; }
    void updateTweenAction(float value, const std::string& key) override {
        tweenKey = key;
        tweenValue = value;
    }
    void setFlippedX(bool f) override { flippedX = f; }
    void setFlippedY(bool f) override { flippedY = f; }

    float percentage = 0.0f;
    std::string tweenKey;
    float tweenValue = 0.0f;
    bool flippedX = false;
    bool flippedY = false;
};

// An instant step of game code that overrides only the performed step: it
// has no copy and no reverse.
class CountingInstant : public engine::ActionInstant {
public:
    static CountingInstant* create(int* count) {
        auto* a = new CountingInstant();
        a->_count = count;
        a->autorelease();
        return a;
    }
    void update(float) override { ++*_count; }

private:
    int* _count = nullptr;
};

// A fixture whose scene holds one node (a TestNode) at the origin.
class ActionTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        node = TestNode::create();
        scene()->addChild(node);
    }
    void TearDown() override {
        EngineTest::TearDown();
        for (engine::Ref* r : _kept) r->release();
    }

    // Actions not yet run are autoreleased at the end of the frame; tests that
    // keep one across frames hold it here.
    template <class T>
    T* keep(T* object) {
        object->retain();
        _kept.push_back(object);
        return object;
    }

    // Runs `action` on `target` and steps the frame whose tick counts no time,
    // so that afterwards step(s) means "s seconds into the action".
    engine::Action* start(engine::Action* action, engine::Node* target = nullptr) {
        (target ? target : node)->runAction(action);
        stepFrames(1);
        return action;
    }

    TestNode* node = nullptr;

private:
    std::vector<engine::Ref*> _kept;
};

}  // namespace actiontest
