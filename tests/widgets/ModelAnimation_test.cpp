/*
 * Drives a Model through stepped frames and taps and checks what its skeleton plays: one-off
 * animations, the idle cycle with its rest, reactions to taps with voice, particle and bounce, and
 * which points count as a touch. Time is counted in frames at 60 a second, so expected starts
 * follow from the animation lengths. The tests read the name on track 0 and take the idle loop as
 * the state a one-off returns to. A tap switch takes hold only with the next action update, so a
 * frame is stepped between switching and tapping.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ModelTestSupport.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/core/Touch.h"
#include "engine/platform/FileUtils.h"

using engine::Node;
using engine::Vec2;

namespace {

// Fixture animations: "aniIdle" loops every 0.8 s; "a", "b" and "c" last 0.5 s.
constexpr float kIdle = 0.8f;
constexpr float kOnce = 0.5f;
constexpr float kSlack = 0.1f;  // frame steps add up to a few frames of lag

const Vec2 kModelAt(400, 20);  // the character's feet; it spans x 310..490, y 20..750

class ModelAnimationTest : public modeltest::ModelTest {
protected:
    // Writes a small particle file into the writable folder for the tap particle test. It emits
    // for 0.2 s and its particles live 0.1 s.
    void SetUp() override {
        ModelTest::SetUp();
        engine::ValueMap particle;
        particle["maxParticles"] = engine::Value(5);
        particle["duration"] = engine::Value(0.2f);
        particle["particleLifespan"] = engine::Value(0.1f);
        particle["emitterType"] = engine::Value(0);
        engine::FileUtils::getInstance()->createDirectory(writablePath() + "particles");
        ASSERT_TRUE(engine::FileUtils::getInstance()->writeValueMapToFile(
            particle, writablePath() + "particles/love.plist"));
    }

    // Returns null when the character can't be created, so callers check before use. The model
    // joins the running scene at once, as it needs the scene to receive frames and taps.
    Model* make(const std::string& key) {
        Model* model = Model::create(nullptr, key, false, false);
        if (model) {
            model->setPosition(kModelAt);
            scene()->addChild(model);
        }
        return model;
    }
    // Runs on across the cases of one test, so a case has to subtract its own start.
    float seconds() const { return static_cast<float>(_frames) / 60.0f; }
    const char* playing(Model* model) const { return model->skeleton->getAnimationName(0); }

    // The animations started on track 0 during `duration` seconds, other than the idle loop,
    // with the time each started.
    std::vector<std::pair<float, std::string>> watch(Model* model, float duration) {
        // Looks once per frame and counts a change of name. An animation already playing at the
        // call is not counted, and one that restarts with no idle frame between counts once.
        std::vector<std::pair<float, std::string>> started;
        std::string last = playing(model);
        // The frame count is cut to a whole number: 5 s gives 300 looks.
        for (int i = 0, n = static_cast<int>(duration * 60.0f); i < n; ++i) {
            frame();
            const std::string now = playing(model);
            if (now != last && now != model->idleAnimationName) started.emplace_back(seconds(), now);
            last = now;
        }
        return started;
    }
    // Counts direct children only, which is where a tap puts its particle.
    static int particlesIn(Node* node) {
        int n = 0;
        for (Node* child : node->getChildren()) n += dynamic_cast<engine::ParticleSystem*>(child) != nullptr;
        return n;
    }
    // Steps until the character idles again.
    void untilIdle(Model* model) { ASSERT_TRUE(stepUntil([&] { return model->isIdling(); }, 5.0f)); }
};

// ---------------------------------------------------------------- playing

TEST_F(ModelAnimationTest, SpecialAnimationPlaysOnceAndOnlyFromIdleUnlessForced) {
    Model* model = make("quenna");
    ASSERT_NE(model, nullptr);
    EXPECT_NE(model->playSpecialAnimation("b", false), nullptr);
    EXPECT_STREQ(playing(model), "b");
    // Refused because "b" holds track 0; the null result and the unchanged name together show that
    // nothing was queued or replaced.
    EXPECT_EQ(model->playSpecialAnimation("c", false), nullptr);
    EXPECT_STREQ(playing(model), "b");
    // The idle loop takes over as the one-off ends.
    stepFor(kOnce - 0.05f);
    EXPECT_STREQ(playing(model), "b");
    stepFor(0.1f);
    EXPECT_STREQ(playing(model), "aniIdle");

    model->playAnimation("aniWalk", true, 0);  // a scene's own animation
    // The walk loops and would never end by itself, yet it isn't the idle loop, so an unforced
    // request is refused. The forced one replaces it, and afterwards the character idles instead
    // of walking on.
    EXPECT_EQ(model->playSpecialAnimation("c", false), nullptr);
    EXPECT_NE(model->playSpecialAnimation("c", true), nullptr);
    EXPECT_STREQ(playing(model), "c");
    stepFor(kOnce + kSlack);
    EXPECT_STREQ(playing(model), "aniIdle");
}

TEST_F(ModelAnimationTest, AnimationTheSkeletonLacksPlaysNothingAndKeepsIdling) {
    Model* model = make("quenna");
    ASSERT_NE(model, nullptr);
    // Forced, so that the null can come only from the missing animation and not from the idle
    // check.
    EXPECT_EQ(model->playSpecialAnimation("aniNowhere", true), nullptr);
    EXPECT_TRUE(model->isIdling());
    EXPECT_TRUE(logged("aniNowhere"));

    // In the idle list and the touch list too.
    model->setAutoAnimationNames(1, "aniNowhere");
    model->setAutoAnimationEnable(true, 0, 0);
    // 1.7 s covers the idle ends at 0.8 s and 1.6 s. With interval 0 both may try the missing
    // name, and neither may leave the track without its loop.
    stepFor(2 * kIdle + kSlack);
    EXPECT_TRUE(model->isIdling());
}

TEST_F(ModelAnimationTest, FunnyAnimationsByKindAndIndex) {
    struct Case {
        const char* model;
        int index;
        const char* expected;  // "aniIdle": nothing played
    };
    // Index 0 does not stand for the first animation: like the fox's 5, it leaves the idle loop
    // alone. The same index 2 gives a face for the person and a happy animation for the animal.
    const Case cases[] = {
        {"fox", 2, "aniHappy"},
        {"fox", 4, "aniWalk"},
        {"fox", 0, "aniIdle"},
        {"fox", 5, "aniIdle"},
        {"quenna", 2, "aniFunnyface002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.index));
        Model* model = make(c.model);
        ASSERT_NE(model, nullptr);
        model->playFunnyAnimation(c.index);
        EXPECT_STREQ(playing(model), c.expected);
        stepFor(2.5f);  // loops, nothing queued after it
        EXPECT_STREQ(playing(model), c.expected);
        // Clears the place for the next character, since each case uses the same spot on the
        // scene.
        model->removeFromParent();
    }
}

// ---------------------------------------------------------------- idle cycle

TEST_F(ModelAnimationTest, IdleAnimationComesAtTheFirstIdleEndAfterTheRest) {
    struct Case {
        const char* name;
        float interval;
        std::vector<float> starts;  // seconds after creation
    };
    // The first comes at the first idle end (nothing completed yet); each later one at the
    // first idle end at least the interval after the one before completed.
    const Case cases[] = {
        {"interval 0: every idle end", 0.0f, {0.8f, 2.1f, 3.4f, 4.7f}},
        {"interval 2.9: whole seconds, 2", 2.9f, {0.8f, 3.7f}},
        {"interval 3", 3.0f, {0.8f, 4.5f}},
    };
    // With interval 0, "a" runs 0.8 to 1.3 s, idling ends at 2.1, and so on every 1.3 s. Interval
    // 2.9 is cut to 2: after the completion at 1.3 the idle ends at 2.1 and 2.9 come too early and
    // 3.7 is late enough; uncut, it would have been 4.5. Interval 3 runs out at 4.3, so the start
    // waits for the idle end at 4.5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float made = seconds();
        Model* model = make("quenna");
        ASSERT_NE(model, nullptr);
        model->setAutoAnimationNames(1, "a");
        model->setAutoAnimationEnable(true, 0, c.interval);
        const auto started = watch(model, 5.0f);
        // Fatal on a mismatch, because the loop below indexes the expected starts by the observed
        // ones.
        ASSERT_EQ(started.size(), c.starts.size());
        for (size_t i = 0; i < started.size(); ++i) {
            // The 0.15 s allowed is far less than the 0.8 s between idle ends, so a start at the
            // wrong one still fails.
            EXPECT_NEAR(started[i].first - made, c.starts[i], 1.5f * kSlack) << i;
            EXPECT_EQ(started[i].second, "a");
        }
        model->removeFromParent();
    }
}

TEST_F(ModelAnimationTest, SwitchingTheIdleCycle) {
    Model* model = make("quenna");
    ASSERT_NE(model, nullptr);
    model->setAutoAnimationNames(1, "a");

    // A second request equal to the flag leaves the pending switch running.
    model->setAutoAnimationEnable(true, 2, 4);
    // The flag is still false while the switch waits, so asking for false changes nothing and must
    // not cancel it. The waiting switch is an action on the skeleton, found by its tag.
    model->setAutoAnimationEnable(false, 0, 4);
    EXPECT_FALSE(model->autoAnimationEnabled);
    EXPECT_NE(model->skeleton->getActionByTag(Model::TAG_AUTO_SWITCH), nullptr);
    stepFor(1.9f);
    EXPECT_FALSE(model->autoAnimationEnabled);
    stepFor(0.2f);
    // 2.1 s have passed, just over the delay of 2. The interval of 4 arrives together with the
    // flag.
    EXPECT_TRUE(model->autoAnimationEnabled);
    EXPECT_EQ(model->autoAnimationInterval, 4);

    // On already: the interval is kept; off and on again stores the new one.
    model->setAutoAnimationEnable(true, 0, 9);
    EXPECT_EQ(model->autoAnimationInterval, 4);
    // A delay of 0.005 s counts as none: the flag is read back with no frame stepped. The interval
    // is stored as whole seconds, so 7.9 becomes 7.
    model->setAutoAnimationEnable(false, 0.005f, 9);
    EXPECT_FALSE(model->autoAnimationEnabled);
    model->setAutoAnimationEnable(true, 0.005f, 7.9f);
    EXPECT_TRUE(model->autoAnimationEnabled);
    EXPECT_EQ(model->autoAnimationInterval, 7);

    // A later switch replaces the pending one.
    model->setAutoAnimationEnable(false, 1, 7.9f);
    // The delay of 1 s lies between the looks at 0.5 s and 1.1 s.
    stepFor(0.5f);
    EXPECT_TRUE(model->autoAnimationEnabled);
    stepFor(0.6f);
    EXPECT_FALSE(model->autoAnimationEnabled);
}

TEST_F(ModelAnimationTest, CompletionsAreRecordedAlsoWhileTheCycleIsOff) {
    Model* model = make("quenna");
    ASSERT_NE(model, nullptr);
    // A count of zero empties the list but still marks it as set.
    model->setAutoAnimationNames(0);
    EXPECT_TRUE(model->autoAnimationNames.empty());
    EXPECT_TRUE(model->autoAnimationInited);
    model->playSpecialAnimation("b", false);
    stepFor(kOnce + kSlack);
    // The record is in milliseconds: "b" ends 0.5 s after the start, so 500, give or take 100.
    EXPECT_NEAR(static_cast<double>(model->lastAutoAnimationTime - _t0), 500.0, 1000.0 * kSlack);
    const int64_t recorded = model->lastAutoAnimationTime;
    // The rest is measured from this record. If idle ends moved it, it would restart every 0.8 s
    // and an interval of 1 s or more could never run out.
    stepFor(2 * kIdle);  // idle ends are not recorded
    EXPECT_EQ(model->lastAutoAnimationTime, recorded);

    // An empty list does nothing even when switched on.
    model->setAutoAnimationEnable(true, 0, 0);
    EXPECT_TRUE(watch(model, 2 * kIdle + kSlack).empty());
}

TEST_F(ModelAnimationTest, IdleListFromTheRowAndTheIdleVoice) {
    Model* model = make("quenna");
    ASSERT_NE(model, nullptr);
    model->setAutoAnimationFromConfig();
    EXPECT_EQ(model->autoAnimationNames,
              (std::vector<std::string>{"aniHair", "aniLookdown", "aniLookup", "aniNod", "aniSalute", "aniSmile", "aniWow"}));
    model->setClickAnimationFromConfig();
    EXPECT_EQ(model->clickAnimationNames.size(), 7u);

    // The first argument is the number of names that follow and must match them.
    model->setAutoAnimationNames(2, "b", "c");
    model->autoVoiceKey = "Common:076";
    model->setAutoAnimationEnable(true, 0, 0);
    // 0.9 s holds exactly one idle end, so one start is due. Which of the two names it picks is
    // left open.
    const auto started = watch(model, kIdle + kSlack);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_TRUE(started[0].second == "b" || started[0].second == "c");
    EXPECT_TRUE(soundAsked("Common:076"));
}

// ---------------------------------------------------------------- touch reactions

TEST_F(ModelAnimationTest, TapsReactInTurnFromTheSecondEntryOnlyWhileIdling) {
    Model* model = make("quenna");
    ASSERT_NE(model, nullptr);
    model->setClickAnimationNames(3, "a", "b", "c");
    model->clickVoiceKey = "Common:077";
    model->setClickAnimationEnable(true, 0);
    EXPECT_FALSE(model->clickAnimationEnabled);  // with the next action update
    frame();
    EXPECT_TRUE(model->clickAnimationEnabled);

    const Vec2 onHer(400, 300);
    std::vector<std::string> reactions;
    // The counter moves on before it is used: from 0 it goes to 1, 2, back to 0, then 1, giving b,
    // c, a, b.
    for (int i = 0; i < 4; ++i) {
        tap(onHer);
        reactions.push_back(playing(model));
        // A tap while the reaction plays does nothing at all.
        tap(onHer);
        // A tap that moved the counter without playing would go unseen here but would shift the
        // order checked after the loop.
        EXPECT_EQ(reactions.back(), playing(model));
        untilIdle(model);
    }
    EXPECT_EQ(reactions, (std::vector<std::string>{"b", "c", "a", "b"}));
    EXPECT_TRUE(soundAsked("Common:077"));

    // A new list keeps the counter (now 1): the next is index 2, past the end wraps to 0.
    model->setClickAnimationNames(2, "c", "a");
    tap(onHer);
    EXPECT_STREQ(playing(model), "c");
    untilIdle(model);
    // With a single name the counter steps from 0 to 1, past the end, and returns to 0 at each
    // tap.
    model->setClickAnimationNames(1, "a");
    for (int i = 0; i < 2; ++i) {
        tap(onHer);
        EXPECT_STREQ(playing(model), "a");
        untilIdle(model);
    }

    // Nothing while a scene's animation plays, nor once switched off.
    model->playAnimation("aniWalk", true, 0);
    tap(onHer);
    EXPECT_STREQ(playing(model), "aniWalk");
    // Back to idling first, so that the next tap can be refused only because reactions are off.
    model->playAnimation("aniIdle", true, 0);
    model->setClickAnimationEnable(false, 0);
    frame();
    tap(onHer);
    EXPECT_STREQ(playing(model), "aniIdle");
}

TEST_F(ModelAnimationTest, VoicesAreThrottledThreeSecondsForTapsAndTenForIdling) {
    struct Case {
        const char* name;
        bool idle;
        float throttle;
    };
    const Case cases[] = {{"tap voice", false, 3.0f}, {"idle voice", true, 10.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The throttle's last times outlive a model, so a time left by an earlier case could
        // silence this one's first voice.
        HuxUtils::s_canClickTimeMap.clear();
        Model* model = make("quenna");
        ASSERT_NE(model, nullptr);
        model->setClickAnimationNames(1, "a");
        model->setClickAnimationEnable(true, 0);
        model->setAutoAnimationNames(1, "a");
        model->setAutoAnimationEnable(c.idle, 0, 0);  // with interval 0 every idle end plays
        (c.idle ? model->autoVoiceKey : model->clickVoiceKey) = "Common:078";
        // Lets the tap switch take hold before the clock starts.
        frame();
        // Reacts as often as it can for the throttle's time and a little more.
        const float start = seconds();
        std::vector<float> voiced;
        while (seconds() - start < c.throttle + 1.5f) {
            // The sound records hold a key once however often it is asked for, so they are emptied
            // before each frame to tell one request from the next.
            Common::sound.clearAllExcept(std::vector<std::string>{});
            if (!c.idle && model->isIdling()) tap(Vec2(400, 300));
            frame();
            if (soundAsked("Common:078")) voiced.push_back(seconds() - start);
        }
        ASSERT_EQ(voiced.size(), 2u);
        EXPECT_LT(voiced[0], kIdle + kSlack);
        EXPECT_GT(voiced[1] - voiced[0], c.throttle);
        // Once the throttle is over, the voice waits at most for the next reaction, one round of
        // 0.5 s and 0.8 s. When idling, the starts come at 0.8 s and then every 1.3 s: the one at
        // 9.9 s is too early and the one at 11.2 s speaks, inside the 11.5 s watched.
        EXPECT_LT(voiced[1] - voiced[0], c.throttle + kIdle + kOnce + kSlack);
        model->removeFromParent();
    }
}

TEST_F(ModelAnimationTest, TapOnTheDrawingOutsideTheTouchBoxDoesNothing) {
    // A copy of the person's row under its own key, so that only the box differs. It has to be
    // added before make asks for that key.
    ModelConfig row = rowLike("quenna", "quenna_small");
    row.TouchRect = "0,0,100,300";  // the skeleton draws 180 x 730
    addModelRow(row);
    Model* model = make("quenna_small");
    ASSERT_NE(model, nullptr);
    model->setClickAnimationNames(1, "a");
    model->setClickAnimationEnable(true, 0);
    frame();
    tap(Vec2(400, 500));  // above the box
    tap(Vec2(470, 100));  // beside it
    EXPECT_STREQ(playing(model), "aniIdle");
    // The same setup does react inside the box, so the two silent taps were turned away by their
    // place.
    tap(Vec2(400, 200));
    EXPECT_STREQ(playing(model), "a");
}

TEST_F(ModelAnimationTest, TouchParticleNearTheMouthOrTheCentre) {
    struct Case {
        const char* name;
        std::string model;
        Vec2 place;  // in the character's space
    };
    ModelConfig mouthless = rowLike("quenna", "mouthless");
    mouthless.Skeleton = "game/skeleton/p009/pet001/pet001";
    addModelRow(mouthless);
    // The mouth gives 90 + 10 + 80 = 180 across and 580 up. Without the bone the centre of the
    // copied 180 x 730 box counts, whatever the skeleton: 90 + 80 = 170 and 365. The animal's
    // place is 80 right of and 30 below a centre at (165, 195).
    const Case cases[] = {
        // The fixture's mouth bone is at (10, 580) on the skeleton, which stands at (90, 0).
        {"person: the mouth bone, 80 to the right", "quenna", Vec2(180, 580)},
        {"person without a mouth bone: the centre", "mouthless", Vec2(170, 365)},
        {"animal: the centre, 80 right and 30 down", "fox", Vec2(245, 165)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model* model = make(c.model);
        ASSERT_NE(model, nullptr);
        model->setClickAnimationNames(1, "a");
        model->setClickAnimationEnable(true, 0);
        model->clickParticleFile = "particles/love.plist";
        frame();
        tap(Vec2(400, 100));
        // Looked at straight after the tap, as the emitter is short-lived.
        ASSERT_EQ(particlesIn(model), 1);
        for (Node* child : model->getChildren()) {
            auto* particle = dynamic_cast<engine::ParticleSystem*>(child);
            if (!particle) continue;
            EXPECT_NEAR(particle->getPosition().x, c.place.x, 0.01f);
            EXPECT_NEAR(particle->getPosition().y, c.place.y, 0.01f);
            EXPECT_EQ(particle->getLocalZOrder(), 200);
            EXPECT_EQ(particle->getGlobalZOrder(), 5.0f);
        }
        model->removeFromParent();
    }

    // A file name of five characters or fewer means no particle.
    Model* model = make("quenna");
    model->setClickAnimationNames(1, "a");
    model->setClickAnimationEnable(true, 0);
    model->clickParticleFile = "a.pl";
    frame();
    tap(Vec2(400, 100));
    // The reaction shows that the tap arrived, so the missing particle is due to the file name.
    EXPECT_STREQ(playing(model), "a");
    EXPECT_EQ(particlesIn(model), 0);
}

TEST_F(ModelAnimationTest, TapBouncesTheWishSpriteAlsoWhenTheBubbleIsClosed) {
    Model* model = make("fox");
    ASSERT_NE(model, nullptr);
    KivSkeletonAnimation* bubble = model->getIdealBubble();
    ASSERT_NE(bubble, nullptr);
    Node* sprite = Node::create();
    // A plain node is enough to stand for the wish: the tap acts on the bubble's child.
    bubble->addChild(sprite);
    model->setClickAnimationNames(1, "a");
    model->setClickAnimationEnable(true, 0);
    frame();
    tap(Vec2(400, 100));
    EXPECT_NE(sprite->getActionByTag(32137), nullptr);  // the bounce
    // Breathing must not run beside the bounce; it is looked for again 0.7 s after the tap, when
    // the bounce is over.
    EXPECT_EQ(sprite->getActionByTag(Model::TAG_BREATH), nullptr);
    stepFor(0.6f + kSlack);
    EXPECT_NE(sprite->getActionByTag(Model::TAG_BREATH), nullptr);
}

// ---------------------------------------------------------------- touch test

TEST_F(ModelAnimationTest, TouchTestFollowsPlaceScaleTurnAndMirroringNotTheDrawing) {
    struct Case {
        const char* name;
        float scaleX, scaleY, rotation, parentScale;
        Vec2 at;
        bool inside;
    };
    // At half size the box is 365 high and ends at y 385, between the points 380 and 400. Turned
    // by 90 degrees, its height runs to the right from x 400 to 1130, so (700, 20) is inside and
    // (400, 300) is not. Under a parent at scale 2 the feet stand at (800, 40) and the box spans x
    // 620 to 980 and y 40 to 1500.
    const Case cases[] = {
        {"lower edge", 1, 1, 0, 1, Vec2(400, 21), true},
        {"below the feet", 1, 1, 0, 1, Vec2(400, 19), false},
        {"left of the box", 1, 1, 0, 1, Vec2(309, 300), false},
        {"right edge", 1, 1, 0, 1, Vec2(489, 300), true},
        {"top", 1, 1, 0, 1, Vec2(400, 749), true},
        {"above", 1, 1, 0, 1, Vec2(400, 751), false},
        {"mirrored", -1, 1, 0, 1, Vec2(480, 300), true},
        {"half size: above", 0.5f, 0.5f, 0, 1, Vec2(400, 400), false},
        {"half size: inside", 0.5f, 0.5f, 0, 1, Vec2(400, 380), true},
        {"turned 90 degrees: to the right", 1, 1, 90, 1, Vec2(700, 20), true},
        {"turned 90 degrees: not above", 1, 1, 90, 1, Vec2(400, 300), false},
        {"parent at twice the size", 1, 1, 0, 2, Vec2(880, 1400), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* parent = Node::create();
        parent->setScale(c.parentScale);
        scene()->addChild(parent);
        Model* model = Model::create(nullptr, "quenna", false, false);
        ASSERT_NE(model, nullptr);
        model->setPosition(kModelAt);
        model->setScaleX(c.scaleX);
        model->setScaleY(c.scaleY);
        model->setRotation(c.rotation);
        parent->addChild(model);
        engine::Touch touch;
        touch.setTouchInfo(0, c.at, c.at);
        // Asked directly, with no frame stepped after the placing, so the answer has to come from
        // the current transforms.
        EXPECT_EQ(model->containsTouchLocation(&touch), c.inside);
        parent->removeFromParent();
    }
}

TEST_F(ModelAnimationTest, SecondFingerCanBeRefusedByTheCallback) {
    struct Case {
        const char* name;
        bool hasCallback;
        bool answer;
        bool zooms;
    };
    const Case cases[] = {
        {"no callback: the base's gesture", false, false, true},
        {"callback accepts", true, true, true},
        {"callback refuses", true, false, false},
    };
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model* model = make("quenna");
        ASSERT_NE(model, nullptr);
        model->setZoomAble(true, false);
        int asked = 0;
        Vec2 askedAt;
        if (c.hasCallback) {
            // Captures this round's locals by reference, so it must not be called after the round;
            // the touches end and the model leaves the scene before that.
            model->multiTouchAbleCallback = [&](Model* m, KivTouchEvent* event) {
                ++asked;
                if (event->touch) askedAt = event->touch->getLocation();
                EXPECT_EQ(m, model);
                EXPECT_EQ(event->base, nullptr);
                return c.answer;
            };
        }
        // New numbers for each case, so no finger is taken for one from the case before.
        const int first = id++, second = id++;
        touchBegin(first, Vec2(380, 300));
        touchBegin(second, Vec2(420, 300));
        // The fingers spread from 40 to 80 and then 120 apart, which enlarges the character if the
        // gesture is allowed.
        touchMove(second, Vec2(460, 300));
        touchMove(second, Vec2(500, 300));
        EXPECT_EQ(model->getScaleX() > 1.0f, c.zooms);
        // Two moves but one question: the callback decides when the second finger lands, and is
        // not asked about the first.
        EXPECT_EQ(asked, c.hasCallback ? 1 : 0);
        if (c.hasCallback) {
            EXPECT_EQ(askedAt, Vec2(420, 300));  // the second finger
        }
        touchEnd(second, Vec2(500, 300));
        touchEnd(first, Vec2(380, 300));
        model->removeFromParent();
    }
}

}  // namespace
