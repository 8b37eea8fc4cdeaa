#pragma once
#include <string>

#include "engine/2d/MenuItemLabel.h"

namespace engine {

// A menu item of text in the system font. The font name and size for new
// items are process-wide (defaults: the engine's system font, 32 points).
class MenuItemFont : public MenuItemLabel {
public:
    static constexpr int DEFAULT_FONT_SIZE = 32;

    static MenuItemFont* create(const std::string& text);
    static MenuItemFont* create(const std::string& text, const MenuCallback& callback);
    bool initWithString(const std::string& text, const MenuCallback& callback);

    // For items made from now on. An empty name is the engine's default system font.
    static void setFontSize(int size);
    static int getFontSize();
    static void setFontName(const std::string& name);
    static const std::string& getFontName();

    // This item's own font.
    void setFontSizeObj(int size);
    int getFontSizeObj() const { return _fontSize; }
    void setFontNameObj(const std::string& name);
    const std::string& getFontNameObj() const { return _fontName; }

protected:
    MenuItemFont() = default;

    int _fontSize = DEFAULT_FONT_SIZE;
    std::string _fontName;
};

}  // namespace engine
