#pragma once
#include <string>

#include "engine/math/BlendFunc.h"
#include "framework/nodes/KivSprite.h"

namespace engine {
class Scale9Sprite;
}  // namespace engine

// A KivSprite that draws its picture through an inner nine-slice sprite (a
// child of the protected node), so it can stretch with cap insets while
// keeping a chosen content size. Pictures always load synchronously.
class KivSpriteImageView : public KivSprite {
public:
    // Autoreleased; still made for a missing file (the inner sprite shows nothing).
    static KivSpriteImageView* create(const std::string& file, bool premultiplied);
    // Empty view (no picture).
    static KivSpriteImageView* create();

    bool init() override;
    // A fresh inner sprite in the protected node (anchor (0, 0), the view's
    // nine-slice switch and insets).
    void initScale9Sprite();
    // After the inner sprite took `file`: loaded, file name, content size, white and opaque. Always true.
    virtual bool loadTextureAfter(const std::string& file);
    // Switches the inner sprite's grey state too.
    void setGrayEnabled(bool gray, bool recursive) override;

    bool isScale9Enabled() const { return _scale9Enabled; }
    void setScale9Enabled(bool enabled);
    void setCapInsets(const engine::Rect& insets);
    const engine::Rect& getCapInsets() const { return _capInsets; }
    // Fits the inner sprite to the view's content size.
    void refreshScale9Sprite();
    // Once a non-zero size is kept, later content-size changes are ignored.
    void keepContentSize(bool keep) { _keepContentSize = keep; }
    bool isKeepContentSize() const { return _keepContentSize; }
    const engine::Size& getKeptContentSize() const { return _keptContentSize; }
    engine::Scale9Sprite* getInnerSprite() const { return _innerSprite; }

    void setContentSize(const engine::Size& size) override;
    // Passed to the inner sprite.
    void setBlendFunc(const engine::BlendFunc& blend) override;
    const engine::BlendFunc& getBlendFunc() const override;

    // Nothing: the view never loads in the background.
    void asyncLoadCallback(engine::Texture2D* texture, bool releaseAfter) override;
    void loadLazySpriteTexture() override;
    bool initWithFile(const std::string& file, bool premultiplied) override;
    bool initWithFile(const std::string& file, const engine::Rect& rect, bool premultiplied) override;
    // Synchronous whatever `async` says.
    void loadSpriteTexture(bool async) override;
    void loadSpriteTexture(const std::string& file, bool async, bool premultiplied) override;
    KivBase* clone(bool withTouchSettings, bool clonePlainChildren) override;

protected:
    KivSpriteImageView() = default;

    // Sets the engine content size without touching the kept size.
    void setContentSizeDirect(const engine::Size& size);
    // The inner sprite takes `file` (premultiplying PNG alpha or not).
    void innerInitWithFile(const std::string& file, const engine::Rect* rect, bool premultiplied);

    engine::Scale9Sprite* _innerSprite = nullptr;  // owned by the protected node
    bool _scale9Enabled = false;
    engine::Rect _capInsets;
    bool _keepContentSize = false;
    engine::Size _keptContentSize;
};
