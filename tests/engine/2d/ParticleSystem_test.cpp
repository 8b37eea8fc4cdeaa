/*
 * Exercises particle systems from property-list file to pixels: emission timing, loading and
 * refusing files, pictures, motion, position types, batching and blending. Many tests take the
 * base dictionary from emitter(), change a few keys, write it to the writable folder and create a
 * system from that file; others build one from settings in code. Systems in the scene advance
 * through stepFrames(), the rest through direct calls to update(). Expected counts assume frames
 * of 1/60 second, so a changed rate, life or frame count means working them out again. The
 * captured log is cleared before the call whose message is looked for.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "Deflate.h"
#include "RenderFixtures.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/base/Base64.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/platform/PropertyList.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

using namespace engine;

namespace {

const Color4B kBlack(0, 0, 0, 255);
const Color4B kWhite(255, 255, 255, 255);

class ParticleTest : public RenderTest {
protected:
    // An emitter of the property-list format: `rate` particles a second
    // living `life` seconds, standing still, 20-point white squares.
    static ValueMap emitter(float duration, float life, float rate) {
        // Speed, gravity, variances and source position are left out, which keeps the particles
        // still and alike; tests add the keys they need. Start and finish colours are both full
        // white, so the tint doesn't change with age.
        ValueMap d;
        d["maxParticles"] = Value(100);
        d["duration"] = Value(duration);
        d["particleLifespan"] = Value(life);
        d["emissionRate"] = Value(rate);
        d["startParticleSize"] = Value(20.0f);
        d["finishParticleSize"] = Value(-1.0f);
        for (const char* c : {"startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha", "finishColorRed",
                              "finishColorGreen", "finishColorBlue", "finishColorAlpha"})
            d[c] = Value(1.0f);
        return d;
    }

    // Returns the bare name, not the full path: create() finds it because the writable folder is
    // the search path. Writing a name again replaces the earlier file, so a loop can reuse one.
    std::string writePlist(const std::string& name, const ValueMap& d) {
        EXPECT_TRUE(FileUtils::getInstance()->writeValueMapToFile(d, writablePath() + name));
        return name;
    }

    // A picture file's bytes.
    static std::vector<unsigned char> pngBytes(int w, int h, const Color4B& c) {
        Image image;
        image.initWithColor(w, h, c.r, c.g, c.b, c.a);
        return image.encodePNG(true);
    }

    // ASSERT macros can't be used in a function that returns a value, so a failed load is only
    // recorded here and the caller has to check for null. Being in the scene is what lets
    // stepFrames() advance the system.
    ParticleSystem* startWith(const ValueMap& d, const char* name = "fx.plist") {
        ParticleSystem* p = ParticleSystem::create(writePlist(name, d));
        EXPECT_NE(p, nullptr);
        if (p) scene()->addChild(p);
        return p;
    }
};

}  // namespace

TEST_F(ParticleTest, EmissionFollowsTheRateUntilTheDurationEnds) {
    // 15 a second: one every 4 frames (frames 4, 8, ...); each lives 60 frames.
    struct Case {
        const char* name;
        float duration;
        int frames;
        int alive;
        bool active;
    };
    // At 30 frames the births were at 4, 8, ... 28, which makes 7. At 122 frames those from 64 to
    // 120 still live: (120 - 64) / 4 + 1 = 15. With half a second of duration the last birth is at
    // frame 28, so all have died by about frame 88. The frame counts keep clear of births and
    // deaths, where float rounding could flip a result.
    const Case cases[] = {
        {"endless, half a second", -1.0f, 30, 7, true},
        {"endless, steady state: born in the last second", -1.0f, 122, 15, true},
        {"endless, long after", -1.0f, 602, 15, true},
        {"half a second, still emitting", 0.5f, 29, 7, true},
        {"half a second, emission over", 0.5f, 62, 7, false},
        {"half a second, all lived out", 0.5f, 122, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene()->removeAllChildren();
        ParticleSystem* p = startWith(emitter(c.duration, 1.0f, 15.0f));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getDuration(), c.duration);
        stepFrames(c.frames);
        EXPECT_EQ(p->getParticleCount(), c.alive);
        EXPECT_EQ(p->isActive(), c.active);
    }
}

TEST_F(ParticleTest, RateDefaultsToTotalOverLifeAndCapacityCapsTheCount) {
    ValueMap d = emitter(-1, 2.0f, 0);
    // Without the key the rate is maxParticles over life: 10 / 2 = 5 a second, or one birth every
    // 12 frames.
    d.erase("emissionRate");
    d["maxParticles"] = Value(10);
    ParticleSystem* p = startWith(d);
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->getEmissionRate(), 5.0f);
    stepFrames(62);  // 5 a second: born at frames 12, 24, 36, 48, 60
    EXPECT_EQ(p->getParticleCount(), 5);
    // By frame 122 the births at 12, 24, ... 120 make 10, and the first of them lives until about
    // frame 132, so the system is exactly full.
    stepFrames(60);
    EXPECT_EQ(p->getParticleCount(), 10);
    EXPECT_TRUE(p->isFull());
    // This asks for 10 births a frame, but no particle dies before the check at frame 127, so
    // there is no free slot.
    p->setEmissionRate(600);
    stepFrames(5);
    EXPECT_EQ(p->getParticleCount(), 10) << "never more than maxParticles";
}

TEST_F(ParticleTest, StopAndResetControlEmission) {
    ParticleSystem* p = startWith(emitter(-1, 1.0f, 15.0f));
    ASSERT_NE(p, nullptr);
    stepFrames(30);
    // The stop falls at frame 30 and the count at frame 60, shortly before the particle born at
    // frame 4 has lived its 60 frames, so all 7 are still there.
    p->stopSystem();
    EXPECT_FALSE(p->isActive());
    stepFrames(30);
    EXPECT_EQ(p->getParticleCount(), 7) << "living particles go on after a stop; none are added";
    p->resetSystem();
    EXPECT_TRUE(p->isActive());
    EXPECT_EQ(p->getParticleCount(), 0) << "a reset starts over";
    EXPECT_EQ(p->getElapsed(), 0.0f);
    stepFrames(8);
    EXPECT_EQ(p->getParticleCount(), 2);
}

TEST_F(ParticleTest, FinishedSystemRemovesItselfOnlyWhenAsked) {
    for (bool autoRemove : {true, false}) {
        SCOPED_TRACE(autoRemove ? "auto-remove" : "kept");
        scene()->removeAllChildren();
        ParticleSystem* p = startWith(emitter(0.25f, 0.25f, 15.0f));
        ASSERT_NE(p, nullptr);
        p->setAutoRemoveOnFinish(autoRemove);
        // With auto-remove the system may be gone after the second run of frames, so from then on
        // p is used only in the branch that keeps it.
        WeakPtr<ParticleSystem> weak(p);
        // Births come at frames 4, 8 and 12 and each particle lives 15 frames. At frame 20 some
        // are alive; at frame 50 the last has been gone for over 20 frames.
        stepFrames(20);
        EXPECT_EQ(p->getParent(), scene()) << "still emitting or with living particles";
        stepFrames(30);
        if (autoRemove) {
            EXPECT_EQ(weak.get(), nullptr) << "removed and released once stopped and empty";
            EXPECT_EQ(scene()->getChildrenCount(), 0u);
        } else {
            ASSERT_NE(weak.get(), nullptr);
            EXPECT_EQ(p->getParent(), scene());
            EXPECT_EQ(p->getParticleCount(), 0);
        }
    }
}

// Apart from the first two rows, each file breaks one thing in a loadable emitter, so the logged
// text shows which check refused it.
TEST_F(ParticleTest, DamagedFilesGiveNoSystemAndALogLine) {
    struct Case {
        const char* name;
        std::string file;
        const char* logged;
    };
    std::ofstream(writablePath() + "garbage.plist") << "<plist><dict><key>maxParticles";
    ValueMap noMax = emitter(-1, 1, 1);
    noMax.erase("maxParticles");
    ValueMap zero = emitter(-1, 1, 1);
    zero["maxParticles"] = Value(0);
    ValueMap badMode = emitter(-1, 1, 1);
    badMode["emitterType"] = Value(7);
    ValueMap missingPicture = emitter(-1, 1, 1);
    missingPicture["textureFileName"] = Value("nowhere.png");
    ValueMap notBase64 = emitter(-1, 1, 1);
    notBase64["textureImageData"] = Value("@@@ not base64 @@@");
    ValueMap truncatedGzip = emitter(-1, 1, 1);
    std::vector<unsigned char> gz = deflatetest::compress(pngBytes(4, 4, kWhite), true);
    // Half a gzip stream still encodes to valid base64, so that step passes and the failure comes
    // from inflating.
    gz.resize(gz.size() / 2);
    truncatedGzip["textureImageData"] = Value(Base64::encode(gz.data(), gz.size()));
    ValueMap notAPicture = emitter(-1, 1, 1);
    const unsigned char junk[] = "just some bytes";
    notAPicture["textureImageData"] = Value(Base64::encode(junk, sizeof junk));
    ValueMap infiniteRate = emitter(-1, 1, 1);
    infiniteRate["emissionRate"] = Value(INFINITY);
    ValueMap nanColour = emitter(-1, 1, 1);
    nanColour["startColorGreen"] = Value(std::nan(""));
    ValueMap hugeSpeed = emitter(-1, 1, 1);
    // A double holds 1e300 but a float ends near 3.4e38, so the finite check has to consider the
    // value as a float.
    hugeSpeed["speed"] = Value("1e300");  // past a float
    ValueMap nanCount = emitter(-1, 1, 1);
    nanCount["maxParticles"] = Value(std::nan(""));
    // writePlist() runs inside these initialisers, so the files are on disk before the loop
    // starts, and each needs its own name or a later row would overwrite it.
    const Case cases[] = {
        {"missing file", "absent.plist", "not found"},
        {"not a property list", "garbage.plist", "damaged or empty"},
        {"no maxParticles", writePlist("nomax.plist", noMax), "not a particle file"},
        {"no particles", writePlist("zero.plist", zero), "at least one particle"},
        {"unknown emitter type", writePlist("mode.plist", badMode), "unknown emitter type"},
        {"picture missing", writePlist("nopic.plist", missingPicture), "cannot load its picture"},
        {"embedded picture not base64", writePlist("b64.plist", notBase64), "not base64"},
        {"embedded picture cut short", writePlist("cut.plist", truncatedGzip), "does not inflate"},
        {"embedded data not a picture", writePlist("junk.plist", notAPicture), "not a picture"},
        {"infinite emission rate", writePlist("inf.plist", infiniteRate), "emissionRate is not a finite number"},
        {"colour not a number", writePlist("nan.plist", nanColour), "startColorGreen is not a finite number"},
        {"speed past a float", writePlist("huge.plist", hugeSpeed), "speed is not a finite number"},
        {"count not a number", writePlist("nancount.plist", nanCount), "maxParticles is not a finite number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::clearCaptured();
        EXPECT_EQ(ParticleSystem::create(c.file), nullptr);
        EXPECT_TRUE(Log::capturedContains(c.logged));
    }
}

TEST_F(ParticleTest, CountsOutOfRangeAreClampedNotConverted) {
    struct Case {
        const char* name;
        Value maxParticles;
        int total;  // 0: refused
    };
    // Converting 1e30 straight to int is undefined in C++, so the range has to be checked first.
    // The text has 20 digits, more than a 64-bit integer holds. Large counts become MAX_PARTICLES,
    // negative ones are refused like zero, and 7.9 loses its fraction.
    const Case cases[] = {
        {"huge real", Value(1e30), ParticleSystem::MAX_PARTICLES},
        {"huge text", Value("99999999999999999999"), ParticleSystem::MAX_PARTICLES},
        {"huge negative", Value(-1e30), 0},
        {"negative", Value(-5), 0},
        {"fraction", Value(7.9), 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ValueMap d = emitter(-1, 1, 1);
        d["maxParticles"] = c.maxParticles;
        Log::clearCaptured();
        ParticleSystem* p = ParticleSystem::create(writePlist("count.plist", d));
        if (c.total == 0) {
            EXPECT_EQ(p, nullptr);
            EXPECT_TRUE(Log::capturedContains("at least one particle"));
        } else {
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->getTotalParticles(), c.total);
        }
    }
}

TEST_F(ParticleTest, RateStaysFiniteForAnyLifeOrFrame) {
    ParticleSystem* p = ParticleSystem::createWithTotalParticles(10);
    ASSERT_NE(p, nullptr);
    scene()->addChild(p);
    // 10 / 1e-40 is 1e41, beyond the largest float of about 3.4e38, so a plain division would make
    // the rate infinite.
    p->setLife(1e-40f);  // total / life is past a float
    EXPECT_TRUE(std::isfinite(p->getEmissionRate()));
    EXPECT_GT(p->getEmissionRate(), 0.0f);
    p->setEmissionRate(INFINITY);
    EXPECT_TRUE(std::isfinite(p->getEmissionRate()));

    // A frame of no length known keeps emission going afterwards.
    p->setLife(100.0f);
    p->setEmissionRate(10.0f);
    // NaN or infinity added to a running emission timer would stay in it for good. Both frames
    // must add nothing, and the next half second then gives 0.5 * 10 = 5 births.
    p->update(std::nanf(""));
    p->update(INFINITY);
    EXPECT_EQ(p->getParticleCount(), 0);
    p->update(0.5f);
    EXPECT_EQ(p->getParticleCount(), 5);
}

TEST_F(ParticleTest, EmbeddedPictureIsDecodedFromBase64AndGzipOrZlib) {
    struct Case {
        const char* name;
        int packing;  // 0 plain, 1 gzip, 2 zlib
    };
    const Case cases[] = {{"plain", 0}, {"gzip", 1}, {"zlib", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> png = pngBytes(6, 3, Color4B(0, 0, 255, 255));
        // No key in the property list says which packing was used, so the loader has to tell from
        // the bytes.
        std::vector<unsigned char> packed = c.packing == 0 ? png : deflatetest::compress(png, c.packing == 1);
        ValueMap d = emitter(-1, 1, 1);
        // A key for each packing keeps a texture cached by an earlier row from passing for this
        // one.
        std::string key = std::string("embedded_") + c.name + ".png";  // no such file: the data is used
        d["textureFileName"] = Value(key);
        d["textureImageData"] = Value(Base64::encode(packed.data(), packed.size()));
        ParticleSystem* p = ParticleSystem::create(writePlist(std::string("embedded_") + c.name + ".plist", d));
        ASSERT_NE(p, nullptr);
        ASSERT_NE(p->getTexture(), nullptr);
        EXPECT_EQ(p->getTexture()->getPixelsWide(), 6);
        EXPECT_EQ(p->getTexture()->getPixelsHigh(), 3);
        EXPECT_EQ(TextureCache::getInstance()->getTextureForKey(key), p->getTexture()) << "cached under its name";
    }
}

TEST_F(ParticleTest, PictureBesideThePlistIsFoundFirst) {
    FileUtils::getInstance()->createDirectory(writablePath() + "fx");
    writeSolid("fx/dot.png", 8, 8, Color4B(255, 0, 0, 255));
    writeSolid("dot.png", 4, 4, Color4B(0, 255, 0, 255));
    ValueMap d = emitter(-1, 1, 1);
    d["textureFileName"] = Value("dot.png");
    ParticleSystem* p = ParticleSystem::create(writePlist("fx/beside.plist", d));
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->getTexture(), nullptr);
    EXPECT_EQ(p->getTexture()->getPixelsWide(), 8) << "fx/dot.png, not dot.png";
}

TEST_F(ParticleTest, PicturesNamedOutsideTheAssetFoldersAreRefused) {
    // A folder of this test's own beside the writable folder (which is the search path here).
    const std::string writable = FileUtils::normalizePath(writablePath());
    // This needs a path with no slash at the end. For /tmp/run the name is run-outside and the
    // folder /tmp/run-outside/; with a closing slash the folder would land inside the writable one
    // and the test would prove nothing.
    const std::string outsideName = writable.substr(writable.rfind('/') + 1) + "-outside";
    const std::string outside = writable + "-outside/";
    FileUtils::getInstance()->createDirectory(outside);
    Image picture;
    picture.initWithColor(4, 4, 255, 0, 0, 255);
    // The picture has to exist, or a refusal could simply mean a missing file.
    ASSERT_TRUE(picture.saveToFile(outside + "dot.png", false));
    FileUtils::getInstance()->createDirectory(writablePath() + "fx");
    // The first name reaches the folder from the search path, the second from fx, where the
    // property list lies, and the third is absolute.
    const std::string names[] = {"../" + outsideName + "/dot.png", "../../" + outsideName + "/dot.png",
                                 outside + "dot.png"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ValueMap d = emitter(-1, 1, 1);
        d["textureFileName"] = Value(name);
        Log::clearCaptured();
        EXPECT_EQ(ParticleSystem::create(writePlist("fx/escape.plist", d)), nullptr);
        EXPECT_TRUE(Log::capturedContains("cannot load its picture"));
    }
    FileUtils::getInstance()->removeDirectory(outside);
}

TEST_F(ParticleTest, ReadsEveryFieldOfTheFormat) {
    ValueMap d = emitter(2.5f, 1.5f, 0);
    // Leaves the rate to be worked out: 42 particles over 1.5 seconds give the 28 checked below.
    d.erase("emissionRate");
    // This selects radius mode, yet the gravity keys are still expected in the settings, so
    // reading them doesn't depend on the mode.
    d["emitterType"] = Value(1);
    d["maxParticles"] = Value(42);
    d["particleLifespanVariance"] = Value(0.25f);
    d["angle"] = Value(45.0f);
    d["angleVariance"] = Value(10.0f);
    d["speed"] = Value(80.0f);
    d["speedVariance"] = Value(5.0f);
    d["gravityx"] = Value(3.0f);
    d["gravityy"] = Value(-9.0f);
    d["radialAcceleration"] = Value(11.0f);
    d["radialAccelVariance"] = Value(1.0f);
    d["tangentialAcceleration"] = Value(12.0f);
    d["tangentialAccelVariance"] = Value(2.0f);
    d["startColorVarianceRed"] = Value(0.1f);
    d["finishColorAlpha"] = Value(0.0f);
    d["startParticleSizeVariance"] = Value(4.0f);
    d["finishParticleSize"] = Value(6.0f);
    d["rotationStart"] = Value(30.0f);
    d["rotationEndVariance"] = Value(15.0f);
    d["sourcePositionx"] = Value(7.0f);
    d["sourcePositionVariancey"] = Value(9.0f);
    d["maxRadius"] = Value(100.0f);
    d["minRadius"] = Value(10.0f);
    d["minRadiusVariance"] = Value(2.0f);
    d["rotatePerSecond"] = Value(90.0f);
    d["rotatePerSecondVariance"] = Value(3.0f);
    d["positionType"] = Value(1);
    d["blendFuncSource"] = Value(770);
    d["blendFuncDestination"] = Value(1);
    ParticleSystem* p = ParticleSystem::create(writePlist("all.plist", d));
    ASSERT_NE(p, nullptr);
    const ParticleSettings& s = p->getSettings();
    EXPECT_EQ(s.mode, ParticleMode::RADIUS);
    EXPECT_EQ(s.totalParticles, 42);
    EXPECT_FLOAT_EQ(s.duration, 2.5f);
    EXPECT_FLOAT_EQ(p->getEmissionRate(), 28.0f);
    EXPECT_FLOAT_EQ(s.lifeVar, 0.25f);
    EXPECT_FLOAT_EQ(s.angle, 45.0f);
    EXPECT_FLOAT_EQ(s.angleVar, 10.0f);
    EXPECT_FLOAT_EQ(s.speed, 80.0f);
    EXPECT_FLOAT_EQ(s.speedVar, 5.0f);
    EXPECT_EQ(s.gravity, Vec2(3, -9));
    EXPECT_FLOAT_EQ(s.radialAccel, 11.0f);
    EXPECT_FLOAT_EQ(s.radialAccelVar, 1.0f);
    EXPECT_FLOAT_EQ(s.tangentialAccel, 12.0f);
    EXPECT_FLOAT_EQ(s.tangentialAccelVar, 2.0f);
    EXPECT_FLOAT_EQ(s.startColorVar.r, 0.1f);
    EXPECT_FLOAT_EQ(s.endColor.a, 0.0f);
    EXPECT_FLOAT_EQ(s.startSizeVar, 4.0f);
    EXPECT_FLOAT_EQ(s.endSize, 6.0f);
    EXPECT_FLOAT_EQ(s.startSpin, 30.0f);
    EXPECT_FLOAT_EQ(s.endSpinVar, 15.0f);
    // Only x was given for the position and only y for its variance; the absent halves must read
    // as 0.
    EXPECT_EQ(s.sourcePosition, Vec2(7, 0));
    EXPECT_EQ(s.posVar, Vec2(0, 9));
    EXPECT_FLOAT_EQ(s.startRadius, 100.0f);
    EXPECT_FLOAT_EQ(s.endRadius, 10.0f);
    EXPECT_FLOAT_EQ(s.endRadiusVar, 2.0f);
    EXPECT_FLOAT_EQ(s.rotatePerSecond, 90.0f);
    EXPECT_FLOAT_EQ(s.rotatePerSecondVar, 3.0f);
    EXPECT_EQ(p->getPositionType(), ParticlePositionType::RELATIVE);
    EXPECT_EQ(p->getBlendFunc(), BlendFunc::ADDITIVE);
    EXPECT_TRUE(p->isBlendAdditive());
}

TEST_F(ParticleTest, ParticlesMoveByTheirMode) {
    ParticleSettings gravity;
    gravity.totalParticles = 1;
    gravity.emissionRate = 60;
    gravity.life = 10;
    gravity.angle = 0;
    gravity.speed = 30;  // to the right
    gravity.gravity = Vec2(0, -100);
    ParticleSystem* g = ParticleSystem::createWithSettings(gravity);
    ASSERT_NE(g, nullptr);
    // At 60 a second the particle is born in the first update and already moves in it: 60 steps of
    // 30 / 60 make the 30 points expected in x. The capacity of 1 keeps further births out.
    for (int i = 0; i < 60; ++i) g->update(1.0f / 60.0f);
    ASSERT_EQ(g->getParticleCount(), 1);
    const ParticleSystem::Particle& pg = g->getParticles()[0];
    EXPECT_NEAR(pg.dir.x, 30.0f, 1e-3f);
    EXPECT_NEAR(pg.dir.y, -100.0f, 1e-2f) << "one second of gravity";
    EXPECT_NEAR(pg.pos.x, 30.0f, 1e-2f);
    // Sixty steps add up to 50.83 or 49.17 depending on whether speed or position is updated
    // first; the tolerance of 1 takes either order.
    EXPECT_NEAR(pg.pos.y, -50.0f, 1.0f) << "half g t^2 (stepped)";

    ParticleSettings radius;
    radius.mode = ParticleMode::RADIUS;
    radius.totalParticles = 1;
    radius.emissionRate = 60;
    radius.life = 10;
    radius.angle = 0;
    radius.startRadius = 50;
    // This is a marker, not a length: the end radius follows the start radius, so the particle
    // circles at 50.
    radius.endRadius = ParticleSettings::START_RADIUS_EQUAL_TO_END_RADIUS;
    radius.rotatePerSecond = 90;
    ParticleSystem* r = ParticleSystem::createWithSettings(radius);
    ASSERT_NE(r, nullptr);
    for (int i = 0; i < 60; ++i) r->update(1.0f / 60.0f);
    const ParticleSystem::Particle& pr = r->getParticles()[0];
    EXPECT_NEAR(pr.pos.length(), 50.0f, 1e-3f) << "keeps its radius";
    EXPECT_NEAR(pr.angle, 3.14159265f / 2.0f, 1e-3f) << "a quarter turn in a second";
    EXPECT_NEAR(pr.pos.x, 0.0f, 1e-2f);
    // The position is the radius times minus the angle's direction: at a quarter turn -cos gives 0
    // and -sin gives -50.
    EXPECT_NEAR(pr.pos.y, -50.0f, 1e-2f);
}

TEST_F(ParticleTest, SeededRunsRepeat) {
    ValueMap d = emitter(-1, 1.0f, 30);
    d["speed"] = Value(100.0f);
    d["speedVariance"] = Value(50.0f);
    d["angleVariance"] = Value(180.0f);
    std::string file = writePlist("spread.plist", d);
    auto run = [&] {
        // Seeding comes before create(), so numbers drawn while loading or emitting match in both
        // runs, as long as they are drawn in the same order.
        Random::seed(42);
        ParticleSystem* p = ParticleSystem::create(file);
        for (int i = 0; i < 30; ++i) p->update(1.0f / 60.0f);
        return p;
    };
    ParticleSystem* a = run();
    ParticleSystem* b = run();
    // One index walks both systems below, so their counts must agree first.
    ASSERT_EQ(a->getParticleCount(), b->getParticleCount());
    ASSERT_GT(a->getParticleCount(), 2);
    for (int i = 0; i < a->getParticleCount(); ++i) EXPECT_EQ(a->getParticles()[i].pos, b->getParticles()[i].pos);
    EXPECT_NE(a->getParticles()[0].dir, a->getParticles()[1].dir) << "the variances spread the particles";
}

TEST_F(ParticleTest, PositionTypeDecidesWhatLivingParticlesFollow) {
    // One still 20 x 20 white particle made at the emitter, then the emitter
    // or its parent moves 100 points right.
    struct Case {
        const char* name;
        ParticlePositionType type;
        bool moveParent;
        int expectedX;
    };
    // Free particles stay in the world where they were born, relative ones follow the emitter's
    // parent but not the emitter, and grouped ones follow both.
    const Case cases[] = {
        {"free, emitter moves", ParticlePositionType::FREE, false, 200},
        {"free, parent moves", ParticlePositionType::FREE, true, 200},
        {"relative, emitter moves", ParticlePositionType::RELATIVE, false, 200},
        {"relative, parent moves", ParticlePositionType::RELATIVE, true, 300},
        {"grouped, emitter moves", ParticlePositionType::GROUPED, false, 300},
        {"grouped, parent moves", ParticlePositionType::GROUPED, true, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene()->removeAllChildren();
        Node* holder = Node::create();
        scene()->addChild(holder);
        ValueMap d = emitter(-1, 100.0f, 60.0f);
        // With one slot and a life of 100 seconds, no second particle can be born at the new place
        // and light the other pixel.
        d["maxParticles"] = Value(1);
        ParticleSystem* p = ParticleSystem::create(writePlist("one.plist", d));
        ASSERT_NE(p, nullptr);
        p->setPositionType(c.type);
        p->setPosition(200, 300);
        holder->addChild(p);
        stepFrames(1);
        ASSERT_EQ(p->getParticleCount(), 1);
        // The move must come after the birth frame; before it, the particle would start at the new
        // place and all three types would look alike.
        if (c.moveParent) holder->setPosition(100, 0);
        else p->setPosition(300, 300);
        drawFrame();
        EXPECT_COLOR_NEAR(pixel(c.expectedX, 300), kWhite, 2);
        int other = c.expectedX == 200 ? 300 : 200;
        EXPECT_COLOR_NEAR(pixel(other, 300), kBlack, 2);
    }
}

TEST_F(ParticleTest, AllParticlesDrawAsOneBatchOfTintedQuads) {
    writeSolid("white.png", 8, 8, kWhite);
    ValueMap d = emitter(-1, 100.0f, 600.0f);
    d["maxParticles"] = Value(50);
    d["textureFileName"] = Value("white.png");
    d["startColorRed"] = d["finishColorRed"] = Value(1.0f);
    d["startColorGreen"] = d["finishColorGreen"] = Value(0.5f);
    d["startColorBlue"] = d["finishColorBlue"] = Value(0.0f);
    d["sourcePositionVariancex"] = Value(200.0f);
    ParticleSystem* p = startWith(d);
    ASSERT_NE(p, nullptr);
    p->setPosition(400, 400);
    // 600 a second is 10 births a frame, so five frames fill the 50 slots and the sixth is spare.
    stepFrames(6);
    ASSERT_EQ(p->getParticleCount(), 50);
    drawFrame();
    EXPECT_EQ(renderer()->getDrawnBatches(), 1u);
    // Four corners for each of 50 particles; separate triangles would take six each, or 300.
    EXPECT_EQ(renderer()->getDrawnVertices(), 200u);
    RenderTest::Ink ink = frameInk(kBlack);
    EXPECT_GT(ink.count, 0);
    // Centres spread up to 200 either side of 400 and each square reaches 10 further. Without
    // variance in y only those 10 remain, plus 1 pixel for rounding.
    EXPECT_GE(ink.minX, 400 - 210);
    EXPECT_LE(ink.maxX, 400 + 210);
    EXPECT_GE(ink.minY, 390 - 1);
    EXPECT_LE(ink.maxY, 410 + 1);
    // Somewhere inside a particle: the particle colour (opaque orange).
    const ParticleSystem::Particle& first = p->getParticles()[0];
    // Another particle may cover this one, but all share one opaque colour, so the pixel reads the
    // same. Green is 0.5 * 255 = 127.5, within 2 of 128.
    Color4B c = pixel(static_cast<int>(400 + first.pos.x), static_cast<int>(400 + first.pos.y));
    EXPECT_COLOR_NEAR(c, Color4B(255, 128, 0, 255), 2);
}

TEST_F(ParticleTest, BlendFactorsGLDoesNotTakeGiveTheDefaultPairAndALogLine) {
    // A factor is judged by its place: 0x0308 passes as source in the second row and fails as
    // destination in the fourth. One bad factor is enough to replace the whole pair.
    const struct {
        int src, dst;
        bool kept;
    } rows[] = {
        {770, 1, true},          // additive
        {0x0308, 771, true},     // alpha saturate as the source
        {0x8003, 0x8004, true},  // constant alpha
        {771, 0x0308, false},    // alpha saturate is no destination factor
        {12345, 771, false},
        {-1, 1, false},
        {1, 0x0309, false},
        {0x0302, 0x8005, false},
    };
    int n = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.src) + ", " + std::to_string(r.dst));
        ValueMap d = emitter(-1, 1.0f, 60.0f);
        d["blendFuncSource"] = Value(r.src);
        d["blendFuncDestination"] = Value(r.dst);
        const std::string name = "blend" + std::to_string(n++) + ".plist";
        Log::clearCaptured();
        ParticleSystem* p = startWith(d, name.c_str());
        ASSERT_NE(p, nullptr);
        BlendFunc fromFile;
        fromFile.src = static_cast<unsigned int>(r.src);
        fromFile.dst = static_cast<unsigned int>(r.dst);
        EXPECT_EQ(p->getBlendFunc(), r.kept ? fromFile : BlendFunc::ALPHA_PREMULTIPLIED);
        EXPECT_EQ(Log::capturedContains(name + ": blend factors"), !r.kept);
        p->setPosition(400, 300);
        stepFrames(3);
        // Without a living particle nothing would be drawn with these factors and the error check
        // would prove nothing.
        ASSERT_GT(p->getParticleCount(), 0);
        // GL keeps an error until it is read, so earlier ones are drained first and whatever is
        // read after the draw belongs to it.
        while (glGetError() != GL_NO_ERROR) {
        }
        drawFrame();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // Left in the scene, this system would still be drawn in the next row.
        p->removeFromParent();
    }

    // Set on a running system (as a layout does) the same holds.
    ParticleSystem* p = startWith(emitter(-1, 1.0f, 60.0f), "set.plist");
    ASSERT_NE(p, nullptr);
    BlendFunc bad;
    // 0x0302 is 3 * 256 + 2 = 770, the decimal form the log message uses. The message also names
    // set.plist, so the system still knows the file it came from.
    bad.src = 0x0302;
    bad.dst = 99;
    Log::clearCaptured();
    p->setBlendFunc(bad);
    EXPECT_EQ(p->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_TRUE(Log::capturedContains("set.plist: blend factors (770, 99) are not GL blend factors"));
    p->setBlendFunc(BlendFunc::ADDITIVE);
    EXPECT_EQ(p->getBlendFunc(), BlendFunc::ADDITIVE);
}
