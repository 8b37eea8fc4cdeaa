/*
 * Tests a JavaPart that records the calls made to it and answers them from a script. A string
 * answer comes back at once, while a scripted callback answer passes through the native callback
 * at the next frame, where the fixture joins param, data and code into one string. Requests
 * without a script go to the fallback once one is set.
 */
#include "host/RecordingJavaPart.h"

#include <gtest/gtest.h>

#include <vector>

#include "EngineTest.h"
#include "host/DesktopJavaPart.h"

namespace {

using host::JavaPart;
using host::RecordingJavaPart;
using Method = RecordingJavaPart::Method;

class RecordingJavaPartTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        JavaPart::setNativeCallback([this](int param, const std::string& data, int code) {
            results.push_back(std::to_string(param) + "|" + data + "|" + std::to_string(code));
        });
    }
    void TearDown() override {
        JavaPart::setNativeCallback(nullptr);
        EngineTest::TearDown();
    }
    RecordingJavaPart part;
    std::vector<std::string> results;
};

TEST_F(RecordingJavaPartTest, RecordsEveryRequestInOrderWithItsMethod) {
    part.actionVoid(43, "initiativeRate");
    part.actionVoidCallback(3, 9, "Sure?");
    part.setAnswer(78, "Huawei_InTouch");
    EXPECT_EQ(part.actionRetString(78, ""), "Huawei_InTouch");
    EXPECT_EQ(part.actionRetString(33, ""), "") << "unscripted answers are empty";

    // setAnswer is not a request, so the four entries are the two actions and the two string
    // calls.
    ASSERT_EQ(part.calls().size(), 4u);
    EXPECT_EQ(part.calls()[0].method, Method::Void);
    EXPECT_EQ(part.calls()[0].text, "initiativeRate");
    EXPECT_EQ(part.calls()[1].method, Method::VoidCallback);
    EXPECT_EQ(part.calls()[1].callbackCode, 9);
    EXPECT_EQ(part.calls()[2].answer, "Huawei_InTouch");
    EXPECT_EQ(part.countOf(78), 1u);
    EXPECT_EQ(part.callsWithCode(33).size(), 1u);
    EXPECT_EQ(part.last()->code, 33);
    part.clearCalls();
    // With no calls left there is nothing to point to, so last() must be checked for null before a
    // field is read.
    EXPECT_EQ(part.last(), nullptr);
}

TEST_F(RecordingJavaPartTest, AScriptedCallbackAnswerArrivesAtTheNextFrameWithTheTag) {
    part.setCallbackAnswer(3, "Y");
    // The third argument changes the code that comes back: request 30 is answered with 31, while
    // request 3 keeps its own code.
    part.setCallbackAnswer(30, "/tmp/photo.png", 31);
    part.actionVoidCallback(3, 17, "Rate?");
    part.actionVoidCallback(30, 4, "");
    EXPECT_TRUE(results.empty());
    stepFrames(1);
    EXPECT_EQ(results, (std::vector<std::string>{"17|Y|3", "4|/tmp/photo.png|31"}));
}

TEST_F(RecordingJavaPartTest, UnscriptedRequestsGoToTheFallback) {
    host::DesktopJavaPart desktop;
    part.setFallback(&desktop);
    part.setAnswer(78, "China_Telecom");
    EXPECT_EQ(part.actionRetString(78, ""), "China_Telecom") << "the script wins";
    EXPECT_EQ(part.actionRetString(64, ""), "Y") << "the desktop answers the rest";
    part.actionVoidCallback(90, 2, "movie/cg.mp4");
    // The step runs 0.2 s past the video's length, so the desktop's answer with its empty data is
    // in before the check.
    step(desktop.settings().videoSeconds + 0.2f);
    EXPECT_EQ(results, (std::vector<std::string>{"2||90"}));
    EXPECT_EQ(part.calls().size(), 3u) << "the fallback's work is still recorded here";
}

}  // namespace
