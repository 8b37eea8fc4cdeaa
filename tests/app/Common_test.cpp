#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Common.h"
#include "config/CommonTemplate.h"
#include "config/ConfigDataTemplate.h"
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "tests/framework/bridge/BridgeTestSupport.h"

namespace {

class CommonTest : public bridgetest::BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        // An empty keep list drops all sound entries, so a later lookup finds only what the
        // running test loaded.
        Common::sound.clearAllExcept(std::vector<std::string>{});
        KivUtils::s_pemberloChannel.clear();
        // Left over from another test, a true here would suppress the interstitial requests that
        // are counted below.
        KivUtils::s_adsDisabled = false;
        KivUtils::s_adsLastPosY = 0;
        KivUtils::s_interstitialCallCount = 0;
    }
    void TearDown() override {
        Common::sound.clearAllExcept(std::vector<std::string>{});
        KivUtils::s_pemberloChannel.clear();
        BridgeTest::TearDown();
    }
    void setOnlineParams(const std::string& json) { java.setAnswer(Common::ONLINE_PARAMS_ACTION, json); }
};

// ---------------------------------------------------------------- online parameters

TEST_F(CommonTest, OnlineParametersAreReadWithTheirTypesChecked) {
    // A document that fails to parse gives both defaults, even if a good value came first: the
    // trailing x in the last row turns true and 3 into false and 7.
    struct Row {
        const char* json;
        bool showButton;
        // The expected value after the fallback. 4294967296 is 2 to the power of 32 and does not
        // fit a 32-bit int, so 7 is expected and not the 0 that its low bits would give.
        int closeSeconds;
    } rows[] = {
        {"", false, 7},
        {"{}", false, 7},
        {R"({"ifButtShow": true, "buttCloseCountdown": 3})", true, 3},
        {R"({"ifButtShow": false, "buttCloseCountdown": 12})", false, 12},
        // Only the boolean true shows the button.
        {R"({"ifButtShow": 1})", false, 7},
        {R"({"ifButtShow": "true"})", false, 7},
        {R"({"buttCloseCountdown": 0})", false, 0},
        // Values of another type than an integer fall back to 7; a negative time shows the mark at once.
        {R"({"buttCloseCountdown": "5"})", false, 7},
        {R"({"buttCloseCountdown": 2.5})", false, 7},
        {R"({"buttCloseCountdown": true})", false, 7},
        {R"({"buttCloseCountdown": null})", false, 7},
        {R"({"buttCloseCountdown": 4294967296})", false, 7},
        {R"({"buttCloseCountdown": -4})", false, 0},
        // A root that is no object, a syntax error and text after the root value.
        {R"([true, 3])", false, 7},
        {R"("ifButtShow")", false, 7},
        {"5", false, 7},
        {R"({"ifButtShow": true)", false, 7},
        {R"({"ifButtShow": true, "buttCloseCountdown": 3} x)", false, 7},
    };
    for (const Row& row : rows) {
        setOnlineParams(row.json);
        // Forgets the requests of the row before, so that the count of two below stands for one
        // request from each of the two getters.
        java.clearCalls();
        EXPECT_EQ(Common::isShow5RateButton(), row.showButton) << row.json;
        EXPECT_EQ(Common::get5StarsRateCloseButtonTime(), row.closeSeconds) << row.json;
        // Nothing is cached: each call asks the Java part with an empty argument.
        const auto calls = java.callsWithCode(Common::ONLINE_PARAMS_ACTION);
        // Stops the test on a wrong count, because the next line indexes the list.
        ASSERT_EQ(calls.size(), 2u) << row.json;
        EXPECT_EQ(calls[0].text, "");
    }
}

// ---------------------------------------------------------------- rating state

TEST_F(CommonTest, TheRatingStateIsKeptAcrossARestartAndHidesTheRatingSkeleton) {
    // The online switch stays on for the whole test, so a hidden skeleton can only come from the
    // stored rating.
    setOnlineParams(R"({"ifButtShow": true})");
    EXPECT_FALSE(Common::isRate5());
    EXPECT_TRUE(Common::isShowRateSkeleton());

    Common::setRate5(true);
    // Written to the store file at once, not only held in memory.
    engine::UserDefault::destroyInstance();
    EXPECT_TRUE(Common::isRate5());
    java.clearCalls();
    EXPECT_FALSE(Common::isShowRateSkeleton());
    // The stored rating is looked at first: once it is set, the answer is no without a request to
    // the Java part.
    EXPECT_EQ(java.countOf(Common::ONLINE_PARAMS_ACTION), 0u);

    Common::setRate5(false);
    engine::UserDefault::destroyInstance();
    EXPECT_FALSE(Common::isRate5());
    EXPECT_TRUE(Common::isShowRateSkeleton());
}

// ---------------------------------------------------------------- ads and store buttons

TEST_F(CommonTest, TheBannerIsShownAtThePlacementOfTheLastRequest) {
    KivUtils::start();
    // The id is taken from the same config row as the request, so a changed id in the config does
    // not break the expected text.
    const CommonTemplate* id = ConfigDataTemplate<CommonTemplate>::find("Google:GOOGLE_ADS_ID");
    ASSERT_NE(id, nullptr);
    // The two placements differ only in the third field, -1 for the top and -2 for the bottom.
    const std::string top = "5,-2,-1,0,0," + id->Value + ",0,0";
    const std::string bottom = "5,-2,-2,0,0," + id->Value + ",0,0";

    Common::showAds(true);
    // There is no last call until something was requested, and the lines below dereference it.
    ASSERT_NE(java.last(), nullptr);
    EXPECT_EQ(java.last()->code, 12);
    EXPECT_EQ(java.last()->text, top);
    // Without an argument the placement of the request before is repeated: top here, bottom after
    // showAds(false).
    Common::showAds();
    EXPECT_EQ(java.last()->text, top);

    Common::showAds(false);
    EXPECT_EQ(java.last()->text, bottom);
    Common::showAds();
    EXPECT_EQ(java.last()->text, bottom);
}

TEST_F(CommonTest, BridgeRequestsOfTheHelpers) {
    java.setAnswer(102, "{320,50}");
    const engine::Size banner = Common::getAdsSize();
    EXPECT_GT(banner.width, 0.0f);
    ASSERT_EQ(java.callsWithCode(102).size(), 1u);
    EXPECT_EQ(java.callsWithCode(102)[0].text, "5");

    Common::showHuaweiSignInButton();
    Common::hideHuaweiSignInButton();
    ASSERT_EQ(java.callsWithCode(115).size(), 1u);
    ASSERT_EQ(java.callsWithCode(116).size(), 1u);
    EXPECT_EQ(java.callsWithCode(115)[0].text, "");
    EXPECT_EQ(java.callsWithCode(116)[0].text, "");

    // Every call at a location asks for the interstitial there.
    Common::showChartBoost(3, false, false);
    Common::showChartBoost(3, false, false);
    const auto interstitials = java.callsWithCode(31);
    ASSERT_EQ(interstitials.size(), 2u);
    EXPECT_EQ(interstitials[0].text, "3");
    // With ads disabled no further request goes out, whatever the two flags say, so the count
    // stays at the two from above.
    KivUtils::setAdsDisabled(true);
    Common::showChartBoost(3, true, true);
    EXPECT_EQ(java.countOf(31), 2u);
}

TEST_F(CommonTest, TheNewAdRuleIsOffForTheHuaweiChannel) {
    // The rule holds only if the stored flag is 1 and the channel is not HUAWEI; the four rows are
    // all the combinations.
    struct Row {
        int ruleFlag;
        const char* channel;
        bool expected;
    } rows[] = {
        {1, "GOOGLE_PLAY", true},
        {1, "HUAWEI", false},
        {0, "GOOGLE_PLAY", false},
        {0, "HUAWEI", false},
    };
    for (const Row& row : rows) {
        engine::UserDefault::getInstance()->setIntegerForKey("IsNewPemberloAndroidNativeVersion", row.ruleFlag);
        // The channel is kept once it is known. Without the clear, the second row would still see
        // GOOGLE_PLAY from the first and not ask for the new answer.
        KivUtils::s_pemberloChannel.clear();
        java.setAnswer(126, row.channel);
        // Otherwise the line logged for an earlier row with the same result would satisfy the
        // check below.
        engine::Log::clearCaptured();
        EXPECT_EQ(Common::IsNewAndroidAdRule(), row.expected) << row.ruleFlag << " " << row.channel;
        EXPECT_TRUE(engine::Log::capturedContains(std::string("IsNewAndroidAdRule: new android ad rule: ") +
                                                  (row.expected ? "true" : "false")));
    }
}

// ---------------------------------------------------------------- sounds and names

TEST_F(CommonTest, TheCommonEffectsArePreloadedByKey) {
    Common::loadCommonEffect();
    const auto* rows = ConfigDataTemplate<SoundTemplate>::Lis("Common");
    // With no rows the loop over the keys would pass without checking anything.
    ASSERT_FALSE(rows->empty());
    std::vector<std::string> keys;
    for (const SoundTemplate* row : *rows) keys.push_back(row->key);
    for (const std::string& key : keys) EXPECT_NE(Common::sound.findConParam(key), nullptr) << key;
    // Equal sizes show that nothing beyond the rows of Common was loaded.
    EXPECT_EQ(Common::sound.getParams().size(), keys.size());
    EXPECT_EQ(Common::sound.findConParam("P010:008"), nullptr);
}

TEST(CommonNamesTest, NamesAndNumbersOfTheScenes) {
    struct Row {
        // Each pair is checked in both directions. The name need not resemble the constant, as
        // with GAME_DIY_BEAD and P027.
        GameNumber number;
        const char* name;
    } rows[] = {
        {GAME_P006, "P006Fizzamo"}, {GAME_COMMON_EAT, "CommonEat"}, {GAME_P011_002, "P011Pancake2"},
        {GAME_P014, "P014"},        {GAME_DIY_BEAD, "P027"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Common::getGameName(row.number), row.name);
        EXPECT_EQ(Common::getGameNumber(row.name), row.number) << row.name;
    }
    // Case counts: the lower-case name goes through the digits.
    EXPECT_EQ(Common::getGameNumber("p001quennadress"), GAME_P001);
    // An empty name has neither a table entry nor digits and gives GAME_NONE.
    EXPECT_EQ(Common::getGameNumber(""), GAME_NONE);
}

}  // namespace
