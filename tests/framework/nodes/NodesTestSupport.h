#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "EngineTest.h"
#include "GLTest.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/math/Color.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/renderer/TextureCache.h"
#include "framework/nodes/KivBase.h"
#include "framework/nodes/KivLayer.h"

namespace nodestest {

// The callbacks a node reported, in order ("click", "dbl", "moving", ...).
struct CallbackLog {
    std::vector<std::string> events;
    std::vector<KivTouchEvent> moves;  // copies of the moving events

    void clear() {
        events.clear();
        moves.clear();
    }
    // Records every touch callback of `base` (touch-able answers `touchAble`).
    void attach(KivBase* base, bool click, bool doubleClick, bool move) {
        base->setOnTouchAble([this](engine::Node*, KivTouchEvent*) {
            events.push_back("touchable");
            return true;
        });
        if (click) base->setOnClick([this](engine::Node*, KivTouchEvent*) { events.push_back("click"); });
        if (doubleClick) base->setOnDoubleClick([this](engine::Node*, KivTouchEvent*) { events.push_back("dbl"); });
        if (move) {
            base->setOnMoving([this](engine::Node*, KivTouchEvent* e) {
                events.push_back("moving");
                moves.push_back(*e);
            });
            base->setOnMoveEnded([this](engine::Node*, KivTouchEvent*) { events.push_back("moveEnded"); });
        }
        base->setOnTouchEnded([this](engine::Node*, KivTouchEvent*) { events.push_back("ended"); });
        base->setOnTouchCancelled([this](engine::Node*, KivTouchEvent*) { events.push_back("cancelled"); });
    }
};

// One step of a touch script: a finger down, moved, up or cancelled at a world
// point, the wall clock moved, frames stepped, or some code run.
struct Step {
    enum class Kind { Begin, Move, End, Cancel, Clock, Frames, Run } kind;
    int id = 0;
    engine::Vec2 point;
    int64_t amount = 0;
    std::function<void()> run;
};
inline Step B(int id, float x, float y) { return {Step::Kind::Begin, id, engine::Vec2(x, y), 0, nullptr}; }
inline Step M(int id, float x, float y) { return {Step::Kind::Move, id, engine::Vec2(x, y), 0, nullptr}; }
inline Step E(int id, float x, float y) { return {Step::Kind::End, id, engine::Vec2(x, y), 0, nullptr}; }
inline Step C(int id, float x, float y) { return {Step::Kind::Cancel, id, engine::Vec2(x, y), 0, nullptr}; }
inline Step Ms(int64_t ms) { return {Step::Kind::Clock, 0, engine::Vec2(), ms, nullptr}; }
inline Step F(int frames) { return {Step::Kind::Frames, 0, engine::Vec2(), frames, nullptr}; }
inline Step Do(std::function<void()> fn) { return {Step::Kind::Run, 0, engine::Vec2(), 0, std::move(fn)}; }

// Fixture helpers over an engine test: touch scripts, tiny pictures in the
// writable folder (put first in the search paths), stepping until background
// work is done.
template <class Base>
class NodesTestT : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        _searchPaths = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->addSearchPath(this->writablePath(), true);
        KivBase::globalMovingTouchId = -1;
    }
    void TearDown() override {
        engine::Image::setPNGPremultipliedAlphaEnabled(true);
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::FileUtils::getInstance()->setSearchPaths(_searchPaths);
        engine::FileUtils::getInstance()->purgeCachedEntries();
        KivBase::globalMovingTouchId = -1;
        Base::TearDown();
    }

    void play(const std::vector<Step>& script) {
        for (const Step& s : script) {
            switch (s.kind) {
                case Step::Kind::Begin: this->touchBegin(s.id, s.point); break;
                case Step::Kind::Move: this->touchMove(s.id, s.point); break;
                case Step::Kind::End: this->touchEnd(s.id, s.point); break;
                case Step::Kind::Cancel: this->touchCancel(s.id, s.point); break;
                case Step::Kind::Clock: engine::Clock::advance(s.amount); break;
                case Step::Kind::Frames: this->stepFrames(static_cast<int>(s.amount)); break;
                case Step::Kind::Run: s.run(); break;
            }
        }
    }

    // A w x h PNG of one colour at `name` under the writable folder.
    std::string writePng(const std::string& name, int w, int h, const engine::Color4B& c) {
        std::string path = this->writablePath() + name;
        size_t slash = path.rfind('/');
        engine::FileUtils::getInstance()->createDirectory(path.substr(0, slash));
        engine::Image image;
        image.initWithColor(w, h, c.r, c.g, c.b, c.a);
        EXPECT_TRUE(image.saveToFile(path, false)) << path;
        return name;
    }

    // Steps frames until `done` holds (a worker decodes meanwhile); false when it
    // still does not after a minute (sanitizer builds on a loaded machine are slow).
    bool stepUntil(const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < giveUp) {
            if (done()) return true;
            engine::Director::getInstance()->stepFrame(enginetest::kFrame, false);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    bool waitForTextureLoads() {
        return stepUntil([] { return engine::TextureCache::getInstance()->getPendingAsyncCount() == 0; });
    }

    // A framework layer of `size` at `position` (its bottom-left corner) in the scene.
    KivLayer* addLayer(const engine::Vec2& position, const engine::Size& size, int z = 0) {
        KivLayer* layer = KivLayer::create();
        layer->setContentSize(size);
        layer->setPosition(position);
        this->scene()->addChild(layer, z);
        return layer;
    }

private:
    std::vector<std::string> _searchPaths;
};

using NodesTest = NodesTestT<enginetest::EngineTest>;
using NodesGLTest = NodesTestT<enginetest::GLTest>;

inline std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& s : v) out += (out.empty() ? "" : ",") + s;
    return out;
}

}  // namespace nodestest
