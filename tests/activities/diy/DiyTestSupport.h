/*
 * Puts a playable bead room on top of the Diy base and drives it with simulated touches. The
 * room's init builds the strip and the bin and joins them with a drag-out callback that ends in
 * dropBead, so one stroke runs through all three. What the base reports back is kept in public
 * members for the tests to read. The kind and the dialogue switch are static and read while a room
 * is created or entered, so they are set before the room exists, and the fixture resets them for
 * each test.
 */
#pragma once
// A small bead-jewellery room on the bead-jewellery base, and a fixture that
// opens it in the test scene with the game's pack and the room's own pack.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "activities/BeadScroll.h"
#include "activities/Diy.h"
#include "activities/DiyBead.h"
#include "engine/2d/Node.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/platform/UserDefault.h"
#include "framework/bridge/TovModalDialog.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivLayerJsonPreload.h"
#include "framework/nodes/KivScrollItem.h"
#include "framework/nodes/KivSprite.h"
#include "tests/scenes/SceneTestSupport.h"
#include "toolkit/HuxActionHelper.h"
#include "widgets/DiyItem.h"
#include "widgets/VScrollLayer.h"

namespace diytest {

// The room: its layout, the strip and the bin; a bead dragged out of the strip
// is thrown into the bin where it is let go.
class TestDiyRoom : public Diy {
public:
    static constexpr const char* LAYOUT = "game/json/diy_test_room.json";
    // getGameNumber reads this at each call, while init copies it into diyKind once. Changing it
    // under an open room would make the two disagree.
    inline static int s_kind = 3;
    // Whether the room opens with its pre-game dialogue, as a room of the map does.
    inline static bool s_withDialogue = false;

    // The user data is stored before init runs. The room is autoreleased, so the caller has to add
    // it to a parent to keep it, and it is returned whatever init answers.
    static engine::Node* createSceneNode(void* userData) {
        auto* room = new TestDiyRoom();
        room->userData = userData;
        room->autorelease();
        room->init();
        return room;
    }
    // The talking skeleton is picked by the kind at the moment of this call, so s_kind must be
    // right before loading starts, not just before the room is created.
    static void asyncLoadSceneResource() {
        KivLayerJsonPreload::getInstance()->asyncPreload(LAYOUT, nullptr, nullptr);
        PBase::preloadNPCTalkingSkeletonResource(s_kind);
    }

    // Calls PBase::init directly and does the set-up itself. The kind is assigned before the strip
    // is built. Without a layout the bin is skipped, without a strip the callback is, and init
    // still returns true.
    bool init() override {
        if (!PBase::init()) return false;
        initSceneJson(LAYOUT);
        diyKind = s_kind;
        initBeadScroll();
        if (sceneJson != nullptr)
            initRecycle(sceneJson->getSubLayer("recycle_layer"), sceneJson->getSubSkeleton("recycle_back"),
                        sceneJson->getSubSkeleton("front"));
        if (beadScroll != nullptr) {
            // The icon stays in the strip, and the node that follows the finger hangs on it as
            // user data. When that node is null or no KivSprite, only the scrolling is resumed and
            // nothing is dropped.
            beadScroll->dragoutNodeEndedCallback = [this](engine::Node* icon, KivTouchEvent*) {
                ended.push_back(icon);
                auto* bead = static_cast<engine::Node*>(icon->getUserData());
                if (auto* sprite = dynamic_cast<KivSprite*>(bead)) {
                    // Holds a reference until dropBead has returned, so the sprite outlives the
                    // moments between leaving one parent and being held by the next.
                    engine::RefGuard keep(sprite);
                    HuxUtils::reorderNodeToOtherParent(sprite, this, FLYING_BEAD_Z);
                    beadScroll->resumeScroll(icon);
                    addChild(sprite, FLYING_BEAD_Z);
                    dropBead(sprite);
                } else {
                    beadScroll->resumeScroll(icon);
                }
            };
        }
        return true;
    }
    int getGameNumber() override { return s_kind; }
    // With dialogue, start is handed on as a callback and comes later. A test then has to wait for
    // `started` instead of assuming the room is ready once it is running.
    void onEnterTransitionDidFinish() override {
        PBase::onEnterTransitionDidFinish();
        if (s_withDialogue) showNpcTalking([this] { start(); });
        else start();
    }
    // `started` is set last, so a test that waits for it finds the strip and the camera button
    // already told to show.
    void start() {
        if (beadScroll != nullptr) beadScroll->show(false, 0, false);
        if (cameraButton != nullptr) cameraButton->setVisible(true);
        started = true;
    }
    void scrollItemClicked(engine::Node* icon, KivTouchEvent*) override { clicked.push_back(icon); }
    void diyBeadClose(DiyBead* designer) override {
        ++closes;
        Diy::diyBeadClose(designer);
    }
    void diyBeadSave(DiyBead* designer) override {
        ++saves;
        Diy::diyBeadSave(designer);
    }

    using Diy::deleteHandleTouchEnded;
    using Diy::scaleHandleTouchAble;
    using Diy::scaleHandleWillMoveTo;
    using Diy::stripItemAt;

    // Plain pointers without ownership: fine for counting and comparing, but an icon may be gone
    // once its strip item or the room is removed.
    std::vector<engine::Node*> clicked;
    std::vector<engine::Node*> ended;
    bool started = false;
    int closes = 0;
    int saves = 0;

protected:
    // Keeps tests from building a room by hand, which would miss the autorelease and init done in
    // createSceneNode.
    TestDiyRoom() = default;
};

class DiyTest : public scenetest::SceneTest {
protected:
    // The statics outlive a single test, so each one starts again from kind 3 without dialogue. If
    // the pack is missing, the fatal assertion ends SetUp and googletest does not run the test
    // body.
    void SetUp() override {
        SceneTest::SetUp();
        ASSERT_FALSE(generatedPack("tests/activities/diy/recipes", false).empty());
        TestDiyRoom::s_kind = 3;
        TestDiyRoom::s_withDialogue = false;
        // The strip's once-only demonstration scroll would move the beads under the finger.
        for (const char* category : {"p003_bead", "p004_bead"})
            HuxActionHelper::s_demoMap[category] = HuxActionHelper::DEMOED_MARK;
    }

    // The room in the test scene, its entry over.
    TestDiyRoom* openRoom(int kind = 3) {
        // Adds the room straight to the running scene, with no map or loading screen. The scene
        // owns it, so the returned pointer holds until the room is removed.
        TestDiyRoom::s_kind = kind;
        auto* room = static_cast<TestDiyRoom*>(TestDiyRoom::createSceneNode(nullptr));
        engine::Director::getInstance()->getRunningScene()->addChild(room);
        driver().step(0.3f);
        return room;
    }

    // Takes the middle in the node's own space and converts it, so anchor, scale and parents are
    // accounted for. A 60 by 60 node gives (30, 30) before conversion.
    static engine::Vec2 centreOf(engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
    void tapNode(engine::Node* node) { driver().tapAt(centreOf(node)); }

    // One finger through `points`, a frame between steps.
    void stroke(const std::vector<engine::Vec2>& points, int framesPerStep = 2) {
        // `points` must hold at least one entry. Three points at 4 frames per step take 10 frames:
        // one for the press, eight for the moves, one for the release.
        touchBegin(0, points.front());
        driver().stepFrames(1);
        for (size_t i = 1; i < points.size(); ++i) {
            const engine::Vec2 a = points[i - 1];
            const engine::Vec2 b = points[i];
            for (int f = 1; f <= framesPerStep; ++f) {
                // The cast avoids integer division, which would give 0 until the last frame. From
                // x 100 to 60 in 4 frames the finger passes 90, 80, 70 and 60.
                touchMove(0, a + (b - a) * (static_cast<float>(f) / framesPerStep));
                driver().stepFrames(1);
            }
        }
        touchEnd(0, points.back());
        driver().stepFrames(1);
    }

    // The designer of `room`, open.
    DiyBead* openDesigner(TestDiyRoom* room) {
        // The designer bead stands at position 0. EXPECT with an explicit return is used because
        // the ASSERT macros need a function returning void.
        KivScrollItem* first = room->stripItemAt(0);
        EXPECT_NE(first, nullptr);
        if (first == nullptr) return nullptr;
        tapNode(first->getContentNode()->getChildByName(ScrollBaseLayer::ICON_NAME));
        driver().step(0.8f);
        EXPECT_TRUE(room->diyBead->dialog->isShowing());
        return room->diyBead;
    }

    KivSprite* designerSprite(DiyBead* designer, const char* name) {
        KivSprite* sprite = designer->layout->getSubSprite(name);
        EXPECT_NE(sprite, nullptr) << name;
        return sprite;
    }

    // A picture of `colour` written into the writable folder.
    void writePicture(const std::string& name, int w, int h, const engine::Color4B& colour) {
        // The cast comes first so that the product is computed as size_t. A 60 by 60 picture takes
        // 14400 bytes, four to a pixel. The assertions below leave only this helper, not the
        // calling test.
        std::vector<unsigned char> data(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < data.size(); i += 4) {
            data[i] = colour.r;
            data[i + 1] = colour.g;
            data[i + 2] = colour.b;
            data[i + 3] = colour.a;
        }
        engine::Image image;
        ASSERT_TRUE(image.initWithRawData(data.data(), data.size(), w, h, 8));
        ASSERT_TRUE(image.saveToFile(writablePath() + name, false));
    }

    // Pixels of a picture file that `match` accepts; -1 when it cannot be read.
    static int countPixels(const std::string& path, const std::function<bool(const unsigned char*)>& match) {
        // The picture has to decode to four bytes a pixel, since the pointer advances by i * 4.
        // The -1 makes a "more than n" check fail for an unreadable file as well.
        engine::Image image;
        if (!image.initWithImageFile(path)) return -1;
        int n = 0;
        const unsigned char* p = image.getData();
        for (int i = 0; i < image.getWidth() * image.getHeight(); ++i)
            if (match(p + i * 4)) ++n;
        return n;
    }
    // The margins accept slightly blended strokes: (255, 0, 0) at full alpha passes, while red
    // mixed half with white, (255, 128, 128), fails on green and blue.
    static bool isRed(const unsigned char* p) { return p[3] > 200 && p[0] > 180 && p[1] < 90 && p[2] < 90; }

    // Error lines other than those the tests provoke on purpose.
    static std::vector<std::string> unexpectedErrors() { return errorLines(); }
};

}  // namespace diytest
