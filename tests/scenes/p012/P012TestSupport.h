#pragma once
// The pumpkin scene on its own: made and put into the running scene without its
// pre-game dialogue, the tools brought in or the cutting started by hand, and a finger
// that moves through the engine's touch path on the stepped clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/Common.h"
#include "app/Loading.h"
#include "app/MainEvents.h"
#include "engine/2d/Node.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "framework/bridge/ConParam.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "scenes/P012.h"
#include "tests/app/AppTestSupport.h"
#include "toolkit/HuxUtils.h"

namespace p012test {

// The room without its dialogue: entering it starts nothing.
class BareP012 : public P012 {
public:
    static BareP012* make() {
        auto* scene = new BareP012();
        scene->autorelease();
        scene->init();
        return scene;
    }
    void onEnterTransitionDidFinish() override { KivLayer::onEnterTransitionDidFinish(); }
};

// A straight stroke (world pixels) through the piece's centre of mass that starts and ends
// 25 px outside it and crosses no other piece: each world ray cast accepts the first
// piece it meets, so a stroke through a heap may never leave its piece for the casts.
// Tried at several angles, downward ones first; false when none is clear.
inline bool clearStrokeAcross(b2World* world, b2Body* piece, engine::Vec2& from, engine::Vec2& to) {
    if (!world || !piece) return false;
    const float k = engine::physics::PTM_RATIO;
    const b2Vec2 c = piece->GetWorldCenter();
    const float degrees[] = {-90, -60, -120, -75, -105, -45, -135, -30, -150, 0, 180, -15, -165};
    for (float a : degrees) {
        const b2Vec2 d(std::cos(a * 0.0174532925f), std::sin(a * 0.0174532925f));
        float lo = 1e9f, hi = -1e9f;
        for (b2Fixture* f = piece->GetFixtureList(); f; f = f->GetNext()) {
            const auto* shape = static_cast<const b2PolygonShape*>(f->GetShape());
            for (int i = 0; i < shape->m_count; ++i) {
                const float t = b2Dot(piece->GetWorldPoint(shape->m_vertices[i]) - c, d);
                lo = std::min(lo, t);
                hi = std::max(hi, t);
            }
        }
        const b2Vec2 p1 = c + (lo - 25.0f / k) * d;
        const b2Vec2 p2 = c + (hi + 25.0f / k) * d;
        bool clear = true;
        for (b2Body* other = world->GetBodyList(); other && clear; other = other->GetNext()) {
            if (other == piece || other->GetType() != b2_dynamicBody) continue;
            for (b2Fixture* f = other->GetFixtureList(); f && clear; f = f->GetNext()) {
                b2RayCastInput in;
                in.p1 = p1;
                in.p2 = p2;
                in.maxFraction = 1.0f;
                b2RayCastOutput out;
                clear = !f->RayCast(&out, in, 0) && !f->TestPoint(p1) && !f->TestPoint(p2);
            }
        }
        if (!clear) continue;
        from = engine::Vec2(p1.x * k, p1.y * k);
        to = engine::Vec2(p2.x * k, p2.y * k);
        return true;
    }
    return false;
}

class P012Test : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_FALSE(generatedPack("assets/recipes", false).empty()) << "no asset pack";
        MainEvents::clear();
        Loading::s_isLoading = false;
        HuxUtils::s_canClickTimeMap.clear();
        Common::sound.clearAllExcept(std::vector<std::string>{});
        engine::Log::clearCaptured();
    }
    void TearDown() override {
        if (_scene) {
            _scene->removeFromParent();
            _scene->release();
            _scene = nullptr;
        }
        stepFor(0.2f);
        Loading::s_isLoading = false;
        MainEvents::clear();
        Common::sound.clearAllExcept(std::vector<std::string>{});
        AppTest::TearDown();
    }

    // The scene in the running scene, its tools in place and the spoon taking touches.
    P012* makeScene() {
        _scene = BareP012::make();
        _scene->retain();
        engine::Director::getInstance()->getRunningScene()->addChild(_scene);
        frame();
        _scene->beginAnimation();
        stepFor(3.0f);
        return _scene;
    }
    // The scene made and straight into the cutting stage, the first X tip over.
    P012* makeCuttingScene() {
        _scene = BareP012::make();
        _scene->retain();
        engine::Director::getInstance()->getRunningScene()->addChild(_scene);
        frame();
        for (engine::Node* tool : _scene->m_vecTools) {
            if (auto* base = KivBase::convertToKivBase(tool)) base->restoreSavedPosition(0.0f);
        }
        _scene->startCutting();
        stepFor(2.5f);
        return _scene;
    }

    engine::Node* node(const char* name) const { return _scene->sceneJson->getSubNode(name); }
    static engine::Vec2 worldOf(engine::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }

    // One finger along the points, `frames` frames per leg; lifted at the end unless `hold`.
    void stroke(const std::vector<engine::Vec2>& points, int frames = 4, bool hold = false) {
        if (points.empty()) return;
        touchBegin(7, points.front());
        frame();
        for (size_t i = 1; i < points.size(); ++i) {
            const engine::Vec2 a = points[i - 1];
            const engine::Vec2 b = points[i];
            for (int k = 1; k <= frames; ++k) {
                touchMove(7, a + (b - a) * (static_cast<float>(k) / frames));
                frame();
            }
        }
        if (!hold) {
            touchEnd(7, points.back());
            frame();
        }
    }

    // Every piece layer with its body, and the world box of a piece in pixels.
    std::vector<KivLayer*> pieces() const {
        std::vector<KivLayer*> out;
        if (!_scene->m_pPiecesLayer) return out;
        for (engine::Node* child : _scene->m_pPiecesLayer->getChildren())
            if (auto* layer = dynamic_cast<KivLayer*>(child)) out.push_back(layer);
        return out;
    }
    static engine::Rect worldBox(KivLayer* piece) {
        b2Body* body = P012::bodyOfNode(piece);
        b2AABB box;
        box.lowerBound.Set(1e9f, 1e9f);
        box.upperBound.Set(-1e9f, -1e9f);
        for (b2Fixture* f = body ? body->GetFixtureList() : nullptr; f; f = f->GetNext()) box.Combine(f->GetAABB(0));
        const float k = engine::physics::PTM_RATIO;
        return engine::Rect(box.lowerBound.x * k, box.lowerBound.y * k, (box.upperBound.x - box.lowerBound.x) * k,
                            (box.upperBound.y - box.lowerBound.y) * k);
    }
    static float totalArea(b2Body* body) {
        float area = 0.0f;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            b2MassData mass;
            f->GetShape()->ComputeMass(&mass, 1.0f);
            area += mass.mass;
        }
        return area;
    }

    static bool played(const std::string& key) { return Common::sound.findConParam(key) != nullptr; }
    // The audio id of the key's last play (-1 before any): a new play gives a new id.
    static int audioIdOf(const std::string& key) {
        const ConParam* record = Common::sound.findConParam(key);
        return record ? record->audioId : -1;
    }

    P012* _scene = nullptr;
};

}  // namespace p012test
