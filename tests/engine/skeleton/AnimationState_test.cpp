/*
 * Plays the animations of a small skeleton through AnimationState and checks the poses, the track
 * contents and the exact sequence of reports. The fixture builds the skeleton, the mix table and
 * the state from files, and a listener on the state turns each report into a line of a shared log.
 * Tests set or queue entries on tracks and then call frame(), which advances time, poses the bones
 * and computes world positions. Times and steps are chosen so that events, loop ends and starts
 * fall at known points, which lets whole logs be compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/AnimationStateData.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Event.h"
#include "engine/skeleton/EventData.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonJson.h"
#include "tests/engine/skeleton/SkeletonTestSupport.h"

using namespace engine::skeleton;

namespace {

// Allows for float rounding in poses; times that should be exact are compared with EXPECT_FLOAT_EQ
// instead.
constexpr float kEps = 1e-4f;

// The hero fixture: "wave" (2 s: the arm turns 0 -> 90 -> 0, events "hit" at 0.5 with string
// "swing" and "step" at 1.5) and "jump" (1 s: the root jumps, the arm grows, event "hit" at 1).
class AnimationStateTest : public ::testing::Test {
protected:
    // Each local reference is released as soon as the next object has been built on it: the reader
    // keeps the atlas going, and the skeleton and mix table keep the data. A failed ASSERT here
    // makes gtest skip the test body, but TearDown still runs.
    void SetUp() override {
        Atlas* atlas = Atlas::createFromFile(skeletontest::fixturePath("hero.atlas"));
        ASSERT_NE(atlas, nullptr);
        SkeletonJson reader(atlas);
        atlas->release();
        SkeletonData* data = reader.readSkeletonDataFile(skeletontest::fixturePath("hero.json"));
        ASSERT_NE(data, nullptr) << reader.getError();
        skeleton = std::make_unique<Skeleton>(data);
        stateData = new AnimationStateData(data);
        data->release();
        state = std::make_unique<AnimationState>(stateData);
        state->setListener([this](AnimationState&, TrackEntry* entry, EventType type, Event* event, int loops) {
            log.push_back(describe("state", entry, type, event, loops));
        });
    }
    void TearDown() override {
        // Goes in reverse order of creation, so the state is gone before the mix table it was
        // built on.
        state.reset();
        engine::safeRelease(stateData);
        skeleton.reset();
    }

    // Builds lines such as "state:0:wave:event hit swing": who reported, track, animation, then
    // what happened. The string is added only if the event has one, so "step" gives just "event
    // step".
    static std::string describe(const char* who, TrackEntry* entry, EventType type, Event* event, int loops) {
        std::string s = std::string(who) + ":" + std::to_string(entry->getTrackIndex()) + ":" +
                        entry->getAnimation()->getName() + ":";
        switch (type) {
            case EventType::Start: return s + "start";
            case EventType::End: return s + "end";
            case EventType::Complete: return s + "complete " + std::to_string(loops);
            case EventType::Event:
                return s + "event " + event->data->name + (event->hasStringValue ? " " + event->stringValue : "");
        }
        return s;
    }

    // The order matters: apply poses the bones at the time set by update, and the world positions
    // of child bones are correct only after updateWorldTransform.
    void frame(float dt) {
        state->update(dt);
        state->apply(*skeleton);
        skeleton->updateWorldTransform();
    }

    Bone* bone(const char* name) { return skeleton->findBone(name); }

    std::unique_ptr<Skeleton> skeleton;
    AnimationStateData* stateData = nullptr;
    std::unique_ptr<AnimationState> state;
    std::vector<std::string> log;
};

TEST_F(AnimationStateTest, BonesArePosedAtTheEntryTime) {
    ASSERT_NE(state->setAnimation(0, "wave", true), nullptr);
    // The arm turns 90 degrees per second up to 1 s and back down to 2 s. Times past the end wrap:
    // 2.5 is 0.5 into the second loop, so 45, and 5 is 1 into the third, so 90.
    const struct { float time; float armRotation; } rows[] = {
        {0.25f, 22.5f}, {0.5f, 45}, {1, 90}, {1.5f, 45}, {2, 0}, {2.5f, 45}, {5, 90},
    };
    float now = 0;
    frame(0);
    for (const auto& r : rows) {
        // The rows hold absolute times while frame() takes a step, so the difference to the
        // previous row is passed.
        frame(r.time - now);
        now = r.time;
        EXPECT_NEAR(bone("arm")->rotation, r.armRotation, kEps) << "t=" << r.time;
        const float rad = r.armRotation * 3.14159265f / 180;
        // The tip is 50 from the arm's pivot, which lies at x = 10. At 90 degrees it is therefore
        // at (10, 50).
        EXPECT_NEAR(bone("tip")->getWorldX(), 10 + 50 * std::cos(rad), kEps) << "t=" << r.time;
        EXPECT_NEAR(bone("tip")->getWorldY(), 50 * std::sin(rad), kEps) << "t=" << r.time;
    }
    EXPECT_FLOAT_EQ(state->getCurrent(0)->getTime(), 5);  // keeps growing across loops
}

TEST_F(AnimationStateTest, EveryTimelineKindPosesTheSkeleton) {
    state->setAnimation(0, "jump", false);
    // Shear and green change evenly with time, so a quarter of the way gives 2.5 of 10 and 0.75.
    // The scale follows a symmetric curve from 1 to 2: its values at 0.25 and 0.75 add up to 3.
    // The last row lands exactly on the end, where the entry still poses its final frame.
    const struct { float time; float rootY, armScale, armShear, bodyGreen; bool handShown; int firstDrawn; } rows[] = {
        {0, 0, 1, 0, 1, true, 0},
        {0.25f, 0, 1.18236f, 2.5f, 0.75f, true, 1},  // stepped: still at the first key; draw order changed
        {0.5f, 100, 1.5f, 5, 0.5f, false, 1},
        {0.75f, 50, 1.81764f, 7.5f, 0.25f, false, 1},
        {1, 0, 2, 10, 0, false, 1},
    };
    float now = 0;
    for (const auto& r : rows) {
        frame(r.time - now);
        now = r.time;
        EXPECT_NEAR(bone("root")->y, r.rootY, kEps) << "t=" << r.time;
        EXPECT_NEAR(bone("arm")->scaleX, r.armScale, 1e-3) << "t=" << r.time;  // an ease-in-out Bezier
        EXPECT_NEAR(bone("arm")->shearX, r.armShear, kEps) << "t=" << r.time;
        EXPECT_NEAR(skeleton->findSlot("body")->color.g, r.bodyGreen, kEps) << "t=" << r.time;
        EXPECT_EQ(skeleton->findSlot("hand")->getAttachment() != nullptr, r.handShown) << "t=" << r.time;
        EXPECT_EQ(skeleton->getDrawOrder()[0]->getData().index, r.firstDrawn) << "t=" << r.time;
    }
}

TEST_F(AnimationStateTest, RotationsTurnTheShortWay) {
    // The skeleton below has bones only, so an atlas with a page and no regions is enough for the
    // reader.
    Atlas* atlas = Atlas::createFromText("p.png\n", "");
    SkeletonJson reader(atlas);
    atlas->release();
    SkeletonData* data = reader.readSkeletonData(R"({"bones": [{"name": "root", "rotation": 10}],
        "animations": {"turn": {"bones": {"root": {"rotate": [{"time": 0, "angle": 160}, {"time": 1, "angle": -160}]}}}}})");
    ASSERT_NE(data, nullptr) << reader.getError();
    Skeleton s(data);
    auto* mixes = new AnimationStateData(data);
    data->release();
    AnimationState turning(mixes);
    mixes->release();
    turning.setAnimation(0, "turn", false);
    // The first column is a step, not a time: the poses are at 0, 0.25, 0.75 and 1. Angles add to
    // the setup's 10, so the turn runs from 170 to -150, which is 210. The short way is 40 degrees
    // up: 170, 180, 200 (the same as -160), 210.
    const struct { float step, rotation; } rows[] = {{0, 170}, {0.25f, 180}, {0.5f, -160}, {0.25f, -150}};
    for (const auto& r : rows) {
        turning.update(r.step);
        turning.apply(s);
        // Through 180 rather than back through 0; the pose stays within a turn of the setup.
        EXPECT_NEAR(std::remainder(s.findBone("root")->rotation - r.rotation, 360.0f), 0, kEps) << r.rotation;
    }
}

TEST_F(AnimationStateTest, LoopsReportEventsCompletionsAndLoopCountsInOrder) {
    TrackEntry* entry = state->setAnimation(0, "wave", true);
    entry->setListener([this](AnimationState&, TrackEntry* e, EventType type, Event* event, int loops) {
        log.push_back(describe("entry", e, type, event, loops));
    });
    EXPECT_EQ(log, (std::vector<std::string>{"state:0:wave:start"}));  // the entry had no listener yet
    log.clear();
    for (int i = 0; i < 4; ++i) frame(1.25f);  // 1.25, 2.5, 3.75, 5
    // A step includes its end but not its start: "hit" at 2.5 is reported by the second frame and
    // not again by the third. The last frame, 3.75 to 5, crosses the loop end at 4 and then "hit"
    // at 4.5. For each report the entry's own listener runs before the state's.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "entry:0:wave:event hit swing", "state:0:wave:event hit swing",
                       // 1.25 -> 2.5 crosses the loop end: events before it, the completion, events after it.
                       "entry:0:wave:event step", "state:0:wave:event step",
                       "entry:0:wave:complete 1", "state:0:wave:complete 1",
                       "entry:0:wave:event hit swing", "state:0:wave:event hit swing",
                       "entry:0:wave:event step", "state:0:wave:event step",
                       "entry:0:wave:complete 2", "state:0:wave:complete 2",
                       "entry:0:wave:event hit swing", "state:0:wave:event hit swing",
                   }));
}

TEST_F(AnimationStateTest, AnEntryThatDoesNotLoopCompletesOnceAndThenEnds) {
    state->setAnimation(0, "jump", false);
    // Reaches 0.5, 1, 1.5 and 2. The event and the completion fall at 1, and the end follows on
    // the next frame, after the last pose has been shown.
    for (int i = 0; i < 4; ++i) frame(0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "state:0:jump:start",
                       "state:0:jump:event hit default",  // no string on the key: the event data's
                       "state:0:jump:complete 1",
                       "state:0:jump:end",
                   }));
    EXPECT_EQ(state->getCurrent(0), nullptr);
    // Ending an entry empties its track but does not remove it, so the count stays at 1.
    EXPECT_EQ(state->getTrackCount(), 1);
}

TEST_F(AnimationStateTest, SettingAnAnimationEndsTheOneItReplaces) {
    state->setAnimation(0, "wave", true);
    frame(0.25f);
    state->setAnimation(0, "jump", false);
    state->setAnimation(2, "wave", true);
    // The replaced entry's end comes before the new entry's start, both from inside setAnimation,
    // with no frame in between.
    EXPECT_EQ(log, (std::vector<std::string>{"state:0:wave:start", "state:0:wave:end", "state:0:jump:start",
                                             "state:2:wave:start"}));
    // Using track 2 creates the tracks below it as well, so track 1 exists but is empty.
    EXPECT_EQ(state->getTrackCount(), 3);
    EXPECT_EQ(state->getCurrent(1), nullptr);
    // An unknown animation or a negative track gives null and leaves the playing entry alone, as
    // the last check confirms.
    EXPECT_EQ(state->setAnimation(0, "nope", true), nullptr);
    EXPECT_EQ(state->setAnimation(-1, "wave", true), nullptr);
    EXPECT_EQ(state->getCurrent(0)->getAnimation()->getName(), "jump");
}

TEST_F(AnimationStateTest, QueuedEntriesStartAfterTheirDelay) {
    // A positive delay counts from the start of the entry before, whose length is 1 here. Zero or
    // a negative delay counts from its end: 0 gives 1, and -0.25 gives 0.75. getDelay returns the
    // converted value.
    const struct { const char* name; float delay; float startsAt; } rows[] = {
        {"after the previous ends", 0, 1},
        {"before the previous ends", -0.25f, 0.75f},
        {"during the previous", 0.5f, 0.5f},
        {"after a pause on the last pose", 1.5f, 1.5f},
    };
    for (const auto& r : rows) {
        // Empties the track, so that the queued entry of one row is not the predecessor of the
        // next.
        state->clearTracks();
        state->setAnimation(0, "jump", false);
        TrackEntry* queued = state->addAnimation(0, "wave", true, r.delay);
        ASSERT_NE(queued, nullptr) << r.name;
        EXPECT_FLOAT_EQ(queued->getDelay(), r.startsAt) << r.name;
        float now = 0;
        // The limit of 5 seconds ends the loop if the queued entry never starts; the check on
        // `now` then fails.
        while (state->getCurrent(0) != queued && now < 5) {
            frame(0.25f);
            now += 0.25f;
        }
        // It starts on the frame after its start time was posed, at the time it is late by.
        EXPECT_FLOAT_EQ(now, r.startsAt + 0.25f) << r.name;
        // With a start at 0.75, for example, the entry becomes current at 1 and is already 0.25
        // in, so no time is lost to the frame grid.
        EXPECT_FLOAT_EQ(queued->getTime(), 0.25f) << r.name;
    }
}

TEST_F(AnimationStateTest, AQueueReportsInOrderAndDelaysCountFromTheEntryBefore) {
    state->setAnimation(0, "jump", false);
    state->addAnimation(0, "wave", false, 0);  // at 1
    state->addAnimation(0, "jump", false, 0);  // 2 s after "wave" starts
    // The three entries last 1 + 2 + 1 = 4 seconds. The 5 seconds stepped here leave room for the
    // frame on which the last one ends.
    for (int i = 0; i < 20; ++i) frame(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "state:0:jump:start", "state:0:jump:event hit default", "state:0:jump:complete 1",
                       "state:0:jump:end", "state:0:wave:start", "state:0:wave:event hit swing",
                       "state:0:wave:event step", "state:0:wave:complete 1", "state:0:wave:end",
                       "state:0:jump:start", "state:0:jump:event hit default", "state:0:jump:complete 1",
                       "state:0:jump:end",
                   }));
}

TEST_F(AnimationStateTest, AnEmptyTrackStartsAQueuedEntryAtOnceOrAfterItsDelay) {
    // Nothing plays on the track, so a delay of 0 makes the entry current inside the call, before
    // any update.
    TrackEntry* now = state->addAnimation(0, "wave", true, 0);
    EXPECT_EQ(state->getCurrent(0), now);
    TrackEntry* later = state->addAnimation(1, "jump", false, 0.5f);
    EXPECT_EQ(state->getCurrent(1), nullptr);
    frame(0.25f);
    EXPECT_EQ(state->getCurrent(1), nullptr);
    // The total is now 0.75 against a delay of 0.5, so the entry starts 0.25 late and begins at
    // that time.
    frame(0.5f);
    EXPECT_EQ(state->getCurrent(1), later);
    EXPECT_FLOAT_EQ(later->getTime(), 0.25f);
}

TEST_F(AnimationStateTest, AMixCrossFadesFromTheEntryItReplaces) {
    // A mix belongs to an ordered pair of animations. Naming one that does not exist returns
    // false.
    EXPECT_TRUE(stateData->setMix("jump", "wave", 0.5f));
    EXPECT_FALSE(stateData->setMix("jump", "nope", 0.5f));
    stateData->setDefaultMix(0.1f);
    // This direction was given no mix of its own, so the default applies. It goes back to 0
    // afterwards so that only the jump to wave pair fades below.
    EXPECT_FLOAT_EQ(stateData->getMix("wave", "jump"), 0.1f);
    stateData->setDefaultMix(0);

    TrackEntry* jump = state->setAnimation(0, "jump", false);
    frame(0);
    TrackEntry* wave = state->setAnimation(0, "wave", true);
    // While a mix runs, the new entry holds on to the one it replaces. The link is dropped once
    // the mix duration has passed, as checked further down.
    EXPECT_EQ(wave->getPrevious(), jump);
    EXPECT_FLOAT_EQ(wave->getMixDuration(), 0.5f);
    frame(0.25f);
    // Halfway through the mix: half of the way from the setup rotation to wave's 22.5 degrees.
    EXPECT_NEAR(bone("arm")->rotation, 11.25f, kEps);
    // The mix time reaches its full 0.5, so wave alone sets the arm: 45 degrees at 0.5.
    frame(0.25f);
    EXPECT_EQ(wave->getPrevious(), nullptr);
    EXPECT_NEAR(bone("arm")->rotation, 45, kEps);
    // The entry mixing out reports nothing after its end.
    EXPECT_EQ(log, (std::vector<std::string>{"state:0:jump:start", "state:0:jump:end", "state:0:wave:start",
                                             "state:0:wave:event hit swing"}));

    // A queued entry with delay 0 starts one mix duration before the end of the one before it.
    state->clearTracks();
    state->setAnimation(0, "jump", false);
    // "jump" lasts 1 and the mix 0.5, so the start falls at 1 - 0.5 = 0.5 and the fade ends
    // together with "jump".
    EXPECT_FLOAT_EQ(state->addAnimation(0, "wave", true, 0)->getDelay(), 0.5f);
}

TEST_F(AnimationStateTest, ClearingTracksEndsEntriesAndDropsTheQueue) {
    state->setAnimation(0, "wave", true);
    state->addAnimation(0, "jump", false, 0.25f);
    state->setAnimation(1, "jump", false);
    log.clear();
    state->clearTrack(0);
    // The queued "jump" is dropped without a report, since it never started, and track 1 is not
    // touched.
    EXPECT_EQ(log, (std::vector<std::string>{"state:0:wave:end"}));
    EXPECT_EQ(state->getCurrent(0), nullptr);
    for (int i = 0; i < 4; ++i) frame(0.25f);  // the dropped "jump" never starts
    EXPECT_EQ(state->getCurrent(0), nullptr);
    log.clear();
    state->setAnimation(0, "wave", true);
    state->clearTracks();
    // Track 1's "jump" is over but has not been ended by an update yet.
    EXPECT_EQ(log, (std::vector<std::string>{"state:0:wave:start", "state:0:wave:end", "state:1:jump:end"}));
    EXPECT_EQ(state->getCurrent(1), nullptr);
    state->clearTrack(7);  // a track never used
}

TEST_F(AnimationStateTest, TimeScalesOfStateAndEntryMultiply) {
    TrackEntry* entry = state->setAnimation(0, "wave", true);
    // The expected time is 0.5 x state scale x entry scale: 2 with 0.5 gives 0.5 again. A negative
    // scale takes the time below 0 without being clamped.
    const struct { float stateScale, entryScale, expected; } rows[] = {{1, 1, 0.5f}, {2, 1, 1}, {2, 0.5f, 0.5f}, {0, 1, 0}, {1, -1, -0.5f}};
    for (const auto& r : rows) {
        // Rewinds the entry so that each row is measured from 0 instead of adding to the row
        // before.
        entry->setTime(0);
        state->setTimeScale(r.stateScale);
        entry->setTimeScale(r.entryScale);
        state->update(0.5f);
        EXPECT_FLOAT_EQ(entry->getTime(), r.expected) << r.stateScale << " x " << r.entryScale;
    }
}

TEST_F(AnimationStateTest, PlayingBackwardsPosesButReportsNothing) {
    TrackEntry* entry = state->setAnimation(0, "wave", true);
    frame(1.75f);
    log.clear();
    entry->setTimeScale(-1);
    // Going back from 1.75 passes "step" at 1.5 and "hit" at 0.5, yet the log must stay empty. The
    // arm is still posed: 0.25 gives 22.5 degrees.
    for (int i = 0; i < 3; ++i) frame(0.5f);  // 1.25, 0.75, 0.25
    EXPECT_NEAR(bone("arm")->rotation, 22.5f, kEps);
    EXPECT_TRUE(log.empty());
}

TEST_F(AnimationStateTest, SeekingAndAZeroStepPoseAGivenTime) {
    // Posing at an animation's first frame: set it on a spare track, step by 0, clear the track.
    TrackEntry* entry = state->setAnimation(1, "jump", false);
    entry->setTime(0.5f);
    // A step of 0 leaves the time at the 0.5 just set and poses it; at that time the root is at
    // the top of its jump.
    frame(0);
    EXPECT_NEAR(bone("root")->y, 100, kEps);
    state->clearTrack(1);
    frame(0.5f);
    EXPECT_NEAR(bone("root")->y, 100, kEps);  // nothing plays: the pose stays
}

TEST_F(AnimationStateTest, ListenersMayChangeTheStateWhileItReports) {
    // Like an idle cycle: every completion of "jump" on track 0 plays it again.
    int completions = 0;
    state->setListener([&](AnimationState& s, TrackEntry* entry, EventType type, Event* event, int loops) {
        log.push_back(describe("state", entry, type, event, loops));
        // The counter goes up only on a completion, because && stops at the first false part.
        // Completions 1 and 2 start "jump" again and the third does not, which makes three plays.
        if (type == EventType::Complete && ++completions < 3) s.setAnimation(0, "jump", false);
    });
    state->setAnimation(0, "jump", false);
    // Each play takes two frames, so the third completes on frame 6 and ends on frame 7; frame 8
    // is spare.
    for (int i = 0; i < 8; ++i) frame(0.5f);
    EXPECT_EQ(completions, 3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "state:0:jump:start"), 3);
    // The first two plays end by being replaced from the listener and the last by running out, so
    // starts and ends still match.
    EXPECT_EQ(std::count(log.begin(), log.end(), "state:0:jump:end"), 3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "state:0:jump:complete 1"), 3);
    EXPECT_EQ(state->getCurrent(0), nullptr);

    // A listener that clears the track as it starts: the caller gets null, not a stale entry.
    state->setListener([](AnimationState& s, TrackEntry* entry, EventType type, Event*, int) {
        if (type == EventType::Start) s.clearTrack(entry->getTrackIndex());
    });
    EXPECT_EQ(state->setAnimation(0, "wave", true), nullptr);
    EXPECT_EQ(state->getCurrent(0), nullptr);
}

}  // namespace
