// 2,000 sprites of one atlas on a 1363 x 768 frame, drawn headless.
//   BM_SpritesVisitAndBuild: the engine's own work: visit, command build and
//     batching into vertex buffers, without the GL draw calls.
//   BM_SpritesVisitAndSubmit: visit + command build + submission (render()),
//     the GPU wait (glFinish) outside the timed region. With Mesa's software
//     rasteriser the draw call itself runs the vertex stage on this thread.
//   BM_SpritesWholeFrame: clear, visit, render and glFinish, for comparison.
// Goal: < 2 ms a frame; counter "draw_calls" is per frame (goal <= 4).
#include <benchmark/benchmark.h>

#include <vector>

#include "GLTest.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/platform/GLContext.h"
#include "engine/platform/GLView.h"
#include "engine/platform/Image.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"

using namespace engine;

namespace {

// World builds a scene of small rotated sprites that share one texture, and the three benchmarks
// drive that scene by hand through the Director's renderer instead of stepping the Director. Each
// calls setUp, loops over visits, and finishes with tearDown; move turns the sprites between
// frames. They differ in what falls inside the timed region: building commands, building plus
// submitting them, or the complete frame with the GL wait.
constexpr int kSprites = 2000;

struct World {
    // Set only when setUp had to create a renderer, so tearDown cleans and releases just that one.
    // The benchmarks ask the Director for the renderer, since this may stay null.
    Renderer* renderer = nullptr;
    Scene* scene = nullptr;
    // Plain pointers without a retain of their own; they are usable as long as the scene holds its
    // children.
    std::vector<Sprite*> sprites;

    // False comes back only from the context check, before anything is allocated, which is why
    // callers return without tearDown.
    bool setUp() {
        if (!enginetest::headlessContext(1363, 768)) return false;
        Director::reset();
        Director* d = Director::getInstance();
        GLView* view = GLView::createWithRect("bench", Rect(0, 0, 1363, 768));
        view->setDesignResolutionSize(1363, 768, ResolutionPolicy::FIXED_HEIGHT);
        d->setOpenGLView(view);
        d->setProjection(Director::Projection::_2D);
        if (!d->getRenderer()) {
            renderer = new Renderer();
            d->setRenderer(renderer);
        }
        // A 256 x 256 atlas of 16 frames, each its own colour.
        std::vector<unsigned char> px(256 * 256 * 4);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                // Cells are numbered row by row: pixel (70, 130) is in cell 2 * 4 + 1 = 9,
                // coloured 144, 111, 104. The highest cell, 15, gives red 240, so the products for
                // red and green stay within a byte.
                int cell = (y / 64) * 4 + x / 64;
                unsigned char* p = &px[(static_cast<size_t>(y) * 256 + x) * 4];
                p[0] = static_cast<unsigned char>(cell * 16);
                p[1] = static_cast<unsigned char>(255 - cell * 16);
                p[2] = static_cast<unsigned char>((cell * 40) & 255);
                p[3] = 255;
            }
        Image atlas;
        atlas.initWithRawData(px.data(), px.size(), 256, 256, true);
        auto* texture = new Texture2D();
        texture->initWithImage(&atlas);
        scene = Scene::create();
        // The scene needs its own reference because the pool is cleared at the end of setUp.
        scene->retain();
        for (int i = 0; i < kSprites; ++i) {
            // Neighbouring sprites show different frames but the same texture, which lets them
            // share a batch.
            int cell = i % 16;
            SpriteFrame* frame = SpriteFrame::createWithTexture(
                texture, Rect(static_cast<float>((cell % 4) * 64), static_cast<float>((cell / 4) * 64), 64, 64));
            Sprite* s = Sprite::createWithSpriteFrame(frame);
            // Wrapping spreads the sprites over the frame: sprite 40 lands at 1480 % 1363 = 117
            // and 2120 % 768 = 584.
            s->setPosition(static_cast<float>((i * 37) % 1363), static_cast<float>((i * 53) % 768));
            s->setScale(0.5f);
            s->setRotation(static_cast<float>(i % 360));
            scene->addChild(s);
            sprites.push_back(s);
        }
        texture->release();
        AutoreleasePool::getInstance()->clear();
        return true;
    }

    // Queued commands are dropped while the nodes they came from still exist, and the renderer is
    // released last, after the Director has been reset.
    void tearDown() {
        if (renderer) renderer->clean();
        scene->release();
        Director::reset();
        AutoreleasePool::getInstance()->clear();
        if (renderer) renderer->release();
    }

    // Frame 0 repeats the angles from setUp; each later frame adds one degree, so sprite 359 is
    // back at 0 in frame 1.
    void move(int frame) {
        for (size_t i = 0; i < sprites.size(); ++i)
            sprites[i]->setRotation(static_cast<float>((static_cast<int>(i) + frame) % 360));
    }
};

void BM_SpritesVisitAndBuild(benchmark::State& state) {
    World w;
    if (!w.setUp()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    Renderer* r = Director::getInstance()->getRenderer();
    const bool moving = state.range(0) != 0;
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (moving) w.move(frame++);
        state.ResumeTiming();
        w.scene->visit(r, Mat4::IDENTITY, 0);
        state.PauseTiming();
        // Nothing renders here, so the commands are discarded each time; otherwise the queue would
        // grow from one iteration to the next.
        r->clean();
        state.ResumeTiming();
    }
    w.tearDown();
}
BENCHMARK(BM_SpritesVisitAndBuild)->Arg(0)->Arg(1)->ArgName("moving")->Unit(benchmark::kMillisecond);

void BM_SpritesVisitAndSubmit(benchmark::State& state) {
    World w;
    if (!w.setUp()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    Renderer* r = Director::getInstance()->getRenderer();
    const bool moving = state.range(0) != 0;
    int frame = 0;
    unsigned int draws = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (moving) w.move(frame++);
        // Waits for outstanding GL work before timing resumes, so it is not charged to this frame.
        glFinish();
        r->clear(Color4F(0, 0, 0, 1));
        state.ResumeTiming();
        w.scene->visit(r, Mat4::IDENTITY, 0);
        r->render();
        state.PauseTiming();
        // Overwritten each iteration, so the counter reports the last frame and not a sum.
        draws = r->getDrawnBatches();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["draw_calls"] = draws;
    state.counters["sprites"] = kSprites;
    w.tearDown();
}
BENCHMARK(BM_SpritesVisitAndSubmit)->Arg(0)->Arg(1)->ArgName("moving")->Unit(benchmark::kMillisecond);

void BM_SpritesWholeFrame(benchmark::State& state) {
    World w;
    if (!w.setUp()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    Renderer* r = Director::getInstance()->getRenderer();
    int frame = 0;
    unsigned int draws = 0;
    for (auto _ : state) {
        // No pauses in this loop: turning the sprites and waiting for GL are timed too.
        w.move(frame++);
        r->clear(Color4F(0, 0, 0, 1));
        w.scene->visit(r, Mat4::IDENTITY, 0);
        r->render();
        draws = r->getDrawnBatches();
        glFinish();
    }
    state.counters["draw_calls"] = draws;
    w.tearDown();
}
BENCHMARK(BM_SpritesWholeFrame)->Unit(benchmark::kMillisecond);

}  // namespace
