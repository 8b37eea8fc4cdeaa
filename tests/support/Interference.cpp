/*
 * Plays random extra input into a scripted playthrough, the way a restless child would, and keeps
 * a record of it. The driver's steps call in between actions and on frames; a weighted draw then
 * picks a kind of event, which is played through the host's input with fingers of its own. A
 * listener ahead of the game's notes which node the playthrough touched last, so that events can
 * go back to it. All choices come from one seeded generator, so an added or removed draw changes
 * every choice after it.
 */
#include "Interference.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "SceneDriver.h"
#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Touch.h"
#include "framework/nodes/KivBase.h"
#include "host/Gestures.h"
#include "host/NodeFinder.h"

namespace enginetest {

using engine::Node;
using engine::Rect;
using engine::Vec2;

namespace {

// Ahead of every listener of the game; it never claims a touch.
constexpr int kWatchPriority = -1000000;
// The interference's own fingers; two at once take kFinger and kFinger + 1.
constexpr int kFinger = 5;

bool takesTouches(Node* node) {
    KivBase* base = KivBase::convertToKivBase(node);
    // One of the four abilities is enough; a node that does not convert to KivBase does not count.
    return base && (base->isClickAble() || base->isMoveAble() || base->isZoomAble() || base->isRotateAble());
}

bool hasArea(const Rect& box) { return box.size.width > 1 && box.size.height > 1; }

// Depth first in drawing order: children behind (z < 0), the node, the children in front.
void collect(Node* node, std::vector<Node*>& out) {
    // A hidden node hides its whole subtree, so its children are not visited.
    if (!node || !node->isVisible()) return;
    // The split below needs the children sorted by z. With children at z -1, 0 and 2 the order is
    // -1, the node itself, 0, 2.
    node->sortAllChildren();
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children.at(i)->getLocalZOrder() < 0; ++i) collect(children.at(i), out);
    if (takesTouches(node)) out.push_back(node);
    for (; i < children.size(); ++i) collect(children.at(i), out);
}

std::string pointText(const Vec2& p) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "(%.0f, %.0f)", p.x, p.y);
    return buf;
}

std::string nodeText(Node* node) {
    if (!node) return "nothing";
    std::string name = node->getName();
    if (name.empty()) name = "a nameless node";
    return "'" + name + "' at " + pointText(host::NodeFinder::stateOf(node).centre);
}

}  // namespace

// The defaults skip three openings in ten between steps and start an event on about one frame in
// 200.
Interference::Options::Options() : seed(1), backKeys(1), quietChance(0.3f), duringChance(1.0f / 200.0f) {}

Interference::Interference(SceneDriver& driver, const Options& options)
    : _driver(driver), _options(options), _rng(options.seed) {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        noteTouch(touch->getLocation());
        // Returning false leaves the touch unclaimed, so it still reaches the game's listeners.
        return false;
    };
    // Our own reference, which the destructor gives back. The callback holds `this`, so the
    // listener must be taken off the dispatcher before this object is gone.
    listener->retain();
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener,
                                                                                            kWatchPriority);
    _listener = listener;
}

Interference::~Interference() {
    if (!_listener) return;
    if (engine::Director* d = engine::Director::getInstance())
        if (engine::EventDispatcher* dispatcher = d->getEventDispatcher()) dispatcher->removeEventListener(_listener);
    _listener->release();
}

// Both ends are included.
int Interference::range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(_rng); }

// Runs from 0 to 0.9999 and never reaches 1, so a chance of 1 always comes true and a chance of 0
// never does.
float Interference::chance() { return static_cast<float>(range(0, 9999)) / 10000.0f; }

Vec2 Interference::randomPoint(const Rect& area) {
    return Vec2(area.origin.x + area.size.width * chance(), area.origin.y + area.size.height * chance());
}

std::vector<Node*> Interference::touchableNodes() {
    std::vector<Node*> nodes;
    // With no running scene the list stays empty, as collect returns at once on null.
    collect(engine::Director::getInstance()->getRunningScene(), nodes);
    const Rect visible = engine::Director::getInstance()->getRunningScene()
                             ? Rect(engine::Director::getInstance()->getVisibleOrigin(),
                                    engine::Director::getInstance()->getVisibleSize())
                             : Rect();
    nodes.erase(std::remove_if(nodes.begin(), nodes.end(),
                               [&visible](Node* n) {
                                   const host::NodeFinder::State s = host::NodeFinder::stateOf(n);
                                   // The centre must be on screen, because that is where the
                                   // gestures press; a node with just an edge showing is left out.
                                   // Erasing keeps the back-to-front order noteTouch depends on.
                                   return !s.visible || !hasArea(s.box) || !visible.containsPoint(s.centre);
                               }),
                nodes.end());
    return nodes;
}

void Interference::noteTouch(const Vec2& point) {
    if (_playing) return;  // the interference's own touches do not count as the child's target
    Node* front = nullptr;
    for (Node* n : touchableNodes()) {
        // No break here: nodes come back to front, so the last match is the one drawn on top. A
        // touch that hits none sets the target to null.
        if (host::NodeFinder::stateOf(n).box.containsPoint(point)) front = n;
    }
    _lastTouched = front;
}

Node* Interference::randomNode() {
    std::vector<Node*> nodes = touchableNodes();
    if (nodes.empty()) return nullptr;
    Node* node = nodes[static_cast<size_t>(range(0, static_cast<int>(nodes.size()) - 1))];
    // A node that leaves the room draws on the same allowance as the back key. With backKeys at 1,
    // the first such pick uses it up; a later one returns null, and the caller falls back to a
    // random point.
    if (_options.leaves && _options.leaves(node)) {
        if (_backKeysPlayed >= _options.backKeys) return nullptr;
        ++_backKeysPlayed;
    }
    return node;
}

void Interference::between(const std::string& step) {
    // Kept even when nothing is played, so that an event from frame() is recorded under the right
    // step.
    _step = step;
    if (!_active || _driver.framesStepped() < _quietUntil) return;
    // Set before the quiet draw, so an opening that is let pass also starts a pause of 30 to 180
    // frames. The events' own frames count towards it.
    _quietUntil = _driver.framesStepped() + range(30, 180);
    if (chance() < _options.quietChance) return;
    for (int n = range(1, 3); n > 0 && _active; --n) play("before");
}

void Interference::frame() {
    // Gestures step frames themselves; without the _playing check an event could start inside
    // another.
    if (!_active || _playing) return;
    if (chance() >= _options.duringChance) return;
    play("during");
}

void Interference::play(const std::string& when) {
    // Weights: re-touching what the playthrough just touched comes first.
    static const int weights[static_cast<int>(Kind::Count)] = {20, 12, 16, 6, 12, 6, 8, 3, 3, 6};
    int total = 0;
    for (int w : weights) total += w;
    // The weights add up to 92, so the roll is 0 to 91. A roll of 40 loses 20, then 12, and the 8
    // left is under 16, giving kind 2. The weights follow the order of Kind's values and must
    // change along with it.
    int roll = range(0, total - 1);
    int k = 0;
    while (roll >= weights[k]) roll -= weights[k++];
    Kind kind = static_cast<Kind>(k);
    // Once the allowance is spent, a back key becomes a tap, so the event is not lost.
    if (kind == Kind::Back && _backKeysPlayed >= _options.backKeys) kind = Kind::TapNode;

    std::string what;
    // Marks the touches as ours for noteTouch and keeps frame() out until the event is over.
    _playing = true;
    playKind(kind, what);
    _playing = false;
    if (what.empty()) return;
    char frame[32];
    // Read after the event has played, so the number is the frame it ended on.
    std::snprintf(frame, sizeof frame, "frame %d", _driver.framesStepped());
    _record.push_back(std::string(frame) + ", " + when + " '" + _step + "': " + what);
}

// `what` is written before the input goes in, since the input may move or remove the node it
// describes. Positions are taken beforehand for the same reason.
void Interference::playKind(Kind kind, std::string& what) {
    host::HostInput& input = _driver.input();
    const Rect visible = input.visibleRect();
    switch (kind) {
        case Kind::Regrab:
        case Kind::RetapTouched: {
            Node* node = lastTouched();
            if (!node || !host::NodeFinder::stateOf(node).visible) {
                // With no visible last target the event turns into a tap on a random node, and is
                // recorded as one.
                playKind(Kind::TapNode, what);
                return;
            }
            const Vec2 at = host::NodeFinder::stateOf(node).centre;
            if (kind == Kind::RetapTouched) {
                what = "tap again " + nodeText(node);
                host::Gestures::tap(input, at, range(1, 4), kFinger);
            } else {
                const Vec2 to = at + Vec2(static_cast<float>(range(-150, 150)), static_cast<float>(range(-150, 150)));
                what = "grab again " + nodeText(node) + " to " + pointText(to);
                host::Gestures::drag(input, at, to, range(3, 15), kFinger, range(0, 9) == 0);
            }
            return;
        }
        case Kind::TapNode:
        case Kind::DoubleTapNode: {
            Node* node = randomNode();
            const Vec2 at = node ? host::NodeFinder::stateOf(node).centre : randomPoint(visible);
            what = (kind == Kind::TapNode ? "tap " : "double tap ") + (node ? nodeText(node) : pointText(at));
            host::Gestures::tap(input, at, range(1, 3), kFinger);
            if (kind == Kind::DoubleTapNode) host::Gestures::tap(input, at, 1, kFinger);
            return;
        }
        case Kind::DragNode:
        case Kind::DragOffScreen: {
            Node* node = randomNode();
            const Vec2 from = node ? host::NodeFinder::stateOf(node).centre : randomPoint(visible);
            Vec2 to = randomPoint(visible);
            if (kind == Kind::DragOffScreen) {
                // Past one of the four edges.
                switch (range(0, 3)) {
                    // Just one coordinate leaves the screen. With a visible width of 0 to 1363, x
                    // becomes -80 or 1443 while y stays at its random value.
                    case 0: to.x = visible.getMinX() - 80; break;
                    case 1: to.x = visible.getMaxX() + 80; break;
                    case 2: to.y = visible.getMinY() - 80; break;
                    default: to.y = visible.getMaxY() + 80; break;
                }
            }
            what = "drag " + (node ? nodeText(node) : pointText(from)) + " to " + pointText(to);
            host::Gestures::drag(input, from, to, range(4, 20), kFinger);
            return;
        }
        case Kind::TwoFingers: {
            Node* a = randomNode();
            // Drawn independently of the first, so both fingers may land on the same node.
            Node* b = randomNode();
            const Vec2 pa = a ? host::NodeFinder::stateOf(a).centre : randomPoint(visible);
            const Vec2 pb = b ? host::NodeFinder::stateOf(b).centre : randomPoint(visible);
            what = "two fingers on " + (a ? nodeText(a) : pointText(pa)) + " and " + (b ? nodeText(b) : pointText(pb));
            const int hold = range(1, 8);
            input.touches(host::TouchPhase::Began, {{kFinger, pa}, {kFinger + 1, pb}});
            input.stepFrames(1);
            for (int f = 1; f <= hold; ++f) {
                // With hold at 4 the offsets are 7.5, 15, 22.5 and 30 points, the first finger
                // moving right and the second left. The release repeats the last positions, so it
                // adds no jump.
                const float t = static_cast<float>(f) / static_cast<float>(hold);
                input.touches(host::TouchPhase::Moved, {{kFinger, pa + Vec2(30 * t, 0)}, {kFinger + 1, pb - Vec2(30 * t, 0)}});
                input.stepFrames(1);
            }
            input.touches(host::TouchPhase::Ended, {{kFinger, pa + Vec2(30, 0)}, {kFinger + 1, pb - Vec2(30, 0)}});
            input.stepFrames(1);
            return;
        }
        case Kind::Back:
            ++_backKeysPlayed;
            what = "back key";
            _driver.back();
            return;
        case Kind::Menu:
            what = "menu key";
            _driver.menu();
            return;
        case Kind::Background: {
            // From 0.2 s to just under 3 s.
            const float seconds = 0.2f + 2.8f * chance();
            char buf[48];
            std::snprintf(buf, sizeof buf, "background for %.1f s", seconds);
            what = buf;
            _driver.background(seconds);
            return;
        }
        case Kind::Count: return;
    }
}

std::string Interference::record() const {
    // The seed comes first because running with it again repeats the same draws.
    std::string text = "interference seed " + std::to_string(_options.seed) + ", " +
                       std::to_string(_record.size()) + " events:";
    for (const std::string& line : _record) text += "\n  " + line;
    return text;
}

}  // namespace enginetest
