/*
 * Draws a stroke twice, with an outer brush and with an inner pen that is its child. The stroke,
 * size and step calls run the KivPen version first and then repeat the call on _innerPen with the
 * same arguments, so the two strokes keep one path and one size. create hands out a pen only once
 * the inner pen is in place, which is why the other methods use _innerPen without a null check.
 */
#include "framework/graphics/KivPenDouble.h"

#include "engine/base/Log.h"
#include "framework/bridge/KivUtils.h"

using engine::Vec2;

KivPenDouble* KivPenDouble::create(const std::string& file, uint8_t opacity, const std::string& innerFile) {
    auto* pen = new KivPenDouble();
    if (!pen->KivPen::init(file)) {
        pen->release();
        return nullptr;
    }
    pen->setPenOpacity(opacity);
    KivPen* inner = KivPen::create(innerFile);
    if (!inner) {
        KIVLOG("%s: %s %s", "KivPenDouble::create", "inner brush not loaded:", innerFile.c_str());
        pen->release();
        return nullptr;
    }
    pen->_innerPen = inner;
    // addChild retains the inner pen, so the plain _innerPen pointer stays valid for as long as
    // the pen remains a child.
    pen->addChild(inner, 1);
    pen->autorelease();
    return pen;
}

void KivPenDouble::setPenRender(engine::RenderTexture* outerTarget, engine::RenderTexture* innerTarget) {
    setDrawContinuousLineRender(outerTarget);
    _innerPen->setDrawContinuousLineRender(innerTarget);
}

void KivPenDouble::beginDrawContinuousLine() {
    KivPen::beginDrawContinuousLine();
    _innerPen->beginDrawContinuousLine();
}

void KivPenDouble::endDrawContinuousLine() {
    KivPen::endDrawContinuousLine();
    _innerPen->endDrawContinuousLine();
}

void KivPenDouble::drawLine(const Vec2& from, const Vec2& to) {
    KivPen::drawLine(from, to);
    _innerPen->drawLine(from, to);
}

void KivPenDouble::drawBezier(const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p3) {
    KivPen::drawBezier(p0, c1, c2, p3);
    _innerPen->drawBezier(p0, c1, c2, p3);
}

void KivPenDouble::drawQuadraticBezier(const Vec2& p0, const Vec2& c, const Vec2& p2) {
    KivPen::drawQuadraticBezier(p0, c, p2);
    _innerPen->drawQuadraticBezier(p0, c, p2);
}

void KivPenDouble::setPenSize(float size) {
    KivPen::setPenSize(size);
    _innerPen->setPenSize(size);
}

float KivPenDouble::getPenSize() { return KivPen::getPenSize(); }

void KivPenDouble::setDrawStep(int step) {
    KivPen::setDrawStep(step);
    _innerPen->setDrawStep(step);
}
