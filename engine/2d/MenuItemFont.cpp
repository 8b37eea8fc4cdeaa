/*
 * Makes menu items whose label is system-font text. The shared name and size are copied into an
 * item when it is initialised, so changing them later leaves existing items alone, and the setters
 * ending in Obj change one item only.
 */
#include "engine/2d/MenuItemFont.h"

#include "engine/2d/Label.h"

namespace engine {

namespace {
int s_fontSize = MenuItemFont::DEFAULT_FONT_SIZE;
std::string s_fontName;
}  // namespace

// Zero or less restores the default, whereas setFontSizeObj ignores such a size.
void MenuItemFont::setFontSize(int size) { s_fontSize = size > 0 ? size : DEFAULT_FONT_SIZE; }
int MenuItemFont::getFontSize() { return s_fontSize; }
void MenuItemFont::setFontName(const std::string& name) { s_fontName = name; }
const std::string& MenuItemFont::getFontName() { return s_fontName; }

MenuItemFont* MenuItemFont::create(const std::string& text) { return create(text, MenuCallback()); }

MenuItemFont* MenuItemFont::create(const std::string& text, const MenuCallback& callback) {
    auto* item = new MenuItemFont();
    if (item->initWithString(text, callback)) {
        item->autorelease();
        return item;
    }
    item->release();
    return nullptr;
}

bool MenuItemFont::initWithString(const std::string& text, const MenuCallback& callback) {
    _fontName = s_fontName;
    _fontSize = s_fontSize;
    Label* label = Label::createWithSystemFont(text, _fontName, static_cast<float>(_fontSize));
    return label && initWithLabel(label, callback);
}

void MenuItemFont::setFontSizeObj(int size) {
    if (size <= 0) return;
    _fontSize = size;
    if (auto* l = dynamic_cast<Label*>(_label)) {
        l->setSystemFontSize(static_cast<float>(size));
        // Reading the label's size lays the text out again first, so the item's touch area matches
        // the new font size.
        setContentSize(l->getContentSize());
    }
}

void MenuItemFont::setFontNameObj(const std::string& name) {
    _fontName = name;
    if (auto* l = dynamic_cast<Label*>(_label)) {
        l->setSystemFontName(name);
        setContentSize(l->getContentSize());
    }
}

}  // namespace engine
