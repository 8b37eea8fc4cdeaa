// The bracelet chain played to its stars while a child interferes: a base chosen
// in room 4, the line filled with catalogue beads in game 16, the band folded
// and cut, three diamonds, the bracelet collected and photographed, and the next
// button to the star dialog in game 17, from whatever state the interference left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activities/BeadScroll.h"
#include "activities/DiyBead.h"
#include "engine/core/Touch.h"
#include "engine/platform/FileUtils.h"
#include "framework/bridge/TovModalDialog.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivScrollItem.h"
#include "framework/nodes/KivSprite.h"
#include "host/NodeFinder.h"
#include "scenes/P004.h"
#include "scenes/P004_002.h"
#include "scenes/P004_003.h"
#include "tests/scenes/SceneTestSupport.h"
#include "toolkit/HuxActionHelper.h"
#include "widgets/ScrollLayer.h"
#include "widgets/VScrollLayer.h"

using engine::Node;
using engine::Vec2;

namespace {

constexpr int kArCamera = 30;
// Different diamonds tried before the bracelet is saved.
constexpr int kDiamondsWanted = 3;

class P004Interference : public scenetest::SceneTest, public ::testing::WithParamInterface<unsigned> {
protected:
    static bool usable(Node* node) {
        if (!node) return false;
        const host::NodeFinder::State state = host::NodeFinder::stateOf(node);
        return state.visible && state.enabled;
    }
    static Vec2 centreOf(Node* node) { return host::NodeFinder::stateOf(node).centre; }
    void tap(Node* node) { driver().tapAt(centreOf(node)); }

    // A bar at rest in its place, taking touches.
    static bool barReady(ScrollBaseLayer* bar) {
        return bar && bar->itemsView && bar->uiLayer && bar->isVisible() &&
               bar->uiLayer->getPosition().equals(bar->uiLayer->getSavedPosition()) &&
               !bar->itemsView->isScrollPaused();
    }

    // A free item of the bar in view whose tag `wanted` accepts tapped; the list
    // scrolled towards one when none is in view. "" when the bar has none.
    std::string tapFreeItem(ScrollBaseLayer* bar, const std::function<bool(int)>& wanted, const std::string& what) {
        bool above = false;
        bool below = false;
        const engine::Rect view = host::NodeFinder::stateOf(bar->itemsView).box;
        for (KivScrollItem* item : bar->itemsView->getItems()) {
            Node* frame = item->getContentNode();
            auto* icon = frame ? dynamic_cast<KivSprite*>(frame->getChildByName(ScrollBaseLayer::ICON_NAME)) : nullptr;
            if (!icon || !wanted(static_cast<int>(icon->getUserTag()))) continue;
            const ScrollItemsConfig row = bar->getItemConfig(icon);
            if (row.itemState != ItemStateFree && !DataManager::isItemGetted(row.wonKey())) continue;
            const Vec2 at = centreOf(icon);
            if (inTouchArea(bar, at) && frontAt(icon, at) && bar->isIconVisible(icon) && usable(icon)) {
                tap(icon);
                return what;
            }
            (at.y > view.getMidY() ? above : below) = true;
        }
        if (!above && !below) return "";
        const Vec2 centre(view.getMidX(), view.getMidY());
        driver().dragPoints(centre, centre + Vec2(0, above ? -160.0f : 160.0f), 0.4f);
        driver().step(0.6f);
        return "scroll the bar towards a free item";
    }

    // An open designer is closed by its cancel button once its entrance is over;
    // true while it is open.
    bool closeDesigner(Diy* scene, std::string& did) {
        DiyBead* designer = scene->diyBead;
        if (!designer || !designer->dialog || !designer->dialog->isShowing()) return false;
        KivSprite* cancel = designer->layout ? designer->layout->getSubSprite("cancel") : nullptr;
        if (designer->dialog->isShown() && usable(cancel)) {
            tap(cancel);
            did = "close the designer";
        }
        return true;
    }

    std::string choose(P004* room) {
        if (!room->canSelect) return "";
        KivSprite* base = room->base(1 + static_cast<int>(GetParam() % P004::BASE_COUNT));
        if (!usable(base)) return "";
        tap(base);
        return "choose a bracelet base";
    }

    static bool lineFull(P004_002* scene) {
        return scene->braceletLine &&
               scene->braceletLine->getContentSize().width - 2 * P004_002::MARGIN - scene->getBeadsTotalWidth() <
                   P004_002::FULL_ROOM;
    }

    std::string thread(P004_002* scene) {
        std::string did;
        if (closeDesigner(scene, did)) return did;
        if (lineFull(scene) && scene->canAddBead && usable(scene->nextButton) &&
            scene->nextButton->getOpacity() == 255) {
            tap(scene->nextButton);
            driver().step(0.5f);
            return "tap the threading's next button";
        }
        if (!scene->canAddBead || !scene->isBeadScrollTouchAble || !barReady(scene->beadScroll)) return "";
        return tapFreeItem(scene->beadScroll, [](int tag) { return tag >= 2 && tag <= 7; }, "thread a bead");
    }

    // A swipe over the fold area, `dx` along x from its centre.
    std::string fold(P004_003* scene, float dx, const std::string& what) {
        const Vec2 centre = centreOf(scene->foldLayer);
        driver().dragPoints(centre - Vec2(dx / 2, 0), centre + Vec2(dx / 2, 0), 0.3f);
        driver().step(0.3f);
        return what;
    }

    // The scissors carried by their cutting point into the cut point.
    std::string cut(P004_003* scene) {
        Vec2 finger = centreOf(scene->scissor);
        touchBegin(0, finger);
        driver().step(0.3f);
        for (int i = 0; i < 30 && !scene->isCut; ++i) {
            finger = finger + (centreOf(scene->cutPoint) - centreOf(scene->scissorCut)) * 0.5f;
            touchMove(0, finger);
            driver().stepFrames(1);
        }
        touchEnd(0, finger);
        driver().stepFrames(1);
        return "cut the band";
    }

    std::string finish(P004_003* scene) {
        if (!scene->bracelet) return "";
        if (!scene->isCut) {
            if (scene->foldLayer && usable(scene->foldLayer)) {
                if (!scene->isLeftFolded) return fold(scene, 200, "fold the left end");
                if (!scene->isRightFolded) return fold(scene, -200, "fold the right end");
            }
            if (scene->isLeftFolded && scene->isRightFolded && usable(scene->scissor) && scene->cutPoint &&
                scene->scissorCut)
                return cut(scene);
            return "";
        }
        KivButton* next = scene->nextButton;
        const bool nextReady = next && usable(next) && next->getOpacity() == 255;
        const int tag = next ? static_cast<int>(next->getUserTag()) : 0;
        if (nextReady && tag == P004_003::TAG_FINISH) {
            tap(next);
            driver().step(0.5f);
            return "tap the next button for the stars";
        }
        if (scene->photoSprite) return "";
        if (nextReady && tag == P004_003::TAG_SAVE && scene->triedDiamondCount() >= kDiamondsWanted) {
            tap(next);
            driver().step(1.5f);
            return "save the bracelet and take the photo";
        }
        if (!barReady(scene->diamondScroll)) return "";
        const std::string did = tapFreeItem(
            scene->diamondScroll,
            [scene](int tag) { return tag >= 0 && tag < P004_003::DIAMOND_COUNT && !scene->triedDiamonds[tag]; },
            "put on a diamond");
        if (!did.empty()) driver().step(0.4f);
        return did;
    }

    std::string advance() {
        if (P004* room = running<P004>()) return choose(room);
        if (P004_002* threading = running<P004_002>()) return thread(threading);
        if (P004_003* finishing = running<P004_003>()) return finish(finishing);
        return "";
    }
};

TEST_P(P004Interference, ABraceletIsChosenThreadedCutDecoratedAndPhotographedWhateverTheChildDoes) {
    // The strips' once-only demonstration scroll would move the beads under the finger.
    for (const char* category : {"p004_bead", "p004_diamond"})
        HuxActionHelper::s_demoMap[category] = HuxActionHelper::DEMOED_MARK;
    // The AR camera answers every request with a photo.
    const std::string photo = engine::FileUtils::getInstance()->fullPathForFilename("game/03_minigame/p007/bg.png");
    ASSERT_TRUE(engine::FileUtils::getInstance()->isFileExist(photo));
    java.setCallbackAnswer(kArCamera, photo);
    scenetest::RoomGoal goal;
    goal.room = GAME_P004;
    goal.scenes = {Common::getGameName(GAME_P004), Common::getGameName(GAME_P004_002),
                   Common::getGameName(GAME_P004_003)};
    goal.advance = [this] { return advance(); };
    playWithInterference(goal, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Seeds, P004Interference, ::testing::ValuesIn(scenetest::interferenceSeeds()),
                         scenetest::seedName);

}  // namespace
