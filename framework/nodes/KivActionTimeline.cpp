/*
 * Turns the animation section of a layout's JSON into timelines of key frames and binds them to
 * nodes for playing. createActionTimeline reads duration, speed and sections, then readTimeline
 * picks a frame reader by property name and adds index, tween flag and easing to each frame.
 * Timelines carry action tags; startWithTarget drops old bindings and matches those tags against
 * the node tree, unless one animation target takes them all. The position helpers change key
 * frames in place, so their effect lasts into later runs, and those that look at a timeline's node
 * need a binding first.
 */
#include "framework/nodes/KivActionTimeline.h"

#include <cstdint>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/platform/FileUtils.h"
#include "engine/skeleton/Json.h"
#include "engine/timeline/AlphaFrame.h"
#include "engine/timeline/AnchorPointFrame.h"
#include "engine/timeline/ColorFrame.h"
#include "engine/timeline/EventFrame.h"
#include "engine/timeline/PositionFrame.h"
#include "engine/timeline/RotationSkewFrame.h"
#include "engine/timeline/ScaleFrame.h"
#include "engine/timeline/TextureFrame.h"
#include "engine/timeline/Timeline.h"
#include "engine/timeline/VisibleFrame.h"
#include "engine/timeline/ZOrderFrame.h"
#include "framework/nodes/KivBase.h"
#include "framework/nodes/KivInnerActionFrame.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivLayerJson2x.h"

using engine::Frame;
using engine::Node;
using engine::Timeline;
using engine::Vec2;
using engine::skeleton::Json;

namespace {

// A null json gives the default, which goes through twoDecimals just as a value from the file
// does.
float decimalsOf(Json* json, const char* key, float defaultValue) {
    return KivLayerJson2x::twoDecimals(json ? json->getFloat(key, defaultValue) : defaultValue);
}

// Every position key frame of every timeline, in timeline order.
template <class Fn>
void forEachPositionFrame(const engine::Vector<Timeline*>& timelines, Fn fn) {
    for (Timeline* t : timelines) {
        for (Frame* f : t->getFrames()) {
            if (auto* p = dynamic_cast<engine::PositionFrame*>(f)) fn(t, p);
        }
    }
}

}  // namespace

KivActionTimeline* KivActionTimeline::create() {
    auto* a = new KivActionTimeline();
    a->init();
    a->autorelease();
    return a;
}

KivActionTimeline::~KivActionTimeline() = default;

// ---------------------------------------------------------------- reading

KivActionTimeline* KivActionTimeline::createActionTimeline(Json* content) {
    Json* animation = content ? content->getItem("Animation") : nullptr;
    if (!animation) return nullptr;
    // A missing "Duration" reads as 0 and is turned away by the same test as a bad value.
    const int duration = animation->getInt("Duration", 0);
    if (duration < 1) return nullptr;
    KivActionTimeline* action = KivActionTimeline::create();
    action->setDurationInFrames(duration);
    action->setTimeSpeed(animation->getFloat("Speed", 1.0f));
    // The sections sit beside "Animation" in the content object, while the timelines sit inside
    // it.
    if (Json* list = content->getItem("AnimationList")) {
        for (Json* item = list->getChild(); item; item = item->getNext()) {
            engine::TimelineSection section;
            section.name = item->getString("Name", "");
            section.startIndex = item->getInt("StartIndex", 0);
            section.endIndex = item->getInt("EndIndex", 0);
            action->addSection(section);
        }
    }
    if (Json* timelines = animation->getItem("Timelines")) {
        for (Json* item = timelines->getChild(); item; item = item->getNext()) {
            if (Timeline* t = action->readTimeline(item)) action->addTimeline(t);
        }
    }
    return action;
}

// Returns null only for null json. The action tag is set before the property is looked up, so even
// a timeline that ends up without frames carries its tag.
Timeline* KivActionTimeline::readTimeline(Json* json) {
    if (!json) return nullptr;
    Timeline* timeline = Timeline::create();
    timeline->setActionTag(json->getInt("ActionTag", 0));
    const std::string property = json->getString("Property", "");
    using Reader = Frame* (*)(Json*);
    // Maps a property name to its reader. A new kind of key frame needs a row here and a static
    // reader of the same signature; the fields common to all frames are filled in by the loop
    // below, not by the readers.
    static const struct {
        const char* property;
        Reader read;
    } kReaders[] = {
        {"VisibleForFrame", &KivActionTimeline::readVisibleFrame},
        {"Position", &KivActionTimeline::readPositionFrame},
        {"Scale", &KivActionTimeline::readScaleFrame},
        {"RotationSkew", &KivActionTimeline::readRotationSkewFrame},
        {"CColor", &KivActionTimeline::readColorFrame},
        {"FrameEvent", &KivActionTimeline::readEventFrame},
        {"FileData", &KivActionTimeline::readTextureFrame},
        {"Alpha", &KivActionTimeline::readAlphaFrame},
        {"AnchorPoint", &KivActionTimeline::readAnchorPointFrame},
        {"ZOrder", &KivActionTimeline::readZOrderFrame},
        {"ActionValue", &KivActionTimeline::readInnerActionFrame},
    };
    Reader read = nullptr;
    for (const auto& r : kReaders) {
        if (property == r.property) {
            read = r.read;
            break;
        }
    }
    Json* frames = json->getItem("Frames");
    if (!read || !frames) return timeline;  // a property we do not know animates nothing
    for (Json* item = frames->getChild(); item; item = item->getNext()) {
        Frame* frame = read(item);
        if (!frame) continue;
        // Index, tween flag and easing are set before addFrame, so the timeline receives a
        // finished frame. A frame without "Tween" is tweened.
        frame->setFrameIndex(item->getInt("FrameIndex", 0));
        frame->setTween(item->getBool("Tween", true));
        readFrameEasingData(frame, item);
        timeline->addFrame(frame);
    }
    return timeline;
}

void KivActionTimeline::readFrameEasingData(Frame* frame, Json* json) {
    if (!frame || !json) return;
    Json* easing = json->getItem("EasingData");
    // Without easing data the frame keeps the tween type it was created with.
    if (!easing) return;
    frame->setTweenType(easing->getInt("Type", 0));
    if (Json* points = json->getItem("Points")) {
        // The points are flattened to x, y pairs in file order: (0.2, 0.1) and (0.7, 0.9) become
        // 0.2, 0.1, 0.7, 0.9.
        std::vector<float> params;
        for (Json* p = points->getChild(); p; p = p->getNext()) {
            params.push_back(p->getFloat("X", 0.0f));
            params.push_back(p->getFloat("Y", 0.0f));
        }
        frame->setEasingParams(params);
    }
}

Frame* KivActionTimeline::readVisibleFrame(Json* json) {
    auto* f = engine::VisibleFrame::create();
    f->setVisible(json->getBool("Value", true));
    return f;
}

Frame* KivActionTimeline::readPositionFrame(Json* json) {
    auto* f = engine::PositionFrame::create();
    f->setPosition(Vec2(decimalsOf(json, "X", 0.0f), decimalsOf(json, "Y", 0.0f)));
    return f;
}

Frame* KivActionTimeline::readScaleFrame(Json* json) {
    auto* f = engine::ScaleFrame::create();
    f->setScaleX(decimalsOf(json, "X", 0.0f));
    f->setScaleY(decimalsOf(json, "Y", 0.0f));
    return f;
}

Frame* KivActionTimeline::readRotationSkewFrame(Json* json) {
    auto* f = engine::RotationSkewFrame::create();
    f->setSkewX(decimalsOf(json, "X", 0.0f));
    f->setSkewY(decimalsOf(json, "Y", 0.0f));
    return f;
}

Frame* KivActionTimeline::readColorFrame(Json* json) {
    auto* f = engine::ColorFrame::create();
    f->setColor(KivLayerJson2x::parseJsonColor(json->getItem("Color")));
    return f;
}

Frame* KivActionTimeline::readTextureFrame(Json* json) {
    auto* f = engine::TextureFrame::create();
    Json* file = json->getItem("TextureFile");
    // Without a "TextureFile" item the type stays empty, and the frame gets an empty texture name.
    const std::string type = file ? file->getString("Type", "") : "";
    if (type == "Normal") {
        const char* path = file->getString("Path", "");
        f->setTextureName(engine::FileUtils::getInstance()->fullPathForFilename(path));
    } else {
        f->setTextureName(file ? file->getString("Plist", "") : "");
    }
    return f;
}

Frame* KivActionTimeline::readEventFrame(Json* json) {
    auto* f = engine::EventFrame::create();
    f->setEvent(json->getString("Value", ""));
    return f;
}

Frame* KivActionTimeline::readAlphaFrame(Json* json) {
    auto* f = engine::AlphaFrame::create();
    // The cast keeps the low 8 bits, so the range is 0 to 255; 300 would be stored as 44. A
    // missing value means fully opaque.
    f->setAlpha(static_cast<uint8_t>(json->getInt("Value", 255)));
    return f;
}

Frame* KivActionTimeline::readAnchorPointFrame(Json* json) {
    auto* f = engine::AnchorPointFrame::create();
    f->setAnchorPoint(Vec2(decimalsOf(json, "X", 0.0f), decimalsOf(json, "Y", 0.0f)));
    return f;
}

Frame* KivActionTimeline::readZOrderFrame(Json* json) {
    auto* f = engine::ZOrderFrame::create();
    f->setZOrder(json->getInt("Value", 0));
    return f;
}

Frame* KivActionTimeline::readInnerActionFrame(Json* json) {
    auto* f = KivInnerActionFrame::create();
    // A missing or unknown type is treated as SingleFrame. The single frame index is stored for
    // all three types.
    const std::string type = json->getString("InnerActionType", "");
    if (type == "LoopAction") {
        f->setInnerActionType(engine::InnerActionFrame::LoopAction);
    } else if (type == "NoLoopAction") {
        f->setInnerActionType(engine::InnerActionFrame::NoLoopAction);
    } else {
        f->setInnerActionType(engine::InnerActionFrame::SingleFrame);
    }
    f->setSingleFrameIndex(json->getInt("SingleFrameIndex", 0));
    f->setEnterWithName(true);
    // The editor spells the key so.
    f->setAnimationName(json->getString("CurrentAniamtionName", engine::InnerActionFrame::AnimationAllName));
    return f;
}

// ---------------------------------------------------------------- action

KivActionTimeline* KivActionTimeline::clone() const {
    KivActionTimeline* a = KivActionTimeline::create();
    a->setFrameInterval(_frameInterval);
    a->setDurationInFrames(_durationFrames);
    a->setTimeSpeed(_timeSpeed);
    // Goes through the map by action tag, so the copies are added one tag group after another and
    // not in the order of _timelineList.
    for (const auto& entry : _timelineMap) {
        for (Timeline* t : entry.second) a->addTimeline(t->clone());
    }
    for (const engine::TimelineSection& s : _sections) a->addSection(s);
    return a;
}

bool KivActionTimeline::isDone() const { return engine::TimelineAction::isDone(); }

void KivActionTimeline::startWithTarget(Node* target) {
    // The plain interval start: the runtime's binding is replaced by ours.
    engine::ActionInterval::startWithTarget(target);
    // Clears the bindings of an earlier start first; otherwise nodes from a previous target could
    // stay attached to these timelines.
    unbindAll();
    // With an animation target, action tags play no part and the tree is not walked. Once that
    // weakly held node is destroyed, get() gives null and binding by tag takes over again.
    if (Node* node = animationTarget.get()) {
        for (Timeline* t : _timelineList) t->setNode(node);
        return;
    }
    if (!target) return;
    // The walk begins at the children, so `target` itself is not bound, whatever its tag.
    foreachNodeDescendant(target, [this](Node* child) { bindNode(child, nodeAnimationTag(child)); });
}

int KivActionTimeline::nodeAnimationTag(Node* node) {
    if (!node) return 0;
    // A KivBase node is judged by its own tag alone: if that is 0, the engine's tag is not tried
    // instead.
    if (KivBase* base = KivBase::convertToKivBase(node)) return base->getAnimationActionTag();
    return engine::TimelineAction::getNodeActionTag(node);
}

void KivActionTimeline::foreachNodeDescendant(Node* node, const std::function<void(Node*)>& fn) {
    if (!node) return;
    // A copy: `fn` may change the children.
    const engine::Vector<Node*> children = node->getChildren();
    for (Node* child : children) {
        // `fn` runs before the child's own children are copied, so changes it makes to them are
        // seen by the descent.
        fn(child);
        // Stopping at a nested layout keeps its inner nodes from being matched by tags that happen
        // to equal ones in this layout.
        if (!dynamic_cast<KivLayerJson*>(child)) foreachNodeDescendant(child, fn);
    }
}

void KivActionTimeline::gotoFrame(Node* node, int) {
    // Binding comes first so that showing frame 0 reaches the nodes. An animation target, if set,
    // still takes precedence over `node`.
    startWithTarget(node);
    gotoFrameAndPause(0);
}

void KivActionTimeline::stopAllNodeAction(Node* node) {
    foreachNodeDescendant(node, [this](Node* child) {
        const int tag = nodeAnimationTag(child);
        // Goes by tag alone and does not consult the animation target. Tag 0 is excluded even if a
        // timeline was read without an "ActionTag" and so has tag 0.
        if (tag != 0 && _timelineMap.count(tag)) child->stopAllActions();
    });
}

float KivActionTimeline::getAnimationDuration(const char* name) const {
    // Seconds per frame at _timeSpeed times 60 frames a second. A section from 30 to 90 at speed 2
    // lasts 60 / 120 = 0.5 s.
    const float factor = 1.0f / (_timeSpeed * 60.0f);
    if (!name || !*name) return static_cast<float>(_durationFrames) * factor;
    if (!hasSection(name)) return 0.0f;
    const engine::TimelineSection s = getSection(name);
    return static_cast<float>(s.endIndex - s.startIndex) * factor;
}

void KivActionTimeline::removeOtherAnimationTimeline(const char* name, bool cutFrames) {
    if (!name || !hasSection(name)) return;
    const engine::TimelineSection s = getSection(name);
    // Iterates over a copy because removeTimeline changes the list; the frames are copied below
    // for the same reason, as removeFrame changes them.
    const engine::Vector<Timeline*> timelines = _timelineList;
    for (Timeline* t : timelines) {
        const engine::Vector<Frame*> frames = t->getFrames();
        // Besides keeping timelines without frames, this guards the back() and front() calls
        // below.
        if (frames.empty()) continue;
        // Only the first and last frames are compared, which relies on frames standing in index
        // order. For a section from 20 to 40, a timeline with frames 0 and 10 goes, while one with
        // 0 and 30 stays.
        if (frames.back()->getFrameIndex() < s.startIndex || frames.front()->getFrameIndex() > s.endIndex) {
            removeTimeline(t);
            continue;
        }
        if (!cutFrames) continue;
        for (Frame* f : frames) {
            // Both ends belong to the section: frames at exactly startIndex or endIndex are kept.
            if (f->getFrameIndex() < s.startIndex || f->getFrameIndex() > s.endIndex) t->removeFrame(f);
        }
    }
}

// ---------------------------------------------------------------- position helpers

KivActionTimeline* KivActionTimeline::setPositionFrameRelative(Node* node) {
    if (!node) return this;
    // Read once, at the time of the call; moving the node later does not shift the frames. With
    // the node at (100, 50), a frame at (10, 20) becomes (110, 70).
    const Vec2 offset = node->getPosition();
    forEachPositionFrame(_timelineList, [&](Timeline*, engine::PositionFrame* p) {
        p->setPosition(p->getPosition() + offset);
    });
    return this;
}

// Offsets add up: nothing remembers the first positions, so calling this twice with (5, 0) moves
// each position frame by 10.
KivActionTimeline* KivActionTimeline::setPositionFrameOffset(const Vec2& offset) {
    forEachPositionFrame(_timelineList, [&](Timeline*, engine::PositionFrame* p) {
        p->setPosition(p->getPosition() + offset);
    });
    return this;
}

KivActionTimeline* KivActionTimeline::setPositionFrameOffset(const char* nodeName, const Vec2& offset) {
    if (!nodeName) return this;
    forEachPositionFrame(_timelineList, [&](Timeline* t, engine::PositionFrame* p) {
        Node* node = t->getNode();
        // An unbound timeline has no node and is passed over, so on a fresh clone this changes
        // nothing until it has been started.
        if (node && node->getName() == nodeName) p->setPosition(p->getPosition() + offset);
    });
    return this;
}

KivActionTimeline* KivActionTimeline::setFirstKeyframePosition() {
    for (Timeline* t : _timelineList) {
        Node* node = t->getNode();
        // Needs a binding, and takes the node's position as it is now; call it after binding and
        // before the animation moves the node.
        if (!node) continue;
        for (Frame* f : t->getFrames()) {
            if (auto* p = dynamic_cast<engine::PositionFrame*>(f)) {
                // Only the first position frame is changed; the break leaves the later ones as
                // they were read.
                p->setPosition(node->getPosition());
                break;
            }
        }
    }
    return this;
}

KivActionTimeline* KivActionTimeline::setLastKeyframePosition(const Vec2& position) {
    for (Timeline* t : _timelineList) {
        engine::PositionFrame* last = nullptr;
        for (Frame* f : t->getFrames()) {
            // Each match replaces the one before, so the scan ends with the last position frame,
            // or null in a timeline of another property. No binding is needed.
            if (auto* p = dynamic_cast<engine::PositionFrame*>(f)) last = p;
        }
        if (last) last->setPosition(position);
    }
    return this;
}

KivActionTimeline* KivActionTimeline::setKeyframePosition(int index, const Vec2& position) {
    for (Timeline* t : _timelineList) {
        int i = 0;
        for (Frame* f : t->getFrames()) {
            auto* p = dynamic_cast<engine::PositionFrame*>(f);
            if (!p) continue;
            // `i` counts position frames only, not frame indices on the time axis. A negative
            // index, or 2 in a timeline with two position frames, matches nothing and leaves that
            // timeline unchanged.
            if (i++ == index) {
                p->setPosition(position);
                break;
            }
        }
    }
    return this;
}
