#pragma once
#include <cstdint>
#include <string>

#include "framework/graphics/KivPen.h"

// A pen that carries an inner pen (its child at z 1) and draws every line and
// curve with both, each into its own continuous-line target; the canvas puts
// the two pictures together.
class KivPenDouble : public KivPen {
public:
    // Outer brush `file` at `opacity`, inner pen from `innerFile`; autoreleased,
    // null when either brush cannot be loaded.
    static KivPenDouble* create(const std::string& file, uint8_t opacity, const std::string& innerFile);

    // The continuous-line targets of the outer and the inner pen; (null, null) clears both.
    void setPenRender(engine::RenderTexture* outerTarget, engine::RenderTexture* innerTarget);
    KivPen* getInnerPen() const { return _innerPen; }

    void beginDrawContinuousLine() override;
    void endDrawContinuousLine() override;
    void drawLine(const engine::Vec2& from, const engine::Vec2& to) override;
    void drawBezier(const engine::Vec2& p0, const engine::Vec2& c1, const engine::Vec2& c2,
                    const engine::Vec2& p3) override;
    void drawQuadraticBezier(const engine::Vec2& p0, const engine::Vec2& c, const engine::Vec2& p2) override;
    void setPenSize(float size) override;
    // The outer pen's size.
    float getPenSize() override;
    void setDrawStep(int step) override;
    bool isDoublePen() override { return true; }

protected:
    KivPenDouble() = default;

    KivPen* _innerPen = nullptr;  // child at z 1
};
