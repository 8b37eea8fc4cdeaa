#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mp3Fixture.h"
#include "TovTestSupport.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/UserDefault.h"

using namespace engine;
using tovtest::Click;

namespace {

class TovToolbarTest : public tovtest::TovTest {
protected:
    // A toolbar in the scene reporting into `clicks`, with a back-key callback counting into `backs`.
    TovToolbar* addToolbar(int z = 0) {
        TovToolbar* toolbar = TovToolbar::create(recorder());
        toolbar->setOnBackKey([this]() { ++backs; });
        scene()->addChild(toolbar, z);
        return toolbar;
    }
    KivButton* add(TovToolbar* toolbar, int tag, float x = 200, float y = 200) {
        return toolbar->addButton("btn.png", x, y, tag, 1.0f, "_selected", nullptr, 0, 0);
    }
    static bool storedMute(const char* key) { return UserDefault::getInstance()->getIntegerForKey(key, 0) == 1; }

    int backs = 0;
};

// ---------------------------------------------------------------- back key

TEST_F(TovToolbarTest, BackKeyPressesTheFirstOfCloseHomeAndCancelThenRunsTheCallback) {
    struct Row {
        const char* name;
        std::vector<int> buttons;
        bool plainNode3103;  // a child tagged 3103 that is not a button
        int pressed;         // 0: none
    } rows[] = {
        {"all three", {3104, 3105, 3103}, false, 3103},
        {"home before cancel", {3104, 3105}, false, 3105},
        {"cancel alone", {3104}, false, 3104},
        {"a plain node counts as missing", {3104}, true, 3104},
        {"no target", {}, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        scene()->removeAllChildren();
        clicks.clear();
        backs = 0;
        resetToolbarState();
        TovToolbar* toolbar = addToolbar();
        for (size_t i = 0; i < row.buttons.size(); ++i) add(toolbar, row.buttons[i], 100.0f + 150.0f * i);
        if (row.plainNode3103) toolbar->addChild(Node::create(), 0, 3103);

        back();
        std::vector<Click> expected;
        if (row.pressed) expected.push_back({row.pressed, true});
        EXPECT_EQ(clicks, expected);
        EXPECT_EQ(backs, 1);
    }
}

TEST_F(TovToolbarTest, BackKeyWindowIsSharedByEveryToolbar) {
    TovToolbar* behind = addToolbar(0);
    add(behind, 3103);
    int frontBacks = 0;
    TovToolbar* front = TovToolbar::createBackKey([&frontBacks]() { ++frontBacks; });
    scene()->addChild(front, 1);

    back();  // the front toolbar takes it; the one behind finds the window closed
    EXPECT_EQ(frontBacks, 1);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(backs, 0);

    struct Row {
        int64_t afterMs;
        bool acts;
    } rows[] = {{500, false}, {800, false}, {801, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.afterMs);
        TovToolbar::s_keyBackClickedTime = Clock::nowMs();
        frontBacks = 0;
        wait(row.afterMs);
        back();
        EXPECT_EQ(frontBacks, row.acts ? 1 : 0);
        EXPECT_TRUE(clicks.empty());  // never both toolbars for one press
        wait(-row.afterMs);
    }
}

TEST_F(TovToolbarTest, KeysStillWorkAfterTheClockWentBack) {
    TovToolbar* toolbar = addToolbar();
    add(toolbar, 3103);
    back();
    menu();
    ASSERT_EQ(clicks.size(), 1u);
    ASSERT_EQ(java.countOf(16), 1u);

    wait(-3600 * 1000);  // the device clock was set back an hour
    back();
    menu();
    EXPECT_EQ(clicks.size(), 2u);
    EXPECT_EQ(backs, 2);
    EXPECT_EQ(java.countOf(16), 2u);
}

TEST_F(TovToolbarTest, BackKeyConditions) {
    struct Row {
        const char* name;
        bool backKeyEnabled;
        bool toolbarVisible;
        bool parentVisible;
        bool targetEnabled;
        bool targetVisible;
        bool invisibleBackKey;
        bool pressed;
        int backs;
    } rows[] = {
        {"plain press", true, true, true, true, true, false, true, 1},
        {"back key switched off", false, true, true, true, true, false, false, 0},
        {"toolbar hidden", true, false, true, true, true, false, false, 0},
        {"parent hidden", true, true, false, true, true, false, false, 0},
        {"target disabled", true, true, true, false, true, false, false, 1},
        {"target hidden", true, true, true, true, false, false, false, 1},
        {"target hidden, invisible back key", true, true, true, true, false, true, true, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        scene()->removeAllChildren();
        clicks.clear();
        backs = 0;
        resetToolbarState();
        Node* parent = Node::create();
        scene()->addChild(parent);
        TovToolbar* toolbar = TovToolbar::create(recorder());
        toolbar->setOnBackKey([this]() { ++backs; });
        parent->addChild(toolbar);
        KivButton* target = add(toolbar, 3104);
        TovToolbar::setBackKeyEnabled(row.backKeyEnabled);
        toolbar->setVisible(row.toolbarVisible);
        parent->setVisible(row.parentVisible);
        target->setEnabled(row.targetEnabled);
        target->setVisible(row.targetVisible);
        toolbar->setInvisibleBackKey(row.invisibleBackKey);

        back();
        EXPECT_EQ(clicks.size(), row.pressed ? 1u : 0u);
        EXPECT_EQ(backs, row.backs);
    }
}

TEST_F(TovToolbarTest, MenuKeySendsActionSixteenOncePerWindowEvenWithTheBackKeyOff) {
    addToolbar();
    TovToolbar::setBackKeyEnabled(false);
    menu();
    wait(500);
    menu();
    ASSERT_EQ(java.countOf(16), 1u);
    EXPECT_EQ(java.callsWithCode(16)[0].text, "");
    wait(301);
    menu();
    EXPECT_EQ(java.countOf(16), 2u);
    EXPECT_EQ(backs, 0);
}

// ---------------------------------------------------------------- clicks

TEST_F(TovToolbarTest, TouchClickCarriesTheEventAndKeyClickANullOne) {
    TovToolbar* toolbar = addToolbar();
    add(toolbar, 3103, 300, 300);
    add(toolbar, 7, 600, 300);
    tap(Vec2(600, 300));
    back();
    EXPECT_EQ(clicks, (std::vector<Click>{{7, false}, {3103, true}}));
    EXPECT_NEAR(lastPoint.x, 600, 1e-3);
}

TEST_F(TovToolbarTest, AddButtonPlacesScalesTagsAndLayersTheButton) {
    TovToolbar* toolbar = addToolbar();
    KivButton* button = toolbar->addButton("btn.png", 40, 50, 12, 0.5f, "_sel", "x", 3, -5);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getParent(), toolbar);
    EXPECT_EQ(button->getPosition(), Vec2(40, 50));
    EXPECT_FLOAT_EQ(button->getScaleX(), 0.5f);
    EXPECT_EQ(button->getLocalZOrder(), 3);
    EXPECT_EQ(button->getTouchPriority(), -5);
    EXPECT_TRUE(button->isTouchSwallowsTouches());
    EXPECT_STREQ(button->getSelectedSpriteSuffix(), "_sel");
    EXPECT_EQ(toolbar->getButtonByTag(12), button);
    EXPECT_EQ(toolbar->getButtonByTag(13), nullptr);

    // A missing picture still gives a working button.
    KivButton* missing = toolbar->addButton("none/missing.png", 300, 300, 14, 1.0f, nullptr, nullptr, 0, 0);
    ASSERT_NE(missing, nullptr);
    missing->doEventClick(missing, nullptr);
    EXPECT_EQ(clicks, (std::vector<Click>{{14, true}}));
}

// ---------------------------------------------------------------- music switch

TEST_F(TovToolbarTest, MusicSwitchFlipsMusicAndSetsEffectsToTheSame) {
    struct Row {
        bool music, effect;  // muted before the click
        bool after;          // both muted after it
    } rows[] = {{false, false, true}, {true, true, false}, {true, false, false}, {false, true, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "music " << row.music << " effect " << row.effect);
        scene()->removeAllChildren();
        KivUtils::setIsBGMusicMute(row.music);
        KivUtils::setIsEffectMute(row.effect);
        TovToolbar* toolbar = addToolbar();
        KivButton* music = add(toolbar, 3102, 300, 300);
        clicks.clear();

        tap(Vec2(300, 300));
        EXPECT_EQ(KivUtils::getIsBGMusicMute(), row.after);
        EXPECT_EQ(KivUtils::getIsEffectMute(), row.after);
        EXPECT_EQ(storedMute("isBGMusicMute"), row.after);
        EXPECT_EQ(storedMute("isEffectMute"), row.after);
        EXPECT_EQ(music->getSpriteFileName(),
                  row.after ? TovToolbar::DEFAULT_MUSIC_OFF_FILE : TovToolbar::DEFAULT_MUSIC_ON_FILE);
        EXPECT_EQ(clicks, (std::vector<Click>{{3102, false}}));  // the owner hears it too
    }
}

TEST_F(TovToolbarTest, MusicSwitchSilencesAndRestoresTheBackgroundMusic) {
    testsupport::ToneSpec tone;
    tone.seconds = 2.0;
    std::string path = writablePath() + "music.mp3";
    ASSERT_TRUE(testsupport::writeSineMp3(path, tone));
    int id = KivUtils::playBackgroundMusic(path.c_str(), 0.8f);
    ASSERT_GE(id, 0);
    AudioEngine* audio = AudioEngine::getInstance();
    ASSERT_FLOAT_EQ(audio->getAudibleVolume(id), 0.8f);

    TovToolbar* toolbar = addToolbar();
    KivButton* music = add(toolbar, 3102, 300, 300);
    music->doEventClick(music, nullptr);  // as a key-made click: no event
    EXPECT_FLOAT_EQ(audio->getAudibleVolume(id), 0.0f);
    EXPECT_EQ(KivUtils::getBackgroundMusicId(), id);  // muted, not stopped

    music->doEventClick(music, nullptr);
    EXPECT_FLOAT_EQ(audio->getAudibleVolume(id), 0.8f);
    EXPECT_FALSE(KivUtils::getIsEffectMute());
}

TEST_F(TovToolbarTest, MusicSwitchShowsTheMuteStateOnEnterWithTheChosenPictures) {
    KivUtils::setIsBGMusicMute(true);
    TovToolbar* toolbar = TovToolbar::create(recorder());
    KivButton* music = add(toolbar, 3102);
    EXPECT_EQ(music->getSpriteFileName(), "btn.png");  // not in the scene yet
    scene()->addChild(toolbar);
    EXPECT_EQ(music->getSpriteFileName(), TovToolbar::DEFAULT_MUSIC_OFF_FILE);

    writePng("on.png", 80, 80, Color4B::GREEN);
    toolbar->setMusicButtonFile("on.png", "off-missing.png");
    toolbar->musicButtonStatus();
    EXPECT_EQ(music->getSpriteFileName(), "off-missing.png");  // a missing picture is no crash
    KivUtils::setIsBGMusicMute(false);
    toolbar->resetMusicButtonStatus();
    EXPECT_EQ(music->getSpriteFileName(), "on.png");
    EXPECT_EQ(music->getContentSize(), Size(80, 80));

    toolbar->setMusicButtonFile(nullptr, "");
    toolbar->musicButtonStatus();
    EXPECT_EQ(music->getSpriteFileName(), TovToolbar::DEFAULT_MUSIC_ON_FILE);
}

TEST_F(TovToolbarTest, RemovedToolbarHearsNoKeysAndItsButtonsNoLongerCallIt) {
    TovToolbar* toolbar = addToolbar();
    KivButton* button = add(toolbar, 3103);
    button->retain();
    toolbar->removeFromParent();  // the toolbar is destroyed; the button lives on
    back();
    EXPECT_EQ(backs, 0);
    stepFrames(1);  // the autorelease pool lets the toolbar go
    EXPECT_EQ(button->getParent(), nullptr);
    button->doEventClick(button, nullptr);
    EXPECT_TRUE(clicks.empty());
    button->release();
}

}  // namespace
