// The hair salon played to its stars while a child interferes: each call looks at
// the step the salon is in and does the one thing still missing there (combing, a
// curler still in the bar, a growth, an ingredient not yet in the bowl, the stirring,
// a dye, a crown not yet tried, the next button once it takes taps).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "framework/bridge/TovModalDialog.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivScrollLayer.h"
#include "host/NodeFinder.h"
#include "tests/scenes/p010/P010Support.h"

using engine::Node;
using engine::Vec2;

namespace {

class P010Interference : public p010test::SalonTest, public ::testing::WithParamInterface<unsigned> {
protected:
    // ---- what the scene shows

    static bool onScreen(Node* node) { return node != nullptr && host::NodeFinder::stateOf(node).visible; }
    static Vec2 centreOf(Node* node) { return host::NodeFinder::stateOf(node).centre; }
    // A tool that takes touches and rests (floating) at its saved place.
    static bool resting(KivBase* tool) {
        Node* node = tool != nullptr ? tool->nodeInstance() : nullptr;
        return node != nullptr && tool->isEnabled() && onScreen(node) &&
               node->getPosition().distance(tool->getSavedPosition()) < 30.0f;
    }
    // The scene's next button is in and takes taps.
    static bool nextReady(P010* scene) {
        KivButton* next = scene->nextButton;
        return next != nullptr && p010test::SalonTest::nextShownOf(scene) && next->isEnabled() && onScreen(next) &&
               next->getOpacity() >= 250;
    }
    // The bar has slid in, is still, and takes touches.
    static bool barIn(ScrollBaseLayer* bar) {
        if (bar == nullptr || bar->uiLayer == nullptr || !onScreen(bar->uiLayer)) return false;
        KivLayer* ui = bar->uiLayer;
        return ui->isEnabled() && ui->getNumberOfRunningActions() == 0 &&
               ui->getPosition().distance(ui->getSavedPosition()) < 2.0f &&
               (bar->itemsView == nullptr || bar->itemsView->getNumberOfRunningActions() == 0);
    }
    // Whether the icon's centre lies well inside the bar's scrolling window.
    static bool iconInView(ScrollBaseLayer* bar, Node* icon) {
        if (bar->itemsView == nullptr || bar->itemsView->getParent() == nullptr || !onScreen(icon)) return false;
        const Vec2 at = bar->itemsView->getParent()->convertToNodeSpace(centreOf(icon));
        engine::Rect window = bar->itemsView->getScrollRect();
        window.origin.y += 25.0f;
        window.size.height -= 50.0f;
        return window.containsPoint(at);
    }
    static int tagOf(Node* node) {
        KivBase* base = KivBase::convertToKivBase(node);
        return base != nullptr ? static_cast<int>(base->getUserTag() + 0.1f) : -1;
    }

    // ---- one action each

    // The bar back in when it was tucked away (its shrink tab), else "" while it moves.
    std::string bringBar(ScrollBaseLayer* bar, const char* what) {
        if (bar == nullptr || bar->uiLayer == nullptr || bar->uiLayer->getNumberOfRunningActions() != 0) return "";
        if (bar->shrinkTab == nullptr || !bar->shrinkTab->isEnabled() || !onScreen(bar->shrinkTab)) return "";
        driver().tapAt(centreOf(bar->shrinkTab));
        return std::string("bring the ") + what + " in";
    }
    // The bar's list moved so that other items come into view.
    std::string scrollBar(ScrollBaseLayer* bar, const char* what) {
        if (bar->itemsView == nullptr || bar->itemsView->getParent() == nullptr) return "";
        const engine::Rect window = bar->itemsView->getScrollRect();
        Node* parent = bar->itemsView->getParent();
        const Vec2 mid = parent->convertToWorldSpace(Vec2(window.getMidX(), window.getMidY()));
        const float reach = window.size.height * 0.35f;
        const bool up = (_scrolls++ % 2) == 0;
        driver().dragPoints(mid + Vec2(0, up ? -reach : reach), mid + Vec2(0, up ? reach : -reach), 0.4f);
        driver().step(0.5f);
        return std::string("scroll the ") + what;
    }
    // The first icon in view that `wanted` accepts; null when none.
    static Node* iconWanted(ScrollBaseLayer* bar, const std::function<bool(int)>& wanted) {
        for (Node* icon : icons(bar))
            if (wanted(tagOf(icon)) && iconInView(bar, icon)) return icon;
        return nullptr;
    }
    bool anyIcon(ScrollBaseLayer* bar, const std::function<bool(int)>& wanted) {
        for (Node* icon : icons(bar))
            if (wanted(tagOf(icon))) return true;
        return false;
    }
    // A stroke's stop: the salon `scene` was left, or `done` holds.
    std::function<bool()> leftOr(P010* scene, const std::function<bool()>& done = nullptr) {
        return [this, scene, done] { return running<P010>() != scene || (done && done()); };
    }
    std::string tapNext(P010* scene, const char* what) {
        driver().tapAt(centreOf(scene->nextButton));
        driver().step(0.3f);
        return what;
    }

    // ---- the steps

    std::string comb(P010* scene) {
        KivSprite* comb = scene->m_pComb;
        if (!resting(comb) || scene->m_pHairRect == nullptr) return "";
        strokeUntil(combPath(scene, centreOf(comb)), 3,
                    leftOr(scene, [scene] { return scene->m_eStep != P010_STEP_COMB; }));
        return "comb the hair";
    }

    std::string curler(P010* scene) {
        ScrollBaseLayer* bar = scene->m_pRollerBar;
        if (bar == nullptr) return "";
        if (!barIn(bar)) return bringBar(bar, "curler bar");
        const auto any = [](int n) { return n >= 1 && n <= 4; };
        Node* icon = iconWanted(bar, any);
        if (icon == nullptr) return anyIcon(bar, any) ? scrollBar(bar, "curler bar") : "";
        const int n = tagOf(icon);
        // The dragged curler hangs at (-30, 30) from the finger.
        const Vec2 start = centreOf(icon);
        strokeUntil({start, start + Vec2(-40, 0), scene->getRollerPos(n) + Vec2(30, -30)}, 6, leftOr(scene));
        driver().step(0.5f);
        return "place curler " + std::to_string(n);
    }

    std::string growth(P010* scene) {
        if (nextReady(scene)) return tapNext(scene, "next after the growth");
        if (nextShownOf(scene)) return "";
        KivSkeletonAnimation* wand = scene->m_pWand;
        if (!resting(wand) || scene->m_pHairRect == nullptr) return "";
        strokeUntil({wand->convertToWorldSpace(Vec2(0, 80)), hairPointOf(scene, 0.5f, 0.5f)}, 8, leftOr(scene));
        driver().step(0.6f);
        return "grow the hair";
    }

    Node* layout(P010* scene, const std::string& name) {
        return scene->sceneJson != nullptr ? scene->sceneJson->getSubNode(name.c_str()) : nullptr;
    }

    // One ingredient carried to its place (the finger rests while it flies to it).
    std::string carry(P010* scene, const char* kind, Node* to) {
        Node* item = layout(scene, KivUtils::stringAddInt(kind, scene->m_iMixColour, 3));
        KivBase* base = KivBase::convertToKivBase(item);
        if (item == nullptr || base == nullptr || to == nullptr || !base->isEnabled() || !onScreen(item)) return "";
        strokeUntil({world(item), world(to)}, 8, leftOr(scene));
        driver().step(0.6f);
        return std::string("put the ") + kind + " in";
    }

    std::string mixing(P010* scene) {
        TovModalDialog* dialog = scene->m_pMixDialog;
        const int colour = scene->m_iMixColour;
        if (!dialog->isShown() || colour < 1 || colour > 5 || scene->m_bPotionReady[colour]) return "";
        if (!scene->m_bMixItemTouchAble) return "";
        if (scene->m_bBottlePoured && scene->m_bWaterAdded && scene->m_bShapeAdded) {
            Node* stirrer = layout(scene, "bowl_wand");
            if (!scene->m_bStirAble || !onScreen(stirrer)) return "";
            const Vec2 grip = centreOf(stirrer);
            touchBegin(0, grip);
            driver().stepFrames(1);
            for (int i = 1; i <= 140 && !scene->m_bPotionReady[colour] && running<P010>() == scene; ++i) {
                touchMove(0, grip + Vec2(i % 2 ? 8.0f : -8.0f, 0));
                driver().stepFrames(1);
            }
            touchEnd(0, grip);
            driver().stepFrames(1);
            return "stir the potion";
        }
        if (!scene->m_bWaterAdded) return carry(scene, "water", scene->m_pMixDone);
        if (!scene->m_bShapeAdded) return carry(scene, "shape", scene->m_pMixDone);
        if (!scene->m_bBottlePoured) return carry(scene, "bottle", layout(scene, "drop_bottle"));
        return "";
    }

    std::string dye(P010* scene) {
        int ready = 0;
        for (int n = 1; n <= 5 && ready == 0; ++n)
            if (scene->m_bPotionReady[n]) ready = n;
        TovModalDialog* dialog = scene->m_pMixDialog;
        if (dialog != nullptr && dialog->isShowing()) {
            // One potion is enough: a dialog opened after it (or after the dye) is closed.
            const int colour = scene->m_iMixColour;
            const bool finishing = colour >= 1 && colour <= 5 && scene->m_bPotionReady[colour];
            Node* close = layout(scene, "close");
            if (dialog->isShown() && !finishing && (ready != 0 || nextShownOf(scene)) && onScreen(close)) {
                driver().tapAt(centreOf(close));
                driver().step(0.8f);
                return "close the potion dialog";
            }
            return mixing(scene);
        }
        if (nextReady(scene)) return tapNext(scene, "next after the dye");
        if (nextShownOf(scene)) return "";
        KivSprite* tool = scene->m_pDyeTool;
        if (ready != 0 && resting(tool)) {
            strokeUntil({centreOf(tool), hairPointOf(scene, 0.5f, 0.5f)}, 8, leftOr(scene));
            driver().step(0.6f);
            return "dye the hair";
        }
        // A tool on its way up, flying home or held by another finger: it comes.
        if (ready != 0 && tool != nullptr && (tool->isEnabled() || tool->getNumberOfRunningActions() > 0)) return "";
        ScrollBaseLayer* bar = scene->m_pColourBar;
        if (!barIn(bar)) return bringBar(bar, "colour bar");
        // A ready colour brings its tool; else the colour in progress (its ingredients stay), else any.
        const int wantedColour = ready != 0 ? ready : scene->m_iMixColour;
        Node* icon = iconWanted(bar, [wantedColour](int n) { return n == wantedColour; });
        if (icon == nullptr) icon = iconWanted(bar, [](int n) { return n >= 1 && n <= 5; });
        if (icon == nullptr) return scrollBar(bar, "colour bar");
        driver().tapAt(centreOf(icon));
        driver().step(0.8f);
        return ready != 0 ? "bring the dye tool" : "open the potion dialog";
    }

    std::string crown(P010* scene) {
        // The photo is being taken.
        if (scene->m_pSnapshotBg != nullptr && scene->m_pSnapshotBg->isVisible()) return "";
        if (scene->triedCrownCount() >= 3 && nextReady(scene)) return tapNext(scene, "take the photo");
        if (scene->triedCrownCount() >= 3 && nextShownOf(scene)) return "";
        ScrollLayer* bar = scene->m_pCrownBar;
        if (!barIn(bar)) return bringBar(bar, "crown bar");
        const auto untried = [scene](int n) { return n >= 1 && n < P010::CROWN_FLAGS && !scene->m_bCrownTried[n]; };
        Node* icon = iconWanted(bar, untried);
        // Three tried and the next button gone: any crown brings it again.
        if (icon == nullptr && scene->triedCrownCount() >= 3) icon = iconWanted(bar, [](int n) { return n >= 1; });
        if (icon == nullptr) return scrollBar(bar, "crown bar");
        const int n = tagOf(icon);
        driver().tapAt(centreOf(icon));
        driver().step(0.5f);
        return "crown " + std::to_string(n);
    }

    std::string advance() {
        P010* scene = running<P010>();
        if (scene == nullptr || scene->starDialogAsked()) return "";
        switch (scene->m_eStep) {
            case P010_STEP_COMB:
                return comb(scene);
            case P010_STEP_ROLLER:
                return curler(scene);
            case P010_STEP_PERM:
                return "";
            case P010_STEP_GROW:
                return growth(scene);
            case P010_STEP_DYE:
                return dye(scene);
            case P010_STEP_CROWN:
                return crown(scene);
            case P010_STEP_PHOTO:
                return nextReady(scene) ? tapNext(scene, "next after the photo") : "";
        }
        return "";
    }

    int _scrolls = 0;
};

TEST_P(P010Interference, TheSalonEndsWithItsStarsWhateverTheChildDoes) {
    scenetest::RoomGoal goal;
    goal.room = GAME_P010;
    goal.advance = [this] { return advance(); };
    playWithInterference(goal, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Seeds, P010Interference, ::testing::ValuesIn(scenetest::interferenceSeeds()),
                         scenetest::seedName);

}  // namespace
