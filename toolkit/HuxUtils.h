#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Vector.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"

namespace engine {
class CallFunc;
class Image;
class Node;
class ParticleSystem;
class RenderTexture;
}  // namespace engine

class KivBase;
class KivLayerJson;
class KivSkeletonAnimation;
class KivSprite;

// A screen side or direction. The point hint alone uses 4; off-screen placement
// treats every value outside 0 to 3 as the bottom.
enum _eDirection : int {
    DirectionLeft = 0,
    DirectionRight = 1,
    DirectionTop = 2,
    DirectionBottom = 3,
    DirectionPoint = 4,
};

// The scene toolkit's static helpers: particles, timed steps on a node, voices with
// throttling, a per-key click throttle, re-parenting without a visible jump, off-screen
// placement, picture swaps, the white fade and hit tests. Main thread only: the tables
// below are unguarded and live for the whole run (they survive scene changes).
class HuxUtils {
public:
    HuxUtils() = delete;

    // ---- particles
    // Folder and extension added to a particle name that lacks them.
    static constexpr const char* PARTICLE_FOLDER = "particles/";
    static constexpr const char* PARTICLE_EXTENSION = ".plist";
    static constexpr int ORDER_PARTICLE_Z = 200;

    // The particle list for `name` ("hint" and "hint.plist" both load
    // "particles/hint.plist"), added to `parent` at `z`, centred in the parent's content
    // size and removed by the engine when it has finished. Null (nothing added) for a null
    // name or parent or a list that does not load.
    static engine::ParticleSystem* playParticle(const char* name, engine::Node* parent, int z);
    // Plays the next of `count` names (const char*) in turn, at z 200; calls with the same
    // names share one cycle. Null when count <= 0 or the particle does not load.
    static engine::ParticleSystem* orderPlayParticle(engine::Node* parent, int count, ...);
    // For every particle system that is a direct child of `node`: no removal on finish,
    // then shown and restarted, or hidden and stopped.
    static void setIsParticlesInNodeVisible(engine::Node* node, bool visible);

    // ---- timed steps, voices, throttling
    // Throttle key of playVoice, and the smallest interval (seconds) that throttles.
    static constexpr const char* VOICE_THROTTLE_KEY = "play_voice";
    static constexpr float MIN_VOICE_INTERVAL = 0.01f;

    // Runs on `node` an untagged wait of `seconds` and then `call`; only stopping all of
    // the node's actions cancels it.
    static void delayExecuteWithNode(engine::Node* node, float seconds, engine::CallFunc* call);
    // Starts the voice `key` after `delay` seconds unless, for an interval of 0.01 s or more,
    // no more than `minInterval` seconds passed since the last accepted voice (throttle key
    // "play_voice"), or the last voice still sounds (its time stays recorded then). True
    // when the voice was started. Plays through the game's sound controller Common::sound
    // and never stops the last voice.
    static bool playVoice(const std::string& key, float delay, float minInterval);
    // Per-key click throttle: true the first time, and when more than `intervalMs`
    // passed since the last accepted call of the key or the clock went back (then the
    // time is recorded); false otherwise. Separate from KivUtils::canClick.
    static bool canClick(const char* key, long intervalMs);

    // ---- placement and node tree
    static constexpr float OFF_SCREEN_MIN_MARGIN = 5.0f;
    static constexpr float OFF_SCREEN_DEFAULT_MARGIN = 600.0f;
    static constexpr float ADJUST_SEARCH_RADIUS = 1000.0f;
    static constexpr float ADJUST_MOVE_SECONDS = 0.2f;
    static constexpr int HEADING_ACTION_TAG = 9921;
    static constexpr float HEADING_STEP_SECONDS = 0.05f;
    static constexpr float HEADING_MIN_STEP = 0.01f;

    // Moves `node` under `newParent` at z (-1: its own local z) so that it keeps its place,
    // size and angle on screen; its actions and schedules go on. Nothing happens for null
    // nodes or when `newParent` is the node or one of its descendants.
    static void reorderNodeToOtherParent(engine::Node* node, engine::Node* newParent, int z = -1);
    // Puts the node just outside the visible area on `side` (only that coordinate changes)
    // and makes it visible and opaque.
    static void setNodeOutScreen(engine::Node* node, _eDirection side);
    // Limits a framework node's drag area to the visible screen (above the banner when
    // asked); `anchor.y` shifts a skeleton's area by its height.
    static void setNodeJustMoveAbleInScreen(engine::Node* node, bool keepAboveBanner, const engine::Vec2& anchor);
    // A new anchor point without moving the node on screen.
    static void setNodeNewAnchorPoint(engine::Node* node, const engine::Vec2& anchor);
    // When `node` does not touch `area`, moves it in 0.2 s to the nearest middle of one of
    // the area's edges (within 1000 points); an enabled framework node takes no touches
    // during the move and its tree gets back the states it had. `ignored` is not used.
    static void adjustNodePostion(engine::Node* node, engine::Node* area, const engine::Rect& ignored);
    // Calls `callback` for each direct child, over a copy of the child list taken first.
    static void makeNodeChildrenPerformCallback(engine::Node* node, const std::function<void(engine::Node*)>& callback);

    // The enabled flags of a framework node and of every framework node below it
    // (the descent of KivBase::setEnabled: a plain child stops it), held weakly.
    using EnabledStates = std::vector<std::pair<engine::WeakPtr<engine::Node>, bool>>;
    static EnabledStates saveEnabledStates(KivBase* base);
    // Gives each node still there its own saved flag back.
    static void restoreEnabledStates(const EnabledStates& states);
    // Shows or hides each of `count` named layout nodes (const char*) that exists.
    static void setIsShowLayerJsonNodes(KivLayerJson* layout, bool show, int count, ...);
    // For `seconds`, turns the node every 0.05 s to face the way it moves (`side` is the
    // way its picture faces); the last position is kept under `key`.
    static void updateAngleWhenMove(engine::Node* node, const std::string& key, _eDirection side, float seconds);

    // ---- pictures and effects
    static constexpr const char* GRAY_VERTEX_FILE = "shader/gray.vsh";
    static constexpr const char* GRAY_FRAGMENT_FILE = "shader/gray.fsh";
    static constexpr const char* ALBUM_PHOTO_FILE = "temp_photo.png";
    static constexpr int TEST_LAYER_Z = 100;

    // Loads the picture into the sprite at once, then drops every texture nothing uses.
    static void replaceSpritePic(KivSprite* sprite, const char* file);
    // A new grey program on the node alone, or the engine's default textured program.
    static void setNodeGrayEffect(engine::Node* node, bool gray);
    // A red colour layer (alpha 100) of the node's content size at z 100: a layout aid.
    static void addTestLayerColorToNode(engine::Node* node);
    // Saves the picture as "temp_photo.png" in the temporary folder and hands it to the
    // Java part for the photo album (only once the file was written).
    static void saveRenderPhotoToAlbum(engine::RenderTexture* render);
    static bool isHdDevice() { return true; }

    // ---- scene transition
    static constexpr int WHITE_FADE_Z = 100;
    static constexpr int WHITE_FADE_TOUCH_PRIORITY = -9999;
    static constexpr float WHITE_FADE_STEP_SECONDS = 0.5f;

    // A white full-screen fade over the running scene after `delay` seconds: `first` runs
    // while the screen is white (delay + 0.5 s), `second` once it has cleared (delay + 1.5 s);
    // either may be empty. The banner is hidden meanwhile and shown at the bottom again just
    // before `second`. The overlay removes itself.
    static void changeScene(const std::function<void()>& first, const std::function<void()>& second, float delay);

    // ---- hit tests
    // Whether segments PQ and RS cross or touch (collinear overlaps count).
    static bool isSegmentIntersect(const engine::Vec2& p, const engine::Vec2& q, const engine::Vec2& r,
                                   const engine::Vec2& s);
    // Whether the two nodes' transformed content rectangles overlap (edges included).
    static bool isNodeIntersectsAnotherNode(engine::Node* a, engine::Node* b);
    // `point` in image coordinates (y counted up from the bottom; column floor(x),
    // row floor(height - y) from the top): true outside the image, for a null image,
    // or where the pixel's alpha is at most 4.
    static bool isPointTransparentInImage(const engine::Vec2& point, const engine::Image* image);
    // Whether the world point lies in the bounding-box polygon the slot shows now.
    static bool isPointInSkeletonBoundbox(const engine::Vec2& worldPoint, KivSkeletonAnimation* skeleton,
                                          const char* slot);

    // ---- skeletons
    // Plays the first of `count` animation names (const char*; null ones are skipped but
    // counted) on track 0 and queues the others after it; with `loopLast` the last one
    // loops. The total length in seconds.
    static float playSkeletonAnimationQueue(KivSkeletonAnimation* skeleton, bool loopLast, int count, ...);
    // Shuffles `bones` in place and binds a random picture to each of the first `count`
    // bones (position only), at the skeleton's own z + 1. The sprites made, held.
    static engine::Vector<KivSprite*> bindSpriteToSkeleton(KivSkeletonAnimation* skeleton,
                                                          const std::vector<std::string>& pictures,
                                                          std::vector<std::string>& bones, int count,
                                                          const engine::Vec2& offset);

    // ---- values
    // Empty for an empty text; otherwise the parts of KivUtils::split.
    static std::vector<std::string> split(const std::string& text, const char* separator);
    // first..last inclusive in random order; empty when last < first.
    static std::vector<int> getShuffleVector(int first, int last);

    // ---- process-wide state (never cleared by the game)
    // Key -> wall-clock milliseconds of the last accepted click; kept for the whole run.
    static std::map<std::string, int64_t> s_canClickTimeMap;
    // The sound key of the last voice playVoice started.
    static std::string s_lastVoice;
    // The names of one orderPlayParticle call joined -> index of the name to play next.
    static std::map<std::string, int> s_particleOrderMap;
    // Key -> last seen position of the node updateAngleWhenMove turns.
    static std::map<std::string, engine::Vec2> s_movePositionMap;
};
