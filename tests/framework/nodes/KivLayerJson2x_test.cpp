/*
 * Checks how layouts of the newer JSON generation turn into node trees. A test loads a fixture
 * file with load, or wraps a few inline items with newerLayout and passes them to loadText, then
 * looks nodes up by name in the returned layout and compares their properties with what the JSON
 * asked for. A null lookup is the sign that an item was left out, so expected nulls are as much a
 * part of the contract as expected values. Values that pass through two-decimal truncation recur
 * across the tests, and the first test pins that rule by itself. The last test reads a generated
 * asset pack and also plays its animations frame by frame.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "KivLayerJsonTestSupport.h"
#include "engine/2d/Label.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/TMXTiledMap.h"
#include "engine/renderer/Texture2D.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/Skin.h"
#include "engine/skeleton/TrackEntry.h"
#include "engine/timeline/EventFrame.h"
#include "engine/timeline/TimelineAction.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivActionTimeline.h"
#include "framework/nodes/KivSprite.h"
#include "framework/nodes/KivSpriteImageView.h"

#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivScrollLayer.h"

using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;
using layouttest::LayoutTest;
using layouttest::newerLayout;

namespace {

// Adds nothing to LayoutTest; deriving from it gives the tests here a suite name of their own
// while they share its fixture.
class KivLayerJson2xTest : public LayoutTest {};

// An absolute system path, so the TrueType case in LabelOptions depends on this font being
// installed. Without it the label would fall back to the system font, as the lostFont item does,
// and the Kind::TTF expectation would fail.
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The background nodes (tag 32020) of a layer's protected node.
std::vector<Node*> backgrounds(KivLayer* layer) {
    // A null layer, such as a failed lookup returns, and a layer without a protected node both
    // give an empty list, so callers can test the size first and need no null check.
    std::vector<Node*> out;
    if (!layer || !layer->hasProtectedNode()) return out;
    // Keeps the order of the children. The "both" case relies on it when it takes the colour from
    // index 0 and the picture from index 1.
    for (Node* child : layer->getProtectedNode()->getChildren()) {
        if (child->getTag() == KivLayerJson::BACKGROUND_TAG) out.push_back(child);
    }
    return out;
}

}  // namespace

TEST_F(KivLayerJson2xTest, TwoDecimalsTruncateInSinglePrecision) {
    // Truncation goes towards zero: -0.567 gives -0.56, where rounding down would give -0.57. The
    // 0.29 row shows why single precision matters: 0.29f is slightly below 0.29, and times 100 it
    // rounds to exactly 29 as a float, but stays at 28.999999 as a double and would be cut to
    // 0.28. The 1.0e9 row must come back unchanged although a hundred times its value does not fit
    // a 32-bit integer.
    struct Case {
        float in;
        float out;
    } cases[] = {
        {12.349f, 12.34f}, {-0.567f, -0.56f}, {0.29f, 0.29f}, {100.129f, 100.12f},
        {-3.456f, -3.45f}, {7.0f, 7.0f},      {0.004f, 0.0f}, {1.0e9f, 1.0e9f},
    };
    // Compared with EXPECT_EQ and not EXPECT_FLOAT_EQ, because the result has to be the very float
    // that the literal gives, not merely one close to it.
    for (const Case& c : cases) EXPECT_EQ(KivLayerJson2x::twoDecimals(c.in), c.out) << c.in;
}

TEST_F(KivLayerJson2xTest, ChildrenGetZOrdersInStepsOfTenSkippingDroppedItems) {
    KivLayerJson* layout = load("options.json");
    ASSERT_NE(layout, nullptr);
    Node* group = layout->getSubNode("group");
    ASSERT_NE(group, nullptr);
    std::vector<std::string> names;
    std::vector<int> zs;
    // Names and z-orders are gathered in one pass, so the same index in both lists means the same
    // child: "frame" at index 2 has z-order 30.
    for (Node* child : group->getChildren()) {
        names.push_back(child->getName());
        zs.push_back(child->getLocalZOrder());
    }
    // Two siblings share the name "star". A repeated name does not remove either node from the
    // tree, and each takes its own step of ten.
    EXPECT_EQ(names, (std::vector<std::string>{"star", "star", "frame", "tapme", "caption"}));
    EXPECT_EQ(zs, (std::vector<int>{10, 20, 30, 40, 50}));
    EXPECT_EQ(layout->getSubNode("centred")->getLocalZOrder(), 20);
    // An item that was dropped has no entry in the table, so asking for its name answers null and
    // not some placeholder node.
    EXPECT_EQ(layout->getSubNode("insideMystery"), nullptr);
    EXPECT_EQ(layout->getSubNode("ghost"), nullptr);
    EXPECT_EQ(layout->getSubNode("ghostChild"), nullptr);
}

TEST_F(KivLayerJson2xTest, GeneralOptions) {
    KivLayerJson* layout = load("options.json");
    ASSERT_NE(layout, nullptr);
    // Taken by table index and not by name, which also works where two nodes carry the same name.
    // The position expected of the first, (100.12, -3.45), matches two results in the truncation
    // table above: 100.129 and -3.456 are cut, not rounded.
    Node* first = layout->getSubNodeByIndex(1);
    Node* second = layout->getSubNodeByIndex(2);
    // Defaults: anchor (0, 0), scale 1, tag -1, white, visible, opaque.
    EXPECT_EQ(first->getPosition(), Vec2(100.12f, -3.45f));
    EXPECT_EQ(first->getAnchorPoint(), Vec2::ZERO);
    EXPECT_EQ(first->getTag(), -1);
    EXPECT_FLOAT_EQ(first->getScaleX(), 1.0f);
    EXPECT_EQ(first->getColor(), engine::Color3B::WHITE);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->getOpacity(), 255);
    // An anchor without "ScaleY" has y 0; a colour without "B" has blue 255.
    EXPECT_EQ(second->getAnchorPoint(), Vec2(0.5f, 0.0f));
    // An exact comparison again: a scale of 0.29 must not slip to 0.28 when it is cut to two
    // decimals.
    EXPECT_EQ(second->getScaleX(), 0.29f);
    EXPECT_EQ(second->getScaleY(), 2.0f);
    EXPECT_EQ(second->getOpacity(), 100);
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(second->getColor(), engine::Color3B(10, 20, 255));

    Node* group = layout->getSubNode("group");
    EXPECT_EQ(group->getTag(), 7);
    EXPECT_EQ(group->getPosition(), Vec2(10, 20));
    EXPECT_EQ(group->getContentSize(), Size(400, 300));
    EXPECT_TRUE(group->isIgnoreAnchorPointForPosition()) << "a layer anchored at (0, 0) keeps ignoring it";
    EXPECT_FALSE(layout->getSubNode("centred")->isIgnoreAnchorPointForPosition());
    // A framework node holds its action tag in its KivBase part, hence the conversion. Plain
    // engine nodes are asked through TimelineAction instead, as the caption label is in
    // LayoutOnlyAndCallbackItems.
    EXPECT_EQ(KivBase::convertToKivBase(group)->getAnimationActionTag(), 11);
    // The root item stands for the layout: its options are not read.
    EXPECT_EQ(layout->getContentSize(), Size(1363, 768));
}

TEST_F(KivLayerJson2xTest, RotationAndSkews) {
    // A y skew close to the x skew is replaced by it: 10.2 and 9.8 beside 10 both become 10, while
    // 10.3 is kept, so the limit lies between a difference of 0.2 and one of 0.3. The fourth row
    // shows the cut to two decimals, 10.256 to 10.25. In the last row the two skew values of 45
    // win over "Rotation" 30.
    struct Case {
        const char* keys;
        float skewX, skewY;
    } cases[] = {
        {R"("RotationSkewX": 10, "RotationSkewY": 10.2)", 10.0f, 10.0f},
        {R"("RotationSkewX": 10, "RotationSkewY": 9.8)", 10.0f, 10.0f},
        {R"("RotationSkewX": 10, "RotationSkewY": 10.3)", 10.0f, 10.3f},
        {R"("RotationSkewX": 10.256, "RotationSkewY": -20)", 10.25f, -20.0f},
        {R"("Rotation": 30, "RotationSkewX": 45, "RotationSkewY": 45)", 45.0f, 45.0f},
    };
    // Numbers the files skew0.json to skew4.json, so that no two rows are loaded under the same
    // name.
    int i = 0;
    for (const Case& c : cases) {
        const std::string file = "skew" + std::to_string(i++) + ".json";
        KivLayerJson* layout =
            loadText(file, newerLayout(std::string(R"({"ctype": "SpriteObjectData", "Name": "s", )") + c.keys + "}"));
        // A failed ASSERT returns from the whole test, so the rows after a layout that does not
        // load are not run. The lookup below needs the layout to be there.
        ASSERT_NE(layout, nullptr) << c.keys;
        Node* s = layout->getSubNode("s");
        EXPECT_FLOAT_EQ(s->getRotationSkewX(), c.skewX) << c.keys;
        EXPECT_FLOAT_EQ(s->getRotationSkewY(), c.skewY) << c.keys;
    }
}

TEST_F(KivLayerJson2xTest, LayoutOnlyAndCallbackItems) {
    KivLayerJson* layout = load("options.json");
    ASSERT_NE(layout, nullptr);
    Node* frame = layout->getSubNode("frame");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(KivBase::convertToKivBase(frame), nullptr) << "an empty engine node stands in";
    EXPECT_EQ(frame->getTag(), 3);
    ASSERT_NE(layout->getSubNode("frameChild"), nullptr);
    EXPECT_EQ(layout->getSubNode("frameChild")->getParent(), frame);

    KivSprite* tap = layout->getSubSprite("tapme");
    ASSERT_NE(tap, nullptr);
    EXPECT_TRUE(tap->isClickAble());
    EXPECT_TRUE(tap->isTouchSwallowsTouches());
    EXPECT_FALSE(tap->getClickEffect());
    EXPECT_TRUE(tap->isCustomizeTouchRect());
    EXPECT_TRUE(tap->isCustomizeTouchRectInNodeSpace());
    // The touch rectangle starts at the node's own origin and has the size of pics/red.png, which
    // the "plain" sprite in SpriteAndImageViewOptions also shows to be 50 by 40.
    EXPECT_EQ(tap->getCustomizeTouchRect(), Rect(0, 0, 50, 40));
    EXPECT_EQ(tap->getUserString(), "note");
    EXPECT_EQ(tap->getAnimationActionTag(), 12);
    EXPECT_EQ(tap->getSpriteFileName(), "pics/red.png");
    // The counterpart to "tapme": a sprite does not become clickable just by being a sprite.
    EXPECT_FALSE(layout->getSubSprite("star")->isClickAble());

    // Plain engine nodes carry the action tag in their user data; a label keeps its text colour.
    engine::Label* caption = layout->getSubLabel("caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(engine::TimelineAction::getNodeActionTag(caption), 7);
    // The text colour and the node colour are separate properties of a label. The item's colour
    // goes into the text colour, and the node colour stays white on the next line.
    EXPECT_EQ(caption->getTextColor(), engine::Color4B(10, 20, 30, 255));
    EXPECT_EQ(caption->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(caption->getString(), "Hi");
}

TEST_F(KivLayerJson2xTest, LayerBackgroundsStandCentredInTheProtectedNode) {
    KivLayerJson* layout = load("backgrounds.json");
    ASSERT_NE(layout, nullptr);

    KivLayer* single = layout->getSubLayer("single");
    // The ASSERT on the size that follows each call to this helper guards the index access after
    // it; bg[0] on an empty list would be undefined behaviour.
    std::vector<Node*> bg = backgrounds(single);
    ASSERT_EQ(bg.size(), 1u);
    auto* colour = dynamic_cast<engine::LayerColor*>(bg[0]);
    ASSERT_NE(colour, nullptr);
    // The second cast rules out a gradient, which the cast to LayerColor alone might let pass.
    EXPECT_EQ(dynamic_cast<engine::LayerGradient*>(bg[0]), nullptr);
    EXPECT_EQ(colour->getColor(), engine::Color3B(0, 255, 255));
    EXPECT_EQ(colour->getOpacity(), 128);
    EXPECT_EQ(colour->getContentSize(), Size(200, 100));
    // Half of the 200 by 100 content size. Together with the middle anchor and the anchor not
    // being ignored, this makes the fill cover the layer exactly. If the anchor were ignored,
    // (100, 50) would be the corner, and the fill would stand half a layer too far right and up.
    EXPECT_EQ(colour->getPosition(), Vec2(100, 50));
    EXPECT_EQ(colour->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_FALSE(colour->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(colour->getLocalZOrder(), 0);
    EXPECT_TRUE(single->isClipAreaEnabled());
    // The clip area is the layer's own rectangle, starting at (0, 0) and as large as the
    // background.
    EXPECT_EQ(single->getClipArea(), Rect(0, 0, 200, 100));

    bg = backgrounds(layout->getSubLayer("gradient"));
    ASSERT_EQ(bg.size(), 1u);
    auto* gradient = dynamic_cast<engine::LayerGradient*>(bg[0]);
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->getStartColor(), engine::Color3B(255, 0, 0));
    EXPECT_EQ(gradient->getEndColor(), engine::Color3B(0, 0, 255));
    EXPECT_EQ(gradient->getStartOpacity(), 255);
    // With y pointing up, (0, -1) runs downwards, so the red start colour is at the top and the
    // blue end colour at the bottom.
    EXPECT_EQ(gradient->getVector(), Vec2(0, -1));
    EXPECT_EQ(gradient->getContentSize(), Size(60, 40));
    EXPECT_EQ(gradient->getPosition(), Vec2(30, 20));

    bg = backgrounds(layout->getSubLayer("picture"));
    ASSERT_EQ(bg.size(), 1u);
    auto* sprite = dynamic_cast<engine::Sprite*>(bg[0]);
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->getTexture(), nullptr);
    // A plain picture keeps its own size. Its centre at (60, 40) belongs to a layer of 120 by 80,
    // so the 30 by 30 picture is centred and not stretched, unlike the nine-part background
    // further down, which takes the full 120 by 80.
    EXPECT_EQ(sprite->getContentSize(), Size(30, 30));
    EXPECT_EQ(sprite->getPosition(), Vec2(60, 40));

    bg = backgrounds(layout->getSubLayer("nine"));
    ASSERT_EQ(bg.size(), 1u);
    auto* nine = dynamic_cast<engine::Scale9Sprite*>(bg[0]);
    ASSERT_NE(nine, nullptr);
    EXPECT_TRUE(nine->isScale9Enabled());
    EXPECT_EQ(nine->getContentSize(), Size(120, 80));
    // The insets are an origin and a size, (5, 6) and 20 by 10, and not four margins.
    EXPECT_EQ(nine->getCapInsets(), Rect(5, 6, 20, 10));
    EXPECT_EQ(nine->getPosition(), Vec2(60, 40));

    bg = backgrounds(layout->getSubLayer("both"));
    // A layer may have a colour and a picture at once. Both carry the background tag, and the
    // colour has to come first in the child list so that the picture is drawn over it.
    ASSERT_EQ(bg.size(), 2u);
    EXPECT_NE(dynamic_cast<engine::LayerColor*>(bg[0]), nullptr) << "colour first";
    EXPECT_NE(dynamic_cast<engine::Sprite*>(bg[1]), nullptr);

    // A picture that cannot be loaded is left out; no background makes no protected node.
    EXPECT_TRUE(backgrounds(layout->getSubLayer("missingPicture")).empty());
    // Asked of the layer directly, because the helper answers with an empty list both when there
    // is no protected node and when there is one without a background.
    EXPECT_FALSE(layout->getSubLayer("none")->hasProtectedNode());
}

TEST_F(KivLayerJson2xTest, SpriteAndImageViewOptions) {
    // Covers what a sprite takes from its picture and what an image view takes from its item. The
    // items differ in a single aspect where possible, so a missing key in "plain" shows the
    // default for a key that "flipped" sets.
    KivLayerJson* layout = loadText(
        "sprites.json",
        newerLayout(R"({"ctype": "SpriteObjectData", "Name": "plain",
                        "FileData": {"Type": "Normal", "Path": "pics/red.png", "Plist": ""}},
                       {"ctype": "SpriteObjectData", "Name": "flipped", "FlipX": true, "FlipY": true,
                        "BlendFunc": {"Src": 770, "Dst": 1},
                        "FileData": {"Type": "Normal", "Path": "pics/blue.png", "Plist": ""}},
                       {"ctype": "SpriteObjectData", "Name": "empty", "FileData": {"Path": ""}},
                       {"ctype": "ImageViewObjectData", "Name": "view", "Size": {"X": 80.555, "Y": 30},
                        "Scale9Enable": true, "Scale9OriginX": 2, "Scale9OriginY": 3, "Scale9Width": 4,
                        "Scale9Height": 5, "FileData": {"Type": "Normal", "Path": "pics/red.png", "Plist": ""}},
                       {"ctype": "ImageViewObjectData", "Name": "editorView", "EditorOnly": true})"));
    ASSERT_NE(layout, nullptr);
    KivSprite* plain = layout->getSubSprite("plain");
    ASSERT_NE(plain, nullptr);
    // The item gives no "Size", so the sprite has the size of its picture.
    EXPECT_EQ(plain->getContentSize(), Size(50, 40));
    EXPECT_FALSE(plain->isFlippedX());
    // The blend function used when the item has no "BlendFunc". Particle items get the same
    // default, as "fxDefault" shows in ParticleMapAndBitmapFontItems.
    EXPECT_EQ(plain->getBlendFunc(), engine::BlendFunc::ALPHA_PREMULTIPLIED);
    KivSprite* flipped = layout->getSubSprite("flipped");
    EXPECT_TRUE(flipped->isFlippedX());
    EXPECT_TRUE(flipped->isFlippedY());
    EXPECT_EQ(flipped->getBlendFunc(), engine::BlendFunc::ADDITIVE);
    // An empty path does not drop the item. The sprite exists under its name and has no picture
    // file, in contrast to skeleton items, which are left out when they have no file.
    EXPECT_EQ(layout->getSubSprite("empty")->getSpriteFileName(), "");

    KivSpriteImageView* view = layout->getSubImageView("view");
    ASSERT_NE(view, nullptr);
    // The image view takes its size from the item and not from the 50 by 40 picture, and the size
    // is cut to two decimals too: 80.555 becomes 80.55.
    EXPECT_EQ(view->getContentSize(), Size(80.55f, 30));
    EXPECT_TRUE(view->isScale9Enabled());
    EXPECT_EQ(view->getCapInsets(), Rect(2, 3, 4, 5));
    // An item marked "EditorOnly" makes no node at all, whereas a "LayoutOnly" one leaves an empty
    // node in its place.
    EXPECT_EQ(layout->getSubNode("editorView"), nullptr);
}

TEST_F(KivLayerJson2xTest, LabelOptions) {
    // The font path is a constant, so this part of the JSON is put together here and joined
    // between the raw strings below.
    const std::string dejavu =
        std::string(R"("FontResource": {"Type": "Normal", "Path": ")") + kDejaVu + R"(", "Plist": ""})";
    KivLayerJson* layout = loadText(
        "labels.json",
        newerLayout(R"({"ctype": "TextObjectData", "Name": "defaults"},
                       {"ctype": "TextObjectData", "Name": "centred", "HorizontalAlignmentType": "HT_Center",
                        "VerticalAlignmentType": "VT_Center", "FontSize": 30, "LabelText": "c",
                        "IsCustomSize": true, "Size": {"X": 300.5, "Y": 40}},
                       {"ctype": "TextObjectData", "Name": "far", "HorizontalAlignmentType": "HT_Right",
                        "VerticalAlignmentType": "VT_Bottom", "Size": {"X": 300, "Y": 40}},
                       {"ctype": "TextObjectData", "Name": "ttf", )" +
                    dejavu + R"(, "FontSize": 22, "LabelText": "T",
                        "OutlineEnabled": true, "OutlineColor": {"R": 1, "G": 2, "B": 3}, "OutlineSize": 3,
                        "ShadowEnabled": true, "ShadowColor": {"R": 4, "G": 5, "B": 6}},
                       {"ctype": "TextObjectData", "Name": "systemOutline", "OutlineEnabled": true,
                        "ShadowEnabled": true, "ShadowOffsetX": 5, "ShadowOffsetY": 6},
                       {"ctype": "TextObjectData", "Name": "lostFont", "FontSize": 26, "OutlineEnabled": true,
                        "FontResource": {"Type": "Normal", "Path": "fonts/gone.ttf", "Plist": ""}})"));
    ASSERT_NE(layout, nullptr);
    // Names an item with no options, so the lines below list the defaults: left and top alignment,
    // size 14, empty text, opaque white and no shadow.
    engine::Label* defaults = layout->getSubLabel("defaults");
    ASSERT_NE(defaults, nullptr);
    EXPECT_EQ(defaults->getHorizontalAlignment(), engine::TextHAlignment::LEFT);
    EXPECT_EQ(defaults->getVerticalAlignment(), engine::TextVAlignment::TOP);
    EXPECT_FLOAT_EQ(defaults->getSystemFontSize(), 14.0f);
    EXPECT_EQ(defaults->getString(), "");
    EXPECT_EQ(defaults->getTextColor(), engine::Color4B(255, 255, 255, 255));
    EXPECT_FALSE(defaults->isShadowEnabled());

    engine::Label* centred = layout->getSubLabel("centred");
    EXPECT_EQ(centred->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
    EXPECT_EQ(centred->getVerticalAlignment(), engine::TextVAlignment::CENTER);
    // "IsCustomSize" is true here, so the size becomes the label's dimensions. The "far" item has
    // a size as well but lacks that key, and its dimensions stay zero.
    EXPECT_EQ(centred->getDimensions(), Size(300.5f, 40));
    EXPECT_FLOAT_EQ(centred->getSystemFontSize(), 30.0f);

    engine::Label* far = layout->getSubLabel("far");
    EXPECT_EQ(far->getHorizontalAlignment(), engine::TextHAlignment::RIGHT);
    EXPECT_EQ(far->getVerticalAlignment(), engine::TextVAlignment::BOTTOM);
    EXPECT_EQ(far->getDimensions(), Size::ZERO) << "a size counts only with IsCustomSize";

    engine::Label* ttf = layout->getSubLabel("ttf");
    EXPECT_EQ(ttf->getKind(), engine::Label::Kind::TTF);
    EXPECT_EQ(ttf->getTTFConfig().fontFilePath, kDejaVu);
    // The font size belongs to the TrueType configuration for this kind of label. For labels in
    // the system font it is read from getSystemFontSize instead.
    EXPECT_FLOAT_EQ(ttf->getTTFConfig().fontSize, 22.0f);
    EXPECT_TRUE(ttf->isOutlineEnabled());
    // The outline colour in the item has no alpha, and it is read as fully opaque. The shadow
    // colour below follows the same rule.
    EXPECT_EQ(ttf->getOutlineColor(), engine::Color4B(1, 2, 3, 255));
    EXPECT_EQ(ttf->getTTFConfig().outlineSize, 3);
    EXPECT_TRUE(ttf->isShadowEnabled());
    EXPECT_EQ(ttf->getShadowColor(), engine::Color4B(4, 5, 6, 255));
    // The item turns the shadow on without giving offsets, which yields (2, -2). The
    // "systemOutline" item gives 5 and 6, and those are used as they are.
    EXPECT_EQ(ttf->getShadowOffset(), Size(2, -2));

    engine::Label* system = layout->getSubLabel("systemOutline");
    EXPECT_FALSE(system->isOutlineEnabled()) << "outline is for TrueType fonts only";
    EXPECT_EQ(system->getShadowOffset(), Size(5, 6));

    // A font file that is not there: the system font at the label's size, no outline.
    engine::Label* lost = layout->getSubLabel("lostFont");
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->getKind(), engine::Label::Kind::SYSTEM_FONT);
    EXPECT_FLOAT_EQ(lost->getSystemFontSize(), 26.0f);
    EXPECT_FALSE(lost->isOutlineEnabled());
}

TEST_F(KivLayerJson2xTest, KindsNotReadAreLeftOutWithOneWarningPerKindAndFile) {
    // The captured log may still hold lines from earlier loads. They have to go before this load,
    // because the table at the end counts matching lines exactly.
    engine::Log::clearCaptured();
    KivLayerJson* layout = load("unread_kinds.json");
    ASSERT_NE(layout, nullptr);

    // The items and their subtrees are gone; the others keep their places and z-orders.
    const std::vector<std::string> names = {"first", "panel", "inPanel", "inner", "last"};
    // Guards the loop below, which reads the table by index for as many entries as there are
    // names. The expected order is that of the node table, and the nodes inside "inner" are not
    // part of it.
    ASSERT_EQ(layout->getSubNodeCount(), static_cast<int>(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_STREQ(layout->getSubKeyByIndex(static_cast<int>(i)), names[i].c_str());
    }
    EXPECT_EQ(layout->getSubNode("first")->getLocalZOrder(), 10);
    EXPECT_EQ(layout->getSubNode("panel")->getLocalZOrder(), 20);
    // The same 10 as "first": numbering starts again under another parent. In the outer row "last"
    // gets 40, so the items that were dropped used up no step of ten.
    EXPECT_EQ(layout->getSubNode("inPanel")->getLocalZOrder(), 10);
    EXPECT_EQ(layout->getSubNode("last")->getLocalZOrder(), 40);
    ASSERT_NE(layout->getSubLayerJson("inner"), nullptr);
    // The nested layout counts its own nodes. Its one node does not appear among the five names of
    // the outer table.
    EXPECT_EQ(layout->getSubLayerJson("inner")->getSubNodeCount(), 1);

    // A warning is given once for each pair of kind and file. Two slider items in
    // unread_kinds.json share one line, while the slider in unread_kinds_inner.json gets its own.
    // That makes five lines in all: four for the outer file and one for the inner. Four of them
    // contain the text with "ObjectData", because the item without "ctype" is reported with an
    // empty kind.
    const struct {
        const char* text;
        size_t lines;
    } rows[] = {
        {R"(W/KivLayerJson2x: unread_kinds.json: kind "SliderObjectData" is not read)", 1},  // two items
        {R"(W/KivLayerJson2x: unread_kinds.json: kind "LoadingBarObjectData" is not read)", 1},
        {R"(W/KivLayerJson2x: unread_kinds.json: kind "TextAtlasObjectData" is not read)", 1},
        {R"(W/KivLayerJson2x: unread_kinds.json: kind "" is not read)", 1},  // no "ctype"
        {R"(W/KivLayerJson2x: unread_kinds_inner.json: kind "SliderObjectData" is not read)", 1},
        {"is not read", 5},
        {"ObjectData\" is not read", 4},
        {"GameLayerObjectData", 0},  // the roots stand for the layouts themselves
        {"GameNodeObjectData", 0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(layouttest::loggedLines(row.text).size(), row.lines) << row.text;
    }
}

TEST_F(KivLayerJson2xTest, SkeletonItems) {
    // Shared by seven of the eight items below that name an existing skeleton or are meant to be
    // skipped for another reason than a missing file.
    const std::string file = R"("JsonFile": {"Type": "Normal", "Path": "skel/hero.json", "Plist": ""})";
    KivLayerJson* layout = loadText(
        "skeletons.json",
        newerLayout(R"({"ctype": "TovSpineObjectData", "Name": "playing", "Skin": "blue", "Animation": "idle", )" +
                    file + R"(},
                       {"ctype": "TovSpineObjectData", "Name": "once", "Animation": "idle", "Loop": false, )" + file +
                    R"(},
                       {"ctype": "TovSpineObjectData", "Name": "still", "Animation": "", )" + file + R"(},
                       {"ctype": "TovSpineObjectData", "Name": "off", "AutoPlay": false, "Animation": "idle", )" +
                    file + R"(},
                       {"ctype": "TovSpineObjectData", "Name": "editor", "EditorOnly": true, )" + file + R"(},
                       {"ctype": "TovSpineObjectData", "Name": "placeholder", "LayoutOnly": true, )" + file + R"(},
                       {"ctype": "TovSpineObjectData", "Name": "nofile"},
                       {"ctype": "TovSpineObjectData", "Name": "missing",
                        "JsonFile": {"Type": "Normal", "Path": "skel/absent.json", "Plist": ""}})"));
    ASSERT_NE(layout, nullptr);
    // This item gives neither "Loop" nor "AutoPlay", so it shows the defaults: the named animation
    // starts on track 0 by itself and loops.
    KivSkeletonAnimation* playing = layout->getSubSkeleton("playing");
    ASSERT_NE(playing, nullptr);
    ASSERT_NE(playing->getSkeleton()->getSkin(), nullptr);
    EXPECT_EQ(playing->getSkeleton()->getSkin()->getName(), "blue");
    ASSERT_NE(playing->getCurrent(0), nullptr);
    EXPECT_EQ(playing->getCurrent(0)->getAnimation()->getName(), "idle");
    EXPECT_TRUE(playing->getCurrent(0)->getLoop());
    ASSERT_NE(layout->getSubSkeleton("once")->getCurrent(0), nullptr);
    // The entry on track 0 is still there although "Loop" is false; the flag changes how the
    // animation ends, not whether it starts.
    EXPECT_FALSE(layout->getSubSkeleton("once")->getCurrent(0)->getLoop());
    EXPECT_EQ(layout->getSubSkeleton("still")->getCurrent(0), nullptr) << "an empty animation name plays nothing";
    // "AutoPlay" false outweighs a valid animation name. The skeleton itself is created, otherwise
    // the call on the lookup result would have nothing to act on.
    EXPECT_EQ(layout->getSubSkeleton("off")->getCurrent(0), nullptr);
    EXPECT_EQ(layout->getSubNode("editor"), nullptr);
    ASSERT_NE(layout->getSubNode("placeholder"), nullptr);
    // The name leads to a node but not to a skeleton, so code that asks by type has to expect null
    // for a layout-only item even when getSubNode finds it.
    EXPECT_EQ(layout->getSubSkeleton("placeholder"), nullptr);
    // Without a usable skeleton file there is nothing to show, and the item is dropped, whether
    // the key is absent or names a file that does not exist.
    EXPECT_EQ(layout->getSubNode("nofile"), nullptr);
    EXPECT_EQ(layout->getSubNode("missing"), nullptr);
}

TEST_F(KivLayerJson2xTest, ParticleMapAndBitmapFontItems) {
    KivLayerJson* layout = loadText(
        "others.json",
        newerLayout(R"({"ctype": "ParticleObjectData", "Name": "fx", "BlendFunc": {"Src": 770, "Dst": 1},
                        "FileData": {"Type": "Normal", "Path": "fx/spark.plist", "Plist": ""}},
                       {"ctype": "ParticleObjectData", "Name": "fxDefault",
                        "FileData": {"Type": "Normal", "Path": "fx/spark.plist", "Plist": ""}},
                       {"ctype": "ParticleObjectData", "Name": "fxMissing",
                        "FileData": {"Type": "Normal", "Path": "fx/absent.plist", "Plist": ""}},
                       {"ctype": "GameMapObjectData", "Name": "mapMissing",
                        "FileData": {"Type": "Normal", "Path": "maps/absent.tmx", "Plist": ""}},
                       {"ctype": "GameMapObjectData", "Name": "map", "Tag": 4,
                        "FileData": {"Type": "Normal", "Path": "maps/tiny.tmx", "Plist": ""}},
                       {"ctype": "TextBMFontObjectData", "Name": "nofont", "LabelText": "1"})"));
    ASSERT_NE(layout, nullptr);
    engine::ParticleSystem* fx = layout->getSubParticle("fx");
    ASSERT_NE(fx, nullptr);
    // The same pair of numbers as on the "flipped" sprite, and the same result, so blend functions
    // are read alike for both kinds.
    EXPECT_EQ(fx->getBlendFunc(), engine::BlendFunc::ADDITIVE);
    ASSERT_NE(layout->getSubParticle("fxDefault"), nullptr);
    EXPECT_EQ(layout->getSubParticle("fxDefault")->getBlendFunc(), engine::BlendFunc::ALPHA_PREMULTIPLIED);
    // A particle or map file that is not there drops the item, as with skeletons. The map that
    // does load after it still gets its tag.
    EXPECT_EQ(layout->getSubNode("fxMissing"), nullptr);
    EXPECT_EQ(layout->getSubNode("mapMissing"), nullptr);
    ASSERT_NE(layout->getSubTMXTiledMap("map"), nullptr);
    EXPECT_EQ(layout->getSubTMXTiledMap("map")->getTag(), 4);
    // A bitmap font label without a font is kept and holds its text, so lookups by name go on
    // working.
    ASSERT_NE(layout->getSubLabel("nofont"), nullptr);
    EXPECT_EQ(layout->getSubLabel("nofont")->getString(), "1");
}

TEST_F(KivLayerJson2xTest, NestedLayoutKeepsItsOwnTableAndTimeline) {
    KivLayerJson* layout = load("kinds.json");
    ASSERT_NE(layout, nullptr);
    KivLayerJson* nested = layout->getSubLayerJson("nested");
    ASSERT_NE(nested, nullptr);
    // The nested layout is of the newer generation too, and the reader chosen for it is the
    // matching class.
    EXPECT_NE(dynamic_cast<KivLayerJson2x*>(nested), nullptr);
    EXPECT_EQ(nested->getJsonFileName(), "nested_inner.json");
    EXPECT_EQ(nested->getSubNodeCount(), 2);
    EXPECT_EQ(layout->getSubNode("innerSprite"), nullptr) << "nested nodes are not in the outer table";
    // Both layouts have a node called "sprite". Because each keeps its own table, the names do not
    // collide, and the node found depends on the layout that is asked.
    EXPECT_NE(nested->getSubNode("sprite"), layout->getSubNode("sprite"));
    EXPECT_EQ(nested->getSubNode("sprite")->getParent(), nested);
    // A timeline belongs to the layout whose file defines it. Durations and playback of "slide"
    // therefore go through the nested layout and not through the outer one.
    ASSERT_NE(nested->getActionTimeline(), nullptr);
    EXPECT_EQ(layout->getActionTimeline(), nullptr) << "duration 0: no timeline";
    EXPECT_FLOAT_EQ(nested->getAnimationDuration("slide"), 0.5f);
}

TEST_F(KivLayerJson2xTest, NestedLayoutThatNamesItselfOrACycleIsReadOnce) {
    KivLayerJson* self = load("nested_self.json");
    ASSERT_NE(self, nullptr);
    // The repeated reference still makes a nested layout object, so the lookup succeeds; it merely
    // has no table entries and no children. The "mark" check makes sure the outer level was read
    // in full.
    KivLayerJson* again = self->getSubLayerJson("again");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getSubNodeCount(), 0) << "the repeated file is skipped";
    EXPECT_EQ(again->getChildrenCount(), 0u);
    EXPECT_NE(self->getSubNode("mark"), nullptr);

    // The chain runs from cycle_a.json through "toB" into cycle_b.json and back through "toA". The
    // third level would be the first file again, so it stays empty, while the second has been read
    // and contains "markB".
    KivLayerJson* a = load("cycle_a.json");
    ASSERT_NE(a, nullptr);
    KivLayerJson* b = a->getSubLayerJson("toB");
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b->getSubNode("markB"), nullptr);
    KivLayerJson* backToA = b->getSubLayerJson("toA");
    ASSERT_NE(backToA, nullptr);
    EXPECT_EQ(backToA->getSubNodeCount(), 0);

    // Read on its own, the other file of the cycle nests the first once.
    KivLayerJson* fromB = load("cycle_b.json");
    ASSERT_NE(fromB, nullptr);
    ASSERT_NE(fromB->getSubLayerJson("toA"), nullptr);
    EXPECT_NE(fromB->getSubLayerJson("toA")->getSubNode("markA"), nullptr);
    // The skip depends on the files that led to this point and not on what was loaded before:
    // cycle_a.json was read above and is still read in full here, and it is now "toB" that stays
    // empty.
    EXPECT_EQ(fromB->getSubLayerJson("toA")->getSubLayerJson("toB")->getSubNodeCount(), 0);

    // A missing nested file leaves an empty nested layout.
    KivLayerJson* missing = loadText(
        "nested_missing.json",
        newerLayout(R"({"ctype": "ProjectNodeObjectData", "Name": "gone",
                        "FileData": {"Type": "Normal", "Path": "absent.json", "Plist": ""}})"));
    ASSERT_NE(missing, nullptr);
    // Another case where the node outlives its file. This differs from skeleton, particle and map
    // items, whose nodes are missing when the file is.
    ASSERT_NE(missing->getSubLayerJson("gone"), nullptr);
    EXPECT_EQ(missing->getSubLayerJson("gone")->getSubNodeCount(), 0);
}

TEST_F(KivLayerJson2xTest, VerticalListMovesItsItemsUnderItsTopEdge) {
    KivLayerJson* layout = load("list.json");
    ASSERT_NE(layout, nullptr);
    KivScrollLayer* list = layout->getSubScrollLayer("list");
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->isHScrollbox());
    // 300 high; first item 100 high, anchor y 0.5, at y 320: overshoot 70.
    EXPECT_FLOAT_EQ(layout->getSubNode("row1")->getPositionY(), 250.0f);
    // The whole list shifts by one amount. The top edge of row1 is at 320 + 100 * 0.5 = 370, which
    // is 70 above the 300 of the list, so row1 goes from 320 to 250, and row2 ends at 130 by the
    // same 70.
    EXPECT_FLOAT_EQ(layout->getSubNode("row2")->getPositionY(), 130.0f);
    // The saved position has to follow the shift, or going back to it would undo the move.
    EXPECT_FLOAT_EQ(KivBase::convertToKivBase(layout->getSubNode("row2"))->getSavedPosition().y, 130.0f);
    KivScrollLayer* wide = layout->getSubScrollLayer("wide");
    ASSERT_NE(wide, nullptr);
    EXPECT_TRUE(wide->isHScrollbox());
    EXPECT_FLOAT_EQ(layout->getSubNode("cell")->getPositionY(), 320.0f) << "horizontal lists are not moved";
    EXPECT_EQ(list->getItemCount(), 2);
    EXPECT_EQ(backgrounds(layout->getSubScrollLayer("pages")).size(), 1u);
}

TEST_F(KivLayerJson2xTest, ButtonOptions) {
    KivLayerJson* layout = loadText(
        "buttons.json",
        newerLayout(R"({"ctype": "ButtonObjectData", "Name": "go", "ButtonText": "Go", "FontSize": 20,
                        "DisplayState": false, "TextColor": {"R": 1, "G": 2, "B": 3},
                        "NormalFileData": {"Type": "Normal", "Path": "pics/red.png", "Plist": ""},
                        "PressedFileData": {"Type": "Normal", "Path": "pics/blue.png", "Plist": ""}},
                       {"ctype": "ButtonObjectData", "Name": "same",
                        "NormalFileData": {"Type": "Normal", "Path": "pics/red.png", "Plist": ""},
                        "PressedFileData": {"Type": "Normal", "Path": "pics/red.png", "Plist": ""}})"));
    ASSERT_NE(layout, nullptr);
    KivButton* go = layout->getSubButton("go");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->getNormalFileName(), "pics/red.png");
    EXPECT_FALSE(go->isEnabled());
    // This button has different pictures for the two states. The "same" button names one file for
    // both, which does not count as a pressed picture of its own, so it keeps the press effect.
    EXPECT_FALSE(go->getClickEffect()) << "a pressed picture of its own replaces the press effect";
    EXPECT_TRUE(layout->getSubButton("same")->getClickEffect());
}

// What the asset generator writes for the newer generation reads back as it was made.
TEST_F(KivLayerJson2xTest, ReadsTheGeneratedNewerLayout) {
    // Has to run before the load, since the layout and its pictures come from this pack. The
    // ASSERT ends the test here when no pack could be made.
    ASSERT_FALSE(generatedPack("tests/assets/recipes").empty()) << "no asset pack";

    KivLayerJson* layout = load("t/json/newer.json");
    // The cast gives null for a null layout as well, so this one check covers both a failed load
    // and a reader of the wrong kind.
    ASSERT_NE(dynamic_cast<KivLayerJson2x*>(layout), nullptr);
    KivLayer* panel = layout->getSubLayer("panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getPosition(), Vec2(100, 100));
    EXPECT_EQ(panel->getContentSize(), Size(400, 300));
    EXPECT_TRUE(panel->isClipAreaEnabled());
    std::vector<Node*> bg = backgrounds(panel);
    ASSERT_EQ(bg.size(), 1u);
    EXPECT_EQ(bg[0]->getColor(), engine::Color3B(0x33, 0x66, 0x99));
    EXPECT_EQ(bg[0]->getOpacity(), 0xc0);

    KivSprite* star = layout->getSubSprite("star");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->getParent(), panel);
    // The middle of the 400 by 300 panel, because the position of a child is relative to its
    // parent.
    EXPECT_EQ(star->getPosition(), Vec2(200, 150));
    EXPECT_EQ(star->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(star->getSpriteFileName(), "t/pic/002.png");
    EXPECT_EQ(layout->getSubNode("auto3")->getPosition(), Vec2(170, 50));

    KivBase* go = layout->getSubBase("go");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->nodeInstance()->getTag(), 3103);
    EXPECT_TRUE(go->isClickAble()) << "a callback name makes it clickable";
    ASSERT_NE(layout->getSubImageView("frame"), nullptr);
    EXPECT_TRUE(layout->getSubImageView("frame")->isScale9Enabled());
    EXPECT_EQ(layout->getSubImageView("frame")->getContentSize(), Size(200, 100));

    engine::Label* title = layout->getSubLabel("title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Hello");
    EXPECT_EQ(title->getTextColor(), engine::Color4B(0xff, 0xcc, 0x00, 0xff));
    EXPECT_EQ(title->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
    EXPECT_TRUE(title->isOutlineEnabled());

    KivSkeletonAnimation* hero = layout->getSubSkeleton("hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getSkeleton()->getSkin()->getName(), "hero01");
    ASSERT_NE(hero->getCurrent(0), nullptr);
    EXPECT_EQ(hero->getCurrent(0)->getAnimation()->getName(), "aniIdle");
    ASSERT_NE(layout->getSubLabel("score"), nullptr);
    EXPECT_EQ(layout->getSubLabel("score")->getString(), "12/30");
    ASSERT_NE(layout->getSubNode("list"), nullptr);
    EXPECT_EQ(layout->getSubNode("row2")->getParent(), layout->getSubNode("list"));
    EXPECT_NE(layout->getSubParticle("Particle_001"), nullptr);
    ASSERT_NE(layout->getSubLayerJson("inner"), nullptr);
    EXPECT_NE(layout->getSubLayer("anchor"), nullptr);
    EXPECT_EQ(layout->getSubNode("hidden"), nullptr);

    // Each animation is a section of its own.
    EXPECT_FLOAT_EQ(layout->getAnimationDuration("aniEnter"), 0.5f);
    EXPECT_FLOAT_EQ(layout->getAnimationDuration("aniIdle"), 1.0f);
    // The handler set below keeps a reference to this list and is called while frames are stepped,
    // so the list must live until the stepping is done.
    std::vector<std::string> events;
    layout->playAnimation("aniEnter", true, false, nullptr, [&](KivActionTimeline* t) {
        t->setFrameEventCallFunc([&](const std::string& e, engine::EventFrame*) { events.push_back(e); });
    });
    // No frame has been stepped yet, so starting the animation must itself put the node into its
    // first state, with a scale of 0.
    EXPECT_FLOAT_EQ(go->nodeInstance()->getScaleX(), 0.0f);
    // Enough frames to carry the half second of "aniEnter" to its end, since the lines below
    // expect the final scale, opacity and position.
    stepFrames(31);
    EXPECT_FLOAT_EQ(go->nodeInstance()->getScaleX(), 1.0f);
    EXPECT_EQ(go->nodeInstance()->getOpacity(), 255);
    EXPECT_EQ(title->getPosition(), Vec2(681, 700));
    // The whole list is compared, so the event must have fired once and not again on a later
    // frame.
    EXPECT_EQ(events, std::vector<std::string>{"landed"});
    layout->playAnimation("aniIdle", true, true, nullptr, nullptr);
    stepFrames(31);
    // This value is sampled in the middle of a one-second animation and not at its end, hence a
    // tolerance of half a degree where the checks above compare exact or nearly exact end values.
    EXPECT_NEAR(star->getRotationSkewX(), 180.0f, 0.5f);
}
