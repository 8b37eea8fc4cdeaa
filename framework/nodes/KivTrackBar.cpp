/*
 * Lays out a row of page pictures and keeps one marker picture over the selected page. The setters
 * store their settings and then rebuild the children, so page pictures are found by tag on demand,
 * and only the marker is held by pointer. Selecting shows the page left behind, moves the marker
 * and hides the page beneath it.
 */
#include "framework/nodes/KivTrackBar.h"

#include "framework/nodes/KivSprite.h"

using engine::Node;
using engine::Vec2;

namespace {

// The picture of `file`, or an empty sprite when no file is set.
KivSprite* pictureOf(bool has, const std::string& file) {
    return has ? KivSprite::create(file, true) : KivSprite::create();
}

}  // namespace

bool KivTrackBar::init() {
    if (!KivLayer::init()) return false;
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void KivTrackBar::setSpriteFile(const char* normal, const char* selected, float scale, float spacing) {
    _hasNormalFile = normal != nullptr;
    _normalFile = normal ? normal : "";
    _hasSelectedFile = selected != nullptr;
    _selectedFile = selected ? selected : "";
    _pictureScale = scale;
    _spacing = spacing;
    recreateSprites();
}

void KivTrackBar::setCount(int count) {
    if (count < 1) return;
    _count = count;
    recreateSprites();
    setSelectIndex(1);
}

void KivTrackBar::recreateSprites() {
    removeAllChildrenWithCleanup(true);
    // The marker was one of the children just removed. Clearing the pointer before the early
    // return makes setSelectIndex do nothing while the bar is empty.
    _selectedSprite = nullptr;
    if (_count < 1 || !_hasNormalFile) return;

    KivSprite* marker = pictureOf(_hasSelectedFile, _selectedFile);
    if (!marker) return;
    marker->setScale(_pictureScale);
    marker->setAnchorPoint(Vec2::ZERO);
    marker->setVisible(false);
    addChild(marker, 1, -1);
    _selectedSprite = marker;

    // The bounding box already includes the scale. With 3 pages, a marker 20 wide and a spacing of
    // 5, the bar is 3 * 20 + 2 * 5 = 70 wide and the pictures stand at x 0, 25 and 50.
    const engine::Size size = marker->getBoundingBox().size;
    setContentSize(engine::Size(static_cast<float>(_count) * size.width + static_cast<float>(_count - 1) * _spacing,
                                size.height));
    for (int i = 0; i < _count; ++i) {
        KivSprite* page = pictureOf(true, _normalFile);
        if (!page) continue;
        page->setScale(_pictureScale);
        page->setAnchorPoint(Vec2::ZERO);
        page->setPosition(static_cast<float>(i) * (size.width + _spacing), 0.0f);
        addChild(page, 0, i);
    }
}

void KivTrackBar::setSelectIndex(int index) {
    if (index < 0 || index >= _count || !_selectedSprite) return;
    // Tag -1 belongs to the marker, so the lookup is skipped while nothing is selected.
    if (_selectedIndex >= 0) {
        if (Node* previous = getChildByTag(_selectedIndex)) previous->setVisible(true);
    }
    Node* page = getChildByTag(index);
    _selectedSprite->setVisible(true);
    if (page) _selectedSprite->setPosition(page->getPosition());
    _selectedIndex = index;
    // Hidden last: when the same index is selected again, the code above has just shown this
    // picture.
    if (page) page->setVisible(false);
}

KivBase* KivTrackBar::clone(bool, bool) {
    auto* copy = new KivTrackBar();
    if (!copy->init()) {
        copy->release();
        return nullptr;
    }
    copy->autorelease();
    KivBase::copyProperties(this, copy, true);
    copy->_hasNormalFile = _hasNormalFile;
    copy->_normalFile = _normalFile;
    copy->_hasSelectedFile = _hasSelectedFile;
    copy->_selectedFile = _selectedFile;
    copy->_count = _count;
    copy->_pictureScale = _pictureScale;
    copy->_spacing = _spacing;
    // The rebuild needs the settings copied above, and the selection needs the rebuilt marker. An
    // index of -1 leaves the copy unselected.
    copy->recreateSprites();
    copy->setSelectIndex(_selectedIndex);
    return copy;
}
