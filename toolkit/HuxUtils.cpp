/*
 * Gives the scenes shared helpers for particles, voices, node placement, pictures, scene fades,
 * hit tests and skeletons. The timed ones hand an action to a node and return at once, so their
 * effect comes over later frames and is lost if that node's actions are stopped. The placement
 * helpers go through world space into the space of a parent, which lets them work across parents
 * of different scale or rotation. Four statics last between calls: click times, the last voice,
 * the turn of each particle list and the last position of tracked nodes. The three maps among them
 * are keyed by caller strings, so users of one key share an entry.
 */
#include "toolkit/HuxUtils.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <memory>
#include <random>
#include <utility>

#include "app/Common.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/Scene.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/math/AffineTransform.h"
#include "engine/platform/Image.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/TextureCache.h"
#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/BoundingBoxAttachment.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonBounds.h"
#include "engine/skeleton/Slot.h"
#include "framework/bridge/KivUtils.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivBase.h"
#include "framework/nodes/KivGraphics.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "toolkit/SceneHelpers.h"
#include "toolkit/SceneLog.h"

using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;
using SceneHelpers::insideContent;

// Milliseconds of the last accepted click for each key. The functions below add and update entries
// in these maps but do not remove any.
std::map<std::string, int64_t> HuxUtils::s_canClickTimeMap;
// The key of the last voice playVoice accepted; while it sounds, the next one is refused.
std::string HuxUtils::s_lastVoice;
// For each joined list of names, the index to play next; it may equal the list's length until the
// next call wraps it.
std::map<std::string, int> HuxUtils::s_particleOrderMap;
// Where each tracked node stood at its last heading step.
std::map<std::string, Vec2> HuxUtils::s_movePositionMap;

namespace {

const SceneLog logFailure("HuxUtils", engine::LOG_DEBUG);

// The highest alpha that still counts as transparent.
constexpr uint8_t kTransparentAlpha = 4;
constexpr int kSkeletonQueueTrack = 0;

// Folder and extension are tested separately, so a bare name, a full path and a name with only one
// of the two all lead to the same file.
std::string particlePath(const char* name) {
    std::string path(name);
    if (!KivUtils::startWith(path, HuxUtils::PARTICLE_FOLDER)) path = HuxUtils::PARTICLE_FOLDER + path;
    if (!KivUtils::endWith(name, HuxUtils::PARTICLE_EXTENSION)) path += HuxUtils::PARTICLE_EXTENSION;
    return path;
}

// Wall-clock nanoseconds of the engine clock; the system clock adds the part below a
// millisecond unless a test fixed the time.
uint64_t wallClockNanoseconds() {
    uint64_t ns = static_cast<uint64_t>(engine::Clock::nowMs()) * 1000000ULL;
    if (!engine::Clock::isFixed()) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        // The remainder is 0 to 999999, so it fills the part below a millisecond and cannot carry
        // into the engine clock's value.
        ns += static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() % 1000000);
    }
    return ns;
}

// The forward swap over a minimal-standard generator (16807, 2^31 - 1) seeded per call
// with the low 32 bits of the wall clock in nanoseconds (0 becomes 1).
template <class T>
void shuffleList(std::vector<T>& list) {
    std::minstd_rand0 generator(static_cast<uint32_t>(wallClockNanoseconds()));
    // Step i swaps item i with one from 0 to i, both included, so an item may stay where it is.
    // Lists of no or one item are left alone.
    for (size_t i = 1; i < list.size(); ++i) {
        std::uniform_int_distribution<size_t> pick(0, i);
        std::swap(list[i], list[pick(generator)]);
    }
}

// Without a parent the world point is returned as it is, since the node's position is then not
// relative to anything.
Vec2 toParentSpace(Node* node, const Vec2& world) {
    Node* parent = node->getParent();
    return parent ? parent->convertToNodeSpace(world) : world;
}

// Climbs from `node` to the root. The node itself counts, which is what lets
// reorderNodeToOtherParent refuse a node as its own parent.
bool isAncestorOrSelf(const Node* candidate, const Node* node) {
    for (const Node* n = node; n; n = n->getParent())
        if (n == candidate) return true;
    return false;
}

// Lists a node before its children. A child that is not a framework node is passed over together
// with everything below it, because the walk goes on only through framework nodes.
void collectEnabledStates(KivBase* base, HuxUtils::EnabledStates& out) {
    Node* node = base->nodeInstance();
    out.emplace_back(engine::WeakPtr<Node>(node), base->isEnabled());
    for (Node* child : node->getChildren())
        if (KivBase* childBase = KivBase::convertToKivBase(child)) collectEnabledStates(childBase, out);
}

// Above 0 when `v` points to the left of `u`, below 0 to the right, 0 when they are parallel. The
// product of two floats is exact in a double, so only the subtraction rounds.
double cross(const Vec2& u, const Vec2& v) {
    return static_cast<double>(u.x) * v.y - static_cast<double>(u.y) * v.x;
}

}  // namespace

// ---------------------------------------------------------------- particles

engine::ParticleSystem* HuxUtils::playParticle(const char* name, Node* parent, int z) {
    if (!name || !parent) return nullptr;
    // The effect goes to the middle of the parent's content; a parent without a size gets it at
    // its origin.
    const Size& size = parent->getContentSize();
    return KivUtils::playParticle(particlePath(name).c_str(), parent, z, true, false,
                                  Vec2(size.width * 0.5f, size.height * 0.5f), 1.0f, 0.0f);
}

engine::ParticleSystem* HuxUtils::orderPlayParticle(Node* parent, int count, ...) {
    if (count <= 0) return nullptr;
    std::vector<const char*> names;
    std::string key;
    va_list args;
    va_start(args, count);
    for (int i = 0; i < count; ++i) {
        // The caller must pass at least `count` arguments of type const char*; va_arg cannot check
        // either.
        const char* name = va_arg(args, const char*);
        names.push_back(name);
        // A null name adds nothing to the key but keeps its turn, and on that turn nothing is
        // played.
        if (name) key += name;
    }
    va_end(args);

    int& next = s_particleOrderMap[key];
    // Three names play as 0, 1, 2 and then 0 again, since the stored 3 is out of range. The test
    // also covers a stored index from a longer list whose names join to the same text.
    const int index = next < 0 || next >= count ? 0 : next;
    next = index + 1;
    return playParticle(names[static_cast<size_t>(index)], parent, ORDER_PARTICLE_Z);
}

void HuxUtils::setIsParticlesInNodeVisible(Node* node, bool visible) {
    if (!node) return;
    const engine::Vector<Node*> children = node->getChildren();
    for (Node* child : children) {
        auto* particle = dynamic_cast<engine::ParticleSystem*>(child);
        if (!particle) continue;
        // Switched off before the stop below, as a system that removes itself when finished would
        // be gone when it is to be shown again. Only direct children are reached.
        particle->setAutoRemoveOnFinish(false);
        particle->setVisible(visible);
        if (visible) particle->resetSystem();
        else particle->stopSystem();
    }
}

// ---------------------------------------------------------------- timed steps, voices, throttling

void HuxUtils::delayExecuteWithNode(Node* node, float seconds, engine::CallFunc* call) {
    if (!node || !call) return;
    // The call depends on the node's actions: stopping them all before the time is up drops it.
    // The sequence has no tag and is not returned, so a caller cannot cancel it alone.
    node->runAction(engine::Sequence::create(engine::DelayTime::create(seconds), call));
}

// Two gates decide, and false means nothing was played. The throttle has one key for all voices,
// so different voices hold each other back too; an interval of 1.5 s is tested as 1500 ms. An
// interval below MIN_VOICE_INTERVAL skips the throttle and records no time.
bool HuxUtils::playVoice(const std::string& key, float delay, float minInterval) {
    // The throttle comes first: an accepted time stays recorded even if the voice is refused.
    if (minInterval >= MIN_VOICE_INTERVAL &&
        !canClick(VOICE_THROTTLE_KEY, static_cast<long>(minInterval * 1000.0f)))
        return false;
    // The last voice is never cut off; the empty initial key never counts.
    if (s_lastVoice.size() > 2 && Common::sound.isPlaying(s_lastVoice)) return false;
    // Only keys longer than two characters hold back the voice that follows them.
    s_lastVoice = key;
    Common::sound.play(key, 0.0f, delay, false, nullptr, 1.0f);
    return true;
}

// Asking counts as clicking: a true result also records the time. A refused click does not move
// it, so steady tapping is not locked out. With 500 ms, clicks at 0, 300 and 600 give true, false,
// true; one at exactly 500 is still refused. A null key shares the entry of the empty one.
bool HuxUtils::canClick(const char* key, long intervalMs) {
    const int64_t now = KivUtils::millisecond();
    const std::string k(key ? key : "");
    auto it = s_canClickTimeMap.find(k);
    if (it == s_canClickTimeMap.end()) {
        s_canClickTimeMap.emplace(k, now);
        return true;
    }
    const int64_t elapsed = now - it->second;
    // A clock set back counts as time that has passed.
    if (elapsed >= 0 && elapsed <= intervalMs) return false;
    it->second = now;
    return true;
}

// ---------------------------------------------------------------- placement and node tree

void HuxUtils::reorderNodeToOtherParent(Node* node, Node* newParent, int z) {
    if (!node || !newParent) return;
    // Hanging a node below itself would close the tree into a loop.
    if (isAncestorOrSelf(node, newParent)) {
        logFailure("reorderNodeToOtherParent", "the new parent is the node or lies inside it");
        return;
    }
    // Everything that depends on the old parent is worked out before the node is removed;
    // afterwards its world values would be those of a node without a parent.
    Vec2 position = node->getPosition();
    if (Node* parent = node->getParent()) position = newParent->convertToNodeSpace(parent->convertToWorldSpace(position));

    // World scale is divided by that of the new parent: a node shown at 2 under a parent shown at
    // 4 gets 0.5. Rotation is likewise a difference: 90 under a parent at 30 becomes 60.
    const Vec2 worldScale = KivUtils::getNodeToWorldScale(node);
    const Vec2 parentScale = KivUtils::getNodeToWorldScale(newParent);
    // A parent scaled to nothing shows nothing: the node keeps its own scale there.
    const float scaleX = parentScale.x != 0.0f ? worldScale.x / parentScale.x : node->getScaleX();
    const float scaleY = parentScale.y != 0.0f ? worldScale.y / parentScale.y : node->getScaleY();
    const float rotation = KivUtils::getNodeToWorldRotation(node) - KivUtils::getNodeToWorldRotation(newParent);
    // The value -1 means "keep the present order", so it cannot be asked for as an order of its
    // own.
    const int localZ = z == -1 ? node->getLocalZOrder() : z;

    // Removal drops the old parent's reference, which may be the last one; the guard holds the
    // node until the new parent has it.
    engine::RefGuard keep(node);
    // Without cleanup the node's running actions are kept and go on under the new parent.
    node->removeFromParentAndCleanup(false);
    node->setPosition(position);
    node->setScaleX(scaleX);
    node->setScaleY(scaleY);
    node->setRotation(rotation);
    newParent->addChild(node, localZ);
}

void HuxUtils::setNodeOutScreen(Node* node, _eDirection side) {
    if (!node) return;
    Size margin = node->getContentSize();
    // Only a horizontal scale above 1 widens the margin, and it is applied to both sides. A
    // shrunken node keeps its full size as margin and just starts farther out.
    const float scale = node->getScaleX() > 1.0f ? node->getScaleX() : 1.0f;
    margin.width *= scale;
    margin.height *= scale;
    if (auto* skeleton = dynamic_cast<KivSkeletonAnimation*>(node)) {
        // A step of no time brings the pose up to date without advancing the animation, so the
        // rectangle read next fits the present pose. It replaces the scaled size from above.
        skeleton->update(0.0f);
        margin = skeleton->getContentRectInNode().size;
    }
    // Catches nodes with little or no size of their own, which would otherwise stop right at the
    // edge. Only the width is tested, but both sides are replaced.
    if (margin.width < OFF_SCREEN_MIN_MARGIN) margin = Size(OFF_SCREEN_DEFAULT_MARGIN, OFF_SCREEN_DEFAULT_MARGIN);
    // A caller that wants the node hidden or transparent must set that after this call. It applies
    // even to a node without a parent, which is then not moved.
    node->setOpacity(255);
    node->setVisible(true);

    Node* parent = node->getParent();
    if (!parent) return;
    engine::Director* director = engine::Director::getInstance();
    const Vec2 o = director->getVisibleOrigin();
    const Size s = director->getVisibleSize();
    // One coordinate changes and the other keeps its value. With the visible origin at 0, a node
    // 100 wide sent left goes to world x = -100, then into the parent's space. Any side not named
    // falls to the bottom.
    switch (side) {
        case DirectionLeft:
            node->setPositionX(parent->convertToNodeSpace(Vec2(o.x - margin.width, 0.0f)).x);
            break;
        case DirectionRight:
            node->setPositionX(parent->convertToNodeSpace(Vec2(o.x + s.width + margin.width, 0.0f)).x);
            break;
        case DirectionTop:
            node->setPositionY(parent->convertToNodeSpace(Vec2(0.0f, o.y + s.height + margin.height)).y);
            break;
        default:
            node->setPositionY(parent->convertToNodeSpace(Vec2(0.0f, o.y - margin.height)).y);
            break;
    }
}

void HuxUtils::setNodeJustMoveAbleInScreen(Node* node, bool keepAboveBanner, const Vec2& anchor) {
    KivBase* base = KivBase::convertToKivBase(node);
    if (!base) return;
    auto* skeleton = dynamic_cast<KivSkeletonAnimation*>(node);
    if (skeleton) skeleton->update(0.0f);

    Node* parent = node->getParent();
    const engine::AffineTransform toParent =
        parent ? parent->getWorldToNodeAffineTransform() : engine::AffineTransform::IDENTITY;
    // A node's position is in its parent's space, so the content and the screen are both brought
    // there before they are used together.
    const Rect content = engine::RectApplyAffineTransform(base->getContentRectInWorld(), toParent);

    engine::Director* director = engine::Director::getInstance();
    const Vec2 o = director->getVisibleOrigin();
    const Size s = director->getVisibleSize();
    Rect screen(o.x, o.y, s.width, s.height);
    if (keepAboveBanner) {
        const float banner = KivUtils::getAdsSize('1').height;
        // The banner takes its height off the bottom: in a view 640 high from 0, a banner of 50
        // leaves 50 to 640.
        screen = Rect(o.x, o.y + banner, s.width, s.height - banner);
    }
    Rect area = engine::RectApplyAffineTransform(screen, toParent);
    if (skeleton) {
        // Moves the area up or down by the distance of the anchor from the middle: at scale 1 and
        // height 200, an anchor of 1 shifts it by 200 x 0.5 = 100, one of 0.5 not at all.
        const double shift = static_cast<double>(KivUtils::getNodeToWorldScale(node).y) * content.size.height *
                             (static_cast<double>(anchor.y) - 0.5);
        area.origin.y = static_cast<float>(area.origin.y + shift);
    }
    base->setMoveAbleRect(area);
}

// Changes the anchor without moving the picture, by shifting the position as far as the anchor
// moved. An unscaled 100 x 100 node at (200, 200) going from (0.5, 0.5) to (0, 0) moves to (150,
// 150). Without a parent only the anchor changes.
void HuxUtils::setNodeNewAnchorPoint(Node* node, const Vec2& anchor) {
    if (!node) return;
    Node* parent = node->getParent();
    if (!parent) {
        node->setAnchorPoint(anchor);
        return;
    }
    const Size& size = node->getContentSize();
    const Vec2 oldAnchor = node->getAnchorPoint();
    // Both points are measured under the old anchor, since setting the new one changes the node's
    // transform.
    const Vec2 before = parent->convertToNodeSpace(
        node->convertToWorldSpace(Vec2(oldAnchor.x * size.width, oldAnchor.y * size.height)));
    const Vec2 after =
        parent->convertToNodeSpace(node->convertToWorldSpace(Vec2(anchor.x * size.width, anchor.y * size.height)));
    node->setAnchorPoint(anchor);
    node->setPosition(node->getPosition() + (after - before));
}

// Leaves a node alone that already touches the area; otherwise moves it to the nearest middle of
// the area's four sides.
void HuxUtils::adjustNodePostion(Node* node, Node* area, const Rect& ignored) {
    (void)ignored;
    if (!node || !area) return;
    if (isNodeIntersectsAnotherNode(node, area)) return;

    const Size& size = node->getContentSize();
    // The fallback when no side is near enough: the node's own centre, which for a node anchored
    // in its middle means staying put.
    Vec2 target = toParentSpace(node, node->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.5f)));
    // Starting at the radius makes it the limit as well: only a nearer side can win. On a tie the
    // earlier one in the order left, top, right, bottom is kept.
    float best = ADJUST_SEARCH_RADIUS;
    const Size& a = area->getContentSize();
    const Vec2 middles[] = {Vec2(0.0f, a.height * 0.5f), Vec2(a.width * 0.5f, a.height), Vec2(a.width, a.height * 0.5f),
                            Vec2(a.width * 0.5f, 0.0f)};
    for (const Vec2& m : middles) {
        const Vec2 p = toParentSpace(node, area->convertToWorldSpace(m));
        const float d = p.distance(node->getPosition());
        if (d < best) {
            best = d;
            target = p;
        }
    }

    KivBase* base = KivBase::convertToKivBase(node);
    // Without a flag, or with one already off, there is nothing to lock and nothing to give back,
    // so the node just moves.
    if (!base || !base->isEnabled()) {
        node->runAction(engine::MoveTo::create(ADJUST_MOVE_SECONDS, target));
        return;
    }
    // After the move every node of the tree gets back its own flag: a child the scene
    // disabled stays disabled. Nodes removed meanwhile are skipped.
    auto states = std::make_shared<EnabledStates>(saveEnabledStates(base));
    // Must follow the save above, which would otherwise record the flag cleared here. If the
    // node's actions are stopped during the move, the restoring step does not run.
    base->setEnabled(false, true);
    node->runAction(engine::Sequence::create(engine::MoveTo::create(ADJUST_MOVE_SECONDS, target),
                                             engine::CallFunc::create([states]() { restoreEnabledStates(*states); })));
}

HuxUtils::EnabledStates HuxUtils::saveEnabledStates(KivBase* base) {
    EnabledStates states;
    // A null base gives an empty list, and restoring that does nothing.
    if (base) collectEnabledStates(base, states);
    return states;
}

void HuxUtils::restoreEnabledStates(const EnabledStates& states) {
    for (const auto& entry : states)
        if (KivBase* base = KivBase::convertToKivBase(entry.first.get())) base->setEnabled(entry.second, false);
}

void HuxUtils::makeNodeChildrenPerformCallback(Node* node, const std::function<void(Node*)>& callback) {
    if (!node || !callback) return;
    // Held by the copy, so the callback may remove children.
    const engine::Vector<Node*> children = node->getChildren();
    // Children added by the callback are not visited, as the copy was taken before.
    for (Node* child : children) callback(child);
}

void HuxUtils::setIsShowLayerJsonNodes(KivLayerJson* layout, bool show, int count, ...) {
    if (!layout) return;
    va_list args;
    va_start(args, count);
    for (int i = 0; i < count; ++i) {
        const char* name = va_arg(args, const char*);
        // A null name does not end the list; `count` alone sets how many arguments are read. Names
        // the layout does not know are passed over too.
        if (!name) continue;
        if (Node* n = layout->getSubNode(name)) n->setVisible(show);
    }
    va_end(args);
}

void HuxUtils::updateAngleWhenMove(Node* node, const std::string& key, _eDirection side, float seconds) {
    if (!node) return;
    // Gives the first step something to compare with. Two nodes tracked under one key would
    // overwrite each other's last position and get wrong headings.
    s_movePositionMap[key] = node->getPosition();
    // The rotation for moving along +x; any other heading subtracts its angle. With 0, moving
    // straight up gives 0 - 90 = -90; with 180, moving along -x gives 180 - 180 = 0.
    float base = 0.0f;
    switch (side) {
        case DirectionRight: base = 180.0f; break;
        case DirectionTop: base = 90.0f; break;
        case DirectionBottom: base = -90.0f; break;
        default: break;
    }
    node->stopActionByTag(HEADING_ACTION_TAG);
    // Always one step more than the whole ones that fit, so the tracking reaches the end of the
    // move: a time of 2 steps and one of 2.5 steps both give 3.
    const double steps = std::trunc(static_cast<double>(seconds) / HEADING_STEP_SECONDS + 1.0);
    // A negative or unreadable time would wrap the unsigned count into an endless tracker.
    if (!(steps >= 1.0)) return;
    auto track = engine::CallFunc::create([node, key, base]() {
        auto it = s_movePositionMap.find(key);
        const Vec2 last = it == s_movePositionMap.end() ? Vec2::ZERO : it->second;
        const Vec2 now = node->getPosition();
        const float dx = now.x - last.x, dy = now.y - last.y;
        // When neither axis moved enough the last rotation is kept; a node at rest would otherwise
        // snap back to `base`, as atan2(0, 0) is 0.
        if (std::fabs(dx) > HEADING_MIN_STEP || std::fabs(dy) > HEADING_MIN_STEP)
            node->setRotation(base - KivUtils::radianToDegree(std::atan2(dy, dx)));
        s_movePositionMap[key] = now;
    });
    // The limit is applied while the count is still a double, because converting a value beyond
    // the range of uint32_t is undefined. A huge time thus becomes an endless tracker.
    engine::Action* tracker = engine::Repeat::create(
        engine::Sequence::create(engine::DelayTime::create(HEADING_STEP_SECONDS), track),
        static_cast<uint32_t>(std::min(steps, static_cast<double>(engine::Scheduler::REPEAT_FOREVER))));
    tracker->setTag(HEADING_ACTION_TAG);
    node->runAction(tracker);
}

// ---------------------------------------------------------------- pictures and effects

void HuxUtils::replaceSpritePic(KivSprite* sprite, const char* file) {
    if (!sprite || !file) return;
    sprite->loadSpriteTexture(file, false, true);
    // Swept after the load, when the sprite has let go of its old picture. The sweep covers the
    // whole cache, so other textures nobody uses go as well.
    engine::TextureCache::getInstance()->removeUnusedTextures();
}

void HuxUtils::setNodeGrayEffect(Node* node, bool gray) {
    if (!node) return;
    if (!gray) {
        // Puts the standard program back, whatever program the node had before it was greyed.
        node->setGLProgram(engine::GLProgramCache::getInstance()->getGLProgram(
            engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
        return;
    }
    auto* program = new engine::GLProgram();
    if (!program->initWithFilenames(GRAY_VERTEX_FILE, GRAY_FRAGMENT_FILE)) {
        logFailure("setNodeGrayEffect", "the grey program cannot be read");
        program->release();
        return;
    }
    // Attribute locations take effect only when the program is linked, so the three bindings must
    // stay ahead of link().
    program->bindAttribLocation(engine::GLProgram::ATTRIBUTE_NAME_POSITION, engine::GLProgram::VERTEX_ATTRIB_POSITION);
    program->bindAttribLocation(engine::GLProgram::ATTRIBUTE_NAME_COLOR, engine::GLProgram::VERTEX_ATTRIB_COLOR);
    program->bindAttribLocation(engine::GLProgram::ATTRIBUTE_NAME_TEX_COORD, engine::GLProgram::VERTEX_ATTRIB_TEX_COORD);
    program->link();
    program->updateUniforms();
    node->setGLProgram(program);
    // Gives up the reference that came with `new`; from here on the node's reference keeps the
    // program.
    program->release();
}

void HuxUtils::addTestLayerColorToNode(Node* node) {
    if (!node) return;
    const Size& size = node->getContentSize();
    // A red sheet with alpha 100 of 255, so the content shows through. Each call adds another one.
    node->addChild(engine::LayerColor::create(engine::Color4B(255, 0, 0, 100), size.width, size.height), TEST_LAYER_Z);
}

void HuxUtils::saveRenderPhotoToAlbum(engine::RenderTexture* render) {
    if (!render) {
        logFailure("saveRenderPhotoToAlbum", "no render texture");
        return;
    }
    const std::string folder = KivUtils::getTemporaryFolderPath();
    if (folder.empty()) {
        logFailure("saveRenderPhotoToAlbum", "no temporary folder");
        return;
    }
    // The file name is fixed, so a new photo overwrites the one before it in that folder.
    const std::string path = folder + ALBUM_PHOTO_FILE;
    engine::Image* image = render->newImage(true);
    if (!image) {
        logFailure("saveRenderPhotoToAlbum", "the picture cannot be read");
        return;
    }
    const bool saved = image->saveToFile(path, false);
    // newImage hands over a reference, which is given back here whether or not the file was
    // written, so both ways out below hold nothing.
    image->release();
    // The album is told of the file only once it exists.
    if (!saved) {
        logFailure("saveRenderPhotoToAlbum", path.c_str());
        return;
    }
    KivUtils::callaction_void(17, path.c_str());
    KivUtils::callaction_void(34, "");
}

// ---------------------------------------------------------------- scene transition

void HuxUtils::changeScene(const std::function<void()>& first, const std::function<void()>& second, float delay) {
    // Hidden before the scene is looked up, so the ads are gone even when there is no scene to
    // fade.
    KivUtils::hideAds();
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    KivLayer* layer = scene ? KivLayer::create() : nullptr;
    if (!layer) {
        logFailure("changeScene", "no running scene");
        return;
    }
    scene->addChild(layer, WHITE_FADE_Z);
    layer->setTouchPriority(WHITE_FADE_TOUCH_PRIORITY);
    layer->addChild(engine::LayerColor::create(engine::Color4B(255, 255, 255, 255)));
    layer->setOpacity(0);

    // After `delay` come three equal steps: fade to white, hold, fade back. `first` runs while the
    // screen is fully white, so what it changes is not seen happening. `second` runs once the
    // white is gone and the caches are purged, and the layer removes itself last. An empty
    // callback is skipped without changing the timing.
    layer->runAction(engine::Sequence::create(
        engine::DelayTime::create(delay), engine::FadeTo::create(WHITE_FADE_STEP_SECONDS, 255),
        engine::CallFunc::create([first]() {
            if (first) first();
        }),
        engine::DelayTime::create(WHITE_FADE_STEP_SECONDS), engine::FadeTo::create(WHITE_FADE_STEP_SECONDS, 0),
        engine::CallFunc::create([second]() {
            engine::Director::getInstance()->purgeCachedData();
            Common::showAds(false);
            if (second) second();
        }),
        engine::RemoveSelf::create(true)));
}

// ---------------------------------------------------------------- hit tests

bool HuxUtils::isSegmentIntersect(const Vec2& p, const Vec2& q, const Vec2& r, const Vec2& s) {
    // Compares the bounding boxes first. This is needed for segments on one line: their cross
    // products are all 0 and would pass the test below even when they lie apart.
    if (std::max(p.x, q.x) < std::min(r.x, s.x) || std::min(p.x, q.x) > std::max(r.x, s.x) ||
        std::max(p.y, q.y) < std::min(r.y, s.y) || std::min(p.y, q.y) > std::max(r.y, s.y))
        return false;
    const Vec2 pq = q - p, rs = s - r;
    // The ends of each segment must lie on opposite sides of the other's line or on it, so
    // touching counts. For (0,0)-(2,2) and (0,2)-(2,0) the first pair gives 4 and -4, product -16,
    // and so does the second.
    return cross(pq, r - p) * cross(pq, s - p) <= 0.0 && cross(rs, p - r) * cross(rs, q - r) <= 0.0;
}

bool HuxUtils::isNodeIntersectsAnotherNode(Node* a, Node* b) {
    if (!a || !b) return false;
    const Size& sa = a->getContentSize();
    const Size& sb = b->getContentSize();
    const Vec2 cornersA[] = {Vec2(0, 0), Vec2(0, sa.height), Vec2(sa.width, sa.height), Vec2(sa.width, 0)};
    // The first corner is repeated at the end, so that four steps of i to i + 1 close the outline.
    Vec2 edgesA[5];
    // Corners of `a` are carried into the space of `b`, so rotated and scaled nodes are compared
    // by their real outlines and not by upright boxes.
    for (int i = 0; i < 4; ++i) edgesA[i] = b->convertToNodeSpace(a->convertToWorldSpace(cornersA[i]));
    edgesA[4] = edgesA[0];
    const Vec2 edgesB[5] = {Vec2(0, 0), Vec2(0, sb.height), Vec2(sb.width, sb.height), Vec2(sb.width, 0), Vec2(0, 0)};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (isSegmentIntersect(edgesA[i], edgesA[i + 1], edgesB[j], edgesB[j + 1])) return true;
    // When no edges cross, the nodes are apart or one lies wholly inside the other. In the second
    // case any corner of the inner one tells, so one corner is tried each way.
    if (insideContent(a->convertToNodeSpace(b->convertToWorldSpace(Vec2::ZERO)), sa)) return true;
    return insideContent(b->convertToNodeSpace(a->convertToWorldSpace(Vec2::ZERO)), sb);
}

bool HuxUtils::isPointTransparentInImage(const Vec2& point, const engine::Image* image) {
    if (!image) {
        KIVLOG("%s: %s", "isPointTransparentInImage", "no image");
        return true;
    }
    const int width = image->getWidth();
    const int height = image->getHeight();
    // Floor, not truncation: a point just left of or above the image is outside it.
    const float column = std::floor(point.x);
    // The point counts up from the bottom, rows count down from the top: in an image 100 high, y =
    // 100 is row 0, y = 0.5 is row 99, and y = 0 gives row 100, which is outside.
    const float row = std::floor(static_cast<float>(height) - point.y);
    // Written as "not inside" so that a NaN, which fails every comparison, counts as transparent
    // and never reaches the casts to int.
    if (!(column >= 0.0f && column < static_cast<float>(width) && row >= 0.0f && row < static_cast<float>(height)))
        return true;
    const engine::Color4B c = KivGraphics::getImagePointColor(image, static_cast<int>(column), static_cast<int>(row));
    return c.a <= kTransparentAlpha;
}

bool HuxUtils::isPointInSkeletonBoundbox(const Vec2& worldPoint, KivSkeletonAnimation* skeleton, const char* slot) {
    if (!skeleton || !slot || !skeleton->getSkeleton()) return false;
    const engine::skeleton::Skeleton& pose = *skeleton->getSkeleton();
    engine::skeleton::SkeletonBounds bounds;
    bounds.update(pose);
    const engine::skeleton::Slot* found = pose.findSlot(slot);
    const engine::skeleton::Attachment* attachment = found ? found->getAttachment() : nullptr;
    // Only what the slot holds in the present pose counts; a slot that is empty or shows a picture
    // has no box to hit.
    if (!attachment || attachment->getType() != engine::skeleton::AttachmentType::BoundingBox) return false;
    // The polygons are in the skeleton's own space, so the point is brought there once.
    const Vec2 local = skeleton->convertToNodeSpace(worldPoint);
    const auto& boxes = bounds.getBoundingBoxes();
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (static_cast<const engine::skeleton::Attachment*>(boxes[i]) != attachment) continue;
        // Boxes and polygons are parallel lists, so the index of the matching box also picks its
        // outline.
        if (engine::skeleton::SkeletonBounds::polygonContainsPoint(bounds.getPolygons()[i], local.x, local.y))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------- skeletons

float HuxUtils::playSkeletonAnimationQueue(KivSkeletonAnimation* skeleton, bool loopLast, int count, ...) {
    float total = 0.0f;
    if (!skeleton || count <= 0) return total;
    va_list args;
    va_start(args, count);
    // A queued entry's delay counts from the start of the entry before it: each name
    // starts when the one before it ends, so the queue lasts the returned total.
    float previous = 0.0f;
    for (int i = 0; i < count; ++i) {
        const char* name = va_arg(args, const char*);
        if (!name) continue;
        const bool last = i == count - 1;
        // The first name starts at once and the others are appended to the same track. Only the
        // last can loop, which for a single name is the first.
        KivSkeletonAnimation::TrackEntry* entry =
            i == 0 ? skeleton->playAnimation(name, count == 1 && loopLast, kSkeletonQueueTrack)
                   : skeleton->addAnimation(name, last && loopLast, kSkeletonQueueTrack, previous);
        if (!entry) continue;
        // The time still to run. Lengths of 1, 2 and 0.5 s are queued with delays 1 and 2 and
        // return 3.5. A looping last animation counts once, and a name without an entry adds
        // nothing and leaves the delay as it was.
        previous = entry->getEndTime() - entry->getTime();
        total += previous;
    }
    va_end(args);
    return total;
}

engine::Vector<KivSprite*> HuxUtils::bindSpriteToSkeleton(KivSkeletonAnimation* skeleton,
                                                         const std::vector<std::string>& pictures,
                                                         std::vector<std::string>& bones, int count,
                                                         const Vec2& offset) {
    engine::Vector<KivSprite*> sprites;
    if (!skeleton) return sprites;
    // Shuffles the caller's own list, so its order is changed on return. Taking the first n of it
    // uses each listed bone at most once.
    shuffleList(bones);
    const int n = std::min(count, static_cast<int>(bones.size()));
    if (n <= 0 || pictures.empty()) return sprites;
    for (int i = 0; i < n; ++i) {
        // Drawn anew for each bone, so one picture may appear several times.
        const std::string& picture = pictures[static_cast<size_t>(KivUtils::randomInt(static_cast<int>(pictures.size())))];
        KivSprite* sprite = KivSprite::create(picture, true);
        // A picture that cannot be loaded leaves its bone bare, so the result may be shorter than
        // n.
        if (!sprite) continue;
        skeleton->addChild(sprite, skeleton->getLocalZOrder() + 1);
        skeleton->bindNodeToBone(sprite, bones[static_cast<size_t>(i)], offset, false, 0.0f, false, 1.0f);
        sprites.pushBack(sprite);
    }
    return sprites;
}

// ---------------------------------------------------------------- values

std::vector<std::string> HuxUtils::split(const std::string& text, const char* separator) {
    std::vector<std::string> parts;
    // Empty text gives an empty list, not a list with one empty part.
    if (text.empty()) return parts;
    KivUtils::split(text, separator, parts);
    return parts;
}

// Both ends are included: 3 and 6 give 3, 4, 5, 6 in random order, and equal ends give one number.
std::vector<int> HuxUtils::getShuffleVector(int first, int last) {
    std::vector<int> list;
    if (last < first) return list;
    list.reserve(static_cast<size_t>(static_cast<int64_t>(last) - first + 1));
    // A 64-bit counter lets the loop end when `last` is the largest int, which an int counter
    // could not pass. The size above is computed in 64 bits for the same reason.
    for (int64_t v = first; v <= last; ++v) list.push_back(static_cast<int>(v));
    shuffleList(list);
    return list;
}
