#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CGMovie.h"
#include "app/Loading.h"
#include "app/PLoader.h"
#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/platform/UserDefault.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "tests/app/AppTestSupport.h"

namespace {

int s_firstRoomCreated = 0;
engine::Node* createFirstRoom(void*) {
    ++s_firstRoomCreated;
    return engine::Node::create();
}

constexpr int kPlayVideo = 90;
constexpr const char* kLoadingLayout = R"({"Content": {"Content": {
    "ObjectData": {"Name": "root", "ctype": "GameLayerObjectData", "Size": {"X": 1363, "Y": 768}}}}})";

class CGMovieTest : public apptest::AppTest {
    // Stand-ins for the game's own scenes, registered only while each test of this fixture runs.
    apptest::TestSceneLoader _firstRoomStandIn{GAME_P001, &createFirstRoom, nullptr};

protected:
    void SetUp() override {
        AppTest::SetUp();
        // The writable folder comes first in the search paths, so this layout is found ahead of
        // any other of that name.
        writeFile(Loading::LAYOUT_FILE, kLoadingLayout);
        Loading::s_isLoading = false;
        s_firstRoomCreated = 0;
    }
    void TearDown() override {
        // Gives a scene change still under way 3 s to finish before the loading flag is reset.
        step(3.0f);
        Loading::s_isLoading = false;
        AppTest::TearDown();
    }
    // A 40 x 30 skip picture.
    void writeSkipPicture() {
        const std::string path = writablePath() + CGMovie::SKIP_PICTURE;
        engine::FileUtils::getInstance()->createDirectory(path.substr(0, path.rfind('/')));
        // Four bytes for each pixel: 40 x 30 x 4 = 4800.
        std::vector<unsigned char> pixels(40 * 30 * 4, 200);
        engine::Image* image = engine::Image::create();
        ASSERT_TRUE(image->initWithRawData(pixels.data(), pixels.size(), 40, 30, 8));
        ASSERT_TRUE(image->saveToFile(path, false));
    }
    // Runs the movie scene and returns the request to the Java part.
    std::string playRequest() {
        engine::Director::getInstance()->replaceScene(CGMovie::createScene());
        stepFrames(2);
        EXPECT_EQ(java.countOf(kPlayVideo), 1u);
        // The expectation above does not stop the function, so the count is tested again before
        // the first call is read.
        return java.countOf(kPlayVideo) ? java.callsWithCode(kPlayVideo)[0].text : std::string();
    }
    std::string movie() const { return engine::FileUtils::getInstance()->fullPathForFilename(CGMovie::MOVIE_FILE); }

};

TEST_F(CGMovieTest, FirstRunPlaysWithoutSkipButton) {
    writeSkipPicture();
    ASSERT_TRUE(KivUtils::isFirstRunAfterInstall());
    // The fields are the movie, the skip picture and two rectangles. Without a button the picture
    // is empty and its rectangle all zeros.
    EXPECT_EQ(playRequest(), movie() + "||0,0,0,0|0,0,0,0");
}

TEST_F(CGMovieTest, LaterRunsOfferTheSkipButton) {
    writeSkipPicture();
    engine::UserDefault::getInstance()->setBoolForKey("isFirstRunAfterInstall", false);
    const std::string picture = engine::FileUtils::getInstance()->fullPathForFilename(CGMovie::SKIP_PICTURE);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // The button keeps 20 points from the right edge and from y 0. A visible width of 1363 would
    // put its x at 1303.
    const engine::Rect rect(visible.width - 40 - 20, 20, 40, 30);
    const std::string packed = std::to_string(KivUtils::design2RuntimeX(static_cast<int>(rect.origin.x), KivAlignmentNoOrigin)) +
                               "," + std::to_string(KivUtils::design2RuntimeY(20, KivAlignmentNoOrigin)) + "," +
                               std::to_string(KivUtils::design2RuntimeW(40)) + "," +
                               std::to_string(KivUtils::design2RuntimeH(30));
    EXPECT_EQ(playRequest(), movie() + "|" + picture + "|" + packed + "|0,0,0,0");
}

TEST_F(CGMovieTest, MissingSkipPictureMeansNoSkipButton) {
    // A later run would offer the button, but no picture has been written, so the request equals
    // that of a first run.
    engine::UserDefault::getInstance()->setBoolForKey("isFirstRunAfterInstall", false);
    EXPECT_EQ(playRequest(), movie() + "||0,0,0,0|0,0,0,0");
}

TEST_F(CGMovieTest, EndOfMovieOpensTheFirstRoom) {
    playRequest();
    // Plays the part of Java: a result of 0 under the request's own code.
    javaResult(0, "", kPlayVideo);
    stepFrames(1);
    EXPECT_TRUE(Loading::s_isLoading);
    step(3.0f);
    EXPECT_EQ(s_firstRoomCreated, 1);
}

}  // namespace
