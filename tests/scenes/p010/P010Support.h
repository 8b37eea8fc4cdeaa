#pragma once
// The hair salon put straight into the running scene (not through the map), its
// dialogue skipped, with helpers that press, drag and release through the view.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/core/Director.h"
#include "engine/math/Vec2.h"
#include "engine/platform/FileUtils.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivScrollItem.h"
#include "framework/nodes/KivSprite.h"
#include "scenes/P010.h"
#include "toolkit/StarProgressBar.h"
#include "tests/scenes/SceneTestSupport.h"
#include "widgets/Model.h"
#include "widgets/ScrollBaseLayer.h"
#include "widgets/ScrollLayer.h"
#include "widgets/VScrollLayer.h"

namespace p010test {

constexpr int kTemporaryFolderCode = 40;
constexpr int kShareCode = 8;

// The salon without its pre-game dialogue: play starts when it has entered.
class BareSalon : public P010 {
public:
    static BareSalon* make() {
        auto* salon = new BareSalon();
        salon->autorelease();
        salon->init();
        return salon;
    }
    void onEnterTransitionDidFinish() override {
        PBase::onEnterTransitionDidFinish();
        startPlay();
    }
};

class SalonTest : public scenetest::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        if (HasFatalFailure()) return;
        java.setAnswer(kTemporaryFolderCode, engine::FileUtils::getInstance()->getTemporaryPath());
    }
    void TearDown() override {
        if (salon != nullptr) {
            salon->removeFromParent();
            salon->release();
            salon = nullptr;
        }
        SceneTest::TearDown();
    }

    // The salon in the running scene, playing, with the comb in.
    void openSalon() {
        salon = BareSalon::make();
        ASSERT_NE(salon, nullptr);
        salon->retain();
        engine::Director::getInstance()->getRunningScene()->addChild(salon);
        driver().step(2.2f);
    }

    engine::Node* node(const char* name) const {
        return salon != nullptr && salon->sceneJson != nullptr ? salon->sceneJson->getSubNode(name) : nullptr;
    }
    static engine::Vec2 world(engine::Node* n) {
        return n->getParent() != nullptr ? n->getParent()->convertToWorldSpace(n->getPosition()) : n->getPosition();
    }
    static engine::Vec2 centre(engine::Node* n) {
        const engine::Size size = n->getContentSize();
        return n->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }

    // One finger through the points, `frames` frames a leg, lifted at the end. The
    // finger rests a quarter of a second first: a tool flies to it meanwhile.
    void stroke(const std::vector<engine::Vec2>& points, int frames = 4, bool lift = true) {
        ASSERT_FALSE(points.empty());
        strokeUntil(points, frames, nullptr, lift);
    }
    // The same stroke, cut short (and lifted where the finger is) as soon as `stop`
    // holds; false when it was cut short or had no points.
    bool strokeUntil(const std::vector<engine::Vec2>& points, int frames, const std::function<bool()>& stop,
                     bool lift = true) {
        if (points.empty()) return false;
        const auto cut = [&stop] { return stop && stop(); };
        engine::Vec2 at = points.front();
        touchBegin(0, at);
        bool whole = true;
        for (int f = 0; f < 15 && whole; ++f) {
            driver().stepFrames(1);
            whole = !cut();
        }
        for (size_t i = 1; i < points.size() && whole; ++i) {
            for (int f = 1; f <= frames && whole; ++f) {
                const float t = static_cast<float>(f) / frames;
                at = points[i - 1] + (points[i] - points[i - 1]) * t;
                touchMove(0, at);
                driver().stepFrames(1);
                whole = !cut();
            }
        }
        if (lift || !whole) {
            touchEnd(0, at);
            driver().stepFrames(1);
        }
        return whole;
    }

    // The icons of a bar, in list order.
    static std::vector<engine::Node*> icons(ScrollBaseLayer* bar) {
        std::vector<engine::Node*> out;
        if (bar == nullptr || bar->itemsView == nullptr) return out;
        for (KivScrollItem* item : bar->itemsView->getItems())
            if (engine::Node* frame = item->getContentNode())
                if (engine::Node* icon = frame->getChildByName(ScrollBaseLayer::ICON_NAME)) out.push_back(icon);
        return out;
    }
    static engine::Node* icon(ScrollBaseLayer* bar, int index) {
        for (engine::Node* i : icons(bar))
            if (static_cast<int>(KivBase::convertToKivBase(i)->getUserTag() + 0.1f) == index) return i;
        return nullptr;
    }
    // Drags item `index` out of the bar (towards the middle) and on to `to`, where the
    // dragged node (offset from the finger by the row's offset) arrives; then lifts.
    void dragOut(ScrollBaseLayer* bar, int index, const engine::Vec2& to, bool lift = true) {
        engine::Node* item = icon(bar, index);
        ASSERT_NE(item, nullptr) << "item " << index;
        const engine::Vec2 start = centre(item);
        stroke({start, start + engine::Vec2(-40, 0), to}, 6, lift);
    }

    // A point of the hair area's content.
    engine::Vec2 hairPoint(float fx, float fy) const { return hairPointOf(salon, fx, fy); }
    static engine::Vec2 hairPointOf(P010* scene, float fx, float fy) {
        const engine::Size size = scene->m_pHairRect->getContentSize();
        return scene->m_pHairRect->convertToWorldSpace(engine::Vec2(size.width * fx, size.height * fy));
    }
    // A zigzag over the hair from `from` that combs it out (45 steps over the hair).
    static std::vector<engine::Vec2> combPath(P010* scene, const engine::Vec2& from) {
        std::vector<engine::Vec2> path{from, hairPointOf(scene, 0.7f, 0.5f)};
        for (int i = 0; i < 40; ++i)
            path.push_back(hairPointOf(scene, i % 2 ? 0.6f : 0.9f, i % 2 ? 0.4f : 0.6f));
        return path;
    }
    int litStars() const { return salon->starProgressBar != nullptr ? salon->starProgressBar->getLitCount() : -1; }
    bool nextShown() const { return nextShownOf(salon); }
    static bool nextShownOf(P010* scene) {
        return scene->nextButton != nullptr && scene->nextButton->getUserString() == PBase::MARK_VISIBLE;
    }

    P010* salon = nullptr;
};

}  // namespace p010test
