/*
 * Brings the demo up on the engine and follows it into and out of the background. Launching makes
 * sure the director has a view, sets design size, projection and frame interval on it, and only
 * then builds and runs the first scene. Leaving the foreground stops the animation and pauses
 * sound, and returning undoes both.
 */
#include "host/DemoApplication.h"

#include "engine/2d/Scene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/GLView.h"
#include "host/GameEntry.h"

namespace host {

using engine::Director;

void DemoApplication::initGLContextAttrs() {
    engine::GLContextAttrs attrs;  // RGBA 8 bits each, depth 24, stencil 8
    engine::GLView::setGLContextAttrs(attrs);
}

bool DemoApplication::applicationDidFinishLaunching() {
    Director* d = Director::getInstance();
    // A view that is already set is kept.
    if (!d->getOpenGLView()) d->setOpenGLView(engine::GLView::create("Pemberlo Game"));
    d->getOpenGLView()->setDesignResolutionSize(1363, 768, engine::ResolutionPolicy::FIXED_HEIGHT);
    d->setProjection(Director::Projection::_2D);
    d->setDisplayStats(false);
    d->setAnimationInterval(1.0 / 60.0);
    // A scene number is only logged; the launch goes on with the same first scene.
    if (launchOptions().sceneNumber != 0) {
        engine::Log::print(engine::LOG_INFO, "Host",
                           "--scene %d: the demo has one scene; the game's scenes come with the app shell",
                           launchOptions().sceneNumber);
    }
    engine::Scene* scene = createFirstScene();
    if (!scene) return false;
    d->runWithScene(scene);
    engine::Log::print(engine::LOG_INFO, "Host", "demo launched");
    return true;
}

void DemoApplication::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
    engine::AudioEngine::getInstance()->pauseAll();
}

void DemoApplication::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
    engine::AudioEngine::getInstance()->resumeAll();
}

}  // namespace host
