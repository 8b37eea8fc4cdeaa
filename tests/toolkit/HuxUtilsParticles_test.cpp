/*
 * Plays particle systems through HuxUtils from small files that the fixture writes itself, so no
 * shipped asset is needed. SetUp creates the files, puts their folder on the search paths and
 * hangs a parent node in the scene; the tests then check which file was loaded by reading the name
 * of the returned system. The cycling helper remembers its place in a static map, and the search
 * paths belong to a shared object, so both are put back after a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"
#include "toolkit/HuxUtils.h"

using engine::Node;
using engine::ParticleSystem;
using engine::Size;
using engine::Vec2;

namespace {

// Short particle lists in the writable folder, reached through the search paths:
// "particles/<name>.plist" for each name of kNames.
class HuxUtilsParticleTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        HuxUtils::s_particleOrderMap.clear();
        engine::FileUtils* fu = engine::FileUtils::getInstance();
        // Saved before the first ASSERT: gtest still runs TearDown after a fatal failure in SetUp,
        // and an unfilled list would then replace the real search paths.
        _searchPaths = fu->getSearchPaths();
        ASSERT_TRUE(fu->createDirectory(writablePath() + "particles"));
        for (const char* name : {"hint", "magic", "click", "deco004"}) {
            engine::ValueMap d;
            // Tiny values keep the tests short: emission ends after 0.2 s and the last particle
            // dies 0.1 s later, so a system is finished after roughly 0.3 s.
            d["maxParticles"] = engine::Value(5);
            d["duration"] = engine::Value(0.2f);
            d["particleLifespan"] = engine::Value(0.1f);
            d["emitterType"] = engine::Value(0);
            ASSERT_TRUE(fu->writeValueMapToFile(d, writablePath() + "particles/" + name + ".plist"));
        }
        fu->addSearchPath(writablePath(), true);
        parent = Node::create();
        parent->setContentSize(Size(200, 100));
        scene()->addChild(parent);
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setSearchPaths(_searchPaths);
        HuxUtils::s_particleOrderMap.clear();
        EngineTest::TearDown();
    }

    // Relies on playParticle naming the system after the file it resolved. A null gives "(none)",
    // so a failed load shows up as a readable mismatch and not as a crash.
    static std::string fileOf(const ParticleSystem* p) { return p ? p->getName() : std::string("(none)"); }

    Node* parent = nullptr;

private:
    std::vector<std::string> _searchPaths;
};

TEST_F(HuxUtilsParticleTest, NamesGainTheFolderAndTheExtension) {
    // The folder and the extension are completed independently, each only when absent:
    // "particles/click" gains just ".plist", and "magic.plist" just the folder.
    struct Row {
        const char* name;
        const char* loaded;  // null: nothing is played
    } rows[] = {
        {"hint", "particles/hint.plist"},
        {"hint.plist", "particles/hint.plist"},
        {"magic.plist", "particles/magic.plist"},
        {"particles/magic.plist", "particles/magic.plist"},
        {"particles/click", "particles/click.plist"},
        {"missing", nullptr},
        {"", nullptr},
    };
    for (const Row& r : rows) {
        // Counted for each row because the systems of earlier rows are still children; no frame is
        // stepped here that could remove them.
        const size_t before = parent->getChildrenCount();
        ParticleSystem* p = HuxUtils::playParticle(r.name, parent, 5);
        if (!r.loaded) {
            EXPECT_EQ(p, nullptr) << r.name;
            EXPECT_EQ(parent->getChildrenCount(), before) << r.name;
            continue;
        }
        ASSERT_NE(p, nullptr) << r.name;
        EXPECT_EQ(fileOf(p), r.loaded) << r.name;
        EXPECT_EQ(p->getParent(), parent);
        EXPECT_EQ(p->getLocalZOrder(), 5);
        EXPECT_EQ(p->getPosition(), Vec2(100, 50)) << "centred in the parent's content size";
        EXPECT_TRUE(p->isAutoRemoveOnFinish());
    }
    EXPECT_EQ(HuxUtils::playParticle(nullptr, parent, 0), nullptr);
    EXPECT_EQ(HuxUtils::playParticle("hint", nullptr, 0), nullptr);
}

TEST_F(HuxUtilsParticleTest, AFinishedParticleIsRemoved) {
    ParticleSystem* p = HuxUtils::playParticle("hint", parent, 0);
    ASSERT_NE(p, nullptr);
    // More than three times the life of the system, so emission has stopped, the last particles
    // are gone and the automatic removal has taken place.
    step(1.0f);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(HuxUtilsParticleTest, OrderPlayParticleCyclesPerListOfNames) {
    const char* expected[] = {"particles/click.plist", "particles/deco004.plist", "particles/click.plist",
                              "particles/deco004.plist"};
    for (const char* file : expected) {
        // The number tells the helper how many names follow, as a variadic call cannot find that
        // out itself; the two must agree.
        ParticleSystem* p = HuxUtils::orderPlayParticle(parent, 2, "click.plist", "deco004.plist");
        EXPECT_EQ(fileOf(p), file);
        if (p) {
            EXPECT_EQ(p->getLocalZOrder(), HuxUtils::ORDER_PARTICLE_Z);
        }
    }
    // Another list has its own cycle; the same names from elsewhere share one.
    EXPECT_EQ(fileOf(HuxUtils::orderPlayParticle(parent, 3, "hint", "magic", "click")), "particles/hint.plist");
    // The four calls above went twice round a list of two, so this one is back at the first name,
    // and the three-name list played in between has not moved it.
    EXPECT_EQ(fileOf(HuxUtils::orderPlayParticle(parent, 2, "click.plist", "deco004.plist")), "particles/click.plist");
    EXPECT_EQ(fileOf(HuxUtils::orderPlayParticle(parent, 3, "hint", "magic", "click")), "particles/magic.plist");

    // A stored index out of range starts again at the first name.
    HuxUtils::s_particleOrderMap["hintmagic"] = 7;
    // The map key is the names joined together, "hint" + "magic". It differs from the key of the
    // three-name list above, so that cycle is not disturbed.
    EXPECT_EQ(fileOf(HuxUtils::orderPlayParticle(parent, 2, "hint", "magic")), "particles/hint.plist");
    HuxUtils::s_particleOrderMap["hintmagic"] = -3;
    EXPECT_EQ(fileOf(HuxUtils::orderPlayParticle(parent, 2, "hint", "magic")), "particles/hint.plist");
    // The stored value is the index to play next: after the restart name 0 was played, which
    // leaves 1.
    EXPECT_EQ(HuxUtils::s_particleOrderMap["hintmagic"], 1);

    EXPECT_EQ(HuxUtils::orderPlayParticle(parent, 0), nullptr);
}

TEST_F(HuxUtilsParticleTest, ParticlesInNodeStopAndRestartOnlyAtTheFirstLevel) {
    ParticleSystem* a = HuxUtils::playParticle("hint", parent, 0);
    ParticleSystem* b = HuxUtils::playParticle("magic", parent, 0);
    Node* plain = Node::create();
    parent->addChild(plain);
    // Sits one level deeper, under a plain node, to show that the helper looks only at direct
    // children and does not descend.
    ParticleSystem* deep = HuxUtils::playParticle("click", plain, 0);
    ASSERT_TRUE(a && b && deep);

    // Automatic removal must go off together with the stop, otherwise a stopped system would
    // remove itself and could not be started again.
    HuxUtils::setIsParticlesInNodeVisible(parent, false);
    for (ParticleSystem* p : {a, b}) {
        EXPECT_FALSE(p->isVisible());
        EXPECT_FALSE(p->isActive());
        EXPECT_FALSE(p->isAutoRemoveOnFinish());
    }
    EXPECT_TRUE(plain->isVisible());
    EXPECT_TRUE(deep->isVisible());
    EXPECT_TRUE(deep->isActive());
    EXPECT_TRUE(deep->isAutoRemoveOnFinish());

    // Stopped systems stay: removal on finish is off.
    step(1.0f);
    EXPECT_EQ(a->getParent(), parent);
    EXPECT_EQ(b->getParent(), parent);

    HuxUtils::setIsParticlesInNodeVisible(parent, true);
    for (ParticleSystem* p : {a, b}) {
        EXPECT_TRUE(p->isVisible());
        EXPECT_TRUE(p->isActive());
        // Zero elapsed time means a restart from the beginning; merely resuming would leave a
        // system that had already used up its duration.
        EXPECT_FLOAT_EQ(p->getElapsed(), 0.0f);
    }
    HuxUtils::setIsParticlesInNodeVisible(nullptr, true);
}

}  // namespace
