/*
 * Builds the table of pre-game dialogues by joining two static arrays row by row: one holds who
 * speaks and which animation plays, the other the words and turn lengths. InitData asks the table
 * whether a build is due, picks the Chinese or the other line set, and has makeRow turn each pair
 * into a heap record that the table then owns. Sound keys and bubble pictures are not in the
 * arrays but derived from the key. Table lookups call InitData first, so a change of language name
 * takes effect at the next lookup and frees the earlier records.
 */
#include "config/AnimeTemplate.h"

#include <cstdio>
#include <cstdlib>

#include "config/ConfigLanguageSetting.h"

namespace {

// Speakers and animations, the same in both row sets.
struct Speakers {
    // Has to keep the form p, three room digits, underscore, variant: makeRow cuts it at fixed
    // positions and derives the voices and pictures from it.
    const char* key;
    // The model that opens the dialogue; model2 answers. The opening speaker can change between
    // variants: p004_1 starts with quenna, p004_2 with ombri.
    const char* model1;
    const char* anime1;
    const char* model2;
    const char* anime2;
};

// Row order matters: the row at position i is joined with the row at position i of the line set in
// use, not looked up by key. A dialogue added here therefore needs a row at the same position in
// both line sets.
const Speakers kSpeakers[] = {
    {"p001_1", "quenna", "aniWow", "torvi", "aniClick"},
    {"p001_2", "quenna", "aniLookup", "torvi", "aniNod"},
    {"p002_1", "ombri", "aniFunnyface005", "torvi", "aniPerm"},
    {"p002_2", "mguest_b", "aniFunnyface004", "torvi", "aniSalute"},
    {"p003_1", "quenna", "aniNod", "fguest_c", "aniFunnyface002"},
    {"p003_2", "mguest_a", "aniFunnyface004", "quenna", "aniLookup"},
    {"p004_1", "quenna", "aniFunnyface002", "torvi", "aniSmile"},
    {"p004_2", "ombri", "aniSad", "quenna", "aniHair"},
    {"p005_1", "quenna", "aniFunnyface002", "mguest_b", "aniSmile"},
    {"p005_2", "torvi", "aniNod", "quenna", "aniFunnyface005"},
    {"p006_1", "bear_b", "aniSpell", "pig", "aniPop"},
    {"p006_2", "bear_a", "aniMagic", "pig", "aniSafe"},
    {"p007_1", "ombri", "aniSmile", "quenna", "aniSmile"},
    {"p007_2", "mguest_a", "aniShock", "quenna", "aniFunnyface002"},
    {"p008_1", "torvi", "aniSad", "quenna", "aniFunnyface005"},
    {"p008_2", "torvi", "aniSad", "quenna", "aniNod"},
    {"p009_1", "quenna", "aniFunnyface005", "fguest_c", "aniSmile"},
    {"p009_2", "torvi", "aniClick", "quenna", "aniSmile"},
    {"p010_1", "torvi", "aniShock", "quenna", "aniFunnyface002"},
    {"p010_2", "quenna", "aniFunnyface002", "torvi", "aniClick"},
    {"p011_1", "quenna", "aniHair", "mguest_b", "aniNod"},
    {"p011_2", "mguest_a", "aniSalute", "quenna", "aniFunnyface002"},
    {"p012_1", "mguest_b", "aniFunnyface001", "quenna", "aniHair"},
    {"p012_2", "fguest_a", "aniSmile", "quenna", "aniWow"},
};

// The key repeats the speakers row of the same position, for reading.
struct Lines {
    // Not read when records are built; a record's Key comes from the speakers row.
    const char* key;
    const char* text1;
    // Seconds of the first turn, kept with the text because it differs between the sets: p001_1
    // has 4.0 in Chinese and 3.0 in the other set.
    float time1;
    const char* text2;
    float time2;
};

// Texts keep their trailing spaces.
const Lines kChineseLines[] = {
    {"p001_1", "哇啊，Torvi，你的装扮好酷啊", 4.0f, "这是我们精灵族特有的装扮，要试试吗？", 4.0f},
    {"p001_2", "亲爱的Torvi，我也想要打扮成精灵的样子呢。", 5.0f, "那还等什么呢！我们快去换衣服打扮吧！", 3.5f},
    {"p002_1", "精灵族的装扮好有个性呢！我也想变的这么酷。", 5.0f, "那还等什么呢！我们快去换衣服打扮吧！", 3.5f},
    {"p002_2", "诶啊，我这身打扮好似有点和你不搭啊。", 4.0f, "那就换上精灵族特有的服饰吧，你一定会喜欢你的新造型的。", 5.5f},
    {"p003_1", "这项链是我的风格", 2.3f, "看起来不错呢", 1.5f},
    {"p003_2", "第一次来精灵城堡，送点什么东西给Torvi好呢？", 4.5f, "可爱的首饰呢", 2.2f},
    {"p004_1", "听说魔法戒指可以抵御阳光，我来帮你做一个吧！这样你就不会被烈日灼伤啦！", 8.5f, "真的吗？那真是太好了。你对我真好呢，Quenna。", 5.0f},
    {"p004_2", "不知道有什么办法可以让Torvi在白天出门呢？Torvi接触到阳光就会受伤，真是可怜", 9.0f, "魔法学院的老师曾经教我做过魔法戒指，它可以抵御阳光对精灵的伤害哦！", 8.0f},
    {"p005_1", "我们一起来拍个照片吧！", 2.5f, "好呀！嘿！茄子！", 2.5f},
    {"p005_2", "你喜欢这里吗？Quenna。Umm~能帮我装扮下城堡吗？我会很感激的。", 7.5f, "好呀~当然愿意啦", 3.0f},
    {"p006_1", "哇啊！念咒施法把宠物关进泡泡里", 2.0f, "哭", 4.0f},
    {"p006_2", "天使施法念咒，把宠物解救出了泡泡", 1.5f, "笑", 1.5f},
    {"p007_1", "Torvi的小恶魔们真是又可爱又淘气", 4.0f, "哈哈，是呀。跟Torvi一样有性格。", 4.0f},
    {"p007_2", "哦啊！我的天啊。Torvi的小恶魔们在干嘛呀！", 5.0f, "呵呵呵，我也不知道呢，好像在和我们玩游戏的样子呢。", 6.0f},
    {"p008_1", "呜呜呜…… 不小心被太阳晒伤了，妆都哭花了，呜呜呜…… ", 8.0f, "运气真不好那，让我先帮你打扮打扮吧。", 4.0f},
    {"p008_2", "熬~我离开城堡想出去玩，却被烈日灼伤了。", 6.0f, "真是不小心那，让我先来帮你处理伤口吧。", 4.0f},
    {"p009_1", "又到下午茶时间啦，要一起吃个蛋糕吗？", 4.5f, "哈哈，小宠物们好像也很想吃哦。", 4.0f},
    {"p009_2", "Quenna，帮我照看一下我的小小甜品店 可以吗？我有事稍微离开一下", 8.0f, "好呀~当然愿意啦", 3.0f},
    {"p010_1", "哇哦，烫个美美的头发，真是惬意啊。", 4.5f, "确实如此呢，爱美是女孩子的天性呢", 5.0f},
    {"p010_2", "我学会了一种新发型！要试试看吗？！让我帮你做一个如何！", 4.5f, "真的吗？那真是太好了。你对我真好呢，Quenna。", 5.0f},
    {"p011_1", "呵呵呵呵，要来点薄饼吗？我想你一定会喜欢的！", 5.0f, "啊哈，你怎么知道我喜欢这个！ ", 3.5f},
    {"p011_2", "好怀念薄饼的味道啊，好想吃啊。愿意和我一起做薄饼吗 Quenna？", 7.5f, "好呀~当然愿意啦", 3.0f},
    {"p012_1", "好香啊！Quenna！闻到这个味道我都流口水了！", 6.0f, "哈哈哈，这可是我亲手做的点心呢，要尝一尝吗？", 5.5f},
    {"p012_2", "怎么样Quenna，我做的点心还不赖吧！", 4.0f, "你真是太厉害啦！", 3.0f},
};

// The two dialogues of room 6 keep their Chinese texts in this set too.
const Lines kOtherLines[] = {
    {"p001_1", "Wow, Torvi. You look so cool.", 3.0f, "Wanna try out a monster outfit?", 3.0f},
    {"p001_2", "Torvi, I wanna dress like you.", 3.0f, "Sure. Let's go get dressed!", 3.0f},
    {"p002_1", "Your outfit looks awesome. I wish I could be as cool as you.", 4.0f, "Sure. Let's go get dressed!", 3.0f},
    {"p002_2", "Ah, my outfit doesn't match with yours.", 3.0f, "Why don't you try out a monster outfit? You'll like your new look.", 6.0f},
    {"p003_1", "necklace just my style", 2.3f, "looks great", 2.0f},
    {"p003_2", "What gift should I bring Torvi for my first visit to her castle?", 5.0f, "Hmm, cute jewel", 2.0f},
    {"p004_1", "A magic ring will protect you from the sunlight. I'll make you one.", 5.0f, "That's awesome. Thank you, Quenna!", 4.0f},
    {"p004_2", "Poor Torvi! She will get hurt upon the exposure to sunlight. I hope there is something I can do for her.", 6.5f, "My professor has taught me how to make a magic ring. It can protect her from the sunlight.", 5.0f},
    {"p005_1", "Let's take a photo together.", 2.0f, "Great. Say Cheese!", 3.0f},
    {"p005_2", "Quenna, how do you like it here? It will be great if you can help me decorate the castle.", 7.0f, "Sure! With pleasure!", 2.0f},
    {"p006_1", "哇啊！念咒施法把宠物关进泡泡里", 2.0f, "哭", 4.0f},
    {"p006_2", "天使施法念咒，把宠物解救出了泡泡", 1.5f, "笑", 1.5f},
    {"p007_1", "These little monsters are a bit naughty, but adorable.", 4.0f, "(laughing) Just like Torvi.", 3.5f},
    {"p007_2", "Oh, my! Look at these little monsters. What are they doing?", 5.0f, "(laughing) I don't know. Maybe, they just want to play with us.", 3.5f},
    {"p008_1", "(weeping) I got burned in the sun. I'm a total mess now. (sniffing)", 7.0f, "Don't worry. I'll help you clean yourself up.", 3.5f},
    {"p008_2", "Oh, I left my castle and got burned in the sun. It hurts.", 7.0f, "I'm so sorry. Here, let me take care of you.", 4.0f},
    {"p009_1", "Afternoon tea time! Wanna have some cakes?", 3.5f, "Haha, the little cuties also want to have some!", 4.5f},
    {"p009_2", "Quenna, could you take care of my dessert shop for a while? I'll be back soon.", 5.5f, "Sure! With pleasure!", 2.0f},
    {"p010_1", "Wow… It's nice to get my hair done so beautifully.", 5.0f, "Yeah, every girl deserves to look fabulous.", 4.0f},
    {"p010_2", "Wanna give your hair a new look? I learned a new hairstyle, let me do your hair!", 6.0f, "That's awesome. Thank you, Quenna!", 3.5f},
    {"p011_1", "(laughing) Wanna have some pancakes? You are really going to like them.", 4.5f, "Aww, I do love pancakes!", 3.0f},
    {"p011_2", "I'm craving pancakes! Quenna, why don't we make some?", 4.5f, "Sure! With pleasure!", 2.0f},
    {"p012_1", "Quenna, the food smells so good. My mouth just waters!", 4.5f, "(laughing) I made some pumpkin ravioli. Do you wanna have some?", 4.0f},
    {"p012_2", "Quenna, how does the ravioli taste? Not bad, huh!", 5.0f, "So amazing!", 2.0f},

};

// Stops compilation when the counts differ, since InitData walks kSpeakers and indexes the lines
// without a bounds check. Only the counts are compared; keeping the same order is up to whoever
// edits the rows.
static_assert(sizeof(kSpeakers) / sizeof(kSpeakers[0]) == sizeof(kChineseLines) / sizeof(kChineseLines[0]), "24 dialogues");
static_assert(sizeof(kSpeakers) / sizeof(kSpeakers[0]) == sizeof(kOtherLines) / sizeof(kOtherLines[0]), "24 dialogues");

// Pads to at least three digits: 3 gives "003" and 12 gives "012". A larger number is not cut, and
// the 16-byte buffer holds any 32-bit int with its terminator.
std::string threeDigits(int n) {
    char text[16];
    std::snprintf(text, sizeof(text), "%03d", n);
    return text;
}

// Room n, variant v: voices "Pnnn:(2v-1)" and "Pnnn:(2v)", bubbles of the same numbers.
AnimeTemplate* makeRow(const Speakers& speakers, const Lines& lines) {
    const std::string key = speakers.key;  // "p010_2"
    // Characters 1 to 3, kept as text so that leading zeros survive into the sound keys and paths:
    // "010" for p010_2.
    const std::string room = key.substr(1, 3);
    // Reads the number after the underscore, at offset 5: 2 for p010_2.
    const int variant = std::atoi(key.c_str() + 5);
    // Each variant uses two numbers, counted on through the room: variant 1 takes 001 and 002,
    // variant 2 takes 003 and 004.
    const std::string first = threeDigits(2 * variant - 1);
    const std::string second = threeDigits(2 * variant);
    // Picture names use a small p where sound keys use a capital P. For p010_2 the first turn gets
    // P010:003 and game/01_common/animeicon/p010_003.png.
    const std::string iconFolder = "game/01_common/animeicon/p" + room + "_";

    // Belongs to the caller until it is handed to Table::insert. The texts are copied into the
    // record's own strings.
    auto* row = new AnimeTemplate();
    row->Key = key;
    row->Model1 = speakers.model1;
    row->Sound1 = "P" + room + ":" + first;
    row->Anime1 = speakers.anime1;
    row->Text1 = lines.text1;
    row->Time1 = lines.time1;
    row->Icon1 = iconFolder + first + ".png";
    row->Model2 = speakers.model2;
    row->Sound2 = "P" + room + ":" + second;
    row->Anime2 = speakers.anime2;
    row->Text2 = lines.text2;
    row->Time2 = lines.time2;
    row->Icon2 = iconFolder + second + ".png";
    return row;
}

}  // namespace

void AnimeTemplate::InitData() {
    using Table = ConfigDataTemplate<AnimeTemplate>;
    // False means the table already matches the current language name, which keeps repeated calls
    // cheap. True means beginBuild has just freed the old records and marked the table as built,
    // so the rows have to be inserted before returning.
    if (!Table::beginBuild(ConfigLanguageSetting::instance()->getCurLanguageName())) return;

    // beginBuild has stored the new name in lastLoadLanguage, so this test must come after it.
    // Names other than "Chinese", such as "French" or "Default", select the other set.
    const bool chinese = Table::lastLoadLanguage == "Chinese";
    const Lines* lines = chinese ? kChineseLines : kOtherLines;
    // Advances in step with the loop over kSpeakers, which pairs the rows by position.
    int index = 0;
    for (const Speakers& speakers : kSpeakers) {
        AnimeTemplate* row = makeRow(speakers, lines[index++]);
        // The table takes ownership here. Were a key repeated, insert would keep the earlier
        // record and delete this one, so row must not be used afterwards.
        Table::insert(row, row->Key);
    }
    // The other set ends with a blank row.
    if (!chinese) Table::insert(new AnimeTemplate(), "");
}
