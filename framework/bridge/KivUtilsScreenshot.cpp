// The last screenshot: captures of a node, a render target or a picture file,
// and saving it to files and into the photo album.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "engine/2d/Node.h"
#include "engine/2d/ParallaxNode.h"
#include "engine/2d/RenderTexture.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/Image.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "framework/bridge/KivUtils.h"
#include "framework/nodes/KivGraphics.h"

using engine::Rect;
using engine::Vec2;

// Keeps one last screenshot, either as an image held by one reference or as the name of a picture
// file, and writes it out on request. The capture methods call releaseLastScreenShot before they
// store a new result, so one of the two statics is filled at a time. Captured pixels also go into
// the texture cache under SCREENSHOT_TEXTURE_KEY. The save methods differ in how they choose and
// check the target path, then share writeLastScreenShot.
engine::Image* KivUtils::last_screenshot_image = nullptr;
// Holds the name as the caller gave it; it is resolved to a full path again at each save and
// release.
std::string KivUtils::last_screenshot_fromfilename;

namespace {

// These codes go to callaction_retstr and callaction_void, so their receiver has to use the same
// numbers.
constexpr int kAlbumFolderAction = 5;
constexpr int kAlbumAddFileAction = 17;
constexpr int kAlbumSavedAction = 34;
constexpr int kTemporaryFolderAction = 40;
// Numbered names tried after the plain one before an album save gives up.
constexpr int kMaxAlbumNameCounter = 999;

bool endsWithNoCase(const std::string& text, const char* suffix) {
    const size_t n = std::strlen(suffix);
    // A text shorter than the suffix must return here, or the iterator below would point before
    // its start.
    if (text.size() < n) return false;
    return std::equal(text.end() - static_cast<std::ptrdiff_t>(n), text.end(), suffix, [](char a, char b) {
        // tolower is undefined for negative values, which a plain char can hold for non-ASCII
        // bytes; hence the casts.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

// A file path inside `folder` ("" when `name` names none, or leaves the folder).
std::string fileInside(const std::string& folder, const std::string& name) {
    std::string path = engine::FileUtils::resolveInside(folder, name);
    if (path.empty() || path.back() == '/' || path == engine::FileUtils::normalizePath(folder)) return std::string();
    return path;
}

// Where saveLastScreenShot(path) may write: a file (not a folder) where the
// helpers may write.
std::string ownTargetOf(const char* path) {
    std::string target = KivUtils::getOwnWritePath(path);
    if (target.empty() || target.back() == '/') return std::string();
    engine::FileUtils* fu = engine::FileUtils::getInstance();
    // The two root folders can come back without a trailing slash, so they are compared by their
    // normalized paths as well.
    if (target == engine::FileUtils::normalizePath(fu->getWritablePath()) ||
        target == engine::FileUtils::normalizePath(fu->getTemporaryPath()))
        return std::string();
    return target;
}

// Writes the last screenshot to `target`, a full path the caller has already
// checked; true when the file was written. The kept image is never changed:
// un-premultiplying works on a copy.
bool writeLastScreenShot(const std::string& target, bool jpg, bool unpremultiply) {
    engine::FileUtils* fu = engine::FileUtils::getInstance();
    if (engine::Image* image = KivUtils::last_screenshot_image) {
        // The kept image is saved directly unless un-premultiplying was asked for and its alpha
        // really is premultiplied.
        if (!unpremultiply || !image->hasPremultipliedAlpha()) return image->saveToFile(target, jpg);
        engine::Image copy;
        if (!copy.initWithRawData(image->getData(), image->getDataLen(), image->getWidth(), image->getHeight(),
                                  false)) {
            engine::Log::print(engine::LOG_ERROR, KIV_LOG_TAG, "saveLastScreenShot: cannot copy the image");
            return false;
        }
        KivGraphics::unblendAlpha(&copy);
        return copy.saveToFile(target, jpg);
    }
    // From here on the screenshot is a picture file; unpremultiply has no effect on it.
    const std::string& file = KivUtils::last_screenshot_fromfilename;
    if (file.empty()) return false;
    const std::string source = fu->fullPathForFilename(file);
    if (source.empty()) {
        engine::Log::print(engine::LOG_ERROR, KIV_LOG_TAG, "saveLastScreenShot: %s is gone", file.c_str());
        return false;
    }
    // Only a .png asked for as JPEG is decoded and encoded again. Every other case below is a
    // plain file copy, with the bytes unchanged.
    if (jpg && endsWithNoCase(file, ".png")) {
        // A JPEG is asked for: the picture is encoded again without alpha.
        engine::Image image;
        if (!image.initWithImageFile(source)) return false;
        return image.saveToFile(target, true);
    }
    if (!fu->copyFile(source, target)) {
        engine::Log::print(engine::LOG_ERROR, KIV_LOG_TAG, "saveLastScreenShot: cannot copy %s to %s",
                           source.c_str(), target.c_str());
        return false;
    }
    return true;
}

bool hasLastScreenShot() { return KivUtils::last_screenshot_image || !KivUtils::last_screenshot_fromfilename.empty(); }

}  // namespace

// Moves the node so that the rect's origin lands on (0,0) of a new render target, draws it there
// and puts it back. For a node of scale 1 and a rect at (100,50) of 200 x 100, the node goes to
// (-100,-50) and the target is 200 x 100. With frameSize and a view scale of 2, it goes to
// (-200,-100) at scale 2 and the target is 400 x 200. A null node or a failed target leaves the
// previous screenshot in place.
engine::Texture2D* KivUtils::captureScreen(engine::Node* node, const Rect& rect, bool frameSize) {
    if (!node) {
        engine::Log::print(engine::LOG_ERROR, KIV_LOG_TAG, "captureScreen: no node");
        return nullptr;
    }
    engine::Director* director = engine::Director::getInstance();
    Rect r = rect;
    // A width of 0 stands for the whole visible area; the overload without a rect relies on this.
    if (r.size.width == 0) r = Rect(director->getVisibleOrigin(), director->getVisibleSize());

    // Holds the node until the method returns, since restore still touches it after the drawing.
    engine::RefGuard keep(node);
    const float scaleX = node->getScaleX();
    const float scaleY = node->getScaleY();
    const Vec2 position = node->getPosition();
    const Vec2 anchor = node->getAnchorPoint();

    // With the anchor at (0,0), the position set below refers to the node's lower left corner.
    node->setAnchorPoint(Vec2(0, 0));
    if (frameSize) {
        engine::GLView* view = director->getOpenGLView();
        const float kx = view ? view->getScaleX() : 1.0f;
        const float ky = view ? view->getScaleY() : 1.0f;
        r.size.width *= kx;
        r.size.height *= ky;
        // The view scale multiplies the node's own scale, and the origin is scaled with it so that
        // the same area is captured.
        node->setScaleX(scaleX * kx);
        node->setScaleY(scaleY * ky);
        node->setPosition(-kx * r.origin.x, -ky * r.origin.y);
    } else {
        node->setPosition(-r.origin.x, -r.origin.y);
    }

    // Every return after the node has been moved must be preceded by this call, on failure as well
    // as on success.
    auto restore = [&] {
        node->setAnchorPoint(anchor);
        node->setPosition(position);
        node->setScaleX(scaleX);
        node->setScaleY(scaleY);
        // The next frame places the node again: its model-view is the capture's now.
        const float z = node->getPositionZ();
        node->setPositionZ(z + 1.0f);
        node->setPositionZ(z);
    };

    // Fractions are cut off, so a side below one pixel becomes 0 and no target is created.
    const int width = static_cast<int>(r.size.width);
    const int height = static_cast<int>(r.size.height);
    engine::RenderTexture* target =
        width > 0 && height > 0
            ? engine::RenderTexture::create(width, height, engine::Texture2D::PixelFormat::RGBA8888,
                                            GL_DEPTH24_STENCIL8_OES)
            : nullptr;
    if (!target) {
        restore();
        engine::Log::print(engine::LOG_ERROR, KIV_LOG_TAG, "captureScreen: no render target of %d x %d", width,
                           height);
        return nullptr;
    }
    // Holds the target until its pixels have been read; the release after newImage balances it.
    target->retain();

    // These statics describe the capture to code that runs during the visit, and are switched off
    // again below. The offset has to be read after the node has been moved.
    s_isCaptureScreen = true;
    s_isCaptureScreenFrameSize = frameSize;
    s_isCaptureScreenOffset = node->getPosition();
    // The opposite of the node's shift: a node at (-100,-50) gives an offset of (100,50).
    engine::ParallaxNode::setVisitPositionOffset(Vec2(0, 0) - s_isCaptureScreenOffset);

    target->beginWithClear(0, 0, 0, 0);
    node->visit();
    target->end();
    // Runs the queued draw commands now, so that newImage finds the finished picture in the
    // target.
    if (engine::Renderer* renderer = director->getRenderer()) renderer->render();

    restore();

    // The old screenshot is dropped only at this point, after the drawing. If newImage then fails,
    // no screenshot is left.
    releaseLastScreenShot();
    last_screenshot_image = target->newImage(true);  // holds the one reference
    target->release();

    s_isCaptureScreen = false;
    engine::ParallaxNode::setVisitPositionOffset(Vec2(0, 0));

    if (!last_screenshot_image) {
        engine::Log::print(engine::LOG_ERROR, KIV_LOG_TAG, "captureScreen: the pixels cannot be read");
        return nullptr;
    }
    // releaseLastScreenShot has already cleared this key, so the former picture's texture cannot
    // be found under it.
    return engine::TextureCache::getInstance()->addImage(last_screenshot_image, SCREENSHOT_TEXTURE_KEY);
}

engine::Texture2D* KivUtils::captureScreen(engine::Node* node, bool frameSize) {
    return captureScreen(node, Rect(), frameSize);
}

engine::Texture2D* KivUtils::captureScreenFromRender(engine::RenderTexture* target) {
    if (!target) {
        engine::Log::print(engine::LOG_ERROR, KIV_LOG_TAG, "captureScreenFromRender: no render target");
        return nullptr;
    }
    // A null target returns before this and keeps the old screenshot, whereas a failed read below
    // has already lost it. The caller's render target is not released here.
    releaseLastScreenShot();
    last_screenshot_image = target->newImage(true);
    if (!last_screenshot_image) {
        engine::Log::print(engine::LOG_ERROR, KIV_LOG_TAG, "captureScreenFromRender: the pixels cannot be read");
        return nullptr;
    }
    return engine::TextureCache::getInstance()->addImage(last_screenshot_image, SCREENSHOT_TEXTURE_KEY);
}

engine::Texture2D* KivUtils::captureScreenFromFile(const char* file) {
    // Comes before the checks, so even a call with no file name discards the previous screenshot.
    releaseLastScreenShot();
    if (!file || !*file) {
        engine::Log::print(engine::LOG_ERROR, KIV_LOG_TAG, "captureScreenFromFile: no file");
        return nullptr;
    }
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(file);
    if (!texture) {
        engine::Log::print(engine::LOG_ERROR, KIV_LOG_TAG, "captureScreenFromFile: cannot load %s", file);
        return nullptr;
    }
    // Stored only after the picture has loaded; a failed load therefore leaves nothing that the
    // save methods would accept.
    last_screenshot_fromfilename = file;
    return texture;
}

engine::Texture2D* KivUtils::getLastScreenShotTexture() {
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    // For captured pixels this is only a lookup; the texture is not built again from the image.
    if (last_screenshot_image) return cache->getTextureForKey(SCREENSHOT_TEXTURE_KEY);
    // The cache may have dropped the file's texture since: it is loaded again.
    if (!last_screenshot_fromfilename.empty()) return cache->addImage(last_screenshot_fromfilename);
    return nullptr;
}

// Adds no reference: the pointer is good until the next releaseLastScreenShot, and a caller that
// keeps it longer must retain it.
engine::Image* KivUtils::getLastScreenShotImage() { return last_screenshot_image; }

// Drops the image reference, the file name and the cached textures of both kinds. It may be called
// with nothing held, and each capture method uses it to start clean.
void KivUtils::releaseLastScreenShot() {
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    if (last_screenshot_image) {
        last_screenshot_image->release();
        last_screenshot_image = nullptr;
    }
    cache->removeTextureForKey(SCREENSHOT_TEXTURE_KEY);
    if (!last_screenshot_fromfilename.empty()) {
        const std::string full = engine::FileUtils::getInstance()->fullPathForFilename(last_screenshot_fromfilename);
        // The file's texture is removed by full path; if the file can no longer be found, the
        // stored name is the key tried.
        cache->removeTextureForKey(full.empty() ? last_screenshot_fromfilename : full);
        // Cleared last, because the name is needed to work out the key above.
        last_screenshot_fromfilename.clear();
    }
}

// Saves to a path chosen by the caller, which ownTargetOf must accept before anything is written.
// False covers no screenshot, a refused path and a failed write alike.
bool KivUtils::saveLastScreenShot(const char* path, bool jpg, bool unpremultiply) {
    if (!hasLastScreenShot()) return false;
    const std::string target = ownTargetOf(path);
    if (target.empty()) {
        engine::Log::print(engine::LOG_ERROR, KIV_LOG_TAG,
                           "saveLastScreenShot: refused path outside the writable and temporary folders: %s",
                           path ? path : "(null)");
        return false;
    }
    return writeLastScreenShot(target, jpg, unpremultiply);
}

// Saves under a fixed name in the temporary folder and returns the full path, or an empty string
// on any failure. A later save in the same format goes to the same path.
std::string KivUtils::saveLastScreenShot(bool jpg, bool unpremultiply) {
    if (!hasLastScreenShot()) return std::string();
    std::string folder = callaction_retstr(kTemporaryFolderAction, "");
    // The engine's temporary folder stands in when the action names none.
    if (folder.empty()) folder = engine::FileUtils::getInstance()->getTemporaryPath();
    // The temporary folder is the Java part's; the name is our own.
    const std::string target = fileInside(folder, jpg ? "screenshot.jpg" : "screenshot.png");
    if (target.empty()) {
        engine::Log::print(engine::LOG_ERROR, KIV_LOG_TAG, "saveLastScreenShot: no temporary folder (%s)",
                           folder.c_str());
        return std::string();
    }
    return writeLastScreenShot(target, jpg, unpremultiply) ? target : std::string();
}

// Saves into the album folder under a name that is not taken yet, then reports the new file. The
// order matters: folder, unused name, writing, and only then the two notices.
bool KivUtils::saveLastScreenShotToSystemAlbum(const char* name, bool jpg, bool unpremultiply) {
    if (!hasLastScreenShot()) {
        engine::Log::print(engine::LOG_ERROR, KIV_LOG_TAG, "saveLastScreenShotToSystemAlbum: no screenshot");
        return false;
    }
    std::string folder = callaction_retstr(kAlbumFolderAction, name ? name : "");
    if (folder.empty()) {
        engine::Log::print(engine::LOG_ERROR, KIV_LOG_TAG, "saveLastScreenShotToSystemAlbum: no album folder");
        return false;
    }
    if (folder.back() != '/') folder += '/';
    // What saves cut short by a kill left there.
    engine::FileUtils::removeStaleTemporariesIn(folder, false);

    std::string base;
    if (name) {
        base = name;
        // Slashes are removed so that the name cannot select a subfolder: "a/b" becomes "ab".
        base.erase(std::remove(base.begin(), base.end(), '/'), base.end());
    }
    // With a null name, the time stamp alone is the base name.
    base += getSystemYMDHMS();
    const char* ext = jpg ? ".jpg" : ".png";

    // Saves within one second share a time stamp: a counter keeps the earlier pictures.
    engine::FileUtils* fu = engine::FileUtils::getInstance();
    std::string target;
    // Tries base.png, then base_1.png up to base_999.png, and takes the first that does not exist:
    // 1000 names at most.
    for (int n = 0; n <= kMaxAlbumNameCounter; ++n) {
        const std::string candidate = fileInside(folder, n == 0 ? base + ext : base + "_" + std::to_string(n) + ext);
        // A refused name ends the search, because only the counter would differ in the next one.
        if (candidate.empty()) break;
        if (!fu->isFileExist(candidate)) {
            target = candidate;
            break;
        }
    }
    if (target.empty()) {
        engine::Log::print(engine::LOG_ERROR, KIV_LOG_TAG, "saveLastScreenShotToSystemAlbum: no file name in %s for %s",
                           folder.c_str(), base.c_str());
        return false;
    }
    if (!writeLastScreenShot(target, jpg, unpremultiply)) {
        engine::Log::print(engine::LOG_ERROR, KIV_LOG_TAG, "saveLastScreenShotToSystemAlbum: cannot write %s",
                           target.c_str());
        return false;
    }
    // Sent only after the write succeeded, so the receiver is given the path of a file that is
    // already there.
    callaction_void(kAlbumAddFileAction, target.c_str());
    callaction_void(kAlbumSavedAction, "");
    return true;
}
