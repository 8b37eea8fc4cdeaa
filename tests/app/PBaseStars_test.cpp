/*
 * Drives PBase scenes frame by frame through the star finale and through the sale of star-priced
 * items, then checks stored values, analytics texts, requested sounds, log lines and the node
 * tree. A StarScene is built directly, put into the running scene by place(), and acted on by
 * calls such as showStarDialog or by simulated taps; stepFor and stepUntil then move time on. Much
 * of the checked state is global (sounds, star event, loading flag, star total, owned items), so
 * the fixture resets part of it and looping tests clear the rest between cases. The item fixture
 * builds on the star fixture.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/Common.h"
#include "app/DataManager.h"
#include "app/Loading.h"
#include "app/MainEvents.h"
#include "app/PBase.h"
#include "engine/2d/Label.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/skeleton/Animation.h"
#include "framework/bridge/TovAudioControllerT.h"
#include "framework/bridge/TovModalDialog.h"
#include "framework/bridge/TovToolbar.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivLayerJsonPreload.h"
#include "framework/nodes/KivSprite.h"
#include "tests/app/AppTestSupport.h"
#include "toolkit/HuxUtils.h"
#include "widgets/ScrollBaseLayer.h"

using engine::Director;
using engine::Node;
using engine::Vec2;

namespace {

// Items and badges share this picture. After refreshItemState the purchase test also expects this
// path in the badge's user string.
constexpr const char* kBadgePicture = "game/01_common/ui/starSmall.png";

// A scene of any number, built directly (not through the scene registry).
class StarScene : public PBase {
public:
    // The scene is autoreleased before init, so the caller gets a scene it does not own and must
    // add it to a parent, or retain it, to keep it alive.
    static StarScene* make(int number) {
        auto* scene = new StarScene(number);
        scene->autorelease();
        scene->init();
        return scene;
    }
    int getGameNumber() override { return _number; }
    // The flag keeps two kinds of click apart: one that follows a purchase arrives with a null
    // event and is stored as false, a real tap is stored as true.
    void enableItemClicked(Node* node, KivTouchEvent* event) override { clicks.emplace_back(node, event != nullptr); }

    // (item, with a touch event) of every enableItemClicked.
    std::vector<std::pair<Node*, bool>> clicks;

private:
    // The number is stored before make() calls init, so an init step that asks getGameNumber
    // already gets it. A virtual call from the base constructor would not reach the override.
    explicit StarScene(int number) : _number(number) {}
    int _number;
};

class PBaseStarsTest : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The tests that write their own STAR_DIALOG_LAYOUT depend on this order; with the pack in
        // front they would get the real dialog and never see their broken one.
        _pack = generatedPack("assets/recipes", false);  // the test's own files win
        // A fatal failure here skips the test body, but TearDown still runs, so TearDown must not
        // depend on the lines below.
        ASSERT_FALSE(_pack.empty()) << "no asset pack";
        // A flag left true by an earlier test would satisfy secondsUntilLeaving without a scene
        // change of this test.
        Loading::s_isLoading = false;
        TovToolbar::setBackKeyEnabled(true);
        HuxUtils::s_canClickTimeMap.clear();
        // A fresh event makes sure that the game and stars read later were set by this test.
        MainEvents::setStarEvent(EventAddStar());
        // The empty list names no exceptions, so the whole table is cleared and soundAsked sees
        // just the requests made from here on.
        Common::sound.clearAllExcept(std::vector<std::string>{});
    }
    void TearDown() override {
        // Tests that wait for the change to the map end while it is still under way, so the flag
        // and the back key are put back here for whatever runs next.
        Loading::s_isLoading = false;
        TovToolbar::setBackKeyEnabled(true);
        Common::sound.clearAllExcept(std::vector<std::string>{});
        AppTest::TearDown();
    }

    // The running scene holds the scene from here on. Removing it from its parent ends it, and the
    // returned pointer must not be used after that.
    StarScene* place(int number) {
        StarScene* s = StarScene::make(number);
        Director::getInstance()->getRunningScene()->addChild(s);
        frame();
        return s;
    }
    // Looks at direct children and gives the first dialog with exactly this z order. Null means no
    // such dialog, which some tests expect.
    static TovModalDialog* dialogAt(Node* scene, int z) {
        for (Node* child : scene->getChildren())
            if (auto* dialog = dynamic_cast<TovModalDialog*>(child); dialog && child->getLocalZOrder() == z)
                return dialog;
        return nullptr;
    }
    // A null dialog passes through as a null layout, so callers need one assertion for a missing
    // dialog and for content of another type.
    static KivLayerJson* layoutOf(TovModalDialog* dialog) {
        return dialog ? dynamic_cast<KivLayerJson*>(dialog->getContentNode()) : nullptr;
    }
    // The whole text must match, and calls from earlier in the test count too. Looping tests
    // therefore need texts that differ from case to case.
    size_t analytics(const std::string& text) const {
        size_t n = 0;
        for (const auto& call : java.callsWithCode(43)) n += call.text == text ? 1 : 0;
        return n;
    }
    // Tells that a request with this key was entered since the last clear, not that anything was
    // heard.
    static bool soundAsked(const std::string& key) { return Common::sound.getParams().count(key) > 0; }
    // Seconds (in frames) until the change to the main map starts; -1 when it does not within `limit`.
    float secondsUntilLeaving(float limit) {
        // Time is taken from the frame counter: 150 frames give 2.5 s. A result of 0 would mean
        // that the change was already under way at the call, which is why callers assert a value
        // above 0.
        const int64_t start = _frames;
        if (!stepUntil([] { return Loading::s_isLoading; }, limit)) return -1;
        return static_cast<float>(_frames - start) / 60.0f;
    }

    std::string _pack;
};

// ---------------------------------------------------------------- star dialog

TEST_F(PBaseStarsTest, TheDialogShowsTheLayerAndStarsOfTheClampedCount) {
    // The count is clamped to 1..3: 5 is shown as 3, while 0 and -4 are shown as 1.
    const struct {
        int asked;
        int shown;
    } cases[] = {{5, 3}, {3, 3}, {2, 2}, {1, 1}, {0, 1}, {-4, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        // Each case needs a new scene, because a scene gives its award once and ignores a second
        // request.
        StarScene* s = place(9);
        s->showStarDialog(c.asked, 0);
        // The scene is off as soon as the call returns, before any frame, so no tap can reach it
        // during the finale.
        EXPECT_FALSE(s->isEnabled());
        TovModalDialog* dialog = dialogAt(s, PBase::STAR_DIALOG_Z);
        KivLayerJson* layout = layoutOf(dialog);
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->getAnchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_EQ(layout->getPosition(), Vec2(s->winSize.width / 2, s->winSize.height / 2));
        frame();
        EXPECT_TRUE(dialog->isShowing());
        EXPECT_EQ(MainEvents::getStarEvent().game, 9);
        EXPECT_EQ(MainEvents::getStarEvent().stars, c.shown);
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(layout->getSubLayer(("star_layer_" + std::to_string(n)).c_str())->isVisible(), n == c.shown) << n;

        KivSkeletonAnimation* web = layout->getSubSkeleton("web");
        ASSERT_NE(web, nullptr);
        EXPECT_FALSE(web->isVisible());
        std::vector<KivSkeletonAnimation*> stars;
        for (int i = 1; i <= c.shown; ++i) {
            // Each star layer has its own set of stars: a count of 2 uses star2_1 and star2_2, a
            // count of 3 uses star3_1 to star3_3.
            const std::string name = "star" + std::to_string(c.shown) + "_" + std::to_string(i);
            stars.push_back(layout->getSubSkeleton(name.c_str()));
            ASSERT_NE(stars.back(), nullptr) << i;
            EXPECT_FALSE(stars.back()->isVisible()) << i;
        }
        // The web opens 0.8 s on, the stars come when its animation is over.
        const float webSeconds = web->getAnimation("aniAppear")->getDuration();
        // 0.8 s are 48 frames. The two extra frames make sure the timer has fired and has not
        // merely come due.
        stepFor(0.8f + 2.0f / 60);
        EXPECT_TRUE(web->isVisible());
        EXPECT_STREQ(web->getPlayingAnimationName(0), "aniAppear");
        // The first star is still hidden while the web plays, which shows that the stars wait for
        // its end and not for the same 0.8 s timer.
        EXPECT_FALSE(stars.front()->isVisible());
        // The web started about two frames ago, so stepping its full length lands just past its
        // end.
        stepFor(webSeconds);
        for (KivSkeletonAnimation* star : stars) {
            EXPECT_TRUE(star->isVisible());
            EXPECT_STREQ(star->getPlayingAnimationName(0), "aniAppear");
        }
        // The scene is taken out well inside the 2.5 s that follow the web, so this case does not
        // reach the change to the map.
        s->removeFromParent();
        frame();
    }
}

// The parts add up: a delay of 1.0 s, 0.8 s until the web opens, the web's length and 2.5 s. With
// a web of 1 s the change would come at 5.3 s.
TEST_F(PBaseStarsTest, TheSceneGoesToTheMainMapAfterTheDelayTheWebAndTwoAndAHalfSeconds) {
    StarScene* s = place(10);
    s->showStarDialog(3, 1.0f);
    KivLayerJson* layout = layoutOf(dialogAt(s, PBase::STAR_DIALOG_Z));
    ASSERT_NE(layout, nullptr);
    const float webSeconds = layout->getSubSkeleton("web")->getAnimation("aniAppear")->getDuration();
    ASSERT_GT(webSeconds, 0.0f);

    // The finish and the award are stored at once: leaving while the delay runs keeps them.
    stepFor(0.9f);
    EXPECT_EQ(MainEvents::getStarEvent().stars, 3);
    // Exactly 3 also shows that the test began with no stars stored.
    EXPECT_EQ(DataManager::getTotalStars(), 3);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("p010_finish_times", 0), 1);
    EXPECT_EQ(analytics("gameFinish_free,p010_hairsalon"), 1u);
    // Three stars send gameWin as well as gameFinish. The test that counts finishes uses two stars
    // and expects no gameWin.
    EXPECT_EQ(analytics("gameWin_free,p010_hairsalon"), 1u);

    const float left = secondsUntilLeaving(6.0f);
    ASSERT_GT(left, 0.0f);
    // The 0.9 s already run are added back to compare the whole span. The tolerance is three
    // frames, or 0.05 s.
    EXPECT_NEAR(0.9f + left, 1.0f + 0.8f + webSeconds + 2.5f, 3.0f / 60);
    EXPECT_EQ(MainEvents::getStarEvent().stars, 3);
}

TEST_F(PBaseStarsTest, TheAwardIsStoredWhenAskedForAndOnlyOnceWhateverComesAfter) {
    // Starting from 5 shows that the award is added to the total: 5 + 2 gives 7, where overwriting
    // would give 2.
    ASSERT_TRUE(DataManager::addStars(5, false));
    StarScene* s = place(8);
    // Taken after the stars above are stored, so that write is not counted as part of the finale.
    const int writes = engine::UserDefault::getInstance()->writeCount();
    s->showStarDialog(2, 2.0f);
    // With one write a stop in between cannot leave a finish stored without its stars.
    EXPECT_EQ(engine::UserDefault::getInstance()->writeCount(), writes + 1) << "the finish and the stars in one write";
    EXPECT_EQ(DataManager::getTotalStars(), 7);
    EXPECT_EQ(MainEvents::getStarEvent().game, 8);
    EXPECT_EQ(MainEvents::getStarEvent().stars, 2);
    // Asked again (a finale run twice): nothing more is counted or given.
    s->showStarDialog(3, 0.0f);
    EXPECT_EQ(DataManager::getTotalStars(), 7);
    EXPECT_EQ(MainEvents::getStarEvent().stars, 2);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("p008_finish_times", 0), 1);
    // The room left before the dialog shows: the award stays for the map.
    stepFor(0.5f);
    // Only 0.5 s of the 2.0 s delay have passed, so nothing that waits for the delay can have
    // supplied the award.
    s->removeFromParent();
    frame();
    EXPECT_EQ(DataManager::getTotalStars(), 7);
    EXPECT_EQ(MainEvents::getStarEvent().stars, 2);
}

TEST_F(PBaseStarsTest, EveryFinishIsCountedAndSomeCountsSendTheirOwnEvent) {
    // The event goes by the count after this finish: 4 becomes 5 and sends game_5, 14 becomes 15
    // and sends nothing, 89 becomes 90 and sends game_90, 99 becomes 100 and sends nothing.
    const struct {
        int before;
        bool event;
    } cases[] = {{0, false}, {4, true}, {9, true}, {14, false}, {19, true}, {89, true}, {99, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        // The stored count is set by hand, so the higher counts are reached without playing that
        // many finales.
        engine::UserDefault::getInstance()->setIntegerForKey("p006_finish_times", c.before);
        StarScene* s = place(6);
        s->showStarDialog(2, 0);
        const int count = c.before + 1;
        EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("p006_finish_times", 0), count);
        // The count is part of the text, so calls left by the earlier cases cannot match.
        EXPECT_EQ(analytics("game_" + std::to_string(count) + ",p006_pop"), c.event ? 1u : 0u);
        EXPECT_EQ(analytics("gameWin_free,p006_pop"), 0u);
        s->removeFromParent();
        frame();
    }
}

TEST_F(PBaseStarsTest, TheBubbleAndMonsterGamesSoundSofterForTwoStarsOrLess) {
    // Games 6 and 7 switch to the softer key at two stars or fewer. Games 10 and 8 have low counts
    // too and keep Common:102, which ties the rule to the game as well as to the stars.
    const struct {
        int game;
        int stars;
        const char* key;
    } cases[] = {
        {6, 2, "Common:023"}, {6, 3, "Common:102"}, {7, 1, "Common:023"},
        {7, 5, "Common:102"}, {10, 1, "Common:102"}, {8, 2, "Common:102"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.game) + "/" + std::to_string(c.stars));
        // Without this the key asked for by the previous case would still be in the table and
        // break the check that the other key is absent.
        Common::sound.clearAllExcept(std::vector<std::string>{});
        StarScene* s = place(c.game);
        s->showStarDialog(c.stars, 0);
        frame();
        EXPECT_TRUE(soundAsked(c.key));
        // Picks the other one of the two finale keys, so exactly one of them may have been asked
        // for.
        EXPECT_FALSE(soundAsked(std::string(c.key) == "Common:023" ? "Common:102" : "Common:023"));
        EXPECT_FALSE(soundAsked("Common:015"));
        stepFor(0.8f + 2.0f / 60);
        // This sound belongs to the 0.8 s mark, the moment at which the web opens, and not to the
        // start of the finale.
        EXPECT_TRUE(soundAsked("Common:015"));
        s->removeFromParent();
        frame();
    }
}

// A star dialog layout that cannot be read still stores the award and returns to the map.
TEST_F(PBaseStarsTest, WithoutItsLayoutTheDialogIsSkippedButTheGameStillEnds) {
    // The text is no JSON at all, so the whole layout fails and not just some nodes in it.
    writeFile(PBase::STAR_DIALOG_LAYOUT, "not a layout");
    engine::Log::clearCaptured();
    StarScene* s = place(3);
    s->showStarDialog(2, 0.5f);
    EXPECT_EQ(dialogAt(s, PBase::STAR_DIALOG_Z), nullptr);
    EXPECT_TRUE(engine::Log::capturedContains("showStarDialog no layout"));
    stepFor(0.4f);
    EXPECT_EQ(MainEvents::getStarEvent().stars, 2);
    const float left = secondsUntilLeaving(5.0f);
    ASSERT_GT(left, 0.0f);
    // The web's length drops out of the sum: 0.5 + 0.8 + 2.5 gives 3.8 s, of which 0.4 s have
    // already run.
    EXPECT_NEAR(0.4f + left, 0.5f + 0.8f + 2.5f, 3.0f / 60);
    EXPECT_EQ(MainEvents::getStarEvent().game, 3);
    EXPECT_EQ(MainEvents::getStarEvent().stars, 2);
}

TEST_F(PBaseStarsTest, MissingNodesOfTheDialogAreLoggedAndSkipped) {
    // The layout holds the third star layer with its first star and nothing else, so a three-star
    // finale finds part of what it needs and has to pass over the rest.
    writeFile(PBase::STAR_DIALOG_LAYOUT, R"({"Content": {"Content": {
        "ObjectData": {"Name": "stars", "ctype": "GameLayerObjectData", "Size": {"X": 1363, "Y": 768}, "Children": [
          {"ctype": "PanelObjectData", "Name": "star_layer_3", "Size": {"X": 640, "Y": 420}, "Children": [
            {"ctype": "TovSpineObjectData", "Name": "star3_1",
             "JsonFile": {"Type": "Normal", "Path": "game/skeleton/common/stars/star.json"}}
          ]}]}}}})");
    // Cleared before the finale, so the messages found below come from this call.
    engine::Log::clearCaptured();
    StarScene* s = place(1);
    s->showStarDialog(3, 0);
    KivLayerJson* layout = layoutOf(dialogAt(s, PBase::STAR_DIALOG_Z));
    ASSERT_NE(layout, nullptr);
    KivSkeletonAnimation* star = layout->getSubSkeleton("star3_1");
    ASSERT_NE(star, nullptr);
    frame();
    // One missing node must not stop the search for the next: the two other layers, the web and
    // the two remaining stars each leave their own line.
    for (const char* name : {"star_layer_1", "star_layer_2", "web", "star3_2", "star3_3"})
        EXPECT_TRUE(engine::Log::capturedContains(std::string("showStarDialog no node: ") + name)) << name;
    EXPECT_TRUE(layout->getSubLayer("star_layer_3")->isVisible());
    EXPECT_FALSE(star->isVisible());
    // No web: the stars come 0.8 s on, the change 2.5 s after them.
    stepFor(0.8f + 2.0f / 60);
    EXPECT_TRUE(star->isVisible());
    const float left = secondsUntilLeaving(4.0f);
    ASSERT_GT(left, 0.0f);
    // With no web to wait for, the change comes 0.8 + 2.5 = 3.3 s after the start. The 50 frames
    // already stepped are added to the measured rest.
    EXPECT_NEAR(0.8f + 2.0f / 60 + left, 0.8f + 2.5f, 3.0f / 60);
}

// Every room preloads its dialogue; the rooms that end in the scene the loading screen builds also
// preload the star dialog.
TEST_F(PBaseStarsTest, ThePreloadOfARoomQueuesTheStarDialogOnlyWhereTheRoomEndsWithIt) {
    int queued = 0;
    // One notification is counted per queued request. The lambda holds a reference to the local
    // counter, so the listener has to be removed before this test returns.
    auto* listener = Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        KivLayerJsonPreload::START_NOTIFICATION, [&queued](engine::EventCustom*) { ++queued; });
    // Three requests are common to the games listed. A fourth, for the star dialog, appears for 1,
    // 6 and 10 and is absent for 2, 4, 11 and 12.
    const struct {
        int game;
        int requests;  // two speakers, the dialogue's layout, and the star dialog's layout
    } cases[] = {{1, 4}, {2, 3}, {4, 3}, {6, 4}, {10, 4}, {11, 3}, {12, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.game);
        queued = 0;
        PBase::preloadNPCTalkingSkeletonResource(c.game);
        EXPECT_EQ(queued, c.requests);
    }
    Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
    // The workers finish before the next test.
    for (int i = 0; i < 30000 && KivLayerJsonPreload::getInstance()->getTaskCount() > 0; ++i) {
        // frame() moves the main thread on, while the sleep gives the workers real time, which
        // stepping frames alone would not. 30000 rounds of 2 ms bound the wait at a little over a
        // minute.
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(KivLayerJsonPreload::getInstance()->getTaskCount(), 0u);
    stepFor(0.1f);
}

// ---------------------------------------------------------------- star-price items

class PBaseItemsTest : public PBaseStarsTest {
protected:
    // An item named `name` in the scene with a badge that shows `price` (no label for "").
    std::pair<KivSprite*, KivSprite*> addItem(StarScene* s, const char* name, const char* price,
                                              const Vec2& at = Vec2(400, 300)) {
        KivSprite* item = KivSprite::create(kBadgePicture, true);
        // The name becomes part of the stored key: "gem" in scene 8 is recorded as p008_gem.
        item->setName(name);
        item->setPosition(at);
        s->addChild(item, 10);
        KivSprite* badge = KivSprite::create(kBadgePicture, true);
        badge->setPosition(Vec2(48, 48));
        // Reads the first character to recognise an empty text, so price must not be null.
        if (*price != 0) {
            engine::Label* label = engine::Label::create();
            label->setString(price);
            badge->addChild(label);
        }
        // As a child of the item, the badge is placed relative to it and goes with it.
        item->addChild(badge);
        return {item, badge};
    }
    void setStars(int total) {
        // The difference may be negative: going from 20 stars to 10 adds -10.
        DataManager::addStars(total - DataManager::getTotalStars(), false);
        // A failed assertion here leaves this helper, not the calling test, which runs on with the
        // wrong total.
        ASSERT_EQ(DataManager::getTotalStars(), total);
    }
    // The star dialog the item bar's helper shows, once it is in.
    KivLayerJson* priceDialog(StarScene* s) {
        // The wait covers the dialog's entry. When nothing was opened the result is null, so a
        // null here means absent and not merely late.
        stepFor(0.6f);
        return layoutOf(dialogAt(s, ScrollBaseLayer::Z_DIALOG));
    }
    void tapNode(Node* node) {
        // A node's position is in its parent's coordinates, so the parent does the conversion. The
        // node must therefore have a parent.
        tap(node->getParent()->convertToWorldSpace(node->getPosition()));
        frame();
    }
    static bool hasParticle(Node* node) {
        for (Node* child : node->getChildren())
            if (dynamic_cast<engine::ParticleSystem*>(child)) return true;
        return false;
    }
};

TEST_F(PBaseItemsTest, BuyingAPricedItemPaysItsStarsRecordsItAndActsAsClicked) {
    // The price is 15, so the totals lie below it, exactly on it and above it. A total equal to
    // the price is enough to pay.
    const struct {
        int total;
        const char* layout;
        bool canPay;
    } cases[] = {{10, PBase::NO_STAR_LAYOUT, false}, {15, PBase::USE_STAR_LAYOUT, true},
                 {20, PBase::USE_STAR_LAYOUT, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        StarScene* s = place(8);
        setStars(c.total);
        auto [item, badge] = addItem(s, "gem", "15");
        s->refreshItemState(item, badge, true);
        EXPECT_EQ(static_cast<int>(item->getUserTag()), PBase::ITEM_STATE_STARS);
        EXPECT_TRUE(badge->isVisible());
        EXPECT_EQ(badge->getUserString(), kBadgePicture);

        tapNode(item);
        // A tap on a locked item opens the price dialog and is not passed on as a click.
        EXPECT_TRUE(s->clicks.empty());
        KivLayerJson* dialog = priceDialog(s);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getJsonFileName(), c.layout);
        engine::Label* price = dialog->getSubLabel(ScrollBaseLayer::PRICE_LABEL);
        ASSERT_NE(price, nullptr);
        EXPECT_EQ(price->getString(), "15") << "the item's price is shown";
        KivSprite* sure = dialog->getSubSprite("sure");
        // The confirm button is found in the layout for paying and not in the other, so its
        // absence is how a total that is too small shows.
        EXPECT_EQ(sure != nullptr, c.canPay);
        if (sure != nullptr) {
            // Counted just before the confirming tap, so writes made while the dialog opened stay
            // out.
            const int writes = engine::UserDefault::getInstance()->writeCount();
            tapNode(sure);
            EXPECT_EQ(engine::UserDefault::getInstance()->writeCount(), writes + 1)
                << "the stars paid and the item owned in one write";
            EXPECT_EQ(DataManager::getTotalStars(), c.total - 15);
            EXPECT_TRUE(DataManager::isItemGetted("p008_gem"));
            // The item is free right after the confirming tap, while the badge's hiding and the
            // click are checked 0.4 s later.
            EXPECT_EQ(static_cast<int>(item->getUserTag()), PBase::ITEM_STATE_FREE);
            EXPECT_TRUE(hasParticle(item));
            stepFor(0.4f);
            EXPECT_FALSE(badge->isVisible());
            ASSERT_EQ(s->clicks.size(), 1u);
            // This click comes from the purchase and carries no touch event; the later tap on the
            // free item does.
            EXPECT_EQ(s->clicks[0], std::make_pair(static_cast<Node*>(item), false));
            // Now free, a tap is the scene's once the closing dialog, which covers it, is gone.
            stepFor(0.4f);
            tapNode(item);
            ASSERT_EQ(s->clicks.size(), 2u);
            EXPECT_TRUE(s->clicks[1].second);
        } else {
            EXPECT_EQ(DataManager::getTotalStars(), c.total);
            EXPECT_FALSE(DataManager::isItemGetted("p008_gem"));
        }
        s->removeFromParent();
        // The cases share the key p008_gem. If the list were kept, the next item would be free
        // from the start and no dialog would open.
        DataManager::saveVectorValue({}, "getted_items");
        frame();
    }
}

// Confirming when the stars can no longer be paid leaves the item locked and unrecorded.
TEST_F(PBaseItemsTest, AnUnpaidPurchaseNeitherRecordsNorUnlocksTheItem) {
    // The dialog opens with 20 stars against a price of 15, so its confirm button is there. The
    // total is then lowered to 10, and the purchase must check it again when confirmed.
    StarScene* s = place(8);
    setStars(20);
    auto [item, badge] = addItem(s, "gem", "15");
    s->refreshItemState(item, badge, true);
    tapNode(item);
    KivLayerJson* dialog = priceDialog(s);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->getSubSprite("sure"), nullptr);
    setStars(10);  // spent elsewhere while the dialog is open
    tapNode(dialog->getSubSprite("sure"));
    // Longer than the 0.4 s after which a paid purchase has hidden its badge and clicked, so a
    // late effect would be noticed.
    stepFor(0.6f);
    EXPECT_EQ(DataManager::getTotalStars(), 10);
    EXPECT_FALSE(DataManager::isItemGetted("p008_gem"));
    EXPECT_EQ(static_cast<int>(item->getUserTag()), PBase::ITEM_STATE_STARS);
    EXPECT_TRUE(badge->isVisible());
    EXPECT_FALSE(hasParticle(item));
    EXPECT_TRUE(s->clicks.empty());
}

// A badge that shows no price takes the catalogue's price of the item key.
TEST_F(PBaseItemsTest, ABadgeWithoutAPriceUsesTheCataloguePrice) {
    // The catalogue price is 3, so 2 stars are too few and 5 are enough. A label of "0" counts as
    // no price and falls back in the same way as a missing label.
    const struct {
        const char* label;
        int total;
        const char* layout;
    } cases[] = {{"", 2, PBase::NO_STAR_LAYOUT}, {"", 5, PBase::USE_STAR_LAYOUT}, {"0", 5, PBase::USE_STAR_LAYOUT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.label) + "/" + std::to_string(c.total));
        StarScene* s = place(3);
        setStars(c.total);
        // "p003_bead_3" costs 3 stars in the catalogue.
        auto [item, badge] = addItem(s, "bead_3", c.label);
        s->refreshItemState(item, badge, true);
        EXPECT_EQ(s->itemPriceOf(item, badge), 3);
        tapNode(item);
        KivLayerJson* dialog = priceDialog(s);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getJsonFileName(), c.layout);
        // With 2 stars there is no confirm button and the case ends after the layout check. With 5
        // the payment leaves 2.
        if (KivSprite* sure = dialog->getSubSprite("sure")) {
            tapNode(sure);
            EXPECT_EQ(DataManager::getTotalStars(), c.total - 3);
            EXPECT_TRUE(DataManager::isItemGetted("p003_bead_3"));
        }
        s->removeFromParent();
        DataManager::saveVectorValue({}, "getted_items");
        frame();
    }
}

TEST_F(PBaseItemsTest, AnItemWithNoPriceAnywhereIsNotOffered) {
    StarScene* s = place(3);
    // With 50 stars, a shortage cannot be the reason that no dialog comes.
    setStars(50);
    auto [item, badge] = addItem(s, "mystery", "");
    s->refreshItemState(item, badge, true);
    engine::Log::clearCaptured();
    tapNode(item);
    EXPECT_EQ(priceDialog(s), nullptr);
    EXPECT_TRUE(engine::Log::capturedContains("itemClicked no price: p003_mystery"));
    EXPECT_EQ(DataManager::getTotalStars(), 50);
    EXPECT_FALSE(DataManager::isItemGetted("p003_mystery"));
}

TEST_F(PBaseItemsTest, ItemsOwnedBeforeOrOutsideTheSceneBecomeFree) {
    StarScene* s = place(8);
    // Recorded before the item is registered, so refreshItemState itself has to find it.
    DataManager::setItemGetted("p008_owned");
    auto [owned, ownedBadge] = addItem(s, "owned", "5", Vec2(300, 300));
    auto [gift, giftBadge] = addItem(s, "gift", "5", Vec2(600, 300));
    s->refreshItemState(owned, ownedBadge, true);
    s->refreshItemState(gift, giftBadge, true);

    // Owned at registration: free at once, badge hidden, no effect.
    EXPECT_EQ(static_cast<int>(owned->getUserTag()), PBase::ITEM_STATE_FREE);
    EXPECT_FALSE(ownedBadge->isVisible());
    EXPECT_FALSE(hasParticle(owned));
    EXPECT_EQ(static_cast<int>(gift->getUserTag()), PBase::ITEM_STATE_STARS);

    // Owned through a gift: unlocked with its effect within 0.5 s, not clicked.
    DataManager::setItemGetted("p008_gift");
    auto* giftNode = gift;  // a lambda may not capture a structured binding
    EXPECT_TRUE(stepUntil([giftNode] { return giftNode->getUserTag() == PBase::ITEM_STATE_FREE; }, 0.55f));
    EXPECT_TRUE(hasParticle(gift));
    stepFor(0.4f);
    EXPECT_FALSE(giftBadge->isVisible());
    // An unlock from outside sends no click, unlike a purchase made in the scene.
    EXPECT_TRUE(s->clicks.empty());
    // The effect goes with the change from locked to free. An item that was free when registered
    // never gets it.
    EXPECT_FALSE(hasParticle(owned));

    tapNode(owned);
    ASSERT_EQ(s->clicks.size(), 1u);
    EXPECT_EQ(s->clicks[0].first, owned);
}

TEST_F(PBaseItemsTest, ASkeletonItemUnlocksWithItsSoundAndParticlesAtItsScale) {
    StarScene* s = place(8);
    KivSkeletonAnimation* item = KivSkeletonAnimation::createWithFile("game/skeleton/common/stars/star");
    ASSERT_NE(item, nullptr);
    item->setName("doll");
    item->setScale(2.0f);
    s->addChild(item);
    KivSprite* badge = KivSprite::create(kBadgePicture, true);
    s->addChild(badge);
    s->refreshItemState(item, badge, false);
    DataManager::setItemGetted("p008_doll");
    ASSERT_TRUE(stepUntil([&] { return item->getUserTag() == PBase::ITEM_STATE_FREE; }, 0.55f));
    EXPECT_TRUE(soundAsked("Common:014"));
    int particles = 0;
    for (Node* child : item->getChildren()) {
        if (!dynamic_cast<engine::ParticleSystem*>(child)) continue;
        ++particles;
        // The particle's scale undoes the item's: 2.0 x 0.5 gives its normal size on screen.
        EXPECT_FLOAT_EQ(child->getScale(), 0.5f);
        EXPECT_EQ(child->getPosition(), Vec2(0, 40));
    }
    EXPECT_EQ(particles, 1);
    stepFor(0.4f);
    EXPECT_FALSE(badge->isVisible());
}

// An item taken out of the scene while registered is forgotten, not visited.
TEST_F(PBaseItemsTest, AnItemThatIsGoneIsDroppedFromTheRegisteredItems) {
    StarScene* s = place(8);
    auto [item, badge] = addItem(s, "gem", "5");
    s->refreshItemState(item, badge, true);
    auto [kept, keptBadge] = addItem(s, "kept", "5", Vec2(700, 300));
    s->refreshItemState(kept, keptBadge, true);
    ASSERT_EQ(s->itemBadges.size(), 2u);
    item->removeFromParent();  // the scene held the only reference
    // The item is destroyed by now, so its pointer must not be followed below; the checks go
    // through the kept item.
    frame();
    // Marking the destroyed item as owned gives the scene a reason to unlock it, so a stale entry
    // would be visited in the next look.
    DataManager::setItemGetted("p008_gem");
    DataManager::setItemGetted("p008_kept");
    stepFor(0.6f);
    EXPECT_EQ(s->itemBadges.size(), 1u);
    EXPECT_EQ(s->itemBadges.count(kept), 1u);
    EXPECT_EQ(static_cast<int>(kept->getUserTag()), PBase::ITEM_STATE_FREE);
}

}  // namespace
