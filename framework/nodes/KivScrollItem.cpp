/*
 * Wraps framework nodes into scroll list slots, pairing a weakly held node with the slot size the
 * list lays it out by.
 */
#include "framework/nodes/KivScrollItem.h"

#include "engine/2d/Node.h"
#include "framework/nodes/KivBase.h"
#include "framework/nodes/KivSprite.h"

KivScrollItem::KivScrollItem(KivBase* content, float width, float height)
    : _content(content ? content->nodeInstance() : nullptr), _width(width), _height(height) {}

KivScrollItem* KivScrollItem::create(KivBase* content, float width, float height) {
    auto* item = new KivScrollItem(content, width, height);
    item->autorelease();
    return item;
}

engine::Vector<KivScrollItem*> KivScrollItem::create(const std::vector<std::string>& files, float x, float y,
                                                     float scale) {
    engine::Vector<KivScrollItem*> items;
    int tag = 0;
    for (const std::string& file : files) {
        KivSprite* sprite = KivSprite::create(file, true);
        // The index advances even when a file gives no sprite, so tags follow the file list and
        // not the returned items: if the second of three files fails, the two items carry tags 0
        // and 2 and the result is shorter than the input.
        const int index = tag++;
        if (!sprite) continue;
        sprite->setTag(index);
        sprite->setPosition(x, y);
        sprite->setScale(scale);
        const engine::Size size = sprite->getContentScaleSize();
        items.pushBack(create(sprite, size.width, size.height));
    }
    return items;
}

KivBase* KivScrollItem::getContentBase() const { return KivBase::convertToKivBase(_content.get()); }

engine::Node* KivScrollItem::getContentNode() const { return _content.get(); }
