#pragma once
#include <string>

namespace engine {

class Ref;

namespace skeleton {

struct AtlasPage;

// Makes the engine's texture cache the source of atlas page textures: the default page loader
// of `Atlas` (the slot-picture hook is still asked first). A page is the cache's texture under
// the page path as a key (pictures added from memory), else the picture file at that path,
// loaded once and reused by every atlas naming it. A file path that leads outside the search
// paths (and the writable folder) gives no page. Every page texture (the hook's too) takes the
// page's "filter" and "repeat": nearest or linear, mipmaps, repeating or clamped edges. A page
// picture whose sides are not powers of two cannot repeat or have mipmaps in GL ES 2: it is
// clamped and filtered without them, with a log line.
//
// Threads: the loader may run on a worker (a preloader building skeleton data). It makes no GL
// call there: a page already in the cache is returned as it is; otherwise the worker decodes the
// file and gets a cached texture that holds the pixels and knows its size, whose GL texture is
// made the first time the main thread draws it. Preloading pages with the cache's async loader
// on the main thread keeps the decoding off the worker altogether.
class AtlasTextureLoader {
public:
    // Sets the default page loader (main thread, before atlases are read; calling it again is
    // harmless). Also makes the texture cache now, so that its frame hooks are registered on the
    // main thread rather than by a worker's first page.
    static void install();
    // Removes the default page loader and the page setup (atlases read afterwards get no page
    // textures).
    static void uninstall();
    // Gives the page's texture the page's filter and wrap modes (a texture of another kind is left alone).
    static void applyPageOptions(const AtlasPage& page);

    // The loader: the page texture (not retained for the caller; the atlas retains it) and its
    // size in pixels, or null when the path is neither a cache key nor a picture file.
    static Ref* load(const std::string& pagePath, int& outWidth, int& outHeight);

    AtlasTextureLoader() = delete;
};

}  // namespace skeleton
}  // namespace engine
