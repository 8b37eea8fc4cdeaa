/*
 * Holds stickers, sprites or skeleton animations, that can be added, dragged, thrown away, copied
 * to another layer and saved to a file. A layer made from an area accepts points by the opaque
 * pixels of a snapshot of that area; one made from a size accepts its whole rectangle; a callback,
 * if set, replaces either test when a random place is sought or a sticker is dropped. Each sticker
 * is both a child of decoContainer and an entry in its category's list. A thrown sticker leaves
 * the list at once but is still a child, marked as selected, while it flies, so code that walks
 * the container has to check that mark. One sticker at a time is picked, from touch began to touch
 * ended.
 */
#include "toolkit/DecorationLayer.h"

#include <cstdio>
#include <cstdlib>

#include "app/Common.h"
#include "engine/2d/RenderTexture.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/core/Director.h"
#include "engine/math/Geometry.h"
#include "engine/math/Rect.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/renderer/Renderer.h"
#include "framework/bridge/KivUtils.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivBase.h"
#include "framework/nodes/KivSprite.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxTipHelper.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/SceneLog.h"

using engine::Node;
using engine::Size;
using engine::Vec2;

namespace {

const SceneLog logFailure("DecorationLayer", engine::LOG_DEBUG);

// The length is compared first because the subtraction is unsigned and would wrap for a text
// shorter than the suffix. Case counts: "a.PNG" does not end with ".png".
bool endsWith(const std::string& text, const char* suffix) {
    const std::string s(suffix);
    return text.size() >= s.size() && text.compare(text.size() - s.size(), s.size(), s) == 0;
}

// Text that is not a number reads as 0.
float decimalOf(const std::string& text) { return static_cast<float>(std::atof(text.c_str())); }

}  // namespace

// ---------------------------------------------------------------- creation

DecorationLayer::DecorationLayer() { _maxDecorations[DEFAULT_CATEGORY] = DEFAULT_MAX; }

DecorationLayer::~DecorationLayer() {
    // The snapshot came from newImage and belongs to this layer, so it is released here and
    // whenever a new one replaces it.
    if (_areaImage) _areaImage->release();
    _areaImage = nullptr;
    addDecorationEnableCallback = nullptr;
    _decorations.clear();
}

// Area form. init() already adds the layer to the area's parent, so the caller must not add it
// again. A failed init gives null.
DecorationLayer* DecorationLayer::create(Node* area, bool rotateAble, bool zoomAble) {
    auto* layer = new DecorationLayer();
    if (!layer->init(area, rotateAble, zoomAble)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Size form. The layer has no parent yet: the caller has to add or retain it before the
// autorelease pool lets go.
DecorationLayer* DecorationLayer::create(const Size& size, bool rotateAble, bool zoomAble) {
    auto* layer = new DecorationLayer();
    if (!layer->init(size, rotateAble, zoomAble)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// The area must already have a parent, because the layer becomes its sibling.
bool DecorationLayer::init(Node* area, bool rotateAble, bool zoomAble) {
    if (!KivLayer::init()) return false;
    if (!area || !area->getParent()) {
        logFailure("DecorationLayer::init", area ? "the area has no parent" : "no area");
        return false;
    }
    _sizeForm = false;
    _rotateAble = rotateAble;
    _zoomAble = zoomAble;
    setAddDecorationEnableArea(area);
    // Size, anchor and position are taken from the area so that a point in this layer's space is
    // also a point in the snapshot.
    setContentSize(area->getContentSize());
    setIgnoreAnchorPointForPosition(area->isIgnoreAnchorPointForPosition());
    setAnchorPoint(area->getAnchorPoint());
    setPosition(area->getPosition());
    // One above the area, so that the stickers are drawn over it.
    area->getParent()->addChild(this, area->getLocalZOrder() + 1);
    return initContainer();
}

// No snapshot is taken here. The anchor is the centre, so a position set by the caller names the
// middle of the layer.
bool DecorationLayer::init(const Size& size, bool rotateAble, bool zoomAble) {
    if (!KivLayer::init()) return false;
    _sizeForm = true;
    _rotateAble = rotateAble;
    _zoomAble = zoomAble;
    setContentSize(size);
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return initContainer();
}

// Stickers get a container of their own so that its child count and child list hold no other
// children of the layer, such as the finger tips.
bool DecorationLayer::initContainer() {
    decoContainer = KivLayer::create();
    if (!decoContainer) return false;
    decoContainer->setContentSize(getContentSize());
    addChild(decoContainer);
    return true;
}

// Draws the area off the screen and keeps the result as an image whose transparency later decides
// where stickers may lie. It can be called again for another area. The early returns leave the
// previous snapshot in place.
void DecorationLayer::setAddDecorationEnableArea(Node* area) {
    if (!area) {
        logFailure("setAddDecorationEnableArea", "no area");
        return;
    }
    const Size size = area->getContentSize();
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    // The sizes are cut to whole pixels, so an area 0.9 wide counts as 0 and gets no texture.
    engine::RenderTexture* render = width > 0 && height > 0 ? engine::RenderTexture::create(width, height) : nullptr;
    if (!render) {
        logFailure("setAddDecorationEnableArea", "no render texture for the area");
        return;
    }
    // The texture is never added to the scene, so this guard keeps it until its pixels have been
    // read.
    engine::RefGuard keep(render);
    render->setIgnoreAnchorPointForPosition(false);
    render->setAnchorPoint(Vec2(0.5f, 0.5f));
    render->setPosition(Vec2(size.width * 0.5f, size.height * 0.5f));
    render->setVisible(false);

    // The area is drawn by its own visit(), so it is moved for the moment to fill the texture and
    // put back afterwards. An area of 200 x 100 is centred on (100, 50), which brings its lower
    // left corner to (0, 0).
    const Vec2 position = area->getPosition();
    const bool ignoreAnchor = area->isIgnoreAnchorPointForPosition();
    const Vec2 anchor = area->getAnchorPoint();
    area->setIgnoreAnchorPointForPosition(false);
    area->setPosition(Vec2(size.width * 0.5f, size.height * 0.5f));
    area->setAnchorPoint(Vec2(0.5f, 0.5f));

    // Cleared to full transparency: pixels the area does not draw stay transparent and count as
    // outside.
    render->beginWithClear(0, 0, 0, 0);
    area->visit();
    render->end();
    // Drawing between begin and end is only queued. It has to run now, or newImage below would
    // read a texture without the area in it.
    if (engine::Renderer* renderer = engine::Director::getInstance()->getRenderer()) renderer->render();

    area->setPosition(position);
    area->setIgnoreAnchorPointForPosition(ignoreAnchor);
    area->setAnchorPoint(anchor);

    if (_areaImage) _areaImage->release();
    _areaImage = render->newImage(true);
    if (!_areaImage) logFailure("setAddDecorationEnableArea", "the snapshot cannot be read");
}

// ---------------------------------------------------------------- categories

std::string DecorationLayer::categoryOf(const char* category) { return category ? category : DEFAULT_CATEGORY; }

// An unknown category gets an empty list here, so callers need not check whether it exists.
engine::Vector<Node*>& DecorationLayer::listOf(const std::string& category) { return _decorations[category]; }

void DecorationLayer::setMaxDecorations(int max, const char* category) { _maxDecorations[categoryOf(category)] = max; }

// Only the default category starts with a limit. Another one reads as 0 until setMaxDecorations is
// called for it, and addDecoration then returns null.
int DecorationLayer::getMaxDecosCount(const char* category) { return _maxDecorations[categoryOf(category)]; }

// Null means all categories here, not the default one, and counts the container's children,
// including stickers still being thrown. A named category counts its list, which thrown stickers
// have already left.
int DecorationLayer::getDecorationsCount(const char* category) {
    if (!category) return static_cast<int>(decoContainer->getChildrenCount());
    return static_cast<int>(listOf(category).size());
}

// Returns a copy, so the caller may delete stickers while walking it.
engine::Vector<Node*> DecorationLayer::getDecorations(const char* category) {
    if (!category) return decoContainer->getChildren();
    return listOf(category);
}

// ---------------------------------------------------------------- placement

bool DecorationLayer::isTransparent(const Vec2& p) const { return HuxUtils::isPointTransparentInImage(p, _areaImage); }

// Size form: the rectangle with its borders included. Area form: the point itself or an opaque
// pixel within _searchRadius to the left, right, top or bottom, which forgives a drop slightly
// beside the shape.
bool DecorationLayer::isAddDecorationEnable(Vec2 worldPoint) {
    const Vec2 p = convertToNodeSpace(worldPoint);
    if (_sizeForm) {
        const Size& size = getContentSize();
        return p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height;
    }
    if (!isTransparent(p)) return true;
    // Goes outwards one pixel at a time along the two axes; diagonals are not probed. A point 3
    // pixels left of the shape is accepted at d = 3 if the radius is at least 3.
    for (int d = 1; d <= _searchRadius; ++d) {
        const auto f = static_cast<float>(d);
        if (!isTransparent(Vec2(p.x - f, p.y)) || !isTransparent(Vec2(p.x + f, p.y)) ||
            !isTransparent(Vec2(p.x, p.y + f)) || !isTransparent(Vec2(p.x, p.y - f)))
            return true;
    }
    return false;
}

// Tries random points of the visible screen and writes place only when it returns true.
bool DecorationLayer::randomPlace(const std::string& file, Vec2& place) {
    engine::Director* director = engine::Director::getInstance();
    const Vec2 origin = director->getVisibleOrigin();
    const Size visible = director->getVisibleSize();
    const Size& size = getContentSize();
    // Bounded: an area without an opaque pixel in reach, a callback that refuses
    // everything or a layer off the screen would otherwise never let go.
    for (int i = 0; i < RANDOM_PLACE_TRIES; ++i) {
        const Vec2 candidate(origin.x + static_cast<float>(KivUtils::randomInt(static_cast<int>(visible.width))),
                             origin.y + static_cast<float>(KivUtils::randomInt(static_cast<int>(visible.height))));
        if (addDecorationEnableCallback) {
            // The callback judges world coordinates, while place is in this layer's space, hence
            // the conversion after it agrees.
            if (addDecorationEnableCallback(candidate, file)) {
                place = convertToNodeSpace(candidate);
                return true;
            }
        } else if (_sizeForm) {
            const Vec2 p = convertToNodeSpace(candidate);
            if (p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height) {
                place = p;
                return true;
            }
        } else if (!isTransparent(candidate)) {
            // The area form tests the candidate against the snapshot as it is.
            place = candidate;
            return true;
        }
    }
    engine::Log::print(engine::LOG_WARN, KIV_LOG_TAG, "%s: no place for %s after %d tries", "addDecoration",
                       file.c_str(), RANDOM_PLACE_TRIES);
    return false;
}

// ---------------------------------------------------------------- stickers

Node* DecorationLayer::addDecoration(std::string file, Vec2 worldPoint, bool movable, const char* category,
                                     bool playSound) {
    // Resolved once, up front: passing a null category on to getDecorationsCount would count the
    // stickers of all categories.
    const std::string name = categoryOf(category);
    // Checked before anything is created. Null is returned for a full category, when no random
    // place is found and when the file cannot be loaded.
    if (getDecorationsCount(name.c_str()) >= getMaxDecosCount(name.c_str())) return nullptr;

    Vec2 position;
    // Both coordinates must be below the limit to ask for a random place; a point with only one of
    // them below it is used as given.
    if (worldPoint.x < RANDOM_POINT_LIMIT && worldPoint.y < RANDOM_POINT_LIMIT) {
        if (!randomPlace(file, position)) return nullptr;
    } else {
        position = convertToNodeSpace(worldPoint);
    }

    Node* sticker = nullptr;
    KivBase* base = nullptr;
    // The ending alone chooses the kind: ".png" becomes a sprite, any other file is loaded as a
    // skeleton.
    if (endsWith(file, ".png")) {
        KivSprite* sprite = KivSprite::create(file, true);
        if (!sprite) {
            logFailure("addDecoration", file.c_str());
            return nullptr;
        }
        // The user string carries the category. Dropping, copying and saving read it back to find
        // the sticker's list.
        sprite->setUserString(name);
        sprite->noClickMoveEffect();
        sticker = sprite;
        base = sprite;
    } else {
        KivSkeletonAnimation* skeleton = KivSkeletonAnimation::createWithFile(file.c_str(), 1.0f);
        if (!skeleton) {
            logFailure("addDecoration", file.c_str());
            return nullptr;
        }
        // Recorded so that fileOf can name the file again when the sticker is dropped or saved.
        skeleton->setSkeletonDataFile(file.c_str());
        skeleton->noClickMoveEffect();
        skeleton->setUserString(name);
        sticker = skeleton;
        base = skeleton;
    }

    HuxActionHelper::playClockSwingAction(sticker, _swingPeriod, 1);
    if (HuxUtils::canClick(ADD_SOUND, ADD_SOUND_MS) && playSound) Common::sound.play(ADD_SOUND);
    // The list entry and the container child belong together; a sticker missing from the list
    // could not be deleted by index or when dropped outside.
    listOf(name).pushBack(sticker);

    sticker->setPosition(position);
    decoContainer->addChild(sticker, STICKER_Z);
    addDecoEvent(sticker);
    // The tag is the movable flag: 0 keeps the sticker from being picked, 1 lets it move.
    base->setUserTag(movable ? 1.0f : 0.0f);
    return sticker;
}

// Used for new stickers and for copies. The rotate and zoom flags are passed on at this moment, so
// each sticker takes the values the layer has when it is added.
void DecorationLayer::addDecoEvent(Node* sticker) {
    KivBase* base = KivBase::convertToKivBase(sticker);
    if (!base) return;
    base->noClickMoveEffect();
    base->setRotateAble(_rotateAble, false);
    base->setZoomAble(_zoomAble, false);
    base->setZoomMinScale(ZOOM_MIN);
    base->setZoomMaxScale(ZOOM_MAX);
    // The layer outlives its stickers' touches only while they are its children;
    // a sticker that has left the container finds no layer behind these.
    engine::WeakPtr<DecorationLayer> self(this);
    base->setOnTouchAble([self](Node* node, KivTouchEvent* event) {
        DecorationLayer* layer = self.get();
        return layer ? layer->decoTouchBegan(node, event) : false;
    });
    base->setOnWillMoveTo([self](Node* node, KivTouchEvent* event) {
        DecorationLayer* layer = self.get();
        return layer ? layer->decoWillMoveTo(node, event) : false;
    });
    base->setOnTouchEnded([self](Node* node, KivTouchEvent* event) {
        if (DecorationLayer* layer = self.get()) layer->decoTouchEnded(node, event);
    });
}

// The index counts within the category's list, oldest first; one out of range does nothing. The
// sticker leaves the list at once in both cases, so its place under the limit is free even while
// it still flies.
void DecorationLayer::deleteDecoration(const char* category, int index, bool animated) {
    engine::Vector<Node*>& list = listOf(categoryOf(category));
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return;
    Node* sticker = list.at(static_cast<size_t>(index));
    // Erasing from the list and leaving the parent both drop references; the guard keeps the node
    // alive for the steps below.
    engine::RefGuard keep(sticker);
    list.erase(static_cast<size_t>(index));
    // Otherwise the layer would go on holding a sticker that is no longer in any list.
    if (_picked.get() == sticker) releasePicked();

    if (KivBase* base = KivBase::convertToKivBase(sticker)) {
        base->noClickMoveEffect();
        base->setEnabled(false, true);
        // Selected marks a sticker on its way out. Picking, saving and copying pass over it, and
        // setDecorationsDeletingIsVisible looks for it.
        base->setIsSelected(true);
    }
    sticker->setGlobalZOrder(static_cast<float>(_pickedZOrder));
    if (Node* pinch = sticker->getChildByName(HuxTipHelper::FINGER_PINCH_NAME)) pinch->setVisible(false);

    if (animated) {
        HuxUtils::setNodeNewAnchorPoint(sticker, Vec2(0.5f, 0.5f));
        if (HuxUtils::canClick(THROW_THROTTLE_KEY, THROW_SOUND_MS)) Common::sound.play(THROW_SOUND);
        const Size& size = getContentSize();
        // The offset from the layer's centre is handed to the throw. On a 200 x 100 layer a
        // sticker at (150, 80) gives (50, 30).
        const Vec2 offset = sticker->getPosition() - Vec2(size.width * 0.5f, size.height * 0.5f);
        HuxActionHelper::playThrowAction(sticker, offset, THROW_SECONDS);
    } else {
        sticker->removeFromParent();
    }
}

void DecorationLayer::deleteLatestDecoration(const char* category) {
    const engine::Vector<Node*>& list = listOf(categoryOf(category));
    // New stickers are appended, so the last index is the newest one.
    if (!list.empty()) deleteDecoration(category, static_cast<int>(list.size()) - 1, true);
}

void DecorationLayer::delteFirstDecoration(const char* category, bool animated) {
    if (!listOf(categoryOf(category)).empty()) deleteDecoration(category, 0, animated);
}

// Works on the container, so stickers still being thrown go as well. The lists are emptied, and
// the limits per category stay.
void DecorationLayer::deleteAllDecorations() {
    releasePicked();
    decoContainer->removeAllChildrenWithCleanup(true);
    for (auto& entry : _decorations) entry.second.clear();
}

// Shows or hides the stickers still being thrown and leaves the others alone.
void DecorationLayer::setDecorationsDeletingIsVisible(bool visible) {
    const engine::Vector<Node*> children = decoContainer->getChildren();
    for (size_t i = children.size(); i-- > 0;) {
        Node* child = children.at(i);
        KivBase* base = KivBase::convertToKivBase(child);
        if (base && base->isSelected()) child->setVisible(visible);
    }
}

// Replaces this layer's stickers with copies of the other's. The clearing comes before the check
// of the argument, so null just empties this layer. The limits are not consulted for the copies.
void DecorationLayer::addDecorationsFromAnother(DecorationLayer* other) {
    releasePicked();
    decoContainer->removeAllChildrenWithCleanup(true);
    for (auto& entry : _decorations) entry.second.clear();
    if (!other || other == this) return;

    const engine::Vector<Node*> children = other->decoContainer->getChildren();
    for (Node* child : children) {
        KivBase* base = KivBase::convertToKivBase(child);
        // Stickers being thrown away in the other layer are not copied.
        if (!base || base->isSelected()) continue;
        KivBase* copy = base->clone(true, false);
        if (!copy) continue;
        Node* node = copy->nodeInstance();
        // Without the category the copy could not be found in its list when it is dropped, and
        // saving would write it without one.
        copy->setUserString(base->getUserString());
        listOf(base->getUserString()).pushBack(node);
        decoContainer->addChild(node, STICKER_Z);
        // The cloned callbacks belong to the other layer: the copies answer to this one.
        addDecoEvent(node);
    }
}

// ---------------------------------------------------------------- touches

Node* DecorationLayer::getPickedDecoration() const {
    // A pick counts only while the node is alive, still in the container and not being thrown.
    // Because this is checked on each call, a stale pick cannot block the next touch.
    Node* picked = _picked.get();
    if (!picked || picked->getParent() != decoContainer) return nullptr;
    KivBase* base = KivBase::convertToKivBase(picked);
    return base && !base->isSelected() ? picked : nullptr;
}

void DecorationLayer::releasePicked() { _picked.reset(); }

// While one sticker is held, a touch on another is refused, so two fingers cannot drag two
// stickers.
bool DecorationLayer::decoTouchBegan(Node* sticker, KivTouchEvent*) {
    // A held sticker that was removed or thrown meanwhile holds nothing any more.
    if (getPickedDecoration()) return false;
    releasePicked();
    KivBase* base = KivBase::convertToKivBase(sticker);
    // A fixed sticker accepts the touch but is not picked, and decoTouchEnded returns early for it
    // by the same tag.
    if (!base || base->getUserTag() == 0.0f) return true;

    _picked = sticker;
    // Saved before it is raised above the others; decoTouchEnded restores this value after a good
    // drop.
    base->setSavedGlobalZOrder(static_cast<int>(sticker->getGlobalZOrder()));
    sticker->setGlobalZOrder(static_cast<float>(_pickedZOrder));
    HuxTipHelper::stopFingerDragTip(sticker);
    if (Node* tips = getChildByName(FINGER_TIPS_NAME)) tips->removeFromParentAndCleanup(true);
    return true;
}

bool DecorationLayer::decoWillMoveTo(Node* sticker, KivTouchEvent*) {
    KivBase* base = KivBase::convertToKivBase(sticker);
    // The exact comparison holds because addDecoration stores exactly 1 or 0.
    return base && base->getUserTag() == 1.0f;
}

// Ends a drag: in an allowed place the sticker settles, anywhere else it is thrown away. It acts
// on the picked sticker, which is read before the pick is given up.
void DecorationLayer::decoTouchEnded(Node* sticker, KivTouchEvent*) {
    KivBase* own = KivBase::convertToKivBase(sticker);
    if (!own || own->getUserTag() == 0.0f) return;
    Node* picked = getPickedDecoration();
    releasePicked();
    if (!picked) return;
    // A refused sticker may lose its last other reference in deleteDecoration, so it is held until
    // the end.
    engine::RefGuard keep(picked);
    KivBase* base = KivBase::convertToKivBase(picked);

    Node* parent = picked->getParent();
    // Both the callback and isAddDecorationEnable expect world coordinates, while the node's
    // position is relative to the container.
    const Vec2 world = parent->convertToWorldSpace(picked->getPosition());
    const std::string file = fileOf(picked);
    const bool good = addDecorationEnableCallback ? addDecorationEnableCallback(world, file)
                                                  : isAddDecorationEnable(world);
    if (good) {
        base->touchesEnded({}, nullptr);
        base->removeTouchEventListener();
        base->autoAddTouchEventListener();
        // Stored before the swing starts, so that the swing's own rotation does not get into the
        // saved angle.
        base->setSavedRotation(picked->getRotation());
        if (dynamic_cast<KivSprite*>(picked)) HuxActionHelper::playClockSwingAction(picked, _swingPeriod, 1);
        picked->setGlobalZOrder(static_cast<float>(base->getSavedGlobalZOrder()));
        // The z order is the same as before, but reordering makes the sticker the latest among its
        // equals, so the one dropped last lies on top.
        parent->reorderChild(picked, STICKER_Z);
        return;
    }
    const std::string category = base->getUserString();
    // Negative if the sticker is not in its category's list; then there is nothing to delete.
    const long index = listOf(category).getIndex(picked);
    if (index >= 0) deleteDecoration(category.c_str(), static_cast<int>(index), true);
}

// ---------------------------------------------------------------- files

std::string DecorationLayer::fileOf(Node* sticker) {
    // The runtime type tells which getter has the file name. Any other node gives an empty string.
    if (auto* sprite = dynamic_cast<KivSprite*>(sticker)) return sprite->getSpriteFileName();
    if (auto* skeleton = dynamic_cast<KivSkeletonAnimation*>(sticker)) return skeleton->getSkeletonDataFile();
    return std::string();
}

// Adds the extension only if it is missing, so a name with and without it leads to the same file
// under the writable path. Callers take an empty result as a failure.
std::string DecorationLayer::filePathOf(const char* name) {
    if (!name || !*name) return std::string();
    std::string file(name);
    if (!endsWith(file, FILE_EXTENSION)) file += FILE_EXTENSION;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    return engine::FileUtils::resolveInside(files->getWritablePath(), file);
}

// Writes one string per sticker with five fields divided by "#": file, position, rotation, scale,
// category. A sticker might read "a.png#{120.0,80.5}#15.000000#1.000000#p1". addDecosFromFile
// depends on this order.
bool DecorationLayer::saveToFile(const char* name) {
    const std::string path = filePathOf(name);
    if (path.empty()) {
        logFailure("saveToFile", name ? name : "no name");
        return false;
    }
    engine::ValueVector decos;
    for (Node* child : decoContainer->getChildren()) {
        KivBase* base = KivBase::convertToKivBase(child);
        if (!base || base->isSelected()) continue;
        // Saved in world coordinates because loading passes the point to addDecoration, which
        // expects them.
        const Vec2 world = child->getParent()->convertToWorldSpace(child->getPosition());
        char numbers[160];
        std::snprintf(numbers, sizeof numbers, "{%.1f,%.1f}#%f#%f", world.x, world.y, child->getRotation(),
                      child->getScale());
        decos.emplace_back(fileOf(child) + "#" + numbers + "#" + base->getUserString());
    }
    engine::ValueMap root;
    root[FILE_ROOT_KEY] = engine::Value(std::move(decos));
    if (!engine::FileUtils::getInstance()->writeValueMapToFile(root, path)) {
        logFailure("saveToFile", path.c_str());
        return false;
    }
    return true;
}

// Adds to the stickers already present instead of replacing them. A missing file, a missing root
// key or a value of another type adds nothing.
void DecorationLayer::addDecosFromFile(const char* name) {
    const std::string path = filePathOf(name);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (path.empty() || !files->isFileExist(path)) return;
    const engine::ValueMap root = files->getValueMapFromFile(path);
    const auto found = root.find(FILE_ROOT_KEY);
    if (found == root.end() || found->second.getType() != engine::Value::Type::VECTOR) return;
    for (const engine::Value& element : found->second.asValueVector()) {
        if (element.getType() != engine::Value::Type::STRING) continue;
        const std::vector<std::string> parts = HuxUtils::split(element.asString(), "#");
        // Exactly five fields are required; a "#" inside a file name would make six, and the entry
        // is skipped.
        if (parts.size() != 5) continue;
        // Loaded stickers are always movable and make no sound. The limit applies here too, so
        // entries beyond it return null and are passed over.
        Node* sticker = addDecoration(parts[0], engine::PointFromString(parts[1]), true, parts[4].c_str(), false);
        if (!sticker) continue;
        // addDecoration has just started the swing, which would go on turning the sticker away
        // from the restored angle.
        sticker->stopActionByTag(HuxActionHelper::TAG_CLOCK_SWING);
        sticker->setRotation(decimalOf(parts[2]));
        sticker->setScale(decimalOf(parts[3]));
    }
}
