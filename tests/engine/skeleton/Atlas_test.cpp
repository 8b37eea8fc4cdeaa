/*
 * Checks the atlas text reader: pages with their options, regions with their texture coordinates,
 * and the refusal of malformed input. Text goes in through createFromText or createFromFile, and
 * the tests read the resulting pages and regions or, on failure, the null result and the captured
 * log. Page textures come from two callbacks set through PageLoaders, so no real pictures or GL
 * are needed. Each atlas that is created is released by its test, and the reference counts show
 * that it lets go of its textures.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/base/Log.h"
#include "engine/skeleton/Atlas.h"
#include "tests/engine/skeleton/SkeletonTestSupport.h"

using engine::Log;
using engine::Ref;
using engine::skeleton::Atlas;
using engine::skeleton::AtlasFilter;
using engine::skeleton::AtlasFormat;
using engine::skeleton::AtlasRegion;
using engine::skeleton::AtlasWrap;
using skeletontest::FakeTexture;
using skeletontest::PageLoaders;

namespace {

// The one-region atlas text the slot-picture code writes for a w x h picture.
std::string slotPictureAtlas(const char* picture, float w, float h, bool flip) {
    // snprintf cuts the text at 512 bytes instead of running over, so the picture name has to stay
    // short for the region lines to survive.
    char buf[512];
    if (flip) {
        // A flipped picture keeps a positive size but has a negative original height and y offset:
        // 100 x 50 gives size 100, 50, orig 100, -50 and offset 0, -50, each printed with six
        // decimals.
        std::snprintf(buf, sizeof buf,
                      "\n%s\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\nkivattachment\n  rotate: false\n"
                      "  xy: 0, 0\n  size: %f, %f\n  orig: %f, %f\n  offset: 0, %f\n  index: -1\n",
                      picture, w, h, w, -h, -h);
    } else {
        std::snprintf(buf, sizeof buf,
                      "\n%s\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\nkivattachment\n  rotate: false\n"
                      "  xy: 0, 0\n  size: %f, %f\n  orig: %f, %f\n  offset: 0, 0\n  index: -1\n",
                      picture, w, h, w, h);
    }
    return buf;
}

TEST(Atlas, ReadsPagesAndRegionsFromAFile) {
    Atlas* atlas = Atlas::createFromFile(skeletontest::fixturePath("hero.atlas"));
    ASSERT_NE(atlas, nullptr);
    ASSERT_EQ(atlas->getPages().size(), 1u);
    const auto& page = *atlas->getPages()[0];
    EXPECT_EQ(page.name, "hero.png");
    // The page path is the page name joined to the folder of the atlas file.
    EXPECT_EQ(page.path, skeletontest::fixturePath("hero.png"));
    EXPECT_EQ(page.format, AtlasFormat::RGBA8888);
    EXPECT_EQ(page.minFilter, AtlasFilter::Linear);
    EXPECT_EQ(page.uWrap, AtlasWrap::ClampToEdge);
    EXPECT_EQ(page.width, 64);
    EXPECT_EQ(page.texture, nullptr);  // no loader installed
    EXPECT_EQ(atlas->getRegions().size(), 5u);

    const AtlasRegion* red = atlas->findRegion("body_red");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->page, &page);
    EXPECT_EQ(red->x, 16);
    EXPECT_EQ(red->width, 16);
    // Coordinates are pixels divided by the page size: x 16 and width 16 on a page 64 wide give 16
    // / 64 = 0.25 and 32 / 64 = 0.5.
    EXPECT_FLOAT_EQ(red->u, 0.25f);
    EXPECT_FLOAT_EQ(red->u2, 0.5f);
    EXPECT_FLOAT_EQ(red->v2, 0.25f);
    EXPECT_FALSE(red->rotate);

    // Rotated: 16 wide, 8 tall, stored 8 wide and 16 tall.
    const AtlasRegion* turned = atlas->findRegion("hand_blue");
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(turned->rotate);
    // For a rotated region the spans swap: u covers the height of 8 and v the width of 16, since
    // that is how the pixels lie on the page.
    EXPECT_FLOAT_EQ(turned->u2 - turned->u, 8.0f / 64);
    EXPECT_FLOAT_EQ(turned->v2 - turned->v, 16.0f / 64);
    EXPECT_EQ(atlas->findRegion("missing"), nullptr);
    atlas->release();
}

TEST(Atlas, AcceptsNumbersPrintedWithPercentF) {
    // Whole-number fields arrive here as 100.000000, so the reader has to take a decimal point
    // even where it stores an int. Only size must not be negative; orig and offset may be.
    Atlas* atlas = Atlas::createFromText(slotPictureAtlas("pic.png", 100, 50, true), "");
    ASSERT_NE(atlas, nullptr);
    const AtlasRegion* r = atlas->findRegion("kivattachment");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(atlas->getPages()[0]->path, "pic.png");
    EXPECT_EQ(r->width, 100);
    EXPECT_EQ(r->height, 50);
    EXPECT_FLOAT_EQ(r->originalWidth, 100);
    EXPECT_FLOAT_EQ(r->originalHeight, -50);
    EXPECT_FLOAT_EQ(r->offsetY, -50);
    EXPECT_EQ(r->index, -1);
    // No size line and no texture: the page is as large as its regions.
    EXPECT_EQ(atlas->getPages()[0]->width, 100);
    // The region covers the whole derived page: 100 / 100 across and 50 / 50 down.
    EXPECT_FLOAT_EQ(r->u2, 1.0f);
    EXPECT_FLOAT_EQ(r->v2, 1.0f);
    atlas->release();
}

TEST(Atlas, PageTexturesComeFromTheHookFirstAndAreHeldByTheAtlas) {
    // Each fake starts with one reference, which belongs to the test. The atlas adds its own, so
    // the counts go from 1 to 2 and back to 1 when it is released, and the test's last release
    // frees the fake.
    auto* registered = new FakeTexture(128, 32);
    auto* cached = new FakeTexture(256, 256);
    // Records the calls in order, so the test can tell which loader was asked and which was passed
    // over.
    std::vector<std::string> asked;
    PageLoaders loaders(
        [&](const std::string& path, int& w, int& h) -> Ref* {
            asked.push_back("hook " + path);
            // A null from the hook means it does not know the page, and the default loader is
            // asked next. A page the hook does know never reaches the default.
            if (path != "registered.png") return nullptr;
            w = registered->width;
            h = registered->height;
            return registered;
        },
        [&](const std::string& path, int& w, int& h) -> Ref* {
            asked.push_back("default " + path);
            w = cached->width;
            h = cached->height;
            return cached;
        });

    Atlas* atlas = Atlas::createFromText(
        "registered.png\nsize: 8, 8\na\n  xy: 0, 0\n  size: 64, 16\n\nother.png\nb\n  xy: 128, 0\n  size: 64, 64\n", "");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(asked, (std::vector<std::string>{"hook registered.png", "hook other.png", "default other.png"}));
    const auto& pages = atlas->getPages();
    EXPECT_EQ(pages[0]->texture, registered);
    EXPECT_EQ(pages[0]->width, 128);  // the texture's size wins over the size line
    EXPECT_EQ(pages[1]->texture, cached);
    // The size line says 8, but the texture is 128 wide, so u2 is 64 / 128 = 0.5. Region b starts
    // at 128 on a page 256 wide, which gives 0.5 as well.
    EXPECT_FLOAT_EQ(atlas->findRegion("a")->u2, 0.5f);
    EXPECT_FLOAT_EQ(atlas->findRegion("b")->u, 0.5f);
    EXPECT_EQ(registered->getReferenceCount(), 2u);
    EXPECT_EQ(cached->getReferenceCount(), 2u);
    atlas->release();
    EXPECT_EQ(registered->getReferenceCount(), 1u);
    EXPECT_EQ(cached->getReferenceCount(), 1u);
    registered->release();
    cached->release();
}

TEST(Atlas, ReadsPageOptionsAndRegionExtras) {
    // Windows line ends and a leading blank line must not end up in names or values. Here bounds
    // stands for xy and size in one line, offsets for offset and orig, and rotate takes 90 as well
    // as true or false.
    Atlas* atlas = Atlas::createFromText(
        "\r\np.png\r\nsize: 32,32\r\nformat: RGB565\r\nfilter: Nearest,MipMapLinearLinear\r\nrepeat: xy\r\n"
        "r\r\n  rotate: 90\r\n  bounds: 1, 2, 3, 4\r\n  offsets: 1, 1, 5, 6\r\n  split: 1, 2, 3, 4\r\n  pad: 0, 0, 1, 1\r\n",
        "dir/");
    ASSERT_NE(atlas, nullptr);
    const auto& page = *atlas->getPages()[0];
    EXPECT_EQ(page.path, "dir/p.png");
    EXPECT_EQ(page.format, AtlasFormat::RGB565);
    // The first filter named is for shrinking and the second for enlarging; they differ here so
    // that a swap would show.
    EXPECT_EQ(page.minFilter, AtlasFilter::Nearest);
    EXPECT_EQ(page.magFilter, AtlasFilter::MipMapLinearLinear);
    EXPECT_EQ(page.uWrap, AtlasWrap::Repeat);
    EXPECT_EQ(page.vWrap, AtlasWrap::Repeat);
    const AtlasRegion* r = atlas->findRegion("r");
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->rotate);
    // The four bounds are x, y, width and height, so 1, 2, 3, 4 puts y at 2 and the height at 4.
    // In the same way the last of the offsets, 6, is the original height.
    EXPECT_EQ(r->y, 2);
    EXPECT_EQ(r->height, 4);
    EXPECT_FLOAT_EQ(r->originalHeight, 6);
    EXPECT_EQ(r->splits, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(r->pads, (std::vector<int>{0, 0, 1, 1}));
    atlas->release();
}

TEST(Atlas, MalformedTextGivesNullAndALogLine) {
    // Each row breaks one rule of the format. In the out of range row both numbers fit an int by
    // themselves, but x + width, 2147483647 + 2147483647, does not.
    const struct { const char* name; const char* text; } rows[] = {
        {"empty", ""},
        {"only blank lines", "\n\n\n"},
        {"indented line before a page", "  xy: 0, 0\n"},
        {"property before a region", "p.png\n  xy: 0, 0\n"},
        {"not a number", "p.png\nr\n  xy: a, 0\n  size: 1, 1\n"},
        {"too few numbers", "p.png\nr\n  xy: 0\n  size: 1, 1\n"},
        {"too many numbers", "p.png\nr\n  xy: 0, 0, 0\n  size: 1, 1\n"},
        {"number with junk", "p.png\nr\n  xy: 0, 0px\n  size: 1, 1\n"},
        {"number out of range", "p.png\nr\n  xy: 2147483647, 0\n  size: 2147483647, 1\n"},
        {"negative size", "p.png\nr\n  xy: 0, 0\n  size: -1, 1\n"},
        {"no size", "p.png\nr\n  xy: 0, 0\n"},
        {"no position", "p.png\nr\n  size: 1, 1\n"},
        {"unknown format", "p.png\nformat: RGBA9999\nr\n  xy: 0, 0\n  size: 1, 1\n"},
        {"unknown filter", "p.png\nfilter: Blurry,Linear\n"},
        {"unknown repeat", "p.png\nrepeat: z\n"},
        {"bad rotate", "p.png\nr\n  rotate: maybe\n  xy: 0, 0\n  size: 1, 1\n"},
        {"property without colon", "p.png\nr\n  xy 0 0\n"},
    };
    for (const auto& r : rows) {
        Log::clearCaptured();
        std::string error;
        Atlas* atlas = Atlas::createFromText(r.text, "", &error);
        EXPECT_EQ(atlas, nullptr) << r.name;
        // Reached with an atlas only when the check above has failed; releasing it keeps a failing
        // row from leaking.
        if (atlas) atlas->release();
        EXPECT_FALSE(error.empty()) << r.name;
        EXPECT_TRUE(Log::capturedContains("atlas text not read")) << r.name;

        // The same text as a file: the line names the file.
        skeletontest::TempFile file("bad.atlas", r.text);
        // Cleared again because the text pass has just logged for the same row; the path can then
        // only come from reading the file.
        Log::clearCaptured();
        atlas = Atlas::createFromFile(file.path());
        EXPECT_EQ(atlas, nullptr) << r.name;
        if (atlas) atlas->release();
        EXPECT_TRUE(Log::capturedContains(file.path())) << r.name;
    }
}

TEST(Atlas, AMissingFileGivesNullAndALogLine) {
    Log::clearCaptured();
    EXPECT_EQ(Atlas::createFromFile(skeletontest::fixturePath("missing.atlas")), nullptr);
    EXPECT_TRUE(Log::capturedContains("missing.atlas"));
}

}  // namespace
