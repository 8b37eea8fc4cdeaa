// The dessert shop's serving: dragging customers to their table, eating, the cash desk and coins.
#include <cstdlib>
#include <string>

#include "app/Common.h"
#include "engine/2d/Label.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "framework/bridge/KivUtils.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/graphics/KivSkeletonDataCache.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "framework/nodes/KivTouchEvent.h"
#include "scenes/P009.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxUtils.h"
#include "widgets/Model.h"

using namespace engine;

namespace {

// Gives null for a null node as well as for one that is not a customer, so one check in the
// callers covers both.
Model* customerOf(Node* node) { return dynamic_cast<Model*>(node); }

// User tags are floats. Adding 0.1 before the cast makes 1.9999 come out as 2 and not as 1.
int wholeTag(KivBase* base) { return static_cast<int>(base->getUserTag() + 0.1f); }

}  // namespace

// Connects a customer's drag to the three handlers below. The moving handler does the serving and
// paying, so both happen while the finger is still down; letting go just sends the customer back.
void P009::addSceneModelTouchEvent(Model* model) {
    model->noClickMoveEffect();
    model->setMoveAble(true);
    model->setOnTouchAble([this](Node* node, KivTouchEvent* event) { return onModelTouchBegin(node, event); });
    model->setOnWillMoveTo([this](Node* node, KivTouchEvent* event) { return onModelTouchMoving(node, event); });
    model->setOnTouchEnded([this](Node* node, KivTouchEvent* event) { onModelTouchEnd(node, event); });
}

bool P009::onModelTouchBegin(Node* node, KivTouchEvent* event) {
    Model* customer = customerOf(node);
    if (m_bGameOver || customer == nullptr) return false;
    // The customer is held by its middle while dragged. Whichever way the drag ends, the anchor
    // has to go back to the feet, as the standing places are set for that.
    HuxUtils::setNodeNewAnchorPoint(customer, Vec2(0.5f, 0.5f));
    if (Node* parent = customer->getParent()) {
        // The last child is taken as the topmost one. If its z order is 12, the customer gets 13
        // and is drawn over the others.
        const int z = parent->getChildren().empty() ? 0 : parent->getChildren().back()->getLocalZOrder();
        customer->setLocalZOrder(z + 1);
    }
    const int state = wholeTag(customer);
    if (state == CUSTOMER_WAITING) {
        customer->endPopIdeaBubble();
    } else if (state == CUSTOMER_PAYING) {
        setModelEatEndAirAni(customer, false);
        // Another customer is still at the cash desk, so this one cannot pay yet and looks sad.
        // The animation is not started again if it is already playing.
        if (m_pCashModel != nullptr && customer->skeleton != nullptr) {
            const char* playing = customer->skeleton->getAnimationName(0);
            if (playing == nullptr || std::string(playing) != "aniSad") customer->playSpecialAnimation("aniSad", true);
        }
    }
    // A return from an earlier drag may still be under way and would pull against the move to the
    // finger.
    customer->stopAllActions();
    Vec2 target = customer->getPosition();
    if (event != nullptr && event->touch != nullptr && customer->getParent() != nullptr)
        target = customer->getParent()->convertToNodeSpace(event->touch->getLocation());
    customer->runAction(
        Spawn::create(MoveTo::create(0.15f, target), CallFunc::create([] { Common::sound.play("Common:006"); })));
    return true;
}

// Checks the target on every drag step: a waiting customer against its table, a paying one against
// the cash desk. Customers in another state are just moved.
bool P009::onModelTouchMoving(Node* node, KivTouchEvent* event) {
    Model* customer = customerOf(node);
    if (customer == nullptr) return true;
    if (m_bGameOver) {
        // When the game ends during a drag, the touch is given up and the end handler is called by
        // hand, so the customer still goes home.
        customer->cancelThisTouch(event != nullptr ? event->touch : nullptr);
        onModelTouchEnd(customer, event);
        return true;
    }
    const int state = wholeTag(customer);
    if (state == CUSTOMER_WAITING) onModelTouchMoveTable(customer, event);
    else if (state == CUSTOMER_PAYING) onModelTouchMoveChash(customer, event);
    return true;
}

// Sends the customer back to its saved place in 0.5 seconds and then shows the bubble again. The
// state is read on arrival, not on release. The weak pointer covers a scene that is gone by then.
void P009::onModelTouchEnd(Node* node, KivTouchEvent*) {
    Model* customer = customerOf(node);
    if (customer == nullptr) return;
    HuxUtils::setNodeNewAnchorPoint(customer, Vec2(0.5f, 0.0f));
    WeakPtr<P009> self(this);
    HuxActionHelper::restoreNodeToSavedProperty(customer, 0.5f, [self, customer] {
        P009* scene = self.get();
        if (scene == nullptr) return;
        const int state = wholeTag(customer);
        if (state == CUSTOMER_WAITING) customer->startPopIdeaBubble(0, true);
        else if (state == CUSTOMER_PAYING) scene->setModelEatEndAirAni(customer, true);
    });
}

// Serves a waiting customer who is dragged close enough to the table of the wished food, if that
// table is free and a portion is left. The customer's tag is the food number and must be in range,
// as the node names are built from it.
void P009::onModelTouchMoveTable(Node* node, KivTouchEvent* event) {
    const char* fn = "P009::onModelTouchMoveTable";
    Model* customer = customerOf(node);
    const int food = customer != nullptr ? customer->getTag() : 0;
    if (food < 1 || food > FOOD_COUNT) return;
    KivSprite* table = layoutSprite(fn, KivUtils::stringAddInt("table", food, 3));
    Node* stand = layoutNode(fn, KivUtils::stringAddInt("pet_stand", food, 3));
    if (table == nullptr || stand == nullptr) return;
    const float d = customer->getPosition().distance(table->getPosition());
    // Runs on every step: a sold-out food prompts its machine.
    const int count = setMachineTip(table);
    if (d > SERVE_DISTANCE || table->getTag() != PLACE_FREE || count == 0) return;

    // From here on the customer walks by itself. Disabling it and giving up the touch keep the
    // finger from moving it away.
    customer->setEnabled(false, true);
    customer->cancelThisTouch(event != nullptr ? event->touch : nullptr);
    HuxUtils::setNodeNewAnchorPoint(customer, Vec2(0.5f, 0.0f));
    const std::string& seatName = customer->getUserString();
    // The seat number follows the first underscore of the user string: a text ending in _4 gives
    // 4. Without an underscore it is 0.
    const size_t mark = seatName.find('_');
    const int seatNumber = mark != std::string::npos ? std::atoi(seatName.c_str() + mark + 1) : 0;
    for (KivSprite* seat : m_vecSeats)
        if (wholeTag(seat) == seatNumber) seat->setTag(PLACE_FREE);
    {
        // The guard keeps the customer alive while the lists drop their references. It stays in
        // m_vecInShop until it has paid.
        RefGuard keep(customer);
        m_vecSeated.eraseObject(customer);
        m_vecQueue.eraseObject(customer);
    }
    // The place is held from the start of the walk, so no second customer can be served there.
    // onModelTouchMoveChash frees it.
    table->setTag(PLACE_HELD);

    const int standZ = stand->getLocalZOrder();
    WeakPtr<P009> self(this);
    customer->runAction(Sequence::create(
        MoveTo::create(0.5f, positionIn(stand, customer->getParent())),
        CallFunc::create([self, customer, table, standZ] {
            P009* scene = self.get();
            if (scene == nullptr) return;
            customer->setLocalZOrder(standZ);
            customer->setAutoAnimationEnable(false, 0, 0);
            customer->setClickAnimationEnable(false, 0);
            customer->playSpecialAnimation("aniEat", true);
            if (!Common::sound.isPlaying("P009:012")) Common::sound.play("P009:012");
            // The length of one eating animation times everything that follows. With 3 seconds,
            // the floating label starts at 1.5, the count drops at 1.8, and the heart and the
            // paying state come at 3.
            const float eat = animationSeconds(customer->skeleton, "aniEat");
            scene->setHeartAnimation(customer, eat);
            scene->setLableNumAni(table, eat * 0.5f);
            scene->setEatEndStatue(customer, eat);
            if (s_bNoviceTips) scene->noviceTips(2);
        })));
}

// Shows a beating heart once the customer has eaten. It hangs on the skeleton and so moves with
// the customer, stays hidden until the delay is over, and removes itself at the end.
void P009::setHeartAnimation(Model* model, float delay) {
    if (model->skeleton == nullptr) return;
    KivSkeletonAnimation* heart = KivSkeletonAnimation::createWithFile(HEART_SKELETON, 1.0f);
    if (heart == nullptr) {
        Log::print(LOG_ERROR, "P009", "%s: %s", "P009::setHeartAnimation", HEART_SKELETON);
        return;
    }
    heart->setPosition(Vec2(115, 57));
    heart->setVisible(false);
    model->skeleton->addChild(heart);
    const float beat = animationSeconds(heart, "aniBeat");
    heart->runAction(Sequence::create(DelayTime::create(delay), FadeTo::create(0, 0), Show::create(),
                                      FadeIn::create(0.3f), CallFunc::create([heart, model, beat] {
                                          heart->playAnimation("aniBeat", false, 0);
                                          // The second beat is queued to begin one beat later. The
                                          // wait of 2 * beat below covers both before the fade;
                                          // with a beat of 1 second the heart is gone 2.6 seconds
                                          // after it appears.
                                          heart->addAnimation("aniBeat", false, 0, beat);
                                          if (ParticleSystem* love = HuxUtils::playParticle(
                                                  "particles/love.plist", model, HuxUtils::ORDER_PARTICLE_Z)) {
                                              const Size size = model->getContentSize();
                                              love->setPosition(Vec2(size.width / 2 + 80, size.height / 2 - 30));
                                          }
                                          Common::sound.play("Common:027");
                                      }),
                                      DelayTime::create(2 * beat), FadeOut::create(0.3f), RemoveSelf::create()));
}

// Takes one portion off the count while a small label floats up. The count label is named with
// width 1 and the floating one with width 3.
void P009::setLableNumAni(KivSprite* table, float delay) {
    const int food = wholeTag(table);
    const std::string countName = KivUtils::stringAddInt("Text_", food, 1);
    Node* floating = layoutNode("P009::setLableNumAni", KivUtils::stringAddInt("Text_", food, 3));
    WeakPtr<P009> self(this);
    auto eaten = [self, table, countName] {
        P009* scene = self.get();
        if (scene == nullptr) return;
        // The count is read at this moment, so portions that landed during the meal are kept. If
        // the last one was eaten, setMachineTip then points at the machine.
        scene->setLabelValue("P009::setLableNumAni", countName, scene->labelValue("P009::setLableNumAni", countName) - 1);
        scene->setMachineTip(table);
    };
    if (floating != nullptr) {
        // The two upward moves of 10 are undone by the move of -20 after Hide, so the label is
        // back in place, unseen, for the next customer.
        floating->runAction(Sequence::create(
            DelayTime::create(delay), FadeTo::create(0, 0), Show::create(),
            Spawn::create(FadeIn::create(0.3f), MoveBy::create(0.3f, Vec2(0, 10)), ScaleTo::create(0.3f, 1.0f)),
            CallFunc::create(eaten),
            Spawn::create(FadeOut::create(0.3f), MoveBy::create(0.3f, Vec2(0, 10)), ScaleTo::create(0.3f, 0.5f)),
            Hide::create(), MoveBy::create(0.3f, Vec2(0, -20))));
    } else {
        // Without the floating label the count still drops at the same moment, 0.3 seconds after
        // the delay.
        HuxUtils::delayExecuteWithNode(this, delay + 0.3f, CallFunc::create(eaten));
    }
    HuxUtils::delayExecuteWithNode(this, delay, CallFunc::create([this] {
                                       if (s_bNoviceTips) noviceTips(3);
                                   }));
}

// Turns the customer from eating to paying. Saving the properties first makes the place at the
// table the point a failed drag returns to, in place of the old seat. In the tutorial the customer
// stays disabled until noviceHoleToCheckout.
void P009::setEatEndStatue(Model* model, float delay) {
    WeakPtr<P009> self(this);
    HuxUtils::delayExecuteWithNode(this, delay, CallFunc::create([self, model] {
                                       P009* scene = self.get();
                                       if (scene == nullptr) return;
                                       model->saveCurrentProperties();
                                       model->setUserTag(CUSTOMER_PAYING);
                                       model->setEnabled(!s_bNoviceTips, true);
                                       scene->setModelEatEndAirAni(model, true);
                                   }));
}

// Shows or hides the pay bubble. It is created on first use and later found by name on the
// skeleton, so a customer has one at most. It starts at scale 0, which lets the first showing grow
// like the later ones.
void P009::setModelEatEndAirAni(Model* model, bool show) {
    if (model->skeleton == nullptr) return;
    auto* bubble = dynamic_cast<KivSprite*>(model->skeleton->getChildByName(PAY_BUBBLE_NAME));
    if (bubble == nullptr) {
        bubble = KivSprite::create(PAY_BUBBLE_FILE, true);
        if (bubble == nullptr) {
            Log::print(LOG_ERROR, "P009", "%s: %s", "P009::setModelEatEndAirAni", PAY_BUBBLE_FILE);
            return;
        }
        bubble->setAnchorPoint(Vec2(0.5f, 0.0f));
        bubble->setPosition(Vec2(150, 350));
        bubble->setScale(0.0f);
        model->skeleton->addChild(bubble, 0, PAY_BUBBLE_NAME);
    }
    // The breathing or an unfinished scaling has to stop first, or it would work against the new
    // one.
    bubble->stopAllActions();
    if (show) {
        bubble->runAction(Sequence::create(ScaleTo::create(0.2f, 1.0f), CallFunc::create([bubble] {
                                               HuxActionHelper::playBreathAction(bubble, false, 1.2f);
                                           })));
    } else {
        bubble->runAction(ScaleTo::create(0.2f, 0.0f));
    }
}

// Takes a paying customer whose position lies inside the cash layer. m_pCashModel marks the desk
// as taken, and it is cleared when the customer has left, so just one pays at a time.
void P009::onModelTouchMoveChash(Node* node, KivTouchEvent* event) {
    const char* fn = "P009::onModelTouchMoveChash";
    Model* customer = customerOf(node);
    KivLayer* cashLayer = layoutLayer(fn, "cashlayer");
    if (customer == nullptr || cashLayer == nullptr || m_pCashModel != nullptr) return;
    if (!cashLayer->getContentRectInWorld().containsPoint(customer->getPositionWorld())) return;
    // The step has to run while the customer is still in m_vecInShop, because noviceTips returns
    // early when that list is empty.
    if (s_bNoviceTips) noviceTips(7);
    Node* cashPlace = layoutNode(fn, "pet_cash");
    m_pCashModel = customer;
    customer->setEnabled(false, true);
    customer->cancelThisTouch(event != nullptr ? event->touch : nullptr);
    HuxUtils::setNodeNewAnchorPoint(customer, Vec2(0.5f, 0.0f));
    const int food = customer->getTag();
    // The table becomes free as soon as its customer reaches the desk, before the payment is over.
    if (KivSprite* table = layoutSprite(fn, KivUtils::stringAddInt("table", food, 3))) table->setTag(PLACE_FREE);
    if (cashPlace == nullptr) {
        // Without a place to walk to, the customer pays where it was dragged.
        setCashAnimation(customer);
        return;
    }
    const int cashZ = cashPlace->getLocalZOrder();
    WeakPtr<P009> self(this);
    customer->runAction(Sequence::create(MoveTo::create(0.5f, positionIn(cashPlace, customer->getParent())),
                                         CallFunc::create([self, customer, cashZ] {
                                             customer->setLocalZOrder(cashZ);
                                             if (P009* scene = self.get()) scene->setCashAnimation(customer);
                                         })));
}

// Runs two things side by side: the customer waits for the heroine's nod, fades and is removed,
// while the desk plays its own animation and then throws the coins. Without the heroine the wait
// is 0 and the customer starts to fade at once.
void P009::setCashAnimation(Model* model, bool) {
    const char* fn = "P009::setCashAnimation";
    float nod = 0.0f;
    if (m_pHeroine != nullptr) {
        m_pHeroine->playSpecialAnimation("aniNod", true);
        nod = animationSeconds(m_pHeroine->skeleton, "aniNod");
    }
    KivLayerJson* layout = sceneJson;
    WeakPtr<P009> self(this);
    model->runAction(Sequence::create(
        DelayTime::create(nod), CallFunc::create([layout, model] {
            if (ParticleSystem* magic = HuxUtils::playParticle("particles/magic.plist", layout, HuxUtils::ORDER_PARTICLE_Z))
                magic->setPosition(magic->getParent()->convertToNodeSpace(model->getPositionWorld()));
            Common::sound.play("Common:057");
        }),
        FadeOut::create(0.3f), RemoveSelf::create(), CallFunc::create([self, model] {
            // Runs after the removal in the same step; the shop's list may hold the last reference.
            if (P009* scene = self.get()) {
                scene->m_vecInShop.eraseObject(model);
                // Opens the desk for the next customer.
                scene->m_pCashModel = nullptr;
            }
            KivSkeletonDataCache::getInstance()->removeUnusedSkeletonData();
            Director::getInstance()->purgeCachedData();
        })));

    KivSkeletonAnimation* cashSpine = layoutSkeleton(fn, "cashspine");
    KivSprite* cash = layoutSprite(fn, "cash");
    Common::sound.play("P009:014");
    if (cashSpine == nullptr) return;
    cashSpine->playAnimation("aniWork", false, 0);
    const Vec2 coinsFrom = cash != nullptr ? positionIn(cash, layout) : positionIn(cashSpine, layout);
    // The delay runs on the desk's skeleton and not on the scene, while the start point of the
    // coins was worked out beforehand.
    HuxUtils::delayExecuteWithNode(cashSpine, animationSeconds(cashSpine, "aniWork"),
                                   CallFunc::create([self, coinsFrom] {
                                       if (P009* scene = self.get()) scene->addCashParticleAndCoin(coinsFrom);
                                   }));
}

void P009::addCashParticleAndCoin(Vec2 position) {
    const char* fn = "P009::addCashParticleAndCoin";
    Node* spine = layoutNode(fn, "cashspine");
    Node* panel = layoutNode(fn, "coin");
    if (sceneJson == nullptr || panel == nullptr) return;
    WeakPtr<P009> self(this);
    // Adds the coins to the number shown at that moment, so two payments close together both
    // count.
    auto pay = [self, panel] {
        HuxActionHelper::playBounceAction(panel, 1, false);
        if (P009* scene = self.get())
            scene->setLabelValue("P009::addCashParticleAndCoin", "number_0",
                                 scene->labelValue("P009::addCashParticleAndCoin", "number_0") + COINS_PER_CUSTOMER);
    };
    const int z = spine != nullptr ? spine->getLocalZOrder() + 1 : HuxUtils::ORDER_PARTICLE_Z;
    ParticleSystem* coins = HuxUtils::playParticle("particles/coin.plist", sceneJson, z);
    if (coins == nullptr) {
        Common::sound.play("P009:005");
        // Pays after the same 0.6 seconds that the flying coins take, so the reward does not
        // depend on the effect.
        HuxUtils::delayExecuteWithNode(this, 0.6f, CallFunc::create(pay));
        return;
    }
    coins->setPosition(position);
    // The number rises when the coins reach the panel. The target is converted into the effect's
    // parent space, the space in which MoveTo works.
    coins->runAction(Sequence::create(CallFunc::create([] { Common::sound.play("P009:005"); }),
                                      MoveTo::create(0.6f, positionIn(panel, coins->getParent())),
                                      CallFunc::create([coins, pay] {
                                          coins->stopSystem();
                                          pay();
                                      })));
}
