/*
 * Runs a meal at a long table: guests are clicked or dragged from a bar onto seats, get a plate,
 * and are fed by dropping the plate near their mouth. init builds the room, bar, seats and plates;
 * once the transition ends, a timed sequence leads to entryStep, which opens the controls and
 * seats the heroine. Clicks and drags in the bar both end in setNpcIsSit, which with its helper
 * steps changes who sits where. The user data of a seat sprite records its guest and the user tag
 * of a plate names its seat, which is how foodTouchEnded gets from a plate to a guest.
 */
#include "activities/CommonEat.h"

#include <cmath>
#include <cstdio>

#include "app/Common.h"
#include "app/PLoader.h"
#include "config/tables/ScrollItemsConfig.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/TextureCache.h"
#include "engine/skeleton/Animation.h"
#include "framework/bridge/KivUtils.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/graphics/KivSkeletonDataCache.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivLayerJsonPreload.h"
#include "framework/nodes/KivSprite.h"
#include "framework/nodes/KivTouchEvent.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxScrollLayer.h"
#include "toolkit/HuxTipHelper.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/SceneHelpers.h"
#include "toolkit/SceneLog.h"
#include "toolkit/StarProgressBar.h"
#include "widgets/Model.h"
#include "widgets/ScrollLayer.h"

using engine::Node;
using engine::Vec2;
using SceneHelpers::numbered;

namespace {

const char* const kTag = "CommonEat";
const SceneLog logMissing(kTag);

// Hands over the scene's factory and its preload function under this game number while the statics
// are constructed.
PLoader s_loader(GAME_COMMON_EAT, &CommonEat::createSceneNode, &CommonEat::asyncLoadSceneResource);

// The voices of a guest: click, while eating, after eating.
struct GuestSounds {
    const char* click;
    const char* eating;
    const char* eaten;
};

// Tested in this order; null when the guest has none.
const GuestSounds* soundsOf(Model* model) {
    static const GuestSounds kAnimal{"Common:065", "Common:028", "Common:051"};
    static const GuestSounds kHeroine{"Common:076", "Common:047", "Common:052"};
    static const GuestSounds kOmbri{"Common:078", "Common:048", "Common:055"};
    static const GuestSounds kFemaleGuest{"Common:077", "Common:049", "Common:053"};
    static const GuestSounds kMaleGuest{"Common:079", "Common:050", "Common:054"};
    static const GuestSounds kTorvi{"Common:080", "Common:046", "Common:056"};
    if (!model) return nullptr;
    const std::string& key = model->modelKey;
    // Being an animal outranks the key: an animal whose key starts with "fguest" still gets the
    // animal voices. The result points to a function static, so the caller has nothing to free.
    if (model->isAnimal()) return &kAnimal;
    if (key == "quenna") return &kHeroine;
    if (key == "ombri") return &kOmbri;
    if (KivUtils::startWith(key, "fguest")) return &kFemaleGuest;
    if (KivUtils::startWith(key, "mguest")) return &kMaleGuest;
    if (key == "torvi") return &kTorvi;
    return nullptr;
}

// With a null `position` the particle stays where playParticle put it; foodTouchEnded passes a
// point given in the space of `parent`.
void playRelativeParticle(const char* name, Node* parent, int z, const Vec2* position) {
    engine::ParticleSystem* particle = HuxUtils::playParticle(name, parent, z);
    if (!particle) return;
    particle->setPositionType(engine::ParticleSystem::PositionType::RELATIVE);
    if (position) particle->setPosition(*position);
}

}  // namespace

int CommonEat::s_iFromGame = GAME_P011;
int CommonEat::s_iStarNum = 1;
int CommonEat::s_iExtraValue = 1;
bool CommonEat::s_bIsFirstEnter = true;

// These statics outlive a scene and have to be set before it is created: init reads the star
// count, and addFoodToSit picks the dish by the sending game.
void CommonEat::setFromScene(GameNumber from, int stars, int value) {
    s_iFromGame = from;
    s_iStarNum = stars;
    s_iExtraValue = value;
}

std::string CommonEat::dishFileOf(int fromGame) {
    if (fromGame == GAME_P011) return "pancake.png";
    if (fromGame == GAME_P012) return "dumpling.png";
    return "";
}

Node* CommonEat::createSceneNode(void* userData) {
    auto* scene = new CommonEat();
    scene->userData = userData;
    scene->autorelease();
    scene->init();
    return scene;
}

void CommonEat::asyncLoadSceneResource() {
    KivLayerJsonPreload::getInstance()->asyncPreload(LAYOUT_FILE, nullptr, nullptr);
    KivSkeletonDataCache::getInstance()->addSkeletonDataAsync(HEROINE_SKELETON_JSON, HEROINE_SKELETON_ATLAS, nullptr,
                                                              nullptr);
    KivLayerJsonPreload::getInstance()->asyncPreload(STAR_DIALOG_LAYOUT, nullptr, nullptr);
}

CommonEat::~CommonEat() {
    // Matches the retain calls in initSits. This class does not retain the models in guestModels,
    // so that map is just cleared.
    for (KivSprite* seat : seats) seat->release();
    for (KivSprite* plate : dishes) plate->release();
    seats.clear();
    dishes.clear();
    guestModels.clear();
}

KivSprite* CommonEat::tableSprite() const { return sceneJson ? sceneJson->getSubSprite("table003") : nullptr; }

KivSprite* CommonEat::seatOf(int seat) const {
    if (seat < 1 || seat > static_cast<int>(seats.size())) return nullptr;
    return seats[seat - 1];
}

Model* CommonEat::guestOn(int seat) const {
    KivSprite* sprite = seatOf(seat);
    // The cast holds because setNpcIsSit stores a Model in the seat's user data, and null marks a
    // free seat. A number outside the table, such as the -1 of findSitIdx, also yields null.
    return sprite ? static_cast<Model*>(sprite->getUserData()) : nullptr;
}

bool CommonEat::init() {
    if (!PBase::init()) return false;
    initSceneJson(LAYOUT_FILE);
    // The steps below use sceneJson without a check, so a missing layout has to end init here.
    if (!sceneJson) return false;
    initQuenna();
    initBgScroll();
    initRoleScroll();
    initSits();
    if (starProgressBar) starProgressBar->lightToStar(s_iStarNum, false, false);
    return true;
}

void CommonEat::initQuenna() {
    Node* placeholder = sceneJson->getSubNode("quenna");
    if (!placeholder) logMissing("CommonEat::initQuenna", "quenna");
    heroineModel = Model::create(placeholder, "quenna", true, false);
    if (!heroineModel) {
        logMissing("CommonEat::initQuenna", "model quenna");
        return;
    }
    heroineModel->setAutoAnimationFromConfig();
    heroineModel->setClickAnimationFromConfig();
    heroineModel->setAutoAnimationEnable(true, 5.0f, 13);
    heroineModel->setClickAnimationEnable(true, 0);
    heroineModel->clickParticleFile = "love.plist";
    heroineModel->setVisible(false);
    // With this entry guestModelOn finds the configured model when entryStep seats the heroine,
    // and does not create a second one. Until then she stays hidden.
    guestModels["quenna"] = heroineModel;
}

void CommonEat::initBgScroll() {
    roomScroller = HuxScrollLayer::create(visibleSize, std::vector<Node*>{sceneJson}, false, -30);
    if (!roomScroller) {
        logMissing("CommonEat::initBgScroll", "scroller");
        return;
    }
    if (Node* row = roomScroller->getRowLayer()) row->setLocalZOrder(100);
    roomScroller->setPosition(Vec2(winSize.width * 0.5f, winSize.height * 0.5f));
    addChild(roomScroller, 1);
    // Scrolling by hand is off until entryStep, so that a touch does not disturb the opening
    // camera move. On the first visit the room starts at its minimum x, and
    // onEnterTransitionDidFinish later moves it to the maximum.
    roomScroller->touchEnabled = false;
    if (s_bIsFirstEnter && roomScroller->getRowLayer())
        roomScroller->getRowLayer()->setPositionX(roomScroller->getMinX());
}

void CommonEat::initRoleScroll() {
    guestBar = ScrollLayer::create(DirectionRight, GUEST_CATEGORY, this);
    if (!guestBar) {
        logMissing("CommonEat::initRoleScroll", GUEST_CATEGORY);
        return;
    }
    ScrollLayer* bar = guestBar;
    // A seated guest's item stays in the bar: only a free guest can be dragged out.
    guestBar->itemTouchAbleCallback = [bar](Node* icon, KivTouchEvent* event) {
        const bool able = bar->isItemTouchAble(icon, event);
        KivBase* base = KivBase::convertToKivBase(icon);
        // dragOutAble belongs to the whole bar and not to one icon, so it is set anew for the icon
        // being touched.
        bar->dragOutAble = base && !base->isSelected();
        return able;
    };
    guestBar->itemClickedCallback = [this](Node* icon, KivTouchEvent*) {
        auto* sprite = dynamic_cast<KivSprite*>(icon);
        if (!sprite) return;
        // The selected flag is the request: true asks for a seat, false for the guest to stand up.
        // A full table refuses just the first case; standing up works with freeSeat at -1, because
        // setNpcIsSit handles it before it looks at the seat number.
        const bool selected = sprite->isSelected();
        const int freeSeat = findSitIdx(nullptr);
        const int index = static_cast<int>(sprite->getUserTag());
        if (freeSeat < 0 && selected) {
            showCrowdDialog();
            guestBar->setItemIsSelected(GUEST_CATEGORY, index, false, nullptr);
            return;
        }
        setNpcIsSit(guestBar->getItemConfig(sprite).modelKey, selected, freeSeat, index);
    };
    guestBar->createDragoutNodeCallback = [this](Node* icon, KivTouchEvent*) -> Node* {
        auto* sprite = dynamic_cast<KivSprite*>(icon);
        if (!sprite) return nullptr;
        // A guest who was seated before is dragged out as the same model. With no entry the
        // callback returns null, and dragoutNodeEndedCallback below records the model that the bar
        // then reports for the icon.
        auto found = guestModels.find(guestBar->getItemConfig(sprite).modelKey);
        return found != guestModels.end() ? found->second : nullptr;
    };
    guestBar->dragoutNodeEndedCallback = [this](Node* icon, KivTouchEvent*) {
        auto* sprite = dynamic_cast<KivSprite*>(icon);
        auto* model = dynamic_cast<Model*>(guestBar->getDragoutNode(icon));
        if (sprite && model) {
            const int index = static_cast<int>(sprite->getUserTag());
            guestModels[model->modelKey] = model;
            // The seat is searched while the model is still at its drop point; after that
            // setNpcIsSit moves it under the seat.
            const int seat = findSitIdx(model);
            const bool seated = setNpcIsSit(guestBar->getItemConfig(sprite).modelKey, true, seat, index);
            // Cleared before resumeScroll runs on the icon, so that the model can no longer be
            // reached through the icon's user data: either a seat has it now or the scene takes it
            // below.
            icon->setUserData(nullptr);
            // A refused guest, for instance one dropped with no seat in range, is parked hidden
            // under the scene. It keeps a parent that way, and the pointer in guestModels stays
            // usable for the next attempt.
            if (!seated) {
                guestBar->setItemIsSelected(guestBar->currentCategory, index, false, nullptr);
                HuxUtils::reorderNodeToOtherParent(model, this, -1);
                model->setVisible(false);
            }
        }
        guestBar->resumeScroll(icon);
    };
}

void CommonEat::initSits() {
    KivSprite* table = tableSprite();
    if (!table) logMissing("CommonEat::initSits", "table003");
    for (int i = 1; i <= SEAT_COUNT; ++i) {
        const std::string name = numbered("c%03i", i);
        KivSprite* seat = sceneJson->getSubSprite(name.c_str());
        if (!seat) {
            // A seat the layout lacks stands as an empty sprite, so the numbering holds.
            logMissing("CommonEat::initSits", name);
            seat = KivSprite::create();
            seat->setVisible(false);
        }
        seat->setUserTag(static_cast<float>(i));
        seat->setUserData(nullptr);
        seat->retain();
        seats.push_back(seat);
    }
    // addFoodToSit looks its seat up in `seats`, so the plates follow once that list is filled. A
    // plate that cannot be made is replaced by an invisible sprite, because standUp and
    // serveEmptyPlate index `dishes` by seat number and need one entry per seat.
    for (int i = 1; i <= SEAT_COUNT; ++i) {
        KivSprite* plate = addFoodToSit(i);
        if (!plate) {
            plate = KivSprite::create();
            plate->setVisible(false);
        }
        plate->retain();
        dishes.push_back(plate);
    }
}

KivSprite* CommonEat::addFoodToSit(int seat) {
    KivSprite* plate = KivSprite::create(EMPTY_PLATE, true);
    if (!plate) {
        logMissing("CommonEat::addFoodToSit", EMPTY_PLATE);
        return nullptr;
    }
    const std::string dish = dishFileOf(s_iFromGame);
    // Without a dish name, or without the cooked picture in the writable path, the sprite keeps
    // the empty plate picture. For a meal sent by GAME_P011 the file looked for is pancake.png.
    if (!dish.empty()) {
        const std::string path = engine::FileUtils::getInstance()->getWritablePath() + dish;
        if (engine::FileUtils::getInstance()->isFileExist(path)) {
            // A dish cooked since the last visit lies under the same name.
            engine::Director::getInstance()->getTextureCache()->removeTextureForKey(path);
            plate->loadSpriteTexture(path, false, true);
            plate->setScale(0.5f);
        } else {
            engine::Log::print(engine::LOG_WARN, kTag, "%s: %s", "CommonEat::addFoodToSit", path.c_str());
        }
    }
    KivSprite* table = tableSprite();
    KivSprite* seatSprite = seatOf(seat);
    if (table) {
        float x = 0.0f;
        if (seatSprite && seatSprite->getParent()) {
            const engine::Size size = seatSprite->getContentSize();
            // Seat and table have different coordinate spaces, so the seat's centre travels
            // through world space, and just its x is kept. The height comes from the table: one
            // 200 high puts the plate at y 155.
            x = table->convertToNodeSpace(seatSprite->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.5f))).x;
        }
        plate->setPosition(Vec2(x, table->getContentSize().height * 0.5f + 55.0f));
        table->addChild(plate, PLATE_Z);
    }
    plate->setMoveAble(true);
    plate->noClickMoveEffect();
    plate->setUserTag(static_cast<float>(seat));
    // Saved after position and scale are set, because this is the state that foodTouchEnded and
    // serveEmptyPlate restore later.
    plate->saveCurrentProperties();
    plate->setVisible(false);
    plate->setOnTouchAble([this](Node* node, KivTouchEvent* event) { return foodTouchAble(node, event); });
    plate->setOnWillMoveTo([this](Node* node, KivTouchEvent* event) { return foodWillMoveTo(node, event); });
    plate->setOnTouchEnded([this](Node* node, KivTouchEvent* event) { foodTouchEnded(node, event); });
    return plate;
}

void CommonEat::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    showCommonButton(homeButton, 0.5f, ButtonActionFly);
    showCommonButton(cameraButton, 0.5f, ButtonActionFly);
    if (starProgressBar) starProgressBar->show(true, 1.0f, false);

    Node* row = roomScroller ? roomScroller->getRowLayer() : nullptr;
    if (!row) {
        entryStep();
        return;
    }
    // entryStep comes after 0.8 s, or after 2.8 s on the first visit of the process because of the
    // 2 s camera move. Without a row to move it has already been called above, so the heroine is
    // seated in that case too.
    engine::Vector<engine::FiniteTimeAction*> steps;
    steps.pushBack(engine::DelayTime::create(0.8f));
    if (s_bIsFirstEnter) {
        s_bIsFirstEnter = false;
        steps.pushBack(engine::MoveTo::create(2.0f, Vec2(roomScroller->getMaxX(), row->getPositionY())));
    }
    steps.pushBack(engine::CallFunc::create([this]() { entryStep(); }));
    row->runAction(engine::Sequence::create(steps));
}

void CommonEat::entryStep() {
    if (roomScroller) roomScroller->touchEnabled = true;
    if (guestBar) guestBar->show(true, 1.0f, true);
    setNpcIsSit("quenna", true, HEROINE_SEAT, 0);
}

void CommonEat::onExit() { PBase::onExit(); }

void CommonEat::nextButtonClicked(Node*, KivTouchEvent*) { showStarDialog(s_iStarNum, 0); }

void CommonEat::onSnapshotBefore() {
    PBase::onSnapshotBefore();
    if (guestBar) guestBar->setVisible(false);
}

void CommonEat::onSnapshotClosed() {
    PBase::onSnapshotClosed();
    if (guestBar) guestBar->setVisible(true);
}

int CommonEat::findSitIdx(Model* guest) {
    if (!guest) {
        for (int i = 1; i <= static_cast<int>(seats.size()); ++i)
            if (!guestOn(i)) return i;
        return -1;
    }
    // World x is compared, since the guest and the seats can hang from different parents and the
    // seats move with the scrolled room.
    const float x = guest->getParent() ? guest->getParent()->convertToWorldSpace(guest->getPosition()).x
                                       : guest->getPositionX();
    int best = -1;
    // Starting from the range lets one strict comparison do both jobs: a seat exactly 500 away is
    // out, and of two equally near seats the lower number wins. With the guest at 600 and seats at
    // 300, 550 and 900 the distances are 300, 50 and 300, so the second seat is taken.
    float bestDistance = SEAT_RANGE;
    for (int i = 1; i <= static_cast<int>(seats.size()); ++i) {
        KivSprite* seat = seats[i - 1];
        // Only the heroine keeps her seat from a dragged guest. A seat with somebody else still
        // counts, since setNpcIsSit makes room through freeSeat.
        if (heroineModel && guestOn(i) == heroineModel) continue;
        if (!seat->getParent()) continue;
        const float seatX = seat->getParent()->convertToWorldSpace(seat->getPosition()).x;
        const float d = std::fabs(seatX - x);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

bool CommonEat::setNpcIsSit(std::string modelKey, bool sit, int seat, int itemIndex) {
    // A guest already seated only stands up.
    for (int i = 1; i <= static_cast<int>(seats.size()); ++i) {
        Model* seated = guestOn(i);
        if (!seated || seated->modelKey != modelKey) continue;
        if (!sit) standUp(i);
        // Also reached with `sit` true: a guest who already sits is left in place, so that one
        // model does not end up recorded on two seats.
        return false;
    }
    if (!sit || seat < 1) return false;
    KivSprite* seatSprite = seatOf(seat);
    if (!seatSprite) return false;
    // The order matters from here on. The previous guest leaves before the seat is given out, the
    // seat's user data is set once a model exists, and the model is placed before scrollToGuest
    // measures where it is.
    freeSeat(seat);
    Model* model = guestModelOn(modelKey, seatSprite);
    if (!model) return false;
    dressGuest(model, itemIndex);
    placeOnSeat(model);
    Common::sound.play("Common:014");
    playRelativeParticle("character.plist", model, 200, nullptr);
    seatSprite->setUserData(model);
    scrollToGuest(model);
    serveEmptyPlate(seat);
    return true;
}

void CommonEat::standUp(int seat) {
    // The seat must be taken, which the loop in setNpcIsSit has checked. The model stays hidden
    // under the seat and is found again through guestModels.
    guestOn(seat)->setVisible(false);
    seats[seat - 1]->setUserData(nullptr);
    // Cancels the delayed show queued by serveEmptyPlate; otherwise a guest who stands up within
    // 0.6 s would leave a plate that pops up at an empty seat.
    dishes[seat - 1]->stopAllActions();
    dishes[seat - 1]->setVisible(false);
}

void CommonEat::freeSeat(int seat) {
    Model* other = guestOn(seat);
    if (!other) return;
    // The user tag is a float holding the bar index from dressGuest. Adding 0.1 before rounding
    // down absorbs a small error, so 2.99 and 3.0 both give 3.
    if (guestBar)
        guestBar->setItemIsSelected(GUEST_CATEGORY, static_cast<int>(std::floor(other->getUserTag() + 0.1f)), false,
                                    nullptr);
    other->setVisible(false);
    seatOf(seat)->setUserData(nullptr);
}

Model* CommonEat::guestModelOn(const std::string& modelKey, KivSprite* seatSprite) {
    auto found = guestModels.find(modelKey);
    if (found != guestModels.end() && found->second) {
        Model* model = found->second;
        // A kept model may still hang under an earlier seat or the scene, and then has to be
        // moved; one without a parent is added directly.
        if (model->getParent())
            HuxUtils::reorderNodeToOtherParent(model, seatSprite, -1);
        else
            seatSprite->addChild(model);
        return model;
    }
    Model* model = Model::create(nullptr, modelKey, true, false);
    if (!model) {
        logMissing("CommonEat::setNpcIsSit", modelKey);
        return nullptr;
    }
    seatSprite->addChild(model);
    guestModels[modelKey] = model;
    return model;
}

void CommonEat::dressGuest(Model* model, int itemIndex) {
    // freeSeat reads this tag later to deselect the right item in the bar.
    model->setUserTag(static_cast<float>(itemIndex));
    model->setAutoAnimationFromConfig();
    model->setClickAnimationFromConfig();
    model->setAutoAnimationEnable(true, 5.0f, 13);
    model->setClickAnimationEnable(true, 0);
    model->clickParticleFile = "love.plist";
    setModelClickSound(model);
    model->setVisible(true);
    // A reused model can come back with running actions or a changed opacity or scale. Stopping
    // the actions also ends a feeding sequence still queued by foodTouchEnded.
    model->stopAllActions();
    model->setOpacity(255);
    model->setScale(1.0f);
}

void CommonEat::placeOnSeat(Model* model) {
    // Every seat takes its guest where seat 5 (animals) or seat 3 (the others) has its model.
    const bool animal = model->isAnimal();
    const char* templateName = animal ? "model005" : "model003";
    KivSprite* templateSeat = seatOf(animal ? 5 : 3);
    Node* place = sceneJson ? sceneJson->getSubNode(templateName) : nullptr;
    if (place && place->getParent() && templateSeat) {
        // The template's place is expressed in its own seat's space and then used unchanged in the
        // guest's seat. If it lies at (20, 90) in seat 3, a guest on seat 7 stands at (20, 90) in
        // seat 7. Without the template the model keeps the position it had.
        model->setPosition(templateSeat->convertToNodeSpace(place->getParent()->convertToWorldSpace(place->getPosition())));
    } else {
        logMissing("CommonEat::setNpcIsSit", templateName);
    }
}

void CommonEat::scrollToGuest(Model* model) {
    const float x = model->getParent()->convertToWorldSpace(model->getPosition()).x;
    // Guests within 200 points of either screen edge trigger the scroll. With an origin of 0 and
    // both widths at 1000, a guest at 900 is past 800 and the room moves by 500 - 900 = -400,
    // while one at 500 causes no movement.
    if (roomScroller && (x <= visibleOrigin.x + 200.0f || x >= visibleOrigin.x + visibleSize.width - 200.0f))
        roomScroller->scrollWithOffset(winSize.width * 0.5f - x, 1.0f, false);
}

void CommonEat::serveEmptyPlate(int seat) {
    KivSprite* plate = dishes[seat - 1];
    plate->stopAllActions();
    plate->setVisible(false);
    // After a meal the plate hangs from the guest, shrunk to nothing and disabled. It goes back
    // under the table before the restore, because the saved position is in the table's space, and
    // is enabled again afterwards.
    if (KivSprite* table = tableSprite()) HuxUtils::reorderNodeToOtherParent(plate, table, PLATE_Z);
    HuxActionHelper::restoreNodeToSavedProperty(plate, 0, nullptr);
    plate->setEnabled(true, true);
    // Held weakly, so the queued callback neither keeps the plate alive nor touches one that is
    // gone.
    engine::WeakPtr<KivSprite> weakPlate(plate);
    plate->runAction(engine::Sequence::create(engine::DelayTime::create(0.6f), engine::Show::create(),
                                              engine::CallFunc::create([weakPlate]() {
                                                  KivSprite* p = weakPlate.get();
                                                  if (!p) return;
                                                  playRelativeParticle("magic.plist", p, 200, nullptr);
                                                  Common::sound.play("Common:057");
                                              })));
}

void CommonEat::setModelClickSound(Model* model) {
    if (const GuestSounds* sounds = soundsOf(model)) model->clickVoiceKey = sounds->click;
}

void CommonEat::playEatSound(Model* model, bool eating) {
    if (const GuestSounds* sounds = soundsOf(model)) Common::sound.play(eating ? sounds->eating : sounds->eaten);
}

Vec2 CommonEat::mouthOf(Model* guest) const {
    if (!guest) return Vec2::ZERO;
    if (guest->skeleton && guest->skeleton->getSkeleton() && guest->skeleton->findBone("zui"))
        return guest->skeleton->getBoneWorldPosition("zui");
    logMissing("CommonEat::mouthOf", guest->modelKey + " zui");
    return guest->getParent() ? guest->getParent()->convertToWorldSpace(guest->getPosition()) : guest->getPosition();
}

bool CommonEat::foodTouchAble(Node* plate, KivTouchEvent* event) {
    Common::sound.play("Common:005");
    plate->stopAllActions();
    if (Node* table = plate->getParent()) {
        table->reorderChild(plate, PLATE_Z);
        if (event && event->touch) {
            // The plate is held up and to the left of the finger, where it stays visible: a touch
            // at (400, 200) in table space moves it to (370, 230).
            const Vec2 target = table->convertToNodeSpace(event->touch->getLocation()) + Vec2(-30.0f, 30.0f);
            plate->runAction(engine::MoveTo::create(0.2f, target));
        }
    }
    cancelFoodTip();
    return true;
}

bool CommonEat::foodWillMoveTo(Node*, KivTouchEvent*) { return true; }

void CommonEat::foodTouchEnded(Node* plateNode, KivTouchEvent*) {
    auto* plate = dynamic_cast<KivSprite*>(plateNode);
    if (!plate) return;
    Model* guest = guestOn(static_cast<int>(plate->getUserTag()));
    if (!guest || !guest->isVisible()) return;
    const Vec2 mouth = mouthOf(guest);
    const Vec2 plateWorld = plate->getParent() ? plate->getParent()->convertToWorldSpace(plate->getPosition())
                                               : plate->getPosition();
    // A distance of exactly 100 is still a miss: a plate at (300, 400) and a mouth at (360, 480)
    // send it back. It is disabled during the 0.5 s return, so it cannot be grabbed on the way.
    if (plateWorld.distance(mouth) >= MOUTH_RANGE) {
        plate->setEnabled(false, true);
        engine::WeakPtr<KivSprite> weakPlate(plate);
        HuxActionHelper::restoreNodeToSavedProperty(plate, 0.5f, [weakPlate]() {
            if (KivSprite* p = weakPlate.get()) p->setEnabled(true, true);
        });
        return;
    }

    plate->setEnabled(false, true);
    // Hung from the guest, the plate still heads for the mouth if the room scrolls; its target is
    // therefore converted to the guest's space too.
    HuxUtils::reorderNodeToOtherParent(plate, guest, 100);
    const Vec2 mouthInGuest = guest->convertToNodeSpace(mouth);
    plate->runAction(engine::Spawn::create(engine::MoveTo::create(0.3f, mouthInGuest), engine::ScaleTo::create(0.3f, 0)));

    // Stays 0 without an eating animation, so the sequence below still finishes and shows the next
    // button right after the bite.
    float eatSeconds = 0.0f;
    if (guest->skeleton) {
        if (auto* animation = guest->skeleton->getAnimation("aniEat"))
            eatSeconds = animation->getDuration();
        else
            logMissing("CommonEat::foodTouchEnded", guest->modelKey + " aniEat");
    }
    engine::WeakPtr<Model> weakGuest(guest);
    // At 0.3 s, when the plate has shrunk into the mouth, the eating voice and animation start.
    // The closing voice, the particle and the next button follow once the animation has run, so
    // one of 2.0 s ends at 2.3 s. The first guest fed brings up the button; later ones find it
    // visible and leave it alone.
    guest->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.3f), engine::CallFunc::create([this, weakGuest]() {
            Model* g = weakGuest.get();
            if (!g) return;
            playEatSound(g, true);
            g->playSpecialAnimation("aniEat", true);
        }),
        engine::DelayTime::create(eatSeconds), engine::CallFunc::create([this, weakGuest, mouthInGuest]() {
            Model* g = weakGuest.get();
            if (!g) return;
            const Vec2 at = mouthInGuest + Vec2(50.0f, 0.0f);
            playRelativeParticle("particles/love.plist", g, 200, &at);
            playEatSound(g, false);
            if (nextButton && !nextButton->isVisible()) showCommonButton(nextButton, 0, ButtonActionFade);
        })));
}

void CommonEat::showFoodTip(float) {}

void CommonEat::cancelFoodTip() { HuxTipHelper::stopFingerDragTip(this); }
