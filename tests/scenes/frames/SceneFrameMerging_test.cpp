// The game's frames drawn with the renderer's texture merging are those drawn without it,
// pixel for pixel: the main map, and rooms whose menus of many small pictures are merged,
// as their pre-game dialogue opens and while they play.
#include <cstring>
#include <string>
#include <vector>

#include "tests/scenes/SceneTestSupport.h"
#include "engine/core/Director.h"
#include "engine/platform/Image.h"
#include "engine/renderer/Renderer.h"

namespace {

class SceneFrameMerging : public scenetest::SceneTest {
protected:
    void TearDown() override {
        if (engine::Renderer* r = engine::Director::getInstance()->getRenderer()) r->setTextureMerging(true);
        scenetest::SceneTest::TearDown();
    }

    // The running scene drawn once, as it stands (no update), with merging on or off;
    // `calls` gets the frame's draw calls.
    std::vector<unsigned char> drawn(bool merging, unsigned& calls) {
        engine::Director* director = engine::Director::getInstance();
        engine::Renderer* renderer = director->getRenderer();
        std::vector<unsigned char> pixels;
        if (!renderer) return pixels;
        renderer->setTextureMerging(merging);
        renderer->requestFrameCapture([&pixels](engine::Image* image) {
            if (image) pixels.assign(image->getData(), image->getData() + image->getDataLen());
        });
        director->drawScene();
        calls = renderer->getDrawnBatches();
        renderer->setTextureMerging(true);
        return pixels;
    }

    // The frame with and without merging; merged it needs fewer calls when `fewer`.
    void expectSameFrame(const std::string& what, bool fewer) {
        unsigned separate = 0, merged = 0;
        const std::vector<unsigned char> a = drawn(false, separate);
        const std::vector<unsigned char> b = drawn(true, merged);
        ASSERT_FALSE(a.empty()) << what << ": no frame drawn";
        ASSERT_EQ(a.size(), b.size()) << what;
        size_t differing = 0, first = 0;
        for (size_t i = 0; i < a.size(); i += 4) {
            if (std::memcmp(&a[i], &b[i], 4) == 0) continue;
            if (differing++ == 0) first = i / 4;
        }
        const int width = static_cast<int>(engine::Director::getInstance()->getWinSize().width);
        EXPECT_EQ(differing, 0u) << what << ": " << differing << " pixels differ, the first at (" << first % width
                                 << ", " << first / width << ")";
        if (fewer) EXPECT_LT(merged, separate) << what;
        else EXPECT_LE(merged, separate) << what;
    }

    // Enters the room and compares its frames: the dialogue's first frame, the dialogue
    // speaking, and the room at play after it.
    void compareRoom(GameNumber room) {
        ASSERT_TRUE(enterRoom(room)) << driver().lastError();
        ASSERT_TRUE(driver().stepUntil([this] { return dialogue() != nullptr; }, "the pre-game dialogue", 10.0f));
        expectSameFrame(Common::getGameName(room) + " as its dialogue opens", true);
        driver().step(1.5f);
        expectSameFrame(Common::getGameName(room) + " while its dialogue speaks", true);
        ASSERT_TRUE(skipDialogue(15.0f)) << driver().lastError();
        driver().step(2.0f);
        expectSameFrame(Common::getGameName(room) + " at play", true);
    }
};

TEST_F(SceneFrameMerging, MainMapIsDrawnAlikeWithFewerCalls) {
    ASSERT_TRUE(reachMainMap()) << driver().lastError();
    expectSameFrame("the main map", false);
}

TEST_F(SceneFrameMerging, BraceletRoomIsDrawnAlikeWithFewerCalls) {
    ASSERT_TRUE(reachMainMap()) << driver().lastError();
    compareRoom(GAME_P003);
}

TEST_F(SceneFrameMerging, HairSalonIsDrawnAlikeWithFewerCalls) {
    ASSERT_TRUE(reachMainMap()) << driver().lastError();
    compareRoom(GAME_P010);
}

}  // namespace
