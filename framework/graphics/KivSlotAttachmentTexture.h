#pragma once
#include <string>
#include <vector>

namespace engine {
class Texture2D;
}

// The process-wide slot-picture registry: textures by key that atlas pages use before the
// texture cache is asked (a texture that exists only in memory can serve as a page). Holds no
// references: whoever registers a texture keeps it alive until it removes the key. Guarded by
// a lock, because the preloader's workers read it while they build atlases.

// Inserts the pair when the key is absent; a key already present keeps its texture.
void _addSlotAttachmentTexture(const std::string& key, engine::Texture2D* texture);
// The registered texture, or null.
engine::Texture2D* _getSlotAttachmentTexture(const std::string& key);
// Erases the key if present; the texture is not released.
void _removeSlotAttachmentTexture(const std::string& key);
void _clearSlotAttachmentTexture();

// Makes atlas page creation consult the registry first (once per process; idempotent).
void installSlotAttachmentTextureHook();

// While one is alive on a thread, every texture that thread's atlas pages take from the
// registry gets an extra reference under the registry's lock, dropped when the scope ends, so a
// key removed meanwhile on the main thread cannot free the texture before the page retains it.
class KivSlotTextureLookupScope {
public:
    KivSlotTextureLookupScope();
    ~KivSlotTextureLookupScope();
    KivSlotTextureLookupScope(const KivSlotTextureLookupScope&) = delete;
    KivSlotTextureLookupScope& operator=(const KivSlotTextureLookupScope&) = delete;

private:
    std::vector<engine::Texture2D*>* _outer;
    std::vector<engine::Texture2D*> _held;
};
