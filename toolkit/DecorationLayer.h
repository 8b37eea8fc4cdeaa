#pragma once
#include <functional>
#include <map>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Vector.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "framework/nodes/KivLayer.h"

namespace engine {
class Image;
class Node;
}  // namespace engine

class KivTouchEvent;

// The layer the player puts stickers on: pictures (".png") or skeletons (any
// other name, the skeleton's base path), dragged with one finger and, when the
// layer allows it, turned and zoomed with two. A sticker released where it may
// not lie is thrown off the screen. Stickers belong to named categories, each
// with a maximum count; a null category means "common_category" (except in
// getDecorationsCount and getDecorations, where it means every sticker).
//
// Over an area node the layer takes the area's place one z-order above it and
// lets stickers lie only where the area's picture (a snapshot taken when the
// layer is made) is opaque; of a given size the whole rectangle is allowed. A
// scene may put its own test in addDecorationEnableCallback.
//
// A sticker's KivBase part keeps its state: user string = category, user tag
// 1 movable / 0 fixed, selected = being thrown away (disabled, out of its
// list, still a child of the container until its throw ends). Main thread only.
class DecorationLayer : public KivLayer {
public:
    static constexpr const char* DEFAULT_CATEGORY = "common_category";
    static constexpr int DEFAULT_MAX = 200;
    // Local z-order of every sticker in the container.
    static constexpr int STICKER_Z = 10;
    // Global z-order of a held or flying sticker.
    static constexpr int PICKED_GLOBAL_Z = 100;
    static constexpr float SWING_PERIOD = 0.8f;
    // How far (pixels, straight left, right, up and down) the area test looks.
    static constexpr int SEARCH_RADIUS = 20;
    // Random places tried before an add gives up.
    static constexpr int RANDOM_PLACE_TRIES = 10000;
    static constexpr float RANDOM_POINT_LIMIT = -999.0f;
    static constexpr float ZOOM_MIN = 0.5f;
    static constexpr float ZOOM_MAX = 1.5f;
    static constexpr const char* ADD_SOUND = "Common:059";
    static constexpr long ADD_SOUND_MS = 500;
    static constexpr const char* THROW_SOUND = "Common:011";
    static constexpr const char* THROW_THROTTLE_KEY = "throw_sound";
    static constexpr long THROW_SOUND_MS = 300;
    static constexpr float THROW_SECONDS = 1.2f;
    // Child of the layer removed when a sticker is picked up.
    static constexpr const char* FINGER_TIPS_NAME = "fingerTips";
    static constexpr const char* FILE_ROOT_KEY = "decos";
    static constexpr const char* FILE_EXTENSION = ".plist";

    // The form over `area`, which must have a parent: the layer adds itself there.
    // Null when initialisation fails.
    static DecorationLayer* create(engine::Node* area, bool rotateAble, bool zoomAble);
    // The form of `size`, anchored at its centre; the caller adds it.
    static DecorationLayer* create(const engine::Size& size, bool rotateAble, bool zoomAble);
    bool init(engine::Node* area, bool rotateAble, bool zoomAble);
    bool init(const engine::Size& size, bool rotateAble, bool zoomAble);

    // ---- stickers
    // A new sticker of `file` at `worldPoint` (both coordinates below -999: a random
    // good place) in `category`; null when the category is full, no place was found
    // or the picture or skeleton cannot be made.
    engine::Node* addDecoration(std::string file, engine::Vec2 worldPoint, bool movable, const char* category,
                                bool playSound);
    // Whether a sticker may lie at the world point (never asks the scene's callback).
    bool isAddDecorationEnable(engine::Vec2 worldPoint);
    // Wires a sticker to the layer's touch rules.
    void addDecoEvent(engine::Node* sticker);
    // Throws away the sticker at `index` of the category's list; nothing for an
    // index outside it.
    void deleteDecoration(const char* category, int index, bool animated);
    void deleteLatestDecoration(const char* category);
    void delteFirstDecoration(const char* category, bool animated);
    // Every sticker gone at once; the maxima stay.
    void deleteAllDecorations();
    void setMaxDecorations(int max, const char* category);
    // 0 for a category never given a maximum.
    int getMaxDecosCount(const char* category);
    // Live stickers of the category; with null every child of the container,
    // flying ones included.
    int getDecorationsCount(const char* category);
    // A copy of the category's list (null: every child of the container).
    engine::Vector<engine::Node*> getDecorations(const char* category);
    // Shows or hides the stickers being thrown away.
    void setDecorationsDeletingIsVisible(bool visible);
    // This layer's stickers become copies of the other's live ones (no maximum applies).
    void addDecorationsFromAnother(DecorationLayer* other);
    // A new snapshot of `area` for the opaque test.
    void setAddDecorationEnableArea(engine::Node* area);

    // ---- files in the writable folder (".plist" added when missing)
    // The live stickers, in the container's order; false when the name is refused
    // or the file cannot be written.
    bool saveToFile(const char* name);
    // Adds the stickers stored in the file, movable and silent; nothing without a file.
    void addDecosFromFile(const char* name);

    // ---- touch callbacks of the stickers
    bool decoTouchBegan(engine::Node* sticker, KivTouchEvent* event);
    bool decoWillMoveTo(engine::Node* sticker, KivTouchEvent* event);
    void decoTouchEnded(engine::Node* sticker, KivTouchEvent* event);

    // The sticker container: every sticker is its child at local z 10.
    KivLayer* decoContainer = nullptr;
    // The scene's own placement test (world point, sticker file); empty by default.
    std::function<bool(const engine::Vec2&, const std::string&)> addDecorationEnableCallback;

    bool isSizeForm() const { return _sizeForm; }
    const engine::Image* getAreaImage() const { return _areaImage; }
    // The held sticker, or null.
    engine::Node* getPickedDecoration() const;

protected:
    DecorationLayer();
    ~DecorationLayer() override;

private:
    using KivLayer::init;

    static std::string categoryOf(const char* category);
    // "" when the name is refused (empty, or leaving the writable folder).
    static std::string filePathOf(const char* name);
    // The picture file of a sprite sticker, or the base path of a skeleton one.
    static std::string fileOf(engine::Node* sticker);
    bool initContainer();
    bool isTransparent(const engine::Vec2& p) const;
    // A random good place in the layer's space; false after RANDOM_PLACE_TRIES draws.
    bool randomPlace(const std::string& file, engine::Vec2& place);
    engine::Vector<engine::Node*>& listOf(const std::string& category);
    void releasePicked();

    engine::Image* _areaImage = nullptr;  // owned
    std::map<std::string, engine::Vector<engine::Node*>> _decorations;
    std::map<std::string, int> _maxDecorations;
    engine::WeakPtr<engine::Node> _picked;
    bool _rotateAble = false;
    bool _zoomAble = false;
    int _pickedZOrder = PICKED_GLOBAL_Z;
    bool _sizeForm = false;
    float _swingPeriod = SWING_PERIOD;
    int _searchRadius = SEARCH_RADIUS;
};
