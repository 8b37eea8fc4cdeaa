/*
 * Checks the skeleton node's behaviour apart from its pixels: who owns the loaded data, how failed
 * loads are reported, when animation time advances, which bounds it gives and in what order
 * listeners are called. Most tests create a node from the fixture's files, add it to the scene,
 * set an animation on a track and call step() to let frames pass. The node then advances its
 * tracks, poses the bones and calls the listeners, and the test compares times, rotations,
 * rectangles or recorded strings. Created nodes are autoreleased, so tests that clear the pool or
 * take a node out of the scene must mind who still holds a reference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "SkeletonNodeFixtures.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Bone.h"
#include "engine/skeleton/Event.h"
#include "engine/skeleton/EventData.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/skeleton/Slot.h"

using namespace engine;
using namespace engine::skeleton;
using skelnodetest::SkeletonNodeTest;

namespace {

// Compares the four parts separately, so a failure shows which one is off. The small absolute
// tolerance absorbs float rounding, for instance from the sine and cosine of a 90 degree turn.
void expectRect(const Rect& actual, const Rect& expected, const char* what) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-3f) << what;
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-3f) << what;
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3f) << what;
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3f) << what;
}

}  // namespace

TEST_F(SkeletonNodeTest, FromFilesTheNodeOwnsWhatItReadAndPagesComeFromTheTextureCache) {
    SkeletonAnimation* node = SkeletonAnimation::createWithJsonFile(jsonPath, atlasPath);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->ownsSkeletonData());
    ASSERT_NE(node->getSkeleton(), nullptr);
    ASSERT_NE(node->getState(), nullptr);
    ASSERT_NE(node->getAtlas(), nullptr);
    EXPECT_EQ(node->getSkeleton()->getData(), node->getSkeletonData());
    EXPECT_NE(node->findBone("arm"), nullptr);
    EXPECT_NE(node->findSlot("hand"), nullptr);
    EXPECT_EQ(node->findBone("leg"), nullptr);
    EXPECT_EQ(node->findSlot("foot"), nullptr);
    EXPECT_NE(node->findAnimation("raise"), nullptr);
    EXPECT_EQ(node->getContentSize(), Size(0, 0));

    Ref* page = node->getAtlas()->getPages()[0]->texture;
    // The atlas names just "puppet.png"; the key shows that the name is resolved against the atlas
    // file's folder. Comparing pointers proves that the page shares the cached texture and has no
    // copy of its own.
    EXPECT_EQ(page, TextureCache::getInstance()->getTextureForKey(writablePath() + "puppet.png"));
    EXPECT_EQ(node->getAtlas()->getPages()[0]->width, 128);
}

TEST_F(SkeletonNodeTest, OverSharedDataTheNodeHoldsTheDataAndAtlasForItsLife) {
    Atlas* atlas = Atlas::createFromFile(atlasPath);
    ASSERT_NE(atlas, nullptr);
    SkeletonData* data = SkeletonJson(atlas).readSkeletonDataFile(jsonPath);
    ASSERT_NE(data, nullptr);
    // Taken before a node exists, as the baseline for the comparison at the end of the test.
    const unsigned int dataRefs = data->getReferenceCount(), atlasRefs = atlas->getReferenceCount();

    SkeletonAnimation* a = SkeletonAnimation::createWithData(data, atlas);
    // Without an atlas argument the node relies on the shared data alone.
    SkeletonAnimation* b = SkeletonAnimation::createWithData(data);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(a->ownsSkeletonData());
    EXPECT_EQ(a->getSkeletonData(), data);
    EXPECT_EQ(b->getSkeletonData(), data);
    EXPECT_NE(a->getSkeleton(), b->getSkeleton()) << "each node poses its own skeleton";
    // The second initialisation must give back what the first one took; a reference kept twice
    // would leave the final counts above the baseline.
    ASSERT_TRUE(a->initWithData(data, atlas)) << "built again over the same objects";
    // Clearing the pool drops the reference from creation, so without this retain "a" would go
    // together with "b".
    a->retain();
    AutoreleasePool::getInstance()->clear();  // b goes

    // From here on the test holds neither object, and what "a" uses stays alive only through "a".
    data->release();
    atlas->release();
    scene()->addChild(a);
    a->setAnimation(0, "raise", true);
    step(0.5f);
    drawFrame();  // the data and the pictures are still there (checked by the sanitizers)
    EXPECT_NEAR(a->findBone("root")->rotation, 45.0f, 0.1f);

    // Taken back before "a" goes; otherwise its destruction could free both objects and the counts
    // below would be read from freed memory.
    data->retain();
    atlas->retain();
    a->removeFromParent();
    a->release();
    EXPECT_EQ(data->getReferenceCount(), dataRefs);
    EXPECT_EQ(atlas->getReferenceCount(), atlasRefs);
    data->release();
    atlas->release();
}

TEST_F(SkeletonNodeTest, MissingOrDamagedFilesGiveNullAndALogLine) {
    const std::string damagedJson = writeJson("damaged.json", "{ \"bones\": [ { \"name\": \"root\" ");
    std::string withUnknownRegion = skelnodetest::puppetJson();
    // Both quoted names are 6 characters long. The JSON stays well formed and only the hand's path
    // now names a region that the atlas doesn't have.
    withUnknownRegion.replace(withUnknownRegion.find("\"blue\""), 6, "\"cyan\"");
    const std::string unknownRegion = writeJson("region.json", withUnknownRegion);
    const std::string damagedAtlas = writablePath() + "damaged.atlas";
    ASSERT_TRUE(skelnodetest::writeText(damagedAtlas, "puppet.png\nsize: 128, 16\ngreen\n  xy: zero, 0\n  size: 16, 16\n"));
    struct Row {
        const char* name;
        std::string json, atlas;
        std::string logged;  // a path the log line names
    };
    const Row rows[] = {
        {"missing skeleton file", writablePath() + "nothing.json", atlasPath, "nothing.json"},
        {"missing atlas file", jsonPath, writablePath() + "nothing.atlas", "nothing.atlas"},
        {"damaged skeleton file", damagedJson, atlasPath, "damaged.json"},
        {"damaged atlas file", jsonPath, damagedAtlas, "damaged.atlas"},
        {"region the atlas lacks", unknownRegion, atlasPath, "region.json"},
        {"empty paths", "", "", "skeleton"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Cleared for each row, so that a line from an earlier failure can't satisfy this row's
        // check.
        Log::clearCaptured();
        EXPECT_EQ(SkeletonAnimation::createWithJsonFile(r.json, r.atlas), nullptr);
        EXPECT_TRUE(Log::capturedContains(r.logged));
    }

    Log::clearCaptured();
    EXPECT_EQ(SkeletonAnimation::createWithData(nullptr), nullptr);
    // Exactly one line per refusal. The log isn't cleared before the next call, so its line brings
    // the total to two.
    EXPECT_EQ(Log::captured().size(), 1u);
    // The cast selects the overload that takes a loaded atlas instead of an atlas path.
    EXPECT_EQ(SkeletonAnimation::createWithJsonFile(jsonPath, static_cast<Atlas*>(nullptr)), nullptr);
    EXPECT_EQ(Log::captured().size(), 2u);
}

TEST_F(SkeletonNodeTest, TheAnimationAdvancesOnlyWhileTheNodeRuns) {
    SkeletonAnimation* node = SkeletonAnimation::createWithJsonFile(jsonPath, atlasPath);
    ASSERT_NE(node, nullptr);
    RefGuard keep(node);  // also while out of the scene
    // Set while the node is still outside the scene: the entry exists at once, but its time must
    // stay at 0 until the node runs.
    TrackEntry* entry = node->setAnimation(0, "raise", true);
    ASSERT_NE(entry, nullptr);
    struct Row {
        const char* name;
        std::function<void()> change;
        float expectedTime;  // after the change and 0.25 s of frames
    };
    // The rows build on each other and their order matters: each one steps 0.25 s, but only the
    // three that add the node let time pass, giving 0.25, 0.5 and 0.75. A removal, with or without
    // clean-up, must pause the animation and not reset it, and adding the node again must resume
    // it. The total stays below the animation's length of 1 s.
    const Row rows[] = {
        {"not yet in the scene", [] {}, 0.0f},
        {"added to the running scene", [&] { scene()->addChild(node); }, 0.25f},
        {"removed, actions and schedules kept", [&] { node->removeFromParentAndCleanup(false); }, 0.25f},
        {"added again", [&] { scene()->addChild(node); }, 0.5f},
        {"removed with clean-up", [&] { node->removeFromParentAndCleanup(true); }, 0.5f},
        {"added after clean-up", [&] { scene()->addChild(node); }, 0.75f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        r.change();
        step(0.25f);
        EXPECT_NEAR(entry->getTime(), r.expectedTime, 1e-4f);
        EXPECT_NEAR(node->findBone("root")->rotation, 90.0f * r.expectedTime, 0.05f) << "the pose follows";
        // The arm lies 100 units from the root, so its height is 100 times the sine of the root's
        // angle: at 0.25 s the angle is 22.5 degrees and the height about 38.3. A rotation set
        // without updating the world transforms would fail here.
        EXPECT_NEAR(node->findBone("arm")->getWorldY(), 100.0f * std::sin(r.expectedTime * 90.0f * 3.14159265f / 180),
                    0.05f)
            << "world transforms follow";
    }
}

TEST_F(SkeletonNodeTest, TheTimeScaleMultipliesTheFrameStep) {
    struct Row {
        float nodeScale, stateScale;
        float expectedTime;  // after 0.5 s
    };
    // Expected is 0.5 s times both scales: 0.5 * 2 * 1 = 1.0, and 0.5 * 0.5 * 2 = 0.5. The entry
    // loops, yet its time at the end of the 1 s animation is 1.0 and not folded back to 0. A node
    // scale of 0 freezes it.
    const Row rows[] = {{1, 1, 0.5f}, {2, 1, 1.0f}, {0, 1, 0.0f}, {0.5f, 2, 0.5f}, {2, 0.5f, 0.5f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "node " << r.nodeScale << ", state " << r.stateScale);
        scene()->removeAllChildren();
        SkeletonAnimation* node = SkeletonAnimation::createWithJsonFile(jsonPath, atlasPath);
        ASSERT_NE(node, nullptr);
        scene()->addChild(node);
        node->setTimeScale(r.nodeScale);
        node->getState()->setTimeScale(r.stateScale);
        EXPECT_FLOAT_EQ(node->getTimeScale(), r.nodeScale);
        TrackEntry* entry = node->setAnimation(0, "raise", true);
        step(0.5f);
        EXPECT_NEAR(entry->getTime(), r.expectedTime, 1e-4f);
    }
}

TEST_F(SkeletonNodeTest, TheBoundingBoxFollowsThePoseTheScaleAndThePosition) {
    SkeletonAnimation* node = SkeletonAnimation::createWithJsonFile(jsonPath, atlasPath);
    ASSERT_NE(node, nullptr);
    scene()->addChild(node);
    // Body -20..20 square on the root, hand 90..110 x -10..10 on the arm.
    expectRect(node->getPoseBounds(), Rect(-20, -20, 130, 40), "pose, node space");
    // No frame has been stepped yet, so the bounds must already be right from the node's creation.
    expectRect(node->getBoundingBox(), Rect(-20, -20, 130, 40), "unmoved node");

    node->setPosition(400, 300);
    node->setScale(2, -0.5f);
    // In x the pose runs from -20 to 110, doubled to -40..220 and moved by 400: 360, width 260. In
    // y -20..20 times -0.5 is 10..-10, so the ends swap; the box must still start at the lower
    // one, 290, with a positive height of 20.
    expectRect(node->getBoundingBox(), Rect(360, 290, 260, 20), "scaled and placed, mirrored in y");
    node->setRotation(30);
    expectRect(node->getBoundingBox(), Rect(360, 290, 260, 20), "the rotation is not applied");

    node->setRotation(0);
    node->setScale(1);
    node->setAnimation(0, "raise", false);
    // Slightly past the end, where an animation that doesn't loop holds its last pose. The hand is
    // then centred at (0, 100) and reaches y = 110, which makes the height 130 from the body's
    // lower edge at -20.
    step(1.1f);
    expectRect(node->getPoseBounds(), Rect(-20, -20, 40, 130), "root turned 90 degrees: the hand is above");

    node->setAttachment("body", "");
    node->setAttachment("hand", "");
    expectRect(node->getPoseBounds(), Rect(0, 0, 0, 0), "nothing shown");
    // An empty pose still has a place: the box collapses to the node's position instead of staying
    // at the origin.
    expectRect(node->getBoundingBox(), Rect(400, 300, 0, 0), "nothing shown: the node's position");
}

TEST_F(SkeletonNodeTest, ListenersHearEntryFirstThenNodeInTheOrderOfThePlay) {
    SkeletonAnimation* node = SkeletonAnimation::createWithJsonFile(jsonPath, atlasPath);
    ASSERT_NE(node, nullptr);
    scene()->addChild(node);
    std::vector<std::string> heard;
    auto say = [&heard](const std::string& s) { heard.push_back(s); };
    // Registered before the first animation is set, because setAnimation() reports the start
    // before it returns.
    node->setStartListener([&](int track) { say("node start " + std::to_string(track)); });
    node->setEndListener([&](int track) { say("node end " + std::to_string(track)); });
    node->setCompleteListener([&](int track, int loops) { say("node complete " + std::to_string(track) + " x" + std::to_string(loops)); });
    node->setEventListener([&](int track, skeleton::Event* e) {
        say("node event " + std::to_string(track) + " " + e->data->name + " " + std::to_string(e->intValue));
    });

    TrackEntry* raise = node->setAnimation(1, "raise", false);
    ASSERT_NE(raise, nullptr);
    EXPECT_EQ(heard, std::vector<std::string>{"node start 1"}) << "an entry set at once has started when returned";
    // The raw listener hears every kind of event for its entry, so it filters for the keyed one.
    // The track listeners set afterwards must not replace it: "raw event" is still expected below,
    // ahead of them.
    raise->setListener([&](AnimationState&, TrackEntry*, EventType type, skeleton::Event*, int) {
        if (type == EventType::Event) say("raw event");
    });
    node->setTrackEventListener(raise, [&](int, skeleton::Event* e) { say("raise event " + e->data->name); });
    node->setTrackCompleteListener(raise, [&](int, int loops) { say("raise complete x" + std::to_string(loops)); });
    node->setTrackEndListener(raise, [&](int) { say("raise end"); });

    TrackEntry* idle = node->addAnimation(1, "idle", false);
    ASSERT_NE(idle, nullptr);
    // Setting this after addAnimation() is early enough, as a queued entry starts only when the
    // one before it ends.
    node->setTrackStartListener(idle, [&](int) { say("idle start"); });
    node->setTrackEndListener(idle, [&](int) { say("idle end"); });

    heard.clear();
    step(2.0f);
    // "raise" meets its event at 0.5 s and completes at 1 s, which lets "idle" start; that runs
    // 0.5 s more, so 2 s cover both. The 3 comes from the event's definition, since the key gives
    // no value of its own. "idle" has no complete listener, so only the node reports that, and
    // with nothing queued its end leaves the track empty.
    const std::vector<std::string> expected = {
        "raw event", "raise event lift", "node event 1 lift 3",
        "raise complete x1", "node complete 1 x1",
        "raise end", "node end 1", "idle start", "node start 1",
        "node complete 1 x1",
        "idle end", "node end 1",
    };
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(node->getCurrent(1), nullptr);

    heard.clear();
    node->setAnimation(0, "idle", true);
    node->setAnimation(2, "raise", true);
    node->clearTracks();
    // Ends are reported in track order, and the empty track 1 is passed over. The extra
    // parentheses keep the macro from splitting its argument at the commas inside the braces.
    EXPECT_EQ(heard, (std::vector<std::string>{"node start 0", "node start 2", "node end 0", "node end 2"}));
}

TEST_F(SkeletonNodeTest, AListenerMayRemoveAndReleaseTheNode) {
    SkeletonAnimation* node = SkeletonAnimation::createWithJsonFile(jsonPath, atlasPath);
    ASSERT_NE(node, nullptr);
    scene()->addChild(node);
    // Without this the pool's reference would keep the node alive through the callback, and the
    // removal below wouldn't be the final release.
    AutoreleasePool::getInstance()->clear();  // the scene holds the only reference
    node->setAnimation(0, "raise", false);
    bool removed = false;
    node->setEventListener([&](int, skeleton::Event*) {
        node->removeFromParent();  // the scene held the last reference
        // This still goes through the listener's captures after the node's last reference has
        // gone, so the callable must stay alive until it returns.
        removed = true;
    });
    step(1.0f);  // the sanitizers check that nothing touches the node afterwards
    EXPECT_TRUE(removed);
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
}
