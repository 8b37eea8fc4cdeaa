// The bracelet threading: the line's geometry, the strip under the top buttons,
// beads tapped in from the strip, the push-off of the first bead on a full line,
// lifting and dropping beads.
#include <gtest/gtest.h>

#include <cstdio>

#include "P004TestSupport.h"
#include "engine/base/Ref.h"
#include "framework/nodes/KivScrollItem.h"
#include "widgets/VScrollLayer.h"

using engine::Vec2;

namespace {

using p004test::P004Test;

class P004ThreadingTest : public P004Test {
protected:
    P004_002* scene = nullptr;
    apptest::TestSceneLoader finishing{GAME_P004_003, &p004test::recordScene<GAME_P004_003>, nullptr};

    void SetUp() override {
        P004Test::SetUp();
        if (HasFatalFailure()) return;
        scene = show<P004_002>();
        ASSERT_NE(scene->braceletLine, nullptr);
        ASSERT_NE(scene->lineRect, nullptr);
    }
    static std::string beadFile(int n) {
        char file[64];
        std::snprintf(file, sizeof file, P004_002::BEAD_PICTURE, n);
        return file;
    }
    // A catalogue bead (100 wide) at `scale`, not on the line.
    static KivSprite* looseBead(float scale, int n = 2) {
        KivSprite* bead = KivSprite::create(beadFile(n), true);
        bead->setScale(scale);
        bead->saveCurrentProperties();
        return bead;
    }
    // Taps in a bead and waits until it has settled.
    void tapIn(int n, float scale = 1.0f) {
        scene->addBeadFromTop(beadFile(n), scale);
        ASSERT_TRUE(stepUntil([this] { return scene->canAddBead; }, 3.0f));
        stepFor(0.1f);
    }
    Vec2 worldOf(engine::Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }
    // A point on the line at x along it.
    Vec2 onLine(float x) { return scene->braceletLine->convertToWorldSpace(Vec2(x, 60)); }
};

TEST_F(P004ThreadingTest, RestingPlacesFollowTheBeadsWithMarginAndGaps) {
    ASSERT_FLOAT_EQ(scene->braceletLine->getContentSize().width, 900.0f);
    KivSprite* alone = looseBead(1.0f);
    EXPECT_FLOAT_EQ(scene->getToPos(alone), 140.0f);
    EXPECT_FLOAT_EQ(scene->getBeadsTotalWidth(), 0.0f);

    const float scales[] = {1.0f, 0.5f, 1.0f};
    for (float s : scales) scene->beads.pushBack(looseBead(s));
    EXPECT_FLOAT_EQ(scene->getToPos(scene->beads.at(0)), 140.0f);
    EXPECT_FLOAT_EQ(scene->getToPos(scene->beads.at(1)), 90 + 100 + 10 + 25);
    EXPECT_FLOAT_EQ(scene->getToPos(scene->beads.at(2)), 90 + 100 + 50 + 20 + 50);
    EXPECT_FLOAT_EQ(scene->getBeadsTotalWidth(), 100 + 50 + 100 + 20);
    // A bead that is not listed: after all the widths, no gaps.
    EXPECT_FLOAT_EQ(scene->getToPos(alone), 90 + 50 + 250);
}

TEST_F(P004ThreadingTest, TheLineIsFullWhenLessThan35IsLeft) {
    struct Case {
        int count;
        float scale;
        bool full;
    };
    // 900 - 180 - (count * width + 10 * (count - 1)) < 35.
    const Case cases[] = {{0, 1.0f, false},  {6, 1.0f, false}, {7, 1.0f, true},
                          {11, 0.5f, false}, {12, 0.5f, true}, {6, 1.14f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        scene->beads.clear();
        for (int i = 0; i < c.count; ++i) scene->beads.pushBack(looseBead(c.scale));
        EXPECT_EQ(scene->isBeadsFull(), c.full);
    }
}

TEST_F(P004ThreadingTest, ADropFindsItsPlaceByTheXOfTheLineArea) {
    for (int i = 0; i < 3; ++i) tapIn(2);
    ASSERT_EQ(scene->beads.size(), 3u);
    struct Case {
        Vec2 world;
        int index;
    };
    const Vec2 inside = onLine(0);
    const Case cases[] = {
        {onLine(100), 0},               // left of the first centre (140)
        {onLine(200), 1},               // between the first and the second (250)
        {onLine(300), 2},               // between the second and the third (360)
        {onLine(800), 3},               // right of every bead: the end
        {onLine(-20), -1},              // left of the area
        {inside + Vec2(300, 400), -1},  // above the area
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        KivSprite* bead = looseBead(1.0f);
        engine::Director::getInstance()->getRunningScene()->addChild(bead);
        bead->setPosition(c.world);
        EXPECT_EQ(scene->getInsertIndex(bead), c.index);
        bead->removeFromParent();
    }
}

// The strip reaches further up than a plain bar; its first bead still rests below the
// camera and next buttons, its number in sight.
TEST_F(P004ThreadingTest, TheStripsFirstBeadRestsBelowTheCameraAndNextButtons) {
    scene->showEntry();
    for (int i = 0; i < 7; ++i) tapIn(2);
    stepFor(5.0f);
    ASSERT_TRUE(scene->nextButton->isVisible());
    ASSERT_NE(scene->beadScroll->itemsView, nullptr);
    ASSERT_FALSE(scene->beadScroll->itemsView->getItems().empty());
    engine::Node* first = scene->beadScroll->itemsView->getItems().at(0)->getContentNode();
    engine::Node* number = first->getChildByName(ScrollBaseLayer::ICON_NAME);
    ASSERT_NE(number, nullptr);
    for (KivButton* button : {scene->cameraButton, scene->nextButton}) {
        SCOPED_TRACE(button == scene->cameraButton ? "camera" : "next");
        EXPECT_LT(sharedArea(worldBox(first), worldBox(button)), 1.0f);
        EXPECT_LT(sharedArea(worldBox(number), worldBox(button)), 1.0f);
    }
}

TEST_F(P004ThreadingTest, TappedBeadsSlideInFromTheRightAndTheSeventhFillsTheLine) {
    scene->addBeadFromTop(beadFile(3), 1.0f);
    KivSprite* first = scene->beads.at(0);
    EXPECT_FLOAT_EQ(first->getPositionX(), 950.0f);
    // Refused while the first is on its way.
    scene->addBeadFromTop(beadFile(4), 1.0f);
    EXPECT_EQ(scene->beads.size(), 1u);
    ASSERT_TRUE(stepUntil([this] { return scene->canAddBead; }, 2.0f));
    EXPECT_TRUE(played("P004:006"));
    EXPECT_NEAR(first->getPositionX(), 140.0f, 0.01f);
    EXPECT_NEAR(first->getPositionY(), 60.0f, 0.01f);

    for (int i = 0; i < 5; ++i) tapIn(2);
    EXPECT_FALSE(scene->nextButton->isVisible());
    EXPECT_EQ(scene->starProgressBar->getLitCount(), 0);
    tapIn(5);
    EXPECT_EQ(scene->beads.size(), 7u);
    stepFor(0.6f);
    EXPECT_TRUE(scene->nextButton->isVisible());
    EXPECT_EQ(scene->starProgressBar->getLitCount(), 1);
    EXPECT_TRUE(errorLines().empty());
}

TEST_F(P004ThreadingTest, ABeadOnAFullLinePushesTheFirstOneOffAlongThePath) {
    for (int i = 0; i < 7; ++i) tapIn(2 + i % 5);
    ASSERT_EQ(scene->beads.size(), 7u);
    engine::WeakPtr<KivSprite> first(scene->beads.at(0));
    KivSprite* second = scene->beads.at(1);
    scene->addBeadFromTop(beadFile(7), 1.0f);
    KivSprite* added = scene->beads.at(7);
    stepFor(0.55f);
    // Arrived: the first left the list, the others close up.
    EXPECT_EQ(scene->beads.size(), 7u);
    EXPECT_FALSE(scene->beads.contains(first.get()));
    EXPECT_EQ(scene->beads.at(0), second);
    EXPECT_EQ(scene->beads.at(6), added);
    ASSERT_NE(first.get(), nullptr);
    stepFor(0.2f);
    EXPECT_EQ(first.get()->getParent(), scene->sceneJson);
    stepFor(3.0f);
    EXPECT_TRUE(first.get() == nullptr || first.get()->getParent() == nullptr);
    EXPECT_TRUE(scene->canAddBead);
    EXPECT_NEAR(second->getPositionX(), 140.0f, 0.01f);
    EXPECT_NEAR(added->getPositionX(), scene->getToPos(added), 0.01f);
    EXPECT_TRUE(errorLines().empty());
}

TEST_F(P004ThreadingTest, ABeadDroppedFirstOnAFullLineStaysAndPushesTheOldFirstOff) {
    for (int i = 0; i < 7; ++i) tapIn(2);
    engine::WeakPtr<KivSprite> oldFirst(scene->beads.at(0));
    KivSprite* dropped = looseBead(1.0f, 6);
    scene->addChild(dropped, 500);
    dropped->setPosition(scene->convertToNodeSpace(onLine(100)));
    ASSERT_EQ(scene->getInsertIndex(dropped), 0);
    scene->insertBead(dropped, 0);
    stepFor(3.0f);
    ASSERT_EQ(scene->beads.size(), 7u);
    EXPECT_EQ(scene->beads.at(0), dropped);
    EXPECT_EQ(dropped->getParent(), scene->braceletLine);
    EXPECT_NEAR(dropped->getPositionX(), 140.0f, 0.01f);
    EXPECT_TRUE(oldFirst.get() == nullptr || oldFirst.get()->getParent() == nullptr);
    EXPECT_TRUE(scene->canAddBead);
}

TEST_F(P004ThreadingTest, ABeadMovedLessThan10GoesBackMovedFartherLeavesTheLine) {
    for (int i = 0; i < 3; ++i) tapIn(2);
    KivSprite* middle = scene->beads.at(1);
    const Vec2 at = worldOf(middle);
    touchBegin(1, at);
    frame();
    touchMove(1, at + Vec2(5, 3));
    frame();
    touchEnd(1, at + Vec2(5, 3));
    stepFor(0.3f);
    EXPECT_EQ(scene->beads.size(), 3u);
    EXPECT_NEAR(middle->getPositionX(), 250.0f, 0.01f);

    touchBegin(1, at);
    frame();
    touchMove(1, at + Vec2(6, 60));
    frame();
    touchMove(1, at + Vec2(12, 120));
    frame();
    EXPECT_EQ(scene->beads.size(), 2u);
    EXPECT_FALSE(middle->isEnabled());
    stepFor(0.3f);
    // The others closed the gap.
    EXPECT_NEAR(scene->beads.at(1)->getPositionX(), 250.0f, 0.01f);
    // Dropped right of the last bead (at 250): to the end.
    touchMove(1, onLine(600));
    frame();
    touchEnd(1, onLine(600));
    stepFor(0.5f);
    ASSERT_EQ(scene->beads.size(), 3u);
    EXPECT_EQ(scene->beads.at(2), middle);
    EXPECT_TRUE(middle->isEnabled());
    EXPECT_NEAR(middle->getPositionX(), 360.0f, 0.01f);
}

TEST_F(P004ThreadingTest, ALiftedBeadDroppedOffTheLineGoesToTheBinAndAFullLineKeepsItsButton) {
    // Six big beads and a small one at the end: six of them still fill the line.
    const float scales[] = {1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.0f};
    for (float s : scales) {
        KivSprite* bead = looseBead(s);
        scene->braceletLine->addChild(bead, P004_002::BEAD_Z);
        scene->beads.pushBack(bead);
        scene->addBeadTouchEvent(bead);
    }
    scene->resetBeadsPosition();
    ASSERT_TRUE(scene->isBeadsFull());
    stepFor(1.0f);
    ASSERT_TRUE(scene->nextButton->isVisible());
    engine::WeakPtr<KivSprite> last(scene->beads.at(6));
    const Vec2 at = worldOf(last.get());
    touchBegin(1, at);
    frame();
    touchMove(1, at + Vec2(0, 200));
    frame();
    touchMove(1, at + Vec2(0, 300));
    frame();
    touchEnd(1, at + Vec2(0, 300));
    stepFor(1.5f);
    EXPECT_EQ(scene->beads.size(), 6u);
    EXPECT_TRUE(last.get() == nullptr || last.get()->getParent() != scene->braceletLine);
    // 900 - 180 - (6 * 120 + 50) < 35: still full, the button comes back.
    EXPECT_TRUE(scene->nextButton->isVisible());
}

TEST_F(P004ThreadingTest, TheNextButtonHandsTheBeadsAndTheBraceletToTheFinishing) {
    P004_002::setSelectedBracelet(5);
    for (int i = 0; i < 7; ++i) tapIn(3);
    scene->nextButtonClicked(nullptr, nullptr);
    EXPECT_FALSE(scene->isEnabled());
    EXPECT_EQ(P004_003::braceletIndex(), 5);
    ASSERT_EQ(P004_003::handedBeads().size(), 7u);
    EXPECT_EQ(P004_003::handedBeads().at(0), scene->beads.at(0));
    ASSERT_TRUE(stepUntil([] { return !p004test::requestedScenes().empty(); }, 5.0f));
    EXPECT_EQ(p004test::requestedScenes().front(), GAME_P004_003);
}

// The back key in the second before the finishing: the map it asked for comes,
// and the finishing's own change does not follow it into a refused request.
TEST_F(P004ThreadingTest, ABackKeyAfterTheNextButtonGoesToTheMapAloneAndQuietly) {
    apptest::TestSceneLoader map{GAME_P014, &p004test::recordScene<GAME_P014>, nullptr};
    for (int i = 0; i < 7; ++i) tapIn(3);
    scene->nextButtonClicked(nullptr, nullptr);
    stepFor(0.3f);
    ASSERT_NE(Loading::gotoScene(GAME_P014, nullptr), nullptr);
    ASSERT_TRUE(stepUntil([] { return !p004test::requestedScenes().empty(); }, 5.0f));
    stepFor(1.0f);
    EXPECT_EQ(p004test::requestedScenes(), std::vector<int>{GAME_P014});
    EXPECT_EQ(errorLines(), std::vector<std::string>{});
}

}  // namespace
