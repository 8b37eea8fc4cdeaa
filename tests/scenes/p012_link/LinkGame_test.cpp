// The link game in the running scene: the tutorial wave, the timed waves on a fixed
// seed, ringing by the outlines, collection into the pot and the countdown.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/Loading.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/base/Random.h"
#include "framework/nodes/KivButton.h"
#include "toolkit/StarProgressBar.h"
#include "tests/scenes/p012_link/LinkTestSupport.h"

using engine::Node;
using engine::Vec2;

namespace {

class LinkGame : public linktest::LinkTest {
protected:
    // Waits until every decoration of the wave flies high (well above the floor).
    bool waveHigh(P012_006* scene) {
        return driver().stepUntil(
            [scene] {
                if (scene->m_vecDecorations.empty()) return false;
                for (KivSprite* d : scene->m_vecDecorations)
                    if (d->getPositionY() < 350) return false;
                return true;
            },
            "the wave up high", 4.0f);
    }
    static std::vector<int> kinds(P012_006* scene) {
        std::vector<int> out;
        for (KivSprite* d : scene->m_vecDecorations) out.push_back(d->getTag());
        return out;
    }
};

TEST_F(LinkGame, StartsWithTwelveZeroCountsAndTwoStars) {
    P012_005::s_vecTagData = {5, 5};
    P012_006* scene = openLink();
    EXPECT_EQ(P012_005::s_vecTagData, std::vector<int>(12, 0));
    EXPECT_EQ(scene->m_pStarProgress->getLitCount(), 2);
    EXPECT_FALSE(scene->m_bGameOver);
}

TEST_F(LinkGame, TheTutorialRingsOnlyAWholeStrokeAndRunsOncePerRun) {
    P012_006* scene = openLink();
    driver().step(1.5f);
    std::vector<KivSprite*> tutorial = scene->m_vecDecorations;
    ASSERT_EQ(kinds(scene), (std::vector<int>{2, 5, 8, 11}));

    // Two of four: the rings are undone when the finger lifts, the tutorial stays.
    strokeThrough({tutorial[0], tutorial[1]});
    driver().step(0.5f);
    for (KivSprite* d : scene->m_vecDecorations) EXPECT_FALSE(P012_006::isRinged(d)) << d->getTag();
    EXPECT_EQ(scene->sceneJson->getChildByName("outline2"), nullptr);
    EXPECT_EQ(scene->m_vecDecorations.size(), 4u);
    EXPECT_TRUE(P012_006::s_bShowNoviceTips);

    // All four in one stroke: collected at once, counted per kind, then the timed game (the collected
    // decorations are gone by the time the finger lifts: only their place is kept).
    const engine::Vec2 lastPlace = world(tutorial.back());
    strokeThrough(tutorial, false);
    EXPECT_EQ(scene->m_iOutlineSoundIndex, 3);
    driver().step(1.5f);
    touchEnd(0, lastPlace);
    driver().stepFrames(2);
    std::vector<int> expected(12, 0);
    for (int k : {2, 5, 8, 11}) expected[static_cast<size_t>(k - 1)] = 1;
    EXPECT_EQ(P012_005::s_vecTagData, expected);
    EXPECT_EQ(scene->sceneJson->getSubLabel("count")->getString(), "4");
    EXPECT_FALSE(P012_006::s_bShowNoviceTips);
    EXPECT_EQ(scene->sceneJson->getSubNodeIndexByKey("2"), -1) << "a collected tutorial decoration stays in the name table";
    EXPECT_TRUE(scene->m_bTimerRunning || driver().stepUntil([scene] { return scene->m_bTimerRunning; }, "the countdown", 2));

    // The first timed wave: 4 to 7 different kinds.
    const std::vector<int> wave = kinds(scene);
    EXPECT_GE(wave.size(), 4u);
    EXPECT_LE(wave.size(), 7u);
    EXPECT_EQ(std::set<int>(wave.begin(), wave.end()).size(), wave.size());

    // The next visit of the run starts with the timed waves.
    link->removeFromParent();
    link->release();
    link = nullptr;
    P012_006* again = openLink();
    EXPECT_FALSE(again->sceneJson->getSubNode("decolayer")->isVisible());
    EXPECT_NE(kinds(again), (std::vector<int>{2, 5, 8, 11}));
    for (KivSprite* d : again->m_vecDecorations) EXPECT_LT(d->getPositionY(), 0) << "a timed wave starts below the screen";
}

TEST_F(LinkGame, TheFingerParticleOutlivesItsOwnEnd) {
    P012_006* scene = openLink();
    driver().step(1.0f);
    const Vec2 at(200, 200);
    touchBegin(0, at);
    driver().stepFrames(1);
    engine::ParticleSystem* particle = scene->m_pFingerParticle;
    ASSERT_NE(particle, nullptr);
    // The particle ends and leaves the scene while the finger is still down.
    particle->removeFromParent();
    driver().stepFrames(2);
    touchMove(0, at + Vec2(30, 10));
    driver().stepFrames(1);
    EXPECT_EQ(scene->m_pFingerParticle->getPosition(), scene->convertToNodeSpace(at + Vec2(30, 10)));
    touchEnd(0, at + Vec2(30, 10));
    driver().stepFrames(1);
    EXPECT_EQ(scene->m_pFingerParticle, nullptr);
}

TEST_F(LinkGame, ATimedWaveOnAFixedSeedCountsWhatTheStreakRings) {
    P012_006::s_bShowNoviceTips = false;
    engine::Random::seed(7);
    P012_006* scene = openLink();
    int collected = 0;
    std::vector<int> expected(12, 0);
    for (int wave = 0; wave < 3; ++wave) {
        ASSERT_TRUE(waveHigh(scene)) << driver().lastError();
        const std::vector<KivSprite*> decos = scene->m_vecDecorations;
        // Every other one: the others fall back uncounted.
        std::vector<KivSprite*> picked;
        for (size_t i = 0; i < decos.size(); i += 2) picked.push_back(decos[i]);
        for (KivSprite* d : picked) ++expected[static_cast<size_t>(d->getTag() - 1)];
        collected += static_cast<int>(picked.size());
        touchBegin(0, world(picked.front()));
        driver().stepFrames(1);
        for (KivSprite* d : picked) {
            touchMove(0, world(d));
            driver().stepFrames(1);
        }
        for (KivSprite* d : picked) EXPECT_TRUE(P012_006::isRinged(d)) << d->getTag();
        touchEnd(0, world(picked.back()));
        ASSERT_TRUE(driver().stepUntil([&expected] { return P012_005::s_vecTagData == expected; },
                                       "the ringed ones in the pot", 3.0f));
        // The others fall back below the screen and the next wave starts there.
        ASSERT_TRUE(driver().stepUntil(
            [scene] {
                return std::all_of(scene->m_vecDecorations.begin(), scene->m_vecDecorations.end(),
                                   [](KivSprite* d) { return d->getPositionY() < 0; });
            },
            "the wave to end", 6.0f));
        EXPECT_EQ(P012_005::s_vecTagData, expected) << "wave " << wave;
    }
    EXPECT_EQ(scene->sceneJson->getSubLabel("count")->getString(), std::to_string(collected));
}

TEST_F(LinkGame, ADecorationBelowTheFloorIsNotRinged) {
    P012_006::s_bShowNoviceTips = false;
    P012_006* scene = openLink();
    ASSERT_FALSE(scene->m_vecDecorations.empty());
    KivSprite* d = scene->m_vecDecorations.front();
    d->stopAllActions();
    d->setPosition(Vec2(d->getPositionX(), 5));
    driver().stepFrames(2);
    touchBegin(0, world(d));
    driver().stepFrames(1);
    EXPECT_FALSE(P012_006::isRinged(d));
    touchEnd(0, world(d));
    driver().stepFrames(1);
}

struct CountdownRow {
    const char* start;
    float endsAfter;  // seconds of the countdown until the change to the plating
};

void PrintTo(const CountdownRow& row, std::ostream* os) { *os << '"' << row.start << '"'; }

class LinkCountdownEnd : public linktest::LinkTest, public ::testing::WithParamInterface<CountdownRow> {};

TEST_P(LinkCountdownEnd, EndsTheGameAndAsksForThePlating) {
    const CountdownRow& row = GetParam();
    P012_006::s_bShowNoviceTips = false;
    P012_006* scene = openLink();
    countdown(scene)->setString(row.start);
    ASSERT_TRUE(driver().stepUntil([scene] { return scene->m_bTimerRunning; }, "the countdown", 3));
    driver().step(row.endsAfter - 0.5f);
    EXPECT_FALSE(scene->m_bGameOver);
    ASSERT_TRUE(driver().stepUntil([scene] { return scene->m_bGameOver; }, "the end of the countdown", 1.5f));
    EXPECT_TRUE(Loading::s_isLoading) << "the change to the plating step";
    EXPECT_FALSE(scene->homeButton->isEnabled());
    // Nothing is ringed any more.
    for (KivSprite* d : scene->m_vecDecorations) {
        touchBegin(0, world(d));
        driver().stepFrames(1);
        EXPECT_FALSE(P012_006::isRinged(d));
        touchEnd(0, world(d));
        driver().stepFrames(1);
    }
    const std::string shown = countdown(scene)->getString();
    driver().step(2.0f);
    EXPECT_EQ(countdown(scene)->getString(), shown) << "the countdown went on after its end";
}

INSTANTIATE_TEST_SUITE_P(Starts, LinkCountdownEnd,
                         ::testing::Values(CountdownRow{"3", 3.0f}, CountdownRow{"1", 1.0f},
                                           // A layout counting from 0 still ends at the first tick.
                                           CountdownRow{"0", 1.0f}));

}  // namespace
