#pragma once
// The filling, folding and oven steps of the dumpling chain, each entered from the
// main map by Loading::gotoScene as the step before would do it, with helpers that
// carry a node by one finger through the view and read the sound controller.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Common.h"
#include "app/GameNumber.h"
#include "app/Loading.h"
#include "engine/math/Vec2.h"
#include "framework/bridge/ConParam.h"
#include "framework/nodes/KivLayerJson.h"
#include "tests/scenes/SceneTestSupport.h"

namespace p012filltest {

class FillTest : public scenetest::SceneTest {
protected:
    // From the main map to step `number`, running and past its entry.
    template <class T>
    T* enterStep(GameNumber number, float settle) {
        if (!reachMainMap()) return nullptr;
        Loading::gotoScene(number, nullptr);
        if (!driver().waitScene(Common::getGameName(number), 20)) return nullptr;
        driver().step(settle);
        return running<T>();
    }
    static engine::Vec2 world(engine::Node* n) {
        if (n == nullptr) return engine::Vec2::ZERO;
        return n->getParent() != nullptr ? n->getParent()->convertToWorldSpace(n->getPosition()) : n->getPosition();
    }
    // One finger from `from` to `to` over `seconds`, lifted there.
    void carry(const engine::Vec2& from, const engine::Vec2& to, float seconds = 1.5f) {
        driver().dragPoints(from, to, seconds);
    }
    // One finger through the points, `frames` frames a leg, lifted at the end.
    void stroke(const std::vector<engine::Vec2>& points, int frames = 20) {
        ASSERT_FALSE(points.empty());
        touchBegin(0, points.front());
        driver().stepFrames(10);
        for (size_t i = 1; i < points.size(); ++i) {
            for (int f = 1; f <= frames; ++f) {
                const float t = static_cast<float>(f) / frames;
                touchMove(0, points[i - 1] + (points[i] - points[i - 1]) * t);
                driver().stepFrames(1);
            }
        }
        touchEnd(0, points.back());
        driver().stepFrames(1);
    }
    // The audio id of a key's last play; -2 when it never played.
    static int lastPlay(const std::string& key) {
        const ConParam* record = Common::sound.findConParam(key);
        return record ? record->audioId : -2;
    }
    // The error lines of the log, less the hand-over to the link game, which
    // other trees register.
    static std::vector<std::string> missingLines() {
        return errorLines({"no scene registered for game 25", "no scene registered under game number 25"});
    }
};

}  // namespace p012filltest
