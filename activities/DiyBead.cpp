/*
 * Lets the player design a bead in a dialog: two wheels pick its body and decoration, pens and a
 * clean tool colour both, and the result is saved as a PNG. Picking a wheel item swaps the
 * sprite's picture and rebuilds its draw layer, carrying the colouring over. Strokes pass through
 * draw() as phases 1, 2 and 3. The shared flag isBusy, raised by a stroke or a settling wheel,
 * keeps wheels, pens, clean tool and drawing area from starting anything new until it falls. The
 * delegate hears of the close first and of a saved bead later.
 */
#include "activities/DiyBead.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "activities/DiyBeadDelegate.h"
#include "app/Common.h"
#include "engine/2d/Label.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/RenderTexture.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "framework/bridge/KivUtils.h"
#include "framework/bridge/TovAudioControllerT.h"
#include "framework/bridge/TovModalDialog.h"
#include "framework/graphics/HuxDrawLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "framework/nodes/KivTouchEvent.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/SceneHelpers.h"
#include "toolkit/SceneLog.h"

using namespace engine;
using SceneHelpers::insideContent;

namespace {

const SceneLog logMissing("DiyBead");
// Indexed by wheel number, so slot 0 is a filler: wheel 1 carries the "little" items and wheel 2
// the "shape" items.
const char* const kFamilies[3] = {"", "little", "shape"};

// Move events come in quick succession during a stroke; without the check each one would start the
// sound again.
void playUnlessPlaying(const char* key) {
    if (!Common::sound.isPlaying(key)) Common::sound.play(key);
}

// Layout name of a wheel item, padded to three digits: ("little", 3) gives "little003".
std::string itemName(const char* family, int n) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%03i", family, n);
    return name;
}

}  // namespace

// Returns null when init fails, after dropping the half-built designer. A good one is
// autoreleased, so the caller has to add it to a node or retain it.
DiyBead* DiyBead::create(int kind) {
    auto* designer = new DiyBead();
    if (!designer->init(kind)) {
        designer->release();
        return nullptr;
    }
    designer->autorelease();
    return designer;
}

DiyBead::~DiyBead() = default;

// ---------------------------------------------------------------- lifecycle

bool DiyBead::init(int kind) {
    if (!KivLayer::init()) return false;
    beadKind = kind;
    isFirstShow = true;
    const Size win = Director::getInstance()->getWinSize();

    layout = KivLayerJson::create(LAYOUT_FILE);
    if (layout == nullptr) {
        logMissing("DiyBead::init", LAYOUT_FILE);
        return false;
    }
    // With the anchor honoured, the position below names the layout's middle; ignoring it would
    // put the lower left corner at the screen's centre.
    layout->setIgnoreAnchorPointForPosition(false);
    layout->setAnchorPoint(Vec2(0.5f, 0.5f));
    layout->setPosition(Vec2(win.width / 2, win.height / 2));

    dialog = TovModalDialog::create(layout, false);
    if (dialog == nullptr) {
        logMissing("DiyBead::init", "dialog");
        layout = nullptr;
        return false;
    }
    addChild(dialog);
    // A close the designer did not start (the host's own, e.g. by the back key)
    // must still bring the scene back.
    WeakPtr<DiyBead> self(this);
    dialog->setOnDialogClose([self](TovModalDialog*) {
        DiyBead* designer = self.get();
        // close() and saveClose() raise _closingOwn around dialog->close and call tellClosed
        // themselves, so a callback arriving meanwhile stays silent. Without the flag the delegate
        // would be told twice of one close.
        if (designer != nullptr && !designer->_closingOwn) designer->tellClosed();
    });

    if (KivSprite* cancel = sprite("cancel")) {
        cancel->setOnClick([this](Node*, KivTouchEvent*) {
            Common::sound.play("Common:close");
            close();
        });
    }
    if (ParticleSystem* particle = layout->getSubParticle("ok_particle"))
        particle->setPositionType(ParticleSystem::PositionType::RELATIVE);
    else logMissing("DiyBead::init", "ok_particle");

    // These lookups come before the resets below, which return at once when their sprite is null
    // and would then build no draw layer.
    shapeSprite = sprite("shape");
    shapeFrontSprite = sprite("shape_front");
    littleSprite = sprite("little");

    // The order matters: the two resets create the draw layers, and initPenTouchEvent then hands
    // pen 1's brush to both. Run the other way round, setPen would find no layers and skip them.
    initCircleSelectMenu();
    resetShapeDraw(1, false);
    resetLittleDraw(1, false);
    initDrawTouchEvent();
    initPenTouchEvent();
    initClean();

    if (KivSprite* ok = sprite("ok")) ok->setOnClick([this](Node*, KivTouchEvent*) { saveClose(); });

    currentDrawLayer = shapeDrawLayer;
    setVisible(false);
    // update() goes on running while the designer is hidden, which is how it can also turn visible
    // again together with its dialog.
    scheduleUpdate();
    return true;
}

// Goes straight to KivLayer's version, so no PBase step for an appearing room runs for the
// designer.
void DiyBead::onEnterTransitionDidFinish() { KivLayer::onEnterTransitionDidFinish(); }

void DiyBead::onExit() {
    // PBase::onExit would record 27, which names no room, as the last game.
    const int last = PBase::s_lastGame;
    PBase::onExit();
    PBase::s_lastGame = last;
}

// Logs a missing name and returns null, so callers test the result. update() asks the layout
// directly instead, which keeps an absent item from being logged on each frame.
KivSprite* DiyBead::sprite(const std::string& name) {
    KivSprite* found = layout != nullptr ? layout->getSubSprite(name.c_str()) : nullptr;
    if (found == nullptr) logMissing("DiyBead::sprite", name);
    return found;
}

Node* DiyBead::node(const std::string& name) {
    Node* found = layout != nullptr ? layout->getSubNode(name.c_str()) : nullptr;
    if (found == nullptr) logMissing("DiyBead::node", name);
    return found;
}

// What is saved here is the rest state used later: getAngle counts from a wheel's saved rotation,
// a tapped pen hops back to its saved position, and the clean tool is restored to its saved
// properties after a stroke.
void DiyBead::saveProperties(KivBase* node) {
    // The dialog keeps its content disabled while hidden and gives each node its
    // saved enabled flag back when it shows: that flag must stay "enabled".
    node->saveCurrentProperties();
    node->setSavedEnabled(true, false);
}

// Gives a badge that has no parent yet, or null when its picture is missing. The label is made at
// size 40 and halved, so it shows at 20; without a label the bare picture is still returned.
KivSprite* DiyBead::createBadge() {
    KivSprite* badge = KivSprite::create(BADGE_FILE, true);
    if (badge == nullptr) {
        logMissing("DiyBead::createBadge", BADGE_FILE);
        return nullptr;
    }
    if (Label* price = Label::createWithSystemFont("3", "", 40, Size::ZERO, TextHAlignment::CENTER,
                                                   TextVAlignment::CENTER)) {
        price->setAnchorPoint(Vec2(0.5f, 0.5f));
        price->setScale(0.5f);
        price->setPosition(Vec2(25, badge->getContentSize().height / 2));
        badge->addChild(price);
    }
    return badge;
}

// ---------------------------------------------------------------- wheels

void DiyBead::initCircleSelectMenu() {
    for (int w = 1; w <= 2; ++w) {
        char name[32];
        std::snprintf(name, sizeof name, "wheel_layer_%i", w);
        auto* layer = dynamic_cast<KivLayer*>(node(name));
        if (layer != nullptr) {
            // The layer takes the drags but does not travel: wheelWillMoveTo turns the wheel
            // sprite and returns false.
            layer->setMoveAble(true);
            layer->noClickMoveEffect();
            // The tag carries the wheel number back to the touch handlers, which serve both
            // wheels.
            layer->setUserTag(static_cast<float>(w));
            const Size size = layer->getContentSize();
            layer->setCustomizeTouchRect(Rect(0, 0, size.width, size.height), true);
            layer->setOnTouchAble([this](Node* n, KivTouchEvent* e) { return wheelTouchAble(n, e); });
            layer->setOnWillMoveTo([this](Node* n, KivTouchEvent* e) { return wheelWillMoveTo(n, e); });
            layer->setOnTouchEnded([this](Node* n, KivTouchEvent* e) { wheelTouchEnded(n, e); });
        }
        std::snprintf(name, sizeof name, "wheel_%i", w);
        if (KivSprite* wheel = sprite(name)) saveProperties(wheel);

        for (int n = 1; n <= WHEEL_ITEMS; ++n) {
            KivSprite* item = sprite(itemName(kFamilies[w], n));
            if (item == nullptr) continue;
            char icon[128];
            // For kind 3 and the second "little" item this gives
            // "game/03_minigame/p003/003little/002.png".
            std::snprintf(icon, sizeof icon, "game/03_minigame/p%03i/%03i%s/%03i.png", beadKind, beadKind, kFamilies[w],
                          n);
            item->loadSpriteTexture(icon, false, true);
            // The item's number travels as text; wheelTouchEnded and clickedWheelItem read it back
            // with atoi.
            item->setUserString(std::to_string(n));
            // Items 3, 5 and 6 on both wheels carry a badge; the others are finished here.
            if (n != 3 && n != 5 && n != 6) continue;
            KivSprite* badge = createBadge();
            if (badge == nullptr) continue;
            badge->setAnchorPoint(Vec2(0.5f, 0.0f));
            badge->setPosition(Vec2(item->getContentSize().width / 2, -10));
            // Cancels the item's own scale so that the badge keeps its natural size: an item at
            // 0.5 gets a badge at 2. A scale of zero is left alone, as it cannot be divided by.
            if (item->getScale() != 0) badge->setScale(1.0f / item->getScale());
            item->addChild(badge);
            refreshItemState(item, badge, false);
        }
    }
}

// The rotation at which `item` is the wheel's chosen one. Item 1 sits at the saved rotation, and
// the wheels count in opposite directions: item 3 is two steps below it on wheel 1 and two steps
// above it on wheel 2. A missing wheel counts as saved at 0.
float DiyBead::getAngle(int wheel, int item) {
    char name[32];
    std::snprintf(name, sizeof name, "wheel_%i", wheel);
    KivSprite* sprite = layout != nullptr ? layout->getSubSprite(name) : nullptr;
    const float saved = sprite != nullptr ? sprite->getSavedRotation() : 0.0f;
    const float steps = wheel == 1 ? static_cast<float>(1 - item) : static_cast<float>(item - 1);
    return saved + steps * WHEEL_STEP;
}

// The item whose angle lies nearest to the wheel's present rotation, whole turns ignored. On a tie
// the lower number stays, since a later item must be strictly closer.
int DiyBead::getTipIndex(int wheel) {
    char name[32];
    std::snprintf(name, sizeof name, "wheel_%i", wheel);
    KivSprite* sprite = layout != nullptr ? layout->getSubSprite(name) : nullptr;
    const float rotation = sprite != nullptr ? sprite->getRotation() : 0.0f;
    int best = 1;
    float bestDistance = 1000;
    for (int n = 1; n <= WHEEL_ITEMS; ++n) {
        float value = std::fabs(rotation - getAngle(wheel, n));
        float d = value;
        // Takes off full turns until the value is no longer positive and keeps the smallest
        // distance met. With a rotation of 725 and an item at 0 it tries 725, 365, 5 and -355 and
        // keeps 5; a difference of 350 ends as 10.
        while (value > 0) {
            value -= 360;
            d = std::min(d, std::fabs(value));
        }
        if (d < bestDistance) {
            best = n;
            bestDistance = d;
        }
    }
    return best;
}

// Accepts a touch on a wheel's layer and notes the finger and the wheel's centre for
// wheelWillMoveTo. The isBusy test also protects the settling turn of wheelTouchEnded: stopping
// that action here would drop its callback, and the callback is what clears isBusy.
bool DiyBead::wheelTouchAble(Node* layer, KivTouchEvent* event) {
    if (isBusy || layer == nullptr || event == nullptr || event->touch == nullptr) return false;
    layer->stopAllActions();
    lastTouchPoint = event->touch->getLocation();
    const int w = static_cast<int>(KivBase::convertToKivBase(layer)->getUserTag());
    char name[32];
    std::snprintf(name, sizeof name, "wheel_%i", w);
    rotatingWheel = layout->getSubSprite(name);
    if (rotatingWheel != nullptr) {
        // Ends a turn still running from show(), which would otherwise pull against the finger.
        rotatingWheel->stopAllActions();
        wheelCentre = rotatingWheel->getPositionWorld();
    }
    std::snprintf(name, sizeof name, "arrow_%i", w);
    if (Node* arrow = layout->getSubNode(name)) {
        // The blink switches visibility by itself, so it has to stop before the arrow is hidden or
        // it would bring the arrow back.
        arrow->stopAllActions();
        arrow->setVisible(false);
    }
    return true;
}

// Turns the wheel by the angle the finger swept round its centre since the last event. From (100,
// 0) to (0, 100), relative to the centre, d is 90. Node rotation grows clockwise while atan2 grows
// counter-clockwise, hence the minus. Crossing the 180 degree line, from 179 to -179, gives -358
// instead of 2, which is the same position on the wheel.
bool DiyBead::wheelWillMoveTo(Node*, KivTouchEvent* event) {
    if (rotatingWheel == nullptr || event == nullptr || event->touch == nullptr) return false;
    const Vec2 before = lastTouchPoint - wheelCentre;
    lastTouchPoint = event->touch->getLocation();
    const Vec2 after = lastTouchPoint - wheelCentre;
    const float d = KivUtils::radianToDegree(std::atan2(after.y, after.x) - std::atan2(before.y, before.x));
    rotatingWheel->setRotation(rotatingWheel->getRotation() - d);
    return false;
}

// Settles the wheel on one item: the item under the finger after a click, else the one nearest to
// the wheel's rotation. touchedWheelLayer is stored first because enableItemClicked reads the
// wheel number from it.
void DiyBead::wheelTouchEnded(Node* layer, KivTouchEvent* event) {
    touchedWheelLayer = layer;
    Common::sound.stop("Common:034");
    KivBase* base = KivBase::convertToKivBase(layer);
    if (base == nullptr || layout == nullptr) return;
    const int w = static_cast<int>(base->getUserTag());
    if (w != 1 && w != 2) return;

    KivSprite* target = nullptr;
    if (event != nullptr && event->touch != nullptr && event->isClick()) {
        // The search does not stop at a hit, so where items overlap the last one wins: "shape"
        // over "little", and a higher number over a lower one.
        for (int family = 1; family <= 2; ++family)
            for (int n = 1; n <= WHEEL_ITEMS; ++n) {
                KivSprite* item = layout->getSubSprite(itemName(kFamilies[family], n).c_str());
                if (item != nullptr && item->containsTouchLocation(event->touch)) target = item;
            }
    }
    // Reached after a drag, and also after a click that hit no item.
    if (target == nullptr) target = layout->getSubSprite(itemName(kFamilies[w], getTipIndex(w)).c_str());
    char name[32];
    std::snprintf(name, sizeof name, "wheel_%i", w);
    KivSprite* wheel = layout->getSubSprite(name);
    if (target == nullptr || wheel == nullptr) return;

    const float angle = getAngle(w, std::atoi(target->getUserString().c_str()));
    // Held until the turn's callback runs 0.3 seconds later, so no stroke or second turn starts in
    // between. The item is held weakly over that time and its click is skipped if it has gone.
    isBusy = true;
    WeakPtr<Node> chosen(target);
    wheel->runAction(Sequence::create(RotateTo::create(0.3f, angle), CallFunc::create([this, chosen]() {
                                          Common::sound.play("Common:034");
                                          if (Node* item = chosen.get()) itemClicked(item, nullptr);
                                          isBusy = false;
                                      })));
}

// Applies a picked item to the wheel touched last. Sprites with a picture from PEN_FOLDER are left
// out: a pen's user string is a number too and would be taken for a wheel item's.
void DiyBead::enableItemClicked(Node* item, KivTouchEvent*) {
    auto* sprite = dynamic_cast<KivSprite*>(item);
    if (sprite == nullptr || KivUtils::startWith(sprite->getSpriteFileName().c_str(), PEN_FOLDER)) return;
    KivBase* layer = KivBase::convertToKivBase(touchedWheelLayer);
    if (layer != nullptr) clickedWheelItem(static_cast<int>(layer->getUserTag()), sprite);
}

void DiyBead::clickedWheelItem(int wheel, KivSprite* item) {
    if (item == nullptr) return;
    const int n = std::atoi(item->getUserString().c_str());
    if (wheel == 1) resetLittleDraw(n, true);
    else if (wheel == 2) resetShapeDraw(n, true);
}

// Each frame, matches the designer's visibility to its dialog's and keeps the wheel items upright,
// since drags and running actions can both turn the wheels.
void DiyBead::update(float) {
    // Shown only while its dialog is: a closed designer is no scene on screen.
    const bool open = dialog != nullptr && dialog->isVisible();
    if (isVisible() != open) setVisible(open);
    if (layout == nullptr) return;
    for (int family = 1; family <= 2; ++family)
        for (int n = 1; n <= WHEEL_ITEMS; ++n) {
            Node* item = layout->getSubNode(itemName(kFamilies[family], n).c_str());
            // Taking the world rotation off the item's own leaves just the opposite of its
            // parents' turn. On a wheel at 60 an item at -20 stands at 40 in the world; it becomes
            // -60, which shows as 0.
            if (item != nullptr) item->setRotation(item->getRotation() - KivUtils::getNodeToWorldRotation(item));
        }
}

// ---------------------------------------------------------------- shape and decoration

HuxDrawLayer* DiyBead::rebuildDrawLayer(HuxDrawLayer* old, KivSprite* templ, const std::string& part,
                                        const std::string& maskFile, int z) {
    // Builds a fresh draw layer for the sprite's new picture and moves the colouring of the old
    // one into it. If no layer can be made the old one is returned and stays in use, so the caller
    // can assign the result without a test.
    HuxDrawLayer* layer = HuxDrawLayer::create(templ);
    if (layer == nullptr) {
        logMissing("DiyBead::rebuildDrawLayer", part);
        return old;
    }
    HuxUtils::reorderNodeToOtherParent(layer, templ, z);
    if (KivSprite* mask = KivSprite::create(maskFile, true)) {
        // Half its own size puts the mask's lower left corner at the layer's origin: a 200 by 100
        // mask goes to (100, 50).
        mask->setPosition(Vec2(mask->getContentSize().width / 2, mask->getContentSize().height / 2));
        layer->addRender(part, nullptr, mask, false);
    } else {
        logMissing("DiyBead::rebuildDrawLayer", maskFile);
        // Without its mask picture the part is still added, so strokes keep a render to paint
        // into.
        layer->addRender(part, nullptr, nullptr, false);
    }
    if (old != nullptr) {
        if (RenderTexture* render = old->getCateRender(part)) {
            // Pictures can differ in size, so the old colouring is centred on the new layer. This
            // has to happen before the old layer, which holds that render, is removed below.
            const Size size = layer->getContentSize();
            render->setPosition(Vec2(size.width / 2, size.height / 2));
            layer->replaceRenderContent(part, render);
            // The copy is the part's saved colouring: later strokes paint over it
            // and the clean tool wipes only where it goes.
            layer->copyCateRenderToTmp(part);
        }
        // The current layer may be the one about to go; the pointer moves on first so that the
        // next stroke does not use a removed layer.
        if (old == currentDrawLayer) currentDrawLayer = layer;
        old->removeFromParent();
    }
    return layer;
}

// The particle is a child of the designer while `at` lives deeper in the layout, so the position
// goes through world space. With a null `at` the particle stays where it was created.
void DiyBead::playChangeEffect(Node* at) {
    if (ParticleSystem* particle = HuxUtils::playParticle("magic.plist", this, EFFECT_Z)) {
        if (at != nullptr) {
            const Vec2 world = at->getParent() != nullptr ? at->getParent()->convertToWorldSpace(at->getPosition())
                                                          : at->getPosition();
            particle->setPosition(convertToNodeSpace(world));
        }
    }
}

// Changes the bead's body; choosing the present shape again does nothing. Shape 2 uses "002_s.png"
// for the body and "002.png" for the front, and the body picture doubles as the mask for the
// colouring.
void DiyBead::resetShapeDraw(int shape, bool withEffect) {
    if (shape == shapeIndex || shapeSprite == nullptr) return;
    char body[128];
    std::snprintf(body, sizeof body, "game/03_minigame/%s/%03i_s.png", shapeFolder(), shape);
    const std::string front = KivUtils::replace(body, "_s.png", ".png");
    if (shapeFrontSprite != nullptr) shapeFrontSprite->loadSpriteTexture(front, false, true);
    // Loaded before the rebuild, because the new draw layer is created from this sprite.
    shapeSprite->loadSpriteTexture(body, false, true);
    shapeDrawLayer = rebuildDrawLayer(shapeDrawLayer, shapeSprite, "shape", body, -1);
    shapeIndex = shape;
    if (!withEffect) return;
    playChangeEffect(shapeSprite);
    Common::sound.play("Common:014");
    Common::sound.play("Common:037");
}

// Changes the decoration. The file names work the other way round from the shape's: the plain
// picture goes on the sprite and the "_s" one is just the mask.
void DiyBead::resetLittleDraw(int little, bool withEffect) {
    if (little == littleIndex || littleSprite == nullptr) return;
    littleIndex = little;
    char picture[128];
    std::snprintf(picture, sizeof picture, "game/03_minigame/%s/%03i.png", littleFolder(), little);
    littleSprite->loadSpriteTexture(picture, false, true);
    // Decorations differ in size, so the new one is centred on the shape's position again. The
    // offset makes up for an anchor that is not in the middle: with anchor x at 0, width 100 and
    // scale 1 it is -50, which leaves the picture's middle on the shape's position.
    if (shapeSprite != nullptr && shapeSprite->getParent() != nullptr && littleSprite->getParent() != nullptr) {
        const Vec2 world = shapeSprite->getParent()->convertToWorldSpace(shapeSprite->getPosition());
        const Vec2 centre = littleSprite->getParent()->convertToNodeSpace(world);
        const Vec2 anchor = littleSprite->getAnchorPoint();
        const Size size = littleSprite->getContentSize();
        const Vec2 offset((anchor.x - 0.5f) * size.width * littleSprite->getScaleX(),
                          (anchor.y - 0.5f) * size.height * littleSprite->getScaleY());
        littleSprite->setPosition(centre + offset);
    }
    const std::string mask = KivUtils::replace(picture, ".png", "_s.png");
    littleDrawLayer = rebuildDrawLayer(littleDrawLayer, littleSprite, "little", mask, -2);
    if (!withEffect) return;
    playChangeEffect(littleSprite);
    Common::sound.play("Common:014");
    Common::sound.play("Common:037");
}

// ---------------------------------------------------------------- pens, clean and painting

std::string DiyBead::brushOf(KivSprite* pen) const {
    // The pen's number picks the brush picture; without a pen, brush 1 is used.
    char brush[128];
    std::snprintf(brush, sizeof brush, BRUSH_FILE, pen != nullptr ? std::atoi(pen->getUserString().c_str()) : 1);
    return brush;
}

// Gives both layers the same mode; a null brush means erasing. Each stroke start calls this first,
// which also supplies brush and mode to a layer rebuilt since the last stroke, and draw() reads
// the mode to tell pen from clean tool.
void DiyBead::setPen(const char* brushFile) {
    for (HuxDrawLayer* layer : {shapeDrawLayer, littleDrawLayer}) {
        if (layer == nullptr) continue;
        if (brushFile != nullptr) {
            layer->changeMode(HuxDrawLayer::DRAW_MODE_PAINT, 1.0f);
            layer->setPen(brushFile, 1.0f, 30);
        } else {
            layer->changeMode(HuxDrawLayer::DRAW_MODE_ERASE, 1.0f);
        }
    }
}

// Makes each pen selectable by touch and usable by dragging it out of its place. Pen 1 is in hand
// from the start, and pens 4 and 6 carry a badge.
void DiyBead::initPenTouchEvent() {
    for (int p = 1; p <= PENS; ++p) {
        char name[32];
        std::snprintf(name, sizeof name, "pen%03i", p);
        KivSprite* pen = sprite(name);
        if (pen == nullptr) continue;
        pen->setClickAble(true);
        pen->noClickMoveEffect();
        pen->setUserString(std::to_string(p));
        pen->setMoveAble(true);
        pen->setUserTag(0);
        saveProperties(pen);
        if (p == 1) {
            currentPen = pen;
            setPen(brushOf(pen).c_str());
        }
        if (p == 4 || p == 6) {
            if (KivSprite* badge = createBadge()) {
                const Size size = pen->getContentSize();
                badge->setPosition(Vec2(size.width / 2, size.height - (p == 4 ? 50 : 54)));
                pen->addChild(badge);
                refreshItemState(pen, badge, false);
            }
        }
        pen->setOnTouchAble([this](Node* n, KivTouchEvent* e) {
            if (isBusy) return false;
            auto* touched = dynamic_cast<KivSprite*>(n);
            if (touched == nullptr) return false;
            // A pen with a tag other than 0 cannot be taken: its touch is cancelled and handed to
            // itemClicked, and the current pen stays as it was.
            if (static_cast<int>(touched->getUserTag()) != 0) {
                if (e != nullptr && e->touch != nullptr) touched->cancelThisTouch(e->touch);
                itemClicked(touched, nullptr);
                return false;
            }
            currentPen = touched;
            // A stroke begun by pulling a pen out colours the shape; the decoration is reached by
            // touching it in the drawing area.
            currentDrawLayer = shapeDrawLayer;
            setPen(brushOf(touched).c_str());
            return true;
        });
        // No stroke exists until the drag counts as pulled up and out. draw(1) then raises isBusy,
        // and the same flag sends the following moves to draw(2) and the release to draw(3).
        pen->setOnWillMoveTo([this](Node*, KivTouchEvent* e) {
            if (isBusy) draw(2, e);
            else if (e != nullptr && e->isDragOutUp(30, 50, 10)) draw(1, e);
            return false;
        });
        pen->setOnTouchEnded([this](Node*, KivTouchEvent* e) {
            if (isBusy) {
                draw(3, e);
                return;
            }
            Common::sound.play("Common:006");
            if (currentPen == nullptr) return;
            const Vec2 saved = currentPen->getSavedPosition();
            // The pen was just tapped: it hops up 20 and back in 0.2 seconds. Both targets come
            // from the saved position, so quick repeated taps do not make it drift.
            currentPen->runAction(Sequence::create(MoveTo::create(0.1f, saved + Vec2(0, 20)), MoveTo::create(0.1f, saved)));
        });
    }
}

// Lets the player colour by touching the bead itself. The layer accepts touches on the shape and,
// like the wheel layers, does not move with them.
void DiyBead::initDrawTouchEvent() {
    auto* area = dynamic_cast<KivLayer*>(node("diy_layer"));
    if (area == nullptr) return;
    area->setMoveAble(true);
    area->noClickMoveEffect();
    const Size size = area->getContentSize();
    area->setCustomizeTouchRect(Rect(0, 0, size.width, size.height), true);
    area->setOnTouchAble([this](Node*, KivTouchEvent* e) {
        if (isBusy || e == nullptr || e->touch == nullptr || shapeSprite == nullptr) return false;
        if (!shapeSprite->containsTouchLocation(e->touch)) return false;
        const Vec2 world = e->touch->getLocation();
        // The decoration takes the stroke when the finger starts inside it, otherwise the shape
        // does. The choice holds for the whole stroke.
        currentDrawLayer = littleDrawLayer != nullptr && insideContent(littleDrawLayer, world) ? littleDrawLayer
                                                                                             : shapeDrawLayer;
        if (currentDrawLayer == nullptr) return false;
        // Also brings both layers back to painting if the clean tool was used last.
        setPen(brushOf(currentPen).c_str());
        draw(1, e);
        return true;
    });
    area->setOnWillMoveTo([this](Node*, KivTouchEvent* e) {
        draw(2, e);
        return false;
    });
    area->setOnTouchEnded([this](Node*, KivTouchEvent* e) { draw(3, e); });
}

// The clean tool starts its stroke on touch, with no pulling out as for pens.
void DiyBead::initClean() {
    cleanSprite = sprite("clean");
    if (cleanSprite == nullptr) return;
    cleanSprite->setMoveAble(true);
    cleanSprite->noClickMoveEffect();
    saveProperties(cleanSprite);
    cleanSprite->setOnTouchAble([this](Node*, KivTouchEvent* e) {
        if (isBusy) return false;
        // Must precede draw(1), which finds the tool from the layer's mode and would otherwise
        // lift the pen.
        setPen(nullptr);
        draw(1, e);
        return true;
    });
    cleanSprite->setOnWillMoveTo([this](Node*, KivTouchEvent* e) {
        draw(2, e);
        return false;
    });
    cleanSprite->setOnTouchEnded([this](Node*, KivTouchEvent* e) { draw(3, e); });
}

// The flying copy that strokeBegan stored on the tool; null between strokes or when cloning
// failed.
Node* DiyBead::copyOf(KivSprite* tool) const {
    return tool != nullptr ? dynamic_cast<Node*>(tool->getUserRef()) : nullptr;
}

void DiyBead::moveCopyBy(Node* copy, const Vec2& worldStep) {
    SceneHelpers::moveByWorldStep(copy, worldStep);
}

// Sends a stroke's phase to its handler: 1 began, 2 moved, 3 ended. The tool follows from the
// current layer's mode, which setPen keeps alike on both layers.
void DiyBead::draw(int phase, KivTouchEvent* event) {
    if (currentDrawLayer == nullptr || event == nullptr || event->touch == nullptr) return;
    const bool pen = currentDrawLayer->getDrawMode() == HuxDrawLayer::DRAW_MODE_PAINT;
    const bool clean = currentDrawLayer->getDrawMode() == HuxDrawLayer::DRAW_MODE_ERASE;
    KivSprite* tool = pen ? currentPen : cleanSprite;
    if ((!pen && !clean) || tool == nullptr) return;
    switch (phase) {
        case 1: strokeBegan(tool, pen, event); break;
        case 2: strokeMoved(tool, pen, event); break;
        case 3: strokeEnded(tool, pen, event); break;
        default: break;
    }
}

// Hides the tool and lets a copy of it follow the finger, while the draw layers receive the touch.
// The copy's starting place is saved, and strokeEnded flies it back there.
void DiyBead::strokeBegan(KivSprite* tool, bool pen, KivTouchEvent* event) {
    const Vec2 touch = event->touch->getLocation();
    isBusy = true;
    KivBase* copyBase = tool->cloneToNode(this, 1, false, false);
    Node* copy = copyBase != nullptr ? copyBase->nodeInstance() : nullptr;
    if (copy != nullptr) {
        tool->setUserRef(copy);
        copyBase->saveCurrentProperties();
    }
    if (pen) {
        const Size size = tool->getContentSize();
        // The pen's tip, 10 below its top edge, as a world offset from its centre, so that paint
        // lands at the tip and not under the finger. For an upright, unscaled pen 200 high it is
        // (0, 90); going through world space takes in scale and rotation.
        const Vec2 tipWorld = tool->convertToWorldSpace(Vec2(size.width / 2, size.height - 10));
        const Vec2 centreWorld = tool->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
        const Vec2 tip = tipWorld - centreWorld;
        if (copy != nullptr)
            copy->runAction(Spawn::create(MoveTo::create(0.15f, convertToNodeSpace(touch)),
                                          RotateTo::create(0.15f, -15.0f)));
        currentDrawLayer->drawTouchAble(event, currentDrawLayer == shapeDrawLayer ? "shape" : "little", tip);
        tool->setVisible(false);
        Common::sound.play("Common:035");
    } else {
        Common::sound.play("Common:092");
        // Cleaning works on both layers at once, whichever is current.
        if (shapeDrawLayer != nullptr) shapeDrawLayer->drawTouchAble(event, "shape", Vec2::ZERO);
        if (littleDrawLayer != nullptr) littleDrawLayer->drawTouchAble(event, "little", Vec2::ZERO);
        if (copy != nullptr) copy->runAction(MoveTo::create(0.15f, convertToNodeSpace(touch)));
        tool->setVisible(false);
    }
}

void DiyBead::strokeMoved(KivSprite* tool, bool pen, KivTouchEvent* event) {
    Node* copy = copyOf(tool);
    if (pen) {
        currentDrawLayer->drawTouchMove(event);
        moveCopyBy(copy, event->worldStep);
        if (copy != nullptr) {
            const Size size = copy->getContentSize();
            // The painting sound is started just while the copy's upper end, 25 below its top
            // edge, is over the shape.
            if (insideContent(shapeSprite, copy->convertToWorldSpace(Vec2(size.width / 2, size.height - 25))))
                playUnlessPlaying("Common:036");
        }
    } else {
        if (shapeDrawLayer != nullptr) shapeDrawLayer->drawTouchMove(event);
        if (littleDrawLayer != nullptr) littleDrawLayer->drawTouchMove(event);
        moveCopyBy(copy, event->worldStep);
        if (copy != nullptr && copy->getParent() != nullptr &&
            insideContent(shapeSprite, copy->getParent()->convertToWorldSpace(copy->getPosition())))
            playUnlessPlaying("Common:096");
    }
}

// Finishes the stroke and sends the copy home. isBusy stays raised during the 0.5 second flight,
// so the next stroke cannot start while this tool is still hidden.
void DiyBead::strokeEnded(KivSprite* tool, bool pen, KivTouchEvent* event) {
    Node* copy = copyOf(tool);
    // The flight outlasts this call and the designer or the tool may be gone when it lands, so the
    // callback checks each on its own.
    WeakPtr<DiyBead> self(this);
    WeakPtr<KivSprite> owner(tool);
    auto back = [self, owner]() {
        KivSprite* t = owner.get();
        if (t != nullptr) {
            if (Node* c = dynamic_cast<Node*>(t->getUserRef())) c->removeFromParent();
            t->setVisible(true);
            t->setUserRef(nullptr);
        }
        if (DiyBead* designer = self.get()) designer->isBusy = false;
    };
    if (pen) {
        Common::sound.stop("Common:036");
        currentDrawLayer->drawTouchEnd(event);
    } else {
        Common::sound.stop("Common:096");
        HuxActionHelper::restoreNodeToSavedProperty(tool, 0.5f, nullptr);
        if (shapeDrawLayer != nullptr) shapeDrawLayer->drawTouchEnd(event);
        if (littleDrawLayer != nullptr) littleDrawLayer->drawTouchEnd(event);
    }
    if (copy != nullptr) HuxActionHelper::restoreNodeToSavedProperty(copy, 0.5f, back);
    else back();
}

// ---------------------------------------------------------------- show, close and save

void DiyBead::show() {
    // Opens the dialog, with the voice hint a second later. The first opening also demonstrates
    // the wheels; later ones just hide the arrows.
    if (dialog == nullptr) return;
    setVisible(true);
    Common::sound.stop("Common:016");
    Common::sound.play("Common:popup");
    dialog->show(TovModalDialogAnimationTypeEaseBack);
    HuxUtils::delayExecuteWithNode(this, 1.0f, CallFunc::create([]() { HuxUtils::playVoice("Common:039", 0, 0); }));
    for (int w = 1; w <= 2; ++w) {
        char name[32];
        std::snprintf(name, sizeof name, "arrow_%i", w);
        Node* arrow = node(name);
        if (arrow != nullptr) {
            arrow->stopAllActions();
            arrow->setVisible(false);
        }
        if (!isFirstShow) continue;
        std::snprintf(name, sizeof name, "wheel_%i", w);
        if (Node* wheel = node(name)) {
            wheel->stopAllActions();
            // Timed with the arrows: the full turn begins after 1 second and ends at 3, and the
            // blinking starts at 3.3. It then repeats six blinks in 3 seconds and a pause of 5
            // until the wheel is touched or the dialog is shown again.
            wheel->runAction(Sequence::create(DelayTime::create(1.0f), RotateBy::create(2.0f, 360.0f)));
        }
        if (arrow != nullptr) {
            WeakPtr<Node> blinking(arrow);
            HuxUtils::delayExecuteWithNode(arrow, 3.3f, CallFunc::create([blinking]() {
                                               if (Node* a = blinking.get())
                                                   a->runAction(RepeatForever::create(Sequence::create(
                                                       Blink::create(3.0f, 6), DelayTime::create(5.0f))));
                                           }));
        }
    }
    isFirstShow = false;
}

void DiyBead::tellClosed() {
    if (delegate != nullptr) delegate->diyBeadClose(this);
}

// Closes without saving. The flag covers just the dialog's own close call, so later closes from
// outside are reported again.
void DiyBead::close() {
    if (dialog == nullptr) return;
    _closingOwn = true;
    dialog->close(-1);
    _closingOwn = false;
    tellClosed();
}

// Draws the bead into a small texture, writes it to a new file, records it, then closes. Nothing
// happens at all, not even the close, when one of the three sprites is missing.
void DiyBead::saveClose() {
    if (shapeSprite == nullptr || littleSprite == nullptr || shapeFrontSprite == nullptr) return;
    shapeSprite->saveCurrentProperties();
    diyFile = DataManager::getDiyFile(beadKind);

    const float s = beadKind == 3 ? 0.45f : 0.3f;
    const Size content = shapeSprite->getContentSize();
    // The extra 2 leaves a margin of 1 on each side. A 200 by 200 body gives 92 by 92 for kind 3
    // and 62 by 62 for the other kinds.
    const Size size(content.width * s + 2, content.height * s + 2);
    RenderTexture* render = RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height),
                                                  Texture2D::PixelFormat::RGBA8888, 0);
    bool written = false;
    if (render == nullptr) {
        logMissing("DiyBead::saveClose", diyFile);
    } else {
        if (render->getTexture() != nullptr) render->getTexture()->setAntiAliasTexParameters();
        render->beginWithClear(0, 0, 0, 0);
        // Drawn from back to front: body, decoration, front. Each sprite is borrowed for this,
        // centred in the texture at the small scale; the cut to whole numbers matches the size the
        // texture was made with.
        for (KivSprite* part : {shapeSprite, littleSprite, shapeFrontSprite}) {
            part->saveCurrentProperties();
            part->setPosition(Vec2(static_cast<int>(size.width) / 2.0f, static_cast<int>(size.height) / 2.0f));
            part->setScale(s);
            static_cast<Node*>(part)->visit();
        }
        render->end();
        // visit() just queues draw commands; they are run here so that the texture holds the bead
        // before it is saved.
        if (Renderer* renderer = Director::getInstance()->getRenderer()) renderer->render();
        for (KivSprite* part : {shapeSprite, littleSprite, shapeFrontSprite}) {
            // Position and scale are all that was changed, so these two are put back for the next
            // time the designer opens.
            part->setPosition(part->getSavedPosition());
            part->setScale(part->getSavedScaleX(), part->getSavedScaleY());
        }
        written = render->saveToFile(diyFile, RenderTexture::Format::PNG, true);
        if (!written) logMissing("DiyBead::saveClose not written", diyFile);
    }
    // A picture not written is not recorded: the list never points at a file that is not whole.
    if (written) {
        DiyInfo info{diyFile, shapeIndex};
        DataManager::saveDiy(info, beadKind);
    }

    Common::sound.play("Common:close");
    if (dialog != nullptr) {
        _closingOwn = true;
        dialog->close(-1);
        _closingOwn = false;
    }
    tellClosed();
    WeakPtr<DiyBead> self(this);
    // The save message follows the close message by 0.7 seconds, so the delegate gets diyBeadClose
    // before diyBeadSave. Designer and delegate are looked at again when the delay is over, as
    // either may be gone by then.
    HuxUtils::delayExecuteWithNode(this, 0.7f, CallFunc::create([self]() {
                                       DiyBead* designer = self.get();
                                       if (designer != nullptr && designer->delegate != nullptr)
                                           designer->delegate->diyBeadSave(designer);
                                   }));
}
