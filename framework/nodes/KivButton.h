#pragma once
#include <cstdint>
#include <string>

#include "engine/math/Color.h"
#include "framework/nodes/KivSpriteImageView.h"

namespace engine {
class Label;
}  // namespace engine

// The framework's button: an image view with an optional centred title
// label, a scale animation on click or while pressed, an idle animation that
// loops while the button is on screen, and a click sound (an effect key of
// the KivUtils registry). Clicks reach the game through the KivBase click
// callback. Every animation scales around the scale saved when the button
// finished entering the scene (getSavedScale). Main thread only.
class KivButton : public KivSpriteImageView {
public:
    // Animation on click.
    enum ClickAniType : uint32_t {
        CLICK_ANI_NONE = 0,
        // A bounce on click; a click that arrives while it runs is swallowed.
        CLICK_ANI_BOUNCE = 1,
        // A squeeze while pressed and a bounce on release; the button turns
        // move-able to see the finger move, but never moves.
        CLICK_ANI_SQUEEZE = 2,
    };
    // Idle animation while the button sits on screen.
    enum NormalAniType : uint32_t {
        NORMAL_ANI_NONE = 0,
        // A short bounce every 5 s.
        NORMAL_ANI_BOUNCE = 1,
        // Shrink to 0.8 in 1 s and back in 1 s.
        NORMAL_ANI_BREATHE = 2,
        // To (0.95, 1) in 1 s, then to (1, 0.95) in 1 s.
        NORMAL_ANI_WOBBLE = 3,
    };

    // Action tags of the running animations.
    static constexpr int TAG_CLICK_BOUNCE = 6387;
    static constexpr int TAG_NORMAL_ANI = 6388;
    static constexpr int TAG_JUMP = 6389;
    static constexpr int TAG_SQUEEZE = 6390;
    static constexpr int TAG_RELEASE_BOUNCE = 6391;

    // Each returns an autoreleased button, or null when initialisation fails.
    // A missing picture still makes a button (it shows nothing).
    static KivButton* create(const char* file);
    // Empty picture (the layout readers load it themselves).
    static KivButton* create();

    // Defaults copied by every button made later.
    static void setDefaultClickAniType(ClickAniType type);
    static void setDefaultNormalAniType(NormalAniType type);
    static void setDefaultClickSoundName(const char* name);

    // ---- KivBase hooks ----
    // Type 1: the bounce (a click during it is swallowed); then the click
    // sound, then the click callback.
    void doEventClick(engine::Node* node, KivTouchEvent* event) override;
    // Type 2: the squeeze starts, then the touch-able callback is asked.
    bool doEventTouchAble(engine::Node* node, KivTouchEvent* event) override;
    // Type 2: squeezes or bounces back as the finger enters or leaves, calls
    // the will-move callback and refuses the move.
    bool doEventWillMoveTo(engine::Node* node, KivTouchEvent* event) override;
    // Type 2: the release bounce (then the idle animation) when pressed.
    void doEventTouchEnded(engine::Node* node, KivTouchEvent* event) override;

    virtual ClickAniType getClickAniType() const { return _clickAniType; }
    virtual NormalAniType getNormalAniType() const { return _normalAniType; }
    // Effect key played on click; empty plays nothing.
    virtual const std::string& getClickSoundName() const { return _clickSoundName; }
    virtual void setClickSoundName(const std::string& name) { _clickSoundName = name; }

    // Type 2 on a running button also makes it move-able at once; otherwise
    // that happens when it enters the scene.
    KivButton* setClickAniType(ClickAniType type);
    // Restarts the idle animation when running.
    KivButton* setNormalAniType(NormalAniType type);
    // (Re)starts the idle animation; any type but 1 to 3 leaves it stopped.
    void playNormalAni();
    // Starts the click bounce; false when one already runs.
    bool playClickAniScale();
    // Hops up and down three times, then rests 3 s, for ever.
    void playJumpAni();

    // ---- title ----
    // Makes the label when needed and sets its text; shown only for a
    // non-empty text (null counts as empty).
    void setTitle(const char* text);
    // A TrueType label in that font, size and text colour, made and shown
    // only while the button has no label yet; otherwise nothing at all.
    void setTitle(const char* text, const char* fontFile, float fontSize, const engine::Color3B& color);
    // The same with a system-font label.
    void setTitleSystemFont(const char* text, const char* fontName, float fontSize, const engine::Color3B& color);
    // Replaces the label's TrueType font file.
    void setTitleFont(const char* fontFile);
    // The label node's colour (not its text colour).
    void setTitleColor(const engine::Color3B& color);
    // The TrueType size when the label has a font file, else the system font size.
    void setTitleFontSize(float size);
    // Null before any title operation.
    engine::Label* getTitleControl() const { return _titleLabel; }

    // Saves the current scale, starts the idle animation and, for type 2,
    // turns move-able on.
    void onEnterTransitionDidFinish() override;

protected:
    KivButton();
    ~KivButton() override;

    // Makes the hidden, empty, centred label when there is none.
    void checkLabelControl();
    // Centres `label` on the button and adds it over the picture.
    void addTitleLabel(engine::Label* label);
    // The squeeze of type 2 on `node`.
    void runSqueeze(engine::Node* node);

    static ClickAniType s_defaultClickAniType;
    static NormalAniType s_defaultNormalAniType;
    static std::string s_defaultClickSoundName;

    engine::Label* _titleLabel = nullptr;  // a child of the protected node
    ClickAniType _clickAniType;
    NormalAniType _normalAniType;
    std::string _clickSoundName;
    // Type 2 only: the finger is down and inside the button.
    bool _pressed = false;
};
