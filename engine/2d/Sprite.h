#pragma once
#include <string>

#include "engine/2d/Node.h"
#include "engine/math/BlendFunc.h"
#include "engine/renderer/ProgramSlot.h"
#include "engine/renderer/TrianglesCommand.h"
#include "engine/renderer/VertexTypes.h"

namespace engine {

class GLProgram;
class GLProgramState;
class SpriteFrame;
class Texture2D;

// A picture: a rectangle of a texture drawn as one quad, anchored at its
// centre. Its content size is the untrimmed picture size. Colour and opacity
// tint the quad's vertices (premultiplied into the colour when the texture has
// premultiplied alpha). Draws through the standard position-texture-colour
// program unless another program or program state is set.
class Sprite : public Node {
public:
    static Sprite* create();
    // Null when the file is missing or not a picture.
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Null when the sprite-frame cache has no frame of that name.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    // No texture: draws nothing until it gets one (or a rectangle, then white).
    bool init() override;
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithFile(const std::string& filename, const Rect& rect);

    // Also resets the blend function from the texture's premultiplied flag.
    virtual void setTexture(Texture2D* texture);
    virtual void setTexture(const std::string& filename);
    virtual Texture2D* getTexture() const { return _texture; }
    // The rectangle of the texture shown (points, origin at the texture's top-left).
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    const Vec2& getOffsetPosition() const { return _offsetPosition; }

    virtual void setSpriteFrame(SpriteFrame* frame);
    virtual void setSpriteFrame(const std::string& name);
    // A new frame of what the sprite shows now (autoreleased).
    virtual SpriteFrame* getSpriteFrame() const;
    virtual bool isFrameDisplayed(SpriteFrame* frame) const;

    virtual void setFlippedX(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    virtual void setFlippedY(bool flipped);
    bool isFlippedY() const { return _flippedY; }

    virtual void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    virtual const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setOpacityModifyRGB(bool modify) override { _opacityModifyRGB = modify; }
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }

    // The quad in the sprite's own space, with the colours of the last draw.
    const V3F_C4B_T2F_Quad& getQuad() const { return _quad; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    std::string getDescription() const override;

protected:
    Sprite();
    ~Sprite() override;

    void updateBlendFunc();
    void setTextureCoords(const Rect& rect);
    void setVertexRect(const Rect& rect);
    void updateQuadColor();
    // The texture the quad samples: a white texel when the sprite has none.
    Texture2D* drawTexture();

    Texture2D* _texture = nullptr;  // retained
    Rect _rect;
    bool _rectRotated = false;
    Vec2 _offsetPosition;
    Vec2 _unflippedOffsetPositionFromCenter;
    bool _flippedX = false;
    bool _flippedY = false;
    bool _opacityModifyRGB = true;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    V3F_C4B_T2F_Quad _quad;
    TrianglesCommand _trianglesCommand;
};

}  // namespace engine
