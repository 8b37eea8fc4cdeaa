// The bracelet chain played from the main map: a base chosen in room 4, seven
// beads and one more threaded in game 16, the band folded and cut, three
// diamonds, the bracelet collected, the AR photo with the chest (the cut mark and
// the earlier sparkles gone), and the star dialog recorded under room 4, back on
// the main map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/ParticleSystem.h"
#include "engine/base/Ref.h"
#include "engine/math/AffineTransform.h"
#include "engine/math/Rect.h"
#include "engine/platform/UserDefault.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivScrollItem.h"
#include "framework/nodes/KivScrollLayer.h"
#include "framework/nodes/KivSprite.h"
#include "scenes/P004.h"
#include "scenes/P004_002.h"
#include "scenes/P004_003.h"
#include "tests/scenes/SceneTestSupport.h"
#include "toolkit/StarProgressBar.h"
#include "activities/BeadScroll.h"
#include "widgets/ScrollLayer.h"
#include "widgets/VScrollLayer.h"

using engine::Node;
using engine::Vec2;

namespace {

// The bridge call that opens the AR camera here: the test registers the photo as its answer under
// this number and later counts the calls made with it.
constexpr int kArCamera = 30;

class P004Playthrough : public scenetest::SceneTest {
protected:
    // The middle is taken in the node's own coordinates and then converted, so the scale and
    // offset of the node and its parents are already in the result and it can be tapped as it is.
    static Vec2 centreOf(Node* node) {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    }
    // Looks only at the direct children of each item's content node and needs both the icon name
    // and the tag to match. A null list, or a tag that is not there, gives null.
    static KivSprite* findIcon(KivScrollLayer* list, int tag) {
        if (!list) return nullptr;
        for (KivScrollItem* item : list->getItems()) {
            Node* frame = item->getContentNode();
            // An item without a content node gets an empty list here, so it is passed over instead
            // of dereferenced.
            for (Node* child : frame ? frame->getChildren() : engine::Vector<Node*>()) {
                auto* sprite = dynamic_cast<KivSprite*>(child);
                if (sprite && sprite->getName() == ScrollBaseLayer::ICON_NAME &&
                    static_cast<int>(sprite->getUserTag()) == tag)
                    return sprite;
            }
        }
        return nullptr;
    }
    // Judges the centre alone, with a margin at the top and bottom: an icon centred at y 730
    // counts as out of view and is not tapped.
    static bool onScreen(Node* node) {
        const Vec2 c = centreOf(node);
        return c.x > 0 && c.x < 1363 && c.y > 60 && c.y < 700;
    }
    // Taps the strip's item once it rests in view.
    bool tapItem(ScrollBaseLayer* bar, int tag) {
        KivSprite* sprite = nullptr;
        Vec2 last(-1, -1);
        // At rest means that two looks in a row find the centre less than 0.5 apart. The first
        // look can't pass by chance: last starts at (-1, -1), while an icon in view has y above
        // 60. The icon is looked up anew each time, so the pointer tapped below comes from the
        // latest look.
        const bool settled = driver().stepUntil(
            [&] {
                sprite = findIcon(bar->itemsView, tag);
                if (!sprite || !onScreen(sprite) || bar->itemsView->isScrollPaused()) return false;
                const Vec2 now = centreOf(sprite);
                const bool still = now.distance(last) < 0.5f;
                last = now;
                return still;
            },
            "item " + std::to_string(tag) + " at rest in view", 8);
        if (!settled) return false;
        driver().tapAt(centreOf(sprite));
        return true;
    }
    // Goes by the mark the scene leaves in the button's user string, not by the visible flag; a
    // null button counts as not shown.
    static bool shown(KivButton* button) { return button && button->getUserString() == PBase::MARK_VISIBLE; }
    // Whether the node and every parent up to the running scene are visible.
    static bool drawn(Node* node) {
        // A node's own flag stays true under a hidden parent, hence the walk upwards.
        for (; node != nullptr; node = node->getParent())
            if (!node->isVisible()) return false;
        return true;
    }
    // The particle systems under `node`, those of `skip` left out.
    static void particlesUnder(Node* node, Node* skip, std::vector<engine::WeakPtr<engine::ParticleSystem>>& out) {
        // Depth first; skipping a child leaves out its whole subtree too. The pointers are weak
        // because the scene may remove an effect before the caller looks at it again.
        for (Node* child : node->getChildren()) {
            if (child == skip) continue;
            if (auto* particle = dynamic_cast<engine::ParticleSystem*>(child)) out.emplace_back(particle);
            particlesUnder(child, skip, out);
        }
    }
};

TEST_F(P004Playthrough, ChooseThreadFoldCutDecorateAndPhotographABracelet) {
    ASSERT_TRUE(reachMainMap()) << driver().lastError();
    ASSERT_TRUE(driver().stepUntil([this] { return running<P014>() && running<P014>()->entryDone; },
                                   "the main map's arrival", 15));
    // Kept for the last comparison, which asks for growth and not for a fixed total.
    const int starsBefore = DataManager::getTotalStars();
    ASSERT_TRUE(enterRoom(GAME_P004)) << driver().lastError();
    screenshot("p004_01_dialogue");
    ASSERT_TRUE(skipDialogue()) << driver().lastError();

    // Room 4: the bases drop in; base 003 is chosen.
    P004* choice = running<P004>();
    ASSERT_NE(choice, nullptr);
    ASSERT_TRUE(driver().stepUntil([choice] { return choice->canSelect; }, "the choice", 6));
    screenshot("p004_02_bases");
    driver().tapAt(centreOf(choice->base(3)));
    EXPECT_EQ(P004_002::selectedBracelet(), 3);

    // Game 16: seven beads fill the line, an eighth pushes the first off.
    ASSERT_TRUE(driver().waitScene(Common::getGameName(GAME_P004_002), 20)) << driver().lastError();
    P004_002* threading = running<P004_002>();
    ASSERT_NE(threading, nullptr);
    ASSERT_NE(threading->beadScroll, nullptr);
    driver().step(4.0f);
    screenshot("p004_03_line");
    // For beads 100 wide, six leave 900 - 180 - 650 = 70 of the line and seven leave -40, under
    // the limit of 35, so the seventh fills it and the eighth has to push one off.
    const int tags[] = {2, 3, 4, 2, 3, 4, 2, 3};
    for (int tag : tags) {
        // A bead tapped while another is still on its way is refused, so each tap waits for the
        // line to open again.
        ASSERT_TRUE(driver().stepUntil([threading] { return threading->canAddBead; }, "the line open", 4));
        ASSERT_TRUE(tapItem(threading->beadScroll, tag));
        driver().step(0.8f);
    }
    // The eighth bead is listed before the first one leaves, so the count of seven holds only once
    // the line has opened again.
    ASSERT_TRUE(driver().stepUntil([threading] { return threading->canAddBead; }, "the push-off", 4));
    EXPECT_EQ(threading->beads.size(), 7u);
    EXPECT_EQ(threading->starProgressBar->getLitCount(), 1);
    ASSERT_TRUE(driver().stepUntil([threading] { return shown(threading->nextButton); }, "the next button", 3));
    driver().step(0.8f);
    screenshot("p004_04_threaded");
    driver().tapAt(centreOf(threading->nextButton));

    // Game 17: the band folded at both ends, then the cut.
    ASSERT_TRUE(driver().waitScene(Common::getGameName(GAME_P004_003), 20)) << driver().lastError();
    P004_003* finishing = running<P004_003>();
    ASSERT_NE(finishing, nullptr);
    // The base picked in room 4 has come through the threading to this scene.
    EXPECT_EQ(P004_003::braceletIndex(), 3);
    ASSERT_TRUE(driver().stepUntil([finishing] { return finishing->foldLayer->isEnabled(); }, "the swipe area", 6));
    screenshot("p004_05_stand");
    // A drag to the right folds the left end, and the drag back to the left folds the right end.
    driver().dragPoints(Vec2(400, 500), Vec2(600, 500), 0.3f);
    driver().step(0.5f);
    EXPECT_TRUE(finishing->isLeftFolded);
    driver().dragPoints(Vec2(600, 500), Vec2(400, 500), 0.3f);
    driver().step(0.5f);
    EXPECT_TRUE(finishing->isRightFolded);
    ASSERT_TRUE(driver().stepUntil([finishing] { return finishing->scissor->isEnabled(); }, "the scissors", 4));
    driver().step(1.0f);
    screenshot("p004_06_folded");

    // The finger holds the scissors at their centre, but it is scissorCut that has to reach
    // cutPoint, so the finger is steered by the gap between those two and not moved onto the mark
    // itself.
    Vec2 finger = centreOf(finishing->scissor);
    touchBegin(1, finger);
    driver().step(0.3f);
    // Each pass closes half of the remaining gap if the scissors follow the finger: 200 apart
    // becomes 100, 50, 25. The limit of 30 passes lets a cut that never happens end in the
    // assertion below instead of an endless loop.
    for (int i = 0; i < 30 && !finishing->isCut; ++i) {
        const Vec2 delta = centreOf(finishing->cutPoint) - centreOf(finishing->scissorCut);
        finger = finger + delta * 0.5f;
        touchMove(1, finger);
        // The scissors need a frame to follow before the gap is measured again.
        driver().stepFrames(1);
    }
    touchEnd(1, finger);
    ASSERT_TRUE(finishing->isCut);
    ASSERT_TRUE(driver().stepUntil([finishing] { return finishing->starProgressBar->getLitCount() == 2; },
                                   "the cut", 4));
    driver().step(0.6f);
    screenshot("p004_07_cut");

    // Three different diamonds from the bar, once it has come in.
    ASSERT_NE(finishing->diamondScroll, nullptr);
    driver().step(3.5f);
    // The tags have to differ, since triedDiamonds is kept per tag and the third star is expected
    // with three tried.
    for (int tag : {1, 2, 3}) {
        ASSERT_TRUE(tapItem(finishing->diamondScroll, tag));
        driver().step(0.6f);
        EXPECT_TRUE(finishing->triedDiamonds[tag]) << tag;
    }
    EXPECT_EQ(finishing->triedDiamondCount(), 3);
    EXPECT_EQ(finishing->starProgressBar->getLitCount(), 3);
    ASSERT_TRUE(driver().stepUntil([finishing] { return shown(finishing->nextButton); }, "the next button", 3));
    driver().step(0.6f);
    screenshot("p004_08_diamonds");

    // Saved as a collected picture, then the AR camera answers with a photo; the effects
    // of the cut and the decoration (the next button's own hint apart) end there.
    std::vector<engine::WeakPtr<engine::ParticleSystem>> earlier;
    // Gathered before the tap, while the effects still exist.
    particlesUnder(finishing, finishing->nextButton, earlier);
    // With nothing gathered, the sparkle check further down would pass without testing anything.
    ASSERT_FALSE(earlier.empty());
    // Any picture that exists will do as the photo. The answer has to be registered before the tap
    // that calls the camera.
    const std::string photo = engine::FileUtils::getInstance()->fullPathForFilename("game/03_minigame/p007/bg.png");
    ASSERT_TRUE(engine::FileUtils::getInstance()->isFileExist(photo));
    java.setCallbackAnswer(kArCamera, photo);
    driver().tapAt(centreOf(finishing->nextButton));
    ASSERT_TRUE(driver().stepUntil([finishing] { return finishing->photoSprite != nullptr; }, "the photo", 4));
    EXPECT_EQ(java.countOf(kArCamera), 1u);
    EXPECT_EQ(DataManager::getSavedCollects(GAME_P004).size(), 1u);
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(finishing->collectFilePath));
    ASSERT_NE(finishing->collectChest, nullptr);
    // The chest slides in from beyond the right edge; once in, it stays in the window.
    const engine::Rect window(engine::Director::getInstance()->getVisibleOrigin(),
                              engine::Director::getInstance()->getVisibleSize());
    // Latches once the right edge is inside. Until then only the height is checked; from then on a
    // swing back past the edge fails in that very frame. A chest that never arrives is caught by
    // the check at rest after the loop.
    bool arrived = false;
    for (int frame = 0; frame < 120; ++frame) {
        const engine::Rect chest = worldBox(finishing->collectChest);
        arrived = arrived || chest.getMaxX() <= window.getMaxX();
        if (arrived) {
            EXPECT_LE(chest.getMaxX(), window.getMaxX() + 0.01f) << "frame " << frame;
        }
        EXPECT_GE(chest.getMinY(), window.getMinY()) << "frame " << frame;
        EXPECT_LE(chest.getMaxY(), window.getMaxY()) << "frame " << frame;
        driver().stepFrames(1);
    }
    EXPECT_TRUE(finishing->collectChest->isVisible());
    const engine::Rect chest = worldBox(finishing->collectChest);
    // Two opposite corners inside the window mean the whole box is inside.
    EXPECT_TRUE(window.containsPoint(chest.origin) && window.containsPoint(Vec2(chest.getMaxX(), chest.getMaxY())))
        << "the chest at rest: " << chest.getMinX() << ".." << chest.getMaxX();
    EXPECT_FALSE(drawn(finishing->cutPoint)) << "the cut mark stays after the cut";
    // An effect passes if it is freed, detached, hidden through any parent or no longer active;
    // only one both drawn and active fails.
    for (const auto& kept : earlier) {
        engine::ParticleSystem* particle = kept.get();
        if (particle == nullptr || particle->getParent() == nullptr) continue;
        EXPECT_FALSE(drawn(particle) && particle->isActive()) << particle->getName() << " still sparkles";
    }
    screenshot("p004_09_photo");

    // The same button as before, but with the photo taken it now leads to the star dialog.
    driver().tapAt(centreOf(finishing->nextButton));
    ASSERT_TRUE(waitStarDialog()) << driver().lastError();
    EXPECT_EQ(MainEvents::getStarEvent().game, GAME_P004);
    EXPECT_EQ(MainEvents::getStarEvent().stars, 3);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("p004_finish_times", 0), 1);
    screenshot("p004_10_stars");
    ASSERT_TRUE(backOnMap()) << driver().lastError();
    EXPECT_GT(DataManager::getTotalStars(), starsBefore);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

}  // namespace
