#pragma once
#include <functional>
#include <string>

#include "framework/nodes/KivLayer.h"

namespace engine {
class Node;
class RenderTexture;
class Texture2D;
}  // namespace engine

class KivLayerJson;
class KivSprite;
class TovModalDialog;

// The photo dialog: the last screenshot framed as a photo, with buttons to save
// it in the game's recent photos, in the device album, to share it, e-mail it or
// enter it in the photo contest; a finger drawn around the photo leaves a sparkle
// trail. The frame (a mask) is the layout's one for the window ratio nearest 4:3,
// 1.775 or 3:2. Without a screenshot there is no photo and "togame" does nothing.
// Main thread only.
class SavePhotoLayer : public KivLayer {
public:
    using DoneCallback = std::function<void()>;

    static constexpr const char* LAYOUT_FILE = "game/json/savealbum.json";
    static constexpr const char* ALBUM_ICON_FILE = "game/01_common/ui/albumicon.png";
    static constexpr const char* ALBUM_PARTICLE = "particles/magic002.plist";
    static constexpr const char* TRAIL_PARTICLE = "particles/change01.plist";
    static constexpr const char* BACKGROUND_NAME = "bg001";
    static constexpr int Z_ORDER = 9001;
    static constexpr int PARTICLE_Z = 200;
    static constexpr int ALBUM_ICON_Z = 1000;
    static constexpr float ALBUM_ICON_SCALE = 0.9f;
    static constexpr int ICON_WIDTH = 216;
    static constexpr int ICON_HEIGHT = 162;
    // Message-box tag of the contest question.
    static constexpr int CONTEST_TAG = 115;
    static constexpr const char* ALBUM_THROTTLE_KEY = "photos";
    static constexpr long ALBUM_THROTTLE_MS = 2000;
    // Seconds from the start of the dialog's closing to the done callback.
    static constexpr float CLOSE_SECONDS = 0.7f;
    static constexpr float TRAIL_WIDTH = 1363.0f;
    static constexpr float TRAIL_HEIGHT = 768.0f;

    // Frames (and their borders) by window ratio: 4:3, 1.775, 3:2.
    static constexpr const char* FRAME_NAMES[3] = {"photo_ipad", "photo_iphone5", "photo_iphone4"};
    static constexpr const char* BORDER_NAMES[3] = {"border_ipad", "border_iphone5", "border_iphone4"};
    static constexpr float FRAME_RATIOS[3] = {1.3333334f, 1.775f, 1.5f};

    // Built and added to the running scene at z 9001; null when it cannot be built.
    static SavePhotoLayer* show(const DoneCallback& done);
    // False when the layer or its layout cannot be made.
    bool init(const DoneCallback& done);

    // Set after a photo went into the game's list; kept for the run.
    static void setSavedPhotos(bool saved) { s_savedPhotos = saved; }
    static bool isSavedPhotos() { return s_savedPhotos; }

    // The index into FRAME_NAMES of the frame for a window ratio.
    static int frameIndexForRatio(float ratio);

    void initButtonsClickEvent();
    // The screenshot cut to the frame (only with a screenshot).
    void initRenderShow();
    // The screenshot fitted in 216 x 162 beside the album icon, hidden (only with a screenshot).
    void initIconRender();
    // The icon flies into the album icon.
    void playPhotoIntoAlbumAni();
    // A yes (an answer beginning with 'Y') to the contest question (tag 115) sends the contest e-mail.
    void contestAlterClicked(int tag, const char* answer);

    TovModalDialog* getDialog() const { return _dialog; }
    KivLayerJson* getLayout() const { return _layout; }
    engine::RenderTexture* getPhotoRender() const { return _photoRender; }
    engine::RenderTexture* getIconRender() const { return _iconRender; }
    KivSprite* getAlbumIcon() const { return _albumIcon; }
    KivLayer* getTrailLayer() const { return _trailLayer; }
    // The layout name of the chosen frame.
    const std::string& getPhotoName() const { return _photoName; }

protected:
    SavePhotoLayer() = default;
    ~SavePhotoLayer() override;

private:
    using KivLayer::init;

    void chooseFrame();
    void initTrailLayer();
    void onButton(const std::string& name);
    // The frame's saved position in the space of `node`'s parent.
    engine::Vec2 frameSavedPositionFor(engine::Node* node) const;

    TovModalDialog* _dialog = nullptr;  // a child of this layer
    KivLayerJson* _layout = nullptr;    // the dialog's content
    engine::RenderTexture* _photoRender = nullptr;
    engine::RenderTexture* _iconRender = nullptr;
    DoneCallback _done;
    KivSprite* _albumIcon = nullptr;
    KivLayer* _trailLayer = nullptr;
    std::string _photoName;

    static bool s_savedPhotos;
};
