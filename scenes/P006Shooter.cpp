// The shooter of P006: ready and next bubbles, the exchange box, aiming with the aim
// line, firing, the flight with its wall reflections, collisions and snapping.
#include <cmath>
#include <vector>

#include "app/Common.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/actions/Actions.h"
#include "engine/core/Touch.h"
#include "engine/base/Log.h"
#include "framework/bridge/KivUtils.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "framework/nodes/KivTouchEvent.h"
#include "scenes/P006.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/SceneLog.h"

using namespace engine;

namespace {

const SceneLog logMissing("P006");
constexpr float kDegrees = 57.29578f;
const char* const kWalkParticle = "walk_particle";

// World position of a node (its own position when it has no parent).
Vec2 worldOf(Node* node) {
    // A null node gives the origin, so optional layout nodes can be passed unchecked. The parent
    // does the conversion because a node's position is stored in its parent's space.
    if (node == nullptr) return Vec2::ZERO;
    Node* parent = node->getParent();
    return parent != nullptr ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// Looks the particle up by the name it got at firing, so a shot without one is simply skipped.
void stopWalkParticle(KivSprite* shot) {
    if (shot == nullptr) return;
    if (auto* walk = dynamic_cast<ParticleSystem*>(shot->getChildByName(kWalkParticle))) walk->stopSystem();
}

// The wall crossing of a straight run from `start` along `dir`: the run's height at x = wallX.
float heightAtWall(const Vec2& start, const Vec2& dir, float wallX) {
    // Needs a rising direction, which updateShootAngle provides: the absolute values make the run
    // climb towards either wall. From (100, 50) along (0.6, 0.8) to x = 400 the height is 0.8 /
    // 0.6 × 300 + 50 = 450. A vertical run never crosses, and returning early avoids a division by
    // zero.
    if (dir.x == 0) return start.y;
    return std::fabs(dir.y / dir.x) * std::fabs(wallX - start.x) + start.y;
}

}  // namespace

// Goes through world space, since shooter and bubble layer need not share a parent. The aim line
// and the flight both begin their first straight run here.
Vec2 P006::shooterInBoard() {
    if (m_pBubbleLayer == nullptr) return Vec2::ZERO;
    return m_pBubbleLayer->convertToNodeSpace(worldOf(m_pShooter));
}

// ---------------------------------------------------------------- set-up

void P006::initBubbleShootEvent() {
    // The first touch aims, moves only record the finger, and the release fires. If the lookup
    // fails, m_pShooter is null, which worldOf and updateShootAngle tolerate.
    if (sceneJson != nullptr) m_pShooter = sceneJson->getSubLayer("shots");
    if (m_pShooter == nullptr) logMissing("P006::initBubbleShootEvent", "shots");
    setMoveAble(true);
    noClickMoveEffect();
    setOnTouchAble([this](Node* node, KivTouchEvent* event) { return shootTouchAble(node, event); });
    setOnWillMoveTo([this](Node* node, KivTouchEvent* event) { return shootTouchWillMoveTo(node, event); });
    setOnTouchEnded([this](Node* node, KivTouchEvent* event) { shootTouchEnded(node, event); });
}

// A tap on the box swaps the ready and next colours. The two sprites stay in place and trade only
// tag and picture.
void P006::initExchangeReadyWithNext() {
    KivSprite* box = sceneJson != nullptr ? sceneJson->getSubSprite("box_front") : nullptr;
    if (box == nullptr) {
        logMissing("P006::initExchangeReadyWithNext", "box_front");
        return;
    }
    box->noClickMoveEffect();
    box->setOnClick([this](Node*, KivTouchEvent*) {
        // Limited to state 1, so the pair cannot change while a shot is flying or landing.
        if (!KivUtils::canClick("exchange", 300) || m_iGameState != 1) return;
        if (m_pReadyBubble == nullptr || m_pNextBubble == nullptr) return;
        Common::sound.play("P006:009");
        const float readyTag = m_pReadyBubble->getUserTag();
        // The tags are swapped first because colourOf is asked again for each bubble when the
        // pictures are loaded.
        m_pReadyBubble->setUserTag(m_pNextBubble->getUserTag());
        m_pNextBubble->setUserTag(readyTag);
        m_pReadyBubble->loadSpriteTexture(getBubbleFile(colourOf(m_pReadyBubble)), false, true);
        m_pNextBubble->loadSpriteTexture(getBubbleFile(colourOf(m_pNextBubble)), false, true);
        if (ParticleSystem* ball = HuxUtils::playParticle("ball.plist", this, PARTICLE_Z)) {
            ball->setPosition(convertToNodeSpace(worldOf(m_pNextBubble)));
            // The move runs on the particle itself: it ends with the particle if that goes first.
            ball->runAction(Sequence::create(MoveTo::create(0.3f, convertToNodeSpace(worldOf(m_pReadyBubble))),
                                             CallFunc::create([ball]() { ball->stopSystem(); })));
        }
    });
}

// The first call finds both sprites and draws two colours; later calls hand the next colour to the
// ready bubble and draw one new colour. If either sprite is not found, both pointers go back to
// null, so the following call tries again.
void P006::resetReadyAndNextBubble() {
    int ready = KivUtils::randomInt(4);
    int next = 1 + KivUtils::randomInt(4);
    if (m_pReadyBubble == nullptr) {
        if (sceneJson != nullptr) {
            m_pReadyBubble = sceneJson->getSubSprite("shot_pop");
            m_pNextBubble = sceneJson->getSubSprite("next_pop");
        }
        if (m_pReadyBubble == nullptr || m_pNextBubble == nullptr) {
            logMissing("P006::resetReadyAndNextBubble", m_pReadyBubble == nullptr ? "shot_pop" : "next_pop");
            m_pReadyBubble = nullptr;
            m_pNextBubble = nullptr;
            return;
        }
        // randomInt(n) must stay below n, as it also picks vector indexes here; with this step
        // both first colours lie in 1 to 4.
        ready += 1;
    } else {
        ready = colourOf(m_pNextBubble);
        // With eight or fewer bubbles left, the next colour is taken from the board, leaving out
        // pets and the colour just fired. A colour is listed once per bubble, so three bubbles of
        // colour 2 and one of colour 4 give colour 2 three of the four slots. Without candidates
        // the fired colour is repeated.
        if (getBubblesCount() <= 8) {
            const _eBubbleColor fired = colourOf(m_pFlyBubble);
            next = fired;
            std::vector<int> candidates;
            for (auto& entry : m_mapBubbles) {
                Bubble* bubble = entry.second;
                if (bubble == nullptr || bubble->colour == BUBBLE_PET || bubble->colour == fired) continue;
                candidates.push_back(bubble->colour);
            }
            if (!candidates.empty()) next = candidates[KivUtils::randomInt(static_cast<int>(candidates.size()))];
        }
    }

    // When enough shots were counted, a special bubble replaces the drawn next colour and its
    // stock drops by one; the new interval is 4 or 5 shots. With both stocks empty the count still
    // restarts and the drawn colour stays.
    if (m_iShotCount >= m_iSpecialEvery) {
        m_iShotCount = 0;
        m_iSpecialEvery = 4 + KivUtils::randomInt(2);
        std::vector<int> specials;
        if (m_iRainbowLeft > 0) specials.push_back(BUBBLE_RAINBOW);
        if (m_iBombLeft > 0) specials.push_back(BUBBLE_BOMB);
        if (!specials.empty()) {
            next = specials[KivUtils::randomInt(static_cast<int>(specials.size()))];
            if (next == BUBBLE_RAINBOW) --m_iRainbowLeft;
            else --m_iBombLeft;
        }
    }

    m_pReadyBubble->setUserTag(static_cast<float>(ready));
    m_pReadyBubble->loadSpriteTexture(getBubbleFile(static_cast<_eBubbleColor>(ready)), false, true);
    m_pNextBubble->setUserTag(static_cast<float>(next));
    m_pNextBubble->loadSpriteTexture(getBubbleFile(static_cast<_eBubbleColor>(next)), false, true);
    m_pReadyBubble->setScale(0);
    m_pReadyBubble->runAction(ScaleTo::create(0.2f, 1.0f));
}

// ---------------------------------------------------------------- aiming

bool P006::shootTouchAble(Node*, KivTouchEvent* event) {
    if (m_iGameState != 1 || m_pReadyBubble == nullptr || event == nullptr || event->touch == nullptr) return false;
    m_bAimValid = true;
    m_bTouching = true;
    m_posTouch = event->touch->getLocation();
    // Aimed at once: a release before the next frame fires where the finger is.
    updateShootAngle(m_posTouch);
    return true;
}

bool P006::shootTouchWillMoveTo(Node*, KivTouchEvent* event) {
    if (event != nullptr && event->touch != nullptr) m_posTouch = event->touch->getLocation();
    return false;
}

// Sets the shot direction as a unit vector in world space, the shooter's rotation and the dots.
// Angles from 30 to 150 degrees are valid; others are held at the nearer limit and clear
// m_bAimValid, so a release then fires nothing.
void P006::updateShootAngle(Vec2 touch) {
    m_bAimValid = true;
    Vec2 dir = touch - worldOf(m_pShooter);
    const float length = dir.length();
    // A finger exactly on the shooter has no direction and counts as straight up.
    dir = length > 0 ? dir / length : Vec2(0, 1);
    m_vecShootDir = dir;

    // Adding 360 to negative angles makes 270, straight down, the divide between the two limits:
    // -60 becomes 300 and is held at the right, -120 becomes 240 and is held at the left.
    float e = std::atan2(dir.y, dir.x) * kDegrees;
    if (e < 0) e += 360;
    float rotation = 0;
    bool dots = true;
    if (e < 30 || e >= 270) {
        m_bAimValid = false;
        m_vecShootDir = Vec2(0.8660254f, 0.5f);
        rotation = 60;
        dots = false;
    } else if (e > 150) {
        m_bAimValid = false;
        m_vecShootDir = Vec2(-0.8660254f, 0.5f);
        rotation = -60;
        dots = false;
    } else {
        // Upright is rotation 0 and leaning right is positive: an angle of 90 gives 0, an angle of
        // 120 gives -30.
        rotation = 90 - e;
    }
    if (m_pShooter != nullptr) m_pShooter->setRotation(rotation);
    // The line gets its own copy, because drawShootLine mirrors it at the walls and the shot must
    // still leave in the aimed direction.
    m_vecLineDir = m_vecShootDir;
    for (KivSprite* dot : m_vecLineDots) dot->setVisible(dots);
    drawShootLine();
}

// Sets the dots DOT_STEP apart, starting from the ready bubble, until one reaches the top edge or
// comes near a bubble; the rest are hidden. The first dot's visibility tells whether a line is
// wanted, so updateShootAngle must set it beforehand.
void P006::drawShootLine() {
    if (m_iGameState != 1 || m_pReadyBubble == nullptr || m_pBubbleLayer == nullptr || m_vecLineDots.empty()) return;
    if (!m_vecLineDots.at(0)->isVisible()) return;
    const float width = m_pBubbleLayer->getContentSize().width;
    const float height = m_pBubbleLayer->getContentSize().height;
    Vec2 cur = m_pBubbleLayer->convertToNodeSpace(worldOf(m_pReadyBubble));
    // Each straight run of the line starts at the shooter, then at the wall it bounced from.
    Vec2 start = shooterInBoard();
    bool on = true;
    for (size_t i = 0; i < m_vecLineDots.size(); ++i) {
        KivSprite* dot = m_vecLineDots.at(i);
        dot->setVisible(on);
        if (!on) continue;
        Vec2 next = cur + m_vecLineDir * DOT_STEP;
        if (next.y >= height) {
            dot->setVisible(false);
            on = false;
            continue;
        }
        // Testing the direction keeps a dot just placed on a wall from bouncing there twice. The
        // dot's height comes from the start of the run, so the uneven step to the wall does not
        // bend the line.
        if (m_vecLineDir.x < 0 && next.x <= LINE_WALL_MARGIN) {
            next = Vec2(0, heightAtWall(start, m_vecLineDir, 0));
            m_vecLineDir.x = -m_vecLineDir.x;
            start = next;
        } else if (m_vecLineDir.x > 0 && next.x >= width - LINE_WALL_MARGIN) {
            next = Vec2(width, heightAtWall(start, m_vecLineDir, width));
            m_vecLineDir.x = -m_vecLineDir.x;
            start = next;
        }
        dot->setPosition(next);
        const Vec2 dotWorld = m_pBubbleLayer->convertToWorldSpace(next);
        for (auto& entry : m_mapBubbles) {
            Bubble* bubble = entry.second;
            if (bubble == nullptr || bubble->sprite == nullptr) continue;
            if (worldOf(bubble->sprite).distance(dotWorld) > HIT_DISTANCE) continue;
            // The two dots before the hit go as well, so the line ends short of the bubble: a hit
            // at dot 5 leaves dots 0 to 2.
            dot->setVisible(false);
            if (i >= 1) m_vecLineDots.at(i - 1)->setVisible(false);
            if (i >= 2) m_vecLineDots.at(i - 2)->setVisible(false);
            on = false;
            break;
        }
        cur = next;
    }
}

// ---------------------------------------------------------------- firing and flight

void P006::shootTouchEnded(Node*, KivTouchEvent*) {
    // Fires a copy of the ready bubble, while the original stays in the shooter and takes the next
    // colour. If state 1 allows no shot, only a sound plays.
    m_bTouching = false;
    if (m_iGameState == 1 && m_bAimValid && m_pReadyBubble != nullptr && m_pReadyBubble->getParent() != nullptr) {
        // Leaving state 1 freezes the aim: update no longer calls updateShootAngle, so
        // m_vecShootDir keeps the direction for the flight.
        m_iGameState = 2;
        for (const char* name : {"shot_back", "shot_front1"}) {
            KivSkeletonAnimation* part = sceneJson != nullptr ? sceneJson->getSubSkeleton(name) : nullptr;
            if (part != nullptr) part->playAnimation("aniShot", false, 0);
            else logMissing("P006::shootTouchEnded", name);
        }
        ++m_iShotCount;

        Node* parent = m_pReadyBubble->getParent();
        KivBase* copy = m_pReadyBubble->cloneToNode(parent, m_pReadyBubble->getLocalZOrder() + 1, false, false);
        m_pFlyBubble = copy != nullptr ? dynamic_cast<KivSprite*>(copy->nodeInstance()) : nullptr;
        if (m_pFlyBubble == nullptr) {
            logMissing("P006::shootTouchEnded", "shot");
            m_iGameState = 1;
        } else {
            // The ready bubble may still be growing in, so the copy is set to full size with no
            // action running.
            m_pFlyBubble->stopAllActions();
            m_pFlyBubble->setUserTag(m_pReadyBubble->getUserTag());
            m_pFlyBubble->setScale(1);
            // m_posFly is in world space, but m_posSegmentStart is in the bubble layer's space,
            // where the walls are measured.
            m_posFly = worldOf(m_pFlyBubble);
            m_posSegmentStart = shooterInBoard();
            if (ParticleSystem* walk = HuxUtils::playParticle("wandwalk.plist", m_pFlyBubble, PARTICLE_Z))
                walk->setName(kWalkParticle);
            Common::sound.play("P006:008");
            // Must follow the copying of the tag, because it overwrites the ready bubble's tag and
            // may read the colour of m_pFlyBubble.
            resetReadyAndNextBubble();
        }
    } else if (m_iGameState == 1) {
        Common::sound.play("P006:017");
        m_iGameState = 1;
    }
    for (KivSprite* dot : m_vecLineDots) dot->setVisible(false);
}

// Aims in state 1 and flies the shot in state 2, by SHOT_STEP per call whatever the frame time.
// The wall comes first because it corrects the sprite position that the bubble test reads; the top
// edge is tried only if no bubble was hit.
void P006::update(float) {
    if (m_iGameState == 1) {
        if (m_bTouching) updateShootAngle(m_posTouch);
        return;
    }
    if (m_iGameState != 2 || m_pFlyBubble == nullptr || m_pFlyBubble->getParent() == nullptr) return;

    m_posFly += m_vecShootDir * SHOT_STEP;
    m_pFlyBubble->setPosition(m_pFlyBubble->getParent()->convertToNodeSpace(m_posFly));
    // Only the sprite is put on the wall; m_posFly keeps the overshoot. From x = 5 a step of -20
    // reaches -15, and the mirrored step returns to 5, so one crossing turns the shot once.
    if (isCollisionLeftRightBorder()) m_vecShootDir.x = -m_vecShootDir.x;

    Bubble* hit = isCollisionOtherBubble();
    if (hit == nullptr) {
        isCollisonTopBorder();
        return;
    }
    stopWalkParticle(m_pFlyBubble);
    m_iGameState = 3;
    Bubble* placed = adjustBubblePosition(hit);
    if (placed != nullptr) doBubblesRemove(placed);
    else gameOver();
}

// Moves the sprite to the point where the straight run crosses the wall, not where the last step
// ended, and starts the next run there. Turning the direction is left to update.
bool P006::isCollisionLeftRightBorder() {
    if (m_pBubbleLayer == nullptr || m_pFlyBubble == nullptr) return false;
    const Vec2 p = m_pBubbleLayer->convertToNodeSpace(worldOf(m_pFlyBubble));
    const float width = m_pBubbleLayer->getContentSize().width;
    float wall = 0;
    if (p.x <= 0) wall = 0;
    else if (p.x >= width) wall = width;
    else return false;
    const Vec2 corrected(wall, heightAtWall(m_posSegmentStart, m_vecShootDir, wall));
    m_posSegmentStart = corrected;
    m_pFlyBubble->setPosition(
        m_pFlyBubble->getParent()->convertToNodeSpace(m_pBubbleLayer->convertToWorldSpace(corrected)));
    return true;
}

// Returns the nearest bubble within HIT_DISTANCE, or null. Squared distances sort the same way
// without a square root; on a tie the later map entry wins.
Bubble* P006::isCollisionOtherBubble() {
    if (m_pFlyBubble == nullptr) return nullptr;
    const Vec2 shot = worldOf(m_pFlyBubble);
    Bubble* nearest = nullptr;
    float best = 0;
    for (auto& entry : m_mapBubbles) {
        Bubble* bubble = entry.second;
        if (bubble == nullptr || bubble->sprite == nullptr) continue;
        const float d = worldOf(bubble->sprite).distanceSquared(shot);
        if (d > HIT_DISTANCE * HIT_DISTANCE) continue;
        if (nearest == nullptr || d <= best) {
            nearest = bubble;
            best = d;
        }
    }
    return nearest;
}

// Lands the shot in the closest free column of row 1, with no distance limit. Column 0 means none
// was free; the shot is then hidden and nothing is placed.
bool P006::isCollisonTopBorder() {
    if (m_pBubbleLayer == nullptr || m_pFlyBubble == nullptr) return false;
    const Vec2 p = m_pBubbleLayer->convertToNodeSpace(worldOf(m_pFlyBubble));
    if (p.y < m_pBubbleLayer->getContentSize().height) return false;

    int column = 0;
    float best = 0;
    for (int c = 1; c <= 12; ++c) {
        if (bubbleAt(1, c) != nullptr) continue;
        const float d = getBubblePos(1, c).distanceSquared(p);
        if (column == 0 || d < best) {
            column = c;
            best = d;
        }
    }
    stopWalkParticle(m_pFlyBubble);
    if (column == 0) {
        m_pFlyBubble->setVisible(false);
        setGameReady();
        return true;
    }
    // Resolved like any landing: the scene is ready again when the resolution says so.
    m_iGameState = 3;
    doBubblesRemove(createBubble(colourOf(m_pFlyBubble), 1, column, m_pFlyBubble));
    return true;
}

// Takes the closest free cell around the bubble that was hit, within SNAP_DISTANCE. Null, for no
// such cell or a row beyond m_iMaxRow, makes update call gameOver.
Bubble* P006::adjustBubblePosition(Bubble* hit) {
    if (hit == nullptr || m_pBubbleLayer == nullptr || m_pFlyBubble == nullptr) return nullptr;
    const Vec2 p = m_pBubbleLayer->convertToNodeSpace(worldOf(m_pFlyBubble));
    int row = 0;
    int column = 0;
    float best = 0;
    for (const std::string& key : getAroundPos(hit->row, hit->column)) {
        if (bubbleAt(key) != nullptr) continue;
        // Keys read row_column: "3_7" gives row 3 and column 7.
        const std::vector<std::string> parts = HuxUtils::split(key, "_");
        if (parts.size() != 2) continue;
        const int r = std::atoi(parts[0].c_str());
        const int c = std::atoi(parts[1].c_str());
        const float d = getBubblePos(r, c).distanceSquared(p);
        if (d > SNAP_DISTANCE * SNAP_DISTANCE) continue;
        if (row == 0 || d <= best) {
            row = r;
            column = c;
            best = d;
        }
    }
    if (row < 1 || row > m_iMaxRow) {
        m_pFlyBubble->setVisible(false);
        return nullptr;
    }
    return createBubble(colourOf(m_pFlyBubble), row, column, m_pFlyBubble);
}
