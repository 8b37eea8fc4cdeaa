/*
 * Draws a layer's subtree, optionally inside a scissor rectangle, and passes picture loading,
 * measuring and cloning on to its framework children. With clipping on, visit queues one command
 * before the children and one after; the renderer runs them later. The first command saves the GL
 * viewport and scissor state and narrows the scissor box, and the second puts that state back, so
 * clipped layers can be nested. The screen rectangle found in a normal frame is kept and reused
 * while the screen is being captured.
 */
#include "framework/nodes/KivLayer.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/Renderer.h"
#include "framework/bridge/KivUtils.h"

using engine::Node;
using engine::Rect;
using engine::Vec2;

KivLayer* KivLayer::create() {
    auto* layer = new KivLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

KivLayer::KivLayer() {
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    // The commands call back through a raw pointer to the layer, so the layer must stay alive
    // until the renderer has run what visit queued.
    _beforeVisitCommand.func = [this]() { onBeforeVisitScissor(); };
    _afterVisitCommand.func = [this]() { onAfterVisitScissor(); };
}

KivLayer::~KivLayer() = default;

bool KivLayer::init() { return engine::Layer::init(); }

// ---------------------------------------------------------------- pictures

void KivLayer::spriteTexture(bool load, bool async) {
    setVisible(load);
    // The loop runs over a copy of the list, so a child that changes the layer's children while
    // loading does not upset it.
    engine::Vector<Node*> children = getChildren();
    for (Node* child : children) {
        KivBase* base = convertToKivBase(child);
        if (!base) continue;
        if (load) base->loadSpriteTexture(async);
        else base->unloadSpriteTexture();
    }
}

void KivLayer::loadSpriteTexture(bool async) { spriteTexture(true, async); }
// The second argument has no effect here, as it is read only when loading.
void KivLayer::unloadSpriteTexture() { spriteTexture(false, true); }

void KivLayer::loadSpriteTextureAddSuffix(const char* suffix, const char* extra, bool async) {
    engine::Vector<Node*> children = getChildren();
    for (Node* child : children)
        if (KivBase* base = convertToKivBase(child)) base->loadSpriteTextureAddSuffix(suffix, extra, async);
}

void KivLayer::loadSpriteTextureRemoveSuffix(const char* suffix, bool async) {
    engine::Vector<Node*> children = getChildren();
    for (Node* child : children)
        if (KivBase* base = convertToKivBase(child)) base->loadSpriteTextureRemoveSuffix(suffix, async);
}

// ---------------------------------------------------------------- rectangles

void KivLayer::initContentRectInWorldEdge(float*, float*, float*, float*) {}

Rect KivLayer::getSelfRectInNode() { return Rect(0, 0, _contentSize.width, _contentSize.height); }

Rect KivLayer::getSelfRectInWorld() { return getNodeToWorldAffineTransform().apply(getSelfRectInNode()); }

Rect KivLayer::getContentRectInWorld() {
    if (getChildren().empty()) return getSelfRectInWorld();
    // Starting edges lie the wrong way round, so the first framework child replaces all four.
    float minX = 99999, minY = 99999, maxX = -99999, maxY = -99999;
    initContentRectInWorldEdge(&minX, &minY, &maxX, &maxY);
    engine::Vector<Node*> children = getChildren();
    for (Node* child : children) {
        KivBase* base = convertToKivBase(child);
        if (!base) continue;
        Rect r = base->getContentRectInWorld();
        minX = std::min(minX, r.getMinX());
        minY = std::min(minY, r.getMinY());
        maxX = std::max(maxX, r.getMaxX());
        maxY = std::max(maxY, r.getMaxY());
    }
    // An untouched minX means that no framework child was found and initContentRectInWorldEdge set
    // no edge; the layer's own rectangle stands in. Otherwise children spanning x 10 to 50 and 30
    // to 120 give x 10 and width 110.
    if (minX == 99999) return getSelfRectInWorld();
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// The union is formed in world space and then brought back through the inverse transform.
Rect KivLayer::getContentRectInNode() { return getWorldToNodeAffineTransform().apply(getContentRectInWorld()); }

engine::Size KivLayer::getContentScaleSize() { return getContentRectInWorld().size; }

// ---------------------------------------------------------------- clipping and drawing

void KivLayer::setClipArea(const Rect& rect, bool inParentSpace) {
    // Setting an area also switches clipping on; setClipEnabled turns it off and on later without
    // losing the rectangle.
    _clipEnabled = true;
    _clipRect = rect;
    _clipInParentSpace = inParentSpace;
}

void KivLayer::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) {
    // A visit without a renderer (no GL context) only walks the tree.
    bool clip = _clipEnabled && renderer;
    if (clip) {
        // Both commands use the layer's own global z order, so they enclose drawing queued at that
        // order between them.
        _beforeVisitCommand.init(_globalZOrder);
        renderer->addCommand(&_beforeVisitCommand);
    }
    if (_protectedNode) visitProtectedNode(renderer, parentTransform, parentFlags);
    else engine::Layer::visit(renderer, parentTransform, parentFlags);
    // Tests the value taken at the start, so the two commands stay paired even if clipping is
    // switched while the children are visited.
    if (clip) {
        _afterVisitCommand.init(_globalZOrder);
        renderer->addCommand(&_afterVisitCommand);
    }
}

void KivLayer::onBeforeVisitScissor() {
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    glGetIntegerv(GL_VIEWPORT, _savedViewport);
    // An enabled scissor test here means that an enclosing clip is in force; its box is needed
    // both for the intersection and for restoring it afterwards.
    _outerScissorActive = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    if (_outerScissorActive) {
        GLint box[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_SCISSOR_BOX, box);
        _outerScissorBox = Rect(static_cast<float>(box[0]), static_cast<float>(box[1]), static_cast<float>(box[2]),
                                static_cast<float>(box[3]));
    }
    glEnable(GL_SCISSOR_TEST);
    if (!view) return;

    Rect viewport = view->getViewPortRect();
    float scaleX = view->getScaleX();
    float scaleY = view->getScaleY();

    // Capturing reuses _screenClipRect, which is in window pixels: the viewport origin is taken
    // off and, unless the capture has the frame's size, the view scale is divided out. With origin
    // (0, 40) and scale 2, (20, 80, 200, 100) becomes (10, 20, 100, 50) before the offset is
    // added.
    if (KivUtils::s_isCaptureScreen) {
        // Off-screen capture: the area of the last normal frame, moved by the capture offset.
        Rect r = _screenClipRect;
        r.origin.x -= viewport.origin.x;
        r.origin.y -= viewport.origin.y;
        if (!KivUtils::s_isCaptureScreenFrameSize) {
            r.origin.x /= scaleX;
            r.size.width /= scaleX;
            r.origin.y /= scaleY;
            r.size.height /= scaleY;
        }
        r.origin.x += KivUtils::s_isCaptureScreenOffset.x;
        r.origin.y += KivUtils::s_isCaptureScreenOffset.y;
        glScissor(static_cast<GLint>(r.origin.x), static_cast<GLint>(r.origin.y), static_cast<GLsizei>(r.size.width),
                  static_cast<GLsizei>(r.size.height));
        return;
    }

    engine::AffineTransform toWorld = getNodeToWorldAffineTransform();
    if (_clipInParentSpace) toWorld = _parent ? _parent->getNodeToWorldAffineTransform() : engine::AffineTransform();
    Rect world = toWorld.apply(_clipRect);
    // World units become window pixels: with viewport origin (0, 40) and scale 2, a world
    // rectangle (10, 20, 100, 50) becomes (20, 80, 200, 100).
    Rect screen(viewport.origin.x + scaleX * world.origin.x, viewport.origin.y + scaleY * world.origin.y,
                world.size.width * scaleX, world.size.height * scaleY);
    _screenClipRect = screen;

    if (!_outerScissorActive) {
        glScissor(static_cast<GLint>(screen.origin.x), static_cast<GLint>(screen.origin.y),
                  static_cast<GLsizei>(screen.size.width), static_cast<GLsizei>(screen.size.height));
        return;
    }
    // A nested clip may only narrow the outer one, because glScissor replaces the box instead of
    // intersecting it. A span of 20 to 220 inside an outer span of 100 to 300 leaves 100 to 220, a
    // width of 120.
    float minX = std::max(screen.getMinX(), _outerScissorBox.getMinX());
    float maxX = std::min(screen.getMaxX(), _outerScissorBox.getMaxX());
    float minY = std::max(screen.getMinY(), _outerScissorBox.getMinY());
    float maxY = std::min(screen.getMaxY(), _outerScissorBox.getMaxY());
    if (minX < maxX && minY < maxY) {
        _screenClipRect = Rect(minX, minY, maxX - minX, maxY - minY);
        glScissor(static_cast<GLint>(minX), static_cast<GLint>(minY), static_cast<GLsizei>(maxX - minX),
                  static_cast<GLsizei>(maxY - minY));
    } else {
        // No overlap: an empty box hides the whole subtree, and the stored zero rectangle carries
        // that result into a capture.
        _screenClipRect = Rect::ZERO;
        glScissor(0, 0, 0, 0);
    }
}

void KivLayer::onAfterVisitScissor() {
    // The viewport in force when the layer began drawing: the view's in a
    // normal frame, a render target's while drawing off screen.
    glViewport(_savedViewport[0], _savedViewport[1], _savedViewport[2], _savedViewport[3]);
    // Under an outer clip the test stays enabled and only the box goes back; disabling it would
    // let the outer layer's remaining children draw unclipped.
    if (_outerScissorActive) {
        glScissor(static_cast<GLint>(_outerScissorBox.origin.x), static_cast<GLint>(_outerScissorBox.origin.y),
                  static_cast<GLsizei>(_outerScissorBox.size.width), static_cast<GLsizei>(_outerScissorBox.size.height));
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

// ---------------------------------------------------------------- cloning

KivBase* KivLayer::clone(bool withTouchSettings, bool clonePlainChildren) {
    KivLayer* copy = KivLayer::create();
    if (!copy) return nullptr;
    copy->setContentSize(getContentSize());
    copy->setIgnoreAnchorPointForPosition(isIgnoreAnchorPointForPosition());
    KivBase::copyProperties(this, copy, withTouchSettings);
    // Protected children hang under their own parent node, so they are cloned in a separate pass
    // from the ordinary ones.
    if (_protectedNode)
        KivBase::cloneSubNodes(_protectedNode, copy->getProtectedNode(), withTouchSettings, clonePlainChildren);
    KivBase::cloneSubNodes(this, copy, withTouchSettings, clonePlainChildren);
    return copy;
}
