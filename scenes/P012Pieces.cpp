// P012: the cut of one finger move: the two world ray casts, the split of a piece's
// fixtures into two new bodies with polygon sprites of the same picture, and the end test.
#include <cfloat>
#include <vector>

#include "app/Common.h"
#include "engine/2d/Node.h"
#include "engine/base/Log.h"
#include "framework/graphics/SpritePolygonEx.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "scenes/P012.h"
#include "scenes/RayCastClosestCallback.h"
#include "toolkit/SceneLog.h"

using namespace engine;
using engine::physics::PTM_RATIO;

namespace {

const SceneLog logMissing("P012");
constexpr float kRadiansToDegrees = 57.29578f;

b2Vec2 toMetres(const Vec2& p) { return b2Vec2(p.x / PTM_RATIO, p.y / PTM_RATIO); }

}  // namespace

bool P012::vec2Comp(const b2Vec2&, const b2Vec2&) { return true; }

// A piece's layer and body point at each other through their user data; this follows the link one
// way and bodyOfNode the other. A body without a node, such as the screen bounds, gives null.
KivLayer* P012::layerOfBody(b2Body* body) {
    return body ? static_cast<KivLayer*>(physics::getUserData(body)) : nullptr;
}

b2Body* P012::bodyOfNode(Node* node) { return node ? static_cast<b2Body*>(node->getUserData()) : nullptr; }

int P012::pieceCount() const { return m_pPiecesLayer ? static_cast<int>(m_pPiecesLayer->getChildrenCount()) : 0; }

// A cut drops any half lighter than MIN_PIECE_MASS, so a piece below twice that mass cannot yield
// two halves that both stay.
bool P012::anyPieceCanBeCut() const {
    if (!m_pPiecesLayer) return false;
    for (Node* child : m_pPiecesLayer->getChildren()) {
        b2Body* body = bodyOfNode(child);
        if (body && body->GetMass() >= 2.0f * MIN_PIECE_MASS) return true;
    }
    return false;
}

// Also true when no piece is left at all, since then nothing can be cut.
bool P012::pumpkinIsCutUp() const { return pieceCount() > MAX_PIECES || !anyPieceCanBeCut(); }

// The point is in world metres; the body's transform places each fixture for the test. Being
// inside one fixture is enough.
bool P012::isPointInBody(b2Body* body, const b2Vec2& point) {
    if (!body) return false;
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext())
        if (fixture->GetShape()->TestPoint(body->GetTransform(), point)) return true;
    return false;
}

// A cut needs a start outside the piece and an end outside it, and these may come from different
// moves. Take a piece from x = 1 to 3: a ray from 0 to 2 stores the entry 0, but 2 is inside, so
// there is no exit. When the finger reaches 4 the reverse ray stores the exit 4, and the piece is
// cut from 0 to 4. The first entry is kept even if the start point has moved on meanwhile.
void P012::testRayCast() {
    if (!m_pWorld) return;
    const b2Vec2 s = toMetres(m_startPoint);
    const b2Vec2 t = toMetres(m_currentPoint);
    // The library asserts on a ray of no length.
    if ((t - s).LengthSquared() <= 0.0f) return;

    RayCastClosestCallback forward;
    m_pWorld->RayCast(&forward, s, t);
    if (forward.m_bHit && forward.m_pFixture) {
        Common::sound.play("P012:027");
        b2Body* body = forward.m_pFixture->GetBody();
        KivLayer* layer = layerOfBody(body);
        if (layer && !isPointInBody(body, s) && m_mapEntryPoints.find(layer) == m_mapEntryPoints.end())
            m_mapEntryPoints[layer] = s;
    }

    RayCastClosestCallback backward;
    m_pWorld->RayCast(&backward, t, s);
    if (backward.m_bHit && backward.m_pFixture) {
        b2Body* body = backward.m_pFixture->GetBody();
        KivLayer* layer = layerOfBody(body);
        if (layer && !isPointInBody(body, t) && m_mapEntryPoints.count(layer) && !m_mapExitPoints.count(layer))
            m_mapExitPoints[layer] = t;
    }

    // The map is being walked here, so its entries are erased in a loop of their own below. By
    // then sliceBody has taken the layers out of the scene, and the pointers serve just as map
    // keys.
    std::vector<KivLayer*> cut;
    for (const auto& exit : m_mapExitPoints) {
        KivLayer* layer = exit.first;
        sliceBody(bodyOfNode(layer), m_mapEntryPoints[layer], exit.second);
        cut.push_back(layer);
    }
    if (!cut.empty()) {
        // The next ray starts where this cut ended. From the old start it would cross the fresh
        // halves and cut them again along nearly the same line.
        m_startPoint = m_currentPoint;
        if (pumpkinIsCutUp()) {
            if (sceneJson) {
                sceneJson->setEnabled(false, true);
                sceneJson->cancelThisTouch(nullptr);
            }
            m_startPoint = m_currentPoint = Vec2::ZERO;
            releaseFingerParticle();
            gameOver();
        }
    }
    for (KivLayer* layer : cut) {
        m_mapEntryPoints.erase(layer);
        m_mapExitPoints.erase(layer);
    }
}

// Fixtures that are not polygons are left out and so have no part in the new bodies. Entry and
// exit are world points; the body's transform relates them to the shape.
void P012::sliceFixture(b2Fixture* fixture, b2Vec2 entry, b2Vec2 exit) {
    if (!fixture || fixture->GetType() != b2Shape::e_polygon) return;
    const auto* shape = static_cast<const b2PolygonShape*>(fixture->GetShape());
    P012Slicing::slicePolygon(*shape, fixture->GetBody()->GetTransform(), entry, exit,
                              P012Slicing::fixtureTemplate(fixture), m_vecSliceFixturesA, m_vecSliceFixturesB);
}

// Everything needed from the old body is gathered first: its sliced fixtures, its picture, its
// position and angle. Only then is it destroyed and replaced by up to two new ones, one for each
// side of the line.
void P012::sliceBody(b2Body* body, b2Vec2 entry, b2Vec2 exit) {
    if (!body || !m_pWorld) return;
    m_vecSliceFixturesA.clear();
    m_vecSliceFixturesB.clear();
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext())
        sliceFixture(fixture, entry, exit);

    KivLayer* node = layerOfBody(body);
    // The uncut pumpkin holds a KivSprite and a cut half holds SpritePolygonEx children; either
    // gives the file name. If it stays empty, the new bodies get no layer.
    std::string picture;
    if (node && !node->getChildren().empty()) {
        Node* child = node->getChildren().front();
        if (auto* sprite = dynamic_cast<KivSprite*>(child))
            picture = sprite->getSpriteFileName();
        else if (auto* polygon = dynamic_cast<SpritePolygonEx*>(child))
            picture = polygon->getSpriteFileName();
    }

    b2BodyDef def;
    def.type = b2_dynamicBody;
    // The slices are in the old body's frame, so the same position and angle put them exactly
    // where they were. The speed is not passed on: both halves start at rest.
    def.position = body->GetPosition();
    def.angle = body->GetAngle();
    def.linearVelocity.SetZero();
    def.angularVelocity = 0.0f;
    def.linearDamping = 0.0f;
    def.angularDamping = 0.0f;
    def.allowSleep = true;
    def.awake = true;
    def.fixedRotation = false;
    def.bullet = false;
    physics::setActive(def, true);
    physics::setUserData(def, nullptr);
    def.gravityScale = 1.0f;

    // This frees the fixtures along with the body, so neither may be used from here on.
    m_pWorld->DestroyBody(body);
    if (node) node->removeFromParent();

    b2Vec2 direction = exit - entry;
    const float length = direction.Length();
    // A line of almost no length is left as it is, since dividing by its length would blow up the
    // push.
    if (length >= FLT_EPSILON) direction *= 1.0f / length;

    for (P012Slicing::SliceFixtures* side : {&m_vecSliceFixturesA, &m_vecSliceFixturesB}) {
        if (side->empty()) continue;
        b2Body* piece = createNewBodyAndSprite(*side, picture, &def);
        if (!piece) continue;
        piece->SetAwake(true);
        // The force grows with the mass, so a heavy and a light half get the same acceleration,
        // PUSH_FACTOR, along the finger's direction.
        piece->ApplyForceToCenter(piece->GetMass() * PUSH_FACTOR * direction, true);
        if (piece->GetMass() < MIN_PIECE_MASS) {
            // The layer is reached through the body's user data, so it has to go before the body
            // is destroyed.
            if (KivLayer* layer = layerOfBody(piece)) layer->removeFromParent();
            m_pWorld->DestroyBody(piece);
        }
    }
    m_vecSliceFixturesA.clear();
    m_vecSliceFixturesB.clear();
}

// Builds one textured polygon for each polygon fixture, so a body of several convex parts can show
// a concave outline. Vertices go from metres to pixels in the body's own frame. A picture that
// fails to load leaves a gap but keeps the layer.
KivLayer* P012::getNonConvexSprite(const std::string& picture, b2Body* body) {
    KivLayer* layer = KivLayer::create();
    if (!body) return layer;
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        if (fixture->GetType() != b2Shape::e_polygon) continue;
        const auto* shape = static_cast<const b2PolygonShape*>(fixture->GetShape());
        std::vector<Vec2> points;
        for (int i = 0; i < shape->m_count; ++i)
            points.emplace_back(shape->m_vertices[i].x * PTM_RATIO, shape->m_vertices[i].y * PTM_RATIO);
        SpritePolygonEx* sprite = SpritePolygonEx::create(picture, points, Rect::ZERO);
        if (!sprite) {
            logMissing("getNonConvexSprite", picture);
            continue;
        }
        sprite->setAnchorPoint(Vec2::ZERO);
        layer->addChild(sprite);
    }
    return layer;
}

b2Body* P012::createNewBodyAndSprite(P012Slicing::SliceFixtures& definitions, const std::string& picture,
                                     b2BodyDef* bodyDef) {
    if (!m_pWorld || !bodyDef) return nullptr;
    b2Body* body = m_pWorld->CreateBody(bodyDef);
    // CreateFixture clones the shape, so the caller may clear its definitions afterwards.
    for (auto& definition : definitions) body->CreateFixture(&definition->def);
    if (!picture.empty() && m_pPiecesLayer) {
        KivLayer* layer = getNonConvexSprite(picture, body);
        layer->setIgnoreAnchorPointForPosition(false);
        // The layer then sits and turns about the body's origin, the point its polygons are
        // measured from.
        layer->setAnchorPoint(Vec2::ZERO);
        m_pPiecesLayer->addChild(layer);
        layer->setUserData(body);
        physics::setUserData(body, layer);
        const b2Vec2 at = body->GetPosition();
        // The same conversion as in stepWorld, done at once so that the half is in place before
        // the next step.
        layer->setPosition(m_pPiecesLayer->convertToNodeSpace(Vec2(at.x * PTM_RATIO, at.y * PTM_RATIO)));
        layer->setRotation(-(body->GetAngle() * kRadiansToDegrees));
    }
    return body;
}
