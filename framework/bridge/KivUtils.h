#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Vector.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "framework/bridge/KivJni.h"

namespace engine {
class FiniteTimeAction;
class Image;
class JavaBridge;
class Node;
class RenderTexture;
class Scene;
class Texture2D;
class TransitionScene;
class ParticleSystem;
}  // namespace engine

// How a design coordinate is placed on the screen: 0 adds the viewport
// origin once, 1 adds none, 2 adds it twice. Other values act as 0.
enum KivAlignment : int {
    KivAlignmentOrigin = 0,
    KivAlignmentNoOrigin = 1,
    KivAlignmentDoubleOrigin = 2,
};

// Android permission ids; the library sends them as decimal numbers.
enum AndroidPermission : int {};

// Where a full-screen ad is asked for (sent with code 31).
enum KivChartboostLocation : int {
    KivChartboostLocationDefault = 0,
    KivChartboostLocationStartup = 1,  // start-up and play button
    KivChartboostLocationResume = 2,
};

class KivUtilsTimer;

// The game's shared static helpers and its only road to the Java part.
class KivUtils {
public:
    // ---- Java bridge transport. Main thread only.
    using ActionCallback = std::function<void(int param, const char* data)>;

    // One-way request (cpp_actionvoid).
    static void callaction_void(int code, const char* text);
    // Request answered later as a bridge result; `callback` becomes the pending
    // callback (an empty one empties the slot) and `param` is echoed back.
    static void callaction_void_callback(int code, int param, const char* text, const ActionCallback& callback);
    // Request answered at once (cpp_action_retstring); "" when no answer.
    static std::string callaction_retstr(int code, const char* text);
    // Handles the current bridge result by its code; false: it goes to the pending callback.
    static bool handleActionCallback();
    // Destroys the pending callback (scene changes call it, so no callback of a
    // scene that is gone is ever run); a result waiting for it is dropped.
    static void clearActionCallback();
    static bool hasPendingActionCallback();
    static int getLastActionCallbackType();
    // One-time start at launch: the timer object and the first-run flags.
    static void start();
    static bool isFirstRunAfterInstall();
    static bool isInstallRun();
    static void onAppResume(bool);
    // Registers the export as the host's native callback (start and every request do it too).
    static void registerNativeCallback();
    // Where requests go: the JNI bridge inside a VM, else the host's stand-in (null: none).
    static engine::JavaBridge* javaBridge();
    // The text with every character of `separators` removed, so a value from
    // outside cannot add fields to a packed request; logs when it strips.
    static std::string stripSeparators(const std::string& value, const char* separators);

    // Decimal ids joined by ","; "" for an empty list.
    static std::string permission2Str(const std::vector<AndroidPermission>& list);

    // A name of the game's own events (KivEvents); code 56 refuses them.
    static bool isReservedEventName(const std::string& name);

    static ActionCallback s_pendingActionCallback;
    static int s_lastActionCallbackType;
    static int s_javaResultParam;
    static int s_javaResultCode;
    // Copy of the data text waiting for delivery to the pending callback (length + 3 bytes, zero-filled).
    static char* s_javaResultData;
    static bool s_started;
    static KivUtilsTimer* s_utilsTimer;
    static int s_utilsTimerCount;
    // The permission list of the last request (code 6001), reported again with code 6002.
    static std::vector<AndroidPermission> permissionListCache;

    // ---- Requests to the Java part, by action code (KivUtilsActions.cpp). Main thread only.
    // Fields are packed with "|", "," or "|||"; a field value loses the characters of its
    // request's separator (logged), so it cannot add or shift fields. Flags go as "1"/"0";
    // design units are sent as screen pixels. Requests with a callback make it the pending
    // callback; their answer arrives one frame after the Java part sends it.

    // Sent on the callback method with `param`, leaving the pending callback as it is
    // (requests whose answer nobody waits for).
    static void callaction_void_param(int code, int param, const char* text);

    // Links, mail and sharing.
    static void openURL(const char* url, bool flag = false);                     // 1: url[|||1]
    static void openWexmoor(const char* url);                                    // 1; null: s_wexmoorPageUrl
    static void setWexmoorPageUrl(const char* url);                              // the app shell's page
    static void sendEMail(const char* address, const char* subject, const char* body,
                          const char* attachment);                               // 2
    static void sharePhoto(const char* picture, const char* text, const char* account);  // 8: account|picture|text
    static void facebookUploadPhoto(const char* picture, const char* text, const char* account);
    static void richSharePhoto(const char* picture, const char* text, const char* a, const char* b);

    // Message boxes.
    static void showMessageYesNo(const char* text, int tag, const ActionCallback& callback);  // 3; 'Y...' = yes
    static void showMessageYesNo(const char* title, const char* text, int tag, const ActionCallback& callback);
    static void showMessage(const char* text);                      // 7, param -1, no answer
    static void showMessage(const char* title, const char* text);
    static void showMessage3Button(const char* text, int tag, const ActionCallback& callback);  // 27
    static void showMessage3Button(const char* title, const char* text, const char* b1, const char* b2,
                                   const char* b3, int tag, const ActionCallback& callback);
    static void showAwardDialog(const char* a, const char* b);      // 29
    static void showForParentDialog(const char* a, const char* b);  // 63: the parents' gate
    static void showVerificationDialog(int n);                      // 108

    // Photos and the AR camera: the answer's data is the picture's path (30).
    static void showARCamera(int tag, const char* text, bool f1, bool f2, bool f3, bool f4,
                             const ActionCallback& callback, bool f5 = false, const char* extra = nullptr);
    static void selectPhotoFromDeviceAlbum(int tag, const ActionCallback& callback, bool flag);
    static void selectPhotoFromDeviceCamera(int tag, const ActionCallback& callback, bool flag);

    // Banner and full-screen ads.
    static void showAds(const char* adUnit, char kind, int x, int y, int w, int h, KivAlignment alignment,
                        const engine::Size& size);  // 12; needs start()
    static void hideAds();                          // 13
    static bool isAdsVisible();                     // 36
    static bool isAdsReallyVisible();               // 57
    // Banner size in design units from the pixel answer "{w,h}" (102); zero when unreadable.
    static engine::Size getAdsSize(char kind);
    static int getAdsLastPosY();
    static void setAdsDisabled(bool disabled);
    static bool isAdsDisabled();
    static bool isUseNewAndroidAdRule();
    static void showChartboost(KivChartboostLocation location);  // 31
    // Counts calls; asks for an interstitial on the n-th (or later) call, or when forced.
    static void showChartboost(int n, bool force1, bool force2, KivChartboostLocation location);
    static void showChartboostOnAppStartup(bool skip, bool force1, bool force2, int n);
    static void showChartboostOnAppResume(bool force1, bool force2, int n);
    // Never on the first press after install; presses within 3000 ms of the last are ignored.
    static void showChartboostOnPlayButton(bool ignored, bool force1, bool force2, int n);
    static bool isInterstitialReady(KivChartboostLocation location);  // 118
    static void prepareAdsFullScreen(const char* text);              // 41
    static void showAdsFullScreen();                                 // 42
    static void showPemberloCrossInterstitial();                     // 135
    static void setChartboostParentControlEnabled();                 // 97
    static void showFeedList(float x, float y, float w, float h);    // 139
    static void hideFeedList();                                      // 140

    // More games (cross-promotion).
    static void showMoreGameButtonNew(int w, int h, int alignX, int alignY, bool flag);  // 19
    static void showMoreGameButton(int x, int y, int w, int h, const char* a, const char* b, KivAlignment alignment,
                                   char c);  // 19
    static void hideMoreGameButton();        // 20
    static void updateMoreGameData(const char* data, bool flag, const char* appId);  // 21; needs start()
    static void setMoreGameFolder(const char* folder);                               // 24
    static void showMoreGameDialog(const char* a, const char* b);                    // 25
    static bool isMoreGameEnabled();                                                 // 79
    static void setMoreGameDialogClickCallbackEnabled(bool on);                      // 83
    static void setMoreGameEventCallbackEnabled();                                   // 89

    // Rating.
    static void checkRatingOnStartup(const char* a, const char* b, const char* c, bool flag);  // 22
    static void promptForRating(const char* a, const char* b, const char* c, bool flag);       // 23, then 43
    static void callRating(bool prompt, const char* a, const char* b, const char* c, bool flag);
    static void firstTimeRating(const char* a, const char* b, const char* c);  // 124 or 22
    static void setRateClickCallbackEnabled(bool on);                          // 86

    // Video, recording, notifications, vibration.
    static void playVideo(const char* file, const ActionCallback& callback, const char* text, const engine::Rect& r1,
                          const engine::Rect& r2);  // 90, param 0
    static void talkingStartRecord(float a, float b, float c, bool flag, float d, int tag,
                                   const ActionCallback& callback);                      // 45
    static void talkingStopRecord();                                                     // 46
    static void talkingStartPlayLast(float x, int tag, const ActionCallback& callback);  // 47
    static void talkingStopPlaying(bool flag);                                           // 48
    static void clearAllLocalNotifications();                                            // 49
    static void addLocalNotification(const char* text, float seconds, bool flag, const char* extra);  // 50
    static void playVibrateEffect();               // 117
    static void playUIImpactFeedback(int style);   // 133

    // Permissions.
    static bool hasAndroidPermission(const std::vector<AndroidPermission>& list);  // 6000
    static bool hasAndroidPermission(AndroidPermission one);
    static void requestAndroidPermission(const std::vector<AndroidPermission>& list);  // 6001; answer: 6002
    static void requestAndroidPermission(AndroidPermission one);
    static std::vector<AndroidPermission> str2Permission(const std::string& text);

    // Device and store information.
    static std::string getTemporaryFolderPath();  // 40, ends with '/'
    static std::string getDeviceType();           // 33, cached once not empty
    static std::string getPlatformStoreName();    // 78, cached once not empty
    static std::string getPemberloChannel();      // 126, cached once not empty
    // `base` + the channel's package suffix, unless it already ends with it.
    static std::string getFullPackageName(const char* base);
    static void setPemberloNativeAndroidVersion(int version);  // 136
    static bool isNetworkAvailable();                          // 64
    static bool isWifiNetworkAvailable();                      // 104
    static int getSystemUptime();                              // 80
    static bool backPressed();                                 // 32
    static std::string getDeviceOSFullname();                  // 106
    static std::string getLodestarStyleDeviceType();           // 107
    static std::string getLocalizedString(const std::string& key);  // 114
    static bool isIPhone5();
    static bool isSmallScreen();
    static bool isLowPerformanceDevice();
    static bool isIosLowPerformanceDevice();
    static bool isIosLowPerformanceDeviceIPad2();
    static bool isIosLowPerformanceDeviceIPad2Mini1();
    static bool isIosRetina();
    static int getIOSDisplayScaleTimes();
    static int getDeviceOSVersion();
    static std::string getDeviceOrientation();
    static std::string getStatusBarOrientation();
    static std::string getSystemLanguage();

    // Analytics (43): name, then "," and each value.
    static void umengEvent(const char* name, ...);  // null-terminated list of values
    static void umengEvent0(const char* name);
    static void umengEvent1(const char* name, const char* value);

    static bool s_adsDisabled;
    static int s_adsLastPosY;
    static std::string s_deviceType;
    static int s_isIPhone5;                  // strcmp with "iPhone5"; -2 = not yet asked
    static int s_isLowPerformanceDevice;     // -2 = not yet asked
    static int s_isIosLowPerformanceDevice;  // -1 = not yet asked
    static std::string s_platformStoreName;
    static std::string s_pemberloChannel;
    static std::string s_wexmoorPageUrl;
    static int s_interstitialCallCount;

    // ---- Sound-effect registry, background music and mute. Main thread only.
    // Key of a file: its base name without the extension.
    static std::string getEffectKeyByFileName(const std::string& path);
    static void addEffect(const char* key, const char* path);
    static void addEffect(const char* path);
    static void addEffectOnce(const char* path);
    static int getEffectIndexByKey(const char* key);
    static std::string getEffectFileNameByKey(const char* key);
    static void releaseEffect(const char* path);
    static void releaseEffectByKey(const char* key);
    // Unregisters and uncaches every registered file whose path is not in `keep`.
    static void clearAllEffectExcept(const std::vector<std::string>& keep);
    // Null-terminated list of paths.
    static void clearAllEffectExcept(const char* path, ...);
    static void clearEffect();
    static void clearAllEffect();

    static int playEffect(const char* key, bool loop = false, float volume = 1.0f);
    static int playEffectByIndex(int index, bool loop = false, float volume = 1.0f);
    // Without the mute step: at whatever factor was last set.
    static int playEffectForce(const char* key, bool loop = false, float volume = 1.0f);
    static int playEffectForceByIndex(int index, bool loop = false, float volume = 1.0f);
    static void stopEffect(int id);
    static void pauseEffect(int id);
    static void resumeEffect(int id);
    // All but the music track.
    static void stopAllEffect();
    static void pauseAllEffect();
    static void resumeAllEffect();
    static void stopAllEffectExcept(const std::vector<int>& ids);
    // The first id is always listed; the list ends with a 0 that is not listed.
    static void stopAllEffectExcept(int id, ...);
    static bool isEffectPlaying(int id);
    static bool isEffectPaused(int id);
    static bool isEffectPlayingOrPaused(int id);

    // Returns the track's id; the same running track is not restarted.
    static int playBackgroundMusic(const char* path, float volume = 1.0f);
    static void stopBackgroundMusic();
    static void setBackgroundMusicVolume(float volume);
    static float getBackgroundMusicVolume();
    static void pauseBackgroundMusic();
    static void resumeBackgroundMusic();
    static int getBackgroundMusicId();

    static bool getIsBGMusicMute();
    static bool getIsEffectMute();
    static void setIsBGMusicMute(bool mute);
    static void setIsEffectMute(bool mute);
    static void setVolume0ToMute(bool on);
    // Silences every sound (music included) without pausing; resumeGameSound gives it back.
    static void pauseGameSound();
    static void resumeGameSound();
    // Pause and resume every sound (the app going to the background and back).
    static void pauseSound3x();
    static void resumeSound();

    static std::vector<std::string> s_effectKeyVector;
    static std::vector<std::string> s_effectVector;
    static int s_bgMusicMute;
    static int s_effectMute;
    static std::string s_currentBGMusic;
    static int s_bgMusicEffectId;
    static bool s_bgMusicIsPlaying;
    static float s_bgMusicVolume;
    static bool s_volume0Mute;

    // ---- Effect volume fades (KivUtilsFade.cpp) and path property lists (KivUtilsPath.cpp).
    // Main thread only.
    // Fades `id` (an effect or the music track) from its own volume to `target` over
    // `duration` seconds, one step a frame on KivUtilsTimer, the first step after `delay`;
    // at the end it optionally stops the sound and then calls `done`. Returns the fade's
    // key "_effectTimer<n>". Volumes go through the effect factor (not absolute).
    static std::string setEffectVolumeFadeTo(int id, float duration, float target, float delay, bool stopAtEnd,
                                             const std::function<void()>& done);
    // A fade to 0 that stops the sound.
    static std::string stopEffectFadeOut(int id, float duration, float delay, const std::function<void()>& done);
    // Ends the fade where it is; `done` is not called. An unknown key does nothing.
    static void breakEffectVolumeFade(const std::string& key);
    // Number of fades started, the <n> of the last key.
    static int s_effectFadeCount;

    // One point of a drawn path: the anchor on the path, its incoming control handle
    // (used by the segment ending there) and its outgoing one, in scene points.
    struct BezierPathPoint {
        engine::Vec2 anchor;
        engine::Vec2 in;
        engine::Vec2 out;
    };
    // A path file is a property list: "points", strings "{x,y}|{x,y}|{x,y}" (anchor|in|out;
    // a missing handle is its anchor), and "curves", strings of comma-separated indices
    // into "points". Indices outside "points" are skipped; a file without either key
    // gives no curves. Each call reads the file anew.
    // The path points of every curve, in the order of its indices.
    static std::vector<std::vector<BezierPathPoint>> preReadBezierPlist(const std::string& file);
    // Every curve sampled about every `spacing` points (at least 1), each segment measured
    // with `segments` chords (at least 2), ending with the curve's last anchor; a curve of
    // fewer than two points gives an empty list.
    static std::vector<std::vector<engine::Vec2>> readBezierPonitsFromPlist(const std::string& file, int spacing,
                                                                           int segments);
    // Appends the samples of the cubic segment p0..p3 (controls p1, p2), without p3.
    static void getPointVector(std::vector<engine::Vec2>& out, const engine::Vec2& p0, const engine::Vec2& p1,
                               const engine::Vec2& p2, const engine::Vec2& p3, int spacing, int segments);
    // Every curve as actions to run in sequence: a placement at its first point, then one
    // absolute Bezier move of `duration` seconds per further index (controls: the outgoing
    // handle of the "points" entry before the target, wrapping to the last entry, and the
    // target's incoming handle). With `closing` the last index moves back to point 0.
    static std::vector<engine::Vector<engine::FiniteTimeAction*>> readBezierActionPlist(const std::string& file,
                                                                                       float duration,
                                                                                       bool closing);

    // ---- Capture state, set only while a screenshot draws a node off screen.
    static bool s_isCaptureScreen;
    static bool s_isCaptureScreenFrameSize;
    static engine::Vec2 s_isCaptureScreenOffset;

    // ---- Screenshots: the one last screenshot, taken from a node, a render target or a
    // picture file, and saved to files or into the photo album. Main thread only.
    // Texture-cache key of a node or render-target capture.
    static constexpr const char* SCREENSHOT_TEXTURE_KEY = "_K_KIV_SC";
    // Draws the part `rect` (design units; a zero width means the visible area) of `node`
    // off screen; with `frameSize` the picture has the device's frame pixels. The node's
    // scale, position and anchor are restored. Null when nothing could be captured.
    static engine::Texture2D* captureScreen(engine::Node* node, const engine::Rect& rect, bool frameSize);
    static engine::Texture2D* captureScreen(engine::Node* node, bool frameSize);
    static engine::Texture2D* captureScreenFromRender(engine::RenderTexture* target);
    // The picture file becomes the last screenshot; null when it does not load.
    static engine::Texture2D* captureScreenFromFile(const char* file);
    // Null when there is no screenshot.
    static engine::Texture2D* getLastScreenShotTexture();
    // Null after a file capture. The image stays premultiplied and is never changed by saving.
    static engine::Image* getLastScreenShotImage();
    static void releaseLastScreenShot();
    // `path` inside the writable folder (relative paths are taken there) or the temporary
    // folder; the extension picks PNG or JPEG, `jpg` drops the alpha channel, `unpremultiply`
    // saves straight colours. True when the file was written.
    static bool saveLastScreenShot(const char* path, bool jpg, bool unpremultiply);
    // Into the Java part's temporary folder as "screenshot.jpg"/".png"; the path, or "".
    static std::string saveLastScreenShot(bool jpg, bool unpremultiply);
    // Into the album folder the Java part names for `name`, as the name without '/' and the
    // local time (a counter when that file exists); the Java part is told of the file only
    // after it was written. False when nothing was written.
    static bool saveLastScreenShotToSystemAlbum(const char* name, bool jpg, bool unpremultiply);

    // One reference held; null unless the last capture was of a node or render target.
    static engine::Image* last_screenshot_image;
    // The picture file of a file capture; "" otherwise.
    static std::string last_screenshot_fromfilename;

    // ---- Text helpers. Texts are byte strings; numbers read as atoi/atof do.
    // Appends the pieces of `text` split at any of `separators` (out is not cleared).
    static void split(const std::string& text, const char* separators, std::vector<std::string>& out);
    static void split(const char* text, const char* separators, std::vector<std::string>& out);
    // Replaces the first occurrence of `from`; false when there is none.
    static bool replace(std::string& text, const char* from, const char* to);
    static std::string replace(const char* text, const char* from, const char* to);
    // Replaces every occurrence, scanning on after each inserted text; always true.
    static bool replaceAll(std::string& text, const char* from, const char* to);
    static std::string replaceAll(const char* text, const char* from, const char* to);
    static bool startWith(const std::string& text, const char* prefix);
    static bool startWith(const char* text, const char* prefix);
    static bool endWith(const std::string& text, const char* suffix);
    static bool endWith(const char* text, const char* suffix);
    static bool equals(const std::string& a, const char* b);
    static bool equals(const char* a, const char* b);
    // Appends `n` zero-padded to `width` digits (width 1: no leading zeros).
    static void stringAddInt(std::string& text, int n, int width);
    static std::string stringAddInt(const char* text, int n, int width);
    // Numbers from outside (the Java part's answers and events, files): the leading
    // decimal number of `text`, as atoi/atof read it ("" or no number gives 0), when it
    // is finite and within [lo, hi]; otherwise `fallback`, with a log line naming `where`.
    static int readInt(const std::string& text, int lo, int hi, int fallback, const char* where);
    static float readFloat(const std::string& text, float lo, float hi, float fallback, const char* where);
    // Reads "{x,y}"; leaves x and y untouched when the text has no ','. A value that is
    // not finite or lies outside the float range reads as 0, with a log line.
    static void parsePositionCString(const char* text, float& x, float& y);
    static void parsePositionString(const std::string& text, float& x, float& y);
    // Reads "r|g|b"; black unless both bars are present.
    static engine::Color3B parseColorString(const std::string& text);
    // Appends the comma-separated integers of `text`.
    static void parseIntString(const char* text, std::vector<int>& out);

    // ---- Files and folders.
    static bool fileExists(const char* path);
    // Where the helpers may write or delete `path`: folded inside the writable folder (a
    // relative path is taken there) or, given absolute, inside the temporary folder; "" elsewhere.
    static std::string getOwnWritePath(const char* path);
    // The writable folder, or that folder + `sub` + '/' (folded), creating missing levels;
    // "" and a log line when `sub` leads out of the writable folder.
    static std::string getWritableFolderPath(const char* sub = nullptr);
    static std::string getCachesFolderPath(const char* sub = nullptr);
    // Only inside the writable folder (a relative path is taken there) or the temporary
    // folder. 0 on success, -1 on failure or refusal (logged).
    static int deleteFile(const char* path);
    // Copies byte for byte into the writable or temporary folder, from there or from the
    // asset pack; false (target untouched) when the source cannot be read or a path is refused.
    static bool copyFile(const char* from, const char* to);
    static std::string getFilePath(const char* path);
    static std::string getFileName(const char* path);
    // Number of the last path element without extension; -1 without '/' or '.'.
    static int getFileNameNo(const char* path);
    // Removes `suffix` (and what follows it up to the extension) from the file name.
    static std::string removeFileSuffix(const char* name, const char* suffix);
    // removeFileSuffix, then `suffix` + `addition` before the extension.
    static std::string addFileSuffix(const char* name, const char* suffix, const char* addition);
    static std::string addFileSuffix(const char* name, const char* suffix, int n);
    // `count` new texts prefix + (first + i) padded to `width` + ".png"; free with deleteFileList.
    static const char** createFileList(const char* prefix, int count, int first, int width);
    static void deleteFileList(const char** list, int count);
    static std::string createFileName(const char* prefix, int n, int width, const char* ext = nullptr);
    static std::string createFileNameSuffix(const char* prefix, int a, int b, int width);
    // Appends folder + "/" + name of the entries ending with `suffix`; order 1 sorts, 2 reverses.
    static void getFolderFiles(const char* folder, std::vector<std::string>& out, const char* suffix, int order);

    // ---- Time and random numbers.
    // Wall-clock milliseconds (the engine clock).
    static int64_t millisecond();
    // Local date "%Y%m%d".
    static std::string getSystemYMD();
    // Local date and time "%Y%m%d%H%M%S".
    static std::string getSystemYMDHMS();
    // Seeds the engine's generator and rand() (engine::Random) from entropy and the clock,
    // unless the host or a test fixed the seed (engine::Random::fixSeed).
    static void randomize();
    // rand() % n; 0 when n is 0.
    static int randomInt(int n);

    // ---- Design units and screen pixels (truncated toward zero).
    static int design2RuntimeX(int x, KivAlignment alignment);
    static int design2RuntimeY(int y, KivAlignment alignment);
    static int design2RuntimeW(int w);
    static int design2RuntimeH(int h);
    static float runtime2DesignW(int w);
    static float runtime2DesignH(int h);

    // ---- Angles and geometry.
    static float radianToDegree(float r);
    static float degreeToRadian(float d);
    static float twoPointRadian(const engine::Vec2* a, const engine::Vec2* b);
    // Direction of a - b in radians, 0 to 2π.
    static float twoPointRadianNormal(const engine::Vec2* a, const engine::Vec2* b);
    static float twoPointDegreeNormal(const engine::Vec2* a, const engine::Vec2* b);
    // Unsigned difference of two angles in degrees, 0 to 180.
    static float subDegree(float a, float b);
    // Scales the rectangle about its centre by k.
    static void zoomRect(engine::Rect& r, float k);
    static engine::Rect calculateAABBInWorld(engine::Node* node);
    static engine::Rect combineAABBInWorld(const engine::Rect& r, engine::Node* node);
    // World box of a null-terminated list of nodes; zero rectangle when `first` is null.
    static engine::Rect combineAABBInWorld(engine::Node* first, ...);
    // Point arrays hold owned heap points.
    static std::vector<engine::Vec2*>* cloneCcpArray(const std::vector<engine::Vec2*>* v);
    static void clearCcpArray(std::vector<engine::Vec2*>* v);
    static void releaseCcpArray(std::vector<engine::Vec2*>* v);

    // ---- Nodes and scenes.
    static engine::Node* findChildByTag(engine::Node* node, int tag);
    static engine::Node* findChildByNameStartWith(engine::Node* node, const std::string& prefix);
    // Products of scale x and scale y over the node and its ancestors.
    static engine::Vec2 getNodeToWorldScale(const engine::Node* node);
    // Sum of rotation skew x (degrees) over the node and its ancestors.
    static float getNodeToWorldRotation(const engine::Node* node);
    // Sums of rotation skew x and y over the node and its ancestors.
    static engine::Vec2 getNodeToWorldRotationXY(const engine::Node* node);
    // The node and every ancestor up to the root are visible.
    static bool isVisibleInParent(const engine::Node* node);
    static void setNodeAnchorPoint(engine::Node* node, const engine::Vec2& anchor);
    static void setNodeAnchorPoint2(engine::Node* node, const engine::Vec2& anchor);
    static void showScene(engine::Scene* scene, float seconds);
    static void showScene(engine::TransitionScene* transition);
    // A particle system from the property list `file`, added to `parent` at `z` under
    // the name `file`, at `position` or the centre of the parent's content; null when
    // there is no parent or the file does not load.
    static engine::ParticleSystem* playParticle(const char* file, engine::Node* parent, int z, bool autoRemove,
                                                bool atCentre, const engine::Vec2& position, float scale,
                                                float rotation);

    // ---- Throttling and delayed calls.
    // True when more than `intervalMs` passed since the last accepted call for `key`
    // (or the clock went back); the first call for a key is accepted.
    static bool canClick(const char* key, long intervalMs);
    // Runs `fn` once after `seconds` on the main thread (through KivUtilsTimer).
    static void delayExecute(float seconds, const std::function<void(float)>& fn);

    static std::map<std::string, int64_t> s_canClickLastTimeMap;
};

// The one bridge result the Java part sends (int param, data text, int code).
// Main thread (the engine's GL thread) only.
extern "C" void Java_kiv_utils_KivUtils_cppcallback(JNIEnv* env, jclass clazz, jint param, jstring data, jint code);
