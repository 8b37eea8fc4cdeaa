/*
 * Checks a StarProgressBar at the left or right screen edge: how it is built and parked outside,
 * slides in and out, and lights up to three stars. A star is lit at scale 1 and dark at scale 0;
 * lightStar adds one per call, while lightToStar goes up or down to a given count, and the lit
 * count kept by the bar decides which stars change. The helpers observe this through scales,
 * tagged pop-in actions, burst nodes and the keys requested from Common::sound. That sound
 * controller is shared by the tests, so the fixture clears it before and after each one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ToolkitTestSupport.h"
#include "app/Common.h"
#include "framework/bridge/ConParam.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "framework/nodes/KivSprite.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/StarProgressBar.h"

using engine::Node;
using engine::Size;
using engine::Vec2;

namespace {

// Which nodes the fixture layout "game/json/sroll_double.json" holds.
struct Parts {
    // Filled by position in the tests, so the order matters. Of the stars only the second can be
    // left out.
    bool layer = true;
    bool bar = true;
    bool star2 = true;
};

// The fixture layout in the writable folder (searched first): "star_progress_layer"
// (100 x 300) with the sprite "progress_bar" and the stars "progress_star_1" to
// "progress_star_3" at y 50, 150, 250; and a short burst "particles/starRank002.plist".
class StarProgressBarTest : public toolkittest::ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        writePng("pics/star.png", 60, 60);
        writePng("pics/bar.png", 80, 280);
        engine::ValueMap burst;
        // A small burst that emits for 0.2 s with particles living 0.1 s, so it is over about 0.3
        // s after it starts.
        burst["maxParticles"] = engine::Value(5);
        burst["duration"] = engine::Value(0.2f);
        burst["particleLifespan"] = engine::Value(0.1f);
        burst["emitterType"] = engine::Value(0);
        // The folder has to exist before the particle file can be written into it.
        ASSERT_TRUE(engine::FileUtils::getInstance()->createDirectory(writablePath() + "particles"));
        ASSERT_TRUE(engine::FileUtils::getInstance()->writeValueMapToFile(
            burst, writablePath() + StarProgressBar::BURST_PARTICLE));
        writeLayout(Parts());
        forgetSounds();
    }
    void TearDown() override {
        // Done at the end as well, so that no requested key is left for a later test.
        forgetSounds();
        ToolkitTest::TearDown();
    }

    void writeLayout(const Parts& parts) {
        std::string inner;
        // Puts a comma before each node but the first, so any of the optional nodes can be dropped
        // without breaking the JSON.
        auto add = [&inner](const std::string& node) { inner += (inner.empty() ? "" : ",") + node; };
        // All sprites share x 50 and differ in y, which makes the star positions easy to tell
        // apart in the burst checks.
        auto sprite = [](const char* name, const char* picture, int y) {
            return std::string(R"({"ctype": "SpriteObjectData", "Name": ")") + name +
                   R"(", "Position": {"X": 50, "Y": )" + std::to_string(y) +
                   R"(}, "FileData": {"Type": "Normal", "Path": ")" + picture + R"(", "Plist": ""}})";
        };
        if (parts.bar) add(sprite("progress_bar", "pics/bar.png", 150));
        // Stars 1 and 3 are always written, so the inner list is never empty and the branch
        // without the layer can append it after a comma unchecked.
        add(sprite("progress_star_1", "pics/star.png", 50));
        if (parts.star2) add(sprite("progress_star_2", "pics/star.png", 150));
        add(sprite("progress_star_3", "pics/star.png", 250));
        std::string children = sprite("other", "pics/star.png", 400);
        if (parts.layer)
            children += R"(, {"ctype": "LayerObjectData", "Name": "star_progress_layer", "Position": {"X": 0, "Y": 234},
                              "Size": {"X": 100, "Y": 300}, "Children": [)" +
                        inner + "]}";
        else
            children += "," + inner;
        writeFile(StarProgressBar::LAYOUT_FILE, R"({"Name": "sroll_double", "Content": {"Content": {
  "Animation": {"Duration": 0, "Speed": 1.0, "Timelines": []}, "AnimationList": [],
  "ObjectData": {"Name": "sroll_double", "ctype": "GameLayerObjectData", "Size": {"X": 1363, "Y": 768},
    "Children": [)" + children + "]}}}}");
        // Tests rewrite or delete the layout after the first write, so remembered look-ups have to
        // go.
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }

    // The list of exceptions is empty, so no entry is spared.
    static void forgetSounds() { Common::sound.clearAllExcept(std::vector<std::string>{}); }
    // The keys the sound controller was asked to play since forgetSounds.
    static std::vector<std::string> played() {
        std::vector<std::string> keys;
        // An entry is listed as soon as it is requested, even while its delay is still running, so
        // tests can check the keys right after a call.
        for (const auto& entry : Common::sound.getParams()) keys.push_back(entry.first);
        return keys;
    }
    using Keys = std::vector<std::string>;

    // Returns null after a failed EXPECT instead of ending the test, so the caller has to assert
    // on the result.
    StarProgressBar* makeBar(_eDirection side = DirectionLeft) {
        StarProgressBar* bar = StarProgressBar::create(scene(), side);
        EXPECT_NE(bar, nullptr);
        return bar;
    }
    // Stars are numbered from 1 but the result starts at index 0, so scales(bar)[1] is star 2.
    // Each star must exist, which rules this out for the layout without star 2.
    static std::vector<float> scales(StarProgressBar* bar) {
        std::vector<float> s;
        for (int n = 1; n <= StarProgressBar::STAR_COUNT; ++n) s.push_back(bar->getStar(n)->getScale());
        return s;
    }
    // The tag is that of the pop-in from HuxActionHelper; an action found under it has not
    // finished yet.
    static bool poppingIn(StarProgressBar* bar, int n) {
        return bar->getStar(n)->getActionByTag(HuxActionHelper::TAG_SCALE_ROTATE_IN) != nullptr;
    }
    // The bursts playing in the stars' layer, by position.
    static std::vector<Vec2> bursts(StarProgressBar* bar) {
        // Reaches the layer through star 1, which the fixture always writes. Type and name are
        // both checked, so sprites and other particle nodes do not count.
        std::vector<Vec2> at;
        for (Node* child : bar->getStar(1)->getParent()->getChildren())
            if (dynamic_cast<engine::ParticleSystem*>(child) && child->getName() == StarProgressBar::BURST_PARTICLE) {
                EXPECT_EQ(child->getLocalZOrder(), StarProgressBar::BURST_Z);
                at.push_back(child->getPosition());
            }
        return at;
    }
};

// Star n is at index n - 1. The values must match the positions given in writeLayout.
const Vec2 kStarAt[] = {Vec2(50, 50), Vec2(50, 150), Vec2(50, 250)};

// ---------------------------------------------------------------- building

TEST_F(StarProgressBarTest, SitsAtItsEdgeAndWaitsJustBeyondIt) {
    struct Case {
        // The anchor lies on the screen edge, so the bar rests at x 0 or 1363 and waits one width
        // of 100 further out, at -100 or 1463. The y is the middle of the height, 768 / 2 = 384.
        // Only the right side mirrors the picture.
        _eDirection side;
        Vec2 anchor;
        Vec2 rest;
        float parkedX;
        bool flipped;
    } cases[] = {
        {DirectionLeft, Vec2(0.0f, 0.5f), Vec2(0, 384), -100.0f, false},
        {DirectionRight, Vec2(1.0f, 0.5f), Vec2(1363, 384), 1463.0f, true},
    };
    for (const Case& c : cases) {
        StarProgressBar* bar = makeBar(c.side);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getParent(), scene());
        EXPECT_EQ(bar->getLocalZOrder(), StarProgressBar::Z_ORDER);
        EXPECT_EQ(bar->getSide(), c.side);
        EXPECT_FALSE(bar->isIgnoreAnchorPointForPosition());
        EXPECT_EQ(bar->getContentSize(), Size(100, 300));
        EXPECT_EQ(bar->getAnchorPoint(), c.anchor);
        EXPECT_EQ(bar->getSavedPosition(), c.rest);
        EXPECT_EQ(bar->getPosition(), Vec2(c.parkedX, 384)) << c.side;

        Node* layer = bar->getChildByName("star_progress_layer");
        ASSERT_NE(layer, nullptr);
        // The layout has the layer at (0, 234); in the bar it starts at the origin, so star
        // positions count from the bar's corner.
        EXPECT_EQ(layer->getPosition(), Vec2::ZERO);
        auto* picture = dynamic_cast<KivSprite*>(layer->getChildByName("progress_bar"));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->isFlippedX(), c.flipped);
        EXPECT_EQ(bar->getLitCount(), 0);
        EXPECT_EQ(scales(bar), (std::vector<float>{0, 0, 0}));
        for (int n = 1; n <= 3; ++n) EXPECT_EQ(bar->getStar(n)->getPosition(), kStarAt[n - 1]);
        EXPECT_EQ(scene()->getChildByName("other"), nullptr);
        bar->removeFromParent();
    }
}

TEST_F(StarProgressBarTest, MissingLayoutLayerOrSideIsRefused) {
    struct Case {
        const char* what;
        bool layoutFile;
        Parts parts;
        // The last three cases come with a complete layout, so only the side can be the reason for
        // the refusal.
        _eDirection side;
    } cases[] = {
        {"no layout file", false, Parts(), DirectionLeft},
        {"no star_progress_layer", true, Parts{false, true, true}, DirectionLeft},
        {"top side", true, Parts(), DirectionTop},
        {"bottom side", true, Parts(), DirectionBottom},
        {"point side", true, Parts(), DirectionPoint},
    };
    for (const Case& c : cases) {
        if (c.layoutFile)
            writeLayout(c.parts);
        else
            std::filesystem::remove(writablePath() + StarProgressBar::LAYOUT_FILE);
        engine::FileUtils::getInstance()->purgeCachedEntries();
        engine::Log::clearCaptured();
        Node* parent = Node::create();
        // The parent is new and empty, so the child count below would reveal a bar that was
        // attached before it was refused.
        scene()->addChild(parent);
        EXPECT_EQ(StarProgressBar::create(parent, c.side), nullptr) << c.what;
        EXPECT_EQ(parent->getChildrenCount(), 0u) << c.what;
        EXPECT_TRUE(engine::Log::capturedContains("StarProgressBar::init")) << c.what;
        parent->removeFromParent();
    }
}

TEST_F(StarProgressBarTest, MissingBarPictureOrStarIsSkipped) {
    // No picture and no star 2. The right side is used because it is the one that flips the
    // picture, here with none to flip.
    writeLayout(Parts{true, false, false});
    StarProgressBar* bar = makeBar(DirectionRight);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getStar(2), nullptr);
    bar->lightStar(false, false);
    // The second call aims at the missing star: the count still rises to 2, but there is no place
    // for a burst.
    bar->lightStar(true, true);
    EXPECT_EQ(bar->getLitCount(), 2);
    EXPECT_TRUE(bursts(bar).empty()) << "no burst at a missing star";
    bar->lightToStar(3, true, true);
    // Coming down from 3 to 1 has to pass over the gap at star 2 and still darken star 3.
    bar->lightToStar(1, false, false);
    step(1.0f);
    EXPECT_EQ(bar->getStar(1)->getScale(), 1.0f);
    EXPECT_EQ(bar->getStar(3)->getScale(), 0.0f);
}

// ---------------------------------------------------------------- moves

TEST_F(StarProgressBarTest, ShowSlidesInAfterTheDelayOrPlacesAtOnce) {
    for (_eDirection side : {DirectionLeft, DirectionRight}) {
        StarProgressBar* bar = makeBar(side);
        ASSERT_NE(bar, nullptr);
        const Vec2 parked = bar->getPosition();
        bar->show(true, 1.0f, false);
        EXPECT_EQ(played(), Keys{}) << "no sound unless asked";
        mark();
        stepTo(1.0f);
        // The tolerance leaves room for a slide that has just begun in the frame that reaches the
        // delay.
        EXPECT_NEAR(bar->getPositionX(), parked.x, 2.0f) << side << ": still outside at the delay";
        stepTo(1.5f);
        EXPECT_EQ(bar->getPosition(), bar->getSavedPosition()) << side << ": home 0.5 s later";

        bar->hide(false);
        EXPECT_EQ(bar->getPosition(), parked) << side;
        // Without animation neither the delay nor the sound request has any effect: the bar is in
        // place before a frame is stepped.
        bar->show(false, 1.0f, true);
        EXPECT_EQ(bar->getPosition(), bar->getSavedPosition()) << side << ": at once";
        EXPECT_EQ(played(), Keys{}) << "placed at once: no sound";
        bar->removeFromParent();
    }
}

TEST_F(StarProgressBarTest, AnimatedShowWithSoundPlaysTheEntrySoundAfterTheDelay) {
    StarProgressBar* bar = makeBar();
    ASSERT_NE(bar, nullptr);
    bar->show(true, 1.0f, true);
    // The sound is requested at once but carries the same delay as the slide, so both start
    // together.
    EXPECT_EQ(played(), Keys{"Common:002"});
    const ConParam* entry = Common::sound.findConParam("Common:002");
    // The entry is read through this pointer below, so a missing one must end the test here.
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->state, ConParam::kStateDelayed);
    EXPECT_FLOAT_EQ(entry->delay, 1.0f);
    EXPECT_FLOAT_EQ(entry->volume, 1.0f);
    EXPECT_FALSE(entry->loop);
}

TEST_F(StarProgressBarTest, HideSlidesOutInHalfASecond) {
    StarProgressBar* bar = makeBar(DirectionLeft);
    ASSERT_NE(bar, nullptr);
    // Places the bar at x 0 first, so that the hide has the full way to go.
    bar->show(false, 0.0f, false);
    bar->hide(true);
    mark();
    // Halfway through, the bar must not have reached its parked x yet, which tells a slide from a
    // jump.
    stepTo(0.25f);
    EXPECT_GT(bar->getPositionX(), -100.0f);
    stepTo(0.5f);
    EXPECT_EQ(bar->getPosition(), Vec2(-100, 384));
}

// ---------------------------------------------------------------- lighting

TEST_F(StarProgressBarTest, LightStarLightsOneByOneAndStopsAtThree) {
    StarProgressBar* bar = makeBar();
    ASSERT_NE(bar, nullptr);
    // One row for each call. The fourth equals the third, as the count stops at 3 while i + 1 goes
    // on to 4.
    const std::vector<float> expected[] = {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 1, 1}};
    for (int i = 0; i < 4; ++i) {
        bar->lightStar(false, false);
        EXPECT_EQ(bar->getLitCount(), std::min(i + 1, 3));
        EXPECT_EQ(scales(bar), expected[i]) << "at once without the pop-in, call " << i + 1;
    }
    EXPECT_TRUE(bursts(bar).empty());
}

TEST_F(StarProgressBarTest, LightStarPopsInOnlyWithSoundAndEffect) {
    struct Case {
        // The sound follows its own flag and the burst follows the effect flag, but the pop-in
        // needs both. With only one of them set the star is lit at full scale straight away.
        bool sound, effect;
        bool popIn, burst;
    } cases[] = {
        {true, true, true, true},
        {true, false, false, false},
        {false, true, false, true},
        {false, false, false, false},
    };
    for (const Case& c : cases) {
        StarProgressBar* bar = makeBar();
        ASSERT_NE(bar, nullptr);
        // Removing the previous bar does not clear the keys it requested, so each case starts with
        // an empty list.
        forgetSounds();
        bar->lightStar(c.sound, c.effect);
        EXPECT_EQ(played(), c.sound ? Keys{"Common:007"} : Keys{}) << c.sound << c.effect;
        EXPECT_EQ(poppingIn(bar, 1), c.popIn) << c.sound << c.effect;
        // A pop-in begins at scale 0, so right after the call the star still looks dark although
        // it already counts as lit.
        EXPECT_EQ(bar->getStar(1)->getScale(), c.popIn ? 0.0f : 1.0f) << c.sound << c.effect;
        const std::vector<Vec2> at = bursts(bar);
        if (c.burst) {
            ASSERT_EQ(at.size(), 1u);
            EXPECT_EQ(at[0], kStarAt[0]);
        } else {
            EXPECT_TRUE(at.empty());
        }
        // Long enough for the pop-in to end, after which all four cases must look the same.
        step(0.7f);
        EXPECT_EQ(bar->getStar(1)->getScale(), 1.0f);
        EXPECT_EQ(scales(bar)[1], 0.0f);
        bar->removeFromParent();
    }
}

TEST_F(StarProgressBarTest, LightStarAfterThreeChangesNothing) {
    StarProgressBar* bar = makeBar();
    ASSERT_NE(bar, nullptr);
    // Lit without sound or effect, so anything found afterwards would come from the fourth call.
    for (int i = 0; i < 3; ++i) bar->lightStar(false, false);
    bar->lightStar(true, true);
    EXPECT_EQ(played(), Keys{});
    EXPECT_EQ(bar->getLitCount(), 3);
    EXPECT_FALSE(poppingIn(bar, 3));
    EXPECT_TRUE(bursts(bar).empty());
}

TEST_F(StarProgressBarTest, LightToStarIgnoresCountsOutOfRangeAndTheCurrentOne) {
    StarProgressBar* bar = makeBar();
    ASSERT_NE(bar, nullptr);
    bar->lightToStar(2, false, false);
    // 0 is refused here and is no way to darken the bar; clearStars does that. 4 and -1 are out of
    // range and 2 is the current count. Sound and effect are both requested to show that a refused
    // call leaves them out too.
    for (int count : {0, 4, -1, 2}) {
        bar->lightToStar(count, true, true);
        EXPECT_EQ(bar->getLitCount(), 2) << count;
        EXPECT_EQ(scales(bar), (std::vector<float>{1, 1, 0})) << count;
        EXPECT_FALSE(poppingIn(bar, 1) || poppingIn(bar, 2)) << count;
        EXPECT_TRUE(bursts(bar).empty()) << count;
        EXPECT_EQ(played(), Keys{}) << count;
    }
}

TEST_F(StarProgressBarTest, LightToStarThreePopsInAllStarsAtOnceWithOneBurst) {
    StarProgressBar* bar = makeBar();
    ASSERT_NE(bar, nullptr);
    // Going from 0 to 3 in one call pops in three stars but makes a single sound and a single
    // burst, at the highest star.
    bar->lightToStar(3, true, true);
    EXPECT_EQ(bar->getLitCount(), 3);
    EXPECT_EQ(played(), Keys{"Common:101"}) << "one sound, that of three stars";
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(poppingIn(bar, n)) << n;
    const std::vector<Vec2> at = bursts(bar);
    ASSERT_EQ(at.size(), 1u);
    EXPECT_EQ(at[0], kStarAt[2]);
    // Stops inside the pop-in. Equal scales at that moment show that the stars grow together and
    // not one after the other.
    step(0.3f);
    const float midway = bar->getStar(1)->getScale();
    EXPECT_GT(midway, 0.0f);
    for (int n = 2; n <= 3; ++n) EXPECT_EQ(bar->getStar(n)->getScale(), midway) << "together";
    step(0.4f);
    EXPECT_EQ(scales(bar), (std::vector<float>{1, 1, 1}));
}

TEST_F(StarProgressBarTest, LightToStarUpRedrawsOnlyTheNewStars) {
    StarProgressBar* bar = makeBar();
    ASSERT_NE(bar, nullptr);
    bar->lightToStar(1, false, false);
    // The count was 1, so only stars 2 and 3 change; star 1 keeps its scale and does not pop in
    // again.
    bar->lightToStar(3, true, true);
    EXPECT_FALSE(poppingIn(bar, 1));
    EXPECT_TRUE(poppingIn(bar, 2));
    EXPECT_TRUE(poppingIn(bar, 3));
    EXPECT_EQ(bar->getStar(1)->getScale(), 1.0f);
}

// Lowering the count darkens the stars above it (they used to stay lit), with the
// burst at the new count.
TEST_F(StarProgressBarTest, LightToStarDownDarkensTheStarsAbove) {
    struct Case {
        // The sound belongs to the count reached, not to the size of the step: 1 has "Common:99"
        // and 2 has "Common:100", whether the bar came from 3 or from 2.
        int from, to;
        std::vector<float> after;
        const char* sound;
    } cases[] = {
        {3, 1, {1, 0, 0}, "Common:99"},
        {3, 2, {1, 1, 0}, "Common:100"},
        {2, 1, {1, 0, 0}, "Common:99"},
    };
    for (const Case& c : cases) {
        StarProgressBar* bar = makeBar();
        ASSERT_NE(bar, nullptr);
        // Done silently and without effect, so the sound and the burst checked below belong to the
        // second call.
        bar->lightToStar(c.from, false, false);
        bar->lightToStar(c.to, true, true);
        EXPECT_EQ(bar->getLitCount(), c.to);
        EXPECT_EQ(played(), Keys{c.sound});
        forgetSounds();
        const std::vector<Vec2> at = bursts(bar);
        ASSERT_EQ(at.size(), 1u);
        // The burst appears at the highest star still lit, although that star was lit before.
        EXPECT_EQ(at[0], kStarAt[c.to - 1]);
        step(0.7f);
        EXPECT_EQ(scales(bar), c.after) << c.from << " -> " << c.to;
        bar->removeFromParent();
    }
}

TEST_F(StarProgressBarTest, DarkenedStarsStayDarkWhenTheirPopInWasRunning) {
    StarProgressBar* bar = makeBar();
    ASSERT_NE(bar, nullptr);
    bar->lightToStar(3, true, true);
    // The pop-ins are still under way when the stars are darkened. One left running would bring
    // its star back to scale 1 within the following second.
    step(0.2f);
    bar->lightToStar(1, false, false);
    step(1.0f);
    EXPECT_EQ(scales(bar)[1], 0.0f);
    EXPECT_EQ(scales(bar)[2], 0.0f);

    bar->lightToStar(3, true, true);
    step(0.2f);
    // The same holds for clearStars, which also has to stop the pop-ins and not merely reset the
    // scales.
    bar->clearStars();
    step(1.0f);
    EXPECT_EQ(bar->getLitCount(), 0);
    EXPECT_EQ(scales(bar), (std::vector<float>{0, 0, 0}));
}

TEST_F(StarProgressBarTest, UpdateStarLightLeavesStarsUpToFromAlone) {
    StarProgressBar* bar = makeBar();
    ASSERT_NE(bar, nullptr);
    bar->lightToStar(3, false, false);
    // 0.5 is a scale that neither lighting nor darkening sets. If star 1 were touched, it would
    // read 1 afterwards.
    bar->getStar(1)->setScale(0.5f);
    // The first argument is the last star to leave alone, so the update covers stars 2 and 3.
    bar->updateStarLight(1, false);
    EXPECT_EQ(scales(bar), (std::vector<float>{0.5f, 1, 1}));
}

// ---------------------------------------------------------------- the pack's layout

TEST_F(StarProgressBarTest, BuildsFromTheGeneratedLayout) {
    ASSERT_FALSE(generatedPack().empty()) << "no asset pack";
    // Both fixture files must go, as the writable folder is searched first and would hide the
    // pack's layout and burst.
    std::filesystem::remove(writablePath() + StarProgressBar::LAYOUT_FILE);
    std::filesystem::remove(writablePath() + StarProgressBar::BURST_PARTICLE);

    for (_eDirection side : {DirectionLeft, DirectionRight}) {
        StarProgressBar* bar = makeBar(side);
        ASSERT_NE(bar, nullptr);
        bar->show(false, 0.0f, false);
        const engine::Rect box = bar->getBoundingBox();
        // Compares the outer edge: the left edge of a left bar with 0, the right edge of a right
        // bar with the screen width.
        EXPECT_EQ(side == DirectionLeft ? box.getMinX() : box.getMaxX(), side == DirectionLeft ? 0.0f : 1363.0f);
        EXPECT_GE(box.getMinY(), 0.0f);
        EXPECT_LE(box.getMaxY(), 768.0f);
        Node* picture = bar->getChildByName("star_progress_layer")->getChildByName("progress_bar");
        ASSERT_NE(picture, nullptr);
        const engine::Rect inside(Vec2::ZERO, bar->getContentSize());
        // Starts below any position inside the bar, so star 1 passes and each later star has to be
        // higher than the one before.
        float lastY = -1.0f;
        for (int n = 1; n <= 3; ++n) {
            KivSprite* star = bar->getStar(n);
            ASSERT_NE(star, nullptr) << n;
            // Picture and star are both children of the layer, so the box and the position are in
            // the same space.
            EXPECT_TRUE(picture->getBoundingBox().containsPoint(star->getPosition())) << "star " << n << " on the bar";
            EXPECT_TRUE(inside.containsPoint(star->getPosition())) << n;
            EXPECT_GT(star->getPositionY(), lastY) << "star 1 lowest";
            lastY = star->getPositionY();
        }
        // Requests the effect, so the burst counted next has to be loaded from the pack's particle
        // file.
        bar->lightStar(true, true);
        EXPECT_EQ(bursts(bar).size(), 1u) << "the pack has the burst";
        bar->removeFromParent();
    }
}

}  // namespace
