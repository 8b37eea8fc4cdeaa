/*
 * Checks that results posted to JavaPart wait until a frame is stepped and then reach the native
 * callback on the main thread. The fixture's callback copies each result, with the id of the
 * thread it ran on, into a vector that the tests read before and after stepping. A test therefore
 * posts, steps and checks in that order, since no result arrives without a frame.
 */
#include "host/JavaPart.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "EngineTest.h"
#include "engine/base/Log.h"

namespace {

using host::JavaPart;

struct Received {
    int param;
    std::string data;
    int code;
    std::thread::id thread;
};

class JavaPartTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        JavaPart::setNativeCallback([this](int param, const std::string& data, int code) {
            received.push_back(Received{param, data, code, std::this_thread::get_id()});
        });
    }
    // The lambda set in SetUp captures this fixture, so it is taken out before the fixture dies; a
    // later delivery would write into a destroyed vector.
    void TearDown() override {
        JavaPart::setNativeCallback(nullptr);
        EngineTest::TearDown();
    }
    std::vector<Received> received;
};

TEST_F(JavaPartTest, PostedResultsReachTheCallbackAtTheNextFrameInOrder) {
    JavaPart::postResult(3, "Y", 3);
    JavaPart::postResult(0, "", 90);
    EXPECT_TRUE(received.empty()) << "a result is delivered by the frame loop, not by the post";
    stepFrames(1);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].param, 3);
    EXPECT_EQ(received[0].data, "Y");
    EXPECT_EQ(received[0].code, 3);
    EXPECT_EQ(received[1].code, 90);
    stepFrames(3);
    EXPECT_EQ(received.size(), 2u) << "each result is delivered once";
}

TEST_F(JavaPartTest, ResultsPostedFromAnotherThreadArriveOnTheMainThread) {
    std::thread worker([] { JavaPart::postResult(7, "from a worker", 30); });
    // The join makes sure the post is complete before the frame is stepped, so the count after one
    // frame does not depend on thread timing.
    worker.join();
    EXPECT_TRUE(received.empty());
    stepFrames(1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].data, "from a worker");
    EXPECT_EQ(received[0].thread, std::this_thread::get_id());
}

TEST_F(JavaPartTest, AResultWithoutANativeCallbackIsDroppedWithALogLine) {
    JavaPart::setNativeCallback(nullptr);
    EXPECT_FALSE(JavaPart::hasNativeCallback());
    JavaPart::postResult(1, "lost", 121);
    stepFrames(1);
    EXPECT_TRUE(engine::Log::capturedContains("result param=1 code=121 dropped"));
}

TEST_F(JavaPartTest, ACallbackMayPostTheNextResultWhileItRuns) {
    // A result delivered from the callback itself goes out at a later update, not re-entrantly.
    JavaPart::setNativeCallback([this](int param, const std::string& data, int code) {
        received.push_back(Received{param, data, code, std::this_thread::get_id()});
        // Only param 1 posts again, so the chain ends with the second result.
        if (param == 1) JavaPart::postResult(2, "second", code);
    });
    JavaPart::postResult(1, "first", 5);
    stepFrames(1);
    ASSERT_EQ(received.size(), 1u);
    stepFrames(1);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].data, "second");
}

TEST(JavaPartInstall, NoInstalledPartMeansTheMethodsAreMissing) {
    JavaPart::install(nullptr);
    EXPECT_EQ(JavaPart::current(), nullptr);
}

}  // namespace
