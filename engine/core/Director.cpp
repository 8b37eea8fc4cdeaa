/*
 * Drives the game frame by frame and owns the services it needs: scheduler, action manager, event
 * dispatcher and renderer. Scene calls do not switch at once; they record a pending scene in
 * _nextScene and update _scenesStack, and stepFrame() makes the switch after the scheduler and
 * frame hooks have run and before drawing. end() likewise sets a flag that the next stepFrame()
 * turns into a purge. The stack and _runningScene each hold references, while _nextScene holds
 * none and relies on the stack slot to keep the pending scene alive.
 */
#include "engine/core/Director.h"

#include <algorithm>
#include <mutex>

#include "engine/2d/Scene.h"
#include "engine/2d/TransitionScene.h"
#include "engine/actions/ActionManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/GLContext.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/GLTime.h"
#include "engine/renderer/TextureCache.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/Renderer.h"


namespace engine {

namespace {
Director* g_director = nullptr;

std::vector<std::function<void(float)>>& frameHooks() {
    static std::vector<std::function<void(float)>> hooks;
    return hooks;
}
std::vector<std::function<void()>>& purgeHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
}  // namespace

Director* Director::getInstance() {
    if (!g_director) g_director = new Director();
    return g_director;
}

// The purge and the pool clearing run while g_director is still set, so teardown code that calls
// getInstance() reaches this director and does not create a second one. Called from an update
// callback or a frame hook, the release does not destroy the director yet, because stepFrame()
// holds a reference until it returns.
void Director::reset() {
    if (!g_director) return;
    Director* d = g_director;
    d->purgeDirector();
    AutoreleasePool::getInstance()->clear();
    g_director = nullptr;
    d->release();
}

void Director::addFrameHook(const std::function<void(float)>& hook) { frameHooks().push_back(hook); }
void Director::addPurgeHook(const std::function<void()>& hook) { purgeHooks().push_back(hook); }

Director::Director() {
    _scheduler = new Scheduler();
    _actionManager = new ActionManager();
    ActionManager* am = _actionManager;
    _scheduler->scheduleUpdate(am, Scheduler::PRIORITY_SYSTEM, false, [am](float dt) { am->update(dt); });
    _eventDispatcher = new EventDispatcher();
    _renderer = new Renderer();
    TextureCache::getInstance();  // registers its per-frame poll on the main thread
}

Director::~Director() {
    safeRelease(_glView);
    safeRelease(_renderer);
    // The scheduled lambda captured a bare pointer to the action manager, so it has to go before
    // that object is released; the scheduler is needed for this and is released last.
    _scheduler->unscheduleUpdate(_actionManager);
    safeRelease(_actionManager);
    safeRelease(_eventDispatcher);
    safeRelease(_scheduler);
}

void Director::setRenderer(Renderer* renderer) { assignRetained(_renderer, renderer); }

TextureCache* Director::getTextureCache() const { return TextureCache::getInstance(); }

void Director::setViewport() {
    if (!_glView || !GLContext::getCurrent()) return;
    const Rect& vp = _glView->getViewPortRect();
    glViewport(static_cast<GLint>(vp.origin.x), static_cast<GLint>(vp.origin.y), static_cast<GLsizei>(vp.size.width),
               static_cast<GLsizei>(vp.size.height));
}

void Director::setOpenGLView(GLView* view) {
    if (view == _glView) return;
    assignRetained(_glView, view);
    // The projection depends on the design size, so it is rebuilt for the new view. With a null
    // view the size is zero and the projection matrix stays as it was.
    setProjection(_projection);
}

Size Director::getWinSize() const { return _glView ? _glView->getDesignResolutionSize() : Size::ZERO; }

Size Director::getWinSizeInPixels() const {
    if (!_glView) return Size::ZERO;
    Size s = _glView->getDesignResolutionSize();
    return Size(s.width * _glView->getScaleX(), s.height * _glView->getScaleY());
}

Size Director::getVisibleSize() const { return _glView ? _glView->getVisibleSize() : Size::ZERO; }
Vec2 Director::getVisibleOrigin() const { return _glView ? _glView->getVisibleOrigin() : Vec2::ZERO; }

Vec2 Director::convertToGL(const Vec2& p) const { return _glView ? _glView->viewToWorld(p) : p; }
Vec2 Director::convertToUI(const Vec2& p) const { return _glView ? _glView->worldToView(p) : p; }

void Director::setProjection(Projection p) {
    _projection = p;
    Size s = getWinSize();
    loadIdentityMatrix(MatrixStack::MODELVIEW);
    // Without a usable size the mode is still stored, so a later setOpenGLView() can apply it;
    // going on would divide by a zero height in the aspect ratio.
    if (s.width <= 0 || s.height <= 0) return;
    if (p == Projection::_2D) {
        loadMatrix(MatrixStack::PROJECTION, Mat4::orthographic(0, s.width, 0, s.height, -1024, 1024));
    } else {
        // The eye stands where a 60-degree field of view spans about the full height at z = 0, so
        // one unit there is about one design unit: for a height of 640, zeye is about 553, and 2 *
        // 553 * tan(30 degrees) is about 639. The far plane lies half a height behind z = 0, about
        // 873 from the eye.
        float zeye = s.height / 1.1566f;
        Mat4 proj = Mat4::perspective(60, s.width / s.height, 10, zeye + s.height / 2);
        Mat4 view = Mat4::lookAt(Vec3(s.width / 2, s.height / 2, zeye), Vec3(s.width / 2, s.height / 2, 0), Vec3(0, 1, 0));
        loadMatrix(MatrixStack::PROJECTION, proj * view);
    }
}

void Director::setClearColor(float r, float g, float b, float a) {
    _clearColor[0] = r;
    _clearColor[1] = g;
    _clearColor[2] = b;
    _clearColor[3] = a;
}

// ---- scenes ----

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        Log::assertion("Director::runWithScene", "scene must not be null");
        return;
    }
    if (_runningScene) {
        replaceScene(scene);
        return;
    }
    pushScene(scene);
    startAnimation();
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    // The scene below stays on the stack to be returned to, so the switch must exit it without
    // cleanup.
    _sendCleanupToScene = false;
    _scenesStack.pushBack(scene);
    _nextScene = scene;
}

void Director::popScene() {
    if (_scenesStack.empty()) return;
    _scenesStack.popBack();
    if (_scenesStack.empty()) {
        end();
    } else {
        _sendCleanupToScene = true;
        _nextScene = _scenesStack.back();
    }
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        Log::assertion("Director::replaceScene", "scene must not be null");
        return;
    }
    if (!_runningScene && !_nextScene) {
        runWithScene(scene);
        return;
    }
    if (scene == _nextScene) return;
    // A dropped pending scene was never entered; a running one (the in-scene
    // of the running transition) is exited by setNextScene.
    if (_nextScene && _nextScene != _runningScene && !_nextScene->isRunning()) _nextScene->cleanup();
    // Cleared before the stack slot is replaced: that slot may hold the last reference to the
    // pending scene, and _nextScene owns none.
    _nextScene = nullptr;
    _sendCleanupToScene = true;
    if (_scenesStack.empty()) _scenesStack.pushBack(scene);
    else _scenesStack.replace(_scenesStack.size() - 1, scene);
    _nextScene = scene;
}

// When the running scene is not a transition it is returned as it is, possibly null, so callers
// need no separate case.
Scene* Director::endRunningTransition() {
    auto* transition = dynamic_cast<TransitionScene*>(_runningScene);
    if (!transition) return _runningScene;
    // Its out-scene exits and its in-scene finishes entering.
    Scene* in = transition->getInScene();
    in->setVisible(true);
    if (transition->isRunning()) {
        transition->onExitTransitionDidStart();
        transition->onExit();
    }
    transition->cleanup();
    return in;
}

// Makes the pending scene the running one: cut short a running transition, exit the scene on
// screen or hand it to a new transition as its out-scene, then enter the new scene. With A running
// and a plain scene B pending, A gets onExitTransitionDidStart() and onExit(), then B gets
// onEnter() and onEnterTransitionDidFinish().
void Director::setNextScene() {
    Scene* next = _nextScene;
    _nextScene = nullptr;
    // The guards keep the scenes alive through the exit callbacks and the stack replacement,
    // either of which may drop another reference to them.
    RefGuard keepNext(next);
    Scene* old = _runningScene;
    RefGuard keepOld(old);
    bool wasTransition = dynamic_cast<TransitionScene*>(old) != nullptr;
    // The scene on screen once a running transition is cut short (or ends).
    Scene* current = endRunningTransition();
    RefGuard holdCurrent(current);
    auto* nextTransition = dynamic_cast<TransitionScene*>(next);
    bool keepCurrent = wasTransition && next == current;  // the transition's in-scene, entered already
    if (nextTransition && nextTransition->getInScene() == current) {
        // A transition to the scene already shown has nothing to do.
        next = current;
        nextTransition = nullptr;
        keepCurrent = true;
    }
    if (!keepCurrent && nextTransition) {
        // The transition takes the current scene over and exits it when it ends.
        if (current) nextTransition->setOutScene(current);
    } else if (!keepCurrent && current) {
        current->onExitTransitionDidStart();
        current->onExit();
        if (_sendCleanupToScene) current->cleanup();
    }
    // The top slot still holds the transition when a transition to the current scene was dropped
    // above; the stack must name the scene that really runs.
    if (!_scenesStack.empty() && _scenesStack.back() != next) _scenesStack.replace(_scenesStack.size() - 1, next);
    _runningScene = next;
    // Retained before the old scene is released, since both can be the same object.
    _runningScene->retain();
    if (old) old->release();
    if (!keepCurrent) {
        _runningScene->onEnter();
        _runningScene->onEnterTransitionDidFinish();
    }
}

// ---- frame loop ----

void Director::startAnimation() {
    _invalid = false;
    // A negative time marks that there is no earlier frame to measure from, so mainLoop() takes
    // one animation interval as its first step and time spent stopped is not played back.
    _lastFrameTime = -1.0;
}

void Director::mainLoop() {
    double now = Clock::monotonicSeconds();
    double dt = _lastFrameTime < 0 ? _animationInterval : now - _lastFrameTime;
    _lastFrameTime = now;
    // A long stall (debugger, background) counts as one ordinary frame.
    if (dt > 0.25) dt = _animationInterval;
    stepFrame(static_cast<float>(dt), true);
}

void Director::stepFrame(float dt, bool draw) {
    if (_purgeNextLoop) {
        purgeDirector();
        AutoreleasePool::getInstance()->clear();
        return;
    }
    if (_invalid) {
        // The loop is stopped (background), but work posted to the main
        // thread (answers of the Java part) still runs, as on a device.
        _scheduler->runPendingFunctions();
        AutoreleasePool::getInstance()->clear();
        return;
    }
    // Negative input and NaN both fail the comparison and become 0.
    _deltaTime = dt > 0.0f ? dt : 0.0f;
    RefGuard keep(this);
    const double start = Clock::monotonicSeconds();
    _lastFrameTimes = FrameTimes();
    _glAtFrameStart = GLTime::wallSeconds();
    _glCpuAtFrameStart = GLTime::cpuSeconds();
    const double cpuStart = Clock::threadCpuSeconds();
    // Pausing stops the scheduler's update and with it the action manager, while audio, frame
    // hooks, scene changes and drawing go on.
    if (!_paused) _scheduler->update(_deltaTime);
    AudioEngine::frameTick(_deltaTime);
    for (auto& hook : frameHooks()) hook(_deltaTime);
    // The switch waits until the callbacks above have returned, so a scene is not exited in the
    // middle of its own update.
    if (_nextScene) setNextScene();
    _lastFrameTimes.update = Clock::monotonicSeconds() - start;
    _lastFrameTimes.updateCpu = Clock::threadCpuSeconds() - cpuStart;
    noteGlTime();
    if (draw) drawScene();
    AutoreleasePool::getInstance()->clear();
    ++_totalFrames;
}

// Writes the GL time since the frame began, replacing the previous figure rather than adding to
// it. stepFrame() calls it after the update and drawScene() again after the visit, so with 2 ms in
// update and 3 ms in visit it reads 2 ms, then 5 ms; the renderer's run is left out.
void Director::noteGlTime() {
    _lastFrameTimes.gl = GLTime::wallSeconds() - _glAtFrameStart;
    _lastFrameTimes.glCpu = GLTime::cpuSeconds() - _glCpuAtFrameStart;
}

void Director::drawScene() {
    // Clear, visit the running scene into the renderer, render, then the frame
    // captures and the swap. Without a GL context the scene is still visited.
    Renderer* renderer = GLContext::getCurrent() ? _renderer : nullptr;
    if (renderer) renderer->clear(Color4F(_clearColor[0], _clearColor[1], _clearColor[2], _clearColor[3]));
    const double start = Clock::monotonicSeconds();
    const double cpuStart = Clock::threadCpuSeconds();
    if (_runningScene) {
        loadIdentityMatrix(MatrixStack::MODELVIEW);
        _runningScene->visit(renderer, Mat4::IDENTITY, 0);
    }
    const double visited = Clock::monotonicSeconds();
    _lastFrameTimes.visitCpu = Clock::threadCpuSeconds() - cpuStart;
    noteGlTime();
    if (renderer) {
        renderer->render();
        renderer->endFrame();
    }
    if (_glView) _glView->swapBuffers();
    _lastFrameTimes.visit = visited - start;
    _lastFrameTimes.render = Clock::monotonicSeconds() - visited;
}

void Director::purgeDirector() {
    _purgeNextLoop = false;
    if (_runningScene) {
        Scene* s = _runningScene;
        RefGuard keep(s);
        Scene* current = endRunningTransition();
        RefGuard keepCurrent(current);
        // A scene that is not running gets cleanup() but no exit callbacks, which keeps enter and
        // exit calls paired.
        if (current->isRunning()) {
            current->onExitTransitionDidStart();
            current->onExit();
        }
        current->cleanup();
        _runningScene = nullptr;
        s->release();
    }
    _nextScene = nullptr;
    _scenesStack.clear();
    _scheduler->unscheduleAll();
    _scheduler->clearPendingFunctions();
    // With this set, later stepFrame() calls run just the pending functions and skip update and
    // drawing.
    _invalid = true;
    _ended = true;
}

void Director::purgeCachedData() {
    for (auto& hook : purgeHooks()) hook();
}

// ---- matrix stack ----

std::vector<Mat4>& Director::stack(MatrixStack type) {
    switch (type) {
        case MatrixStack::PROJECTION: return _projectionStack;
        case MatrixStack::TEXTURE: return _textureStack;
        default: return _modelViewStack;
    }
}

const std::vector<Mat4>& Director::stack(MatrixStack type) const {
    return const_cast<Director*>(this)->stack(type);
}

void Director::pushMatrix(MatrixStack type) {
    auto& s = stack(type);
    s.push_back(s.back());
}

void Director::popMatrix(MatrixStack type) {
    auto& s = stack(type);
    // The bottom matrix stays, because the other matrix methods use back(), which needs at least
    // one element.
    if (s.size() > 1) s.pop_back();
    else Log::assertion("Director::popMatrix", "matrix stack underflow");
}

void Director::loadIdentityMatrix(MatrixStack type) { stack(type).back().setIdentity(); }
void Director::loadMatrix(MatrixStack type, const Mat4& m) { stack(type).back() = m; }
void Director::multiplyMatrix(MatrixStack type, const Mat4& m) { stack(type).back() = stack(type).back() * m; }
const Mat4& Director::getMatrix(MatrixStack type) const { return stack(type).back(); }

}  // namespace engine
