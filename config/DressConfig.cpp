/*
 * Turns a compiled-in array into the table of dress categories: when the shared table asks for a
 * build for the current language name, a new DressConfig is filled from each array entry and
 * handed over under its key. The texts are the same for every language, so a rebuild after a
 * language change yields equal rows.
 */
#include "config/DressConfig.h"

#include "config/ConfigLanguageSetting.h"

namespace {

struct Row {
    const char* key;
    // Set for hair alone, whose slot list is empty: "quenna" is longer than 2, so item 3 stands
    // for the skin "quenna03" instead of a change of slots.
    const char* skinPrefix;
    const char* slots;
    const char* dropPoint;
};

// The last row is blank.
const Row kRows[] = {
    {"quenna_hair", "quenna", "", "{0, 635}"},
    {"quenna_crown", "", "crown#crownh", "{0, 630}"},
    {"quenna_dress", "",
     "arml#armlx#armlz#armr#armrx#armrxx#armrz#body#bodydi#bodyh#bozi#skirt#skirth#skirthdi#wingl#wingr#zhuangshi1#"
     "zhuangshi2#zhuangshi3#zhuangshidi#zhuangshil#zhuangshir#zhuangshixl#zhuangshixr#zhuangshiz",
     "{0, 304}"},
    {"quenna_shoes", "", "shoesl#shoeslh#shoesr#shoesrh", "{0, 20}"},
    {"quenna_mask", "", "mask#maskh", "{0, 590}"},
    {"quenna_socks", "", "socksl#sockslh#socksr", "{0, 130}"},
    {"fguest_dress", "", "arml#armr#behind#body#decoh#decoq#dress#dressd#dressh#neck#wingl#wingr#wristl#wristr",
     "{0, 304}"},
    {"fguest_crown", "", "tire#tireh", "{0, 630}"},
    {"fguest_mask", "", "mask", "{0, 590}"},
    {"fguest_socks", "", "socksl#socksr", "{0, 130}"},
    {"fguest_shoes", "", "shoesl#shoeslh#shoeslhg#shoesr#shoesrh#shoesrhg", "{0, 20}"},
    {"mguest_dress", "",
     "armls#armlx#armrs#armrx#body#chibangl#chibangr#decoh#decoh1#decoh2#decoq#hip#legls#leglx#legrs#legrx#ling#lingh#"
     "pfh#pfl#pflingh#pfr#wth#wtl#wtlq#wtr",
     "{0, 304}"},
    {"mguest_crown", "", "crown", "{0, 630}"},
    {"mguest_mask", "", "mask", "{0, 590}"},
    {"mguest_shoes", "", "shoesl#shoeslh#shoesr#shoesrh", "{0, 20}"},
    {"", "", "", ""},
};

}  // namespace

void DressConfig::InitData() {
    using Table = ConfigDataTemplate<DressConfig>;
    if (!Table::beginBuild(ConfigLanguageSetting::instance()->getCurLanguageName())) return;

    // The blank last row is no end mark: it is visited like the others and inserted under the key
    // "".
    for (const Row& r : kRows) {
        auto* row = new DressConfig();
        row->Key = r.key;
        row->SkinPrefix = r.skinPrefix;
        row->Spare = "";
        row->Slots = r.slots;
        row->DropPoint = r.dropPoint;
        Table::insert(row, row->Key);
    }
}
