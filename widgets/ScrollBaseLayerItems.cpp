// ScrollBaseLayer: items, lists and selection.
#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "engine/actions/ActionInstant.h"
#include "engine/base/Log.h"
#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "framework/bridge/KivUtils.h"
#include "framework/nodes/KivSprite.h"
#include "framework/nodes/KivTouchEvent.h"
#include "toolkit/HuxActionHelper.h"
#include "widgets/ScrollBaseLayer.h"
#include "widgets/VScrollLayer.h"

using engine::Node;
using engine::Vec2;

namespace {

// `format` must take a string and then an int. "%s_%i" gives "hat_7" for removed items and config
// keys, "%s_%03i" gives "hat_007" for selections, so the two kinds of entry must not be compared.
// Text beyond 255 characters is cut.
std::string entryOf(const char* format, const std::string& category, int index) {
    char text[256];
    std::snprintf(text, sizeof(text), format, category.c_str(), index);
    return text;
}

// The item index an entry "<category>_<digits>" holds for `category`; -1 for
// an entry of another category (also of one whose key merely begins the same).
int removedIndexOf(const std::string& entry, const std::string& category) {
    // The underscore belongs to the prefix and the rest must be digits: for category "hat",
    // "hat_12" gives 12, while "hat_big_3" fails at the "b" and "hats_3" at the prefix.
    const std::string prefix = category + "_";
    if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0) return -1;
    for (size_t i = prefix.size(); i < entry.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(entry[i]))) return -1;
    const std::vector<std::string> parts = HuxUtils::split(entry, "_");
    return parts.empty() ? -1 : std::atoi(parts.back().c_str());
}

// The item index a list item's frame carries; -1 without a frame.
int indexOfItem(KivScrollItem* item) {
    KivBase* base = item ? item->getContentBase() : nullptr;
    return base ? static_cast<int>(base->getUserTag()) : -1;
}

ScrollCategoryConfig categoryRow(const std::string& key) {
    ScrollCategoryConfig row;
    if (!ConfigDataTemplate<ScrollCategoryConfig>::copyOf(key, row))
        KIVLOG("%s: %s", "ScrollBaseLayer category", key.c_str());
    return row;
}

}  // namespace

KivSprite* ScrollBaseLayer::iconOfItem(KivScrollItem* item) {
    Node* frame = item ? item->getContentNode() : nullptr;
    return frame ? dynamic_cast<KivSprite*>(frame->getChildByName(ICON_NAME)) : nullptr;
}

// Builds a frame sprite with the icon centred in it as a named child, which iconOfItem later looks
// up. Returns null when either sprite can't be made.
KivScrollItem* ScrollBaseLayer::createScrollItem(std::string category, std::string iconFile, int index) {
    KivSprite* frame = KivSprite::create(FRAME_PICTURE, true);
    if (!frame) {
        KIVLOG("%s: %s", "ScrollBaseLayer::createScrollItem", FRAME_PICTURE);
        return nullptr;
    }
    frame->setSelectedSpriteSuffix("_", "l", false);
    frame->noClickMoveEffect();
    frame->setPositionX(itemsBg ? itemsBg->getContentSize().width * 0.5f : 0.0f);
    frame->setScale(1.0f);

    KivSprite* icon = KivSprite::create(iconFile, true);
    if (!icon) {
        KIVLOG("%s: %s", "ScrollBaseLayer::createScrollItem", iconFile.c_str());
        return nullptr;
    }
    icon->setName(ICON_NAME);
    const engine::Size frameSize = frame->getContentSize();
    icon->setPosition(Vec2(frameSize.width * 0.5f, frameSize.height * 0.5f));
    icon->setTouchSwallowsTouches(false);
    icon->setMoveAble(true);
    // Only the cancel item is click-able; the others' clicks are told at touch end.
    icon->setClickAble(index == 0);
    icon->setUserTag(static_cast<float>(index));
    icon->setUserString(category);
    icon->setOnTouchAble([this](Node* node, KivTouchEvent* event) { return itemTouchAble(node, event); });
    icon->setOnWillMoveTo([this](Node* node, KivTouchEvent* event) { return itemWillMoveTo(node, event); });
    icon->setOnTouchEnded([this](Node* node, KivTouchEvent* event) { itemTouchEnd(node, event); });
    icon->noClickMoveEffect();

    frame->addChild(icon);
    // The frame carries the same index and category as the icon, since indexOfItem, refreshItems
    // and the selection code read them from the frame. The two copies must agree, or lookups would
    // give different items.
    frame->setUserTag(icon->getUserTag());
    frame->setUserString(icon->getUserString());
    return KivScrollItem::create(frame, frameSize.width, frameSize.height);
}

std::vector<std::string> ScrollBaseLayer::itemIconFiles(const std::string& category, int* firstIndex) {
    std::vector<std::string> files;
    const ScrollCategoryConfig row = categoryRow(category);
    const int count = std::atoi(row.Count.c_str());
    // atoi stops at the plus sign, so Count "12+1" gives items 0 to 12 with the cancel item first,
    // thirteen in all, while "12" gives items 1 to 12.
    const int first = KivUtils::endWith(row.Count, "+1") ? 0 : 1;
    if (firstIndex) *firstIndex = first;
    for (int i = first; i <= count; ++i) {
        char file[512];
        std::snprintf(file, sizeof(file), "%s%03i.png", row.IconFolder.c_str(), i);
        files.emplace_back(i == 0 ? CANCEL_PICTURE : file);
    }
    return files;
}

engine::Vector<KivScrollItem*> ScrollBaseLayer::createScrollItems(std::string category) {
    engine::Vector<KivScrollItem*> list;
    int first = 1;
    const std::vector<std::string> files = itemIconFiles(category, &first);
    for (size_t i = 0; i < files.size(); ++i) {
        KivScrollItem* item = createScrollItem(category, files[i], first + static_cast<int>(i));
        // Stopping at the first failure keeps the indices unbroken: if item 5 can't be made, items
        // 1 to 4 are listed and later ones are not tried.
        if (!item) break;
        list.pushBack(item);
    }
    return list;
}

void ScrollBaseLayer::prefetchItemIcons(const std::string& category) {
    if (delegate) return;  // its items may show other pictures
    ++_prefetchSerial;
    loadAndKeep(itemIconFiles(category), true);
}

void ScrollBaseLayer::holdPictures(const std::vector<std::string>& files) { loadAndKeep(files, false); }

void ScrollBaseLayer::loadAndKeep(const std::vector<std::string>& files, bool prefetch) {
    // Captured at the request and compared on arrival: if prefetches 4 and 5 overlap, a late
    // texture of 4 is not kept. The weak pointer lets a load finish after the bar is gone.
    const unsigned serial = _prefetchSerial;
    engine::WeakPtr<ScrollBaseLayer> self(this);
    for (const std::string& file : files) {
        if (!engine::FileUtils::getInstance()->isFileExist(file)) continue;  // the sprite that shows it logs it
        engine::TextureCache::getInstance()->addImageAsync(file, [self, serial, prefetch](engine::Texture2D* texture) {
            ScrollBaseLayer* bar = self.get();
            if (!bar) return;
            if (!prefetch)
                bar->_heldPictures.pushBack(texture);
            else if (bar->_prefetchSerial == serial)
                bar->_prefetchedIcons.pushBack(texture);
        });
    }
}

void ScrollBaseLayer::loadItemsWithCategory(std::string category) {
    currentCategory = category;
    if (delegate)
        loadItems(delegate->createScrollItems(this, category));
    else
        loadItems(createScrollItems(category));
}

// Replaces the shown list. currentCategory must already be set, because the selection, the removed
// entries and the demo action are all looked up by it.
void ScrollBaseLayer::loadItems(const engine::Vector<KivScrollItem*>& list) {
    if (!itemsView) return;
    const engine::Vector<KivScrollItem*> given = list;  // `list` may be `items` itself
    items = given;
    // The sprites hold what they show now; a prefetch still under way is not waited for.
    _prefetchedIcons.clear();
    ++_prefetchSerial;
    itemsView->initWithItems(items, scrollRect, nullptr, false, 255, engine::Color3B::GRAY, false, false, true,
                             itemSpace < 0.0f ? 1.0f : itemSpace, 0.0f);
    refreshItemsSelectState(currentCategory);

    // The loop runs over a copy because removeScrollItem works on removedItems itself. It finds
    // each entry already recorded, so the list doesn't grow.
    const std::vector<std::string> removed = removedItems;
    for (const std::string& entry : removed) {
        const int index = removedIndexOf(entry, currentCategory);
        if (index >= 0) removeScrollItem(currentCategory, index, false, true);
    }

    // Each item starts as free and the refresh then compares that with its real state. An owned
    // item matches and returns early, so loading plays no unlock effect; a locked one differs and
    // gets its locked look. `loading` is what lets refreshItem create star badges.
    itemStates.clear();
    loading = true;
    for (KivScrollItem* item : items) {
        if (KivSprite* icon = iconOfItem(item)) itemStates.emplace(getItemConfigKey(icon), ItemStateFree);
    }
    refreshItems(0.0f);
    loading = false;

    if (barType == 2) {
        const float t = HuxActionHelper::playScrollBarDemoAction(itemsView, 0.5f, currentCategory.c_str());
        // refreshWaitGetItems takes the items that are visible when it runs, so it is put off
        // until the demo action's time has passed.
        HuxUtils::delayExecuteWithNode(itemsView, t, engine::CallFunc::create([this]() { refreshWaitGetItems(); }));
    }
}

// Records the removal first, even for a category that isn't shown, so that loadItems applies it
// when that category is loaded next. `items` is left alone, which is what lets insertScrollItem
// find the item again.
void ScrollBaseLayer::removeScrollItem(std::string category, int index, bool animated, bool remove) {
    const std::string entry = entryOf("%s_%i", category, index);
    if (std::find(removedItems.begin(), removedItems.end(), entry) == removedItems.end()) removedItems.push_back(entry);
    if (category != currentCategory || !itemsView) return;
    // Items are matched by their item index (the frame's user tag): the node
    // tags are list positions and shift with every removal.
    for (KivScrollItem* item : itemsView->getItems()) {
        if (indexOfItem(item) == index) {
            // The view's own list is being walked here, so the loop must end as soon as the
            // removal changes it.
            itemsView->removeItem(item, animated, remove, nullptr);
            return;
        }
    }
}

// Undoes removeScrollItem. True means the item went back into the view and the views resume when
// the insertion calls back; false means nothing was inserted and they resume at once.
bool ScrollBaseLayer::insertScrollItem(std::string category, int index) {
    const std::string entry = entryOf("%s_%i", category, index);
    auto found = std::find(removedItems.begin(), removedItems.end(), entry);
    if (found != removedItems.end()) removedItems.erase(found);
    if (category == currentCategory && itemsView) {
        const engine::Vector<KivScrollItem*>& listed = itemsView->getItems();
        int position = static_cast<int>(listed.size());
        for (int i = 0; i < static_cast<int>(listed.size()); ++i) {
            // The place is before the first listed item with an equal or higher index: with 1, 2,
            // 4 and 5 listed, item 3 goes to position 2. Without such an item it goes to the end.
            if (indexOfItem(listed.at(i)) >= index) {
                position = i;
                break;
            }
        }
        for (KivScrollItem* item : items) {
            if (indexOfItem(item) == index) {
                itemsView->insertItem(position, item, [this](KivScrollLayer*) { resumeViews(); });
                return true;
            }
        }
    }
    resumeViews();
    return false;
}

void ScrollBaseLayer::addItem(int position, KivScrollItem* item) {
    if (!item || !itemsView) return;
    if (!items.contains(item)) items.insert(0, item);
    if (Node* node = item->getContentNode())
        node->setPositionX(itemsBg ? itemsBg->getContentSize().width * 0.5f : node->getPositionX());
    itemsView->insertItem(position, item, [this](KivScrollLayer*) { resumeViews(); });
}

// Unlike removeScrollItem, this takes the item out of `items` too and writes no removed entry, so
// a later load can show the item again.
void ScrollBaseLayer::removeItem(KivScrollItem* item, bool animated) {
    if (!item || !itemsView) return;
    // The bar's reference may be the last one: keep the item through the view's removal.
    engine::RefGuard keep(item);
    if (items.contains(item)) items.eraseObject(item);
    itemsView->removeItem(item, animated, true, nullptr);
}

KivSprite* ScrollBaseLayer::getItemIconFramCache(int index) {
    if (!itemsView) return nullptr;
    for (KivScrollItem* item : itemsView->getItems())
        if (indexOfItem(item) == index) return iconOfItem(item);
    return nullptr;
}

// The node's box goes to world space and from there into the space of the view's parent, where it
// is compared with the scroll rectangle. Partial overlap is enough. Without a parent that space
// doesn't exist and the answer is false.
bool ScrollBaseLayer::isIconVisible(Node* node) {
    if (!node || !itemsView || !itemsView->getParent()) return false;
    const engine::Rect own(Vec2::ZERO, node->getContentSize());
    const engine::Rect world = engine::RectApplyAffineTransform(own, node->getNodeToWorldAffineTransform());
    const engine::Rect inView =
        engine::RectApplyAffineTransform(world, itemsView->getParent()->getWorldToNodeAffineTransform());
    return inView.intersectsRect(itemsView->getScrollRect());
}

ScrollCategoryConfig ScrollBaseLayer::getCategoryConfig(KivSprite* icon) {
    if (!icon) return ScrollCategoryConfig();
    return categoryRow(icon->getUserString());
}

// Accepts the icon or its frame, as both carry category and index. An index outside 0 to Count
// falls back to 1: with Count "12", tag 13 gives the key of item 1, while tag 0 keeps its own key.
// Without a category row the count is 0, so a positive index reads as 1.
std::string ScrollBaseLayer::getItemConfigKey(KivSprite* icon) {
    if (!icon) return "";
    const std::string& category = icon->getUserString();
    const ScrollCategoryConfig* row = ConfigDataTemplate<ScrollCategoryConfig>::find(category);
    const int count = row ? std::atoi(row->Count.c_str()) : 0;
    int index = static_cast<int>(icon->getUserTag());
    if (index > count || index < 0) index = 1;
    return entryOf("%s_%i", category, index);
}

ScrollItemsConfig ScrollBaseLayer::getItemConfig(KivSprite* icon) {
    // A key without a row (the cancel item's) reads as a free picture item.
    return ConfigDataTemplate<ScrollItemsConfig>::copyOf(getItemConfigKey(icon));
}

// `group` chooses the stored list and its rules; `category`, when given, names the item inside the
// entry, so one group can hold items of several categories. A TakeOut group stores no selection.
void ScrollBaseLayer::setItemIsSelected(std::string group, int index, bool selected, const char* category) {
    const ScrollCategoryConfig row = ConfigDataTemplate<ScrollCategoryConfig>::copyOf(group);
    if (row.TakeOut) return;
    const std::string entry = entryOf("%s_%03i", category ? std::string(category) : group, index);
    std::vector<std::string> list;
    auto stored = selections.find(group);
    if (stored != selections.end()) list = stored->second;
    if (row.MultiSelect) {
        auto found = std::find(list.begin(), list.end(), entry);
        if (found != list.end() && !selected)
            list.erase(found);
        else if (found == list.end() && selected)
            list.push_back(entry);
    } else {
        // In a single-select group the list is cleared first: selecting replaces the old choice,
        // and deselecting empties the group whichever index was given.
        list.clear();
        if (selected) list.push_back(entry);
    }
    selections[group] = list;
    refreshItemsSelectState(group);
}

// Works on `items`, not the view's list, so an item taken out by removeScrollItem shows the right
// picture when it is inserted again.
void ScrollBaseLayer::refreshItemsSelectState(std::string group) {
    if (group != currentCategory) return;
    std::vector<std::string> list;
    auto stored = selections.find(currentCategory);
    if (stored != selections.end()) list = stored->second;
    for (KivScrollItem* item : items) {
        auto* frame = dynamic_cast<KivSprite*>(item->getContentNode());
        KivSprite* icon = iconOfItem(item);
        if (!frame) continue;
        const std::string entry = entryOf("%s_%03i", frame->getUserString(), static_cast<int>(frame->getUserTag()));
        const bool selected = std::find(list.begin(), list.end(), entry) != list.end();
        frame->setIsSelected(selected);
        if (!icon) continue;
        icon->setIsSelected(selected);
        std::string file = icon->getSpriteFileName();
        const bool renamed = selected ? KivUtils::replace(file, ".png", "_s.png") : KivUtils::replace(file, "_s.png", ".png");
        // The file test also covers repeated passes: an icon already showing "a_s.png" would
        // become "a_s_s.png", and without such a file it keeps its picture. Icons with no selected
        // picture stay as they are.
        if (renamed && engine::FileUtils::getInstance()->isFileExist(file)) icon->loadSpriteTexture(file, false, true);
    }
}

std::vector<KivSprite*> ScrollBaseLayer::getSelectedIcons() {
    std::vector<KivSprite*> icons;
    auto stored = selections.find(currentCategory);
    if (stored == selections.end()) return icons;
    for (KivScrollItem* item : items) {
        KivBase* frame = item->getContentBase();
        KivSprite* icon = iconOfItem(item);
        if (!frame || !icon) continue;
        const std::string entry = entryOf("%s_%03i", frame->getUserString(), static_cast<int>(frame->getUserTag()));
        if (std::find(stored->second.begin(), stored->second.end(), entry) != stored->second.end())
            icons.push_back(icon);
    }
    return icons;
}

// `count` must equal the number of const char* arguments that follow; a std::string can't be
// passed this way. Each call replaces the whole list, and null keys are skipped.
void ScrollBaseLayer::setClickCancelAbleCategories(int count, ...) {
    clickCancelAbleCategories.clear();
    va_list args;
    va_start(args, count);
    for (int i = 0; i < count; ++i) {
        const char* key = va_arg(args, const char*);
        if (key) clickCancelAbleCategories.push_back(key);
    }
    va_end(args);
}

// A key not seen before is stored as free; emplace leaves an existing state unchanged. The result
// is a copy, so changes must be written to itemStates.
_eItemState ScrollBaseLayer::stateOf(const std::string& key) { return itemStates.emplace(key, ItemStateFree).first->second; }
