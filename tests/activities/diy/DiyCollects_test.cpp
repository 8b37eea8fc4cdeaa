/*
 * Covers how a finished piece becomes a picture, how the saved pictures fill a chest of twelve
 * dots, and how a chest picture is dragged out as a sticker that can be scaled, turned and
 * deleted. A snapshot writes the file and leaves its name and path in the room, and showCollects
 * then updates the stored list and fills the chest from it. Stickers are children of the room and
 * are also kept in room->collectNodes, so both must change together. Tests that need earlier
 * pictures store them before the room is opened.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "DiyTestSupport.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "framework/nodes/KivTouchEvent.h"

using engine::Node;
using engine::Vec2;

namespace {

using diytest::DiyTest;
using diytest::TestDiyRoom;

// The helpers tell pictures from the chest's fittings by name: dots and buttons have one, pictures
// have none.
class DiyCollectsTest : public DiyTest {
protected:
    // Collected pictures p003_<n>.png and their list, in the given order.
    void saveCollects(const std::vector<int>& numbers) {
        // Numbers 1 and 2 give p003_1.png#p003_2.png. The files are written too, since a listed
        // name without a file is skipped by the chest.
        std::string list;
        for (int n : numbers) {
            const std::string name = "p003_" + std::to_string(n) + ".png";
            // The size of 200 by 200 matters to the scale handle test, whose expected radius is
            // half the diagonal of this picture.
            writePicture(name, 200, 200, engine::Color4B(0, 160, 0, 255));
            if (!list.empty()) list += "#";
            list += name;
        }
        engine::UserDefault::getInstance()->setStringForKey("p003_collect", list);
        engine::UserDefault::getInstance()->flush();
    }
    // The chest's pictures by dot: the file each shows ("" for an empty dot).
    static std::vector<std::string> chestPictures(TestDiyRoom* room) {
        // Entries follow the order of the chest's children and unfilled dots add none, so a list
        // of twelve with one file missing gives 11 entries.
        std::vector<std::string> out;
        for (Node* child : room->collectChest->getChildren())
            if (auto* picture = dynamic_cast<KivSprite*>(child); picture && child->getName().empty()) {
                const std::string file = picture->getSpriteFileName();
                // Keeps what follows the last slash. Without a slash, rfind gives npos, and adding
                // 1 wraps to 0, so the whole name is kept.
                out.push_back(file.substr(file.rfind('/') + 1));
            }
        return out;
    }
    static KivSprite* firstChestPicture(TestDiyRoom* room) {
        for (Node* child : room->collectChest->getChildren())
            if (auto* picture = dynamic_cast<KivSprite*>(child); picture && child->getName().empty()) return picture;
        return nullptr;
    }
    // A sticker made from a chest picture dropped at `at`.
    Node* dropSticker(TestDiyRoom* room, const Vec2& at) {
        KivSprite* picture = firstChestPicture(room);
        EXPECT_NE(picture, nullptr);
        // A helper that returns a value cannot use ASSERT, so the failure is recorded above and
        // null is returned for the caller to check.
        if (picture == nullptr) return nullptr;
        const Vec2 from = centreOf(picture);
        // The first 30 points go left, out of the chest, which is what turns the touch into a
        // sticker drag; after that the finger may go anywhere.
        stroke({from, from + Vec2(-30, 0), at}, 6);
        // New stickers are appended, so the last entry is the one just dropped. The room keeps
        // ownership.
        return room->collectNodes.empty() ? nullptr : room->collectNodes.back();
    }
    static KivSprite* handle(Node* sticker, const char* name) {
        // Gives null both for a missing child and for one that is not a KivSprite.
        return dynamic_cast<KivSprite*>(sticker->getChildByName(name));
    }
};

// ---------------------------------------------------------------- pictures and the chest

TEST_F(DiyCollectsTest, AFinishedPieceIsSavedRecordedAndSlidesInInTheChest) {
    TestDiyRoom* room = openRoom(3);
    KivLayer* piece = room->sceneJson->getSubLayer("piece");
    Node* jewel = room->sceneJson->getSubNode("jewel");
    ASSERT_NE(piece, nullptr);
    const Vec2 place = piece->getPosition();
    // Hidden on purpose: the snapshot must show the jewel for the picture and then hide it again.
    jewel->setVisible(false);
    room->snapshotCollect(piece, jewel);
    EXPECT_EQ(room->collectFile, "p003_1.png");
    EXPECT_EQ(room->collectFilePath, writablePath() + "p003_1.png");
    EXPECT_FALSE(jewel->isVisible()) << "its visibility comes back";
    // The piece is compared with its former place because taking the picture may move it, and the
    // player must not see that.
    EXPECT_TRUE(piece->getPosition().equals(place));
    engine::Image image;
    ASSERT_TRUE(image.initWithImageFile(room->collectFilePath));
    EXPECT_EQ(image.getWidth(), 400);
    // Counts nearly opaque pixels only, so an empty, transparent picture of the right size would
    // fail.
    EXPECT_GT(countPixels(room->collectFilePath, [](const unsigned char* p) { return p[3] > 200; }), 5000)
        << "the jewel is in the picture";

    room->showCollects(1.0f);
    EXPECT_EQ(driver().setting("p003_collect"), "p003_1.png");
    ASSERT_NE(room->collectChest, nullptr);
    // The saved position is the open one; a closed chest stands to the right of it.
    const Vec2 open = room->collectChest->getSavedPosition();
    EXPECT_GT(room->collectChest->getPositionX(), open.x + 100) << "outside on the right";
    // With a delay of 1 second the chest is still outside at 0.9 and has fully arrived by 1.7.
    driver().step(0.9f);
    EXPECT_GT(room->collectChest->getPositionX(), open.x + 100) << "waits for the delay";
    driver().step(0.8f);
    EXPECT_TRUE(room->collectChest->getPosition().equals(open));
    // The close button's user tag holds the chest's state: 1 for open, 0 for closed.
    EXPECT_EQ(static_cast<int>(room->collectChestClose->getUserTag()), 1);
    EXPECT_EQ(chestPictures(room), std::vector<std::string>{"p003_1.png"});
    EXPECT_TRUE(unexpectedErrors().empty()) << unexpectedErrors().front();
}

// A picture that could not be written (here its name is taken by a folder) is never listed.
TEST_F(DiyCollectsTest, APictureNotWrittenIsNotRecorded) {
    TestDiyRoom* room = openRoom(3);
    // Makes the picture's name a folder that is not empty, so no file can be written there.
    std::filesystem::create_directories(writablePath() + "p003_1.png/taken");
    room->snapshotCollect(room->sceneJson->getSubLayer("piece"), room->sceneJson->getSubNode("jewel"));
    // An empty path is the sign of a failed snapshot, and showCollects must then leave the list
    // alone.
    EXPECT_TRUE(room->collectFilePath.empty());
    EXPECT_TRUE(engine::Log::capturedContains("Diy::snapshotCollect not written: p003_1.png"));
    room->showCollects(0.0f);
    EXPECT_EQ(driver().setting("p003_collect"), "");
}

TEST_F(DiyCollectsTest, TwelveDotsAreFilledInListOrderAndMissingPicturesLeaveNoGap) {
    std::vector<int> twelve;
    for (int i = 1; i <= 12; ++i) twelve.push_back(i);
    saveCollects(twelve);
    // Only the file goes; the stored list still names picture 3.
    engine::FileUtils::getInstance()->removeFile(writablePath() + "p003_3.png");
    TestDiyRoom* room = openRoom(3);
    room->showCollects(0);
    std::vector<std::string> expected;
    // Picture 4 moves up to dot 3 and so on, which leaves the twelfth dot free rather than a hole
    // in the middle.
    for (int i : {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12}) expected.push_back("p003_" + std::to_string(i) + ".png");
    EXPECT_EQ(chestPictures(room), expected);
    // The third loadable picture sits on dot 3.
    int third = 0;
    for (Node* child : room->collectChest->getChildren()) {
        if (!child->getName().empty() || !dynamic_cast<KivSprite*>(child)) continue;
        // Counts pictures, not children, so the fittings between them do not shift the number.
        if (++third == 3) {
            Node* dot = room->collectChest->getChildByName("dot_3");
            ASSERT_NE(dot, nullptr);
            EXPECT_TRUE(child->getPosition().equals(dot->getPosition()));
            // A filled dot is hidden, or it would show around or through its picture.
            EXPECT_FALSE(dot->isVisible());
            // At 0.12 a picture 200 wide takes up 24 points in the chest.
            EXPECT_FLOAT_EQ(child->getScale(), 0.12f);
        }
    }
}

TEST_F(DiyCollectsTest, AThirteenthPictureReusesTheNewestNameAndTheChestStillShowsTwelve) {
    std::vector<int> twelve;
    for (int i = 1; i <= 12; ++i) twelve.push_back(i);
    saveCollects(twelve);
    TestDiyRoom* room = openRoom(3);
    room->snapshotCollect(room->sceneJson->getSubLayer("piece"), room->sceneJson->getSubNode("jewel"));
    // Numbers 1 to 12 are taken and there is no 13, so the newest file is written over and the
    // eleven older pictures stay.
    EXPECT_EQ(room->collectFile, "p003_12.png");
    room->showCollects(0);
    // The reused name must not be listed twice or push an older picture out: there are still
    // twelve, with the new one last.
    EXPECT_EQ(chestPictures(room).size(), 12u);
    EXPECT_EQ(chestPictures(room).back(), "p003_12.png");
}

TEST_F(DiyCollectsTest, WithoutPicturesTheChestStaysOutside) {
    TestDiyRoom* room = openRoom(3);
    room->showCollects(0);
    ASSERT_NE(room->collectChest, nullptr);
    driver().step(2.0f);
    // Even with no delay and 2 seconds to move, an empty chest is built but never slides in.
    EXPECT_GT(room->collectChest->getPositionX(), room->collectChest->getSavedPosition().x + 100);
    EXPECT_EQ(driver().setting("p003_collect"), "") << "nothing was taken";
}

TEST_F(DiyCollectsTest, TwoTapsOnCloseWithin300msToggleTheChestOnce) {
    saveCollects({1});
    TestDiyRoom* room = openRoom(3);
    room->beadScroll->hide(false, true, 0);  // the closed chest's tab lies under the strip
    room->showCollects(0);
    driver().step(1.0f);
    const Vec2 open = room->collectChest->getSavedPosition();
    tapNode(room->collectChestClose);
    // Keeps the second tap inside the 300 ms in which it must be ignored.
    driver().stepFrames(3);
    tapNode(room->collectChestClose);
    driver().step(0.5f);
    // Had both taps counted, the chest would have closed and opened again and the tag would be 1.
    EXPECT_EQ(static_cast<int>(room->collectChestClose->getUserTag()), 0);
    EXPECT_NEAR(room->collectChest->getPositionX(), open.x + Diy::CHEST_SHIFT, 0.5);
    // Well past the 300 ms by now, so the next tap must work and open the chest.
    driver().step(0.3f);
    tapNode(room->collectChestClose);
    driver().step(0.5f);
    EXPECT_EQ(static_cast<int>(room->collectChestClose->getUserTag()), 1);
    EXPECT_TRUE(room->collectChest->getPosition().equals(open));
}

// ---------------------------------------------------------------- stickers

TEST_F(DiyCollectsTest, AChestPictureDraggedLeftBecomesAStickerATapBouncesIt) {
    saveCollects({1});
    TestDiyRoom* room = openRoom(3);
    room->showCollects(0);
    driver().step(1.0f);
    KivSprite* picture = firstChestPicture(room);
    ASSERT_NE(picture, nullptr);
    tapNode(picture);
    driver().stepFrames(1);
    EXPECT_NE(picture->getActionByTag(HuxActionHelper::TAG_BOUNCE), nullptr);
    EXPECT_TRUE(room->collectNodes.empty());
    // Lets the bounce finish first, so the drag starts from a picture at rest and its centre is
    // measured correctly.
    driver().step(1.0f);

    const Vec2 at(500, 400);
    Node* sticker = dropSticker(room, at);
    ASSERT_NE(sticker, nullptr);
    EXPECT_EQ(sticker->getParent(), room);
    EXPECT_EQ(sticker->getLocalZOrder(), Diy::STICKER_Z);
    EXPECT_FLOAT_EQ(sticker->getScale(), 0.5f);
    // The drop point is in world coordinates while the sticker's position is in the room's, hence
    // the conversion; a small tolerance allows for rounding.
    EXPECT_LT(sticker->getPosition().distance(room->convertToNodeSpace(at)), 2);
    // The picture must not hold on to the sticker once the drag is over, so that a later drag
    // starts afresh.
    EXPECT_EQ(picture->getUserRef(), nullptr);
    for (const char* name : {"box_v1", "box_v2", "box_h1", "box_h2", "delete", "scale"})
        EXPECT_NE(handle(sticker, name), nullptr) << name;
    EXPECT_TRUE(unexpectedErrors().empty()) << unexpectedErrors().front();
}

TEST_F(DiyCollectsTest, TheScaleHandleTurnsAndScalesByTheFingersDistanceAndIgnoresTheCentre) {
    saveCollects({1});
    TestDiyRoom* room = openRoom(3);
    room->showCollects(0);
    driver().step(1.0f);
    Node* sticker = dropSticker(room, Vec2(500, 400));
    ASSERT_NE(sticker, nullptr);
    KivSprite* scale = handle(sticker, "scale");
    // This call must come before a move: it stores the centre, radius and angle against which
    // scaleHandleWillMoveTo measures the finger.
    ASSERT_TRUE(room->scaleHandleTouchAble(scale));
    const Vec2 c = room->scaleHandleCenter;
    const float r = room->scaleHandleRadius;
    // The radius is that of the unscaled sticker, about 141.42, although the sticker is shown at
    // 0.5. A finger at that distance therefore means scale 1.
    EXPECT_NEAR(r, std::sqrt(100.0f * 100.0f * 2), 0.01) << "half the diagonal of 200 x 200";
    EXPECT_NEAR(room->scaleHandleAngle, -45.0f, 0.01);

    // Scale is the finger's distance divided by r, and rotation is the corner's angle minus the
    // finger's. Straight right at 2r gives 2 and -45 - 0 = -45; straight down at r / 2 gives 0.5
    // and -45 + 90 = 45.
    const struct {
        Vec2 finger;  // from the centre
        float scale;
        float rotation;
    } cases[] = {
        {Vec2(r * 0.7071f, -r * 0.7071f), 1.0f, 0.0f},   // at the corner's own angle
        {Vec2(2 * r, 0), 2.0f, -45.0f},                    // twice as far, a corner turned up
        {Vec2(0, -r * 0.5f), 0.5f, 45.0f},
    };
    engine::Touch touch;
    for (const auto& k : cases) {
        touch.setTouchInfo(0, c + k.finger, c + k.finger);
        KivTouchEvent event;
        event.touch = &touch;
        // False tells the touch code not to move the handle itself; it follows as a child of the
        // sticker.
        EXPECT_FALSE(room->scaleHandleWillMoveTo(scale, &event)) << "the handle stays at its corner";
        EXPECT_NEAR(sticker->getScale(), k.scale, 1e-3);
        EXPECT_NEAR(std::remainder(sticker->getRotation() - k.rotation, 360.0f), 0.0f, 0.05);
        // Handles are scaled by the inverse, so at 0.5 they get 2 and keep their size on the
        // screen.
        EXPECT_NEAR(scale->getScale(), 1.0f / k.scale, 1e-3);
        EXPECT_NEAR(handle(sticker, "delete")->getScale(), 1.0f / k.scale, 1e-3);
    }
    // On the centre, and for a sticker without size: nothing changes.
    touch.setTouchInfo(0, c, c);
    KivTouchEvent event;
    event.touch = &touch;
    // A distance of 0 would give scale 0 and an endless inverse for the handles, so the move is
    // ignored and the 0.5 of the last case stays.
    room->scaleHandleWillMoveTo(scale, &event);
    EXPECT_NEAR(sticker->getScale(), 0.5f, 1e-3);
    EXPECT_TRUE(std::isfinite(scale->getScale()));
    sticker->setContentSize(engine::Size(0, 0));
    // Called again to take in the new size: the radius is now 0, and dividing a distance of 50 by
    // it would give no finite scale.
    room->scaleHandleTouchAble(scale);
    touch.setTouchInfo(0, c + Vec2(50, 0), c + Vec2(50, 0));
    room->scaleHandleWillMoveTo(scale, &event);
    EXPECT_NEAR(sticker->getScale(), 0.5f, 1e-3);
    EXPECT_TRUE(std::isfinite(sticker->getRotation()));
}

TEST_F(DiyCollectsTest, ATapOnDeleteRemovesTheStickerADragFromItDoesNot) {
    saveCollects({1});
    TestDiyRoom* room = openRoom(3);
    room->showCollects(0);
    driver().step(1.0f);
    Node* sticker = dropSticker(room, Vec2(500, 400));
    ASSERT_NE(sticker, nullptr);
    KivSprite* remove = handle(sticker, "delete");
    const Vec2 at = centreOf(remove);
    // Ends 80 points from where it began, so the touch is no longer a click and the sticker must
    // stay.
    stroke({at, at + Vec2(40, 0), at + Vec2(80, 0)}, 4);
    EXPECT_EQ(sticker->getParent(), room);
    EXPECT_EQ(room->collectNodes.size(), 1u);

    // A weak pointer does not keep the sticker alive and turns null when it is destroyed, which
    // shows that no owner is left.
    engine::WeakPtr<Node> gone(sticker);
    tapNode(remove);
    driver().stepFrames(1);
    EXPECT_TRUE(room->collectNodes.empty());
    EXPECT_EQ(gone.get(), nullptr);
}

TEST_F(DiyCollectsTest, TheDeletedStickerAndItsHandleOutliveTheHandlesCallback) {
    saveCollects({1});
    TestDiyRoom* room = openRoom(3);
    room->showCollects(0);
    driver().step(1.0f);
    Node* sticker = dropSticker(room, Vec2(500, 400));
    ASSERT_NE(sticker, nullptr);
    KivSprite* remove = handle(sticker, "delete");
    engine::WeakPtr<Node> handleAlive(remove);
    engine::WeakPtr<Node> stickerAlive(sticker);
    // Marks the touch as a click by hand, since the callback is called directly here and without
    // that mark would not delete.
    remove->setIsClick(true);
    KivTouchEvent event;
    event.base = remove;
    room->deleteHandleTouchEnded(remove, &event);
    // The touch code that called it goes on with the handle: both still exist.
    EXPECT_NE(handleAlive.get(), nullptr);
    EXPECT_NE(stickerAlive.get(), nullptr);
    // Leaving the room and being destroyed are two steps: the sticker is out of the tree and the
    // list at once, but its memory must last until the caller is done.
    EXPECT_EQ(sticker->getParent(), nullptr);
    EXPECT_TRUE(room->collectNodes.empty());
    // Emptying the pool drops the last references. If either object survived this, something would
    // still be holding it.
    engine::AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(handleAlive.get(), nullptr);
    EXPECT_EQ(stickerAlive.get(), nullptr);
}

TEST_F(DiyCollectsTest, ASnapshotHidesEveryHandleAndBringsBackExactlyTheVisibleOnes) {
    saveCollects({1});
    TestDiyRoom* room = openRoom(3);
    room->showCollects(0);
    driver().step(1.0f);
    Node* first = dropSticker(room, Vec2(400, 400));
    driver().step(0.4f);
    Node* second = dropSticker(room, Vec2(600, 300));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Two handles of the second sticker are hidden beforehand, so that restoring can be told apart
    // from simply showing everything.
    handle(second, "delete")->setVisible(false);
    handle(second, "box_h2")->setVisible(false);

    room->setCollectUiIsVisible(false, false, true);
    for (Node* sticker : {first, second})
        for (const char* name : {"box_v1", "box_v2", "box_h1", "box_h2", "delete", "scale"})
            EXPECT_FALSE(handle(sticker, name)->isVisible()) << name;
    // Only handles hidden by the call above may come back, so their former state has to be
    // remembered for each sticker separately.
    room->setCollectUiIsVisible(true, true, false);
    for (const char* name : {"box_v1", "box_v2", "box_h1", "box_h2", "delete", "scale"}) {
        EXPECT_TRUE(handle(first, name)->isVisible()) << name;
        const bool hidden = std::string(name) == "delete" || std::string(name) == "box_h2";
        EXPECT_EQ(handle(second, name)->isVisible(), !hidden) << name;
    }
}

}  // namespace
