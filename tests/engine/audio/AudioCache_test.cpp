/*
 * Eight threads ask one cache for the same good file and the same bad file at once; the pointers
 * and error texts they bring back are then compared on the main thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "engine/audio/AudioCache.h"
#include "engine/platform/FileUtils.h"
#include "tests/engine/platform/ScratchFolder.h"
#include "tests/support/Mp3Fixture.h"

using engine::AudioCache;
using engine::PcmBuffer;

namespace {

// Many threads asking for one file at once get one decoded buffer.
TEST(AudioCache, ConcurrentRequestsDecodeAFileOnce) {
    testsupport::ScratchFolder dir;
    testsupport::ToneSpec spec;
    spec.seconds = 2.0;
    ASSERT_TRUE(testsupport::writeSineMp3(dir.path() + "t.mp3", spec));
    std::ofstream(dir.path() + "bad.mp3") << "not an mp3 at all, not even close";

    AudioCache cache;
    std::atomic<int> failures{0};
    // Has its full size before the threads start, so each thread writes its own element without a
    // lock and the vector never moves.
    std::vector<std::shared_ptr<const PcmBuffer>> got(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < got.size(); ++i) {
        // The index is copied because the loop changes it while the threads run.
        threads.emplace_back([&, i] {
            got[i] = cache.get(dir.path() + "t.mp3");
            std::string error;
            if (cache.get(dir.path() + "bad.mp3", &error) == nullptr && !error.empty()) ++failures;
        });
    }
    for (auto& t : threads) t.join();
    ASSERT_NE(got[0], nullptr);
    for (const auto& p : got) EXPECT_EQ(p, got[0]) << "one buffer for every caller";
    // 2.0 s x 44100 frames per second = 88200.
    EXPECT_EQ(got[0]->frames(), 88200u);
    EXPECT_EQ(failures.load(), 8) << "every caller learns why the bad file failed";
    EXPECT_EQ(cache.peek(dir.path() + "t.mp3"), got[0]);

    cache.remove(dir.path() + "t.mp3");
    EXPECT_EQ(cache.peek(dir.path() + "t.mp3"), nullptr);
    EXPECT_EQ(got[0]->frames(), 88200u) << "a holder keeps its buffer after removal";
}

}  // namespace
