#pragma once
// The spa put straight into the running scene (no map, no loading screen), the
// pre-game dialogue skipped, and fingers moved along paths of world points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/core/Director.h"
#include "engine/core/EventListener.h"
#include "framework/bridge/TovModalDialog.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "scenes/P008.h"
#include "tests/scenes/SceneTestSupport.h"
#include "toolkit/StarProgressBar.h"
#include "widgets/Model.h"

namespace spatest {

using engine::Node;
using engine::Vec2;

class SpaTest : public scenetest::SceneTest {
protected:
    void TearDown() override {
        if (_spa) {
            _spa->removeFromParent();
            _spa->release();
            _spa = nullptr;
        }
        driver().step(0.5f);
        SceneTest::TearDown();
    }

    // The spa in the running scene with play started (torvi in, first hint pending).
    P008* open() {
        _spa = P008::createSceneNode(nullptr);
        _spa->retain();
        engine::Director::getInstance()->getRunningScene()->addChild(_spa);
        driver().stepFrames(1);
        EXPECT_TRUE(skipDialogue());
        EXPECT_NE(_spa->m_pTorvi, nullptr);
        driver().step(0.5f);
        return _spa;
    }

    // The spa opened by open(), else the one running now (null when there is none).
    P008* spa() const { return _spa ? _spa : running<P008>(); }
    Node* nodeOf(const char* name) const {
        P008* s = spa();
        return s && s->sceneJson ? s->sceneJson->getSubNode(name) : nullptr;
    }
    KivSprite* spriteOf(const char* name) const {
        P008* s = spa();
        return s && s->sceneJson ? s->sceneJson->getSubSprite(name) : nullptr;
    }
    // The centre of a node's content in world space.
    Vec2 centre(const char* name) const { return centreOfNode(nodeOf(name)); }
    static Vec2 centreOfNode(Node* n) {
        if (!n) return Vec2::ZERO;
        const engine::Size s = n->getContentSize();
        return n->convertToWorldSpace(Vec2(s.width * 0.5f, s.height * 0.5f));
    }
    // A point of a layer given as fractions of its size, in world space.
    Vec2 inside(const char* name, float fx = 0.5f, float fy = 0.5f) const {
        Node* n = nodeOf(name);
        if (!n) return Vec2::ZERO;
        const engine::Size s = n->getContentSize();
        return n->convertToWorldSpace(Vec2(s.width * fx, s.height * fy));
    }
    // A point well outside every region over torvi.
    static Vec2 away() { return Vec2(200, 300); }

    // One finger down at the first point, through the others (`frames` moves per
    // leg, one frame apart) and, with `release`, up at the last.
    void path(const std::vector<Vec2>& points, int frames = 6, bool release = true) {
        if (points.empty()) return;
        touchBegin(0, points.front());
        driver().stepFrames(1);
        for (size_t i = 1; i < points.size(); ++i) {
            for (int f = 1; f <= frames; ++f) {
                touchMove(0, points[i - 1].lerp(points[i], static_cast<float>(f) / static_cast<float>(frames)));
                driver().stepFrames(1);
            }
        }
        if (release) {
            touchEnd(0, points.back());
            driver().stepFrames(1);
        }
    }
    // A tool picked up in the tray and moved through `points`, then let go; then
    // the 0.6 s return.
    void useTool(const char* tool, std::vector<Vec2> points, int frames = 6) {
        points.insert(points.begin(), centre(tool));
        path(points, frames);
        driver().step(0.8f);
    }

    // A point on the eye-drop bottle (the skeleton's origin is its foot).
    Vec2 bottle() const {
        Node* eye = nodeOf("eye");
        return eye ? eye->convertToWorldSpace(Vec2(0, 150)) : Vec2::ZERO;
    }
    KivSkeletonAnimation* torvi() const { return spa()->torviSkeleton(); }
    int stars() const { return spa()->m_pStarProgressBar->getLitCount(); }

    // ---- whole treatments through the touch path ----
    void combHair() {
        for (int i = 0; i < 4; ++i) useTool("comb", {inside("hair", 0.5f, 0.4f)});
    }
    // Soap rubbed over the face until the 60 bubbles are made, then let go.
    void soapFace() {
        std::vector<Vec2> strokes;
        for (int i = 0; i < 6; ++i) {
            strokes.push_back(inside("paopao", 0.2f, 0.3f));
            strokes.push_back(inside("paopao", 0.8f, 0.7f));
        }
        useTool("soap", strokes, 12);
    }
    // The towel swept over every bubble until the face is clean.
    void wipeFace() {
        std::vector<Vec2> strokes;
        for (int row = 0; row < 5; ++row) {
            const float fy = 0.1f + 0.2f * static_cast<float>(row);
            strokes.push_back(inside("paopao", -0.2f, fy));
            strokes.push_back(inside("paopao", 1.2f, fy));
        }
        strokes.push_back(inside("paopao", 0.5f, 0.5f));
        for (int pass = 0; pass < 3 && !spa()->m_bFaceClean; ++pass) useTool("soap_", strokes, 20);
    }
    void wipeTears() {
        useTool("paper", {inside("eye_left"), away(), inside("eye_left"), away(), inside("eye_left"), away(),
                          inside("eye_right"), away(), inside("eye_right"), away(), inside("eye_right")});
    }
    void dropEyes() {
        for (const char* eye : {"eye_left", "eye_right"}) {
            path({bottle(), inside(eye)});
            driver().step(3.5f);
        }
    }
    // The needle onto the scar: the popup opens.
    void openPopup() {
        path({centre("zhen_icon_s"), inside("scar", 0.2f, 0.2f)});
        driver().step(2.0f);
    }
    Vec2 mark(int n) const { return centreOfNode(spa()->m_pNumbers[n - 1]); }
    // Mark to mark with the needle's tip under the finger.
    void stitch(int from) { path({mark(from), mark(from + 1)}, 20); }
    void stitchAll() {
        for (int s = spa()->m_iSurgeryStage; s < P008::MARK_COUNT; ++s) stitch(s);
        driver().step(3.5f);
    }

    P008* _spa = nullptr;
};

}  // namespace spatest
