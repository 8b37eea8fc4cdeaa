#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "host/DesktopJavaPart.h"
#include "host/JavaActionCodes.h"

namespace {

using host::DesktopJavaPart;
using host::JavaActionCodes;
using host::JavaPart;

struct Result {
    int param;
    std::string data;
    int code;
    bool operator==(const Result& o) const { return param == o.param && data == o.data && code == o.code; }
};

// GoogleTest finds this operator through the type's namespace and prints readable results when a
// comparison fails.
std::ostream& operator<<(std::ostream& os, const Result& r) {
    return os << "{" << r.param << ", \"" << r.data << "\", " << r.code << "}";
}

class DesktopJavaPartAnswersTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The callback belongs to the class, not to a part, so it also serves the new parts that a
        // test makes. It captures the fixture and must be removed before the fixture dies.
        JavaPart::setNativeCallback([this](int param, const std::string& data, int code) {
            results.push_back(Result{param, data, code});
        });
        part = std::make_unique<DesktopJavaPart>();
    }
    void TearDown() override {
        // The part goes first, while the callback and the result list still exist, so nothing it
        // does on its way out can reach a dead object.
        part.reset();
        JavaPart::setNativeCallback(nullptr);
        EngineTest::TearDown();
    }
    std::unique_ptr<DesktopJavaPart> part;
    std::vector<Result> results;
};

TEST_F(DesktopJavaPartAnswersTest, EveryInformationRequestGetsADeviceLikeAnswer) {
    // Requests answered at once that a device never leaves empty.
    for (int code : {5, 18, 32, 33, 36, 40, 57, 64, 78, 79, 80, 102, 104, 106, 107, 118, 126, 136, 148, 6000}) {
        // The catalogue has to agree that the code returns a string, the same way it is called on
        // the next line.
        EXPECT_EQ(JavaActionCodes::method(code), JavaActionCodes::Method::RetString) << code;
        EXPECT_FALSE(part->actionRetString(code, code == 102 ? "5" : "").empty()) << "code " << code;
    }
    EXPECT_NE(part->actionRetString(18, "").find(part->settings().appVersion), std::string::npos)
        << "the feedback text names the app's version";
}

TEST_F(DesktopJavaPartAnswersTest, LaterReportsComeWithTheirResultCodes) {
    struct Row {
        const char* name;
        std::vector<std::pair<int, const char*>> requests;  // one-way code and text
        float wait;
        std::vector<Result> want;
    };
    const Row rows[] = {
        {"permission request", {{6001, "3,7"}}, 1.0f, {{0, "Y", JavaActionCodes::RESULT_PERMISSION}}},
        {"feed list", {{139, "0.00|||0.00|||1.00|||1.00"}, {140, ""}}, 0.5f,
         {{0, "", JavaActionCodes::RESULT_FEED_LIST_SHOWN}, {0, "", JavaActionCodes::RESULT_FEED_LIST_HIDDEN}}},
        {"more-games dialog unreported", {{25, "a,b"}}, 1.0f, {}},
        {"more-games dialog after 89", {{89, ""}, {25, "a,b"}}, 1.0f,
         {{0, "", JavaActionCodes::RESULT_MORE_GAME_SHOWN}, {0, "", JavaActionCodes::RESULT_MORE_GAME_CLOSED}}},
        {"full-screen ad", {{42, ""}}, 0.5f,
         {{0, "no interstitial on the desktop", JavaActionCodes::RESULT_INTERSTITIAL_FAILED}}},
        {"no answer", {{1, "https://x"}, {2, "a|b|c|"}, {8, "|p|"}, {13, ""}, {22, "a,b,c,0"}, {63, "a|b"}, {117, ""}},
         1.0f, {}},
    };
    for (const Row& r : rows) {
        results.clear();
        // A fresh part for each row keeps state from leaking: request 89 changes how a later 25
        // behaves, as the two dialog rows show.
        part = std::make_unique<DesktopJavaPart>();
        for (const auto& q : r.requests) part->actionVoid(q.first, q.second);
        // Answers arrive as time passes. The unreported dialog waits the same 1.0 s in which the
        // reported one delivers both results, so its empty list is not just a matter of stopping
        // early.
        step(r.wait);
        // The comparison covers number and order, so an extra answer fails as well as a missing
        // one.
        EXPECT_EQ(results, r.want) << r.name;
    }
}

TEST_F(DesktopJavaPartAnswersTest, AGalleryRequestSaysWhetherThePictureExists) {
    const std::string picture = writablePath() + "album/pic.png";
    engine::FileUtils::getInstance()->createDirectory(writablePath() + "album/");
    // The content is a single letter and no real image, because the request is judged by whether
    // the file exists.
    engine::FileUtils::getInstance()->writeStringToFile("x", picture);
    engine::Log::clearCaptured();
    part->actionVoid(17, picture);
    EXPECT_TRUE(engine::Log::capturedContains("(in the gallery)"));
    part->actionVoid(17, writablePath() + "album/missing.png");
    EXPECT_TRUE(engine::Log::capturedContains("(no such file)"));
}

TEST_F(DesktopJavaPartAnswersTest, EveryCatalogueCodeHasANameAndMethod) {
    for (int code : {1,  2,  3,  5,  7,  8,  12, 13, 14, 16, 17, 18, 19,  20,  21,  22,  23,  24,  25,  27,   28,
                     29, 30, 31, 32, 33, 34, 36, 40, 41, 42, 43, 45, 46,  47,  48,  49,  50,  57,  63,  64,   78,
                     79, 80, 83, 86, 89, 90, 97, 102, 104, 106, 107, 108, 114, 115, 116, 117, 118, 124, 126, 133,
                     135, 136, 139, 140, 148, 6000, 6001, 7000}) {
        EXPECT_NE(JavaActionCodes::method(code), JavaActionCodes::Method::Unknown) << code;
        // A name made of "code" and the number, such as "code17", counts as having no name.
        EXPECT_NE(JavaActionCodes::name(code), "code" + std::to_string(code)) << code;
    }
}

}  // namespace
