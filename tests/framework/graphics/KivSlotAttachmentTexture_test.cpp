/*
 * Exercises two ways of changing what a skeleton slot shows, and checks the result in rendered
 * pixels. One puts a separate picture on a slot of a single node; the other writes an image into
 * the atlas page that nodes of the same skeleton share. The fixture writes a small atlas, a
 * skeleton and test pictures to disk, and the tests load nodes from them, change a slot, draw a
 * frame and compare cells of known boxes. Reference counts are compared as well, to show when
 * textures and attachments are held and given back. The atlas text, the page colours, the skeleton
 * and the frame boxes describe one layout and must be changed together.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "GLTest.h"
#include "GraphicsTestSupport.h"
#include "engine/2d/Node.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/math/Color.h"
#include "engine/platform/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/Slot.h"
#include "framework/graphics/KivPictureCache.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/graphics/KivSkeletonDataCache.h"
#include "framework/graphics/KivSlotAttachmentTexture.h"

using namespace graphicstest;
using engine::Color4B;
using engine::Image;
using engine::Texture2D;
using engine::Vec2;
using enginetest::colorText;

namespace {

// The colour expected in the frame wherever nothing is drawn. Where kClear pixels of the page are
// drawn, this colour shows through.
const Color4B kBackground(0, 0, 0, 255);
const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kYellow(255, 255, 0, 255);
const Color4B kWhite(255, 255, 255, 255);
const Color4B kClear(0, 0, 0, 0);

// A picture of one colour per pixel, rows from the top.
Image* makeImage(int w, int h, const std::function<Color4B(int x, int y)>& colorAt) {
    std::vector<unsigned char> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Four bytes per pixel in the order red, green, blue, alpha, with the top row first,
            // so px ends at w * h * 4 bytes.
            const Color4B c = colorAt(x, y);
            px.insert(px.end(), {c.r, c.g, c.b, c.a});
        }
    auto* image = Image::create();
    EXPECT_TRUE(image->initWithRawData(px.data(), px.size(), w, h));
    return image;
}

// Quarters of a w x h picture: red top-left, green top-right, blue bottom-left, yellow bottom-right.
Color4B quarterColor(int x, int y, int w, int h) {
    // The halves are integer divisions, so an 8 x 4 picture turns right at x = 4 and bottom at y =
    // 2. With a size of 2 x 2 the same function gives the colours of four cells, which is how
    // expectQuarters uses it.
    const bool right = x >= w / 2, bottom = y >= h / 2;
    return bottom ? (right ? kYellow : kBlue) : (right ? kGreen : kRed);
}

Image* quarters(int w, int h) {
    return makeImage(w, h, [w, h](int x, int y) { return quarterColor(x, y, w, h); });
}

Image* solid(int w, int h, const Color4B& c) {
    return makeImage(w, h, [c](int, int) { return c; });
}

// One 64 x 32 page, transparent but for its regions:
//   "plain" 8 x 8 red at (0, 0), its neighbours "right" at (8, 0) and "below" at (0, 8), both white;
//   "turned", an 8 x 4 green picture packed turned at (16, 0) (4 wide, 8 tall in the page);
//   "cloth" 8 x 8 blue at (24, 0), shown by a mesh.
const char* kAtlas = R"(
slots.png
size: 64, 32
format: RGBA8888
filter: Linear,Linear
repeat: none
plain
  rotate: false
  xy: 0, 0
  size: 8, 8
  orig: 8, 8
  offset: 0, 0
  index: -1
right
  rotate: false
  xy: 8, 0
  size: 8, 8
  orig: 8, 8
  offset: 0, 0
  index: -1
below
  rotate: false
  xy: 0, 8
  size: 8, 8
  orig: 8, 8
  offset: 0, 0
  index: -1
turned
  rotate: true
  xy: 16, 0
  size: 8, 4
  orig: 8, 4
  offset: 0, 0
  index: -1
cloth
  rotate: false
  xy: 24, 0
  size: 8, 8
  orig: 8, 8
  offset: 0, 0
  index: -1
)";

// Paints the page that kAtlas describes, so the rectangles here must match its xy and size
// entries. The turned region takes 4 columns and 8 rows here, x 16 to 19, although the atlas gives
// its size as 8 x 4.
Color4B pageColor(int x, int y) {
    if (x < 8 && y < 8) return kRed;
    if ((x >= 8 && x < 16 && y < 8) || (x < 8 && y >= 8 && y < 16)) return kWhite;
    if (x >= 16 && x < 20 && y < 8) return kGreen;
    if (x >= 24 && x < 32 && y < 8) return kBlue;
    return kClear;
}

// All slots on the root bone; x offsets keep their boxes apart. "face" shows "plain" in a
// 40 x 40 box centred on the root, "r" and "b" its neighbours, "arm" the turned picture in an
// 80 x 40 box, "cloth" a 40 x 40 mesh. "free" has no setup attachment; its skin attachment "spot"
// shows "plain" in a 40 x 20 box 80 above the root. "hitbox" holds a bounding box, "empty" nothing.
const char* kSkeleton = R"({
  "bones": [ { "name": "root" } ],
  "slots": [
    { "name": "face", "bone": "root", "attachment": "plain" },
    { "name": "r", "bone": "root", "attachment": "right" },
    { "name": "b", "bone": "root", "attachment": "below" },
    { "name": "arm", "bone": "root", "attachment": "turned" },
    { "name": "cloth", "bone": "root", "attachment": "cloth" },
    { "name": "free", "bone": "root" },
    { "name": "hitbox", "bone": "root", "attachment": "box" },
    { "name": "empty", "bone": "root" }
  ],
  "skins": {
    "default": {
      "face": { "plain": { "width": 40, "height": 40 } },
      "r": { "right": { "x": 60, "width": 40, "height": 40 } },
      "b": { "below": { "x": 120, "width": 40, "height": 40 } },
      "arm": { "turned": { "x": 200, "width": 80, "height": 40 } },
      "cloth": { "cloth": { "type": "mesh", "width": 40, "height": 40,
                            "uvs": [ 0, 1, 0, 0, 1, 0, 1, 1 ], "triangles": [ 0, 1, 2, 2, 3, 0 ],
                            "vertices": [ 260, -20, 260, 20, 300, 20, 300, -20 ] } },
      "free": { "spot": { "path": "plain", "y": 80, "width": 40, "height": 20 } },
      "hitbox": { "box": { "type": "boundingbox", "vertices": [ 0, 0, 10, 0, 10, 10 ] } }
    }
  },
  "animations": { "idle": {} }
})";

// Frame boxes (GL pixels) of the slots of a node at kNodePos, unscaled.
struct Box {
    int x, y, w, h;  // bottom-left corner and size
};
// The boxes below are this position plus the slot's offset, less half its size. For "face" that is
// 100 - 20 = 80 on both axes; for "arm" x is 100 + 200 - 40 = 260. The mesh has no offset, so its
// left vertices at 260 land at 360. "spot" is 20 high and 80 above the root: 100 + 80 - 10 = 170.
const Vec2 kNodePos(100, 100);
const Box kFace{80, 80, 40, 40};
const Box kRight{140, 80, 40, 40};
const Box kBelow{200, 80, 40, 40};
const Box kArm{260, 80, 80, 40};
const Box kCloth{360, 80, 40, 40};
const Box kSpot{80, 170, 40, 20};

// Gives the box of the same slot on a node placed elsewhere: a node at (100, 400) has its boxes
// 300 higher than one at kNodePos.
Box shifted(const Box& b, int dx, int dy) { return Box{b.x + dx, b.y + dy, b.w, b.h}; }

// Holds the files on disk, the node factory and the pixel checks that the tests share. The checks
// read the last frame, so drawFrame has to run after a change and before them.
class SlotPictureTest : public enginetest::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // Nodes made from one file share skeleton data, and some tests write into its atlas page.
        // Emptying the cache here and in TearDown keeps such a change from reaching the next test.
        KivSkeletonDataCache::getInstance()->removeAllSkeletonData();
        dir = writablePath();
        Image* page = makeImage(64, 32, pageColor);
        ASSERT_TRUE(page->saveToFile(dir + "slots.png", false));
        writeFile(dir + "slots.atlas", kAtlas);
        writeFile(dir + "slots.json", kSkeleton);
        // The sizes are half, equal to and double the 8 x 8 region, so pictures have to be both
        // enlarged and reduced to fill a slot.
        for (int n : {4, 8, 16}) {
            ASSERT_TRUE(quarters(n, n)->saveToFile(dir + "quarters" + std::to_string(n) + ".png", false));
        }
        // Log lines captured during the setup would otherwise be counted with those of the test.
        engine::Log::clearCaptured();
    }
    void TearDown() override {
        // The nodes leave the scene first, then the pool gives up its pending references, and only
        // then is the skeleton data that the nodes used dropped from its cache.
        scene()->removeAllChildren();
        engine::AutoreleasePool::getInstance()->clear();
        KivSkeletonDataCache::getInstance()->removeAllSkeletonData();
        GLTest::TearDown();
    }

    // Returns null after recording a failure, so callers assert on the result before using it. The
    // path has no extension; the atlas and the skeleton lie beside each other under the same base
    // name.
    KivSkeletonAnimation* addNode(const Vec2& position = kNodePos) {
        KivSkeletonAnimation* node = KivSkeletonAnimation::createWithFile((dir + "slots").c_str());
        EXPECT_NE(node, nullptr);
        if (!node) return nullptr;
        node->setPosition(position);
        scene()->addChild(node);
        // A step of zero seconds brings the new node up to date without advancing time.
        node->update(0);
        return node;
    }
    std::string picture(int n) const { return dir + "quarters" + std::to_string(n) + ".png"; }

    // The frame pixel at the centre of cell (cx, cy) of a box cut into cols x rows cells (cy from the top).
    Color4B cell(const Box& b, int cols, int rows, int cx, int cy) const {
        // Cells count down from the top while frame pixels count up from the bottom, hence the
        // subtraction for y. With kFace cut into 8 x 8 cells, each is 5 pixels wide, and cell (0,
        // 0) is read at x = 80 + 2.5, cut to 82, and y = 120 - 2.5, cut to 117.
        const float cw = static_cast<float>(b.w) / cols, ch = static_cast<float>(b.h) / rows;
        return pixel(static_cast<int>(b.x + (cx + 0.5f) * cw), static_cast<int>(b.y + b.h - (cy + 0.5f) * ch));
    }
    // Every cell of the box against `expected(cx, cy)`; the tolerance allows for the filtering of
    // a sample half a pixel off a texel's centre.
    void expectCells(const Box& b, int cols, int rows, const std::function<Color4B(int, int)>& expected) const {
        for (int cy = 0; cy < rows; ++cy)
            for (int cx = 0; cx < cols; ++cx) {
                const Color4B got = cell(b, cols, rows, cx, cy), want = expected(cx, cy);
                // An EXPECT rather than an ASSERT, so one run lists each wrong cell, and the
                // pattern of misses shows whether a picture is shifted, turned or flipped.
                EXPECT_TRUE(enginetest::colorNear(got, want, 32))
                    << "cell (" << cx << ", " << cy << "): " << colorText(got) << " want " << colorText(want);
            }
    }
    void expectQuarters(const Box& b, bool flipped) const {
        // Flipping swaps top and bottom but not left and right: the top row of cells is then
        // expected in blue and yellow instead of red and green.
        expectCells(b, 2, 2, [flipped](int cx, int cy) { return quarterColor(cx, flipped ? 1 - cy : cy, 2, 2); });
    }
    void expectSolid(const Box& b, const Color4B& c) const {
        expectCells(b, 4, 4, [c](int, int) { return c; });
    }
    // Background just outside each side of the box.
    void expectNothingAround(const Box& b) const {
        const int midX = b.x + b.w / 2, midY = b.y + b.h / 2;
        // One pixel is skipped on either side to leave room for edge filtering. kFace covers x 80
        // to 119, so the columns read are 78 and 121.
        EXPECT_COLOR_NEAR(pixel(b.x - 2, midY), kBackground, 2);
        EXPECT_COLOR_NEAR(pixel(b.x + b.w + 1, midY), kBackground, 2);
        EXPECT_COLOR_NEAR(pixel(midX, b.y - 2), kBackground, 2);
        EXPECT_COLOR_NEAR(pixel(midX, b.y + b.h + 1), kBackground, 2);
    }
    // The cast to int lets counts be compared with int literals and sums without mixing signed and
    // unsigned values.
    static int refs(engine::Ref* r) { return static_cast<int>(r->getReferenceCount()); }
    static Texture2D* cachedTexture(const std::string& path) {
        // Loads the file on first use and hands back the same texture for that path later, so a
        // test can watch the count of the very texture a slot picture uses.
        return engine::Director::getInstance()->getTextureCache()->addImage(path);
    }

    // File names are appended to it directly, so it has to end with a separator.
    std::string dir;
};

// ---- slot pictures (setSlotTexture) ----

TEST_F(SlotPictureTest, PictureOfAnySizeFillsTheSlotBox) {
    struct Row {
        int size;  // the region is 8 x 8, the box 40 x 40
        bool flip;
    };
    const Row rows[] = {{4, false}, {8, false}, {16, false}, {4, true}, {8, true}, {16, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE("picture " + std::to_string(r.size) + (r.flip ? " flipped" : ""));
        // Each row gets a fresh node at the same position, which is removed at the end of the row;
        // a node left behind would be drawn in the same boxes as the next one.
        KivSkeletonAnimation* node = addNode();
        ASSERT_NE(node, nullptr);
        node->setSlotTexture("face", picture(r.size).c_str(), "RGBA8888", r.flip);
        drawFrame();
        expectQuarters(kFace, r.flip);
        expectNothingAround(kFace);
        expectSolid(kRight, kWhite);  // the other slots keep their pictures
        node->removeFromParent();
    }
}

TEST_F(SlotPictureTest, ReplacingAndClearingDisposeThePicture) {
    Texture2D* texture = cachedTexture(picture(8));
    ASSERT_NE(texture, nullptr);
    // The counts are compared with this starting value, so the test doesn't depend on how many
    // references the texture cache itself holds.
    const int base = refs(texture);
    KivSkeletonAnimation* node = addNode();
    ASSERT_NE(node, nullptr);

    node->setSlotTexture("face", picture(8).c_str(), "RGBA8888", false);
    EXPECT_EQ(refs(texture), base + 1) << "the picture's atlas holds the texture";
    // The same file again, flipped this time so that the frame can tell the second picture from
    // the first. Had the first one kept its reference, the count would be base + 2.
    node->setSlotTexture("face", picture(8).c_str(), "RGBA8888", true);
    EXPECT_EQ(refs(texture), base + 1) << "the first picture is gone";
    drawFrame();
    expectQuarters(kFace, true);

    node->clearSlotTexture("face");
    // Read without clearing the autorelease pool first, so the reference has to be given back
    // during the call itself.
    EXPECT_EQ(refs(texture), base);
    EXPECT_EQ(node->findSlot("face")->getAttachment(), nullptr);
    drawFrame();
    expectSolid(kFace, kBackground);

    // A picture the node still owns goes with the node.
    node->setSlotTexture("face", picture(8).c_str(), "RGBA8888", false);
    EXPECT_EQ(refs(texture), base + 1);
    node->removeFromParent();
    // The pool may still hold a reference to the node after it leaves its parent; the node is only
    // destroyed, and its picture with it, once that is gone.
    engine::AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(refs(texture), base);
}

TEST_F(SlotPictureTest, SecondPictureKeepsTheBoxOfTheFirst) {
    // "free" names no setup attachment: the box comes from what it shows, which is the first
    // picture when the second comes.
    KivSkeletonAnimation* node = addNode();
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(node->setAttachment("free", "spot"));
    // None of the sizes 4, 16 and 8 matches the 40 x 20 box of "spot". If a replacement took its
    // box from the picture before it, by pixel size, the quarters would miss kSpot. The last
    // picture is flipped to tell it from the other two.
    node->setSlotTexture("free", picture(4).c_str(), "RGBA8888", false);
    node->setSlotTexture("free", picture(16).c_str(), "RGBA8888", false);
    node->setSlotTexture("free", picture(8).c_str(), "RGBA8888", true);
    drawFrame();
    expectQuarters(kSpot, true);
    expectNothingAround(kSpot);
}

TEST_F(SlotPictureTest, PictureThatCannotBeMadeChangesNothing) {
    KivSkeletonAnimation* node = addNode();
    ASSERT_NE(node, nullptr);
    // Two starting states are covered: "face" already shows a replacement picture, while "r" still
    // shows the skeleton's own attachment. A failed call has to leave both as they are.
    node->setSlotTexture("face", picture(8).c_str(), "RGBA8888", false);
    engine::skeleton::Attachment* shown = node->findSlot("face")->getAttachment();
    engine::skeleton::Attachment* own = node->findSlot("r")->getAttachment();
    Texture2D* texture = cachedTexture(picture(8));
    const int before = refs(texture);

    struct Row {
        const char* name;
        std::string path;
        const char* format;
    };
    const Row rows[] = {
        {"missing file", dir + "missing.png", "RGBA8888"},
        {"not a picture", dir + "slots.atlas", "RGBA8888"},
        {"unknown format", picture(16), "RGBA9999"},
        {"line break in the path", picture(16) + "\nother", "RGBA8888"},
        {"empty path", "", "RGBA8888"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Cleared for each row, so the count of 2 below means one log line for each of the two
        // calls.
        engine::Log::clearCaptured();
        node->setSlotTexture("face", r.path.c_str(), r.format, true);
        node->setSlotTexture("r", r.path.c_str(), r.format, true);
        EXPECT_EQ(node->findSlot("face")->getAttachment(), shown);
        EXPECT_EQ(node->findSlot("r")->getAttachment(), own);
        // A failed attempt must not leave a reference behind on the texture shown, nor release the
        // one its picture holds.
        EXPECT_EQ(refs(texture), before);
        EXPECT_EQ(kivLogLinesWith("setSlotTexture"), 2);
        drawFrame();
        expectQuarters(kFace, false);
        expectSolid(kRight, kWhite);
    }
    node->setSlotTexture(nullptr, picture(8).c_str(), "RGBA8888", false);
    node->setSlotTexture("nosuchslot", picture(8).c_str(), "RGBA8888", false);
    node->setSlotTexture("face", nullptr, "RGBA8888", false);
    // The cast selects the overload that takes a texture; the call above passes its null as a
    // path.
    node->setSlotTexture("face", static_cast<Texture2D*>(nullptr), false);
    EXPECT_EQ(node->findSlot("face")->getAttachment(), shown);
}

TEST_F(SlotPictureTest, TextureInMemoryIsLentThroughTheRegistry) {
    // Created with new, so the count starts at 1 and that reference belongs to the test, which
    // releases it at the end. The 2 expected below is this one plus the picture's.
    auto* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithImage(quarters(8, 8)));
    KivSkeletonAnimation* node = addNode();
    ASSERT_NE(node, nullptr);

    node->setSlotTexture("face", texture, true);
    EXPECT_EQ(_getSlotAttachmentTexture("_slotTextureKey_"), nullptr) << "the key is removed again";
    EXPECT_EQ(refs(texture), 2) << "the picture keeps the texture";
    drawFrame();
    expectQuarters(kFace, true);

    // Someone else's texture under the key: the call is refused and the entry stays.
    auto* other = new Texture2D();
    ASSERT_TRUE(other->initWithImage(solid(2, 2, kWhite)));
    _addSlotAttachmentTexture("_slotTextureKey_", other);
    // The second texture is white, just like the "r" picture, so the frame alone could not show
    // that it was used by mistake. Its count of 1 at the end rules that out, and is read after the
    // registry entry has been removed.
    node->setSlotTexture("r", texture, false);
    EXPECT_EQ(_getSlotAttachmentTexture("_slotTextureKey_"), other);
    _removeSlotAttachmentTexture("_slotTextureKey_");
    drawFrame();
    expectSolid(kRight, kWhite);
    EXPECT_EQ(refs(other), 1);

    node->clearSlotTexture("face");
    EXPECT_EQ(refs(texture), 1);
    texture->release();
    other->release();
}

TEST_F(SlotPictureTest, RegisteredPathOfAnyLengthServesAsPicture) {
    // Far longer than a fixed 512-byte atlas text would hold.
    const std::string key = "memory/" + std::string(600, 'k') + ".png";
    // The key is 7 + 600 + 4 = 611 characters long and names no file on disk, so the picture can
    // only come from the registry.
    auto* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithImage(quarters(4, 4)));
    _addSlotAttachmentTexture(key, texture);
    KivSkeletonAnimation* node = addNode();
    ASSERT_NE(node, nullptr);
    node->setSlotTexture("face", key.c_str(), "RGBA8888", false);
    // The entry goes away before the frame is drawn, so the picture has to hold the texture by
    // itself.
    _removeSlotAttachmentTexture(key);
    drawFrame();
    expectQuarters(kFace, false);
    node->removeFromParent();
    engine::AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(refs(texture), 1);
    texture->release();
}

TEST_F(SlotPictureTest, PictureChangesOnlyItsOwnNode) {
    KivSkeletonAnimation* a = addNode();
    KivSkeletonAnimation* b = addNode(Vec2(100, 400));
    ASSERT_TRUE(a && b);
    // The two nodes must share their data for this test to mean anything: a change made to the
    // shared attachment, rather than to the slot of one node, would then show on the second node
    // too.
    ASSERT_EQ(a->getKivSkeletonData(), b->getKivSkeletonData());
    a->setSlotTexture("face", picture(8).c_str(), "RGBA8888", false);
    drawFrame();
    expectQuarters(kFace, false);
    expectSolid(shifted(kFace, 0, 300), kRed);
}

TEST_F(SlotPictureTest, ClearingTheSkeletonsOwnPictureOnlyEmptiesTheSlot) {
    KivSkeletonAnimation* node = addNode();
    ASSERT_NE(node, nullptr);
    engine::skeleton::Attachment* own = node->findSlot("face")->getAttachment();
    ASSERT_NE(own, nullptr);
    const int before = refs(own);
    node->clearSlotTexture("face");
    node->clearSlotTexture("nosuchslot");
    node->clearSlotTexture(nullptr);
    EXPECT_EQ(node->findSlot("face")->getAttachment(), nullptr);
    // The slot is empty, but the attachment can still be found by name and its count is unchanged.
    // Clearing may dispose only of pictures made by setSlotTexture, not of attachments that belong
    // to the skeleton data.
    EXPECT_EQ(node->getAttachment("face", "plain"), own);
    EXPECT_EQ(refs(own), before);
    drawFrame();
    expectSolid(kFace, kBackground);
    expectSolid(kRight, kWhite);
}

TEST_F(SlotPictureTest, SlotWithoutARegionShowsThePictureAtItsOwnSize) {
    // A mesh is no box to copy; an empty slot has none: 16 x 16 on the root, drawn over "face".
    for (const char* slot : {"cloth", "empty"}) {
        SCOPED_TRACE(slot);
        KivSkeletonAnimation* node = addNode();
        ASSERT_NE(node, nullptr);
        node->setSlotTexture(slot, picture(16).c_str(), "RGBA8888", false);
        drawFrame();
        // A 16 x 16 picture centred on the root at (100, 100) starts at 100 - 8 = 92. The pixel
        // read next, at x = 88, is left of that but still inside "face", which covers 80 to 119.
        expectQuarters(Box{92, 92, 16, 16}, false);
        EXPECT_COLOR_NEAR(pixel(88, 100), kRed, 8) << "face shows around it";
        node->removeFromParent();
    }
}

TEST_F(SlotPictureTest, NodeBoundToAPictureSurvivesItsDisposal) {
    KivSkeletonAnimation* node = addNode();
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(node->setAttachment("free", "spot"));
    node->setSlotTexture("free", picture(8).c_str(), "RGBA8888", false);
    engine::Node* follower = engine::Node::create();
    scene()->addChild(follower);
    // The follower is bound while the slot shows a replacement picture. That picture is then
    // replaced and the slot emptied, so the attachment present at the time of binding is gone when
    // the node next updates.
    ASSERT_TRUE(node->bindNodeToSlotAttachment(follower, "free", false, false, Vec2::ZERO, 0, 1));

    node->setSlotTexture("free", picture(4).c_str(), "RGBA8888", false);
    node->clearSlotTexture("free");
    step(0.1f);
    node->update(enginetest::kFrame);
    // The follower is expected at the centre of "spot": the node's x of 100, and 100 + 80 = 180
    // up.
    EXPECT_NEAR(follower->getPosition().x, 100.0f, 1e-3f);
    EXPECT_NEAR(follower->getPosition().y, 180.0f, 1e-3f);
}

// ---- writing into the atlas page (setSlotAttachmentTexture) ----

TEST_F(SlotPictureTest, ImageOfAnySizeWritesWhatFitsInTheRegion) {
    struct Row {
        int w, h;
    };
    // Smaller, equal, larger, wider and taller than the 8 x 8 region. Pixels inside the region's
    // part are blue; the rest of a larger image is yellow and must stay out of the page.
    const Row rows[] = {{4, 4}, {8, 8}, {12, 12}, {12, 4}, {4, 12}, {3, 5}};
    KivSkeletonAnimation* node = addNode();
    ASSERT_NE(node, nullptr);
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.w) + " x " + std::to_string(r.h));
        // Paints the whole region red again. Otherwise the blue of an earlier row would remain,
        // and a smaller image that wrote too much could not be told from a correct one.
        ASSERT_TRUE(node->setSlotAttachmentTexture("face", nullptr, solid(8, 8, kRed)));
        Image* image = makeImage(r.w, r.h, [](int x, int y) { return x < 8 && y < 8 ? kBlue : kYellow; });
        EXPECT_TRUE(node->setSlotAttachmentTexture("face", nullptr, image));
        drawFrame();
        // The box is 40 pixels wide and the region 8, so each cell shows one texel. The 3 x 5
        // image must give three blue columns of five rows and leave the rest red; the 12 x 4 one
        // is cut at the eighth column.
        expectCells(kFace, 8, 8, [&r](int cx, int cy) { return cx < r.w && cy < r.h ? kBlue : kRed; });
        // "right" and "below" touch the region in the page, so a write that ran past its edge
        // would stain them.
        expectSolid(kRight, kWhite);
        expectSolid(kBelow, kWhite);
    }
}

TEST_F(SlotPictureTest, TurnedRegionGetsTheImageTurned) {
    KivSkeletonAnimation* node = addNode();
    ASSERT_NE(node, nullptr);
    // Shown upright: an 80 x 40 box of 8 x 4 cells.
    EXPECT_TRUE(node->setSlotAttachmentTexture("arm", "turned", quarters(8, 4)));
    drawFrame();
    expectCells(kArm, 8, 4, [](int cx, int cy) { return quarterColor(cx, cy, 8, 4); });

    // A smaller image covers the picture's top-left corner only.
    ASSERT_TRUE(node->setSlotAttachmentTexture("arm", nullptr, solid(8, 4, kGreen)));
    // In the page this corner is 2 columns by 3 rows. Mixing up the axes, or starting from the
    // wrong corner, would put the blue in other cells than the six expected.
    EXPECT_TRUE(node->setSlotAttachmentTexture("arm", nullptr, solid(3, 2, kBlue)));
    drawFrame();
    expectCells(kArm, 8, 4, [](int cx, int cy) { return cx < 3 && cy < 2 ? kBlue : kGreen; });
    expectSolid(kCloth, kBlue);
    expectSolid(kRight, kWhite);
}

TEST_F(SlotPictureTest, MeshRegionIsWritten) {
    KivSkeletonAnimation* node = addNode();
    ASSERT_NE(node, nullptr);
    // The mesh's texture coordinates span the whole region, and its vertices form a plain 40 x 40
    // square, so the quarters appear upright just as on a region attachment.
    EXPECT_TRUE(node->setSlotAttachmentTexture("cloth", "cloth", quarters(8, 8)));
    drawFrame();
    expectQuarters(kCloth, false);
}

TEST_F(SlotPictureTest, PageWriteShowsOnEveryNodeOfTheAtlas) {
    KivSkeletonAnimation* a = addNode();
    KivSkeletonAnimation* b = addNode(Vec2(100, 400));
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->setSlotAttachmentTexture("face", nullptr, quarters(8, 8)));
    drawFrame();
    // Unlike a slot picture, which stays on its own node, the write lands in the shared page and
    // is seen on both nodes.
    expectQuarters(kFace, false);
    expectQuarters(shifted(kFace, 0, 300), false);

    // A null image is a valid request: it makes the region transparent and reports success, so the
    // background shows in both boxes while the neighbouring region keeps its white.
    EXPECT_TRUE(a->setSlotAttachmentTexture("face", nullptr, nullptr));
    drawFrame();
    expectSolid(kFace, kBackground);
    expectSolid(shifted(kFace, 0, 300), kBackground);
    expectSolid(kRight, kWhite);
}

TEST_F(SlotPictureTest, AttachmentIsFoundByNameThenShownThenSetup) {
    KivSkeletonAnimation* node = addNode();
    ASSERT_NE(node, nullptr);
    // "free" shows nothing and names no setup attachment: only the name finds "spot" (region "plain").
    EXPECT_FALSE(node->setSlotAttachmentTexture("free", nullptr, solid(8, 8, kBlue)));
    EXPECT_TRUE(node->setSlotAttachmentTexture("free", "spot", solid(8, 8, kBlue)));
    drawFrame();
    // "spot" names "plain" as its path, the region "face" shows. "free" itself displays nothing
    // here, so the write is observed on "face".
    expectSolid(kFace, kBlue);

    // An unknown name falls back to what the slot shows, an empty slot to its setup attachment.
    EXPECT_TRUE(node->setSlotAttachmentTexture("r", "nosuch", solid(8, 8, kGreen)));
    // Emptying the slot leaves only its setup attachment to be found. setToSetupPose afterwards
    // brings "below" back, so that the written region can be seen in the frame.
    node->findSlot("b")->setAttachment(nullptr);
    EXPECT_TRUE(node->setSlotAttachmentTexture("b", nullptr, solid(8, 8, kYellow)));
    node->findSlot("b")->setToSetupPose();
    drawFrame();
    expectSolid(kRight, kGreen);
    expectSolid(kBelow, kYellow);
}

TEST_F(SlotPictureTest, PageWriteFailuresWriteNothing) {
    KivSkeletonAnimation* node = addNode();
    ASSERT_NE(node, nullptr);
    writeFile(dir + "broken.png", "not a picture");
    struct Row {
        const char* name;
        const char* slot;
        const char* attachment;
        std::string file;
    };
    const Row rows[] = {
        {"unknown slot", "nosuch", nullptr, picture(8)},
        {"null slot", nullptr, nullptr, picture(8)},
        {"slot without an attachment", "empty", nullptr, picture(8)},
        {"bounding box", "hitbox", nullptr, picture(8)},
        {"missing image file", "face", nullptr, dir + "missing.png"},
        {"damaged image file", "face", nullptr, dir + "broken.png"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_FALSE(node->setSlotAttachmentTexture(r.slot, r.attachment, r.file));
    }
    drawFrame();
    // A single frame after all the rows is enough, since a write made by any of them would have
    // stayed in the page.
    expectSolid(kFace, kRed);

    // A valid call on the same node still works, so the refusals above came from their arguments
    // and not from the state of the node.
    EXPECT_TRUE(node->setSlotAttachmentTexture("face", nullptr, picture(8)));
    drawFrame();
    expectQuarters(kFace, false);
}

}  // namespace

TEST_F(SlotPictureTest, PictureDecodedAheadWritesThePageAsItsFileDoes) {
    // Upright and turned regions, pictures smaller, equal to and larger than them.
    struct Row {
        const char* slot;
        const char* attachment;
        int picture;
    };
    const Row rows[] = {{"face", nullptr, 4}, {"face", nullptr, 8}, {"face", nullptr, 16}, {"arm", "turned", 8}};
    KivPictureCache* cache = KivPictureCache::getInstance();
    KivSkeletonAnimation* node = addNode();
    ASSERT_NE(node, nullptr);
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.slot) + " " + std::to_string(r.picture));
        Image* frames[2] = {nullptr, nullptr};
        // The first pass lets the call read the file itself; the second has the picture decoded by
        // the workers beforehand. Both start from an empty cache and a red region, so the two
        // frames can differ only through the way the picture was obtained.
        for (int ahead = 0; ahead < 2; ++ahead) {
            cache->clear();
            // For the turned 8 x 4 region this image is too tall; the surplus rows are cut off and
            // the region is still covered completely.
            ASSERT_TRUE(node->setSlotAttachmentTexture(r.slot, r.attachment, solid(8, 8, kRed)));
            if (ahead) {
                cache->prefetch({picture(r.picture)});
                ASSERT_TRUE(waitForWorkers());
                // Makes sure the picture really is waiting in the cache. Without this check a
                // failed prefetch could go unnoticed, with both passes reading the file.
                ASSERT_EQ(cache->getHeldCount(), 1u);
            }
            EXPECT_TRUE(node->setSlotAttachmentTexture(r.slot, r.attachment, picture(r.picture)));
            drawFrame();
            frames[ahead] = readFrame();
            ASSERT_NE(frames[ahead], nullptr);
        }
        // The lengths have to agree before memcmp, which reads that many bytes from both frames.
        // The comparison is exact, without the tolerance used for cells.
        ASSERT_EQ(frames[0]->getDataLen(), frames[1]->getDataLen());
        EXPECT_EQ(std::memcmp(frames[0]->getData(), frames[1]->getData(), frames[0]->getDataLen()), 0);
    }
    // The cache is a singleton, so a picture left in it would outlive this test.
    cache->clear();
}
