/*
 * Fits a design resolution in points to a frame in pixels and turns touches from the host into
 * touch events. Frame size, requested design size and policy feed one calculation of the scales,
 * the effective design size and the viewport. The coordinate, scissor and visible area methods
 * read those results, so a change of an input must run it again. Touch calls share one handler,
 * which tracks the fingers that are down and dispatches through the director.
 */
#include "engine/platform/GLView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Touch.h"

#include <GLES2/gl2.h>

namespace engine {

namespace {
GLContextAttrs g_attrs;
}  // namespace

GLView* GLView::create(const std::string& viewName) {
    return createWithRect(viewName, Rect(0, 0, 1363, 768));
}

// Takes just the size of rect, not its origin. The view is autoreleased, so a caller that keeps it
// must retain it.
GLView* GLView::createWithRect(const std::string& viewName, const Rect& rect) {
    auto* v = new GLView();
    v->_viewName = viewName;
    v->setFrameSize(rect.size.width, rect.size.height);
    v->autorelease();
    return v;
}

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) { g_attrs = attrs; }
GLContextAttrs GLView::getGLContextAttrs() { return g_attrs; }

GLView::~GLView() {
    for (auto& kv : _touches) kv.second->release();
}

void GLView::setFrameSize(float width, float height) {
    _frameSize = Size(width, height);
    // Until a design resolution is set, one point is one pixel: both scales keep their initial 1.
    if (_policy == ResolutionPolicy::UNKNOWN) {
        _designResolutionSize = _frameSize;
        _viewPortRect = Rect(0, 0, width, height);
    } else {
        updateDesignResolutionSize();
    }
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0) return;
    // Kept apart from the effective size, which FIXED_HEIGHT and FIXED_WIDTH alter, so that a
    // later frame change starts from the request again.
    _requestedDesignSize = Size(width, height);
    _policy = policy;
    updateDesignResolutionSize();
    // A projection set before spans the old design size: the director's view gets it again.
    Director* director = Director::getInstance();
    if (director->getOpenGLView() == this) director->setProjection(director->getProjection());
}

void GLView::updateDesignResolutionSize() {
    // Leaves the earlier results in place while a size is missing, which also keeps zero out of
    // the scales.
    if (_frameSize.width <= 0 || _frameSize.height <= 0 || _requestedDesignSize.width <= 0) return;
    Size design = _requestedDesignSize;
    _scaleX = _frameSize.width / design.width;
    _scaleY = _frameSize.height / design.height;
    // With a 1000 x 600 frame and a 400 x 300 request the raw scales are 2.5 and 2. NO_BORDER
    // takes 2.5 and crops, SHOW_ALL takes 2 and leaves bars, FIXED_HEIGHT takes 2 and widens the
    // design to 500, EXACT_FIT keeps both and stretches.
    switch (_policy) {
        case ResolutionPolicy::NO_BORDER: _scaleX = _scaleY = std::max(_scaleX, _scaleY); break;
        case ResolutionPolicy::SHOW_ALL: _scaleX = _scaleY = std::min(_scaleX, _scaleY); break;
        case ResolutionPolicy::FIXED_HEIGHT:
            _scaleX = _scaleY;
            design.width = std::ceil(_frameSize.width / _scaleX);
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            _scaleY = _scaleX;
            design.height = std::ceil(_frameSize.height / _scaleY);
            break;
        default: break;
    }
    _designResolutionSize = design;
    float vw = design.width * _scaleX;
    float vh = design.height * _scaleY;
    // Centred: in that example SHOW_ALL gives 800 x 600 at x = 100, NO_BORDER 1000 x 750 at y =
    // -75. The origin can be negative.
    _viewPortRect = Rect((_frameSize.width - vw) / 2, (_frameSize.height - vh) / 2, vw, vh);
}

Size GLView::getVisibleSize() const {
    if (_policy == ResolutionPolicy::NO_BORDER)
        return Size(_frameSize.width / _scaleX, _frameSize.height / _scaleY);
    return _designResolutionSize;
}

// In the NO_BORDER example 600 / 2.5 = 240 of the 300 points show, so the visible area starts at y
// = 30.
Vec2 GLView::getVisibleOrigin() const {
    if (_policy == ResolutionPolicy::NO_BORDER)
        return Vec2((_designResolutionSize.width - _frameSize.width / _scaleX) / 2,
                    (_designResolutionSize.height - _frameSize.height / _scaleY) / 2);
    return Vec2::ZERO;
}

Rect GLView::getVisibleRect() const { return Rect(getVisibleOrigin(), getVisibleSize()); }

void GLView::setViewPortInPoints(float x, float y, float w, float h) {
    glViewport(static_cast<GLint>(x * _scaleX + _viewPortRect.origin.x),
               static_cast<GLint>(y * _scaleY + _viewPortRect.origin.y), static_cast<GLsizei>(std::ceil(w * _scaleX)),
               static_cast<GLsizei>(std::ceil(h * _scaleY)));
}

void GLView::setScissorInPoints(float x, float y, float w, float h) {
    // floor takes a negative origin outward (-0.5 becomes -1), where a bare cast would give 0.
    glScissor(static_cast<GLint>(std::floor(x * _scaleX + _viewPortRect.origin.x)),
              static_cast<GLint>(std::floor(y * _scaleY + _viewPortRect.origin.y)),
              static_cast<GLsizei>(std::ceil(w * _scaleX)), static_cast<GLsizei>(std::ceil(h * _scaleY)));
}

bool GLView::isScissorEnabled() const { return glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE; }

Rect GLView::getScissorRect() const {
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    float x = (box[0] - _viewPortRect.origin.x) / _scaleX;
    float y = (box[1] - _viewPortRect.origin.y) / _scaleY;
    return Rect(x, y, box[2] / _scaleX, box[3] / _scaleY);
}

// The viewport is centred, so its margin is the same above and below and one origin.y serves for y
// down as well as y up. In the SHOW_ALL example pixel (500, 300) becomes point (200, 150).
Vec2 GLView::viewToWorld(const Vec2& view) const {
    float x = (view.x - _viewPortRect.origin.x) / _scaleX;
    float yDown = (view.y - _viewPortRect.origin.y) / _scaleY;
    return Vec2(x, _designResolutionSize.height - yDown);
}

Vec2 GLView::worldToView(const Vec2& world) const {
    float x = world.x * _scaleX + _viewPortRect.origin.x;
    float y = (_designResolutionSize.height - world.y) * _scaleY + _viewPortRect.origin.y;
    return Vec2(x, y);
}

void GLView::handleTouches(Phase phase, int num, const intptr_t ids[], const float xs[], const float ys[]) {
    std::vector<Touch*> changed;
    std::vector<Touch*> finished;
    for (int i = 0; i < num; ++i) {
        Vec2 view(xs[i], ys[i]);
        Vec2 world = viewToWorld(view);
        auto it = _touches.find(ids[i]);
        if (phase == Phase::BEGAN) {
            if (it != _touches.end()) continue;  // already down
            if (_touches.size() >= static_cast<size_t>(EventTouch::MAX_TOUCHES)) continue;
            auto* t = new Touch();
            // Indices count up while any finger stays down: if the first of two lifts, the next
            // finger gets 2, not 0.
            t->setTouchInfo(_nextTouchIndex++, world, view);
            _touches[ids[i]] = t;
            changed.push_back(t);
        } else {
            if (it == _touches.end()) continue;  // unknown finger
            Touch* t = it->second;
            t->moveTo(world, view);
            changed.push_back(t);
            if (phase != Phase::MOVED) {
                t->setEnded();
                finished.push_back(t);
                // The map's reference passes to finished and is released after the dispatch.
                // Listeners that call getAllTouches no longer find this touch.
                _touches.erase(it);
            }
        }
    }
    if (changed.empty()) {
        for (Touch* t : finished) t->release();
        return;
    }
    EventTouch event;
    switch (phase) {
        case Phase::BEGAN: event.setEventCode(EventTouch::EventCode::BEGAN); break;
        case Phase::MOVED: event.setEventCode(EventTouch::EventCode::MOVED); break;
        case Phase::ENDED: event.setEventCode(EventTouch::EventCode::ENDED); break;
        case Phase::CANCELLED: event.setEventCode(EventTouch::EventCode::CANCELLED); break;
    }
    event.setTouches(changed);
    // The map is read again after the dispatch, so the view has to outlive whatever the listeners
    // do.
    RefGuard keep(this);
    // A callback may cancel the touches being dispatched (cancelAllTouches).
    for (Touch* t : changed) t->retain();
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
    for (Touch* t : changed) t->release();
    for (Touch* t : finished) t->release();
    if (_touches.empty()) _nextTouchIndex = 0;
}

void GLView::handleTouchesBegin(int num, const intptr_t ids[], const float xs[], const float ys[]) {
    handleTouches(Phase::BEGAN, num, ids, xs, ys);
}
void GLView::handleTouchesMove(int num, const intptr_t ids[], const float xs[], const float ys[]) {
    handleTouches(Phase::MOVED, num, ids, xs, ys);
}
void GLView::handleTouchesEnd(int num, const intptr_t ids[], const float xs[], const float ys[]) {
    handleTouches(Phase::ENDED, num, ids, xs, ys);
}
void GLView::handleTouchesCancel(int num, const intptr_t ids[], const float xs[], const float ys[]) {
    handleTouches(Phase::CANCELLED, num, ids, xs, ys);
}

// The touches are not retained for the caller, and they come in order of host id.
std::vector<Touch*> GLView::getAllTouches() const {
    std::vector<Touch*> out;
    for (auto& kv : _touches) out.push_back(kv.second);
    return out;
}

void GLView::cancelAllTouches() {
    // Copied out first, because the handler erases from the map while it works through the ids.
    std::vector<intptr_t> ids;
    std::vector<float> xs, ys;
    for (auto& kv : _touches) {
        ids.push_back(kv.first);
        xs.push_back(kv.second->getLocationInView().x);
        ys.push_back(kv.second->getLocationInView().y);
    }
    if (!ids.empty()) handleTouchesCancel(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
}

}  // namespace engine
