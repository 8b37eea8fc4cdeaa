// The dumpling chain played from room 12 on the map to the meal's star dialog while a
// child interferes: each step looks at the running scene and does one thing still
// missing (a scoop, a cut, a food poured, a wrapper taken or folded, a dumpling
// pressed, the plate pushed in, a switch, a wave ringed, a dish, a sticker, the meal).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "activities/CommonEat.h"
#include "app/GameNumber.h"
#include "engine/2d/Label.h"
#include "engine/platform/FileUtils.h"
#include "framework/bridge/KivUtils.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "scenes/P012.h"
#include "scenes/P012_002.h"
#include "scenes/P012_003.h"
#include "scenes/P012_004.h"
#include "scenes/P012_005.h"
#include "scenes/P012_006.h"
#include "tests/scenes/p012/P012PlaySupport.h"
#include "tests/scenes/p012/P012TestSupport.h"
#include "toolkit/DecorationLayer.h"
#include "widgets/ScrollLayer.h"

using engine::Node;
using engine::Vec2;

namespace {

// Plays the whole dumpling chain by asking, again and again, which scene is running and what it
// still lacks. The advance function passes control to the step function for that scene, which
// makes at most one gesture and returns a short description of it, or an empty string when there
// is nothing to do yet. No progress is remembered between calls: the state is read from the live
// scene, so whatever the interference moved, undid or closed is simply found as it is. Scene
// pointers are looked up afresh, since stepping frames can replace the running scene.
class P012Interference : public p012test::P012ChainTest, public ::testing::WithParamInterface<unsigned> {
protected:

    // A node's position is relative to its parent, so the parent converts it; a node without one
    // is already in world space. Null gives the origin instead of failing.
    static Vec2 at(Node* node) {
        if (!node) return Vec2::ZERO;
        return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
    }
    static bool shown(Node* node) { return node && host::NodeFinder::stateOf(node).visible; }
    // A node that is not a KivBase can take no touch, so it gives false, just like one that is
    // disabled or hidden.
    static bool takes(Node* node) {
        KivBase* base = KivBase::convertToKivBase(node);
        return base && base->isEnabled() && shown(node);
    }
    static bool inView(const Vec2& p) { return p.x > 20 && p.x < 1343 && p.y > 50 && p.y < 718; }

    // One finger through the points, `frames` frames a leg, lifted at the end.
    void path(const std::vector<Vec2>& points, int frames) {
        // The list must hold at least one point. With a single point there are no moves, and the
        // path is a plain tap.
        touchBegin(0, points.front());
        driver().stepFrames(1);
        for (size_t i = 1; i < points.size(); ++i) {
            for (int f = 1; f <= frames; ++f) {
                // The cast keeps the fraction from being an integer division, which would be 0
                // until the last frame. With 4 frames from x 0 to 100 the finger passes 25, 50, 75
                // and 100.
                touchMove(0, points[i - 1] + (points[i] - points[i - 1]) * (static_cast<float>(f) / frames));
                driver().stepFrames(1);
            }
        }
        touchEnd(0, points.back());
        driver().stepFrames(1);
    }

    // ---- room 12: the spoon, then the cutting ----
    // The spoon picked up and steered until its scooping point lies on `target`'s place.
    void steerSpoonTo(const char* target) {
        P012* room = running<P012>();
        if (!room || !room->m_pSpoon) return;
        Vec2 finger = at(room->m_pSpoon);
        touchBegin(0, finger);
        driver().stepFrames(1);
        // The limit of 200 frames ends the attempt if the spoon cannot reach its goal, for example
        // because something else holds it.
        for (int i = 0; i < 200; ++i) {
            room = running<P012>();
            Node* point = room && room->sceneJson ? room->sceneJson->getSubNode("spoon_touch_layer") : nullptr;
            Node* goal = room && room->sceneJson ? room->sceneJson->getSubNode(target) : nullptr;
            // Leaving the loop rather than returning makes sure the finger is still lifted below,
            // even when the scene has changed.
            if (!point || !goal) break;
            // The distance is measured from the scooping point, not from the finger, and again in
            // each frame, so the offset between the two never has to be known.
            const Vec2 gap = at(goal) - at(point);
            if (gap.length() < 2.0f) break;
            // The finger moves at most 20 px a frame: a gap of 100 px is scaled by 0.2, while one
            // of 15 px is closed in a single move.
            finger += gap.length() > 20.0f ? gap * (20.0f / gap.length()) : gap;
            touchMove(0, finger);
            driver().stepFrames(1);
        }
        // The finger trembles by 1 px for four frames, so the scene still receives moves once the
        // spoon has arrived; the last one is back at the exact place.
        for (int i = 0; i < 4; ++i) {
            touchMove(0, finger + Vec2(i % 2 ? 0.0f : 1.0f, 0.0f));
            driver().stepFrames(1);
        }
        touchEnd(0, finger);
        driver().stepFrames(1);
    }
    std::string advancePumpkin() {
        P012* room = running<P012>();
        if (!room || !room->sceneJson) return "";
        // Without a layer for the pieces the room is still in its spoon part. State 0 means the
        // flesh has yet to be scooped, and state 2 leaves nothing to do but wait.
        if (!room->m_pPiecesLayer) {
            if (!room->m_pSpoon || !room->m_pSpoon->isEnabled() || room->m_iSpoonState == 2) return "";
            if (room->m_iSpoonState == 0) {
                steerSpoonTo("pumpking");
                return "scoop the pumpkin's flesh";
            }
            steerSpoonTo("dish");
            return "spoon the flesh into the dish";
        }
        if (!room->sceneJson->isEnabled()) return "";
        b2Body* largest = nullptr;
        for (Node* child : room->m_pPiecesLayer->getChildren()) {
            b2Body* body = P012::bodyOfNode(child);
            if (!body) continue;
            const Vec2 c(body->GetWorldCenter().x * 32.0f, body->GetWorldCenter().y * 32.0f);
            // Pieces near or beyond the edges are passed over, because a finger could not draw a
            // full stroke across them.
            if (inView(c) && (!largest || body->GetMass() > largest->GetMass())) largest = body;
        }
        if (!largest) return "";
        Vec2 from, to;
        // When no stroke avoids the other pieces, a vertical one of 320 px through the centre is
        // used; at 10 px a frame it takes 32 frames.
        if (!p012test::clearStrokeAcross(room->m_pWorld, largest, from, to)) {
            const Vec2 c(largest->GetWorldCenter().x * 32.0f, largest->GetWorldCenter().y * 32.0f);
            from = c + Vec2(0, 160);
            to = c - Vec2(0, 160);
        }
        path({from, to}, std::max(2, static_cast<int>(from.distance(to) / 10.0f)));
        return "cut the largest piece";
    }

    // ---- 21: the foods into the machine, then its switch ----
    std::string advanceFilling() {
        P012_002* s = running<P012_002>();
        if (!s || !s->sceneJson || !s->m_pMixArea) return "";
        Node* off = s->sceneJson->getSubNode("off");
        // The switch is tried before the foods, so as soon as it can be pressed no further food is
        // dragged.
        if (takes(off)) {
            driver().tapAt(at(off));
            return "switch the mixer on";
        }
        for (const char* name : {"egg", "milk", "pumpking"}) {
            Node* food = s->sceneJson->getSubNode(name);
            KivBase* base = KivBase::convertToKivBase(food);
            if (!base || !base->isMoveAble() || !takes(food)) continue;
            // A food that has left the list is skipped even if its node can still be moved, or the
            // same one might be poured again and again.
            if (std::find(s->m_vecFoods.begin(), s->m_vecFoods.end(), food) == s->m_vecFoods.end()) continue;
            driver().dragPoints(at(food), at(s->m_pMixArea), 1.2f);
            return std::string("pour the ") + name;
        }
        return "";
    }

    // ---- 22: wrappers taken and folded, then the fork's presses ----
    std::string advanceFolding() {
        P012_003* s = running<P012_003>();
        if (!s || !s->sceneJson || !s->m_pHandTouchLayer) return "";
        if (s->m_pHandTouchLayer->isEnabled() && s->m_pHandTouchLayer->getTag() == P012_003::HANDS_IDLE) {
            const Vec2 hands = at(s->m_pHandTouchLayer);
            // The stroke runs 230 px downwards, centred on the hands, so it passes over them
            // completely.
            driver().dragPoints(hands + Vec2(0, 115), hands - Vec2(0, 115), 0.6f);
            return "fold the dumpling";
        }
        if (s->m_pFork && s->m_pFork->isEnabled()) {
            Node* tines = s->sceneJson->getSubNode("forktouchlayer");
            KivSprite* target = nullptr;
            for (size_t i = 0; i < s->m_vecDumplings.size() && !target; ++i) {
                auto* d = dynamic_cast<KivSprite*>(s->m_vecDumplings[i]);
                if (d && P012_003::stateOf(d) == P012_003::STATE_FOLDED) target = d;
            }
            if (!tines || !target) return "";
            const Vec2 grip = at(s->m_pFork);
            // The finger holds the fork's grip, but the tines must land on the dumpling, so the
            // offset between them is added. With the grip at (500, 300), the tines at (500, 200)
            // and the dumpling at (700, 250), the finger ends at (700, 350).
            const Vec2 aim = at(target) + (grip - at(tines));
            // The fork is lifted, carried to a point 150 px above its goal and lowered from there,
            // so it comes down on the chosen dumpling instead of sweeping in from the side.
            path({grip, grip + Vec2(0, 100), aim + Vec2(0, 150), aim}, 12);
            return "press a dumpling with the fork";
        }
        // A wrapper is taken last, when neither the hands nor the fork is waiting, so a dumpling
        // already begun is finished first.
        for (size_t i = 0; i < s->m_vecDumplings.size(); ++i) {
            auto* d = dynamic_cast<KivSprite*>(s->m_vecDumplings[i]);
            if (!d || P012_003::stateOf(d) != P012_003::STATE_UNTOUCHED || !d->isClickAble() || !takes(d)) continue;
            driver().tapAt(at(d));
            return "take a wrapper";
        }
        return "";
    }

    // ---- 23: the plate pushed in, then the switch ----
    std::string advanceOven() {
        P012_004* s = running<P012_004>();
        if (!s) return "";
        // The switch has priority: once it accepts a touch, the plate needs no more pushing.
        if (takes(s->m_pOffSwitch)) {
            driver().tapAt(at(s->m_pOffSwitch));
            return "switch the oven on";
        }
        if (takes(s->m_pPlate)) {
            driver().dragPoints(at(s->m_pPlate), at(s->m_pPlate) + Vec2(0, 100), 0.5f);
            return "push the plate in";
        }
        return "";
    }

    // ---- 25: the tutorial's decorations, then each wave once it flies high ----
    std::string advanceLink() {
        P012_006* s = running<P012_006>();
        if (!s || s->m_bGameOver || s->m_vecDecorations.empty()) return "";
        std::vector<Vec2> points;
        for (KivSprite* d : s->m_vecDecorations) {
            if (!d->isVisible() || P012_006::isRinged(d)) continue;
            // Outside the tutorial one decoration still at or below 350 holds back the whole wave.
            // The function returns before any touch, so a wave is not ringed in parts.
            if (!P012_006::s_bShowNoviceTips && d->getPositionY() <= 350) return "";
            points.push_back(at(d));
        }
        if (points.empty()) return "";
        // A path of one point would send no move at all, so a second point 4 px away is added.
        if (points.size() == 1) points.push_back(points.front() + Vec2(4, 4));
        // The places were read once, before the stroke, and the decorations keep moving; two
        // frames a leg finish it quickly. Five decorations take 8 moves.
        path(points, 2);
        return P012_006::s_bShowNoviceTips ? "ring the tutorial's decorations" : "ring a wave";
    }

    // ---- 24: a dish, then stickers while they last, then on to the meal ----
    bool nextShows(PBase* s) const {
        // The mark alone is not enough: full opacity means that the button has finished fading in,
        // and a tap before that could be lost.
        return s->nextButton && s->nextButton->getUserString() == PBase::MARK_VISIBLE &&
               s->nextButton->getOpacity() == 255 && s->nextButton->isEnabled() && shown(s->nextButton);
    }
    // A bar the child slid aside: its tab brings it back.
    bool reopen(ScrollLayer* bar) {
        // An enabled bar is already open, so its tab is left alone; tapping it would close the bar
        // again.
        if (!bar || !bar->shrinkTab || !bar->uiLayer || bar->uiLayer->isEnabled()) return false;
        if (KivUtils::endWith(bar->shrinkTab->getSpriteFileName(), "down.png") || !takes(bar->shrinkTab)) return false;
        driver().tapAt(at(bar->shrinkTab));
        return true;
    }
    std::string advancePlating() {
        P012_005* s = running<P012_005>();
        if (!s) return "";
        if (s->m_iStep == 0) {
            // The button and the chosen dish are both checked, as moving on without a dish would
            // leave nothing to decorate.
            if (nextShows(s) && P012_005::chosenDish() != 0) {
                driver().tapAt(centre(s->nextButton));
                return "on to the stickers";
            }
            for (Node* i : icons(s->m_pPlateScroll)) {
                if (!inView(centre(i)) || !takes(i)) continue;
                driver().tapAt(centre(i));
                return "choose a dish";
            }
            // This is reached when no icon can be tapped, which may mean that the bar was slid
            // aside. If it was not, the empty result just waits for the next call.
            return reopen(s->m_pPlateScroll) ? "open the dish bar" : "";
        }
        const int placed = s->m_pDecoLayer && s->m_pDecoLayer->decoContainer
                               ? static_cast<int>(s->m_pDecoLayer->decoContainer->getChildrenCount())
                               : 0;
        // Placing goes on until there are enough stickers or none remain of any kind, so a child
        // who has wasted some cannot block the way to the meal.
        bool left = false;
        for (int n = 1; n <= P012_005::DECO_KINDS; ++n) left = left || s->decoNumOf(n) > 0;
        if (placed < P012_005::STAR_STICKERS && left) {
            for (int n = 1; n <= P012_005::DECO_KINDS; ++n) {
                KivSprite* item = icon(s->m_pDecoScroll, n);
                if (!item || s->decoNumOf(n) <= 0 || !inView(centre(item)) || !takes(item)) continue;
                driver().tapAt(centre(item));
                return "place a sticker";
            }
            return reopen(s->m_pDecoScroll) ? "open the sticker bar" : "";
        }
        if (nextShows(s)) {
            driver().tapAt(centre(s->nextButton));
            return "serve the dumplings";
        }
        return "";
    }

    std::string advance() {
        if (running<P012>()) return advancePumpkin();
        if (running<P012_002>()) return advanceFilling();
        if (running<P012_003>()) return advanceFolding();
        if (running<P012_004>()) return advanceOven();
        if (running<P012_006>()) return advanceLink();
        if (running<P012_005>()) return advancePlating();
        // When none of the chain's own scenes is running, the step is left to the meal.
        return advanceMeal();
    }
};

TEST_P(P012Interference, TheDumplingChainReachesTheMealsStarsWhateverTheChildDoes) {
    scenetest::RoomGoal goal;
    goal.room = GAME_P012;
    goal.starGame = GAME_P012;
    // The order is that of play, not of the numbers: the sixth scene comes before the fifth.
    for (GameNumber n : {GAME_P012, GAME_P012_002, GAME_P012_003, GAME_P012_004, GAME_P012_006, GAME_P012_005,
                         GAME_COMMON_EAT})
        goal.scenes.push_back(Common::getGameName(n));
    goal.limitSeconds = 2400.0f;
    // The callback keeps a pointer to this test, which is valid because the chain is played to its
    // end within the next call.
    goal.advance = [this] { return advance(); };
    playWithInterference(goal, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Seeds, P012Interference, ::testing::ValuesIn(scenetest::interferenceSeeds()),
                         scenetest::seedName);

}  // namespace
