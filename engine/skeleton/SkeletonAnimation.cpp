/*
 * Builds a scene node around a skeleton, its animation state and the data they share, then
 * animates and draws it frame by frame. The create functions go through an init function to
 * build(), and until that has run the forwarding methods do nothing or return null or false.
 * update() advances the state, poses the skeleton and refreshes its world transforms; draw() turns
 * that pose into triangles and joins neighbouring slots of one texture and blend function into one
 * command. Reports from the state reach the entry's listeners and the node's, and since a listener
 * may release the node, the calls that can raise reports hold a reference to it.
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Shaders.h"
#include "engine/renderer/Texture2D.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/AnimationStateData.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/AtlasTextureLoader.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonJson.h"

namespace engine {
namespace skeleton {

namespace {

constexpr const char* kTag = "Skeleton";
// The renderer takes at most this many vertices in one command (16-bit indices).
constexpr size_t kMaxRunVertices = 65535;

// Key of the two-colour program in the shared program cache, so that nodes after the first find it
// there instead of compiling it again.
constexpr const char* kTwoColorProgram = "SkeletonTwoColorTint";

// The picture's light parts take the vertex colour, its dark parts u_dark: for a premultiplied
// picture the dark share of a pixel is its alpha less its colour, else one less its colour.
const char* const kTwoColorFrag = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec3 u_dark;
uniform float u_premultiplied;
void main() {
    vec4 t = texture2D(u_texture, v_texCoord);
    vec3 darkShare = mix(vec3(1.0) - t.rgb, vec3(t.a) - t.rgb, u_premultiplied);
    float darkAlpha = mix(1.0, v_fragmentColor.a, u_premultiplied);
    gl_FragColor = vec4(t.rgb * v_fragmentColor.rgb + darkShare * u_dark * darkAlpha, t.a * v_fragmentColor.a);
}
)";

// Clamps before scaling, so a colour product above 1 saturates instead of wrapping in the byte:
// 1.7 gives 255, and 0.5 gives 127.5, which rounds to 128.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(std::min(std::max(v, 0.0f), 1.0f) * 255.0f)); }

// Ends two-step creation. A new node holds one reference: on success the autorelease pool takes it
// over, on failure it is released here, which destroys the half-built node, and the caller gets
// null.
template <class T>
T* finish(T* node, bool ok) {
    if (ok) {
        node->autorelease();
        return node;
    }
    node->release();
    return nullptr;
}

}  // namespace

// The listener an entry calls: whatever the entry had before, then the node's entry hook.
struct SkeletonAnimation::EntryForwarder {
    // Not retained; trackListeners() compares it with `this` to tell this node's forwarder from
    // another's.
    SkeletonAnimation* node;
    // Shared because std::function copies its target: each copy of the forwarder must see the same
    // listeners when one is changed later.
    std::shared_ptr<TrackListeners> listeners;
    // The listener found on the entry when the forwarder was installed; may be empty.
    AnimationStateListener previous;

    void operator()(AnimationState& state, TrackEntry* entry, EventType type, Event* event, int loopCount) const {
        if (previous) previous(state, entry, type, event, loopCount);
        node->onTrackEntryEvent(entry, type, event, loopCount);
    }
};

SkeletonAnimation::SkeletonAnimation() = default;

SkeletonAnimation::~SkeletonAnimation() {
    reset();
    // reset() leaves the tint states alone, so they survive a rebuild and are released here.
    for (GLProgramState* state : _tintStates) state->release();
}

SkeletonAnimation* SkeletonAnimation::createWithData(SkeletonData* data, Atlas* atlas) {
    auto* node = new SkeletonAnimation();
    return finish(node, node->initWithData(data, atlas));
}

SkeletonAnimation* SkeletonAnimation::createWithJsonFile(const std::string& jsonPath, const std::string& atlasPath,
                                                         float scale) {
    auto* node = new SkeletonAnimation();
    return finish(node, node->initWithJsonFile(jsonPath, atlasPath, scale));
}

SkeletonAnimation* SkeletonAnimation::createWithJsonFile(const std::string& jsonPath, Atlas* atlas, float scale) {
    auto* node = new SkeletonAnimation();
    return finish(node, node->initWithJsonFile(jsonPath, atlas, scale));
}

bool SkeletonAnimation::initWithData(SkeletonData* data, Atlas* atlas) {
    if (!data) {
        Log::print(LOG_WARN, kTag, "skeleton node without skeleton data");
        return false;
    }
    return build(data, atlas, false);
}

bool SkeletonAnimation::initWithJsonFile(const std::string& jsonPath, const std::string& atlasPath, float scale) {
    // Must come before the atlas is read, since the loader supplies the page textures.
    AtlasTextureLoader::install();
    Atlas* atlas = Atlas::createFromFile(atlasPath);
    if (!atlas) {
        Log::print(LOG_WARN, kTag, "skeleton %s not made: atlas %s not read", jsonPath.c_str(), atlasPath.c_str());
        return false;
    }
    // The reader resolves attachments against this atlas, so the atlas has to stay alive while the
    // file is read.
    SkeletonJson reader(atlas);
    reader.setScale(scale);
    SkeletonData* data = reader.readSkeletonDataFile(jsonPath);
    bool ok = false;
    if (data) {
        ok = build(data, atlas, true);
        // build() has taken its own reference, so the one from reading is given up here.
        data->release();
    } else {
        Log::print(LOG_WARN, kTag, "skeleton %s (atlas %s) not read: %s", jsonPath.c_str(), atlasPath.c_str(),
                   reader.getError().c_str());
    }
    // Reached whether or not the skeleton was read; after a build the node's own reference keeps
    // the atlas alive.
    atlas->release();
    return ok;
}

// Unlike the overload that takes a path, this one does not release the atlas: that reference
// belongs to the caller, and build() adds one for the node.
bool SkeletonAnimation::initWithJsonFile(const std::string& jsonPath, Atlas* atlas, float scale) {
    if (!atlas) {
        Log::print(LOG_WARN, kTag, "skeleton %s not made: no atlas", jsonPath.c_str());
        return false;
    }
    SkeletonJson reader(atlas);
    reader.setScale(scale);
    SkeletonData* data = reader.readSkeletonDataFile(jsonPath);
    if (!data) {
        Log::print(LOG_WARN, kTag, "skeleton %s not read: %s", jsonPath.c_str(), reader.getError().c_str());
        return false;
    }
    bool ok = build(data, atlas, true);
    data->release();
    return ok;
}

// Common end of the init functions. Replaces whatever the node held before, so it can run again on
// a live node; `owns` only records who read the data and does not change how it is released.
bool SkeletonAnimation::build(SkeletonData* data, Atlas* atlas, bool owns) {
    // Retain the new parts before dropping the old ones: they may be the same objects.
    data->retain();
    safeRetain(atlas);
    reset();
    _data = data;
    _atlas = atlas;
    _ownsData = owns;
    // The reference from `new` is the one reset() releases, so there is no retain here.
    _stateData = new AnimationStateData(_data);
    _skeleton = std::make_unique<Skeleton>(_data);
    _state = std::make_unique<AnimationState>(_stateData);
    // Capturing `this` without a reference is enough: the node owns the state and destroys it in
    // reset(). Retaining the node here would form a cycle.
    _state->setListener([this](AnimationState&, TrackEntry* entry, EventType type, Event* event, int loopCount) {
        onAnimationStateEvent(entry, type, event, loopCount);
    });
    _skeleton->updateWorldTransform();
    return Node::init();
}

// Takes the parts down in reverse order of dependence: the state and the skeleton go before the
// data they were built from. The time scale, the node's listeners and the tint states are kept, so
// they carry over to a rebuilt skeleton.
void SkeletonAnimation::reset() {
    _state.reset();
    _skeleton.reset();
    safeRelease(_stateData);
    safeRelease(_data);
    // Last: attachments point into the atlas's regions.
    safeRelease(_atlas);
    _ownsData = false;
}

// ---- per frame ----

void SkeletonAnimation::onEnter() {
    // Scheduled here rather than once at init, so a node cleaned up and added again still moves.
    scheduleUpdate();
    Node::onEnter();
}

void SkeletonAnimation::update(float dt) {
    if (!_state || !_skeleton) return;
    RefGuard keep(this);  // a listener may remove and release the node
    // Time scale applies before anything else sees the step: a frame of 0.02 s at scale 0.5
    // advances the animations by 0.01 s.
    _state->update(dt * _timeScale);
    _state->apply(*_skeleton);
    // Has to follow apply(): world transforms are derived from the pose that apply() has just
    // written, and draw() and the bounds read them.
    _skeleton->updateWorldTransform();
}

// ---- animations ----

TrackEntry* SkeletonAnimation::setAnimation(int trackIndex, const std::string& name, bool loop) {
    if (!_state) return nullptr;
    // The start report is delivered inside this call, so a listener could drop the last reference
    // before the state returns.
    RefGuard keep(this);
    return _state->setAnimation(trackIndex, name, loop);
}

TrackEntry* SkeletonAnimation::addAnimation(int trackIndex, const std::string& name, bool loop, float delay) {
    if (!_state) return nullptr;
    RefGuard keep(this);
    return _state->addAnimation(trackIndex, name, loop, delay);
}

TrackEntry* SkeletonAnimation::getCurrent(int trackIndex) const {
    return _state ? _state->getCurrent(trackIndex) : nullptr;
}

void SkeletonAnimation::clearTracks() {
    if (!_state) return;
    // Clearing can report to listeners too, hence the guard.
    RefGuard keep(this);
    _state->clearTracks();
}

void SkeletonAnimation::clearTrack(int trackIndex) {
    if (!_state) return;
    RefGuard keep(this);
    _state->clearTrack(trackIndex);
}

bool SkeletonAnimation::setMix(const std::string& fromAnimation, const std::string& toAnimation, float seconds) {
    return _stateData && _stateData->setMix(fromAnimation, toAnimation, seconds);
}

void SkeletonAnimation::setDefaultMix(float seconds) {
    if (_stateData) _stateData->setDefaultMix(seconds);
}

Animation* SkeletonAnimation::findAnimation(const std::string& name) const {
    return _data ? _data->findAnimation(name) : nullptr;
}

// ---- the skeleton ----

void SkeletonAnimation::updateWorldTransform() {
    if (_skeleton) _skeleton->updateWorldTransform();
}

void SkeletonAnimation::setToSetupPose() {
    if (_skeleton) _skeleton->setToSetupPose();
}

void SkeletonAnimation::setBonesToSetupPose() {
    if (_skeleton) _skeleton->setBonesToSetupPose();
}

void SkeletonAnimation::setSlotsToSetupPose() {
    if (_skeleton) _skeleton->setSlotsToSetupPose();
}

Bone* SkeletonAnimation::findBone(const std::string& name) const {
    return _skeleton ? _skeleton->findBone(name) : nullptr;
}

Slot* SkeletonAnimation::findSlot(const std::string& name) const {
    return _skeleton ? _skeleton->findSlot(name) : nullptr;
}

// An empty name reaches setSkinByName() as "" and so drops the skin, as null does in the other
// overload.
bool SkeletonAnimation::setSkin(const std::string& skinName) {
    return _skeleton && _skeleton->setSkinByName(skinName.c_str());
}

bool SkeletonAnimation::setSkin(const char* skinName) { return _skeleton && _skeleton->setSkinByName(skinName); }

Attachment* SkeletonAnimation::getAttachment(const std::string& slotName, const std::string& attachmentName) const {
    return _skeleton ? _skeleton->getAttachment(slotName, attachmentName) : nullptr;
}

bool SkeletonAnimation::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    return _skeleton && _skeleton->setAttachment(slotName, attachmentName);
}

bool SkeletonAnimation::setAttachment(const std::string& slotName, const char* attachmentName) {
    // The explicit std::string picks the other overload; passing the bare pointer would call this
    // function again without end. Null has to become "" first, because a std::string cannot be
    // built from null.
    return setAttachment(slotName, std::string(attachmentName ? attachmentName : ""));
}

// ---- listeners ----

SkeletonAnimation::TrackListeners* SkeletonAnimation::trackListeners(TrackEntry* entry, bool create) {
    // Finds this node's listeners on an entry, or with `create` installs an empty set. Null for a
    // null entry, or when there are none and `create` is false.
    if (!entry) return nullptr;
    const AnimationStateListener& current = entry->getListener();
    // target() gives null unless the stored callable is exactly an EntryForwarder, so a listener
    // set directly on the entry is told apart here.
    if (const EntryForwarder* forwarder = current.target<EntryForwarder>()) {
        // A forwarder of another node does not count as ours; with `create` it is wrapped as
        // `previous` and goes on being called.
        if (forwarder->node == this) return forwarder->listeners.get();
    }
    if (!create) return nullptr;
    // `current` refers to the entry's own listener, so it is copied into the forwarder before
    // setListener() replaces it.
    EntryForwarder forwarder{this, std::make_shared<TrackListeners>(), current};
    // Taken before the move; the listeners live on the heap, so their address stays good wherever
    // the forwarder ends up.
    TrackListeners* listeners = forwarder.listeners.get();
    entry->setListener(std::move(forwarder));
    return listeners;
}

// Installs the forwarder on first use and afterwards replaces just the one callback. An empty
// function turns that report off, and a null entry is ignored. The three setters below work the
// same way.
void SkeletonAnimation::setTrackStartListener(TrackEntry* entry, StartListener listener) {
    if (TrackListeners* l = trackListeners(entry, true)) l->start = std::move(listener);
}

void SkeletonAnimation::setTrackEndListener(TrackEntry* entry, EndListener listener) {
    if (TrackListeners* l = trackListeners(entry, true)) l->end = std::move(listener);
}

void SkeletonAnimation::setTrackCompleteListener(TrackEntry* entry, CompleteListener listener) {
    if (TrackListeners* l = trackListeners(entry, true)) l->complete = std::move(listener);
}

void SkeletonAnimation::setTrackEventListener(TrackEntry* entry, EventListener listener) {
    if (TrackListeners* l = trackListeners(entry, true)) l->event = std::move(listener);
}

void SkeletonAnimation::onTrackEntryEvent(TrackEntry* entry, EventType type, Event* event, int loopCount) {
    // Looks up without creating: a report must not install a forwarder on an entry that has none.
    TrackListeners* l = trackListeners(entry, false);
    if (!l) return;
    // Copies: a listener may replace itself.
    const int track = entry->getTrackIndex();
    switch (type) {
        case EventType::Start: if (StartListener f = l->start) f(track); break;
        case EventType::End: if (EndListener f = l->end) f(track); break;
        case EventType::Complete: if (CompleteListener f = l->complete) f(track, loopCount); break;
        case EventType::Event: if (EventListener f = l->event) f(track, event); break;
    }
}

void SkeletonAnimation::onAnimationStateEvent(TrackEntry* entry, EventType type, Event* event, int loopCount) {
    // A report without an entry is passed on as track 0.
    const int track = entry ? entry->getTrackIndex() : 0;
    switch (type) {
        // Each callback is copied before the call, so a listener may replace itself through the
        // node's setters while it runs; an empty one is skipped.
        case EventType::Start: if (StartListener f = _startListener) f(track); break;
        case EventType::End: if (EndListener f = _endListener) f(track); break;
        case EventType::Complete: if (CompleteListener f = _completeListener) f(track, loopCount); break;
        case EventType::Event: if (EventListener f = _eventListener) f(track, event); break;
    }
}

// ---- geometry ----

Rect SkeletonAnimation::getPoseBounds() const {
    Rect bounds;
    if (!_skeleton || !_skeleton->getBounds(bounds)) return Rect::ZERO;
    return bounds;
}

Rect SkeletonAnimation::getBoundingBox() const {
    const Rect pose = getPoseBounds();
    // A negative scale swaps the edges, hence min and fabs below. Pose x from 10 to 30 at scale -2
    // gives -20 and -60; at position 100 the box starts at 40 and is 40 wide.
    const float x0 = pose.getMinX() * _scaleX, x1 = pose.getMaxX() * _scaleX;
    const float y0 = pose.getMinY() * _scaleY, y1 = pose.getMaxY() * _scaleY;
    return Rect(_position.x + std::min(x0, x1), _position.y + std::min(y0, y1), std::fabs(x1 - x0),
                std::fabs(y1 - y0));
}

// ---- drawing ----

BlendFunc SkeletonAnimation::blendFuncFor(BlendMode mode, bool premultipliedAlpha) {
    // Premultiplied colours already contain their alpha, so multiplying by it again would darken
    // them: white at alpha 0.25 is stored as 0.25 and would come out as 0.0625. Multiply and
    // screen use the same factors for both kinds of page.
    const unsigned int srcAlpha = premultipliedAlpha ? BlendFunc::ONE : BlendFunc::SRC_ALPHA;
    switch (mode) {
        case BlendMode::Additive: return BlendFunc{srcAlpha, BlendFunc::ONE};
        case BlendMode::Multiply: return BlendFunc{BlendFunc::DST_COLOR, BlendFunc::ONE_MINUS_SRC_ALPHA};
        case BlendMode::Screen: return BlendFunc{BlendFunc::ONE, BlendFunc::ONE_MINUS_SRC_COLOR};
        case BlendMode::Normal: break;
    }
    return BlendFunc{srcAlpha, BlendFunc::ONE_MINUS_SRC_ALPHA};
}

// Hands out one state per tinted slot, because the dark colour is a uniform kept in the state and
// two slots of a frame may differ in it. The pool grows on demand and is reused: a frame with
// three tinted slots makes three states, and a later one with two takes the first two. Null when
// the program cannot be built.
GLProgramState* SkeletonAnimation::tintState(const Color4F& dark, bool premultiplied) {
    if (_tintStatesUsed == _tintStates.size()) {
        GLProgramCache* cache = GLProgramCache::getInstance();
        GLProgram* program = cache->getGLProgram(kTwoColorProgram);
        if (!program) {
            program = GLProgram::createWithByteArrays(shaders::positionTextureColorNoMvpVert, kTwoColorFrag);
            if (!program) {
                Log::print(LOG_WARN, kTag, "the two-colour program did not build: dark colours are not drawn");
                return nullptr;
            }
            cache->addGLProgram(program, kTwoColorProgram);
        }
        GLProgramState* state = GLProgramState::create(program);
        // The pool keeps the state across frames, so it needs a reference of its own; the
        // destructor gives it back.
        state->retain();
        _tintStates.push_back(state);
    }
    GLProgramState* state = _tintStates[_tintStatesUsed++];
    state->setUniformVec3("u_dark", Vec3(dark.r, dark.g, dark.b));
    state->setUniformFloat("u_premultiplied", premultiplied ? 1.0f : 0.0f);
    return state;
}

void SkeletonAnimation::flushRun(Renderer* renderer, const Mat4& transform, Texture2D* texture,
                                 const BlendFunc& blend, GLProgramState* state) {
    // Lets draw() flush at its end without checking whether a run is open.
    if (_runIndices.empty()) return;
    TrianglesCommand::Triangles triangles;
    triangles.verts = _runVerts.data();
    triangles.vertCount = static_cast<int>(_runVerts.size());
    triangles.indices = _runIndices.data();
    triangles.indexCount = static_cast<int>(_runIndices.size());
    // The renderer copies the data when the command is added, so one command serves every run.
    _command.init(_globalZOrder, texture, state, blend, triangles, transform);
    renderer->addCommand(&_command);
    // Clearing keeps the capacity, so later runs and frames seldom allocate.
    _runVerts.clear();
    _runIndices.clear();
}

// Walks the slots in drawing order and gathers them into a run of vertices and indices, flushed
// when the next slot cannot join it. Slots with nothing drawable are skipped without ending the
// run, so the slots on either side can still share a command.
void SkeletonAnimation::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (!renderer || !_skeleton || !getGLProgramState()) return;
    _skeleton->collectTriangles(_slotTriangles);
    GLProgramState* nodeState = getGLProgramState();
    GLProgram* defaultProgram =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    // The two-colour program takes the place of the default one for a tinted slot; a program set
    // by the user is left in charge, and dark colours are then ignored.
    const bool tintable = nodeState->getGLProgram() == defaultProgram;
    // Makes the states of the previous frame available again.
    _tintStatesUsed = 0;

    const float nodeR = _displayedColor.r / 255.0f, nodeG = _displayedColor.g / 255.0f;
    const float nodeB = _displayedColor.b / 255.0f, nodeA = _displayedOpacity / 255.0f;
    Texture2D* runTexture = nullptr;
    BlendFunc runBlend;
    _runVerts.clear();
    _runIndices.clear();

    for (const SlotTriangles& t : _slotTriangles) {
        // Gives null both for a page without a texture and for an object of another type; such a
        // slot is skipped below.
        auto* texture = dynamic_cast<Texture2D*>(t.texture);
        const float a = t.color.a * nodeA;
        if (!texture || a <= 0.0f || t.indices.empty()) continue;
        // The shorter array decides, so neither is read past its end: 8 position floats with 6 uv
        // floats give 3 vertices.
        const size_t vertexCount = std::min(t.positions.size(), t.uvs.size()) / 2;
        if (vertexCount == 0 || vertexCount > kMaxRunVertices) continue;
        bool indicesValid = true;
        // One index out of range drops the whole slot; after rebasing it would point into another
        // slot's vertices or past the run.
        for (unsigned short i : t.indices) indicesValid = indicesValid && i < vertexCount;
        if (!indicesValid) continue;

        const bool premultiplied = texture->hasPremultipliedAlpha();
        const BlendFunc blend = blendFuncFor(t.blendMode, premultiplied);
        const bool tinted = t.twoColor && tintable;
        // Pending triangles go out first, which keeps the drawing order. A tinted slot always
        // starts a run of its own, and the size test keeps indices within 16 bits: 65000 vertices
        // plus 600 would exceed 65535, so the run is flushed.
        if (!_runIndices.empty() && (tinted || texture != runTexture || blend != runBlend ||
                                     _runVerts.size() + vertexCount > kMaxRunVertices))
            flushRun(renderer, transform, runTexture, runBlend, nodeState);
        // Set after the flush, which still needs the texture and blend function of the run before.
        runTexture = texture;
        runBlend = blend;

        const float r = t.color.r * nodeR, g = t.color.g * nodeG, b = t.color.b * nodeB;
        // Colour is scaled by alpha just for premultiplied pages: red 0.8 at alpha 0.5 becomes
        // 0.4, stored as 102 with alpha 128. On other pages red stays 0.8 and blending applies the
        // alpha.
        const float m = premultiplied ? a : 1.0f;
        const Color4B color(toByte(r * m), toByte(g * m), toByte(b * m), toByte(a));
        // Must be read before this slot's vertices are added. With 4 vertices already in the run,
        // slot indices 0, 1, 2 become 4, 5, 6.
        const auto base = static_cast<unsigned short>(_runVerts.size());
        for (size_t v = 0; v < vertexCount; ++v) {
            V3F_C4B_T2F vertex;
            vertex.vertices = Vec3(t.positions[v * 2], t.positions[v * 2 + 1], 0.0f);
            vertex.colors = color;
            vertex.texCoords = Tex2F(t.uvs[v * 2], t.uvs[v * 2 + 1]);
            _runVerts.push_back(vertex);
        }
        // The cast loses nothing: a run holds at most 65535 vertices, so the largest index is
        // 65534.
        for (unsigned short i : t.indices) _runIndices.push_back(static_cast<unsigned short>(base + i));
        if (tinted) {
            // The dark colour is tinted by the node's colour as the light one is.
            const Color4F dark(t.darkColor.r * nodeR, t.darkColor.g * nodeG, t.darkColor.b * nodeB, 1);
            GLProgramState* state = tintState(dark, premultiplied);
            // Flushed at once, so the next slot cannot join a run that carries this dark colour.
            // Without a tint state the slot is drawn with the node's program and just its light
            // colour.
            flushRun(renderer, transform, runTexture, runBlend, state ? state : nodeState);
        }
    }
    // Sends the last open run, which no following slot has flushed.
    flushRun(renderer, transform, runTexture, runBlend, nodeState);
}

std::string SkeletonAnimation::getDescription() const {
    char buf[160];
    // A long name is cut to fit the buffer; snprintf still ends the text with a null.
    std::snprintf(buf, sizeof buf, "<SkeletonAnimation | Tag = %d, Name = %s>", _tag, _name.c_str());
    return buf;
}

}  // namespace skeleton
}  // namespace engine
