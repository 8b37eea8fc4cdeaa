// Costs of the skeletal-animation runtime: reading a skeleton file, posing skeletons per frame,
// and a frame of skeleton nodes (update and draw commands, headless).
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "GLTest.h"
#include "bench/SkeletonBench.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/AnimationStateData.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Json.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonJson.h"

using namespace engine::skeleton;

namespace {

constexpr int kBones = 30;

std::string atlasText() {
    std::string text = "\nbench.png\nsize: 1024, 1024\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    for (int i = 0; i < kBones; ++i) {
        char region[160];
        std::snprintf(region, sizeof region, "part%d\n  rotate: false\n  xy: %d, %d\n  size: 32, 32\n  orig: 32, 32\n"
                      "  offset: 0, 0\n  index: -1\n", i, (i % 16) * 64, (i / 16) * 64);
        text += region;
    }
    return text;
}

// A chain of bones, one region slot per bone, and animations keying every bone, written one
// value a line the way editors save them. `keys` sets the file's length.
std::string skeletonJson(int keys, int* lineCount) {
    std::string s = "{\n\"skeleton\": {\n\"width\": 200,\n\"height\": 400\n},\n\"bones\": [\n";
    char buf[256];
    for (int i = 0; i < kBones; ++i) {
        if (i == 0) {
            s += "{\n\"name\": \"root\"\n}";
        } else {
            std::snprintf(buf, sizeof buf, ",\n{\n\"name\": \"b%d\",\n\"parent\": \"%s\",\n\"length\": 20,\n\"x\": 20,\n\"rotation\": %d\n}",
                          i, i == 1 ? "root" : ("b" + std::to_string(i - 1)).c_str(), (i * 7) % 30);
            s += buf;
        }
    }
    s += "\n],\n\"slots\": [\n";
    for (int i = 0; i < kBones; ++i) {
        std::snprintf(buf, sizeof buf, "%s{\n\"name\": \"s%d\",\n\"bone\": \"%s\",\n\"attachment\": \"part%d\"\n}", i ? ",\n" : "", i,
                      i == 0 ? "root" : ("b" + std::to_string(i)).c_str(), i);
        s += buf;
    }
    s += "\n],\n\"skins\": {\n\"default\": {\n";
    for (int i = 0; i < kBones; ++i) {
        std::snprintf(buf, sizeof buf, "%s\"s%d\": {\n\"part%d\": {\n\"x\": 10,\n\"width\": 32,\n\"height\": 32\n}\n}", i ? ",\n" : "", i, i);
        s += buf;
    }
    s += "\n}\n},\n\"animations\": {\n";
    const char* names[] = {"idle", "walk"};
    for (int a = 0; a < 2; ++a) {
        s += std::string(a ? ",\n" : "") + "\"" + names[a] + "\": {\n\"bones\": {\n";
        for (int i = 0; i < kBones; ++i) {
            s += std::string(i ? ",\n" : "") + "\"" + (i == 0 ? std::string("root") : "b" + std::to_string(i)) + "\": {\n\"rotate\": [\n";
            for (int k = 0; k < keys; ++k) {
                std::snprintf(buf, sizeof buf, "%s{\n\"time\": %.3f,\n\"angle\": %d%s\n}", k ? ",\n" : "", k * 0.25,
                              (k % 2) ? 15 : -15, k % 3 == 0 ? ",\n\"curve\": [0.25, 0, 0.75, 1]" : "");
                s += buf;
            }
            s += "\n],\n\"translate\": [\n";
            for (int k = 0; k < 2; ++k) {
                std::snprintf(buf, sizeof buf, "%s{\n\"time\": %.3f,\n\"x\": %d,\n\"y\": 0\n}", k ? ",\n" : "", k * 0.25 * (keys - 1), k * 3);
                s += buf;
            }
            s += "\n]\n}";
        }
        s += "\n}\n}";
    }
    s += "\n}\n}\n";
    if (lineCount) {
        int n = 0;
        for (char c : s) n += c == '\n';
        *lineCount = n;
    }
    return s;
}

struct Loaded {
    Atlas* atlas = nullptr;
    SkeletonData* data = nullptr;
    Loaded() {
        atlas = Atlas::createFromText(atlasText(), "");
        SkeletonJson reader(atlas);
        data = reader.readSkeletonData(skeletonJson(5, nullptr));
    }
    ~Loaded() {
        engine::safeRelease(data);
        engine::safeRelease(atlas);
    }
};

// About 2,000 lines: 30 bones, 30 slots and attachments, two animations keying every bone.
void BM_ParseSkeletonJson(benchmark::State& state) {
    int lines = 0;
    const std::string json = skeletonJson(2, &lines);
    Atlas* atlas = Atlas::createFromText(atlasText(), "");
    for (auto _ : state) {
        SkeletonJson reader(atlas);
        SkeletonData* data = reader.readSkeletonData(json);
        if (!data) {
            state.SkipWithError(reader.getError().c_str());
            break;
        }
        benchmark::DoNotOptimize(data);
        data->release();
    }
    state.counters["lines"] = lines;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(json.size()));
    atlas->release();
}
BENCHMARK(BM_ParseSkeletonJson)->Unit(benchmark::kMicrosecond);

// The JSON reader alone on the same text.
void BM_ParseJsonTree(benchmark::State& state) {
    const std::string json = skeletonJson(2, nullptr);
    for (auto _ : state) {
        Json* root = Json::parse(json);
        benchmark::DoNotOptimize(root);
        Json::dispose(root);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(json.size()));
}
BENCHMARK(BM_ParseJsonTree)->Unit(benchmark::kMicrosecond);

// Reading the same file against parsing its bytes into a JSON document, timed in turn within
// one run; counter "ratio" is read time over parse time.
void BM_ReadSkeletonAgainstDocumentParse(benchmark::State& state) {
    measureSkeletonReadAgainstParse(state, skeletonJson(2, nullptr), atlasText());
}
BENCHMARK(BM_ReadSkeletonAgainstDocumentParse)->Unit(benchmark::kMicrosecond);

// One frame of 20 skeletons of 30 bones each: animation state, pose, world transforms
// (and, in the second variant, the triangle lists a renderer would draw). Goal: under 1 ms.
void runFrames(benchmark::State& state, bool triangles) {
    Loaded loaded;
    if (!loaded.data) {
        state.SkipWithError("fixture skeleton not read");
        return;
    }
    auto* mixes = new AnimationStateData(loaded.data);
    mixes->setDefaultMix(0.2f);
    std::vector<std::unique_ptr<Skeleton>> skeletons;
    std::vector<std::unique_ptr<AnimationState>> states;
    for (int i = 0; i < 20; ++i) {
        skeletons.push_back(std::make_unique<Skeleton>(loaded.data));
        states.push_back(std::make_unique<AnimationState>(mixes));
        states.back()->setAnimation(0, i % 2 ? "walk" : "idle", true);
        states.back()->update(0.05f * static_cast<float>(i));
    }
    std::vector<SlotTriangles> lists;
    size_t vertices = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < skeletons.size(); ++i) {
            states[i]->update(1.0f / 60);
            states[i]->apply(*skeletons[i]);
            skeletons[i]->updateWorldTransform();
            if (triangles) {
                skeletons[i]->collectTriangles(lists);
                vertices += lists.size();
            }
        }
    }
    benchmark::DoNotOptimize(vertices);
    states.clear();
    skeletons.clear();
    mixes->release();
}

void BM_Update20Skeletons(benchmark::State& state) { runFrames(state, false); }
BENCHMARK(BM_Update20Skeletons)->Unit(benchmark::kMicrosecond);

void BM_Update20SkeletonsWithTriangles(benchmark::State& state) { runFrames(state, true); }
BENCHMARK(BM_Update20SkeletonsWithTriangles)->Unit(benchmark::kMicrosecond);

// One frame of 20 skeleton nodes of 30 bones each over shared data and one page texture: every
// node's update (state, pose, world transforms) and draw (triangle lists, colours, commands
// queued into the renderer, which transforms them). The GL draw itself is not included.
// Goal: under 1 ms. Counter "commands" is per frame (one per node: one page, one blend mode).
void BM_Frame20SkeletonNodes(benchmark::State& state) {
    engine::Renderer* renderer = skeletonBenchRenderer(state);
    if (!renderer) return;
    engine::Texture2D* page = useBlankSkeletonPage(1024);
    std::vector<SkeletonAnimation*> nodes;
    {
        Loaded loaded;
        Atlas::setPageTextureHook(nullptr);
        if (!loaded.data) {
            state.SkipWithError("fixture skeleton not read");
            page->release();
            return;
        }
        for (int i = 0; i < 20; ++i) {
            SkeletonAnimation* node = SkeletonAnimation::createWithData(loaded.data, loaded.atlas);
            node->retain();
            node->setPosition(static_cast<float>(60 * i), 300);
            node->setDefaultMix(0.2f);
            node->setAnimation(0, i % 2 ? "walk" : "idle", true);
            node->update(0.05f * static_cast<float>(i));
            nodes.push_back(node);
        }
    }
    engine::AutoreleasePool::getInstance()->clear();
    runSkeletonNodeFrames(state, renderer, nodes);
    for (SkeletonAnimation* node : nodes) node->release();
    page->release();
    engine::Director::reset();
}
BENCHMARK(BM_Frame20SkeletonNodes)->Unit(benchmark::kMicrosecond);

}  // namespace
