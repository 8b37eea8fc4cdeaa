/*
 * Drives an image button's scale, hop, click sound and title from touch hooks and scene entry.
 * Each animation is an engine action run under its own tag, and those tags are how one animation
 * stops or detects another. Scene entry saves the scale and starts the idle loop; a click bounce
 * or a squeeze stops that loop, and the sequence ending a click or release restarts it through a
 * callback. Scale targets are factors of the saved scale, so that must be stored before an
 * animation starts. The title label is made on first need and then reused.
 */
#include "framework/nodes/KivButton.h"

#include <initializer_list>
#include <vector>

#include "engine/2d/Label.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "framework/bridge/KivUtils.h"

using engine::FiniteTimeAction;
using engine::Node;

KivButton::ClickAniType KivButton::s_defaultClickAniType = KivButton::CLICK_ANI_NONE;
KivButton::NormalAniType KivButton::s_defaultNormalAniType = KivButton::NORMAL_ANI_NONE;
std::string KivButton::s_defaultClickSoundName;

namespace {

// Scale-to steps of `seconds` each to the factors times `s`, in order.
std::vector<FiniteTimeAction*> scaleSteps(float seconds, std::initializer_list<float> factors, float s) {
    std::vector<FiniteTimeAction*> steps;
    // Multiplying by `s` keeps a button laid out at another scale in proportion: with s = 2, the
    // factors 1.2 and 1.0 become 2.4 and 2.0.
    for (float f : factors) steps.push_back(engine::ScaleTo::create(seconds, f * s));
    return steps;
}

engine::Sequence* sequenceOf(const std::vector<FiniteTimeAction*>& steps) {
    engine::Vector<FiniteTimeAction*> list;
    for (FiniteTimeAction* a : steps) list.pushBack(a);
    return engine::Sequence::create(list);
}

// A null node or action is ignored. The tag is set before the action starts, so stopActionByTag
// and getActionByTag can find it from then on.
void runTagged(Node* node, engine::Action* action, int tag) {
    if (!node || !action) return;
    action->setTag(tag);
    node->runAction(action);
}

}  // namespace

// ---------------------------------------------------------------- creation

KivButton::KivButton()
    : _clickAniType(s_defaultClickAniType),
      _normalAniType(s_defaultNormalAniType),
      _clickSoundName(s_defaultClickSoundName) {
    keepContentSize(true);
}

KivButton::~KivButton() = default;

KivButton* KivButton::create(const char* file) {
    auto* button = new KivButton();
    bool ok = file ? button->initWithFile(file, true) : button->init();
    if (!ok) {
        // The button is not in the autorelease pool yet, so the reference held since `new` has to
        // be dropped by hand.
        button->release();
        return nullptr;
    }
    button->autorelease();
    return button;
}

KivButton* KivButton::create() {
    auto* button = new KivButton();
    if (!button->init()) {
        button->release();
        return nullptr;
    }
    button->autorelease();
    return button;
}

void KivButton::setDefaultClickAniType(ClickAniType type) { s_defaultClickAniType = type; }
void KivButton::setDefaultNormalAniType(NormalAniType type) { s_defaultNormalAniType = type; }
// Null becomes an empty name, because assigning a null char pointer to a std::string is undefined;
// doEventClick plays nothing for an empty name.
void KivButton::setDefaultClickSoundName(const char* name) { s_defaultClickSoundName = name ? name : ""; }

// ---------------------------------------------------------------- animations

KivButton* KivButton::setClickAniType(ClickAniType type) {
    _clickAniType = type;
    if (type == CLICK_ANI_SQUEEZE && isRunning()) setMoveAble(true);
    return this;
}

KivButton* KivButton::setNormalAniType(NormalAniType type) {
    _normalAniType = type;
    if (isRunning()) playNormalAni();
    return this;
}

void KivButton::playNormalAni() {
    // Scene entry, the type setter and the end of a bounce all call this, so the old loop goes
    // first and two loops never drive the scale together.
    stopActionByTag(TAG_NORMAL_ANI);
    const float s = getSavedScale();
    engine::Sequence* cycle = nullptr;
    switch (_normalAniType) {
        case NORMAL_ANI_BOUNCE: {
            // The 5 s rest leads each cycle, so a fresh or restarted button waits before it moves.
            // With six steps of 0.1 s, one cycle lasts 5.6 s.
            std::vector<FiniteTimeAction*> steps{engine::DelayTime::create(5.0f)};
            for (FiniteTimeAction* a : scaleSteps(0.1f, {1.2f, 1.0f, 1.15f, 1.0f, 1.1f, 1.0f}, s)) steps.push_back(a);
            cycle = sequenceOf(steps);
            break;
        }
        case NORMAL_ANI_BREATHE:
            cycle = sequenceOf(scaleSteps(1.0f, {0.8f, 1.0f}, s));
            break;
        case NORMAL_ANI_WOBBLE:
            // The two axes swap roles, so one is narrowed while the other is full: with s = 2 the
            // targets are (1.9, 2) and then (2, 1.9).
            cycle = engine::Sequence::create(engine::ScaleTo::create(1.0f, 0.95f * s, s),
                                             engine::ScaleTo::create(1.0f, s, 0.95f * s));
            break;
        default:
            // Leaves before RepeatForever, which would otherwise be given a null cycle.
            return;
    }
    runTagged(this, engine::RepeatForever::create(cycle), TAG_NORMAL_ANI);
}

bool KivButton::playClickAniScale() {
    // The running action itself is the busy flag: it lasts about 0.6 s, and doEventClick drops
    // clicks for as long as its tag is found.
    if (getActionByTag(TAG_CLICK_BOUNCE)) return false;
    stopActionByTag(TAG_NORMAL_ANI);
    stopActionByTag(TAG_JUMP);
    std::vector<FiniteTimeAction*> steps = scaleSteps(0.1f, {1.2f, 1.0f, 1.15f, 1.0f, 1.1f, 1.0f}, getSavedScale());
    // The last scale step ends on the saved scale, so the idle loop starts again from there. A
    // jump stopped above is not resumed.
    steps.push_back(engine::CallFunc::create([this]() { playNormalAni(); }));
    runTagged(this, sequenceOf(steps), TAG_CLICK_BOUNCE);
    return true;
}

void KivButton::playJumpAni() {
    stopActionByTag(TAG_NORMAL_ANI);
    using engine::MoveBy;
    using engine::Vec2;
    // The offsets +5, -5, -5, +5 add up to zero, so each hop ends where it began and repeating it
    // does not make the button drift. Three hops of 1.2 s and the 3 s rest make a cycle of 6.6 s.
    engine::Sequence* hop = engine::Sequence::create(
        MoveBy::create(0.3f, Vec2(0, 5)), MoveBy::create(0.3f, Vec2(0, -5)), MoveBy::create(0.3f, Vec2(0, -5)),
        MoveBy::create(0.3f, Vec2(0, 5)));
    engine::Sequence* cycle = engine::Sequence::create(engine::Repeat::create(hop, 3), engine::DelayTime::create(3.0f));
    runTagged(this, engine::RepeatForever::create(cycle), TAG_JUMP);
}

void KivButton::runSqueeze(Node* node) {
    const float s = getSavedScale();
    // Wider and flatter: a saved scale of 1 goes to 1.1 by 0.8 in 0.1 s. Nothing here scales back;
    // the release bounce does that.
    runTagged(node, engine::Sequence::create({engine::ScaleTo::create(0.1f, 1.1f * s, 0.8f * s)}), TAG_SQUEEZE);
}

// ---------------------------------------------------------------- touch hooks

void KivButton::doEventClick(Node* node, KivTouchEvent* event) {
    // The bounce is started inside the condition, so other types skip it. A false result ends the
    // click before the sound and the base class, hence no callback for a second click 0.3 s after
    // the first.
    if (_clickAniType == CLICK_ANI_BOUNCE && !playClickAniScale()) return;
    if (!_clickSoundName.empty()) KivUtils::playEffect(_clickSoundName.c_str(), false, 1.0f);
    KivSpriteImageView::doEventClick(node, event);
}

bool KivButton::doEventTouchAble(Node* node, KivTouchEvent* event) {
    if (_clickAniType == CLICK_ANI_SQUEEZE) {
        // The idle loop and a leftover release bounce also set the scale and would pull against
        // the squeeze.
        stopActionByTag(TAG_NORMAL_ANI);
        stopActionByTag(TAG_RELEASE_BOUNCE);
        _pressed = true;
        runSqueeze(node ? node : this);
    }
    return KivSpriteImageView::doEventTouchAble(node, event);
}

bool KivButton::doEventWillMoveTo(Node* node, KivTouchEvent* event) {
    if (_clickAniType != CLICK_ANI_SQUEEZE) return KivSpriteImageView::doEventWillMoveTo(node, event);
    // A step without a touch (made up by a caller) changes no state.
    if (event && event->touch) {
        const bool inside = containsTouchLocation(event->touch);
        // Acts only when the finger crosses the edge. Without the _pressed test, each small move
        // inside the button would start the squeeze again.
        if (inside && !_pressed) {
            _pressed = true;
            stopActionByTag(TAG_RELEASE_BOUNCE);
            runSqueeze(node ? node : this);
        } else if (!inside && _pressed) {
            _pressed = false;
            stopActionByTag(TAG_RELEASE_BOUNCE);
            // The overshoot fades from 20% to 12% to 5% of the saved scale, and the last step
            // lands on that scale.
            runTagged(this, sequenceOf(scaleSteps(0.1f, {1.2f, 1.0f, 1.12f, 1.0f, 1.05f, 1.0f}, getSavedScale())),
                      TAG_RELEASE_BOUNCE);
        }
    }
    KivSpriteImageView::doEventWillMoveTo(node, event);
    // The base class is called for its callback only; its answer is dropped, so a callback that
    // allows the move still does not move the button.
    return false;
}

void KivButton::doEventTouchEnded(Node* node, KivTouchEvent* event) {
    // When the finger has already left the button, doEventWillMoveTo cleared _pressed and played
    // its own bounce, so lifting it outside plays no second one.
    if (_clickAniType == CLICK_ANI_SQUEEZE && _pressed) {
        Node* target = node ? node : this;
        const float s = getSavedScale();
        using engine::ScaleTo;
        target->stopActionByTag(TAG_RELEASE_BOUNCE);
        // The six steps take 0.54 s in total, and the callback then restarts the idle loop that
        // the press had stopped.
        runTagged(target,
                  engine::Sequence::create(ScaleTo::create(0.07f, 1.2f * s), ScaleTo::create(0.1f, s),
                                           ScaleTo::create(0.08f, 1.1f * s), ScaleTo::create(0.1f, s),
                                           ScaleTo::create(0.09f, 1.05f * s), ScaleTo::create(0.1f, s),
                                           engine::CallFunc::create([this]() { playNormalAni(); })),
                  TAG_RELEASE_BOUNCE);
    }
    KivSpriteImageView::doEventTouchEnded(node, event);
}

// ---------------------------------------------------------------- lifecycle

void KivButton::onEnterTransitionDidFinish() {
    KivSpriteImageView::onEnterTransitionDidFinish();
    // Must come before playNormalAni, which computes its targets from the saved scale.
    saveCurrentScale();
    playNormalAni();
    if (_clickAniType == CLICK_ANI_SQUEEZE) setMoveAble(true);
}

// ---------------------------------------------------------------- title

void KivButton::addTitleLabel(engine::Label* label) {
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setPosition(_contentSize.width * 0.5f, _contentSize.height * 0.5f);
    getProtectedNode()->addChild(label, 1);
    _titleLabel = label;
}

void KivButton::checkLabelControl() {
    if (_titleLabel) return;
    engine::Label* label = engine::Label::create();
    // On failure _titleLabel stays null, which is why the callers test it again after this method.
    if (!label) return;
    label->setVisible(false);
    addTitleLabel(label);
}

void KivButton::setTitle(const char* text) {
    checkLabelControl();
    if (!_titleLabel) return;
    _titleLabel->setString(text ? text : "");
    // An empty text hides the label but keeps it, along with its font and colour, for the next
    // text.
    _titleLabel->setVisible(text && *text);
}

void KivButton::setTitle(const char* text, const char* fontFile, float fontSize, const engine::Color3B& color) {
    // A label made earlier by a font, colour or size setter also counts, so calling one of those
    // first turns this overload into a no-op.
    if (_titleLabel) return;
    engine::Label* label = engine::Label::createWithTTF(text ? text : "", fontFile ? fontFile : "", fontSize);
    if (!label) {
        KIVLOG("%s: %s %s", "KivButton::setTitle", "font not found", fontFile ? fontFile : "(null)");
        return;
    }
    label->setTextColor(engine::Color4B(color, 255));
    addTitleLabel(label);
}

void KivButton::setTitleSystemFont(const char* text, const char* fontName, float fontSize,
                                   const engine::Color3B& color) {
    if (_titleLabel) return;
    engine::Label* label = engine::Label::createWithSystemFont(text ? text : "", fontName ? fontName : "", fontSize);
    if (!label) return;
    label->setTextColor(engine::Color4B(color, 255));
    addTitleLabel(label);
}

void KivButton::setTitleFont(const char* fontFile) {
    checkLabelControl();
    if (!_titleLabel) return;
    // Reads the whole configuration, changes one field and writes it back, so the size and other
    // settings survive.
    engine::TTFConfig config = _titleLabel->getTTFConfig();
    config.fontFilePath = fontFile ? fontFile : "";
    _titleLabel->setTTFConfig(config);
}

void KivButton::setTitleColor(const engine::Color3B& color) {
    // Makes a hidden label if needed, so a colour set before the text is kept until setTitle shows
    // it.
    checkLabelControl();
    if (_titleLabel) _titleLabel->setColor(color);
}

void KivButton::setTitleFontSize(float size) {
    checkLabelControl();
    if (!_titleLabel) return;
    engine::TTFConfig config = _titleLabel->getTTFConfig();
    // The font file path tells the two kinds of label apart: an empty one means no TrueType font,
    // so the size goes to the system font instead.
    if (!config.fontFilePath.empty()) {
        config.fontSize = size;
        _titleLabel->setTTFConfig(config);
    } else {
        _titleLabel->setSystemFontSize(size);
    }
}
