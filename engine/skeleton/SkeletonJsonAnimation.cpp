// The skeleton reader's animations: every timeline kind of every format generation.
#include <rapidjson/document.h>

#include <algorithm>
#include <cstring>

#include "engine/skeleton/AttachmentTimeline.h"
#include "engine/skeleton/ColorTimeline.h"
#include "engine/skeleton/DeformTimeline.h"
#include "engine/skeleton/DrawOrderTimeline.h"
#include "engine/skeleton/EventTimeline.h"
#include "engine/skeleton/IkConstraintTimeline.h"
#include "engine/skeleton/PathConstraintMixTimeline.h"
#include "engine/skeleton/PathConstraintPositionTimeline.h"
#include "engine/skeleton/RotateTimeline.h"
#include "engine/skeleton/ScaleTimeline.h"
#include "engine/skeleton/ShearTimeline.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/skeleton/SkeletonJsonValues.h"
#include "engine/skeleton/TransformConstraintTimeline.h"
#include "engine/skeleton/TranslateTimeline.h"
#include "engine/skeleton/TwoColorTimeline.h"
#include "engine/skeleton/VertexAttachment.h"

namespace engine {
namespace skeleton {

using namespace jsonvalues;

namespace {

// Keys of one timeline: an array of objects with rising "time" (0 when absent).
bool keysInOrder(const Value& keys, std::string& why) {
    if (!keys.IsArray()) {
        why = "keys are not an array";
        return false;
    }
    // Starting below zero lets a first key at time 0 pass. The test is strict, so equal times are
    // allowed: 0, 0.5, 0.5 is accepted and 0.5, 0.2 is not. An empty array passes too, and `why`
    // is written only on failure.
    float last = -1;
    for (const Value& k : keys.GetArray()) {
        if (!k.IsObject()) {
            why = "a key is not an object";
            return false;
        }
        const float t = getFloat(k, "time", 0);
        if (t < last || t < 0) {
            why = "key times out of order";
            return false;
        }
        last = t;
    }
    return true;
}

// Section and timeline names, ASCII case ignored ("drawOrder" was once "draworder").
template <size_t N>
bool isKind(const std::string& kind, const char (&name)[N]) {
    // N counts the closing zero of the literal, so the name has N - 1 characters. With the lengths
    // equal, the loop stays inside both strings.
    if (kind.size() != N - 1) return false;
    for (size_t i = 0; i < kind.size(); ++i) {
        char a = kind[i], b = name[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

}  // namespace

// Finds the values at the two ends of the curve and leaves the rest to readCurveValues. They are
// taken from the JSON as written, without _scale, because the curve's control points are in the
// same raw units. With no value name the ends are 0 and 1, so control values are read as progress
// between the keys. The last key has no successor and uses its own value twice.
bool SkeletonJson::readCurve(CurveTimeline& timeline, int frameIndex, const Value& key, const Value* nextKey,
                             const char* valueName, float valueDefault, int channel) {
    float v0 = 0, v1 = 1;
    if (valueName) {
        v0 = getFloatByName(key, valueName, valueDefault);
        v1 = nextKey ? getFloatByName(*nextKey, valueName, valueDefault) : v0;
    }
    return readCurveValues(timeline, frameIndex, key, nextKey, channel, v0, v1);
}

// Handles each form of "curve" in turn: none, a name, a single number, then an array. `v0` and
// `v1` matter only for version 4 arrays, which have to be turned into the 0..1 fractions setCurve
// is given. The result is false only after fail(), so callers can return at once without setting
// an error of their own.
bool SkeletonJson::readCurveValues(CurveTimeline& timeline, int frameIndex, const Value& key, const Value* nextKey,
                                   int channel, float v0, float v1) {
    const Value* curve = member(key, "curve");
    if (!curve) return true;
    if (curve->IsString()) {
        // Curve names are compared exactly, unlike keys and section names, so "Stepped" lands in
        // the warning below. An unknown name does not end the read.
        if (std::strcmp(curve->GetString(), "stepped") == 0) timeline.setStepped(frameIndex);
        else if (std::strcmp(curve->GetString(), "linear") == 0) timeline.setLinear(frameIndex);
        else warn(std::string("unknown curve ") + curve->GetString() + " read as linear");
        return true;
    }
    // The number is cx1 and the other three stand beside it in the key, not inside the curve.
    // "curve": 0.25 with nothing else gives (0.25, 0, 1, 1). This form is taken whatever the
    // version.
    if (curve->IsNumber()) {
        timeline.setCurve(frameIndex, toFloat(*curve, 0), getFloat(key, "c2", 0), getFloat(key, "c3", 1),
                          getFloat(key, "c4", 1));
        return true;
    }
    // At most four numbers for each of seven keyed values.
    float c[28];
    const size_t n = curve->IsArray() ? curve->Size() : 0;
    // A curve that is neither string, number nor array has left n at 0 and is refused here as
    // well. The upper limit keeps the loop below within `c`.
    if (n < 4 || n % 4 != 0 || n > 28) return fail("bad curve");
    for (rapidjson::SizeType i = 0; i < n; ++i) {
        const Value& v = (*curve)[i];
        if (!v.IsNumber()) return fail("bad curve");
        c[i] = static_cast<float>(v.GetDouble());
    }
    // Older curves are already fractions of the step between the keys, so they go through
    // unchanged. A file that names no version has 0 here and is read this way too.
    if (_majorVersion < 4) {
        if (n != 4) return fail("bad curve");
        timeline.setCurve(frameIndex, c[0], c[1], c[2], c[3]);
        return true;
    }
    // From version 4 on: control points in times and values, four numbers per keyed value.
    if (!nextKey) return true;
    // Picks the group of four that belongs to `channel`, or the last group when the key has fewer.
    // Channel 3 starts at number 12 of 16, but at number 0 when there are only four, so one curve
    // can serve several channels.
    const size_t at = std::min(static_cast<size_t>(channel), n / 4 - 1) * 4;
    const float t0 = getFloat(key, "time", 0), t1 = getFloat(*nextKey, "time", 0);
    // keysInOrder lets two keys share a time, and the divisions below need a span above zero. Such
    // a key keeps whatever curve the timeline already had for the frame.
    if (t1 <= t0) return true;
    // Control times become fractions of the span between the keys. With keys at 1 and 3, control
    // times 1.5 and 2.5 give 0.25 and 0.75.
    const float cx1 = (c[at] - t0) / (t1 - t0), cx2 = (c[at + 2] - t0) / (t1 - t0);
    // Equal end values would make the divisor in the last setCurve zero, so this case has to be
    // settled first.
    if (v1 == v0) {
        // The value does not change: only the timing matters, which a straight line keeps.
        timeline.setCurve(frameIndex, cx1, cx1, cx2, cx2);
        return true;
    }
    // Control values are made fractions of the change in value: from 10 to 30, a control value of
    // 15 gives 0.25. Nothing is clamped, so 35 gives 1.25 and the curve may overshoot its end
    // value. A falling value works as well, since both differences change sign.
    timeline.setCurve(frameIndex, cx1, (c[at + 1] - v0) / (v1 - v0), cx2, (c[at + 3] - v0) / (v1 - v0));
    return true;
}

// Each section adds to a local list of timelines, in the order of the file, and the animation
// joins `data` only at the end. A failure halfway therefore adds no partial animation. Bones,
// slots, constraints, events and skins are looked up by name on the way, so they must have been
// read before this is called.
bool SkeletonJson::readAnimation(SkeletonData& data, const char* name, const Value& map) {
    if (data.findAnimation(name)) return fail(std::string("animation defined twice: ") + name);
    std::vector<std::unique_ptr<Timeline>> timelines;
    std::string why;
    const std::string animation = name;
    // Captures `why` by reference and reads it when called, so it is meant for use straight after
    // a keysInOrder call that failed.
    auto badKeys = [&](const std::string& where) { return fail("animation " + animation + ", " + where + ": " + why); };
    if (!map.IsObject()) return fail("animation " + animation + " is not an object");

    for (auto section = map.MemberBegin(); section != map.MemberEnd(); ++section) {
        const std::string kind = section->name.GetString();
        const Value& value = section->value;
        if (isKind(kind, "bones")) {
            if (!readBoneTimelines(data, animation, value, timelines)) return false;
        } else if (isKind(kind, "slots")) {
            if (!readSlotTimelines(data, animation, value, timelines)) return false;
        } else if (isKind(kind, "ik") || isKind(kind, "transform") || isKind(kind, "path") || isKind(kind, "paths")) {
            // The callee treats any kind other than "ik" and "transform" as a path section. A
            // further constraint kind added to this condition needs a branch of its own there.
            if (!readConstraintTimelines(data, animation, kind, value, timelines)) return false;
        } else if (isKind(kind, "deform") || isKind(kind, "ffd") || isKind(kind, "attachments")) {
            // skin -> slot -> attachment -> keys; from version 4 on: attachment -> {"deform": keys}.
            const bool perAttachment = isKind(kind, "attachments");
            if (!value.IsObject()) continue;
            for (auto skin = value.MemberBegin(); skin != value.MemberEnd(); ++skin) {
                if (!skin->value.IsObject()) continue;
                for (auto slot = skin->value.MemberBegin(); slot != skin->value.MemberEnd(); ++slot) {
                    if (!slot->value.IsObject()) continue;
                    for (auto att = slot->value.MemberBegin(); att != slot->value.MemberEnd(); ++att) {
                        const Value* keys = &att->value;
                        if (perAttachment) {
                            for (auto t = att->value.MemberBegin(); t != att->value.MemberEnd(); ++t) {
                                if (!keyEquals(t->name, "deform", 6)) unsupported(std::string("attachment timeline ") + t->name.GetString());
                            }
                            keys = member(att->value, "deform");
                            if (!keys) continue;
                        }
                        if (!readDeformTimeline(data, animation, skin->name.GetString(), slot->name.GetString(),
                                                att->name.GetString(), *keys, timelines))
                            return false;
                    }
                }
            }
        } else if (isKind(kind, "drawOrder")) {
            if (!keysInOrder(value, why)) return badKeys("draw order");
            const int slotCount = static_cast<int>(data._slots.size());
            auto t = std::make_unique<DrawOrderTimeline>(static_cast<int>(value.Size()));
            int i = 0;
            for (const Value& k : value.GetArray()) {
                // Stays empty when the key has no offsets, and setFrame is then given the empty
                // vector instead of a written-out list of slots in their normal order.
                std::vector<int> order;
                const Value* offsets = member(k, "offsets");
                if (offsets && offsets->IsArray() && !offsets->Empty()) {
                    // Maps draw position to slot index, with -1 for a position not yet taken. Take
                    // four slots and one offset of +2 on slot 1. Slot 0 goes to `unchanged`, slot
                    // 1 is put at position 3, then slots 2 and 3 join `unchanged`. Filling the
                    // gaps from the back gives 0, 2, 3, 1.
                    order.assign(static_cast<size_t>(slotCount), -1);
                    std::vector<int> unchanged;
                    int original = 0;
                    for (const Value& o : offsets->GetArray()) {
                        const int slot = slotIndex(getString(o, "slot", ""));
                        // Offsets must come in rising slot order. This one test refuses an unknown
                        // slot, whose index is negative, a slot listed twice and a slot listed too
                        // late. It also guarantees that the loop below, which counts `original` up
                        // to `slot`, comes to an end.
                        if (slot < original) return fail("animation " + animation + ": bad draw order offsets");
                        while (original != slot) unchanged.push_back(original++);
                        // The sum is made in a wider type, so a huge offset from the file cannot
                        // overflow int before the range check.
                        const long long target = static_cast<long long>(original) + getInt(o, "offset", 0);
                        // The check for -1 refuses two slots sent to the same position. The
                        // filling step below relies on this: each offset takes up exactly one
                        // place.
                        if (target < 0 || target >= slotCount || order[static_cast<size_t>(target)] != -1) {
                            return fail("animation " + animation + ": draw order offset out of range");
                        }
                        order[static_cast<size_t>(target)] = original++;
                    }
                    while (original < slotCount) unchanged.push_back(original++);
                    // Free positions and unchanged slots are equal in number, so back() is not
                    // reached on an empty vector. Going from the last position down while taking
                    // from the end of the list keeps the unchanged slots in their order relative
                    // to each other.
                    for (int j = slotCount - 1; j >= 0; --j) {
                        if (order[static_cast<size_t>(j)] != -1) continue;
                        order[static_cast<size_t>(j)] = unchanged.back();
                        unchanged.pop_back();
                    }
                }
                t->setFrame(i++, getFloat(k, "time", 0), std::move(order));
            }
            timelines.push_back(std::move(t));
        } else if (isKind(kind, "events")) {
            if (!keysInOrder(value, why)) return badKeys("events");
            // Events are gathered first because unknown ones are dropped, and the timeline has to
            // be created with the number that remains. If none remain, no timeline is added.
            std::vector<std::unique_ptr<Event>> events;
            for (const Value& k : value.GetArray()) {
                const char* eventName = getString(k, "name", "");
                const EventData* eventData = data.findEvent(eventName);
                if (!eventData) {
                    warn("animation " + animation + ": unknown event " + eventName + " skipped");
                    continue;
                }
                auto event = std::make_unique<Event>(eventData, getFloat(k, "time", 0));
                // A key may override the event's own values one by one; what it leaves out comes
                // from the event definition.
                event->intValue = getInt(k, "int", eventData->intValue);
                event->floatValue = getFloat(k, "float", eventData->floatValue);
                // The null fallback tells a key without a string apart from one whose string is
                // empty. Only the first case takes over the definition's string and its flag.
                if (const char* s = getString(k, "string", nullptr)) {
                    event->stringValue = s;
                    event->hasStringValue = true;
                } else {
                    event->stringValue = eventData->stringValue;
                    event->hasStringValue = eventData->hasStringValue;
                }
                events.push_back(std::move(event));
            }
            if (!events.empty()) {
                auto t = std::make_unique<EventTimeline>(static_cast<int>(events.size()));
                for (size_t j = 0; j < events.size(); ++j) t->setFrame(static_cast<int>(j), std::move(events[j]));
                timelines.push_back(std::move(t));
            }
        } else {
            unsupported(kind + " timelines");
        }
    }

    // The animation lasts until the latest last frame among its timelines, and 0 when it has none.
    float duration = 0;
    for (const auto& t : timelines) duration = std::max(duration, t->getLastFrameTime());
    data._animations.push_back(std::make_unique<Animation>(animation, std::move(timelines), duration));
    return true;
}

// Walks bone, then timeline type, then keys, and appends to `timelines`. Unknown bones and
// timeline types are reported and passed over, while badly ordered keys and bad curves end the
// read. A section that is not an object is ignored without an error.
bool SkeletonJson::readBoneTimelines(SkeletonData& data, const std::string& animation, const Value& section,
                                     std::vector<std::unique_ptr<Timeline>>& timelines) {
    (void)data;
    std::string why;
    if (!section.IsObject()) return true;
    const bool v4 = _majorVersion >= 4;
    for (auto boneMap = section.MemberBegin(); boneMap != section.MemberEnd(); ++boneMap) {
        const char* boneName = boneMap->name.GetString();
        const int bone = boneIndex(boneName);
        if (bone < 0) {
            warn("animation " + animation + ": unknown bone " + boneName + " skipped");
            continue;
        }
        if (!boneMap->value.IsObject()) continue;
        for (auto timeline = boneMap->value.MemberBegin(); timeline != boneMap->value.MemberEnd(); ++timeline) {
            const std::string type = timeline->name.GetString();
            const Value& keys = timeline->value;
            const bool rotate = isKind(type, "rotate");
            // "translate", "scale", "shear", or one axis of them ("translatex" ...).
            std::string base = type;
            int axis = -1;  // -1: both
            if (!rotate && type.size() > 1) {
                // Setting bit 0x20 turns an ASCII capital into its small letter, so "translateX"
                // and "translatex" both give the stem "translate" and axis 0. The stem is checked
                // before it is used, so another name that happens to end in x or y keeps its full
                // form and is reported below.
                const char last = static_cast<char>(type.back() | 0x20);
                if (last == 'x' || last == 'y') {
                    const std::string stem = type.substr(0, type.size() - 1);
                    if (isKind(stem, "translate") || isKind(stem, "scale") || isKind(stem, "shear")) {
                        base = stem;
                        axis = last == 'x' ? 0 : 1;
                    }
                }
            }
            if (!rotate && !isKind(base, "translate") && !isKind(base, "scale") && !isKind(base, "shear")) {
                unsupported("bone timeline " + type);
                continue;
            }
            if (!keysInOrder(keys, why)) {
                return fail("animation " + animation + ", bone " + boneName + " " + type + ": " + why);
            }
            const int count = static_cast<int>(keys.Size());
            if (rotate) {
                auto t = std::make_unique<RotateTimeline>(count, bone);
                // This name serves only to find the end values for the curve. The frame's own
                // angle is looked up separately below.
                const char* valueName = v4 ? "value" : "angle";
                for (int i = 0; i < count; ++i) {
                    const Value& k = keys[static_cast<rapidjson::SizeType>(i)];
                    const Value* next = i + 1 < count ? &keys[static_cast<rapidjson::SizeType>(i + 1)] : nullptr;
                    // Either name is accepted here, whatever the version, with "angle" first. A
                    // missing or non-numeric value counts as 0.
                    const Value* angle = member(k, "angle");
                    if (!angle) angle = member(k, "value");
                    t->setFrame(i, getFloat(k, "time", 0), angle && angle->IsNumber() ? toFloat(*angle, 0) : 0);
                    if (!readCurve(*t, i, k, next, valueName, 0)) return false;
                }
                timelines.push_back(std::move(t));
                continue;
            }
            const bool translate = isKind(base, "translate"), scale = isKind(base, "scale");
            // A missing component means no change: 1 for scale, 0 for translation and shear.
            const float def = scale ? 1.0f : 0.0f;
            // Only translation is a length, so it alone follows the reader's scale. Scale factors
            // and shear stay as they are in the file.
            const float unit = translate ? _scale : 1.0f;
            // Both axes in one timeline, except from version 4 on, where each axis has a curve of
            // its own: then one timeline per axis.
            const int first = axis >= 0 ? axis : 0;
            // From version 4 on "scale" runs this loop for channels 0 and 1 and yields two
            // timelines, while in older files it runs once for both axes. "scalex" and "scaley"
            // run it once, for their own axis, in every version.
            const int last = axis >= 0 ? axis : (v4 ? 1 : 0);
            for (int channel = first; channel <= last; ++channel) {
                std::unique_ptr<TranslateTimeline> t;
                if (translate) t = std::make_unique<TranslateTimeline>(count, bone);
                else if (scale) t = std::make_unique<ScaleTimeline>(count, bone);
                else t = std::make_unique<ShearTimeline>(count, bone);
                const bool both = axis < 0 && !v4;
                // Limits the timeline to one axis. Without this, the two version 4 timelines of
                // one bone would both act on x and y.
                if (!both) t->setChannels(channel == 0, channel == 1);
                const char* valueName = axis >= 0 ? "value" : (channel == 0 ? "x" : "y");
                for (int i = 0; i < count; ++i) {
                    const Value& k = keys[static_cast<rapidjson::SizeType>(i)];
                    const Value* next = i + 1 < count ? &keys[static_cast<rapidjson::SizeType>(i + 1)] : nullptr;
                    // Both components are filled in even when only one is keyed. Single-axis keys
                    // store their number under "value", which replaces the matching component; the
                    // other one stays at its default unless the key names it.
                    float x = getFloat(k, "x", def), y = getFloat(k, "y", def);
                    if (axis == 0) x = getFloat(k, "value", def);
                    if (axis == 1) y = getFloat(k, "value", def);
                    t->setFrame(i, getFloat(k, "time", 0), x * unit, y * unit);
                    // A single-axis key has just one group of curve numbers, so it reads group 0
                    // even for y. A two-axis version 4 key has x in numbers 0 to 3 and y in 4 to
                    // 7, and `channel` chooses between them.
                    if (!readCurve(*t, i, k, next, valueName, def, axis >= 0 ? 0 : channel)) return false;
                }
                timelines.push_back(std::move(t));
            }
        }
    }
    return true;
}

namespace {

// From version 4 on a colour key's curve has four numbers per channel: true when the curves of
// the first `channels` channels are not all the same.
bool channelCurvesDiffer(const Value& key, size_t channels) {
    const Value* curve = member(key, "curve");
    // With fewer than four numbers per channel the channels share a curve, so there is nothing to
    // tell apart. The size check also keeps the indexing below in range.
    if (!curve || !curve->IsArray() || curve->Size() < channels * 4) return false;
    // The first group is the reference: for three channels, numbers 4 to 7 and 8 to 11 are each
    // compared with 0 to 3.
    for (rapidjson::SizeType c = 1; c < channels; ++c) {
        for (rapidjson::SizeType i = 0; i < 4; ++i) {
            if ((*curve)[i] != (*curve)[c * 4 + i]) return true;
        }
    }
    return false;
}

// The numbering follows the order of the curve groups in a version 4 "rgba" key, so one index can
// pick both a component and its curve. Any number outside 0 to 2 gives alpha.
float channelOf(const Color4F& c, int channel) {
    switch (channel) {
        case 0: return c.r;
        case 1: return c.g;
        case 2: return c.b;
        default: return c.a;
    }
}

}  // namespace

// Walks slot, then timeline type, then keys, with the same split as for bones between what is
// skipped and what ends the read. Attachment, one-colour and two-colour timelines each have their
// own branch; colours are parsed before any curve is read, because a curve needs the next key's
// value as well.
bool SkeletonJson::readSlotTimelines(SkeletonData& data, const std::string& animation, const Value& section,
                                     std::vector<std::unique_ptr<Timeline>>& timelines) {
    (void)data;
    std::string why;
    if (!section.IsObject()) return true;
    const bool v4 = _majorVersion >= 4;
    for (auto slotMap = section.MemberBegin(); slotMap != section.MemberEnd(); ++slotMap) {
        const char* slotName = slotMap->name.GetString();
        const int slot = slotIndex(slotName);
        if (slot < 0) {
            warn("animation " + animation + ": unknown slot " + slotName + " skipped");
            continue;
        }
        if (!slotMap->value.IsObject()) continue;
        for (auto timeline = slotMap->value.MemberBegin(); timeline != slotMap->value.MemberEnd(); ++timeline) {
            const std::string type = timeline->name.GetString();
            const Value& keys = timeline->value;
            const bool attachment = isKind(type, "attachment");
            const bool rgba = isKind(type, "color") || isKind(type, "rgba");
            const bool rgb = isKind(type, "rgb"), alphaOnly = isKind(type, "alpha");
            const bool twoColor = isKind(type, "twoColor") || isKind(type, "rgba2") || isKind(type, "rgb2");
            if (!attachment && !rgba && !rgb && !alphaOnly && !twoColor) {
                unsupported("slot timeline " + type);
                continue;
            }
            if (!keysInOrder(keys, why)) {
                return fail("animation " + animation + ", slot " + slotName + " " + type + ": " + why);
            }
            const int count = static_cast<int>(keys.Size());
            auto keyAt = [&](int i) -> const Value& { return keys[static_cast<rapidjson::SizeType>(i)]; };
            // Null for the last key, which is how readCurveValues learns that no step follows.
            auto nextOf = [&](int i) -> const Value* { return i + 1 < count ? &keyAt(i + 1) : nullptr; };
            if (attachment) {
                auto t = std::make_unique<AttachmentTimeline>(count, slot);
                for (int i = 0; i < count; ++i) t->setFrame(i, getFloat(keyAt(i), "time", 0), getString(keyAt(i), "name", ""));
                timelines.push_back(std::move(t));
                continue;
            }
            if (rgba || rgb || alphaOnly) {
                // The keyed colours, then one timeline per curve the file can give: colour and
                // alpha apart from version 4 on.
                std::vector<Color4F> colors(static_cast<size_t>(count), Color4F(1, 1, 1, 1));
                for (int i = 0; i < count; ++i) {
                    Color4F& c = colors[static_cast<size_t>(i)];
                    // An "alpha" key has no colour, so red, green and blue stay at 1. They have no
                    // effect, as the timeline made from these keys has its colour channels
                    // switched off.
                    if (alphaOnly) {
                        c.a = getFloat(keyAt(i), "value", 1);
                    } else if (!parseSkeletonColor(getString(keyAt(i), "color", "ffffffff"), c)) {
                        return fail("animation " + animation + ": bad colour key");
                    }
                    if (v4 && rgba && channelCurvesDiffer(keyAt(i), 3)) unsupported("separate curves per colour channel");
                    if (v4 && rgb && channelCurvesDiffer(keyAt(i), 3)) unsupported("separate curves per colour channel");
                }
                struct Part { bool rgb, alpha; int channel; };
                std::vector<Part> parts;
                // `channel` is the group of curve numbers to read. A pure "alpha" key has a single
                // group, number 0, whereas the alpha of an "rgba" key is the fourth group, number
                // 3.
                if (alphaOnly) parts.push_back({false, true, 0});
                else if (rgb) parts.push_back({true, false, 0});
                else if (v4) parts = {{true, false, 0}, {false, true, 3}};
                else parts.push_back({true, true, 0});
                for (const Part& part : parts) {
                    auto t = std::make_unique<ColorTimeline>(count, slot);
                    t->setChannels(part.rgb, part.alpha);
                    // The component whose values frame the curve is not the same thing as the
                    // curve group. For "alpha" the group is 0 but the values must come from
                    // component 3; for the colour part, red stands for all three.
                    const int valueChannel = alphaOnly ? 3 : part.channel;
                    for (int i = 0; i < count; ++i) {
                        const Color4F& c = colors[static_cast<size_t>(i)];
                        t->setFrame(i, getFloat(keyAt(i), "time", 0), c.r, c.g, c.b, c.a);
                        const float v0 = channelOf(c, valueChannel);
                        const float v1 = i + 1 < count ? channelOf(colors[static_cast<size_t>(i + 1)], valueChannel) : v0;
                        if (!readCurveValues(*t, i, keyAt(i), nextOf(i), part.channel, v0, v1)) return false;
                    }
                    timelines.push_back(std::move(t));
                }
                continue;
            }
            // "rgb2" is the one two-colour kind that does not key alpha.
            const bool keysAlpha = !isKind(type, "rgb2");
            auto t = std::make_unique<TwoColorTimeline>(count, slot);
            t->setKeysAlpha(keysAlpha);
            std::vector<Color4F> lights(static_cast<size_t>(count), Color4F(1, 1, 1, 1));
            for (int i = 0; i < count; ++i) {
                const Value& k = keyAt(i);
                Color4F& light = lights[static_cast<size_t>(i)];
                Color4F dark(0, 0, 0, 1);
                // The light colour may be stored as "light" or "color", and the first wins.
                // Missing colours become opaque white for light and black for dark. Only the dark
                // colour's red, green and blue are handed on.
                if (!parseSkeletonColor(getString(k, "light", getString(k, "color", "ffffffff")), light) ||
                    !parseSkeletonColor(getString(k, "dark", "000000"), dark)) {
                    return fail("animation " + animation + ": bad colour key");
                }
                // Seven channels are four of the light colour and three of the dark one; without
                // alpha there are six.
                if (v4 && channelCurvesDiffer(k, keysAlpha ? 7 : 6)) unsupported("separate curves per colour channel");
                const float l[4] = {light.r, light.g, light.b, light.a};
                const float d[3] = {dark.r, dark.g, dark.b};
                t->setFrame(i, getFloat(k, "time", 0), l, d);
            }
            // A second pass, because the curve of key i needs the light colour of key i + 1, which
            // has been parsed only once the first loop is done. Light red and the first curve
            // group set the timing for the whole key.
            for (int i = 0; i < count; ++i) {
                const float v0 = lights[static_cast<size_t>(i)].r;
                const float v1 = i + 1 < count ? lights[static_cast<size_t>(i + 1)].r : v0;
                if (!readCurveValues(*t, i, keyAt(i), nextOf(i), 0, v0, v1)) return false;
            }
            timelines.push_back(std::move(t));
        }
    }
    return true;
}

// IK and transform sections go from constraint name straight to keys, while path sections have one
// more level, the timeline type. An unknown constraint costs a warning and only its own timelines.
bool SkeletonJson::readConstraintTimelines(SkeletonData& data, const std::string& animation, const std::string& kind,
                                           const Value& section, std::vector<std::unique_ptr<Timeline>>& timelines) {
    std::string why;
    if (!section.IsObject()) return true;
    const bool v4 = _majorVersion >= 4;
    for (auto c = section.MemberBegin(); c != section.MemberEnd(); ++c) {
        const std::string name = c->name.GetString();
        const Value& value = c->value;
        if (isKind(kind, "ik")) {
            const int index = data.findIkConstraintIndex(name);
            if (index < 0) {
                warn("animation " + animation + ": unknown IK constraint " + name + " skipped");
                continue;
            }
            if (!keysInOrder(value, why)) return fail("animation " + animation + ", IK " + name + ": " + why);
            const int count = static_cast<int>(value.Size());
            auto t = std::make_unique<IkConstraintTimeline>(count, index);
            for (int i = 0; i < count; ++i) {
                const Value& k = value[static_cast<rapidjson::SizeType>(i)];
                const Value* next = i + 1 < count ? &value[static_cast<rapidjson::SizeType>(i + 1)] : nullptr;
                // The bend direction becomes a sign, 1 or -1, and a key that does not mention it
                // bends positively.
                t->setFrame(i, getFloat(k, "time", 0), getFloat(k, "mix", 1), getBool(k, "bendPositive", true) ? 1 : -1);
                if (!readCurve(*t, i, k, next, "mix", 1)) return false;
            }
            timelines.push_back(std::move(t));
        } else if (isKind(kind, "transform")) {
            const int index = data.findTransformConstraintIndex(name);
            if (index < 0) {
                warn("animation " + animation + ": unknown transform constraint " + name + " skipped");
                continue;
            }
            if (!keysInOrder(value, why)) return fail("animation " + animation + ", transform " + name + ": " + why);
            const int count = static_cast<int>(value.Size());
            auto t = std::make_unique<TransformConstraintTimeline>(count, index);
            for (int i = 0; i < count; ++i) {
                const Value& k = value[static_cast<rapidjson::SizeType>(i)];
                const Value* next = i + 1 < count ? &value[static_cast<rapidjson::SizeType>(i + 1)] : nullptr;
                // The older key name wins, then the newer one, then full mix: a key with just
                // "mixRotate": 0.5 gives 0.5. In the newer naming, mixX is read for translation,
                // mixScaleX for scale and mixShearY for shear.
                t->setFrame(i, getFloat(k, "time", 0), getFloat(k, "rotateMix", getFloat(k, "mixRotate", 1)),
                            getFloat(k, "translateMix", getFloat(k, "mixX", 1)),
                            getFloat(k, "scaleMix", getFloat(k, "mixScaleX", 1)),
                            getFloat(k, "shearMix", getFloat(k, "mixShearY", 1)));
                // A key holds several mixes but the timeline gets one curve per frame, so the
                // first group is used, framed by the rotation mix.
                if (!readCurve(*t, i, k, next, v4 ? "mixRotate" : "rotateMix", 1)) return false;
            }
            timelines.push_back(std::move(t));
        } else {
            const int index = data.findPathConstraintIndex(name);
            if (index < 0) {
                warn("animation " + animation + ": unknown path constraint " + name + " skipped");
                continue;
            }
            // The constraint's modes decide whether its keyed numbers are lengths, so the setup
            // data is needed before the keys are read.
            const PathConstraintData& pathData = *data._pathConstraints[static_cast<size_t>(index)];
            if (!value.IsObject()) continue;
            for (auto tl = value.MemberBegin(); tl != value.MemberEnd(); ++tl) {
                const std::string type = tl->name.GetString();
                const Value& keys = tl->value;
                if (!keysInOrder(keys, why)) return fail("animation " + animation + ", path " + name + ": " + why);
                const int count = static_cast<int>(keys.Size());
                if (isKind(type, "position") || isKind(type, "spacing")) {
                    const bool spacing = isKind(type, "spacing");
                    // Lengths follow the reader's scale, other values must not. With a scale of
                    // 0.5, a Fixed position of 200 becomes 100, while a Percent spacing of 0.5
                    // stays 0.5.
                    const bool scaled = spacing ? pathData.spacingMode != SpacingMode::Percent
                                                : pathData.positionMode == PositionMode::Fixed;
                    const char* valueName = v4 ? "value" : (spacing ? "spacing" : "position");
                    auto t = std::make_unique<PathConstraintPositionTimeline>(count, index, spacing);
                    for (int i = 0; i < count; ++i) {
                        const Value& k = keys[static_cast<rapidjson::SizeType>(i)];
                        const Value* next = i + 1 < count ? &keys[static_cast<rapidjson::SizeType>(i + 1)] : nullptr;
                        const float v = getFloatByName(k, valueName, getFloat(k, "value", 0));
                        t->setFrame(i, getFloat(k, "time", 0), scaled ? v * _scale : v);
                        // The curve is worked out from the unscaled numbers in the key. Scaling
                        // both ends and the control points alike would give the same fractions.
                        if (!readCurve(*t, i, k, next, valueName, 0)) return false;
                    }
                    timelines.push_back(std::move(t));
                } else if (isKind(type, "mix")) {
                    auto t = std::make_unique<PathConstraintMixTimeline>(count, index);
                    for (int i = 0; i < count; ++i) {
                        const Value& k = keys[static_cast<rapidjson::SizeType>(i)];
                        const Value* next = i + 1 < count ? &keys[static_cast<rapidjson::SizeType>(i + 1)] : nullptr;
                        t->setFrame(i, getFloat(k, "time", 0), getFloat(k, "rotateMix", getFloat(k, "mixRotate", 1)),
                                    getFloat(k, "translateMix", getFloat(k, "mixX", 1)));
                        if (!readCurve(*t, i, k, next, v4 ? "mixRotate" : "rotateMix", 1)) return false;
                    }
                    timelines.push_back(std::move(t));
                } else {
                    unsupported("path constraint timeline " + type);
                }
            }
        }
    }
    return true;
}

// Turns each key's offsets into a full set of vertices, so a frame holds finished positions and
// not differences. The attachment is looked up in the skins already held by `data`. If it cannot
// be found or has no vertices to deform, the timeline is left out with a warning and the read goes
// on.
bool SkeletonJson::readDeformTimeline(SkeletonData& data, const std::string& animation, const std::string& skinName,
                                      const std::string& slotName, const char* attachmentName, const Value& keys,
                                      std::vector<std::unique_ptr<Timeline>>& timelines) {
    std::string why;
    const Skin* skin = data.findSkin(skinName);
    const int slot = slotIndex(slotName.c_str());
    // The slot test comes before the lookup, so getAttachment is not called with a negative index.
    Attachment* a = skin && slot >= 0 ? skin->getAttachment(slot, attachmentName) : nullptr;
    // The cast below is unchecked, so this test has to turn away each type that is not a
    // VertexAttachment. A new attachment type without vertices must be added here.
    if (!a || a->getType() == AttachmentType::Region || a->getType() == AttachmentType::Point) {
        warn("animation " + animation + ": deform of unknown attachment " + attachmentName + " skipped");
        return true;
    }
    const auto* attachment = static_cast<VertexAttachment*>(a);
    if (!keysInOrder(keys, why)) return fail("animation " + animation + ", deform " + attachmentName + ": " + why);
    const size_t length = static_cast<size_t>(attachment->getDeformLength());
    // The setup vertices in the deform layout: keys add their offsets to these.
    std::vector<float> setup(length);
    const std::vector<float>& vertices = attachment->getVertices();
    if (attachment->isWeighted()) {
        // Weighted vertices are stored in threes, of which the first two numbers are the position.
        // For a deform length of 4, numbers 0, 1, 3 and 4 are copied and 2 and 5 are left out.
        for (size_t i = 0, v = 0; i + 1 < length; i += 2, v += 3) {
            setup[i] = vertices[v];
            setup[i + 1] = vertices[v + 1];
        }
    } else {
        // Unweighted vertices already have the deform layout. The attachment must hold at least
        // `length` numbers for this copy.
        std::copy(vertices.begin(), vertices.begin() + static_cast<std::ptrdiff_t>(length), setup.begin());
    }
    const int count = static_cast<int>(keys.Size());
    auto t = std::make_unique<DeformTimeline>(count, slot, attachment);
    std::vector<float> offsets;
    for (int i = 0; i < count; ++i) {
        const Value& k = keys[static_cast<rapidjson::SizeType>(i)];
        const Value* next = i + 1 < count ? &keys[static_cast<rapidjson::SizeType>(i + 1)] : nullptr;
        // Each key starts from a new copy of the setup vertices, so offsets do not add up from key
        // to key. A key without "vertices" is the setup shape itself.
        std::vector<float> deformed = setup;
        if (const Value* v = member(k, "vertices")) {
            if (!getFloats(v, offsets)) return fail("animation " + animation + ": bad deform vertices");
            const int start = getInt(k, "offset", 0);
            // "offset" counts single numbers, not vertices. For a length of 8, offset 4 with two
            // numbers changes entries 4 and 5, while offset 6 with three numbers would reach 9 and
            // is refused. The sign is tested first because the cast would turn a negative start
            // into a huge one.
            if (start < 0 || static_cast<size_t>(start) + offsets.size() > length) {
                return fail("animation " + animation + ": deform of " + attachmentName + " past its vertices");
            }
            // Only the offsets are scaled here; the setup vertices are used as the attachment
            // holds them.
            for (size_t j = 0; j < offsets.size(); ++j) deformed[static_cast<size_t>(start) + j] += offsets[j] * _scale;
        }
        t->setFrame(i, getFloat(k, "time", 0), std::move(deformed));
        // A deform key has no single value to frame the curve, so none is named and control values
        // count as progress from 0 to 1.
        if (!readCurve(*t, i, k, next, nullptr, 0)) return false;
    }
    timelines.push_back(std::move(t));
    return true;
}

}  // namespace skeleton
}  // namespace engine
