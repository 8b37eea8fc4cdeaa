#pragma once
#include <string>

#include "activities/DressLayer.h"
#include "app/GameNumber.h"

// Game 15, the guest dress-up: the guest picked on the carousel ("selectModel")
// is dressed from the guest outfit categories, and a strip of seven guest icons
// switches to another guest at any time. Counts its finish as room 2.
class P002 : public DressLayer {
public:
    static constexpr const char* LAYOUT_FILE = "game/json/p002_guest_dress.json";
    static constexpr const char* ICON_LAYER = "iconlayer";
    static constexpr const char* SELECT_KEY = "selectModel";
    static constexpr const char* DEFAULT_GUEST = "torvi";
    static constexpr const char* SWITCH_SOUND = "P002:006";

    // The guests of the icon strip, in the order of the strip's children.
    static const char* const kGuestKeys[7];

    // Null when the scene cannot be set up (logged).
    static P002* createSceneNode(void* userData);
    static void asyncLoadSceneResource();

    // The bar mode of a guest key.
    static eDressMode dressModeOf(const std::string& guestKey);
    // The stored guest when it is one of the seven, else "torvi" (logged when
    // something else is stored).
    static std::string storedGuest();

    void onEnterTransitionDidFinish() override;
    void onExit() override;
    bool init() override;
    int getGameNumber() override { return GAME_P002; }
    int getStarGameNumber() override { return GAME_P002_SELECT; }
    void nextButtonClicked(engine::Node* node, KivTouchEvent* event) override;
    void onSnapshotBefore() override;
    void onSnapshotClosed() override;
    void showModelChangeUI() override;

    // Switches the dressed guest; a key that is not one of the seven, or a guest that
    // cannot be made, is refused (logged) and the dressed guest stays.
    void setSelectedModel(const char* name);
    static std::string getCurrentModelName() { return s_currentModelName; }

    // False when the stored guest cannot be made.
    bool initModeSelect();
    void initNPCModel();
    void initIconSelect();

    static std::string s_currentModelName;

protected:
    P002() = default;

private:
    // The position of a guest key in the strip, -1 for none.
    static int guestIndexOf(const std::string& key);
    // The icon child of the strip at `index`; null when there is none.
    KivSprite* iconAt(int index) const;
};
