#pragma once
#include <functional>
#include <string>
#include <vector>

#include "widgets/ScrollBaseLayer.h"

// The two-level item bar: a column of category icons beside a folding items
// bar. Clicking a category icon folds the items bar, loads that category and
// unfolds it again. Times are seconds. Main thread only.
class ScrollDoubleLayer : public ScrollBaseLayer {
public:
    static constexpr const char* CATEGORY_FRAME_PICTURE = "game/01_common/ui/frame005.png";
    static constexpr const char* CATEGORY_FRAME_SELECTED_PICTURE = "game/01_common/ui/frame005_l.png";
    static constexpr const char* CATEGORY_THROTTLE_KEY = "click_category";
    static constexpr long CATEGORY_THROTTLE_MS = 400;
    static constexpr const char* CATEGORY_SOUND = "Common:016";
    static constexpr int TAG_FOLD = 222;
    static constexpr float FOLDED_SCALE = 0.01f;
    static constexpr float FOLD_SECONDS = 0.2f;
    static constexpr float UNFOLD_SECONDS = 0.3f;
    static constexpr float CATEGORY_SPACE = 12.0f;

    // Autoreleased, the items bar folded and no category open; null when the
    // bar cannot be built.
    static ScrollDoubleLayer* create(_eDirection side, engine::Node* parent);
    ~ScrollDoubleLayer() override;

    // The column of `count` category keys (const char*) that follow the spacing;
    // the spacing has no effect (the icons are always 12 points apart). It is a
    // double because va_start on a promoted (float) parameter is undefined.
    void initCategoryIcons(int count, double, ...);
    void initCategoryIcons(const std::vector<std::string>& keys, float);
    // Unfolds (scale 1) or folds (scale 0.01) the items bar.
    void setItemsBar(bool unfold, bool animated);
    void setCategoryIconIsSelected(KivSprite* icon, bool selected);
    // Opens the icon's category; false when throttled or already open.
    bool clickedCategory(KivSprite* icon);

    // Set when opening a shoes or socks category hid the banner.
    bool bannerHidden = false;
    // Icon of the open category (owned by the column); null when none.
    KivSprite* selectedCategoryIcon = nullptr;
    // When set, replaces clickedCategory for clicks and drag-outs of the icons.
    std::function<void(engine::Node*, KivTouchEvent*)> categoryClickedCallback;

protected:
    ScrollDoubleLayer() = default;

    // The three touch callbacks of a category icon.
    void wireCategoryIcon(KivSprite* icon);
    void openCategory(engine::Node* icon, KivTouchEvent* event);
};
