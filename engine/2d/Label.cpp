#include "engine/2d/Label.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/2d/FontFNT.h"
#include "engine/2d/FontFreeType.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"

namespace engine {

namespace {

Label* finish(Label* l, bool ok) {
    if (ok) {
        l->autorelease();
        return l;
    }
    l->release();
    return nullptr;
}

std::u32string trimRight(std::u32string s) {
    while (!s.empty() && (s.back() == U' ' || s.back() == U'\t')) s.pop_back();
    return s;
}

// Lines broken at '\n' and, when maxWidth > 0, after the last space that fits.
std::vector<std::u32string> wrap(const std::u32string& text, float maxWidth,
                                 const std::function<float(const std::u32string&)>& width) {
    std::vector<std::u32string> lines;
    std::u32string paragraph;
    auto flush = [&](const std::u32string& p) {
        if (maxWidth <= 0) {
            lines.push_back(p);
            return;
        }
        std::u32string cur;
        for (char32_t c : p) {
            cur.push_back(c);
            if (cur.size() == 1 || width(trimRight(cur)) <= maxWidth) continue;
            size_t space = cur.find_last_of(U" \t", cur.size() - 2);
            std::u32string rest;
            if (space != std::u32string::npos && space > 0) {
                rest = cur.substr(space + 1);
                cur.erase(space);
            } else {
                rest = cur.substr(cur.size() - 1);
                cur.pop_back();
            }
            lines.push_back(trimRight(cur));
            size_t first = rest.find_first_not_of(U" \t");
            cur = first == std::u32string::npos ? std::u32string() : rest.substr(first);
        }
        lines.push_back(cur);
    };
    for (char32_t c : text) {
        if (c == U'\n') {
            flush(paragraph);
            paragraph.clear();
        } else if (c != U'\r') {
            paragraph.push_back(c);
        }
    }
    flush(paragraph);
    return lines;
}

}  // namespace

namespace {

// The full path of a font file named through the search paths, or "".
std::string fontFullPath(const std::string& name) {
    if (name.empty()) return std::string();
    std::string full = FileUtils::getInstance()->fullPathForFilename(name);
    return !full.empty() && FontFreeType::isFontFile(full) ? full : std::string();
}

}  // namespace

void Label::layOutShownLabels(Node* root) {
    if (root == nullptr || !root->isVisible()) return;
    if (auto* label = dynamic_cast<Label*>(root)) label->updateContent();
    for (Node* child : root->getChildren()) layOutShownLabels(child);
}

std::string Label::resolveSystemFont(const std::string& name) {
    std::string full = fontFullPath(name);
    return full.empty() ? FontFreeType::defaultFontPath() : full;
}

bool Label::isFontFile(const std::string& fontFile) { return !fontFullPath(fontFile).empty(); }

Label* Label::create() {
    auto* l = new Label();
    return finish(l, l->init());
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* l = new Label();
    bool ok = l->init() && l->setTTFConfig(TTFConfig(fontFile, fontSize));
    if (ok) {
        l->setDimensions(dimensions.width, dimensions.height);
        l->setAlignment(hAlignment, vAlignment);
        l->setString(text);
    }
    return finish(l, ok);
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment hAlignment,
                            int maxLineWidth) {
    auto* l = new Label();
    bool ok = l->init() && l->setTTFConfig(config);
    if (ok) {
        l->setAlignment(hAlignment);
        l->setWidth(static_cast<float>(maxLineWidth));
        l->setString(text);
    }
    return finish(l, ok);
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* l = new Label();
    bool ok = l->init();
    if (ok) {
        l->setSystemFontName(font);
        l->setSystemFontSize(fontSize);
        l->setDimensions(dimensions.width, dimensions.height);
        l->setAlignment(hAlignment, vAlignment);
        l->setString(text);
    }
    return finish(l, ok);
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlignment,
                               int maxLineWidth, const Vec2& imageOffset) {
    auto* l = new Label();
    bool ok = l->init() && l->setBMFontFilePath(fntFile, imageOffset);
    if (ok) {
        l->setAlignment(hAlignment);
        l->setWidth(static_cast<float>(maxLineWidth));
        l->setString(text);
    }
    return finish(l, ok);
}

Label::Label() {
    _anchorPoint = Vec2(0.5f, 0.5f);
    _cascadeOpacityEnabled = true;
    _cascadeColorEnabled = true;
}

Label::~Label() { safeRelease(_textTexture); }

bool Label::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    markDirty();
    return true;
}

bool Label::setTTFConfig(const TTFConfig& config) {
    std::string full = fontFullPath(config.fontFilePath);
    if (full.empty()) {
        Log::print(LOG_ERROR, "Label", "%s: font not found", config.fontFilePath.c_str());
        return false;
    }
    _kind = Kind::TTF;
    _ttfConfig = config;
    _ttfFullPath = full;
    if (config.outlineSize > 0) _outlineEnabled = true;
    markDirty();
    return true;
}

bool Label::setBMFontFilePath(const std::string& fntFile, const Vec2& imageOffset, float fontSize) {
    FontFNT* font = FontFNT::getOrLoad(fntFile);
    if (!font) return false;
    _kind = Kind::BMFONT;
    _bmFontPath = fntFile;
    _imageOffset = imageOffset;
    _bmFontSize = fontSize;
    markDirty();
    return true;
}

void Label::setSystemFontName(const std::string& font) {
    _kind = Kind::SYSTEM_FONT;
    _systemFontName = font;
    markDirty();
}

void Label::setSystemFontSize(float size) {
    _systemFontSize = size;
    if (_kind == Kind::SYSTEM_FONT) markDirty();
}

void Label::setString(const std::string& text) {
    if (text == _text) return;
    _text = text;
    markDirty();
}

int Label::getStringLength() const { return static_cast<int>(utf8ToUtf32(_text).size()); }

int Label::getStringNumLines() {
    updateContent();
    return _lineCount;
}

void Label::setTextColor(const Color4B& color) {
    if (color == _textColor) return;
    _textColor = color;
    markDirty();
}

void Label::enableOutline(const Color4B& color, int outlineSize) {
    _outlineEnabled = true;
    _outlineColor = color;
    if (outlineSize > 0) _ttfConfig.outlineSize = outlineSize;
    markDirty();
}

void Label::enableShadow(const Color4B& color, const Size& offset, int) {
    // Hard shadows only: the blur radius is not used.
    _shadowEnabled = true;
    _shadowColor = color;
    _shadowOffset = offset;
    markDirty();
}

void Label::disableEffect() { disableEffect(LabelEffect::ALL); }

void Label::disableEffect(LabelEffect effect) {
    if (effect == LabelEffect::OUTLINE || effect == LabelEffect::ALL) {
        _outlineEnabled = false;
        _ttfConfig.outlineSize = 0;
    }
    if (effect == LabelEffect::SHADOW || effect == LabelEffect::ALL) _shadowEnabled = false;
    markDirty();
}

void Label::setAlignment(TextHAlignment h) { setHorizontalAlignment(h); }

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    setHorizontalAlignment(h);
    setVerticalAlignment(v);
}

void Label::setHorizontalAlignment(TextHAlignment h) {
    if (h == _hAlignment) return;
    _hAlignment = h;
    markDirty();
}

void Label::setVerticalAlignment(TextVAlignment v) {
    if (v == _vAlignment) return;
    _vAlignment = v;
    markDirty();
}

void Label::setDimensions(float width, float height) {
    Size d(std::max(0.0f, width), std::max(0.0f, height));
    if (d == _dimensions) return;
    _dimensions = d;
    markDirty();
}

void Label::setLineHeight(float height) {
    _lineHeightOverride = std::max(0.0f, height);
    markDirty();
}

float Label::getLineHeight() {
    updateContent();
    return _lineHeight;
}


const Size& Label::getContentSize() const {
    const_cast<Label*>(this)->updateContent();
    return _contentSize;
}

Rect Label::getBoundingBox() const {
    const_cast<Label*>(this)->updateContent();
    return Node::getBoundingBox();
}

const Mat4& Label::getNodeToParentTransform() const {
    const_cast<Label*>(this)->updateContent();
    return Node::getNodeToParentTransform();
}

const Vec2& Label::getAnchorPointInPoints() const {
    const_cast<Label*>(this)->updateContent();
    return _anchorPointInPoints;
}

void Label::updateContent() {
    if (!_contentDirty) return;
    _contentDirty = false;
    if (_kind == Kind::BMFONT) layoutBMFont();
    else layoutFreeType();
}

void Label::layoutFreeType() {
    safeRelease(_textTexture);
    _pages.clear();
    TextRenderRequest req;
    if (_kind == Kind::TTF) {
        req.fontPath = _ttfFullPath;
        req.fontSize = _ttfConfig.fontSize;
    } else {
        req.fontPath = resolveSystemFont(_systemFontName);
        req.fontSize = _systemFontSize;
    }
    req.text = _text;
    req.dimensions = _dimensions;
    req.hAlignment = _hAlignment;
    req.vAlignment = _vAlignment;
    req.lineHeight = _lineHeightOverride;
    req.textColor = _textColor;
    req.outlineSize = _outlineEnabled ? std::max(0, _ttfConfig.outlineSize) : 0;
    req.outlineColor = _outlineColor;
    req.shadow = _shadowEnabled;
    req.shadowColor = _shadowColor;
    req.shadowOffset = _shadowOffset;
    TextRenderResult res;
    if (!FontFreeType::render(req, res)) {
        _lineCount = 0;
        setContentSize(_dimensions);
        return;
    }
    _lineCount = res.lineCount;
    _lineHeight = res.lineHeight;
    setContentSize(res.contentSize);
    if (_text.empty()) {
        safeRelease(res.image);
        return;
    }
    _textTexture = new Texture2D();
    if (!_textTexture->initWithImage(res.image)) safeRelease(_textTexture);
    if (_textTexture) _textTexture->setPremultipliedAlpha(true);
    float x0 = res.imageOrigin.x, y0 = res.imageOrigin.y;
    float x1 = x0 + static_cast<float>(res.image->getWidth());
    float y1 = y0 + static_cast<float>(res.image->getHeight());
    _quad.tl = {Vec3(x0, y1, 0), Color4B(), Tex2F(0, 0)};
    _quad.bl = {Vec3(x0, y0, 0), Color4B(), Tex2F(0, 1)};
    _quad.tr = {Vec3(x1, y1, 0), Color4B(), Tex2F(1, 0)};
    _quad.br = {Vec3(x1, y0, 0), Color4B(), Tex2F(1, 1)};
    safeRelease(res.image);
}

void Label::layoutBMFont() {
    safeRelease(_textTexture);
    _pages.clear();
    FontFNT* font = FontFNT::getOrLoad(_bmFontPath);
    if (!font) {
        _lineCount = 0;
        setContentSize(_dimensions);
        return;
    }
    RefGuard keep(font);
    const float scale = (_bmFontSize > 0 && font->getFontSize() > 0) ? _bmFontSize / font->getFontSize() : 1.0f;
    auto advance = [&](const std::u32string& s) {
        float w = 0;
        char32_t prev = 0;
        for (char32_t c : s) {
            if (prev) w += static_cast<float>(font->getKerning(prev, c)) * scale;
            const FontFNT::Glyph* g = font->getGlyph(c);
            if (g) w += static_cast<float>(g->xAdvance) * scale;
            prev = c;
        }
        return w;
    };
    std::vector<std::u32string> lines = wrap(utf8ToUtf32(_text), _dimensions.width, advance);
    const float lh = _lineHeightOverride > 0 ? _lineHeightOverride : static_cast<float>(font->getLineHeight()) * scale;
    float blockW = 0;
    std::vector<float> widths;
    for (const auto& l : lines) {
        widths.push_back(advance(trimRight(l)));
        blockW = std::max(blockW, widths.back());
    }
    const float blockH = lh * static_cast<float>(lines.size());
    const float W = _dimensions.width > 0 ? _dimensions.width : std::ceil(blockW);
    const float H = _dimensions.height > 0 ? _dimensions.height : blockH;
    _lineCount = static_cast<int>(lines.size());
    _lineHeight = lh;
    setContentSize(Size(W, H));

    _pages.resize(font->getPageCount());
    for (size_t p = 0; p < _pages.size(); ++p) _pages[p].texture = font->getPageTexture(static_cast<int>(p));
    float vOffset = 0;
    if (_vAlignment == TextVAlignment::CENTER) vOffset = (H - blockH) / 2;
    else if (_vAlignment == TextVAlignment::BOTTOM) vOffset = H - blockH;
    for (size_t i = 0; i < lines.size(); ++i) {
        float hOffset = 0;
        if (_hAlignment == TextHAlignment::CENTER) hOffset = (W - widths[i]) / 2;
        else if (_hAlignment == TextHAlignment::RIGHT) hOffset = W - widths[i];
        const float lineTop = H - (vOffset + lh * static_cast<float>(i));
        float pen = hOffset;
        char32_t prev = 0;
        for (char32_t c : lines[i]) {
            if (prev) pen += static_cast<float>(font->getKerning(prev, c)) * scale;
            prev = c;
            const FontFNT::Glyph* g = font->getGlyph(c);
            if (!g) continue;
            if (g->width > 0 && g->height > 0 && g->page >= 0 && static_cast<size_t>(g->page) < _pages.size() &&
                _pages[static_cast<size_t>(g->page)].texture) {
                PageBatch& page = _pages[static_cast<size_t>(g->page)];
                float pw = static_cast<float>(page.texture->getPixelsWide());
                float ph = static_cast<float>(page.texture->getPixelsHigh());
                float x0 = pen + static_cast<float>(g->xOffset) * scale;
                float y1 = lineTop - static_cast<float>(g->yOffset) * scale;
                float x1 = x0 + static_cast<float>(g->width) * scale;
                float y0 = y1 - static_cast<float>(g->height) * scale;
                float u0 = (static_cast<float>(g->x) + _imageOffset.x) / pw;
                float v0 = (static_cast<float>(g->y) + _imageOffset.y) / ph;
                float u1 = u0 + static_cast<float>(g->width) / pw;
                float v1 = v0 + static_cast<float>(g->height) / ph;
                auto base = static_cast<unsigned short>(page.verts.size());
                page.verts.push_back({Vec3(x0, y1, 0), Color4B(), Tex2F(u0, v0)});
                page.verts.push_back({Vec3(x0, y0, 0), Color4B(), Tex2F(u0, v1)});
                page.verts.push_back({Vec3(x1, y1, 0), Color4B(), Tex2F(u1, v0)});
                page.verts.push_back({Vec3(x1, y0, 0), Color4B(), Tex2F(u1, v1)});
                page.indices.insert(page.indices.end(),
                                    {base, static_cast<unsigned short>(base + 1), static_cast<unsigned short>(base + 2),
                                     static_cast<unsigned short>(base + 3), static_cast<unsigned short>(base + 2),
                                     static_cast<unsigned short>(base + 1)});
            }
            pen += static_cast<float>(g->xAdvance) * scale;
        }
    }
}

void Label::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    updateContent();
    Node::visit(renderer, parentTransform, parentFlags);
}

void Label::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (!renderer) return;
    updateContent();
    GLProgramState* state = _program.getState();
    if (!state) return;
    const unsigned o = _displayedOpacity;
    if (_kind != Kind::BMFONT) {
        if (!_textTexture) return;
        // The text colour is in the picture; the node colour and opacity tint it.
        Color4B c(static_cast<uint8_t>(_displayedColor.r * o / 255), static_cast<uint8_t>(_displayedColor.g * o / 255),
                  static_cast<uint8_t>(_displayedColor.b * o / 255), static_cast<uint8_t>(o));
        _quad.tl.colors = _quad.bl.colors = _quad.tr.colors = _quad.br.colors = c;
        TrianglesCommand::Triangles t;
        t.verts = &_quad.tl;
        t.vertCount = 4;
        t.indices = TrianglesCommand::quadIndices(1);
        t.indexCount = 6;
        _quadCommand.init(_globalZOrder, _textTexture, state, _blendFunc, t, transform);
        renderer->addCommand(&_quadCommand);
        return;
    }
    // Bitmap glyphs: node colour times text colour (premultiplied for a source factor of ONE).
    const unsigned a = _textColor.a * o / 255;
    const Color4B straight(static_cast<uint8_t>(_displayedColor.r * _textColor.r / 255),
                           static_cast<uint8_t>(_displayedColor.g * _textColor.g / 255),
                           static_cast<uint8_t>(_displayedColor.b * _textColor.b / 255), static_cast<uint8_t>(a));
    const Color4B premultiplied(static_cast<uint8_t>(straight.r * a / 255), static_cast<uint8_t>(straight.g * a / 255),
                                static_cast<uint8_t>(straight.b * a / 255), static_cast<uint8_t>(a));
    while (_pageCommands.size() < _pages.size()) _pageCommands.emplace_back();
    for (size_t p = 0; p < _pages.size(); ++p) {
        PageBatch& page = _pages[p];
        if (!page.texture || page.verts.empty()) continue;
        BlendFunc blend = _blendFunc;
        if (!page.texture->hasPremultipliedAlpha() && blend == BlendFunc::ALPHA_PREMULTIPLIED)
            blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        const Color4B& c = blend.src == BlendFunc::ONE ? premultiplied : straight;
        page.drawVerts = page.verts;
        for (V3F_C4B_T2F& v : page.drawVerts) v.colors = c;
        TrianglesCommand::Triangles t;
        t.verts = page.drawVerts.data();
        t.vertCount = static_cast<int>(page.drawVerts.size());
        t.indices = page.indices.data();
        t.indexCount = static_cast<int>(page.indices.size());
        _pageCommands[p].init(_globalZOrder, page.texture, state, blend, t, transform);
        renderer->addCommand(&_pageCommands[p]);
    }
}

}  // namespace engine
