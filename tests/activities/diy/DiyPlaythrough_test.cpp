// A bead-jewellery room on the real game: from the main map into the room,
// an own bead drawn in the designer and saved, dragged out of the strip and
// thrown away, a finished piece collected and placed as a sticker, the stars,
// and on the next visit the bead back in the strip and the picture in the chest.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "DiyTestSupport.h"

using engine::Node;
using engine::Vec2;

namespace {

using diytest::DiyTest;
using diytest::TestDiyRoom;

class DiyPlaythroughTest : public DiyTest {
protected:
    KivSprite* stripIcon(TestDiyRoom* room, int position) {
        KivScrollItem* item = room->stripItemAt(position);
        return item ? dynamic_cast<KivSprite*>(item->getContentNode()->getChildByName(ScrollBaseLayer::ICON_NAME))
                    : nullptr;
    }
    bool enterDiyRoom() {
        if (!driver().stepUntil([this] { return running<P014>() && running<P014>()->entryDone; },
                                "the main map's arrival", 15))
            return false;
        if (!enterRoom(GAME_P003)) return false;
        if (!skipDialogue()) return false;
        return driver().stepUntil([this] { return running<TestDiyRoom>() && running<TestDiyRoom>()->started; },
                                  "the room's start", 5);
    }
};

TEST_F(DiyPlaythroughTest, FromTheMapABeadIsDrawnSavedThrownAwayAndAPieceCollected) {
    apptest::TestSceneLoader loader(GAME_P003, &TestDiyRoom::createSceneNode, &TestDiyRoom::asyncLoadSceneResource);
    TestDiyRoom::s_withDialogue = true;
    ASSERT_TRUE(reachMainMap()) << driver().lastError();
    const int stars = DataManager::getTotalStars();
    ASSERT_TRUE(enterDiyRoom()) << driver().lastError();
    TestDiyRoom* room = running<TestDiyRoom>();
    ASSERT_NE(room, nullptr);
    driver().step(0.5f);
    screenshot("room");

    // The designer: a shape, a decoration, a stroke on the bead and one from a pen.
    tapNode(stripIcon(room, 0));
    driver().step(4.0f);
    DiyBead* designer = room->diyBead;
    ASSERT_TRUE(designer->dialog->isShown());
    screenshot("designer");
    tapNode(designerSprite(designer, "shape004"));
    driver().step(0.6f);
    tapNode(designerSprite(designer, "little002"));
    driver().step(0.6f);
    EXPECT_EQ(designer->shapeIndex, 4);
    EXPECT_EQ(designer->littleIndex, 2);
    const Vec2 c = centreOf(designer->shapeSprite);
    stroke({c + Vec2(-45, -60), c + Vec2(0, -60), c + Vec2(45, -60)}, 5);
    driver().step(0.7f);
    const Vec2 pen = centreOf(designerSprite(designer, "pen005"));
    stroke({pen, pen + Vec2(0, 40), c + Vec2(-30, -40), c + Vec2(30, -40)}, 6);
    driver().step(0.7f);
    screenshot("painted");

    tapNode(designerSprite(designer, "ok"));
    driver().step(2.5f);
    EXPECT_EQ(driver().setting("p003_diy"), "p003_diy_1.png:4");
    EXPECT_GT(countPixels(writablePath() + "p003_diy_1.png", isRed), 20);
    auto* own = dynamic_cast<DiyItem*>(room->stripItemAt(1));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->itemData.at("diy_file").asString(), "p003_diy_1.png");
    EXPECT_TRUE(room->cameraButton->isVisible());
    screenshot("strip");

    // Out of the strip and into the bin.
    const Vec2 from = centreOf(stripIcon(room, 1));
    stroke({from, from + Vec2(-40, 0), Vec2(600, 450)}, 8);
    ASSERT_EQ(room->ended.size(), 1u);
    driver().step(0.35f);
    EXPECT_EQ(room->droppingBeadCount, 1);
    screenshot("bin");
    driver().step(1.5f);
    EXPECT_EQ(room->droppingBeadCount, 0);

    // The finished piece collected, shown in the chest and placed as a sticker.
    room->snapshotCollect(room->sceneJson->getSubLayer("piece"), room->sceneJson->getSubNode("jewel"));
    room->beadScroll->hide(true, true, 0);
    room->showCollects(1.0f);
    driver().step(2.0f);
    EXPECT_EQ(driver().setting("p003_collect"), "p003_1.png");
    screenshot("chest");
    KivSprite* picture = nullptr;
    for (Node* child : room->collectChest->getChildren())
        if (auto* sprite = dynamic_cast<KivSprite*>(child); sprite && child->getName().empty()) picture = sprite;
    ASSERT_NE(picture, nullptr);
    const Vec2 p = centreOf(picture);
    stroke({p, p + Vec2(-30, 0), Vec2(450, 420)}, 8);
    ASSERT_EQ(room->collectNodes.size(), 1u);
    driver().step(0.5f);
    screenshot("sticker");

    room->showStarDialog(3, 0.5f);
    ASSERT_TRUE(waitStarDialog()) << driver().lastError();
    ASSERT_TRUE(backOnMap()) << driver().lastError();
    EXPECT_EQ(DataManager::getTotalStars(), stars + 3);
    EXPECT_EQ(PBase::getLastGame(), GAME_P003);

    // The next visit: the bead is in the strip again.
    ASSERT_TRUE(enterDiyRoom()) << driver().lastError();
    room = running<TestDiyRoom>();
    ASSERT_NE(room, nullptr);
    own = dynamic_cast<DiyItem*>(room->stripItemAt(1));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->itemData.at("diy_shape").asInt(), 4);
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

}  // namespace

namespace {

// Random taps and drags all over the room and the open designer: nothing
// crashes, nothing is reported missing, and the designer always comes back to
// rest (no stroke or wheel snap left running).
TEST_F(DiyTest, RandomTouchesLeaveTheRoomAndTheDesignerSound) {
    TestDiyRoom* room = openRoom(3);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(0, 1363), y(0, 768), kind(0, 1);
    for (int round = 0; round < 3; ++round) {
        if (!room->diyBead->dialog->isShowing()) room->diyBead->show();
        driver().step(0.8f);
        for (int i = 0; i < 50; ++i) {
            const Vec2 a(x(random), y(random));
            if (kind(random) < 0.5f) {
                driver().tapAt(a);
            } else {
                const Vec2 b(x(random), y(random));
                stroke({a, a.lerp(b, 0.2f), b}, 3);
            }
            driver().stepFrames(2);
        }
        driver().step(3.0f);
        EXPECT_FALSE(room->diyBead->isBusy) << round;
        for (Node* child : room->diyBead->getChildren())
            if (auto* dialog = dynamic_cast<TovModalDialog*>(child); dialog && dialog != room->diyBead->dialog)
                dialog->removeFromParent();
    }
    std::vector<std::string> errors = errorLines({"touchCancelled"});
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
