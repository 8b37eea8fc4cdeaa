#pragma once
// The monster game's goal-directed step, for playthroughs that must finish it from
// whatever state it is in: the tutorial monster tapped while it waits for its tap,
// else the lowest falling monster tapped.
#include <string>

#include "SceneDriver.h"
#include "engine/2d/Node.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivLayerJson.h"
#include "scenes/P007.h"

namespace p007test {

// One tap toward the end of `room`'s clock; "" when there is nothing to tap yet.
inline std::string tapTheMonsters(enginetest::SceneDriver& driver, P007* room) {
    using engine::Node;
    using engine::Vec2;
    if (!room || !room->sceneJson) return "";
    KivSkeletonAnimation* tutorial = room->sceneJson->getSubSkeleton("model001");
    if (tutorial && tutorial->isEnabled() && tutorial->getParent() && tutorial->getParent()->isVisible() &&
        !room->m_pTimeLabel) {
        const engine::Rect box = tutorial->getContentRectInWorld();
        driver.tapAt(Vec2(box.getMidX(), box.getMidY()));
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
    driver.tapAt(lowest->convertToWorldSpaceAR(Vec2::ZERO));
    return "tap a falling monster";
}

}  // namespace p007test
