#pragma once

#include "framework/nodes/KivSprite.h"

namespace engine {
class GLProgram;
}

// Home of the shared grey program that grey mode gives framework nodes
// (KivBase::setGrayEnabled). Not a shader sprite; only getShader is used.
class KivSpriteShaderGray : public KivSprite {
public:
    // The "gray" program: 0.299 R + 0.587 G + 0.114 B of the tinted picture,
    // alpha kept. Needs no uniform.
    static engine::GLProgram* getShader();

    // Switches grey mode on for this node and its children.
    virtual void onInit();

protected:
    KivSpriteShaderGray() = default;
};
