#pragma once
#include <string>
#include <vector>

#include "app/GameNumber.h"
#include "app/PBase.h"
#include "engine/math/Size.h"

namespace engine {
class Label;
class Node;
}  // namespace engine
class DecorationLayer;
class KivSprite;
class KivTouchEvent;
class ScrollLayer;
class StarProgressBar;

// The dumpling chain's plating step, scene 24: a dish is chosen from one bar, then
// the plate is decorated with the stickers the link game collected, rendered into
// "dumpling.png" and handed to the meal scene. Main thread only.
class P012_005 : public PBase {
public:
    static constexpr const char* LAYOUT_FILE = "game/json/p012_pumpkin_dumpling005.json";
    static constexpr const char* PLATE_CATEGORY = "p012_plate";
    static constexpr const char* DECO_CATEGORY = "p012_deco";
    static constexpr const char* STICKER_PICTURE = "game/03_minigame/p012/littledeco/%03d.png";
    static constexpr const char* BADGE_PICTURE = "game/01_common/ui/jiaobiao.png";
    static constexpr const char* BADGE_FONT = "fonts/Estrangelo Edessa.ttf";
    static constexpr const char* PICTURE_FILE = "dumpling.png";
    static constexpr int DECO_KINDS = 12;
    static constexpr int EMPTY_COUNT = 10;       // stickers of each kind without a link game
    static constexpr int MAX_STICKERS = 200;
    static constexpr int STAR_STICKERS = 10;     // the third star
    static constexpr int PARTICLE_Z = 200;
    static constexpr float RENDER_MARGIN = 1.5f;
    static constexpr float RENDER_SCALE = 0.25f;

    // Per decoration kind the stickers available: empty at program start, 12 zeros
    // when the link game starts, raised there per collected decoration.
    static std::vector<int> s_vecTagData;

    // The counts the decoration bar starts with: 10 each for an empty list, else the
    // list's first twelve entries (a missing entry counts 0).
    static std::vector<int> decoCountsOf(const std::vector<int>& tagData);
    // The picture's pixel size for a plate of content size `plate`.
    static engine::Size renderSizeOf(const engine::Size& plate, float margin);

    static engine::Node* createSceneNode(void* userData);
    static void asyncLoadSceneResource();

    ~P012_005() override;
    bool init() override;
    void onEnterTransitionDidFinish() override;
    int getGameNumber() override { return GAME_P012_005; }
    void nextButtonClicked(engine::Node* node, KivTouchEvent* event) override;
    void onSnapshotBefore() override;
    void onSnapshotClosed() override;

    void initPlateScroll();
    void initDumplingScroll();
    void createDecoNum();
    void showScrollAni(ScrollLayer* bar, float delay);
    void onPlateClickEnd(engine::Node* item, KivTouchEvent* event);
    void onPlateDragEnd(engine::Node* item, KivTouchEvent* event);
    void replacePlate(engine::Node* item);
    bool onDecoTouchBegin(engine::Node* item, KivTouchEvent* event);
    void onDecoClickEnd(engine::Node* item, KivTouchEvent* event);
    void onDecoDragEnd(engine::Node* item, KivTouchEvent* event);
    void reduceDecoNum(KivSprite* icon);
    void addStars(engine::Node* item);
    // Renders the plate and writes the picture; false (logged) when it could not be written.
    bool saveDumplingRender();

    // The count label of item n (1..12), or null.
    engine::Label* decoNumLabel(int n) const;
    // The count shown for item n, or -1 without a label.
    int decoNumOf(int n) const;
    // Whether some decoration item still has a sticker to give.
    bool anyStickerLeft() const;
    static int chosenDish();

    KivSprite* m_pPlate = nullptr;
    ScrollLayer* m_pPlateScroll = nullptr;
    ScrollLayer* m_pDecoScroll = nullptr;
    DecorationLayer* m_pDecoLayer = nullptr;
    StarProgressBar* m_pStarProgress = nullptr;
    int m_iStep = 0;
    bool m_bStarLit = false;
    std::vector<engine::Node*> m_vecDecoNumLabels;  // retained

protected:
    P012_005() = default;

private:
    // The sticker particle of the shared cycle at the sticker's place.
    void playStickerParticle(engine::Node* sticker);
    void firstStickerVoice();
    void setSnapshotPartsVisible(bool visible);
};
