#pragma once
#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/math/BlendFunc.h"
#include "engine/renderer/TrianglesCommand.h"
#include "engine/renderer/VertexTypes.h"

namespace engine {

class Texture2D;

// A fading ribbon behind a moving point. setPosition moves the head (the node
// itself stays at its parent's origin, so the ribbon lies in the parent's
// space); every frame the head adds a point when it has moved at least the
// minimum segment, and each point fades out over `fade` seconds. The ribbon
// is `stroke` points wide, tinted by the node colour, its texture stretched
// across the width (u) and along the ribbon (v).
class MotionStreak : public Node {
public:
    // `fade` seconds, `minSeg` points (-1: stroke / 5), `stroke` points wide.
    // Null when the picture cannot be loaded or fade is not above 0.
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color,
                                const std::string& imagePath);
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture);

    bool initWithFade(float fade, float minSeg, float stroke, const Color3B& color, const std::string& imagePath);
    bool initWithFade(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture);

    // Forgets every point: the ribbon starts again at the next position.
    void reset();
    // Changes the colour of the points already laid as well.
    void tintWithColor(const Color3B& color);

    // Fast mode adds points without recomputing the ribbon's older vertices.
    void setFastMode(bool fast) { _fastMode = fast; }
    bool isFastMode() const { return _fastMode; }
    // False until the first position is set: no point is laid before.
    bool isStartingPositionInitialized() const { return _startingPositionInitialized; }
    void setStartingPositionInitialized(bool initialized) { _startingPositionInitialized = initialized; }

    float getStroke() const { return _stroke; }
    void setStroke(float stroke) { _stroke = stroke; }
    float getFade() const { return _fade; }
    float getMinSeg() const { return _minSeg; }
    // Points laid and still visible.
    unsigned int getPointCount() const { return _nuPoints; }
    unsigned int getMaxPoints() const { return _maxPoints; }
    const Vec2& getPointAt(unsigned int i) const { return _pointVertexes[i]; }
    // Remaining life of a point, 1 (just laid) down to 0.
    float getPointStateAt(unsigned int i) const { return _pointState[i]; }

    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setOpacityModifyRGB(bool modify) override { _opacityModifyRGB = modify; }
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }

    // The head's position (in the parent's space).
    void setPosition(const Vec2& position) override;
    void setPosition(float x, float y) override;
    const Vec2& getPosition() const override { return _positionR; }
    void getPosition(float* x, float* y) const override;
    void setPositionX(float x) override;
    float getPositionX() const override { return _positionR.x; }
    void setPositionY(float y) override;
    float getPositionY() const override { return _positionR.y; }

    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    MotionStreak();
    ~MotionStreak() override;

    void computeVertices(unsigned int from);
    void updateBlendFunc();

    bool _fastMode = true;
    bool _startingPositionInitialized = false;
    Texture2D* _texture = nullptr;  // retained
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    bool _opacityModifyRGB = false;
    Vec2 _positionR;
    float _stroke = 0.0f;
    float _fade = 0.0f;
    float _fadeDelta = 0.0f;  // 1 / fade
    float _minSeg = 0.0f;
    float _minSegSquared = 0.0f;
    unsigned int _maxPoints = 0;
    unsigned int _nuPoints = 0;
    unsigned int _previousNuPoints = 0;

    std::vector<Vec2> _pointVertexes;
    std::vector<float> _pointState;
    std::vector<Color3B> _pointColor;
    std::vector<Vec2> _edges;                  // two per point: the ribbon's sides
    std::vector<V3F_C4B_T2F> _vertices;        // built each draw
    std::vector<unsigned short> _indices;      // triangle list over the strip
    TrianglesCommand _command;
};

}  // namespace engine
