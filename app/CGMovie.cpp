/*
 * Shows a black layer, plays the intro movie over it once the scene transition has finished, and
 * moves on to GAME_P001 through the loading scene when the player reports back. The layer keeps no
 * state between these steps.
 */
#include "app/CGMovie.h"

#include <string>

#include "app/Loading.h"
#include "engine/2d/LayerColor.h"
#include "app/SceneWithLayer.h"
#include "engine/2d/Scene.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "framework/bridge/KivUtils.h"

engine::Scene* CGMovie::createScene() { return sceneWithLayer<CGMovie>(); }

CGMovie::~CGMovie() = default;

bool CGMovie::init() {
    if (!engine::Layer::init()) return false;
    addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 255)));
    return true;
}

void CGMovie::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    playCGMovie();
}

void CGMovie::playCGMovie() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::string skipPicture;
    engine::Rect skipRect = engine::Rect::ZERO;
    if (!KivUtils::isFirstRunAfterInstall()) {
        const std::string path = files->fullPathForFilename(SKIP_PICTURE);
        engine::Image* image = engine::Image::create();
        // The image is loaded just to learn its size, which places the button: a 100 x 80 picture
        // on a 1136 wide screen gets x = 1136 - 100 - 20 = 1016 and y = 20.
        if (!path.empty() && image->initWithImageFile(path)) {
            const float w = static_cast<float>(image->getWidth());
            const float h = static_cast<float>(image->getHeight());
            const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
            skipPicture = path;
            skipRect = engine::Rect(visible.width - w - SKIP_MARGIN, SKIP_MARGIN, w, h);
        } else {
            // No picture to show: the movie plays without a skip button.
            engine::Log::print(engine::LOG_ERROR, "KivUtils", "%s: %s", "playCGMovie", SKIP_PICTURE);
        }
    }
    const std::string movie = files->fullPathForFilename(MOVIE_FILE);
    // The callback ignores both of its arguments, so whatever result the player reports, the game
    // goes on. An empty picture path with a zero rectangle stands for no skip button.
    KivUtils::playVideo(movie.c_str(), [](int, const char*) { gotoNextScene(); }, skipPicture.c_str(), skipRect,
                        engine::Rect::ZERO);
}

void CGMovie::gotoNextScene() { Loading::gotoScene(GAME_P001, nullptr); }
