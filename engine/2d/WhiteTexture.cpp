/*
 * Keeps one 1 x 1 texture in a function static and builds it anew when the GL context id differs
 * from the one it was made under.
 */
#include "engine/2d/WhiteTexture.h"

#include <cstdint>

#include "engine/platform/GLContext.h"
#include "engine/renderer/Texture2D.h"

namespace engine {

Texture2D* whiteTexture() {
    static Texture2D* white = nullptr;
    static uint64_t context = 0;
    if (!white || context != GLContext::currentId()) {
        safeRelease(white);
        const unsigned char px[4] = {255, 255, 255, 255};
        white = new Texture2D();
        white->initWithData(px, 4, Texture2D::PixelFormat::RGBA8888, 1, 1, Size(1, 1));
        white->setPremultipliedAlpha(true);
        context = GLContext::currentId();
    }
    return white;
}

}  // namespace engine
