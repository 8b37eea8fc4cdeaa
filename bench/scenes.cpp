// Every registered scene, as the game reaches it: its preload (layouts,
// skeletons and pictures on the loader's workers, from the first preload task
// to the last complete notification) and the busiest frame of a seeded
// playthrough of taps, drags and pinches (the main thread's CPU time in the
// scheduler's update and the visit that builds the render commands; the GL
// work on the software rasteriser is reported apart), with its draw calls and
// the peak resident memory while the scene ran. Ends with one table.
// A scene's frames start with the fade into it.
// Each scene also counts its frames over 4 ms and over 16 ms of that CPU time;
// --slow MS lists every frame over MS as it happens (its number in the scene and
// its update, visit and GL times), to find what made it slow.
//   bench_scenes [--events N] [--slow MS] [google-benchmark flags]
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "app/Common.h"
#include "app/Loading.h"
#include "app/PBase.h"
#include "engine/2d/TransitionScene.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/renderer/Renderer.h"
#include "framework/nodes/KivLayerJsonPreload.h"
#include "host/EngineInput.h"
#include "host/GameEntry.h"
#include "host/Host.h"
#include "host/HostOptions.h"
#include "host/Monkey.h"

namespace {

using Clock = std::chrono::steady_clock;

struct SceneResult {
    int number = 0;
    std::string name;
    double preloadMs = -1;
    double busiestMs = 0;        // CPU time of update + visit of the busiest frame, GL work left out
    double busiestRenderMs = 0;  // that frame's renderer run and rasteriser finish
    unsigned drawCalls = 0;      // of the busiest frame
    double peakMb = 0;
    int frames = 0;
    int over4 = 0;   // frames over 4 ms of that CPU time
    int over16 = 0;  // frames over 16 ms
};

std::vector<SceneResult> g_results;
host::EngineInput* g_input = nullptr;
int g_events = 200;
double g_slowMs = -1;  // frames over it are listed; below 0 none

double residentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The scene the player sees: during the fade into a room, that room.
std::string shownSceneName() {
    auto* fade = dynamic_cast<engine::TransitionScene*>(engine::Director::getInstance()->getRunningScene());
    if (fade != nullptr && fade->getInScene() != nullptr)
        for (engine::Node* child : fade->getInScene()->getChildren())
            if (auto* room = dynamic_cast<PBase*>(child))
                return Common::getGameName(static_cast<GameNumber>(room->getGameNumber()));
    return host::gameSceneName();
}

// One frame through the host's input, with its times and the memory after it.
void frame(SceneResult* into) {
    g_input->stepFrames(1);
    const auto finishStart = Clock::now();
    glFinish();
    const double finishMs = ms(Clock::now() - finishStart);
    if (!into) return;
    const engine::Director::FrameTimes& t = engine::Director::getInstance()->getLastFrameTimes();
    // The game's own work is the main thread's CPU time in update and visit; GL work done
    // there (render targets drawn at once, pictures handed to GL) is the rasteriser's.
    const double cpu = (t.updateCpu + t.visitCpu - t.glCpu) * 1000.0;
    const double render = (t.gl + t.render) * 1000.0 + finishMs;
    engine::Renderer* r = engine::Director::getInstance()->getRenderer();
    into->peakMb = std::max(into->peakMb, residentMb());
    // Frames of another scene (a tap that left this one, its loading screen) are not this scene's.
    if (shownSceneName() != into->name) return;
    if (cpu > 4.0) ++into->over4;
    if (cpu > 16.0) ++into->over16;
    if (g_slowMs >= 0 && cpu > g_slowMs)
        std::fprintf(stderr, "slow frame: scene %d frame %d: %.2f ms (update %.2f, visit %.2f, GL %.2f)\n",
                     into->number, into->frames, cpu, t.updateCpu * 1000.0, t.visitCpu * 1000.0, t.glCpu * 1000.0);
    if (cpu > into->busiestMs) {
        into->busiestMs = cpu;
        into->busiestRenderMs = render;
        into->drawCalls = r ? r->getDrawnBatches() : 0;
    }
    ++into->frames;
}

// Frames until `done` holds, at most `limit` frames.
template <class F>
bool framesUntil(F done, int limit, SceneResult* into) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        frame(into);
    }
    return done();
}

// Goes to scene `number` through the loading screen; the preload's wall time, or -1.
double enter(int number, SceneResult& result) {
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    int pending = 0;
    bool started = false, completed = false;
    Clock::time_point first, last;
    auto* start = events->addCustomEventListener(KivLayerJsonPreload::START_NOTIFICATION, [&](engine::EventCustom*) {
        if (!started) first = Clock::now();
        started = true;
        ++pending;
    });
    auto* complete =
        events->addCustomEventListener(KivLayerJsonPreload::COMPLETE_NOTIFICATION, [&](engine::EventCustom*) {
            last = Clock::now();
            if (--pending == 0) completed = true;
        });
    // A change still running (a room's own hand-over) ends first.
    framesUntil([] { return !Loading::s_isLoading; }, 1200, nullptr);
    if (!Loading::gotoScene(static_cast<GameNumber>(number), nullptr)) {
        events->removeEventListener(start);
        events->removeEventListener(complete);
        return -1;
    }
    framesUntil([] { return !Loading::s_isLoading; }, 1200, &result);
    events->removeEventListener(start);
    events->removeEventListener(complete);
    if (!started) return 0;  // nothing to preload
    return completed ? ms(last - first) : -1;
}

// The host's input with every frame measured into a scene's result.
struct MeasuredInput : host::HostInput {
    host::EngineInput& in;
    SceneResult& into;
    MeasuredInput(host::EngineInput& input, SceneResult& result) : in(input), into(result) {}
    void stepFrames(int count) override {
        for (int i = 0; i < count && !in.ended(); ++i) frame(&into);
    }
    void touches(host::TouchPhase phase, const std::vector<host::TouchPoint>& points) override {
        in.touches(phase, points);
    }
    void key(engine::EventKeyboard::KeyCode code) override { in.key(code); }
    void enterBackground() override { in.enterBackground(); }
    void enterForeground() override { in.enterForeground(); }
    bool screenshot(const std::string& path, std::string& error) override { return in.screenshot(path, error); }
    std::string sceneName() override { return in.sceneName(); }
    engine::Rect visibleRect() override { return in.visibleRect(); }
    bool ended() override { return in.ended(); }
    double takeLongestFrame() override { return in.takeLongestFrame(); }
};

// Seeded taps, drags, pinches and pauses inside the scene (no keys or background trips: they leave it).
void play(SceneResult& result) {
    host::Monkey::Options options;
    options.events = g_events;
    options.seed = 7;
    host::Monkey monkey(options);
    MeasuredInput input(*g_input, result);
    using Kind = host::Monkey::Event::Kind;
    for (int i = 0; i < g_events; ++i) {
        host::Monkey::Event e = monkey.next(g_input->visibleRect());
        if (e.kind == Kind::BackKey || e.kind == Kind::MenuKey || e.kind == Kind::Background) continue;
        host::Monkey::play(e, input);
    }
}

void benchScene(benchmark::State& state, int number, std::string name) {
    for (auto _ : state) {
        SceneResult result;
        result.number = number;
        result.name = name;
        result.peakMb = residentMb();
        result.preloadMs = enter(number, result);
        // What the entry itself cost is not the playthrough's.
        result.busiestMs = result.busiestRenderMs = 0;
        result.drawCalls = 0;
        result.frames = result.over4 = result.over16 = 0;
        play(result);
        state.SetIterationTime(std::max(0.0, result.preloadMs) / 1000.0);
        state.counters["preload_ms"] = result.preloadMs;
        state.counters["busiest_frame_ms"] = result.busiestMs;
        state.counters["rasteriser_ms"] = result.busiestRenderMs;
        state.counters["draw_calls"] = result.drawCalls;
        state.counters["peak_mb"] = result.peakMb;
        state.counters["over_4ms"] = result.over4;
        state.counters["over_16ms"] = result.over16;
        g_results.push_back(result);
    }
}

void printTable() {
    std::printf("\n%-6s %-18s %12s %14s %15s %11s %9s %8s %7s %8s\n", "scene", "name", "preload ms", "busiest ms",
                "rasteriser ms", "draw calls", "peak MB", "frames", ">4 ms", ">16 ms");
    for (const SceneResult& r : g_results) {
        char preload[32];
        if (r.preloadMs < 0)
            std::snprintf(preload, sizeof preload, "incomplete");
        else
            std::snprintf(preload, sizeof preload, "%.1f", r.preloadMs);
        std::printf("%-6d %-18s %12s %14.2f %15.2f %11u %9.1f %8d %7d %8d\n", r.number, r.name.c_str(), preload,
                    r.busiestMs, r.busiestRenderMs, r.drawCalls, r.peakMb, r.frames, r.over4, r.over16);
    }
    std::printf("busiest ms: CPU time of update and visit (command building) of the busiest frame while the scene\n"
                "ran, GL work left out; rasteriser ms: that frame's GL work on the software rasteriser (render, render\n"
                "targets, uploads, finish); peak MB: the process's resident memory; frames: the scene's own frames;\n"
                ">4 ms, >16 ms: its frames over 4 ms and over 16 ms of that CPU time.\n"
                "Goals: preload < %lld ms, busiest < 2 ms, no frame over 4 ms, draw calls <= 60, peak < 200 MB\n",
                static_cast<long long>(Loading::MIN_LOADING_MS));
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--events") == 0 && i + 1 < argc) {
            g_events = std::max(1, std::atoi(argv[++i]));
            continue;
        }
        if (std::strcmp(argv[i], "--slow") == 0 && i + 1 < argc) {
            g_slowMs = std::atof(argv[++i]);
            continue;
        }
        args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());

    const std::string pack = enginetest::generatedPackDir("assets/recipes");
    if (pack.empty()) {
        std::fprintf(stderr, "bench_scenes: no generated asset pack (is assetgen built?)\n");
        return 1;
    }
    const std::string writable = enginetest::makeTempDir("pemberlo-bench-");
    setenv("ENGINE_LOG_QUIET", "1", 0);
    std::vector<std::string> hostArgs = {"pemberlo", "--headless", "--size", "1363x768", "--assets", pack,
                                         "--writable", writable, "--seed", "7"};
    std::vector<const char*> hostArgv;
    for (const std::string& a : hostArgs) hostArgv.push_back(a.c_str());
    host::HostOptions options;
    std::string error;
    if (!host::HostOptions::parse(static_cast<int>(hostArgv.size()), hostArgv.data(), options, error)) {
        std::fprintf(stderr, "bench_scenes: %s\n", error.c_str());
        return 1;
    }
    {
        host::Host game(options);
        g_input = game.begin(error);
        if (!g_input) {
            std::fprintf(stderr, "bench_scenes: %s\n", error.c_str());
            return 1;
        }
        // Past the splash: the welcome scene takes over after 3 s.
        framesUntil([] { return host::gameSceneName() == "P013Welcome"; }, 600, nullptr);
        for (const std::string& line : host::registeredScenes()) {
            const int number = std::atoi(line.c_str());
            const std::string name = line.substr(line.find(' ') + 1);
            benchmark::RegisterBenchmark(("scene/" + std::to_string(number) + "/" + name).c_str(),
                                         [number, name](benchmark::State& s) { benchScene(s, number, name); })
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
        benchmark::RunSpecifiedBenchmarks();
        printTable();
        g_input = nullptr;
    }
    benchmark::Shutdown();
    enginetest::removeTree(writable);
    return 0;
}
