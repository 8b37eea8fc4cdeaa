#pragma once
#include <cstdint>
#include <string>

#include "engine/2d/Sprite.h"
#include "framework/nodes/KivProtectedNode.h"

namespace engine {
class SpriteFrame;
class Texture2D;
}  // namespace engine

// The game's picture node: an engine sprite with the KivBase part. It
// remembers the file (or sprite-frame name) it shows, can show the
// placeholder "base/none.png" until its picture is loaded (at once or in the
// background), swaps to picture variants named by file-name suffixes, and has
// a protected child node like KivLayer. Cascade opacity and colour are on
// from construction.
class KivSprite : public KivProtectedNode<engine::Sprite> {
public:
    // The placeholder shown while the picture is not loaded.
    static constexpr const char* PLACEHOLDER_FILE = "base/none.png";

    // Each returns an autoreleased sprite, or null when initialisation fails.
    static KivSprite* create();
    static KivSprite* create(const std::string& file, bool premultiplied);
    static KivSprite* spriteWithFile(const std::string& file);
    // Shows the placeholder; loadSpriteTexture brings `file` (null: no name yet).
    static KivSprite* spriteWithoutLoad(const char* file);
    static KivSprite* createWithSpriteFrame(engine::SpriteFrame* frame);
    static KivSprite* createWithSpriteFrameName(const std::string& name);
    // Empty; its frame name comes later through setSpriteFileName.
    static KivSprite* createWithSpriteFrame();
    // The whole texture; `name` (when not null) becomes the file name.
    static KivSprite* createWithTexture(engine::Texture2D* texture, const char* name);

    int getKivInstanceType() const override { return KIV_TYPE_SPRITE; }

    // Shows `texture` (keeping anchor, opacity, colour and flips) unless null;
    // with releaseAfter drops the reference a background load took.
    virtual void asyncLoadCallback(engine::Texture2D* texture, bool releaseAfter);
    // A background load failed: drops its reference; the placeholder stays.
    virtual void asyncLoadFailCallback();
    // Shows the placeholder; not loaded.
    virtual void loadLazySpriteTexture();
    // With premultiplied false the PNG is loaded without premultiplying alpha.
    virtual bool initWithFile(const std::string& file, bool premultiplied);
    virtual bool initWithFile(const std::string& file, const engine::Rect& rect, bool premultiplied);
    bool initWithFile(const std::string& file) override { return initWithFile(file, true); }
    bool initWithFile(const std::string& file, const engine::Rect& rect) override {
        return initWithFile(file, rect, true);
    }
    // False, the sprite unchanged, when the cache has no such frame.
    bool initWithSpriteFrameName(const std::string& name) override;
    bool initWithSpriteFrame(engine::SpriteFrame* frame) override;
    // Loads the file name's picture when not loaded (in the background with `async`).
    void loadSpriteTexture(bool async) override;
    virtual void loadSpriteTexture(const std::string& file, bool async, bool premultiplied);
    void loadSpriteTextureAddSuffix(const char* suffix, const char* extra, bool async) override;
    void loadSpriteTextureRemoveSuffix(const char* suffix, bool async) override;
    // Back to the placeholder (the anchor point stays).
    void unloadSpriteTexture() override;
    engine::Size getContentScaleSize() override;
    engine::Rect getContentRectInWorld() override;
    engine::Rect getContentRectInNode() override;
    // Also swaps the disabled picture variant when one is set.
    void setEnabled(bool enabled, bool recursive = true) override;
    KivBase* clone(bool withTouchSettings, bool clonePlainChildren) override;

    const std::string& getSpriteFileName() const { return _spriteFileName; }
    void setSpriteFileName(const std::string& name) { _spriteFileName = name; }
    bool isSpriteLoaded() const { return _spriteLoaded; }
    bool isSpriteFrameName() const { return _isFrameName; }


    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    KivSprite();
    ~KivSprite() override;

    // Re-initialises with the whole texture, keeping anchor, opacity, colour and flips.
    void showTexture(engine::Texture2D* texture);
    // A new picture request: background loads asked before it are stale.
    void bumpLoadSerial() { ++_loadSerial; }

    std::string _spriteFileName;
    bool _spriteLoaded = true;
    bool _isFrameName = false;
    // Counts picture changes; a background load applies only when none came after it.
    uint64_t _loadSerial = 0;
};
