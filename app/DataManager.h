#pragma once
#include <string>
#include <vector>

#include "app/GameNumber.h"

namespace engine {
class RenderTexture;
}  // namespace engine

// An own-bead design: its picture in the writable folder and the bead shape drawn on.
// Stored as "%s:%i".
struct DiyInfo {
    std::string name;  // picture file name in the writable folder
    int value = 0;     // number of the bead shape
};

// The game's progress in the settings store and the writable folder. Static only; keeps
// no cache: every read goes to the store and every write is flushed at once. A write
// reports false (with a log line, nothing changed) when the store refused a value. When
// the store's file cannot be written the change is still made (the game goes on with it;
// a log line says it was not saved) and the next write that succeeds stores it.
// Main thread only.
class DataManager {
public:
    DataManager() = delete;

    // ---- Stars ("total_stars", kept within 0 to 9999: a value outside is repaired on read).
    static int getTotalStars();
    // False, and nothing stored, when the new total would be negative or was refused.
    // With `notify`, "star_change_notify" is dispatched after the store.
    static bool addStars(int delta, bool notify);
    // Dispatches "star_change_notify" (the counters read the stored total).
    static void notifyStarsChanged();

    // ---- Items ("waitget_items": won, not collected; "getted_items": owned).
    static std::vector<std::string> getWaitGetItems();
    static bool isWaitItemGetted(std::string key);
    static bool isItemGetted(std::string key);
    // Adds `key` to or removes it from the waiting items; an owned item is never added.
    // False only when the store refused it.
    static bool setItemWaitGet(std::string key, bool add);
    // Owns the item and takes it off the waiting items. False, and neither list changed,
    // only when the store refused it.
    static bool setItemGetted(std::string key);

    // ---- Collect pictures of the bead-jewellery scenes ("p%03i_collect", oldest first).
    static std::vector<std::string> getSavedCollects(int game);
    // The first free name of "p%03i_%i.png", slots 1 to 12; when all are used, the newest.
    static std::string getCollectFile(int game);
    // Records `file` as the newest picture. False when the store refused it.
    static bool saveCollect(std::string file, int game);

    // ---- Own-bead designs ("p%03i_diy", oldest first).
    static bool saveDiy(DiyInfo& info, int game);
    // Newest first; only designs whose picture exists.
    static std::vector<DiyInfo> getSavedDiys(int game);
    // The first free name of "p%03i_diy_%i.png", slots 1 to 10; when all are used, the oldest.
    static std::string getDiyFile(int game);

    // ---- Daily gift ("gift_last_date", "%Y%m%d"; 0 when never given).
    static long getGiftLastDate();
    static bool setCurrentGiftDate();

    // ---- Photos: recent ("alter", at most five, oldest first) and album ("album", five slots, "0" empty).
    static std::vector<std::string> getPhotos(bool album);
    // Saves the last screenshot as the next recent photo and `icon` as its icon; the list
    // names the photo only once both files were written. False when throttled (2500 ms),
    // when a file could not be written or the list was refused.
    static bool savePhotoToAlter(engine::RenderTexture* icon);
    // Takes `file` out of the album slots or the recent photos (files are kept). False
    // only when the store refused it.
    static bool removePhoto(std::string file, bool album);
    // Moves the recent photo `file` and its icon into album slot `slot` (1 to 5). False,
    // with files and lists unchanged, when refused or when a copy failed. The recent
    // files are removed once the lists are in the file.
    static bool setAlterAsAlbum(std::string file, int slot);

    // ---- Counters and flags.
    // The analytics name of a room; "p%03i" for other numbers.
    static std::string getGameName(int game);
    // The new count of "p%03i_finish_times"; -1 when the store refused it.
    static int minigameFinish(GameNumber game);
    // The new count of "start_animation_times"; -1 when the store refused it.
    static int playStartAnimation();
    static int getSkipTimes();
    static bool skipStartAnimation();
    // Not stored.
    static void setQuennaDressIsChanged(bool changed);
    static bool isQuennaDressChanged();

    // Stores `list` under `key`, joined by "#" (the empty list as ""), and flushes.
    static bool saveVectorValue(const std::vector<std::string>& list, std::string key);

private:
    static bool s_quennaDressChanged;
};
