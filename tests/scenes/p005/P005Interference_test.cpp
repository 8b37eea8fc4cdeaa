// The photo room played to its three stars while a child interferes: a sofa for
// the first star and a guest, the photo, a frame for the second star and stickers
// for the third, the photo shared, then the next button, each done only while it is still missing, from whatever
// view, bar and dialog the interference left.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/2d/Node.h"
#include "framework/bridge/TovModalDialog.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivScrollLayer.h"
#include "framework/nodes/KivSprite.h"
#include "scenes/P005.h"
#include "tests/scenes/SceneTestSupport.h"
#include "tests/scenes/p005/P005TestSupport.h"
#include "toolkit/StarProgressBar.h"
#include "widgets/ScrollDoubleLayer.h"
#include "widgets/VScrollLayer.h"

using engine::Node;
using engine::Vec2;
using p005test::centreOf;
using p005test::findIcon;
using p005test::onScreen;

namespace {

// Free stickers, put on in turn.
const int kStickers[] = {1, 2};

class P005Interference : public scenetest::SceneTest, public ::testing::WithParamInterface<unsigned> {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        const std::string temp = writablePath() + "tmp/";
        engine::FileUtils::getInstance()->createDirectory(temp);
        java.setAnswer(40, temp);
    }

    // A button that takes a tap: shown, enabled, its entrance over.
    static bool ready(KivButton* button) {
        return button && host::NodeFinder::stateOf(button).visible && button->isEnabled() &&
               button->getNumberOfRunningActionsByTag(PBase::BUTTON_ACTION_TAG) == 0;
    }

    // Whether `node` stands where it stood at the last look (it is at rest).
    bool still(const std::string& what, Node* node) {
        const Vec2 now = centreOf(node);
        auto it = _lastSeen.find(what);
        const bool same = it != _lastSeen.end() && it->second.distance(now) < 0.5f;
        _lastSeen[what] = now;
        return same;
    }

    // A list whose icon lies out of view is dragged towards it, from the middle of the screen's height.
    std::string scrollTo(Node* icon, const std::string& name) {
        const Vec2 at = centreOf(icon);
        const Vec2 from(at.x, 384.0f);
        const float dy = std::max(-250.0f, std::min(250.0f, from.y - at.y));
        driver().dragPoints(from, from + Vec2(0, dy), 0.4f);
        return name;
    }

    // One step towards tapping item `index` of `category` in `bar`: the bar slid in, the
    // category open, the item scrolled into view and at rest, then the tap.
    std::string tapItem(ScrollDoubleLayer* bar, const std::string& category, int index, const std::string& name) {
        if (!bar || !bar->uiLayer || !host::NodeFinder::stateOf(bar).visible) return "";
        if (bar->uiLayer->getNumberOfRunningActions() > 0) return "";
        if (!bar->uiLayer->getPosition().equals(bar->uiLayer->getSavedPosition())) {
            // Slid down to its tab: the tab brings it back.
            if (bar->shrinkTab && bar->shrinkTab->isEnabled() && host::NodeFinder::stateOf(bar->shrinkTab).visible) {
                HuxUtils::s_canClickTimeMap.erase(ScrollBaseLayer::SHRINK_THROTTLE_KEY);
                driver().tapAt(centreOf(bar->shrinkTab));
                return "open the item bar";
            }
            return "";
        }
        if (bar->currentCategory != category) {
            KivSprite* icon = findIcon(bar->categoryView, category, -1);
            if (!icon || bar->categoryView->isScrollPaused()) return "";
            if (!onScreen(icon)) return scrollTo(icon, "scroll to the category " + category);
            if (!still("category " + category, icon)) return "";
            driver().tapAt(centreOf(icon));
            return "open " + category;
        }
        if (bar->itemsBg && (bar->itemsBg->getScale() < 1.0f || bar->itemsBg->getNumberOfRunningActions() > 0))
            return "";
        KivSprite* icon = findIcon(bar->itemsView, category, index);
        if (!icon || !bar->itemsView || bar->itemsView->isScrollPaused()) return "";
        if (!onScreen(icon)) return scrollTo(icon, "scroll to " + category);
        if (!still(category + " item", icon)) return "";
        driver().tapAt(centreOf(icon));
        return name;
    }

    // One goal-directed step of the photo room.
    std::string advance() {
        P005* room = running<P005>();
        if (!room || !room->_roomBar || !room->_photoBar || !room->_progressBar) return "";
        // The take-or-load dialog of the background photo: cancelled.
        if (TovModalDialog* dialog = room->_photoSelectDialog; dialog && dialog->isShowing()) {
            auto* layout = dynamic_cast<KivLayerJson*>(dialog->getContent());
            KivSprite* cancel = layout ? layout->getSubSprite("cancel") : nullptr;
            if (!dialog->isShown() || !cancel || !host::NodeFinder::stateOf(cancel).visible) return "";
            driver().tapAt(centreOf(cancel));
            return "cancel the photo dialog";
        }
        if (!room->_heroine && room->_models.empty()) return "";  // the start step has not run

        const int lit = room->_progressBar->getLitCount();
        const bool photoView = room->_photoLayer && room->_photoLayer->getScale() > 0.0f;
        if (!photoView) {
            if (!room->_roomStarLit && lit == 0)
                return tapItem(room->_roomBar, "p005_sofa", 2, "put in a sofa");
            // A guest for the photo, once (one the child took out again is not brought back).
            if (!_guestAsked) {
                if (room->_models.size() >= 2) {
                    _guestAsked = true;
                } else {
                    const std::string did = tapItem(room->_roomBar, "p005_npc", 2, "bring in a guest");
                    _guestAsked = did == "bring in a guest";
                    return did;
                }
            }
            if (!ready(room->_cameraButton)) return "";
            driver().tapAt(centreOf(room->_cameraButton));
            return "take the photo";
        }
        if (room->_photoLayer->getNumberOfRunningActions() > 0) return "";
        // The photo shared once, when it has all its stars.
        KivSprite* share = room->sceneJson ? room->sceneJson->getSubSprite("share") : nullptr;
        if (lit >= 3 && java.countOf(8) == 0 && share && host::NodeFinder::stateOf(share).visible) {
            driver().tapAt(centreOf(share));
            driver().step(1.0f);
            return "share the photo";
        }
        if (lit >= 3 && room->nextButton && room->nextButton->getUserString() == PBase::MARK_VISIBLE) {
            if (!ready(room->nextButton)) return "";
            driver().tapAt(centreOf(room->nextButton));
            return "tap the next button";
        }
        if (!room->_frameStarLit) return tapItem(room->_photoBar, "p005_frame", 2, "put on a frame");
        if (lit < 3) {
            const int sticker = kStickers[room->_stickersOnPhoto % 2];
            return tapItem(room->_photoBar, "p005_paster", sticker, "put on a sticker");
        }
        return "";
    }

    std::map<std::string, Vec2> _lastSeen;
    bool _guestAsked = false;
};

TEST_P(P005Interference, ThePhotoRoomEndsWithItsStarsWhateverTheChildDoes) {
    scenetest::RoomGoal goal;
    goal.room = GAME_P005;
    goal.advance = [this] { return advance(); };
    playWithInterference(goal, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Seeds, P005Interference, ::testing::ValuesIn(scenetest::interferenceSeeds()),
                         scenetest::seedName);

}  // namespace
