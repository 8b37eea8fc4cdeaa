#pragma once
#include <string>

#include "app/DataManager.h"
#include "app/PBase.h"
#include "engine/math/Vec2.h"

namespace engine {
class Node;
}  // namespace engine
class DiyBeadDelegate;
class HuxDrawLayer;
class KivLayerJson;
class KivSprite;
class KivTouchEvent;
class TovModalDialog;

// The bead designer: a modal editor inside a bead-jewellery scene with a wheel
// of seven bead shapes, a wheel of seven decorations laid over the shape, six
// stamp pens, a clean tool that wipes paint off, cancel and OK. OK saves the
// bead as "p%03i_diy_%i.png" in the writable folder and records it as an own
// bead. Game number 27, never registered: it runs only the plain layer
// initialisation and lives inside its scene. Main thread only.
class DiyBead : public PBase {
public:
    static constexpr const char* LAYOUT_FILE = "game/json/p003_common_diy.json";
    static constexpr const char* BADGE_FILE = "game/01_common/ui/starSmall.png";
    static constexpr const char* PEN_FOLDER = "game/03_minigame/p003/pen";
    static constexpr const char* BRUSH_FILE = "game/03_minigame/p003/pen/%03i_s.png";
    static constexpr int WHEEL_ITEMS = 7;
    static constexpr int PENS = 6;
    static constexpr float WHEEL_STEP = 360.0f / 7.0f;
    static constexpr int EFFECT_Z = 200;

    // Null when the initialisation fails.
    static DiyBead* create(int kind);
    ~DiyBead() override;

    void update(float dt) override;
    int getGameNumber() override { return GAME_DIY_BEAD; }
    void enableItemClicked(engine::Node* item, KivTouchEvent* event) override;
    // The designer keeps out of its scene's music and last-game record.
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    using PBase::init;
    virtual bool init(int kind);

    void show();
    void close();
    DiyInfo getDiyInfo() const { return DiyInfo{diyFile, shapeIndex}; }
    void saveClose();
    // The wheel rotation that brings item `item` (1 to 7) of wheel `wheel` to the selection point.
    float getAngle(int wheel, int item);
    // The item nearest to the selection point; ties keep the lower number.
    int getTipIndex(int wheel);
    // Stamping with the brush picture, or wiping (null).
    void setPen(const char* brushFile);
    // Phase 1 starts, 2 continues, 3 ends a stroke of the current pen or the clean tool.
    // The node's own draw stays visible beside it.
    using PBase::draw;
    void draw(int phase, KivTouchEvent* event);
    void resetShapeDraw(int shape, bool withEffect);
    void resetLittleDraw(int little, bool withEffect);
    void clickedWheelItem(int wheel, KivSprite* item);

    bool wheelTouchAble(engine::Node* layer, KivTouchEvent* event);
    bool wheelWillMoveTo(engine::Node* layer, KivTouchEvent* event);
    void wheelTouchEnded(engine::Node* layer, KivTouchEvent* event);

    int shapeIndex = -1;
    int littleIndex = -1;
    std::string diyFile;
    KivLayerJson* layout = nullptr;
    TovModalDialog* dialog = nullptr;
    KivSprite* shapeSprite = nullptr;
    KivSprite* shapeFrontSprite = nullptr;
    KivSprite* littleSprite = nullptr;
    DiyBeadDelegate* delegate = nullptr;
    engine::Vec2 lastTouchPoint;
    engine::Vec2 wheelCentre;
    KivSprite* rotatingWheel = nullptr;
    KivSprite* currentPen = nullptr;
    HuxDrawLayer* shapeDrawLayer = nullptr;
    HuxDrawLayer* littleDrawLayer = nullptr;
    HuxDrawLayer* currentDrawLayer = nullptr;
    bool isBusy = false;
    KivSprite* cleanSprite = nullptr;
    int beadKind = 3;
    bool isFirstShow = true;
    engine::Node* touchedWheelLayer = nullptr;

protected:
    DiyBead() = default;

    void initCircleSelectMenu();
    void initDrawTouchEvent();
    void initPenTouchEvent();
    void initClean();

    // The layout's node of that name, logged when missing.
    KivSprite* sprite(const std::string& name);
    engine::Node* node(const std::string& name);
    void saveProperties(KivBase* node);
    // The star badge with its price label "3".
    KivSprite* createBadge();
    std::string brushOf(KivSprite* pen) const;
    const char* shapeFolder() const { return beadKind == 3 ? "p003/003shape" : "p004/004shape"; }
    const char* littleFolder() const { return beadKind == 3 ? "p003/003little" : "p004/004little"; }
    // A new paint layer over `templ`, the paint of `old` (part `part`) copied into it.
    HuxDrawLayer* rebuildDrawLayer(HuxDrawLayer* old, KivSprite* templ, const std::string& part,
                                   const std::string& maskFile, int z);
    void playChangeEffect(engine::Node* at);
    // The pen's or clean tool's flying copy (held in its user reference); null when none.
    engine::Node* copyOf(KivSprite* tool) const;
    void moveCopyBy(engine::Node* copy, const engine::Vec2& worldStep);
    // draw's phases for the pen (`pen`) or the clean tool: the tool's flying copy
    // leaves it and the stroke starts; the stroke and the copy follow the touch;
    // the stroke ends and the copy flies home.
    void strokeBegan(KivSprite* tool, bool pen, KivTouchEvent* event);
    void strokeMoved(KivSprite* tool, bool pen, KivTouchEvent* event);
    void strokeEnded(KivSprite* tool, bool pen, KivTouchEvent* event);
    void tellClosed();

private:
    // Set while close or saveClose closes the dialog itself.
    bool _closingOwn = false;
};
