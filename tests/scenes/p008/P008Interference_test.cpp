// The spa played to its stars while a child interferes: each call does the next
// treatment still missing (comb, soap, towel, tissue, drops, needle and stitches),
// then waves the wand, from whatever state the interference left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "framework/bridge/TovModalDialog.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivSprite.h"
#include "tests/scenes/p008/SpaTestSupport.h"

namespace spatest {
namespace {

// Each call of advance() does at most one piece of play and returns a short label for it, or an
// empty string when nothing can be done at that moment. The choice rests on the room's own
// counters and flags, not on a remembered script, so play goes on correctly after a tool was
// dropped halfway or the popup was closed.
class P008Interference : public SpaTest, public ::testing::WithParamInterface<unsigned> {
protected:
    static bool onScreen(const Vec2& p) {
        const engine::Rect visible(engine::Director::getInstance()->getVisibleOrigin(),
                                   engine::Director::getInstance()->getVisibleSize());
        return visible.containsPoint(p);
    }
    // A tray tool that can be picked up now.
    bool ready(const char* name) const {
        // The order matters: the null checks on tool and node come before the calls on them, and
        // the parent is checked before the centre is worked out. Callers may therefore use the
        // tool without a null check of their own once this returned true.
        KivBase* tool = spa()->sceneJson->getSubBase(name);
        Node* n = nodeOf(name);
        return tool && n && tool->isEnabled() && n->isVisible() && n->getParent() && onScreen(centreOfNode(n));
    }

    // Plays one step inside the popup. While the dialog is still opening or its listener is off,
    // touches would be lost, so it returns empty and leaves the step to a later call. A stage
    // above MARK_COUNT means the stitching is already over.
    std::string stitching(P008* room) {
        if (!room->m_pWoundDialog->isShown() || !room->m_pSurgeryListener->isEnabled()) return "";
        const int s = room->m_iSurgeryStage;
        if (s > P008::MARK_COUNT) return "";
        // No mark follows the last one, so stitch(s) has nowhere to lead from here.
        if (s == P008::MARK_COUNT) {
            // The sixth mark reached but not let go yet: a touch and release ends it.
            path({mark(s), mark(s)}, 1);
            driver().step(0.5f);
            return "end the stitching";
        }
        stitch(s);
        driver().step(0.3f);
        return "stitch mark " + std::to_string(s) + " to " + std::to_string(s + 1);
    }

    std::string treatment(P008* room) {
        if (!room->m_bHairDone) {
            if (!ready("comb")) return "";
            std::vector<Vec2> strokes;
            // Makes just the entries still missing: with two counted, i runs over 2 and 3. The
            // point away from the hair ends one entry, so that the next one counts.
            for (int i = room->m_iCombCount; i < 4; ++i) {
                strokes.push_back(inside("hair", 0.5f, 0.4f));
                strokes.push_back(away());
            }
            useTool("comb", strokes);
            return "comb the hair";
        }
        if (!room->m_bTowelReady) {
            if (!ready("soap")) return "";
            soapFace();
            return "soap the face";
        }
        if (!room->m_bFaceClean) {
            if (!ready("soap_")) return "";
            std::vector<Vec2> strokes;
            // The rows lie at 0.1, 0.3, 0.5, 0.7 and 0.9 of the box's height and overshoot both
            // sides, so that bubbles at the edges are wiped too.
            for (int row = 0; row < 5; ++row) {
                const float fy = 0.1f + 0.2f * static_cast<float>(row);
                strokes.push_back(inside("paopao", -0.2f, fy));
                strokes.push_back(inside("paopao", 1.2f, fy));
            }
            strokes.push_back(inside("paopao", 0.5f, 0.5f));
            useTool("soap_", strokes, 20);
            return "wipe the foam";
        }
        if (room->m_iLeftTearCount < 3 || room->m_iRightTearCount < 3) {
            if (!ready("paper")) return "";
            std::vector<Vec2> strokes;
            // An eye that already has its three entries adds no strokes, so a half-finished pair
            // is completed without wasted moves.
            for (int i = room->m_iLeftTearCount; i < 3; ++i) {
                strokes.push_back(inside("eye_left"));
                strokes.push_back(away());
            }
            for (int i = room->m_iRightTearCount; i < 3; ++i) {
                strokes.push_back(inside("eye_right"));
                strokes.push_back(away());
            }
            useTool("paper", strokes);
            return "wipe the tears";
        }
        if (room->m_bLeftEyePending || room->m_bRightEyePending) {
            KivBase* base = room->sceneJson->getSubBase("eye");
            // Calling isMoveAble() on base is fine here because ready() has already refused a
            // missing tool.
            if (room->m_bDropsBusy || !ready("eye") || !base->isMoveAble()) return "";
            // One eye for each call, the left one first. The drop outlasts the second stepped
            // here, and m_bDropsBusy holds back the other eye until it is over.
            const bool left = room->m_bLeftEyePending;
            path({bottle(), inside(left ? "eye_left" : "eye_right")});
            driver().step(1.0f);
            return left ? "drops into the left eye" : "drops into the right eye";
        }
        if (room->m_iSurgeryStage <= P008::MARK_COUNT && !room->m_bNeedleInUse) {
            if (!ready("zhen_icon_s")) return "";
            openPopup();
            return "the needle onto the scar";
        }
        return "";
    }

    std::string advance() {
        P008* room = running<P008>();
        if (!room || !room->sceneJson || !room->m_pTorvi || !room->m_pWoundDialog) return "";
        // This must come before the current-tool check below: the needle stays the current tool
        // while the popup is open, so that check would end every call without a stitch.
        if (room->m_pWoundDialog->isShowing()) return stitching(room);
        // Six completions are the four face and hair treatments plus two for the stitching. After
        // that the wand is the one thing left to play.
        if (room->m_iFinishedCount >= 6) {
            KivSprite* wand = room->m_pWand;
            if (room->m_bFinaleDone || !wand || !wand->isVisible() || !onScreen(centreOfNode(wand))) return "";
            path({centreOfNode(wand), inside("ParticleRect", 0.5f, 0.8f), inside("ParticleRect", 0.5f, 0.4f)}, 15);
            return "wave the wand over torvi";
        }
        // A tool on its way home holds the others.
        if (room->m_strCurrentTool != "null") return "";
        return treatment(room);
    }
};

// The seed parameter picks the interference, and the room has 300 seconds to reach its goal.
TEST_P(P008Interference, TheSpaEndsWithItsStarsWhateverTheChildDoes) {
    scenetest::RoomGoal goal;
    goal.room = GAME_P008;
    goal.limitSeconds = 300.0f;
    goal.advance = [this] { return advance(); };
    playWithInterference(goal, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Seeds, P008Interference, ::testing::ValuesIn(scenetest::interferenceSeeds()),
                         scenetest::seedName);

}  // namespace
}  // namespace spatest
