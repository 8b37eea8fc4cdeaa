#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/2d/Node.h"
#include "engine/platform/Image.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/GroupCommand.h"
#include "engine/renderer/Texture2D.h"

namespace engine {

class Sprite;

// An offscreen picture to draw nodes into. Between begin() and end() one unit
// is one texture pixel with the origin at the bottom-left, and a node visited
// there is drawn with its own transform only. The texture keeps framebuffer
// row order, so the picture's sprite is flipped in y. As a node, a render
// texture draws that sprite centred on its own origin; its content size is zero
// unless set.
//
// Queued mode (the default): begin and end are render commands, so the drawing
// happens when the renderer renders. Immediate mode: begin binds the
// framebuffer, viewport and projection at once (drawing in between may call GL
// directly), and end draws what was visited in between and restores them.
// Reading pixels (readImage, newImage, saveToFile) first renders queued drawing
// of this target that has not run yet.
class RenderTexture : public Node {
public:
    enum class Format { JPG, PNG };

    // A depth-stencil format: 24 bits of depth and 8 of stencil (GL_DEPTH24_STENCIL8_OES).
    static constexpr unsigned int DEPTH24_STENCIL8 = 0x88F0;

    // `depthStencilFormat`: 0 for none, DEPTH24_STENCIL8 or GL_DEPTH_COMPONENT16.
    static RenderTexture* create(int width, int height,
                                 Texture2D::PixelFormat format = Texture2D::PixelFormat::RGBA8888,
                                 unsigned int depthStencilFormat = 0);
    bool initWithWidthAndHeight(int width, int height, Texture2D::PixelFormat format,
                                unsigned int depthStencilFormat = 0);

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void beginWithClear(float r, float g, float b, float a, float depth);
    void beginWithClear(float r, float g, float b, float a, float depth, int stencil);
    void end();
    // begin, clear to the colour, end.
    void clear(float r, float g, float b, float a);
    void clearDepth(float depth);
    void clearStencil(int stencil);

    void setQueueRenderMode(bool queued) { _queueRenderMode = queued; }
    bool isQueueRenderMode() const { return _queueRenderMode; }

    Sprite* getSprite() const { return _sprite; }
    void setSprite(Sprite* sprite);
    Texture2D* getTexture() const { return _texture; }
    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    unsigned int getFramebuffer() const { return _fbo; }

    // Reads (0, 0, image width, image height) into the image's own buffer, in
    // framebuffer row order (bottom row first). False without a texture or image.
    bool readImage(Image* image);
    // A new image of the picture (the caller releases it): rows from the top
    // when `flipImage`, else in framebuffer order. Null on failure.
    Image* newImage(bool flipImage = true);
    // Writes the picture to `filename` inside the writable folder now (a name
    // that leaves it, by ".." or an absolute path elsewhere, is refused); true
    // when the file was written.
    bool saveToFile(const std::string& filename, Format format, bool isRGBA = true,
                    const std::function<void(RenderTexture*, const std::string&)>& callback = nullptr);
    bool saveToFile(const std::string& filename, Image::Format format, bool isRGBA = true,
                    const std::function<void(RenderTexture*, const std::string&)>& callback = nullptr);
    // The format from the extension (".jpg"/".jpeg" or PNG).
    bool saveToFile(const std::string& filename, bool isRGBA = true);

    // Deletes the framebuffer and attaches the texture's (new) GL name to a new
    // one (after the texture's storage was replaced); the binding is kept.
    void kiv_renderTextureChanged();

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void setCascadeOpacityEnabled(bool enabled) override;
    void setCascadeColorEnabled(bool enabled) override;

protected:
    RenderTexture();
    ~RenderTexture() override;

    void onBegin();
    void onEnd();
    void onClear(unsigned int flags, float r, float g, float b, float a, float depth, int stencil);
    void queueClear(unsigned int flags, float r, float g, float b, float a, float depth, int stencil);
    void flushIfPending();
    std::shared_ptr<void> keepAlive();
    bool attachFramebuffer();
    void deleteGLObjects();

    int _width = 0;
    int _height = 0;
    Texture2D* _texture = nullptr;  // retained
    Sprite* _sprite = nullptr;      // retained, not a child
    unsigned int _fbo = 0;
    unsigned int _depthStencil = 0;
    unsigned int _depthStencilFormat = 0;
    uint64_t _contextId = 0;
    bool _queueRenderMode = true;
    bool _begun = false;
    bool _pendingDraw = false;
    int _detachedQueue = -1;

    // Saved by onBegin, restored by onEnd.
    int _savedFramebuffer = 0;
    int _savedViewport[4] = {0, 0, 0, 0};
    bool _savedScissorEnabled = false;
    int _savedScissorBox[4] = {0, 0, 0, 0};

    GroupCommand _groupCommand;
    CustomCommand _beginCommand;
    CustomCommand _clearCommand;
    CustomCommand _endCommand;
};

}  // namespace engine
