#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "PaintTestSupport.h"
#include "engine/base/Clock.h"
#include "engine/core/Touch.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "framework/nodes/KivSprite.h"
#include "framework/nodes/KivTouchEvent.h"
#include "toolkit/HuxUtils.h"

namespace huxtest {

// Paint tests for the colouring and scratch-off layers: "pen/solid_brush.png"
// is an opaque white 10 x 10 square (a stroke clears or paints a band 10 px
// wide), pictures are written by writePicture, and the per-key throttle
// starts empty.
class HuxLayerTest : public painttest::PaintTest {
protected:
    void SetUp() override {
        PaintTest::SetUp();
        HuxUtils::s_canClickTimeMap.clear();
        engine::FileUtils::getInstance()->createDirectory(writablePath() + "pen");
        writeBrush("pen/solid_brush.png", 10, 10, engine::Color4B(255, 255, 255, 255));
    }
    void TearDown() override {
        HuxUtils::s_canClickTimeMap.clear();
        PaintTest::TearDown();
    }

    // A w x h picture whose pixel (x, y) (y up from the bottom row) is `inside`
    // where `opaque(x, y)` holds and clear elsewhere.
    void writePicture(const std::string& name, int w, int h, const engine::Color4B& inside,
                      const std::function<bool(int, int)>& opaque) {
        std::vector<unsigned char> px;
        for (int row = 0; row < h; ++row) {
            const int y = h - 1 - row;  // image rows run from the top
            for (int x = 0; x < w; ++x) {
                const engine::Color4B c = opaque(x, y) ? inside : engine::Color4B(0, 0, 0, 0);
                px.insert(px.end(), {c.r, c.g, c.b, c.a});
            }
        }
        engine::Image image;
        ASSERT_TRUE(image.initWithRawData(px.data(), px.size(), w, h));
        ASSERT_TRUE(image.saveToFile(writablePath() + name, false));
    }
    static bool everywhere(int, int) { return true; }

    // A framework sprite of `file` centred at `centre` in the scene (null parent: not added).
    KivSprite* sprite(const std::string& file, const engine::Vec2& centre, bool addToScene = true) {
        KivSprite* s = KivSprite::create(file, true);
        EXPECT_NE(s, nullptr) << file;
        if (!s) return nullptr;
        s->setPosition(centre);
        if (addToScene) scene()->addChild(s, 5);
        return s;
    }

    // An event record around a touch at a world point (the record and touch
    // live until the test ends).
    KivTouchEvent* eventAt(const engine::Vec2& p) {
        auto* t = new engine::Touch();
        t->setTouchInfo(4, p, p);
        t->autorelease();
        _events.emplace_back();
        _events.back().touch = t;
        return &_events.back();
    }

    std::deque<KivTouchEvent> _events;
};

}  // namespace huxtest
