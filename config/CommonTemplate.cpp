/*
 * Serves the application's outside identities and sharing texts as key/value records, in a Chinese
 * and a general row set. InitData fills the shared table store when the language name has changed,
 * and valueOf looks a key up through that store, which runs InitData first.
 */
#include "config/CommonTemplate.h"

#include "config/ConfigLanguageSetting.h"

namespace {

struct Row {
    const char* key;
    const char* value;
};

// The deploying party's identities (placeholders of the right form): the
// cross-promotion id is eight digits and five lower-case letters; the ad units
// are publisher/unit ids. "Google:EMAIL_SHARE" is |subject|body| with an empty
// recipient; its "%s" is replaced by "Google:THIS_APP_STORE_URL_LONG".
const Row kChineseRows[] = {
    {"Google:THIS_APP_ID", "20170301pmblo"},
    {"Google:THIS_APP_STORE_URL", "market://details?id=com.pemberlo.quenna"},
    {"Google:THIS_APP_STORE_URL_LONG", "请打开手机上的软件商店，搜索“Quenna公主”即可免费下载。"},
    {"Google:GOOGLE_ADS_ID", "ca-app-pub-0000000000000000/0000000001"},
    {"Google:GOOGLE_ADS_ID_INTERSTITIAL", "ca-app-pub-0000000000000000/0000000002"},
    {"Google:EMAIL_FEEDBACK", "feedback@pemberlo.example|Quenna公主 安卓版 V"},
    {"Google:EMAIL_SHARE",
     "|Quenna公主!|我发现了一款很棒的游戏《Quenna公主》，和Quenna一起打扮、做手工、做美食吧！\n\n"
     "这里有十二个好玩的房间，每完成一个小游戏都能赢得星星。\n\n"
     "快来和我一起玩吧：%s|"},
};

// Holds the same seven keys as the Chinese set; the long store text, the feedback entry and the
// sharing text differ.
const Row kOtherRows[] = {
    {"Google:THIS_APP_ID", "20170301pmblo"},
    {"Google:THIS_APP_STORE_URL", "market://details?id=com.pemberlo.quenna"},
    {"Google:THIS_APP_STORE_URL_LONG", "https://play.google.com/store/apps/details?id=com.pemberlo.quenna"},
    {"Google:GOOGLE_ADS_ID", "ca-app-pub-0000000000000000/0000000001"},
    {"Google:GOOGLE_ADS_ID_INTERSTITIAL", "ca-app-pub-0000000000000000/0000000002"},
    {"Google:EMAIL_FEEDBACK", "feedback@pemberlo.example|Princess Quenna for Android V"},
    {"Google:EMAIL_SHARE",
     "|Princess Quenna!|I found a great game, Princess Quenna: dress up, make jewellery and cook with Quenna!\n\n"
     "There are twelve rooms to play, and every mini-game wins you stars.\n\n"
     "Come and play with me: %s|"},
};

}  // namespace

void CommonTemplate::InitData() {
    using Table = ConfigDataTemplate<CommonTemplate>;
    // Returns early while the table fits the current language name; otherwise the old records are
    // already freed at this point.
    if (!Table::beginBuild(ConfigLanguageSetting::instance()->getCurLanguageName())) return;

    const bool chinese = Table::lastLoadLanguage == "Chinese";
    // Both arrays need the same number of rows: with different sizes the conditional would yield a
    // pointer, which a range-for cannot walk.
    for (const Row& r : chinese ? kChineseRows : kOtherRows) {
        auto* row = new CommonTemplate();
        row->Key = r.key;
        row->Value = r.value;
        Table::insert(row, row->Key);
    }
}

std::string CommonTemplate::valueOf(const std::string& key) {
    const CommonTemplate* row = ConfigDataTemplate<CommonTemplate>::find(key);
    // Returns a copy, which stays usable after a rebuild frees the record. A missing key and an
    // empty value look alike to the caller.
    return row ? row->Value : std::string();
}
