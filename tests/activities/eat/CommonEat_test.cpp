// The meal scene: the dish handed over by a cooking chain, seating guests by
// click and by drag, feeding, the star dialog for the sending game and the
// snapshot hooks, on the generated asset pack.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "activities/CommonEat.h"
#include "app/Common.h"
#include "app/DataManager.h"
#include "app/Loading.h"
#include "app/MainEvents.h"
#include "app/PBase.h"
#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/platform/UserDefault.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/Slot.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivScrollItem.h"
#include "framework/nodes/KivSprite.h"
#include "tests/app/AppTestSupport.h"
#include "toolkit/HuxScrollLayer.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/StarProgressBar.h"
#include "widgets/Model.h"
#include "widgets/ScrollLayer.h"
#include "widgets/VScrollLayer.h"

using engine::Director;
using engine::Node;
using engine::Vec2;

namespace {

// Keeps one meal scene at a time under the running scene and drives it through simulated touches,
// through direct calls on the bar and the scene, and through stepped frames. The seats count from
// 1 and the dishes list from 0, so the plate of seat 4 is dishes[3]. A test that places a second
// scene must first remove and release the one in _scene, because place() overwrites the pointer.
class CommonEatTest : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // googletest skips the test body after a fatal failure in SetUp, so without the pack a
        // test stops here with one clear message.
        ASSERT_FALSE(generatedPack("assets/recipes", false).empty()) << "no asset pack";
        // The hand-over, the first-entry flag, the star event and the loading flag are static and
        // outlive a scene, so each test starts by setting them to known values. setFromScene has
        // to run before place().
        CommonEat::setFromScene(GAME_P011, 1, 1);
        // With the flag off the scene skips the pan across the room. The pan test turns it on
        // again for itself.
        CommonEat::s_bIsFirstEnter = false;
        MainEvents::setStarEvent(EventAddStar{});
        Loading::s_isLoading = false;
        HuxUtils::s_canClickTimeMap.clear();
        engine::Log::clearCaptured();
    }
    void TearDown() override {
        // Tests that release the scene themselves set _scene to null, which keeps this from
        // releasing it twice.
        if (_scene) {
            _scene->removeFromParent();
            _scene->release();
            _scene = nullptr;
        }
        // Twelve frames run after the scene has gone and before the base class takes its own
        // things down. The loading flag is reset after them, so a value set during these frames
        // does not stay either.
        stepFor(0.2f);
        Loading::s_isLoading = false;
        Common::sound.clearAllExcept(std::vector<std::string>{});
        AppTest::TearDown();
    }

    // A picture of `w` x `h` in the writable folder.
    void writeDish(const std::string& name, int w, int h) {
        engine::Image image;
        ASSERT_TRUE(image.initWithColor(w, h, 240, 180, 60, 255));
        ASSERT_TRUE(image.saveToFile(writablePath() + name, false));
    }

    // The scene put into the running scene; its entry runs.
    CommonEat* place() {
        // The retain gives the fixture its own reference. The scene therefore outlives
        // removeFromParent(), and every place() needs one matching release().
        _scene = static_cast<CommonEat*>(CommonEat::createSceneNode(nullptr));
        _scene->retain();
        Director::getInstance()->getRunningScene()->addChild(_scene);
        frame();
        return _scene;
    }
    // The scene with the heroine seated and the guest bar in.
    CommonEat* seated() {
        // Waits in three steps: up to 4 s for the heroine on her seat, 2 s more, then up to 8 s
        // for the bar to come to rest. Clicks and drags rely on this, since they take the icons'
        // positions at the moment of the call. A wait that runs out is recorded as a failure, but
        // the scene is still returned.
        CommonEat* scene = place();
        EXPECT_TRUE(stepUntil([scene] { return scene->guestOn(CommonEat::HEROINE_SEAT) != nullptr; }, 4.0f));
        stepFor(2.0f);
        // The bar's once-a-run demonstration scroll ends with its first items in view.
        EXPECT_TRUE(stepUntil(
            [this, scene] {
                // The icon may not be found yet, so the null check comes before its centre is
                // read. The demonstration scroll counts as over when the scroll is no longer
                // paused and the first icon's centre lies between 60 and 700 in height.
                KivSprite* first = icon(1);
                return first && !scene->guestBar->itemsView->isScrollPaused() && centreOf(first).y < 700.0f &&
                       centreOf(first).y > 60.0f;
            },
            8.0f));
        stepFor(0.3f);
        return scene;
    }

    // Finds an item by the number in its frame's user tag and not by its place in the list. The
    // answer is null when no frame carries the number or when the icon child is not a KivSprite.
    KivSprite* icon(int index) {
        for (KivScrollItem* item : _scene->guestBar->items) {
            Node* frameNode = item->getContentNode();
            if (frameNode && static_cast<int>(KivBase::convertToKivBase(frameNode)->getUserTag()) == index)
                return dynamic_cast<KivSprite*>(frameNode->getChildByName(ScrollBaseLayer::ICON_NAME));
        }
        return nullptr;
    }
    // The bar's own click on item `index` (selection toggled, then the scene's callback).
    void clickItem(int index) {
        // The assertion returns from this helper only. A test goes on after a missing icon, with
        // the failure recorded.
        KivSprite* sprite = icon(index);
        ASSERT_NE(sprite, nullptr) << index;
        // Calls the bar's handler directly, so the item need not be in view and no touch handling
        // takes part.
        _scene->guestBar->clickedItem(sprite, nullptr);
        frame();
    }
    bool isSelected(int index) {
        KivSprite* sprite = icon(index);
        return sprite && sprite->isSelected();
    }
    std::string modelKeyOfItem(int index) { return _scene->guestBar->getItemConfig(icon(index)).modelKey; }

    // A node's position is given in its parent's space, so the parent does the conversion. A node
    // without a parent is taken to be in world space already.
    static Vec2 worldOf(Node* node) {
        return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
    }
    // Converts from the node's own space, where the middle is half the content size. The result is
    // the middle of the picture wherever the anchor lies, which worldOf() does not promise.
    static Vec2 centreOf(Node* node) {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    }
    // A finger held still until the plate's lift has run, then moved in steps.
    void slowDrag(const Vec2& from, const Vec2& to) {
        // The finger rests for 18 frames, then makes ten equal moves with a frame before each:
        // move 5 is halfway and move 10 is exactly at the end point. The frame after the last move
        // lets the scene handle it before the finger lifts.
        touchBegin(0, from);
        stepFor(0.3f);
        for (int i = 1; i <= 10; ++i) {
            frame();
            touchMove(0, from.lerp(to, i / 10.0f));
        }
        frame();
        touchEnd(0, to);
        frame();
    }
    // Drags the seat's plate so that it ends on the guest's mouth.
    void feed(int seat) {
        KivSprite* plate = _scene->dishes[seat - 1];
        const Vec2 mouth = _scene->mouthOf(_scene->guestOn(seat));
        // The finger ends 30 right of the mouth and 30 below it. The test for a missed mouth uses
        // the same offset with 150 more in x, and there the plate goes back.
        slowDrag(worldOf(plate), mouth + Vec2(30.0f, -30.0f));
    }

    // Holds a retained reference while a scene is placed, and null otherwise.
    CommonEat* _scene = nullptr;
};

// ---------------------------------------------------------------- the hand-over

struct DishCase {
    const char* name;
    GameNumber from;
    const char* file;
};

TEST_F(CommonEatTest, EveryPlateShowsTheSendingChainsDishAtHalfSize) {
    const DishCase cases[] = {
        {"pancakes", GAME_P011, "pancake.png"},
        {"dumplings", GAME_P012, "dumpling.png"},
    };
    // The two pictures differ in size and shape, yet both must come out at scale 0.5, so the scale
    // cannot depend on the picture's measurements.
    writeDish("pancake.png", 120, 80);
    writeDish("dumpling.png", 90, 90);
    for (const DishCase& c : cases) {
        // The hand-over changes before each place(), because the new scene is what has to pick up
        // the game and its dish.
        CommonEat::setFromScene(c.from, 2, -1);
        CommonEat* scene = place();
        ASSERT_EQ(scene->dishes.size(), 9u) << c.name;
        for (KivSprite* plate : scene->dishes) {
            EXPECT_EQ(plate->getSpriteFileName(), writablePath() + c.file) << c.name;
            EXPECT_FLOAT_EQ(plate->getScale(), 0.5f) << c.name;
            // Only one frame has run and nobody is seated yet, so even the heroine's plate is
            // still hidden.
            EXPECT_FALSE(plate->isVisible()) << c.name;
        }
        EXPECT_EQ(scene->getStarGameNumber(), c.from) << c.name;
        _scene->removeFromParent();
        _scene->release();
        _scene = nullptr;
    }
}

TEST_F(CommonEatTest, AMissingDishKeepsTheEmptyPlate) {
    // Another test writes this very picture, so it is removed first and the case holds whatever
    // the folder contains.
    engine::FileUtils::getInstance()->removeFile(writablePath() + "dumpling.png");
    CommonEat::setFromScene(GAME_P012, 1, 1);
    CommonEat* scene = place();
    for (KivSprite* plate : scene->dishes) {
        // Searches inside the name instead of comparing all of it, so a folder in front of the
        // plate's file name does not matter.
        EXPECT_NE(plate->getSpriteFileName().find(CommonEat::EMPTY_PLATE), std::string::npos);
        // The halving belongs to the dish pictures. The empty plate stays at full size.
        EXPECT_FLOAT_EQ(plate->getScale(), 1.0f);
    }
}

TEST_F(CommonEatTest, TheProgressBarShowsTheStarsHandedOver) {
    // Four stars light none, not three: a number above the bar's range is not cut down to the
    // highest value.
    const struct {
        int stars;
        int lit;
    } cases[] = {{0, 0}, {1, 1}, {3, 3}, {4, 0}};
    for (const auto& c : cases) {
        CommonEat::setFromScene(GAME_P011, c.stars, -1);
        CommonEat* scene = place();
        EXPECT_EQ(scene->starProgressBar->getLitCount(), c.lit) << c.stars;
        _scene->removeFromParent();
        _scene->release();
        _scene = nullptr;
    }
}

TEST_F(CommonEatTest, WithoutAHandOverThePancakeChainAndOneStarAreAssumed) {
    // The values at load, as a process that never ran a chain has them.
    EXPECT_EQ(CommonEat::dishFileOf(11), "pancake.png");
    EXPECT_EQ(CommonEat::dishFileOf(12), "dumpling.png");
    // Number 26 has no dish, and the lookup answers with an empty name rather than with one of the
    // two pictures.
    EXPECT_EQ(CommonEat::dishFileOf(26), "");
    CommonEat* scene = place();
    EXPECT_EQ(scene->getStarGameNumber(), 11);
    EXPECT_EQ(scene->starProgressBar->getLitCount(), 1);
}

// ---------------------------------------------------------------- entry

TEST_F(CommonEatTest, TheRoomPansAcrossOnlyAtTheFirstEntry) {
    // Overrides the value from SetUp, so this scene starts with the pan.
    CommonEat::s_bIsFirstEnter = true;
    CommonEat* scene = place();
    Node* row = scene->roomScroller->getRowLayer();
    EXPECT_FLOAT_EQ(row->getPositionX(), scene->roomScroller->getMinX());
    // Makes sure that the room has a real distance to travel. If both ends of the row lay at the
    // same x, the position checks before and after the pan would prove nothing.
    EXPECT_LT(scene->roomScroller->getMinX(), -100.0f);
    EXPECT_FALSE(scene->roomScroller->touchEnabled);
    stepFor(1.5f);
    EXPECT_EQ(scene->guestOn(2), nullptr) << "still panning";
    // Three seconds have passed after this step. The row must then be at its other end, the
    // heroine seated, touch given back and the flag turned off by the scene itself.
    stepFor(1.5f);
    EXPECT_FLOAT_EQ(row->getPositionX(), scene->roomScroller->getMaxX());
    EXPECT_EQ(scene->guestOn(2), scene->heroineModel);
    EXPECT_TRUE(scene->roomScroller->touchEnabled);
    EXPECT_FALSE(CommonEat::s_bIsFirstEnter);
    _scene->removeFromParent();
    _scene->release();
    _scene = nullptr;

    // The second visit starts at its resting place and plays after 0.8 s.
    scene = place();
    EXPECT_FLOAT_EQ(scene->roomScroller->getRowLayer()->getPositionX(), 0.0f);
    // 54 frames, just past the 0.8 s after which the heroine takes her seat on a later visit.
    stepFor(0.9f);
    EXPECT_EQ(scene->guestOn(2), scene->heroineModel);
}

TEST_F(CommonEatTest, TheHeroineSitsOnSeatTwoWithHerPlate) {
    CommonEat* scene = seated();
    ASSERT_NE(scene->heroineModel, nullptr);
    // A guest is a child of the seat's node, so moving a seat moves whoever sits on it.
    EXPECT_EQ(scene->heroineModel->getParent(), scene->seatOf(2));
    EXPECT_TRUE(scene->heroineModel->isVisible());
    EXPECT_TRUE(scene->dishes[1]->isVisible());
    for (int seat : {1, 3, 4, 5, 6, 7, 8, 9}) EXPECT_FALSE(scene->dishes[seat - 1]->isVisible()) << seat;
    EXPECT_TRUE(scene->homeButton->isVisible());
    EXPECT_TRUE(scene->cameraButton->isVisible());
    EXPECT_FALSE(scene->nextButton->isVisible());
}

// ---------------------------------------------------------------- seats

TEST_F(CommonEatTest, ClickedGuestsFillTheFreeSeatsInOrderThenTheRoomIsFull) {
    CommonEat* scene = seated();
    // Seat 2 is missing because the heroine has it: item 1 goes to seat 1, item 2 to seat 3, and
    // item 8 to seat 9.
    const int expected[] = {1, 3, 4, 5, 6, 7, 8, 9};
    for (int i = 0; i < 8; ++i) {
        clickItem(i + 1);
        Model* guest = scene->guestOn(expected[i]);
        ASSERT_NE(guest, nullptr) << "guest " << i + 1;
        EXPECT_EQ(guest->modelKey, modelKeyOfItem(i + 1));
        // The guest's tag carries the number of its bar item, which links a seated model back to
        // the icon that was clicked.
        EXPECT_FLOAT_EQ(guest->getUserTag(), static_cast<float>(i + 1));
        EXPECT_TRUE(isSelected(i + 1));
    }
    // With null in place of a dropped guest there is no position to compare, and -1 says that no
    // seat is free.
    EXPECT_EQ(scene->findSitIdx(nullptr), -1);
    clickItem(9);
    // The bar toggles the selection before it calls the scene, so a refused guest's item has to be
    // unselected again.
    EXPECT_FALSE(isSelected(9)) << "a ninth guest finds no seat";
    for (int seat = 1; seat <= 9; ++seat) EXPECT_NE(scene->guestOn(seat)->modelKey, modelKeyOfItem(9)) << seat;
    // The crowd dialog is on the scene.
    bool crowd = false;
    for (Node* child : scene->getChildren())
        if (dynamic_cast<KivBase*>(child) && child->getLocalZOrder() == PBase::CROWD_DIALOG_Z) crowd = true;
    EXPECT_TRUE(crowd);
}

TEST_F(CommonEatTest, ASecondClickTakesTheGuestOffItsSeatAndHidesItsPlate) {
    CommonEat* scene = seated();
    clickItem(1);
    Model* guest = scene->guestOn(1);
    ASSERT_NE(guest, nullptr);
    // The plate appears some time after the guest sits down, so the test gives it 42 frames.
    stepFor(0.7f);
    EXPECT_TRUE(scene->dishes[0]->isVisible());
    clickItem(1);
    EXPECT_EQ(scene->guestOn(1), nullptr);
    // Leaving hides the model and does not destroy it. The comparison of pointers after the third
    // click depends on that: the same object must come back, not a new one with the same key.
    EXPECT_FALSE(guest->isVisible());
    EXPECT_FALSE(scene->dishes[0]->isVisible());
    // Seated again, the guest's own model comes back.
    clickItem(1);
    EXPECT_EQ(scene->guestOn(1), guest);
    EXPECT_TRUE(guest->isVisible());
}

TEST_F(CommonEatTest, TheSeatForADroppedGuestIsTheClosestInXWithinFiveHundredPoints) {
    CommonEat* scene = seated();
    // The probe only lends its position to findSitIdx() and is never seated, so the seats stay as
    // they were from one case to the next.
    Model* probe = Model::create(nullptr, "fguest_a", false, true);
    ASSERT_NE(probe, nullptr);
    scene->addChild(probe);
    const float x1 = worldOf(scene->seatOf(1)).x;
    const float x3 = worldOf(scene->seatOf(3)).x;
    const float x4 = worldOf(scene->seatOf(4)).x;
    const float x2 = worldOf(scene->seatOf(2)).x;
    const struct {
        const char* name;
        float x;
        int seat;
    } cases[] = {
        {"on seat 3", x3, 3},
        {"a little right of seat 4", x4 + 20.0f, 4},
        {"on the heroine's seat goes to a neighbour", x2 + 1.0f, 3},
        {"halfway between 3 and 4 keeps the lower", (x3 + x4) * 0.5f, 3},
        {"far left of seat 1", x1 - 499.0f, 1},
        {"beyond reach of every seat", x1 - 600.0f, -1},
    };
    // The height is 300 in every case, so x alone decides. Seat 2 is taken, and a point next to it
    // gives 3. The tie between 3 and 4 goes to the lower number. 499 left of seat 1 still reaches
    // it, while 600 left gives -1.
    for (const auto& c : cases) {
        probe->setPosition(Vec2(c.x, 300.0f));
        EXPECT_EQ(scene->findSitIdx(probe), c.seat) << c.name;
    }
}

TEST_F(CommonEatTest, SeatingOnAnOccupiedSeatReplacesTheGuestAndUnselectsItsItem) {
    CommonEat* scene = seated();
    clickItem(1);
    ASSERT_NE(scene->guestOn(1), nullptr);
    Model* first = scene->guestOn(1);
    // Asks for the occupied seat 1 directly, which clicks cannot do because they go to free seats.
    // The last argument is the item's number, and the item of the replaced guest is the one that
    // loses its selection.
    ASSERT_TRUE(scene->setNpcIsSit(modelKeyOfItem(2), true, 1, 2));
    EXPECT_EQ(scene->guestOn(1)->modelKey, modelKeyOfItem(2));
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(isSelected(1));
    // A guest has one seat at a time: the same key is refused for seat 3 while it sits on seat 1.
    // The heroine's key is refused in the same way in the next check.
    EXPECT_FALSE(scene->setNpcIsSit(modelKeyOfItem(2), true, 3, 2)) << "already seated";
    EXPECT_FALSE(scene->setNpcIsSit("quenna", true, 4, 0));
}

TEST_F(CommonEatTest, APeopleAndAnAnimalSitAtTheirTemplatesPlaces) {
    CommonEat* scene = seated();
    KivLayerJson* layout = scene->sceneJson;
    // The layout holds model003 as the template for people and model005 for animals. Seated guests
    // are compared with the templates' own local positions, so the seat's place in the room does
    // not enter into it.
    Node* person = layout->getSubNode("model003");
    Node* animal = layout->getSubNode("model005");
    ASSERT_TRUE(person && animal);
    ASSERT_TRUE(scene->setNpcIsSit("fguest_b", true, 6, 2));
    ASSERT_TRUE(scene->setNpcIsSit("fox", true, 7, 8));
    EXPECT_NEAR(scene->guestOn(6)->getPositionY(), person->getPositionY(), 0.01f);
    EXPECT_NEAR(scene->guestOn(6)->getPositionX(), person->getPositionX(), 0.01f);
    EXPECT_NEAR(scene->guestOn(7)->getPositionY(), animal->getPositionY(), 0.01f);
    EXPECT_FLOAT_EQ(scene->guestOn(7)->getScale(), 1.0f);
}

// Every person of the meal wearing a crown keeps it inside the window, at rest and
// through each of its animations.
TEST_F(CommonEatTest, ASeatedGuestsCrownStaysInsideTheWindowThroughItsAnimations) {
    CommonEat* scene = seated();
    const struct {
        const char* key;
        const char* category;
        int crown;
        const char* slot;
    } people[] = {
        {"quenna", "quenna_crown", 1, "crown"},   {"fguest_a", "fguest_crown", 1, "tire"},
        {"fguest_b", "fguest_crown", 5, "tire"},  {"fguest_c", "fguest_crown", 9, "tire"},
        {"ombri", "fguest_crown", 1, "tire"},     {"torvi", "fguest_crown", 20, "tire"},
        {"mguest_a", "mguest_crown", 1, "crown"}, {"mguest_b", "mguest_crown", 4, "crown"},
    };
    // Seven seats for the seven people besides the heroine. The index moves on only when a seat is
    // used, so her entry in the table takes none.
    const int freeSeats[] = {1, 3, 4, 5, 6, 7, 8};
    const float top = scene->visibleRect.getMaxY();
    int seatIndex = 0;
    for (const auto& person : people) {
        SCOPED_TRACE(person.key);
        Model* guest = nullptr;
        if (std::string(person.key) == "quenna") {
            guest = scene->guestOn(CommonEat::HEROINE_SEAT);
        } else {
            const int seat = freeSeats[seatIndex++];
            ASSERT_TRUE(scene->setNpcIsSit(person.key, true, seat, seat));
            guest = scene->guestOn(seat);
        }
        ASSERT_NE(guest, nullptr);
        ASSERT_NE(guest->skeleton, nullptr);
        // The crown is put on before any vertices are read, since the slot's picture is what gets
        // measured.
        guest->changeDressUp(person.category, person.crown, false);
        KivSkeletonAnimation* skeleton = guest->skeleton;
        const engine::skeleton::Slot* slot = skeleton->getSkeleton()->findSlot(person.slot);
        ASSERT_NE(slot, nullptr);
        // The highest point of the crown's picture in the window.
        auto crownTop = [&] {
            // The list holds x and y in turn, in the skeleton's space, so each pair is converted
            // to the world before its height counts. An empty list leaves the result at -1.0e9.
            std::vector<float> vertices;
            skeleton->getSkeleton()->computeWorldVertices(*slot, vertices);
            float high = -1.0e9f;
            for (size_t i = 0; i + 1 < vertices.size(); i += 2)
                high = std::max(high, skeleton->convertToWorldSpace(Vec2(vertices[i], vertices[i + 1])).y);
            return high;
        };
        // Clears the playing animation first, then resets the pose, then recomputes the bones.
        // Without the last step the vertices would still follow the bones of the earlier pose.
        skeleton->clearTracks();
        skeleton->setToSetupPose();
        skeleton->updateWorldTransform();
        // A crown without vertices would give -1.0e9 and pass the height check below, so its
        // presence is tested first.
        ASSERT_GT(crownTop(), -1.0e9f) << "the crown shows";
        EXPECT_LE(crownTop(), top) << "at rest";
        for (const auto& animation : skeleton->getSkeletonData()->getAnimations()) {
            // Starts each animation from the setup pose, so that nothing left over from the one
            // before moves the crown.
            skeleton->clearTracks();
            skeleton->setToSetupPose();
            ASSERT_NE(skeleton->playAnimation(animation->getName().c_str(), false, 0), nullptr);
            float highest = -1.0e9f;
            // Samples 30 times a second and runs up to 0.05 s past the end, so the last pose is
            // included. An animation of 1 s gets 32 updates.
            for (float t = 0.0f; t <= animation->getDuration() + 0.05f; t += 1.0f / 30.0f) {
                skeleton->update(1.0f / 30.0f);
                highest = std::max(highest, crownTop());
            }
            EXPECT_LE(highest, top) << animation->getName();
        }
    }
}

TEST_F(CommonEatTest, GuestsGetTheirClickVoicesByKind) {
    CommonEat* scene = seated();
    const struct {
        const char* key;
        const char* voice;
    } cases[] = {
        {"fox", "Common:065"},     {"quenna", "Common:076"},   {"ombri", "Common:078"},
        {"fguest_c", "Common:077"}, {"mguest_a", "Common:079"}, {"torvi", "Common:080"},
    };
    int seat = 1;
    for (const auto& c : cases) {
        // Steps over the heroine's seat. The fox takes seat 1, the heroine's own entry moves the
        // number from 2 to 3 without using it, and ombri then sits on 3.
        if (seat == 2) ++seat;
        if (std::string(c.key) == "quenna") {
            EXPECT_EQ(scene->heroineModel->clickVoiceKey, c.voice);
            continue;
        }
        ASSERT_TRUE(scene->setNpcIsSit(c.key, true, seat, 1)) << c.key;
        EXPECT_EQ(scene->guestOn(seat)->clickVoiceKey, c.voice) << c.key;
        ++seat;
    }
}

// ---------------------------------------------------------------- drag out of the bar

TEST_F(CommonEatTest, AGuestDraggedOutOfTheBarSitsOnTheClosestSeat) {
    CommonEat* scene = seated();
    KivSprite* sprite = icon(1);
    ASSERT_NE(sprite, nullptr);
    // Seat 4 lies in view; the drop is above it.
    const Vec2 target(worldOf(scene->seatOf(4)).x, 400.0f);
    // The finger lets go straight above seat 4, not on it: the choice goes by x, so the height of
    // 400 does not matter.
    slowDrag(centreOf(sprite), target);
    stepFor(0.2f);
    ASSERT_NE(scene->guestOn(4), nullptr);
    EXPECT_EQ(scene->guestOn(4)->modelKey, modelKeyOfItem(1));
    EXPECT_TRUE(isSelected(1));
    // The drop must leave no pointer behind on the icon.
    EXPECT_EQ(sprite->getUserData(), nullptr);
}

TEST_F(CommonEatTest, AGuestWhoLeftCanBeDraggedOutAgainWithOneParent) {
    CommonEat* scene = seated();
    clickItem(1);
    Model* guest = scene->guestOn(1);
    ASSERT_NE(guest, nullptr);
    clickItem(1);  // leaves seat 1, hidden under it
    ASSERT_EQ(guest->getParent(), scene->seatOf(1));

    KivSprite* sprite = icon(1);
    const Vec2 target(worldOf(scene->seatOf(3)).x, 400.0f);
    // The drag is written out here instead of using slowDrag(), because the checks have to run
    // while the finger is still down.
    touchBegin(0, centreOf(sprite));
    stepFor(0.1f);
    for (int i = 1; i <= 10; ++i) {
        frame();
        touchMove(0, centreOf(sprite).lerp(target, i / 10.0f));
    }
    // While dragged it is the bar's, shown.
    EXPECT_EQ(guest->getParent(), scene->guestBar);
    EXPECT_TRUE(guest->isVisible());
    // Counts the seats whose child list still holds the guest. Its parent pointer alone would not
    // show a seat that had kept it, and a node may have only one parent.
    int parents = 0;
    for (int seat = 1; seat <= 9; ++seat)
        for (Node* child : scene->seatOf(seat)->getChildren()) parents += child == guest;
    EXPECT_EQ(parents, 0);
    frame();
    touchEnd(0, target);
    frame();
    EXPECT_EQ(scene->guestOn(3), guest);
}

TEST_F(CommonEatTest, AGuestDroppedFarFromEverySeatDisappearsAndItsItemIsUnselected) {
    CommonEat* scene = seated();
    // The seats moved far to the right of the room: none lies within reach of a drop in view.
    for (int seat = 1; seat <= 9; ++seat) scene->seatOf(seat)->setPositionX(scene->seatOf(seat)->getPositionX() + 4000.0f);
    KivSprite* sprite = icon(2);
    slowDrag(centreOf(sprite), Vec2(400.0f, 400.0f));
    stepFor(0.2f);
    for (int seat = 1; seat <= 9; ++seat) {
        Model* m = scene->guestOn(seat);
        EXPECT_TRUE(!m || m->modelKey != modelKeyOfItem(2)) << seat;
    }
    EXPECT_FALSE(isSelected(2));
    // The model stays in the scene's map under its key after the failed drop. It hangs hidden on
    // the scene itself, neither on a seat nor on the bar.
    auto found = scene->guestModels.find(modelKeyOfItem(2));
    ASSERT_NE(found, scene->guestModels.end());
    EXPECT_EQ(found->second->getParent(), scene);
    EXPECT_FALSE(found->second->isVisible());
}

// ---------------------------------------------------------------- feeding

TEST_F(CommonEatTest, APlateDroppedOnTheMouthIsEatenAndBringsTheNextButton) {
    CommonEat* scene = seated();
    clickItem(1);  // fguest_a on seat 1
    stepFor(0.8f);
    Model* guest = scene->guestOn(1);
    KivSprite* plate = scene->dishes[0];
    ASSERT_TRUE(plate->isVisible());
    feed(1);
    // The plate goes over to the guest as soon as it is dropped and is disabled, so it cannot be
    // dragged again during the meal. The next button waits until the eating is over.
    EXPECT_EQ(plate->getParent(), guest);
    EXPECT_FALSE(plate->isEnabled());
    EXPECT_FALSE(scene->nextButton->isVisible());
    stepFor(0.4f);
    EXPECT_FLOAT_EQ(plate->getScale(), 0.0f);
    EXPECT_STREQ(guest->skeleton->getAnimationName(0), "aniEat");
    // The wait follows the length of the pack's own animation, plus 0.7 s for the button to come.
    stepFor(guest->skeleton->getAnimation("aniEat")->getDuration() + 0.7f);
    EXPECT_TRUE(scene->nextButton->isVisible());
    // The eaten plate does not come back by itself.
    stepFor(2.0f);
    EXPECT_EQ(plate->getParent(), guest);
    // A new seating brings a fresh plate to the table.
    clickItem(1);
    clickItem(1);
    stepFor(0.8f);
    EXPECT_EQ(plate->getParent(), scene->sceneJson->getSubSprite("table003"));
    EXPECT_TRUE(plate->isVisible());
    EXPECT_FLOAT_EQ(plate->getScale(), plate->getSavedScale());
}

// The photo taken while the heroine eats: her plate is gone, so the next button that
// comes meanwhile is the only way on and must be there once the photo closes.
TEST_F(CommonEatTest, TheNextButtonThatComesWhileThePhotoIsOpenIsThereWhenItCloses) {
    CommonEat* scene = seated();
    Model* heroine = scene->guestOn(CommonEat::HEROINE_SEAT);
    ASSERT_NE(heroine, nullptr);
    feed(CommonEat::HEROINE_SEAT);
    // The photo opens after the feeding has begun and stays open past the end of the animation, so
    // the button falls due while the controls are hidden. The order of these calls is what the
    // test is about.
    scene->onSnapshotBefore();
    stepFor(heroine->skeleton->getAnimation("aniEat")->getDuration() + 1.0f);
    scene->onSnapshotClosed();
    stepFor(1.0f);
    EXPECT_TRUE(scene->nextButton->isVisible());
    EXPECT_TRUE(scene->nextButton->isEnabled());
}

TEST_F(CommonEatTest, APlateDroppedAwayFromTheMouthGoesBack) {
    CommonEat* scene = seated();
    KivSprite* plate = scene->dishes[1];
    stepFor(0.8f);
    // Read after the plate has settled on the table and before the drag moves it.
    const Vec2 saved = plate->getSavedPosition();
    const Vec2 mouth = scene->mouthOf(scene->heroineModel);
    slowDrag(worldOf(plate), mouth + Vec2(30.0f + 150.0f, -30.0f));
    // The plate is disabled on its way back, so it cannot be caught in flight. It is enabled again
    // once it lies in its place.
    EXPECT_FALSE(plate->isEnabled());
    stepFor(0.7f);
    EXPECT_EQ(plate->getParent(), scene->sceneJson->getSubSprite("table003"));
    EXPECT_NEAR(plate->getPositionX(), saved.x, 0.5f);
    EXPECT_NEAR(plate->getPositionY(), saved.y, 0.5f);
    EXPECT_TRUE(plate->isEnabled());
    EXPECT_FALSE(scene->nextButton->isVisible());
}

TEST_F(CommonEatTest, AGuestWithoutAMouthBoneOrEatAnimationIsFedAtItsPlace) {
    CommonEat* scene = seated();
    // The pack's monsters have no mouth bone.
    ASSERT_TRUE(scene->setNpcIsSit("monster001", true, 3, 8));
    stepFor(0.8f);
    Model* monster = scene->guestOn(3);
    // Checks the fixture before the behaviour: with a mouth bone in the skeleton the checks below
    // would test the ordinary case.
    ASSERT_EQ(monster->skeleton->findBone("zui"), nullptr) << "the fixture's guest has a mouth";
    // Without the bone the mouth is the guest's own place, not the world origin.
    EXPECT_EQ(scene->mouthOf(monster), worldOf(monster));
    feed(3);
    EXPECT_EQ(scene->dishes[2]->getParent(), monster);
    // A fixed time, because a guest without the eating animation has no duration to ask for.
    stepFor(3.0f);
    EXPECT_TRUE(scene->nextButton->isVisible());
}

// ---------------------------------------------------------------- the end

TEST_F(CommonEatTest, TheStarDialogCreditsTheSendingGame) {
    // A hand-over of no stars is still credited with one. The other two cases pass their number
    // through unchanged.
    const struct {
        GameNumber from;
        int stars;
        int credited;
    } cases[] = {{GAME_P011, 2, 2}, {GAME_P012, 3, 3}, {GAME_P012, 0, 1}};
    for (const auto& c : cases) {
        CommonEat::setFromScene(c.from, c.stars, 1);
        // Emptied for each case, so the event read at the end can only come from this round.
        MainEvents::setStarEvent(EventAddStar{});
        // The game's number completes the key: 11 gives p011_finish_times.
        const std::string finishKey = "p0" + std::to_string(static_cast<int>(c.from)) + "_finish_times";
        // The count is stored and may already be above zero, so the test looks for an increase of
        // one and not for a fixed value.
        const int before = engine::UserDefault::getInstance()->getIntegerForKey(finishKey.c_str(), 0);
        CommonEat* scene = seated();
        scene->nextButtonClicked(scene->nextButton, nullptr);
        stepFor(0.5f);
        EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey(finishKey.c_str(), 0), before + 1) << c.from;
        EXPECT_EQ(MainEvents::getStarEvent().game, c.from);
        EXPECT_EQ(MainEvents::getStarEvent().stars, c.credited);
        // The last game is checked once the scene has left the tree. The fixture's reference keeps
        // the object alive until the release that follows.
        _scene->removeFromParent();
        EXPECT_EQ(PBase::getLastGame(), c.from);
        _scene->release();
        _scene = nullptr;
        stepFor(0.2f);
        Loading::s_isLoading = false;
    }
}

TEST_F(CommonEatTest, TheSnapshotHidesAndRestoresTheGuestBar) {
    CommonEat* scene = seated();
    ASSERT_TRUE(scene->guestBar->isVisible());
    // The hooks are called directly, so no picture is taken and only the hiding and the return of
    // the controls are tested.
    scene->onSnapshotBefore();
    EXPECT_FALSE(scene->guestBar->isVisible());
    EXPECT_FALSE(scene->homeButton->isVisible());
    scene->onSnapshotClosed();
    EXPECT_TRUE(scene->guestBar->isVisible());
    EXPECT_TRUE(scene->homeButton->isVisible());
}

}  // namespace
