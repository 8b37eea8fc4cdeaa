/*
 * Brackets a sprite's drawing with two queued commands that change the GL blend equation and set
 * it back to addition. The callbacks read the mode when the renderer runs them, not when the
 * sprite is visited.
 */
#include "framework/nodes/KivSpriteBlendEquation.h"

#include "engine/renderer/GL.h"
#include "engine/renderer/Renderer.h"

KivSpriteBlendEquation* KivSpriteBlendEquation::create(const char* file) {
    auto* sprite = new KivSpriteBlendEquation();
    if (!file || !sprite->initWithFile(file, true)) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

void KivSpriteBlendEquation::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform,
                                   uint32_t parentFlags) {
    // A frame visited without drawing has no renderer.
    if (renderer) {
        // The renderer receives the address of this member, so the command must stay alive until
        // the queue has run.
        _beforeVisitCmdScissor.init(_globalZOrder);
        _beforeVisitCmdScissor.func = [this]() { onBeforeVisitScissor(); };
        renderer->addCommand(&_beforeVisitCmdScissor);
    }

    KivSprite::visit(renderer, parentTransform, parentFlags);

    if (renderer) {
        _afterVisitCmdScissor.init(_globalZOrder);
        _afterVisitCmdScissor.func = [this]() { onAfterVisitScissor(); };
        renderer->addCommand(&_afterVisitCmdScissor);
    }
}

void KivSpriteBlendEquation::onBeforeVisitScissor() {
    // With both blend factors at 1, source 0.75 and destination 0.25, mode 1 gives 0.5 and mode 2
    // gives -0.5.
    if (_blendEquationMode == 1) glBlendEquation(GL_FUNC_SUBTRACT);
    else if (_blendEquationMode == 2) glBlendEquation(GL_FUNC_REVERSE_SUBTRACT);
}

void KivSpriteBlendEquation::onAfterVisitScissor() {
    if (_blendEquationMode == 1 || _blendEquationMode == 2) glBlendEquation(GL_FUNC_ADD);
}
