/*
 * Shows one screen of animated boxes, labels and pictures, and lets touches and keys act on it.
 * create() calls init(), which builds the content and then registers the listeners. Two touch
 * listeners run side by side: one drags and taps single boxes, the other follows all fingers to
 * turn and size the big box, and _pinching tells the first to leave positions alone meanwhile.
 * Input handlers raise counters that updateStatus() writes to the status label.
 */
#include "host/DemoScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/2d/Label.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Random.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Touch.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"

namespace host {

using namespace engine;

namespace {

const Color3B kBoxColors[] = {{235, 99, 88},  {250, 190, 70},  {110, 200, 120},
                              {80, 160, 235}, {190, 120, 220}, {240, 240, 240}};
constexpr int kJumpTag = 77;
// Pictures of the asset pack shown in a row, when the pack is there.
const char* const kPictures[] = {"button/home.png",   "button/back.png", "button/next.png",
                                 "button/camera.png", "button/menu.png", "button/music_on.png"};

}  // namespace

// The scene returned is autoreleased: a caller that wants to keep it must retain it or run it.
DemoScene* DemoScene::create() {
    auto* s = new DemoScene();
    if (!s->init()) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

bool DemoScene::init() {
    if (!Scene::init()) return false;
    setName("demo");
    const Size size = getContentSize();

    if (auto* bg = LayerGradient::create(Color4B(24, 34, 78, 255), Color4B(78, 36, 96, 255))) {
        bg->changeWidthAndHeight(size.width, size.height);
        addChild(bg, -10);
    }
    if (Label* title = Label::createWithSystemFont("Pemberlo engine demo", "", 40)) {
        title->setPosition(size.width / 2, size.height - 50);
        addChild(title, 5);
    }
    if (Label* help = Label::createWithSystemFont(
            "drag a box, tap it to jump - two fingers turn and size the big box - back: reset - menu: a new box", "",
            20)) {
        help->setPosition(size.width / 2, size.height - 95);
        addChild(help, 5);
    }
    _status = Label::createWithSystemFont("", "", 18);
    if (_status) {
        _status->setAnchorPoint(Vec2(0, 0));
        _status->setPosition(16, 12);
        addChild(_status, 5);
    }

    // The five centres lie at 0.15, 0.325, 0.5, 0.675 and 0.85 of the width, evenly about the
    // middle.
    for (int i = 0; i < 5; ++i) addBox(Vec2(size.width * (0.15f + 0.175f * i), size.height * 0.68f), 90, i);
    // Added last, so it is at the end of _boxes and the touch search, which runs backwards, tries
    // it first.
    _big = addBox(Vec2(size.width * 0.5f, size.height * 0.36f), 180, 5);

    // Centres six pictures set 70 apart: the first is 175 left of the middle, the last 175 right.
    // A file that is not there skips the step too, so it leaves no gap.
    float x = size.width / 2 - 70 * 2.5f;
    for (const char* picture : kPictures) {
        if (!FileUtils::getInstance()->isFileExist(picture)) continue;
        if (Sprite* s = Sprite::create(picture)) {
            s->setScale(0.5f);
            s->setPosition(x, 80);
            // The two moves cancel out, so the picture does not drift as they repeat.
            s->runAction(RepeatForever::create(
                Sequence::create(MoveBy::create(0.9f, Vec2(0, 10)), MoveBy::create(0.9f, Vec2(0, -10)))));
            addChild(s, 1);
        }
        x += 70;
    }

    // Sparks come and go on their own: nodes removed from their own actions all the time.
    schedule([this](float) { addTransient(Vec2(Random::randomReal(40.0f, getContentSize().width - 40.0f), 40), true); },
             0.5f, "demoSparks");
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        EventListenerCustom::create(Application::EVENT_COME_TO_FOREGROUND,
                                    [this](EventCustom*) {
                                        // Counted on screen, not logged: the monkey comes back hundreds of times.
                                        ++_foregrounds;
                                        updateStatus();
                                    }),
        this);
    listenToTouches();
    listenToKeys();
    return true;
}

LayerColor* DemoScene::addBox(const Vec2& pos, float side, int index) {
    const Color3B& c = kBoxColors[index % 6];
    LayerColor* box = LayerColor::create(Color4B(c.r, c.g, c.b, 255), side, side);
    // With the anchor honoured and set to the middle, pos is the centre of the box, and the box
    // turns and scales about it.
    box->setIgnoreAnchorPointForPosition(false);
    box->setAnchorPoint(Vec2(0.5f, 0.5f));
    box->setPosition(pos);
    addChild(box, 2);
    _boxes.push_back(box);
    // Kept so that resetBoxes() can put the box back and choose its colour and actions again.
    _starts[box] = Start{pos, index};
    startBoxActions(box, index);
    return box;
}

void DemoScene::startBoxActions(LayerColor* box, int index) {
    switch (index) {
        // A quarter turn in 2 seconds, so a full turn takes 8.
        case 0: box->runAction(RepeatForever::create(RotateBy::create(2.0f, 90))); break;
        case 1:
            box->runAction(RepeatForever::create(
                Sequence::create(MoveBy::create(1.5f, Vec2(0, 60)), MoveBy::create(1.5f, Vec2(0, -60)))));
            break;
        case 2:
            box->runAction(RepeatForever::create(Sequence::create(EaseSineInOut::create(ScaleTo::create(0.8f, 1.25f)),
                                                                  EaseSineInOut::create(ScaleTo::create(0.8f, 1.0f)))));
            break;
        case 3:
            // Neither tint is the box's own colour, so that colour does not come back until
            // resetBoxes() sets it.
            box->runAction(RepeatForever::create(
                Sequence::create(TintTo::create(1.0f, 255, 120, 80), TintTo::create(1.0f, 80, 200, 255))));
            break;
        case 4:
            box->runAction(
                RepeatForever::create(Sequence::create(FadeTo::create(1.0f, 90), FadeTo::create(1.0f, 255))));
            break;
        default: break;  // the big box stays still for the two-finger gesture
    }
}

void DemoScene::resetBoxes() {
    for (LayerColor* box : _boxes) {
        const Start& s = _starts[box];
        const Color3B& c = kBoxColors[s.index % 6];
        // Stopped first, or running actions would go on changing the values restored below. Fresh
        // actions then start from the restored state.
        box->stopAllActions();
        box->setPosition(s.position);
        box->setScale(1.0f);
        box->setRotation(0);
        box->setOpacity(255);
        box->setColor(c);
        startBoxActions(box, s.index);
    }
    _pinching = false;
    // Fingers still down are forgotten as well; their moves are ignored by the pinch listener,
    // which updates only the fingers it has recorded.
    _fingers.clear();
}

void DemoScene::addTransient(const Vec2& pos, bool spark) {
    // Sparks and menu boxes share one limit; a request beyond it is dropped.
    if (_transients >= MAX_TRANSIENTS) return;
    ++_transients;
    const float side = spark ? 18.0f : 60.0f;
    LayerColor* box = LayerColor::create(
        Color4B(static_cast<uint8_t>(Random::randomInt(120, 255)), static_cast<uint8_t>(Random::randomInt(120, 255)),
                static_cast<uint8_t>(Random::randomInt(120, 255)), 255),
        side, side);
    box->setIgnoreAnchorPointForPosition(false);
    box->setAnchorPoint(Vec2(0.5f, 0.5f));
    box->setPosition(pos);
    // A spark rises and fades for 1.2 seconds. A menu box lives 0.3 + 2.0 + 0.4 = 2.7 seconds.
    FiniteTimeAction* life =
        spark ? static_cast<FiniteTimeAction*>(
                    Spawn::create(MoveBy::create(1.2f, Vec2(Random::randomReal(-40.0f, 40.0f), 220)),
                                  FadeOut::create(1.2f), RotateBy::create(1.2f, 180)))
              : static_cast<FiniteTimeAction*>(Sequence::create(EaseBackOut::create(ScaleTo::create(0.3f, 1.0f)),
                                                                DelayTime::create(2.0f), FadeOut::create(0.4f)));
    // Set before the action runs, so that the box grows from a tenth of its size.
    if (!spark) box->setScale(0.1f);
    // The count goes down before the box removes itself, since removal can end the box's actions
    // and a later step might not run.
    box->runAction(Sequence::create(life, CallFunc::create([this]() { --_transients; }), RemoveSelf::create()));
    addChild(box, spark ? 1 : 3);
}

void DemoScene::listenToTouches() {
    // One finger drags or taps a box. Not swallowed, so the two-finger
    // listener below sees every finger too.
    struct Drag {
        LayerColor* box = nullptr;
        float travelled = 0;
    };
    // The callbacks share this map, which lives as long as any of them holds it. Keyed by touch
    // id, it lets several fingers drag at once.
    auto drags = std::make_shared<std::map<int, Drag>>();
    auto* one = EventListenerTouchOneByOne::create();
    one->onTouchBegan = [this, drags](Touch* t, Event*) {
        // Backwards, so of overlapping boxes the one added last is taken.
        for (auto it = _boxes.rbegin(); it != _boxes.rend(); ++it) {
            if ((*it)->getBoundingBox().containsPoint(t->getLocation())) {
                (*drags)[t->getID()] = Drag{*it, 0};
                return true;
            }
        }
        return false;
    };
    one->onTouchMoved = [this, drags](Touch* t, Event*) {
        auto it = drags->find(t->getID());
        if (it == drags->end()) return;
        // Adds up the path, not the distance from the start: 6 right and 6 back make 12, which
        // counts as a drag. It also grows during a pinch, so those fingers seldom end as taps.
        it->second.travelled += t->getDelta().length();
        if (_pinching) return;  // two fingers move the big box their own way
        LayerColor* box = it->second.box;
        Vec2 p = box->getPosition() + t->getDelta();
        const Size s = getContentSize();
        // The centre is kept within the scene, so part of the box stays in reach.
        box->setPosition(std::clamp(p.x, 0.0f, s.width), std::clamp(p.y, 0.0f, s.height));
    };
    one->onTouchEnded = [this, drags](Touch* t, Event*) {
        auto it = drags->find(t->getID());
        if (it == drags->end()) return;
        // Copied, because erasing the entry makes the iterator invalid.
        Drag d = it->second;
        drags->erase(it);
        if (d.travelled > 10.0f) {
            ++_drags;
        } else {
            ++_taps;
            // Ends a jump still under way, so quick taps do not run several jumps at once.
            d.box->stopActionByTag(kJumpTag);
            Action* jump = d.box->runAction(JumpBy::create(0.4f, Vec2::ZERO, 40, 1));
            jump->setTag(kJumpTag);
        }
        updateStatus();
    };
    // A cancelled touch counts as neither tap nor drag.
    one->onTouchCancelled = [drags](Touch* t, Event*) { drags->erase(t->getID()); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(one, this);

    auto* all = EventListenerTouchAllAtOnce::create();
    auto startPinch = [this]() {
        if (_fingers.size() < 2 || !_big) return;
        auto a = _fingers.begin(), b = std::next(a);
        Vec2 d = b->second - a->second;
        _pinching = true;
        // At least 1, since onTouchesMoved divides by it and two fingers may report the same
        // point.
        _pinchStartDistance = std::max(1.0f, d.length());
        _pinchStartAngle = std::atan2(d.y, d.x);
        _pinchStartScale = _big->getScale();
        _pinchStartRotation = _big->getRotation();
    };
    all->onTouchesBegan = [this, startPinch](const std::vector<Touch*>& touches, Event*) {
        for (Touch* t : touches) _fingers[t->getID()] = t->getLocation();
        // A third finger does not restart a pinch that is under way.
        if (!_pinching) startPinch();
    };
    all->onTouchesMoved = [this](const std::vector<Touch*>& touches, Event*) {
        for (Touch* t : touches) {
            auto it = _fingers.find(t->getID());
            if (it != _fingers.end()) it->second = t->getLocation();
        }
        if (!_pinching || _fingers.size() < 2) return;
        auto a = _fingers.begin(), b = std::next(a);
        Vec2 d = b->second - a->second;
        // Measured from the start of the pinch, not from the last move, so errors do not add up.
        // Fingers 200 apart at scale 1.0 and now 300 apart give 1.5.
        float scale = _pinchStartScale * std::max(1.0f, d.length()) / _pinchStartDistance;
        _big->setScale(std::clamp(scale, 0.3f, 3.0f));
        // y up and clockwise rotation: a counter-clockwise turn of the fingers turns the box the same way.
        float turned = (std::atan2(d.y, d.x) - _pinchStartAngle) * 180.0f / static_cast<float>(M_PI);
        // When the angle wraps from 180 to -180 degrees, turned jumps by 360, which leaves the box
        // looking the same.
        _big->setRotation(_pinchStartRotation - turned);
    };
    auto lift = [this](const std::vector<Touch*>& touches, Event*) {
        for (Touch* t : touches) _fingers.erase(t->getID());
        // The gesture ends, and is counted once, when fewer than two fingers remain.
        if (_pinching && _fingers.size() < 2) {
            _pinching = false;
            ++_gestures;
            updateStatus();
        }
    };
    all->onTouchesEnded = lift;
    all->onTouchesCancelled = lift;
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(all, this);
}

void DemoScene::updateStatus() {
    // init() goes on without the label if it could not be made.
    if (!_status) return;
    char text[160];
    std::snprintf(text, sizeof text, "taps %d  drags %d  gestures %d  back %d  menu %d  foreground %d", _taps, _drags,
                  _gestures, _backKeys, _menuKeys, _foregrounds);
    _status->setString(text);
}

void DemoScene::listenToKeys() {
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](EventKeyboard::KeyCode code, Event*) {
        if (code == EventKeyboard::KeyCode::KEY_BACK) {
            ++_backKeys;
            // Puts back the six boxes only; sparks, menu boxes and counters stay as they are.
            resetBoxes();
        } else if (code == EventKeyboard::KeyCode::KEY_MENU) {
            ++_menuKeys;
            const Size s = getContentSize();
            // The margins keep a box of side 60 wholly inside the scene. At the limit no box
            // appears, yet the key press is counted.
            addTransient(
                Vec2(Random::randomReal(60.0f, s.width - 60.0f), Random::randomReal(150.0f, s.height - 150.0f)), false);
        }
        updateStatus();
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}

}  // namespace host
