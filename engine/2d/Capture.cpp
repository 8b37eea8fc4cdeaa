/*
 * Takes pictures of the default framebuffer at once, of a frame through a request to the renderer,
 * or of a single node drawn into its own render texture. Failure is reported as a null image, and
 * captureScreen also passes false to its callback.
 */
#include "engine/2d/Capture.h"

#include <cmath>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/2d/RenderTexture.h"
#include "engine/core/Director.h"
#include "engine/platform/GLContext.h"
#include "engine/platform/Image.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/Renderer.h"

namespace engine {

Image* Capture::captureFrame() {
    GLContext* ctx = GLContext::getCurrent();
    if (!ctx || !GLContext::isGLThread()) return nullptr;
    int w = ctx->getFrameWidth(), h = ctx->getFrameHeight();
    if (w <= 0 || h <= 0) return nullptr;
    GLint previous = 0;
    // The binding is saved and put back, so a capture made while another framebuffer is in use
    // does not redirect later drawing.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, ctx->getDefaultFramebuffer());
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    auto* image = new Image();
    image->initWithRawData(pixels.data(), pixels.size(), w, h, true);
    // glReadPixels delivers the bottom row first, while the picture is wanted top row first.
    image->flipVertically();
    return image;
}

void Capture::captureScreen(const std::function<void(bool, Image*)>& afterCaptured) {
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (!renderer) {
        if (afterCaptured) afterCaptured(false, nullptr);
        return;
    }
    // The callback is captured by value because the request may outlive the caller's reference.
    renderer->requestFrameCapture([afterCaptured](Image* image) {
        if (afterCaptured) afterCaptured(image != nullptr, image);
    });
}

Image* Capture::captureNode(Node* node, float scale) {
    if (!node || scale <= 0) return nullptr;
    const Size& size = node->getContentSize();
    // Rounding up keeps a partly covered edge pixel: a width of 100.5 at scale 0.5 is 50.25 and
    // gives 51.
    int w = static_cast<int>(std::ceil(size.width * scale));
    int h = static_cast<int>(std::ceil(size.height * scale));
    if (w <= 0 || h <= 0) return nullptr;
    // Holds a reference so that the node survives its own visit.
    RefGuard keep(node);
    RenderTexture* rt = RenderTexture::create(w, h, Texture2D::PixelFormat::RGBA8888, GL_DEPTH24_STENCIL8_OES);
    if (!rt) return nullptr;
    Renderer* renderer = Director::getInstance()->getRenderer();
    // Undo the node's own placement: its content rectangle fills the picture.
    Mat4 parent = Mat4::scaling(scale, scale, 1.0f) * node->getNodeToParentTransform().getInversed();
    rt->setQueueRenderMode(false);
    rt->beginWithClear(0, 0, 0, 0);
    node->visit(renderer, parent, FLAGS_TRANSFORM_DIRTY);
    rt->end();
    // The next ordinary visit must place the node again (its model-view is the capture's now).
    float z = node->getPositionZ();
    node->setPositionZ(z + 1.0f);
    node->setPositionZ(z);
    return rt->newImage(true);
}

}  // namespace engine
