/*
 * Fills the text table from one of two compiled-in row sets, the Chinese one when the table's
 * language name is "Chinese" and the other for any other name.
 */
#include "config/TextConfig.h"

#include "config/ConfigLanguageSetting.h"

namespace {

struct Row {
    const char* key;
    const char* text;
};

// "contest_email" is recipient|subject|body| (readers append the attachment path).
const Row kChineseRows[] = {
    {"contest_alter",
     "Quenna公主每周之星！|快来参加Quenna公主的每周之星评选赛吧！向我们展示你最美的Quenna照片！是不是迫不及待了呢！"},
    {"contest_email", "contest@pemberlo.example|Quenna公主每周之星|我要参与Quenna公主每周之星评选赛！!|"},
};

const Row kOtherRows[] = {
    {"contest_alter",
     "Hey~ come and take a photo for the royal friends.  Then share it with people all over the world."},
    {"contest_email",
     "contest@pemberlo.example|Submit for Princess Quenna Show|Tell us your story about Princess Quenna.|"},
};

}  // namespace

void TextConfig::InitData() {
    using Table = ConfigDataTemplate<TextConfig>;
    if (!Table::beginBuild(ConfigLanguageSetting::instance()->getCurLanguageName())) return;

    const bool chinese = Table::lastLoadLanguage == "Chinese";
    // Both arrays must have the same number of rows: with different sizes the conditional yields a
    // plain pointer, which a range-based for cannot iterate, and the code does not compile.
    for (const Row& r : chinese ? kChineseRows : kOtherRows) {
        auto* row = new TextConfig();
        row->Key = r.key;
        row->Text = r.text;
        Table::insert(row, row->Key);
    }
}
