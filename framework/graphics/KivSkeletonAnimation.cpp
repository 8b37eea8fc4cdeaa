/*
 * A skeleton node that plays animations by name, ties other nodes to its bones and slots, fades
 * slots and exchanges slot pictures. On each frame update first lets SkeletonAnimation advance the
 * pose, then places the bound nodes from the new bone positions, then moves the slot fades on.
 * Bindings, fades and slot pictures live in vectors made on first use, so a node without them
 * carries only null pointers. A slot picture can be changed in two ways: setSlotTexture gives the
 * slot an attachment with an atlas of its own, while setSlotAttachmentTexture overwrites pixels in
 * the existing atlas page. Most lookups accept null or unknown names and answer with null, zero or
 * false.
 */
#include "framework/graphics/KivSkeletonAnimation.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/base/Log.h"
#include "engine/core/Touch.h"
#include "engine/math/AffineTransform.h"
#include "engine/platform/Image.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Texture2D.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/AtlasAttachmentLoader.h"
#include "engine/skeleton/AtlasTextureLoader.h"
#include "engine/skeleton/Bone.h"
#include "engine/skeleton/EventData.h"
#include "engine/skeleton/EventTimeline.h"
#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/Slot.h"
#include "framework/graphics/KivPictureCache.h"
#include "framework/graphics/KivSkeletonData.h"
#include "framework/graphics/KivSkeletonDataCache.h"
#include "framework/graphics/KivSlotAttachmentTexture.h"

using engine::Rect;
using engine::Size;
using engine::Vec2;
using engine::skeleton::AttachmentType;
using engine::skeleton::RegionAttachment;

namespace {

// Degrees to radians as the slot-anchor formula has always used it (3.1415926 / 180).
constexpr double kDegToRad = 0.017453292222222222;

// Alpha 0..1 as an opacity byte, truncated.
uint8_t alphaToByte(float alpha) {
    // For example 0.5 gives 127.5 and so 127. The test is written as not greater than zero so that
    // a NaN also ends as 0 instead of reaching the cast.
    const float v = alpha * 255.0f;
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<uint8_t>(v);
}

// Region and attachment name of every slot picture's one-region atlas.
constexpr const char* kSlotPictureName = "kivattachment";
// Registry key under which the texture form of setSlotTexture lends its texture.
constexpr const char* kSlotTextureKey = "_slotTextureKey_";

__attribute__((format(printf, 1, 2))) std::string formatLine(const char* format, ...) {
    char buf[128];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    // vsnprintf returns the length the whole text would have had, so a line longer than the buffer
    // is cut to its first 127 characters, and a formatting error gives an empty string.
    return n < 0 ? std::string() : std::string(buf, std::min(static_cast<size_t>(n), sizeof buf - 1));
}

// The atlas text of one region "kivattachment" covering a w x h picture; with `flipY` the
// negative original height and offset mirror it vertically.
std::string slotPictureAtlasText(const std::string& path, const std::string& format, float w, float h,
                                 bool flipY) {
    // The path is written unchanged on a line of its own, because setSlotTexture later compares it
    // with the path of the parsed page. The region's lines are indented under its name.
    std::string text = "\n" + path + "\nformat: " + format + "\nfilter: Linear,Linear\nrepeat: none\n" +
                       kSlotPictureName + "\n  rotate: false\n  xy: 0, 0\n";
    text += formatLine("  size: %f, %f\n", w, h);
    // For a 64 x 32 picture the flipped form has orig 64, -32 and offset 0, -32, while size stays
    // 64, 32 in both forms.
    if (flipY) {
        text += formatLine("  orig: %f, %f\n", w, -h);
        text += formatLine("  offset: 0, %f\n", -h);
    } else {
        text += formatLine("  orig: %f, %f\n", w, h);
        text += "  offset: 0, 0\n";
    }
    text += "  index: -1\n";
    return text;
}

}  // namespace

// ---- creation ----

KivSkeletonAnimation::KivSkeletonAnimation() { initDefaults(); }

KivSkeletonAnimation::KivSkeletonAnimation(const char* jsonPath, const char* atlasPath, float scale) {
    initDefaults();
    // The paths are kept because clone loads the files again for a node that was made this way.
    _skeletonDataFile = jsonPath ? jsonPath : "";
    _atlasFile = atlasPath ? atlasPath : "";
    initWithJsonFile(_skeletonDataFile, _atlasFile, scale);
}

void KivSkeletonAnimation::initDefaults() {
    _skeletonData = nullptr;
    // True is the starting value; the createWithData factories set it to false after their init,
    // because their data belongs to someone else. clone reads the flag to choose how to make the
    // copy.
    _ownsSkeletonData = true;
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
}

KivSkeletonAnimation::~KivSkeletonAnimation() {
    if (_slotPictures) {
        // Each record holds the references setSlotTexture got when it made the three objects. They
        // are released in the same order as in disposeSlotPicture: attachment, loader, then the
        // atlas they were built from.
        for (SlotPicture& p : *_slotPictures) {
            engine::safeRelease(p.attachment);
            engine::safeRelease(p.loader);
            engine::safeRelease(p.atlas);
        }
        _slotPictures.reset();
    }
    engine::safeRelease(_skeletonData);
    _bindings.reset();
    _slotFades.reset();
}

KivSkeletonAnimation* KivSkeletonAnimation::createWithFile(const char* name, float scale) {
    // The name is a path without extension: "hero" loads "hero.json" and "hero.atlas".
    const std::string base = name ? name : "";
    return createWithFile((base + ".json").c_str(), (base + ".atlas").c_str(), scale);
}

KivSkeletonAnimation* KivSkeletonAnimation::createWithFile(const char* jsonPath, const char* atlasPath, float) {
    // Skeletons keep the size of their files: the scale is not applied.
    return createWithData(KivSkeletonDataCache::getInstance()->addSkeletonData(jsonPath, atlasPath));
}

KivSkeletonAnimation* KivSkeletonAnimation::createWithData(KivSkeletonData* data) {
    // This also covers a failed load in the file form above, which passes its result straight on.
    if (!data || !data->getSkeletonData()) return nullptr;
    auto* node = new KivSkeletonAnimation();
    if (!node->initWithData(data->getSkeletonData(), data->getAtlas())) {
        node->release();
        return nullptr;
    }
    node->_ownsSkeletonData = false;
    // The node keeps its own reference to the data object until its destructor, so the skeleton
    // data and atlas taken from it stay available while the node lives. A non-null _skeletonData
    // also sends clone down its first branch.
    engine::assignRetained(node->_skeletonData, data);
    node->autorelease();
    return node;
}

KivSkeletonAnimation* KivSkeletonAnimation::createWithData(engine::skeleton::SkeletonData* data,
                                                           engine::skeleton::Atlas* atlas) {
    if (!data) return nullptr;
    auto* node = new KivSkeletonAnimation();
    if (!node->initWithData(data, atlas)) {
        node->release();
        return nullptr;
    }
    // No KivSkeletonData is recorded here, so _skeletonData stays null and clone copies such a
    // node from the raw data and atlas.
    node->_ownsSkeletonData = false;
    node->autorelease();
    return node;
}

KivSkeletonAnimation* KivSkeletonAnimation::createWithFile(const char* jsonPath, engine::skeleton::Atlas* atlas,
                                                           float scale) {
    // Unlike the two file forms above, this one passes the scale on to the loader and reads the
    // file without KivSkeletonDataCache.
    if (!atlas) return nullptr;
    auto* node = new KivSkeletonAnimation();
    if (!node->initWithJsonFile(jsonPath ? jsonPath : "", atlas, scale)) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

// ---- engine node ----

void KivSkeletonAnimation::onEnter() {
    doOnEnter();
    SkeletonAnimation::onEnter();
}

void KivSkeletonAnimation::onExit() {
    doOnExit();
    SkeletonAnimation::onExit();
}

Rect KivSkeletonAnimation::getBoundingBox() const {
    // For a turned node the box is first taken in the node's own space and then carried through
    // the whole transform, which gives the upright rectangle around the turned box. A 100 x 20 box
    // turned by 90 degrees comes out as 20 x 100.
    if (getRotationSkewX() != 0.0f) {
        return RectApplyAffineTransform(getSpContentRectInNode(), getNodeToParentAffineTransform());
    }
    return SkeletonAnimation::getBoundingBox();
}

void KivSkeletonAnimation::update(float dt) {
    engine::RefGuard keep(this);  // a listener may remove and release the node
    SkeletonAnimation::update(dt);
    // The animation step runs listeners, so the skeleton is tested only afterwards. Bindings
    // follow that step because they read the bone positions it has just produced.
    if (!getSkeleton()) return;
    updateBindings();
    // Fades use the dt passed in, not one scaled by the node's time scale, so they go on while the
    // animations are paused.
    if (dt > 0.0f) updateSlotFades(dt);
}

void KivSkeletonAnimation::onAnimationStateEvent(TrackEntry* entry, engine::skeleton::EventType type,
                                                 engine::skeleton::Event* event, int loopCount) {
    engine::RefGuard keep(this);
    // The base call comes first and may run listeners that start another animation on the same
    // track. The lines below therefore ask the state for the track's current entry and fall back
    // on the reported one when there is none.
    SkeletonAnimation::onAnimationStateEvent(entry, type, event, loopCount);
    if (type != engine::skeleton::EventType::Start || !entry) return;
    const int track = entry->getTrackIndex();
    TrackEntry* current = getState() ? getState()->getCurrent(track) : nullptr;
    if (!current) current = entry;
    // The name is stored by track number and stays after the track has ended or been cleared;
    // getAnimationName reads it from here.
    if (current->getAnimation()) _startedAnimationNames[track] = current->getAnimation()->getName();
}

// ---- animations ----

KivSkeletonAnimation::TrackEntry* KivSkeletonAnimation::playAnimation(const char* name, bool loop, int track) {
    // An unknown name or negative track is refused before anything changes, so the running
    // animation and the time scale stay as they were.
    if (!name || !getAnimation(name) || track < 0) return nullptr;
    // playAnimationReverse leaves the time scale at -1. Turning the sign round makes the new
    // animation run forwards at the same speed: -1 becomes 1, while a paused 0 stays 0.
    if (getTimeScale() < 0.0f) setTimeScale(-getTimeScale());
    return setAnimation(track, name, loop);
}

KivSkeletonAnimation::TrackEntry* KivSkeletonAnimation::addAnimation(const char* name, bool loop, int track,
                                                                     float delay) {
    if (!name || !getSkeleton()) return nullptr;
    return SkeletonAnimation::addAnimation(track, name, loop, delay);
}

// Plays backwards by jumping close to the end and then letting time run with a scale of -1. The
// scale belongs to the whole node, so other tracks run backwards as well.
KivSkeletonAnimation::TrackEntry* KivSkeletonAnimation::playAnimationReverse(const char* name, bool loop) {
    TrackEntry* entry = playAnimation(name, loop, 0);
    if (!entry) return nullptr;
    // The update below can run listeners that replace the animation, so the entry is held until it
    // has been returned.
    engine::RefGuard keepEntry(entry);
    float duration = entry->getAnimation()->getDuration();
    // A loop gets ten thousand passes to run back through. With a 2 second animation the jump goes
    // to about 19999.99 seconds, while without loop it goes to 1.99.
    if (loop) duration *= 10000.0f;
    // The jump has to run at normal speed; a scale left at 0 or 0.5 would make it fall short of
    // the intended time.
    setTimeScale(1.0f);
    // Stopping 0.01 seconds early keeps the entry just before its end. The lower bound of 0 covers
    // animations shorter than that.
    update(std::max(0.0f, duration - 0.01f));
    setTimeScale(-1.0f);
    return entry;
}

void KivSkeletonAnimation::stopAnimation(int track) {
    if (getSkeleton() && track >= 0) clearTrack(track);
}

void KivSkeletonAnimation::stopAllAnimation() {
    if (getSkeleton()) clearTracks();
}

// The previous scale is not remembered. resumeAllAnimation sets whatever it is given, so a node
// that was playing in reverse needs a negative value to go on that way.
void KivSkeletonAnimation::pauseAllAnimation() { setTimeScale(0.0f); }

void KivSkeletonAnimation::resumeAllAnimation(float timeScale) { setTimeScale(timeScale); }

void KivSkeletonAnimation::pauseAnimation(TrackEntry* entry) {
    // Works on the entry's own scale, so the other tracks keep running and the node's time scale
    // is not touched.
    if (entry) entry->setTimeScale(0.0f);
}

void KivSkeletonAnimation::resumeAnimation(TrackEntry* entry, float timeScale) {
    if (entry) entry->setTimeScale(timeScale);
}

void KivSkeletonAnimation::seekAnimation(TrackEntry* entry, float time) {
    if (entry) entry->setTime(time);
}

void KivSkeletonAnimation::setAnimationMix(const char* from, const char* to, float duration, int) {
    if (from && to && getSkeleton()) setMix(from, to, duration);
}

void KivSkeletonAnimation::setAnimationMix(const char** names, int count, float duration, int) {
    if (!names) return;
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < count; ++j) {
            // Each ordered pair is set, since the mix from one animation to another is separate
            // from the way back: three different names give six mixes. Null names and repeated
            // names are skipped.
            if (i == j || !names[i] || !names[j] || std::strcmp(names[i], names[j]) == 0) continue;
            setAnimationMix(names[i], names[j], duration);
        }
    }
}

KivSkeletonAnimation::Animation* KivSkeletonAnimation::getAnimation(const char* name) const {
    if (!name || !getSkeletonData()) return nullptr;
    return getSkeletonData()->findAnimation(name);
}

engine::skeleton::EventData* KivSkeletonAnimation::getEvent(const char* name) const {
    if (!name || !getSkeletonData()) return nullptr;
    return getSkeletonData()->findEvent(name);
}

float KivSkeletonAnimation::getAnimationEventTime(const char* animation, const char* event,
                                                  const char* stringValue, int timeline) const {
    Animation* anim = getAnimation(animation);
    if (!anim || !event) return -1.0f;
    const auto& timelines = anim->getTimelines();
    size_t first = 0, last = timelines.size();
    // The index counts the animation's timelines of whatever type, not just the event ones, and -1
    // searches them all. An index outside the list, or one that names a timeline of another type,
    // gives -1.
    if (timeline != -1) {
        if (timeline < 0 || static_cast<size_t>(timeline) >= timelines.size()) return -1.0f;
        first = static_cast<size_t>(timeline);
        last = first + 1;
    }
    for (size_t t = first; t < last; ++t) {
        if (timelines[t]->getType() != engine::skeleton::TimelineType::Event) continue;
        const auto* events = static_cast<const engine::skeleton::EventTimeline*>(timelines[t].get());
        for (int k = 0; k < events->getFrameCount(); ++k) {
            const engine::skeleton::Event* e = events->getEvent(k);
            if (!e || !e->data || e->data->name != event) continue;
            // A null stringValue accepts any event of that name. An empty string is a real
            // condition: it matches only an event that carries a string and whose string is empty.
            if (stringValue && (!e->hasStringValue || e->stringValue != stringValue)) continue;
            // Frame k holds the time of event k. The first match in timeline order is returned,
            // which need not be the earliest time when several event timelines are searched.
            return events->getFrames()[static_cast<size_t>(k)];
        }
    }
    return -1.0f;
}

const char* KivSkeletonAnimation::getPlayingAnimationName(int track) const {
    // Asks the live track, so the answer is empty once nothing plays there, whereas
    // getAnimationName still gives the last name started.
    TrackEntry* entry = getState() ? getState()->getCurrent(track) : nullptr;
    if (!entry || !entry->getAnimation()) return "";
    return entry->getAnimation()->getName().c_str();
}

const char* KivSkeletonAnimation::getAnimationName(int track) const {
    auto it = _startedAnimationNames.find(track);
    // The pointer leads into the stored name, which the next animation started on this track
    // overwrites; copy it to keep it longer.
    return it == _startedAnimationNames.end() ? "" : it->second.c_str();
}

bool KivSkeletonAnimation::isAnimationLoop(int track) const {
    if (!getState() || track < 0 || track >= getState()->getTrackCount()) return false;
    TrackEntry* entry = getState()->getCurrent(track);
    return entry && entry->getLoop();
}

bool KivSkeletonAnimation::isSkeletonAniCompleted(int track) const {
    TrackEntry* entry = getState() ? getState()->getCurrent(track) : nullptr;
    // A track with nothing on it counts as completed, so code that waits for the end does not hang
    // on a track that was cleared or never used.
    if (!entry || !entry->getAnimation()) return true;
    return entry->getTime() >= entry->getAnimation()->getDuration();
}

// ---- slots ----

void KivSkeletonAnimation::setSlotOpacity(const char* slot, uint8_t opacity) {
    // This does not cancel a fade on the slot. The fade goes on from the new alpha at its old
    // rate, so it reaches its target sooner or later than first planned.
    if (Slot* s = slot ? findSlot(slot) : nullptr) s->color.a = static_cast<float>(opacity) / 255.0f;
}

uint8_t KivSkeletonAnimation::getSlotOpacity(const char* slot) const {
    Slot* s = slot ? findSlot(slot) : nullptr;
    // A slot that does not exist reads as fully opaque.
    return s ? alphaToByte(s->color.a) : 255;
}

void KivSkeletonAnimation::slotFadeTo(const char* slot, float seconds, uint8_t opacity) {
    Slot* s = slot ? findSlot(slot) : nullptr;
    // The seconds test also refuses NaN, and keeps the division below away from zero. A slot
    // already at the wanted byte value needs no fade.
    if (!s || !(seconds > 0.0f) || alphaToByte(s->color.a) == opacity) return;
    // A slot has at most one fade; two at once would both add their step to the same alpha.
    stopSlotFadeTo(s);
    if (!_slotFades) _slotFades = std::make_unique<std::vector<SlotFade>>();
    SlotFade fade;
    fade.slot = s;
    fade.target = static_cast<float>(opacity) / 255.0f;
    // The rate is alpha per second and carries the direction in its sign. From alpha 1 to opacity
    // 51, which is 0.2, in 2 seconds it is (0.2 - 1) / 2 = -0.4.
    fade.rate = (fade.target - s->color.a) / seconds;
    _slotFades->push_back(fade);
}

void KivSkeletonAnimation::stopSlotFadeTo(const char* slot) {
    if (Slot* s = slot ? findSlot(slot) : nullptr) stopSlotFadeTo(s);
}

void KivSkeletonAnimation::stopSlotFadeTo(Slot* slot) {
    if (!_slotFades || !slot) return;
    _slotFades->erase(std::remove_if(_slotFades->begin(), _slotFades->end(),
                                     [slot](const SlotFade& f) { return f.slot == slot; }),
                      _slotFades->end());
}

void KivSkeletonAnimation::clearSlotFadeTo() {
    if (_slotFades) _slotFades->clear();
}

void KivSkeletonAnimation::updateSlotFades(float dt) {
    if (!_slotFades || _slotFades->empty()) return;
    bool anyFinished = false;
    std::vector<bool> finished(_slotFades->size(), false);
    for (size_t i = 0; i < _slotFades->size(); ++i) {
        SlotFade& f = (*_slotFades)[i];
        // The step is added to the alpha the slot has now, not worked out from a stored start
        // value, so changes made from outside during the fade are kept.
        float alpha = f.slot->color.a + f.rate * dt;
        // The sign of the rate tells on which side the target is passed. With rate -0.4, alpha 0.3
        // and dt 0.5 the step gives 0.1, which is below the target 0.2, so the alpha is set to
        // exactly 0.2 and the fade ends.
        if ((f.rate > 0.0f && alpha >= f.target) || (f.rate < 0.0f && alpha <= f.target)) {
            alpha = f.target;
            finished[i] = anyFinished = true;
        }
        f.slot->color.a = alpha;
    }
    if (!anyFinished) return;
    // Moves the unfinished fades to the front in their old order, then cuts off the rest.
    size_t out = 0;
    for (size_t i = 0; i < _slotFades->size(); ++i) {
        if (!finished[i]) (*_slotFades)[out++] = (*_slotFades)[i];
    }
    _slotFades->resize(out);
}

// ---- geometry ----

KivSkeletonAnimation::Bone* KivSkeletonAnimation::rootBone() const { return getSkeleton() ? findBone("root") : nullptr; }

Vec2 KivSkeletonAnimation::getBonePosition(const Bone* bone) const {
    const Bone* root = rootBone();
    if (!root || !bone) return Vec2::ZERO;
    // The position is the sum of both bones' world coordinates: root (10, 0) and bone (30, 5) give
    // (40, 5). updateBindings builds the same sum for bound nodes, so the two must change
    // together.
    return Vec2(root->getWorldX() + bone->getWorldX(), root->getWorldY() + bone->getWorldY());
}

Vec2 KivSkeletonAnimation::getBonePosition(const char* bone) const {
    return getBonePosition(bone && getSkeleton() ? findBone(bone) : nullptr);
}

Vec2 KivSkeletonAnimation::getBoneWorldPosition(const char* bone) const {
    Bone* b = bone && getSkeleton() ? findBone(bone) : nullptr;
    // Tested before the conversion, because converting a zero position would return the node's own
    // place in the world instead of zero.
    if (!b || !rootBone()) return Vec2::ZERO;
    return convertToWorldSpace(getBonePosition(b));
}

Vec2 KivSkeletonAnimation::getSlotPosition(const Slot* slot) const {
    return slot ? getBonePosition(&slot->getBone()) : Vec2::ZERO;
}

Vec2 KivSkeletonAnimation::getSlotPosition(const char* slot) const {
    return getSlotPosition(slot && getSkeleton() ? findSlot(slot) : nullptr);
}

Vec2 KivSkeletonAnimation::getSlotWorldPosition(const char* slot) const {
    Slot* s = slot && getSkeleton() ? findSlot(slot) : nullptr;
    if (!s || !rootBone()) return Vec2::ZERO;
    return convertToWorldSpace(getSlotPosition(s));
}

// Finds where the bone's origin lies within the region's picture, as a fraction of its width and
// height. The vector from the region's centre to the bone, (-x, -y), is turned back by the
// region's rotation, divided by the scaled size and moved by 0.5, because anchors count from the
// corner. A region 100 wide, unrotated, with x = 50 and y = 0 gives (0, 0.5): the bone sits in the
// middle of the left edge.
bool KivSkeletonAnimation::anchorOfRegion(const RegionAttachment* region, Vec2& out) {
    if (!region) return false;
    const double w = static_cast<double>(region->getWidth()) * region->getScaleX();
    const double h = static_cast<double>(region->getHeight()) * region->getScaleY();
    // A region without area has no such fraction. It returns before writing, so out keeps its
    // earlier value.
    if (w == 0.0 || h == 0.0) return false;
    const double r = region->getRotation() * kDegToRad;
    const double x = region->getX(), y = region->getY();
    out.x = static_cast<float>((-x * std::cos(r) - y * std::sin(r)) / w + 0.5);
    out.y = static_cast<float>((-y * std::cos(r) + x * std::sin(r)) / h + 0.5);
    return true;
}

bool KivSkeletonAnimation::getSlotAnchorPoint(const char* slot, Vec2& out) const {
    Slot* s = slot && getSkeleton() ? findSlot(slot) : nullptr;
    engine::skeleton::Attachment* a = s ? s->getAttachment() : nullptr;
    // Only region attachments have the centre, size and rotation the formula needs; meshes and the
    // other types give false.
    if (!a || a->getType() != AttachmentType::Region) return false;
    return anchorOfRegion(static_cast<RegionAttachment*>(a), out);
}

Vec2 KivSkeletonAnimation::getSlotAnchorPoint(const char* slot) const {
    Vec2 anchor = Vec2::ZERO;
    // Zero is also a valid anchor, the bottom-left corner. Callers that must tell it from a
    // failure use the form that returns bool.
    if (!getSlotAnchorPoint(slot, anchor)) return Vec2::ZERO;
    return anchor;
}

bool KivSkeletonAnimation::getSlotInfo(const Slot* slot, Vec2& anchor, Vec2& position, Size& size,
                                       float& rotation) const {
    const Bone* root = rootBone();
    engine::skeleton::Attachment* a = slot ? slot->getAttachment() : nullptr;
    if (!root || !a || a->getType() != AttachmentType::Region) return false;
    auto* region = static_cast<RegionAttachment*>(a);
    // This is the last test that can fail and the first that writes, so on false the four outputs
    // are as the caller left them.
    if (!anchorOfRegion(region, anchor)) return false;
    position = getPosition() + getBonePosition(&slot->getBone());
    // The size is the region's own, without its scale, although the anchor above was worked out
    // with the scaled size. The rotation below is the bone's rotation field and does not include
    // the region's.
    size = Size(region->getWidth(), region->getHeight());
    rotation = slot->getBone().rotation;
    return true;
}

bool KivSkeletonAnimation::getSlotInfo(const char* slot, Vec2& anchor, Vec2& position, Size& size,
                                       float& rotation) const {
    return getSlotInfo(slot && getSkeleton() ? findSlot(slot) : nullptr, anchor, position, size, rotation);
}

Size KivSkeletonAnimation::getContentScaleSize() { return getBoundingBox().size; }

Rect KivSkeletonAnimation::getContentRectInWorld() {
    // The bounding box is in the parent's space, so without a parent there is no way to carry it
    // to the world.
    if (!getParent()) return Rect::ZERO;
    return RectApplyAffineTransform(getBoundingBox(), getParent()->getNodeToWorldAffineTransform());
}

// Takes the base class's box in the parent's space and undoes the node's position and scale.
// Rotation is not handled here; getBoundingBox applies the node's transform afterwards.
Rect KivSkeletonAnimation::getSpContentRectInNode() const {
    const float sx = getScaleX(), sy = getScaleY();
    // A zero scale cannot be divided out, so the bounds come directly from the pose.
    if (sx == 0.0f || sy == 0.0f) return getPoseBounds();
    // The base version is named explicitly: for a turned node this class's getBoundingBox calls
    // this method, and a virtual call would recurse without end.
    Rect r = SkeletonAnimation::getBoundingBox();
    // Under a negative scale the box is mirrored, so its far edge is the one that becomes the
    // origin again. With scale -2, position 100 and a pose from 10 to 30 the box starts at 40 and
    // is 40 wide: 40 + 40 - 100 = -20, negated 20, divided by 2 gives 10, and the width becomes
    // 20.
    if (sx < 0.0f) r.origin.x += r.size.width;
    if (sy < 0.0f) r.origin.y += r.size.height;
    r.origin -= getPosition();
    if (sx < 0.0f) r.origin.x = -r.origin.x;
    if (sy < 0.0f) r.origin.y = -r.origin.y;
    r.origin.x /= std::fabs(sx);
    r.size.width /= std::fabs(sx);
    r.origin.y /= std::fabs(sy);
    r.size.height /= std::fabs(sy);
    return r;
}

void KivSkeletonAnimation::setTouchAbleSize(const Size& size) {
    const Vec2& anchor = getAnchorPoint();
    // Lays the rectangle around the node's origin according to the anchor: 200 x 100 with anchor
    // (0.5, 0) gives a rectangle from (-100, 0) to (100, 100).
    setCustomizeTouchRect(Rect(-size.width * anchor.x, -size.height * anchor.y, size.width, size.height), true);
}

bool KivSkeletonAnimation::containsTouchLocation(engine::Touch* touch) {
    if (!touch) return false;
    // A touch rectangle set by hand, as setTouchAbleSize does, takes precedence over the content
    // rectangle.
    if (isCustomizeTouchRect()) return KivBase::containsTouchLocation(touch);
    return getContentRectInNode().containsPoint(convertTouchToNodeSpace(touch));
}

// ---- bound nodes ----

RegionAttachment* KivSkeletonAnimation::findSlotRegion(Slot* slot, const char* attachment) const {
    // Tries the named attachment, then the one the slot shows now, then the one from the slot's
    // setup data. The first one found decides: if it is not a region the result is null and the
    // later choices are not tried. The caller must have a skeleton and a slot that is not null.
    engine::skeleton::Attachment* a = nullptr;
    if (attachment) a = getSkeleton()->getAttachment(slot->getData().name, attachment);
    if (!a) a = slot->getAttachment();
    if (!a && !slot->getData().attachmentName.empty()) {
        a = getSkeleton()->getAttachment(slot->getData().name, slot->getData().attachmentName);
    }
    if (!a || a->getType() != AttachmentType::Region) return nullptr;
    return static_cast<RegionAttachment*>(a);
}

bool KivSkeletonAnimation::addBinding(engine::Node* node, Bone* bone, RegionAttachment* attachment,
                                      const Vec2& offset, bool followRotation, float rotationOffset,
                                      bool followScale, float scaleFactor) {
    Bone* root = rootBone();
    // Without a root bone updateBindings could not place the node, so the binding is refused here
    // and need not be tested on every frame.
    if (!node || !bone || !root) return false;
    if (!_bindings) _bindings = std::make_unique<std::vector<Binding>>();
    Binding b;
    b.node = node;
    b.rootBone = root;
    b.bone = bone;
    b.offset = offset;
    b.followRotation = followRotation;
    b.rotationOffset = rotationOffset;
    b.followScale = followScale;
    b.scaleFactor = scaleFactor;
    if (attachment) {
        attachment->retain();
        // The deleter gives back the reference taken above when the last copy of the binding goes.
        // Copies share that one reference, so the binding can be copied into the vector and moved
        // within it without further retains.
        b.attachment.reset(attachment, [](RegionAttachment* a) { a->release(); });
    }
    // Existing bindings of the same node are not looked for. A node bound twice is placed twice on
    // each update, and the later binding has the last word.
    _bindings->push_back(b);
    return true;
}

bool KivSkeletonAnimation::bindNodeToBone(engine::Node* node, const std::string& bone, const Vec2& offset,
                                          bool followRotation, float rotationOffset, bool followScale,
                                          float scaleFactor) {
    if (!getSkeleton()) return false;
    return addBinding(node, findBone(bone), nullptr, offset, followRotation, rotationOffset, followScale,
                      scaleFactor);
}

bool KivSkeletonAnimation::bindNodeToSlotAttachment(engine::Node* node, const std::string& slot,
                                                    const char* attachment, bool followRotation, bool followScale,
                                                    const Vec2& offset, float rotationOffset, float scaleFactor) {
    Slot* s = getSkeleton() ? findSlot(slot) : nullptr;
    // The region is chosen once, at binding time. If the slot shows another attachment later, the
    // node still follows the offset, rotation and scale of this one.
    RegionAttachment* region = s ? findSlotRegion(s, attachment) : nullptr;
    if (!region) return false;
    return addBinding(node, &s->getBone(), region, offset, followRotation, rotationOffset, followScale,
                      scaleFactor);
}

bool KivSkeletonAnimation::bindNodeToSlotAttachment(engine::Node* node, const std::string& slot,
                                                    bool followRotation, bool followScale, const Vec2& offset,
                                                    float rotationOffset, float scaleFactor) {
    return bindNodeToSlotAttachment(node, slot, nullptr, followRotation, followScale, offset, rotationOffset,
                                    scaleFactor);
}

void KivSkeletonAnimation::removeBindNode(engine::Node* node) {
    if (!_bindings || !node) return;
    for (auto it = _bindings->begin(); it != _bindings->end(); ++it) {
        if (it->node.get() == node) {
            // Only the oldest binding of the node is removed, and the loop must end here because
            // erase has made the iterator invalid.
            _bindings->erase(it);
            return;
        }
    }
}

void KivSkeletonAnimation::updateBindings() {
    if (!_bindings || _bindings->empty()) return;
    // Bound nodes destroyed elsewhere leave their bindings.
    _bindings->erase(std::remove_if(_bindings->begin(), _bindings->end(),
                                    [](const Binding& b) { return !b.node.get(); }),
                     _bindings->end());

    // The skeleton's world rotation and scale are the same for each binding, so they are worked
    // out at most once per call, and only if some binding follows them.
    bool haveRotation = false, haveScale = false;
    float skeletonRotation = 0.0f;
    Vec2 skeletonScale(1.0f, 1.0f);
    for (const Binding& b : *_bindings) {
        engine::Node* node = b.node.get();
        engine::Node* parent = node ? node->getParent() : nullptr;
        // A node without a parent has no space to be placed in. Its binding stays and takes effect
        // once the node has been added somewhere.
        if (!parent) continue;
        const Bone& root = *b.rootBone;
        const Bone& bone = *b.bone;
        // With an attachment the node follows the region's centre, which is given in the bone's
        // space and so turns with the bone; otherwise it follows the bone's origin.
        Vec2 p = b.attachment ? bone.localToWorld(Vec2(b.attachment->getX(), b.attachment->getY()))
                              : Vec2(bone.getWorldX(), bone.getWorldY());
        p += Vec2(root.getWorldX(), root.getWorldY()) + b.offset;
        // The node need not be a child of the skeleton, so the point goes from the skeleton's
        // space to the world and from there into the space of the node's own parent.
        node->setPosition(parent->convertToNodeSpace(convertToWorldSpace(p)));

        if (b.followRotation) {
            if (!haveRotation) {
                skeletonRotation = getWorldRotation();
                haveRotation = true;
            }
            // Bone angles count anticlockwise and node angles clockwise, hence the minus signs. A
            // bone at 30 degrees under an unturned root, with a region turned by 10, gives -40
            // before the node rotations are added.
            float rotation = -bone.getWorldRotationX() - root.getWorldRotationX() + b.rotationOffset;
            if (b.attachment) rotation -= b.attachment->getRotation();
            // The parent's rotation is taken off because the node inherits it; what remains makes
            // its rotation in the world match the slot or bone.
            node->setRotation(rotation + skeletonRotation - parent->getWorldRotation());
        }
        if (b.followScale) {
            if (!haveScale) {
                skeletonScale = getWorldScale();
                haveScale = true;
            }
            const Vec2 parentScale = parent->getWorldScale();
            // Scale is the last thing done for a binding, so this skips only the scale, which
            // cannot be divided by zero; position and rotation are already set.
            if (parentScale.x == 0.0f || parentScale.y == 0.0f) continue;
            float sx = bone.getWorldScaleX() * root.getWorldScaleX();
            float sy = bone.getWorldScaleY() * root.getWorldScaleY();
            if (b.attachment) {
                sx *= b.attachment->getScaleX();
                sy *= b.attachment->getScaleY();
            }
            // With bone scale 0.5, root 1, skeleton 2, parent 4 and factor 1 the node gets 0.5 * 2
            // / 4 = 0.25, which the parent's scale brings back to 1 in the world.
            node->setScale(sx * skeletonScale.x / parentScale.x * b.scaleFactor,
                           sy * skeletonScale.y / parentScale.y * b.scaleFactor);
        }
    }
}

// ---- cloning ----

KivBase* KivSkeletonAnimation::clone(bool withTouchSettings, bool clonePlainChildren) {
    KivSkeletonAnimation* copy = nullptr;
    // The copy is made from the best source at hand: the shared data object, else the files this
    // node was loaded from, else the raw data and atlas it was given.
    if (_skeletonData) {
        copy = createWithData(_skeletonData);
    } else if (_ownsSkeletonData) {
        copy = createWithFile(_skeletonDataFile.c_str(), _atlasFile.c_str(), 1.0f);
    } else if (getSkeletonData()) {
        copy = createWithData(getSkeletonData(), getAtlas());
    }
    if (!copy) return nullptr;
    // The paths go along so that the copy knows its files as well, whichever branch made it.
    copy->_skeletonDataFile = _skeletonDataFile;
    copy->_atlasFile = _atlasFile;
    copyProperties(this, copy, withTouchSettings);
    copy->setOpacity(getOpacity());
    copy->setColor(getColor());
    cloneSubNodes(this, copy, withTouchSettings, clonePlainChildren);
    return copy;
}

KivSkeletonAnimation* KivSkeletonAnimation::cloneWithSkeletonData(bool copy, bool withCallbacks) {
    // Always builds on the raw data, even if this node has a KivSkeletonData, and unlike clone it
    // does not copy child nodes. With copy false only the file paths are carried over.
    KivSkeletonAnimation* node = getSkeletonData() ? createWithData(getSkeletonData(), getAtlas()) : nullptr;
    if (!node) return nullptr;
    node->_skeletonDataFile = _skeletonDataFile;
    node->_atlasFile = _atlasFile;
    if (copy) {
        copyProperties(this, node, withCallbacks);
        node->setOpacity(getOpacity());
        node->setColor(getColor());
    }
    return node;
}

// ---- slot pictures ----

void KivSkeletonAnimation::setSlotTexture(const char* slot, const char* picturePath, const char* formatName,
                                          bool flipY) {
    using namespace engine::skeleton;
    Slot* s = slot && getSkeleton() ? findSlot(slot) : nullptr;
    if (!s) {
        KIVLOG("%s: %s %s", "setSlotTexture", "no slot", slot ? slot : "(null)");
        return;
    }
    const std::string path = picturePath ? picturePath : "";
    const std::string format = formatName ? formatName : "";
    // A line break would end the page name and start lines of its own in the atlas text.
    if (path.empty() || path.find_first_of("\r\n") != std::string::npos ||
        format.find_first_of("\r\n") != std::string::npos) {
        KIVLOG("%s: %s '%s'", "setSlotTexture", "refused picture path", path.c_str());
        return;
    }

    // The picture as the atlas page will get it: the registry's texture, else the texture cache's.
    static std::once_flag loadersInstalled;
    // The loaders are needed before the first page is loaded, and installing them once per process
    // is enough; call_once also holds if several nodes get here together.
    std::call_once(loadersInstalled, [] {
        installSlotAttachmentTextureHook();
        AtlasTextureLoader::install();
    });
    int pixelsWide = 0, pixelsHigh = 0;
    // The picture is loaded first just to learn its size, which has to be written into the atlas
    // text. The cast gives null for a page texture of another kind, and that is treated like a
    // failed load.
    auto* texture = dynamic_cast<engine::Texture2D*>(Atlas::loadPageTexture(path, pixelsWide, pixelsHigh));
    const Size size = texture ? texture->getContentSize() : Size::ZERO;
    if (!texture || !(size.width > 0.0f) || !(size.height > 0.0f)) {
        KIVLOG("%s: %s %s", "setSlotTexture", "picture not loaded:", path.c_str());
        return;
    }

    Atlas* atlas = Atlas::createFromText(slotPictureAtlasText(path, format, size.width, size.height, flipY), "");
    // The text is parsed like an atlas file, so the result is checked for what was meant: one page
    // with exactly this path, its texture, and the region. Up to here the slot is untouched, so
    // each early return leaves its old picture in place.
    const bool pageOk = atlas && atlas->getPages().size() == 1 && atlas->getPages()[0]->path == path &&
                        atlas->getPages()[0]->texture && atlas->findRegion(kSlotPictureName);
    if (!pageOk) {
        KIVLOG("%s: %s %s (%s)", "setSlotTexture", "no atlas for", path.c_str(), format.c_str());
        engine::safeRelease(atlas);
        return;
    }
    auto* loader = new AtlasAttachmentLoader(atlas);
    RegionAttachment* picture = loader->newRegionAttachment(nullptr, kSlotPictureName, kSlotPictureName);
    if (!picture) {
        KIVLOG("%s: %s", "setSlotTexture", loader->getError().c_str());
        loader->release();
        atlas->release();
        return;
    }

    // The box is read before an earlier picture of this node, which may be the template, goes.
    Attachment* box = nullptr;
    const SlotData& data = s->getData();
    // The attachment from the slot's setup data is preferred, so that a series of replacements
    // keeps taking the same box and not the one of the picture before.
    if (!data.attachmentName.empty()) box = getSkeleton()->getAttachment(data.name, data.attachmentName);
    if (!box) box = s->getAttachment();
    if (box && box->getType() == AttachmentType::Region) {
        const auto* region = static_cast<const RegionAttachment*>(box);
        // The new picture takes over the old region's place, size and rotation and is stretched to
        // fit: a 64 x 64 picture in a 100 x 40 region is shown at 100 x 40.
        picture->setX(region->getX());
        picture->setY(region->getY());
        picture->setScaleX(region->getScaleX());
        picture->setScaleY(region->getScaleY());
        picture->setRotation(region->getRotation());
        picture->setWidth(region->getWidth());
        picture->setHeight(region->getHeight());
    } else {
        // No region to take the box from: the picture at its own size on the slot's bone.
        picture->setWidth(size.width);
        picture->setHeight(size.height);
    }
    // The corner offsets are worked out from the values set above, so this has to come after the
    // last of them.
    picture->updateOffset();
    loader->configureAttachment(picture);

    // An earlier picture made by this method is given up before the new one goes in, since
    // afterwards the slot would no longer point to it and its record could not be found.
    disposeSlotPicture(s);
    s->setAttachment(picture);
    if (!_slotPictures) _slotPictures = std::make_unique<std::vector<SlotPicture>>();
    SlotPicture record;
    record.atlas = atlas;
    record.attachment = picture;
    record.loader = loader;
    // From here the vector owns the three references, until disposeSlotPicture or the destructor
    // releases them.
    _slotPictures->push_back(record);
}

void KivSkeletonAnimation::setSlotTexture(const char* slot, engine::Texture2D* texture, bool flipY) {
    if (!texture) {
        KIVLOG("%s: %s", "setSlotTexture", "no texture");
        return;
    }
    // The key is lent for this call only; an entry someone else left there is not ours to drop.
    engine::Texture2D* registered = _getSlotAttachmentTexture(kSlotTextureKey);
    if (registered && registered != texture) {
        KIVLOG("%s: %s %s", "setSlotTexture", "registry key in use:", kSlotTextureKey);
        return;
    }
    // Keeps the texture alive through the call: the slot's earlier picture is disposed on the way,
    // and its atlas may be what holds the same texture.
    engine::RefGuard keep(texture);
    if (!registered) _addSlotAttachmentTexture(kSlotTextureKey, texture);
    setSlotTexture(slot, kSlotTextureKey, "RGBA8888", flipY);
    // Only an entry added by this call is taken out again, which frees the key for the next
    // texture.
    if (!registered) _removeSlotAttachmentTexture(kSlotTextureKey);
}

void KivSkeletonAnimation::clearSlotTexture(const char* slot) {
    Slot* s = slot && getSkeleton() ? findSlot(slot) : nullptr;
    if (!s) return;
    disposeSlotPicture(s);
    // The slot ends up empty in either case, also when it was showing one of the skeleton's own
    // attachments and there was no picture to dispose of.
    s->setAttachment(nullptr);
}

// Releases the slot's picture if setSlotTexture made it, and returns false for the skeleton's own
// attachments. A picture is found through what the slot shows now, so one that has since been
// replaced by another attachment stays recorded until the destructor.
bool KivSkeletonAnimation::disposeSlotPicture(Slot* slot) {
    if (!_slotPictures || !slot || !slot->getAttachment()) return false;
    for (auto it = _slotPictures->begin(); it != _slotPictures->end(); ++it) {
        if (it->attachment != slot->getAttachment()) continue;
        // The slot lets go first, so that it does not point to an attachment that has been
        // released.
        slot->setAttachment(nullptr);
        // Copied out because erase destroys the record, and the pointers are still needed for the
        // releases.
        SlotPicture picture = *it;
        _slotPictures->erase(it);
        engine::safeRelease(picture.attachment);
        engine::safeRelease(picture.loader);
        engine::safeRelease(picture.atlas);  // releases the page texture
        return true;
    }
    return false;
}

// Writes the image into the atlas page itself, over the area of the attachment's region. Whatever
// else draws that region from the same page texture shows the new pixels too. A null image clears
// the area to transparent.
bool KivSkeletonAnimation::setSlotAttachmentTexture(const char* slot, const char* attachment,
                                                    engine::Image* image) {
    using namespace engine::skeleton;
    Slot* s = slot && getSkeleton() ? findSlot(slot) : nullptr;
    if (!s) {
        KIVLOG("%s: %s %s", "setSlotAttachmentTexture", "no slot", slot ? slot : "(null)");
        return false;
    }
    const SlotData& data = s->getData();
    Attachment* a = nullptr;
    // A null or empty name means the attachment the slot shows now, and a name that is not found
    // falls back on it as well; the setup attachment comes last, for a slot that is empty at the
    // moment.
    if (attachment && *attachment) a = getSkeleton()->getAttachment(data.name, attachment);
    if (!a) a = s->getAttachment();
    if (!a && !data.attachmentName.empty()) a = getSkeleton()->getAttachment(data.name, data.attachmentName);

    const AtlasRegion* region = nullptr;
    if (a) {
        // Regions and the four mesh kinds draw from an atlas region. The remaining kinds have no
        // picture, so region stays null and the test below reports it.
        switch (a->getType()) {
            case AttachmentType::Region:
                region = static_cast<RegionAttachment*>(a)->getRegion();
                break;
            case AttachmentType::Mesh:
            case AttachmentType::LinkedMesh:
            case AttachmentType::WeightedMesh:
            case AttachmentType::WeightedLinkedMesh:
                region = static_cast<MeshAttachment*>(a)->getRegion();
                break;
            case AttachmentType::BoundingBox:
            case AttachmentType::Path:
            case AttachmentType::Point:
            case AttachmentType::Clipping:
                break;
        }
    }
    auto* texture = region && region->page ? dynamic_cast<engine::Texture2D*>(region->page->texture) : nullptr;
    if (!texture) {
        KIVLOG("%s: %s %s", "setSlotAttachmentTexture", "no picture region in slot", data.name.c_str());
        return false;
    }

    // The picture is width x height; packed turned (clockwise) it covers height x width of the page.
    const int width = region->width, height = region->height;
    const bool turned = region->rotate;
    // A 100 x 40 picture packed turned takes up an area 40 wide and 100 high.
    const int pageW = turned ? height : width, pageH = turned ? width : height;
    // The region comes from a file, so it is compared with the real size of the texture before it
    // is used to work out where to write.
    if (width <= 0 || height <= 0 || region->x < 0 || region->y < 0 ||
        region->x + pageW > texture->getPixelsWide() || region->y + pageH > texture->getPixelsHigh()) {
        KIVLOG("%s: %s %s", "setSlotAttachmentTexture", "region outside its page:", region->name.c_str());
        return false;
    }

    // The part of the picture the image covers, from its top-left corner.
    int cw = width, ch = height;
    const unsigned char* src = nullptr;
    int imageW = 0;
    if (image) {
        imageW = image->getWidth();
        const int imageH = image->getHeight();
        src = image->getData();
        // The copying below reads four bytes per pixel, so an image with fewer bytes than that,
        // such as one with three per pixel, is refused.
        if (!src || imageW <= 0 || imageH <= 0 ||
            image->getDataLen() < static_cast<size_t>(imageW) * static_cast<size_t>(imageH) * 4) {
            KIVLOG("%s: %s", "setSlotAttachmentTexture", "image without pixels");
            return false;
        }
        // A larger image is cut at the right and bottom. A smaller one replaces only the top-left
        // part, and the rest of the region keeps its old pixels.
        cw = std::min(cw, imageW);
        ch = std::min(ch, imageH);
    }

    // Picture pixel (px, py) lies at page (x + px, y + py), or turned at (x + height - 1 - py, y + px).
    const int rectX = turned ? region->x + height - ch : region->x;
    const int rectY = region->y;
    const int rectW = turned ? ch : cw, rectH = turned ? cw : ch;
    // Whole rows of an upright picture go to the page as they are; else they are laid out first.
    const bool asIs = src && !turned && cw == imageW;
    std::vector<unsigned char> pixels(asIs ? 0 : static_cast<size_t>(rectW) * static_cast<size_t>(rectH) * 4, 0);
    if (src && !asIs) {
        for (int py = 0; py < ch; ++py) {
            // Steps by the image's full width, not by cw, because the cut-off part of each row
            // still has to be passed over.
            const unsigned char* row = src + static_cast<size_t>(py) * static_cast<size_t>(imageW) * 4;
            if (!turned) {
                std::memcpy(&pixels[static_cast<size_t>(py) * rectW * 4], row, static_cast<size_t>(cw) * 4);
                continue;
            }
            // Picture row 0 goes to the last column: with ch 30 it is column 29. Pixel 2 of that
            // row then lands in row 2 of the rectangle, at index 2 * 30 + 29 = 89.
            const int column = ch - 1 - py;  // within the written rectangle
            for (int px = 0; px < cw; ++px) {
                std::memcpy(&pixels[(static_cast<size_t>(px) * rectW + column) * 4], row + px * 4, 4);
            }
        }
    }
    const bool written = texture->updateWithData(asIs ? src : pixels.data(), rectX, rectY, rectW, rectH);
    // The upload may have left the page bound, so the binding is reset through the cache, which
    // keeps its record in step with GL.
    engine::GLStateCache::bindTexture2D(0);
    if (!written) KIVLOG("%s: %s %s", "setSlotAttachmentTexture", "page not written for", region->name.c_str());
    return written;
}

bool KivSkeletonAnimation::setSlotAttachmentTexture(const char* slot, const char* attachment,
                                                    const std::string& imagePath) {
    // Decoded during the loading screen when the scene asked for it.
    engine::Image* image = KivPictureCache::getInstance()->acquire(imagePath);
    // acquire gives null for pictures that were not prefetched, failed, or were not started yet,
    // so the file is decoded here on the spot.
    if (!image) {
        image = new engine::Image();
        if (!image->initWithImageFile(imagePath)) {
            KIVLOG("%s: %s %s", "setSlotAttachmentTexture", "image not loaded:", imagePath.c_str());
            image->release();
            return false;
        }
    }
    const bool written = setSlotAttachmentTexture(slot, attachment, image);
    // One reference is held on either path, from acquire or from new, so a single release fits
    // both. The pixels have been written to the page by now, or refused.
    image->release();
    return written;
}
