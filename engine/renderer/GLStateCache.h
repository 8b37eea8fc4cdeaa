#pragma once
#include <cstdint>

namespace engine {

// Remembers the GL state the engine sets most (program, texture binds, blend
// function, enabled vertex attributes, bound buffers) so repeated sets cost
// nothing. Code that calls GL directly leaves the cache stale: the renderer
// invalidates it after every custom command and at the start of a render, so
// the next engine draw sets its state again. Main (GL) thread only.
class GLStateCache {
public:
    static constexpr int MAX_TEXTURE_UNITS = 8;
    static constexpr int MAX_ATTRIBS = 16;

    // Forgets everything; the next call of each setter reaches GL.
    static void invalidate();

    static void useProgram(unsigned int program);
    static unsigned int currentProgram();
    // Deletes the program and forgets it when it was in use.
    static void deleteProgram(unsigned int program);

    static void activeTexture(unsigned int unit);
    static void bindTexture2D(unsigned int texture) { bindTexture2DN(0, texture); }
    static void bindTexture2DN(unsigned int unit, unsigned int texture);
    // Deletes the texture and forgets it in every unit.
    static void deleteTexture(unsigned int texture);

    // (ONE, ZERO) switches blending off; anything else switches it on.
    static void blendFunc(unsigned int src, unsigned int dst);

    // Bit i enables attribute i; the others are disabled.
    static void enableVertexAttribs(uint32_t mask);

    static void bindArrayBuffer(unsigned int buffer);
    static void bindElementBuffer(unsigned int buffer);
    static void deleteBuffer(unsigned int buffer);
};

}  // namespace engine
