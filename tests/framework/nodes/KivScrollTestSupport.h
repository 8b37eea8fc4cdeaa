#pragma once
#include <gtest/gtest.h>

#include <string>

#include "NodesTestSupport.h"
#include "engine/base/Vector.h"
#include "framework/nodes/KivHScrollLayer.h"
#include "framework/nodes/KivScrollItem.h"
#include "framework/nodes/KivSprite.h"
#include "framework/nodes/KivVScrollLayer.h"

namespace scrolltest {

// The window every list here shows: 400 x 200 at (100, 100) for horizontal
// lists, 200 x 400 at (100, 100) for vertical ones (scene space).
const engine::Rect kHWindow(100, 100, 400, 200);
const engine::Rect kVWindow(100, 100, 200, 400);

// Scroll lists of sprite items (each sprite's picture is its slot) in the
// scene; helpers to run a glide to its end.
class ScrollTest : public nodestest::NodesTest {
protected:
    void SetUp() override {
        nodestest::NodesTest::SetUp();
        writePng(KivSprite::PLACEHOLDER_FILE, 2, 2, engine::Color4B::GRAY);
        KivScrollLayer::s_scheduleNo = 0;
    }
    void TearDown() override {
        waitForTextureLoads();
        nodestest::NodesTest::TearDown();
    }

    // A w x h picture file (made once per size).
    std::string picture(int w, int h) {
        std::string name = "slot" + std::to_string(w) + "x" + std::to_string(h) + ".png";
        writePng(name, w, h, engine::Color4B::BLUE);
        return name;
    }
    // `count` sprite items of w x h, in slots of that size.
    engine::Vector<KivScrollItem*> items(int count, int w, int h) {
        std::string file = picture(w, h);
        engine::Vector<KivScrollItem*> list;
        for (int i = 0; i < count; ++i) {
            KivSprite* sprite = KivSprite::create(file, true);
            sprite->setPosition(200, 200);  // the window's middle across the axis
            list.pushBack(KivScrollItem::create(sprite, static_cast<float>(w), static_cast<float>(h)));
        }
        return list;
    }
    // A horizontal list at (0, 0) in the scene: the window kHWindow, items of w x 200.
    KivHScrollLayer* hList(int count, int w, float space = 0, bool clickAble = false) {
        KivHScrollLayer* list = KivHScrollLayer::create();
        list->initWithItems(items(count, w, 200), kHWindow, nullptr, false, 255, engine::Color3B::WHITE, clickAble,
                            false, false, space, 0);
        scene()->addChild(list);
        return list;
    }
    // A vertical list at (0, 0) in the scene: the window kVWindow, items of 200 x h.
    KivVScrollLayer* vList(int count, int h, float space = 0) {
        KivVScrollLayer* list = KivVScrollLayer::create();
        list->initWithItems(items(count, 200, h), kVWindow, nullptr, false, 255, engine::Color3B::WHITE, false, false,
                            false, space, 0);
        scene()->addChild(list);
        return list;
    }

    // Steps until the glide or page move ends; its length in seconds (the
    // first frame of an action counts no time), -1 when none runs.
    float finishGlide(KivScrollLayer* list) {
        if (!list->getActionByTag(KivScrollLayer::TAG_SCROLL_MOVE)) return -1.0f;
        int frames = 0;
        while (list->getActionByTag(KivScrollLayer::TAG_SCROLL_MOVE) && frames < 6000) {
            stepFrames(1);
            ++frames;
        }
        return static_cast<float>(frames - 1) / 60.0f;
    }
    // Steps an action started now by `seconds` of its own time.
    void runFor(float seconds) { stepFrames(1 + static_cast<int>(seconds * 60.0f + 0.5f)); }
};

}  // namespace scrolltest
