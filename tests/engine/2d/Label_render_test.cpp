/*
 * Lays out labels with TrueType, system and bitmap fonts, draws them and reads the frame back to
 * see where their ink falls and in what colour. drawAndFindInk is the usual path: it makes the
 * label the scene's sole child, draws a frame and returns the bounds of the pixels that differ
 * from black. Sizes and line counts come from the label, ink from the frame, and the tests compare
 * the two. Coordinates are GL ones with y up, so the top of a box has the larger y.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "RenderFixtures.h"
#include "engine/2d/FontFNT.h"
#include "engine/2d/FontFreeType.h"
#include "engine/2d/Label.h"
#include "engine/base/Log.h"

using namespace engine;

namespace {

// The background that ink is measured against: a pixel close enough to this colour is not ink.
const Color4B kBlack(0, 0, 0, 255);
// An absolute path, so the TrueType tests need this font installed on the machine that runs them.
const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class LabelRenderTest : public RenderTest {
protected:
    void TearDown() override {
        FontFNT::purgeCache();
        RenderTest::TearDown();
    }

    // Ink of one label drawn alone on black, in GL coordinates.
    Ink drawAndFindInk(Label* label, int tolerance = 40) {
        // A label drawn before may be passed again: it is taken out and added back, so something
        // besides the scene, such as the autorelease pool, has to hold it across the removal.
        scene()->removeAllChildren();
        scene()->addChild(label);
        drawFrame();
        // A high tolerance leaves out the faint antialiased rim of the glyphs; a low one also
        // counts very dim pixels.
        return frameInk(kBlack, tolerance);
    }

    // The label's box in world coordinates.
    static Rect box(Label* l) { return l->getBoundingBox(); }
};

// No ink at all counts as not inside, so a label that drew nothing cannot pass. The margin widens
// the box on each side, for antialiased edges.
bool inside(const RenderTest::Ink& ink, const Rect& r, float margin) {
    return ink.count > 0 && ink.minX >= r.getMinX() - margin && ink.maxX <= r.getMaxX() + margin &&
           ink.minY >= r.getMinY() - margin && ink.maxY <= r.getMaxY() + margin;
}

}  // namespace

TEST_F(LabelRenderTest, TrueTypeInkStaysInsideTheLabelsBox) {
    Label* label = Label::createWithTTF("Hello, world", kFont, 32);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Hello, world");
    label->setPosition(400, 300);
    Size size = label->getContentSize();
    EXPECT_GT(size.width, 150);
    EXPECT_LT(size.width, 260);
    // One line of text without set dimensions is exactly one line height tall.
    EXPECT_NEAR(size.height, label->getLineHeight(), 0.5);
    EXPECT_EQ(label->getStringNumLines(), 1);
    Ink ink = drawAndFindInk(label);
    EXPECT_GT(ink.count, 200);
    EXPECT_TRUE(inside(ink, box(label), 1)) << "ink " << ink.minX << ".." << ink.maxX << " x " << ink.minY << ".."
                                            << ink.maxY;
    // The text fills most of the box's width.
    EXPECT_LT(ink.minX, box(label).getMinX() + 6);
    // With the check on the left edge, this keeps the box from being much wider than the text,
    // which inside() alone would let through.
    EXPECT_GT(ink.maxX, box(label).getMaxX() - 6);
}

TEST_F(LabelRenderTest, TextColourIsSeparateFromTheNodeColour) {
    Label* label = Label::createWithTTF("MMMM", kFont, 48);
    label->setPosition(300, 300);
    label->setTextColor(Color4B(255, 0, 0, 255));
    Ink ink = drawAndFindInk(label);
    ASSERT_GT(ink.count, 0);
    // The strokes of M are solid somewhere: find the reddest pixel.
    Image* frame = readFrame();
    int bestR = 0, othersAtBest = 255;
    for (int y = 0; y < frame->getHeight(); ++y)
        for (int x = 0; x < frame->getWidth(); ++x) {
            Color4B p = enginetest::imagePixel(frame, x, y);
            // Green and blue are taken from the same pixel as the best red, so white text would
            // leave othersAtBest at 255 and fail below. The strict comparison keeps the first of
            // equally red pixels.
            if (p.r > bestR) {
                bestR = p.r;
                othersAtBest = std::max(p.g, p.b);
            }
        }
    EXPECT_EQ(bestR, 255);
    EXPECT_EQ(othersAtBest, 0);
    // Setting the text colour leaves the node's own colour at its default white.
    EXPECT_EQ(label->getColor(), Color3B::WHITE);

    // The node colour tints the text colour: red text under a green node is black.
    label->setColor(Color3B(0, 255, 0));
    // The colours multiply per channel: (255, 0, 0) times (0, 255, 0) is (0, 0, 0). The tolerance
    // drops to 8 so that even a dim remainder would be counted as ink.
    Ink tinted = drawAndFindInk(label, 8);
    EXPECT_EQ(tinted.count, 0);
    label->setTextColor(Color4B(255, 255, 255, 255));
    EXPECT_GT(drawAndFindInk(label).count, 0) << "white text under a green node is green";
    // The getter returns the colour that was set, not its product with the green node colour.
    EXPECT_COLOR_NEAR(label->getTextColor(), Color4B(255, 255, 255, 255), 0);
}

TEST_F(LabelRenderTest, OutlineAndShadowAddInkOfTheirColours) {
    Label* plain = Label::createWithTTF("O", kFont, 60);
    plain->setPosition(300, 300);
    // The bare glyph is the yardstick for the outlined and the shadowed one, which are drawn at
    // the same place and size.
    Ink plainInk = drawAndFindInk(plain, 20);

    Label* outlined = Label::createWithTTF("O", kFont, 60);
    outlined->setPosition(300, 300);
    outlined->enableOutline(Color4B(0, 0, 255, 255), 4);
    EXPECT_EQ(outlined->getTTFConfig().outlineSize, 4);
    Ink outlineInk = drawAndFindInk(outlined, 20);
    // The outline is 4 wide, but 3 is enough here, which leaves a pixel for antialiasing at the
    // edge.
    EXPECT_LE(outlineInk.minX, plainInk.minX - 3) << "the outline reaches 4 pixels further";
    EXPECT_GE(outlineInk.maxY, plainInk.maxY + 3);
    Image* frame = readFrame();
    int blue = 0;
    for (int y = 0; y < frame->getHeight(); ++y)
        for (int x = 0; x < frame->getWidth(); ++x) {
            Color4B p = enginetest::imagePixel(frame, x, y);
            // Low red keeps the white fill of the letter out of the count, since white is high in
            // blue too.
            if (p.b > 200 && p.r < 40) ++blue;
        }
    EXPECT_GT(blue, 100);

    Label* shadowed = Label::createWithTTF("O", kFont, 60);
    shadowed->setPosition(300, 300);
    shadowed->enableShadow(Color4B(0, 255, 0, 255), Size(6, -6));
    Ink shadowInk = drawAndFindInk(shadowed, 20);
    // The offset is a whole number of pixels, so the shadow's edge is the letter's own edge moved
    // by exactly 6, and the comparison can be exact.
    EXPECT_EQ(shadowInk.maxX, plainInk.maxX + 6) << "shadow to the right";
    EXPECT_EQ(shadowInk.minY, plainInk.minY - 6) << "and down";
    EXPECT_EQ(shadowed->getContentSize(), plain->getContentSize()) << "effects do not change the content size";
    shadowed->disableEffect();
    // With the effect off, the right edge is back where the plain letter had it.
    EXPECT_EQ(drawAndFindInk(shadowed, 20).maxX, plainInk.maxX);
}

TEST_F(LabelRenderTest, DimensionsAlignmentAndWrapping) {
    struct Case {
        const char* name;
        TextHAlignment h;
        TextVAlignment v;
        float expectMinX;  // ink's left edge, relative to the box's left (+-4)
        float expectTopGap;  // box top minus ink top (+-6)
    };
    // "ab" at 30 px is about 36 px wide in a 300 x 100 box.
    const Case cases[] = {
        {"left top", TextHAlignment::LEFT, TextVAlignment::TOP, 2, 7},
        {"right top", TextHAlignment::RIGHT, TextVAlignment::TOP, 300 - 36, 7},
        {"centre centre", TextHAlignment::CENTER, TextVAlignment::CENTER, 150 - 18, 50 - 17 + 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Label* l = Label::createWithTTF("ab", kFont, 30, Size(300, 100), c.h, c.v);
        // With the anchor at its corner and the position (100, 100), the box covers x 100..400 and
        // y 100..200. The checks below subtract from 100 and 200 for that reason.
        l->setAnchorPoint(Vec2::ZERO);
        l->setPosition(100, 100);
        EXPECT_EQ(l->getContentSize(), Size(300, 100));
        Ink ink = drawAndFindInk(l);
        EXPECT_NEAR(ink.minX - 100, c.expectMinX, 6);
        EXPECT_NEAR(200 - ink.maxY, c.expectTopGap, 8);
    }

    // A height of 0 sets no limit: the text wraps at 120 and the label grows to as many lines as
    // that takes.
    Label* wrapped = Label::createWithTTF("one two three four five six", kFont, 24, Size(120, 0));
    EXPECT_GE(wrapped->getStringNumLines(), 3);
    EXPECT_EQ(wrapped->getContentSize().width, 120);
    EXPECT_NEAR(wrapped->getContentSize().height, wrapped->getStringNumLines() * wrapped->getLineHeight(), 0.5);
    wrapped->setAnchorPoint(Vec2::ZERO);
    wrapped->setPosition(50, 50);
    Ink ink = drawAndFindInk(wrapped);
    EXPECT_LE(ink.maxX, 50 + 120);

    // Without dimensions, only the line breaks in the string start new lines.
    Label* lines = Label::createWithTTF("a\nb\nc", kFont, 20);
    EXPECT_EQ(lines->getStringNumLines(), 3);
    float before = lines->getContentSize().height;
    lines->setString("a");
    // Going from three lines to one leaves about a third of the height, well under half.
    EXPECT_LT(lines->getContentSize().height, before / 2) << "setString lays out again";
}

TEST_F(LabelRenderTest, SystemFontAndMissingFonts) {
    Label* system = Label::createWithSystemFont("Test Menu", "Arial", 28);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getKind(), Label::Kind::SYSTEM_FONT);
    // A name that leads to no font file falls back to the default font rather than failing.
    EXPECT_EQ(Label::resolveSystemFont("fonts/Missing Font.ttf"), FontFreeType::defaultFontPath());
    system->setPosition(400, 400);
    EXPECT_GT(drawAndFindInk(system).count, 100);
    float small = system->getContentSize().height;
    system->setSystemFontSize(56);
    // The size doubles from 28 to 56; 1.6 leaves room for rounding in the font's line metrics.
    EXPECT_GT(system->getContentSize().height, small * 1.6f);

    Log::clearCaptured();
    EXPECT_EQ(Label::createWithTTF("x", "fonts/none.ttf", 20), nullptr);
    // This file exists but cannot be read as a font, while fonts/none.ttf does not exist at all;
    // both end in null.
    std::ofstream(writablePath() + "fake.ttf") << "not a font";
    EXPECT_EQ(Label::createWithTTF("x", "fake.ttf", 20), nullptr);
    Label* l = Label::createWithTTF("x", kFont, 20);
    EXPECT_FALSE(l->setTTFConfig(TTFConfig("fake.ttf", 20)));
    EXPECT_EQ(l->getTTFConfig().fontFilePath, kFont) << "a failed change keeps the old font";
}

TEST_F(LabelRenderTest, BitmapFontGlyphsComeFromItsPage) {
    // Page 32 x 16: glyph 'A' is an 8 x 10 red block at (0, 0), 'B' a green one at (8, 0).
    writePicture("digits.png", 32, 16, [](int x, int y) {
        if (y < 10 && x < 8) return Color4B(255, 0, 0, 255);
        if (y < 10 && x >= 8 && x < 16) return Color4B(0, 255, 0, 255);
        return Color4B(0, 0, 0, 0);
    });
    // Each glyph has one empty column before it (xoffset) and two empty rows above it (yoffset),
    // and the advance of 10 is more than the 8 drawn. The space has an advance but no picture.
    std::ofstream(writablePath() + "digits.fnt")
        << "info face=\"Test\" size=16 bold=0\n"
           "common lineHeight=16 base=12 scaleW=32 scaleH=16 pages=1\n"
           "page id=0 file=\"digits.png\"\n"
           "chars count=3\n"
           "char id=65 x=0 y=0 width=8 height=10 xoffset=1 yoffset=2 xadvance=10 page=0 chnl=15\n"
           "char id=66 x=8 y=0 width=8 height=10 xoffset=1 yoffset=2 xadvance=10 page=0 chnl=15\n"
           "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=6 page=0 chnl=15\n"
           "kernings count=1\n"
           "kerning first=65 second=66 amount=-2\n";
    Label* l = Label::createWithBMFont("digits.fnt", "AB");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getKind(), Label::Kind::BMFONT);
    // The height is the font's lineHeight of 16, not the 10 rows the glyphs cover.
    EXPECT_EQ(l->getContentSize(), Size(18, 16)) << "10 + 10 - 2 kerning";
    l->setAnchorPoint(Vec2::ZERO);
    l->setPosition(100, 100);
    scene()->addChild(l);
    drawFrame();
    // 'A' at x 101..109, rows 2..12 from the line top (116): y 104..114.
    EXPECT_COLOR_NEAR(pixel(104, 110), Color4B(255, 0, 0, 255), 0);
    // x 100 lies in the column skipped by xoffset, and in the next check y 115 lies in the two
    // rows skipped by yoffset, above the glyph's top at 114.
    EXPECT_COLOR_NEAR(pixel(100, 110), kBlack, 0);
    EXPECT_COLOR_NEAR(pixel(104, 115), kBlack, 0);
    // 'B' starts at 100 + 10 - 2 + 1.
    EXPECT_COLOR_NEAR(pixel(112, 110), Color4B(0, 255, 0, 255), 0);

    l->setTextColor(Color4B(0, 0, 255, 255));
    drawFrame();
    // Bitmap glyphs are tinted by multiplying, so a font drawn in red has nothing left under pure
    // blue.
    EXPECT_COLOR_NEAR(pixel(104, 110), kBlack, 0) << "red glyph times blue text colour";

    std::ofstream(writablePath() + "broken.fnt") << "this is not a font\n";
    // A file without any font lines and a file that is not there both give no label.
    EXPECT_EQ(Label::createWithBMFont("broken.fnt", "A"), nullptr);
    EXPECT_EQ(Label::createWithBMFont("none.fnt", "A"), nullptr);
}

TEST_F(LabelRenderTest, LayingOutAheadTakesTheLabelsAVisitWouldDraw) {
    Node* root = Node::create();
    Label* shown = Label::createWithTTF("12", kFont, 24);
    Node* hidden = Node::create();
    hidden->setVisible(false);
    Label* underHidden = Label::createWithTTF("3", kFont, 24);
    Label* hiddenItself = Label::createWithTTF("4", kFont, 24);
    hiddenItself->setVisible(false);
    Node* deep = Node::create();
    Label* deepShown = Label::createWithTTF("5", kFont, 24);
    root->addChild(shown);
    root->addChild(hidden);
    hidden->addChild(underHidden);
    root->addChild(hiddenItself);
    root->addChild(deep);
    deep->addChild(deepShown);
    // Creating a label and adding it to a tree does not lay it out. The checks after the call
    // would prove nothing if it did.
    for (Label* label : {shown, underHidden, hiddenItself, deepShown}) ASSERT_FALSE(label->isLaidOut());

    // The walk reaches a label at any depth but stops at a hidden node, so `underHidden` is passed
    // over although its own visible flag is set.
    Label::layOutShownLabels(root);
    EXPECT_TRUE(shown->isLaidOut());
    EXPECT_TRUE(deepShown->isLaidOut());
    EXPECT_FALSE(underHidden->isLaidOut()) << "a hidden label waits for its showing";
    EXPECT_FALSE(hiddenItself->isLaidOut());
    // Read after the isLaidOut checks, because asking for the size can itself cause a layout.
    EXPECT_GT(shown->getContentSize().width, 0.0f);
    shown->setString("123");
    EXPECT_FALSE(shown->isLaidOut()) << "a new string is laid out again";
    // A null root is accepted and does nothing.
    Label::layOutShownLabels(nullptr);
}
