#pragma once
#include <cstdint>
#include <string>

#include "engine/renderer/CustomCommand.h"
#include "framework/nodes/KivSpriteBlendEquation.h"

namespace engine {
class GLProgram;
class GLProgramState;
class Texture2D;
}  // namespace engine

// A framework sprite that draws its picture through a fragment program of its
// own, chosen by name from a process-wide cache, optionally with a second
// texture (the mask, "u_mask") sampled at the same texture coordinates. The
// subclasses give the source and the name and push their uniforms before each
// draw. Programs are built once per name, paired with the engine's standard
// sprite vertex program, and shared by every sprite and caller.
class KivSpriteShader : public KivSpriteBlendEquation {
public:
    // The cached program of `name`; built from `fragmentSource` when there is
    // none (a later source for the same name is ignored). The cache keeps one
    // reference of each program for the life of the process.
    static engine::GLProgram* addShader(const char* name, const char* fragmentSource);
    // Null when no program of that name was added.
    static engine::GLProgram* getShader(const char* name);

    // Autoreleased shader sprite of kind T showing `file` (premultiplied), or
    // the whole `texture`; null when the picture cannot be loaded.
    template <class T>
    static T* createWithFile(const std::string& file) {
        T* sprite = new T();
        return finishCreate(sprite, sprite->initWithFile(file, true));
    }
    template <class T>
    static T* createWithTexture(engine::Texture2D* texture) {
        T* sprite = new T();
        return finishCreate(sprite, sprite->initWithTexture(texture));
    }

    // Retained; null clears the mask.
    void setMaskTexture(engine::Texture2D* texture);
    engine::Texture2D* getMaskTexture() const { return _maskTexture; }
    // -1 when the sprite's program has no "u_mask".
    int getMaskUniformLocation() const { return _maskUniformLocation; }

    bool initWithTexture(engine::Texture2D* texture) override;
    bool initWithTexture(engine::Texture2D* texture, const engine::Rect& rect) override;
    bool initWithTexture(engine::Texture2D* texture, const engine::Rect& rect, bool rotated) override;

    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;
    void onBeforeVisitScissor() override;
    void onAfterVisitScissor() override;

    virtual const char* getShaderFrag() = 0;
    virtual const char* getShaderName() = 0;
    virtual void onInit() {}
    // Sets the subclass's uniforms on the sprite's program state.
    virtual void onDrawBindParameters(engine::GLProgramState* state) { (void)state; }
    // The program is set: read uniform locations, set defaults.
    virtual void onInitShaderEnded() {}
    // The draw command's callback (GL thread): pushes the uniforms.
    virtual void onDraw(const engine::Mat4& transform, uint32_t flags);

protected:
    KivSpriteShader() = default;
    ~KivSpriteShader() override;

    // The texture's pixel size, (1, 1) without a texture.
    engine::Vec2 texturePixelSize() const;

    engine::Texture2D* _maskTexture = nullptr;  // retained
    int32_t _maskUniformLocation = -1;
    engine::CustomCommand _drawCommand;

private:
    template <class T>
    static T* finishCreate(T* sprite, bool ok) {
        if (!ok) {
            sprite->release();
            return nullptr;
        }
        sprite->autorelease();
        return sprite;
    }
};
