/*
 * Holds the item categories of the side bars as a compiled-in array and copies them into the
 * shared category table when a build is due for the current language name. A category describes
 * the bar as a whole: how many items it lists, how taps and drags behave and where the icons lie.
 * The single items are rows of ScrollItemsConfig, keyed by category and number, so the two tables
 * are tied together by category names and counts. The rows themselves do not depend on the
 * language.
 */
#include "config/ScrollCategoryConfig.h"

#include "config/ConfigLanguageSetting.h"

namespace {

struct Row {
    // Joined with "_" and the item number this gives the key of an item row: "p005_toys" and 3
    // make "p005_toys_3".
    const char* key;
    const char* note;
    // Text rather than a number because of the "+1" form. "8+1" of p005_toys lists items 0 to 8
    // and "9" of p005_frame items 1 to 9, nine entries in both cases. Where ScrollItemsConfig has
    // a family of the same category, its count equals the number before the "+", 8 for p005_toys;
    // raising it here alone would list items that have no row there.
    const char* count;
    // Set for common_eat, p005_npc and p005_particle, which also allow deselecting, so a choice of
    // several can be reduced again by tapping.
    bool multiSelect;
    // Differs within one outfit: fguest_crown allows it and fguest_dress does not, so a tap takes
    // a worn crown off but leaves a worn dress on.
    bool deselect;
    // Set for p010_roller alone: a roller dragged out leaves the bar, while items of the other
    // categories stay in it.
    bool takeOut;
    // Empty for the p008, p010, p011 and p012 categories, which therefore have no button picture
    // for the double bar.
    const char* icon;
    // A prefix to which the number is attached without a separator, so a folder needs its closing
    // slash: "game/03_minigame/p005/icon/toys/" and 3 give
    // "game/03_minigame/p005/icon/toys/003.png".
    const char* iconFolder;
    float space;
};

// key, note, count, multi-select, deselect, take-out, icon, icon folder, space.
// The later "quenna_crown", "quenna_hair", "quenna_dress", "quenna_shoes" and
// "quenna_socks" rows repeat keys and are discarded.
const Row kRows[] = {
    {"fguest_crown", "女客人皇冠", "9", false, true, false, "game/03_minigame/p002/icon/crown.png", "game/03_minigame/p002/icon/crown/", 30.0f},
    {"fguest_dress", "女客人裙子", "11", false, false, false, "game/03_minigame/p002/icon/dress.png", "game/03_minigame/p002/icon/dress/", 30.0f},
    {"fguest_mask", "女宾客面具", "9", false, true, false, "game/03_minigame/p002/icon/mask.png", "game/03_minigame/p002/icon/mask/", 30.0f},
    {"fguest_socks", "女客人袜子", "6", false, true, false, "game/03_minigame/p002/icon/socks.png", "game/03_minigame/p002/icon/socks/", 30.0f},
    {"fguest_shoes", "女客人鞋子", "9", false, true, false, "game/03_minigame/p002/icon/shoes.png", "game/03_minigame/p002/icon/shoes/", 30.0f},
    {"fguest_cancel", "女客人Torvi恢复着装", "1", false, false, false, "game/01_common/ui/cancel.png", "", 30.0f},
    {"mguest_crown", "男客人皇冠", "4", false, true, false, "game/03_minigame/p002/m_icon/crown.png", "game/03_minigame/p002/m_icon/crown/", 30.0f},
    {"mguest_dress", "男客人衣服", "4", false, false, false, "game/03_minigame/p002/m_icon/dress.png", "game/03_minigame/p002/m_icon/dress/", 30.0f},
    {"mguest_mask", "男客人面具", "4", false, true, false, "game/03_minigame/p002/m_icon/mask.png", "game/03_minigame/p002/m_icon/mask/", 30.0f},
    {"mguest_shoes", "男客人鞋子", "4", false, true, false, "game/03_minigame/p002/m_icon/shoes.png", "game/03_minigame/p002/m_icon/shoes/", 30.0f},
    {"quenna_crown", "Quenna的皇冠", "12", false, true, false, "game/03_minigame/p001/icon/crown.png", "game/03_minigame/p001/icon/crown/", 30.0f},
    {"quenna_dress", "Quenna的裙子", "12", false, false, false, "game/03_minigame/p001/icon/dress.png", "game/03_minigame/p001/icon/dress/", 30.0f},
    {"quenna_hair", "Quenna的头发", "15", false, false, false, "game/03_minigame/p001/icon/hair.png", "game/03_minigame/p001/icon/hair/", 30.0f},
    {"quenna_shoes", "Quenna的鞋子", "9", false, true, false, "game/03_minigame/p001/icon/shoes.png", "game/03_minigame/p001/icon/shoes/", 30.0f},
    {"quenna_socks", "Quenna的袜子", "8", false, true, false, "game/03_minigame/p001/icon/socks.png", "game/03_minigame/p001/icon/socks/", 30.0f},
    {"quenna_mask", "Quenna的面具", "9", false, true, false, "game/03_minigame/p001/icon/face.png", "game/03_minigame/p001/icon/face/", 30.0f},
    {"p010_roller", "p010发圈", "4", false, false, true, "", "game/03_minigame/p010/icon/roller/", 30.0f},
    {"p010_grow", "p010发髻", "10", false, false, false, "", "game/03_minigame/p010/icon/grow/", 30.0f},
    {"p010_star", "p010星光", "5", false, false, false, "", "game/03_minigame/p010/icon/star/", 30.0f},
    {"p010_wangguan", "p010王冠", "10", false, false, false, "", "game/03_minigame/p010/icon/wangguan/", 30.0f},
    {"common_eat", "吃东西的人和动物", "19", true, true, false, "game/03_minigame/eat/icon/001.png", "game/03_minigame/eat/icon/", 30.0f},
    {"p003_bead", "p003串珠", "7", false, false, false, "game/03_minigame/p003/bead/001.png", "game/03_minigame/p003/beadicon/", 30.0f},
    {"p004_bead", "p004串珠", "7", false, false, false, "game/03_minigame/p004/001.png", "game/03_minigame/p004/", 30.0f},
    {"p004_diamond", "p004宝石", "8", false, false, false, "game/03_minigame/p004/001.png", "game/03_minigame/p004/icon/diamond/", 30.0f},
    {"p005_bg", "背景", "5", false, false, false, "game/03_minigame/p005/icon/bg.png", "game/03_minigame/p005/icon/bg/", 30.0f},
    {"p005_light", "灯", "4+1", false, false, false, "game/03_minigame/p005/icon/light.png", "game/03_minigame/p005/icon/light/", 30.0f},
    {"p005_sofa", "沙发", "4+1", false, false, false, "game/03_minigame/p005/icon/sofa.png", "game/03_minigame/p005/icon/sofa/", 30.0f},
    {"p005_floor", "楼梯", "4+1", false, false, false, "game/03_minigame/p005/icon/floor.png", "game/03_minigame/p005/icon/floor/", 30.0f},
    {"p005_carpet", "垫子", "4+1", false, true, false, "game/03_minigame/p005/icon/carpet.png", "game/03_minigame/p005/icon/carpet/", 30.0f},
    {"p005_npc", "角色", "30", true, true, false, "game/03_minigame/p005/icon/npc.png", "game/03_minigame/p005/icon/npc/", 30.0f},
    {"p005_frame", "相框", "9", false, false, false, "game/03_minigame/p005/icon/frame.png", "game/03_minigame/p005/icon/frame/", 30.0f},
    {"p005_toys", "洋娃娃", "8+1", false, true, false, "game/03_minigame/p005/icon/toys.png", "game/03_minigame/p005/icon/toys/", 30.0f},
    {"p008_clean", "清理", "8", false, false, false, "", "game/03_minigame/p008/icon/clean/", 30.0f},
    {"p005_particle", "粒子特效", "4", true, true, false, "game/03_minigame/p005/icon/particle.png", "game/03_minigame/p005/icon/particle/", 30.0f},
    {"p005_paster", "饰品", "22+1", false, false, false, "game/03_minigame/p005/icon/paster.png", "game/03_minigame/p005/icon/paster/", 0.0f},
    {"quenna_crown", "Quenna皇冠", "10", false, false, false, "game/03_minigame/p001/icon/crown.png", "game/03_minigame/p001/icon/crown/", 30.0f},
    {"quenna_hair", "Quenna头发", "14", false, false, false, "game/03_minigame/p001/icon/hair.png", "game/03_minigame/p001/icon/hair/", 30.0f},
    {"quenna_dress", "Quenna裙子", "11", false, false, false, "game/03_minigame/p001/icon/dress.png", "game/03_minigame/p001/icon/dress/", 30.0f},
    {"quenna_shoes", "Quenna鞋子", "11", false, false, false, "game/03_minigame/p001/icon/shoes.png", "game/03_minigame/p001/icon/shoes/", 30.0f},
    {"quenna_socks", "Quenna袜子", "7", false, false, false, "game/03_minigame/p001/icon/socks.png", "game/03_minigame/p001/icon/socks/", 30.0f},
    {"prince_crown", "王子帽子", "4", false, false, false, "game/03_minigame/p002/m_icon/crown.png", "game/03_minigame/p002/m_clothes/crown.png", 30.0f},
    {"prince_dress", "王子衣服", "4", false, false, false, "game/03_minigame/p002/m_icon/dress.png", "game/03_minigame/p002/m_clothes/dress.png", 30.0f},
    {"prince_shoes", "王子鞋子", "4", false, false, false, "game/03_minigame/p002/m_icon/shoes.png", "game/03_minigame/p002/m_clothes/shoes.png", 30.0f},
    {"prince_socks", "王子袜子", "4", false, false, false, "game/03_minigame/p002/m_icon/socks.png", "game/03_minigame/p002/m_clothes/socks.png", 30.0f},
    {"p011_deco", "pancake装饰", "16+1", false, false, false, "", "game/03_minigame/p011/icon/littledeco/", 30.0f},
    {"p012_plate", "饺子盘子", "7", false, false, false, "", "game/03_minigame/p012/icon/dish/", 30.0f},
    {"p012_deco", "饺子装饰", "12+1", false, false, false, "", "game/03_minigame/p012/icon/littledeco/", 30.0f},
};

}  // namespace

void ScrollCategoryConfig::InitData() {
    using Table = ConfigDataTemplate<ScrollCategoryConfig>;
    if (!Table::beginBuild(ConfigLanguageSetting::instance()->getCurLanguageName())) return;

    // Array order decides between rows with the same key, since the first one inserted stays. For
    // "quenna_crown" that is the row with count "12" and deselect on, not the later one with "10"
    // and deselect off; moving the later rows up would change the bar.
    for (const Row& r : kRows) {
        auto* row = new ScrollCategoryConfig();
        row->Key = r.key;
        row->Note = r.note;
        row->Count = r.count;
        row->MultiSelect = r.multiSelect;
        row->Deselect = r.deselect;
        row->TakeOut = r.takeOut;
        row->Icon = r.icon;
        row->IconFolder = r.iconFolder;
        row->Space = r.space;
        // For a repeated key the table discards the row, so row should not be used after this
        // call.
        Table::insert(row, row->Key);
    }
}
