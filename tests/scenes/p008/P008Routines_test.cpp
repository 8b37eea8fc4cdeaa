// The spa's particle routine and its one-slide finger hint.
#include <gtest/gtest.h>

#include <string>

#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "framework/nodes/KivSprite.h"
#include "scenes/MyTipHelper.h"
#include "scenes/YorUtils.h"
#include "tests/app/AppTestSupport.h"

namespace {

using engine::Node;
using engine::Vec2;

// The parent node hangs in the running scene so that actions and particles on it advance with the
// stepped clock. Its size of 300 by 200 is what the expected particle position depends on.
class SpaRoutinesTest : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_FALSE(generatedPack("assets/recipes", false).empty()) << "no asset pack";
        _parent = Node::create();
        _parent->setContentSize(engine::Size(300, 200));
        engine::Director::getInstance()->getRunningScene()->addChild(_parent);
    }
    void TearDown() override {
        // The pointer is still null when the asset check ended SetUp early, since TearDown runs
        // even then.
        if (_parent) _parent->removeFromParent();
        AppTest::TearDown();
    }
    Node* _parent = nullptr;
};

TEST_F(SpaRoutinesTest, AParticleNameWithOrWithoutFolderAndExtensionNamesOneFile) {
    const char* names[] = {"clean", "clean.plist", "particles/clean", "particles/clean.plist"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        engine::ParticleSystem* p = YorUtils::playParticle(name, _parent, 7);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getPlistFile(), "particles/clean.plist");
        EXPECT_EQ(p->getParent(), _parent);
        EXPECT_EQ(p->getLocalZOrder(), 7);
        // The centre of the 300 by 200 parent would be (150, 100).
        EXPECT_EQ(p->getPosition(), Vec2(65, 190)) << "near the top-left corner, not centred";
        EXPECT_TRUE(p->isAutoRemoveOnFinish());
    }
}

// Each of the three failures gives null, and the last check makes sure that none of them left a
// node behind in the parent.
TEST_F(SpaRoutinesTest, AParticleNeedsANameAParentAndItsFile) {
    EXPECT_EQ(YorUtils::playParticle(nullptr, _parent, 0), nullptr);
    EXPECT_EQ(YorUtils::playParticle("clean", nullptr, 0), nullptr);
    EXPECT_EQ(YorUtils::playParticle("no_such_effect", _parent, 0), nullptr);
    EXPECT_TRUE(_parent->getChildren().empty());
}

TEST_F(SpaRoutinesTest, TheFingerSlidesOncePerCycleWithoutTurning) {
    const Vec2 from(20, 20), to(20, 220);  // a vertical slide
    KivSprite* finger = MyTipHelper::playFingerDragOnceTip(_parent, from, to, 0.5f, 2, nullptr, 0.0f, 0.5f);
    ASSERT_NE(finger, nullptr);
    EXPECT_EQ(finger->getName(), MyTipHelper::FINGER_NAME);
    EXPECT_EQ(finger->getAnchorPoint(), Vec2(0.3f, 1.0f));
    EXPECT_EQ(finger->getLocalZOrder(), MyTipHelper::FINGER_Z);
    EXPECT_EQ(finger->getRotation(), 0.0f);
    EXPECT_EQ(finger->getPosition(), from);
    EXPECT_EQ(finger->getOpacity(), 0);
    // The slide of 200 units takes 0.8 s. At the same speed 1000 units would need 4 s, but the
    // time given is 1.5 s, so long slides run faster.
    EXPECT_FLOAT_EQ(MyTipHelper::autoMoveTime(from, to), 0.8f);
    EXPECT_FLOAT_EQ(MyTipHelper::autoMoveTime(Vec2(0, 0), Vec2(1000, 0)), 1.5f);
    // Still 0.05 s short of the half second of delay.
    stepFor(0.45f);
    EXPECT_EQ(finger->getPosition(), from) << "waits out the delay";
    // The clock now stands at 1.45 s, which covers the 0.5 s delay and the 0.8 s slide with 0.15 s
    // for what surrounds them.
    stepFor(0.1f + 0.1f + 0.8f);
    EXPECT_NEAR(finger->getPosition().y, to.y, 4.0f) << "at the end of the slide";
    stepFor(0.1f + 0.2f);
    EXPECT_EQ(finger->getPosition(), from) << "jumped back";
    // The action is still there at 1.75 s because the second of the two cycles is due. By 3.55 s
    // it must be gone.
    EXPECT_NE(finger->getActionByTag(MyTipHelper::TAG_DRAG_ONCE), nullptr);
    stepFor(0.3f + 1.5f);
    EXPECT_EQ(finger->getActionByTag(MyTipHelper::TAG_DRAG_ONCE), nullptr) << "two cycles, then done";
}

TEST_F(SpaRoutinesTest, ASecondHintReusesTheFingerAndRestartsAtItsOwnStart) {
    int cycles = 0;
    KivSprite* first = MyTipHelper::playFingerDragOnceTip(_parent, Vec2(0, 0), Vec2(200, 0), 0.0f, 1,
                                                          [&cycles] { ++cycles; }, 1.0f, 0.0f);
    stepFor(0.6f);
    EXPECT_EQ(cycles, 1);
    // Another action of the finger is not the hint's: it keeps running.
    first->runAction(engine::RotateTo::create(5.0f, 30.0f));
    // The rotation started above has a different tag, so it shows whether a restart stops the hint
    // alone or everything on the finger. After 0.6 s of its 5 s it should have turned about 3.6
    // degrees.
    KivSprite* second = MyTipHelper::playFingerDragOnceTip(_parent, Vec2(50, 50), Vec2(50, 150), 0.0f, 1, nullptr,
                                                           1.0f, 0.0f);
    EXPECT_EQ(second, first);
    EXPECT_EQ(_parent->getChildrenCount(), 1u);
    EXPECT_EQ(second->getPosition(), Vec2(50, 50));
    stepFor(0.6f);
    // The new slide is vertical, so a change in x could come only from the old horizontal one.
    EXPECT_EQ(second->getPosition().x, 50.0f) << "the first slide is stopped";
    EXPECT_GT(second->getRotation(), 0.0f);
}

}  // namespace
