#pragma once
#include <vector>

#include "engine/2d/Node.h"
#include "engine/actions/ActionProgress.h"
#include "engine/renderer/TrianglesCommand.h"
#include "engine/renderer/VertexTypes.h"

namespace engine {

class Sprite;

// Shows part of a sprite's picture by a percentage (0..100): a bar growing
// from the midpoint along the axes of the bar change rate, or a radial sweep
// around the midpoint starting at twelve o'clock, clockwise. Midpoint and
// change rate are fractions of the picture (0..1, y up). The sprite is only
// the source: it need not be in the tree; its colour and opacity tint the
// timer (setColor/setOpacity set them). ProgressTo and ProgressFromTo drive
// the percentage.
class ProgressTimer : public Node, public Progressable {
public:
    enum class Type { RADIAL, BAR };

    // Null without a sprite.
    static ProgressTimer* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);

    Type getType() const { return _type; }
    void setType(Type type);
    // Clamped to 0..100.
    void setPercentage(float percentage) override;
    float getPercentage() const override { return _percentage; }
    Sprite* getSprite() const { return _sprite; }
    void setSprite(Sprite* sprite);
    // Radial: counter-clockwise. Bar: grows from the opposite side (the midpoint mirrored).
    void setReverseDirection(bool reverse);
    bool isReverseDirection() const { return _reverseDirection; }
    // Radial: the centre of the sweep. Bar: where the bar starts growing from.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return _midpoint; }
    // Bar: how much each axis grows with the percentage ((1, 0): only across, full height).
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return _barChangeRate; }

    void setColor(const Color3B& color) override;
    const Color3B& getColor() const override;
    void setOpacity(uint8_t opacity) override;
    uint8_t getOpacity() const override;

    // The shape drawn now, in alpha coordinates (fractions of the picture):
    // bar: bottom-left and top-right corners; radial: the centre then the fan's rim.
    const std::vector<Vec2>& getShape();

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    ProgressTimer();
    ~ProgressTimer() override;

    void updateShape();
    V3F_C4B_T2F vertexAt(const Vec2& alpha) const;

    Type _type = Type::RADIAL;
    float _percentage = 0.0f;
    Sprite* _sprite = nullptr;  // retained
    bool _reverseDirection = false;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _barChangeRate{1.0f, 1.0f};
    bool _shapeDirty = true;

    std::vector<Vec2> _shape;
    std::vector<V3F_C4B_T2F> _vertices;
    std::vector<unsigned short> _indices;
    TrianglesCommand _command;
};

}  // namespace engine
