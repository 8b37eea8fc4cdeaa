/*
 * Drives a modal dialog through showing, closing, back keys and touches in a simulated 1363 x 768
 * window and checks its state at chosen moments. The fixture puts a panel into a dialog and the
 * dialog into the scene; dialog callbacks append to `events`, while button presses append to
 * `clicks` along with whether a touch event came with them. Animations advance as a test steps
 * frames, so an expected value depends on the time stepped since the last show or close.
 * Table-driven tests clear the scene before a row, and the records too where they check them, so
 * that rows stay independent.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "TovTestSupport.h"
#include "engine/2d/LayerColor.h"
#include "framework/bridge/TovModalDialog.h"
#include "framework/nodes/KivSpriteImageView.h"

using namespace engine;

namespace {

const Vec2 kCentre(681, 384);
// The 400 x 300 content covers (481..881, 234..534); its close button sits at (841, 494).
const Vec2 kCloseButton(841, 494);
// Left of the content's x range 481..881 and under its y range 234..534, so a tap here falls on
// the mask area and not on the panel.
const Vec2 kOutside(100, 100);

// A dialog over a 400 x 300 panel in the middle of the window, optionally with
// a close button (tag 3103) whose click closes the dialog, as dialog layouts do.
class TovModalDialogTest : public tovtest::TovTest {
protected:
    void SetUp() override {
        TovTest::SetUp();
        writePng("panel.png", 400, 300, Color4B::WHITE);
    }
    // The scale is set before the dialog receives the panel, which makes it the scale that a show
    // has to end at. With 0.8, a finished show must give 0.8 again and not 1.
    KivSpriteImageView* makePanel(float scale = 1.0f) {
        KivSpriteImageView* panel = KivSpriteImageView::create("panel.png", true);
        panel->setPosition(kCentre);
        panel->setScale(scale);
        return panel;
    }
    // The content's close button: its click closes the dialog.
    KivButton* addCloseButton(KivSpriteImageView* panel, TovModalDialog** dialog, int tag = 3103) {
        KivButton* button = KivButton::create("btn.png");
        button->setTag(tag);
        button->setScale(0.4f);
        button->setPosition(Vec2(360, 260));  // (841, 494) in the window
        // The button is built before its dialog exists, so the handler keeps the address of the
        // caller's pointer and reads it at the click. The caller must have filled that variable by
        // then, and it must still be alive.
        button->setOnClick([this, dialog](Node* node, KivTouchEvent* event) {
            // A press by the back key arrives with a null event and a real tap with an event, so
            // this flag tells the two apart.
            clicks.push_back({node->getTag(), event == nullptr});
            (*dialog)->close(-1);
        });
        panel->addChild(button);
        return button;
    }
    TovModalDialog* addDialog(KivBase* content, bool removeOnClose, int z = 10) {
        TovModalDialog* dialog = TovModalDialog::create(content, removeOnClose);
        // The callbacks only note their order, which lets a test see that "shown" came before
        // "close" or never came. The default z of 10 puts the dialog above the background layer at
        // z 0.
        dialog->setOnDialogClose([this](TovModalDialog*) { events.push_back("close"); });
        dialog->setOnDialogShown([this](TovModalDialog*) { events.push_back("shown"); });
        scene()->addChild(dialog, z);
        return dialog;
    }
    // A clickable layer under the dialog over the whole window.
    KivLayer* addBackground() {
        // Its click count shows whether a touch got past the dialog: the count grows if the touch
        // passed and stays the same if the dialog swallowed it.
        KivLayer* layer = addLayer(Vec2::ZERO, Size(1363, 768), 0);
        layer->setOnClick([this](Node*, KivTouchEvent*) { ++backgroundClicks; });
        return layer;
    }
    // Steps until an action started now has run `seconds` (its first frame counts no time).
    void runFor(float seconds) { stepFrames(1 + static_cast<int>(std::lround(seconds * 60.0f))); }

    // Several dialogs of one test write to the same list, so an entry tells what happened but not
    // to which dialog; tests check `isShowing` for that.
    std::vector<std::string> events;
    int backgroundClicks = 0;
};

// ---------------------------------------------------------------- lifecycle

TEST_F(TovModalDialogTest, CreatedHiddenWithItsContentDisabledAndABackKeyToolbar) {
    KivSpriteImageView* panel = makePanel();
    TovModalDialog* dialog = addDialog(panel, false);
    EXPECT_FALSE(dialog->isShowing());
    // The content is disabled while the dialog is hidden and is enabled again by `show`.
    EXPECT_FALSE(panel->isEnabled());
    EXPECT_EQ(dialog->getContentNode(), panel);
    EXPECT_EQ(panel->getParent(), dialog);
    EXPECT_EQ(panel->getLocalZOrder(), TovModalDialog::Z_CONTENT);
    ASSERT_NE(dialog->getBackKeyToolbar(), nullptr);
    EXPECT_EQ(dialog->getBackKeyToolbar()->getLocalZOrder(), -1);
    // The mask's current opacity starts at 0, while 150 is the value it fades to over 0.5 s once
    // the dialog is shown.
    EXPECT_EQ(dialog->getMaskLayer()->getOpacity(), 0);
    EXPECT_EQ(dialog->getMaskOpacity(), 150);
    EXPECT_FLOAT_EQ(dialog->getMaskDuration(), 0.5f);

    dialog->close(-1);  // never shown: nothing to close
    EXPECT_TRUE(events.empty());
}

TEST_F(TovModalDialogTest, NullContentGivesNoDialog) { EXPECT_EQ(TovModalDialog::create(nullptr, true), nullptr); }

TEST_F(TovModalDialogTest, ShowAndCloseWithRemoveOnClose) {
    KivSpriteImageView* panel = makePanel();
    TovModalDialog* dialog = addDialog(panel, true);

    dialog->show(TovModalDialogAnimationTypePop);
    EXPECT_TRUE(dialog->isShowing());
    // `isShowing` turns true as soon as the show starts, but `isShown` waits for the content's
    // animation to end, as does the "shown" callback.
    EXPECT_FALSE(dialog->isShown());
    EXPECT_TRUE(panel->isEnabled());
    runFor(0.4f);
    EXPECT_TRUE(dialog->isShown());
    EXPECT_EQ(events, (std::vector<std::string>{"shown"}));
    // The mask takes longer than the pop: the content is ready after 0.4 s, the mask reaches its
    // full 150 only after 0.5 s.
    runFor(0.1f);
    EXPECT_EQ(dialog->getMaskLayer()->getOpacity(), 150);

    dialog->show(2);  // visible: ignored
    // The type is still 1 from the first show, so an ignored `show` must not store its argument
    // either. A later `close(-1)` would otherwise play the wrong animation.
    EXPECT_EQ(dialog->getAnimationType(), 1);

    // Removal from the scene drops the parent's reference. This extra one keeps the dialog alive
    // for the checks after that, and the `release` at the end balances it.
    dialog->retain();
    dialog->close(-1);
    EXPECT_EQ(events, (std::vector<std::string>{"shown", "close"}));  // at the start of the close
    EXPECT_FALSE(panel->isEnabled());
    dialog->close(-1);  // closing already
    EXPECT_EQ(events.size(), 2u);
    // The two steps enclose the end of the close: the dialog still counts as showing at 0.58 s and
    // is hidden by 0.62 s.
    step(0.58f);
    EXPECT_TRUE(dialog->isShowing());
    step(0.04f);
    EXPECT_FALSE(dialog->isShowing());
    // Hiding and removal are separate moments. The dialog is already hidden but still in the scene
    // here, and has left it 0.1 s later.
    EXPECT_EQ(dialog->getParent(), scene());
    EXPECT_EQ(dialog->getMaskLayer()->getOpacity(), 0);
    step(0.1f);
    EXPECT_EQ(dialog->getParent(), nullptr);
    dialog->release();
}

TEST_F(TovModalDialogTest, WithoutRemoveOnCloseTheDialogCanBeShownAgain) {
    KivSpriteImageView* panel = makePanel();
    TovModalDialog* dialog = addDialog(panel, false);
    dialog->show(1);
    step(0.5f);
    dialog->close(-1);
    step(1.0f);
    EXPECT_EQ(dialog->getParent(), scene());
    EXPECT_FALSE(dialog->isShowing());
    dialog->show(2);
    EXPECT_TRUE(dialog->isShowing());
    EXPECT_TRUE(panel->isEnabled());
    step(0.6f);
    EXPECT_TRUE(dialog->isShown());
    // The pop close left the panel at a tenth of its scale. The second show must return to the
    // saved 1.0; taking the current scale as its base would end at 0.1.
    EXPECT_FLOAT_EQ(panel->getScaleX(), 1.0f);
}

TEST_F(TovModalDialogTest, ShowAndCloseAnimationsAroundTheSavedScale) {
    struct Row {
        // A close type of -1 means the type of the last show. Scales are factors of the saved
        // scale, and -1 in those columns skips the check for ease-back.
        const char* name;
        int show;
        int close;
        float showAt02;   // content scale 0.2 s into the show
        float closeAt02;  // content scale 0.2 s into the close
        bool fadesOut;    // the node's own 0.5 s fade-out of type 2
    } rows[] = {
        {"pop, closed as shown", 1, -1, 1.2f, 1.3f, false},
        {"pop, closed with ease-back", 1, 2, 1.2f, -1.0f, true},
        {"ease-back, closed as shown", 2, -1, -1.0f, -1.0f, true},
        {"ease-back, closed with pop", 2, 1, -1.0f, 1.3f, false},
    };
    const float saved = 0.8f;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        scene()->removeAllChildren();
        KivSpriteImageView* panel = makePanel(saved);
        TovModalDialog* dialog = addDialog(panel, false);
        dialog->show(row.show);
        // A show starts at half the saved scale, here 0.4. The pop then overshoots: 0.2 s in, the
        // content stands at 0.8 * 1.2 = 0.96 before it settles at 0.8.
        EXPECT_NEAR(panel->getScaleX(), saved * 0.5f, 1e-4f);
        runFor(0.2f);
        if (row.showAt02 > 0) {
            EXPECT_NEAR(panel->getScaleX(), saved * row.showAt02, 1e-3f);
        }
        step(0.4f);
        EXPECT_TRUE(dialog->isShown());
        EXPECT_NEAR(panel->getScaleX(), saved, 1e-4f);

        dialog->close(row.close);
        runFor(0.2f);
        if (row.closeAt02 > 0) {
            EXPECT_NEAR(panel->getScaleX(), saved * row.closeAt02, 1e-3f);
        }
        step(0.35f);
        EXPECT_FALSE(panel->isVisible());  // both close animations end before 0.6 s
        // The pop close ends relative to the saved scale, 0.8 * 0.1 = 0.08. The ease-back close
        // ends at a plain 0.5 whatever the saved scale is.
        EXPECT_NEAR(panel->getScaleX(), row.fadesOut ? 0.5f : saved * 0.1f, 1e-3f);
        EXPECT_EQ(panel->getOpacity(), 0);
        step(0.1f);
        EXPECT_FALSE(dialog->isShowing());
    }
}

TEST_F(TovModalDialogTest, CloseDuringTheShowAnimationClosesAtOnceAndIsNeverShown) {
    KivSpriteImageView* panel = makePanel();
    TovModalDialog* dialog = addDialog(panel, false);
    dialog->show(2);
    step(0.2f);
    dialog->close(-1);
    step(1.0f);
    EXPECT_FALSE(dialog->isShown());
    EXPECT_FALSE(dialog->isShowing());
    // The close cuts the show animation off, so its end never comes and "shown" must stay out of
    // the list even a full second later.
    EXPECT_EQ(events, (std::vector<std::string>{"close"}));
}

TEST_F(TovModalDialogTest, OtherAnimationTypesKeepTheContentHidden) {
    KivSpriteImageView* panel = makePanel();
    TovModalDialog* dialog = addDialog(panel, false);
    // Type 0 has no content animation, so nothing makes the panel visible or reports the end of
    // the show, yet the dialog itself does count as showing.
    dialog->show(0);
    step(1.0f);
    EXPECT_TRUE(dialog->isShowing());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(dialog->isShown());
}

TEST_F(TovModalDialogTest, MaskCoversTheWindowOnEveryShowWhereverTheDialogStands) {
    KivSpriteImageView* panel = makePanel();
    TovModalDialog* dialog = addDialog(panel, false);
    dialog->setPosition(100, 50);
    // The second round catches a mask offset that builds up. With the dialog at (100, 50), a
    // correction applied on top of the earlier one would move the mask off the window's origin.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        dialog->show(1);
        LayerColor* mask = dialog->getMaskLayer();
        Rect world = RectApplyAffineTransform(Rect(Vec2::ZERO, mask->getContentSize()),
                                              mask->getNodeToWorldAffineTransform());
        EXPECT_NEAR(world.origin.x, 0, 1e-3);
        EXPECT_NEAR(world.origin.y, 0, 1e-3);
        EXPECT_NEAR(world.size.width, 1363, 1e-3);
        EXPECT_NEAR(world.size.height, 768, 1e-3);
        step(0.5f);
        dialog->close(-1);
        step(1.0f);
    }
}

// ---------------------------------------------------------------- back key

TEST_F(TovModalDialogTest, BackKeyPressesTheCloseButtonOrClosesTheDialog) {
    struct Row {
        const char* name;
        int buttonTag;  // 0: none; negative: a plain node tagged 3103 comes first
        bool withCallback;
        bool enabled;
        bool visible;
        bool pressed;
        bool closes;
    } rows[] = {
        {"close button", 3103, true, true, true, true, true},
        {"cancel button", 3104, true, true, true, true, true},
        {"no button", 0, false, true, true, false, true},
        {"button without callback", 3103, false, true, true, false, true},
        {"disabled button", 3103, true, false, true, false, false},
        {"hidden button", 3104, true, true, false, false, false},
        {"cancel button behind a plain node tagged 3103", -3104, true, true, true, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        scene()->removeAllChildren();
        clicks.clear();
        events.clear();
        // Back keys that follow each other within 800 ms are ignored, so state left from the
        // previous row could make this row's key do nothing.
        resetToolbarState();
        KivSpriteImageView* panel = makePanel();
        TovModalDialog* dialog = nullptr;
        // The plain node carries the close button's tag but is no button. The search must go on
        // past it to the button tagged 3104 instead of giving up and closing the dialog directly.
        if (row.buttonTag < 0) panel->addChild(Node::create(), 0, 3103);
        if (row.buttonTag) {
            KivButton* button = addCloseButton(panel, &dialog, std::abs(row.buttonTag));
            if (!row.withCallback) button->setOnClick(KivTouchCallback());
            button->setVisible(row.visible);
            dialog = addDialog(panel, false);
            dialog->show(1);
            // Set after `show`, which enables the content, so that the row's value is the last one
            // written.
            button->setEnabled(row.enabled);
        } else {
            dialog = addDialog(panel, false);
            dialog->show(1);
        }
        step(0.5f);

        back();
        EXPECT_EQ(clicks.size(), row.pressed ? 1u : 0u);
        if (row.pressed) {
            EXPECT_TRUE(clicks[0].nullEvent);
        }
        // A button that has a callback but is disabled or hidden blocks the key: nothing is
        // pressed and the dialog stays open. Without a button, or with one that has no callback,
        // the dialog closes itself.
        EXPECT_EQ(!events.empty() && events.back() == "close", row.closes);
        step(0.7f);
        EXPECT_EQ(dialog->isShowing(), !row.closes);
    }
}

TEST_F(TovModalDialogTest, BackKeyReachesOnlyTheTopDialog) {
    int sceneBacks = 0;
    TovToolbar* sceneToolbar = TovToolbar::createBackKey([&sceneBacks]() { ++sceneBacks; });
    scene()->addChild(sceneToolbar, 0);
    TovModalDialog* lower = addDialog(makePanel(), false, 10);
    TovModalDialog* upper = addDialog(makePanel(), false, 20);
    lower->show(1);
    upper->show(1);
    step(0.5f);

    back();
    EXPECT_TRUE(lower->isShowing());
    // Both dialogs report their show, but only one close follows. That it was the upper one shows
    // after the 0.7 s step, when `upper` is hidden and `lower` is still there.
    EXPECT_EQ(events, (std::vector<std::string>{"shown", "shown", "close"}));
    wait(500);
    back();  // within 800 ms of the first: no one acts
    EXPECT_EQ(events.size(), 3u);
    step(0.7f);
    EXPECT_FALSE(upper->isShowing());

    wait(400);
    back();  // the hidden dialog's toolbar ignores it; the lower dialog takes it
    EXPECT_EQ(events.size(), 4u);
    step(0.7f);
    EXPECT_FALSE(lower->isShowing());
    EXPECT_EQ(sceneBacks, 0);

    wait(900);
    back();  // no dialog left: the scene's toolbar acts
    EXPECT_EQ(sceneBacks, 1);
    EXPECT_EQ(events.size(), 4u);
}

TEST_F(TovModalDialogTest, KeyEscapeCloseSwitch) {
    TovModalDialog* dialog = addDialog(makePanel(), false);
    TovToolbar* first = dialog->getBackKeyToolbar();
    dialog->setKeyEscapeClose(true);
    // Switching on what is already on must keep the toolbar it has; a second one would leave two
    // toolbars listening for the same key.
    EXPECT_EQ(dialog->getBackKeyToolbar(), first);

    dialog->setKeyEscapeClose(false);
    EXPECT_EQ(dialog->getBackKeyToolbar(), nullptr);
    dialog->show(1);
    step(0.5f);
    back();
    EXPECT_TRUE(dialog->isShowing());
    EXPECT_EQ(events, std::vector<std::string>{"shown"});

    dialog->setKeyEscapeClose(true);
    ASSERT_NE(dialog->getBackKeyToolbar(), nullptr);
    EXPECT_EQ(dialog->getBackKeyToolbar()->getParent(), dialog);
    int toolbars = 0;
    for (Node* child : dialog->getChildren()) toolbars += dynamic_cast<TovToolbar*>(child) ? 1 : 0;
    EXPECT_EQ(toolbars, 1);
    // The dialog has been showing since before the switch, so the new toolbar must work without
    // another `show`. The key also needs no wait, as the previous one found no toolbar to act on
    // it.
    back();
    EXPECT_EQ(events.back(), "close");
}

// ---------------------------------------------------------------- touches

TEST_F(TovModalDialogTest, OutsideTouchByDefaultIsSwallowedWithoutEffect) {
    addBackground();
    KivSpriteImageView* panel = makePanel();
    TovModalDialog* dialog = nullptr;
    addCloseButton(panel, &dialog);
    dialog = addDialog(panel, false);

    tap(kOutside);  // hidden dialog: the scene gets it
    EXPECT_EQ(backgroundClicks, 1);

    dialog->show(1);
    step(0.5f);
    tap(kOutside);
    EXPECT_EQ(backgroundClicks, 1);
    EXPECT_TRUE(dialog->isShowing());
    EXPECT_TRUE(clicks.empty());

    tap(kCloseButton);  // the content's own button takes its touch
    EXPECT_EQ(clicks, (std::vector<tovtest::Click>{{3103, false}}));
    // The dialog keeps blocking the scene until it is hidden, not just until the close begins, so
    // a quick second tap can't reach the background.
    tap(kOutside);  // still swallowed while closing
    EXPECT_EQ(backgroundClicks, 1);
    step(0.7f);
    tap(kOutside);
    EXPECT_EQ(backgroundClicks, 2);
}

TEST_F(TovModalDialogTest, ClickOutsideClose) {
    struct Row {
        const char* name;
        bool closeButton;
        bool pressed;
    } rows[] = {{"presses the close button", true, true}, {"closes without one", false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        scene()->removeAllChildren();
        clicks.clear();
        events.clear();
        KivSpriteImageView* panel = makePanel();
        TovModalDialog* dialog = nullptr;
        if (row.closeButton) addCloseButton(panel, &dialog);
        dialog = addDialog(panel, false);
        // With this on, an outside tap does what the back key does: it presses the content's close
        // button if there is one and closes the dialog directly if not.
        dialog->setClickOutsideClose(true);
        dialog->show(2);
        step(0.6f);

        tap(kCentre);  // on the content: stays open
        EXPECT_EQ(events, std::vector<std::string>{"shown"});
        tap(kOutside);
        EXPECT_EQ(clicks.size(), row.pressed ? 1u : 0u);
        EXPECT_EQ(events.back(), "close");
        EXPECT_EQ(dialog->getAnimationType(), 2);
        runFor(0.2f);
        EXPECT_LT(panel->getOpacity(), 255);  // the ease-back close of the show type
    }
}

TEST_F(TovModalDialogTest, ClickOutsideCloseOffLetsTouchesPassAndOwnCallbackGetsTheEvent) {
    addBackground();
    TovModalDialog* dialog = addDialog(makePanel(), false);
    // Off is not the same as the default. An untouched dialog swallows outside touches without
    // effect, while an explicit false lets them through to the scene.
    dialog->setClickOutsideClose(false);
    dialog->show(1);
    step(0.5f);
    tap(kOutside);
    EXPECT_EQ(backgroundClicks, 1);
    EXPECT_TRUE(dialog->isShowing());

    // An own callback makes the dialog take outside touches again, even with closing switched off:
    // the background count stays at 1 and the callback receives the real event with its point.
    dialog->setOnClickOutside(recorder());
    tap(Vec2(120, 130));
    EXPECT_EQ(backgroundClicks, 1);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_FALSE(clicks[0].nullEvent);
    EXPECT_NEAR(lastPoint.x, 120, 1e-3);
}

}  // namespace
