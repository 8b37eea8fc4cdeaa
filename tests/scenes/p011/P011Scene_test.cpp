// The batter and pouring steps played on scenes built from the generated pack: the
// butter, the foods in any order, the mixer, the oil, the four pours and the switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Loading.h"
#include "engine/base/Log.h"
#include "framework/nodes/KivButton.h"
#include "toolkit/HuxActionHelper.h"
#include <map>
#include "tests/scenes/p011/P011TestSupport.h"

using engine::Node;
using engine::Vec2;

namespace {

class P011Scene : public p011test::PancakeTest {
protected:
    // Smears are numbered from 1, unlike the opacity array of the rules. The sprite is looked up
    // in the layout on each call, so the scene must still be open.
    static int smear(P011* scene, int n) {
        return scene->sceneJson->getSubSprite(KivUtils::stringAddInt("bowl_butter_", n, 1).c_str())->getOpacity();
    }
    static bool logged(const std::string& text) {
        for (const std::string& line : engine::Log::captured())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
};

// Forty strokes of 150 points straight up or down add no horizontal travel, so the distance and
// the smears stay at 0, and the butter keeps its saved place on both axes.
TEST_F(P011Scene, AVerticalStrokeNeverAdvancesTheButter) {
    P011* scene = openBatter();
    const Vec2 saved = scene->m_pButter->getSavedPosition();
    rub(scene, 0.0f, 150.0f, 40);
    EXPECT_FLOAT_EQ(scene->m_fRubDistance, 0.0f);
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(smear(scene, n), 0) << n;
    EXPECT_FLOAT_EQ(scene->m_pButter->getPositionY(), saved.y);
    EXPECT_FLOAT_EQ(scene->m_pButter->getPositionX(), saved.x);
}

TEST_F(P011Scene, TheButterSlidesInItsRangeAndIsFinishedOnTheEleventhStep) {
    P011* scene = openBatter();
    KivSprite* butter = scene->m_pButter;
    const Vec2 saved = butter->getSavedPosition();
    // Kept from before the first step, because the shrink is checked as a difference from the
    // starting scale.
    const float scale = butter->getScaleX();
    // Five strokes of 200 points to the right: 1000 is not over, so no step yet; the butter stops at +300.
    touchBegin(0, centre(butter));
    driver().stepFrames(1);
    for (int i = 1; i <= 5; ++i) {
        // The butter moves under the finger, so its slide so far is subtracted to get back to the
        // starting centre. The finger thus goes to 200, 400 and on to 1000 points from there,
        // while the butter stops at 300.
        touchMove(0, centre(butter) + Vec2(0, 0) + Vec2(200.0f * i, 0) - Vec2(butter->getPositionX() - saved.x, 0));
        driver().stepFrames(1);
        EXPECT_GE(butter->getPositionX(), saved.x);
        EXPECT_LE(butter->getPositionX(), saved.x + P011::BUTTER_SLIDE);
        EXPECT_FLOAT_EQ(butter->getPositionY(), saved.y);
    }
    touchEnd(0, centre(butter));
    driver().stepFrames(1);
    EXPECT_FLOAT_EQ(butter->getPositionX(), saved.x + P011::BUTTER_SLIDE);
    EXPECT_EQ(smear(scene, 1), 0);

    // Five strokes make exactly 1000, which is not over, so a step takes six. Eleven steps need at
    // most 66 strokes, and 80 leave some to spare.
    rub(scene, 200.0f, 0.0f, 80);
    EXPECT_FALSE(butter->isEnabled());
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(smear(scene, n), 255) << n;
    EXPECT_NEAR(butter->getScaleX(), scale - 0.24f, 1e-4f);
    // The butter is disabled as soon as the last step is done, but the scene's pointer is cleared
    // later, so the test waits for it before looking at the tree.
    ASSERT_TRUE(driver().stepUntil([scene] { return scene->m_pButter == nullptr; }, "the butter gone", 3.0f));
    driver().step(1.5f);
    // The holder and the butter are out of the tree and out of the layout's name table.
    EXPECT_EQ(butter->getParent(), nullptr);
    EXPECT_EQ(scene->sceneJson->getSubNodeIndexByKey("butter"), -1);
    EXPECT_EQ(scene->sceneJson->getSubNodeIndexByKey("tool"), -1);
    EXPECT_TRUE(scenetest::SceneTest::errorLines().empty());
}

// Two orders are played, with the egg last in one and first in the other, so no food may depend on
// another being in the bowl already.
TEST_F(P011Scene, TheFoodsPourInAnyOrderAndTheMixerGetsReady) {
    const std::vector<std::vector<std::string>> orders{{"milk", "egg", "flour"}, {"egg", "flour", "milk"}};
    const std::map<std::string, std::string> fills{{"flour", "bowl_flour"}, {"milk", "bowl_milk"}, {"egg", "bowl_egg"}};
    for (const auto& order : orders) {
        SCOPED_TRACE(order.front());
        P011* scene = openBatter();
        finishButter(scene);
        ASSERT_EQ(scene->m_vecFoods.size(), 3u);
        for (const std::string& food : order) {
            pour(scene, food);
            // A fatal assertion inside a helper ends only that helper, so the test has to stop
            // itself here before it uses a scene in the wrong state.
            if (HasFatalFailure()) return;
            EXPECT_EQ(scene->sceneJson->getSubNodeIndexByKey(food.c_str()), -1) << food;
            Node* fill = scene->sceneJson->getSubNode(fills.at(food).c_str());
            ASSERT_TRUE(driver().stepUntil([fill] { return fill->isVisible() && fill->getOpacity() == 255; },
                                           "the " + food + " in the bowl", 3.0f));
            // The foods still waiting were locked during the pour and must be free again, or the
            // child could not go on.
            for (Node* left : scene->m_vecFoods) EXPECT_TRUE(KivBase::convertToKivBase(left)->isEnabled());
        }
        ASSERT_TRUE(driver().stepUntil([scene] { return scene->sceneJson->getSubLayer("mixtouchlayer")->isEnabled(); },
                                       "the mixer area", 3.0f));
        // The plain bowl gives way to the animated one together with the beater, so the two bowls
        // must not be visible at once.
        EXPECT_FALSE(scene->m_pBigBowl->isVisible());
        EXPECT_TRUE(scene->m_pBowlSpine->isVisible());
        EXPECT_TRUE(scene->m_pMixer->isVisible());
        // The next order opens a new scene, so this one is taken out of the tree and its reference
        // given up first. The pointer is cleared so that nothing reaches the released scene.
        _scene->removeFromParent();
        _scene->release();
        _scene = nullptr;
    }
}

TEST_F(P011Scene, AFoodLetGoOutsideFliesBackAndAPourLocksTheOthers) {
    P011* scene = openBatter();
    finishButter(scene);
    Node* flour = scene->sceneJson->getSubNode("flour");
    KivBase* flourBase = KivBase::convertToKivBase(flour);
    // Let go at a point away from the bowl, so the food must return to its saved position and stay
    // in the list of foods still to pour.
    carry(world(flour), Vec2(900, 650));
    ASSERT_TRUE(driver().stepUntil([flour, flourBase] { return flour->getPosition().distance(flourBase->getSavedPosition()) < 1; },
                                   "the flour back in its place", 2.0f));
    EXPECT_EQ(scene->m_vecFoods.size(), 3u);

    Node* milk = scene->sceneJson->getSubNode("milk");
    // The last argument keeps the finger down at the end of the path, so the release is a separate
    // step and the lock can be checked two frames after it.
    carry(world(milk), world(scene->m_pBigBowl), 12, false);
    touchEnd(0, world(scene->m_pBigBowl));
    driver().stepFrames(2);
    EXPECT_FALSE(flourBase->isEnabled());
    // A touch on the flour now is refused: it does not move.
    const Vec2 before = flour->getPosition();
    carry(world(flour), Vec2(700, 650));
    EXPECT_LT(flour->getPosition().distance(before), 1.0f);
    // The food leaves the list when its pour is over, and by then the lock on the flour must be
    // lifted.
    ASSERT_TRUE(driver().stepUntil([scene] { return scene->m_vecFoods.size() == 2; }, "the milk poured", 8.0f));
    EXPECT_TRUE(flourBase->isEnabled());
}

TEST_F(P011Scene, TheMixerStartsOnTheFirstMoveInsideItsAreaThenSceneEighteenFollows) {
    P011* scene = openBatter();
    finishButter(scene);
    for (const char* food : {"flour", "milk", "egg"}) {
        pour(scene, food);
        if (HasFatalFailure()) return;
    }
    KivLayer* area = scene->sceneJson->getSubLayer("mixtouchlayer");
    ASSERT_TRUE(driver().stepUntil([area] { return area->isEnabled(); }, "the mixer area", 3.0f));
    // A touch without a move only makes the arrow blink again.
    touchBegin(0, centre(area));
    driver().stepFrames(2);
    // The arrow hides while the finger is down and blinks again after the release, since no move
    // has started the mixer.
    EXPECT_FALSE(scene->m_pArrow->isVisible());
    touchEnd(0, centre(area));
    driver().stepFrames(2);
    EXPECT_FALSE(scene->m_bMixing);
    EXPECT_NE(scene->m_pArrow->getActionByTag(HuxActionHelper::TAG_BLINK_FOREVER), nullptr);

    startMixer(scene);
    EXPECT_TRUE(scene->m_bMixing);
    // The area is switched off once the mixer runs, so a second touch cannot start it again.
    EXPECT_FALSE(area->isEnabled());
    const Vec2 start = scene->m_pMixer->getPosition();
    driver().step(1.0f);
    EXPECT_GT(scene->m_pMixer->getPosition().distance(start), 1.0f) << "the beater runs along its path";
    EXPECT_TRUE(Common::sound.isPlaying("P011:021"));
    // aniMix lasts 3 s; 2.5 s after its end the chain goes on.
    driver().step(2.2f);
    EXPECT_FALSE(Loading::s_isLoading);
    ASSERT_TRUE(driver().waitScene("P011Pancake2", 8.0f)) << driver().lastError();
    EXPECT_FALSE(Common::sound.isPlaying("P011:021"));
    // Another scene runs by now, so the test gives up its own reference to the batter scene and
    // clears the pointer.
    _scene->release();
    _scene = nullptr;
}

// ---------------------------------------------------------------- the pouring step

TEST_F(P011Scene, TheBottlePoursAtMostOncePerAnimationAndTheFourthOilsThePan) {
    // The oil film's opacity counts the pours: 60, 120, 180, then full. The switch must stay off
    // all through the oiling, as there is nothing to cook yet.
    P011_002* scene = openPouring();
    KivLayer* bottle = scene->m_pOilBottle;
    const Vec2 pan = centre(scene->m_pPanArea);
    EXPECT_FALSE(scene->m_pSwitch->isEnabled());
    carry(world(bottle), pan, 12, false);
    EXPECT_EQ(scene->m_pPanOil->getOpacity(), 60);  // the first pour of the run at once
    hold(pan, 0.6f);
    EXPECT_EQ(scene->m_pPanOil->getOpacity(), 60);  // aniPerfume lasts 0.8 s
    // Together with the 0.6 s before, the bottle has been held for 1.0 s, past the 0.8 s of one
    // run, so the second pour has come and the third has not.
    hold(pan, 0.4f);
    EXPECT_EQ(scene->m_pPanOil->getOpacity(), 120);
    touchEnd(0, pan);
    driver().step(1.0f);
    // Away and back: the oil stays.
    // Back in its place, floating up to 15 points above it.
    EXPECT_FLOAT_EQ(bottle->getPositionX(), bottle->getSavedPosition().x);
    EXPECT_NEAR(bottle->getPositionY(), bottle->getSavedPosition().y + 7.5f, 7.6f);
    EXPECT_EQ(scene->m_pPanOil->getOpacity(), 120);
    // A new visit pours at once and goes on from 120, so letting go between pours loses nothing.
    carry(world(bottle), pan, 12, false);
    EXPECT_EQ(scene->m_pPanOil->getOpacity(), 180);
    EXPECT_EQ(scene->m_pStarProgress->getLitCount(), 0);
    // Another 0.9 s covers one more run, which brings the fourth pour, the first star and the end
    // of the bottle's use.
    hold(pan, 0.9f);
    touchEnd(0, pan);
    driver().stepFrames(1);
    EXPECT_EQ(scene->m_pStarProgress->getLitCount(), 1);
    EXPECT_FALSE(bottle->isEnabled());
    ASSERT_TRUE(driver().stepUntil([scene] { return scene->m_pBigBowl->isEnabled(); }, "the batter bowl", 4.0f));
    EXPECT_EQ(scene->m_pPanOil->getOpacity(), 0);  // the film has faded
}

TEST_F(P011Scene, EachPlaceTakesOnePourThenTheSwitchCooksAndSceneNineteenIsAsked) {
    P011_002* scene = openPouring();
    oilThePan(scene);
    if (HasFatalFailure()) return;
    KivLayer* bowl = scene->m_pBigBowl;

    // Let go away from every place: back home, nothing poured.
    carry(world(bowl), Vec2(1000, 650));
    // Long enough for the flight home. The height is checked as a range, because the bowl then
    // floats between 0 and 15 points above its place: 7.5 plus or minus 7.6 covers it.
    driver().step(0.7f);
    EXPECT_FLOAT_EQ(bowl->getPositionX(), bowl->getSavedPosition().x);
    EXPECT_NEAR(bowl->getPositionY(), bowl->getSavedPosition().y + 7.5f, 7.6f);
    EXPECT_EQ(circleStates(scene), (std::vector<int>{0, 0, 0, 0}));

    // The bowl let go at a place plus an offset.
    struct Step {
        // An index from 0 into the circles, in the same order as the states.
        int place;
        Vec2 offset;
        std::vector<int> states;
        size_t batter;
    } steps[] = {
        {1, {0, 0}, {0, 1, 0, 0}, 1},
        {1, {60, 100}, {0, 1, 0, 0}, 1},  // a poured place never takes a second pour
        {3, {0, 0}, {0, 1, 0, 1}, 2},
        {0, {0, 0}, {1, 1, 0, 1}, 3},
    };
    for (const Step& s : steps) {
        // The offset of 60 and 100 is about 117 points from the place, well within the reach of
        // 170, so the second case is refused because the place is taken and not because the bowl
        // is too far away.
        pourOn(scene, s.place, s.offset);
        if (HasFatalFailure()) return;
        EXPECT_EQ(circleStates(scene), s.states) << "place " << s.place;
        EXPECT_EQ(scene->m_vecPanCakes.size(), s.batter) << "place " << s.place;
        EXPECT_FALSE(scene->m_pSwitch->isEnabled());
    }
    // Four releases but three pours: the refused one is not counted.
    EXPECT_EQ(scene->m_iPourCount, 3u);
    pourOn(scene, 2);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(scene->bowlCircleFinish());
    for (KivSprite* cake : scene->m_vecPanCakes) EXPECT_EQ(cake->getOpacity(), 255);
    ASSERT_TRUE(driver().stepUntil([scene] { return scene->m_pSwitch->isEnabled(); }, "the switch", 3.0f));
    // With no free place left the hint has no target, and null is the answer instead of another
    // draw.
    EXPECT_EQ(scene->randomCircle(scene->m_vecCircles[0]), nullptr);

    // Taken before the switch is pressed, so that the cooked pancakes can be seen as new children
    // of the layout.
    const size_t children = scene->sceneJson->getChildrenCount();
    engine::Log::clearCaptured();
    driver().tapAt(centre(scene->m_pSwitch));
    driver().stepFrames(2);
    EXPECT_FALSE(scene->m_pSwitch->isEnabled());
    // The home button is locked from the press until the scene change, so the child cannot leave
    // while the timed steps run.
    EXPECT_FALSE(scene->homeButton->isEnabled());
    EXPECT_EQ(scene->m_pSwitch->getSpriteFileName(), P011_002::SWITCH_ON_PICTURE);
    EXPECT_TRUE(Common::sound.isPlaying("P011:024"));
    driver().step(2.05f);
    EXPECT_EQ(scene->m_pStarProgress->getLitCount(), 2);
    int cooked = 0;
    // The cooked pancakes are found by picture and full opacity, one for each of the four places,
    // so one that is still fading in would not count.
    for (Node* child : scene->sceneJson->getChildren()) {
        auto* sprite = dynamic_cast<KivSprite*>(child);
        if (sprite != nullptr && sprite->getSpriteFileName() == P011_002::PANCAKE_PICTURE && sprite->getOpacity() == 255)
            ++cooked;
    }
    EXPECT_EQ(cooked, 4);
    EXPECT_GE(scene->sceneJson->getChildrenCount(), children + 4);
    // About 4.1 s after the press: the cooking sound has stopped, and the change at 5.5 s is still
    // to come. The next 1.6 s go past it.
    driver().step(2.0f);
    EXPECT_FALSE(Common::sound.isPlaying("P011:024"));
    EXPECT_FALSE(Loading::s_isLoading);
    driver().step(1.6f);
    // 5.5 s after the press: the change to the catching step.
    EXPECT_TRUE(Loading::s_isLoading);
    EXPECT_FALSE(scene->homeButton->isEnabled());
}

TEST_F(P011Scene, TheBowlHintPicksOnlyFreePlaces) {
    P011_002* scene = openPouring();
    auto& circles = scene->m_vecCircles;
    ASSERT_EQ(circles.size(), 4u);
    // Setting the tag by hand marks a place as taken without playing a pour. Place 2 stays free,
    // so it must be the answer whichever circle is drawn, itself included.
    circles[0]->setUserTag(1);
    circles[1]->setUserTag(1);
    circles[3]->setUserTag(1);
    for (KivSprite* drawn : circles) EXPECT_EQ(scene->randomCircle(drawn), circles[2]);
    circles[2]->setUserTag(1);
    for (KivSprite* drawn : circles) EXPECT_EQ(scene->randomCircle(drawn), nullptr);
}

}  // namespace
