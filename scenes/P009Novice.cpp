// The dessert shop's first-play tutorial: a dark overlay with a hole over the place to act.
#include "engine/2d/LayerColor.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "framework/bridge/KivUtils.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "scenes/P009.h"
#include "toolkit/HuxTipHelper.h"
#include "toolkit/HuxUtils.h"
#include "widgets/Model.h"

using namespace engine;

// Builds the tutorial overlay from three nodes: a dark layer, a texture that holds the finished
// picture, and a hole sprite. Layer and hole stay hidden in the normal drawing; visit shows them
// briefly to draw them into the texture. Outside the tutorial none of them is created, so the
// other methods check for null.
void P009::initNoviceMaskRender() {
    if (!s_bNoviceTips || sceneJson == nullptr) return;
    const char* fn = "P009::initNoviceMaskRender";
    Node* background = layoutNode(fn, "bglayer");
    if (background == nullptr) return;
    KivBase* saved = KivBase::convertToKivBase(background);
    const int backgroundZ = saved != nullptr ? saved->getSavedZOrder() : background->getLocalZOrder();

    m_pMaskLayer = LayerColor::create(Color4B(0, 0, 0, 190));
    // The food dialog is added one above the background, so two above lets the overlay cover the
    // menu too, as long as the saved and current z orders agree. For a background at 0, layer,
    // texture and hole get 2, 3 and 4.
    sceneJson->addChild(m_pMaskLayer, backgroundZ + 2);
    m_pMaskLayer->setAnchorPoint(Vec2(0, 0));
    m_pMaskLayer->setPosition(background->getPosition());
    m_pMaskLayer->setContentSize(background->getContentSize());
    if (saved != nullptr) m_pMaskLayer->setScale(saved->getSavedScaleX(), saved->getSavedScaleY());
    else m_pMaskLayer->setScale(background->getScaleX(), background->getScaleY());
    m_pMaskLayer->setVisible(false);

    const Size box = background->getBoundingBox().size;
    m_pMaskTexture = RenderTexture::create(static_cast<int>(box.width), static_cast<int>(box.height));
    if (m_pMaskTexture != nullptr) {
        m_pMaskTexture->setIgnoreAnchorPointForPosition(false);
        m_pMaskTexture->setAnchorPoint(Vec2(0.5f, 0.5f));
        const Vec2 centre(visibleOrigin.x + visibleSize.width / 2, visibleOrigin.y + visibleSize.height / 2);
        m_pMaskTexture->setPosition(sceneJson->convertToNodeSpace(centre));
        // The texture draws through an inner sprite. Cascading passes the fades of noviceShowMask
        // and noviceEnd on to that sprite.
        m_pMaskTexture->setCascadeOpacityEnabled(true);
        m_pMaskTexture->setCascadeColorEnabled(true);
        if (m_pMaskTexture->getSprite() != nullptr) m_pMaskTexture->getSprite()->setOpacityModifyRGB(true);
        sceneJson->addChild(m_pMaskTexture, m_pMaskLayer->getLocalZOrder() + 1);
        m_pMaskTexture->setVisible(false);
    }

    m_pMaskHole = KivSprite::create(MASK_HOLE_FILE, true);
    if (m_pMaskHole == nullptr) {
        Log::print(LOG_ERROR, "P009", "%s: %s", fn, MASK_HOLE_FILE);
        return;
    }
    m_pMaskHole->setIgnoreAnchorPointForPosition(false);
    sceneJson->addChild(m_pMaskHole, m_pMaskLayer->getLocalZOrder() + 2);
    BlendFunc clear;
    // The hole's own colour is dropped and what lies below is scaled by one minus the hole's
    // alpha. The layer's alpha of 190 becomes 0 under an opaque pixel and 95 under a half
    // transparent one, which gives a soft edge.
    clear.src = BlendFunc::ZERO;
    clear.dst = 771;  // one minus source alpha: the hole clears the overlay
    m_pMaskHole->setBlendFunc(clear);
    m_pMaskHole->setPosition(Vec2(winSize.width / 2, winSize.height / 2));
    m_pMaskHole->setVisible(false);
}

// Draws the scene, then redraws the overlay into its texture on every pass, so that the hole can
// move. This stops when the tutorial ends, and the texture keeps its last picture while noviceEnd
// fades it out.
void P009::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    KivLayer::visit(renderer, parentTransform, parentFlags);
    if (!s_bNoviceTips || !m_bHudShown || m_bBeforeStart) return;
    if (m_pMaskTexture == nullptr || m_pMaskLayer == nullptr || m_pMaskHole == nullptr) return;
    m_pMaskTexture->beginWithClear(0, 0, 0, 0);
    // An invisible node is skipped by its own visit, so both are shown just for this drawing. The
    // layer has to come first, since the hole can only clear what is already in the texture.
    m_pMaskLayer->setVisible(true);
    m_pMaskHole->setVisible(true);
    m_pMaskLayer->visit(renderer, parentTransform, 1);
    m_pMaskHole->visit(renderer, parentTransform, 1);
    m_pMaskTexture->end();
    // The drawing commands are queued. Rendering here fills the texture now and does not leave
    // them for the end of the frame.
    Director::getInstance()->getRenderer()->render();
    m_pMaskLayer->setVisible(false);
    m_pMaskHole->setVisible(false);
    if (m_pMaskTexture->getSprite() != nullptr && m_pMaskTexture->getSprite()->getTexture() != nullptr)
        m_pMaskTexture->getSprite()->getTexture()->setAntiAliasTexParameters();
}

// Maps a step number to its action for the customer at the front of the shop. Eating starts step 2
// and the portion being used up step 3; the opened menu, the chosen food, the second landing and
// the arrival at the cash desk bring steps 4 to 7. The customer's tag is the wished food, which
// also gives the table and the machine: food 5 leads to machine 2.
void P009::noviceTips(noviceStep step) {
    if (m_vecInShop.empty() || sceneJson == nullptr) return;
    Model* customer = m_vecInShop.front();
    const int food = customer->getTag();
    // A customer without a wish yet has no table: nothing to show.
    if (food < 1 || food > FOOD_COUNT) return;
    KivSprite* table = layoutSprite(NOVICE_FN, KivUtils::stringAddInt("table", food, 3));
    if (table == nullptr) return;
    const int machine = static_cast<int>(table->getUserTag() + 0.1f) <= 3 ? 1 : 2;
    switch (step) {
        case 1: noviceShowMask(customer, table); break;
        case 2:
            HuxTipHelper::stopFingerDragTip(sceneJson);
            noviceHoleTo(noviceOverCustomer(customer), nullptr);
            break;
        case 3: noviceHoleToMachine(machine, true); break;
        case 4: noviceHoleToMenu(food); break;
        case 5: noviceHoleToMachine(machine, false); break;
        case 6: noviceHoleToCheckout(customer); break;
        case 7: noviceEnd(); break;
        default: break;
    }
}

Vec2 P009::noviceOverCustomer(Model* customer) const {
    // With the anchor at the feet, half the height above the position is the middle of the body. A
    // customer 300 high gives a point 150 above the feet.
    const Vec2 world = customer->getPositionWorld() + Vec2(0, customer->getBoundingBox().size.height / 2);
    return sceneJson->convertToNodeSpace(world);
}

// Moves the hole in 0.5 seconds and then runs the optional follow-up. Stopping the old actions
// also drops a follow-up that has not run yet, so steps in quick succession leave just the newest
// one.
void P009::noviceHoleTo(const Vec2& point, FiniteTimeAction* then) {
    if (m_pMaskHole == nullptr) return;
    m_pMaskHole->stopAllActions();
    if (then != nullptr) m_pMaskHole->runAction(Sequence::create(MoveTo::create(0.5f, point), then));
    else m_pMaskHole->runAction(MoveTo::create(0.5f, point));
}

void P009::noviceFingerTo(Model* customer, Node* target) {
    if (target == nullptr || sceneJson == nullptr) return;
    KivSprite* finger = HuxTipHelper::playFingerDragTip(sceneJson, noviceOverCustomer(customer),
                                                        positionIn(target, sceneJson), 0,
                                                        static_cast<unsigned int>(-2), nullptr, 0, 0);
    if (finger != nullptr) finger->setRotation(0);
}

// Fades the overlay in over the first customer. The hole is placed directly, since its move would
// not be seen yet, and the customer takes no touches until the fade is over and the finger shows
// where to drag.
void P009::noviceShowMask(Model* customer, KivSprite* table) {
    customer->setEnabled(false, true);
    if (m_pMaskHole != nullptr) {
        m_pMaskHole->stopAllActions();
        m_pMaskHole->setPosition(noviceOverCustomer(customer));
    }
    if (m_pMaskTexture == nullptr) return;
    m_pMaskTexture->stopAllActions();
    m_pMaskTexture->runAction(Sequence::create(FadeTo::create(0, 0), Show::create(), FadeIn::create(0.5f),
                                               CallFunc::create([this, customer, table] {
                                                   customer->setEnabled(true, true);
                                                   noviceFingerTo(customer, table);
                                               })));
}

// Step 3 opens the machine when the hole has reached it, so it cannot be tapped while still dark.
// Step 5 comes when the machine is already working and moves the hole alone.
void P009::noviceHoleToMachine(int machine, bool enableAfter) {
    Node* layer = layoutNode(NOVICE_FN, machine == 1 ? "cakelayer" : "drinklayer");
    if (layer == nullptr) return;
    noviceHoleTo(positionIn(layer, sceneJson),
                 enableAfter ? CallFunc::create([this, machine] { setMachineEnable(true, machine); }) : nullptr);
}

void P009::noviceHoleToMenu(int food) {
    // Enables the item of the wished food alone, once the hole is over it; noviceEnd enables the
    // whole menu.
    if (KivSprite* item = layoutSprite(NOVICE_FN, KivUtils::stringAddInt("menu", food, 3)))
        noviceHoleTo(positionIn(item, sceneJson), CallFunc::create([item] { item->setEnabled(true, true); }));
}

void P009::noviceHoleToCheckout(Model* customer) {
    Node* checkout = layoutNode(NOVICE_FN, "checkout");
    // setEatEndStatue leaves the customer disabled during the tutorial. Touches come back here,
    // when the hole has arrived and the finger points to the checkout.
    noviceHoleTo(noviceOverCustomer(customer), CallFunc::create([this, customer, checkout] {
                     noviceFingerTo(customer, checkout);
                     customer->setEnabled(true, true);
                     HuxUtils::playVoice("P009:007", 0, 0);
                     setNoOperationCallback(10.0f, [] { HuxUtils::playVoice("P009:007", 0, 0); });
                 }));
}

// Returns the shop to normal play: overlay and finger go, and menu, close button, machines and
// bubbles come back.
void P009::noviceEnd() {
    HuxTipHelper::stopFingerDragTip(sceneJson);
    if (m_pMaskTexture != nullptr) {
        m_pMaskTexture->stopAllActions();
        m_pMaskTexture->runAction(FadeOut::create(0.5f));
    }
    // The flag is cleared before updateModel and before the delayed idle loops start, so they
    // already run as in normal play.
    s_bNoviceTips = false;
    // An empty function replaces the voice reminder that noviceHoleToCheckout set.
    setNoOperationCallback(10.0f, std::function<void()>());
    for (int n = 1; n <= FOOD_COUNT; ++n)
        if (KivSprite* item = layoutSprite(NOVICE_FN, KivUtils::stringAddInt("menu", n, 3))) item->setEnabled(true, true);
    if (KivBase* close = KivBase::convertToKivBase(layoutNode(NOVICE_FN, "close"))) close->setEnabled(true, true);
    setMachineEnable(true, 1);
    setMachineEnable(true, 2);
    for (int k = 0; k < static_cast<int>(m_vecMachineBubbles.size()); ++k) {
        KivSprite* bubble = m_vecMachineBubbles.at(k);
        bubble->runAction(ScaleTo::create(0.2f, 1.0f));
        // The first loop waits for the 0.2 second growth, and the second starts a second after it,
        // the same offset as in initMachine.
        HuxUtils::delayExecuteWithNode(this, k == 0 ? 0.2f : 1.2f,
                                       CallFunc::create([this, bubble] { setMachineAirIdelAni(bubble); }));
    }
    updateModel();
}
