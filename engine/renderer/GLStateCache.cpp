/*
 * Remembers the GL state last set through it and skips calls that would change nothing. This holds
 * only while programs, texture bindings, blending, attribute arrays and buffers are changed
 * through these methods; after GL calls made elsewhere, or with a new context, invalidate() must
 * run so that the next set of each value reaches GL. There is one copy of the state for the whole
 * process, not one per context.
 */
#include "engine/renderer/GLStateCache.h"

#include "engine/renderer/GL.h"
#include "engine/renderer/GLTime.h"

namespace engine {

namespace {
// ~0u stands for "unknown": the next set always reaches GL.
constexpr unsigned int kUnknown = ~0u;

struct State {
    unsigned int program = kUnknown;
    unsigned int activeUnit = kUnknown;
    unsigned int textures[GLStateCache::MAX_TEXTURE_UNITS];
    unsigned int blendSrc = kUnknown, blendDst = kUnknown;
    int blendEnabled = -1;
    uint32_t attribs = 0;
    bool attribsKnown = false;
    unsigned int arrayBuffer = kUnknown;
    unsigned int elementBuffer = kUnknown;
    State() {
        for (auto& t : textures) t = kUnknown;
    }
};

State& state() {
    static State s;
    return s;
}
}  // namespace

void GLStateCache::invalidate() { state() = State(); }

void GLStateCache::useProgram(unsigned int program) {
    State& s = state();
    if (s.program == program) return;
    s.program = program;
    glUseProgram(program);
}

unsigned int GLStateCache::currentProgram() {
    State& s = state();
    if (s.program == kUnknown) {
        GLint p = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &p);
        s.program = static_cast<unsigned int>(p);
    }
    return s.program;
}

void GLStateCache::deleteProgram(unsigned int program) {
    State& s = state();
    // GL may hand out a deleted name again. If the old number stayed here, useProgram() on a new
    // program with that number would be skipped.
    if (s.program == program) s.program = kUnknown;
    GLTime::Scope timing;
    glDeleteProgram(program);
}

void GLStateCache::activeTexture(unsigned int unit) {
    State& s = state();
    if (s.activeUnit == unit) return;
    s.activeUnit = unit;
    glActiveTexture(GL_TEXTURE0 + unit);
}

void GLStateCache::bindTexture2DN(unsigned int unit, unsigned int texture) {
    State& s = state();
    // Units beyond the array are not tracked, so they are bound every time.
    if (unit >= static_cast<unsigned int>(MAX_TEXTURE_UNITS)) {
        activeTexture(unit);
        glBindTexture(GL_TEXTURE_2D, texture);
        return;
    }
    // On a match the active unit stays as it was, so callers cannot count on this unit being
    // active afterwards.
    if (s.textures[unit] == texture) return;
    s.textures[unit] = texture;
    activeTexture(unit);
    glBindTexture(GL_TEXTURE_2D, texture);
}

void GLStateCache::deleteTexture(unsigned int texture) {
    State& s = state();
    // The same texture may be bound to several units, so all of them are checked.
    for (auto& t : s.textures)
        if (t == texture) t = kUnknown;
    GLuint name = texture;
    // The driver frees the texture's storage here.
    GLTime::Scope timing;
    glDeleteTextures(1, &name);
}

void GLStateCache::blendFunc(unsigned int src, unsigned int dst) {
    State& s = state();
    // ONE, ZERO just replaces the destination, so blending is switched off instead. The factors
    // last sent stay remembered: going from SRC_ALPHA, ONE_MINUS_SRC_ALPHA to ONE, ZERO and back
    // costs one glDisable and one glEnable, with no second glBlendFunc.
    bool enable = !(src == GL_ONE && dst == GL_ZERO);
    if (s.blendEnabled != static_cast<int>(enable)) {
        s.blendEnabled = enable;
        if (enable) glEnable(GL_BLEND);
        else glDisable(GL_BLEND);
    }
    if (enable && (s.blendSrc != src || s.blendDst != dst)) {
        s.blendSrc = src;
        s.blendDst = dst;
        glBlendFunc(src, dst);
    }
}

void GLStateCache::enableVertexAttribs(uint32_t mask) {
    State& s = state();
    static int maxAttribs = 0;
    if (maxAttribs == 0) {
        GLint n = 0;
        glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &n);
        // A query that yields 0 falls back to MAX_ATTRIBS, and 0 is never stored, so the query
        // runs once.
        maxAttribs = n > 0 && n < MAX_ATTRIBS ? n : MAX_ATTRIBS;
    }
    for (int i = 0; i < maxAttribs; ++i) {
        // Bit i stands for attribute location i. Going from mask 3 to mask 5 leaves 0 alone,
        // disables 1 and enables 2; while the state is unknown, every location is set explicitly.
        uint32_t bit = 1u << i;
        bool want = (mask & bit) != 0;
        bool have = (s.attribs & bit) != 0;
        if (s.attribsKnown && want == have) continue;
        if (want) glEnableVertexAttribArray(static_cast<GLuint>(i));
        else glDisableVertexAttribArray(static_cast<GLuint>(i));
    }
    s.attribs = mask;
    s.attribsKnown = true;
}

void GLStateCache::bindArrayBuffer(unsigned int buffer) {
    State& s = state();
    if (s.arrayBuffer == buffer) return;
    s.arrayBuffer = buffer;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
}

void GLStateCache::bindElementBuffer(unsigned int buffer) {
    State& s = state();
    if (s.elementBuffer == buffer) return;
    s.elementBuffer = buffer;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
}

void GLStateCache::deleteBuffer(unsigned int buffer) {
    State& s = state();
    // One buffer can be bound to both targets, so both are checked.
    if (s.arrayBuffer == buffer) s.arrayBuffer = kUnknown;
    if (s.elementBuffer == buffer) s.elementBuffer = kUnknown;
    GLuint name = buffer;
    GLTime::Scope timing;
    glDeleteBuffers(1, &name);
}

}  // namespace engine
