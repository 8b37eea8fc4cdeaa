/*
 * Generates the rows of single bar items, keyed by category and number, from compact arrays
 * instead of listing them one by one. InitData first expands the families: makeItem fills the
 * common columns and then takes the pictures from path patterns, the character list or the spa
 * tool list, depending on the category. Character rows get their skeleton path from the
 * ModelConfig table. Prices and daily gifts are written into the finished rows by key, so those
 * steps have to stay behind the insertion.
 */
#include "config/tables/ScrollItemsConfig.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "config/ConfigLanguageSetting.h"
#include "config/ModelConfig.h"

namespace {

// A family of rows, one per category: items 1..count share these columns; in
// the paths "%03i" stands for the item number in three digits.
struct Family {
    const char* category;
    // Must not exceed what the lists behind the special families hold: p008_clean reads
    // kSpaTools[n - 1], so a count of 9 would read past its eight entries.
    int count;
    // 0 goes with picture files, 1 with a skeleton path as in p010_grow, and 2 with the character
    // families.
    int kind;
    float scale;
    const char* offset;
    // Null in the p005_npc, p008_clean and common_eat families, which makeItem fills from other
    // sources; a null pattern must not reach pathOf, which builds a std::string from it.
    const char* picture;
    // "" where the item has no second picture. p005_bg pairs the file in its icon/bg/ folder with
    // the one of the same number in bg/.
    const char* secondPicture;
};

// In insertion order. The character and spa families are filled below.
const Family kFamilies[] = {
    {"fguest_crown", 9, 0, 1.2f, "{-30, 30}", "game/03_minigame/p002/icon/crown/%03i.png", ""},
    {"fguest_dress", 11, 0, 1.2f, "{-30, 30}", "game/03_minigame/p002/icon/dress/%03i.png", ""},
    {"fguest_mask", 9, 0, 1.2f, "{-30, 30}", "game/03_minigame/p002/icon/mask/%03i.png", ""},
    {"fguest_socks", 6, 0, 1.2f, "{-30, 30}", "game/03_minigame/p002/icon/socks/%03i.png", ""},
    {"fguest_shoes", 9, 0, 1.2f, "{-30, 30}", "game/03_minigame/p002/icon/shoes/%03i.png", ""},
    {"mguest_crown", 4, 0, 1.2f, "{-30, 30}", "game/03_minigame/p002/m_icon/crown/%03i.png", ""},
    {"mguest_dress", 4, 0, 1.2f, "{-30, 30}", "game/03_minigame/p002/m_icon/dress/%03i.png", ""},
    {"mguest_shoes", 4, 0, 1.2f, "{-30, 30}", "game/03_minigame/p002/m_icon/shoes/%03i.png", ""},
    {"mguest_mask", 4, 0, 1.2f, "{-30, 30}", "game/03_minigame/p002/m_icon/mask/%03i.png", ""},
    {"quenna_crown", 12, 0, 1.2f, "{-30, 30}", "game/03_minigame/p001/icon/crown/%03i.png", ""},
    {"quenna_dress", 12, 0, 1.2f, "{-30, 30}", "game/03_minigame/p001/icon/dress/%03i.png", ""},
    {"quenna_hair", 15, 0, 1.2f, "{-30, 30}", "game/03_minigame/p001/icon/hair/%03i.png", ""},
    {"quenna_mask", 9, 0, 1.2f, "{-30, 30}", "game/03_minigame/p001/icon/face/%03i.png", ""},
    {"quenna_shoes", 9, 0, 1.2f, "{-30, 30}", "game/03_minigame/p001/icon/shoes/%03i.png", ""},
    {"quenna_socks", 8, 0, 1.2f, "{-30, 30}", "game/03_minigame/p001/icon/socks/%03i.png", ""},
    {"p003_bead", 7, 0, 1.0f, "{-30, 30}", "game/03_minigame/p003/bead/%03i.png", ""},
    {"p004_bead", 7, 0, 1.0f, "{-30, 30}", "game/03_minigame/p004/%03i.png", ""},
    {"p004_diamond", 8, 0, 1.0f, "{-30, 30}", "game/03_minigame/p004/icon/diamond/%03i.png",
     "game/03_minigame/p004/diamond/%03i.png"},
    {"p005_bg", 5, 0, 1.2f, "{-30, 30}", "game/03_minigame/p005/icon/bg/%03i.png", "game/03_minigame/p005/bg/%03i.png"},
    {"p005_frame", 9, 0, 1.2f, "{-30, 30}", "game/03_minigame/p005/icon/frame/%03i.png",
     "game/03_minigame/p005/frame/%03i.png"},
    {"p005_toys", 8, 0, 1.2f, "{-30, 30}", "game/03_minigame/p005/icon/toys/%03i.png",
     "game/03_minigame/p005/toys/%03i.png"},
    {"p005_npc", 30, 2, 0.4f, "{0, 0}", nullptr, nullptr},
    {"p005_particle", 4, 0, 1.2f, "{0, 0}", "game/03_minigame/p005/icon/particle/%03i.png",
     "game/03_minigame/p005/particle/%03i.png"},
    {"p005_paster", 22, 0, 1.2f, "{-30, 30}", "game/03_minigame/p005/icon/paster/%03i.png",
     "game/03_minigame/p005/paster/%03i.png"},
    {"p005_carpet", 4, 0, 1.0f, "{0, 0}", "game/03_minigame/p005/icon/carpet/%03i.png",
     "game/03_minigame/p005/carpet/%03i.png"},
    {"p005_floor", 4, 0, 1.0f, "{0, 0}", "game/03_minigame/p005/icon/floor/%03i.png",
     "game/03_minigame/p005/floor/%03i.png"},
    {"p005_light", 4, 0, 1.0f, "{0, 0}", "game/03_minigame/p005/icon/light/%03i.png",
     "game/03_minigame/p005/light/%03i.png"},
    {"p005_sofa", 4, 0, 1.0f, "{0, 0}", "game/03_minigame/p005/icon/sofa/%03i.png",
     "game/03_minigame/p005/sofa/%03i.png"},
    {"p008_clean", 8, 0, 1.2f, "{0, 0}", nullptr, nullptr},
    {"p010_roller", 4, 0, 0.75f, "{-30,30}", "game/03_minigame/p010/roller/%03i.png",
     "game/03_minigame/p010/roller/%03i.png"},
    {"p010_grow", 10, 1, 1.0f, "{-30,30}", "game/skeleton/p010/wand%03i/wand%03i", ""},
    {"p010_star", 5, 0, 1.0f, "{-30,30}", "game/03_minigame/p010/star/tool/%03i.png", ""},
    {"p010_wangguan", 10, 0, 1.0f, "{-30,30}", "game/03_minigame/p010/icon/wangguan/%03i.png",
     "game/03_minigame/p010/wangguan/%03i.png"},
    {"p011_deco", 16, 0, 1.2f, "{-30, 30}", "game/03_minigame/p011/icon/littledeco/%03i.png",
     "game/03_minigame/p011/littledeco/%03i.png"},
    {"p012_deco", 12, 0, 1.2f, "{-30, 30}", "game/03_minigame/p012/icon/littledeco/%03i.png",
     "game/03_minigame/p012/littledeco/%03i.png"},
    {"p012_plate", 7, 0, 1.2f, "{-30, 30}", "game/03_minigame/p012/icon/dish/%03i.png",
     "game/03_minigame/p012/dish/%03i.png"},
    {"common_eat", 19, 2, 0.4f, "{0, 0}", nullptr, nullptr},
};

// Items with a star price (state 3): index and price.
struct Price {
    const char* category;
    // The item number, from 1, as it ends the key: "fguest_dress" and 11 name the row
    // "fguest_dress_11".
    int index;
    int stars;
};

const Price kPrices[] = {
    {"fguest_crown", 7, 3},   {"fguest_crown", 9, 3},   {"fguest_dress", 9, 5},   {"fguest_dress", 11, 7},
    {"fguest_mask", 7, 3},    {"fguest_mask", 9, 3},    {"fguest_socks", 4, 3},   {"fguest_socks", 6, 3},
    {"fguest_shoes", 7, 3},   {"fguest_shoes", 9, 4},   {"mguest_crown", 4, 3},   {"mguest_dress", 4, 5},
    {"mguest_shoes", 4, 3},   {"mguest_mask", 4, 3},    {"quenna_crown", 3, 3},   {"quenna_crown", 6, 3},
    {"quenna_crown", 9, 3},   {"quenna_dress", 3, 5},   {"quenna_dress", 6, 7},   {"quenna_dress", 9, 8},
    {"quenna_hair", 3, 3},    {"quenna_hair", 6, 4},    {"quenna_hair", 9, 4},    {"quenna_hair", 12, 5},
    {"quenna_mask", 3, 3},    {"quenna_mask", 6, 4},    {"quenna_shoes", 3, 3},   {"quenna_shoes", 6, 3},
    {"quenna_socks", 3, 3},   {"quenna_socks", 6, 3},   {"p003_bead", 3, 3},      {"p003_bead", 6, 3},
    {"p004_bead", 5, 3},      {"p004_bead", 7, 3},      {"p004_diamond", 6, 3},   {"p004_diamond", 8, 3},
    {"p005_bg", 4, 5},        {"p005_frame", 3, 3},     {"p005_frame", 6, 3},     {"p005_toys", 3, 3},
    {"p005_toys", 6, 3},      {"p005_particle", 3, 4},  {"p005_paster", 3, 3},    {"p005_paster", 6, 3},
    {"p005_paster", 10, 3},   {"p005_paster", 13, 3},   {"p005_paster", 17, 3},   {"p005_paster", 20, 3},
    {"p005_carpet", 3, 3},    {"p005_floor", 3, 4},     {"p005_light", 3, 3},     {"p005_sofa", 3, 4},
    {"p010_grow", 9, 3},      {"p010_grow", 10, 5},     {"p010_star", 4, 3},      {"p010_star", 5, 3},
    {"p010_wangguan", 8, 3},  {"p010_wangguan", 10, 3}, {"p011_deco", 12, 3},     {"p011_deco", 14, 3},
    {"p011_deco", 16, 3},     {"p012_plate", 3, 3},     {"p012_plate", 6, 5},
};

// Daily-gift items (state 4, value "0").
const char* const kDailyGifts[] = {"quenna_dress_12", "quenna_hair_15", "quenna_shoes_9"};

// Characters of the photo room by index: model key, state and value. Rows 21
// to 30 follow: "monster001" to "monster010", won in the monster game (7).
struct Character {
    std::string modelKey;
    int state;
    std::string value;
};

// The position gives the item number, and common_eat reads the same array one place further on. A
// character inserted in the middle therefore renumbers later items in both families, and with 21
// names here item 30 would be "monster009" instead of "monster010".
const Character kPhotoRoomCharacters[] = {
    {"quenna", 0, "0"}, {"fguest_a", 0, "0"}, {"fguest_b", 0, "0"}, {"fguest_c", 0, "0"},
    {"ombri", 0, "0"},  {"mguest_a", 0, "0"}, {"mguest_b", 0, "0"}, {"torvi", 0, "0"},
    {"fox", 0, "0"},    {"elephant", 0, "0"}, {"deer", 5, "6"},     {"dog", 5, "6"},
    {"bear_a", 5, "6"}, {"pig", 5, "6"},      {"rabbit", 5, "6"},   {"cat", 5, "6"},
    {"bear_b", 5, "6"}, {"bear_c", 5, "9"},   {"lion", 5, "6"},     {"squirrel", 5, "6"},
};

// Spa tools, by index.
struct SpaTool {
    // Replaces the family's kind, as scale does below: the eye tool is a skeleton (1) at 0.6,
    // while the p008_clean family says 0 and 1.2.
    int kind;
    const char* modelKey;
    float scale;
    const char* picture;
    const char* secondPicture;
};

const SpaTool kSpaTools[] = {
    {0, "comb", 1.2f, "game/03_minigame/p008/clean/001.png", "game/03_minigame/p008/clean/001.png"},
    {0, "soap", 1.2f, "game/03_minigame/p008/clean/soap.png", "game/03_minigame/p008/clean/002.png"},
    {0, "zhen", 1.2f, "game/03_minigame/p008/icon/clean/003.png", "game/03_minigame/p008/clean/003.png"},
    {0, "paper", 0.6f, "game/03_minigame/p008/clean/paper.png", "game/03_minigame/p008/clean/004.png"},
    {1, "eye", 0.6f, "game/skeleton/p008/eyewash/eyewash", ""},
    {0, "", 1.2f, "game/03_minigame/p008/icon/clean/006.png", "game/03_minigame/p008/clean/006.png"},
    {0, "", 1.2f, "game/03_minigame/p008/icon/clean/007.png", "game/03_minigame/p008/clean/007.png"},
    {0, "", 1.2f, "game/03_minigame/p008/icon/clean/008.png", "game/03_minigame/p008/clean/008.png"},
};

// "%03i" (one or more times) filled with n.
std::string pathOf(const char* pattern, int n) {
    // Three digits are the minimum, not the limit; 16 characters hold any 32-bit int.
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%03d", n);
    std::string path = pattern;
    // The pattern is searched, not used as a format string, so one number fills several places:
    // "game/skeleton/p010/wand%03i/wand%03i" with 3 becomes "game/skeleton/p010/wand003/wand003".
    // An empty pattern stays empty.
    for (size_t at = path.find("%03i"); at != std::string::npos; at = path.find("%03i", at))
        path.replace(at, 4, digits);
    return path;
}

// The character of row n of the photo room (1..30).
Character photoRoomCharacter(int n) {
    const int named = static_cast<int>(std::size(kPhotoRoomCharacters));
    // With 20 names, n = 20 is "squirrel", 21 becomes "monster001" and 30 "monster010".
    if (n <= named) return kPhotoRoomCharacters[n - 1];
    return {pathOf("monster%03i", n - named), 5, "7"};
}

// Character rows carry the character's skeleton as their pictures.
void setCharacter(ScrollItemsConfig& item, const std::string& modelKey) {
    item.modelKey = modelKey;
    item.animation = "aniIdle";
    // Null when the key has no model row; the item is then kept with empty pictures.
    const ModelConfig* model = ConfigDataTemplate<ModelConfig>::find(modelKey);
    item.picture = model ? model->Skeleton : "";
    item.secondPicture = item.picture;
}

// Builds item n of a family, n counted from 1, and leaves the new object to the caller. Free is
// the starting state, 0 with value "0"; it is changed here for photo-room characters and later by
// the price and gift steps.
ScrollItemsConfig* makeItem(const Family& family, int n) {
    auto* item = new ScrollItemsConfig();
    // Unlike in the paths, the number is not padded: item 3 of p005_bg is "p005_bg_3", with a
    // picture named "003.png".
    item->key = std::string(family.category) + "_" + std::to_string(n);
    item->kind = family.kind;
    item->scale = family.scale;
    item->offset = family.offset;
    item->itemState = 0;
    item->stateValue = "0";

    // strcmp is needed because category is a char pointer, and == would compare addresses. The
    // three categories named here are those with null patterns, so a new family without patterns
    // needs a branch of its own.
    if (std::strcmp(family.category, "p005_npc") == 0) {
        const Character c = photoRoomCharacter(n);
        setCharacter(*item, c.modelKey);
        // For the deer this gives state 5 and value "6"; item 21, the first monster, gets 5 and
        // "7".
        item->itemState = c.state;
        item->stateValue = c.value;
    } else if (std::strcmp(family.category, "common_eat") == 0) {
        // Guest n is photo-room character n + 1, always free.
        setCharacter(*item, photoRoomCharacter(n + 1).modelKey);
    } else if (std::strcmp(family.category, "p008_clean") == 0) {
        const SpaTool& tool = kSpaTools[n - 1];
        item->kind = tool.kind;
        item->modelKey = tool.modelKey;
        item->scale = tool.scale;
        item->picture = tool.picture;
        item->secondPicture = tool.secondPicture;
    } else {
        item->picture = pathOf(family.picture, n);
        item->secondPicture = pathOf(family.secondPicture, n);
    }
    return item;
}

}  // namespace

void ScrollItemsConfig::InitData() {
    using Table = ConfigDataTemplate<ScrollItemsConfig>;
    if (!Table::beginBuild(ConfigLanguageSetting::instance()->getCurLanguageName())) return;

    for (const Family& family : kFamilies) {
        for (int n = 1; n <= family.count; ++n) {
            ScrollItemsConfig* item = makeItem(family, n);
            // From here on the row is reached through the table; the steps below find it in
            // mapdata and change it in place.
            Table::insert(item, item->key);
        }
    }
    // Prices and gifts name rows inserted above.
    for (const Price& p : kPrices) {
        auto it = Table::mapdata.find(std::string(p.category) + "_" + std::to_string(p.index));
        // A price without a row is passed over silently, so after a category is renamed in
        // kFamilies alone, its items stay at state 0.
        if (it == Table::mapdata.end()) continue;
        it->second->itemState = 3;
        // "fguest_dress_11" ends with state 3 and value "7".
        it->second->stateValue = std::to_string(p.stars);
    }
    // Runs after the prices, so a key in both lists would end as a gift with state 4. The lists
    // share no key: quenna_dress has prices at 3, 6 and 9 and its gift at 12.
    for (const char* key : kDailyGifts) {
        auto it = Table::mapdata.find(key);
        if (it == Table::mapdata.end()) continue;
        it->second->itemState = 4;
        it->second->stateValue = "0";
    }
}
