#pragma once
#include <string>

#include "engine/2d/Sprite.h"

// The brush picture of a pen: stamped into the open render target, never a
// child of any node. In render-queue mode it draws through the renderer's
// queue like any sprite; otherwise each draw is one triangle strip issued at
// once with the model-view-projection program.
class KivPenSprite : public engine::Sprite {
public:
    // Autoreleased; null when the picture cannot be loaded.
    static KivPenSprite* create(const std::string& file);
    static KivPenSprite* createWithTexture(engine::Texture2D* texture);

    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;

protected:
    KivPenSprite() = default;
    // Gives the sprite the program of the drawing mode in force now.
    void chooseProgram();
    void drawImmediate(const engine::Mat4& transform);
};
