// The chains of room 3: one physics world a necklace, the hangers and 21 links
// built from the shape files, the stepping that copies bodies to pictures, the
// lift floor under a new chain and the mouse-joint drive.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/2d/Node.h"
#include "engine/base/Log.h"
#include "engine/math/Size.h"
#include "framework/graphics/PhysicsLoader.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivSprite.h"
#include "scenes/P003.h"
#include "toolkit/HuxScrollLayer.h"
#include "toolkit/SceneLog.h"

using namespace engine;
using engine::physics::PTM_RATIO;

namespace {

const char* const kTag = "P003";
const SceneLog logMissing(kTag);
constexpr float kRadToDeg = 57.29578f;
constexpr float kDegToRad = 0.017453292f;

// The format must hold exactly one %s. A result longer than 255 characters is cut off rather than
// overflowing the buffer.
std::string formatName(const char* format, const std::string& name) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, name.c_str());
    return buffer;
}

}  // namespace

// The body's user data must be the KivSprite set by addHangers or addLinks, as the cast is
// unchecked. Ground, rest line and lift floor have no picture and give null.
KivSprite* P003::pictureOfBody(b2Body* body) {
    return body != nullptr ? static_cast<KivSprite*>(engine::physics::getUserData(body)) : nullptr;
}

// Must run before initNecklace, which takes picture anchors and fixtures from physicsLoader. The
// reset comes first, so afterwards the loader holds just the shapes of these two files.
void P003::initBox2dShapes() {
    physicsLoader = PhysicsLoader::getInstance();
    physicsLoader->reset();
    physicsLoader->addShapesWithFile(SHAPES_FILE);
    physicsLoader->addShapesWithFile(SHAPES_FILE_2);
}

b2World* P003::initBox2dWorld(int index) {
    if (index < 0 || index >= NECKLACE_COUNT) return nullptr;
    auto* world = new b2World(b2Vec2(0, -10));
    world->SetAllowSleeping(true);
    world->SetContinuousPhysics(true);
    b2BodyDef ground;
    worlds[index] = world;
    // The ground body has no fixtures and sits at the origin, so its local coordinates equal world
    // coordinates. It is the fixed end for the middle rope, the mouse joints and the final pins.
    groundBodies[index] = world->CreateBody(&ground);
    return world;
}

// Each name serves both as a shape key and as a picture file name. Index 1 gives chain2_1 and
// chain2_2; index 6 gives chain7_1 to chain7_3. The links cycle through them by i % size.
std::vector<std::string> P003::getShapeNames(int index) const {
    const int necklace = index + 1;
    const int count = necklace == 7 ? 3 : 2;
    std::vector<std::string> names;
    for (int k = 1; k <= count; ++k) names.push_back("chain" + std::to_string(necklace) + "_" + std::to_string(k));
    return names;
}

// Each half of the chain must cover half of the span left beside the flat middle link. With span
// 440, middle 40 and a half length of 400 the ratio is 200 / 400 = 0.5, so the angle from the
// horizontal is 60 degrees.
float P003::fanAngle(float span, float middleHeight, float halfHeight) {
    // Written as a negated test so that NaN is caught along with zero and negative sums, before
    // the division.
    if (!(halfHeight > 0.0f)) {
        Log::print(LOG_ERROR, kTag, "%s: %s", "P003::fanAngle", "links without height");
        return 0.0f;
    }
    float ratio = ((span - middleHeight) * 0.5f) / halfHeight;
    if (ratio > 1.0f || ratio < -1.0f) {
        Log::print(LOG_ERROR, kTag, "%s: %s", "P003::fanAngle", "links too short for the hangers");
        // acos gives NaN outside [-1, 1], and that would spread into every link's position.
        // Clamped to 1, the angle is 0 and the chain is laid out flat.
        ratio = std::max(-1.0f, std::min(1.0f, ratio));
    }
    return std::acos(ratio);
}

// Needs the hang coordinates and the shapes loaded beforehand. Build the necklaces in index order
// from 0, each once: worlds and groundBodies are addressed by index, but chainLinks and liftFloors
// are appended to and liftFloors is later read by necklace index.
KivLayer* P003::initNecklace(int index) {
    KivLayer* layer = KivLayer::create();
    if (layer == nullptr || index < 0 || index >= NECKLACE_COUNT) return nullptr;
    layer->setContentSize(winSize);
    b2World* world = initBox2dWorld(index);
    if (world == nullptr) return nullptr;
    b2Body* hangers[2] = {nullptr, nullptr};
    addHangers(world, layer, hangers);
    const std::vector<std::string> names = getShapeNames(index);
    const float restY = addLinks(index, world, layer, hangers, names, linkSlope(names));
    addRestLine(world, restY);
    addLiftFloor(index, world, restY);
    return layer;
}

void P003::addHangers(b2World* world, KivLayer* layer, b2Body* hangers[2]) {
    const char* hangerNames[2] = {"hang_left", "hang_right"};
    for (int side = 0; side < 2; ++side) {
        const std::string name = hangerNames[side];
        KivSprite* picture = KivSprite::create(formatName(HANGER_PICTURE, name), true);
        if (picture == nullptr) {
            logMissing("P003::initNecklace", formatName(HANGER_PICTURE, name));
            // An empty sprite stands in for the missing picture, so the body still gets a partner
            // and the chain can be built.
            picture = KivSprite::create();
        }
        picture->setPosition(Vec2((side == 0 ? hangLeftX : hangRightX) * PTM_RATIO, hangY * PTM_RATIO));
        // Anchoring the picture at the shape's own anchor point puts its position on the body's
        // origin, so later position and rotation can be copied straight across.
        picture->setAnchorPoint(physicsLoader->getAnchorPointForShape(name));
        layer->addChild(picture);
        picture->setOpacity(255);
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position.Set(picture->getPositionX() / PTM_RATIO, picture->getPositionY() / PTM_RATIO);
        def.angle = 0;
        b2Body* body = world->CreateBody(&def);
        physicsLoader->addFixturesToBody(body, name, 1, 0xFFFF, 0);
        // Body and picture point at each other, so either can be reached from the other. The bead
        // uses the picture's separate user ref.
        engine::physics::setUserData(body, picture);
        picture->setUserData(body);
        hangerBodies.push_back(body);
        hangers[side] = body;
    }
}

float P003::linkSlope(const std::vector<std::string>& names) const {
    // The fan: links 0..Q-1 slope down, Q lies flat, the rest rise.
    auto heightOf = [&](int i) {
        // The sprite is made just to measure the picture. A missing one counts as height 0, and if
        // all ten are missing fanAngle falls back to 0.
        KivSprite* probe = KivSprite::create(formatName(LINK_PICTURE, names[i % names.size()]), true);
        return probe != nullptr ? probe->getContentSize().height : 0.0f;
    };
    float sum = 0;
    for (int i = 0; i < MIDDLE_LINK; ++i) sum += heightOf(i);
    const float t = heightOf(MIDDLE_LINK);
    const float span = (hangRightX - hangLeftX) * PTM_RATIO;
    const float theta = fanAngle(span, t, sum);
    // Turns the angle from the horizontal into one from the vertical, because an unrotated link
    // hangs straight down: 60 degrees becomes a slope of 30.
    return 90.0f - theta * kRadToDeg;
}

float P003::addLinks(int index, b2World* world, KivLayer* layer, b2Body* const hangers[2],
                     const std::vector<std::string>& names, float slope) {
    const float a = slope;
    KivSprite* leftPicture = pictureOfBody(hangers[0]);
    // p is the point, in points, where the next link's origin goes; the first lies 10 points under
    // the left hanger.
    Vec2 p(leftPicture->getPositionX(), leftPicture->getPositionY() - 10);
    b2Body* previous = hangers[0];
    std::vector<b2Body*> links;
    float restY = hangY;
    for (int i = 0; i < LINK_COUNT; ++i) {
        const std::string& name = names[i % names.size()];
        KivSprite* picture = KivSprite::create(formatName(LINK_PICTURE, name), true);
        if (picture == nullptr) {
            logMissing("P003::initNecklace", formatName(LINK_PICTURE, name));
            picture = KivSprite::create();
        }
        picture->setAnchorPoint(physicsLoader->getAnchorPointForShape(name));
        layer->addChild(picture, 0);
        picture->setUserString(name);
        picture->setPosition(p);
        // Positive picture rotation is clockwise. With a slope of 30, the first ten links turn by
        // -30 and lead down to the right, the middle one by -90 lies flat, and the rest by 210
        // lead up to the right.
        picture->setRotation(i < MIDDLE_LINK ? -a : (i == MIDDLE_LINK ? -90.0f : a + 180.0f));
        picture->setOpacity(255);

        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(p.x / PTM_RATIO, p.y / PTM_RATIO);
        // Box2D angles are in radians and counter-clockwise, hence the sign change;
        // updateBodiesPosition does the reverse.
        def.angle = -picture->getRotation() * kDegToRad;
        def.awake = true;
        def.allowSleep = true;
        def.fixedRotation = false;
        def.bullet = false;
        def.gravityScale = 1.0f;
        b2Body* link = world->CreateBody(&def);
        physicsLoader->addFixturesToBody(link, name, 1, 0xFFFF, 0);
        engine::physics::setUserData(link, picture);
        picture->setUserData(link);

        b2RevoluteJointDef revolute;
        // Initialize derives both local anchors from the current poses, so the bodies must already
        // be in place. The hinge is at the new link's origin, which is the far end of the previous
        // link.
        revolute.Initialize(previous, link, link->GetPosition());
        world->CreateJoint(&revolute);

        // Ropes at both ends and in the middle limit how far the chain can stretch under load,
        // beyond what the hinges alone hold.
        if (i == 0 || i == LINK_COUNT - 1 || i == MIDDLE_LINK) {
            b2DistanceJointDef rope;
            if (i == 0) {
                engine::physics::initRopeJoint(rope, hangers[0], link, b2Vec2(0, 0), b2Vec2(0, 0), ROPE_SLACK);
            } else if (i == LINK_COUNT - 1) {
                engine::physics::initRopeJoint(rope, hangers[1], link, b2Vec2(0, 0), b2Vec2(0, -1), ROPE_SLACK);
            } else {
                // The rope hangs from the point midway between the hangers. With hangY 15 and the
                // link at 10, its length is 5 + 0.3 = 5.3 metres.
                engine::physics::initRopeJoint(rope, groundBodies[index], link,
                                               b2Vec2((hangLeftX + hangRightX) * 0.5f, hangY), b2Vec2(0, -0.5f),
                                               hangY - link->GetPosition().y + ROPE_SLACK);
                // Turned by -90, the link's left edge faces down, so this corner is on its
                // underside. A corner at 320 points is 10 metres, which puts the rest line at
                // 9.85.
                const Vec2 top = picture->convertToWorldSpace(Vec2(0, picture->getContentSize().height));
                restY = top.y * 0.03125f - 0.15f;
            }
            rope.collideConnected = false;
            world->CreateJoint(&rope);
        }

        // The bottom middle of the placed picture starts the next link, so position, anchor and
        // rotation must be set before this. The result serves as a layer position only while the
        // layer has no parent and sits at the origin.
        p = picture->convertToWorldSpace(Vec2(picture->getContentSize().width * 0.5f, 0));
        previous = link;
        links.push_back(link);
    }
    chainLinks.push_back(links);

    b2RevoluteJointDef last;
    // p is now the far end of the last link. The hinge takes that point on the hanger wherever it
    // lies, so the chain needn't end exactly at the hanger's origin.
    last.Initialize(links.back(), hangers[1], b2Vec2(p.x / PTM_RATIO, p.y / PTM_RATIO));
    world->CreateJoint(&last);
    return restY;
}

void P003::addRestLine(b2World* world, float restY) {
    b2BodyDef def;
    b2Body* rest = world->CreateBody(&def);
    b2EdgeShape edge;
    engine::physics::setEdge(edge, b2Vec2(hangLeftX, restY), b2Vec2(hangRightX, restY));
    b2FixtureDef fixture;
    fixture.shape = &edge;
    fixture.density = 1;
    // CreateFixture copies the shape, so the local edge may go out of scope.
    rest->CreateFixture(&fixture);
}

void P003::addLiftFloor(int index, b2World* world, float restY) {
    b2BodyDef def;
    def.type = b2_kinematicBody;
    def.position.Set(0, restY - 0.1f);
    b2Body* floor = world->CreateBody(&def);
    b2EdgeShape edge;
    engine::physics::setEdge(edge, b2Vec2(hangLeftX, 0), b2Vec2(hangRightX, 0));
    b2FixtureDef fixture;
    fixture.shape = &edge;
    fixture.density = 20;
    floor->CreateFixture(&fixture);
    liftFloors.push_back(floor);
    floor->SetLinearVelocity(b2Vec2(0, LIFT_SPEED));
    liftStartY[index] = floor->GetPosition().y;
}

void P003::updateBodiesPosition(float dt, bool onlyAwake) {
    if (!physicsRunning) return;
    const bool choosing = necklaceScroller != nullptr && necklaceScroller->isEnabled();
    for (int n = 1; n <= NECKLACE_COUNT; ++n) {
        b2World* world = worlds[n - 1];
        // While the scroller is enabled all the built worlds run, since the player can page
        // between them; afterwards just the chosen one does. currentNecklace counts from 1, worlds
        // from 0.
        if (world == nullptr || !(choosing || n == currentNecklace)) continue;
        engine::physics::step(world, dt, 3, 1);
        for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext()) {
            KivSprite* picture = pictureOfBody(body);
            if (picture == nullptr) continue;
            // A sleeping body hasn't moved, so its picture and bead are already in place.
            if (onlyAwake && !body->IsAwake()) continue;
            const b2Vec2 at = body->GetPosition();
            picture->setPosition(Vec2(at.x * PTM_RATIO, at.y * PTM_RATIO));
            picture->setRotation(-body->GetAngle() * kRadToDeg);
            auto* bead = dynamic_cast<Node*>(picture->getUserRef());
            if (bead == nullptr || bead->getParent() == nullptr) continue;
            const Size size = picture->getContentSize();
            // The bead may have a different parent from the link, so the link's centre goes
            // through world space into the bead's parent space.
            const Vec2 centre = picture->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
            bead->setPosition(bead->getParent()->convertToNodeSpace(centre));
        }
    }
    // The size check covers necklaces not built yet. A floor in a world that isn't stepped stays
    // put, so its rise simply resumes later.
    for (int n = 0; n < NECKLACE_COUNT && n < static_cast<int>(liftFloors.size()); ++n) {
        if (!liftRising[n]) continue;
        if (liftFloors[n]->GetPosition().y - liftStartY[n] >= LIFT_RISE) {
            liftRising[n] = false;
            liftFloors[n]->SetLinearVelocity(b2Vec2(0, 0));
        }
    }
}

// Index counts from 0 and target is in metres. The joint starts at the body's own position, so
// there is no initial jerk; updateMoveRecords then walks the target along a straight line. The
// body must live as long as its record.
void P003::moveBody(int index, b2Body* body, b2Vec2 target, float duration) {
    if (index < 0 || index >= NECKLACE_COUNT || worlds[index] == nullptr || body == nullptr) return;
    b2MouseJointDef def;
    def.bodyA = groundBodies[index];
    def.bodyB = body;
    def.collideConnected = true;
    def.target = body->GetPosition();
    // Scaling by mass lets heavy and light bodies follow the target alike.
    def.maxForce = body->GetMass() * 1000000.0f;
    engine::physics::setMouseJointSpring(def, 5.0f, 0.7f);
    auto* joint = static_cast<b2MouseJoint*>(worlds[index]->CreateJoint(&def));
    body->SetAwake(true);
    MoveRecord record;
    record.body = body;
    record.joint = joint;
    record.currentTarget = body->GetPosition();
    record.finalTarget = target;
    // A zero or negative duration becomes a millisecond, which keeps the division defined.
    const float seconds = duration > 0.0f ? duration : 1e-3f;
    record.velocity = (1.0f / seconds) * (target - body->GetPosition());
    record.active = true;
    record.necklace = index;
    moveRecords.push_back(record);
}

void P003::updateMoveRecords(float dt) {
    for (MoveRecord& record : moveRecords) {
        if (!record.active) continue;
        // Arrival is judged by the body, which lags behind the joint's target. Within one point it
        // is pinned to the ground where it is; the pin holds its centre but still lets it turn.
        if ((record.finalTarget - record.body->GetPosition()).Length() * PTM_RATIO < 1.0f) {
            record.active = false;
            b2RevoluteJointDef pin;
            pin.Initialize(groundBodies[record.necklace], record.body, record.body->GetWorldCenter());
            worlds[record.necklace]->CreateJoint(&pin);
            continue;
        }
        record.currentTarget += dt * record.velocity;
        // Going from x 10 to 12 in 0.5 seconds gives velocity 4. With dt 0.1 the target goes to
        // 10.4, then 10.8; at 11.2 just 25.6 points remain, so it jumps to 12.
        if ((record.finalTarget - record.currentTarget).Length() * PTM_RATIO < 30.0f)
            record.currentTarget = record.finalTarget;
        record.joint->SetTarget(record.currentTarget);
    }
}

// Targets move first so that this frame's step already acts on them. Pins are also created here,
// outside the step, because Box2D allows no new joints while a world is stepping.
void P003::update(float dt) {
    updateMoveRecords(dt);
    updateBodiesPosition(dt, true);
}
