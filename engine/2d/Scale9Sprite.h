#pragma once
#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/math/BlendFunc.h"
#include "engine/renderer/ProgramSlot.h"
#include "engine/renderer/TrianglesCommand.h"
#include "engine/renderer/VertexTypes.h"

namespace engine {

class GLProgram;
class GLProgramState;
class Sprite;
class SpriteFrame;
class Texture2D;

// A nine-slice picture: the cap insets cut it into a 3 x 3 grid; setting the
// content size stretches the middle row and column while the corners keep
// their size (shrunk in proportion only when the content is smaller than two
// corners). Cap insets are in picture points from its top-left corner
// (x = left width, y = top height, width and height = the middle); zero insets
// take the middle third. With nine-slice off the whole picture stretches. The
// grey state draws it in grey.
class Scale9Sprite : public Node {
public:
    enum class State { NORMAL, GRAY };

    static Scale9Sprite* create();
    static Scale9Sprite* create(const std::string& file);
    static Scale9Sprite* create(const std::string& file, const Rect& rect);
    static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* create(const Rect& capInsets, const std::string& file);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect::ZERO);

    bool init() override;
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithFile(const std::string& file, const Rect& rect);
    virtual bool initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets);
    virtual bool initWithFile(const Rect& capInsets, const std::string& file);
    virtual bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    virtual bool initWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect::ZERO);
    // The picture of `sprite`'s texture in `rect` (a zero rectangle: the sprite's own).
    virtual bool initWithSprite(Sprite* sprite, const Rect& rect, const Rect& capInsets);
    virtual bool initWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets);
    // Changes the picture; a content size already set stays.
    bool updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets);
    void setSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    // A new nine-slice sprite of the same picture with other insets (autoreleased).
    Scale9Sprite* resizableSpriteWithCapInsets(const Rect& capInsets) const;

    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }
    void setInsetLeft(float v);
    void setInsetTop(float v);
    void setInsetRight(float v);
    void setInsetBottom(float v);
    float getInsetLeft() const { return _insetLeft; }
    float getInsetTop() const { return _insetTop; }
    float getInsetRight() const { return _insetRight; }
    float getInsetBottom() const { return _insetBottom; }

    void setScale9Enabled(bool enabled) { _scale9Enabled = enabled; }
    bool isScale9Enabled() const { return _scale9Enabled; }
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return _contentSize; }
    // The unstretched picture size.
    const Size& getOriginalSize() const { return _originalSize; }

    void setState(State state);
    State getState() const { return _state; }

    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setFlippedX(bool flipped) { _flippedX = flipped; }
    bool isFlippedX() const { return _flippedX; }
    void setFlippedY(bool flipped) { _flippedY = flipped; }
    bool isFlippedY() const { return _flippedY; }
    void setOpacityModifyRGB(bool modify) override { _opacityModifyRGB = modify; }
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }

    // The picture's sprite (texture, rectangle); not a child, never drawn itself.
    Sprite* getSprite() const { return _sprite; }
    Texture2D* getTexture() const;


    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    Scale9Sprite();
    ~Scale9Sprite() override;

    void updateInsets();
    void setInsets(float left, float top, float right, float bottom);
    void buildVertices();
    Tex2F texCoordAt(float px, float py) const;

    Sprite* _sprite = nullptr;  // retained
    Rect _spriteRect;
    bool _spriteRotated = false;
    Size _originalSize;
    Rect _capInsets;
    float _insetLeft = 0, _insetTop = 0, _insetRight = 0, _insetBottom = 0;
    bool _scale9Enabled = true;
    bool _flippedX = false, _flippedY = false;
    bool _opacityModifyRGB = true;
    State _state = State::NORMAL;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    std::vector<V3F_C4B_T2F> _vertices;
    std::vector<unsigned short> _indices;
    TrianglesCommand _command;
};

}  // namespace engine
