/*
 * Places children so that they drift at their own rate while the node or an ancestor moves.
 * addChild keeps a ratio and an offset for the child in _entries beside the ordinary children
 * list; visit() compares the absolute position with _lastPosition and, when it differs or _placed
 * is false, sets the children's positions before Node::visit draws them. Removal must therefore
 * change both lists.
 */
#include "engine/2d/ParallaxNode.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

namespace {
Vec2 s_visitOffset;
}  // namespace

ParallaxNode* ParallaxNode::create() {
    auto* p = new ParallaxNode();
    if (p->init()) {
        p->autorelease();
        return p;
    }
    p->release();
    return nullptr;
}

ParallaxNode::ParallaxNode() = default;

void ParallaxNode::setVisitPositionOffset(const Vec2& offset) { s_visitOffset = offset; }
const Vec2& ParallaxNode::getVisitPositionOffset() { return s_visitOffset; }

void ParallaxNode::addChild(Node* child, int z, const Vec2& ratio, const Vec2& positionOffset) {
    if (!child || child->getParent() || child == this) {
        Log::assertion("ParallaxNode::addChild", "invalid child");
        return;
    }
    _entries.push_back({child, ratio, positionOffset});
    Vec2 pos = child->getPosition();
    pos.x = -pos.x + pos.x * ratio.x + positionOffset.x;
    pos.y = -pos.y + pos.y * ratio.y + positionOffset.y;
    child->setPosition(pos);
    Node::addChild(child, z, child->getTag());
    // Makes the next visit() place the children even if the node has not moved.
    _placed = false;
}

void ParallaxNode::addChild(Node*, int, int) {
    Log::assertion("ParallaxNode::addChild", "use addChild(child, z, ratio, offset)");
}

void ParallaxNode::addChild(Node*, int, const std::string&) {
    Log::assertion("ParallaxNode::addChild", "use addChild(child, z, ratio, offset)");
}

void ParallaxNode::removeChild(Node* child, bool cleanup) {
    auto same = [child](const Entry& e) { return e.child == child; };
    // The entry holds a plain pointer, so it goes before Node::removeChild can drop the last
    // reference.
    _entries.erase(std::remove_if(_entries.begin(), _entries.end(), same), _entries.end());
    Node::removeChild(child, cleanup);
}

void ParallaxNode::removeAllChildrenWithCleanup(bool cleanup) {
    _entries.clear();
    Node::removeAllChildrenWithCleanup(cleanup);
}

bool ParallaxNode::getParallaxOf(const Node* child, Vec2* ratio, Vec2* offset) const {
    for (const Entry& e : _entries) {
        if (e.child != child) continue;
        if (ratio) *ratio = e.ratio;
        if (offset) *offset = e.offset;
        return true;
    }
    return false;
}

Vec2 ParallaxNode::absolutePosition() const {
    Vec2 p = _position;
    // Plain sum of positions: the scale and rotation of the ancestors do not enter.
    for (const Node* n = _parent; n; n = n->getParent()) p = p + n->getPosition();
    return p;
}

void ParallaxNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    Vec2 pos = absolutePosition() + s_visitOffset;
    if (!_placed || !pos.equals(_lastPosition)) {
        for (const Entry& e : _entries) {
            // With pos.x 100, ratio 0.5 and offset 10 the child goes to -100 + 50 + 10 = -40;
            // ratio 1 leaves it at the offset, and ratio 0 cancels the node's movement.
            float x = -pos.x + pos.x * e.ratio.x + e.offset.x;
            float y = -pos.y + pos.y * e.ratio.y + e.offset.y;
            e.child->setPosition(x, y);
        }
        _lastPosition = pos;
        _placed = true;
    }
    Node::visit(renderer, parentTransform, parentFlags);
}

}  // namespace engine
