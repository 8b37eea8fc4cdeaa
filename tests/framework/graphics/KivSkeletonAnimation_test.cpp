/*
 * Tests a skeleton animation node against a small fixture skeleton whose bones, pictures and
 * timings are simple enough to work out by hand. Nodes made from a file share data through a
 * cache, while other ways of creating them own their data or hold only the engine's. The tests
 * follow that ownership through reference counts and by draining the autorelease pool, and they
 * move time on with step() before reading bones, slots and bound nodes. Bone and slot positions
 * count the root bone's position twice, so expected values often contain the root's offset or
 * height doubled.
 */
#include <gtest/gtest.h>

#include <string>

#include "EngineTest.h"
#include "GraphicsTestSupport.h"
#include "engine/2d/LayerColor.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/AnimationStateData.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Bone.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/Slot.h"
#include "engine/skeleton/Timeline.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/graphics/KivSkeletonData.h"
#include "framework/graphics/KivSkeletonDataCache.h"

using namespace graphicstest;
using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

constexpr float kEps = 1e-3f;

// Copies both arguments into locals first, so an expression with a call in it runs once. The
// do-while makes the macro a single statement that works under an unbraced if.
#define EXPECT_VEC2_NEAR(a, b)              \
    do {                                    \
        const Vec2 va_ = (a), vb_ = (b);    \
        EXPECT_NEAR(va_.x, vb_.x, kEps);    \
        EXPECT_NEAR(va_.y, vb_.y, kEps);    \
    } while (0)

#define EXPECT_RECT_NEAR(a, b)                              \
    do {                                                    \
        const Rect ra_ = (a), rb_ = (b);                    \
        EXPECT_NEAR(ra_.origin.x, rb_.origin.x, kEps);      \
        EXPECT_NEAR(ra_.origin.y, rb_.origin.y, kEps);      \
        EXPECT_NEAR(ra_.size.width, rb_.size.width, kEps);  \
        EXPECT_NEAR(ra_.size.height, rb_.size.height, kEps); \
    } while (0)

// Fixture skeleton "kivhero": bone "root" at (10, 0), "arm" 20 to its right (world (30, 0)),
// "hat" 50 above the root turned 30 degrees and scaled (2, 0.5). Slots "body" (40 x 40 region
// centred 20 above the root), "hand" (10 x 10 region turned 90 degrees at (4, 2) on the arm),
// "cap" (the hand picture on the hat, alpha 0x80) and "empty". Animations "idle" (1 s),
// "wave" (0.5 s, events) and "jump" (2 s, the root rises 100).
class KivSkeletonAnimationTest : public enginetest::EngineTest {
protected:
    // The cache is shared by the whole process. Emptying it here and again in TearDown lets the
    // tests expect exact reference counts and a fresh load.
    void SetUp() override {
        EngineTest::SetUp();
        KivSkeletonDataCache::getInstance()->removeAllSkeletonData();
        json = fixture("kivhero.json");
        atlas = fixture("kivhero.atlas");
    }
    void TearDown() override {
        KivSkeletonDataCache::getInstance()->removeAllSkeletonData();
        EngineTest::TearDown();
    }

    // Takes the path without an extension and goes through the cache, so two heroes in one test
    // share their data. Nothing retains the node: it goes when the pool is drained, unless a
    // parent or the test holds it.
    KivSkeletonAnimation* hero() {
        KivSkeletonAnimation* node = KivSkeletonAnimation::createWithFile(fixture("kivhero").c_str());
        EXPECT_NE(node, nullptr);
        return node;
    }
    // A hero added to the running scene at `position`.
    KivSkeletonAnimation* heroInScene(const Vec2& position = Vec2(100, 200)) {
        KivSkeletonAnimation* node = hero();
        node->setPosition(position);
        scene()->addChild(node);
        return node;
    }
    // Drops the references the pool still holds, which destroys nodes that have neither a parent
    // nor a retain.
    static void drainPool() { engine::AutoreleasePool::getInstance()->clear(); }

    std::string json, atlas;
};

// ---- shared data and the cache ----

TEST_F(KivSkeletonAnimationTest, NodesShareCachedDataAndReleaseIt) {
    KivSkeletonAnimation* a = hero();
    KivSkeletonAnimation* b = hero();
    ASSERT_TRUE(a && b);
    KivSkeletonData* data = a->getKivSkeletonData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(b->getKivSkeletonData(), data);
    EXPECT_EQ(KivSkeletonDataCache::getInstance()->getSkeletonData(json.c_str()), data);
    // One reference for each of the two nodes and one for the cache.
    EXPECT_EQ(data->getReferenceCount(), 3u);
    EXPECT_FALSE(a->isOwnsSkeletonData());
    EXPECT_EQ(KivBase::nodeKivInstanceType(a), KivBase::KIV_TYPE_SKELETON);
    EXPECT_EQ(KivBase::convertToKivBase(a), static_cast<KivBase*>(a));
    EXPECT_STREQ(a->getSkeletonDataFile(), "");  // the file-based creation records no paths

    // Keeps `a` through the drain below, so that only `b` is destroyed and the count falls from 3
    // to 2.
    a->retain();
    drainPool();  // b goes
    EXPECT_EQ(data->getReferenceCount(), 2u);
    // The data is still in use by `a`, so this must leave it in the cache. The second call, after
    // `a` is gone and only the cache's reference is left, removes it.
    KivSkeletonDataCache::getInstance()->removeUnusedSkeletonData();
    EXPECT_EQ(KivSkeletonDataCache::getInstance()->getSkeletonData(json.c_str()), data);

    a->release();
    EXPECT_EQ(data->getReferenceCount(), 1u);
    KivSkeletonDataCache::getInstance()->removeUnusedSkeletonData();
    EXPECT_EQ(KivSkeletonDataCache::getInstance()->getSkeletonData(json.c_str()), nullptr);
}

TEST_F(KivSkeletonAnimationTest, DroppedCacheEntryLeavesNodeWorking) {
    KivSkeletonAnimation* node = heroInScene();
    KivSkeletonData* data = node->getKivSkeletonData();
    KivSkeletonDataCache::getInstance()->removeSkeletonData(json.c_str());
    // The node's own reference is all that is left, and the animation below has to run on it.
    EXPECT_EQ(data->getReferenceCount(), 1u);
    ASSERT_NE(node->playAnimation("jump", false, 0), nullptr);
    step(1.0f);
    EXPECT_NEAR(node->getBonePosition("root").y, 100.0f, 1.0f);  // root world y 50, doubled

    KivSkeletonAnimation* fresh = hero();
    ASSERT_NE(fresh, nullptr);
    // The old data is still held by `node`, so its address cannot have been used again; a
    // different pointer proves a new load.
    EXPECT_NE(fresh->getKivSkeletonData(), data);
}

TEST_F(KivSkeletonAnimationTest, MissingFilesGiveNullAndALogLine) {
    EXPECT_EQ(KivSkeletonAnimation::createWithFile(fixture("missing").c_str()), nullptr);
    EXPECT_EQ(kivLogLinesWith(fixture("missing.json")), 1);
    // A bare nullptr would fit more than one overload, so the casts choose which one is tested.
    EXPECT_EQ(KivSkeletonAnimation::createWithData(static_cast<KivSkeletonData*>(nullptr)), nullptr);
    EXPECT_EQ(KivSkeletonAnimation::createWithData(static_cast<engine::skeleton::SkeletonData*>(nullptr)), nullptr);
    EXPECT_EQ(KivSkeletonAnimation::createWithFile(json.c_str(), static_cast<engine::skeleton::Atlas*>(nullptr), 1),
              nullptr);
}

TEST_F(KivSkeletonAnimationTest, FileConstructorOwnsAndRecordsPaths) {
    // Made with new and not through a create function, so the test holds the reference and ends it
    // with release(). This way of creation bypasses the cache: the node owns its data, has no
    // KivSkeletonData and remembers both paths, which clone() relies on.
    auto* node = new KivSkeletonAnimation(json.c_str(), atlas.c_str(), 1.0f);
    EXPECT_TRUE(node->isOwnsSkeletonData());
    EXPECT_EQ(node->getKivSkeletonData(), nullptr);
    EXPECT_EQ(node->getSkeletonDataFile(), json);
    EXPECT_EQ(node->getAtlasFile(), atlas);
    EXPECT_NE(node->getAnimation("wave"), nullptr);
    EXPECT_TRUE(node->isCascadeOpacityEnabled());
    EXPECT_TRUE(node->isCascadeColorEnabled());
    node->release();

    // A failed file leaves an empty node whose calls are harmless.
    auto* empty = new KivSkeletonAnimation(fixture("missing.json").c_str(), atlas.c_str(), 1.0f);
    // Each call gives its neutral answer: null for a started animation, zero for a position, 255
    // for an opacity, false for a binding and true for completion.
    EXPECT_EQ(empty->playAnimation("wave", false, 0), nullptr);
    EXPECT_EQ(empty->addAnimation("wave", false, 0, 0), nullptr);
    EXPECT_VEC2_NEAR(empty->getBonePosition("arm"), Vec2::ZERO);
    EXPECT_EQ(empty->getSlotOpacity("body"), 255);
    EXPECT_FALSE(empty->bindNodeToBone(Node::create(), "arm"));
    EXPECT_TRUE(empty->isSkeletonAniCompleted(0));
    empty->update(0.1f);
    empty->release();
}

// ---- animations ----

TEST_F(KivSkeletonAnimationTest, PlayRecordsStartedNamesPerTrack) {
    KivSkeletonAnimation* node = heroInScene();
    EXPECT_STREQ(node->getAnimationName(0), "");
    EXPECT_EQ(node->playAnimation("nope", true, 0), nullptr);
    EXPECT_STREQ(node->getAnimationName(0), "");

    ASSERT_NE(node->playAnimation("wave", false, 0), nullptr);
    ASSERT_NE(node->playAnimation("idle", true, 2), nullptr);
    EXPECT_STREQ(node->getAnimationName(0), "wave");
    EXPECT_STREQ(node->getAnimationName(2), "idle");
    EXPECT_STREQ(node->getAnimationName(1), "");
    EXPECT_STREQ(node->getPlayingAnimationName(0), "wave");

    node->stopAnimation(0);
    EXPECT_STREQ(node->getAnimationName(0), "wave");
    EXPECT_STREQ(node->getPlayingAnimationName(0), "");
    node->stopAllAnimation();
    EXPECT_STREQ(node->getPlayingAnimationName(2), "");
    EXPECT_STREQ(node->getAnimationName(2), "idle");
}

TEST_F(KivSkeletonAnimationTest, QueuedAnimationStartsAfterTheCurrentOne) {
    KivSkeletonAnimation* node = heroInScene();
    ASSERT_NE(node->playAnimation("wave", false, 0), nullptr);
    // The delay of 0.5 s counts from the start of "wave", not from its end. At 0.25 s "wave" still
    // runs and at 0.75 s "jump" does; counted from the end of "wave" it would start only at 1.0 s.
    ASSERT_NE(node->addAnimation("jump", true, 0, 0.5f), nullptr);
    EXPECT_EQ(node->addAnimation("nope", true, 0, 0.0f), nullptr);
    step(0.25f);
    EXPECT_STREQ(node->getPlayingAnimationName(0), "wave");
    step(0.5f);
    EXPECT_STREQ(node->getPlayingAnimationName(0), "jump");
    // The recorded name changes when the queued animation starts, though no play call was made at
    // that moment.
    EXPECT_STREQ(node->getAnimationName(0), "jump");
    EXPECT_TRUE(node->isAnimationLoop(0));
}

TEST_F(KivSkeletonAnimationTest, LoopFlagAndCompletion) {
    KivSkeletonAnimation* node = heroInScene();
    // A track with nothing on it counts as completed but not as looping. Track numbers that are
    // negative or were never used also answer false instead of reading past the tracks.
    EXPECT_TRUE(node->isSkeletonAniCompleted(0));  // empty track
    EXPECT_FALSE(node->isAnimationLoop(0));
    EXPECT_FALSE(node->isAnimationLoop(-1));
    EXPECT_FALSE(node->isAnimationLoop(7));

    node->playAnimation("idle", true, 0);
    node->playAnimation("wave", false, 1);
    EXPECT_TRUE(node->isAnimationLoop(0));
    EXPECT_FALSE(node->isAnimationLoop(1));
    step(0.5f);
    EXPECT_FALSE(node->isSkeletonAniCompleted(0));
    // Brings the total to 1.05 s, just past the 1 s of "idle".
    step(0.55f);
    EXPECT_TRUE(node->isSkeletonAniCompleted(0));  // a loop counts once one duration has passed
    EXPECT_STREQ(node->getPlayingAnimationName(0), "idle");
}

// Playing in reverse starts 0.01 s before the end with a time scale of -1, so "jump" begins at
// 1.99 s. The root rises 50 per second, which puts it at 99.5 there and at 49.5 one second later;
// getBonePosition() returns twice that.
TEST_F(KivSkeletonAnimationTest, ReversePlaysBackwardsUntilTheNextPlay) {
    KivSkeletonAnimation* node = heroInScene();
    auto* entry = node->playAnimationReverse("jump", false);
    ASSERT_NE(entry, nullptr);
    EXPECT_FLOAT_EQ(node->getTimeScale(), -1.0f);
    EXPECT_NEAR(entry->getTime(), 1.99f, kEps);
    // Read before any step, so the call itself has to put the bones into the starting pose.
    EXPECT_NEAR(node->getBonePosition("root").y, 2 * 99.5f, 0.1f);
    step(1.0f);
    EXPECT_NEAR(node->getBonePosition("root").y, 2 * 49.5f, 1.0f);  // one second back

    EXPECT_EQ(node->playAnimationReverse("nope", false), nullptr);
    // A forward play sets the time scale back to 1. With -1 left over, the height after 0.5 s
    // would not be 25.
    ASSERT_NE(node->playAnimation("jump", false, 0), nullptr);
    EXPECT_FLOAT_EQ(node->getTimeScale(), 1.0f);
    step(0.5f);
    EXPECT_NEAR(node->getBonePosition("root").y, 2 * 25.0f, 1.0f);

    auto* looped = node->playAnimationReverse("idle", true);
    ASSERT_NE(looped, nullptr);
    // A looped reverse starts close to 10000 s, not at the end of one round. Time runs down from
    // there, which leaves the 1 s loop thousands of rounds before it reaches zero.
    EXPECT_NEAR(looped->getTime(), 10000.0f - 0.01f, 0.5f);
}

TEST_F(KivSkeletonAnimationTest, PauseResumeAndSeek) {
    KivSkeletonAnimation* node = heroInScene();
    auto* entry = node->playAnimation("jump", false, 0);
    ASSERT_NE(entry, nullptr);
    node->pauseAllAnimation();
    step(0.5f);
    EXPECT_NEAR(entry->getTime(), 0.0f, kEps);
    // The resumed speed is 2, so the next half second moves the entry by a full second.
    node->resumeAllAnimation(2.0f);
    step(0.5f);
    EXPECT_NEAR(entry->getTime(), 1.0f, 0.02f);

    // Pausing one entry keeps its time, here 1.0, and resuming it alone sets its own speed back to
    // 1.
    node->pauseAnimation(entry);
    step(0.5f);
    EXPECT_NEAR(entry->getTime(), 1.0f, 0.02f);
    node->resumeAnimation(entry, 1.0f);
    node->seekAnimation(entry, 1.5f);
    // A zero step applies the sought time to the bones without moving it on: 1.5 s gives a height
    // of 75, doubled to 150.
    node->update(0);
    EXPECT_NEAR(node->getBonePosition("root").y, 2 * 75.0f, 0.1f);
    // Null entries are ignored.
    node->pauseAnimation(nullptr);
    node->resumeAnimation(nullptr, 1.0f);
    node->seekAnimation(nullptr, 1.0f);
}

TEST_F(KivSkeletonAnimationTest, MixOfThreeNamesSetsSixPairs) {
    KivSkeletonAnimation* node = hero();
    const char* names[] = {"idle", "wave", "jump"};
    // Three names make 3 * 2 = 6 ordered pairs. Both directions are set, and an animation mixed
    // with itself keeps 0.
    node->setAnimationMix(names, 3, 0.2f, 0);
    int set = 0;
    for (const char* from : names) {
        for (const char* to : names) {
            const float mix = node->getStateData()->getMix(from, to);
            if (std::string(from) == to) {
                EXPECT_FLOAT_EQ(mix, 0.0f);
            } else {
                EXPECT_FLOAT_EQ(mix, 0.2f);
                ++set;
            }
        }
    }
    EXPECT_EQ(set, 6);
    // The single-pair form sets one direction only, so "wave" to "idle" keeps the 0.2 from before.
    node->setAnimationMix("idle", "wave", 0.7f, 99);
    EXPECT_FLOAT_EQ(node->getStateData()->getMix("idle", "wave"), 0.7f);
    EXPECT_FLOAT_EQ(node->getStateData()->getMix("wave", "idle"), 0.2f);
}

TEST_F(KivSkeletonAnimationTest, LookupsAndEventTimes) {
    KivSkeletonAnimation* node = hero();
    ASSERT_NE(node->getAnimation("wave"), nullptr);
    EXPECT_FLOAT_EQ(node->getAnimation("wave")->getDuration(), 0.5f);
    EXPECT_EQ(node->getAnimation("nope"), nullptr);
    EXPECT_NE(node->getEvent("hit"), nullptr);
    EXPECT_EQ(node->getEvent("nope"), nullptr);

    // The place of the event timeline depends on the data file, so it is searched for instead of
    // being written down. Any other index then serves as a timeline that holds no events.
    int eventTimeline = -1;
    const auto& timelines = node->getAnimation("wave")->getTimelines();
    for (size_t i = 0; i < timelines.size(); ++i) {
        if (timelines[i]->getType() == engine::skeleton::TimelineType::Event) eventTimeline = static_cast<int>(i);
    }
    ASSERT_GE(eventTimeline, 0);
    const int otherTimeline = eventTimeline == 0 ? 1 : 0;

    struct Case {
        const char* animation;
        const char* event;
        const char* string;
        int timeline;
        float expected;
    } cases[] = {
        {"wave", "hit", nullptr, -1, 0.25f},
        {"wave", "hit", "right", -1, 0.4f},
        {"wave", "hit", "left", eventTimeline, 0.25f},
        {"wave", "hit", "nope", -1, -1.0f},
        {"wave", "step", nullptr, -1, 0.1f},
        {"wave", "step", "anything", -1, -1.0f},  // that key has no string of its own
        {"wave", "hit", nullptr, otherTimeline, -1.0f},
        {"wave", "hit", nullptr, 99, -1.0f},
        {"wave", "hit", nullptr, -2, -1.0f},
        {"jump", "hit", nullptr, -1, 1.5f},
        {"nope", "hit", nullptr, -1, -1.0f},
        {"wave", "nope", nullptr, -1, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.animation) + "/" + c.event + "/" + (c.string ? c.string : "-") + "/" +
                     std::to_string(c.timeline));
        EXPECT_FLOAT_EQ(node->getAnimationEventTime(c.animation, c.event, c.string, c.timeline), c.expected);
    }
}

// ---- slots ----

TEST_F(KivSkeletonAnimationTest, SlotOpacity) {
    KivSkeletonAnimation* node = hero();
    EXPECT_EQ(node->getSlotOpacity("body"), 255);
    EXPECT_EQ(node->getSlotOpacity("cap"), 128);
    node->setSlotOpacity("body", 51);
    // Opacity is stored as a fraction of 255: 51 / 255 = 0.2. The slot "cap" starts from 0x80 in
    // the data, which reads back as 128.
    EXPECT_NEAR(node->findSlot("body")->color.a, 0.2f, 1e-6f);
    EXPECT_EQ(node->getSlotOpacity("body"), 51);
    // An unknown slot is ignored when set and reads as 255, the same as a fully opaque one.
    node->setSlotOpacity("nope", 10);
    EXPECT_EQ(node->getSlotOpacity("nope"), 255);
}

TEST_F(KivSkeletonAnimationTest, SlotFadeRunsOnFrameTimeAndEndsExactly) {
    KivSkeletonAnimation* node = heroInScene();
    node->pauseAllAnimation();  // fades do not follow the node's time scale
    node->slotFadeOut("body", 0.5f);
    node->update(0.0f);  // a zero step does not advance it
    EXPECT_EQ(node->getSlotOpacity("body"), 255);
    step(0.25f);
    EXPECT_NEAR(node->findSlot("body")->color.a, 0.5f, 0.01f);
    step(0.25f);
    // Compared exactly and not nearly: the last step of a fade has to write the target itself, so
    // that no rounding rest stays visible.
    EXPECT_EQ(node->findSlot("body")->color.a, 0.0f);
    // Finished and removed: a new opacity stays.
    node->setSlotOpacity("body", 100);
    step(0.1f);
    EXPECT_EQ(node->getSlotOpacity("body"), 100);

    node->slotFadeIn("body", 0.5f);
    // One second is twice the fade's length, so the alpha has to stop at 1 and not run past it.
    step(1.0f);
    EXPECT_EQ(node->findSlot("body")->color.a, 1.0f);
}

TEST_F(KivSkeletonAnimationTest, SlotFadeStartRules) {
    KivSkeletonAnimation* node = heroInScene();
    struct Case {
        const char* name;
        float seconds;
        uint8_t opacity;
    } noFade[] = {
        {"zero duration", 0.0f, 0},
        {"negative duration", -1.0f, 0},
        {"already there", 0.5f, 255},
    };
    for (const Case& c : noFade) {
        SCOPED_TRACE(c.name);
        node->setSlotOpacity("body", 255);
        node->slotFadeTo("body", c.seconds, c.opacity);
        // Setting 200 after the call covers up whatever slotFadeTo() did to the opacity at once.
        // The case checks only that nothing goes on changing it.
        node->setSlotOpacity("body", 200);  // a running fade would move this
        step(0.25f);
        EXPECT_EQ(node->getSlotOpacity("body"), 200);
    }
    node->slotFadeTo("nope", 1.0f, 0);  // ignored

    // A second fade of one slot replaces the first.
    node->setSlotOpacity("body", 255);
    // If this fade kept running beside the next one, the slot would be pulled towards 0 and could
    // not end at 204.
    node->slotFadeTo("body", 0.5f, 0);
    node->slotFadeTo("body", 1.0f, 255 - 51);  // from 1.0 to 0.8 in 1 s
    step(1.0f);
    EXPECT_EQ(node->getSlotOpacity("body"), 255 - 51);

    // Stopping keeps the alpha where it is; clearing stops all.
    node->slotFadeTo("body", 1.0f, 0);
    node->slotFadeTo("cap", 1.0f, 0);
    // Halfway through, "body" is near 102 on its way from 204, and "cap" near 64 on its way from
    // 128. Stopping the first must not disturb the second, which is why "cap" is checked again
    // after the next step.
    step(0.5f);
    node->stopSlotFadeTo("body");
    const uint8_t stopped = node->getSlotOpacity("body");
    EXPECT_LT(stopped, 204);
    EXPECT_GT(stopped, 0);
    step(0.25f);
    EXPECT_EQ(node->getSlotOpacity("body"), stopped);
    EXPECT_LT(node->getSlotOpacity("cap"), 128);
    node->clearSlotFadeTo();
    const uint8_t cap = node->getSlotOpacity("cap");
    step(0.25f);
    EXPECT_EQ(node->getSlotOpacity("cap"), cap);
}

// ---- geometry ----

TEST_F(KivSkeletonAnimationTest, BoneAndSlotPositionsAddTheRootBone) {
    KivSkeletonAnimation* node = heroInScene(Vec2(100, 200));
    // The arm's world position is (30, 0) and the root's (10, 0) is added on top, giving (40, 0).
    // In the scene that becomes (100 + 40, 200).
    EXPECT_VEC2_NEAR(node->getBonePosition("arm"), Vec2(40, 0));
    EXPECT_VEC2_NEAR(node->getBonePosition(node->findBone("arm")), Vec2(40, 0));
    EXPECT_VEC2_NEAR(node->getBoneWorldPosition("arm"), Vec2(140, 200));
    EXPECT_VEC2_NEAR(node->getSlotPosition("hand"), Vec2(40, 0));
    EXPECT_VEC2_NEAR(node->getSlotWorldPosition("hand"), Vec2(140, 200));
    node->setScale(2.0f);
    // The node's scale applies to the sum: 100 + 2 * 40 = 180.
    EXPECT_VEC2_NEAR(node->getBoneWorldPosition("arm"), Vec2(180, 200));

    // The cast gives both elements of the list the same type; without it the list's type could not
    // be deduced. A null name is treated like an unknown one.
    for (const char* missing : {"nope", static_cast<const char*>(nullptr)}) {
        EXPECT_VEC2_NEAR(node->getBonePosition(missing), Vec2::ZERO);
        EXPECT_VEC2_NEAR(node->getBoneWorldPosition(missing), Vec2::ZERO);
        EXPECT_VEC2_NEAR(node->getSlotPosition(missing), Vec2::ZERO);
        EXPECT_VEC2_NEAR(node->getSlotWorldPosition(missing), Vec2::ZERO);
    }
}

TEST_F(KivSkeletonAnimationTest, SlotAnchorAndInfo) {
    KivSkeletonAnimation* node = hero();
    node->setPosition(Vec2(100, 200));
    // The anchor is the point of the picture that lies on the bone, as a fraction of its size.
    // "body" is 40 px high and centred 20 above the root, so the bone sits in the middle of its
    // lower edge.
    EXPECT_VEC2_NEAR(node->getSlotAnchorPoint("body"), Vec2(0.5f, 0.0f));
    Vec2 anchor;
    ASSERT_TRUE(node->getSlotAnchorPoint("hand", anchor));
    // The bone lies at (-4, -2) from the picture's centre. Turned back by the picture's 90 degrees
    // that is (-2, 4), and divided by the size of 10 and added to 0.5 it gives (0.3, 0.9).
    EXPECT_VEC2_NEAR(anchor, Vec2(0.3f, 0.9f));

    Vec2 position;
    Size size;
    float rotation = -1;
    ASSERT_TRUE(node->getSlotInfo("hand", anchor, position, size, rotation));
    EXPECT_VEC2_NEAR(anchor, Vec2(0.3f, 0.9f));
    EXPECT_VEC2_NEAR(position, Vec2(140, 200));
    EXPECT_FLOAT_EQ(size.width, 10);
    // The rotation is that of the bone alone. The picture's own 90 degrees are not in it, as they
    // already went into the anchor; "cap" reports the 30 degrees of its bone.
    EXPECT_FLOAT_EQ(rotation, 0);
    ASSERT_TRUE(node->getSlotInfo("cap", anchor, position, size, rotation));
    EXPECT_FLOAT_EQ(rotation, 30);

    // No slot, or a slot showing nothing: false and zero.
    EXPECT_FALSE(node->getSlotInfo("nope", anchor, position, size, rotation));
    EXPECT_FALSE(node->getSlotInfo("empty", anchor, position, size, rotation));
    EXPECT_FALSE(node->getSlotAnchorPoint("empty", anchor));
    EXPECT_VEC2_NEAR(node->getSlotAnchorPoint("nope"), Vec2::ZERO);
}

// Positions add the root bone, so without one they have no base: even the existing bone "base"
// gives zero, and bindings are refused. Playing and stepping at the end show that the node still
// updates.
TEST_F(KivSkeletonAnimationTest, SkeletonWithoutRootGivesZeroValues) {
    KivSkeletonAnimation* node =
        KivSkeletonAnimation::createWithFile(fixture("noroot.json").c_str(), atlas.c_str(), 1.0f);
    ASSERT_NE(node, nullptr);
    scene()->addChild(node);
    Vec2 anchor, position;
    Size size;
    float rotation = 0;
    EXPECT_VEC2_NEAR(node->getBonePosition("base"), Vec2::ZERO);
    EXPECT_VEC2_NEAR(node->getBoneWorldPosition("base"), Vec2::ZERO);
    EXPECT_VEC2_NEAR(node->getSlotWorldPosition("body"), Vec2::ZERO);
    EXPECT_FALSE(node->getSlotInfo("body", anchor, position, size, rotation));
    Node* follower = Node::create();
    scene()->addChild(follower);
    EXPECT_FALSE(node->bindNodeToBone(follower, "base"));
    EXPECT_FALSE(node->bindNodeToSlotAttachment(follower, "body", false, false, Vec2::ZERO, 0, 1));
    node->playAnimation("idle", true, 0);
    step(0.1f);
}

TEST_F(KivSkeletonAnimationTest, BoundingBoxesFollowScaleAndRotation) {
    KivSkeletonAnimation* node = hero();
    scene()->addChild(node);
    // The picture on "hat" would widen the pose box, so it is taken off. The two pictures left
    // span -10 to 39 in x and -3 to 40 in y, which is 49 x 43.
    node->setAttachment("cap", "");  // leaves "body" (-10..30, 0..40) and "hand" (29..39, -3..7)
    node->update(0);
    const Rect pose(-10, -3, 49, 43);
    EXPECT_RECT_NEAR(node->getPoseBounds(), pose);

    struct Case {
        const char* name;
        float sx, sy;
        Rect box;
    } cases[] = {
        {"plain", 1, 1, Rect(90, 47, 49, 43)},
        {"doubled", 2, 2, Rect(80, 44, 98, 86)},
        {"mirrored x", -1, 1, Rect(61, 47, 49, 43)},
        {"mirrored y, halved", 1, -0.5f, Rect(90, 30, 49, 21.5f)},
    };
    node->setPosition(100, 50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node->setScale(c.sx, c.sy);
        EXPECT_RECT_NEAR(node->getBoundingBox(), c.box);
        EXPECT_RECT_NEAR(node->getSpContentRectInNode(), pose);
        EXPECT_RECT_NEAR(node->getContentRectInNode(), pose);
        EXPECT_FLOAT_EQ(node->getContentScaleSize().width, c.box.size.width);
        EXPECT_RECT_NEAR(node->getContentRectInWorld(), c.box);  // the scene is the world
    }
    // The pose box must not be worked out by dividing a scaled box by the scale, which is zero
    // here.
    node->setScale(0.0f);
    EXPECT_RECT_NEAR(node->getSpContentRectInNode(), pose);

    // Turned a quarter clockwise: (x, y) goes to (100 + y, 50 - x).
    node->setScale(1.0f);
    node->setRotation(90);
    // With y from -3 to 40 the box covers 97 to 140 in x, and with x from -10 to 39 it covers 11
    // to 60 in y, so width and height change places.
    EXPECT_RECT_NEAR(node->getBoundingBox(), Rect(97, 11, 43, 49));

    // Inside a moved and scaled parent; without a parent the world box is zero.
    node->setRotation(0);
    Node* parent = Node::create();
    parent->setPosition(10, 20);
    parent->setScale(2.0f);
    scene()->addChild(parent);
    // Removing the node drops its parent's reference, and this one keeps it alive between the two
    // parents and until the final release().
    node->retain();
    node->removeFromParent();
    parent->addChild(node);
    // The plain box starts at (90, 47) in the parent, which gives 10 + 2 * 90 = 190 and 20 + 2 *
    // 47 = 114 in the world, with the size doubled.
    EXPECT_RECT_NEAR(node->getContentRectInWorld(), Rect(190, 114, 98, 86));
    node->removeFromParent();
    EXPECT_RECT_NEAR(node->getContentRectInWorld(), Rect::ZERO);
    node->release();
}

TEST_F(KivSkeletonAnimationTest, TouchesHitThePoseOrTheTouchSize) {
    KivSkeletonAnimation* node = hero();
    node->setAttachment("cap", "");
    node->setPosition(300, 300);
    int clicks = 0;
    node->setOnClick([&](Node* n, KivTouchEvent*) {
        EXPECT_EQ(n, node);
        ++clicks;
    });
    scene()->addChild(node);
    stepFrames(1);

    struct Tap {
        Vec2 at;
        int clicks;
    } poseTaps[] = {
        {Vec2(310, 320), 1},  // inside "body"
        {Vec2(335, 302), 1},  // inside "hand"
        {Vec2(250, 320), 0},
        {Vec2(310, 360), 0},
    };
    for (const Tap& t : poseTaps) {
        SCOPED_TRACE(std::to_string(t.at.x) + "," + std::to_string(t.at.y));
        clicks = 0;
        tap(t.at);
        stepFrames(1);
        EXPECT_EQ(clicks, t.clicks);
    }

    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Around the node's position this makes 200 to 400 by 250 to 350 in the scene. The tap at
    // (210, 260) misses both pictures, so only the touch size can explain its click.
    node->setTouchAbleSize(Size(200, 100));  // (-100, -50) to (100, 50) in node space
    EXPECT_RECT_NEAR(node->getCustomizeTouchRect(), Rect(-100, -50, 200, 100));
    Tap sizeTaps[] = {
        {Vec2(210, 260), 1},  // outside the pose, inside the size
        {Vec2(300, 360), 0},  // inside neither
    };
    for (const Tap& t : sizeTaps) {
        clicks = 0;
        tap(t.at);
        stepFrames(1);
        EXPECT_EQ(clicks, t.clicks);
    }
}

// ---- bound nodes ----

TEST_F(KivSkeletonAnimationTest, BoundNodeFollowsTheBoneUnderItsOwnParent) {
    KivSkeletonAnimation* node = heroInScene(Vec2(100, 200));
    Node* holder = Node::create();
    holder->setPosition(50, 50);
    scene()->addChild(holder);
    Node* follower = Node::create();
    holder->addChild(follower);

    EXPECT_FALSE(node->bindNodeToBone(follower, "nope"));
    ASSERT_TRUE(node->bindNodeToBone(follower, "arm", Vec2(5, 0)));
    stepFrames(1);
    // The arm is at (140, 200) and the offset adds 5 in x. The follower's parent sits at (50, 50),
    // so the position set on the follower is (95, 150).
    EXPECT_VEC2_NEAR(follower->getPosition(), Vec2(145 - 50, 200 - 50));

    node->playAnimation("jump", false, 0);
    step(1.0f);
    // After one second the root is 50 up and the arm rises with it. Adding the root's position
    // counts that height a second time, hence 100 above the node, less the parent's 50.
    EXPECT_NEAR(follower->getPositionY(), 200 + 100 - 50, 1.0f);

    // Without a parent it is not moved; back under a parent it follows again.
    follower->retain();
    follower->removeFromParent();
    // A position the skeleton would never give it, so any write by the skeleton shows.
    follower->setPosition(-1, -1);
    step(0.5f);
    EXPECT_VEC2_NEAR(follower->getPosition(), Vec2(-1, -1));
    // The scene takes its own reference first; only then may the test let go of the one that kept
    // the follower alive without a parent.
    scene()->addChild(follower);
    follower->release();
    stepFrames(1);
    EXPECT_NEAR(follower->getPositionX(), 145, kEps);
    // The animation has now run for 1.5 s, a height of 75 counted twice, so the follower is near
    // 350. The scene as parent has no offset to subtract, and the binding survived the time
    // without a parent.
    EXPECT_GT(follower->getPositionY(), 200 + 140);

    node->removeBindNode(follower);
    follower->setPosition(-1, -1);
    stepFrames(1);
    EXPECT_VEC2_NEAR(follower->getPosition(), Vec2(-1, -1));
}

TEST_F(KivSkeletonAnimationTest, BoundNodeFollowsRotationAndScale) {
    Node* holder = Node::create();
    holder->setRotation(10);
    holder->setScale(2.0f);
    scene()->addChild(holder);
    KivSkeletonAnimation* node = hero();
    holder->addChild(node);
    Node* parent = Node::create();
    parent->setRotation(5);
    parent->setScale(0.5f);
    scene()->addChild(parent);
    Node* follower = Node::create();
    parent->addChild(follower);

    // "hat" turns 30 degrees counter-clockwise and scales (2, 0.5).
    ASSERT_TRUE(node->bindNodeToBone(follower, "hat", Vec2::ZERO, true, 7.0f, true, 3.0f));
    stepFrames(1);
    // Nodes turn clockwise and bones counter-clockwise, so the bone's 30 counts as -30. To this
    // come the extra 7 and the 10 of the skeleton's parent, and the 5 of the follower's own parent
    // is taken away, which makes -18.
    EXPECT_NEAR(follower->getRotation(), -30 + 7 + 10 - 5, kEps);
    // The bone's scale of 2 is multiplied by the skeleton's parent scale, divided by the
    // follower's parent scale and multiplied by the extra factor: 2 * 2 / 0.5 * 3 = 24. In y the
    // bone's 0.5 leads to 6.
    EXPECT_NEAR(follower->getScaleX(), 2 * 2.0f / 0.5f * 3.0f, kEps);
    EXPECT_NEAR(follower->getScaleY(), 0.5f * 2.0f / 0.5f * 3.0f, kEps);
    // The position lands on the bone in world space.
    const Vec2 world = follower->getParent()->convertToWorldSpace(follower->getPosition());
    EXPECT_VEC2_NEAR(world, node->getBoneWorldPosition("hat"));
}

TEST_F(KivSkeletonAnimationTest, NodeBoundToSlotAttachmentFollowsThePicture) {
    KivSkeletonAnimation* node = heroInScene(Vec2(100, 200));
    Node* follower = Node::create();
    scene()->addChild(follower);

    EXPECT_FALSE(node->bindNodeToSlotAttachment(follower, "nope", false, false, Vec2::ZERO, 0, 1));
    // The slot exists but shows no picture, so there is nothing to follow and the binding is
    // refused.
    EXPECT_FALSE(node->bindNodeToSlotAttachment(follower, "empty", false, false, Vec2::ZERO, 0, 1));
    // An unknown attachment name falls back to the picture the slot shows.
    Node* other = Node::create();
    scene()->addChild(other);
    ASSERT_TRUE(node->bindNodeToSlotAttachment(other, "hand", "nope", false, false, Vec2::ZERO, 0, 1));
    // The picture sits at (4, 2) on the arm, turned 90 degrees.
    ASSERT_TRUE(node->bindNodeToSlotAttachment(follower, "hand", "hand", true, true, Vec2(1, 1), 0, 1));
    stepFrames(1);
    // The sum is the node, the root counted once more, the arm, the picture's place on the arm and
    // the offset. The offset of (1, 1) is added as it is: turned with the picture by 90 degrees it
    // would have taken 1 away from x.
    EXPECT_VEC2_NEAR(follower->getPosition(), Vec2(100 + 10 + 30 + 4 + 1, 200 + 2 + 1));
    // The picture's own 90 degrees count here, unlike in getSlotInfo(), with the sign changed for
    // the node's clockwise rotation.
    EXPECT_NEAR(follower->getRotation(), -90, kEps);
    EXPECT_VEC2_NEAR(other->getPosition(), Vec2(100 + 10 + 30 + 4, 200 + 2));
}

// The skeleton does not keep a bound node alive. Once the scene and the pool have let go of it,
// the next update has to notice that it is gone and skip it.
TEST_F(KivSkeletonAnimationTest, DestroyedBoundNodeIsDropped) {
    KivSkeletonAnimation* node = heroInScene();
    Node* follower = Node::create();
    scene()->addChild(follower);
    ASSERT_TRUE(node->bindNodeToBone(follower, "arm"));
    stepFrames(1);
    follower->removeFromParent();
    drainPool();  // the follower is destroyed without being unbound
    node->playAnimation("wave", true, 0);
    step(0.5f);  // no access to it (the sanitizer run checks)
    node->removeBindNode(follower);
}

// The skeleton is destroyed while a binding and a fade are still running. The frames after that
// show that neither is called again and that the follower stays in the scene.
TEST_F(KivSkeletonAnimationTest, DestroyingTheSkeletonLeavesBoundNodesAlone) {
    KivSkeletonAnimation* node = heroInScene();
    Node* follower = Node::create();
    scene()->addChild(follower);
    ASSERT_TRUE(node->bindNodeToBone(follower, "arm"));
    node->slotFadeOut("body", 1.0f);
    stepFrames(1);
    node->removeFromParent();
    drainPool();
    stepFrames(2);
    EXPECT_EQ(follower->getParent(), scene());
}

// ---- cloning ----

TEST_F(KivSkeletonAnimationTest, CloneSharesDataAndCopiesLooks) {
    KivSkeletonAnimation* node = hero();
    // Creation from a file records no paths, so one is set by hand to see that the clone copies
    // it.
    node->setSkeletonDataFile(fixture("kivhero").c_str());
    node->setPosition(12, 34);
    node->setOpacity(100);
    node->setColor(engine::Color3B(10, 20, 30));
    int clicks = 0;
    node->setOnClick([&](Node*, KivTouchEvent*) { ++clicks; });
    node->addChild(engine::LayerColor::create(), 3, 77);

    auto* copy = dynamic_cast<KivSkeletonAnimation*>(node->clone(true, true));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getKivSkeletonData(), node->getKivSkeletonData());
    // The cache, the original and the copy. The count is read before the second clone exists,
    // which would add one more.
    EXPECT_EQ(node->getKivSkeletonData()->getReferenceCount(), 3u);
    EXPECT_EQ(copy->getSkeletonDataFile(), std::string(fixture("kivhero")));
    EXPECT_VEC2_NEAR(copy->getPosition(), Vec2(12, 34));
    EXPECT_EQ(copy->getOpacity(), 100);
    EXPECT_EQ(copy->getColor(), engine::Color3B(10, 20, 30));
    EXPECT_TRUE(copy->isClickAble());
    EXPECT_NE(copy->getChildByTag(77), nullptr);

    // With both flags off, neither the click handler nor the child comes along, although the
    // original still has them.
    auto* plain = dynamic_cast<KivSkeletonAnimation*>(node->clone(false, false));
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->isClickAble());
    EXPECT_EQ(plain->getChildByTag(77), nullptr);
}

TEST_F(KivSkeletonAnimationTest, CloneOfAnOwningNodeGoesThroughTheCache) {
    auto* owner = new KivSkeletonAnimation(json.c_str(), atlas.c_str(), 1.0f);
    // The owner's data belongs to it alone, so the clone uses the recorded paths to load shared
    // data through the cache. That is why the owner can be released before the copy is looked at.
    auto* copy = dynamic_cast<KivSkeletonAnimation*>(owner->clone(false, false));
    owner->release();
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isOwnsSkeletonData());
    EXPECT_EQ(copy->getKivSkeletonData(), KivSkeletonDataCache::getInstance()->getSkeletonData(json.c_str()));
    EXPECT_EQ(copy->getAtlasFile(), atlas);

    // Owning, but with no paths to go back to: no clone.
    auto* atlasOnly = engine::skeleton::Atlas::createFromFile(atlas);
    ASSERT_NE(atlasOnly, nullptr);
    KivSkeletonAnimation* unnamed = KivSkeletonAnimation::createWithFile(json.c_str(), atlasOnly, 1.0f);
    // The node was created with this atlas and is still used below, so it cannot depend on the
    // test's reference.
    atlasOnly->release();
    ASSERT_NE(unnamed, nullptr);
    EXPECT_TRUE(unnamed->isOwnsSkeletonData());
    EXPECT_EQ(unnamed->clone(false, false), nullptr);
}

TEST_F(KivSkeletonAnimationTest, ClonesOverRuntimeDataHoldIt) {
    KivSkeletonAnimation* node = hero();
    node->setOpacity(90);
    engine::skeleton::SkeletonData* runtime = node->getSkeletonData();
    const unsigned before = runtime->getReferenceCount();

    // Shares the engine's skeleton data directly and has no KivSkeletonData. The first flag
    // decides whether looks such as the opacity are copied: 90 with it and 255 without.
    KivSkeletonAnimation* copy = node->cloneWithSkeletonData(true, false);
    ASSERT_NE(copy, nullptr);
    // Keeps the copy through the pool drain below, which destroys the original node; `second` is
    // retained for the same reason.
    copy->retain();
    EXPECT_EQ(copy->getSkeletonData(), runtime);
    EXPECT_EQ(copy->getKivSkeletonData(), nullptr);
    EXPECT_GT(runtime->getReferenceCount(), before);
    EXPECT_EQ(copy->getOpacity(), 90);
    KivSkeletonAnimation* bare = node->cloneWithSkeletonData(false, false);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getOpacity(), 255);

    // The copy has no KivSkeletonData to share, so its clone has to build on the runtime data as
    // well.
    auto* second = dynamic_cast<KivSkeletonAnimation*>(copy->clone(false, false));
    ASSERT_NE(second, nullptr);
    second->retain();

    // The original node and the cache entry go: the clones keep drawing from the data.
    drainPool();
    KivSkeletonDataCache::getInstance()->removeAllSkeletonData();
    for (KivSkeletonAnimation* c : {copy, second}) {
        scene()->addChild(c);
        c->playAnimation("wave", true, 0);
    }
    // Frames are really drawn from here on, so drawing too reads the shared data after its first
    // owners are gone.
    setDrawFrames(true);
    step(0.5f);
    EXPECT_EQ(copy->getSkeletonData()->findAnimation("wave")->getName(), "wave");
    EXPECT_GT(copy->getPoseBounds().size.width, 0.0f);
    copy->release();
    second->release();
}

}  // namespace
