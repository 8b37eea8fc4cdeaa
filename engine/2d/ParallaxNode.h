#pragma once
#include <vector>

#include "engine/2d/Node.h"

namespace engine {

// Moves its children at their own rates as the node (or any ancestor) moves:
// a child at ratio r and offset o sits at -P + r * P + o, where P is the node's
// absolute position (its position plus its ancestors') plus the process-wide
// visit offset. Children are placed when P changes, just before they are drawn.
class ParallaxNode : public Node {
public:
    static ParallaxNode* create();

    // The only way to add a child; the plain addChild calls are refused with an assertion line.
    using Node::addChild;
    virtual void addChild(Node* child, int z, const Vec2& ratio, const Vec2& positionOffset);
    void addChild(Node* child, int zOrder, int tag) override;
    void addChild(Node* child, int zOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // Ratio and offset of a child (false when it is not one of ours).
    bool getParallaxOf(const Node* child, Vec2* ratio, Vec2* offset) const;

    // Added by every parallax node to its absolute position while it places
    // its children. (0, 0) except while a capture draws a moved tree.
    static void setVisitPositionOffset(const Vec2& offset);
    static const Vec2& getVisitPositionOffset();

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    ParallaxNode();

    Vec2 absolutePosition() const;

    struct Entry {
        Node* child;  // not retained: the children list holds it
        Vec2 ratio;
        Vec2 offset;
    };
    std::vector<Entry> _entries;
    Vec2 _lastPosition{-1000.0f, -1000.0f};
    bool _placed = false;
};

}  // namespace engine
