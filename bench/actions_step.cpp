// Cost of one frame of the action manager: 2,000 nodes, each running
// RepeatForever(Sequence(MoveBy, ScaleTo, RotateBy)), stepped without drawing.
#include <benchmark/benchmark.h>

#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Director.h"

using namespace engine;

static void BM_ActionsStep(benchmark::State& state) {
    const int nodes = static_cast<int>(state.range(0));
    Director::reset();
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    director->stepFrame(1.0f / 60.0f, false);
    for (int i = 0; i < nodes; ++i) {
        Node* n = Node::create();
        scene->addChild(n);
        // Uneven lengths so the nodes are spread over the three steps.
        const float d = 0.5f + 0.001f * static_cast<float>(i % 500);
        n->runAction(RepeatForever::create(Sequence::create(MoveBy::create(d, Vec2(10, 5)),
                                                            ScaleTo::create(d, 1.5f),
                                                            RotateBy::create(d, 90))));
    }
    director->stepFrame(1.0f / 60.0f, false);
    for (auto _ : state) director->stepFrame(1.0f / 60.0f, false);
    state.counters["nodes"] = nodes;
    Director::reset();
}
BENCHMARK(BM_ActionsStep)->Arg(2000)->Unit(benchmark::kMicrosecond);
