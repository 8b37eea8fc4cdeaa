/*
 * Builds a skeleton character from its configuration row and tracks what it wears. Outfit choices
 * go through changeDressUp, which either switches the skin or has changeDressItem swap pictures
 * slot by slot. dressDataMap holds the chosen index per category and is what gets saved, while
 * slotFiles remembers the picture last put in each slot. init applies the saved file or the
 * default table once the skeleton exists, which the outfit calls need. outfitPictures works out
 * the clothing pictures without a model, so that they can be fetched beforehand.
 */
#include "widgets/Model.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>

#include "config/DressConfig.h"
#include "config/ModelConfig.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/TextureCache.h"
#include "framework/bridge/KivUtils.h"
#include "framework/graphics/KivPictureCache.h"
#include "framework/graphics/KivSkeletonDataCache.h"
#include "toolkit/HuxUtils.h"

using engine::FileUtils;
using engine::Node;
using engine::Value;
using engine::ValueMap;
using engine::Vec2;

namespace {

constexpr const char* kTag = "Model";

// Atlas pages of the guests' shared skeletons, dropped so that a new guest loads its own.
const char* const kFemaleGuestPages[] = {
    "game/skeleton/p002/fguest/fguest.png",
    "game/skeleton/p002/fguest/fguest2.png",
    "game/skeleton/p002/fguest/fguest3.png",
    "game/skeleton/p002/fguest/fguest4.png",
};
const char* const kMaleGuestPages[] = {
    "game/skeleton/p002/mguest/mguest.png",
    "game/skeleton/p002/mguest/mguest2.png",
};

// One default-outfit call.
struct DefaultPick {
    const char* category;
    int index;
};
// A row with fewer than five picks leaves the rest zeroed, with null categories, so loops must
// stop at `count`; "mguest_a" fills four.
struct DefaultOutfit {
    const char* model;
    DefaultPick picks[5];
    int count;
};

// Picks are applied in the order written. A model without a row gets no default outfit.
const DefaultOutfit kDefaultOutfits[] = {
    {"quenna", {{"quenna_hair", 1}, {"quenna_dress", 1}, {"quenna_shoes", 1}}, 3},
    {"ombri",
     {{"fguest_crown", 0}, {"fguest_dress", 8}, {"fguest_shoes", 8}, {"fguest_mask", 0}, {"fguest_socks", 0}},
     5},
    {"fguest_a",
     {{"fguest_crown", 0}, {"fguest_dress", 2}, {"fguest_shoes", 2}, {"fguest_mask", 0}, {"fguest_socks", 0}},
     5},
    {"fguest_b",
     {{"fguest_crown", 0}, {"fguest_dress", 3}, {"fguest_shoes", 3}, {"fguest_mask", 0}, {"fguest_socks", 0}},
     5},
    {"fguest_c",
     {{"fguest_crown", 0}, {"fguest_dress", 7}, {"fguest_shoes", 9}, {"fguest_mask", 0}, {"fguest_socks", 0}},
     5},
    {"torvi",
     {{"fguest_crown", 20}, {"fguest_dress", 20}, {"fguest_shoes", 20}, {"fguest_mask", 0}, {"fguest_socks", 0}},
     5},
    {"mguest_a", {{"mguest_crown", 0}, {"mguest_dress", 1}, {"mguest_shoes", 1}, {"mguest_mask", 0}}, 4},
    {"mguest_b", {{"mguest_crown", 0}, {"mguest_dress", 2}, {"mguest_shoes", 2}, {"mguest_mask", 0}}, 4},
};

bool isMaleGuest(const std::string& key) { return key == "mguest_a" || key == "mguest_b"; }

// The clothes folder of the model's group; pictures are named below it.
std::string clothesFolder(const std::string& key) {
    // Keys other than "quenna" and the two male guests end at the last folder, "ombri" and "torvi"
    // included.
    if (key == "quenna") return "game/03_minigame/p001/clothes/";
    if (isMaleGuest(key)) return "game/03_minigame/p002/m_clothes/";
    return "game/03_minigame/p002/clothes/";
}

// The start of an attachment's name inside the skeleton. Male guests have none, so a slot "hat"
// gives "hat/clothes000" for them and "guest/hat/clothes000" for the other guests.
std::string attachmentPrefix(const std::string& key) {
    if (key == "quenna") return "quenna/";
    if (isMaleGuest(key)) return "";
    return "guest/";
}

// The text behind the category's last '_'.
std::string categoryFolder(const std::string& category) {
    std::vector<std::string> pieces = HuxUtils::split(category, "_");
    return pieces.empty() ? std::string() : pieces.back();
}

std::string emptySlotFile(const std::string& key, const std::string& category, const std::string& slot,
                          bool withFolder) {
    std::string name = slot + "/clothes000.png";
    if (withFolder) name = categoryFolder(category) + "/" + name;
    return clothesFolder(key) + name;
}

// The picture of item `index` for a slot, else the slot's empty picture.
std::string slotFile(const std::string& key, const std::string& category, const std::string& slot, int index,
                     bool withFolder) {
    // For "quenna", category "quenna_hair", slot "front" and index 7 with the folder, the path is
    // "game/03_minigame/p001/clothes/hair/front/cloth007_front.png". The index is padded to three
    // digits.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%03i", index);
    std::string name = slot + "/cloth" + buffer + "_" + slot + ".png";
    if (withFolder) name = categoryFolder(category) + "/" + name;
    const std::string path = clothesFolder(key) + name;
    // An index without a picture of its own therefore shows the slot as empty. Whether the empty
    // picture exists is not checked here; changeDressItem looks when it has to.
    if (!FileUtils::getInstance()->isFileExist(path)) return emptySlotFile(key, category, slot, withFolder);
    return path;
}

// Text, fractions, lists and maps are turned down, so asInt is only used on whole numbers from an
// outfit file.
bool isIndexValue(const Value& value) {
    return value.getType() == Value::Type::INTEGER || value.getType() == Value::Type::UNSIGNED;
}

}  // namespace

Model::Model() = default;

Model::~Model() = default;

Model* Model::create(Node* placeholder, const std::string& modelKey, bool loadSaved, bool keepCache) {
    auto* model = new Model();
    if (!model->init(placeholder, modelKey, loadSaved, keepCache)) {
        model->release();
        return nullptr;
    }
    model->autorelease();
    return model;
}

bool Model::init(Node* placeholder, const std::string& key, bool loadSaved, bool keepCache) {
    if (!KivLayer::init()) return false;
    multiTouchAbleCallback = nullptr;
    ideaBubbleCallback = nullptr;
    autoAnimationInited = false;
    ideaBubble = nullptr;
    modelKey = key;
    autoAnimationEnabled = false;
    clickAnimationEnabled = false;
    clickAnimationIndex = 0;

    ModelConfig row;
    // An unknown key fails before anything is dropped from the caches or loaded.
    if (!modelRow(row)) {
        engine::Log::print(engine::LOG_ERROR, kTag, "%s: %s", "Model::init", key.c_str());
        return false;
    }
    idleAnimationName = row.IdleAnime;
    lastAutoAnimationTime = 0;
    autoAnimationInterval = 13;

    // The drop has to come before the skeleton is created below, or that call could be served from
    // the old cache entries. Keys with neither prefix, such as "ombri", keep theirs even when
    // keepCache is false.
    if (!keepCache) {
        const bool female = KivUtils::startWith(key, "fguest");
        const bool male = !female && KivUtils::startWith(key, "mguest");
        if (female || male) {
            KivSkeletonDataCache::getInstance()->removeSkeletonData((row.Skeleton + ".json").c_str());
            engine::TextureCache* textures = engine::TextureCache::getInstance();
            if (female) {
                for (const char* page : kFemaleGuestPages) textures->removeTextureForKey(page);
            } else {
                for (const char* page : kMaleGuestPages) textures->removeTextureForKey(page);
            }
        }
    }

    skeleton = KivSkeletonAnimation::createWithFile(row.Skeleton.c_str(), 1.0f);
    if (!skeleton) {
        engine::Log::print(engine::LOG_ERROR, kTag, "%s: %s", "Model::init", row.Skeleton.c_str());
        return false;
    }
    addChild(skeleton, 0);
    // A name of one or two characters counts as not set; the same limit applies to SkinPrefix and
    // Spare in the outfit code.
    if (row.DefaultAnime.size() > 2) skeleton->playAnimation(row.DefaultAnime.c_str(), true, 0);
    // A skin that cannot be set is only a warning; the model is still built.
    if (!row.Skin.empty() && !skeleton->setSkin(row.Skin))
        engine::Log::print(engine::LOG_WARN, kTag, "%s: %s", "Model::init", row.Skin.c_str());

    engine::Size size(300, 600);
    // Only the third and fourth numbers are used: "0,0,280,560" gives 280 by 560. Any other number
    // of pieces keeps 300 by 600.
    std::vector<std::string> rect = HuxUtils::split(row.TouchRect, ",");
    if (rect.size() == 4) size = engine::Size(std::atoi(rect[2].c_str()), std::atoi(rect[3].c_str()));
    setContentSize(size);
    setIgnoreAnchorPointForPosition(false);
    // The anchor is the bottom middle and the skeleton stands on that same point, so scaling and
    // turning the model happen around its foot. At 300 wide, both are at x 150.
    setAnchorPoint(Vec2(0.5f, 0.0f));
    skeleton->setPosition(Vec2(size.width * 0.5f, 0.0f));

    if (placeholder) {
        Node* parent = placeholder->getParent();
        if (parent) {
            // The model goes one z below the placeholder, which stays in the parent.
            parent->addChild(this, placeholder->getLocalZOrder() - 1);
            setPosition(parent->convertToNodeSpace(parent->convertToWorldSpace(placeholder->getPosition())));
        } else {
            // In this case the model takes the position but is added to no node.
            engine::Log::print(engine::LOG_WARN, kTag, "%s: %s", "Model::init", "placeholder without parent");
            setPosition(placeholder->getPosition());
        }
        setScaleX(placeholder->getScaleX());
        setScaleY(placeholder->getScaleY());
        setRotationSkewX(placeholder->getRotationSkewX());
        setRotationSkewY(placeholder->getRotationSkewY());
    }

    // The defaults also serve when no saved file exists. They are applied without saving, so just
    // showing a model writes nothing.
    const std::string path = getDressFilePath();
    if (loadSaved && FileUtils::getInstance()->isFileExist(path))
        refreshWithDataMap(FileUtils::getInstance()->getValueMapFromFile(path));
    else
        showWithDefaultConfig(false);

    // Comes after the placement, so that the saved values are those taken over from the
    // placeholder.
    saveCurrentProperties();
    initClickAnimation();
    return true;
}

bool Model::modelRow(ModelConfig& out) const { return ConfigDataTemplate<ModelConfig>::copyOf(modelKey, out); }

// outfitPictures builds this same path by itself; the two must stay alike or the wrong outfit is
// fetched ahead.
std::string Model::getDressFilePath() const {
    return FileUtils::getInstance()->getWritablePath() + "dress_" + modelKey + ".plist";
}

// ---------------------------------------------------------------- pictures

std::string Model::getSlotFile(const std::string& category, const std::string& slot, int index, bool withFolder) {
    return slotFile(modelKey, category, slot, index, withFolder);
}

std::string Model::getSlotEmputyFile(const std::string& category, const std::string& slot, bool withFolder) {
    return emptySlotFile(modelKey, category, slot, withFolder);
}

// The name is the same for every item: the skeleton keeps its "clothes000" attachment and only the
// texture on it changes. The category and the flag play no part.
std::string Model::getSlotAttchmentName(const std::string&, const std::string& slot, bool) {
    return attachmentPrefix(modelKey) + slot + "/clothes000";
}

// ---------------------------------------------------------------- outfit

void Model::changeDressItem(const std::string& category, int index) {
    DressConfig row;
    if (!ConfigDataTemplate<DressConfig>::copyOf(category, row)) {
        engine::Log::print(engine::LOG_WARN, kTag, "%s: %s", "Model::changeDressItem", category.c_str());
        return;
    }
    const std::vector<std::string> slots = HuxUtils::split(row.Slots, "#");
    if (slots.empty()) return;
    // A category with two or more slots keeps its pictures in a subfolder named after it; one with
    // a single slot does not. outfitPictures follows the same rule.
    const bool withFolder = slots.size() >= 2;
    for (const std::string& slot : slots) {
        auto shown = slotFiles.find(slot);
        const std::string current = shown == slotFiles.end() ? std::string() : shown->second;
        std::string file = getSlotFile(category, slot, index, withFolder);
        // The slot already has this picture, so no texture work is needed.
        if (file == current) continue;
        const std::string attachment = getSlotAttchmentName(category, slot, withFolder);
        // When the named attachment cannot take the picture, the slot's texture is set directly. A
        // file that does not exist is replaced by NONE_PICTURE first, and it is this replacement
        // that slotFiles then records.
        if (!skeleton->setSlotAttachmentTexture(slot.c_str(), attachment.c_str(), file)) {
            if (!FileUtils::getInstance()->isFileExist(file)) file = NONE_PICTURE;
            skeleton->setSlotTexture(slot.c_str(), file.c_str(), "RGBA8888", false);
        }
        slotFiles[slot] = file;
    }
}

void Model::changeDressUp(const std::string& category, int index, bool save) {
    // A dress can be exchanged but not taken off: index 0 or below is ignored for any category
    // ending in "dress", and nothing is recorded or saved.
    if (KivUtils::endWith(category, "dress") && index < 1) return;
    DressConfig row;
    if (category.empty() || !ConfigDataTemplate<DressConfig>::copyOf(category, row)) {
        engine::Log::print(engine::LOG_WARN, kTag, "%s: %s", "Model::changeDressUp", category.c_str());
        return;
    }
    lastDressUpCategory = category;
    if (row.SkinPrefix.size() > 2) {
        // A category without an entry reads as 0, so choosing 0 for it leaves the skin alone.
        // Choosing the index already worn skips the reset as well.
        if (getCategorySelectedIndex(category) != index) {
            char skin[128];
            // At least two digits: a prefix "skin_" with index 3 gives "skin_03".
            std::snprintf(skin, sizeof skin, "%s%02i", row.SkinPrefix.c_str(), index);
            // The old skin is cleared and the pose reset before the new skin is set, so that the
            // new one starts from the setup state.
            skeleton->setSkin(static_cast<const char*>(nullptr));
            skeleton->setBonesToSetupPose();
            skeleton->setSlotsToSetupPose();
            if (!skeleton->setSkin(skin))
                engine::Log::print(engine::LOG_WARN, kTag, "%s: %s", "Model::changeDressUp", skin);
            // The other categories are applied again after the reset. This one is left out because
            // the map still holds its old index.
            ValueMap rest = dressDataMap;
            rest.erase(category);
            refreshWithDataMap(rest);
            // The refresh ran changeDressUp for other categories, and each of those calls put its
            // own name here.
            lastDressUpCategory = category;
        }
    } else {
        // Putting on a real item removes the categories listed in Spare: they leave the map and
        // their slots go to item 0. Taking an item off, with index 0, leaves them as they are.
        if (index > 0 && row.Spare.size() > 2) {
            for (const std::string& other : HuxUtils::split(row.Spare, "#")) {
                dressDataMap.erase(other);
                changeDressItem(other, 0);
            }
        }
        changeDressItem(category, index);
    }
    // Stored only now, because the skin branch compares the new index with the old one.
    dressDataMap[category] = Value(index);
    if (save) saveDataToFile();
    engine::Director::getInstance()->purgeCachedData();
}

// Follows the path of init and the outfit methods without touching a skeleton: first it gathers
// the picks, then it turns them into files. It repeats their rules for saved files, dresses, spare
// categories and folders, so a change to one of those rules has to be made here too, or the
// prefetch covers the wrong pictures.
std::vector<std::string> Model::outfitPictures(const std::string& key, bool loadSaved) {
    // (category, index) in the order init applies them.
    std::vector<std::pair<std::string, int>> picks;
    const std::string saved = FileUtils::getInstance()->getWritablePath() + "dress_" + key + ".plist";
    if (loadSaved && FileUtils::getInstance()->isFileExist(saved)) {
        // refreshWithDataMap sets these categories to 0 before it applies the saved entries, so
        // their pictures are needed too.
        for (const char* category : {"fguest_crown", "fguest_mask", "fguest_socks"})
            if (KivUtils::startWith(key, "fguest")) picks.emplace_back(category, 0);
        for (const char* category : {"mguest_crown", "mguest_mask"})
            if (KivUtils::startWith(key, "mguest")) picks.emplace_back(category, 0);
        for (const auto& entry : FileUtils::getInstance()->getValueMapFromFile(saved))
            if (isIndexValue(entry.second)) picks.emplace_back(entry.first, entry.second.asInt());
    } else {
        for (const DefaultOutfit& outfit : kDefaultOutfits) {
            if (key != outfit.model) continue;
            for (int i = 0; i < outfit.count; ++i) picks.emplace_back(outfit.picks[i].category, outfit.picks[i].index);
        }
    }
    std::vector<std::string> pictures;
    std::set<std::string> seen;
    const auto addItem = [&](const std::string& category, int index) {
        DressConfig row;
        if (category.empty() || !ConfigDataTemplate<DressConfig>::copyOf(category, row)) return;
        const std::vector<std::string> slots = HuxUtils::split(row.Slots, "#");
        for (const std::string& slot : slots) {
            std::string file = slotFile(key, category, slot, index, slots.size() >= 2);
            // The set drops repeats, while the vector keeps the order of first use. The insert
            // copies the path, so it can still be moved into the list afterwards.
            if (seen.insert(file).second) pictures.push_back(std::move(file));
        }
    };
    for (const auto& pick : picks) {
        // changeDressUp ignores such a pick, so its picture would never be shown.
        if (KivUtils::endWith(pick.first, "dress") && pick.second < 1) continue;
        DressConfig row;
        if (pick.first.empty() || !ConfigDataTemplate<DressConfig>::copyOf(pick.first, row)) continue;
        // A skin category re-applies the others, which are picks of their own.
        if (row.SkinPrefix.size() > 2) continue;
        // The spare categories come before the item itself, in the order changeDressUp applies
        // them.
        if (pick.second > 0 && row.Spare.size() > 2)
            for (const std::string& other : HuxUtils::split(row.Spare, "#")) addItem(other, 0);
        addItem(pick.first, pick.second);
    }
    return pictures;
}

// Fits a later create() only with the same key and the same loadSaved; otherwise it may fetch
// another outfit.
void Model::preloadOutfit(const std::string& key, bool loadSaved) {
    KivPictureCache::getInstance()->prefetch(outfitPictures(key, loadSaved));
}

void Model::showWithDefaultConfig(bool save) {
    for (const DefaultOutfit& outfit : kDefaultOutfits) {
        if (modelKey != outfit.model) continue;
        // Each pick passes through the full rules of changeDressUp; with `save` set, the file is
        // rewritten after each pick that is applied.
        for (int i = 0; i < outfit.count; ++i) changeDressUp(outfit.picks[i].category, outfit.picks[i].index, save);
        return;
    }
}

// The map is a copy, so changes to dressDataMap during the loop do not disturb the reading. For
// guests the listed accessories go to 0 first: a map without "fguest_mask" ends with no mask
// chosen instead of keeping the one worn before.
void Model::refreshWithDataMap(ValueMap map) {
    if (KivUtils::startWith(modelKey, "fguest")) {
        changeDressUp("fguest_crown", 0, false);
        changeDressUp("fguest_mask", 0, false);
        changeDressUp("fguest_socks", 0, false);
    } else if (KivUtils::startWith(modelKey, "mguest")) {
        changeDressUp("mguest_crown", 0, false);
        changeDressUp("mguest_mask", 0, false);
    }
    for (const auto& entry : map) {
        // An outfit file may be damaged or come from elsewhere: only known categories with a
        // whole-number index are applied.
        if (entry.first.empty() || !ConfigDataTemplate<DressConfig>::contains(entry.first) ||
            !isIndexValue(entry.second)) {
            engine::Log::print(engine::LOG_WARN, kTag, "%s: %s", "Model::refreshWithDataMap", entry.first.c_str());
            continue;
        }
        // Not saved here, since the entries come from the outfit file or from the outfit already
        // in memory.
        changeDressUp(entry.first, entry.second.asInt(), false);
    }
}

// Reading also tidies: an entry of 0 or below is erased from the map, so a call can change what is
// saved next. changeDressUp writes its own category back afterwards.
int Model::getCategorySelectedIndex(const std::string& category) {
    auto it = dressDataMap.find(category);
    if (it == dressDataMap.end()) return 0;
    // Copied out first, because the iterator is no longer valid after the erase.
    const int index = it->second.asInt();
    if (index <= 0) dressDataMap.erase(it);
    return index;
}

// Writes the whole map each time, not just the last change. A failure is only logged: the caller
// is not told, and the outfit in memory stays as it is.
void Model::saveDataToFile() {
    const std::string path = getDressFilePath();
    if (!FileUtils::getInstance()->writeValueMapToFile(dressDataMap, path))
        engine::Log::print(engine::LOG_ERROR, kTag, "%s: %s", "Model::saveDataToFile", path.c_str());
}
