#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Size.h"

namespace engine {

class Image;

// A GL texture. Pixel size, content size (points; one point is one pixel),
// premultiplied-alpha flag, filtering. Made on any thread: made off the GL
// thread it keeps its pixels and uploads them the first time the main thread
// asks for its GL name; released off the GL thread, its GL name is deleted
// later on the main thread. Never calls GL off the main thread.
class Texture2D : public Ref {
public:
    enum class PixelFormat { AUTO, RGBA8888, RGB888, DEFAULT = RGBA8888 };

    // Filters and wrap modes (GL enum values).
    struct TexParams {
        unsigned int minFilter;
        unsigned int magFilter;
        unsigned int wrapS;
        unsigned int wrapT;
    };

    Texture2D();
    ~Texture2D() override;

    // The image's pixels (RGBA8888) and premultiplied flag.
    bool initWithImage(Image* image);
    bool initWithImage(Image* image, PixelFormat format);
    // `data` holds pixelsWide * pixelsHigh pixels of `format` (null: uninitialised storage).
    bool initWithData(const void* data, size_t dataLen, PixelFormat format, int pixelsWide, int pixelsHigh,
                      const Size& contentSize);

    // GL name; uploads pending pixels first (main thread). 0 when the texture holds nothing.
    unsigned int getName() const;
    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    const Size& getContentSize() const { return _contentSize; }
    Size getContentSizeInPixels() const { return Size(static_cast<float>(_pixelsWide), static_cast<float>(_pixelsHigh)); }
    PixelFormat getPixelFormat() const { return _format; }
    bool hasPremultipliedAlpha() const { return _premultiplied; }
    void setPremultipliedAlpha(bool premultiplied) { _premultiplied = premultiplied; }

    // Linear (the default) or nearest filtering; wrap modes are clamp-to-edge.
    void setAntiAliasTexParameters();
    void setAliasTexParameters();
    bool isAntiAliasTexParameters() const { return _antialias; }
    // Any filters and wraps; a mipmap minifying filter makes the mipmaps. Set off the main
    // thread, they take effect the next time the main thread asks for the GL name.
    void setTexParameters(const TexParams& params);
    TexParams getTexParameters() const;

    // Replaces the GL texture by a new one holding the image (linear filtering,
    // clamp-to-edge). The recorded size and format stay: the image should have
    // the texture's size. False for an empty image.
    bool kiv_replaceTextureFromImage(Image* image);
    // Writes RGBA8888 pixels into the rectangle (x, y, w, h) of the texture (rows from the top).
    bool updateWithData(const void* data, int x, int y, int w, int h);

    // The texture cache's key (full path or the key an image was added with).
    const std::string& getPath() const { return _path; }
    void setPath(const std::string& path) { _path = path; }
    std::string getDescription() const;

    // Deletes GL names released on other threads (main thread; the renderer and
    // the texture cache call it every frame).
    static void drainDeferredDeletes();

private:
    void upload() const;
    void applyTexParams() const;
    void deleteName();

    mutable std::mutex _pendingMutex;
    mutable std::vector<unsigned char> _pendingPixels;  // waiting for the main thread
    mutable bool _hasPending = false;
    mutable unsigned int _name = 0;
    mutable uint64_t _contextId = 0;
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
    Size _contentSize;
    PixelFormat _format = PixelFormat::RGBA8888;
    bool _premultiplied = false;
    bool _antialias = true;
    mutable TexParams _params;
    mutable bool _paramsPending = false;  // set off the GL thread, not yet applied
    mutable bool _hasMipmaps = false;
    std::string _path;
};

}  // namespace engine
