/*
 * Keeps the player's progress in the key-value settings store: star total, waiting and owned
 * items, pictures, bead designs, photos, the gift date and counters. A list is stored as one
 * string joined with '#'; a method reads the whole list, changes its copy and writes it back.
 * Changes go through commit(), which makes all of a change in the store or none of it, and made()
 * turns the outcome into what the caller gets back. Photo methods also write image files, which
 * they do before storing the list that names them.
 */
#include "app/DataManager.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "engine/2d/RenderTexture.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "framework/bridge/KivUtils.h"
#include "toolkit/HuxUtils.h"

// Held in memory and not in the store, so it is false again after a restart.
bool DataManager::s_quennaDressChanged = false;

namespace {

constexpr const char* kTotalStars = "total_stars";
constexpr const char* kWaitGetItems = "waitget_items";
constexpr const char* kGettedItems = "getted_items";
constexpr const char* kGiftLastDate = "gift_last_date";
constexpr const char* kAlter = "alter";
constexpr const char* kAlbum = "album";
// Five "0" entries, one for each album slot. The position in the list is the slot, so the album
// list keeps its length and an emptied slot goes back to "0".
constexpr const char* kAlbumDefault = "0#0#0#0#0";
constexpr const char* kStartAnimationTimes = "start_animation_times";
constexpr const char* kSkipTimes = "skip_times";
constexpr const char* kListSeparator = "#";

// Upper end of the range getTotalStars() accepts. addStars() may store more, and the next read
// brings it down.
constexpr int kMaxStars = 9999;
#ifdef DEBUG_APP
// Used while the store has no star total yet; a stored total takes precedence.
constexpr int kDefaultStars = 100;
#else
constexpr int kDefaultStars = 0;
#endif
constexpr int kCollectSlots = 12;
constexpr int kDiySlots = 10;
constexpr int kPhotoSlots = 5;
constexpr long kSavePhotoIntervalMs = 2500;

engine::UserDefault* store() { return engine::UserDefault::getInstance(); }

void logError(const char* where, const std::string& message) {
    engine::Log::print(engine::LOG_ERROR, KIV_LOG_TAG, "%s: %s", where, message.c_str());
}

// `format` holds one %03i for the game number.
std::string gameKey(const char* format, int game) {
    // snprintf cuts a longer result at 63 characters instead of overrunning the buffer, so two
    // long keys with the same start could become equal. Game 3 with "p%03i_diy" gives "p003_diy".
    char buf[64];
    snprintf(buf, sizeof(buf), format, game);
    return buf;
}

// The format takes the game first and the slot second: "p%03i_diy_%i.png" with 3 and 2 gives
// "p003_diy_2.png".
std::string slotName(const char* format, int game, int slot) {
    char buf[64];
    snprintf(buf, sizeof(buf), format, game, slot);
    return buf;
}

std::vector<std::string> readList(const std::string& key, const char* defaultValue = "") {
    return HuxUtils::split(store()->getStringForKey(key.c_str(), defaultValue), kListSeparator);
}

// Inverse of readList(): {"a", "b"} becomes "a#b" and an empty list becomes "". pop_back() drops
// the last separator and relies on it being one character long. An element must not hold '#', or
// it would be read back as two.
std::string joinList(const std::vector<std::string>& list) {
    std::string text;
    for (const std::string& element : list) text += element + kListSeparator;
    if (!text.empty()) text.pop_back();
    return text;
}

bool contains(const std::vector<std::string>& list, const std::string& value) {
    for (const std::string& element : list) {
        if (element == value) return true;
    }
    return false;
}

// Matches the start of an element, so a design is found whatever value follows its name. Pass the
// name with its extension: "p003_diy_1.png" does not hit "p003_diy_10.png:4", while "p003_diy_1"
// would. An empty prefix matches the first element.
void eraseFirstWithPrefix(std::vector<std::string>& list, const std::string& prefix) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->compare(0, prefix.size(), prefix) == 0) {
            list.erase(it);
            return;
        }
    }
}

// What became of a change of the store.
enum class Stored {
    Refused,  // a value was refused: nothing of the change was made
    Kept,     // made, but the file could not be written: the next write that succeeds stores it
    Written,  // made and written (or, inside a group, left to the group's write)
};

// Runs `write` on the store (false when a setter refused its value) and flushes. A
// refused value gives every key of the change its old value back; a failed flush keeps
// the change, as the game goes on with it.
Stored commit(const char* where, const std::function<bool(engine::UserDefault*)>& write) {
    engine::UserDefault* ud = store();
    engine::UserDefault::Group change(ud);
    if (!write(ud)) {
        change.cancel();
        logError(where, "a value was refused by the settings store; nothing changed");
        return Stored::Refused;
    }
    ud->flush();
    if (change.end()) return Stored::Written;
    logError(where, "cannot write the settings store; the change is kept and stored with the next write");
    return Stored::Kept;
}

// Kept counts as made: the game carries on with the new value although the file was not written.
// Callers that need the data on disk must look at the Stored value itself, as setAlterAsAlbum()
// does.
bool made(Stored stored) { return stored != Stored::Refused; }

// The lambda may capture by reference because commit() runs it before returning.
Stored commitString(const char* where, const std::string& key, const std::string& value) {
    return commit(where, [&](engine::UserDefault* ud) { return ud->setStringForKey(key.c_str(), value); });
}

Stored commitInt(const char* where, const std::string& key, int value) {
    return commit(where, [&](engine::UserDefault* ud) { return ud->setIntegerForKey(key.c_str(), value); });
}

// Every key of the "p003_pattern" family ending in _n is the one item p003_pattern_n.
std::string normalizeItemKey(const std::string& key) {
    if (!KivUtils::startWith(key, "p003_pattern")) return key;
    std::vector<std::string> parts;
    KivUtils::split(key, "_", parts);
    char buf[64];
    // With "p003_pattern_red_4" the last part is "4" and the result "p003_pattern_4". A last part
    // that is not a number counts as 0, since atoi() gives 0 for it.
    snprintf(buf, sizeof(buf), "p003_pattern_%i", parts.empty() ? 0 : atoi(parts.back().c_str()));
    return buf;
}

// The slot of a photo name: the number after its last '_' ("alter_3.jpg" gives 3).
int photoSlot(const std::string& name) {
    std::vector<std::string> parts;
    KivUtils::split(name, "_", parts);
    return parts.empty() ? 0 : atoi(parts.back().c_str());
}

std::string photoName(const char* kind, int slot) {
    char buf[64];
    snprintf(buf, sizeof(buf), "%s_%i.jpg", kind, slot);
    return buf;
}

// The name must match what setAlterAsAlbum() derives from the photo name by swapping ".jpg" for
// "_icon.png": "alter_3.jpg" goes with "alter_3_icon.png".
std::string iconName(const char* kind, int slot) {
    char buf[64];
    snprintf(buf, sizeof(buf), "%s_%i_icon.png", kind, slot);
    return buf;
}

// Full path of `name` in the writable folder; "" when it would leave it.
std::string writableFile(const std::string& name) {
    // Callers must check for "" before they use the path.
    return engine::FileUtils::resolveInside(engine::FileUtils::getInstance()->getWritablePath(), name);
}

}  // namespace

// ---- Stars

int DataManager::getTotalStars() {
    // This getter can write: a total outside 0 to 9999 is repaired in the store as well, so -3
    // becomes 0 and 12000 becomes 9999. The repaired value is returned even when the store refuses
    // it.
    const int stars = store()->getIntegerForKey(kTotalStars, kDefaultStars);
    if (stars >= 0 && stars <= kMaxStars) return stars;
    const int repaired = stars > 0 ? kMaxStars : 0;
    commitInt("DataManager::getTotalStars", kTotalStars, repaired);
    return repaired;
}

bool DataManager::addStars(int delta, bool notify) {
    // Added as long long, since the sum of two ints can overflow an int.
    const long long total = static_cast<long long>(getTotalStars()) + delta;
    // A cost above the balance is refused whole: with 5 stars, a delta of -6 returns false and
    // writes nothing.
    if (total < 0) return false;
    // Not capped at 9999 (the next read repairs it), only kept an int.
    const int stored = static_cast<int>(std::min<long long>(total, INT_MAX));
    // 9990 stars plus 50 are stored as 10040; the next getTotalStars() returns 9999 and stores
    // that.
    if (!made(commitInt("DataManager::addStars", kTotalStars, stored))) return false;
    // Sent after the new total is in the store, so a listener that reads it gets the new value.
    // Without `notify` the stars are given silently and notifyStarsChanged() can announce them
    // later.
    if (notify) notifyStarsChanged();
    return true;
}

void DataManager::notifyStarsChanged() {
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("star_change_notify");
}

// ---- Items

std::vector<std::string> DataManager::getWaitGetItems() { return readList(kWaitGetItems); }

bool DataManager::isWaitItemGetted(std::string key) { return contains(readList(kWaitGetItems), key); }

// The key is normalized as in setItemGetted(), so each variant of a pattern key finds the one
// owned item.
bool DataManager::isItemGetted(std::string key) { return contains(readList(kGettedItems), normalizeItemKey(key)); }

// Puts the item on the waiting list or takes it off. An item is listed at most once, and one
// already owned is not added. Both cases return true, as does removing an item that is not there,
// so true does not mean that the list changed.
bool DataManager::setItemWaitGet(std::string key, bool add) {
    key = normalizeItemKey(key);
    std::vector<std::string> list = readList(kWaitGetItems);
    auto it = list.begin();
    while (it != list.end() && *it != key) ++it;
    if (it != list.end()) {
        if (add) return true;
        list.erase(it);
    } else if (add && !isItemGetted(key)) {
        list.push_back(key);
    }
    return saveVectorValue(list, kWaitGetItems);
}

// Moves the item from waiting to owned. An owned item returns true at once without touching the
// waiting list, so giving it twice adds no second entry.
bool DataManager::setItemGetted(std::string key) {
    key = normalizeItemKey(key);
    std::vector<std::string> owned = readList(kGettedItems);
    if (contains(owned, key)) return true;
    owned.push_back(key);
    std::vector<std::string> waiting = readList(kWaitGetItems);
    for (auto it = waiting.begin(); it != waiting.end(); ++it) {
        if (*it == key) {
            waiting.erase(it);
            break;
        }
    }
    // Both lists in one flush: an item is never left owned and waiting by a failed write.
    return made(commit("DataManager::setItemGetted", [&](engine::UserDefault* ud) {
        // When the first value is refused, && skips the second, and commit() gives both keys their
        // old values back.
        return ud->setStringForKey(kGettedItems, joinList(owned)) && ud->setStringForKey(kWaitGetItems, joinList(waiting));
    }));
}

// ---- Collect pictures

std::vector<std::string> DataManager::getSavedCollects(int game) { return readList(gameKey("p%03i_collect", game)); }

std::string DataManager::getCollectFile(int game) {
    const std::vector<std::string> saved = getSavedCollects(game);
    for (int i = 1; i <= kCollectSlots; ++i) {
        std::string name = slotName("p%03i_%i.png", game, i);
        if (!contains(saved, name)) return name;
    }
    // Reached when all 12 names are in the list, so back() has an element to return.
    return saved.back();
}

bool DataManager::saveCollect(std::string file, int game) {
    const std::string key = gameKey("p%03i_collect", game);
    std::vector<std::string> list = readList(key);
    // Saving under a known name moves it to the end instead of listing it twice; the list stays in
    // order of last save.
    eraseFirstWithPrefix(list, file);
    list.push_back(file);
    return saveVectorValue(list, key);
}

// ---- Own-bead designs

bool DataManager::saveDiy(DiyInfo& info, int game) {
    const std::string key = gameKey("p%03i_diy", game);
    std::vector<std::string> list = readList(key);
    // An entry is "name:value", such as "p003_diy_2.png:7". The old entry is looked up by name
    // because its value may differ from the new one.
    eraseFirstWithPrefix(list, info.name);
    list.push_back(info.name + ":" + std::to_string(info.value));
    return saveVectorValue(list, key);
}

std::vector<DiyInfo> DataManager::getSavedDiys(int game) {
    const std::vector<std::string> list = readList(gameKey("p%03i_diy", game));
    engine::FileUtils* fu = engine::FileUtils::getInstance();
    std::vector<DiyInfo> result;
    // Walked backwards because saveDiy() appends: the result starts with the design saved last.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        const std::vector<std::string> parts = HuxUtils::split(*it, ":");
        // Entries that do not split into exactly a name and a value are left out of the result;
        // the stored list stays as it is.
        if (parts.size() != 2) continue;
        const std::string path = writableFile(parts[0]);
        // A design whose picture is gone is not reported, which also makes its name free again for
        // getDiyFile().
        if (path.empty() || !fu->isFileExist(path)) continue;
        result.push_back(DiyInfo{parts[0], atoi(parts[1].c_str())});
    }
    return result;
}

std::string DataManager::getDiyFile(int game) {
    const std::vector<DiyInfo> saved = getSavedDiys(game);
    for (int i = 1; i <= kDiySlots; ++i) {
        std::string name = slotName("p%03i_diy_%i.png", game, i);
        bool used = false;
        for (const DiyInfo& info : saved) used = used || info.name == name;
        if (!used) return name;
    }
    // All 10 names are in use here, so the list is not empty. It runs from newest to oldest, so
    // back() is the design saved longest ago and the next save takes over its name.
    return saved.back().name;
}

// ---- Daily gift

long DataManager::getGiftLastDate() { return atol(store()->getStringForKey(kGiftLastDate, "0").c_str()); }

// Stores the day as text, which getGiftLastDate() reads back as a number; that getter gives 0
// while no gift date is stored.
bool DataManager::setCurrentGiftDate() {
    return made(commitString("DataManager::setCurrentGiftDate", kGiftLastDate, KivUtils::getSystemYMD()));
}

// ---- Photos

std::vector<std::string> DataManager::getPhotos(bool album) {
    return album ? readList(kAlbum, kAlbumDefault) : readList(kAlter);
}

// Saves the last screenshot and its icon under one of five slots and lists the photo as the
// newest. False can also mean that the call came too soon after the one before, not just that a
// write failed.
bool DataManager::savePhotoToAlter(engine::RenderTexture* icon) {
    if (!HuxUtils::canClick("save_photo", kSavePhotoIntervalMs)) return false;
    if (!icon) {
        logError("DataManager::savePhotoToAlter", "no icon");
        return false;
    }
    std::vector<std::string> list = readList(kAlter);
    int slot = 1;
    if (static_cast<int>(list.size()) >= kPhotoSlots) {
        // The list is full, so the oldest photo, at the front, gives up its slot and its files are
        // written over.
        slot = photoSlot(list.front());
    } else {
        // The smallest slot no photo uses; fewer than five photos leave one free.
        bool used = true;
        // The scan restarts after each step, since a name already passed may hold the new number.
        // With alter_2.jpg and alter_1.jpg listed, slot 1 is taken, then 2, and the third scan
        // ends with 3.
        while (used) {
            used = false;
            for (const std::string& name : list) {
                if (photoSlot(name) == slot) {
                    slot = slot == kPhotoSlots ? 1 : slot + 1;
                    used = true;
                    break;
                }
            }
        }
    }
    const std::string photo = photoName(kAlter, slot);
    const std::string photoPath = writableFile(photo);
    if (photoPath.empty() || !KivUtils::saveLastScreenShot(photoPath.c_str(), true, false)) {
        logError("DataManager::savePhotoToAlter", "cannot write " + photo);
        return false;
    }
    const std::string iconFile = iconName(kAlter, slot);
    if (!icon->saveToFile(iconFile, engine::RenderTexture::Format::PNG, true, nullptr)) {
        logError("DataManager::savePhotoToAlter", "cannot write " + iconFile);
        return false;
    }
    // Reached only after both files were written, so a failed write adds no name to the list.
    list.push_back(photo);
    // Drops the entry whose slot was just reused. From alter_1.jpg to alter_5.jpg, the list
    // becomes 2, 3, 4, 5, 1: order shows age, not slot number.
    if (static_cast<int>(list.size()) > kPhotoSlots) list.erase(list.begin());
    return saveVectorValue(list, kAlter);
}

// Changes the list and leaves the image files alone. A name that is not listed returns true, as
// there is nothing to remove.
bool DataManager::removePhoto(std::string file, bool album) {
    if (album) {
        std::vector<std::string> slots = getPhotos(true);
        if (static_cast<int>(slots.size()) != kPhotoSlots) return true;
        for (std::string& slot : slots) {
            if (slot == file) {
                // Overwritten and not erased, because erasing would shift the later photos to
                // other slots.
                slot = "0";
                return saveVectorValue(slots, kAlbum);
            }
        }
        return true;
    }
    std::vector<std::string> list = readList(kAlter);
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (*it == file) {
            list.erase(it);
            return saveVectorValue(list, kAlter);
        }
    }
    return true;
}

// Moves a recent photo with its icon into album slot 1 to 5, replacing what the slot held. The
// steps are ordered: copy both files, store both lists, then remove the recent files.
bool DataManager::setAlterAsAlbum(std::string file, int slot) {
    const char* where = "DataManager::setAlterAsAlbum";
    if (slot < 1 || slot > kPhotoSlots) {
        logError(where, "no album slot " + std::to_string(slot));
        return false;
    }
    std::vector<std::string> slots = getPhotos(true);
    if (static_cast<int>(slots.size()) != kPhotoSlots) {
        logError(where, "the album list has not five slots");
        return false;
    }
    const std::string albumPhoto = photoName(kAlbum, slot);
    // For "alter_3.jpg" and slot 2 the icon "alter_3_icon.png" goes to "album_2_icon.png", beside
    // "album_2.jpg".
    const std::string recentIcon = KivUtils::replace(file.c_str(), ".jpg", "_icon.png");
    const std::string albumIcon = KivUtils::replace(albumPhoto.c_str(), ".jpg", "_icon.png");
    const std::string recentPhotoPath = writableFile(file);
    const std::string recentIconPath = writableFile(recentIcon);
    const std::string albumPhotoPath = writableFile(albumPhoto);
    const std::string albumIconPath = writableFile(albumIcon);
    if (recentPhotoPath.empty() || recentIconPath.empty()) {
        logError(where, "refused photo name " + file);
        return false;
    }
    // Copied first, and the recent files removed only once both lists are written: a
    // kill at any point leaves every picture a list names in place and whole.
    engine::FileUtils* fu = engine::FileUtils::getInstance();
    if (!fu->copyFile(recentPhotoPath, albumPhotoPath)) {
        logError(where, "cannot move " + file);
        return false;
    }
    if (!fu->copyFile(recentIconPath, albumIconPath)) {
        logError(where, "cannot move " + recentIcon);
        return false;
    }
    // Slots count from 1 and the vector from 0; the range check above keeps the index within 0 to
    // 4.
    slots[slot - 1] = albumPhoto;
    std::vector<std::string> recent = readList(kAlter);
    // A photo missing from the recent list is no error; the album still gets it.
    for (auto it = recent.begin(); it != recent.end(); ++it) {
        if (*it == file) {
            recent.erase(it);
            break;
        }
    }
    // Both lists in one flush, and only after both files were moved.
    const Stored stored = commit(where, [&](engine::UserDefault* ud) {
        return ud->setStringForKey(kAlbum, joinList(slots)) && ud->setStringForKey(kAlter, joinList(recent));
    });
    if (stored == Stored::Refused) return false;
    // The file names the recent photo until the lists are written: it stays till then.
    if (stored == Stored::Kept || store()->inGroup()) return true;
    // Files left behind by the early return above are no longer in the recent list, so their slot
    // counts as free and a later savePhotoToAlter() writes to the same names.
    fu->removeFile(recentPhotoPath);
    fu->removeFile(recentIconPath);
    return true;
}

// ---- Counters and flags

std::string DataManager::getGameName(int game) {
    static const char* const kRoomNames[] = {
        "p001_dress",   "p002_guest",   "p003_lianzi",    "p004_rings",     "p005_camera",  "p006_pop",
        "p007_monster", "p008_torvispa", "p009_dessert", "p010_hairsalon", "p011_pancake", "p012_dumpling",
    };
    // Game 1 is at index 0. Numbers outside 1 to 12 get the bare key, such as "p013" for 13.
    if (game >= 1 && game <= 12) return kRoomNames[game - 1];
    return gameKey("p%03i", game);
}

// Returns the count including this finish, so the first one gives 1, or -1 when the store refused
// the value.
int DataManager::minigameFinish(GameNumber game) {
    const std::string key = gameKey("p%03i_finish_times", game);
    const int times = store()->getIntegerForKey(key.c_str(), 0) + 1;
    return made(commitInt("DataManager::minigameFinish", key, times)) ? times : -1;
}

// Returns the new count as minigameFinish() does, with -1 for a refused value.
int DataManager::playStartAnimation() {
    const int times = store()->getIntegerForKey(kStartAnimationTimes, 0) + 1;
    return made(commitInt("DataManager::playStartAnimation", kStartAnimationTimes, times)) ? times : -1;
}

int DataManager::getSkipTimes() { return store()->getIntegerForKey(kSkipTimes, 0); }

// Flushed like every other counter: an unflushed count is lost when the process is killed.
bool DataManager::skipStartAnimation() {
    return made(commitInt("DataManager::skipStartAnimation", kSkipTimes, getSkipTimes() + 1));
}

void DataManager::setQuennaDressIsChanged(bool changed) { s_quennaDressChanged = changed; }

bool DataManager::isQuennaDressChanged() { return s_quennaDressChanged; }

// Replaces the whole stored list, so the caller must pass every element to be kept. True also
// covers a change that is made but not yet on disk.
bool DataManager::saveVectorValue(const std::vector<std::string>& list, std::string key) {
    return made(commitString("DataManager::saveVectorValue", key, joinList(list)));
}
