#pragma once
#include <string>
#include <vector>

#include "activities/DiyBeadDelegate.h"
#include "app/DataManager.h"
#include "app/PBase.h"
#include "engine/math/Vec2.h"

namespace engine {
class Node;
}  // namespace engine
class BeadScroll;
class DiyBead;
class DiyItem;
class KivBase;
class KivLayer;
class KivScrollItem;
class KivSkeletonAnimation;
class KivSprite;
class KivTouchEvent;

// The base scene of the bead-jewellery rooms: the bead strip on the right with
// the room's catalogue beads and the player's own beads (its first bead opens
// the bead designer), the designer hook (a newly saved bead pops up and flies
// into the strip), the recycle bin that swallows thrown beads, and the
// collected pictures: a finished piece rendered to "p%03i_%i.png", listed in a
// chest that slides in from the right, whose pictures become stickers that
// can be moved, turned, scaled with a handle and deleted. Subclasses set
// diyKind, call initBeadScroll and initRecycle, and implement
// scrollItemClicked. Main thread only.
class Diy : public PBase, public DiyBeadDelegate {
public:
    static constexpr const char* BEAD_FRAME_PICTURE = "base/bignone.png";
    static constexpr const char* CHEST_LAYOUT = "game/json/p003_bracelet_shot.json";
    static constexpr const char* FRAME_LINE_PICTURE = "game/03_minigame/p003/shot/1.png";
    static constexpr const char* DELETE_PICTURE = "game/03_minigame/p003/shot/chacha.png";
    static constexpr const char* SCALE_PICTURE = "game/03_minigame/p003/shot/jiantou.png";
    static constexpr int DESIGNER_Z = 1001;
    static constexpr int FLYING_BEAD_Z = 500;
    static constexpr int EFFECT_Z = 200;
    static constexpr int BEAD_COPY_TAG = 3212;
    static constexpr int STRIP_ITEMS_MAX = 17;
    static constexpr int STRIP_REMOVE_POSITION = 9;
    static constexpr int CHEST_Z = 6;
    static constexpr int STICKER_Z = 5;
    static constexpr int STICKER_DRAG_Z = 15;
    static constexpr float CHEST_SHIFT = 338.0f;
    static constexpr int COLLECT_PLACES = 12;
    // Smallest scale the scale handle gives: closer to the centre it does nothing.
    static constexpr float MIN_HANDLE_SCALE = 0.01f;

    ~Diy() override;

    void diyBeadClose(DiyBead* designer) override;
    void diyBeadSave(DiyBead* designer) override;
    virtual void scrollItemClicked(engine::Node* icon, KivTouchEvent* event) = 0;

    // ---- bead strip, designer and bin
    void initBeadScroll();
    void initRecycle(KivLayer* bin, KivSkeletonAnimation* back, KivSkeletonAnimation* front);
    void dropBead(KivSprite* bead);
    DiyItem* getDiyItemWithIcon(engine::Node* icon);
    // Null when the picture is missing or the item has no icon.
    DiyItem* createDiyItem(DiyInfo info);
    void diyItemDragMove(KivSprite* icon, KivTouchEvent* event);

    // ---- collected pictures and stickers
    void snapshotCollect(KivLayer* layer, engine::Node* node);
    void showCollects(float delay);
    void setCollectUiIsVisible(bool visible, bool restoreSaved, bool saveFirst);
    void addIconEvent(KivSprite* picture);
    void addCollectEvent(KivBase* node);
    void deleteCollect(engine::Node* sticker);

    int diyKind = 3;
    BeadScroll* beadScroll = nullptr;
    bool isBeadScrollTouchAble = true;
    DiyBead* diyBead = nullptr;
    std::string beadCategory;
    float beadIconScale = 0.5f;
    KivLayer* recycleLayer = nullptr;
    int droppingBeadCount = 0;
    KivSkeletonAnimation* recycleBack = nullptr;
    KivSkeletonAnimation* recycleFront = nullptr;
    KivSprite* collectChest = nullptr;
    KivLayer* collectChestClose = nullptr;
    std::string collectFilePath;
    engine::Vec2 scaleHandleCenter;
    float scaleHandleRadius = 0;
    float scaleHandleAngle = 0;
    std::vector<engine::Node*> collectNodes;  // each retained
    std::string collectFile;

protected:
    Diy() = default;

    // The lowest bottom edge, in world space, of the camera and next buttons at their
    // shown places; the visible top without them.
    float topButtonsBottom();
    // The bin's drop point: (5, 118) of the layout skeleton "front" in world space.
    engine::Vec2 binTarget();
    // The item at `position` of the strip's list; null when there is none.
    KivScrollItem* stripItemAt(int position);
    // The strip's item that must go to make room for a bead saved as `file`.
    KivScrollItem* stripItemToRemove(const std::string& file);
    // Plays "aniRecycle" once on both bin skeletons and the bin's sounds.
    void playRecycle();
    void onChestToggle(KivTouchEvent* event);
    bool scaleHandleTouchAble(engine::Node* handle);
    bool scaleHandleWillMoveTo(engine::Node* handle, KivTouchEvent* event);
    void deleteHandleTouchEnded(engine::Node* handle, KivTouchEvent* event);
    void removeSticker(engine::Node* sticker);
};
