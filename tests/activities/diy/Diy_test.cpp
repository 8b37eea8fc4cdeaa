/*
 * Checks the strip and the bin of the test room, from filling the strip to throwing beads away.
 * Own beads arrive in two ways: saveOwnBeads writes pictures and a stored record, which must exist
 * before openRoom builds the strip, while designerSaved prepares the open designer for a
 * diyBeadSave call. stripOf turns the strip into a list of strings, so order and count are
 * compared in one go. Many checks sit inside running animations, so the stepped times are part of
 * what is tested and cannot be changed on their own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DiyTestSupport.h"
#include "engine/platform/UserDefault.h"

using engine::Node;
using engine::Vec2;

namespace {

using diytest::DiyTest;
using diytest::TestDiyRoom;

class DiyStripTest : public DiyTest {
protected:
    // Own-bead pictures and their record, oldest first: {file number, shape}.
    void saveOwnBeads(int kind, const std::vector<std::pair<int, int>>& beads) {
        // Kind 3 with {{1, 2}, {2, 5}} gives the key "p003_diy" the value
        // "p003_diy_1.png:2#p003_diy_2.png:5". The pictures are blue, unlike the red ones of
        // designerSaved.
        std::string list;
        for (const auto& bead : beads) {
            char name[32];
            std::snprintf(name, sizeof name, "p%03i_diy_%i.png", kind, bead.first);
            writePicture(name, 60, 60, engine::Color4B(0, 0, 255, 255));
            if (!list.empty()) list += "#";
            list += std::string(name) + ":" + std::to_string(bead.second);
        }
        char key[16];
        std::snprintf(key, sizeof key, "p%03i_diy", kind);
        engine::UserDefault::getInstance()->setStringForKey(key, list);
        engine::UserDefault::getInstance()->flush();
    }
    // The strip in view order: "1".."7" for catalogue beads, the file of an own bead.
    static std::vector<std::string> stripOf(TestDiyRoom* room) {
        // Own beads are recognised by their item type before the icon's tag is looked at. An item
        // without an icon yields "?" instead of being left out, so later positions do not shift.
        std::vector<std::string> out;
        for (KivScrollItem* item : room->beadScroll->itemsView->getItems()) {
            if (auto* own = dynamic_cast<DiyItem*>(item)) {
                out.push_back(own->itemData.at("diy_file").asString());
            } else {
                auto* icon = dynamic_cast<KivSprite*>(item->getContentNode()->getChildByName(ScrollBaseLayer::ICON_NAME));
                out.push_back(icon ? std::to_string(static_cast<int>(icon->getUserTag())) : "?");
            }
        }
        return out;
    }
    // Null when there is no item at the position or its icon is not a KivSprite.
    static KivSprite* iconAt(TestDiyRoom* room, int position) {
        KivScrollItem* item = room->stripItemAt(position);
        return item ? dynamic_cast<KivSprite*>(item->getContentNode()->getChildByName(ScrollBaseLayer::ICON_NAME))
                    : nullptr;
    }
    // A bead picture the designer "saved", and the designer's record pointing at it.
    void designerSaved(TestDiyRoom* room, int number, bool withFile = true) {
        // Only prepares the state: the test calls diyBeadSave itself. With `withFile` false the
        // designer names a picture that was not written. The room's designer must exist.
        char name[32];
        std::snprintf(name, sizeof name, "p%03i_diy_%i.png", room->diyKind, number);
        if (withFile) writePicture(name, 70, 70, engine::Color4B(255, 0, 0, 255));
        room->diyBead->diyFile = name;
    }
};

// ---------------------------------------------------------------- the strip

TEST_F(DiyStripTest, WithoutOwnBeadsTheStripHoldsTheSevenCatalogueBeads) {
    const struct {
        int kind;
        float space;
        const char* category;
    } cases[] = {{3, 47, "p003_bead"}, {4, 20, "p004_bead"}};
    for (const auto& c : cases) {
        TestDiyRoom* room = openRoom(c.kind);
        ASSERT_NE(room->beadScroll, nullptr);
        EXPECT_EQ(room->beadCategory, c.category);
        EXPECT_FLOAT_EQ(room->beadScroll->itemSpace, c.space);
        EXPECT_EQ(stripOf(room), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7"}));
        KivSprite* frame = dynamic_cast<KivSprite*>(room->stripItemAt(2)->getContentNode());
        EXPECT_EQ(frame->getSpriteFileName(), Diy::BEAD_FRAME_PICTURE);
        EXPECT_FALSE(room->beadScroll->itemsBg->isVisible());
        EXPECT_FALSE(room->beadScroll->shrinkTab->isVisible());
        // Takes the first room out of the scene before the next kind is opened, so that the two
        // never share the screen.
        room->removeFromParent();
    }
    EXPECT_TRUE(unexpectedErrors().empty()) << unexpectedErrors().front();
}

TEST_F(DiyStripTest, OwnBeadsStandAfterTheDesignerBeadNewestFirstWithoutMissingPictures) {
    saveOwnBeads(3, {{1, 2}, {2, 5}, {3, 1}});
    // Removed after the record was written, so the record still names bead 2 and the strip has to
    // notice the missing file itself.
    engine::FileUtils::getInstance()->removeFile(writablePath() + "p003_diy_2.png");
    TestDiyRoom* room = openRoom(3);
    EXPECT_EQ(stripOf(room),
              (std::vector<std::string>{"1", "p003_diy_3.png", "p003_diy_1.png", "2", "3", "4", "5", "6", "7"}));
    auto* own = dynamic_cast<DiyItem*>(room->stripItemAt(2));
    ASSERT_NE(own, nullptr);
    // Position 2 holds file 1, saved with shape 2. The three beads have different shapes, so a
    // shape taken from a neighbouring record entry would show up here.
    EXPECT_EQ(own->itemData.at("diy_shape").asInt(), 2);
    EXPECT_FLOAT_EQ(iconAt(room, 1)->getScale(), room->beadIconScale);
    EXPECT_EQ(room->getDiyItemWithIcon(iconAt(room, 1)), room->stripItemAt(1));
    EXPECT_EQ(room->getDiyItemWithIcon(iconAt(room, 3)), nullptr) << "a catalogue bead";
}

TEST_F(DiyStripTest, TheDesignerBeadOpensTheDesignerAndCannotBeDraggedOut) {
    TestDiyRoom* room = openRoom(3);
    KivSprite* first = iconAt(room, 0);
    const Vec2 at = centreOf(first);
    // The same kind of leftward pull that brings other beads out. It must neither reach the
    // drag-out callback nor count as a tap that opens the designer.
    stroke({at, at + Vec2(-40, 0), at + Vec2(-200, 0)}, 4);
    EXPECT_TRUE(room->ended.empty());
    EXPECT_FALSE(room->diyBead->dialog->isShowing());
    driver().step(0.5f);

    tapNode(first);
    driver().stepFrames(1);
    EXPECT_TRUE(room->diyBead->dialog->isShowing());
    EXPECT_FALSE(room->cameraButton->isVisible());
    // Only one frame has passed since the tap, so an offset of more than 100 rules out a slow
    // slide.
    EXPECT_GT(room->beadScroll->uiLayer->getPositionX(), room->beadScroll->uiLayer->getSavedPosition().x + 100)
        << "the strip is out at once";
    EXPECT_TRUE(room->clicked.empty());

    // A tap on a catalogue bead goes to the room.
    room->diyBead->close();
    // Gives the strip time to come back after the close, since the tap position is computed from
    // where the icon is now.
    driver().step(1.0f);
    tapNode(iconAt(room, 1));
    driver().stepFrames(2);
    EXPECT_EQ(room->clicked.size(), 1u);
}

// Without the designer's layout the designer bead opens nothing: the strip and
// the camera button stay, and the catalogue beads still go to the room.
TEST_F(DiyStripTest, WithoutTheDesignerTheDesignerBeadLeavesTheStripAndTheCamera) {
    // The broken layout has to be in place before openRoom, because the designer is made along
    // with the room. Purging drops remembered file lookups, which could otherwise still lead to
    // the intact layout.
    writeFile(DiyBead::LAYOUT_FILE, "{ not a layout");
    engine::FileUtils::getInstance()->purgeCachedEntries();
    TestDiyRoom* room = openRoom(3);
    EXPECT_EQ(room->diyBead, nullptr);
    EXPECT_TRUE(engine::Log::capturedContains("DiyBead::init: game/json/p003_common_diy.json"));
    ASSERT_NE(room->beadScroll, nullptr);
    driver().step(0.5f);
    // Taken after half a second so that it is a resting position. The full second after the tap
    // then gives a wrongly started slide time to show.
    const Vec2 shown = room->beadScroll->uiLayer->getPosition();
    ASSERT_TRUE(room->cameraButton->isVisible());

    tapNode(iconAt(room, 0));
    driver().step(1.0f);
    EXPECT_TRUE(room->cameraButton->isVisible());
    EXPECT_TRUE(room->beadScroll->isVisible());
    EXPECT_TRUE(room->beadScroll->uiLayer->getPosition().equals(shown)) << "the strip stays in";
    tapNode(iconAt(room, 1));
    driver().stepFrames(2);
    EXPECT_EQ(room->clicked.size(), 1u);
}

TEST_F(DiyStripTest, ANewBeadFliesIntoTheStripWhileTheStripTakesNoTouch) {
    saveOwnBeads(3, {{1, 2}});
    TestDiyRoom* room = openRoom(3);
    designerSaved(room, 2);
    room->diyBeadSave(room->diyBead);
    EXPECT_FALSE(room->isBeadScrollTouchAble);
    // The flight is still under way here and over at the next check, about 1.1 seconds after the
    // save. The tap in between must be swallowed, and the same tap at the end must count.
    driver().step(0.5f);
    tapNode(iconAt(room, 1));
    driver().stepFrames(2);
    EXPECT_TRUE(room->clicked.empty()) << "no strip item takes a touch during the flight";
    driver().step(0.6f);
    EXPECT_TRUE(room->isBeadScrollTouchAble);
    driver().step(0.5f);
    EXPECT_EQ(stripOf(room)[1], "p003_diy_2.png");
    EXPECT_EQ(stripOf(room)[2], "p003_diy_1.png");
    // Seven catalogue beads, the stored own bead and the new one.
    EXPECT_EQ(stripOf(room).size(), 9u);
    tapNode(iconAt(room, 1));
    driver().stepFrames(2);
    EXPECT_EQ(room->clicked.size(), 1u);
}

TEST_F(DiyStripTest, WithAllTenNamesUsedTheBeadWhosePictureIsOverwrittenMakesRoom) {
    std::vector<std::pair<int, int>> beads;
    for (int i = 1; i <= 10; ++i) beads.push_back({i, 1});
    saveOwnBeads(3, beads);
    TestDiyRoom* room = openRoom(3);
    ASSERT_EQ(stripOf(room).size(), 17u);
    // The name the designer gets when all are used, as DataManager chooses it.
    const std::string reused = DataManager::getDiyFile(3);
    // Cuts off the nine characters of "p003_diy_" and lets atoi stop at the dot: "p003_diy_4.png"
    // becomes "4.png" and then 4. The assertion below confirms that the name is rebuilt exactly.
    designerSaved(room, std::atoi(reused.substr(std::string("p003_diy_").size()).c_str()));
    ASSERT_EQ(room->diyBead->diyFile, reused);
    room->diyBeadSave(room->diyBead);
    // 17 less the one item whose file was just overwritten. The new item brings the count back to
    // 17 after the flight.
    EXPECT_EQ(stripOf(room).size(), 16u) << "room made at once, before the flight";
    driver().step(1.5f);
    const std::vector<std::string> strip = stripOf(room);
    EXPECT_EQ(strip.size(), 17u);
    EXPECT_EQ(strip[1], reused);
    int withName = 0;
    for (const std::string& entry : strip) withName += entry == reused ? 1 : 0;
    EXPECT_EQ(withName, 1) << "no second item shows the old picture under the same name";
    // Together with the count of 17 this shows that the item taken out was the one with the reused
    // name: removing another bead would leave its name missing here.
    for (int i = 1; i <= 10; ++i) {
        const std::string name = "p003_diy_" + std::to_string(i) + ".png";
        EXPECT_NE(std::find(strip.begin(), strip.end(), name), strip.end()) << name;
    }
}

TEST_F(DiyStripTest, ABeadWhosePictureIsGoneIsNotAdded) {
    TestDiyRoom* room = openRoom(3);
    // The picture is absent from the start, so the save must not lock the strip for a flight that
    // never comes.
    designerSaved(room, 1, false);
    room->diyBeadSave(room->diyBead);
    EXPECT_TRUE(room->isBeadScrollTouchAble) << "nothing to fly";
    EXPECT_EQ(stripOf(room).size(), 7u);

    // Gone during the flight: no item, no bounce, the strip takes touches again.
    designerSaved(room, 1);
    room->diyBeadSave(room->diyBead);
    driver().step(0.5f);
    // Half a second in, the bead is still flying, so the file existed at the save and is missing
    // on landing. The lock must be lifted on this path too, or the strip would stay dead.
    engine::FileUtils::getInstance()->removeFile(writablePath() + "p003_diy_1.png");
    driver().step(1.0f);
    EXPECT_TRUE(room->isBeadScrollTouchAble);
    EXPECT_EQ(stripOf(room).size(), 7u);
}

TEST_F(DiyStripTest, AnOwnBeadDraggedLeftGivesAGrowingCopyThatIsHandedOnAtTheEnd) {
    saveOwnBeads(3, {{1, 4}});
    TestDiyRoom* room = openRoom(3);
    KivSprite* icon = iconAt(room, 1);
    const Vec2 from = centreOf(icon);
    // The touches are sent one by one instead of through stroke, because the copy is examined
    // between the moves.
    touchBegin(0, from);
    driver().stepFrames(1);
    touchMove(0, from + Vec2(-8, 0));
    driver().stepFrames(1);
    // 8 units to the left are not yet a pull, 25 are. The copy must not exist before that.
    EXPECT_EQ(room->beadScroll->getDragoutNode(icon), nullptr);
    touchMove(0, from + Vec2(-25, 0));
    driver().stepFrames(1);
    Node* copy = room->beadScroll->getDragoutNode(icon);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getParent(), room);
    EXPECT_LT(copy->getScale(), 0.2f);
    // The copy sits 30 to the left of the finger and 30 above it. With the finger at -25 it is
    // expected at -55 from the start, give or take 6.
    EXPECT_NEAR(copy->getPositionX(), room->convertToNodeSpace(from + Vec2(-25, 0)).x - 30, 6);
    EXPECT_NEAR(copy->getPositionY(), room->convertToNodeSpace(from).y + 30, 6);
    driver().step(0.2f);
    EXPECT_NEAR(copy->getScale(), 0.5f, 1e-3);
    EXPECT_EQ(copy->getOpacity(), 255);
    // It follows the finger; the icon stays.
    const Vec2 before = copy->getPosition();
    touchMove(0, from + Vec2(-125, -40));
    driver().stepFrames(1);
    // The finger went from (-25, 0) to (-125, -40), so the copy must move by (-100, -40).
    // Comparing differences leaves the offset from the finger out of it.
    EXPECT_NEAR(copy->getPositionX() - before.x, -100, 1);
    EXPECT_NEAR(copy->getPositionY() - before.y, -40, 1);
    EXPECT_TRUE(from.distance(centreOf(icon)) < 1);
    touchEnd(0, from + Vec2(-125, -40));
    driver().stepFrames(1);
    ASSERT_EQ(room->ended.size(), 1u);
    // The callback receives the strip's icon, not the copy. The copy is reached through the icon.
    EXPECT_EQ(room->ended[0], icon);
}

// ---------------------------------------------------------------- the bin

TEST_F(DiyStripTest, ThreeBeadsThrownTogetherBringTheBinInOnceAndItLeavesAfterTheLast) {
    TestDiyRoom* room = openRoom(3);
    KivLayer* bin = room->recycleLayer;
    ASSERT_NE(bin, nullptr);
    const Vec2 shown = bin->getSavedPosition();
    EXPECT_LT(bin->getPositionY(), shown.y - 100) << "off screen below";
    // Weak pointers watch the beads without keeping them alive. They turn null when the bin has
    // swallowed a bead, which is what the end of the test checks.
    std::vector<engine::WeakPtr<KivSprite>> beads;
    for (int i = 0; i < 3; ++i) {
        KivSprite* bead = KivSprite::create("game/diytest/bead.png", true);
        bead->setPosition(Vec2(300 + 100 * i, 400));
        room->addChild(bead, 20);
        beads.emplace_back(bead);
        room->dropBead(bead);
        // Disabled at once, so a falling bead cannot be picked up again.
        EXPECT_FALSE(bead->isEnabled());
        driver().step(0.1f);
    }
    EXPECT_EQ(room->droppingBeadCount, 3);
    // The beads were dropped at 0, 0.1 and 0.2 seconds and the loop ended at 0.3, so the first is
    // now 0.35 seconds into its fall and already inside the bin's layer.
    driver().step(0.05f);
    ASSERT_NE(beads[0].get(), nullptr);
    EXPECT_EQ(beads[0].get()->getParent(), room->recycleBack->getParent()) << "between the back and the front";
    EXPECT_EQ(beads[0].get()->getLocalZOrder(), room->recycleBack->getLocalZOrder() + 1);
    driver().step(0.1f);
    EXPECT_TRUE(bin->getPosition().equals(shown));
    EXPECT_EQ(room->droppingBeadCount, 3);
    // Brings the clock to 0.55 seconds. The first bead was still counted at 0.45 and is gone now,
    // while the second, dropped 0.1 later, is only 0.45 old and must remain.
    driver().step(0.1f);
    EXPECT_EQ(room->droppingBeadCount, 2) << "the first is swallowed";
    EXPECT_TRUE(bin->getPosition().equals(shown)) << "the bin stays for the others";
    driver().step(0.3f);
    EXPECT_EQ(room->droppingBeadCount, 0);
    for (const auto& bead : beads) EXPECT_EQ(bead.get(), nullptr);
    // The bin starts to leave only when the count is back at zero, so its way out needs time of
    // its own.
    driver().step(1.0f);
    EXPECT_LT(bin->getPositionY(), shown.y - 100) << "gone after the last";
    EXPECT_TRUE(unexpectedErrors().empty()) << unexpectedErrors().front();
}

}  // namespace
