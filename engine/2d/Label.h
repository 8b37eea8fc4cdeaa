#pragma once
#include <deque>
#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/2d/TextAlignment.h"
#include "engine/math/BlendFunc.h"
#include "engine/renderer/ProgramSlot.h"
#include "engine/renderer/TrianglesCommand.h"
#include "engine/renderer/VertexTypes.h"

namespace engine {

class GLProgram;
class GLProgramState;
class Texture2D;

// A TrueType font and size for a label; the outline is in pixels (0: none).
struct TTFConfig {
    std::string fontFilePath;
    float fontSize = 12.0f;
    int outlineSize = 0;

    TTFConfig(const std::string& path = "", float size = 12.0f, int outline = 0)
        : fontFilePath(path), fontSize(size), outlineSize(outline) {}
};

enum class LabelEffect { NORMAL, OUTLINE, SHADOW, ALL };

// Text: a TrueType font (a file), the system font (a font file found by name
// through the search paths, else DejaVu Sans), or a bitmap font (.fnt). Lines
// break at '\n' and, with a width, between words. The content size is the
// dimensions when given (a zero height follows the text), else the text's
// size; alignment places lines across the width and the block down the height.
// The text colour (with alpha) is separate from the node colour, which tints
// the whole label like any node. TrueType and system-font text is rasterised
// with its outline and hard shadow into one texture and drawn as one quad;
// bitmap-font text draws a quad per glyph from the font's page.
class Label : public Node {
public:
    enum class Kind { SYSTEM_FONT, TTF, BMFONT };

    static Label* create();
    // Null when the font file cannot be opened.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                                TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0);
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    // Null when the .fnt file is missing or damaged.
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0,
                                   const Vec2& imageOffset = Vec2::ZERO);

    bool init() override;
    Kind getKind() const { return _kind; }

    // False (the label unchanged) when the font file cannot be opened.
    virtual bool setTTFConfig(const TTFConfig& config);
    virtual const TTFConfig& getTTFConfig() const { return _ttfConfig; }
    virtual bool setBMFontFilePath(const std::string& fntFile, const Vec2& imageOffset = Vec2::ZERO,
                                   float fontSize = 0.0f);
    const std::string& getBMFontFilePath() const { return _bmFontPath; }
    virtual void setSystemFontName(const std::string& font);
    const std::string& getSystemFontName() const { return _systemFontName; }
    virtual void setSystemFontSize(float size);
    float getSystemFontSize() const { return _systemFontSize; }

    virtual void setString(const std::string& text);
    virtual const std::string& getString() const { return _text; }
    int getStringNumLines();
    int getStringLength() const;

    virtual void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }
    // A size of -1 keeps the current outline size.
    virtual void enableOutline(const Color4B& color, int outlineSize = -1);
    virtual void enableShadow(const Color4B& color = Color4B(0, 0, 0, 255), const Size& offset = Size(2, -2),
                              int blurRadius = 0);
    virtual void disableEffect();
    virtual void disableEffect(LabelEffect effect);
    bool isOutlineEnabled() const { return _outlineEnabled; }
    bool isShadowEnabled() const { return _shadowEnabled; }
    const Color4B& getOutlineColor() const { return _outlineColor; }
    const Color4B& getShadowColor() const { return _shadowColor; }
    const Size& getShadowOffset() const { return _shadowOffset; }

    void setAlignment(TextHAlignment h);
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h);
    void setVerticalAlignment(TextVAlignment v);
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _dimensions; }
    void setWidth(float width) { setDimensions(width, _dimensions.height); }
    void setHeight(float height) { setDimensions(_dimensions.width, height); }
    void setMaxLineWidth(float width) { setWidth(width); }
    // 0 uses the font's own line height.
    void setLineHeight(float height);
    float getLineHeight();

    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }


    // The laid-out text: these bring the layout up to date first.
    const Size& getContentSize() const override;
    Rect getBoundingBox() const override;
    const Mat4& getNodeToParentTransform() const override;
    const Vec2& getAnchorPointInPoints() const override;

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    // The font file a system-font name stands for.
    static std::string resolveSystemFont(const std::string& name);
    // True when `fontFile` leads, through the search paths, to a font file FreeType can open.
    static bool isFontFile(const std::string& fontFile);
    // Lays out now the text of every label a visit of `root` would draw (their first visit
    // would): a tree built ahead of its showing has its text ready.
    static void layOutShownLabels(Node* root);
    // Whether the text is laid out for the label's current string and style.
    bool isLaidOut() const { return !_contentDirty; }

protected:
    Label();
    ~Label() override;

    void markDirty() { _contentDirty = true; }
    void updateContent();
    void layoutFreeType();
    void layoutBMFont();

    Kind _kind = Kind::SYSTEM_FONT;
    std::string _text;
    TTFConfig _ttfConfig;
    std::string _ttfFullPath;
    std::string _systemFontName;
    float _systemFontSize = 12.0f;
    std::string _bmFontPath;
    Vec2 _imageOffset;
    float _bmFontSize = 0.0f;

    Size _dimensions;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    float _lineHeightOverride = 0.0f;
    Color4B _textColor = Color4B(255, 255, 255, 255);
    bool _outlineEnabled = false;
    Color4B _outlineColor = Color4B(0, 0, 0, 255);
    bool _shadowEnabled = false;
    Color4B _shadowColor = Color4B(0, 0, 0, 255);
    Size _shadowOffset = Size(2, -2);

    bool _contentDirty = true;
    int _lineCount = 0;
    float _lineHeight = 0.0f;

    // TrueType / system font: one textured quad.
    Texture2D* _textTexture = nullptr;  // retained
    V3F_C4B_T2F_Quad _quad;
    TrianglesCommand _quadCommand;

    // Bitmap font: quads per page.
    struct PageBatch {
        Texture2D* texture = nullptr;  // owned by the texture cache
        std::vector<V3F_C4B_T2F> verts;
        std::vector<unsigned short> indices;
        std::vector<V3F_C4B_T2F> drawVerts;
    };
    std::vector<PageBatch> _pages;
    std::deque<TrianglesCommand> _pageCommands;

    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace engine
