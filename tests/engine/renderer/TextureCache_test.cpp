/*
 * Loads small PNG files through TextureCache and checks what comes back: which requests share a
 * texture, when callbacks run, and what is left after removal. The fixture writes the pictures
 * into the writable path and adds it as a search path, so tests name them relatively. Asynchronous
 * results arrive only while the Director steps frames, so those tests request first, step until
 * nothing is pending, and then check their counters. The cache and the PNG premultiply switch are
 * shared process-wide, so a test that changes the switch must leave it as it found it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "GLTest.h"
#include "QuadHelper.h"
#include "engine/base/AsyncLockstep.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

using namespace engine;
using enginetest::GLTest;

namespace {

class TextureCacheTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        cache = TextureCache::getInstance();
        // Lets "pics/red.png" and the full path under writablePath() name the same file, which the
        // sync test relies on.
        FileUtils::getInstance()->addSearchPath(writablePath(), true);
        writePng("pics/red.png", 8, 4, Color4B(255, 0, 0, 255));
        writePng("pics/half.png", 2, 2, Color4B(200, 100, 50, 128));
        // An ofstream creates no directories, so this must follow the writePng calls, which make
        // "pics". The temporary stream closes at the end of the statement, so the text is written
        // out before a test opens the file.
        std::ofstream(writablePath() + "pics/broken.png") << "not a picture";
    }
    void TearDown() override {
        // Several tests turn this static switch off. Restoring it here covers a test that leaves
        // early through a failed ASSERT.
        Image::setPNGPremultipliedAlphaEnabled(true);
        GLTest::TearDown();
    }

    // ASSERT_TRUE returns from this helper only. After a failed save the test is marked failed,
    // but the caller carries on.
    void writePng(const std::string& name, int w, int h, const Color4B& c) {
        FileUtils::getInstance()->createDirectory(writablePath() + "pics");
        Image image;
        image.initWithColor(w, h, c.r, c.g, c.b, c.a);
        ASSERT_TRUE(image.saveToFile(writablePath() + name, false));
    }

    // Steps frames until `done` holds (the worker decodes meanwhile); false after a minute of them.
    bool stepUntil(const std::function<bool()>& done) {
        // Each pass sleeps at least 1 ms, so 60000 passes last a minute or more. The limit turns a
        // callback that never comes into a failed test instead of a hang.
        for (int i = 0; i < 60000; ++i) {
            if (done()) return true;
            Director::getInstance()->stepFrame(enginetest::kFrame, false);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The loop tests before it steps, so the result of the last step still has to be looked
        // at.
        return done();
    }

    // Callbacks that count what they receive.
    struct Record {
        int successes = 0;
        int failures = 0;
        Texture2D* texture = nullptr;
        std::string failedPath;
    };
    // Both callbacks hold `r` by reference, so the Record must live until the request has been
    // answered. The texture pointer is stored without a retain and is usable only while something
    // else, normally the cache, holds the texture.
    void request(const std::string& path, Record& r) {
        cache->addImageAsync(
            path,
            [&r](Texture2D* t) {
                ++r.successes;
                r.texture = t;
            },
            [&r](const std::string& p) {
                ++r.failures;
                r.failedPath = p;
            });
    }

    TextureCache* cache = nullptr;
};

}  // namespace

TEST_F(TextureCacheTest, SyncLoadFindsCachesAndReportsMissingFiles) {
    Texture2D* t = cache->addImage("pics/red.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), 8);
    EXPECT_EQ(t->getPixelsHigh(), 4);
    EXPECT_EQ(t->getContentSize(), Size(8, 4));
    EXPECT_NE(t->getName(), 0u);
    EXPECT_EQ(cache->addImage("pics/red.png"), t) << "cached";
    EXPECT_EQ(cache->addImage(writablePath() + "pics/red.png"), t) << "absolute path, same entry";
    EXPECT_EQ(cache->getTextureForKey("pics/red.png"), t);
    EXPECT_EQ(cache->getTextureFilePath(t), writablePath() + "pics/red.png");

    // A path that does not exist, a file that cannot be decoded and an empty path each give null
    // and add no entry, so the count below is still the 1 of red.png.
    EXPECT_EQ(cache->addImage("pics/none.png"), nullptr);
    EXPECT_EQ(cache->addImage("pics/broken.png"), nullptr);
    EXPECT_EQ(cache->addImage(""), nullptr);
    EXPECT_EQ(cache->getTextureCount(), 1u);
}

TEST_F(TextureCacheTest, ImagesUnderKeysAndRemoval) {
    Image image;
    image.initWithColor(3, 3, 1, 2, 3, 255);
    // The key need not name a file; here the pixels come from the Image and the key is only used
    // for lookup.
    Texture2D* shot = cache->addImage(&image, "_K_KIV_SC");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(cache->getTextureForKey("_K_KIV_SC"), shot);
    EXPECT_EQ(cache->addImage(&image, "_K_KIV_SC"), shot) << "an existing key is kept";

    Texture2D* red = cache->addImage("pics/red.png");
    Texture2D* half = cache->addImage("pics/half.png");
    // Red now has two references, the cache's and this one, while half has just the cache's. That
    // difference is what removeUnusedTextures goes by below.
    red->retain();  // in use by someone

    cache->removeTextureForKey("_K_KIV_SC");
    EXPECT_EQ(cache->getTextureForKey("_K_KIV_SC"), nullptr);
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureForKey("pics/half.png"), nullptr) << "only the cache held it";
    EXPECT_EQ(cache->getTextureForKey("pics/red.png"), red);
    cache->removeTexture(red);
    EXPECT_EQ(cache->getTextureForKey("pics/red.png"), nullptr);
    // The cache gave up its reference on removal, so the 1 left is the retain above and the next
    // release destroys the texture.
    EXPECT_EQ(red->getReferenceCount(), 1u);
    red->release();
    (void)half;
    EXPECT_EQ(cache->getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, PremultiplySwitchDecidesTheFlagOfANewTexture) {
    Image::setPNGPremultipliedAlphaEnabled(false);
    Texture2D* straight = cache->addImage("pics/half.png");
    ASSERT_NE(straight, nullptr);
    EXPECT_FALSE(straight->hasPremultipliedAlpha());
    Image::setPNGPremultipliedAlphaEnabled(true);
    EXPECT_EQ(cache->addImage("pics/half.png"), straight) << "a cached texture is returned whatever the switch says";
    // Without the removal the next addImage would be a cache hit, and the switch would have no
    // effect on it. `straight` must not be used after this.
    cache->removeTexture(straight);
    EXPECT_TRUE(cache->addImage("pics/half.png")->hasPremultipliedAlpha());
}

TEST_F(TextureCacheTest, AsyncLoadsCallBackExactlyOnceOnTheMainThread) {
    Record ok, dupA, dupB, missing, broken;
    std::thread::id mainThread = std::this_thread::get_id();
    // Atomic because a callback on the wrong thread, the very case looked for, would write it
    // while the main thread runs.
    std::atomic<bool> offMain{false};
    cache->addImageAsync("pics/red.png", [&](Texture2D*) {
        if (std::this_thread::get_id() != mainThread) offMain = true;
    });
    request("pics/half.png", ok);
    // With the callback-only request above, red.png is now asked for three times before any frame
    // has been stepped, so none of them can have been answered yet.
    request("pics/red.png", dupA);
    request("pics/red.png", dupB);
    request("pics/none.png", missing);
    request("pics/broken.png", broken);
    // Holds for the missing file too: its failure is also put off to a later frame, so a caller
    // can finish its own setup before either callback runs.
    EXPECT_EQ(ok.successes + dupA.successes + missing.failures, 0) << "never from inside the request";

    // Six requests are open here. The count reaches 0 only when the failed ones are settled as
    // well as the loaded ones.
    ASSERT_TRUE(stepUntil([&] { return cache->getPendingAsyncCount() == 0; }));
    EXPECT_FALSE(offMain);
    EXPECT_EQ(ok.successes, 1);
    EXPECT_EQ(ok.failures, 0);
    ASSERT_NE(ok.texture, nullptr);
    EXPECT_EQ(ok.texture, cache->getTextureForKey("pics/half.png"));
    EXPECT_NE(ok.texture->getName(), 0u);

    EXPECT_EQ(dupA.successes, 1);
    EXPECT_EQ(dupB.successes, 1);
    EXPECT_EQ(dupA.texture, dupB.texture) << "two requests of one file in flight: one texture";
    EXPECT_EQ(missing.successes, 0);
    EXPECT_EQ(missing.failures, 1);
    // The failure callback receives the path as it was asked for, not a resolved full path.
    EXPECT_EQ(missing.failedPath, "pics/none.png");
    EXPECT_EQ(broken.failures, 1);
    EXPECT_EQ(broken.successes, 0);

    // A cache hit still calls back, at the next frame.
    Record hit;
    request("pics/half.png", hit);
    EXPECT_EQ(hit.successes, 0);
    Director::getInstance()->stepFrame(enginetest::kFrame, false);
    EXPECT_EQ(hit.successes, 1);
    EXPECT_EQ(hit.texture, ok.texture);
    // Extra frames give a wrongly repeated callback the chance to show up. The sum stays 4: one
    // success each for hit, ok, dupA and dupB.
    for (int i = 0; i < 5; ++i) Director::getInstance()->stepFrame(enginetest::kFrame, false);
    EXPECT_EQ(hit.successes + ok.successes + dupA.successes + dupB.successes, 4) << "never twice";
}

TEST_F(TextureCacheTest, InLockstepEveryLoadArrivesOnTheNextFrame) {
    AsyncLockstep::setEnabled(true);
    Record records[3];
    request("pics/red.png", records[0]);
    request("pics/half.png", records[1]);
    request("pics/broken.png", records[2]);
    // Blocks until the outstanding work is done, so the single stepFrame below has all three
    // results to deliver, the failure included. Without it the result would depend on decoding
    // speed.
    AsyncLockstep::waitIdle();
    EXPECT_EQ(AsyncLockstep::outstanding(), 0);
    Director::getInstance()->stepFrame(enginetest::kFrame, false);
    // The switch is static and would carry over into later tests. No ASSERT stands before this
    // line, so it is reached even when a check fails.
    AsyncLockstep::setEnabled(false);
    EXPECT_EQ(records[0].successes, 1);
    EXPECT_EQ(records[1].successes, 1);
    EXPECT_EQ(records[2].failures, 1);
}

TEST_F(TextureCacheTest, PicturesDecodedTogetherArriveInTheOrderAsked) {
    // The large picture takes longest to decode; the small ones asked after it wait for it.
    writePng("pics/large.png", 2000, 2000, Color4B(0, 0, 255, 255));
    const std::vector<std::string> paths = {"pics/large.png", "pics/red.png", "pics/half.png", "pics/broken.png",
                                            "pics/small.png"};
    // Written after the list is built but before the first request, which is when the file has to
    // exist.
    writePng("pics/small.png", 3, 3, Color4B(0, 255, 0, 255));
    std::vector<std::string> arrived;
    // Success and failure both log the path, so broken.png has to keep its fourth place: a failure
    // waits its turn like a loaded picture.
    for (const std::string& path : paths)
        cache->addImageAsync(
            path, [&arrived, path](Texture2D*) { arrived.push_back(path); },
            [&arrived, path](const std::string&) { arrived.push_back(path); });
    ASSERT_TRUE(stepUntil([&] { return cache->getPendingAsyncCount() == 0; }));
    EXPECT_EQ(arrived, paths);
    ASSERT_NE(cache->getTextureForKey("pics/large.png"), nullptr);
    EXPECT_EQ(cache->getTextureForKey("pics/large.png")->getPixelsWide(), 2000);
}

TEST_F(TextureCacheTest, AsyncLoadKeepsThePremultiplySwitchOfTheRequest) {
    Record r;
    Image::setPNGPremultipliedAlphaEnabled(false);
    request("pics/half.png", r);
    // Turned back on before any frame is stepped. The texture must still come out straight, so the
    // setting has to be taken when the request is made, not when the result is delivered.
    Image::setPNGPremultipliedAlphaEnabled(true);
    ASSERT_TRUE(stepUntil([&] { return r.successes == 1; }));
    EXPECT_FALSE(r.texture->hasPremultipliedAlpha());
}

TEST_F(TextureCacheTest, CallbacksMayAskForMoreLoads) {
    Record inner;
    int outer = 0;
    cache->addImageAsync("pics/red.png", [&](Texture2D*) {
        ++outer;
        // Asks for the very file being delivered, from inside its own callback. The request must
        // be accepted there and answered by a callback of its own, without running the outer one
        // again.
        request("pics/red.png", inner);
    });
    ASSERT_TRUE(stepUntil([&] { return inner.successes == 1; }));
    EXPECT_EQ(outer, 1);
}

TEST_F(TextureCacheTest, WorkerThreadLoadsUploadOnTheMainThread) {
    Texture2D* fromWorker = nullptr;
    // Starts at 1 and stays 1 if the load fails, so the check for 0 passes only for a texture that
    // exists but has no GL name yet.
    unsigned int nameOnWorker = 1;
    std::thread worker([&] {
        fromWorker = cache->addImage("pics/red.png");
        nameOnWorker = fromWorker ? fromWorker->getName() : 1;
    });
    // The join orders the worker's writes before the reads below, so the plain variables need no
    // lock.
    worker.join();
    ASSERT_NE(fromWorker, nullptr);
    EXPECT_EQ(nameOnWorker, 0u) << "no GL call off the main thread";
    // No frame has been stepped since the load, so the texture has its name by the time the main
    // thread asks for it.
    EXPECT_NE(fromWorker->getName(), 0u);

    clearFrame(Color4F(0, 0, 0, 1));
    QuadHelper q(renderer());
    q.add(fromWorker, Rect(0, 0, 16, 8), Color4B(255, 255, 255, 255));
    renderer()->render();
    EXPECT_COLOR_NEAR(pixel(4, 4), Color4B(255, 0, 0, 255), 1);

    // Released on a worker: the GL name is deleted on the main thread later.
    fromWorker->retain();
    // Drops the cache's reference, which leaves the retain above as the last one. The name is read
    // next because the object is gone once the worker releases it.
    cache->removeTexture(fromWorker);
    GLuint name = fromWorker->getName();
    std::thread([&] { fromWorker->release(); }).join();
    EXPECT_TRUE(glIsTexture(name));
    Texture2D::drainDeferredDeletes();
    EXPECT_FALSE(glIsTexture(name));
}

TEST_F(TextureCacheTest, TextureFilteringAndStorageReplacement) {
    Texture2D* t = cache->addImage("pics/red.png");
    ASSERT_NE(t, nullptr);
    GLint mag = 0;
    t->setAliasTexParameters();
    // glGetTexParameteriv reads whichever texture is bound, so this one is bound explicitly before
    // each query.
    glBindTexture(GL_TEXTURE_2D, t->getName());
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
    EXPECT_EQ(mag, GL_NEAREST);
    EXPECT_FALSE(t->isAntiAliasTexParameters());
    t->setAntiAliasTexParameters();
    glBindTexture(GL_TEXTURE_2D, t->getName());
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
    EXPECT_EQ(mag, GL_LINEAR);

    GLuint before = t->getName();
    Image blue;
    blue.initWithColor(8, 4, 0, 0, 255, 255);
    ASSERT_TRUE(t->kiv_replaceTextureFromImage(&blue));
    EXPECT_NE(t->getName(), 0u);
    EXPECT_EQ(t->getPixelsWide(), 8);
    (void)before;

    unsigned char green[4 * 4];
    for (int i = 0; i < 4; ++i) {
        green[i * 4] = 0;
        green[i * 4 + 1] = 255;
        green[i * 4 + 2] = 0;
        green[i * 4 + 3] = 255;
    }
    ASSERT_TRUE(t->updateWithData(green, 0, 0, 2, 2));
    // On the 8 x 4 texture a 2 x 2 block at (7, 3) would reach column 9 and row 5, past both
    // edges, and is refused.
    EXPECT_FALSE(t->updateWithData(green, 7, 3, 2, 2)) << "outside the texture";

    clearFrame(Color4F(0, 0, 0, 1));
    QuadHelper q(renderer());
    // Nearest filtering keeps texels unblended. The 8 x 4 texture on an 80 x 40 quad gives 10 x 10
    // pixels per texel, so pixel (5, 35) falls in column 0 of the top row, which is green, and
    // (70, 5) in column 7 of the bottom row, still blue.
    t->setAliasTexParameters();
    q.add(t, Rect(0, 0, 80, 40), Color4B(255, 255, 255, 255));
    renderer()->render();
    // Row 0 of the texture is the top of the quad; its first two texels are green.
    EXPECT_COLOR_NEAR(pixel(5, 35), Color4B(0, 255, 0, 255), 1);
    EXPECT_COLOR_NEAR(pixel(70, 5), Color4B(0, 0, 255, 255), 1);
}
