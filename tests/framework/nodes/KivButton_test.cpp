/*
 * Drives a picture button with taps, held fingers and timed frames and checks its clicks, sounds,
 * animations and title. The fixture resets the static sound registry and the static button
 * defaults around each test, because both would otherwise carry over. Animations are observed
 * through their action tags and through the scale or position at chosen times. The title tests
 * need no scene: they look at the label the button creates for itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Mp3Fixture.h"
#include "NodesTestSupport.h"
#include "engine/2d/Label.h"
#include "engine/audio/AudioEngine.h"
#include "framework/bridge/KivUtils.h"
#include "framework/nodes/KivButton.h"

using namespace engine;
using namespace nodestest;

namespace {

// The TrueType tests load this file, so the font has to be installed at this path.
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const Vec2 kCentre(300, 300);
// The button spans x 250 to 350, or 200 to 400 at scale 2, so this point misses it in both sizes.
const Vec2 kOutside(600, 300);

// A 100 x 60 button centred at (300, 300) and the click sound "click" in the
// effect registry; counts clicks and sounds.
class KivButtonTest : public NodesTest {
protected:
    void SetUp() override {
        NodesTest::SetUp();
        // The registry is static and may still hold entries from before; it is emptied so that
        // "click" is the one effect these tests add.
        clearRegistry();
        writePng("btn.png", 100, 60, Color4B::RED);
        testsupport::ToneSpec tone;
        // Long enough for a sound to be still playing when it is counted: the bounce test expects
        // two live sounds more than half a second after the first one started.
        tone.seconds = 3.0;
        ASSERT_TRUE(testsupport::writeSineMp3(writablePath() + "click.mp3", tone));
        KivUtils::addEffect((writablePath() + "click.mp3").c_str());
    }
    // The defaults are static and copied into new buttons, so a value left behind would change the
    // buttons of later tests.
    void TearDown() override {
        KivButton::setDefaultClickAniType(KivButton::CLICK_ANI_NONE);
        KivButton::setDefaultNormalAniType(KivButton::NORMAL_ANI_NONE);
        KivButton::setDefaultClickSoundName("");
        clearRegistry();
        NodesTest::TearDown();
    }
    // Both containers are emptied together, so that no key is left without its effect.
    static void clearRegistry() {
        KivUtils::s_effectKeyVector.clear();
        KivUtils::s_effectVector.clear();
    }

    // A button with the click callback set, in the scene (so it has entered).
    KivButton* addButton(KivButton::ClickAniType click, KivButton::NormalAniType normal, float scale = 1.0f) {
        KivButton* button = KivButton::create("btn.png");
        button->setPosition(kCentre);
        button->setScale(scale);
        button->setClickAniType(click);
        button->setNormalAniType(normal);
        button->setClickSoundName("click");
        button->setOnClick([this](Node*, KivTouchEvent*) { ++clicks; });
        // Added last, so scale and animation types are already set when the button enters the
        // scene and the idle animation can start there.
        scene()->addChild(button);
        return button;
    }
    // Steps until an action started now has run `seconds` (its first frame counts no time).
    void runFor(float seconds) { stepFrames(1 + static_cast<int>(std::lround(seconds * 60.0f))); }
    // Counts the sounds playing right now, not those started so far, so a finished sound drops
    // out.
    static int sounds() { return AudioEngine::getInstance()->getLiveCount(); }
    static bool runs(Node* n, int tag) { return n->getActionByTag(tag) != nullptr; }

    int clicks = 0;
};

// ---------------------------------------------------------------- click bounce (type 1)

TEST_F(KivButtonTest, BounceSwallowsClicksWhileItRunsAndPlaysOneSoundPerAcceptedClick) {
    // The bounce lasts 6 * 0.1 = 0.6 s and works relative to the scale the button had before: its
    // first step reaches 0.5 * 1.2 = 0.6. At 0.5 s it still runs; at 0.65 s it is over and the
    // scale is back at 0.5.
    KivButton* button = addButton(KivButton::CLICK_ANI_BOUNCE, KivButton::NORMAL_ANI_NONE, 0.5f);
    tap(kCentre);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(sounds(), 1);
    EXPECT_TRUE(runs(button, KivButton::TAG_CLICK_BOUNCE));

    runFor(0.1f);  // the first of six 0.1 s steps, around the saved scale 0.5
    EXPECT_NEAR(button->getScaleX(), 0.6f, 1e-3f);

    tap(kCentre);  // while the bounce runs: swallowed
    EXPECT_EQ(clicks, 1);
    // The swallowed tap is silent too, so the sound follows the accepted click and not the touch.
    EXPECT_EQ(sounds(), 1);

    step(0.4f);
    EXPECT_TRUE(runs(button, KivButton::TAG_CLICK_BOUNCE));
    step(0.15f);
    EXPECT_FALSE(runs(button, KivButton::TAG_CLICK_BOUNCE));
    EXPECT_NEAR(button->getScaleX(), 0.5f, 1e-4f);

    tap(kCentre);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(sounds(), 2);
}

TEST_F(KivButtonTest, BounceStopsTheIdleAnimationAndRestartsItFromItsBeginning) {
    KivButton* button = addButton(KivButton::CLICK_ANI_BOUNCE, KivButton::NORMAL_ANI_BREATHE);
    ASSERT_TRUE(runs(button, KivButton::TAG_NORMAL_ANI));
    step(0.5f);
    // Makes sure the idle animation has really shrunk the button, so that a restart from scale 1
    // can be told from a continuation.
    EXPECT_LT(button->getScaleX(), 0.95f);

    tap(kCentre);
    EXPECT_FALSE(runs(button, KivButton::TAG_NORMAL_ANI));
    step(0.65f);
    ASSERT_TRUE(runs(button, KivButton::TAG_NORMAL_ANI));
    // Restarted at scale 1 when the bounce ended: half-way to 0.8 after 0.5 s.
    step(0.5f);
    // The tolerance is wider than elsewhere because a few frames pass between the end of the
    // bounce and the start of this half second.
    EXPECT_NEAR(button->getScaleX(), 0.9f, 0.01f);
}

TEST_F(KivButtonTest, ClickSoundNameDecidesTheSoundButNotTheClick) {
    struct Row {
        const char* name;
        int sounds;
    } rows[] = {{"click", 1}, {"", 0}, {"unknown", 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KivButton* button = addButton(KivButton::CLICK_ANI_NONE, KivButton::NORMAL_ANI_NONE);
        button->setClickSoundName(row.name);
        // Sounds of earlier rows may still be playing, so only the difference is compared.
        int before = sounds();
        clicks = 0;
        tap(kCentre);
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(sounds() - before, row.sounds);
        button->removeFromParent();
    }
}

TEST_F(KivButtonTest, DisabledButtonNeitherAnimatesNorSoundsNorClicks) {
    KivButton* button = addButton(KivButton::CLICK_ANI_BOUNCE, KivButton::NORMAL_ANI_WOBBLE);
    // Disabling blocks the touch, and with it the bounce, the sound and the click, but it does not
    // stop an animation that is already running.
    button->setEnabled(false, true);
    tap(kCentre);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(sounds(), 0);
    EXPECT_FALSE(runs(button, KivButton::TAG_CLICK_BOUNCE));
    EXPECT_TRUE(runs(button, KivButton::TAG_NORMAL_ANI)) << "the idle animation keeps running";
}

// ---------------------------------------------------------------- squeeze (type 2)

TEST_F(KivButtonTest, SqueezeOutAndBackInThenRelease) {
    KivButton* button = addButton(KivButton::CLICK_ANI_SQUEEZE, KivButton::NORMAL_ANI_WOBBLE, 2.0f);
    // The squeeze needs to know when the finger leaves the button, so the button must take part in
    // moves although it stays in place.
    ASSERT_TRUE(button->isMoveAble());
    int willMoves = 0;
    // Allows each move, so the unchanged position at the end is the button's own doing and not the
    // callback's.
    button->setOnWillMoveTo([&willMoves](Node*, KivTouchEvent*) {
        ++willMoves;
        return true;
    });

    touchBegin(0, kCentre);
    EXPECT_TRUE(runs(button, KivButton::TAG_SQUEEZE));
    EXPECT_FALSE(runs(button, KivButton::TAG_NORMAL_ANI));
    runFor(0.1f);
    // The squeeze widens and flattens relative to the saved scale of 2: 2 * 1.1 = 2.2 and 2 * 0.8
    // = 1.6.
    EXPECT_NEAR(button->getScaleX(), 2.2f, 1e-3f);
    EXPECT_NEAR(button->getScaleY(), 1.6f, 1e-3f);

    // Leaving and lifting both play the release bounce, but only lifting inside the button brings
    // the idle animation back afterwards.
    touchMove(0, kOutside);  // leaves: release bounce without idle restart
    EXPECT_TRUE(runs(button, KivButton::TAG_RELEASE_BOUNCE));
    step(0.7f);
    EXPECT_FALSE(runs(button, KivButton::TAG_RELEASE_BOUNCE));
    EXPECT_FALSE(runs(button, KivButton::TAG_NORMAL_ANI));

    touchMove(0, kCentre + Vec2(5, 0));  // back in: squeeze again
    EXPECT_TRUE(runs(button, KivButton::TAG_SQUEEZE));
    step(0.1f);
    touchEnd(0, kCentre + Vec2(5, 0));
    EXPECT_TRUE(runs(button, KivButton::TAG_RELEASE_BOUNCE));
    EXPECT_EQ(clicks, 0) << "the finger moved too far for a click";
    step(0.6f);
    EXPECT_FALSE(runs(button, KivButton::TAG_RELEASE_BOUNCE));
    EXPECT_TRUE(runs(button, KivButton::TAG_NORMAL_ANI));

    // One call for each of the two finger moves, so the callback is asked even though the button
    // refuses to move.
    EXPECT_EQ(willMoves, 2);
    EXPECT_EQ(button->getPosition(), kCentre) << "a squeeze button never moves";
}

TEST_F(KivButtonTest, SqueezeReleasedOutsideLeavesTheIdleAnimationStopped) {
    KivButton* button = addButton(KivButton::CLICK_ANI_SQUEEZE, KivButton::NORMAL_ANI_BREATHE);
    touchBegin(0, kCentre);
    stepFrames(2);
    touchMove(0, kOutside);
    EXPECT_TRUE(runs(button, KivButton::TAG_RELEASE_BOUNCE));
    stepFrames(2);
    // The release bounce was already played when the finger left. Lifting outside does not restart
    // the idle animation, and the full second gives it time to appear if it did.
    touchEnd(0, kOutside);
    step(1.0f);
    EXPECT_FALSE(runs(button, KivButton::TAG_RELEASE_BOUNCE));
    EXPECT_FALSE(runs(button, KivButton::TAG_NORMAL_ANI));
}

TEST_F(KivButtonTest, SqueezeRefusedByTheTouchAbleCallbackHasNoRelease) {
    KivButton* button = addButton(KivButton::CLICK_ANI_SQUEEZE, KivButton::NORMAL_ANI_NONE);
    button->setOnTouchAble([](Node*, KivTouchEvent*) { return false; });
    touchBegin(0, kCentre);
    EXPECT_TRUE(runs(button, KivButton::TAG_SQUEEZE)) << "the squeeze starts before the callback is asked";
    stepFrames(1);
    // The refused touch was not claimed, so this lift does not reach the button and no release
    // bounce follows the squeeze.
    touchEnd(0, kCentre);
    EXPECT_FALSE(runs(button, KivButton::TAG_RELEASE_BOUNCE));
    EXPECT_EQ(clicks, 0);
}

// The squeeze type switches move-able on when the button enters the scene, or at once if it is
// already there. Before that the setter leaves the flag alone.
TEST_F(KivButtonTest, SqueezeTypeTakesTheFingerOnlyOnceRunning) {
    KivButton* button = KivButton::create("btn.png");
    button->setClickAniType(KivButton::CLICK_ANI_SQUEEZE);
    EXPECT_FALSE(button->isMoveAble());
    scene()->addChild(button);
    EXPECT_TRUE(button->isMoveAble());

    KivButton* running = addButton(KivButton::CLICK_ANI_NONE, KivButton::NORMAL_ANI_NONE);
    EXPECT_FALSE(running->isMoveAble());
    running->setClickAniType(KivButton::CLICK_ANI_SQUEEZE);
    EXPECT_TRUE(running->isMoveAble());
    running->setClickAniType(KivButton::CLICK_ANI_BOUNCE);
    EXPECT_TRUE(running->isMoveAble()) << "another type does not switch it off";
}

// ---------------------------------------------------------------- idle and jump

TEST_F(KivButtonTest, IdleAnimationByType) {
    struct Row {
        // A plain integer, so that a row can hold 7, which is none of the named types and must act
        // like no animation.
        uint32_t type;
        bool runs;
        float scaleX, scaleY;  // after 1 s, around the saved scale 2
    } rows[] = {
        {KivButton::NORMAL_ANI_NONE, false, 2.0f, 2.0f},  {KivButton::NORMAL_ANI_BOUNCE, true, 2.0f, 2.0f},
        {KivButton::NORMAL_ANI_BREATHE, true, 1.6f, 1.6f}, {KivButton::NORMAL_ANI_WOBBLE, true, 1.9f, 2.0f},
        {7, false, 2.0f, 2.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        KivButton* button =
            addButton(KivButton::CLICK_ANI_NONE, static_cast<KivButton::NormalAniType>(row.type), 2.0f);
        EXPECT_EQ(runs(button, KivButton::TAG_NORMAL_ANI), row.runs);
        // After one second breathing has reached 2 * 0.8 = 1.6 on both axes, while the wobble has
        // narrowed x alone to 2 * 0.95 = 1.9.
        runFor(1.0f);
        EXPECT_NEAR(button->getScaleX(), row.scaleX, 1e-3f);
        EXPECT_NEAR(button->getScaleY(), row.scaleY, 1e-3f);
        button->removeFromParent();
    }
}

TEST_F(KivButtonTest, JumpReplacesTheIdleAnimationAndEndsEachCycleWhereItBegan) {
    KivButton* button = addButton(KivButton::CLICK_ANI_BOUNCE, KivButton::NORMAL_ANI_WOBBLE);
    button->playJumpAni();
    EXPECT_FALSE(runs(button, KivButton::TAG_NORMAL_ANI));
    EXPECT_TRUE(runs(button, KivButton::TAG_JUMP));
    runFor(0.3f);
    EXPECT_NEAR(button->getPositionY(), 305.0f, 1e-3f);
    step(6.3f);  // three hops of 1.2 s and a 3 s rest
    EXPECT_NEAR(button->getPositionY(), 300.0f, 1e-3f);
    tap(kCentre);
    EXPECT_FALSE(runs(button, KivButton::TAG_JUMP)) << "the click bounce stops the jump";
}

TEST_F(KivButtonTest, DefaultsAreCopiedByButtonsMadeLater) {
    KivButton* before = KivButton::create("btn.png");
    KivButton::setDefaultClickAniType(KivButton::CLICK_ANI_BOUNCE);
    KivButton::setDefaultNormalAniType(KivButton::NORMAL_ANI_WOBBLE);
    KivButton::setDefaultClickSoundName("click");
    // Made after the defaults changed, while the first button was made before. The first one must
    // keep its old values, which shows that defaults are read at creation and not looked up later.
    KivButton* after = KivButton::create();
    EXPECT_EQ(before->getClickAniType(), KivButton::CLICK_ANI_NONE);
    EXPECT_EQ(before->getClickSoundName(), "");
    EXPECT_EQ(after->getClickAniType(), KivButton::CLICK_ANI_BOUNCE);
    EXPECT_EQ(after->getNormalAniType(), KivButton::NORMAL_ANI_WOBBLE);
    EXPECT_EQ(after->getClickSoundName(), "click");
    EXPECT_NE(KivButton::create("missing.png"), nullptr) << "a missing picture still makes a button";
}

// Keys send clicks without a touch: every hook takes a null event.
TEST_F(KivButtonTest, HooksTakeNullEvents) {
    for (uint32_t type : {KivButton::CLICK_ANI_NONE, KivButton::CLICK_ANI_BOUNCE, KivButton::CLICK_ANI_SQUEEZE}) {
        SCOPED_TRACE(type);
        KivButton* button = addButton(static_cast<KivButton::ClickAniType>(type), KivButton::NORMAL_ANI_NONE);
        int nullClicks = 0;
        // Adds one only if the event is null, so the count proves both that the callback ran and
        // that null was passed through.
        button->setOnClick([&nullClicks](Node*, KivTouchEvent* e) { nullClicks += e == nullptr; });
        // The hooks are called directly, without a finger, and must not read from the event.
        EXPECT_TRUE(button->doEventTouchAble(button, nullptr));
        // A squeeze button refuses every move.
        EXPECT_EQ(button->doEventWillMoveTo(button, nullptr), type != KivButton::CLICK_ANI_SQUEEZE);
        button->doEventTouchEnded(button, nullptr);
        button->doEventClick(button, nullptr);
        EXPECT_EQ(nullClicks, 1);
        button->removeFromParent();
    }
}

// ---------------------------------------------------------------- title

TEST_F(KivButtonTest, PlainTitleIsMadeOnDemandCentredAndShownOnlyWithText) {
    KivButton* button = KivButton::create("btn.png");
    // No label exists until a title is set, so callers have to expect null here.
    EXPECT_EQ(button->getTitleControl(), nullptr);
    struct Row {
        const char* text;
        bool visible;
        // What the label must hold; a null title is stored as an empty string.
        std::string shown;
    } rows[] = {{"", false, ""}, {"Go", true, "Go"}, {nullptr, false, ""}};
    for (const Row& row : rows) {
        // The first row has no text but still creates the label, which stays hidden. Later rows
        // reuse that label.
        button->setTitle(row.text);
        Label* label = button->getTitleControl();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->isVisible(), row.visible);
        EXPECT_EQ(label->getString(), row.shown);
    }
    Label* label = button->getTitleControl();
    // The label sits under the protected node, at the centre of the 100 x 60 picture.
    EXPECT_EQ(label->getParent(), button->getProtectedNode());
    EXPECT_EQ(label->getLocalZOrder(), 1);
    EXPECT_EQ(label->getPosition(), Vec2(50, 30));
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(KivButtonTest, CreatingTitleDoesNothingOnceALabelExists) {
    KivButton* button = KivButton::create("btn.png");
    button->setTitle("A");
    Label* label = button->getTitleControl();
    // The calls that take a font only create a label; with one already there, text, font and
    // colour are all ignored. To change an existing title, use the separate setters.
    button->setTitle("B", kFont, 20, Color3B::RED);
    button->setTitleSystemFont("C", "Sans", 20, Color3B::RED);
    EXPECT_EQ(button->getTitleControl(), label);
    EXPECT_EQ(label->getString(), "A");
    EXPECT_EQ(label->getTTFConfig().fontFilePath, "");
}

TEST_F(KivButtonTest, FontSizeGoesToTheKindOfLabel) {
    KivButton* ttf = KivButton::create("btn.png");
    // This label is made from a font file, so the size set later must land in its TTF
    // configuration.
    ttf->setTitle("Go", kFont, 20, Color3B(1, 2, 3));
    Label* a = ttf->getTitleControl();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(a->getTextColor(), Color4B(1, 2, 3, 255));
    EXPECT_EQ(a->getPosition(), Vec2(50, 30));
    ttf->setTitleFontSize(30);
    EXPECT_FLOAT_EQ(a->getTTFConfig().fontSize, 30.0f);
    // Sets the colour of the node and leaves the text colour given at creation, so the two are
    // checked apart.
    ttf->setTitleColor(Color3B::GREEN);
    EXPECT_EQ(a->getColor(), Color3B::GREEN) << "the node colour";
    EXPECT_EQ(a->getTextColor(), Color4B(1, 2, 3, 255)) << "the text colour stays";

    KivButton* system = KivButton::create("btn.png");
    system->setTitleSystemFont("Go", "Sans", 20, Color3B::WHITE);
    Label* b = system->getTitleControl();
    ASSERT_NE(b, nullptr);
    // For a system-font label the same setter changes the system font size, and the TTF path stays
    // empty.
    system->setTitleFontSize(25);
    EXPECT_FLOAT_EQ(b->getSystemFontSize(), 25.0f);
    EXPECT_EQ(b->getTTFConfig().fontFilePath, "");
    // Giving a font file turns the existing system-font label into a TrueType one, without
    // creating a new label.
    system->setTitleFont(kFont);
    EXPECT_EQ(b->getTTFConfig().fontFilePath, kFont);
}

}  // namespace
