// The dessert shop's cake and drink machines, the food menu and the portions on the tables.
#include <cstdio>
#include <string>

#include "app/Common.h"
#include "engine/2d/Label.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/ActionProgress.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "framework/bridge/KivUtils.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "scenes/ModalDialog.h"
#include "scenes/P009.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxUtils.h"

using namespace engine;

namespace {

// Any number other than 1 selects the drink layer, so callers have to pass 1 or 2 to reach the
// machine they mean.
const char* machineLayerName(int machine) { return machine == 1 ? "cakelayer" : "drinklayer"; }

// The format must hold exactly one integer conversion. snprintf stops at 127 characters and the
// terminator, so a longer path comes back shortened and does not overrun the buffer.
std::string pictureName(const char* format, int n) {
    char text[128];
    std::snprintf(text, sizeof(text), format, n);
    return text;
}

}  // namespace

// Numbers the tables and deals out the food pictures for this play. A table's user tag is its food
// number, 1 to 3 for cakes and 4 upwards for drinks, while its tag says whether the place is
// taken. The serving code reads both back, so their roles must not be mixed up.
void P009::initTable() {
    const char* fn = "P009::initTable";
    for (int n = 1; n <= FOOD_COUNT; ++n) {
        KivSprite* table = layoutSprite(fn, KivUtils::stringAddInt("table", n, 3));
        if (table == nullptr) continue;
        table->setUserTag(static_cast<float>(n));
        table->setTag(PLACE_FREE);
        m_vecTables.pushBack(table);
    }
    // Three of six cakes and two of six drinks are on sale in a play.
    const std::vector<int> cakes = HuxUtils::getShuffleVector(1, 6);
    const std::vector<int> drinks = HuxUtils::getShuffleVector(1, 6);
    for (int n = 1; n <= FOOD_COUNT; ++n) {
        // Foods 1 to 3 take the first entries of the shuffled cakes, and foods from 4 on the first
        // entries of the drinks. Food 5 reads drinks[1]; if that holds 3, the picture is
        // drink003.png.
        const std::string file = n <= 3 ? pictureName("game/03_minigame/p009/cake%03d.png", cakes[n - 1])
                                        : pictureName("game/03_minigame/p009/drink%03d.png", drinks[n - 4]);
        // The portion and its menu icon get the same file, so the menu shows what is later served.
        for (const char* stem : {"food", "icon"})
            if (KivSprite* sprite = layoutSprite(fn, KivUtils::stringAddInt(stem, n, 3)))
                HuxUtils::replaceSpritePic(sprite, file.c_str());
    }
}

// Wires up both machine layers by child position: the body first, then the bubble, then the holder
// of the work bar. Reordering these children in the layout breaks the wiring. A layer with too few
// children, or with other types in the last two places, is logged and left without click handlers.
void P009::initMachine() {
    const char* fn = "P009::initMachine";
    for (int k = 1; k <= 2; ++k) {
        KivLayer* machine = layoutLayer(fn, machineLayerName(k));
        if (machine == nullptr || machine->getChildrenCount() < 3) {
            if (machine != nullptr) Log::print(LOG_ERROR, "P009", "%s: %s", fn, "machine parts");
            continue;
        }
        Node* body = machine->getChildren().at(0);
        auto* bubble = dynamic_cast<KivSprite*>(machine->getChildren().at(1));
        auto* holder = dynamic_cast<KivLayer*>(machine->getChildren().at(2));
        if (bubble == nullptr || holder == nullptr) {
            Log::print(LOG_ERROR, "P009", "%s: %s", fn, "machine bubble");
            continue;
        }
        // Bars and bubbles are later fetched with the index machine - 1, so the cake machine has
        // to be pushed before the drink machine.
        if (ProgressTimer* progress = getMachineProgress(holder)) m_vecMachineProgress.pushBack(progress);
        // The tag is the machine number that onClickMachine reads. The user tag is the number of
        // the picture in the bubble, which setMachineAirIdelAni counts on from 1.
        bubble->setTag(k);
        bubble->setUserTag(1);
        m_vecMachineBubbles.pushBack(bubble);
        // Body and bubble share one handler, and both pass the bubble, because the machine number
        // is stored there.
        bubble->setOnClick([this, bubble](Node* node, KivTouchEvent* event) { onClickMachine(node, event, bubble); });
        if (KivBase* base = KivBase::convertToKivBase(body))
            base->setOnClick([this, bubble](Node* node, KivTouchEvent* event) { onClickMachine(node, event, bubble); });
        // In the tutorial the bubbles are shrunk away and the machines take no taps until a
        // tutorial step opens one or noviceEnd opens both.
        if (s_bNoviceTips) {
            bubble->setScale(0.0f);
            setMachineEnable(false, k);
        } else {
            // The second bubble starts a second later, so the two do not change their pictures in
            // step.
            HuxUtils::delayExecuteWithNode(this, k == 1 ? 0.0f : 1.0f,
                                           CallFunc::create([this, bubble] { setMachineAirIdelAni(bubble); }));
        }
    }
    // setMachineTip takes a visible finger as a prompt that is still running. Fingers left visible
    // here would suppress the first prompt.
    for (const char* name : {"finger001", "finger002"})
        if (Node* finger = layoutNode(fn, name)) finger->setVisible(false);
}

// Turns the layout's own bar sprite into a progress timer. The timer copies the sprite's position,
// anchor, scale and z order, and the sprite is then hidden so that a full bar does not show behind
// the growing one. Returns null when the sprite is not found, and initMachine then stores no bar.
ProgressTimer* P009::getMachineProgress(KivLayer* holder) {
    auto* bar = dynamic_cast<Sprite*>(holder->getChildByName("working_in"));
    if (bar == nullptr) {
        Log::print(LOG_ERROR, "P009", "%s: %s", "P009::getMachineProgress", "working_in");
        return nullptr;
    }
    ProgressTimer* progress = ProgressTimer::create(bar);
    if (progress == nullptr) return nullptr;
    progress->setType(ProgressTimer::Type::BAR);
    // A change rate of (1, 0) lets the bar grow in width alone, and the midpoint's x of 0 pins its
    // left edge. At 25 percent the left quarter is drawn.
    progress->setBarChangeRate(Vec2(1, 0));
    progress->setMidpoint(Vec2(0, 1));
    progress->setPercentage(0);
    progress->setPosition(bar->getPosition());
    progress->setAnchorPoint(bar->getAnchorPoint());
    progress->setScale(bar->getScaleX(), bar->getScaleY());
    holder->addChild(progress, bar->getLocalZOrder());
    holder->setOpacity(0);
    bar->setVisible(false);
    return progress;
}

// Starts the bubble's idle loop, which changes the food picture after every 2.5 seconds.
// RepeatForever does not end by itself: callers stop the bubble's actions before using it for
// something else, and starting the loop twice would advance the picture twice as fast.
void P009::setMachineAirIdelAni(KivSprite* bubble) {
    HuxActionHelper::playBreathAction(bubble, false, 1.2f);
    bubble->runAction(RepeatForever::create(Sequence::create(DelayTime::create(2.5f), CallFunc::create([bubble] {
        // The picture numbers run from 1 to 6 and round again: 5 gives 6 % 6 = 0, which becomes 6,
        // and 6 gives 7 % 6 = 1. Adding 0.1 before the cast keeps a float just below a whole
        // number from dropping to the number before it.
        int icon = (static_cast<int>(bubble->getUserTag() + 0.1f) + 1) % 6;
        if (icon == 0) icon = 6;
        bubble->setUserTag(static_cast<float>(icon));
        if (bubble->getChildren().empty()) return;
        // The picture has to be the bubble's last child. With another kind of node there the
        // number still advances, but no texture is loaded.
        auto* picture = dynamic_cast<KivSprite*>(bubble->getChildren().back());
        if (picture == nullptr) return;
        const bool cake = bubble->getName().rfind("cake", 0) == 0;
        char file[128];
        std::snprintf(file, sizeof(file), "game/03_minigame/p009/foodicon/%s%03d.png", cake ? "cake" : "drink", icon);
        picture->loadSpriteTexture(file, false, true);
    }))));
}

// Switches children 0 and 1, the body and the bubble that initMachine gave click handlers. They
// have to change together, because either one alone would still open the menu.
void P009::setMachineEnable(bool enable, int machine) {
    KivLayer* layer = layoutLayer("P009::setMachineEnable", machineLayerName(machine));
    if (layer == nullptr || layer->getChildrenCount() < 2) return;
    for (int i = 0; i < 2; ++i)
        if (KivBase* base = KivBase::convertToKivBase(layer->getChildren().at(i))) base->setEnabled(enable, true);
}

void P009::onClickMachine(Node*, KivTouchEvent*, KivSprite* bubble) {
    if (m_bGameOver || m_pFoodDialog == nullptr) return;
    // The dialog callbacks do not receive a machine number; they read this field, so it has to be
    // set before the menu opens and must stay unchanged until it is closed.
    m_iMenuMachine = bubble->getTag();
    // Both machines go off at once because the menu opens only after the 0.2 second shrink. A
    // second tap in that time would replace m_iMenuMachine before the callback reads it.
    setMachineEnable(false, 1);
    setMachineEnable(false, 2);
    bubble->stopAllActions();
    bubble->runAction(Sequence::create(ScaleTo::create(0.2f, 0.0f), CallFunc::create([this] {
                                           stopMachineTip(m_iMenuMachine);
                                           setFoodDialogIcon(m_iMenuMachine);
                                           // The tutorial darkens the scene with its own overlay,
                                           // so the dialog's mask is made transparent then.
                                           m_pFoodDialog->setMaskOpacity(s_bNoviceTips ? 0 : 150);
                                           m_pFoodDialog->show(TovModalDialogAnimationTypeEaseBack);
                                           Common::sound.play("Common:popup");
                                       })));
}

// One popup serves both machines, so showing one food layer has to hide the other left from the
// last opening.
void P009::setFoodDialogIcon(int machine) {
    Node* cakes = layoutNode("P009::setFoodDialogIcon", "cakepoplayer");
    Node* drinks = layoutNode("P009::setFoodDialogIcon", "drinkpoplayer");
    if (cakes) cakes->setVisible(machine == 1);
    if (drinks) drinks->setVisible(machine != 1);
}

void P009::initFoodDialog() {
    const char* fn = "P009::initFoodDialog";
    KivLayer* popup = layoutLayer(fn, "popup");
    Node* background = layoutNode(fn, "bglayer");
    if (popup == nullptr || background == nullptr) return;
    // The layout may hold the last reference to the popup. It is retained across the move from the
    // old parent to the dialog and released once the dialog has been created and added.
    popup->retain();
    popup->removeFromParentAndCleanup(false);
    popup->setIgnoreAnchorPointForPosition(false);
    popup->setAnchorPoint(Vec2(0.5f, 0.5f));
    const Size size = background->getBoundingBox().size;
    popup->setPosition(Vec2(size.width / 2, size.height / 2));
    m_pFoodDialog = ModalDialog::create(popup, false);
    if (m_pFoodDialog != nullptr) sceneJson->addChild(m_pFoodDialog, background->getLocalZOrder() + 1);
    popup->release();
    if (m_pFoodDialog == nullptr) return;

    if (KivSprite* close = layoutSprite(fn, "close")) {
        close->noClickMoveEffect();
        close->setClickAble(true);
        close->setOnClick([this](Node*, KivTouchEvent*) {
            m_pFoodDialog->close(-1);
            Common::sound.play("Common:close");
        });
    }
    // Every way of closing (the close button, the back key) ends here; choosing a food
    // closes it with the machine already busy.
    m_pFoodDialog->setOnDialogClose([this](TovModalDialog*) { onFoodDialogClosed(); });
    // Step 4 aims the hole at a menu item's position, so it waits until the dialog reports that it
    // is shown.
    m_pFoodDialog->setOnDialogShown([this](TovModalDialog*) {
        if (s_bNoviceTips) noviceTips(4);
    });
    for (int n = 1; n <= FOOD_COUNT; ++n) {
        KivSprite* item = layoutSprite(fn, KivUtils::stringAddInt("menu", n, 3));
        KivSprite* icon = layoutSprite(fn, KivUtils::stringAddInt("icon", n, 3));
        if (item == nullptr) continue;
        item->setTag(n);
        item->noClickMoveEffect();
        item->setClickAble(true);
        // The busy flag has to be set before close(-1). onFoodDialogClosed takes a false flag as a
        // menu left without a choice, and would bring back the bubble and reopen the machine while
        // it starts to work.
        item->setOnClick([this, n, item, icon](Node*, KivTouchEvent*) {
            if (m_iMenuMachine == 1) m_bCakeBusy = true;
            else m_bDrinkBusy = true;
            m_pFoodDialog->close(-1);
            setMachineProgressAni(n, m_iMenuMachine);
            HuxActionHelper::playBounceAction(item, 1, false);
            if (icon) HuxActionHelper::playBounceAction(icon, 1, false);
            if (s_bNoviceTips) noviceTips(5);
            Common::sound.play("Common:006");
        });
    }
}

// Undoes onClickMachine when the menu is closed without a choice. After a choice it returns early,
// since setMachineProgressAni then looks after the bubble and the taps.
void P009::onFoodDialogClosed() {
    const int machine = m_iMenuMachine;
    if (machine != 1 && machine != 2) return;
    if (machine == 1 ? m_bCakeBusy : m_bDrinkBusy) return;  // a food was chosen
    if (s_bNoviceTips) {
        // The tutorial keeps the bubbles away; only the machine it pointed at takes taps.
        setMachineEnable(true, machine);
        return;
    }
    if (machine > static_cast<int>(m_vecMachineBubbles.size())) return;
    KivSprite* bubble = m_vecMachineBubbles.at(machine - 1);
    bubble->stopAllActions();
    bubble->runAction(Sequence::create(ScaleTo::create(0.2f, 1.0f), CallFunc::create([this, bubble] {
                                           // Each machine is checked by its own flag, because the
                                           // other one may still be working. Leaving the cake menu
                                           // during a drink run opens the cake machine alone; the
                                           // drink machine opens at the end of its run.
                                           if (!m_bCakeBusy) setMachineEnable(true, 1);
                                           if (!m_bDrinkBusy) setMachineEnable(true, 2);
                                           setMachineAirIdelAni(bubble);
                                       })));
}

// Runs one preparation as several sequences that share nothing but their timing. The working sign
// fades in until 0.2 seconds and the bar fills from 0.2 to 4.2, when the food is sent off and the
// skeleton returns to idle. The sign is gone and the busy flag clears at 4.4, and the bubble is
// back and the machine open at 4.6. Changing one duration means changing the others to match.
void P009::setMachineProgressAni(int food, int machine) {
    const char* fn = "P009::setMachineProgressAni";
    const bool tutorial = s_bNoviceTips;
    const int other = machine == 1 ? 2 : 1;
    if (tutorial) {
        setMachineEnable(false, 1);
        setMachineEnable(false, 2);
    } else if (!(other == 1 ? m_bCakeBusy : m_bDrinkBusy)) {
        // onClickMachine closed both machines, so the one not chosen is opened again here unless
        // it is working itself.
        setMachineEnable(true, other);
    }

    if (Node* working = layoutNode(fn, machine == 1 ? "cakeworking" : "drinkworking")) {
        working->runAction(Sequence::create(FadeIn::create(0.2f), DelayTime::create(4.0f), FadeOut::create(0.2f),
                                            CallFunc::create([this, machine] {
                                                if (machine == 1) m_bCakeBusy = false;
                                                else m_bDrinkBusy = false;
                                            })));
    } else if (machine == 1) {
        // Without the working sign there is no sequence to clear the flag, and the machine would
        // count as busy for good.
        m_bCakeBusy = false;
    } else {
        m_bDrinkBusy = false;
    }

    if (KivSkeletonAnimation* spine = layoutSkeleton(fn, machine == 1 ? "cakespine" : "drinkspine")) {
        spine->runAction(Sequence::create(DelayTime::create(0.2f), CallFunc::create([spine] {
                                              spine->playAnimation("aniWork", true, 0);
                                              Common::sound.play("P009:015");
                                          }),
                                          DelayTime::create(4.0f), CallFunc::create([spine] {
                                              spine->stopAllAnimation();
                                              spine->playAnimation("aniIdle", true, 0);
                                          })));
    }

    if (machine <= static_cast<int>(m_vecMachineBubbles.size())) {
        KivSprite* bubble = m_vecMachineBubbles.at(machine - 1);
        // Growth begins at 4.4 seconds, when the flag is cleared. In the tutorial the target is 0,
        // so the bubble stays away.
        bubble->runAction(Sequence::create(DelayTime::create(4.4f), ScaleTo::create(0.2f, tutorial ? 0.0f : 1.0f),
                                           CallFunc::create([this, bubble, machine] {
                                               if (!s_bNoviceTips) {
                                                   setMachineAirIdelAni(bubble);
                                                   setMachineEnable(true, machine);
                                               } else {
                                                   setMachineEnable(false, machine);
                                               }
                                           })));
    }

    if (machine <= static_cast<int>(m_vecMachineProgress.size())) {
        ProgressTimer* progress = m_vecMachineProgress.at(machine - 1);
        // The full bar stays for 0.2 seconds, then a ProgressTo of no length empties it for the
        // next run.
        progress->runAction(Sequence::create(DelayTime::create(0.2f),
                                             CallFunc::create([] { Common::sound.play("P009:017"); }),
                                             ProgressTo::create(4.0f, 100.0f), CallFunc::create([this, food, machine] {
                                                 addMakeFoodParticle(food, machine);
                                                 Common::sound.play("P009:016");
                                             }),
                                             DelayTime::create(0.2f), ProgressTo::create(0.0f, 0.0f)));
    } else {
        // Without a bar the food still comes when the bar would be full.
        HuxUtils::delayExecuteWithNode(this, 4.2f, CallFunc::create([this, food, machine] {
                                           addMakeFoodParticle(food, machine);
                                           Common::sound.play("P009:016");
                                       }));
    }
}

// Sends two portions from the machine to the food's place and adds one to its count as each lands.
// Without the machine layer or the target sprite it returns early and the count stays as it was;
// without the food picture just two effects are left out.
void P009::addMakeFoodParticle(int food, int machine) {
    const char* fn = "P009::addMakeFoodParticle";
    KivLayer* layer = layoutLayer(fn, machineLayerName(machine));
    KivSprite* counter = layoutSprite(fn, KivUtils::stringAddInt("", food, 3));
    Node* picture = layoutNode(fn, KivUtils::stringAddInt("food", food, 3));
    if (layer == nullptr || counter == nullptr) return;
    HuxUtils::playParticle("particles/magic002.plist", layer, HuxUtils::ORDER_PARTICLE_Z);
    Common::sound.play("P009:00005");
    const std::string countName = KivUtils::stringAddInt("Text_", food, 1);
    for (int j = 0; j < 2; ++j) {
        auto land = [this, counter, picture, countName, j] {
            HuxUtils::playParticle("particles/icon.plist", counter, HuxUtils::ORDER_PARTICLE_Z);
            if (picture != nullptr) {
                HuxUtils::playParticle("particles/head.plist", picture, HuxUtils::ORDER_PARTICLE_Z);
                HuxUtils::playParticle("particles/head002.plist", picture, HuxUtils::ORDER_PARTICLE_Z);
            }
            Common::sound.play("P009:0005");
            // The count is read on landing, not at the start. If it was 1 and a customer eats that
            // portion meanwhile, the two landings give 2, where a value remembered from the start
            // would give 3.
            setLabelValue("P009::addMakeFoodParticle", countName, labelValue("P009::addMakeFoodParticle", countName) + 1);
            // The second landing closes the delivery, so the next tutorial step or the voice comes
            // once per run.
            if (j == 1) {
                if (s_bNoviceTips) noviceTips(6);
                else HuxUtils::playVoice("P009:013", 0, 0);
            }
        };
        ParticleSystem* portion = HuxUtils::playParticle("particles/food.plist", layer, HuxUtils::ORDER_PARTICLE_Z);
        if (portion == nullptr) {
            // Keeps the timing of the flying portions without an effect to move: 1.0 second for
            // the first and 1.5 for the second, equal to their 0.5 and 1.0 second waits plus the
            // 0.5 second flight.
            HuxUtils::delayExecuteWithNode(this, 1.0f + 0.5f * j, CallFunc::create(land));
            continue;
        }
        // The target sprite and the effect have different parents, so the position goes through
        // world coordinates into the effect's own parent space.
        const Vec2 target = portion->getParent()->convertToNodeSpace(
            counter->getParent()->convertToWorldSpace(counter->getPosition()));
        portion->runAction(Sequence::create(DelayTime::create(0.5f + 0.5f * j), MoveTo::create(0.5f, target),
                                            CallFunc::create([portion, land] {
                                                portion->setVisible(false);
                                                portion->stopSystem();
                                                land();
                                            })));
    }
}

// Returns the number of portions left and, when it is 0, points at the machine that makes this
// food. It is called on every drag step, so a finger that is already visible means that the prompt
// is running and is not started again.
int P009::setMachineTip(KivSprite* table) {
    const char* fn = "P009::setMachineTip";
    const int food = static_cast<int>(table->getUserTag() + 0.1f);
    const int count = portionCount(food);
    const bool drink = food > 3;
    Node* machine = layoutNode(fn, drink ? "drinkmachine" : "cakemachine");
    Node* finger = layoutNode(fn, drink ? "finger002" : "finger001");
    const char* animation = drink ? "002" : "001";
    if (count != 0 || finger == nullptr || finger->isVisible()) return count;
    if (machine != nullptr) HuxActionHelper::playBounceAction(machine, 1, false);
    HuxUtils::playVoice("P009:009", 0, 0);
    const float seconds = sceneJson->getAnimationDuration(animation);
    KivLayerJson* layout = sceneJson;
    // Opacity is set to 0 before Show because stopMachineTip can interrupt a prompt half faded,
    // and the finger would otherwise flash up at that opacity.
    finger->runAction(Sequence::create(FadeTo::create(0, 0), Show::create(), FadeIn::create(0.3f),
                                       CallFunc::create([layout, animation] {
                                           layout->playAnimation(animation, false, false, nullptr, nullptr);
                                           Common::sound.play("Common:026");
                                       }),
                                       DelayTime::create(2 * seconds), FadeOut::create(0.3f), Hide::create()));
    return count;
}

// Ends a prompt early when the player opens the machine. The finger's actions must stop as well,
// or the sequence would go on unseen; hiding it lets setMachineTip prompt again. On the machine
// just the bounce is stopped, by its tag, so its other actions keep running.
void P009::stopMachineTip(int machine) {
    const char* fn = "P009::stopMachineTip";
    if (Node* finger = layoutNode(fn, machine == 1 ? "finger001" : "finger002")) {
        finger->stopAllActions();
        finger->setVisible(false);
    }
    if (Node* part = layoutNode(fn, machine == 1 ? "cakemachine" : "drinkmachine"))
        part->stopActionByTag(HuxActionHelper::TAG_BOUNCE);
}
