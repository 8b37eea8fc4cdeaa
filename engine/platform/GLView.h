#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

namespace engine {

class Touch;

// How the design resolution is fitted to the frame.
enum class ResolutionPolicy { EXACT_FIT, NO_BORDER, SHOW_ALL, FIXED_HEIGHT, FIXED_WIDTH, UNKNOWN };

// Bits of the drawing surface the app asks for.
struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
};

// The view: frame size in pixels, the design resolution and its policy, the
// viewport, and the touches currently down. Points in view coordinates are
// frame pixels with y down; world coordinates are design points with y up.
class GLView : public Ref {
public:
    static GLView* create(const std::string& viewName);
    static GLView* createWithRect(const std::string& viewName, const Rect& rect);

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    const std::string& getViewName() const { return _viewName; }

    virtual void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return _frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The design size as adjusted by the policy (fixed height: width follows the frame).
    const Size& getDesignResolutionSize() const { return _designResolutionSize; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Rect getVisibleRect() const;
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // Viewport in frame pixels (origin bottom-left).
    const Rect& getViewPortRect() const { return _viewPortRect; }
    void setViewPortInPoints(float x, float y, float w, float h);
    void setScissorInPoints(float x, float y, float w, float h);
    bool isScissorEnabled() const;
    Rect getScissorRect() const;

    // Conversions between view pixels (y down) and world points (y up).
    Vec2 viewToWorld(const Vec2& view) const;
    Vec2 worldToView(const Vec2& world) const;

    // Touch input from the host, in view coordinates.
    void handleTouchesBegin(int num, const intptr_t ids[], const float xs[], const float ys[]);
    void handleTouchesMove(int num, const intptr_t ids[], const float xs[], const float ys[]);
    void handleTouchesEnd(int num, const intptr_t ids[], const float xs[], const float ys[]);
    void handleTouchesCancel(int num, const intptr_t ids[], const float xs[], const float ys[]);
    // Every touch currently down.
    std::vector<Touch*> getAllTouches() const;
    // Cancels every touch currently down (listeners get cancelled).
    void cancelAllTouches();

    virtual bool isOpenGLReady() { return true; }
    virtual void swapBuffers() {}
    virtual void end() {}
    virtual void pollEvents() {}
    virtual bool windowShouldClose() { return false; }

protected:
    GLView() = default;
    ~GLView() override;
    void updateDesignResolutionSize();
    enum class Phase { BEGAN, MOVED, ENDED, CANCELLED };
    void handleTouches(Phase phase, int num, const intptr_t ids[], const float xs[], const float ys[]);

    std::string _viewName;
    Size _frameSize;
    Size _designResolutionSize;
    Size _requestedDesignSize;
    ResolutionPolicy _policy = ResolutionPolicy::UNKNOWN;
    float _scaleX = 1.0f, _scaleY = 1.0f;
    Rect _viewPortRect;
    std::map<intptr_t, Touch*> _touches;  // by host id; retained
    int _nextTouchIndex = 0;
};

}  // namespace engine
