/*
 * Translates between scene numbers and scene names with one table, searched by key one way and by
 * value the other, with a numeric form for numbers that have no name.
 */
#include "app/GameNumber.h"

#include <cctype>
#include <cstdlib>
#include <map>

#include "framework/bridge/KivUtils.h"

namespace {

// Filled on first use; 14 and 27 have no entry.
const std::map<GameNumber, std::string>& gameNames() {
    // Names must stay unique: the reverse search returns the first match, in rising order of
    // number.
    static const std::map<GameNumber, std::string> names = {
        {GAME_P001, "P001QuennaDress"},  {GAME_P002, "P002GuestDress"},   {GAME_P002_SELECT, "P002Select"},
        {GAME_P003, "P003Bracelet"},     {GAME_P004, "P004Ring"},         {GAME_P004_002, "P004Ring002"},
        {GAME_P004_003, "P004Ring003"},  {GAME_P005, "P005Camera"},       {GAME_P006, "P006Fizzamo"},
        {GAME_P007, "P007Monster"},      {GAME_P008, "P008Spa"},          {GAME_P009, "P009Dessert"},
        {GAME_P010, "P010HairSalon"},    {GAME_P011, "P011Pancake"},      {GAME_P012, "P012Dumpling"},
        {GAME_P013, "P013Welcome"},      {GAME_P011_002, "P011Pancake2"}, {GAME_P011_003, "P011Pancake3"},
        {GAME_P011_004, "P011Pancake4"}, {GAME_P012_002, "P012Dumpling2"}, {GAME_P012_003, "P012Dumpling3"},
        {GAME_P012_004, "P012Dumpling4"}, {GAME_P012_005, "P012Dumpling5"}, {GAME_P012_006, "P012Dumpling6"},
        {GAME_COMMON_EAT, "CommonEat"},
    };
    return names;
}

}  // namespace

std::string gameNumberName(GameNumber number) {
    const auto& names = gameNames();
    auto it = names.find(number);
    if (it != names.end()) return it->second;
    return KivUtils::stringAddInt("P", number, 3);
}

GameNumber gameNumberOfName(const std::string& name) {
    // The whole name is tried before the digits because chained scenes share their room's prefix:
    // "P011Pancake2" gives 18 here, while its digits alone would give 11.
    for (const auto& entry : gameNames()) {
        if (entry.second == name) return entry.first;
    }
    // Digits only: atoi alone would also take a sign or leading blanks.
    if (name.size() < 2 || !std::isdigit(static_cast<unsigned char>(name[1]))) return GAME_NONE;
    return static_cast<GameNumber>(std::atoi(name.c_str() + 1));
}
