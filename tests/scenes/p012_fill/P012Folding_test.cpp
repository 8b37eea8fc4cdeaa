// The folding step: wrapper states and the hints drawn only from eligible
// wrappers, the click debounce, the fold by a long vertical drag, the fork presses.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/2d/ParticleSystem.h"
#include "engine/base/Ref.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivSprite.h"
#include "scenes/P012_003.h"
#include "tests/scenes/p012_fill/P012FillSupport.h"
#include "toolkit/StarProgressBar.h"

using engine::Node;
using engine::Vec2;

namespace {

// Wrappers outside a scene with the given states.
class Wrappers {
public:
    // Retains each layer so that the list stays valid without a parent node; the destructor gives
    // back exactly that one reference.
    explicit Wrappers(const std::vector<int>& states) {
        for (int state : states) {
            KivLayer* layer = KivLayer::create();
            layer->retain();
            // The state lives in the node's user tag, which is a float, so the whole number is
            // converted here.
            layer->setUserTag(static_cast<float>(state));
            refs.push_back(layer);
        }
    }
    ~Wrappers() {
        for (engine::Ref* r : refs) r->release();
    }
    std::vector<engine::Ref*> refs;
};

// The expected indices are in ascending order. For the states 1, 0, 1, 2, 0, asking for untouched
// gives 1 and 4, asking for folded gives 0 and 2, and the 2 at index 3 belongs to neither. A list
// without a match must give an empty result.
TEST(P012FoldingRules, OnlyWrappersInTheAskedStateAreEligible) {
    struct Case {
        std::vector<int> states;
        int state;
        std::vector<size_t> eligible;
    };
    const std::vector<Case> cases{
        {{0, 0, 0, 0, 0}, P012_003::STATE_UNTOUCHED, {0, 1, 2, 3, 4}},
        {{1, 0, 1, 2, 0}, P012_003::STATE_UNTOUCHED, {1, 4}},
        {{1, 0, 1, 2, 0}, P012_003::STATE_FOLDED, {0, 2}},
        {{1, 1, 1, 1, 1}, P012_003::STATE_UNTOUCHED, {}},
        {{2, 2, 2, 2, 2}, P012_003::STATE_FOLDED, {}},
    };
    for (const Case& c : cases) {
        Wrappers w(c.states);
        EXPECT_EQ(P012_003::indicesInState(w.refs, c.state), c.eligible);
    }
}

class P012Folding : public p012filltest::FillTest {
protected:
    P012_003* scene = nullptr;

    // The index is not checked and must be 0 to 4; enter has made sure that there are five
    // wrappers.
    KivSprite* wrapper(int i) const { return dynamic_cast<KivSprite*>(scene->m_vecDumplings[static_cast<size_t>(i)]); }
    int state(int i) const { return P012_003::stateOf(wrapper(i)); }
    // A failed ASSERT here returns from enter only, not from the test that called it.
    void enter() {
        scene = enterStep<P012_003>(GAME_P012_003, 3.0f);
        ASSERT_NE(scene, nullptr) << driver().lastError();
        ASSERT_EQ(scene->m_vecDumplings.size(), 5u);
    }
    // Taps wrapper i and waits until the hands take the drag.
    void take(int i) {
        // Clicks less than two seconds apart are ignored, so a caller that takes several wrappers
        // in a row steps 2.1 seconds before each call.
        driver().tapAt(world(wrapper(i)));
        ASSERT_TRUE(driver().stepUntil([&] { return scene->m_pHandTouchLayer->isEnabled(); }, "the hands in", 3.0f));
    }
    // The drag is centred on the hand area and runs downwards: with 230 it goes from 115 px above
    // to 115 px below. It returns when the finger lifts, so callers wait for the end of the fold
    // themselves.
    void fold(float distance = 230.0f) {
        const Vec2 at = world(scene->m_pHandTouchLayer);
        carry(at + Vec2(0, distance / 2), at - Vec2(0, distance / 2), 0.6f);
    }
    // The particle systems on the hand layer.
    int handSparkles() const {
        int n = 0;
        for (Node* child : scene->m_pHandTouchLayer->getChildren()) n += dynamic_cast<engine::ParticleSystem*>(child) != nullptr;
        return n;
    }
};

TEST_F(P012Folding, TheHintsAndPicksNeverChooseATakenWrapperAndStopWhenNoneIsLeft) {
    enter();
    // The states are written straight into the tags, which tests the choice without any tap, hands
    // or waiting.
    for (int i = 0; i < 5; ++i) wrapper(i)->setUserTag(P012_003::STATE_FOLDED);
    EXPECT_EQ(scene->randomDumpling(nullptr), nullptr);
    wrapper(3)->setUserTag(P012_003::STATE_UNTOUCHED);
    // One draw could hit the right wrapper by luck, so the pick is repeated twenty times with only
    // wrapper 3 eligible.
    for (int k = 0; k < 20; ++k) EXPECT_EQ(scene->randomDumpling(nullptr), wrapper(3));
    EXPECT_EQ(scene->randomDumpling(wrapper(1)), wrapper(3)) << "a taken wrapper is not kept";
    // With every dumpling pressed, none is left for the fork, and its pick must come back null.
    for (int i = 0; i < 5; ++i) wrapper(i)->setUserTag(P012_003::STATE_PRESSED);
    EXPECT_EQ(scene->randForkDumpling(nullptr), nullptr);
    scene->forkTip();  // no dumpling to show: no hint, no endless search
}

TEST_F(P012Folding, ClicksUnderTwoSecondsApartAreIgnoredAndAShortDragFoldsNothing) {
    enter();
    driver().tapAt(world(wrapper(0)));
    driver().stepFrames(3);
    // With wrapper 1 forced to accept touches, a refusal of the next tap must come from the time
    // between the clicks and not from a disabled node.
    wrapper(1)->setEnabled(true, true);  // even when it takes touches
    driver().tapAt(world(wrapper(1)));
    driver().stepFrames(3);
    // The tap alone sets STATE_FOLDED, before any drag. The state marks a wrapper as taken; the
    // folded picture comes only with the fold, which is why the checks below look at the file
    // name.
    EXPECT_EQ(state(0), P012_003::STATE_FOLDED);
    EXPECT_EQ(state(1), P012_003::STATE_UNTOUCHED);
    ASSERT_TRUE(driver().stepUntil([&] { return scene->m_pHandTouchLayer->isEnabled(); }, "the hands in", 3.0f));

    struct Drag {
        Vec2 step;
        const char* what;
    };
    // One drag goes the right way but only 120 px, the other covers 450 px in the wrong direction.
    // Length and direction are thus tested apart.
    const std::vector<Drag> drags{{Vec2(0, -120), "too short"}, {Vec2(450, 0), "sideways"}};
    for (const Drag& d : drags) {
        const Vec2 at = world(scene->m_pHandTouchLayer);
        carry(at, at + d.step, 0.6f);
        driver().step(0.5f);
        EXPECT_EQ(scene->m_pHandTouchLayer->getTag(), P012_003::HANDS_IDLE) << d.what;
        EXPECT_NE(wrapper(0)->getSpriteFileName(), std::string(P012_003::FOLDED_PICTURE)) << d.what;
    }
    fold();
    // Read directly after the drag, because the tag goes back to HANDS_IDLE once the fold is over.
    EXPECT_EQ(scene->m_pHandTouchLayer->getTag(), P012_003::HANDS_FOLDING);
    EXPECT_EQ(wrapper(0)->getSpriteFileName(), std::string(P012_003::FOLDED_PICTURE));
}

TEST_F(P012Folding, AStraySwipeAfterAFoldFoldsNothingAgainAndTheNextWrapperIsTaken) {
    enter();
    take(0);
    fold();
    // The next wrapper taking touches again is the sign that the first fold has run to its end.
    ASSERT_TRUE(driver().stepUntil([&] { return wrapper(1)->isEnabled(); }, "the first fold over", 6.0f));
    EXPECT_FALSE(scene->m_pHandTouchLayer->isEnabled()) << "the hands are gone: nothing to fold";

    // Swipes on the empty hand area: no fold runs, the fork stays away.
    for (int k = 0; k < 2; ++k) {
        fold();
        driver().step(0.3f);
        EXPECT_EQ(scene->m_pHandTouchLayer->getTag(), P012_003::HANDS_IDLE) << "swipe " << k;
        // An idle tag alone would not show a fork that had been sent in by mistake; its entry
        // would appear as a running action.
        EXPECT_EQ(scene->m_pFork->getNumberOfRunningActions(), 0u) << "swipe " << k;
    }
    // Leaves a pause so that the tap on the next wrapper is not dropped as a click that came too
    // soon.
    driver().step(2.0f);
    // The next wrapper tapped is taken by the hands coming in.
    driver().tapAt(world(wrapper(1)));
    driver().stepFrames(3);
    EXPECT_EQ(state(1), P012_003::STATE_FOLDED);
    EXPECT_EQ(scene->m_pCurrentDumpling, wrapper(1));
    ASSERT_TRUE(driver().stepUntil([&] { return scene->m_pHandTouchLayer->isEnabled(); }, "the hands in", 3.0f));
    fold();
    ASSERT_TRUE(driver().stepUntil([&] { return wrapper(2)->isEnabled(); }, "the second fold over", 6.0f));
    // Both pictures are checked, so a second fold that changed the wrong wrapper or undid the
    // first one is noticed.
    EXPECT_EQ(wrapper(1)->getSpriteFileName(), std::string(P012_003::FOLDED_PICTURE));
    EXPECT_EQ(wrapper(0)->getSpriteFileName(), std::string(P012_003::FOLDED_PICTURE));
}

TEST_F(P012Folding, ASwipeOnTheHandAreaWhileTheForkPressesLeavesThePressedDumplingPressed) {
    enter();
    for (int i = 0; i < 5; ++i) {
        driver().step(2.1f);
        take(i);
        fold();
        // Waits for three things: the wrapper fully opaque, the hands idle and the hand area
        // closed to touches. Any one alone could hold while the fold is still running.
        ASSERT_TRUE(driver().stepUntil([&] { return wrapper(i)->getOpacity() == 255 && scene->m_pHandTouchLayer->getTag() == P012_003::HANDS_IDLE && !scene->m_pHandTouchLayer->isEnabled(); },
                                       "the fold over", 6.0f));
    }
    KivSprite* fork = scene->m_pFork;
    ASSERT_TRUE(driver().stepUntil([&] { return fork->isEnabled(); }, "the fork in", 3.0f));
    driver().step(0.3f);
    Node* tines = scene->sceneJson->getSubNode("forktouchlayer");
    ASSERT_NE(tines, nullptr);
    const Vec2 grip = world(fork);
    // The finger holds the fork at its own position, but the tines must meet the dumpling. With
    // the grip at (500, 300) and the tines at (400, 250) the offset is (100, 50), so for a
    // dumpling at (200, 100) the finger ends at (300, 150) and the tines at (200, 100).
    const Vec2 offset = grip - world(tines);
    stroke({grip, grip + Vec2(0, 100), world(wrapper(4)) + offset + Vec2(0, 150), world(wrapper(4)) + offset});
    ASSERT_EQ(state(4), P012_003::STATE_PRESSED);
    driver().step(1.6f);
    fold();
    // Long enough for a wrongly started fold to show itself by replacing the pressed picture.
    driver().step(4.0f);
    EXPECT_EQ(wrapper(4)->getSpriteFileName(), std::string(P012_003::PRESSED_PICTURE));
    EXPECT_EQ(scene->m_pHandTouchLayer->getTag(), P012_003::HANDS_IDLE);
    EXPECT_TRUE(fork->isEnabled()) << "the fork floats, free for the next press";
}

TEST_F(P012Folding, TheHandsSparklesAreGoneWhenTheForkComes) {
    enter();
    for (int i = 0; i < 5; ++i) {
        driver().step(2.1f);
        take(i);
        fold();
        // Sparkles must be seen in each round first; otherwise the zero count at the end would
        // also pass if none had ever appeared.
        ASSERT_TRUE(driver().stepUntil([&] { return handSparkles() > 0; }, "the fold's sparkles", 6.0f));
        ASSERT_TRUE(driver().stepUntil([&] { return !scene->m_pHands->isVisible(); }, "the hands gone", 3.0f));
    }
    ASSERT_TRUE(driver().stepUntil([&] { return scene->m_pFork->isEnabled(); }, "the fork in", 4.0f));
    EXPECT_EQ(handSparkles(), 0) << "no sparkle of the hands at the fork";
}

TEST_F(P012Folding, FiveFoldsBringTheForkAndFivePressesLightTheSecondStar) {
    enter();
    EXPECT_EQ(scene->m_pStarProgressBar->getLitCount(), 1);
    // Taken before the first fold, because the voice may have played already and only a changed id
    // shows a new play.
    const int voice = lastPlay("P012:025");
    for (int i = 0; i < 5; ++i) {
        driver().step(2.1f);
        take(i);
        fold();
        // For i from 0 to 3 the following wrapper must be enabled again. For i = 4 the index wraps
        // to 0 and the comparison asks for false, so wrapper 0 must stay closed after the last
        // fold.
        ASSERT_TRUE(driver().stepUntil([&] { return wrapper(i)->getOpacity() == 255 && wrapper((i + 1) % 5)->isEnabled() == (i < 4); },
                                       "the fold over", 5.0f));
        if (i == 0) {
            EXPECT_NE(lastPlay("P012:025"), voice) << "the first fold's voice";
        }
    }
    EXPECT_TRUE(scene->dumplingIsAllHandFinish());
    KivSprite* fork = scene->m_pFork;
    ASSERT_TRUE(driver().stepUntil([&] { return fork->isEnabled(); }, "the fork in", 3.0f));

    // Lifted away from every dumpling: back, nothing pressed.
    carry(world(fork), world(fork) + Vec2(50, 60), 0.8f);
    driver().step(1.0f);
    EXPECT_TRUE(scene->indicesInState(scene->m_vecDumplings, P012_003::STATE_PRESSED).empty());

    Node* tines = scene->sceneJson->getSubNode("forktouchlayer");
    ASSERT_NE(tines, nullptr);
    for (int i = 0; i < 5; ++i) {
        // The fork is not free during a press, so each round waits for it before reading its
        // position.
        ASSERT_TRUE(driver().stepUntil([&] { return fork->isEnabled(); }, "the fork free", 3.0f));
        driver().step(0.3f);
        const Vec2 grip = world(fork);
        const Vec2 offset = grip - world(tines);
        // Over the row, then down onto the dumpling.
        stroke({grip, grip + Vec2(0, 100), world(wrapper(i)) + offset + Vec2(0, 150), world(wrapper(i)) + offset});
        // The state changes as soon as the fork is put down, while the pressed picture is checked
        // only after another 1.6 seconds.
        EXPECT_EQ(state(i), P012_003::STATE_PRESSED) << "dumpling " << i;
        driver().step(1.6f);
        EXPECT_EQ(wrapper(i)->getSpriteFileName(), std::string(P012_003::PRESSED_PICTURE));
    }
    EXPECT_EQ(scene->m_pStarProgressBar->getLitCount(), 2);
    EXPECT_TRUE(missingLines().empty());
}

}  // namespace
