// The monster game played to its stars while a child interferes: the tutorial
// monster tapped when it waits for its tap, then whatever falls tapped until the
// clock ends, from whatever state the interference left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivLayerJson.h"
#include "scenes/P007.h"
#include "tests/scenes/SceneTestSupport.h"

using engine::Node;
using engine::Vec2;

namespace {

class P007Interference : public scenetest::SceneTest, public ::testing::WithParamInterface<unsigned> {
protected:
    // One goal-directed step: the tutorial's tap, else a tap on the lowest falling monster.
    std::string advance() {
        P007* room = running<P007>();
        if (!room || !room->sceneJson) return "";
        KivSkeletonAnimation* tutorial = room->sceneJson->getSubSkeleton("model001");
        if (tutorial && tutorial->isEnabled() && tutorial->getParent() && tutorial->getParent()->isVisible() &&
            !room->m_pTimeLabel) {
            const engine::Rect box = tutorial->getContentRectInWorld();
            driver().tapAt(Vec2(box.getMidX(), box.getMidY()));
            return "tap the tutorial monster";
        }
        Node* lowest = nullptr;
        float lowestY = 1e9f;
        const float top = room->visibleOrigin.y + room->visibleSize.height - 60.0f;
        for (b2Body* body : room->m_vecBodies) {
            Node* node = P007::nodeOfBody(body);
            KivBase* base = KivBase::convertToKivBase(node);
            if (!node || !base || !base->isEnabled() || P007::kindOfNode(node) != PROP_MONSTER) continue;
            const Vec2 at = node->convertToWorldSpaceAR(Vec2::ZERO);
            if (at.y < top && at.y > room->visibleOrigin.y + 40.0f && at.y < lowestY) {
                lowest = node;
                lowestY = at.y;
            }
        }
        if (!lowest) return "";
        driver().tapAt(lowest->convertToWorldSpaceAR(Vec2::ZERO));
        return "tap a falling monster";
    }
};

TEST_P(P007Interference, TheMonsterGameEndsWithItsStarsWhateverTheChildDoes) {
    P007::s_bGiveRewards = true;
    scenetest::RoomGoal goal;
    goal.room = GAME_P007;
    goal.advance = [this] { return advance(); };
    playWithInterference(goal, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Seeds, P007Interference, ::testing::ValuesIn(scenetest::interferenceSeeds()),
                         scenetest::seedName);

}  // namespace
