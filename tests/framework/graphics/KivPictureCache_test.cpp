/*
 * Tests a cache that decodes pictures on worker threads before they are needed. prefetch() only
 * hands over paths, so each test waits for the workers before it looks at counts or takes
 * pictures. acquire() gives a picture with a reference that the caller must release, or null when
 * the cache holds none. The cache is one shared instance, so the fixture empties it and resets its
 * budget before and after each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "EngineTest.h"
#include "engine/base/Ref.h"
#include "engine/platform/Image.h"
#include "framework/graphics/KivPictureCache.h"

using engine::Image;

namespace {

// Pictures in the writable folder, w x h, a different pattern for each seed, half transparent
// in places (the decode premultiplies them).
class PictureCacheTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        cache()->clear();
        cache()->setBudget(KivPictureCache::DEFAULT_BUDGET_BYTES);
    }
    void TearDown() override {
        cache()->clear();
        cache()->setBudget(KivPictureCache::DEFAULT_BUDGET_BYTES);
        EngineTest::TearDown();
    }
    static KivPictureCache* cache() { return KivPictureCache::getInstance(); }

    std::string write(const std::string& name, int w, int h, int seed) {
        // Every third column, starting at x = 0, has alpha 90 and the others 255. The seed shifts
        // red and sets blue, so a picture stored under the wrong path fails the byte comparison.
        std::vector<unsigned char> px;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                px.insert(px.end(), {static_cast<unsigned char>(x * 13 + seed), static_cast<unsigned char>(y * 7),
                                     static_cast<unsigned char>(seed * 31), static_cast<unsigned char>(x % 3 ? 255 : 90)});
        Image image;
        EXPECT_TRUE(image.initWithRawData(px.data(), px.size(), w, h, false));
        const std::string path = writablePath() + name;
        EXPECT_TRUE(image.saveToFile(path, false));
        return path;
    }
    // The cache's picture of `path` against the file decoded here.
    static void expectDecodedAsFile(const std::string& path) {
        SCOPED_TRACE(path);
        Image* held = cache()->acquire(path);
        ASSERT_NE(held, nullptr);
        Image direct;
        ASSERT_TRUE(direct.initWithImageFile(path));
        EXPECT_EQ(held->getWidth(), direct.getWidth());
        EXPECT_EQ(held->getHeight(), direct.getHeight());
        // The lengths must match before memcmp, which reads that many bytes from both pictures.
        ASSERT_EQ(held->getDataLen(), direct.getDataLen());
        EXPECT_EQ(std::memcmp(held->getData(), direct.getData(), direct.getDataLen()), 0);
        held->release();
    }
};

TEST_F(PictureCacheTest, PicturesDecodedAheadAreThoseOfTheirFiles) {
    const std::vector<std::string> pictures = {write("a.png", 16, 9, 1), write("b.png", 3, 40, 2),
                                               write("c.png", 64, 64, 3)};
    const std::string missing = writablePath() + "missing.png";
    const std::string notAPicture = writablePath() + "text.png";
    FILE* f = std::fopen(notAPicture.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a picture", f);
    std::fclose(f);

    std::vector<std::string> asked = pictures;
    asked.push_back(missing);
    asked.push_back(notAPicture);
    asked.push_back(pictures[0]);  // asked twice, decoded once
    // Six paths go in but three pictures are held: the missing file and the text file leave no
    // entry, and the repeated path adds none.
    cache()->prefetch(asked);
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(cache()->getHeldCount(), pictures.size());
    for (const std::string& path : pictures) expectDecodedAsFile(path);
    // Taken again: the cache keeps its pictures until cleared.
    expectDecodedAsFile(pictures[1]);
    EXPECT_EQ(cache()->acquire(missing), nullptr);
    EXPECT_EQ(cache()->acquire(notAPicture), nullptr);
    // A path that was never asked for gives null although nothing failed: acquire() hands out what
    // is held and does not decode by itself.
    EXPECT_EQ(cache()->acquire(writablePath() + "never-asked.png"), nullptr);
}

TEST_F(PictureCacheTest, ThePicturesKeptStayWithinTheBudget) {
    const std::string big = write("big.png", 64, 64, 1);     // 16 KiB decoded
    const std::string small = write("small.png", 8, 8, 2);   // 256 B
    const std::string other = write("other.png", 64, 64, 3);
    // The budget is 16384 + 256 + 10 = 16650 bytes. The first two pictures take 16640 of it, so
    // the third, another 16384, cannot stay.
    cache()->setBudget(64 * 64 * 4 + 8 * 8 * 4 + 10);
    cache()->prefetch({big, small, other});
    ASSERT_TRUE(waitForWorkers());
    EXPECT_LE(cache()->getHeldBytes(), cache()->getBudget());
    EXPECT_EQ(cache()->getHeldCount(), 2u);
    expectDecodedAsFile(big);
    expectDecodedAsFile(small);
    // Over the budget: the caller decodes it itself.
    EXPECT_EQ(cache()->acquire(other), nullptr);
}

TEST_F(PictureCacheTest, ClearingDropsEveryPictureAndTheyCanBeAskedForAgain) {
    const std::string path = write("a.png", 16, 16, 1);
    cache()->prefetch({path});
    ASSERT_TRUE(waitForWorkers());
    ASSERT_EQ(cache()->getHeldCount(), 1u);
    Image* kept = cache()->acquire(path);
    ASSERT_NE(kept, nullptr);
    // Clearing drops the cache's own reference. The one taken above keeps this picture alive, so
    // it can still be read afterwards and is released by the test.
    cache()->clear();
    EXPECT_EQ(cache()->getHeldCount(), 0u);
    EXPECT_EQ(cache()->getHeldBytes(), 0u);
    EXPECT_EQ(cache()->acquire(path), nullptr);
    // What a caller took stays its own.
    EXPECT_EQ(kept->getWidth(), 16);
    kept->release();
    cache()->prefetch({path});
    ASSERT_TRUE(waitForWorkers());
    expectDecodedAsFile(path);
}

TEST_F(PictureCacheTest, ThePicturesOnlyTheCacheHeldAreFreedAfterAClear) {
    const std::vector<std::string> paths = {write("a.png", 32, 32, 1), write("b.png", 8, 8, 2)};
    cache()->prefetch(paths);
    ASSERT_TRUE(waitForWorkers());
    // Weak pointers show when a picture is destroyed without keeping it alive themselves.
    std::vector<engine::WeakPtr<Image>> watched;
    for (const std::string& path : paths) {
        Image* image = cache()->acquire(path);
        ASSERT_NE(image, nullptr);
        watched.emplace_back(image);
        image->release();  // the cache's reference only
    }
    // A second reference to the small picture, taken before the clear, so only the first picture
    // is left to the cache alone.
    Image* kept = cache()->acquire(paths[1]);
    cache()->clear();
    // The worker frees the first; the second is the caller's until it lets it go.
    bool freed = false;
    // The picture is freed on another thread at no fixed moment, so the test polls. It gives up
    // after 60000 waits of 1 ms, at least a minute, and stops as soon as the pointer turns null.
    for (int i = 0; i < 60000 && !freed; ++i) {
        freed = watched[0].get() == nullptr;
        if (!freed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(freed);
    ASSERT_NE(watched[1].get(), nullptr);
    EXPECT_EQ(kept->getWidth(), 8);
    kept->release();
    // This was the last reference, so the picture is gone as soon as release() returns, with no
    // waiting.
    EXPECT_EQ(watched[1].get(), nullptr);
}

}  // namespace
