#pragma once
#include <list>
#include <string>
#include <vector>

#include "activities/Diy.h"
#include "engine/math/Vec2.h"
#include "engine/physics/Physics.h"

namespace engine {
class Node;
}  // namespace engine
class HuxScrollLayer;
class KivLayer;
class KivSprite;
class KivTouchEvent;
class PhysicsLoader;
class TovModalDialog;

// Room 3: seven necklace chains, one a page, each a chain of 21 links hanging
// between two hangers in a physics world of its own (32 points a metre). The
// player picks a chain and strings beads from the bead strip onto its links;
// the beads follow their links. Stars from the strung beads; the next button
// ends with the star dialog. Main thread only.
class P003 : public Diy {
public:
    static constexpr const char* LAYOUT_FILE = "game/json/p003_bracelet.json";
    static constexpr const char* SHOT_LAYOUT = "game/json/shot.json";
    static constexpr const char* SHAPES_FILE = "game/03_minigame/p003/p003.plist";
    static constexpr const char* SHAPES_FILE_2 = "game/03_minigame/p003/p003_2.plist";
    static constexpr const char* HANGER_PICTURE = "game/03_minigame/p003/%s.png";
    static constexpr const char* LINK_PICTURE = "game/03_minigame/p003/menu/%s.png";
    static constexpr const char* STAR_MARK_PICTURE = "game/01_common/ui/starBig.png";
    static constexpr int NECKLACE_COUNT = 7;
    static constexpr int LINK_COUNT = 21;
    static constexpr int MIDDLE_LINK = (LINK_COUNT - 1) / 2;
    static constexpr int BEAD_Z = 100;
    static constexpr int EFFECT_Z = 200;
    static constexpr int PHOTO_DIALOG_Z = 12000;
    static constexpr int PHOTO_REQUEST_TAG = 100;
    static constexpr int NEXT_TAG_STRUNG = 100;
    static constexpr int NEXT_TAG_PHOTO = 101;
    // Squared distance (points) below which a free link takes a bead.
    static constexpr float LINK_CATCH_DISTANCE_SQ = 6400.0f;
    static constexpr float UNHOOK_DISTANCE = 20.0f;
    static constexpr float LIFT_RISE = 0.9375f;  // metres
    static constexpr float LIFT_SPEED = 0.5f;    // metres a second
    static constexpr float ROPE_SLACK = 0.3f;    // metres
    static constexpr float REMINDER_SECONDS = 15.0f;

    // A body driven to a target through a mouse joint.
    struct MoveRecord {
        b2Body* body = nullptr;
        b2MouseJoint* joint = nullptr;
        b2Vec2 currentTarget{0, 0};
        b2Vec2 finalTarget{0, 0};
        b2Vec2 velocity{0, 0};
        bool active = false;
        int necklace = 0;
    };

    static engine::Node* createSceneNode(void* userData);
    static void asyncLoadSceneResource();

    // Stars of the listed beads: fewer than 3 beads give 1; else 3 with at least
    // three own beads (pictures outside "game/"), 2 otherwise.
    static int starsForBeads(const std::vector<std::string>& files);
    // The hanging point of a catalogue bead by its strip tag.
    static engine::Vec2 catalogueBeadAnchor(int tag);
    // Whether the sound table has `key`.
    static bool isSoundKeyDefined(const std::string& key);

    ~P003() override;

    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;
    void update(float dt) override;
    bool init() override;
    int getGameNumber() override { return 3; }
    void nextButtonClicked(engine::Node* node, KivTouchEvent* event) override;
    void onSnapshotBefore() override;
    void onSnapshotClosed() override;
    void enableItemClicked(engine::Node* node, KivTouchEvent* event) override;
    void scrollItemClicked(engine::Node* icon, KivTouchEvent* event) override;

    // ---- choosing and stringing
    void initScrollNecklaceMenu();
    void initPageTurnButtons();
    void refreshPageTurnButtonsState();
    void initPhotoSelectDialog();
    void startChoosing();
    void necklaceTouched(KivTouchEvent* event);
    // The nearest free link of the current necklace within 80 points of the bead's anchor, or null.
    b2Body* isAddBeadEnable(KivSprite* bead);
    void addBeadToChain(b2Body* link, KivSprite* bead);
    void addBeadEvent(KivSprite* bead);
    engine::Vec2 getBeadAnchorpoint(KivSprite* icon);
    void beadScrollItemDragEnd(engine::Node* icon, KivTouchEvent* event);
    // Lights the stars the listed beads give.
    void refreshStars();
    // The link pictures of `necklace` (1..7) without a bead, in chain order.
    std::vector<KivSprite*> freeLinks(int necklace) const;

    // ---- photo background
    void cameraPhoto(const char* path);
    void selectBgFromCamera_2(int tag, const char* path);
    void attachBraceletEvent();

    // ---- chain physics
    void initBox2dShapes();
    b2World* initBox2dWorld(int index);
    std::vector<std::string> getShapeNames(int index) const;
    KivLayer* initNecklace(int index);
    void updateBodiesPosition(float dt, bool onlyAwake);
    void updateMoveRecords(float dt);
    void moveBody(int index, b2Body* body, b2Vec2 target, float duration);
    // The fan angle (radians) of a chain: acos of ((span - t) / 2) / sum, the ratio
    // clamped to [-1, 1]; flat (0) without a positive sum.
    static float fanAngle(float span, float middleHeight, float halfHeight);
    static KivSprite* pictureOfBody(b2Body* body);

    // ---- layout and state
    HuxScrollLayer* necklaceScroller = nullptr;
    KivLayer* necklaceTouchLayer = nullptr;
    KivSprite* pageLeftButton = nullptr;
    KivSprite* pageRightButton = nullptr;
    int currentNecklace = 1;
    TovModalDialog* photoDialog = nullptr;
    KivSprite* photoBackground = nullptr;
    engine::Node* necklaceDisplayNode = nullptr;
    std::vector<KivSprite*> strungBeads;  // each retained
    bool pageLeftVisible = false;
    bool pageRightVisible = false;

    // ---- physics state
    b2World* worlds[NECKLACE_COUNT] = {};
    b2Body* groundBodies[NECKLACE_COUNT] = {};
    PhysicsLoader* physicsLoader = nullptr;
    std::vector<b2Body*> hangerBodies;
    std::vector<std::vector<b2Body*>> chainLinks;
    float hangLeftX = 0.0f;
    float hangRightX = 0.0f;
    float hangY = 0.0f;
    std::vector<b2Body*> liftFloors;
    float liftStartY[NECKLACE_COUNT] = {};
    bool liftRising[NECKLACE_COUNT] = {true, true, true, true, true, true, true};
    bool physicsRunning = true;
    std::list<MoveRecord> moveRecords;
    std::vector<KivLayer*> necklaceLayers;

protected:
    P003() = default;

private:
    void forgetBead(KivSprite* bead);

    // The steps of initNecklace, in order.
    // The two static hanger bodies with their pictures in `layer`: left, right.
    void addHangers(b2World* world, KivLayer* layer, b2Body* hangers[2]);
    // The slope (degrees) of the fan's first links for the chain of `names`.
    float linkSlope(const std::vector<std::string>& names) const;
    // The 21 links from the left hanger to the right one, jointed and roped; the
    // bodies are appended to chainLinks. Returns the height (metres) of the rest line.
    float addLinks(int index, b2World* world, KivLayer* layer, b2Body* const hangers[2],
                   const std::vector<std::string>& names, float slope);
    // The static rest line under the chain at `restY`.
    void addRestLine(b2World* world, float restY);
    // The rising kinematic floor just under the rest line.
    void addLiftFloor(int index, b2World* world, float restY);
};
