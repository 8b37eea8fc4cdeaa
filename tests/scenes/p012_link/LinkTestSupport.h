/*
 * Builds a fixture that opens either scene under the running one, holds it by its own reference
 * and lets it go after the test. The scenes share static state, the tutorial flag and the
 * collected counts, which is reset on both sides of a test so that no test sees another's
 * leftovers. Touch helpers take world coordinates, so node positions go through the conversion
 * helpers first, and they step frames between touches so that the scene can react to each one.
 */
#pragma once
// The link game and the plating step put straight into the running scene (not through
// the loading screen), with helpers that stroke, tap and read the bars.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/core/Director.h"
#include "engine/math/Vec2.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivScrollItem.h"
#include "framework/nodes/KivSprite.h"
#include "scenes/P012_005.h"
#include "scenes/P012_006.h"
#include "tests/scenes/SceneTestSupport.h"
#include "tests/scenes/p012_fill/P012FillSupport.h"
#include "widgets/ScrollBaseLayer.h"
#include "widgets/VScrollLayer.h"

namespace linktest {

class LinkTest : public p012filltest::FillTest {
protected:
    void SetUp() override {
        FillTest::SetUp();
        P012_006::s_bShowNoviceTips = true;
        P012_005::s_vecTagData.clear();
    }
    void TearDown() override {
        // Takes the pointer by reference so that the member itself becomes null. Null is skipped,
        // since a test may open just one of the scenes or, like the tutorial test, release it
        // early.
        auto drop = [](PBase*& s) {
            if (s == nullptr) return;
            s->removeFromParent();
            s->release();
            s = nullptr;
        };
        // Both scenes go before the base class tears down, and before the statics they use are
        // reset.
        drop(link);
        drop(plating);
        P012_006::s_bShowNoviceTips = true;
        P012_005::s_vecTagData.clear();
        FillTest::TearDown();
    }

    // The extra reference is given back in TearDown through the member. A test that opens the
    // scene twice must remove, release and null the first one itself, or its reference is lost
    // when the member is overwritten.
    P012_006* openLink() {
        auto* scene = static_cast<P012_006*>(P012_006::createSceneNode(nullptr));
        scene->retain();
        link = scene;
        engine::Director::getInstance()->getRunningScene()->addChild(scene);
        driver().stepFrames(2);
        return scene;
    }
    P012_005* openPlating() {
        auto* scene = static_cast<P012_005*>(P012_005::createSceneNode(nullptr));
        scene->retain();
        plating = scene;
        engine::Director::getInstance()->getRunningScene()->addChild(scene);
        driver().stepFrames(2);
        return scene;
    }
    P012_006* linkScene() const { return static_cast<P012_006*>(link); }
    P012_005* platingScene() const { return static_cast<P012_005*>(plating); }

    // Converts the node's position, which is where its anchor sits. Use centre() for the middle of
    // the content, as for taps.
    static engine::Vec2 world(engine::Node* n) {
        return n->getParent() != nullptr ? n->getParent()->convertToWorldSpace(n->getPosition()) : n->getPosition();
    }
    static engine::Vec2 centre(engine::Node* n) {
        const engine::Size size = n->getContentSize();
        return n->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }

    // One finger through the points, `frames` frames a leg, lifted at the end.
    void stroke(const std::vector<engine::Vec2>& points, int frames = 4, bool lift = true) {
        // A fatal assertion leaves this helper only; the calling test carries on.
        ASSERT_FALSE(points.empty());
        touchBegin(0, points.front());
        driver().stepFrames(1);
        for (size_t i = 1; i < points.size(); ++i) {
            for (int f = 1; f <= frames; ++f) {
                // Each leg is cut into equal parts and its last move lands on the point: from x
                // 100 to 200 in 4 frames gives 125, 150, 175, 200. The cast prevents an integer
                // division, which would give 0 until the last frame.
                touchMove(0, points[i - 1] + (points[i] - points[i - 1]) * (static_cast<float>(f) / frames));
                driver().stepFrames(1);
            }
        }
        // Without the lift the finger stays down, and the caller must end the touch itself.
        if (lift) {
            touchEnd(0, points.back());
            driver().stepFrames(1);
        }
    }
    // A stroke through the world centres of the decorations, in list order.
    void strokeThrough(const std::vector<KivSprite*>& decos, bool lift = true) {
        // All places are read before the first touch, so decorations in motion are aimed at where
        // they were at the start.
        std::vector<engine::Vec2> points;
        for (KivSprite* d : decos) points.push_back(world(d));
        stroke(points, 2, lift);
    }

    // The countdown label of the link game.
    static engine::Label* countdown(P012_006* scene) {
        engine::Node* time = scene->sceneJson->getSubNode("time");
        return time ? dynamic_cast<engine::Label*>(time->getChildByName("number")) : nullptr;
    }

    static std::vector<engine::Node*> icons(ScrollBaseLayer* bar) {
        std::vector<engine::Node*> out;
        if (bar == nullptr || bar->itemsView == nullptr) return out;
        // Items lacking a frame or an icon are left out, so a position in the result is not an
        // item number; icon() looks at the tag instead.
        for (KivScrollItem* item : bar->itemsView->getItems())
            if (engine::Node* frame = item->getContentNode())
                if (engine::Node* icon = frame->getChildByName(ScrollBaseLayer::ICON_NAME)) out.push_back(icon);
        return out;
    }
    static KivSprite* icon(ScrollBaseLayer* bar, int index) {
        // The added 0.1 keeps a tag slightly under its whole number from being cut down: 2.99
        // still matches 3.
        for (engine::Node* i : icons(bar))
            if (static_cast<int>(KivBase::convertToKivBase(i)->getUserTag() + 0.1f) == index)
                return dynamic_cast<KivSprite*>(i);
        return nullptr;
    }
    // Scrolls nothing: waits until the bar shows the item inside the screen, then taps it.
    bool tapItem(ScrollBaseLayer* bar, int index) {
        KivSprite* item = icon(bar, index);
        if (item == nullptr) return false;
        if (!driver().stepUntil(
                [item] {
                    const engine::Vec2 c = centre(item);
                    return c.x > 0 && c.x < 1363 && c.y > 40 && c.y < 728;
                },
                "the item in view", 5.0f))
            return false;
        // The centre is taken anew, as the item may have moved during the wait.
        driver().tapAt(centre(item));
        driver().step(0.3f);
        return true;
    }

    PBase* link = nullptr;
    PBase* plating = nullptr;
};

}  // namespace linktest
