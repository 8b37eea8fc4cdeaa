// The dessert shop's customers: who comes, when, walking in or past, and the wish bubble.
#include <string>

#include "engine/2d/Label.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "framework/bridge/KivUtils.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/graphics/KivSkeletonDataCache.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "scenes/P009.h"
#include "toolkit/HuxUtils.h"
#include "widgets/Model.h"

using namespace engine;

namespace {

// Gives each leg the same pace: 240 units take 2 seconds. Both points must be in the same
// coordinate space.
float walkSeconds(const Vec2& from, const Vec2& to) { return from.distance(to) / P009::WALK_SPEED; }

// Unused skeleton data and the director's caches go once a customer has left.
void releaseUnused() {
    KivSkeletonDataCache::getInstance()->removeUnusedSkeletonData();
    Director::getInstance()->purgeCachedData();
}

}  // namespace

void P009::initSeat() {
    for (int n = 1; n <= SEAT_COUNT; ++n) {
        KivSprite* seat = layoutSprite("P009::initSeat", KivUtils::stringAddInt("seat", n, 3));
        if (seat == nullptr) continue;
        // The user tag keeps the seat's own number, so a seat missing from the layout does not
        // renumber the others.
        seat->setUserTag(static_cast<float>(n));
        seat->setTag(PLACE_FREE);
        m_vecSeats.pushBack(seat);
    }
}

// Brings the first customer at once, and the tutorial stops there. Otherwise a timer works in two
// phases: one customer every x seconds until somebody finds the shop full, then a longer interval
// that fits a whole visit to the door.
void P009::updateModel() {
    creatModel();
    if (s_bNoviceTips) return;
    Node* start = layoutNode("P009::updateModel", "pet");
    Node* door = layoutNode("P009::updateModel", "pet_door");
    if (start == nullptr || door == nullptr) return;
    const float x = walkSeconds(start->getPosition(), door->getPosition());
    schedule(
        [this, x](float) {
            if (m_pDoorModel == nullptr) {
                creatModel();
                return;
            }
            // Once someone only looked in, customers come less often for the rest of the game.
            // Copies first: unscheduling ends this callback's closure.
            P009* scene = this;
            // The walker still exists here: this tick comes x seconds after its creation, and its
            // path takes two walks plus the look. With x = 2 and a look of 1.5 seconds the
            // interval is 5.5.
            const float interval = 2 * x + animationSeconds(m_pDoorModel->skeleton, m_strDoorAnimation.c_str());
            scene->unschedule(MODEL_UPDATE_KEY);
            scene->schedule(
                [scene](float) {
                    scene->m_pDoorModel = nullptr;
                    scene->creatModel();
                },
                interval, MODEL_UPDATE_KEY);
        },
        x, MODEL_UPDATE_KEY);
}

void P009::creatModel() {
    const char* fn = "P009::creatModel";
    Node* door = layoutNode(fn, "pet_door");
    Node* start = layoutNode(fn, "pet");
    if (door == nullptr || start == nullptr) return;
    const std::string name = randModleName(ANIMALS[KivUtils::randomInt(ANIMAL_COUNT)]);
    Model* model = Model::create(door, name, false, false);
    if (model == nullptr) {
        Log::print(LOG_ERROR, "P009", "%s: %s", fn, name.c_str());
        return;
    }
    if (model->skeleton != nullptr) {
        model->skeleton->stopAllAnimation();
        model->skeleton->setToSetupPose();
    }
    model->setPosition(start->getPosition());
    model->setUserString("seat_0");
    // Tag 0 means that no wish has been made yet. getIdeaFood changes it to the food number, and
    // the bubble callback acts only on 0.
    model->setTag(0);
    model->setUserTag(CUSTOMER_WAITING);

    if (m_vecSeated.size() < SEAT_COUNT) {
        m_vecSeated.pushBack(model);
        m_vecInShop.pushBack(model);
    }
    // With nobody leaving, the first three customers make both lists 1, 2 and 3 long and sit. The
    // fourth finds m_vecSeated full, brings the queue to 4 against 3 and only looks in.
    // doorModelAnimation takes it out of the queue again, so the fifth meets the same numbers.
    if (m_vecQueue.empty() || m_vecQueue.size() <= m_vecSeated.size()) m_vecQueue.pushBack(model);
    if (m_vecQueue.size() >= SEAT_COUNT + 1 && m_vecQueue.size() == m_vecSeated.size() + 1) {
        m_pDoorModel = model;
        modelAnimation(model, ModelStyleDoor);
    } else {
        modelAnimation(model, ModelStyleSit);
    }
}

// Draws again by calling itself until the key is in neither list and is not that of the last
// visitor at the door. It can end only while at least one of the twelve keys meets this. An empty
// queue accepts the first name as it is.
std::string P009::randModleName(const char* name) {
    if (m_vecQueue.empty()) return name;
    auto again = [this] { return randModleName(ANIMALS[KivUtils::randomInt(ANIMAL_COUNT)]); };
    for (Model* model : m_vecInShop)
        if (model->modelKey == name) return again();
    for (Model* model : m_vecQueue)
        if (model->modelKey == name) return again();
    if (m_strDoorModelName == name) return again();
    return name;
}

void P009::modelAnimation(Model* model, ModelStyle style) {
    if (style == ModelStyleDoor) {
        doorModelAnimation(model);
    } else {
        sceneModelAnimation(model);
        creatIdealAir(model);
    }
}

void P009::doorModelAnimation(Model* model) {
    Node* door = layoutNode("P009::doorModelAnimation", "pet_door");
    Node* start = layoutNode("P009::doorModelAnimation", "pet");
    if (door == nullptr || start == nullptr) return;
    // The queue may hold its last reference: keep it for the walk.
    RefGuard keep(model);
    m_vecQueue.eraseObject(model);
    const float b = walkSeconds(door->getPosition(), model->getPosition());
    model->playAnimation("aniWalk", true, 0);
    // Kept in a member because updateModel needs the length of this same animation for its
    // interval.
    m_strDoorAnimation = KivUtils::randomInt(2) == 0 ? "aniHungry" : "aniSad";
    const float a = animationSeconds(model->skeleton, m_strDoorAnimation.c_str());
    // These delays run beside the movement below: walk for b seconds, look for a seconds, walk
    // again. Both sides must use the same a and b, or the legs and the body fall out of step.
    model->addAnimation(m_strDoorAnimation.c_str(), false, 0, b);
    model->addAnimation("aniWalk", true, 0, a);
    m_strDoorModelName = model->modelKey;

    // Mirrors the starting x about the door, at the door's height: a start at x = -100 and a door
    // at x = 300 give 700.
    const Vec2 past(2 * door->getPositionX() - start->getPositionX(), door->getPositionY());
    WeakPtr<P009> self(this);
    model->runAction(Sequence::create(MoveTo::create(b, door->getPosition()), DelayTime::create(a),
                                      MoveTo::create(b, past), RemoveSelf::create(),
                                      CallFunc::create([self, model] {
                                          // The walker is gone: forget it rather than keep a stale pointer.
                                          if (P009* scene = self.get())
                                              if (scene->m_pDoorModel == model) scene->m_pDoorModel = nullptr;
                                          releaseUnused();
                                      })));
}

void P009::sceneModelAnimation(Model* model) {
    const char* fn = "P009::sceneModelAnimation";
    KivSprite* seat = getEmptySeat();
    if (seat == nullptr) return;
    Node* door = layoutNode(fn, "pet_door");
    Node* walk = layoutNode(fn, "pet_walk");
    // The number was stored as a float; the added 0.1 keeps the cast from cutting a value just
    // below 2 down to 1.
    const int seatNumber = static_cast<int>(seat->getUserTag() + 0.1f);
    Node* sit = layoutNode(fn, KivUtils::stringAddInt("pet_sit", seatNumber, 3));
    if (door == nullptr || walk == nullptr || sit == nullptr) return;
    // Held before the walk begins, so a customer created meanwhile gets another seat. The node
    // checks come first, so that an early return leaves the seat free.
    seat->setTag(PLACE_HELD);
    model->setUserString(KivUtils::stringAddInt("seat_", seatNumber, 1));

    // The path turns a corner in front of the seat. With pet_walk at (200, 100) and the seat at
    // (500, 40) the corner is (500, 100), which takes 2.5 seconds to reach and 0.5 more to the
    // seat.
    const Vec2 aisle(sit->getPositionX(), walk->getPositionY());
    const float l = walkSeconds(model->getPosition(), door->getPosition());
    const float m = walkSeconds(door->getPosition(), walk->getPosition());
    const float v = walkSeconds(walk->getPosition(), aisle);
    const float w = walkSeconds(aisle, sit->getPosition());
    const float total = l + m + v + w;

    model->playAnimation("aniWalk", true, 0);
    // The sitting, idle and tap animations are all given total, the sum of the four legs, as their
    // delay, so that they wait for the end of the walk.
    model->addAnimation("aniSit", true, 0, total);
    model->setAutoAnimationEnable(true, total, 4);
    model->setClickAnimationEnable(true, total);
    model->setAutoAnimationNames(2, "aniHungry", "aniSad");
    model->setClickAnimationNames(2, "aniHungry", "aniSad");
    model->clickParticleFile = "particles/love.plist";
    model->clickVoiceKey = "P009:011";

    KivSkeletonAnimation* bubble = model->getIdealBubble();
    const float popSeconds = bubble != nullptr ? animationSeconds(bubble, "aniStart") : 0.0f;
    const int walkZ = walk->getLocalZOrder();
    const int sitZ = sit->getLocalZOrder();
    WeakPtr<P009> self(this);
    model->runAction(Sequence::create(
        MoveTo::create(l, door->getPosition()), CallFunc::create([self, model, walkZ] {
            // The drawing order changes twice on the way: to that of pet_walk at the door and to
            // that of the seat's node on arrival.
            model->setLocalZOrder(walkZ);
            P009* scene = self.get();
            if (scene == nullptr || s_bNoviceTips) return;
            // The first arrival at the door starts the clock.
            Node* number = scene->layoutNode("P009::sceneModelAnimation", "number");
            if (number != nullptr && !number->isVisible()) scene->timeAndScoreAni();
        }),
        MoveTo::create(m, walk->getPosition()), MoveTo::create(v, aisle), MoveTo::create(w, sit->getPosition()),
        CallFunc::create([model, sitZ] {
            model->setLocalZOrder(sitZ);
            model->saveCurrentProperties();
        }),
        CallFunc::create([model] { model->startPopIdeaBubble(0, true); }), DelayTime::create(popSeconds),
        CallFunc::create([self, model] {
            P009* scene = self.get();
            if (scene == nullptr) return;
            // Touch is added only after the bubble's opening time has passed, and the tutorial
            // step that points at this customer follows it.
            scene->addSceneModelTouchEvent(model);
            if (s_bNoviceTips && !scene->m_bBeforeStart) scene->noviceTips(1);
        })));
}

// Seats were added in number order, so the lowest free one wins. The seat is not claimed here; the
// caller sets its tag.
KivSprite* P009::getEmptySeat() {
    for (KivSprite* seat : m_vecSeats)
        if (seat->getTag() == PLACE_FREE) return seat;
    return nullptr;
}

void P009::creatIdealAir(Model* model) {
    WeakPtr<P009> self(this);
    model->ideaBubbleCallback = [self, model](Node* bubble) {
        P009* scene = self.get();
        if (scene == nullptr || model->getTag() != 0) return;
        KivSprite* food = scene->getIdeaFood(model);
        if (food == nullptr) return;
        HuxUtils::reorderNodeToOtherParent(food, bubble, -1);
        if (food->getParent() == nullptr) bubble->addChild(food);
        food->setPosition(Vec2(-80, 81));
        // Dividing by the bubble's scale keeps the picture at 0.85 of its size: at 0.5 the factor
        // is 1.7, and 0.5 * 1.7 = 0.85. A scale of 0 is replaced by 1 to avoid dividing by zero.
        // The minus sign in x mirrors the picture.
        const float s = bubble->getScaleY() != 0.0f ? bubble->getScaleY() : 1.0f;
        food->setScaleX(-0.85f / s);
        food->setScaleY(0.85f / s);
        food->saveCurrentProperties();
        if (s_bNoviceTips) {
            // One portion of the wanted food waits on its table for the tutorial.
            const int n = model->getTag();
            scene->setLabelValue("P009::creatIdealAir", KivUtils::stringAddInt("Text_", n, 1), 1);
        }
    };
}

// Deals the wishes from a shuffled bag, so each food comes up once before the next shuffle. The
// model's tag is set on the way, and creatIdealAir reads the food number back from it.
KivSprite* P009::getIdeaFood(Model* model) {
    if (m_vecFoodBag.empty()) m_vecFoodBag = HuxUtils::getShuffleVector(1, FOOD_COUNT);
    const int n = m_vecFoodBag.front();
    KivSprite* picture = layoutSprite("P009::getIdeaFood", KivUtils::stringAddInt("food", n, 3));
    KivSprite* sprite = picture != nullptr ? KivSprite::create(picture->getSpriteFileName(), true) : nullptr;
    model->setTag(n);
    // The last entry is already copied to n, so the bag is refilled here instead of being left
    // empty. The same food can still come twice in a row: a bag ending in 4 may be followed by one
    // starting with 4.
    if (m_vecFoodBag.size() == 1) m_vecFoodBag = HuxUtils::getShuffleVector(1, FOOD_COUNT);
    else m_vecFoodBag.erase(m_vecFoodBag.begin());
    return sprite;
}
