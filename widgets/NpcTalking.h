#pragma once
#include <functional>
#include <string>

#include "app/GameNumber.h"
#include "framework/nodes/KivLayer.h"

namespace engine {
class Node;
class RenderTexture;
}  // namespace engine
class KivButton;
class KivLayerJson;
class KivSkeletonAnimation;
class KivTouchEvent;
class Model;
struct AnimeTemplate;

// The pre-game dialogue of a mini-game room: a blurred still of the scene, two
// characters of the room's dialogue row speaking one turn each (voice, body
// animation, talking mouth, speech bubble with a picture), a skip and a home
// button. Its end (by itself or by skip) removes it and runs the scene's
// callback; home leaves for the main map. The two dialogues of a room
// alternate, the first one after launch drawn at random. Main thread only.
class NpcTalking : public KivLayer {
public:
    static constexpr int ACTION_TAG = 100;
    static constexpr int OVERLAY_Z = 10000;
    static constexpr int BACKDROP_Z = 10;
    static constexpr int LAYOUT_Z = 1000;
    static constexpr int BUTTON_Z = 2000;
    static constexpr const char* LAYOUT_FILE = "game/json/dia.json";
    static constexpr const char* SKIP_PICTURE = "game/01_common/ui/skip.png";
    static constexpr const char* HOME_PICTURE = "button/home.png";
    static constexpr const char* TALK_ANIMATION = "aniTalk";
    static constexpr const char* POP_SOUND = "Common:010";

    // Builds the overlay into the scene of `sceneLayout` and returns it. When it
    // cannot be built (no row, layout, speaker or bubble) nothing is shown, null
    // is returned and the callback runs on the next frame, so play still starts.
    // `prepared` (from prepare, its reference handed over) is shown when it is this room's
    // dialogue, finished first if its frames have not built it whole; else it is dropped.
    static NpcTalking* show(KivLayerJson* sceneLayout, GameNumber number, std::function<void()> callback,
                            NpcTalking* prepared = nullptr);
    // The dialogue of `number`, built unseen in the frames after this one, a part a frame
    // (layout, buttons, each speaker), so that the frame it opens in only takes the scene's
    // still; the caller holds the returned reference. Null when it cannot be started.
    static NpcTalking* prepare(GameNumber number);
    // During the loading screen: has the speaker's outfit pictures decoded in the background
    // and builds the backdrop's blur program, both otherwise made as the dialogue opens.
    static void preloadSpeaker(const std::string& modelKey);
    // "p%03i_%i": the room prefix and the variant this showing plays.
    static std::string getConfigKey(GameNumber number);
    // The variant (1 or 2) of a room prefix; a random one on its first use.
    static int getTalkIndex(const std::string& prefix);
    // Advances the room's variant: 1 to 2, anything else to 1.
    static void setNextTalkIndex(const std::string& prefix);
    // "p%03i" of the number.
    static std::string convertGameNoToString(GameNumber number);

    ~NpcTalking() override;

    using KivLayer::init;
    virtual bool init(KivLayerJson* sceneLayout, GameNumber number, std::function<void()> callback);
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // Build steps of init, in this order; each false (logged) when its part is missing.
    bool initLayerJson();
    bool initSkipAndBack();
    bool initModels();
    bool initShaderBlur(KivLayerJson* sceneLayout);
    // The parts (layout, buttons, the two speakers) built so far, of PART_COUNT.
    static constexpr int PART_COUNT = 4;
    int getBuiltParts() const { return builtParts; }

    // Turn 1 or 2 after `delay` seconds; nothing once the end began.
    void startSpeak(int turn, float delay);
    // Fades the node to `opacity` after `delay`; a framework sprite faded above
    // 200 is enabled at the end.
    void runFadeAction(engine::Node* node, float opacity, float delay);
    // Ends the dialogue: the skip button's click, and (null, null) the automatic end.
    void skipTalking(engine::Node* node, KivTouchEvent* event);
    // The home button's click: leaves for the main map; the callback does not run.
    void backToMainScene(engine::Node* node, KivTouchEvent* event);

    GameNumber gameNumber = GAME_NONE;
    std::function<void()> endCallback;
    engine::RenderTexture* snapshotTexture = nullptr;  // only while the backdrop is built
    engine::RenderTexture* backdropTexture = nullptr;
    std::string configKey;
    int currentTurn = 0;
    KivButton* skipButton = nullptr;
    KivButton* homeButton = nullptr;
    Model* leftModel = nullptr;
    Model* rightModel = nullptr;
    KivSkeletonAnimation* firstTurnBubble = nullptr;   // layout node "right_model_air"
    KivSkeletonAnimation* secondTurnBubble = nullptr;  // layout node "left_model_air"
    KivLayerJson* dialogueLayout = nullptr;
    bool isSkipping = false;

protected:
    NpcTalking() = default;

private:
    int builtParts = 0;
    bool buildFailed = false;
    static constexpr const char* PREPARE_KEY = "npc_talking_prepare";
    // The room, the variant it plays; false when the layer cannot be made.
    bool begin(GameNumber number);
    // Builds the next part; false (logged once) when a part is missing, and after.
    bool buildNextPart();
    // Into the scene of `sceneLayout`: the parts left, the backdrop, the overlay added.
    bool open(KivLayerJson* sceneLayout, std::function<void()> callback);
    // Turn 1's speaker and bubble, or turn 2's (with the bubble game's pop idle).
    bool initSpeaker(int turn);
    // The placeholder and bubble of one turn made into its speaker; null when missing.
    Model* createSpeaker(const std::string& modelKey, const char* personPlace, const char* petPlace);
    KivSkeletonAnimation* takeBubble(const char* name);
    // A copy of the row of configKey; false when the table lacks it.
    bool dialogueRow(AnimeTemplate& out) const;
    void speakStart(Model* model, const std::string& animation, const std::string& voice,
                    const std::string& iconPath, KivSkeletonAnimation* bubble);
    void speakEnd(Model* model, KivSkeletonAnimation* bubble);
    void showBubbleIcon(KivSkeletonAnimation* bubble, const std::string& iconPath);
    // Stops the pending turn sequences and marks the end as begun.
    void stopTurns();
};
