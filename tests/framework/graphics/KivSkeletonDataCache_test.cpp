/*
 * Exercises a shared cache that turns a skeleton path plus an atlas path into one
 * reference-counted data object, keyed by the skeleton path alone. The cache owns one reference
 * per entry and hands out borrowed pointers, so a caller that must outlive a purge or removal
 * retains the data and later releases it. Atlas pages take their textures from the slot picture
 * registry when the page path is registered there, which lets tests substitute pictures. Later
 * tests load from worker threads, which must be joined before results or reference counts are
 * read.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "EngineTest.h"
#include "GLTest.h"
#include "GraphicsTestSupport.h"
#include "engine/renderer/Texture2D.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/AtlasTextureLoader.h"
#include "engine/skeleton/SkeletonData.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/graphics/KivSkeletonData.h"
#include "framework/graphics/KivSkeletonDataCache.h"
#include "framework/graphics/KivSlotAttachmentTexture.h"

using namespace graphicstest;
using engine::skeleton::Atlas;

namespace {

// The cache is a singleton that outlives a single test, so entries are cleared on both sides.
// Clearing runs after the engine's set-up and before its tear-down, so data is created and freed
// while the engine is up.
class KivSkeletonDataCacheTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        cache()->removeAllSkeletonData();
        json = fixture("kivhero.json");
        atlas = fixture("kivhero.atlas");
    }
    void TearDown() override {
        cache()->removeAllSkeletonData();
        EngineTest::TearDown();
    }
    static KivSkeletonDataCache* cache() { return KivSkeletonDataCache::getInstance(); }

    // Paths, not file contents; the skeleton path doubles as the cache key.
    std::string json, atlas;
};

TEST_F(KivSkeletonDataCacheTest, AddStoresOnceAndLookupsAddNoReference) {
    KivSkeletonData* data = cache()->addSkeletonData(json.c_str(), atlas.c_str());
    ASSERT_NE(data, nullptr);
    // This single reference is the cache's own. The returned pointer is borrowed, so releasing it
    // without a retain would take away the cache's reference.
    EXPECT_EQ(data->getReferenceCount(), 1u);
    ASSERT_NE(data->getSkeletonData(), nullptr);
    EXPECT_NE(data->getSkeletonData()->findAnimation("wave"), nullptr);
    ASSERT_NE(data->getAtlas(), nullptr);
    EXPECT_NE(data->getAtlas()->findRegion("body"), nullptr);
    EXPECT_NE(data->getAttachmentLoader(), nullptr);

    EXPECT_EQ(cache()->addSkeletonData(json.c_str(), atlas.c_str()), data);
    EXPECT_EQ(cache()->getSkeletonData(json.c_str()), data);
    EXPECT_EQ(data->getReferenceCount(), 1u);
    // The key is the path as given, byte by byte.
    EXPECT_EQ(cache()->getSkeletonData((json + " ").c_str()), nullptr);
}

// A purge drops an entry only when the cache's reference is the last one. Here the count goes 1,
// then 3 after two retains; purges at 3 and 2 keep the entry, and the purge at 1 removes it.
TEST_F(KivSkeletonDataCacheTest, HoldersKeepDataThroughPurgeUntilReleased) {
    // Copies, so the skeleton file can change between two parses.
    const std::string j = copyFixture("kivhero.json", writablePath());
    // The atlas names its page "kivhero.png", so the picture is copied to the same folder as the
    // atlas.
    copyFixture("kivhero.png", writablePath());
    const std::string a = copyFixture("kivhero.atlas", writablePath());

    KivSkeletonData* data = cache()->addSkeletonData(j.c_str(), a.c_str());
    ASSERT_NE(data, nullptr);
    data->retain();
    data->retain();
    EXPECT_EQ(data->getReferenceCount(), 3u);

    cache()->removeUnusedSkeletonData();
    EXPECT_EQ(cache()->getSkeletonData(j.c_str()), data);

    data->release();
    cache()->removeUnusedSkeletonData();
    EXPECT_EQ(cache()->getSkeletonData(j.c_str()), data);
    data->release();
    EXPECT_EQ(data->getReferenceCount(), 1u);
    cache()->removeUnusedSkeletonData();
    EXPECT_EQ(cache()->getSkeletonData(j.c_str()), nullptr);

    // The next request parses the file again: a renamed animation shows it.
    std::string text = readFile(j);
    // The six characters are the name with its quotes, which keeps the match to a whole JSON
    // string. If it were absent, find would give npos and replace would throw, failing the test.
    text.replace(text.find("\"jump\""), 6, "\"leap\"");
    writeFile(j, text);
    KivSkeletonData* again = cache()->addSkeletonData(j.c_str(), a.c_str());
    ASSERT_NE(again, nullptr);
    // The content is compared rather than the pointer, because the freed object's address may be
    // reused by the new one.
    EXPECT_NE(again->getSkeletonData()->findAnimation("leap"), nullptr);
    EXPECT_EQ(again->getSkeletonData()->findAnimation("jump"), nullptr);
}

TEST_F(KivSkeletonDataCacheTest, RemovingAnEntryInUseLeavesTheHolderItsData) {
    KivSkeletonData* data = cache()->addSkeletonData(json.c_str(), atlas.c_str());
    ASSERT_NE(data, nullptr);
    data->retain();
    // Removal gives up only the cache's reference, so the count falls from 2 to 1 and the holder's
    // pointer stays valid.
    cache()->removeSkeletonData(json.c_str());
    EXPECT_EQ(cache()->getSkeletonData(json.c_str()), nullptr);
    EXPECT_EQ(data->getReferenceCount(), 1u);
    EXPECT_NE(data->getSkeletonData()->findBone("arm"), nullptr);

    KivSkeletonData* second = cache()->addSkeletonData(json.c_str(), atlas.c_str());
    ASSERT_NE(second, nullptr);
    // Comparing addresses is meaningful here because the old object is still alive and its memory
    // cannot be reused; that is why the release comes afterwards.
    EXPECT_NE(second, data);
    EXPECT_NE(second->getSkeletonData(), data->getSkeletonData());
    data->release();

    cache()->removeSkeletonData("not/cached.json");  // nothing happens
    EXPECT_EQ(cache()->getSkeletonData(json.c_str()), second);
}

TEST_F(KivSkeletonDataCacheTest, RemoveAllDropsEveryEntry) {
    ASSERT_NE(cache()->addSkeletonData(json.c_str(), atlas.c_str()), nullptr);
    KivSkeletonData* held = cache()->addSkeletonData(fixture("kivhero_warn.json").c_str(), atlas.c_str());
    ASSERT_NE(held, nullptr);
    // Of the two entries, only this one survives the clearing as an object, with its count going
    // from 2 to 1. The release below then frees it.
    held->retain();
    cache()->removeAllSkeletonData();
    EXPECT_EQ(cache()->getSkeletonData(json.c_str()), nullptr);
    EXPECT_EQ(cache()->getSkeletonData(fixture("kivhero_warn.json").c_str()), nullptr);
    EXPECT_EQ(held->getReferenceCount(), 1u);
    held->release();
}

TEST_F(KivSkeletonDataCacheTest, FailedLoadsGiveNullLogAndStoreNothing) {
    struct Case {
        const char* name;
        std::string json, atlas;
        int lines;  // the Log lines of the game's tag
    } cases[] = {
        {"missing atlas", fixture("kivhero.json"), fixture("missing.atlas"), 1},
        {"missing skeleton", fixture("missing.json"), fixture("kivhero.atlas"), 2},  // reader error + no data
        {"broken skeleton", fixture("broken.json"), fixture("kivhero.atlas"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counts are per case: without this, the second case would see 3 lines instead of 2.
        engine::Log::clearCaptured();
        EXPECT_EQ(cache()->addSkeletonData(c.json.c_str(), c.atlas.c_str()), nullptr);
        EXPECT_EQ(cache()->getSkeletonData(c.json.c_str()), nullptr);
        EXPECT_EQ(kivLogLines(), c.lines);
        // Every line names both paths.
        EXPECT_EQ(kivLogLinesWith(c.json + " " + c.atlas), c.lines);
    }
    // A later call tries again.
    EXPECT_NE(cache()->addSkeletonData(json.c_str(), atlas.c_str()), nullptr);
}

TEST_F(KivSkeletonDataCacheTest, ReadErrorWithUsableDataIsLoggedAndStored) {
    const std::string warn = fixture("kivhero_warn.json");
    KivSkeletonData* data = cache()->addSkeletonData(warn.c_str(), atlas.c_str());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(cache()->getSkeletonData(warn.c_str()), data);
    EXPECT_EQ(kivLogLines(), 1);
    EXPECT_EQ(kivLogLinesWith("nobone"), 1);
}

// The atlas path is not part of the key, so a request for a cached skeleton with another atlas is
// a plain hit and the second atlas is ignored.
TEST_F(KivSkeletonDataCacheTest, SecondAtlasPathGetsTheFirstAtlasData) {
    KivSkeletonData* first = cache()->addSkeletonData(json.c_str(), atlas.c_str());
    KivSkeletonData* second = cache()->addSkeletonData(json.c_str(), fixture("kivhero_alt.atlas").c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second, first);
    ASSERT_EQ(first->getAtlas()->getPages().size(), 1u);
    EXPECT_EQ(first->getAtlas()->getPages()[0]->name, "kivhero.png");
}

TEST_F(KivSkeletonDataCacheTest, RegisteredSlotPictureServesAsAtlasPage) {
    // Starts with one reference, owned by the test and given back on the last line.
    auto* texture = new engine::Texture2D();
    const unsigned char pixels[4 * 4 * 4] = {};
    ASSERT_TRUE(texture->initWithData(pixels, sizeof pixels, engine::Texture2D::PixelFormat::RGBA8888, 4, 4,
                                      engine::Size(4, 4)));
    const std::string page = fixture("kivhero.png");
    _addSlotAttachmentTexture(page, texture);
    _addSlotAttachmentTexture(page, nullptr);  // a key already present keeps its texture
    EXPECT_EQ(_getSlotAttachmentTexture(page), texture);

    KivSkeletonData* data = cache()->addSkeletonData(json.c_str(), atlas.c_str());
    // Unregistering comes before the ASSERT, which returns on failure and would otherwise leave
    // the entry behind for later tests. It also drops the registry's reference, so the count below
    // covers only the test and the page.
    _removeSlotAttachmentTexture(page);
    EXPECT_EQ(_getSlotAttachmentTexture(page), nullptr);
    ASSERT_NE(data, nullptr);
    const auto& pg = *data->getAtlas()->getPages()[0];
    EXPECT_EQ(pg.texture, texture);
    // The picture file is 64 wide, so a width of 4 shows that the size came from the registered
    // texture.
    EXPECT_EQ(pg.width, 4);
    EXPECT_EQ(texture->getReferenceCount(), 2u);  // ours and the page's; no lookup reference left over
    cache()->removeAllSkeletonData();
    EXPECT_EQ(texture->getReferenceCount(), 1u);
    texture->release();
}

// Holds every page-texture request until `expected` threads are inside one, so their loads overlap.
class PageBarrier {
public:
    explicit PageBarrier(int expected) : _expected(expected) {}
    // Returns true once the expected number has arrived, false on timeout. The wait gives up the
    // mutex, so a second thread can enter and count itself. The count never goes down, so with 2
    // expected, a third call would pass straight through.
    bool arriveAndWait() {
        std::unique_lock<std::mutex> lock(_mutex);
        if (++_arrived >= _expected) _cv.notify_all();
        // A safety limit only: the loads must meet here while neither holds the cache's lock.
        return _cv.wait_for(lock, std::chrono::seconds(20), [this] { return _arrived >= _expected; });
    }

private:
    std::mutex _mutex;
    std::condition_variable _cv;
    int _expected;
    int _arrived = 0;
};

TEST_F(KivSkeletonDataCacheTest, TwoThreadsLoadingOnePathKeepOneEntry) {
    PageBarrier barrier(2);
    std::atomic<int> met{0};
    // A null texture still lets the load succeed, so no picture is needed. The lambda refers to
    // locals of this test, so it must be replaced before they go out of scope.
    Atlas::setDefaultPageTextureLoader([&](const std::string&, int&, int&) -> engine::Ref* {
        if (barrier.arriveAndWait()) ++met;
        return nullptr;
    });
    KivSkeletonData* results[2] = {};
    std::thread a([&] { results[0] = cache()->addSkeletonData(json.c_str(), atlas.c_str()); });
    std::thread b([&] { results[1] = cache()->addSkeletonData(json.c_str(), atlas.c_str()); });
    a.join();
    b.join();
    // Runs after both joins, when no load can still be using the lambda, and before the first
    // ASSERT that could return early.
    engine::skeleton::AtlasTextureLoader::install();

    // Both threads met inside a page request, which proves that two real loads overlapped instead
    // of one thread finding the other's finished entry.
    EXPECT_EQ(met.load(), 2);
    ASSERT_NE(results[0], nullptr);
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(cache()->getSkeletonData(json.c_str()), results[0]);
    EXPECT_EQ(results[0]->getReferenceCount(), 1u);  // the losing load's data is gone
}

class KivSkeletonDataCacheGLTest : public enginetest::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        KivSkeletonDataCache::getInstance()->removeAllSkeletonData();
    }
    void TearDown() override {
        KivSkeletonDataCache::getInstance()->removeAllSkeletonData();
        GLTest::TearDown();
    }
};

TEST_F(KivSkeletonDataCacheGLTest, WorkerLoadGetsPagesThatUploadAndDrawOnTheMainThread) {
    // Fresh copies: the page is not in the texture cache yet.
    const std::string j = copyFixture("kivhero.json", writablePath());
    const std::string a = copyFixture("kivhero.atlas", writablePath());
    copyFixture("kivhero.png", writablePath());
    KivSkeletonData* data = nullptr;
    std::thread worker([&] { data = KivSkeletonDataCache::getInstance()->addSkeletonData(j.c_str(), a.c_str()); });
    worker.join();
    ASSERT_NE(data, nullptr);
    const auto& page = *data->getAtlas()->getPages()[0];
    // The page holds its texture through a more general pointer; the cast gives null if it is some
    // other type.
    auto* texture = dynamic_cast<engine::Texture2D*>(page.texture);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(page.width, 64);
    EXPECT_EQ(page.height, 64);

    KivSkeletonAnimation* node = KivSkeletonAnimation::createWithData(data);
    ASSERT_NE(node, nullptr);
    node->setPosition(200, 200);
    scene()->addChild(node);
    node->update(0);
    drawFrame();
    // A nonzero name means the GL texture exists by the time the frame has been drawn.
    EXPECT_NE(texture->getName(), 0u);
    // The red "body" picture: 40 x 40 centred 20 above the root bone at (10, 0).
    EXPECT_COLOR_NEAR(pixel(210, 220), engine::Color4B(255, 0, 0, 255), 8);
}

TEST_F(KivSkeletonDataCacheTest, RegistryChangesWhileAWorkerLoads) {
    auto* texture = new engine::Texture2D();
    const unsigned char pixels[4] = {};
    ASSERT_TRUE(texture->initWithData(pixels, sizeof pixels, engine::Texture2D::PixelFormat::RGBA8888, 1, 1,
                                      engine::Size(1, 1)));
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < 20; ++i) {
            EXPECT_NE(cache()->addSkeletonData(json.c_str(), atlas.c_str()), nullptr);
            // Emptying the entry makes the next round load again; otherwise 19 of the 20 rounds
            // would be mere cache hits.
            cache()->removeSkeletonData(json.c_str());
        }
        done = true;
    });
    const std::string page = fixture("kivhero.png");
    while (!done) {
        _addSlotAttachmentTexture(page, texture);
        _removeSlotAttachmentTexture(page);
        // The page key was just removed, so this second key gives the clear below something to
        // drop.
        _addSlotAttachmentTexture("_slotTextureKey_", texture);
        _clearSlotAttachmentTexture();
    }
    worker.join();
    // Whichever texture a given load picked up, the worker's last removal has freed its data,
    // leaving the test's own reference.
    EXPECT_EQ(texture->getReferenceCount(), 1u);  // every page that took it has let it go
    texture->release();
}

TEST_F(KivSkeletonDataCacheTest, GetInstanceFromTwoThreadsGivesOneCache) {
    // Each thread writes only its own element, and both are joined before the reads, so no lock is
    // needed.
    KivSkeletonDataCache* seen[2] = {};
    std::thread a([&] { seen[0] = KivSkeletonDataCache::getInstance(); });
    std::thread b([&] { seen[1] = KivSkeletonDataCache::getInstance(); });
    a.join();
    b.join();
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0], KivSkeletonDataCache::getInstance());
}

}  // namespace
