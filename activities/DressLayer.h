#pragma once
#include <map>
#include <string>
#include <vector>

#include "app/PBase.h"

namespace engine {
class Node;
class RenderTexture;
}  // namespace engine
class KivTouchEvent;
class Model;
class ScrollDoubleLayer;

// The item-bar mode of the dressing base: which categories the bar offers.
enum eDressMode : int {
    DressModeQuenna = 0,  // the heroine
    DressModeFemale = 1,  // the female guests and "ombri"
    DressModeMale = 2,    // "mguest_a" and "mguest_b"
    DressModeTorvi = 3,   // the second heroine, with the "fguest_cancel" icon
};

// The scene base of the dress-up rooms: one dressable character in the middle of
// the layout, a two-level item bar of outfit categories on the right, and two
// onlookers who come in at the finish to judge. Dressing plays a sound, particles
// and a reaction; the next button starts the finish (spotlight, remarks, star
// dialog with 1 to 3 stars by the number of categories dressed). The outfit is
// saved only by the finish. Subclasses supply the layout, the character, the bar
// mode and the onlookers. Main thread only.
class DressLayer : public PBase {
public:
    // ---- names and values
    static constexpr const char* MODEL_NODE = "model";
    static constexpr const char* LEFT_ONLOOKER_NODE = "model_l";
    static constexpr const char* RIGHT_ONLOOKER_NODE = "model_r";
    static constexpr const char* LIGHT_SPRITE = "light";
    static constexpr const char* LIGHT_MASK_SPRITE = "light_mask";
    static constexpr const char* LIGHT_PARTICLE = "lightParticle";
    static constexpr const char* FINISH_PARTICLES = "finishparticle";
    static constexpr const char* DRESS_PATH_FILE = "game/03_minigame/p001/dress.plist";
    static constexpr const char* CANCEL_CATEGORY = "fguest_cancel";
    static constexpr const char* ENTRY_SOUND = "Common:040";
    static constexpr int PARTICLE_Z = 200;
    static constexpr long EFFECT_THROTTLE_MS = 1000;
    static constexpr float FINISH_REMARK_DELAY = 1.5f;
    static constexpr float SPOTLIGHT_ALPHA = 0.65f;
    static constexpr float IDLE_ANIMATION_DELAY = 4.0f;
    static constexpr float IDLE_ANIMATION_INTERVAL = 13.0f;
    static constexpr float QUENNA_IDLE_PROMPT_SECONDS = 18.0f;
    static constexpr float GUEST_IDLE_PROMPT_SECONDS = 15.0f;

    // ---- the room's rules (pure, for the tables of the tests)
    // The bar's categories of a mode, in bar order; none for other values.
    static std::vector<std::string> categoriesOf(eDressMode mode);
    // The voice of a character (its touch voice and its idle prompt).
    static const char* voiceOf(const std::string& modelKey);
    // Stars of a finish with `dressedCount` categories dressed: 1, 2 (exactly 3) or 3 (more).
    static int starsForDressedCount(int dressedCount);
    // The reactions a dressing of `category` picks from on the heroine; `forced` plays them
    // even when she is not idling (hair only).
    static std::vector<std::string> quennaDressupAnimations(const std::string& category, bool* forced);
    static std::vector<std::string> guestDressupAnimations();
    // An onlooker's remark animations and voice for a finish of `stars`.
    static std::vector<std::string> npcRemarkAnimations(const std::string& modelKey, int stars);
    static const char* npcRemarkVoice(const std::string& modelKey, int stars);
    // The dressed character's answer to a finish of `stars`.
    static const char* actorRemarkAnimation(const std::string& modelKey, int stars);
    // The onlooker candidates of both rooms, in order, without `dressedKey`.
    static std::vector<std::string> onlookerCandidates(const std::string& dressedKey);

    ~DressLayer() override;

    // ---- set-up
    // A character of `name` at the layout node "model" (not made current); null, logged,
    // when the node or the character cannot be made.
    Model* initModel(const char* name);
    // Replaces the item bar by one of `mode`.
    void initScrollMenu(eDressMode mode);
    // Shows the current model and the bar after `delay` s.
    void displayCurrentModel(float delay);
    // Gives `model` the rotation, position, scale and local z of the layout node `name`
    // (under that node's parent: a model elsewhere is moved there, never added twice);
    // `save` keeps them as its saved properties. False, logged, when the node is missing.
    bool placeModelAtNode(Model* model, const char* name, bool save);
    // Makes two onlookers from the candidates without the current model's key, in the
    // order getShuffleVector gives, placed on "model_l" and "model_r", hidden.
    void initOnlookers();

    // ---- dressing
    void refreshScrollSelectState();
    void changeDressup(std::string category, int index);
    void dressItemClicked(engine::Node* icon, KivTouchEvent* event);
    void dressItemDragEnd(engine::Node* icon, KivTouchEvent* event);
    void dressCategoryTorviClicked(engine::Node* icon, KivTouchEvent* event);
    void playParticle(const std::string& category, bool force);
    void playQuennaDressupAnimation(const std::string& category);
    void playGuestDressupAnimation(const std::string& category);
    // The category's dress-table point on the current model, in world space (the
    // model's origin when the row or the model is missing).
    engine::Vec2 dressPointInWorld(const std::string& category);
    // Dressed categories with a value above 0.
    int dressedCount() const;

    // ---- the finish
    void playActorRemarkAnimation(Model* model, int stars);
    void playNPCRemarkAnimation(Model* model, int stars);
    void noOperationCallback();
    void nextButtonClicked(engine::Node* node, KivTouchEvent* event) override;
    void onSnapshotClosed() override;
    virtual void showModelChangeUI();
    void setIdleParticleVisible(bool) {}

    // ---- members
    bool finished = false;
    eDressMode dressMode = DressModeQuenna;
    ScrollDoubleLayer* scrollMenu = nullptr;
    Model* currentModel = nullptr;
    bool firstShow = true;
    std::map<std::string, int> dressedCategories;
    std::map<std::string, Model*> models;
    // The finish's darkness with the mask cut out; null until the finish.
    engine::RenderTexture* spotlight = nullptr;

protected:
    DressLayer() = default;

    // The start step of both rooms after the dialogue or the entry.
    void startDressing();
    // "light" transparent, "light_mask" hidden, the finish particles hidden and stopped.
    void initFinishNodes();

private:
    void drawSpotlight();
    void runRemarks();
    void runOnlooker(Model* onlooker, int index, int stars);
};
