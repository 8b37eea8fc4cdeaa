/*
 * Calls the HuxUtils helpers for scene fades, sprite programs, photo export, layouts and skeletons
 * against a live GL scene and looks at what they leave behind. The fixture writes its own assets
 * and puts a recorder in place of the Java part, so a test calls a helper, lets time pass with
 * step() or draws a frame, then reads nodes, textures, pixels or recorded calls. Search paths,
 * skeleton cache, Java part and callbacks are shared by the whole process, so SetUp must prepare
 * them before a helper runs and TearDown must put them back. Expected times and totals follow from
 * the durations in the written files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GLTest.h"
#include "app/Common.h"
#include "config/CommonTemplate.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/RenderTexture.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/TextureCache.h"
#include "framework/bridge/KivUtils.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/graphics/KivSkeletonDataCache.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "host/JavaPart.h"
#include "host/RecordingJavaPart.h"
#include "tests/framework/bridge/BridgeTestSupport.h"
#include "toolkit/HuxUtils.h"

using engine::Node;
using engine::Size;
using engine::Vec2;

namespace {

// Pictures "red.png" (8 x 8) and "wide.png" (16 x 4), grey programs under "shader/", a
// layout "nodes.json" and a skeleton "queue" (bones root, b1, b2, b3; animations "a" 1 s,
// "b" 0.5 s, "c" 2 s) in the writable folder, which is searched first; the recording
// Java part answers the temporary folder with the writable folder.
class HuxUtilsEffectsTest : public enginetest::GLTest {
protected:
    // The base fixture comes first, since the scene and the writable folder are used from here on.
    // The skeleton cache is emptied before the files are written, so that data cached by an
    // earlier test cannot stand in for them.
    void SetUp() override {
        GLTest::SetUp();
        KivSkeletonDataCache::getInstance()->removeAllSkeletonData();
        // The recorder goes in before the native callback is registered and before any helper
        // runs, so the calls they make are recorded.
        host::JavaPart::install(&java);
        KivUtils::registerNativeCallback();
        java.setAnswer(40, writablePath());
        engine::FileUtils* fu = engine::FileUtils::getInstance();
        // The list is copied before the writable folder is added; taken later, it would carry that
        // folder into the following tests.
        _searchPaths = fu->getSearchPaths();
        fu->addSearchPath(writablePath(), true);
        picture("red.png", 8, 8, 255, 0, 0);
        picture("wide.png", 16, 4, 0, 0, 255);
        // This is the page of the skeleton's atlas. Its 32 x 32 size has to agree with the "size"
        // line in queue.atlas, and the 20 x 20 region "body" has to fit inside it.
        picture("queue.png", 32, 32, 255, 255, 255);
        // An ofstream does not create folders, so without this the two program files below would
        // not be written and the grey tests would find nothing to load.
        ASSERT_TRUE(fu->createDirectory(writablePath() + "shader"));
        // The matrix uniform here and the sampler in the fragment program are used without a
        // declaration, so the program loader has to supply both. Only the projection is applied,
        // because the sprite vertices arrive already transformed, as with the standard program
        // named NO_MVP.
        write("shader/gray.vsh",
              "attribute vec4 a_position; attribute vec4 a_color; attribute vec2 a_texCoord;\n"
              "varying vec4 v_color; varying vec2 v_tex;\n"
              "void main() { gl_Position = u_PMatrix * a_position; v_color = a_color; v_tex = a_texCoord; }\n");
        // The same weighted sum goes to red, green and blue, which is why the tests can demand
        // exactly equal channels. The vertex colour is multiplied in before the sum, so a tint
        // changes the grey level, while alpha passes through.
        write("shader/gray.fsh",
              "varying vec4 v_color; varying vec2 v_tex;\n"
              "void main() { vec4 c = texture2D(u_texture, v_tex) * v_color;\n"
              "  float g = dot(c.rgb, vec3(0.299, 0.587, 0.114)); gl_FragColor = vec4(g, g, g, c.a); }\n");
        // The three children give the show and hide test two nodes to name and one, "b", to leave
        // out. No child is called "missing", and that test relies on it.
        write("nodes.json", R"({ "Name": "nodes", "Content": { "Content": {
  "Animation": { "Duration": 0, "Speed": 1.0, "Timelines": [] }, "AnimationList": [],
  "ObjectData": { "Name": "nodes", "ctype": "GameLayerObjectData", "Size": { "X": 1363, "Y": 768 },
    "Children": [ { "ctype": "LayerObjectData", "Name": "a" }, { "ctype": "LayerObjectData", "Name": "b" },
                  { "ctype": "SingleNodeObjectData", "Name": "c" } ] } } } })");
        write("queue.atlas",
              "\nqueue.png\nsize: 32,32\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
              "body\n  rotate: false\n  xy: 0, 0\n  size: 20, 20\n  orig: 20, 20\n  offset: 0, 0\n  index: -1\n");
        // An animation lasts until its last key, which gives 1, 0.5 and 2 seconds. They turn b1
        // about its own origin and move no bone, so the bones stay at their offsets (10, 0), (20,
        // 5) and (0, 30) from the root.
        write("queue.json", R"({
  "skeleton": { "width": 100, "height": 100 },
  "bones": [ { "name": "root" }, { "name": "b1", "parent": "root", "x": 10 },
             { "name": "b2", "parent": "root", "x": 20, "y": 5 }, { "name": "b3", "parent": "root", "y": 30 } ],
  "slots": [ { "name": "body", "bone": "root", "attachment": "body" } ],
  "skins": { "default": { "body": { "body": { "width": 20, "height": 20 } } } },
  "animations": {
    "a": { "bones": { "b1": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 10 } ] } } },
    "b": { "bones": { "b1": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 0.5, "angle": 10 } ] } } },
    "c": { "bones": { "b1": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 2, "angle": 10 } ] } } }
  }
})");
    }
    // Undoes SetUp while the base fixture is still up. The Java part must be uninstalled here
    // because the recorder is a member of the fixture and is destroyed soon afterwards; the
    // installed pointer would then dangle.
    void TearDown() override {
        engine::FileUtils::getInstance()->setSearchPaths(_searchPaths);
        KivSkeletonDataCache::getInstance()->removeAllSkeletonData();
        host::JavaPart::install(nullptr);
        KivUtils::clearActionCallback();
        GLTest::TearDown();
    }

    // The temporary stream is closed at the end of the statement, so the file is complete on disk
    // before the next line can load it.
    void write(const std::string& name, const std::string& text) { std::ofstream(writablePath() + name) << text; }
    void picture(const std::string& name, int w, int h, unsigned char r, unsigned char g, unsigned char b) {
        engine::Image image;
        ASSERT_TRUE(image.initWithColor(w, h, r, g, b, 255));
        ASSERT_TRUE(image.saveToFile(writablePath() + name, false));
    }
    // The path has no extension: the .json and .atlas files share the stem "queue". A failed load
    // is reported with EXPECT, since ASSERT cannot be used in a function that returns a value, so
    // callers must check for null themselves. The z-order of 4 lets the bone test tell "skeleton's
    // z plus one" (5) from a fixed 1.
    KivSkeletonAnimation* queueSkeleton() {
        KivSkeletonAnimation* s = KivSkeletonAnimation::createWithFile((writablePath() + "queue").c_str());
        EXPECT_NE(s, nullptr);
        if (s) scene()->addChild(s, 4);
        return s;
    }
    // Reads track 0 and returns a std::string, so that comparisons with literals go by content and
    // not by pointer.
    static std::string playing(KivSkeletonAnimation* s) { return s->getPlayingAnimationName(0); }

    // Must outlive its installation as the Java part, which SetUp starts and TearDown ends.
    host::RecordingJavaPart java;

private:
    std::vector<std::string> _searchPaths;
};

// ---------------------------------------------------------------- white fade

TEST_F(HuxUtilsEffectsTest, WhiteFadeCallsFirstWhileWhiteAndSecondWhenClear) {
    int first = 0, second = 0;
    const size_t childrenBefore = scene()->getChildrenCount();
    HuxUtils::changeScene([&]() { ++first; }, [&]() { ++second; }, 1.0f);
    EXPECT_EQ(java.countOf(13), 1u) << "the banner is hidden";

    ASSERT_EQ(scene()->getChildrenCount(), childrenBefore + 1);
    auto* overlay = dynamic_cast<KivLayer*>(scene()->getChildren().back());
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getLocalZOrder(), HuxUtils::WHITE_FADE_Z);
    EXPECT_EQ(overlay->getTouchPriority(), HuxUtils::WHITE_FADE_TOUCH_PRIORITY);
    EXPECT_EQ(overlay->getOpacity(), 0);
    ASSERT_EQ(overlay->getChildrenCount(), 1u);
    auto* white = dynamic_cast<engine::LayerColor*>(overlay->getChildren().front());
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(white->getContentSize(), engine::Director::getInstance()->getWinSize());
    // The overlay removes itself from the scene, so the raw pointer may die during a step. The
    // weak pointer is tested before each use, and that test also guards "white", which is a child
    // of the overlay.
    engine::WeakPtr<Node> weak(overlay);

    // Times are counted from the call. With a delay of 1 s the rows bracket a fade in from 1.0 to
    // 1.5, a white hold to 2.0 and a fade out to 2.5. Halfway through a fade, at 1.25 or 2.25, the
    // opacity is near 127, hence the range 100 to 160; the ranges leave room for the length of a
    // frame.
    struct Check {
        float untilSeconds;
        int first, second;
        int minOpacity, maxOpacity;
        const char* why;
    } checks[] = {
        {0.95f, 0, 0, 0, 0, "the delay"},
        {1.25f, 0, 0, 100, 160, "fading in"},
        {1.45f, 0, 0, 200, 254, "almost white"},
        {1.55f, 1, 0, 255, 255, "white: the first callback"},
        {1.95f, 1, 0, 255, 255, "holding white"},
        {2.25f, 1, 0, 100, 160, "fading out"},
        {2.45f, 1, 0, 0, 60, "almost clear"},
    };
    float t = 0.0f;
    for (const Check& c : checks) {
        // The table holds absolute times while step() takes a duration, so the difference is
        // passed: the second row steps 1.25 - 0.95 = 0.3 s.
        step(c.untilSeconds - t);
        t = c.untilSeconds;
        EXPECT_EQ(first, c.first) << c.why;
        EXPECT_EQ(second, c.second) << c.why;
        ASSERT_TRUE(weak) << c.why;
        EXPECT_GE(weak->getOpacity(), c.minOpacity) << c.why;
        EXPECT_LE(weak->getOpacity(), c.maxOpacity) << c.why;
        EXPECT_GE(white->getDisplayedOpacity(), c.minOpacity) << c.why << ": the white layer follows";
    }
    // This goes from 2.45 to 2.55, past the end of the fade out. From here neither overlay nor
    // white may be touched, so the scene's child count is compared instead.
    step(0.1f);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1) << "clear: the second callback";
    EXPECT_EQ(scene()->getChildrenCount(), childrenBefore) << "the overlay removed itself";
}

TEST_F(HuxUtilsEffectsTest, WhiteFadeShowsTheBannerAtTheBottomAgainWhenClear) {
    KivUtils::start();
    const CommonTemplate* id = ConfigDataTemplate<CommonTemplate>::find("Google:GOOGLE_ADS_ID");
    ASSERT_NE(id, nullptr);
    std::vector<host::RecordingJavaPart::Call> shownBySecond;
    // The callback copies the calls recorded so far. Looking at the recorder after the step would
    // show that the banner was asked for, but not that this came before the second callback. With
    // no delay the fade ends at about 1.5 s, between the two steps below.
    HuxUtils::changeScene(nullptr, [&]() { shownBySecond = java.callsWithCode(12); }, 0.0f);
    step(1.4f);
    EXPECT_EQ(java.countOf(12), 0u) << "no banner while white";
    step(0.2f);
    ASSERT_EQ(java.countOf(12), 1u);
    EXPECT_EQ(java.callsWithCode(12).front().text, "5,-2,-2,0,0," + id->Value + ",0,0") << "at the bottom";
    EXPECT_EQ(shownBySecond.size(), 1u) << "before the second callback";
    // TearDown clears the action callback but does not call this reset, so the test that called
    // start() does it itself.
    bridgetest::resetKivUtils();
}

TEST_F(HuxUtilsEffectsTest, WhiteFadeWithoutCallbacksStillRemovesItself) {
    const size_t before = scene()->getChildrenCount();
    HuxUtils::changeScene(nullptr, nullptr, 0.0f);
    EXPECT_EQ(scene()->getChildrenCount(), before + 1);
    // With a zero delay the sequence takes about 1.5 s, so the overlay must still be there at 1.4
    // and be gone at 1.6. Both callbacks are null, and the removal must not depend on them.
    step(1.4f);
    EXPECT_EQ(scene()->getChildrenCount(), before + 1);
    step(0.2f);
    EXPECT_EQ(scene()->getChildrenCount(), before);
}

// ---------------------------------------------------------------- pictures and programs

TEST_F(HuxUtilsEffectsTest, ReplacedPictureShowsAtOnceAndTheOldTextureGoes) {
    const std::string red = writablePath() + "red.png";
    const std::string wide = writablePath() + "wide.png";
    KivSprite* sprite = KivSprite::create(red, true);
    ASSERT_NE(sprite, nullptr);
    scene()->addChild(sprite);
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    ASSERT_NE(cache->getTextureForKey(red), nullptr);

    HuxUtils::replaceSpritePic(sprite, wide.c_str());
    EXPECT_EQ(sprite->getSpriteFileName(), wide);
    EXPECT_EQ(sprite->getContentSize(), Size(16, 4));
    // This sprite is the one user of the red picture in the test; a second sprite showing it would
    // keep the texture in the cache.
    EXPECT_EQ(cache->getTextureForKey(red), nullptr) << "nothing uses it any more";
    EXPECT_NE(cache->getTextureForKey(wide), nullptr);
    // A null sprite must be accepted quietly; the test passes here by not crashing.
    HuxUtils::replaceSpritePic(nullptr, wide.c_str());
}

TEST_F(HuxUtilsEffectsTest, GreyProgramOnTheNodeAloneAndBack) {
    KivSprite* sprite = KivSprite::create(writablePath() + "red.png", true);
    KivSprite* child = KivSprite::create(writablePath() + "red.png", true);
    ASSERT_TRUE(sprite && child);
    sprite->setPosition(100, 100);
    // The 8 x 8 picture is drawn 32 x 32, which leaves room around the single pixel that is read
    // back.
    sprite->setScale(4.0f);
    sprite->addChild(child);
    scene()->addChild(sprite);
    engine::GLProgram* standard = engine::GLProgramCache::getInstance()->getGLProgram(
        engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    engine::GLProgram* childProgram = child->getGLProgram();

    HuxUtils::setNodeGrayEffect(sprite, true);
    engine::GLProgram* grey = sprite->getGLProgram();
    EXPECT_NE(grey, standard);
    EXPECT_EQ(child->getGLProgram(), childProgram) << "children keep their programs";
    drawFrame();
    const engine::Color4B c = pixel(100, 100);
    // Pure red gives 0.299 x 255 = 76.2. The tolerance covers rounding in the frame buffer, while
    // the channels must match each other exactly.
    EXPECT_NEAR(c.r, 76, 3);
    EXPECT_EQ(c.r, c.g);
    EXPECT_EQ(c.g, c.b);

    HuxUtils::setNodeGrayEffect(sprite, true);
    EXPECT_NE(sprite->getGLProgram(), grey) << "a new program each call";
    // Switching the effect off is checked against the cached standard program by pointer, and the
    // next frame shows the picture's plain red again.
    HuxUtils::setNodeGrayEffect(sprite, false);
    EXPECT_EQ(sprite->getGLProgram(), standard);
    drawFrame();
    EXPECT_COLOR_NEAR(pixel(100, 100), engine::Color4B(255, 0, 0, 255), 2);

    // Without the program files the node keeps what it has.
    engine::FileUtils::getInstance()->removeFile(writablePath() + "shader/gray.fsh");
    HuxUtils::setNodeGrayEffect(sprite, true);
    EXPECT_EQ(sprite->getGLProgram(), standard);
}

// The grey program the generated pack ships (assetgen over the shipped recipes), searched first.
TEST_F(HuxUtilsEffectsTest, GreyProgramOfTheGeneratedPackDrawsTheTintedTextureGrey) {
    ASSERT_FALSE(generatedPack().empty()) << "no asset pack";
    engine::FileUtils* fu = engine::FileUtils::getInstance();
    // The writable folder is first in the search paths, so the fixture's own pair would hide the
    // pack's. With both files gone the lookup goes on to the later paths.
    ASSERT_TRUE(fu->removeFile(writablePath() + "shader/gray.vsh"));
    ASSERT_TRUE(fu->removeFile(writablePath() + "shader/gray.fsh"));

    struct Row {
        engine::Color3B tint;
        int grey;  // 0.299 * red of the texture (255) times the tint's red
    };
    // The texture has no green or blue, so the tint's 255 in those channels adds nothing. A tint
    // red of 128 gives 0.299 x 128 = 38.3, half the untinted level; a program that ignored the
    // vertex colour would give 76 in both rows.
    const Row rows[] = {{engine::Color3B(255, 255, 255), 76}, {engine::Color3B(128, 255, 255), 38}};
    for (const Row& row : rows) {
        KivSprite* sprite = KivSprite::create(writablePath() + "red.png", true);
        ASSERT_NE(sprite, nullptr);
        sprite->setPosition(100, 100);
        sprite->setScale(4.0f);
        sprite->setColor(row.tint);
        scene()->addChild(sprite);
        engine::GLProgram* standard = sprite->getGLProgram();
        HuxUtils::setNodeGrayEffect(sprite, true);
        EXPECT_NE(sprite->getGLProgram(), standard) << "the pack's program files are found and link";
        drawFrame();
        const engine::Color4B c = pixel(100, 100);
        EXPECT_NEAR(c.r, row.grey, 3) << "tint red " << int(row.tint.r);
        EXPECT_EQ(c.r, c.g);
        EXPECT_EQ(c.g, c.b);
        EXPECT_EQ(c.a, 255) << "alpha is kept";
        // Each row draws at the same place, so the sprite is taken away before the next one is
        // added.
        sprite->removeFromParent();
    }
}

TEST_F(HuxUtilsEffectsTest, TestLayerCoversTheNodeInRed) {
    Node* node = Node::create();
    node->setContentSize(Size(120, 45));
    scene()->addChild(node);
    // The layer takes its size from the node at the time of the call, so the size is set first. An
    // opacity of 100 out of 255 leaves the node's content visible through the red.
    HuxUtils::addTestLayerColorToNode(node);
    ASSERT_EQ(node->getChildrenCount(), 1u);
    auto* layer = dynamic_cast<engine::LayerColor*>(node->getChildren().front());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getLocalZOrder(), HuxUtils::TEST_LAYER_Z);
    EXPECT_EQ(layer->getContentSize(), Size(120, 45));
    EXPECT_EQ(layer->getColor(), engine::Color3B(255, 0, 0));
    EXPECT_EQ(layer->getOpacity(), 100);
}

TEST_F(HuxUtilsEffectsTest, AlbumPhotoIsSavedThenHandedToTheJavaPart) {
    engine::RenderTexture* render = engine::RenderTexture::create(4, 2);
    ASSERT_NE(render, nullptr);
    // The clear alpha of 0.5 becomes about 128 in the saved file, which shows below that
    // transparency survives the export.
    render->beginWithClear(0.0f, 0.0f, 0.5f, 0.5f);
    render->end();

    HuxUtils::saveRenderPhotoToAlbum(render);
    const std::string path = writablePath() + "temp_photo.png";
    const std::vector<host::RecordingJavaPart::Call> calls = java.calls();
    // Other codes, such as the question for the temporary folder, are filtered out, while the
    // order of the two that matter is kept. The path has to be sent before the second call.
    std::vector<std::pair<int, std::string>> sent;
    for (const auto& c : calls)
        if (c.code == 17 || c.code == 34) sent.emplace_back(c.code, c.text);
    EXPECT_EQ(sent, (std::vector<std::pair<int, std::string>>{{17, path}, {34, ""}}));
    engine::Image saved;
    // No frame is stepped between the helper and this load, so the file has to be complete when
    // the helper returns.
    ASSERT_TRUE(saved.initWithImageFile(path, false));
    EXPECT_EQ(saved.getWidth(), 4);
    EXPECT_EQ(saved.getHeight(), 2);
    EXPECT_TRUE(saved.hasAlpha());
    EXPECT_NEAR(enginetest::imagePixel(&saved, 0, 0).a, 128, 2);
}

TEST_F(HuxUtilsEffectsTest, AlbumPhotoThatCannotBeWrittenIsNotAnnounced) {
    engine::RenderTexture* render = engine::RenderTexture::create(4, 2);
    ASSERT_NE(render, nullptr);
    // Each row breaks one condition: the first two have a valid render texture with an unusable
    // folder, the last a usable folder with no texture.
    struct Row {
        const char* why;
        std::string folder;
        engine::RenderTexture* render;
    } rows[] = {
        {"no temporary folder", "", render},
        {"a folder that does not exist", writablePath() + "missing/", render},
        {"no render texture", writablePath(), nullptr},
    };
    for (const Row& r : rows) {
        // The record is emptied for each row, so a call counted below belongs to that row.
        java.clearCalls();
        java.setAnswer(40, r.folder);
        HuxUtils::saveRenderPhotoToAlbum(r.render);
        EXPECT_EQ(java.countOf(17), 0u) << r.why;
        EXPECT_EQ(java.countOf(34), 0u) << r.why;
    }
}

TEST_F(HuxUtilsEffectsTest, DragAreaCanKeepAboveTheBanner) {
    java.setAnswer(102, "{1363,100}");
    engine::Director* d = engine::Director::getInstance();
    const Vec2 o = d->getVisibleOrigin();
    const Size s = d->getVisibleSize();
    KivLayer* layer = KivLayer::create();
    layer->setContentSize(Size(10, 10));
    scene()->addChild(layer);
    HuxUtils::setNodeJustMoveAbleInScreen(layer, true, Vec2(0.5f, 0.5f));
    const engine::Rect r = layer->getMoveAbleRect();
    // The height is read back through getAdsSize and not written as 100, because the expected
    // value must be in the units the helper works in. The check for more than zero keeps the
    // comparisons below from passing with no banner at all.
    const float banner = KivUtils::getAdsSize('1').height;
    EXPECT_GT(banner, 0.0f);
    EXPECT_NEAR(r.origin.x, o.x, 1e-3f);
    EXPECT_NEAR(r.origin.y, o.y + banner, 1e-3f);
    EXPECT_NEAR(r.size.width, s.width, 1e-3f);
    // The bottom rises by the banner's height and the height shrinks by the same amount, so the
    // top edge stays at the top of the visible area. The layer's own 10 x 10 size does not enter
    // the rectangle.
    EXPECT_NEAR(r.size.height, s.height - banner, 1e-3f);
}

// ---------------------------------------------------------------- layouts

TEST_F(HuxUtilsEffectsTest, LayoutNodesShownAndHiddenByName) {
    KivLayerJson* layout = KivLayerJson::create((writablePath() + "nodes.json").c_str());
    ASSERT_NE(layout, nullptr);
    // The number is the count of names that follow and must agree with them. An unknown name in
    // the middle is passed over, and "c" after it is still hidden.
    HuxUtils::setIsShowLayerJsonNodes(layout, false, 3, "a", "missing", "c");
    EXPECT_FALSE(layout->getSubNode("a")->isVisible());
    EXPECT_TRUE(layout->getSubNode("b")->isVisible());
    EXPECT_FALSE(layout->getSubNode("c")->isVisible());
    // Only the named node changes: "a" stays hidden from the call before.
    HuxUtils::setIsShowLayerJsonNodes(layout, true, 1, "c");
    EXPECT_TRUE(layout->getSubNode("c")->isVisible());
    EXPECT_FALSE(layout->getSubNode("a")->isVisible());
    HuxUtils::setIsShowLayerJsonNodes(nullptr, true, 1, "a");
}

// ---------------------------------------------------------------- skeletons

TEST_F(HuxUtilsEffectsTest, AnimationQueuePlaysBackToBackInItsTotal) {
    KivSkeletonAnimation* s = queueSkeleton();
    ASSERT_NE(s, nullptr);
    // The total is 1 + 0.5 + 2 = 3.5 s and counts the last animation once, even though it loops.
    EXPECT_FLOAT_EQ(HuxUtils::playSkeletonAnimationQueue(s, true, 3, "a", "b", "c"), 3.5f);
    EXPECT_EQ(playing(s), "a");
    EXPECT_FALSE(s->isAnimationLoop(0));
    // "a" runs to 1.0, "b" to 1.5 and "c" to 3.5, and the sample times keep clear of those joints.
    // At 4.0 the total is over, yet "c" still plays because it loops.
    struct Check {
        float at;
        const char* animation;
    } checks[] = {{0.9f, "a"}, {1.2f, "b"}, {1.45f, "b"}, {1.7f, "c"}, {3.3f, "c"}, {4.0f, "c"}};
    float t = 0.0f;
    for (const Check& c : checks) {
        step(c.at - t);
        t = c.at;
        EXPECT_EQ(playing(s), c.animation) << "at " << c.at << " s";
    }
    EXPECT_TRUE(s->isAnimationLoop(0)) << "the last one loops";
}

TEST_F(HuxUtilsEffectsTest, AnimationQueueCountsNamesItCannotPlayAsNothing) {
    KivSkeletonAnimation* s = queueSkeleton();
    ASSERT_NE(s, nullptr);
    // Totals add up the playable names: "a", "nope", "b" gives 1 + 0 + 0.5 = 1.5. A null in first
    // place also moves the start on to the next name.
    struct Row {
        const char* why;
        bool loopLast;
        std::vector<const char*> names;
        float total;
        const char* first;
        bool loops;
    } rows[] = {
        {"one name, looping", true, {"c"}, 2.0f, "c", true},
        {"one name", false, {"b"}, 0.5f, "b", false},
        {"a null first name is skipped", false, {nullptr, "b"}, 0.5f, "b", false},
        {"an unknown name adds nothing", false, {"a", "nope", "b"}, 1.5f, "a", false},
    };
    for (const Row& r : rows) {
        // Ends what the previous row left playing or queued, so that it cannot be taken for this
        // row's first animation.
        s->stopAllAnimation();
        float total = 0.0f;
        // The names are separate arguments, so a vector cannot be handed over and each length
        // needs a call of its own. A row with more than three names would need another branch.
        if (r.names.size() == 1) total = HuxUtils::playSkeletonAnimationQueue(s, r.loopLast, 1, r.names[0]);
        else if (r.names.size() == 2) total = HuxUtils::playSkeletonAnimationQueue(s, r.loopLast, 2, r.names[0], r.names[1]);
        else total = HuxUtils::playSkeletonAnimationQueue(s, r.loopLast, 3, r.names[0], r.names[1], r.names[2]);
        EXPECT_FLOAT_EQ(total, r.total) << r.why;
        // Long enough for the queue to take effect and far shorter than the shortest animation
        // (0.5 s), so the first name is still the one playing.
        step(0.05f);
        EXPECT_EQ(playing(s), r.first) << r.why;
        EXPECT_EQ(s->isAnimationLoop(0), r.loops) << r.why;
    }
    EXPECT_FLOAT_EQ(HuxUtils::playSkeletonAnimationQueue(s, true, 0), 0.0f);
    EXPECT_FLOAT_EQ(HuxUtils::playSkeletonAnimationQueue(nullptr, true, 1, "a"), 0.0f);
}

TEST_F(HuxUtilsEffectsTest, SpritesBoundToShuffledBones) {
    KivSkeletonAnimation* s = queueSkeleton();
    ASSERT_NE(s, nullptr);
    const std::vector<std::string> pictures = {writablePath() + "red.png", writablePath() + "wide.png"};
    const std::vector<std::string> allBones = {"b1", "b2", "b3"};
    // The number made is the count limited to the three bones, with zero and negative counts
    // giving none. Three sprites from two pictures also shows that a picture may be used more than
    // once.
    struct Row {
        int count;
        size_t made;
    } rows[] = {{2, 2}, {3, 3}, {10, 3}, {0, 0}, {-1, 0}};
    for (const Row& r : rows) {
        // Removes the sprites of the previous row, which are children of the skeleton.
        s->removeAllChildren();
        std::vector<std::string> bones = allBones;
        engine::Vector<KivSprite*> sprites = HuxUtils::bindSpriteToSkeleton(s, pictures, bones, r.count, Vec2(3, 4));
        ASSERT_EQ(sprites.size(), r.made) << r.count;
        std::vector<std::string> sorted = bones;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, allBones) << "the caller's list is shuffled in place";
        // Runs the skeleton's update without advancing its time before the positions are compared.
        s->update(0.0f);
        for (size_t i = 0; i < sprites.size(); ++i) {
            KivSprite* sprite = sprites.at(i);
            EXPECT_EQ(sprite->getParent(), s);
            EXPECT_EQ(sprite->getLocalZOrder(), s->getLocalZOrder() + 1);
            // One reference belongs to the parent and one to the returned list.
            EXPECT_GE(sprite->getReferenceCount(), 2u) << "held by the list";
            EXPECT_NE(std::find(pictures.begin(), pictures.end(), sprite->getSpriteFileName()), pictures.end());
            // Sprite i sits on bone i of the list in its shuffled order, which is why the caller's
            // list is read after the call. For b2 at (20, 5) the offset (3, 4) gives (23, 9).
            const Vec2 expected = s->getBonePosition(bones[i].c_str()) + Vec2(3, 4);
            EXPECT_NEAR(sprite->getPositionX(), expected.x, 1e-3f) << bones[i];
            EXPECT_NEAR(sprite->getPositionY(), expected.y, 1e-3f) << bones[i];
        }
    }
    std::vector<std::string> bones = allBones;
    // No pictures, a picture file that does not exist and no bones each give an empty list.
    EXPECT_EQ(HuxUtils::bindSpriteToSkeleton(s, {}, bones, 3, Vec2()).size(), 0u);
    EXPECT_EQ(HuxUtils::bindSpriteToSkeleton(s, {writablePath() + "none.png"}, bones, 3, Vec2()).size(), 0u);
    std::vector<std::string> none;
    EXPECT_EQ(HuxUtils::bindSpriteToSkeleton(s, pictures, none, 3, Vec2()).size(), 0u);
}

}  // namespace
