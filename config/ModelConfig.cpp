/*
 * Builds the table of skeleton characters from three arrays: people, whose columns vary one by
 * one, and animals and monsters, which share everything except key, skeleton, touch area and
 * animation list. InitData passes the current language name to the table first and, if a build is
 * due, sends the array entries through makeRow, which adds the columns common to all rows. The
 * finished rows are inserted under their model keys, by which ScrollItemsConfig looks up a
 * skeleton path.
 */
#include "config/ModelConfig.h"

#include "config/ConfigLanguageSetting.h"

namespace {

const char* const kHeroineAnimes = "aniHair#aniLookdown#aniLookup#aniNod#aniSalute#aniSmile#aniWow";
const char* const kPersonAnimes = "aniNod#aniSalute#aniSmile#aniClick#aniShock";
const char* const kAnimalAnimes = "aniClick#aniWalk#aniHungry#aniSad";
// A list of one: without a '#' there is a single name, so monsters idle and react to a touch with
// the same animation.
const char* const kMonsterAnimes = "aniIdle";

struct Person {
    const char* key;
    const char* portrait;
    const char* skeleton;
    // Lets several people share one skeleton: fguest_a, fguest_b and fguest_c load the same files
    // and differ in skin and portrait.
    const char* skin;
    const char* animes;  // both the idle and the touch-reaction list
    // "{-0.7, 0.7}" for quenna mirrors the bubble at 70 percent size; the other people use a
    // positive x scale and a place at negative x.
    const char* bubbleScale;
    const char* bubblePos;
    const char* touchRect;
};

const Person kPeople[] = {
    {"quenna", "game/01_common/ui/quenna.png", "game/skeleton/p001/quenna", "", kHeroineAnimes, "{-0.7, 0.7}",
     "{82, 638}", "0,0,180,730"},
    {"fguest_a", "game/01_common/ui/Liora.png", "game/skeleton/p002/fguest/fguest", "fguesta", kPersonAnimes,
     "{0.7, 0.7}", "{-143, 606}", "0,0,180,730"},
    {"fguest_b", "game/01_common/ui/Sefina.png", "game/skeleton/p002/fguest/fguest", "fguestb", kPersonAnimes,
     "{0.7, 0.7}", "{-143, 606}", "0,0,180,730"},
    {"fguest_c", "game/01_common/ui/Maelis.png", "game/skeleton/p002/fguest/fguest", "fguestc", kPersonAnimes,
     "{0.7, 0.7}", "{-143, 606}", "0,0,180,730"},
    {"mguest_a", "game/01_common/ui/Dorran.png", "game/skeleton/p002/mguest/mguest", "mguesta", kPersonAnimes,
     "{0.7, 0.7}", "{-143, 606}", "0,0,180,730"},
    {"mguest_b", "game/01_common/ui/Kestrin.png", "game/skeleton/p002/mguest/mguest", "mguestb", kPersonAnimes,
     "{0.7, 0.7}", "{-143, 606}", "0,0,180,730"},
    {"ombri", "game/01_common/ui/Ombri.png", "game/skeleton/p002/ombri/ombri", "", kPersonAnimes, "{0.7, 0.7}",
     "{-143, 606}", "0,0,180,790"},
    {"torvi", "game/02_common/ui/Torvi.png", "game/skeleton/torvi/torvi", "01", kPersonAnimes, "{0.7, 0.7}",
     "{-143, 606}", "0,0,180,790"},
};

// Animals (the first twelve) and monsters: no portrait, no skin, one bubble place.
struct Creature {
    const char* key;
    const char* skeleton;
    // For the fox, "-190,-6,330,390" runs from x -190 to 140 and from y -6 to 384.
    const char* touchRect;
};

const Creature kAnimals[] = {
    {"fox", "game/skeleton/p009/pet001/pet001", "-190,-6,330,390"},
    {"elephant", "game/skeleton/p009/pet002/pet002", "-170,-6,330,390"},
    {"deer", "game/skeleton/p009/pet003/pet003", "-150,-6,300,400"},
    {"dog", "game/skeleton/p009/pet004/pet004", "-155,-6,300,420"},
    {"bear_a", "game/skeleton/p009/pet005/pet005", "-140,-10,270,330"},
    {"pig", "game/skeleton/p009/pet006/pet006", "-150,-6,300,390"},
    {"rabbit", "game/skeleton/p009/pet007/pet007", "-170,-6,340,390"},
    {"cat", "game/skeleton/p009/pet008/pet008", "-130,-6,290,390"},
    {"bear_b", "game/skeleton/p009/pet009/pet009", "-140,-10,270,370"},
    {"bear_c", "game/skeleton/p009/pet010/pet010", "-140,-10,280,370"},
    {"lion", "game/skeleton/p009/pet011/pet011", "-145,-6,330,400"},
    {"squirrel", "game/skeleton/p009/pet012/pet012", "-130,-15,320,400"},
};

const Creature kMonsters[] = {
    {"monster001", "game/skeleton/p007/monster001/monster001", "-127,-18,240,300"},
    {"monster002", "game/skeleton/p007/monster002/monster002", "-127,-18,240,300"},
    {"monster003", "game/skeleton/p007/monster003/monster003", "-167,-19,300,350"},
    {"monster004", "game/skeleton/p007/monster004/monster004", "-140,-10,280,300"},
    {"monster005", "game/skeleton/p007/monster005/monster005", "-140,-10,280,360"},
    {"monster006", "game/skeleton/p007/monster006/monster006", "-170,-10,300,360"},
    {"monster007", "game/skeleton/p007/monster007/monster007", "-152,-10,300,340"},
    {"monster008", "game/skeleton/p007/monster008/monster008", "-124,-5,260,320"},
    {"monster009", "game/skeleton/p007/monster009/monster009", "-124,-5,260,320"},
    {"monster010", "game/skeleton/p007/monster010/monster010", "-124,-5,260,320"},
    {"monster011", "game/skeleton/p007/monster011/monster011", "-124,-5,260,320"},
    {"monster012", "game/skeleton/p007/monster012/monster012", "-124,-5,260,320"},
};

// Allocates a row and leaves it to the caller, which passes it straight to the table. The pointers
// must not be null, since each is assigned to a std::string; an absent value is passed as "".
ModelConfig* makeRow(const char* key, bool isAnimal, const char* portrait, const char* skeleton, const char* skin,
                     const char* animes, const char* bubbleScale, const char* bubblePos, const char* touchRect) {
    auto* row = new ModelConfig();
    row->Key = key;
    row->IsAnimal = isAnimal;
    row->Portrait = portrait;
    row->Skeleton = skeleton;
    row->Skin = skin;
    row->IdleAnime = "aniIdle";
    row->DefaultAnime = "aniIdle";
    row->BubbleScale = bubbleScale;
    row->BubblePos = bubblePos;
    // At 100 or more the wish stays until it is ended, so 101 means no time limit for any
    // character.
    row->BubbleShowTime = 101.0f;
    row->BubbleInterval = 8.0f;
    // One list serves both purposes, so an animation added to it for idling also becomes a touch
    // reaction.
    row->AutoAnimes = animes;
    row->ClickAnimes = animes;
    row->TouchRect = touchRect;
    return row;
}

}  // namespace

void ModelConfig::InitData() {
    using Table = ConfigDataTemplate<ModelConfig>;
    if (!Table::beginBuild(ConfigLanguageSetting::instance()->getCurLanguageName())) return;

    for (const Person& p : kPeople) {
        Table::insert(makeRow(p.key, false, p.portrait, p.skeleton, p.skin, p.animes, p.bubbleScale, p.bubblePos,
                              p.touchRect),
                      p.key);
    }
    for (const Creature& c : kAnimals)
        Table::insert(makeRow(c.key, true, "", c.skeleton, "", kAnimalAnimes, "{-1.0, 1.0}", "{90, 350}", c.touchRect),
                      c.key);
    // Monsters are also passed as animals: they have no talk animation either and stand on the pet
    // places.
    for (const Creature& c : kMonsters)
        Table::insert(makeRow(c.key, true, "", c.skeleton, "", kMonsterAnimes, "{-1.0, 1.0}", "{90, 350}", c.touchRect),
                      c.key);
}
