#pragma once
#include <functional>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Vector.h"
#include "engine/math/Mat4.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class GLView;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;

enum class MatrixStack { MODELVIEW, PROJECTION, TEXTURE };

// Runs the frame loop: the scheduler (with the action manager), the scene
// change, then visit and draw of the running scene, then the autorelease
// pool. `mainLoop()` measures real time; `stepFrame(dt)` is the fixed step the
// headless host and the tests use.
class Director : public Ref {
public:
    enum class Projection { _2D, _3D, DEFAULT = _3D };

    static Director* getInstance();
    // Tears the director down and makes a fresh one (scheduler, action
    // manager, dispatcher, no scene). Tests.
    static void reset();

    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    // The director's renderer (made with the director; drawing needs a current GL context).
    Renderer* getRenderer() const { return _renderer; }
    void setRenderer(Renderer* renderer);
    TextureCache* getTextureCache() const;

    GLView* getOpenGLView() const { return _glView; }
    void setOpenGLView(GLView* view);

    // Design-resolution size (as adjusted by the policy).
    Size getWinSize() const;
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // View pixels (y down) to world points (y up) and back.
    Vec2 convertToGL(const Vec2& viewPoint) const;
    Vec2 convertToUI(const Vec2& worldPoint) const;

    void setAnimationInterval(double seconds) { _animationInterval = seconds; }
    double getAnimationInterval() const { return _animationInterval; }
    void setDisplayStats(bool show) { _displayStats = show; }
    bool isDisplayStats() const { return _displayStats; }
    void setProjection(Projection p);
    Projection getProjection() const { return _projection; }
    void setClearColor(float r, float g, float b, float a);
    // Sets the GL viewport to the view's (after drawing that changed it).
    void setViewport();
    const float* getClearColor() const { return _clearColor; }

    // ---- scenes ----
    void runWithScene(Scene* scene);
    // The scene (or transition) becomes the running scene at the next frame.
    // The last one asked for wins. A change while a transition runs cuts it
    // short: its outgoing scene exits, and its incoming one is the scene that
    // is replaced. Every scene entered gets exactly one onExit.
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    Scene* getRunningScene() const { return _runningScene; }
    Scene* getNextScene() const { return _nextScene; }
    bool isSendCleanupToScene() const { return _sendCleanupToScene; }

    // ---- frame loop ----
    void mainLoop();
    // One frame of `dt` seconds; `draw` false skips visit and drawing.
    void stepFrame(float dt, bool draw = true);
    // Visits and draws the running scene now (no scheduler step).
    void drawScene();
    void stopAnimation() { _invalid = true; }
    void startAnimation();
    bool isAnimating() const { return !_invalid; }
    void pause() { _paused = true; }
    void resume() { _paused = false; }
    bool isPaused() const { return _paused; }
    // Ends the director: scenes are released at the next frame.
    // Ends the run after this frame; `status` is the process's exit status the host returns
    // (non-zero: the app could not go on).
    void end(int status = 0) {
        _purgeNextLoop = true;
        if (status != 0) _endStatus = status;
    }
    bool hasEnded() const { return _ended; }
    int getEndStatus() const { return _endStatus; }
    void purgeCachedData();
    float getDeltaTime() const { return _deltaTime; }
    unsigned int getTotalFrames() const { return _totalFrames; }
    // Seconds the last stepped frame spent: wall time of the scheduler's update with
    // the frame hooks and the scene change, of the scene's visit (building the render
    // commands) and of the renderer's run with the swap; the main thread's CPU time in
    // update and visit; and the part of update and visit spent in GL (render targets
    // drawn at once, pictures handed to GL; see GLTime).
    struct FrameTimes {
        double update = 0, visit = 0, render = 0;
        double updateCpu = 0, visitCpu = 0;
        double gl = 0, glCpu = 0;
    };
    const FrameTimes& getLastFrameTimes() const { return _lastFrameTimes; }
    // Hooks other engine parts run every frame after the scheduler; they stay across reset().
    static void addFrameHook(const std::function<void(float)>& hook);
    // Hooks run by purgeCachedData (the caches register themselves).
    static void addPurgeHook(const std::function<void()>& hook);

    // ---- matrix stack ----
    void pushMatrix(MatrixStack type);
    void popMatrix(MatrixStack type);
    void loadIdentityMatrix(MatrixStack type);
    void loadMatrix(MatrixStack type, const Mat4& m);
    void multiplyMatrix(MatrixStack type, const Mat4& m);
    const Mat4& getMatrix(MatrixStack type) const;

private:
    Director();
    ~Director() override;
    void setNextScene();
    // Ends a running transition at once; returns the scene left on screen.
    Scene* endRunningTransition();
    void purgeDirector();
    std::vector<Mat4>& stack(MatrixStack type);
    const std::vector<Mat4>& stack(MatrixStack type) const;

    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
    Renderer* _renderer = nullptr;
    double _glAtFrameStart = 0;  // GLTime's totals when the frame began
    double _glCpuAtFrameStart = 0;
    // GL time of the frame so far into the frame times.
    void noteGlTime();
    GLView* _glView = nullptr;

    Scene* _runningScene = nullptr;
    Scene* _nextScene = nullptr;
    Vector<Scene*> _scenesStack;
    bool _sendCleanupToScene = false;

    double _animationInterval = 1.0 / 60.0;
    bool _displayStats = false;
    Projection _projection = Projection::_2D;
    float _clearColor[4] = {0, 0, 0, 1};
    bool _invalid = false;
    bool _paused = false;
    bool _purgeNextLoop = false;
    bool _ended = false;
    int _endStatus = 0;
    float _deltaTime = 0.0f;
    unsigned int _totalFrames = 0;
    FrameTimes _lastFrameTimes;
    double _lastFrameTime = -1.0;

    std::vector<Mat4> _modelViewStack{Mat4()};
    std::vector<Mat4> _projectionStack{Mat4()};
    std::vector<Mat4> _textureStack{Mat4()};
};

}  // namespace engine
