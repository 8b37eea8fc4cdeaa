#pragma once
#include <map>
#include <string>
#include <vector>

#include "app/GameNumber.h"
#include "app/PBase.h"
#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"

namespace engine {
class Node;
class RenderTexture;
class Texture2D;
}  // namespace engine
class DecorationLayer;
class KivButton;
class KivLayer;
class KivLayerJson;
class KivSprite;
class KivTouchEvent;
class Model;
class ScrollDoubleLayer;
class StarBar;
class StarProgressBar;
class TovModalDialog;

// The photo room (game 5). In the room view the player furnishes a room from the
// room bar and brings characters in; the scene's own camera takes a photo, which
// the photo view frames and decorates with stickers from the photo bar and can
// share or send to the contest. A device photo can become the room's background.
// Furnishing, the photo and its frame and stickers light the three stars.
class P005 : public PBase {
public:
    static constexpr const char* LAYOUT_FILE = "game/json/p005_camera.json";
    static constexpr const char* HEROINE_KEY = "quenna";
    static constexpr float OUTFIT_PRELOAD_DELAY = 0.1f;
    static constexpr const char* PARTICLE_LAYOUT = "game/json/bg_particle.json";
    static constexpr const char* PHOTO_DIALOG_LAYOUT = "game/json/shot.json";
    static constexpr const char* OLD_PHOTO_DIALOG_LAYOUT = "game/json/p005_frame.json";
    static constexpr const char* CAMERA_PICTURE = "game/03_minigame/p005/p005camera.png";
    static constexpr const char* NONE_PICTURE = "base/none.png";
    static constexpr const char* BUILT_IN_SCENE_TEXT = "p005_sofa:1#p005_bg:1#p005_floor:1#p005_toys:1#p005_particle:1#";
    static constexpr const char* SCENE_DATA_KEY = "p005_data";
    static constexpr const char* BG_PHOTO_FILE = "p005_bg.png";
    static constexpr const char* TEMP_PHOTO_FILE = "temp_photo.png";
    static constexpr int MAX_MODELS = 19;
    static constexpr int MAX_STICKER_NODES = 100;
    static constexpr int MAX_STICKERS_ON_PHOTO = 80;  // a new sticker is refused above this
    static constexpr int PICKER_TAG = 100;
    static constexpr int MODEL_Z = 100;

    static engine::Node* createSceneNode(void* userData);
    static void asyncLoadSceneResource();

    ~P005() override;

    void onEnterTransitionDidFinish() override;
    void onExit() override;
    bool init() override;
    int getGameNumber() override { return GAME_P005; }
    void nextButtonClicked(engine::Node* node, KivTouchEvent* event) override;
    void backButtonClicked(engine::Node* node, KivTouchEvent* event) override;
    void cameraButtonClicked(engine::Node* node, KivTouchEvent* event) override;
    void onSnapshotBefore() override;
    void onSnapshotClosed() override;

    // ---- the room view (the class)
    void initBg();
    void initGameBg();
    void initAllTools();
    void initDecoLayer();
    void initSmallCamera();
    void showNextButton();
    Model* initModel(const char* key);
    void initCommenBTN();
    void showRoomNextButton();
    void onItemClickEnd(engine::Node* item, KivTouchEvent* event);
    void onClicArticle(engine::Node* item);
    void changeArticle(KivSprite* item);
    void startStep();

    // ---- furnishing
    void initScrollDouble();
    void onItemDragEnd(engine::Node* item, KivTouchEvent* event);
    void setItemTouchBegin(engine::Node* item, KivTouchEvent* event);
    void onCateClickCallback(engine::Node* icon, KivTouchEvent* event);
    void changeTool(KivSprite* item);
    bool changeToys(KivSprite* item, std::string category);
    void changeBg(KivSprite* item);
    void initParticleLayer();
    void setParticle(int n, bool on, bool hideWhenOff);
    void stopParticle();
    void changeProgressBar(std::string category);
    void initSceneData();
    void resaveSceneData(std::string text);
    void saveSceneData();
    // The picture of item `n` of a furniture word ("sofa", "bg"...).
    static std::string furniturePicture(const std::string& word, int n);
    // The number after the last '_' of an item key; -1 when there is none.
    static int itemNumberOfKey(const std::string& key);

    // ---- characters
    void initPemberloi();
    void changeNpc(KivSprite* item);
    void addModel(Model* model);
    void addModelAnimation(Model* model);
    void addModelTouchEvent(Model* model);
    engine::Vec2 moveTouchArea(engine::Vec2 position, Model* model);
    bool isModelInScene(KivSprite* item);
    void removeModel(KivSprite* item);
    int getNpcSize();
    void IsShowNPC(bool show);
    // The slot of the next clicked character: the first far enough from all
    // characters, else the farthest (1-based, of 19 along the window's width).
    int pickModelSlot(const std::vector<float>& centresX) const;
    // The touch voice of a character by its key ("" for none).
    static std::string touchVoiceOf(const std::string& modelKey, bool animal);

    // ---- pictures
    void initPhotoFrameScroll();
    void initGrayLayer();
    void initBlurBg();
    void initPhotoSaveButton();
    void initCrowdDialog();
    void initCameraBTN();
    void snapshotDone(engine::Node* node, KivTouchEvent* event);
    void showSnapshotPhoto(engine::Texture2D* texture);
    void photoFrameOperate(KivSprite* item);
    std::string cacheSnaphotPhoto();
    void savePhotoToAlbum(engine::Node* node, KivTouchEvent* event);
    void showContest005(engine::Node* node, KivTouchEvent* event);
    bool isAddDecoEnable(engine::Vec2 point, std::string file);
    // Whether a sticker may lie at the world point under the current frame.
    bool isInStickerArea(const engine::Vec2& worldPoint);
    // The sticker area of a frame picture, in the photo picture's space.
    static engine::Rect stickerAreaOf(const std::string& framePicture, const engine::Rect& photoRect);
    // Size factor and vertical offset of the saved photo for a frame number.
    static void photoCropOf(int frameIndex, float& factor, float& offset);
    // Brings back the room view (the back button's steps).
    void showRoomView();

    // ---- background photo
    void initPhotoSelectDialog();
    void selectBgFromDevice();
    void selectBgFromDevice_2();
    void selectBgFromCamera_2(int tag, const char* path);
    void selectBgFromCamera(int tag, const char* path);
    void saveCarmerPic();
    void selectPhotoFromDevice(int tag, const char* path);
    void loadBgPhotoWithTexture(engine::Texture2D* texture);
    void pausePhotoScrolls(bool pause);
    // The take-or-load dialog of `layoutFile`, shown centred at z 12000 and
    // kept after closing; null when the layout is missing. `fromBgItem` is the
    // older dialog of the background item: its buttons also deselect that item
    // and open the pickers at once, keeping their layout's pictures.
    TovModalDialog* buildPhotoDialog(const char* layoutFile, bool fromBgItem);
    // Spins a copy of `path` at `scale` down to nothing in the window's middle,
    // then shows `_photoBg` with the background-change particle and sound.
    void spinPhotoIntoBg(const char* path, float scale);

    // ---- members
    KivLayer* _photoLayer = nullptr;
    KivLayer* _touchArea = nullptr;
    KivLayer* _moveArea = nullptr;
    KivLayer* _shotLayer = nullptr;
    StarProgressBar* _progressBar = nullptr;
    ScrollDoubleLayer* _roomBar = nullptr;
    KivSprite* _devicePhoto = nullptr;
    KivSprite* _bgSprite = nullptr;
    KivSprite* _photoBg = nullptr;
    TovModalDialog* _crowdDialog = nullptr;
    DecorationLayer* _decoLayer = nullptr;
    std::vector<Model*> _models;  // one reference held on each
    KivSprite* _photoContent = nullptr;
    ScrollDoubleLayer* _photoBar = nullptr;
    KivSprite* _frameSprite = nullptr;
    TovModalDialog* _photoSelectDialog = nullptr;
    Model* _heroine = nullptr;
    KivLayerJson* _particleLayout = nullptr;
    std::map<std::string, int> _sceneData;
    std::vector<std::string> _usedCategories;
    engine::RenderTexture* _blurTexture = nullptr;  // retained
    KivButton* _cameraButton = nullptr;
    // Its picture, decoded while the dialogue shows and retained until the button is made.
    engine::Texture2D* _cameraPicture = nullptr;
    // Weak: a sticker thrown away leaves its slot empty.
    engine::WeakPtr<engine::Node> _stickerNodes[MAX_STICKER_NODES];
    int _stickerNodeCount = 0;
    StarBar* _starBar = nullptr;
    std::string _particleNames[11];
    int _bigDecoIndex = 0;
    int _magicIndex = 0;
    int _decoIndex = 0;
    bool _photoStarLit = false;
    bool _roomStarLit = false;
    bool _frameStarLit = false;
    bool _stickersEnough = false;
    int _stickerCount = 0;
    int _stickersOnPhoto = 0;
    int _stickerParticleIndex = 0;
    bool _photoIsBg = false;
    int _frameIndex = -1;
    // The render texture that writes "p005_bg.png"; reused for every photo.
    engine::RenderTexture* _bgPhotoRender = nullptr;

protected:
    P005();

    KivSprite* layoutSprite(const char* name) const;
    KivLayer* layoutLayer(const char* name) const;
};
