/*
 * Runs two scenes side by side while one replaces the other. Init retains both, onEnter starts the
 * incoming scene and tells the outgoing one that it is leaving, and finish asks the director for
 * the swap; onExit then completes both lifecycles. The fade adds a scheduled step that drives the
 * opacity of a coloured cover and switches the visible scene at the midpoint, while draw paints
 * that cover.
 */
#include "engine/2d/TransitionScene.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TrianglesCommand.h"

namespace engine {

TransitionScene* TransitionScene::create(float duration, Scene* scene) {
    auto* t = new TransitionScene();
    if (t->initWithDuration(duration, scene)) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

TransitionScene::TransitionScene() = default;

TransitionScene::~TransitionScene() {
    safeRelease(_inScene);
    safeRelease(_outScene);
}

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
    if (!scene) {
        Log::assertion("TransitionScene::initWithDuration", "scene must not be null");
        return false;
    }
    if (!Scene::init()) return false;
    // A negative or NaN duration becomes 0, which makes the fade swap and finish in its first
    // step.
    _duration = duration > 0.0f ? duration : 0.0f;
    assignRetained(_inScene, scene);
    Scene* running = Director::getInstance()->getRunningScene();
    // With nothing running, an empty scene stands in as the outgoing one, so the later code can
    // use _outScene without a null check.
    if (!running) running = Scene::create();
    if (running == _inScene) {
        Log::assertion("TransitionScene::initWithDuration", "incoming scene must differ from the running one");
        return false;
    }
    assignRetained(_outScene, running);
    sceneOrder();
    return true;
}

void TransitionScene::finish() {
    _inScene->setVisible(true);
    _outScene->setVisible(false);
    Director* director = Director::getInstance();
    // A transition that is no longer the running scene must not push its incoming scene back onto
    // the director.
    if (director->getRunningScene() == this && !director->getNextScene()) director->replaceScene(_inScene);
}

void TransitionScene::setOutScene(Scene* scene) {
    // Once onEnter has told the outgoing scene that it is leaving, exchanging it would leave that
    // scene without its matching onExit.
    if (!scene || scene == _inScene || _outSceneTaken) return;
    assignRetained(_outScene, scene);
}

void TransitionScene::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (_isInSceneOnTop) {
        _outScene->visit(renderer, parentTransform, parentFlags);
        _inScene->visit(renderer, parentTransform, parentFlags);
    } else {
        _inScene->visit(renderer, parentTransform, parentFlags);
        _outScene->visit(renderer, parentTransform, parentFlags);
    }
    Scene::visit(renderer, parentTransform, parentFlags);
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    // Events stay off from here until onExit turns them back on, so an override of onExit must
    // call the base version.
    _eventDispatcher->setEnabled(false);
    _outSceneTaken = true;
    _outScene->onExitTransitionDidStart();
    _inScene->onEnter();
}

void TransitionScene::onExit() {
    Scene::onExit();
    _eventDispatcher->setEnabled(true);
    _outScene->onExit();
    _inScene->onEnterTransitionDidFinish();
}

// After a start only the outgoing scene is cleaned up, because the incoming one has been entered
// and lives on past the transition.
void TransitionScene::cleanup() {
    Scene::cleanup();
    // A transition dropped before it started leaves the scene on screen alone
    // and drops its in-scene like any pending scene.
    if (_outSceneTaken) _outScene->cleanup();
    else if (!_inScene->isRunning()) _inScene->cleanup();
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    auto* t = new TransitionFade();
    if (t->initWithDuration(duration, scene, color)) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color) {
    if (!TransitionScene::initWithDuration(duration, scene)) return false;
    _color = color;
    return true;
}

void TransitionFade::onEnter() {
    TransitionScene::onEnter();
    // The base onEnter has already entered the incoming scene, so it is running but hidden until
    // the midpoint.
    _inScene->setVisible(false);
    _outScene->setVisible(true);
    _coverOpacity = 0;
    _elapsed = 0.0f;
    _swapped = false;
    _started = false;
    schedule([this](float dt) { step(dt); }, "TransitionFade");
}

void TransitionFade::step(float dt) {
    // Like an interval action, the first frame counts no time.
    if (_started) _elapsed += dt;
    _started = true;
    float half = _duration * 0.5f;
    // With a duration of 1 second, half is 0.5: at 0.25 the opacity is 127, at 0.5 it is 255 and
    // the scenes swap, and at 0.75 it is back to 127.
    if (_elapsed < half) {
        _coverOpacity = static_cast<uint8_t>(255.0f * _elapsed / half);
        return;
    }
    // A long frame can jump well past the midpoint, so the swap hangs on a flag, not on an exact
    // time, and still comes before finish.
    if (!_swapped) {
        _swapped = true;
        _outScene->setVisible(false);
        _inScene->setVisible(true);
    }
    // The test on half avoids a division by zero when the duration is 0; rest is then 1 and the
    // cover fully clear.
    float rest = half > 0.0f ? std::min(1.0f, (_elapsed - half) / half) : 1.0f;
    _coverOpacity = static_cast<uint8_t>(255.0f * (1.0f - rest));
    if (_elapsed >= _duration) {
        // Unscheduling before finish keeps later frames from asking for the scene change again.
        unschedule("TransitionFade");
        finish();
    }
}

void TransitionFade::onExit() {
    // Needed when the transition is cut short, since step then never reached its own unschedule.
    unschedule("TransitionFade");
    TransitionScene::onExit();
}

void TransitionFade::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    // drawing: a full-screen quad of _color at _coverOpacity (premultiplied, over both scenes).
    if (!renderer || _coverOpacity == 0) return;
    Size s = Director::getInstance()->getWinSize();
    Vec2 o = Director::getInstance()->getVisibleOrigin();
    const unsigned a = _coverOpacity;
    // Premultiplied blending wants each channel already scaled by the opacity: a red of 200 at
    // opacity 128 becomes 100.
    Color4B c(static_cast<uint8_t>(_color.r * a / 255), static_cast<uint8_t>(_color.g * a / 255),
              static_cast<uint8_t>(_color.b * a / 255), static_cast<uint8_t>(a));
    // The renderer copies the vertices when the command is added.
    static V3F_C4B_T2F_Quad quad;
    static TrianglesCommand command;
    quad.tl = {Vec3(o.x, o.y + s.height, 0), c, Tex2F()};
    quad.bl = {Vec3(o.x, o.y, 0), c, Tex2F()};
    quad.tr = {Vec3(o.x + s.width, o.y + s.height, 0), c, Tex2F()};
    quad.br = {Vec3(o.x + s.width, o.y, 0), c, Tex2F()};
    GLProgramState* state =
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP);
    if (!state) return;
    TrianglesCommand::Triangles t;
    t.verts = &quad.tl;
    t.vertCount = 4;
    t.indices = TrianglesCommand::quadIndices(1);
    t.indexCount = 6;
    command.init(_globalZOrder, 0u, state, BlendFunc::ALPHA_PREMULTIPLIED, t, transform);
    renderer->addCommand(&command);
}

}  // namespace engine
