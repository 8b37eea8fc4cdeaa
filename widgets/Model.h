#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivLayer.h"

struct ModelConfig;
struct DressConfig;

namespace engine {
class Event;
class Node;
class Touch;
}  // namespace engine

// The game's dressable character: a layer holding one skeleton of a model-table row, dressed
// category by category (dress table), saved per model key in the outfit file
// "dress_<key>.plist" of the writable folder, animated while idle and when tapped, and able to
// show a wish bubble above itself. Made only through create (autoreleased; owned by the node
// tree once added). Its position is the skeleton's origin: anchor (0.5, 0), content size the
// width and height of the row's touch box. Main thread only.
class Model : public KivLayer {
public:
    using TrackEntry = engine::skeleton::TrackEntry;

    // Autoreleased; null when the layer, the model row or the skeleton cannot be made. With a
    // placeholder the character is added to the placeholder's parent just below it and takes
    // its place, scale and rotation. `loadSaved` restores the outfit file (else the default
    // outfit); `keepCache` false gives a guest skeleton data and atlas pages of its own.
    static Model* create(engine::Node* placeholder, const std::string& modelKey, bool loadSaved, bool keepCache);
    using KivLayer::init;
    // The creation steps; false when the layer, the row or the skeleton fails (logged).
    bool init(engine::Node* placeholder, const std::string& modelKey, bool loadSaved, bool keepCache);

    ~Model() override;

    // The touch lies in the content rectangle (0, 0, width, height) of the Model's node space,
    // or in the custom touch rectangle instead when one is set.
    virtual bool containsTouchLocation(engine::Touch* touch) override;
    // KivBase's two-finger begin; with multiTouchAbleCallback set, that callback may refuse
    // the second finger.
    virtual void touchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

    // ---- outfit ----
    // Selects item `index` of a dress category (a skin category switches the skin and
    // re-applies the rest). A dress cannot be taken off (index below 1 is ignored). An unknown
    // category is logged and skipped.
    void changeDressUp(const std::string& category, int index, bool save);
    // Shows the item's pictures on the category's slots; slots already showing them are skipped.
    void changeDressItem(const std::string& category, int index);
    // The built-in outfit of the model key (nothing for animals and monsters).
    void showWithDefaultConfig(bool save);
    // Re-applies a whole outfit without saving; unknown categories and values that are not
    // whole numbers are skipped.
    void refreshWithDataMap(engine::ValueMap map);
    // The selected index (0 when none); an entry of 0 or below is removed.
    int getCategorySelectedIndex(const std::string& category);
    // Writes dressDataMap to the outfit file; a failed write is logged.
    void saveDataToFile();
    // The outfit pictures a character of `key` made with `loadSaved` is dressed with.
    static std::vector<std::string> outfitPictures(const std::string& key, bool loadSaved);
    // Has those pictures decoded in the background (KivPictureCache), for a character made
    // after the loading screen.
    static void preloadOutfit(const std::string& key, bool loadSaved);
    // Picture of the item for a slot, else the slot's empty picture.
    std::string getSlotFile(const std::string& category, const std::string& slot, int index, bool withFolder);
    std::string getSlotEmputyFile(const std::string& category, const std::string& slot, bool withFolder);
    // Attachment name of the slot; the flag has no effect.
    std::string getSlotAttchmentName(const std::string& category, const std::string& slot, bool unused);

    // ---- animations (track 0 unless given) ----
    TrackEntry* playAnimation(const char* name, bool loop, int track);
    TrackEntry* addAnimation(const char* name, bool loop, int track, float delay);
    // Plays `name` once and then the idle loop; unless forced only while idling. The entry of
    // the queued idle loop, null when refused or when the skeleton lacks the animation.
    TrackEntry* playSpecialAnimation(const char* name, bool force);
    // Switches the idle cycle after `delay` s (at once below 0.01 s); the interval is kept as
    // whole seconds. A request equal to the current flag changes nothing.
    void setAutoAnimationEnable(bool enable, float delay, float interval);
    // Switches the touch reactions after `delay` s (at the next action update for 0).
    void setClickAnimationEnable(bool enable, float delay);
    // `count` animation names (const char*) follow.
    void setAutoAnimationNames(int count, ...);
    void setClickAnimationNames(int count, ...);
    void setAutoAnimationFromConfig();
    void setClickAnimationFromConfig();
    // Installs the skeleton's completion listener, once.
    void initAutoAnimation();
    // The touch blocker and the skeleton's click handler; run once by creation.
    void initClickAnimation();
    // The row's animal flag (false without a row).
    bool isAnimal();
    // Loops a funny animation: for animals 1 to 4 (other indices ignored), else "aniFunnyface%03i".
    void playFunnyAnimation(int index);
    // The name last started on the skeleton's track 0 is the idle animation.
    bool isIdling() const;

    // ---- wish bubble ----
    // Made on first use as a hidden child of the skeleton; null when its skeleton cannot load.
    KivSkeletonAnimation* getIdealBubble();
    // After `delay` s, pops the bubble (sound "Common:010" 0.2 s later when asked), shows the
    // wish sprite, closes it after the row's wish time and pops again after the pause.
    void startPopIdeaBubble(float delay, bool withSound);
    // Stops the cycle and closes the bubble.
    void endPopIdeaBubble();
    // The bubble is popping or open.
    bool isPopIdeaVisible();
    // The wish sprite (the bubble's first child); the second flag has no effect.
    void setIdeaBubbleSpriteIsVisible(bool visible, bool second);
    // Starts breathing on each child of `node` that does not breathe yet.
    void breathNodeChildren(engine::Node* node);

    // Action tags on the skeleton node.
    static constexpr int TAG_AUTO_SWITCH = 333;
    static constexpr int TAG_CLICK_SWITCH = 334;
    // Breathing of the wish sprite and the bubble's contents.
    static constexpr int TAG_BREATH = 32138;
    static constexpr const char* BUBBLE_SKELETON = "game/skeleton/common/air/air";
    static constexpr const char* NONE_PICTURE = "base/none.png";

    // ---- public data (scenes read and assign these directly) ----
    std::string modelKey;
    std::string clickParticleFile;
    std::string lastDressUpCategory;
    KivSkeletonAnimation* skeleton = nullptr;  // child of the Model
    engine::ValueMap dressDataMap;             // category key -> item index
    std::function<void(engine::Node*)> ideaBubbleCallback;
    KivSkeletonAnimation* ideaBubble = nullptr;  // child of the skeleton, or null
    bool autoAnimationEnabled = false;
    bool clickAnimationEnabled = false;
    std::vector<std::string> autoAnimationNames;
    std::vector<std::string> clickAnimationNames;
    std::string idleAnimationName;
    int64_t lastAutoAnimationTime = 0;  // milliseconds
    int64_t autoAnimationInterval = 13;  // whole seconds
    std::map<std::string, std::string> slotFiles;  // slot -> picture shown
    std::string autoVoiceKey;
    std::string clickVoiceKey;
    bool autoAnimationInited = false;
    int32_t clickAnimationIndex = 0;
    std::function<bool(Model*, KivTouchEvent*)> multiTouchAbleCallback;

protected:
    Model();

private:
    // Full path of this character's outfit file.
    std::string getDressFilePath() const;
    // A copy of the row of modelKey; false when the table lacks it.
    bool modelRow(ModelConfig& out) const;
    // Plays `name` once on track 0 and queues the idle loop after it; null when the skeleton
    // lacks `name` (nothing is played).
    TrackEntry* playOnceThenIdle(const char* name);
    void onSkeletonComplete(int track, int loopCount);
    void onSkeletonClick(engine::Node* node, KivTouchEvent* event);
    void playClickParticle();
    void popIdeaBubble(bool withSound);
    float bubbleAnimationDuration(const char* name) const;
};
