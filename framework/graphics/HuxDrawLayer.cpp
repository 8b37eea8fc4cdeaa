/*
 * Turns finger strokes into colouring of named picture parts by drawing offscreen in two passes. A
 * touch paints a hidden canvas; while `_drawing` is set, every visit merges that canvas with masks
 * or fill pictures into one layer-sized composite, then copies the composite into the render of
 * each part in `_currentNames`. Parts, stores, masks, fill pictures and flags sit in maps that
 * share the part name as key. A part has to be added before strokes or pictures can reach it, and
 * a stroke runs begin, move, end, because only the end saves the result and empties the canvas.
 */
#include "framework/graphics/HuxDrawLayer.h"

#include "engine/2d/RenderTexture.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/math/BlendFunc.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "framework/bridge/KivUtils.h"
#include "framework/graphics/HuxEraserLayer.h"
#include "framework/graphics/HuxPen.h"
#include "framework/graphics/KivCanvas.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivSprite.h"
#include "framework/nodes/KivTouchEvent.h"

using engine::BlendFunc;
using engine::Node;
using engine::RenderTexture;
using engine::Size;
using engine::Vec2;

namespace {
// Loaded by init for the first pen and again each time changeMode switches to erasing.
constexpr const char* kBrushFile = "pen/solid_brush.png";
constexpr int kZProtect = 10;
constexpr int kZPart = 20;
constexpr int kZCommon = 30;
constexpr int kZEraser = 1000;

// Keeps the picture only where the stroke (or mask) is.
const BlendFunc kKeepWhereSource{BlendFunc::ZERO, BlendFunc::SRC_ALPHA};
// The stroke clipped to the alpha already in the target.
const BlendFunc kClipToTarget{BlendFunc::DST_ALPHA, BlendFunc::ZERO};
// Overwrites the target with the source, transparent pixels included, so nothing drawn earlier
// under the quad remains.
const BlendFunc kCopy{BlendFunc::ONE, BlendFunc::ZERO};
// Removes the target under the stroke.
const BlendFunc kRemove{BlendFunc::ZERO, BlendFunc::ONE_MINUS_SRC_ALPHA};

// Runs the queued draw commands at once, so that a render texture holds its pixels before the
// caller goes on. While the renderer is already running its queue the call does nothing, which
// avoids entering it a second time.
void renderNow() {
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    if (renderer && !renderer->isRendering()) renderer->render();
}

// Uses find, not operator[], so asking for an unknown part does not add an empty entry that later
// loops would meet.
template <class T>
T* lookUp(const std::map<std::string, T*>& map, const std::string& name) {
    auto it = map.find(name);
    return it == map.end() ? nullptr : it->second;
}
}  // namespace

// A new layer starts with one reference, so release destroys it when init fails. On success that
// reference goes to the autorelease pool, and the layer lives on only if a parent or the caller
// holds it.
HuxDrawLayer* HuxDrawLayer::create(Node* templ) {
    auto* layer = new HuxDrawLayer();
    if (!layer->init(templ)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

HuxDrawLayer::~HuxDrawLayer() {
    // The fill pictures are the one map whose entries were retained by hand, so they alone are
    // released here. The other maps hold children, which belong to the node tree.
    for (auto& entry : _fillSprites) engine::safeRelease(entry.second);
    _fillSprites.clear();
    _cateRenders.clear();
    _storeRenders.clear();
    _masks.clear();
    _directFlags.clear();
}

bool HuxDrawLayer::init(Node* templ) {
    KivBase* base = convertToKivBase(templ);
    if (!base) {
        KIVLOG("%s: %s", "HuxDrawLayer::init", templ ? "the template is not a framework node" : "no template");
        return false;
    }
    if (!KivLayer::init()) return false;
    setIgnoreAnchorPointForPosition(templ->isIgnoreAnchorPointForPosition());
    KivBase::copyProperties(base, this, false);
    const Size size = templ->getContentSize();
    setContentSize(size);

    _canvas = KivCanvas::create(size.width, size.height);
    if (!_canvas) {
        KIVLOG("%s: %s %f %f", "HuxDrawLayer::init", "no canvas of size", size.width, size.height);
        return false;
    }
    _canvas->setAnchorPoint(Vec2(0.5f, 0.5f));
    _canvas->setIgnoreAnchorPointForPosition(false);
    _canvas->setPosition(Vec2(size.width / 2, size.height / 2));
    // The canvas does not take touches by itself: strokes reach it only through drawTouchAble,
    // drawTouchMove and drawTouchEnd.
    _canvas->setTouchDrawEnabled(false, false, false, false);
    // Hidden from the normal scene drawing; visitNode shows it just for the moment it is drawn
    // into a render target.
    _canvas->setVisible(false);
    addChild(_canvas);
    if (HuxPen* pen = HuxPen::create(kBrushFile)) _canvas->setPen(pen);
    else KIVLOG("%s: %s %s", "HuxDrawLayer::init", "no brush", kBrushFile);
    if (RenderTexture* render = _canvas->getRender())
        if (render->getTexture()) render->getTexture()->setAntiAliasTexParameters();

    // As large as the layer and centred in it, so positions in the layer's space also serve as
    // positions inside this render. compositeStroke relies on that when it visits masks and fill
    // pictures at their own positions.
    _commonRender = createRender(size, Vec2(size.width / 2, size.height / 2), kZCommon);
    if (!_commonRender) return false;
    _commonRender->setVisible(false);

    // Joining the parent comes last, so an init that fails leaves the scene as it was.
    if (Node* parent = templ->getParent()) parent->addChild(this, templ->getLocalZOrder());
    return true;
}

// Returns null and adds no child when the texture cannot be made. Fractions of the size are cut
// for the texture but kept in the content size: 100.7 wide gives 100 pixels. The zero anchor puts
// the node's origin on `position`, and the picture is centred on that origin.
RenderTexture* HuxDrawLayer::createRender(const Size& size, const Vec2& position, int z) {
    RenderTexture* render = RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height),
                                                  engine::Texture2D::PixelFormat::RGBA8888, 0);
    if (!render) {
        KIVLOG("%s: %s %f %f", "HuxDrawLayer::createRender", "no render of size", size.width, size.height);
        return nullptr;
    }
    render->setContentSize(size);
    render->setAnchorPoint(Vec2::ZERO);
    render->setIgnoreAnchorPointForPosition(false);
    render->setPosition(position);
    if (render->getTexture()) render->getTexture()->setAntiAliasTexParameters();
    addChild(render, z);
    return render;
}

void HuxDrawLayer::removeChildNode(Node* node) {
    // The parent test lets null, or a node that has moved elsewhere, pass without effect. The node
    // may be destroyed by the removal, so its pointer must be out of use or guarded by then.
    if (node && node->getParent() == this) removeChild(node, true);
}

// ---------------------------------------------------------------- pens and modes

void HuxDrawLayer::setPen(const std::string& file, float size, float step) {
    HuxPen* pen = HuxPen::create(file);
    if (!pen) {
        KIVLOG("%s: %s %s", "HuxDrawLayer::setPen", "no brush", file.c_str());
    } else {
        pen->setPenSize(size);
        // The step loses its fraction: 2.9 becomes 2.
        pen->setDrawStep(static_cast<int>(step));
        _canvas->setPen(pen);
    }
    // Paint mode is set even if the brush could not be loaded; the canvas then keeps its previous
    // pen and size.
    _eDrawMode = DRAW_MODE_PAINT;
}

void HuxDrawLayer::changeMode(int mode, float size) {
    if (KivPen* pen = _canvas->getPen()) pen->setPenSize(size);
    if (mode == DRAW_MODE_ERASE) setPen(kBrushFile, size, 1);
    // Has to come after setPen, which sets paint mode itself. The value is not checked: with a
    // mode outside 0 to 2, compositeStroke changes nothing.
    _eDrawMode = mode;
}

// ---------------------------------------------------------------- parts

RenderTexture* HuxDrawLayer::addCateRender(const std::string& name, const Size& size, const Vec2& centre, float scale,
                                           Node* mask, bool direct) {
    // Adding a name again replaces its render, so pointers to the earlier one must not be kept by
    // callers.
    auto old = _cateRenders.find(name);
    if (old != _cateRenders.end()) {
        removeChildNode(old->second);
        _cateRenders.erase(old);
    }
    _directFlags[name] = direct;

    RenderTexture* render = createRender(size, centre, kZPart);
    if (!render) return nullptr;
    render->setScale(scale);
    _cateRenders[name] = render;

    // A direct part keeps its colouring in the part render; an earlier store is stale.
    auto oldStore = _storeRenders.find(name);
    if (oldStore != _storeRenders.end()) {
        removeChildNode(oldStore->second);
        _storeRenders.erase(oldStore);
    }
    if (!direct) {
        // The store's position is the middle of the part's own pixel space, not a place in the
        // layer. For a part of 200 by 100 it is (100, 50), where compositeStroke draws it back
        // into the part render.
        if (RenderTexture* store = createRender(size, Vec2(size.width / 2, size.height / 2), kZPart)) {
            store->setScale(scale);
            store->setVisible(false);
            _storeRenders[name] = store;
        }
    }

    // The layer hides and owns a clone, so the caller's mask node is left alone. With no mask
    // given, or one that cannot be cloned, a mask stored earlier under this name stays in force.
    if (mask) {
        KivBase* maskBase = convertToKivBase(mask);
        KivBase* copy = maskBase ? maskBase->clone(false, false) : nullptr;
        if (!copy) {
            KIVLOG("%s: %s %s", "HuxDrawLayer::addCateRender", "mask cannot be cloned for", name.c_str());
        } else {
            auto oldMask = _masks.find(name);
            if (oldMask != _masks.end()) {
                removeChildNode(oldMask->second);
                _masks.erase(oldMask);
            }
            Node* node = copy->nodeInstance();
            addChild(node);
            node->setVisible(false);
            _masks[name] = node;
        }
    }
    return render;
}

RenderTexture* HuxDrawLayer::addRender(const std::string& name, Node* sprite, Node* mask, bool direct) {
    // The sprite's position is taken as the part's centre in this layer's space, so the sprite
    // should be anchored at its middle and use the same coordinates.
    if (sprite) return addCateRender(name, sprite->getContentSize(), sprite->getPosition(), sprite->getScale(), mask,
                                     direct);
    const Size size = getContentSize();
    return addCateRender(name, size, Vec2(size.width / 2, size.height / 2), 1.0f, mask, direct);
}

// The slot name becomes the part name, to be used in all later calls. Without a skeleton or a
// region in the slot, no part is added.
RenderTexture* HuxDrawLayer::addRenderFromSkeleton(KivSkeletonAnimation* skeleton, const std::string& slot, Node* mask,
                                                   bool direct) {
    if (!skeleton) {
        KIVLOG("%s: %s", "HuxDrawLayer::addRenderFromSkeleton", "no skeleton");
        return nullptr;
    }
    Vec2 anchor, position;
    Size size;
    float rotation = 0;
    if (!skeleton->getSlotInfo(slot.c_str(), anchor, position, size, rotation)) {
        KIVLOG("%s: %s %s", "HuxDrawLayer::addRenderFromSkeleton", "no region in slot", slot.c_str());
        return nullptr;
    }
    Vec2 centre = convertToNodeSpace(skeleton->getSlotWorldPosition(slot.c_str()));
    // Moves from the anchor to the middle of the region. With anchor x 0.25 and width 200, the
    // centre shifts by 0.25 × 200 = 50 to the right; an anchor of 0.5 shifts nothing.
    centre.x += (0.5f - anchor.x) * size.width;
    centre.y += (0.5f - anchor.y) * size.height;
    const float scale = KivUtils::getNodeToWorldScale(skeleton).x;
    RenderTexture* render = addCateRender(slot, size, centre, scale, mask, direct);
    if (!render) return nullptr;
    skeleton->setSlotTexture(slot.c_str(), render->getTexture(), true);
    // The slot already shows this texture, so the render node itself stays hidden or the colouring
    // would appear twice.
    render->setVisible(false);
    return render;
}

void HuxDrawLayer::changeRenderAndMask(const std::string& name, const Vec2& centre, const Size& size, Node* mask,
                                       bool keepContent) {
    auto it = _cateRenders.find(name);
    if (it == _cateRenders.end() || !it->second) {
        KIVLOG("%s: %s %s", "HuxDrawLayer::changeRenderAndMask", "no part", name.c_str());
        return;
    }
    RenderTexture* old = it->second;
    // Keeps the old render alive to the end of the method, since its picture may still have to be
    // drawn into the new one.
    engine::RefGuard keep(old);
    const float oldScale = old->getScale();
    // With the entry gone, addCateRender does not find the old render and leaves it among the
    // children. It is removed at the end, also when no new render could be made.
    _cateRenders.erase(it);
    const bool direct = _directFlags[name];
    RenderTexture* render = addCateRender(name, size, centre, oldScale, mask, direct);
    if (render && keepContent) {
        const Vec2 middle(size.width / 2, size.height / 2);
        render->beginWithClear(0, 0, 0, 0);
        // Old and new pictures are laid middle on middle at scale 1. A larger new size leaves an
        // empty border, a smaller one crops the edges.
        visitNode(old, middle, 1.0f);
        auto* maskSprite = dynamic_cast<KivSprite*>(getCateMask(name));
        BlendFunc saved;
        if (maskSprite) {
            saved = maskSprite->getBlendFunc();
            maskSprite->setBlendFunc(kKeepWhereSource);
            visitNode(maskSprite, middle, maskSprite->getScale());
        }
        render->end();
        renderNow();
        // Put back only after the flush, when the commands that use the temporary blend have been
        // run. Without a mask sprite the old colouring is kept unclipped.
        if (maskSprite) maskSprite->setBlendFunc(saved);
        // The kept colouring is the part's saved state from now on.
        copyCateRenderToTmp(name);
    }
    removeChildNode(old);
}

void HuxDrawLayer::changeRenderFile(const std::string& name, const std::string& file) {
    // Set before the checks, so picture mode is on even if the file is unchanged, the part is
    // unknown or the picture fails to load.
    _eDrawMode = DRAW_MODE_PICTURE;
    KivSprite* existing = lookUp(_fillSprites, name);
    if (existing && KivUtils::equals(existing->getSpriteFileName(), file.c_str())) return;
    RenderTexture* render = lookUp(_cateRenders, name);
    if (!render) {
        KIVLOG("%s: %s %s", "HuxDrawLayer::changeRenderFile", "no part", name.c_str());
        return;
    }
    KivSprite* sprite = KivSprite::create(file, true);
    if (!sprite) {
        KIVLOG("%s: %s %s", "HuxDrawLayer::changeRenderFile", "no picture", file.c_str());
        return;
    }
    // The picture is never added to the scene, so this reference is what keeps it alive. It is
    // dropped when another file replaces the picture or the layer is destroyed.
    sprite->retain();
    sprite->setPosition(render->getPosition());
    // The previous picture is given up only once the new one exists; a failed load leaves it in
    // use.
    engine::safeRelease(existing);
    _fillSprites[name] = sprite;
    engine::Director::getInstance()->purgeCachedData();
}

// Clears the part, draws `node` at its own position and then multiplies the result by the mask's
// alpha. A null node leaves the part empty, while a part without a mask sprite is not touched. The
// result goes into the part render alone; copyCateRenderToTmp is what carries it into the store.
void HuxDrawLayer::replaceRenderContent(const std::string& name, Node* node) {
    RenderTexture* render = lookUp(_cateRenders, name);
    if (!render) return;
    auto* maskSprite = dynamic_cast<KivSprite*>(getCateMask(name));
    if (!maskSprite) {
        KIVLOG("%s: %s %s", "HuxDrawLayer::replaceRenderContent", "no mask sprite for", name.c_str());
        return;
    }
    const BlendFunc saved = maskSprite->getBlendFunc();
    maskSprite->setBlendFunc(kKeepWhereSource);
    render->beginWithClear(0, 0, 0, 0);
    if (node) node->visit();
    visitNode(maskSprite, maskSprite->getPosition(), maskSprite->getScale());
    render->end();
    renderNow();
    maskSprite->setBlendFunc(saved);
}

void HuxDrawLayer::replaceCanvasContent(Node* node) {
    _canvas->beginDrawWithClear(0, 0, 0, 0);
    if (node) node->visit();
    _canvas->endDraw();
    renderNow();
}

void HuxDrawLayer::drawFullRenderContent(const std::vector<std::string>& names, const std::vector<std::string>& files) {
    if (names.size() != files.size()) {
        KIVLOG("%s: %s %d %d", "HuxDrawLayer::drawFullRenderContent", "lists differ in length",
               static_cast<int>(names.size()), static_cast<int>(files.size()));
        return;
    }
    _eDrawMode = DRAW_MODE_PICTURE;
    _currentNames = names;
    // Makes the single visit below run compositeStroke, as if a stroke were in progress on all the
    // named parts.
    _drawing = true;
    for (size_t i = 0; i < names.size(); ++i) changeRenderFile(names[i], files[i]);
    // An opaque canvas reveals every picture whole.
    _canvas->clear(1, 0, 0, 1);
    visitOnce();
    _canvas->clear(0, 0, 0, 0);
    for (const std::string& name : names) copyCateRenderToTmp(name);
    _drawing = false;
}

void HuxDrawLayer::protectRender(const std::string&) {
    if (!_protectRender) {
        const Size size = getContentSize();
        _protectRender = createRender(size, Vec2(size.width / 2, size.height / 2), kZProtect);
        if (!_protectRender) return;
    }
    // Opened without clearing, so each call adds to what earlier calls have protected.
    _protectRender->begin();
    for (auto& entry : _cateRenders)
        if (entry.second) entry.second->visit();
    _protectRender->end();
    // The copy is flushed before the parts are cleared, so that it is made from their full
    // contents.
    renderNow();
    for (auto& entry : _cateRenders)
        if (entry.second) entry.second->clear(0, 0, 0, 0);
    renderNow();
}

bool HuxDrawLayer::isPointInRender(const Vec2& point, const std::string& name) {
    RenderTexture* render = lookUp(_cateRenders, name);
    if (!render) return false;
    // The picture is centred on the render's origin.
    const Size size = render->getContentSize();
    // The conversion undoes the part's scale, so the unscaled size is the right one to test. For a
    // part 200 wide at scale 0.5 in an unscaled layer, a point 60 from the centre becomes 120 and
    // falls outside the limit of 100.
    const Vec2 local = render->convertToNodeSpace(point);
    return engine::Rect(-size.width / 2, -size.height / 2, size.width, size.height).containsPoint(local);
}

// Reaches the parts only while `_drawing` is set, because visit composites under that flag alone.
// The canvas is emptied afterwards, so the stroke painted so far is gone from it.
void HuxDrawLayer::showFullContent() {
    _canvas->clear(1, 0, 0, 1);
    visitOnce();
    _canvas->clear(0, 0, 0, 0);
}

Vec2 HuxDrawLayer::getPostionOfCommonRenderInCateRender(RenderTexture* render) {
    if (!render) return Vec2::ZERO;
    const Size size = render->getContentSize();
    // The canvas centre is measured from the part's centre, then from its lower-left corner. With
    // the layer's middle at (400, 300) and a 200 by 100 part centred on (500, 350), the result is
    // (400 − 500 + 100, 300 − 350 + 50) = (0, 0): the middle of the layer is that part's corner.
    return _commonRender->getPosition() - render->getPosition() + Vec2(size.width / 2, size.height / 2);
}

// Call it between begin and end of the target. Position, both scales and visibility are put back
// afterwards, so hidden canvases, masks and stores can be drawn without changing how they stand in
// the scene. The scales are saved separately because setScale with one value overwrites both.
void HuxDrawLayer::visitNode(Node* node, const Vec2& position, float scale) {
    if (!node) return;
    const Vec2 savedPosition = node->getPosition();
    const float savedScaleX = node->getScaleX();
    const float savedScaleY = node->getScaleY();
    const bool savedVisible = node->isVisible();
    node->setPosition(position);
    node->setScale(scale);
    node->setVisible(true);
    node->visit();
    node->setPosition(savedPosition);
    node->setScale(savedScaleX, savedScaleY);
    node->setVisible(savedVisible);
}

RenderTexture* HuxDrawLayer::getCateRender(const std::string& name) const { return lookUp(_cateRenders, name); }
RenderTexture* HuxDrawLayer::getStoreRender(const std::string& name) const { return lookUp(_storeRenders, name); }
Node* HuxDrawLayer::getCateMask(const std::string& name) const { return lookUp(_masks, name); }
KivSprite* HuxDrawLayer::getFillSprite(const std::string& name) const { return lookUp(_fillSprites, name); }

// ---------------------------------------------------------------- strokes

void HuxDrawLayer::drawTouchAble(KivTouchEvent* event, const std::vector<std::string>& names, const Vec2& offset) {
    if (!event || !event->touch) return;
    _currentNames = names;
    _canvas->setTouchDrawOffset(offset, true);
    _canvas->doTouchBegan(event->touch);
    // From here each visit composites the canvas into the named parts, until drawTouchEnd clears
    // the flag. Names without a render are skipped there.
    _drawing = true;
    // The measuring layer exists only after isDrawFinish has made it; touches before that are not
    // passed to it.
    if (_eraserLayer) _eraserLayer->eraseTouchBegin(event, offset);
}

void HuxDrawLayer::drawTouchAble(KivTouchEvent* event, const std::string& name, const Vec2& offset) {
    drawTouchAble(event, std::vector<std::string>{name}, offset);
}

void HuxDrawLayer::drawTouchMove(KivTouchEvent* event) {
    if (!event || !event->touch) return;
    _canvas->doTouchMoved(event->touch);
    if (_eraserLayer) _eraserLayer->eraseTouchMove(event);
}

void HuxDrawLayer::drawTouchEnd(KivTouchEvent* event) {
    if (!event || !event->touch) return;
    _canvas->doTouchEnded(event->touch);
    if (_eraserLayer) _eraserLayer->eraseTouchEnd(event);
    _drawing = false;
    // Makes the stroke part of the saved colouring. compositeStroke rebuilds stored parts from
    // that colouring, so an unsaved stroke would vanish with the next one.
    for (const std::string& name : _currentNames) copyCateRenderToTmp(name);
    // The next stroke must start on an empty canvas, or this one would be composited again with
    // it.
    _canvas->clear(0, 0, 0, 0);
    renderNow();
}

void HuxDrawLayer::eraseCurrentRenders() {
    engine::Sprite* canvasSprite = _canvas->getCanvasSprite();
    if (!canvasSprite) return;
    for (const std::string& name : _currentNames) {
        RenderTexture* render = lookUp(_cateRenders, name);
        if (!render) continue;
        // Scales the part by one minus the canvas alpha: fully painted spots become empty,
        // untouched ones stay. The blend is not put back, since every use of the canvas sprite in
        // this class sets its own first.
        canvasSprite->setBlendFunc(kRemove);
        render->begin();
        visitNode(_canvas, getPostionOfCommonRenderInCateRender(render), 1.0f);
        render->end();
        renderNow();
    }
}

void HuxDrawLayer::copyCateRenderToTmp(const std::string& name) {
    RenderTexture* render = lookUp(_cateRenders, name);
    RenderTexture* store = lookUp(_storeRenders, name);
    // A direct part has no store, so for it this does nothing.
    if (!render || !store) return;
    const Size size = render->getContentSize();
    store->beginWithClear(0, 0, 0, 0);
    // Draws the render's inner sprite, not the render node, at scale 1 in the middle, which copies
    // the picture without the part's place or scale in the layer.
    visitNode(render->getSprite(), Vec2(size.width / 2, size.height / 2), 1.0f);
    store->end();
    renderNow();
}

// The measuring layer is made on the first call that finds a fill picture and is then kept, so a
// later `cellSize` has no effect. If it cannot be made the answer is false and the next call tries
// again.
bool HuxDrawLayer::isDrawFinish(const Size& cellSize, float ratio, float seconds) {
    if (!_eraserLayer) {
        if (_fillSprites.empty()) return false;
        // The answer comes from the last picture in name order; only its layer is made.
        KivSprite* fill = _fillSprites.rbegin()->second;
        KivSprite* picture = fill ? KivSprite::create(fill->getSpriteFileName(), true) : nullptr;
        HuxEraserLayer* eraser = picture ? HuxEraserLayer::create(picture, cellSize) : nullptr;
        if (!eraser) {
            KIVLOG("%s: %s", "HuxDrawLayer::isDrawFinish", "no measuring layer");
            return false;
        }
        const Size size = getContentSize();
        eraser->setPosition(Vec2(size.width / 2, size.height / 2));
        addChild(eraser, kZEraser);
        eraser->setVisible(false);
        _eraserLayer = eraser;
    }
    // The interval is passed in whole milliseconds: 0.5 seconds becomes 500.
    return _eraserLayer->isEraseFinish(static_cast<int64_t>(seconds * 1000), ratio);
}

// ---------------------------------------------------------------- per-frame compositing

void HuxDrawLayer::visitOnce() {
    engine::Director* director = engine::Director::getInstance();
    visit(director->getRenderer(), director->getMatrix(engine::MatrixStack::MODELVIEW), 0);
}

void HuxDrawLayer::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) {
    KivLayer::visit(renderer, parentTransform, parentFlags);
    // Tested here, outside the base visit, so a stroke is composited whatever the base class does
    // with its own drawing.
    if (_drawing && renderer) compositeStroke();
}

// The first pass builds the visible stroke of all current parts in layer space; the second lays it
// into each part's render. Erasing needs no composite and works on the parts directly.
void HuxDrawLayer::compositeStroke() {
    if (_eDrawMode == DRAW_MODE_ERASE) {
        eraseCurrentRenders();
        return;
    }
    if (_eDrawMode != DRAW_MODE_PAINT && _eDrawMode != DRAW_MODE_PICTURE) return;
    engine::Sprite* canvasSprite = _canvas->getCanvasSprite();
    if (!canvasSprite || !_commonRender) return;

    // Started empty each time, because the canvas holds the whole stroke since the touch began,
    // not just its newest piece.
    _commonRender->beginWithClear(0, 0, 0, 0);
    for (const std::string& name : _currentNames) {
        if (_eDrawMode == DRAW_MODE_PICTURE) {
            KivSprite* fill = lookUp(_fillSprites, name);
            if (!fill) continue;
            visitNode(fill, fill->getPosition(), fill->getScale());
            // Only the canvas alpha counts here, its colour is dropped: a picture value of 0.8
            // under canvas alpha 0.25 becomes 0.2, and unpainted places become 0.
            canvasSprite->setBlendFunc(kKeepWhereSource);
        } else if (Node* mask = lookUp(_masks, name)) {
            visitNode(mask, mask->getPosition(), mask->getScale());
            // The mask is drawn first to supply the alpha: paint of 0.6 over mask alpha 0.5 gives
            // 0.3, and the mask's own colour disappears.
            canvasSprite->setBlendFunc(kClipToTarget);
        } else {
            canvasSprite->setBlendFunc(kCopy);
        }
        visitNode(_canvas, _canvas->getPosition(), _canvas->getScale());
    }
    _commonRender->end();
    renderNow();

    for (const std::string& name : _currentNames) {
        RenderTexture* render = lookUp(_cateRenders, name);
        if (!render) continue;
        const Vec2 at = getPostionOfCommonRenderInCateRender(render);
        auto direct = _directFlags.find(name);
        if (direct != _directFlags.end() && direct->second) {
            render->begin();
            // A direct part still holds the previous frame's stroke. Taking out the painted area
            // first lets an opaque stroke replace what was there instead of blending over it.
            canvasSprite->setBlendFunc(kRemove);
            visitNode(_canvas, at, _canvas->getScale());
        } else {
            // Rebuilt every frame from the saved colouring plus the current stroke, so
            // semi-transparent paint does not grow denser with each frame. Without a store only
            // the current stroke is shown.
            render->beginWithClear(0, 0, 0, 0);
            if (RenderTexture* store = lookUp(_storeRenders, name)) visitNode(store, store->getPosition(), store->getScale());
        }
        // The whole layer-sized composite is drawn, shifted so that the part's area lands on its
        // render; the render's edges crop the rest.
        visitNode(_commonRender, at, _commonRender->getScale());
        render->end();
        renderNow();
    }
}
