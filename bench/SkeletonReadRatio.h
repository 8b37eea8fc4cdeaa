#pragma once
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <chrono>
#include <string>

#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonJson.h"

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
