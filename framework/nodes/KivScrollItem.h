#pragma once
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Vector.h"

namespace engine {
class Node;
}  // namespace engine

class KivBase;

// One slot of a scroll list: a framework node shown in it and the slot's
// width (used along a horizontal list) and height (along a vertical list),
// in the list's own space. The content is not retained; it is held weakly,
// so it reads as null once the node is destroyed.
class KivScrollItem : public engine::Ref {
public:
    // Autoreleased.
    static KivScrollItem* create(KivBase* content, float width, float height);
    // One framework sprite per file (tag = index, at (x, y), scaled), each in
    // an item of the sprite's scaled size.
    static engine::Vector<KivScrollItem*> create(const std::vector<std::string>& files, float x, float y,
                                                 float scale);

    KivBase* getContentBase() const;
    engine::Node* getContentNode() const;
    float getWidth() const { return _width; }
    void setWidth(float width) { _width = width; }
    float getHeight() const { return _height; }
    void setHeight(float height) { _height = height; }

protected:
    KivScrollItem(KivBase* content, float width, float height);

    engine::WeakPtr<engine::Node> _content;
    float _width = 0.0f;
    float _height = 0.0f;
};
