/*
 * Draws a sprite through a fragment program held in a cache shared by name. The initWithTexture
 * overloads end in the three-argument one, which sets up the base sprite, finds or builds the
 * program, and then lets the subclass set its defaults. Each draw queues a command whose callback,
 * onDraw, fills the sprite's program state with the mask and the subclass's uniforms. The program
 * is shared while those values sit in the state, so they are pushed again at each draw.
 */
#include "framework/graphics/KivSpriteShader.h"

#include <unordered_map>

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Shaders.h"
#include "engine/renderer/Texture2D.h"

namespace {

// Program name -> program, one reference each; made on first use, never emptied.
std::unordered_map<std::string, engine::GLProgram*>* s_shaderCache = nullptr;

}  // namespace

engine::GLProgram* KivSpriteShader::addShader(const char* name, const char* fragmentSource) {
    // A null pointer cannot be turned into the std::string key.
    if (!name) return nullptr;
    if (!s_shaderCache) s_shaderCache = new std::unordered_map<std::string, engine::GLProgram*>();
    auto it = s_shaderCache->find(name);
    if (it != s_shaderCache->end()) return it->second;

    // Binds position 0, colour 1 and texture coordinates 2, links and looks up
    // the built-in uniforms; errors are the builder's to report.
    engine::GLProgram* program =
        engine::GLProgram::createWithByteArrays(engine::shaders::positionTextureColorNoMvpVert, fragmentSource);
    // This is the cache's own reference; callers get the pointer without one of their own.
    program->retain();
    (*s_shaderCache)[name] = program;
    return program;
}

engine::GLProgram* KivSpriteShader::getShader(const char* name) {
    if (!name || !s_shaderCache) return nullptr;
    auto it = s_shaderCache->find(name);
    return it == s_shaderCache->end() ? nullptr : it->second;
}

KivSpriteShader::~KivSpriteShader() { engine::safeRelease(_maskTexture); }

void KivSpriteShader::setMaskTexture(engine::Texture2D* texture) {
    // Read before the assignment below overwrites the old mask; swapping one mask for another
    // needs no new state, as the next draw sets the new texture.
    const bool cleared = _maskTexture && !texture;
    engine::assignRetained(_maskTexture, texture);
    // The program state still holds the old mask: a fresh state samples none
    // (the subclass values are pushed again at every draw).
    engine::GLProgram* program = getShader(getShaderName());
    // While another program is active, such as the grey one, the state is left alone so that
    // program stays in place.
    if (cleared && program && getGLProgramState()->getGLProgram() == program)
        setGLProgramState(engine::GLProgramState::create(program));
}

bool KivSpriteShader::initWithTexture(engine::Texture2D* texture) {
    if (!texture) return false;
    const engine::Size& size = texture->getContentSize();
    return initWithTexture(texture, engine::Rect(0, 0, size.width, size.height), false);
}

bool KivSpriteShader::initWithTexture(engine::Texture2D* texture, const engine::Rect& rect) {
    return initWithTexture(texture, rect, false);
}

bool KivSpriteShader::initWithTexture(engine::Texture2D* texture, const engine::Rect& rect, bool rotated) {
    if (!KivSpriteBlendEquation::initWithTexture(texture, rect, rotated)) return false;
    engine::GLProgram* program = addShader(getShaderName(), getShaderFrag());
    _maskUniformLocation = program ? program->getUniformLocation("u_mask") : -1;
    setGLProgram(program);
    // Comes last, so the hook finds the program and the mask location already set.
    onInitShaderEnded();
    return true;
}

void KivSpriteShader::draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) {
    if (!renderer) return;
    _drawCommand.init(_globalZOrder, transform, flags);
    // The callback may run after this call returns, so the transform is captured by copy; the
    // sprite itself is captured as a plain pointer and must still be alive then.
    _drawCommand.func = [this, transform, flags]() { onDraw(transform, flags); };
    renderer->addCommand(&_drawCommand);
    // The base class draws after the command is queued, so the uniforms go in ahead of the
    // picture.
    KivSpriteBlendEquation::draw(renderer, transform, flags);
}

void KivSpriteShader::onBeforeVisitScissor() { KivSpriteBlendEquation::onBeforeVisitScissor(); }

void KivSpriteShader::onAfterVisitScissor() { KivSpriteBlendEquation::onAfterVisitScissor(); }

void KivSpriteShader::onDraw(const engine::Mat4& transform, uint32_t) {
    engine::GLProgramState* state = getGLProgramState();
    if (!state) return;
    // A greyed sprite draws with another program whose state is not ours to fill.
    if (state->getGLProgram() != getShader(getShaderName())) return;
    if (_maskTexture && _maskUniformLocation != -1) state->setUniformTexture(_maskUniformLocation, _maskTexture);
    onDrawBindParameters(state);
    state->apply(transform);
}

engine::Vec2 KivSpriteShader::texturePixelSize() const {
    // The blur subclasses divide by this size, so the fallback of 1 keeps the result finite.
    if (!_texture || _texture->getPixelsWide() <= 0 || _texture->getPixelsHigh() <= 0) return engine::Vec2(1, 1);
    return engine::Vec2(static_cast<float>(_texture->getPixelsWide()), static_cast<float>(_texture->getPixelsHigh()));
}
