#pragma once
#include <string>
#include <vector>

#include "app/PBase.h"
#include "engine/math/Vec2.h"

namespace engine {
class Node;
}  // namespace engine
class DecorationLayer;
class KivTouchEvent;
class ScrollLayer;
class StarProgressBar;

// Pancake chain, step 4 (game 20): the pancakes caught in step 3 drop onto the
// plate as a stack, the player puts stickers from the bar on it, and the next
// button draws the plate into "pancake.png" in the writable folder and, 3 s
// later, opens the meal scene (26). Two stars at the start, the third at ten
// stickers. Main thread only.
class P011_004 : public PBase {
public:
    static constexpr const char* LAYOUT_FILE = "game/json/p011_pancake004.json";
    static constexpr const char* STICKER_FORMAT = "game/03_minigame/p011/littledeco/%03d.png";
    static constexpr const char* DECO_CATEGORY = "p011_deco";
    static constexpr const char* DRAG_TIP_KEY = "p011_decoScrollTip";
    static constexpr const char* DISH_FILE = "pancake.png";
    static constexpr const char* FIRST_STICKER_VOICE = "P010:008";
    static constexpr int MIN_PANCAKES = 3;
    static constexpr int MAX_PANCAKES = 10;
    static constexpr int STAR_STICKERS = 10;
    static constexpr int MAX_STICKERS = 200;
    static constexpr int PARTICLE_Z = 200;
    static constexpr float DROP_STEP = 0.5f;
    static constexpr float MEAL_DELAY = 3.0f;
    // The picture: the plate at a quarter of its size, in a frame 1.2 times that.
    static constexpr float RENDER_SCALE = 0.25f;
    static constexpr float RENDER_FRAME = 1.2f;

    // Pancakes caught in the catching step: +1 a catch, -3 a bomb hit. Set to 0
    // when a catching step begins.
    static int s_iPanCakeNum;

    // The pancakes shown for a count: 3 to 10.
    static int stackCount(int caught);
    // The sticker picture of bar item n.
    static std::string stickerFile(int n);
    // The sticker particle for the cycle counter (deco001 ... deco006, then again).
    static std::string stickerParticle(int counter);
    // The picture's size in pixels for a plate of `size`.
    static int renderWidth(const engine::Size& size);
    static int renderHeight(const engine::Size& size);
    // Program-run state: the next sticker particle and whether the first-sticker voice has played.
    static int particleCounter();
    static bool firstStickerVoiced();

    static P011_004* createSceneNode(void* userData);
    static void asyncLoadSceneResource();

    ~P011_004() override;

    int getGameNumber() override { return 20; }
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void nextButtonClicked(engine::Node* node, KivTouchEvent* event) override;
    void onSnapshotBefore() override;
    void onSnapshotClosed() override;
    void onExit() override;

    void initPanCake();
    void initPanCakeScroll();
    void beginAnimation();
    void onDecoClickEnd(engine::Node* item, KivTouchEvent* event);
    void onDecoDragEnd(engine::Node* item, KivTouchEvent* event);
    void addStars(engine::Node* item);
    // Draws the plate into the writable folder's "pancake.png"; false when it could not be written.
    bool savePanCakeRender();

    engine::Node* m_pPlateLayer = nullptr;
    ScrollLayer* m_pDecoScroll = nullptr;
    DecorationLayer* m_pDecoLayer = nullptr;
    StarProgressBar* m_pStarProgress = nullptr;
    bool m_bStarLit = false;
    std::vector<engine::Node*> m_vecPanCakes;

protected:
    P011_004() = default;

private:
    // The particle of the cycle at the newest sticker, the next button, and the star.
    void stickerAdded(engine::Node* sticker);
    void firstStickerVoice();
    int shownCount() const;
};
