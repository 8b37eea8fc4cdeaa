// Costs of skeletons that use constraints and deformed meshes: reading the file (against a
// plain parse of the same bytes into a JSON document, as a ratio measured in one run), and a
// frame of skeleton nodes (update and draw commands, headless).
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "GLTest.h"
#include "bench/SkeletonBench.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonJson.h"

using namespace engine::skeleton;

namespace {

// The test skeleton is generated as text: atlasText lists the image regions and skeletonJson
// writes bones, slots, constraints, skins and animations that refer to them. Both benchmarks use
// this pair, one to time reading the JSON, the other to animate nodes built from it. The texts are
// tied together by names such as skin3 and by bone positions in the file, so a change to one side
// has to be carried to the other.
constexpr int kChain = 24;   // bones in the chain
constexpr int kMeshes = 12;  // mesh slots, each a 4 x 4 grid of vertices
constexpr int kGrid = 4;

// Regions are 64 pixels square, eight to a row of the 512-pixel page: skin9 sits at 64, 64. The
// region names must equal the attachment names in skeletonJson.
std::string atlasText() {
    std::string text = "\nbench.png\nsize: 512, 512\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    for (int i = 0; i < kMeshes; ++i) {
        char region[160];
        std::snprintf(region, sizeof region, "skin%d\n  rotate: false\n  xy: %d, %d\n  size: 64, 64\n  orig: 64, 64\n"
                      "  offset: 0, 0\n  index: -1\n", i, (i % 8) * 64, (i / 8) * 64);
        text += region;
    }
    return text;
}

std::string bone(int i) { return i == 0 ? "root" : "b" + std::to_string(i); }

// A chain of bones under an IK constraint, a transform constraint and a path constraint, mesh
// slots (weighted over two bones) and animations that key rotations, deforms and constraint mixes.
std::string skeletonJson(int keys) {
    // Each formatted piece has to fit here, since snprintf would cut it short and break the JSON.
    // Longer lists are therefore gathered in strings.
    char buf[512];
    std::string s = "{\n\"skeleton\": {\"width\": 300, \"height\": 300, \"spine\": \"3.6.53\"},\n\"bones\": [\n";
    // Parents are written before their children, and bone i takes position i in the file, which
    // the mesh weights rely on.
    for (int i = 0; i < kChain; ++i) {
        if (i == 0) {
            s += "{\"name\": \"root\"}";
            continue;
        }
        std::snprintf(buf, sizeof buf, ",\n{\"name\": \"%s\", \"parent\": \"%s\", \"length\": 20, \"x\": %d, \"rotation\": %d}",
                      bone(i).c_str(), bone(i == 1 ? 0 : i - 1).c_str(), i == 1 ? 0 : 20, (i * 7) % 20);
        s += buf;
    }
    // The extra bones come after the chain so that they don't shift the chain's indices.
    s += ",\n{\"name\": \"target\", \"parent\": \"root\", \"x\": 60, \"y\": 80}";
    s += ",\n{\"name\": \"follow\", \"parent\": \"root\", \"x\": -40}";
    for (int i = 0; i < 4; ++i) {
        std::snprintf(buf, sizeof buf, ",\n{\"name\": \"rider%d\", \"parent\": \"root\", \"length\": 10}", i);
        s += buf;
    }
    s += "\n],\n\"slots\": [\n{\"name\": \"track\", \"bone\": \"root\", \"attachment\": \"track\"}";
    for (int i = 0; i < kMeshes; ++i) {
        std::snprintf(buf, sizeof buf, ",\n{\"name\": \"m%d\", \"bone\": \"%s\", \"attachment\": \"skin%d\"}", i,
                      bone(1 + i).c_str(), i);
        s += buf;
    }
    // The constraints act on separate bones: reach bends b1 and b2 towards target, copy passes
    // only rotation from b3 to follow, and ride places the four riders along the track.
    s += "\n],\n\"ik\": [{\"name\": \"reach\", \"bones\": [\"b1\", \"b2\"], \"target\": \"target\"}],\n";
    s += "\"transform\": [{\"name\": \"copy\", \"bones\": [\"follow\"], \"target\": \"b3\", \"rotateMix\": 1, "
         "\"translateMix\": 0, \"scaleMix\": 0, \"shearMix\": 0}],\n";
    s += "\"path\": [{\"name\": \"ride\", \"bones\": [\"rider0\", \"rider1\", \"rider2\", \"rider3\"], \"target\": \"track\", "
         "\"rotateMode\": \"chain\"}],\n";
    // Nine vertices with eighteen numbers, exactly one x, y pair each, which marks the path as
    // unweighted.
    s += "\"skins\": {\"default\": {\n\"track\": {\"track\": {\"type\": \"path\", \"lengths\": [120, 240], \"vertexCount\": 9, "
         "\"vertices\": [-40, 0, 0, 0, 40, 0, 80, 40, 120, 40, 160, 40, 200, 0, 240, 0, 280, 0]}}";
    for (int i = 0; i < kMeshes; ++i) {
        std::string uvs, vertices, triangles;
        for (int y = 0; y < kGrid; ++y)
            for (int x = 0; x < kGrid; ++x) {
                std::snprintf(buf, sizeof buf, "%s%.3f, %.3f", uvs.empty() ? "" : ", ", x / (kGrid - 1.0), y / (kGrid - 1.0));
                uvs += buf;
                // Each vertex is a bone count followed by index, x, y and weight for each bone.
                // For mesh 0 at x = 3, y = 1 this gives 2, 1, 30, 10, 0.5, 2, 10, 10, 0.5. The
                // second x is 20 less because chain bones lie 20 apart, and the weights add up to
                // 1. The highest index used is 13, inside the chain of 24.
                std::snprintf(buf, sizeof buf, "%s2, %d, %d, %d, 0.5, %d, %d, %d, 0.5", vertices.empty() ? "" : ", ", 1 + i,
                              x * 10, y * 10, 2 + i, x * 10 - 20, y * 10);
                vertices += buf;
            }
        for (int y = 0; y + 1 < kGrid; ++y)
            for (int x = 0; x + 1 < kGrid; ++x) {
                // a is the corner of a grid square with the lowest index, and the square is split
                // into two triangles: a = 5 gives 5, 6, 9 and 6, 10, 9.
                const int a = y * kGrid + x;
                std::snprintf(buf, sizeof buf, "%s%d, %d, %d, %d, %d, %d", triangles.empty() ? "" : ", ", a, a + 1,
                              a + kGrid, a + 1, a + kGrid + 1, a + kGrid);
                triangles += buf;
            }
        // The hull value is the number of border points of a 4 x 4 grid, 16 - 4 = 12, so it has to
        // follow kGrid.
        s += ",\n\"m" + std::to_string(i) + "\": {\"skin" + std::to_string(i) + "\": {\"type\": \"mesh\", \"uvs\": [" + uvs +
             "], \"triangles\": [" + triangles + "], \"vertices\": [" + vertices + "], \"hull\": 12, \"width\": 64, \"height\": 64}}";
    }
    s += "\n}},\n\"animations\": {\n";
    // The node benchmark selects its animations by these names.
    const char* names[] = {"idle", "walk"};
    for (int a = 0; a < 2; ++a) {
        s += std::string(a ? ",\n" : "") + "\"" + names[a] + "\": {\n\"bones\": {\n";
        // Starts at b3, leaving b1 and b2 without rotation keys because the reach constraint poses
        // them.
        for (int i = 3; i < kChain; ++i) {
            s += std::string(i > 3 ? ",\n" : "") + "\"" + bone(i) + "\": {\"rotate\": [";
            for (int k = 0; k < keys; ++k) {
                // Keys are 0.25 s apart and swing between -15 and 15 degrees; each third one
                // carries a Bezier curve. With six keys the last is at 1.25 s, and keys 0 and 3
                // are curved.
                std::snprintf(buf, sizeof buf, "%s{\"time\": %.3f, \"angle\": %d%s}", k ? ", " : "", k * 0.25,
                              (k % 2) ? 15 : -15, k % 3 == 0 ? ", \"curve\": [0.25, 0, 0.75, 1]" : "");
                s += buf;
            }
            s += "]}";
        }
        s += "\n},\n\"ik\": {\"reach\": [{\"time\": 0, \"mix\": 1}, {\"time\": 0.5, \"mix\": 0.5}]},\n\"deform\": {\"default\": {\n";
        for (int i = 0; i < kMeshes; ++i) {
            s += std::string(i ? ",\n" : "") + "\"m" + std::to_string(i) + "\": {\"skin" + std::to_string(i) + "\": [";
            for (int k = 0; k < keys; ++k) {
                std::string offsets;
                // Weighted meshes take an x, y offset per bone influence, not per vertex: 16
                // vertices * 2 bones * 2 = 64 numbers. Adding k shifts the pattern, so consecutive
                // keys differ and there is something to interpolate.
                for (int v = 0; v < kGrid * kGrid * 4; ++v) {
                    std::snprintf(buf, sizeof buf, "%s%.2f", v ? ", " : "", ((v + k) % 5) * 0.5);
                    offsets += buf;
                }
                // Formatted only after the offsets are complete, because they go through the same
                // buffer.
                std::snprintf(buf, sizeof buf, "%s{\"time\": %.3f, \"vertices\": [", k ? ", " : "", k * 0.25);
                s += buf + offsets + "]}";
            }
            s += "]}";
        }
        s += "\n}}\n}";
    }
    s += "\n}\n}\n";
    return s;
}

// Reading the skeleton file against parsing the same bytes into a document: both timed in
// turn within one run; counter "ratio" is read time over parse time.
void BM_ReadSkeletonAgainstDocumentParse(benchmark::State& state) {
    // Uses six keys per timeline, the same skeleton as the node benchmark, and builds both texts
    // before any timing starts.
    measureSkeletonReadAgainstParse(state, skeletonJson(6), atlasText());
}
BENCHMARK(BM_ReadSkeletonAgainstDocumentParse)->Unit(benchmark::kMicrosecond);

// One frame of 20 skeleton nodes over shared data: state, pose, deform, the three constraints,
// world transforms and the draw commands queued into the renderer (the GL draw is not included).
void BM_Frame20ConstrainedDeformedNodes(benchmark::State& state) {
    engine::Renderer* renderer = skeletonBenchRenderer(state);
    if (!renderer) return;
    // The page size has to match the 512 written in atlasText. The hook is cleared as soon as the
    // atlas exists, so that it doesn't reach atlases created later.
    engine::Texture2D* page = useBlankSkeletonPage(512);
    Atlas* atlas = Atlas::createFromText(atlasText(), "");
    Atlas::setPageTextureHook(nullptr);
    SkeletonJson reader(atlas);
    SkeletonData* data = reader.readSkeletonData(skeletonJson(6));
    if (!data) {
        state.SkipWithError(reader.getError().c_str());
        atlas->release();
        page->release();
        return;
    }
    std::vector<SkeletonAnimation*> nodes;
    for (int i = 0; i < 20; ++i) {
        SkeletonAnimation* node = SkeletonAnimation::createWithData(data, atlas);
        // Keeps the node alive when the pool is cleared below, and is paired with the release
        // after the run.
        node->retain();
        node->setPosition(static_cast<float>(60 * i), 300);
        node->setAnimation(0, i % 2 ? "walk" : "idle", true);
        // Offsets the starting times, up to 0.95 s for node 19, so the nodes don't all show the
        // same pose.
        node->update(0.05f * static_cast<float>(i));
        nodes.push_back(node);
    }
    engine::AutoreleasePool::getInstance()->clear();
    runSkeletonNodeFrames(state, renderer, nodes);
    // Nodes go first, then the data, atlas and page they were built on.
    for (SkeletonAnimation* node : nodes) node->release();
    data->release();
    atlas->release();
    page->release();
    engine::Director::reset();
}
BENCHMARK(BM_Frame20ConstrainedDeformedNodes)->Unit(benchmark::kMicrosecond);

}  // namespace
