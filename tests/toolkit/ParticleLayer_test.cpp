/*
 * Checks ParticleLayer against a small layout that the fixture writes to disk: four icons that
 * slide in, and four effect layers that clicks on the icons switch on and off. Taps go through the
 * real touch path at the icons' world positions, so a layer has to be shown before its icons can
 * be hit. The click limit reads stored click times and the engine clock, which the tests clear and
 * advance by hand. Sounds are judged by the keys they leave behind and by their audio ids. The
 * last test repeats the clicks on the layout that assetgen produces.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Mp3Fixture.h"
#include "ToolkitTestSupport.h"
#include "app/Common.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/renderer/Texture2D.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/ParticleLayer.h"

using engine::Node;
using engine::Vec2;

namespace {

// Which pieces the fixture layout leaves out.
struct Missing {
    // Icons and effects are numbered from 1, so 0 leaves nothing out.
    int icon = 0;
    int effect = 0;
};

const float kIconX[] = {900, 1010, 1120, 1230};

// The fixture layout "game/json/bg_particle.json" in the writable folder (searched
// first): a full-window layout with the icons "particle_1" to "particle_4" (100 x 100,
// centred at y 700) and the effect layers "particle_layer_1" to "particle_layer_4", each with
// one endless particle system; and the two sounds, so that plays get ids in order.
class ParticleLayerTest : public toolkittest::ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        // The click times are static and outlive a layer; one left over from an earlier test could
        // make the first click here count as too early.
        HuxUtils::s_canClickTimeMap.clear();
        writePng("pics/icon.png", 100, 100);
        writePng("pics/icon_s.png", 100, 100);
        engine::ValueMap fx;
        fx["maxParticles"] = engine::Value(10);
        // A duration of -1 means the system emits without end, so isActive() turns false only when
        // something stops it, not because time ran out.
        fx["duration"] = engine::Value(-1.0f);
        fx["particleLifespan"] = engine::Value(0.5f);
        fx["emitterType"] = engine::Value(0);
        ASSERT_TRUE(engine::FileUtils::getInstance()->createDirectory(writablePath() + "particles"));
        ASSERT_TRUE(engine::FileUtils::getInstance()->writeValueMapToFile(fx, writablePath() + "particles/fx.plist"));
        ASSERT_TRUE(engine::FileUtils::getInstance()->createDirectory(writablePath() + "sound"));
        for (const char* file : {"sound/Common_016.mp3", "sound/Common_014.mp3"})
            ASSERT_TRUE(testsupport::writeSineMp3(writablePath() + file, testsupport::ToneSpec()));
        writeLayout(Missing());
    }
    void TearDown() override {
        HuxUtils::s_canClickTimeMap.clear();
        ToolkitTest::TearDown();
    }

    void writeLayout(const Missing& missing) {
        std::string children;
        // The comma is written only once there is a node before it, so the list stays valid JSON
        // whichever pieces are left out.
        auto add = [&children](const std::string& node) { children += (children.empty() ? "" : ",") + node; };
        for (int n = 1; n <= 4; ++n) {
            const std::string number = std::to_string(n);
            // Icon and effect are tested separately, so one number can have an icon without an
            // effect or the reverse.
            if (missing.icon != n)
                add(R"({"ctype": "SpriteObjectData", "Name": "particle_)" + number + R"(", "Position": {"X": )" +
                    std::to_string(static_cast<int>(kIconX[n - 1])) +
                    R"(, "Y": 700}, "AnchorPoint": {"ScaleX": 0.5, "ScaleY": 0.5}, "FileData": {"Type": "Normal", "Path": "pics/icon.png", "Plist": ""}})");
            if (missing.effect != n)
                add(R"({"ctype": "LayerObjectData", "Name": "particle_layer_)" + number +
                    R"(", "Position": {"X": 0, "Y": 0}, "Size": {"X": 1363, "Y": 768}, "Children": [
                      {"ctype": "ParticleObjectData", "Name": "fx_)" + number + R"(", "Position": {"X": 600, "Y": 400},
                       "FileData": {"Type": "Normal", "Path": "particles/fx.plist", "Plist": ""}}]})");
        }
        writeFile(ParticleLayer::LAYOUT_FILE, R"({"Name": "bg_particle", "Content": {"Content": {
  "Animation": {"Duration": 0, "Speed": 1.0, "Timelines": []}, "AnimationList": [],
  "ObjectData": {"Name": "bg_particle", "ctype": "GameLayerObjectData", "Size": {"X": 1363, "Y": 768},
    "Children": [)" + children + "]}}}}");
        // Tests rewrite the layout midway, so lookups cached before the write are dropped.
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }

    ParticleLayer* makeLayer() {
        ParticleLayer* layer = ParticleLayer::create(GAME_NONE);
        // A function that returns a value can't use ASSERT, so a null layer is only recorded here.
        EXPECT_NE(layer, nullptr);
        scene()->addChild(layer);
        // Counts the accepted clicks; the fixture's counter goes on over several layers unless a
        // test sets it back to 0.
        layer->particleClickedCallback = [this]() { ++clicks; };
        return layer;
    }
    // Shown, with the icons in their row.
    ParticleLayer* makeShownLayer() {
        // The icons need one second to reach their row, so 1.1 s leaves a margin. The sounds are
        // forgotten last, so that a test sees just those of its own clicks.
        ParticleLayer* layer = makeLayer();
        layer->show();
        step(1.1f);
        forgetSounds();
        return layer;
    }
    static Vec2 world(Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); }
    // Gives null when the effect layer is missing. Otherwise it relies on the particle system
    // being the first child, as the layout above writes it.
    static engine::ParticleSystem* particles(ParticleLayer* layer, int n) {
        KivLayer* effect = layer->getEffectLayer(n);
        return effect ? dynamic_cast<engine::ParticleSystem*>(effect->getChildren().front()) : nullptr;
    }
    void click(ParticleLayer* layer, int n) { tap(world(layer->getIcon(n))); }
    // Gives -1 for a key that has no record. Ids grow in the order of the plays, which lets a test
    // tell which of two sounds came first.
    static int audioIdOf(const std::string& key) {
        const ConParam* record = Common::sound.findConParam(key);
        return record ? record->audioId : -1;
    }

    int clicks = 0;
};

// ---------------------------------------------------------------- building

TEST_F(ParticleLayerTest, WaitsWithTheIconsAboveTheTopAndEveryEffectOff) {
    ParticleLayer* layer = makeLayer();
    ASSERT_NE(layer->getLayout(), nullptr);
    EXPECT_EQ(layer->getLayout()->getParent(), layer);
    for (int n = 1; n <= 4; ++n) {
        KivSprite* icon = layer->getIcon(n);
        ASSERT_NE(icon, nullptr) << n;
        EXPECT_FLOAT_EQ(icon->getUserTag(), static_cast<float>(n));
        // The icons start a full turn round, which show() then unwinds to 0.
        EXPECT_FLOAT_EQ(icon->getRotation(), 360.0f) << n;
        EXPECT_TRUE(icon->isVisible()) << n;
        EXPECT_EQ(icon->getOpacity(), 255) << n;
        // The icon is 100 high and centred on its position, so its lower edge lies 50 below that.
        EXPECT_GT(world(icon).y - 50, 768.0f) << n << ": wholly above the top";
        EXPECT_FLOAT_EQ(world(icon).x, kIconX[n - 1]) << n;
        // The row to fly to is the window's top less 65, thus y 703, and not the 700 written in
        // the layout; only x is taken from there.
        EXPECT_EQ(icon->getSavedPosition(), Vec2(kIconX[n - 1], 768 - 65)) << n;
        EXPECT_FALSE(icon->isSelected()) << n;
        // Suffix and extra together make the selected picture's name: "icon.png" becomes
        // "icon_s.png".
        EXPECT_STREQ(icon->getSelectedSpriteSuffix(), "_");
        EXPECT_EQ(icon->getSelectedSpriteExtra(), "s");
        EXPECT_FALSE(layer->getEffectLayer(n)->isVisible()) << n;
        EXPECT_FALSE(particles(layer, n)->isActive()) << n;
    }
    EXPECT_EQ(layer->clickedCountOfDifferentParticles(), 0);
    EXPECT_EQ(played(), Keys{}) << "switching off at the start plays nothing";
}

TEST_F(ParticleLayerTest, ShowBringsTheIconsToTheirRowTurningOnce) {
    ParticleLayer* layer = makeLayer();
    std::vector<Vec2> waiting;
    for (int n = 1; n <= 4; ++n) waiting.push_back(layer->getIcon(n)->getPosition());
    layer->show();
    mark();
    stepTo(0.5f);
    // The positions are compared exactly: half a second in, the icons must not have begun to move.
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(layer->getIcon(n)->getPosition(), waiting[n - 1]) << n << ": still waiting";
    stepTo(1.0f);
    // One frame beyond the full second lets the movement land on its end value.
    stepFrames(1);
    for (int n = 1; n <= 4; ++n) {
        KivSprite* icon = layer->getIcon(n);
        EXPECT_NEAR(icon->getPositionX(), icon->getSavedPosition().x, 1e-3f) << n;
        EXPECT_NEAR(icon->getPositionY(), icon->getSavedPosition().y, 1e-3f) << n;
        EXPECT_FLOAT_EQ(icon->getRotation(), 0.0f) << n;
    }
}

// ---------------------------------------------------------------- clicking

TEST_F(ParticleLayerTest, ClicksWithin500MsOfTheLastAreIgnored) {
    struct Case {
        const char* name;
        // The icons clicked first and second, then the state after both clicks: which of icons 1
        // and 2 is on, how often the callback ran, and how many different icons were counted.
        int first, second;
        int64_t gapMs;
        bool on1, on2;
        int callbacks, different;
    };
    const Case cases[] = {
        {"same icon 400 ms later", 1, 1, 400, true, false, 1, 1},
        {"same icon 600 ms later", 1, 1, 600, false, false, 2, 1},
        {"another icon 400 ms later", 1, 2, 400, true, false, 1, 1},
        {"another icon 600 ms later", 1, 2, 600, true, true, 2, 2},
    };
    for (const Case& c : cases) {
        HuxUtils::s_canClickTimeMap.clear();
        ParticleLayer* layer = makeShownLayer();
        clicks = 0;
        click(layer, c.first);
        engine::Clock::advance(c.gapMs);
        // Forgotten between the clicks, so any key found afterwards comes from the second one.
        forgetSounds();
        click(layer, c.second);
        EXPECT_EQ(layer->getIcon(1)->isSelected(), c.on1) << c.name;
        EXPECT_EQ(layer->getIcon(2)->isSelected(), c.on2) << c.name;
        EXPECT_EQ(clicks, c.callbacks) << c.name;
        EXPECT_EQ(layer->clickedCountOfDifferentParticles(), c.different) << c.name;
        // One callback means the second click was ignored and must have left no sound; two mean it
        // was taken and must have left one.
        EXPECT_EQ(played().empty(), c.callbacks == 1) << c.name << ": an ignored click is silent";
        layer->removeFromParent();
        engine::Clock::advance(1000);
    }
}

TEST_F(ParticleLayerTest, AClickTogglesItsEffectAndOffKeepsTheLayerShown) {
    ParticleLayer* layer = makeShownLayer();
    KivSprite* icon = layer->getIcon(3);
    // Kept from before the click, to check that switching off brings the very same picture back.
    const std::string plain = icon->getTexture()->getPath();

    click(layer, 3);
    EXPECT_TRUE(icon->isSelected());
    EXPECT_NE(icon->getTexture()->getPath(), plain);
    EXPECT_NE(icon->getTexture()->getPath().find("icon_s.png"), std::string::npos) << "the selected picture";
    EXPECT_TRUE(layer->getEffectLayer(3)->isVisible());
    EXPECT_TRUE(particles(layer, 3)->isActive());
    EXPECT_FALSE(layer->getEffectLayer(1)->isVisible()) << "the others stay off";

    // 600 ms gets past the 500 ms limit, so the next click counts.
    engine::Clock::advance(600);
    click(layer, 3);
    EXPECT_FALSE(icon->isSelected());
    EXPECT_EQ(icon->getTexture()->getPath(), plain);
    EXPECT_TRUE(layer->getEffectLayer(3)->isVisible()) << "particles already out fade away";
    EXPECT_FALSE(particles(layer, 3)->isActive());
    EXPECT_EQ(layer->clickedCountOfDifferentParticles(), 1) << "one icon, clicked twice";

    // The third argument decides whether the effect layer itself is hidden; a click that switches
    // off leaves it visible, so that live particles can finish.
    layer->setParticle(3, false, true);
    EXPECT_FALSE(layer->getEffectLayer(3)->isVisible()) << "hidden when the caller asks";
}

TEST_F(ParticleLayerTest, SwitchingOnSoundsTheClickThenTheEffect) {
    ParticleLayer* layer = makeShownLayer();
    click(layer, 2);
    // The keys don't come in order of play, as the click sound 016 is listed second; that is why
    // the ids are compared below.
    EXPECT_EQ(played(), (Keys{"Common:014", "Common:016"}));
    // Without this check a missing record, which gives -1, would pass the comparison that follows.
    ASSERT_GE(audioIdOf("Common:016"), 0);
    EXPECT_LT(audioIdOf("Common:016"), audioIdOf("Common:014")) << "the click first";

    engine::Clock::advance(600);
    forgetSounds();
    click(layer, 2);
    EXPECT_EQ(played(), Keys{"Common:016"}) << "switching off sounds only the click";
}

// ---------------------------------------------------------------- placing

TEST_F(ParticleLayerTest, SpreadsTheIconsWithEqualGaps) {
    struct Case {
        const char* name;
        float left, right;
        bool animated;
        std::vector<float> centres;
    };
    const Case cases[] = {
        {"0 to 1000", 0, 1000, false, {170, 390, 610, 830}},
        {"0 to 1000, animated", 0, 1000, true, {170, 390, 610, 830}},
        {"100 to 1263", 100, 1263, false, {302.6f, 555.2f, 807.8f, 1060.4f}},
    };
    for (const Case& c : cases) {
        ParticleLayer* layer = makeLayer();
        // The layer is not shown yet, so the icons still wait above the top; placing them must
        // change x and leave that height alone.
        std::vector<float> ys;
        for (int n = 1; n <= 4; ++n) ys.push_back(layer->getIcon(n)->getPositionY());
        layer->resetParticleButtonsPosition(c.left, c.right, c.animated);
        if (c.animated) {
            EXPECT_FLOAT_EQ(world(layer->getIcon(1)).x, kIconX[0]) << c.name << ": moves over 0.3 s";
            step(0.3f);
            stepFrames(1);
        }
        for (int n = 1; n <= 4; ++n) {
            KivSprite* icon = layer->getIcon(n);
            EXPECT_NEAR(world(icon).x, c.centres[n - 1], 1e-2f) << c.name << " icon " << n;
            // The saved position has to move along, since show() brings the icons to it.
            EXPECT_NEAR(icon->getSavedPosition().x, c.centres[n - 1], 1e-2f) << c.name << " icon " << n;
            EXPECT_FLOAT_EQ(icon->getSavedPosition().y, 768 - 65) << c.name;
            EXPECT_FLOAT_EQ(icon->getPositionY(), ys[n - 1]) << c.name << ": y kept";
        }
        layer->removeFromParent();
    }
}

TEST_F(ParticleLayerTest, ShowsAndHidesTheIcons) {
    ParticleLayer* layer = makeLayer();
    layer->setParticleButtonsVisible(false);
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(layer->getIcon(n)->isVisible()) << n;
    layer->setParticleButtonsVisible(true);
    for (int n = 1; n <= 4; ++n) EXPECT_TRUE(layer->getIcon(n)->isVisible()) << n;
}

// ---------------------------------------------------------------- missing pieces

TEST_F(ParticleLayerTest, MissingPiecesAreLeftOut) {
    // Icon 2 and effect 3 are left out, so icon 3 has no effect and effect 2 has no icon.
    writeLayout(Missing{2, 3});
    ParticleLayer* layer = makeLayer();
    layer->resetParticleButtonsPosition(0, 1000, false);
    // The gaps are still worked out for four icons. Spread as three, the last centre would be 775
    // instead of 830.
    EXPECT_NEAR(world(layer->getIcon(4)).x, 830.0f, 1e-2f) << "the missing icon keeps its slot";
    layer->show();
    step(1.1f);
    forgetSounds();
    EXPECT_EQ(layer->getIcon(2), nullptr);
    EXPECT_EQ(layer->getEffectLayer(3), nullptr);
    EXPECT_FALSE(layer->getEffectLayer(2)->isVisible()) << "the effect of a missing icon is still off";
    EXPECT_FALSE(particles(layer, 2)->isActive());

    click(layer, 3);
    EXPECT_TRUE(layer->getIcon(3)->isSelected()) << "an icon without its effect still toggles";
    // With no effect to start, only the click itself sounds.
    EXPECT_EQ(played(), Keys{"Common:016"});
    EXPECT_EQ(clicks, 1);

    engine::FileUtils::getInstance()->removeFile(writablePath() + ParticleLayer::LAYOUT_FILE);
    // The path was found earlier in this test, so the cached lookup has to go for the removal to
    // be noticed.
    engine::FileUtils::getInstance()->purgeCachedEntries();
    ParticleLayer* bare = ParticleLayer::create(GAME_NONE);
    ASSERT_NE(bare, nullptr) << "no layout: an empty layer";
    scene()->addChild(bare);
    EXPECT_EQ(bare->getLayout(), nullptr);
    // With no layout there are no icons or effects, and each of these calls must simply do
    // nothing.
    bare->show();
    bare->resetParticleButtonsPosition(0, 1000, true);
    bare->setParticleButtonsVisible(false);
    bare->setParticle(1, true, false);
    step(1.0f);
    EXPECT_EQ(bare->clickedCountOfDifferentParticles(), 0);
}

// The layout of the generated pack (assetgen over the shipped recipes), searched first.
TEST_F(ParticleLayerTest, TheGeneratedPackHoldsEveryIconAndEffect) {
    const std::string assetgen = std::string(PEMBERLO_BINARY_DIR) + "/assetgen";
    ASSERT_TRUE(std::filesystem::exists(assetgen)) << assetgen << " is not built";
    const std::string pack = writablePath() + "pack/";
    // The single quotes keep a path with spaces together as one shell argument.
    const std::string command = "'" + assetgen + "' --out '" + pack + "' --recipes '" PEMBERLO_SOURCE_DIR
                                "/assets/recipes' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    engine::FileUtils::getInstance()->addSearchPath(pack, true);
    // Names already looked up for the fixture's files must be searched again, now with the pack in
    // front.
    engine::FileUtils::getInstance()->purgeCachedEntries();
    engine::Log::clearCaptured();

    ParticleLayer* layer = makeShownLayer();
    for (int n = 1; n <= 4; ++n) {
        ASSERT_NE(layer->getIcon(n), nullptr) << n;
        ASSERT_NE(layer->getEffectLayer(n), nullptr) << n;
        ASSERT_NE(particles(layer, n), nullptr) << n;
        EXPECT_FALSE(particles(layer, n)->isActive()) << n;
        click(layer, n);
        // Moves past the click limit, or the click on the next icon would be ignored.
        engine::Clock::advance(600);
        EXPECT_TRUE(particles(layer, n)->isActive()) << n;
        EXPECT_NE(layer->getIcon(n)->getTexture()->getPath().find("_s.png"), std::string::npos) << n << " " << layer->getIcon(n)->getSpriteFileName();
    }
    EXPECT_EQ(layer->clickedCountOfDifferentParticles(), 4);
    // A captured line that names ParticleLayer is taken as a complaint about the pack, such as a
    // missing piece.
    for (const std::string& line : engine::Log::captured())
        EXPECT_EQ(line.find("ParticleLayer"), std::string::npos) << line;
}

}  // namespace
