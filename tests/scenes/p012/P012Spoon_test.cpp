// The spoon stage of the pumpkin scene: tools arriving, scoops from the pumpkin, portions
// into the dish, the tip, the spoon going back, and the hand-over to the cutting.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/2d/Sprite.h"
#include "framework/nodes/KivSprite.h"
#include "tests/scenes/p012/P012TestSupport.h"
#include "toolkit/HuxActionHelper.h"

using engine::Node;
using engine::Vec2;

namespace {

using p012test::P012Test;

// Fixture for the spoon stage, which steers by feedback: each frame it measures how far a chosen
// point of the spoon is from its target and moves the finger by that gap. The tests read
// m_iSpoonState as 0 for an empty spoon, 1 for one carrying a scoop and 2 once the third portion
// is in. All strokes made here use touch id 7, so a held touch must be ended with the same id.
class P012SpoonTest : public P012Test {
protected:
    // Picks the spoon up and steers it, as a player does, until its scooping point lies on
    // `world`; the finger stays down with `hold`.
    void spoonTo(const Vec2& world, bool hold = false) {
        steerSpoon([this] { return worldOf(node("spoon_touch_layer")); }, world, hold);
    }
    // The same, until the point `part` gives (a point of the spoon) lies on `world`.
    void steerSpoon(const std::function<Vec2()>& part, const Vec2& world, bool hold = false) {
        // The grip is the spoon's current world position, so a new pick-up works wherever the
        // spoon is at that moment.
        Vec2 finger = worldOf(_scene->m_pSpoon);
        touchBegin(7, finger);
        frame();
        // At most 240 frames, and running out of them raises no failure here; the state checks in
        // the tests show whether the spoon got there.
        for (int i = 0; i < 240; ++i) {
            // Measured afresh each frame from the spoon itself, so the distance between the finger
            // and the steered point need not be known.
            const Vec2 gap = world - part();
            if (gap.length() < 2.0f) break;
            // A step is capped at 20 px. If the spoon follows the finger exactly, a gap of 50 px
            // is closed in steps of 20, 20 and 10.
            finger += gap.length() > 20.0f ? gap * (20.0f / gap.length()) : gap;
            touchMove(7, finger);
            frame();
        }
        // The spoon is tested where it is before each move: a last wiggle on the spot.
        for (int i = 0; i < 4; ++i) {
            // The offsets run 1, 0, 1, 0, so the last move ends exactly on the finger's resting
            // point.
            touchMove(7, finger + Vec2(i % 2 ? 0.0f : 1.0f, 0.0f));
            frame();
        }
        _finger = finger;
        if (!hold) {
            touchEnd(7, finger);
            frame();
        }
    }
    // Where the last steering ended. A test that passed `hold` needs it to move or lift the finger
    // from the same spot.
    Vec2 _finger;
    Vec2 pumpkinCentre() const { return worldOf(node("pumpking")); }
    Vec2 dishCentre() const { return worldOf(node("dish")); }
    std::string insidePicture() const {
        auto* inside = dynamic_cast<KivSprite*>(node("pumpking_inside"));
        return inside ? inside->getSpriteFileName() : "";
    }
    // A portion whose node is missing counts as not shown.
    bool portionShown(int i) const {
        const std::string name = KivUtils::stringAddInt("pumpking_inside_dish", i, 3);
        Node* portion = node(name.c_str());
        return portion && portion->isVisible();
    }
    void scoopAndDeliver() {
        spoonTo(pumpkinCentre());
        stepFor(0.7f);
        spoonTo(dishCentre());
        stepFor(0.8f);
    }
};

// Builds the scene by hand instead of with makeScene(), because the state before beginAnimation()
// is checked too.
TEST_F(P012SpoonTest, ToolsArriveAtTheirLayoutPlacesAndTheSpoonTakesTouches) {
    _scene = p012test::BareP012::make();
    _scene->retain();
    engine::Director::getInstance()->getRunningScene()->addChild(_scene);
    frame();
    // Must stop the test on failure, since the loop below indexes four entries.
    ASSERT_EQ(_scene->m_vecTools.size(), 4u);
    const char* order[] = {"caiban", "pumpking", "dish", "spoon"};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(_scene->m_vecTools[i], node(order[i])) << order[i];
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(portionShown(i));
    EXPECT_FALSE(node("pumpking_inside_spoon")->isVisible());
    EXPECT_FALSE(_scene->m_pSpoon->isEnabled());
    // Out of sight before they come in.
    for (Node* tool : _scene->m_vecTools) {
        const engine::Rect box = static_cast<KivSprite*>(tool)->getContentRectInWorld();
        EXPECT_FALSE(box.intersectsRect(_scene->visibleRect)) << tool->getName();
    }
    _scene->beginAnimation();
    // The arrival is bracketed: not enabled after 2.4 s, enabled by about 2.7 s.
    stepFor(2.4f);
    EXPECT_FALSE(_scene->m_pSpoon->isEnabled()) << "the spoon is enabled once it has arrived";
    stepFor(0.3f);
    EXPECT_TRUE(_scene->m_pSpoon->isEnabled());
    for (Node* tool : _scene->m_vecTools) {
        KivBase* base = KivBase::convertToKivBase(tool);
        // The spoon is left out because it is already floating, so its position need not match the
        // saved one.
        if (tool != _scene->m_pSpoon) {
            EXPECT_LT(tool->getPosition().distance(base->getSavedPosition()), 0.5f);
        }
    }
    EXPECT_NE(_scene->m_pSpoon->getActionByTag(HuxActionHelper::TAG_SUSPEN), nullptr) << "the spoon floats";
    EXPECT_NE(_scene->getActionByTag(P012::SPOON_TIP_TAG), nullptr) << "the tip is pending";
    EXPECT_TRUE(played("Common:003"));
}

TEST_F(P012SpoonTest, ThreeScoopsFillTheDishAndHandOverToTheCutting) {
    makeScene();
    const char* pictures[] = {"game/03_minigame/p012/pumpking_inside002.png",
                              "game/03_minigame/p012/pumpking_inside003.png",
                              "game/03_minigame/p012/pumpking_inside004.png"};
    for (int scoop = 1; scoop <= 3; ++scoop) {
        // Held down so that the scoop is checked before a release can send the spoon back.
        spoonTo(pumpkinCentre(), true);
        ASSERT_EQ(_scene->m_iSpoonState, 1) << "scoop " << scoop;
        // The count starts at 1 and goes up when flesh is taken, not when it is delivered: it
        // reads 2, 3 and 4 here.
        EXPECT_EQ(_scene->m_iScoopCount, scoop + 1);
        EXPECT_TRUE(node("pumpking_inside_spoon")->isVisible());
        EXPECT_EQ(insidePicture(), pictures[scoop - 1]);
        EXPECT_EQ(node("pumpking_inside")->isVisible(), scoop < 3) << "after three scoops no flesh is left";
        EXPECT_TRUE(played("P012:006"));
        // Still holding: on to the dish.
        touchEnd(7, _finger);
        frame();
        // Time for the released spoon to return to its place, which takes no more than 0.55 s,
        // before it is picked up again.
        stepFor(0.6f);
        spoonTo(dishCentre(), true);
        EXPECT_NE(node("pumpking_inside_spoon")->getActionByTag(P012::SCOOP_FADE_TAG), nullptr);
        EXPECT_FALSE(portionShown(scoop)) << "the portion shows once the scoop has faded";
        stepFor(0.6f);
        EXPECT_TRUE(portionShown(scoop));
        EXPECT_TRUE(played("P012:007"));
        // The third round skips the release on purpose; the steps after the loop need a finger
        // that is still down.
        if (scoop < 3) {
            EXPECT_EQ(_scene->m_iSpoonState, 0);
            touchEnd(7, _finger);
            frame();
            stepFor(1.2f);
        }
    }
    // The third portion ends the stage with the finger still down.
    EXPECT_EQ(_scene->m_iSpoonState, 2);
    EXPECT_FALSE(_scene->m_pSpoon->isEnabled());
    const Vec2 spoonAt = worldOf(_scene->m_pSpoon);
    // A drag to the left after the stage has ended must not hold the spoon, which has to leave to
    // the right regardless.
    touchMove(7, spoonAt + Vec2(-200, 0));
    frame();
    touchEnd(7, spoonAt + Vec2(-200, 0));
    stepFor(0.6f);
    EXPECT_GT(worldOf(_scene->m_pSpoon).x, _scene->visibleOrigin.x + _scene->visibleSize.width)
        << "the spoon leaves to the right";
    // Checked on both sides of the hand-over: no pieces layer yet here, but one half a second
    // later.
    EXPECT_EQ(_scene->m_pPiecesLayer, nullptr);
    stepFor(0.5f);
    ASSERT_NE(_scene->m_pPiecesLayer, nullptr) << "the cutting starts a second after the third portion";
    EXPECT_EQ(_scene->pieceCount(), 1);
    EXPECT_TRUE(_scene->sceneJson->isEnabled());
    EXPECT_GT(worldOf(node("dish")).x, _scene->visibleOrigin.x + _scene->visibleSize.width);
    EXPECT_EQ(_scene->m_pWorld->GetBodyCount(), 3) << "the pumpkin, the board and the screen's walls";
}

// Steered by what the player sees: the scoop's picture, the spoon held by its middle as
// the hint shows it (the finger's point), or the far end of its handle.
TEST_F(P012SpoonTest, TheScoopOverTheDishDropsThePulpAndTheHandleAloneDoesNot) {
    enum Part { Scoop, Middle, HandleEnd };
    struct Case {
        const char* part;
        Part which;
        bool drops;
    };
    const Case cases[] = {{"the scoop", Scoop, true}, {"the middle, as the hint moves it", Middle, true},
                          {"the handle's end", HandleEnd, false}};
    for (const Case& c : cases) {
        makeScene();
        spoonTo(pumpkinCentre());
        stepFor(0.7f);
        ASSERT_EQ(_scene->m_iSpoonState, 1) << c.part;
        const Part which = c.which;
        // The full spoon is brought to the dish three times, each time with a different point of
        // it on the dish's centre.
        steerSpoon(
            [this, which] {
                if (which == Scoop) return worldOf(node("pumpking_inside_spoon"));
                if (which == Middle) return worldOf(_scene->m_pSpoon);
                const engine::Size size = _scene->m_pSpoon->getContentSize();
                // 20 px in from the right edge at half height, so the point still lies on the
                // spoon's own rectangle.
                return _scene->m_pSpoon->convertToWorldSpace(Vec2(size.width - 20.0f, size.height / 2));
            },
            dishCentre());
        stepFor(1.0f);
        EXPECT_EQ(portionShown(1), c.drops) << c.part;
        EXPECT_EQ(_scene->m_iSpoonState, c.drops ? 0 : 1) << c.part;
        // Each case gets a fresh scene, so a portion delivered in one cannot show up in the next.
        _scene->removeFromParent();
        _scene->release();
        _scene = nullptr;
        stepFor(0.1f);
    }
}

TEST_F(P012SpoonTest, AScoopFadingIntoTheDishIsDeliveredOnce) {
    makeScene();
    spoonTo(pumpkinCentre());
    stepFor(0.7f);
    spoonTo(dishCentre(), true);
    // Wiggling over the dish while the scoop fades.
    const Vec2 at = _finger;
    // Twenty moves of 10 px to either side while the fade runs; none of them may start a second
    // delivery.
    for (int k = 0; k < 20; ++k) {
        touchMove(7, at + Vec2(k % 2 ? 10.0f : -10.0f, 0.0f));
        frame();
    }
    touchEnd(7, at);
    stepFor(1.0f);
    EXPECT_TRUE(portionShown(1));
    EXPECT_FALSE(portionShown(2));
    EXPECT_EQ(_scene->m_iSpoonState, 0);
    // 2 means one scoop taken, as the count starts at 1.
    EXPECT_EQ(_scene->m_iScoopCount, 2);
}

TEST_F(P012SpoonTest, AReleasedSpoonGoesBackAndTheTipPointsAtTheNextTarget) {
    struct Case {
        const char* name;
        bool scoopFirst;
        int state;
        bool scoopShown;
    };
    const Case cases[] = {
        {"released empty", false, 0, false},
        {"released full", true, 1, true},
    };
    for (const Case& c : cases) {
        makeScene();
        // The saved layout position, in the parent's coordinates like getPosition() below, so the
        // two compare directly.
        const Vec2 home = _scene->m_pSpoon->getSavedPosition();
        if (c.scoopFirst) {
            spoonTo(pumpkinCentre());
            stepFor(0.7f);
        }
        // Dropped in the middle of nowhere.
        const Vec2 from = worldOf(_scene->m_pSpoon);
        stroke({from, Vec2(300, 650)}, 10);
        EXPECT_EQ(_scene->m_iSpoonState, c.state) << c.name;
        stepFor(0.55f);
        EXPECT_LT(_scene->m_pSpoon->getPosition().distance(home), 1.0f) << c.name;
        // Visibility alone is not enough: a scoop faded to opacity 0 could still be flagged
        // visible.
        EXPECT_EQ(node("pumpking_inside_spoon")->isVisible() && node("pumpking_inside_spoon")->getOpacity() > 0,
                  c.scoopShown)
            << c.name;
        EXPECT_NE(_scene->getActionByTag(P012::SPOON_TIP_TAG), nullptr) << c.name << ": the tip comes back";
        // The tagged action is only the wait before the tip; it is present after 0.55 s and has
        // run out 0.6 s later.
        stepFor(0.6f);
        EXPECT_EQ(_scene->getActionByTag(P012::SPOON_TIP_TAG), nullptr) << c.name;
        _scene->removeFromParent();
        _scene->release();
        _scene = nullptr;
        stepFor(0.1f);
    }
}

TEST_F(P012SpoonTest, TheSpoonOutsideThePumpkinAndFarFromTheDishTakesNothing) {
    makeScene();
    // Beside the pumpkin, then 100 px from the dish.
    spoonTo(pumpkinCentre() + Vec2(200, 0));
    EXPECT_EQ(_scene->m_iSpoonState, 0);
    stepFor(0.7f);
    // A proper scoop, so that the spoon has something to lose in the second half.
    spoonTo(pumpkinCentre());
    stepFor(0.7f);
    ASSERT_EQ(_scene->m_iSpoonState, 1);
    spoonTo(dishCentre() + Vec2(0, 100), true);
    // As long as a delivery gets in the three-scoop test, so a portion would have shown by now.
    stepFor(0.6f);
    EXPECT_EQ(node("pumpking_inside_spoon")->getActionByTag(P012::SCOOP_FADE_TAG), nullptr);
    EXPECT_FALSE(portionShown(1));
    EXPECT_EQ(_scene->m_iSpoonState, 1);
    touchEnd(7, Vec2::ZERO);
    frame();
}

}  // namespace
