#pragma once
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <chrono>
#include <string>
#include <vector>

#include "GLTest.h"
#include "engine/core/Director.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonJson.h"

// The renderer of a fresh director over a headless 1363x768 view; null (the
// benchmark skipped with the reason) when there is none.
inline engine::Renderer* skeletonBenchRenderer(benchmark::State& state) {
    if (!enginetest::headlessContext(1363, 768)) {
        state.SkipWithError("no headless GL context");
        return nullptr;
    }
    engine::Director::reset();
    engine::Director* director = engine::Director::getInstance();
    director->setOpenGLView(engine::GLView::createWithRect("bench", engine::Rect(0, 0, 1363, 768)));
    engine::Renderer* renderer = director->getRenderer();
    if (!renderer) state.SkipWithError("no renderer");
    return renderer;
}

// A blank square page texture that every atlas page read from now on uses
// (until the hook is cleared); the caller releases it.
inline engine::Texture2D* useBlankSkeletonPage(int size) {
    auto* page = new engine::Texture2D();
    page->initWithData(nullptr, 0, engine::Texture2D::PixelFormat::RGBA8888, size, size,
                       engine::Size(static_cast<float>(size), static_cast<float>(size)));
    page->setPremultipliedAlpha(true);
    engine::skeleton::Atlas::setPageTextureHook([page, size](const std::string&, int& w, int& h) -> engine::Ref* {
        w = h = size;
        return page;
    });
    return page;
}

// Each iteration is one frame of `nodes`: update by 1/60 s and the draw commands
// queued into the renderer (the GL draw is not included). Counter "commands" is
// per frame.
inline void runSkeletonNodeFrames(benchmark::State& state, engine::Renderer* renderer,
                                  const std::vector<engine::skeleton::SkeletonAnimation*>& nodes) {
    size_t commands = 0;
    for (auto _ : state) {
        for (engine::skeleton::SkeletonAnimation* node : nodes) {
            node->update(1.0f / 60);
            node->visit(renderer, engine::Mat4::IDENTITY, 0);
        }
        commands = renderer->getQueuedCommandCount();
        renderer->clean();
    }
    state.counters["commands"] = static_cast<double>(commands);
}

// Reading `json` into skeleton data against parsing the same bytes into a
// document, timed in turn within one run; counter "ratio" is read time over
// parse time, "bytes" the file's size.
inline void measureSkeletonReadAgainstParse(benchmark::State& state, const std::string& json,
                                            const std::string& atlasText) {
    using namespace engine::skeleton;
    Atlas* atlas = Atlas::createFromText(atlasText, "");
    using Clock = std::chrono::steady_clock;
    double readSeconds = 0, parseSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            rapidjson::Document document;
            document.Parse(json.data(), json.size());
            benchmark::DoNotOptimize(document.IsObject());
        }
        const auto t1 = Clock::now();
        SkeletonJson reader(atlas);
        SkeletonData* data = reader.readSkeletonData(json);
        const auto t2 = Clock::now();
        if (!data) {
            state.SkipWithError(reader.getError().c_str());
            break;
        }
        data->release();
        parseSeconds += std::chrono::duration<double>(t1 - t0).count();
        readSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = parseSeconds > 0 ? readSeconds / parseSeconds : 0;
    state.counters["bytes"] = static_cast<double>(json.size());
    atlas->release();
}
