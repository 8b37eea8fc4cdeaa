/*
 * Checks how the pages of a skeleton atlas get their textures through the shared texture cache.
 * The tests build an Atlas from a file or from text, take the texture of its first page and
 * compare it with what the cache holds under the same path or key. Two of them build the atlas on
 * a worker thread, join it, and then look at the GL side from the main thread. The cache and the
 * captured log outlive a single atlas, so the log is cleared just before the step whose messages
 * are judged.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "SkeletonNodeFixtures.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/AtlasTextureLoader.h"

using namespace engine;
using namespace engine::skeleton;
using skelnodetest::SkeletonNodeTest;

namespace {

using AtlasTextureLoaderTest = SkeletonNodeTest;

// Looks at the first page only, so the atlas must have one. The cast gives null both for a page
// without a texture and for a texture of another type. No reference is taken: the pointer is good
// only while the atlas or the cache holds the texture.
Texture2D* pageTexture(const Atlas* atlas) { return dynamic_cast<Texture2D*>(atlas->getPages()[0]->texture); }

}  // namespace

TEST_F(AtlasTextureLoaderTest, PagesAreTheCachesTexturesSharedByEveryAtlas) {
    Atlas* first = Atlas::createFromFile(atlasPath);
    Atlas* second = Atlas::createFromFile(atlasPath);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    Texture2D* page = pageTexture(first);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page, pageTexture(second)) << "loaded once, reused";
    // The cache key is the full path, so the page name from the atlas must have been joined to the
    // atlas folder to give this same object.
    EXPECT_EQ(page, TextureCache::getInstance()->addImage(writablePath() + "puppet.png"));
    EXPECT_EQ(first->getPages()[0]->width, 128);
    EXPECT_EQ(first->getPages()[0]->height, 16);
    // Neither pageTexture nor the repeated addImage adds a reference, so two atlases and the cache
    // make 3.
    EXPECT_EQ(page->getReferenceCount(), 3u) << "the cache and each atlas";

    // Both atlases have to let go first: the count falls from 3 to 1, and only a texture held by
    // nobody but the cache is dropped. After the next call page may dangle, so the check asks by
    // key instead.
    first->release();
    second->release();
    TextureCache::getInstance()->removeUnusedTextures();
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey(writablePath() + "puppet.png"), nullptr)
        << "once no atlas holds the page, the cache may drop it";
}

TEST_F(AtlasTextureLoaderTest, APageNamedAfterACacheKeyUsesThatTexture) {
    // Four opaque red RGBA pixels: 2 * 2 * 4 = 16 bytes, the size that initWithRawData is given
    // for a 2 x 2 image.
    const unsigned char px[4 * 4] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    Image image;
    ASSERT_TRUE(image.initWithRawData(px, sizeof px, 2, 2));
    Texture2D* painted = TextureCache::getInstance()->addImage(&image, "painted-page");
    ASSERT_NE(painted, nullptr);

    // Cleared after the picture is registered, so that anything captured later comes from building
    // the atlas.
    Log::clearCaptured();
    // The first line of the text is the page name, here the cache key itself and not the name of a
    // file. The unindented r starts a region and the indented lines belong to it.
    Atlas* atlas = Atlas::createFromText("painted-page\nr\n  xy: 0, 0\n  size: 2, 2\n", "");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(pageTexture(atlas), painted);
    EXPECT_EQ(atlas->getPages()[0]->width, 2);
    EXPECT_TRUE(Log::captured().empty()) << "no file was looked for";
    atlas->release();
}

TEST_F(AtlasTextureLoaderTest, AMissingPictureLeavesThePageWithoutATexture) {
    // A picture that cannot be found does not fail the atlas: regions and sizes are still read,
    // and only the texture stays null.
    Atlas* atlas = Atlas::createFromText(skelnodetest::puppetAtlas("nowhere.png"), writablePath());
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getPages()[0]->texture, nullptr);
    EXPECT_EQ(atlas->getPages()[0]->width, 128) << "the size line stands";
    atlas->release();

    AtlasTextureLoader::uninstall();
    // The page of this atlas loads in the first test, so a null texture here is due to the loader
    // being gone and not to the picture.
    atlas = Atlas::createFromFile(atlasPath);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getPages()[0]->texture, nullptr) << "uninstalled: no page textures";
    atlas->release();
}

TEST_F(AtlasTextureLoaderTest, APageNamedOutsideTheAssetFoldersIsNotLoaded) {
    // A picture of this test's own beside the writable folder, outside every search path.
    const std::string writable = FileUtils::normalizePath(writablePath());
    // For a writable folder /tmp/w this gives the name w-outside and the folder /tmp/w-outside/.
    // It needs a normalized path without a slash at the end, or the part after the last slash
    // would be empty.
    const std::string outsideName = writable.substr(writable.rfind('/') + 1) + "-outside";
    const std::string outside = writable + "-outside/";
    FileUtils::getInstance()->createDirectory(outside);
    // The picture must really exist, or the null texture below could simply mean a missing file.
    ASSERT_TRUE(skelnodetest::writePuppetPage(outside + "page.png"));
    // Both names lead to the same picture. The first climbs out at once; in the second skins/..
    // cancels out and the next .. leaves the folder, so a check of the leading characters alone
    // would miss it.
    const std::string pages[] = {"../" + outsideName + "/page.png", "skins/../../" + outsideName + "/page.png"};
    for (const std::string& page : pages) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(skelnodetest::writeText(writablePath() + "escape.atlas", skelnodetest::puppetAtlas(page)));
        // Cleared in each round, so the second name cannot pass on the message logged for the
        // first.
        Log::clearCaptured();
        Atlas* atlas = Atlas::createFromFile(writablePath() + "escape.atlas");
        ASSERT_NE(atlas, nullptr);
        EXPECT_EQ(atlas->getPages()[0]->texture, nullptr);
        EXPECT_TRUE(Log::capturedContains("outside the asset folders"));
        atlas->release();
    }
    FileUtils::getInstance()->removeDirectory(outside);
}

TEST_F(AtlasTextureLoaderTest, AWorkerGetsATextureWhosePixelsTheMainThreadUploads) {
    // One page preloaded on the main thread, one the worker meets first.
    const std::string preloaded = writablePath() + "preloaded.atlas";
    ASSERT_TRUE(skelnodetest::writeText(preloaded, skelnodetest::puppetAtlas("puppet.png")));
    Texture2D* cached = TextureCache::getInstance()->addImage(writablePath() + "puppet.png");
    ASSERT_NE(cached, nullptr);
    // The cached page must have its GL name before the worker starts, which makes it the case
    // where nothing is left to upload.
    ASSERT_NE(cached->getName(), 0u);
    ASSERT_TRUE(skelnodetest::writePuppetPage(writablePath() + "fresh.png"));
    const std::string fresh = writablePath() + "fresh.atlas";
    ASSERT_TRUE(skelnodetest::writeText(fresh, skelnodetest::puppetAtlas("fresh.png")));

    Atlas* fromCache = nullptr;
    Atlas* fromFile = nullptr;
    // Starts at 1 so that the 0 expected below can only have been read from a texture by the
    // worker; without a texture it stays 1 and the check fails.
    unsigned int nameSeenByWorker = 1;
    std::thread worker([&] {
        fromCache = Atlas::createFromFile(preloaded);
        fromFile = Atlas::createFromFile(fresh);
        if (Texture2D* t = fromFile ? pageTexture(fromFile) : nullptr) nameSeenByWorker = t->getName();
    });
    // The worker writes these locals without a lock. Joining it first makes its writes visible
    // here and keeps the locals alive while it runs.
    worker.join();
    ASSERT_NE(fromCache, nullptr);
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(pageTexture(fromCache), cached) << "a preloaded page is shared as it is";
    Texture2D* made = pageTexture(fromFile);
    ASSERT_NE(made, nullptr) << "the worker decoded the picture";
    EXPECT_EQ(nameSeenByWorker, 0u) << "no GL texture made off the main thread";
    EXPECT_EQ(made->getPixelsWide(), 128);
    EXPECT_EQ(fromFile->getPages()[0]->width, 128);
    EXPECT_EQ(made, TextureCache::getInstance()->getTextureForKey(writablePath() + "fresh.png")) << "and cached";
    EXPECT_NE(made->getName(), 0u) << "uploaded when the main thread first uses it";
    fromCache->release();
    fromFile->release();
}

TEST_F(AtlasTextureLoaderTest, ThePagesFilterAndRepeatReachItsTexture) {
    // Rows without a filter or repeat line expect linear filtering and clamped edges. The last two
    // pictures are 6 wide, not a power of two: there MipMapNearestNearest falls back to GL_NEAREST
    // and repeat to clamping, and a warning is logged.
    const struct {
        const char* name;
        int width;  // of the page picture; 4 high
        const char* options;
        unsigned int minFilter, magFilter, wrapS, wrapT;
        bool warns;
    } rows[] = {
        {"linear, clamped", 4, "filter: Linear,Linear\nrepeat: none\n", GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE,
         GL_CLAMP_TO_EDGE, false},
        {"nearest for pixel art", 4, "filter: Nearest,Nearest\n", GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE,
         GL_CLAMP_TO_EDGE, false},
        {"repeating across", 4, "repeat: x\n", GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_CLAMP_TO_EDGE, false},
        {"repeating both ways", 4, "repeat: xy\n", GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT, false},
        {"mipmaps", 4, "filter: MipMapLinearNearest,Linear\n", GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, GL_CLAMP_TO_EDGE,
         GL_CLAMP_TO_EDGE, false},
        {"no mipmaps off powers of two", 6, "filter: MipMapNearestNearest,Nearest\n", GL_NEAREST, GL_NEAREST,
         GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, true},
        {"no repeat off powers of two", 6, "repeat: xy\n", GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE,
         true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Four rows of four-byte pixels: a width of 6 gives 6 * 4 * 4 = 96 bytes.
        std::vector<unsigned char> px(static_cast<size_t>(r.width) * 4 * 4, 255);
        Image image;
        ASSERT_TRUE(image.initWithRawData(px.data(), px.size(), r.width, 4));
        // A key for each row gives each row a texture of its own, so parameters set by an earlier
        // row cannot carry over.
        const std::string key = std::string("page-") + r.name;
        Texture2D* texture = TextureCache::getInstance()->addImage(&image, key);
        ASSERT_NE(texture, nullptr);
        Log::clearCaptured();
        Atlas* atlas = Atlas::createFromText(key + "\n" + r.options + "r\n  xy: 0, 0\n  size: 2, 2\n", "");
        ASSERT_NE(atlas, nullptr);
        ASSERT_EQ(pageTexture(atlas), texture);
        const Texture2D::TexParams p = texture->getTexParameters();
        EXPECT_EQ(p.minFilter, r.minFilter);
        EXPECT_EQ(p.magFilter, r.magFilter);
        EXPECT_EQ(p.wrapS, r.wrapS);
        EXPECT_EQ(p.wrapT, r.wrapT);
        EXPECT_EQ(Log::capturedContains("not powers of two"), r.warns);
        EXPECT_NE(texture->getName(), 0u);
        // GL reports a rejected parameter only through its error flag, so this is read after
        // getName has had the chance to apply the parameters.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        atlas->release();
    }
}

TEST_F(AtlasTextureLoaderTest, APageReadOnAWorkerGetsItsFilterOnTheMainThread) {
    std::vector<unsigned char> px(4 * 4 * 4, 255);
    Image image;
    ASSERT_TRUE(image.initWithRawData(px.data(), px.size(), 4, 4));
    Texture2D* texture = TextureCache::getInstance()->addImage(&image, "worker-page");
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(texture->getName(), 0u) << "already on the GPU, linear";
    Atlas* atlas = nullptr;
    std::thread worker([&] { atlas = Atlas::createFromText("worker-page\nfilter: Nearest,Nearest\nr\n  xy: 0, 0\n  size: 2, 2\n", ""); });
    worker.join();
    ASSERT_NE(atlas, nullptr);
    const unsigned int name = texture->getName();  // the main thread applies what the worker set
    // glGetTexParameteriv reads whichever texture is bound, so this one is bound first, through
    // the state cache so that its record of the binding stays in step with GL.
    GLStateCache::bindTexture2D(name);
    // Zero is neither filter, so a query that wrote nothing would fail the checks.
    GLint mag = 0, min = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
    EXPECT_EQ(mag, GL_NEAREST);
    EXPECT_EQ(min, GL_NEAREST);
    atlas->release();
}
