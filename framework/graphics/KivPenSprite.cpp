/*
 * Draws a brush picture either through Sprite::draw or at once with OpenGL calls, asking
 * KivCanvas::isUseRenderQueueMode again on each draw. Both factories pick the program once the
 * sprite has its texture; the direct path checks it again, since the mode may have changed after
 * the sprite was made. The direct path reads the quad from the sprite's own memory and needs no
 * vertex buffer.
 */
#include "framework/graphics/KivPenSprite.h"

#include <cstddef>

#include "engine/renderer/GL.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Texture2D.h"
#include "framework/graphics/KivCanvas.h"

using engine::GLProgram;

KivPenSprite* KivPenSprite::create(const std::string& file) {
    auto* sprite = new KivPenSprite();
    if (!sprite->initWithFile(file)) {
        sprite->release();
        return nullptr;
    }
    sprite->chooseProgram();
    sprite->autorelease();
    return sprite;
}

KivPenSprite* KivPenSprite::createWithTexture(engine::Texture2D* texture) {
    auto* sprite = new KivPenSprite();
    if (!texture || !sprite->initWithTexture(texture)) {
        sprite->release();
        return nullptr;
    }
    sprite->chooseProgram();
    sprite->autorelease();
    return sprite;
}

void KivPenSprite::chooseProgram() {
    // In queue mode the sprite keeps the program its init gave it. It also keeps that one when the
    // cache has no program of the wanted name.
    if (KivCanvas::isUseRenderQueueMode()) return;
    if (GLProgram* program =
            engine::GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR))
        setGLProgram(program);
}

void KivPenSprite::draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) {
    if (KivCanvas::isUseRenderQueueMode()) {
        Sprite::draw(renderer, transform, flags);
        return;
    }
    drawImmediate(transform);
}

void KivPenSprite::drawImmediate(const engine::Mat4& transform) {
    // An empty rectangle covers no pixels, so it leaves before any GL state is touched.
    if (_rect.size.width <= 0 || _rect.size.height <= 0) return;
    engine::GLProgramState* state = getGLProgramState();
    engine::GLProgramCache* cache = engine::GLProgramCache::getInstance();
    // A sprite made in render-queue mode has the program for vertices already
    // transformed; the quad here is in the sprite's own space.
    if (!state || state->getGLProgram() == cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP))
        state = engine::GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
    if (!state) return;
    // The colours sit in _quad beside the positions, so they are refreshed before the quad is
    // handed to GL below.
    updateQuadColor();
    state->apply(transform);
    engine::GLStateCache::enableVertexAttribs((1u << GLProgram::VERTEX_ATTRIB_POSITION) |
                                              (1u << GLProgram::VERTEX_ATTRIB_COLOR) |
                                              (1u << GLProgram::VERTEX_ATTRIB_TEX_COORD));
    engine::Texture2D* texture = drawTexture();
    engine::GLStateCache::bindTexture2D(texture ? texture->getName() : 0);
    engine::GLStateCache::blendFunc(_blendFunc.src, _blendFunc.dst);
    // With buffer 0 bound, glVertexAttribPointer takes its last argument as an address in client
    // memory. With another buffer still bound, the address of _quad would be read as an offset
    // into that buffer.
    engine::GLStateCache::bindArrayBuffer(0);
    engine::GLStateCache::bindElementBuffer(0);

    const auto* base = reinterpret_cast<const unsigned char*>(&_quad);
    const GLsizei stride = sizeof(engine::V3F_C4B_T2F);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(engine::V3F_C4B_T2F, vertices));
    // GL_TRUE normalises the colour bytes, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          base + offsetof(engine::V3F_C4B_T2F, colors));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(engine::V3F_C4B_T2F, texCoords));
    // tl, bl, tr, br: two triangles as a strip.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}
