// The necklace room played to its stars while a child interferes: a free chain
// chosen, catalogue beads strung by tapping the strip until three hang, then the
// next button, from whatever state the interference left (a designer opened, the
// strip scrolled, a page turned, beads pulled off).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activities/BeadScroll.h"
#include "activities/DiyBead.h"
#include "engine/core/Touch.h"
#include "engine/platform/FileUtils.h"
#include "framework/bridge/TovModalDialog.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivScrollItem.h"
#include "framework/nodes/KivSprite.h"
#include "host/NodeFinder.h"
#include "scenes/P003.h"
#include "tests/scenes/SceneTestSupport.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxScrollLayer.h"
#include "widgets/VScrollLayer.h"

using engine::Node;
using engine::Vec2;

namespace {

// Beads strung before the next button is tapped.
constexpr size_t kBeadsWanted = 3;

class P003Interference : public scenetest::SceneTest, public ::testing::WithParamInterface<unsigned> {
protected:
    static bool usable(Node* node) {
        if (!node) return false;
        const host::NodeFinder::State state = host::NodeFinder::stateOf(node);
        return state.visible && state.enabled;
    }
    void tap(Node* node) { driver().tapAt(host::NodeFinder::stateOf(node).centre); }

    // An open designer is closed by its cancel button once its entrance is over.
    std::string closeDesigner(P003* room) {
        DiyBead* designer = room->diyBead;
        if (!designer || !designer->dialog || !designer->dialog->isShowing()) return "";
        if (!designer->dialog->isShown() || !designer->layout) return "wait for the designer";
        KivSprite* cancel = designer->layout->getSubSprite("cancel");
        if (!usable(cancel)) return "wait for the designer";
        tap(cancel);
        return "close the designer";
    }

    // While the chains are offered: away from a star-price chain, else the shown chain chosen.
    std::string choose(P003* room) {
        HuxScrollLayer* scroller = room->necklaceScroller;
        if (!room->necklaceTouchLayer || !room->necklaceTouchLayer->isEnabled() || scroller->isTurning()) return "";
        const int page = static_cast<int>(scroller->currentPage);
        if (page < 1 || page > static_cast<int>(room->necklaceLayers.size())) return "";
        if (static_cast<int>(room->necklaceLayers[page - 1]->getUserTag()) == PBase::ITEM_STATE_STARS) {
            KivSprite* turn = page < P003::NECKLACE_COUNT ? room->pageRightButton : room->pageLeftButton;
            if (!usable(turn)) return "";
            tap(turn);
            return "turn away from a star-price chain";
        }
        tap(room->necklaceTouchLayer);
        return "choose the shown chain";
    }

    // A free catalogue bead in view tapped onto the chain; the list scrolled when none is in view.
    std::string stringBead(P003* room) {
        BeadScroll* strip = room->beadScroll;
        if (!strip || !strip->itemsView || !strip->uiLayer || !strip->isVisible()) return "";
        if (!strip->uiLayer->getPosition().equals(strip->uiLayer->getSavedPosition())) return "";
        if (strip->itemsView->isScrollPaused() || !room->isBeadScrollTouchAble) return "";
        bool above = false;
        bool below = false;
        const engine::Rect view = host::NodeFinder::stateOf(strip->itemsView).box;
        for (KivScrollItem* item : strip->itemsView->getItems()) {
            Node* frame = item->getContentNode();
            auto* icon = frame ? dynamic_cast<KivSprite*>(frame->getChildByName(ScrollBaseLayer::ICON_NAME)) : nullptr;
            if (!icon) continue;
            const int tag = static_cast<int>(icon->getUserTag());
            if (tag < 2 || tag > 7) continue;
            const ScrollItemsConfig row = strip->getItemConfig(icon);
            if (row.itemState != ItemStateFree && !DataManager::isItemGetted(row.wonKey())) continue;
            const Vec2 at = host::NodeFinder::stateOf(icon).centre;
            if (inTouchArea(strip, at) && frontAt(icon, at) && strip->isIconVisible(icon) && usable(icon)) {
                tap(icon);
                return "string a bead from the strip";
            }
            (at.y > view.getMidY() ? above : below) = true;
        }
        if (!above && !below) return "";
        const Vec2 centre(view.getMidX(), view.getMidY());
        driver().dragPoints(centre, centre + Vec2(0, above ? -160.0f : 160.0f), 0.4f);
        driver().step(0.6f);
        return "scroll the strip to a free bead";
    }

    std::string advance() {
        P003* room = running<P003>();
        if (!room || !room->necklaceScroller) return "";
        const std::string designer = closeDesigner(room);
        if (!designer.empty()) return designer == "wait for the designer" ? "" : designer;
        if (room->necklaceScroller->isEnabled()) return choose(room);
        const bool enough = room->strungBeads.size() >= kBeadsWanted || room->freeLinks(room->currentNecklace).empty();
        if (enough && room->nextButton && usable(room->nextButton) && room->nextButton->getOpacity() == 255) {
            tap(room->nextButton);
            driver().step(0.5f);
            return "tap the next button";
        }
        if (enough) return "";
        return stringBead(room);
    }
};

TEST_P(P003Interference, ANecklaceIsStrungAndFinishedWhateverTheChildDoes) {
    // The strip's once-only demonstration scroll would move the beads under the finger.
    HuxActionHelper::s_demoMap["p003_bead"] = HuxActionHelper::DEMOED_MARK;
    scenetest::RoomGoal goal;
    goal.room = GAME_P003;
    goal.advance = [this] { return advance(); };
    playWithInterference(goal, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Seeds, P003Interference, ::testing::ValuesIn(scenetest::interferenceSeeds()),
                         scenetest::seedName);

}  // namespace
