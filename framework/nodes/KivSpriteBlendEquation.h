#pragma once
#include <cstdint>

#include "engine/renderer/CustomCommand.h"
#include "framework/nodes/KivSprite.h"

// A framework sprite that draws itself and its children with another blend
// equation than addition: source minus destination, or destination minus
// source, each weighted by the sprite's blend function. One custom command
// ahead of the sprite's drawing switches the equation, one behind it switches
// back, so the change covers exactly the commands the sprite queues.
class KivSpriteBlendEquation : public KivSprite {
public:
    // Autoreleased, the picture premultiplied; null when it cannot be loaded.
    static KivSpriteBlendEquation* create(const char* file);

    void setBlendGlFuncAdd() { _blendEquationMode = 0; }
    void setBlendGlFuncSubtract() { _blendEquationMode = 1; }
    void setBlendGlFuncReverseSutract() { _blendEquationMode = 2; }
    // 0 add, 1 subtract, 2 reverse subtract.
    int getBlendEquationMode() const { return _blendEquationMode; }

    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;

    // Run by the renderer (GL thread) around the sprite's commands.
    virtual void onBeforeVisitScissor();
    virtual void onAfterVisitScissor();

protected:
    KivSpriteBlendEquation() = default;
    ~KivSpriteBlendEquation() override = default;

    int32_t _blendEquationMode = 0;
    engine::CustomCommand _beforeVisitCmdScissor;
    engine::CustomCommand _afterVisitCmdScissor;
};
