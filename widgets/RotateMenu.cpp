/*
 * Arranges nodes on a flattened ring that turns by drag, by an opening spin and by a click on a
 * character. The shared state is angle, the ring's rotation: drags, spin and clicks change it,
 * placeOf turns it into position, depth and scale for each item, and the update methods apply the
 * result. The menu starts disabled; playRotateAction enables it, and a click disables it again
 * while the ring turns. A click leads through onClickModelCallBack, turnStep and finishTurn, which
 * stores the chosen key and changes the scene.
 */
#include "widgets/RotateMenu.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/Common.h"
#include "app/Loading.h"
#include "config/tables/SoundTemplate.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Log.h"
#include "engine/core/Touch.h"
#include "engine/platform/UserDefault.h"
#include "engine/skeleton/Animation.h"
#include "framework/bridge/KivUtils.h"
#include "framework/bridge/TovAudioControllerT.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivTouchEvent.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/SceneLog.h"
#include "widgets/Model.h"

using engine::Log;
using engine::LOG_ERROR;
using engine::Node;
using engine::Vec2;

namespace {

const SceneLog logMissing("RotateMenu");
const double kTwoPi = 6.283185307179586;

// The ring's scale is multiplied onto this saved value. The item's current scale would not do,
// since updatePosition overwrites it and the factors would pile up from one update to the next.
float savedScaleOf(Node* item) {
    const KivBase* base = dynamic_cast<KivBase*>(item);
    return base != nullptr ? base->getSavedScale() : 1.0f;
}

// The voice of a picked character.
const char* voiceKeyOf(const std::string& modelKey) {
    if (modelKey == "torvi") return "P002:010";
    if (modelKey == "ombri") return "P002:009";
    if (modelKey == "mguest_a" || modelKey == "mguest_b") return "P002:008";
    return "P002:007";
}

}  // namespace

RotateMenu* RotateMenu::create(Node* placeholder) {
    auto* menu = new RotateMenu();
    if (menu->init(placeholder)) {
        menu->autorelease();
        return menu;
    }
    // init fails before it adds the menu to a parent, so nothing else holds it and it can be
    // deleted outright.
    delete menu;
    return nullptr;
}

bool RotateMenu::init(Node* placeholder) {
    if (!KivLayer::init()) return false;
    if (placeholder == nullptr || placeholder->getParent() == nullptr) {
        logMissing("RotateMenu::init", "no placeholder in a layout");
        return false;
    }
    // The menu takes over the placeholder's geometry and its slot in the parent, one step higher.
    // The placeholder is removed last, because that may destroy it and it is read up to then.
    setContentSize(placeholder->getContentSize());
    setIgnoreAnchorPointForPosition(placeholder->isIgnoreAnchorPointForPosition());
    setAnchorPoint(placeholder->getAnchorPoint());
    setPosition(placeholder->getPosition());
    placeholder->getParent()->addChild(this, placeholder->getLocalZOrder() + 1);
    placeholder->removeFromParent();

    setTouchSwallowsTouches(false);
    noClickMoveEffect();
    setEnabled(false, true);
    setMoveAble(true);
    setOnTouchAble([this](Node* n, KivTouchEvent* e) { return menuTouchBegan(n, e); });
    setOnWillMoveTo([this](Node* n, KivTouchEvent* e) { return menuWillMoveTo(n, e); });
    setOnTouchEnded([this](Node* n, KivTouchEvent* e) { menuTouchEnded(n, e); });
    return true;
}

RotateMenu::~RotateMenu() {
    for (Node* item : menuItems) item->release();
}

void RotateMenu::addMenuItem(Node* item) {
    if (item == nullptr) return;
    HuxUtils::reorderNodeToOtherParent(item, this, -1);
    // An item joins the carousel's touch state: none before the opening spin ends.
    if (auto* base = dynamic_cast<KivBase*>(item)) base->setEnabled(isEnabled(), true);
    menuItems.push_back(item);
    // Balanced by the release in the destructor; it keeps the pointers in menuItems valid whatever
    // happens to the node's parent.
    item->retain();
    // The items share the full circle: six of them stand 1.047 rad, or 60 degrees, apart.
    unitAngle = static_cast<float>(kTwoPi / static_cast<double>(menuItems.size()));
    reset();
    updatePosition();
    frontZOrder = static_cast<float>(menuItems.front()->getLocalZOrder());
}

// An item at theta 0 is in front: lowest, largest and drawn on top. With w = 600 and h = 240 it
// stands at x = 300, y = 30 - 80 = -50, so z = 50 and the scale factor is 1.15. Opposite, at half
// a turn, y = 30 + 80 = 110, z = -110 and the factor is 0.65.
RotateMenu::Place RotateMenu::placeOf(size_t index) const {
    const engine::Size size = getContentSize();
    const float w = size.width;
    const float h = size.height;
    const float theta = static_cast<float>(index) * unitAngle + angle;
    Place place;
    place.position = Vec2(w / 2 + (w / 2) * std::sin(theta), h / 8 - (h / 3) * std::cos(theta));
    place.z = -static_cast<int>(place.position.y);
    place.scale = (0.9f + 0.25f * std::cos(theta)) * savedScaleOf(menuItems[index]);
    return place;
}

void RotateMenu::updatePosition() {
    for (size_t i = 0; i < menuItems.size(); ++i) {
        const Place place = placeOf(i);
        Node* item = menuItems[i];
        item->setPosition(place.position);
        item->setLocalZOrder(place.z);
        item->setScale(place.scale);
    }
}

void RotateMenu::stopItemActions() {
    for (Node* item : menuItems) item->stopAllActions();
}

void RotateMenu::updatePositionWithAnimation(float duration, const std::function<void()>& callback) {
    stopItemActions();
    if (menuItems.empty()) return;
    for (size_t i = 0; i < menuItems.size(); ++i) {
        const Place place = placeOf(i);
        Node* item = menuItems[i];
        const bool last = i + 1 == menuItems.size();
        item->setLocalZOrder(place.z);
        // Move and scale take duration together, then the same time passes again before the
        // callback: with 0.3 it comes at 0.6 s. Only the last item's sequence calls it, so it runs
        // once; with an empty menu it does not run.
        item->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::MoveTo::create(duration, place.position),
                                  engine::ScaleTo::create(duration, place.scale)),
            engine::DelayTime::create(duration), engine::CallFunc::create([callback, last] {
                if (callback && last) callback();
            })));
    }
}

// Dragging across half the menu's width turns the ring by one item; a menu without width does not
// turn.
float RotateMenu::disToAngle(float distance) const {
    const float half = getContentSize().width * 0.5f;
    return half != 0 ? distance / half * unitAngle : 0.0f;
}

void RotateMenu::rectify(bool forward) {
    if (unitAngle <= 0) return;
    double a = angle;
    while (a < 0) a += kTwoPi;
    while (a > kTwoPi) a -= kTwoPi;
    // Snaps to a whole item with a bias towards the direction of travel. At 1.4 units, forward
    // gives 1.4 + 0.67 = 2.07 and lands on 2, backward gives 1.4 + 0.33 = 1.73 and lands on 1. A
    // third of a unit is thus enough to move on in either direction.
    const double c = a + (forward ? 2.0 / 3.0 : 1.0 / 3.0) * unitAngle;
    angle = static_cast<float>(static_cast<int>(c / unitAngle) * static_cast<double>(unitAngle));
}

Node* RotateMenu::getCurrentItem() const {
    if (menuItems.empty()) return nullptr;
    const double u = unitAngle;
    const int count = static_cast<int>(menuItems.size());
    // Finds the index whose theta completes the circle. With six items and the ring turned by one
    // unit this is 5 + 0.1, so item 5. The small addend keeps a settled angle that rounds just
    // under a whole unit from being cut to the index below.
    int index = static_cast<int>((kTwoPi - angle) / u + 0.1 * u) % count;
    if (index < 0) index += count;
    return menuItems[index];
}

Model* RotateMenu::getCurrentModel(KivTouchEvent* event) const {
    if (event == nullptr || event->touch == nullptr) return nullptr;
    Model* best = nullptr;
    for (Node* item : menuItems) {
        auto* model = dynamic_cast<Model*>(item);
        if (model == nullptr || !model->containsTouchLocation(event->touch)) continue;
        // Neighbours overlap on the ring, so of the models under the finger the one drawn on top
        // wins.
        if (best == nullptr || model->getLocalZOrder() > best->getLocalZOrder()) best = model;
    }
    return best;
}

// ---------------------------------------------------------------- touches

bool RotateMenu::menuTouchBegan(Node*, KivTouchEvent* event) {
    stopItemActions();
    if (event == nullptr || event->touch == nullptr) return false;
    return getContentRectInWorld().containsPoint(event->touch->getLocation());
}

bool RotateMenu::menuWillMoveTo(Node*, KivTouchEvent* event) {
    if (event != nullptr) angle += disToAngle(event->worldStep.x);
    updatePosition();
    return false;
}

void RotateMenu::menuTouchEnded(Node*, KivTouchEvent* event) {
    if (event == nullptr || event->touch == nullptr) return;
    if (event->isClick()) {
        if (Model* model = getCurrentModel(event)) onClickModelCallBack(model, event);
        return;
    }
    rectify(event->touch->getLocation().x - event->touch->getStartLocation().x > 0);
    updatePositionWithAnimation(0.3f, nullptr);
}

// ---------------------------------------------------------------- the spin and the pick

void RotateMenu::playRotateAction() {
    if (menuItems.empty()) {
        setEnabled(true, true);
        return;
    }
    const float direction = KivUtils::randomInt(2) == 1 ? -1.0f : 1.0f;
    schedule(
        [this, direction](float dt) {
            spinTime += dt;
            angle += direction * SPIN_STEP;
            updatePosition();
            // The spin lasts at least one second and then goes on until the first item is back at
            // the depth it had when the last item was added. The step is fixed per frame and does
            // not depend on dt.
            if (static_cast<int>(spinTime) > 0 &&
                static_cast<float>(menuItems.front()->getLocalZOrder()) == frontZOrder) {
                unschedule(SPIN_KEY);
                setEnabled(true, true);
            }
        },
        SPIN_KEY);
}

void RotateMenu::onClickModelCallBack(Model* model, KivTouchEvent* event) {
    if (model == nullptr || event == nullptr || event->touch == nullptr) return;
    setEnabled(false, true);
    const float direction = getPositionWorld().x - event->touch->getLocation().x;

    for (Node* item : menuItems) clickZOrders.push_back(item->getLocalZOrder());
    std::sort(clickZOrders.begin(), clickZOrders.end());
    const auto found = std::find(clickZOrders.begin(), clickZOrders.end(), model->getLocalZOrder());
    const size_t rank = static_cast<size_t>(found - clickZOrders.begin());
    // Rank 0 is the item farthest back. In a ring of seven the front item has rank 6 and needs no
    // step, ranks 4 and 5 are its neighbours and need one, ranks 2 and 3 two, and the rearmost
    // pair three. Two items at equal depth both get the lower rank of their pair, and so the same
    // steps.
    const int steps = rank <= 1 ? 3 : rank <= 3 ? 2 : rank <= 5 ? 1 : 0;

    schedule([this, model, direction, steps](float dt) { turnStep(dt, model, direction, steps); }, TURN_KEY);
}

void RotateMenu::turnStep(float dt, Model* model, float direction, int steps) {
    // Tested before the step is added, so the last frame can overshoot the goal a little; rectify
    // in finishTurn puts the ring back on a whole item. With 0 steps the turn finishes on the
    // first call.
    if (turnedAngle >= unitAngle * static_cast<float>(steps)) {
        finishTurn(model, direction);
        return;
    }
    turnedAngle += TURN_SPEED * dt;
    angle += direction > 0 ? TURN_SPEED * dt : -TURN_SPEED * dt;
    updatePosition();
}

void RotateMenu::finishTurn(Model* model, float direction) {
    // The count and clickZOrders below must be empty for the next click, which adds to both.
    turnedAngle = 0;
    unschedule(TURN_KEY);
    rectify(direction > 0);
    updatePosition();
    clickZOrders.clear();

    if (engine::ParticleSystem* particle = HuxUtils::playParticle(PICK_PARTICLE, model, HuxUtils::ORDER_PARTICLE_Z))
        particle->setPositionY(0.7f * model->getContentScaleSize().height);
    model->playAnimation(PICK_ANIMATION, false, 0);
    onClickModelSound(model);

    // The scene change waits for the pick animation, but at least one second: 0.6 s of animation
    // still gives 1, and 1.8 s gives 1.8.
    float wait = 1.0f;
    if (model->skeleton != nullptr) {
        if (KivSkeletonAnimation::Animation* animation = model->skeleton->getAnimation(PICK_ANIMATION))
            wait = std::max(wait, animation->getDuration());
        else
            logMissing("RotateMenu::finishTurn no animation", PICK_ANIMATION);
    }
    // Copied so that the delayed step does not depend on the model still existing.
    const std::string key = model->modelKey;
    HuxUtils::delayExecuteWithNode(this, wait, engine::CallFunc::create([key] {
                                       // Left meanwhile (home button, back key): the pick is dropped.
                                       if (Loading::s_isLoading) return;
                                       engine::UserDefault* settings = engine::UserDefault::getInstance();
                                       settings->setStringForKey(SELECT_KEY, key);
                                       settings->flush();
                                       Loading::gotoScene(GAME_P002, nullptr);
                                   }));
}

void RotateMenu::onClickModelSound(Model* model) {
    if (model == nullptr) return;
    HuxUtils::playVoice(voiceKeyOf(model->modelKey), 0.0f, 0.0f);
    if (!isSoundKeyDefined(PICK_SOUND)) return;
    const SoundTemplate* row = ConfigDataTemplate<SoundTemplate>::find(PICK_SOUND);
    if (row == nullptr) return;
    const SoundTemplate copy = *row;
    Common::sound.play(PICK_SOUND, copy.duration, copy.delay, copy.loop, &copy, copy.volume);
}
