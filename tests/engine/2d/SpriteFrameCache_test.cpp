// Sprite sheets: frames by name with their trim, the anchor a format-3 sheet gives a frame,
// and frames that lie outside their picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderFixtures.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"

using namespace engine;

namespace {

// Each sheet written here names sheet.png, one solid 64 x 32 picture, so those two numbers are the
// bounds that the frame rectangles below are measured against.
class SpriteFrameCacheTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        writeSolid("sheet.png", 64, 32, Color4B(255, 0, 0, 255));
    }
    void TearDown() override {
        // The frame cache is a singleton that outlives the test object; emptying it here keeps
        // names such as "f.png" from being found by the next test.
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        RenderTest::TearDown();
    }

    // A sheet of `format` over sheet.png (64 x 32) with `frames`.
    std::string writeSheet(const std::string& name, int format, const ValueMap& frames) {
        ValueMap meta;
        meta["format"] = Value(format);
        meta["textureFileName"] = Value("sheet.png");
        ValueMap sheet;
        sheet["frames"] = Value(frames);
        sheet["metadata"] = Value(meta);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so
        // cannot stand in a function returning a string. The file goes under writablePath() but
        // the bare name is returned, so loading by that name relies on the file search reaching
        // the writable folder.
        EXPECT_TRUE(FileUtils::getInstance()->writeValueMapToFile(sheet, writablePath() + name));
        return name;
    }

    // A format-3 frame; `anchor` "" leaves the key out.
    static Value frame3(const std::string& rect, const std::string& size, bool rotated,
                        const std::string& anchor = "") {
        // Size and source size are equal and the offset is zero, which describes an untrimmed
        // frame. `rect` holds the upright size even when `rotated` is true: {40,16} then takes up
        // 16 x 40 in the picture.
        ValueMap f;
        f["textureRect"] = Value(rect);
        f["spriteSize"] = Value(size);
        f["spriteSourceSize"] = Value(size);
        f["spriteOffset"] = Value("{0,0}");
        f["textureRotated"] = Value(rotated);
        // An absent key is what makes hasAnchorPoint() false later; an empty string in the sheet
        // would be a different input.
        if (!anchor.empty()) f["anchor"] = Value(anchor);
        return Value(f);
    }
};

}  // namespace

TEST_F(SpriteFrameCacheTest, Format3FramesCarryTheirAnchor) {
    ValueMap frames;
    // 0.25 and 0.75 are exact in binary, so the parsed anchor can be compared with ==. They are
    // also unequal to each other, which shows up swapped axes.
    frames["pinned.png"] = frame3("{{0,0},{16,16}}", "{16,16}", false, "{0.25,0.75}");
    frames["plain.png"] = frame3("{{16,0},{16,16}}", "{16,16}", false);
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile(writeSheet("anchors.plist", 3, frames)));

    SpriteFrame* pinned = cache->getSpriteFrameByName("pinned.png");
    ASSERT_NE(pinned, nullptr);
    EXPECT_TRUE(pinned->hasAnchorPoint());
    EXPECT_EQ(pinned->getAnchorPoint(), Vec2(0.25f, 0.75f));
    // A clone has to carry both the flag and the value; losing the flag would make sprites ignore
    // the anchor.
    SpriteFrame* copy = pinned->clone();
    EXPECT_TRUE(copy->hasAnchorPoint());
    EXPECT_EQ(copy->getAnchorPoint(), Vec2(0.25f, 0.75f));

    SpriteFrame* plain = cache->getSpriteFrameByName("plain.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->hasAnchorPoint());

    // A sprite showing the frame takes its anchor; a frame without one leaves the sprite's.
    Sprite* sprite = Sprite::createWithSpriteFrameName("pinned.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.25f, 0.75f));
    // (1, 1) is not the pinned frame's anchor, so finding it unchanged after the next call proves
    // that a frame without an anchor writes nothing to the sprite.
    sprite->setAnchorPoint(Vec2(1, 1));
    sprite->setSpriteFrame(plain);
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(1, 1));
}

TEST_F(SpriteFrameCacheTest, FramesOutsideTheirPictureAreLeftOutWithALogLine) {
    // Bounds are inclusive at the far edge: 48 + 16 = 64 and 16 + 16 = 32 still fit, while 56 + 16
    // = 72 and 20 + 16 = 36 do not. For turned frames width and height swap first, so {40,16}
    // needs 40 rows out of 32 and fails, and {30,16} needs 30 and passes.
    const struct {
        const char* name;
        Value frame;
        bool kept;
    } rows[] = {
        {"inside", frame3("{{0,0},{16,16}}", "{16,16}", false), true},
        {"corner", frame3("{{48,16},{16,16}}", "{16,16}", false), true},  // up to the last pixel
        {"past the right edge", frame3("{{56,0},{16,16}}", "{16,16}", false), false},
        {"past the bottom", frame3("{{0,20},{16,16}}", "{16,16}", false), false},
        {"left of the picture", frame3("{{-2,0},{8,8}}", "{8,8}", false), false},
        {"fits only unturned", frame3("{{0,0},{40,16}}", "{40,16}", true), false},  // stored 16 x 40
        {"turned and inside", frame3("{{0,0},{30,16}}", "{30,16}", true), true},    // stored 16 x 30
    };
    // Numbers the sheets edge0.plist, edge1.plist and so on, so no row loads a file that an
    // earlier row wrote, and the name looked for in the log belongs to this row.
    int n = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ValueMap frames;
        frames["f.png"] = r.frame;
        const std::string sheet = "edge" + std::to_string(n++) + ".plist";
        // Both resets are needed per row: an old log line would satisfy the check for a dropped
        // frame, and an old "f.png" would look like a kept one.
        Log::clearCaptured();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        // Loading succeeds even when the sheet's single frame is dropped; a bad frame is not a bad
        // sheet.
        EXPECT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(writeSheet(sheet, 3, frames)));
        EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("f.png") != nullptr, r.kept);
        // Checked in both directions: a dropped frame must be logged, and a kept one must not be.
        EXPECT_EQ(Log::capturedContains("frame f.png"), !r.kept);
        if (!r.kept) {
            EXPECT_TRUE(Log::capturedContains(sheet)) << sheet;
        }
    }

    // The older formats are held to their picture too; the sheet's other frames stay.
    ValueMap f0;
    // Format 0 gives the rectangle as separate numbers. 60 + 8 = 68 passes the right edge at 64.
    f0["x"] = Value(60);
    f0["y"] = Value(0);
    f0["width"] = Value(8);
    f0["height"] = Value(8);
    ValueMap f2;
    // 30 + 8 = 38 passes the bottom edge at 32.
    f2["frame"] = Value("{{0,30},{8,8}}");
    f2["sourceSize"] = Value("{8,8}");
    f2["offset"] = Value("{0,0}");
    ValueMap good;
    // Has neither offset nor source size, and is still expected to load.
    good["frame"] = Value("{{0,0},{8,8}}");
    const struct {
        int format;
        Value bad;
    } older[] = {{0, Value(f0)}, {2, Value(f2)}};
    for (const auto& o : older) {
        SCOPED_TRACE(o.format);
        ValueMap frames;
        frames["bad.png"] = o.bad;
        // `good` is written in the format-2 layout, with its rectangle as one string, so it joins
        // the format-2 sheet alone.
        if (o.format == 2) frames["good.png"] = Value(good);
        Log::clearCaptured();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        EXPECT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
            writeSheet("older" + std::to_string(o.format) + ".plist", o.format, frames)));
        EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("bad.png"), nullptr);
        EXPECT_TRUE(Log::capturedContains("frame bad.png"));
        if (o.format == 2) {
            EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("good.png"), nullptr);
        }
    }
}
