/*
 * Sends coded requests to a DesktopJavaPart and checks the answers. A request goes through one of
 * three calls: actionRetString returns its answer at once, actionVoid is one-way, and
 * actionVoidCallback carries a number that comes back with a later report. The fixture collects
 * the reports from JavaPart's native callback in one list, so a test sends a request, moves time
 * on with step and then reads that list. Several arguments travel in one text, split by separators
 * such as commas and bars.
 */
#include "host/DesktopJavaPart.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/2d/Scene.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "host/JavaActionCodes.h"

namespace {

using host::DesktopJavaPart;
using host::JavaActionCodes;
using host::JavaPart;

// One report as the native callback delivered it. The tables below fill it by position, so the
// order of the fields matters: param, data, code.
struct Result {
    int param;
    std::string data;
    int code;
    bool operator==(const Result& o) const { return param == o.param && data == o.data && code == o.code; }
};

// GoogleTest prints a Result through this when a comparison fails. It is found through the type's
// namespace, so it has to stay in the same namespace as Result.
std::ostream& operator<<(std::ostream& os, const Result& r) {
    return os << "{" << r.param << ", \"" << r.data << "\", " << r.code << "}";
}

class DesktopJavaPartTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The callback is set on the class, not on one part, so every part a test creates reports
        // into the same list. It is in place before the part exists and keeps a raw pointer to the
        // fixture.
        JavaPart::setNativeCallback([this](int param, const std::string& data, int code) {
            results.push_back(Result{param, data, code});
        });
        part = std::make_unique<DesktopJavaPart>();
    }
    void TearDown() override {
        // The part goes first, while the callback and the list are still there to take a report.
        // The callback is then cleared because its captured pointer would dangle once the fixture
        // is gone.
        part.reset();
        JavaPart::setNativeCallback(nullptr);
        EngineTest::TearDown();
    }
    std::unique_ptr<DesktopJavaPart> part;
    std::vector<Result> results;
};

TEST_F(DesktopJavaPartTest, AnswersLikeADevice) {
    struct Row {
        int code;
        const char* text;
        const char* answer;
    };
    const Row rows[] = {
        {78, "", "GOOGLE_PLAY"},   // store name
        {126, "", "GOOGLE_PLAY"},  // channel
        {64, "", "Y"},             // network
        {104, "", "Y"},            // Wi-Fi
        {79, "", "1"},             // more games enabled
        {136, "2", "Y"},           // native version accepted
        {6000, "3,7", "Y"},        // permissions granted
        {118, "", "0"},            // no interstitial ready
        {114, "hello", "hello"},   // localized string: the key itself
        {36, "", "N"},             // no banner shown yet
        {9999, "x", ""},           // unknown codes read empty
    };
    for (const Row& r : rows) {
        // Each row stands alone: one request, one immediate answer, with no time stepped in
        // between. The failure message names the code, since the loop shares one line for all
        // rows.
        EXPECT_EQ(part->actionRetString(r.code, r.text), r.answer) << "code " << r.code;
    }
}

TEST_F(DesktopJavaPartTest, TheTemporaryFolderIsRealAndEndsWithASlash) {
    std::string tmp = part->actionRetString(40, "");
    // An empty path has to stop the test here, because back() on an empty string is undefined.
    ASSERT_FALSE(tmp.empty());
    EXPECT_EQ(tmp.back(), '/');
    EXPECT_TRUE(std::filesystem::is_directory(tmp));
    // Compares only as many characters as the writable path has, so 0 means that the temporary
    // folder starts with that path and lies below it.
    EXPECT_EQ(tmp.compare(0, writablePath().size(), writablePath()), 0) << tmp;
}

TEST_F(DesktopJavaPartTest, TheAlbumFolderStaysInsideTheWritableFolder) {
    const std::string root = writablePath() + "album/";
    struct Row {
        const char* name;
        const char* folder;
    };
    // The second row can be traced by hand: with its slashes turned into underscores, ../../etc
    // reads .._.._etc, and without the leading dots it is _.._etc. A name with nothing left after
    // that, such as three dots, falls back to album, which gives album/album/ below the writable
    // folder.
    const Row rows[] = {
        {"Pemberlo Game", "Pemberlo Game/"},
        {"../../etc", "_.._etc/"},  // no climbing out
        {"a/b", "a_b/"},            // one folder, not two
        {"", "album/"},
        {"...", "album/"},
    };
    for (const Row& r : rows) {
        std::string folder = part->actionRetString(5, r.name);
        EXPECT_EQ(folder, root + r.folder) << "name '" << r.name << "'";
        // The request must also create the folder, not just name it, so a caller can write into it
        // straight away.
        EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
    }
}

TEST_F(DesktopJavaPartTest, TheBannerStateFollowsShowAndHide) {
    part->actionVoid(12, "5,-2,-1,0,0,unit,0,0");
    // Request 12 turns both 36 and 57 to Y. Before any banner was shown 36 reads N, as the first
    // test checks, and request 13 must bring it back to that.
    EXPECT_EQ(part->actionRetString(36, ""), "Y");
    EXPECT_EQ(part->actionRetString(57, ""), "Y");
    part->actionVoid(13, "");
    EXPECT_EQ(part->actionRetString(36, ""), "N");
}

TEST_F(DesktopJavaPartTest, TheAdSizeIsABannerInBraces) {
    std::string size = part->actionRetString(102, "5");
    int w = 0, h = 0;
    // sscanf returns how many numbers it read, so 2 means that both width and height were found
    // after the opening brace.
    ASSERT_EQ(std::sscanf(size.c_str(), "{%d,%d}", &w, &h), 2) << size;
    EXPECT_GT(w, h);
    // 320 / 50 is 6.4. The tolerance leaves room for sizes rounded to whole pixels: 426 x 67, for
    // example, gives about 6.36 and still passes.
    EXPECT_NEAR(static_cast<double>(w) / h, 320.0 / 50.0, 0.05) << "a 320 x 50 banner at some density: " << size;
}

TEST_F(DesktopJavaPartTest, TheVideoEndsAfterItsDelayWithTheCallersTag) {
    part->actionVoidCallback(90, 41, "movie/cg.mp4|||0,0,1363,768|0,0,10,10");
    // Stops a tenth of a second before the end, and the next step goes a tenth past it. Together
    // they pin the delay to the setting without depending on the exact frame. The setting must be
    // longer than 0.1 s for this to work.
    step(part->settings().videoSeconds - 0.1f);
    EXPECT_TRUE(results.empty()) << "the video has not ended yet";
    step(0.2f);
    ASSERT_EQ(results.size(), 1u);
    // The report brings back the caller's own number, 41, along with the code of the request, 90.
    // A caller needs both to match a report to what it asked.
    EXPECT_EQ(results[0].param, 41);
    EXPECT_EQ(results[0].code, 90);
}

TEST_F(DesktopJavaPartTest, AYesNoQuestionIsAnsweredLaterByTheAsker) {
    std::string asked;
    // The asker gets the text split at the bar into title and message. Its false becomes the
    // answer N, its true would be a yes. It holds a reference to a local string, so it must not be
    // called after this test.
    part->setYesNoAsker([&asked](const std::string& title, const std::string& text) {
        asked = title + "/" + text;
        return false;
    });
    part->actionVoidCallback(3, 12, "Rate us|Do you like it?");
    EXPECT_EQ(asked, "Rate us/Do you like it?");
    // The asker has already run inside the request, but its answer must wait for a later frame.
    // The caller therefore never gets its callback while it is still making the request.
    EXPECT_TRUE(results.empty());
    step(1.0f);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].param, 12);
    EXPECT_EQ(results[0].data, "N");
    EXPECT_EQ(results[0].code, 3);

    part->setYesNoAsker(nullptr);
    // A text without a bar is accepted too. The list was not cleared, so this second answer lands
    // at index 1.
    part->actionVoidCallback(3, 13, "Only a text");
    step(1.0f);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].data, "Y") << "without an asker the answer is yes";
}

TEST_F(DesktopJavaPartTest, APickedPhotoIsARealPicture) {
    part->actionVoidCallback(30, 5, "|0|0|0|0|0|OPEN_ALBUM,0");
    step(1.0f);
    // Must stop the test when nothing was reported, because the lines below index the list.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].param, 5);
    engine::Image image;
    // The report's data is a path. Loading it shows that the file exists and decodes as an image,
    // which a check of the name alone would not.
    EXPECT_TRUE(image.initWithImageFile(results[0].data)) << results[0].data;
    EXPECT_GT(image.getWidth(), 0);
}

TEST_F(DesktopJavaPartTest, AShowMessageGetsNoAnswer) {
    part->actionVoidCallback(7, -1, "Saved");
    // Waits twice as long as the tests that expect an answer after one second, so a late report
    // would be caught as well.
    step(2.0f);
    EXPECT_TRUE(results.empty());
}

TEST_F(DesktopJavaPartTest, AnInterstitialRequestReportsThatNoneCouldBeShown) {
    part->actionVoid(31, "1");
    step(0.5f);
    ASSERT_EQ(results.size(), 1u);
    // The report has a code of its own, 121, and not the 31 of the request, so a listener for this
    // outcome has to wait for 121.
    EXPECT_EQ(results[0].code, 121);
}

// Two parts are at work here: the fixture's, whose default settings ignore the exit request, and a
// second one with exitOnRequest set. Both report into the same list, so each check for an empty
// list covers both of them.
TEST_F(DesktopJavaPartTest, TheExitRequestEndsTheAppOnlyWhenAskedTo) {
    part->actionVoid(16, "");
    step(0.2f);
    EXPECT_TRUE(results.empty()) << "headless runs go on";

    // In a window the first request asks, with a notice over the scene; a second within 3 s quits.
    DesktopJavaPart::Settings windowed;
    windowed.exitOnRequest = true;
    DesktopJavaPart window(windowed);
    window.actionVoid(16, "");
    step(0.1f);
    EXPECT_TRUE(results.empty()) << "the first request only asks";
    // The notice is looked up by its node name in the running scene, so renaming the node breaks
    // this test. It must exist before the next check can show that it went away.
    ASSERT_NE(scene()->getChildByName("exit_notice"), nullptr);
    // Two times have to pass the 3 seconds: the clock, moved by 3500 ms, and the frames, stepped
    // by 3.5 s. With only one of them moved, the notice and the waiting time could disagree.
    engine::Clock::advance(3500);
    step(3.5f);
    EXPECT_EQ(scene()->getChildByName("exit_notice"), nullptr) << "the notice goes with its seconds";
    window.actionVoid(16, "");
    step(0.1f);
    EXPECT_TRUE(results.empty()) << "a request after the notice went asks again";
    // Two seconds on the clock plus the 0.1 s stepped stay within the 3 s of the request just
    // made, so the next request counts as the second one and is reported with code 16.
    engine::Clock::advance(2000);
    window.actionVoid(16, "");
    step(0.1f);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].code, 16);
}

TEST_F(DesktopJavaPartTest, FolderFilesAreListedWithTheSuffix) {
    std::string dir = writablePath() + "photos/";
    engine::FileUtils::getInstance()->createDirectory(dir);
    for (const char* name : {"a.png", "b.jpg", "c.png"}) {
        engine::FileUtils::getInstance()->writeStringToFile("x", dir + name);
    }
    // The request text is the folder, a bar and the suffix. Every name in the answer ends with a
    // bar, the last one included, and the names are expected in alphabetical order. The .jpg file
    // is there to be left out.
    EXPECT_EQ(part->actionRetString(28, dir + "|.png"), "a.png|c.png|");
    // A folder that does not exist gives the same empty answer as one without matches.
    EXPECT_EQ(part->actionRetString(28, writablePath() + "missing|.png"), "");
}

TEST_F(DesktopJavaPartTest, EveryRequestIsOneLogLineNamingItsCode) {
    // Drops what the set-up logged, so that the count of three below covers just these requests.
    engine::Log::clearCaptured();
    // The text holds a real line break. The log line must show it as a backslash and an n, or one
    // request would spread over two lines.
    part->actionVoid(43, "event,one\ntwo");
    part->actionVoidCallback(90, 1, "movie");
    part->actionRetString(78, "");
    std::vector<std::string> lines;
    for (const std::string& l : engine::Log::captured()) {
        // Other code may log during the requests too, so only lines that mention JavaPart are
        // counted.
        if (l.find("JavaPart") != std::string::npos) lines.push_back(l);
    }
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("cpp_actionvoid 43 analyticsEvent text=\"event,one\\ntwo\""), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("cpp_actionvoid_callback 90 playVideo"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("cpp_action_retstring 78 getPlatformStoreName text=\"\" -> \"GOOGLE_PLAY\""),
              std::string::npos)
        << lines[2];
    // Takes a copy of each line so that the closing line break can be cut off. A break still found
    // after that lies inside the line.
    for (std::string l : lines) {
        if (!l.empty() && l.back() == '\n') l.pop_back();
        EXPECT_EQ(l.find('\n'), std::string::npos) << "one line: " << l;
    }
}

TEST_F(DesktopJavaPartTest, EveryInformationRequestGetsADeviceLikeAnswer) {
    // Requests answered at once that a device never leaves empty.
    for (int code : {5, 18, 32, 33, 36, 40, 57, 64, 78, 79, 80, 102, 104, 106, 107, 118, 126, 136, 148, 6000}) {
        // Also ties the code table to the part: a code answered here must be listed there as one
        // that returns a string.
        EXPECT_EQ(JavaActionCodes::method(code), JavaActionCodes::Method::RetString) << code;
        // Code 102 gets the same argument as in the ad size test, while the others must manage
        // with an empty text.
        EXPECT_FALSE(part->actionRetString(code, code == 102 ? "5" : "").empty()) << "code " << code;
    }
    EXPECT_NE(part->actionRetString(18, "").find(part->settings().appVersion), std::string::npos)
        << "the feedback text names the app's version";
}

TEST_F(DesktopJavaPartTest, LaterReportsComeWithTheirResultCodes) {
    // One scenario: the requests are sent in order, then the wait passes, and the whole list of
    // reports must equal want, order included. An empty want means that nothing at all may be
    // reported in that time.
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
        // Every row needs a new part because requests leave state behind: code 25 reports nothing
        // by itself but reports shown and closed once 89 was sent. A part kept from an earlier row
        // could change the result of a later one.
        part = std::make_unique<DesktopJavaPart>();
        for (const auto& q : r.requests) part->actionVoid(q.first, q.second);
        step(r.wait);
        EXPECT_EQ(results, r.want) << r.name;
    }
}

TEST_F(DesktopJavaPartTest, AGalleryRequestSaysWhetherThePictureExists) {
    const std::string picture = writablePath() + "album/pic.png";
    engine::FileUtils::getInstance()->createDirectory(writablePath() + "album/");
    // The content is no real picture. Just the file's existence decides the message, so one letter
    // is enough.
    engine::FileUtils::getInstance()->writeStringToFile("x", picture);
    engine::Log::clearCaptured();
    part->actionVoid(17, picture);
    // This request returns nothing and the test expects no report, so the log is the one place
    // where its outcome can be read.
    EXPECT_TRUE(engine::Log::capturedContains("(in the gallery)"));
    part->actionVoid(17, writablePath() + "album/missing.png");
    EXPECT_TRUE(engine::Log::capturedContains("(no such file)"));
}

TEST_F(DesktopJavaPartTest, EveryCatalogueCodeHasANameAndMethod) {
    for (int code : {1,  2,  3,  5,  7,  8,  12, 13, 14, 16, 17, 18, 19,  20,  21,  22,  23,  24,  25,  27,   28,
                     29, 30, 31, 32, 33, 34, 36, 40, 41, 42, 43, 45, 46,  47,  48,  49,  50,  57,  63,  64,   78,
                     79, 80, 83, 86, 89, 90, 97, 102, 104, 106, 107, 108, 114, 115, 116, 117, 118, 124, 126, 133,
                     135, 136, 139, 140, 148, 6000, 6001, 7000}) {
        EXPECT_NE(JavaActionCodes::method(code), JavaActionCodes::Method::Unknown) << code;
        // A name made of the word code and the number, such as code42, counts as no name here. A
        // code added to the table needs both a method and a name of its own.
        EXPECT_NE(JavaActionCodes::name(code), "code" + std::to_string(code)) << code;
    }
}

}  // namespace
