/*
 * Holds the sound table as a compact list of rows and expands it into SoundTemplate records on
 * demand. InitData calls beginBuild first and then walks kRows; insertRows unfolds a range into
 * single keys, and insertRow fills one record and hands it to the ConfigDataTemplate table. Lis
 * calls InitData itself before it searches, so a group query needs no setup by its caller. File
 * and exclusion lists stay joined in the record and are split afresh on each call of fileList or
 * exclusionList.
 */
#include "config/tables/SoundTemplate.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/ConfigLanguageSetting.h"

namespace {

// Tags that are copied into SoundTemplate::type. Nothing here branches on them, so a BGM row loops
// only because looping() is written after it, not because of its type.
const char* const SFX = "SFX";
const char* const VO = "VO";
const char* const BGM = "BGM";

// One written row, or a range of rows ("G:aaa" to "G:bbb": every three-digit
// name between, all with the same columns). No files means the file named
// after the key: "sound/G_name.mp3", or "sound/name.mp3" for a word name.
struct Row {
    const char* key;
    // Null for a single row, which is how insertRows tells the two forms apart. For a range only
    // the number after the colon is read; the group is taken from key.
    const char* last;
    const char* type;
    // Null asks insertRow to derive the path from the key. Several paths are joined by ':', so a
    // path cannot contain a colon itself.
    const char* files;
    const char* pickMode;
    float duration;
    float delay;
    bool loop;
    // Must never be null, because insertRow assigns it straight to a std::string; "" means that
    // nothing blocks the row.
    const char* exclusions;

    // The modifiers from here to excluding() return a changed copy and leave the row they are
    // called on as it was, so they can be chained in any sequence:
    // row(...).timed(0.7f).excluding(...) keeps both settings. The text must stay exactly "Order",
    // since another spelling falls back to a random pick.
    constexpr Row order() const { return with(&Row::pickMode, "Order"); }
    constexpr Row looping() const {
        Row r = *this;
        r.loop = true;
        return r;
    }
    // Postpones the start and leaves duration alone: delayed(0.3f) begins the sound 0.3 seconds
    // after the request.
    constexpr Row delayed(float seconds) const {
        Row r = *this;
        r.delay = seconds;
        return r;
    }
    // Limits how long a play lasts, counted from its start and not from the request, so a delay
    // does not eat into it.
    constexpr Row timed(float seconds) const {
        Row r = *this;
        r.duration = seconds;
        return r;
    }
    // Replaces the list instead of adding to it, so several keys must come in one string, joined
    // by commas. A row that names its own key cannot overlap itself: while P002:005 still sounds,
    // a new request for it is refused.
    constexpr Row excluding(const char* keys) const { return with(&Row::exclusions, keys); }

private:
    // Takes a pointer to member so that one helper can set either text column. Only the pointer is
    // stored, so the text must outlive the row; the string literals used in kRows do.
    constexpr Row with(const char* Row::*field, const char* value) const {
        Row r = *this;
        r.*field = value;
        return r;
    }
};

// Gives the defaults that the modifiers then override: no end of range, a random pick without
// repetition, no time limit, no delay, no loop and no exclusions. This and the other builders are
// constexpr, so kRows is initialized as a constant and is ready even if InitData runs during the
// start-up of another static object.
constexpr Row row(const char* key, const char* type, const char* files = nullptr) {
    return Row{key, nullptr, type, files, "NoRepetitionRandom", 0.0f, 0.0f, false, ""};
}
// Offers no files parameter because insertRow would give the same list to each key of the range;
// with null each key gets a path of its own. Modifiers do work on a range and would apply to all
// its keys alike.
constexpr Row range(const char* first, const char* last, const char* type) {
    return Row{first, last, type, nullptr, "NoRepetitionRandom", 0.0f, 0.0f, false, ""};
}

// The rows in insertion order. Keys are used exactly as written: "Common:99",
// "P008:01" and "P009:0005" are keys of their own.
const Row kRows[] = {
    // Common, 104 rows
    row("Common:button", SFX),
    row("Common:button1", SFX),
    row("Common:camera", SFX),
    row("Common:close", SFX),
    row("Common:popup", SFX).excluding("Common:popup"),
    row("Common:094", SFX).looping(),
    row("Common:095", SFX),
    row("Common:096", SFX, "sound/Common_096_1.mp3:sound/Common_096_2.mp3"),
    row("Common:097", SFX),
    row("Common:103", SFX, "sound/Common_098.mp3"),
    range("Common:001", "Common:011", SFX),
    row("Common:012", SFX).excluding("Common:012"),
    range("Common:013", "Common:026", SFX),
    row("Common:027", VO, "sound/Animal_001.mp3").excluding("Common:027"),
    row("Common:028", VO, "sound/Animal_002.mp3"),
    row("Common:029", SFX),
    row("Common:030", VO, "sound/Quenna_039.mp3"),
    row("Common:031", VO, "sound/Quenna_012.mp3").looping(),
    row("Common:032", SFX).delayed(0.3f),
    row("Common:033", VO, "sound/Quenna_036.mp3"),
    row("Common:034", SFX),
    row("Common:035", SFX, "sound/Common_006.mp3"),
    row("Common:036", SFX, "sound/Common_036_1.mp3:sound/Common_036_2.mp3"),
    row("Common:037", SFX),
    row("Common:038", SFX),
    row("Common:039", VO, "sound/Quenna_011.mp3"),
    row("Common:041", SFX),
    row("Common:043", VO, "sound/Animal_001.mp3"),
    row("Common:044", VO, "sound/Quenna_050.mp3"),
    row("Common:045", SFX),
    row("Common:046", VO, "sound/Torvi_001.mp3"),
    row("Common:047", VO, "sound/Quenna_057.mp3"),
    row("Common:048", VO, "sound/Ombriprincess_010.mp3"),
    row("Common:049", VO, "sound/Otherprincess_018.mp3"),
    row("Common:050", VO, "sound/Prince_014.mp3"),
    row("Common:051", VO, "sound/animal_001.mp3"),
    row("Common:052", VO, "sound/Quenna_003.mp3:sound/Quenna_056.mp3").order(),
    row("Common:053", VO, "sound/Otherprincess_014.mp3:sound/Otherprincess_001.mp3").order(),
    row("Common:054", VO, "sound/Prince_013.mp3:sound/Prince_010.mp3").order(),
    row("Common:055", VO, "sound/Ombriprincess_011.mp3"),
    row("Common:056", VO, "sound/Torvi_002.mp3"),
    range("Common:057", "Common:061", SFX),
    row("Common:062", SFX).looping(),
    row("Common:063", SFX),
    row("Common:065", VO, "sound/Animal_001.mp3"),
    row("Common:066", VO, "sound/Quenna_055.mp3"),
    row("Common:067", VO, "sound/Quenna_052.mp3:sound/Quenna_053.mp3"),
    row("Common:068", VO, "sound/Torvi_006.mp3"),
    row("Common:069", VO, "sound/Torvi_002.mp3:sound/Torvi_004.mp3:sound/Torvi_005.mp3").order(),
    row("Common:070", VO, "sound/Otherprincess_001.mp3:sound/Otherprincess_003.mp3").order(),
    row("Common:071", VO, "sound/Otherprincess_015.mp3"),
    row("Common:072", VO, "sound/Prince_013.mp3"),
    row("Common:073", VO, "sound/Prince_008.mp3:sound/Prince_011.mp3").order(),
    row("Common:074", VO, "sound/Ombriprincess_011.mp3"),
    row("Common:075", VO, "sound/Ombriprincess_009.mp3:sound/Ombriprincess_015.mp3").order(),
    row("Common:076", VO, "sound/Quenna_001.mp3:sound/Quenna_003.mp3:sound/Quenna_004.mp3").order(),
    row("Common:077", VO, "sound/Otherprincess_001.mp3:sound/Otherprincess_003.mp3:sound/Otherprincess_014.mp3:sound/Otherprincess_015.mp3:sound/Otherprincess_016.mp3").order(),
    row("Common:078", VO, "sound/Ombriprincess_009.mp3:sound/Ombriprincess_011.mp3:sound/Ombriprincess_015.mp3").order(),
    row("Common:079", VO, "sound/Prince_007.mp3:sound/Prince_008.mp3:sound/Prince_009.mp3:sound/Prince_010.mp3:sound/Prince_011.mp3:sound/Prince_012.mp3:sound/Prince_013.mp3").order(),
    row("Common:080", VO, "sound/Torvi_002.mp3:sound/Torvi_003.mp3:sound/Torvi_004.mp3:sound/Torvi_005.mp3:sound/Torvi_013.mp3").order(),
    row("Common:081", SFX),
    row("Common:082", SFX),
    row("Common:084", SFX, "sound/Common_006.mp3"),
    row("Common:085", VO, "sound/Quenna_027.mp3"),
    row("Common:086", VO, "sound/Quenna_004.mp3"),
    row("Common:087", VO, "sound/Quenna_052.mp3:sound/Quenna_053.mp3"),
    row("Common:088", VO, "sound/Quenna_001.mp3:sound/Quenna_003.mp3:sound/Quenna_004.mp3").order(),
    row("Common:089", VO, "sound/Torvi_013.mp3:sound/Torvi_005.mp3").order(),
    row("Common:090", VO, "sound/Quenna_053.mp3"),
    row("Common:091", VO, "sound/Quenna_017.mp3"),
    row("Common:092", SFX, "sound/Common_006.mp3"),
    row("Common:093", SFX, "sound/Common_006.mp3"),
    row("Common:99", SFX, "sound/Common_099.mp3"),
    range("Common:100", "Common:102", SFX),
    row("Common:098", VO, "sound/Quenna_013.mp3"),
    // Title, 3 rows
    row("Title:001", VO, "sound/Narrator_001.mp3"),
    row("Title:002", VO, "sound/Narrator_002.mp3"),
    row("Title:003", VO, "sound/Narrator_003.mp3"),
    // BGM, 5 rows
    row("BGM:001", BGM).looping(),
    row("BGM:002", BGM).looping(),
    row("BGM:003", BGM).looping(),
    row("BGM:004", BGM).looping(),
    row("BGM:005", BGM).looping(),
    // P001, 4 rows
    row("P001:001", VO, "sound/Quenna_002.mp3"),
    row("P001:002", VO, "sound/Torvi_014.mp3"),
    row("P001:003", VO, "sound/Quenna_005.mp3"),
    row("P001:004", VO, "sound/Torvi_015.mp3"),
    // P002, 10 rows
    row("P002:001", VO, "sound/Ombriprincess_001.mp3"),
    row("P002:002", VO, "sound/Torvi_015.mp3"),
    row("P002:003", VO, "sound/Prince_001.mp3"),
    row("P002:004", VO, "sound/Torvi_016.mp3"),
    row("P002:005", SFX).excluding("P002:005"),
    row("P002:006", SFX),
    row("P002:007", VO, "sound/Otherprincess_014.mp3"),
    row("P002:008", VO, "sound/Prince_013.mp3"),
    row("P002:009", VO, "sound/Ombriprincess_011.mp3"),
    row("P002:010", VO, "sound/Torvi_002.mp3"),
    // P003, 10 rows
    row("P003:001", VO, "sound/Quenna_006.mp3"),
    row("P003:002", VO, "sound/Otherprincess_004.mp3"),
    row("P003:003", VO, "sound/Prince_002.mp3"),
    row("P003:004", VO, "sound/Quenna_008.mp3"),
    row("P003:005", VO, "sound/Quenna_019.mp3"),
    row("P003:006", SFX),
    row("P003:007", SFX, "sound/Common_006.mp3"),
    row("P003:010", SFX, "sound/Common_006.mp3"),
    row("P003:011", VO, "sound/Quenna_012.mp3"),
    row("P003:012", SFX).delayed(0.3f),
    // P004, 12 rows
    row("P004:001", VO, "sound/Quenna_009.mp3"),
    row("P004:002", VO, "sound/Torvi_017.mp3"),
    row("P004:003", VO, "sound/Ombriprincess_002.mp3"),
    row("P004:004", VO, "sound/Quenna_010.mp3"),
    row("P004:005", VO, "sound/Quenna_019.mp3"),
    row("P004:006", SFX, "sound/P003_006.mp3"),
    row("P004:007", SFX, "sound/P002_011.mp3"),
    range("P004:008", "P004:010", SFX),
    row("P004:011", VO, "sound/Quenna_012.mp3"),
    row("P004:012", VO, "sound/Quenna_010.mp3"),
    // P005, 7 rows
    row("P005:001", VO, "sound/Quenna_013.mp3"),
    row("P005:002", VO, "sound/Prince_004.mp3"),
    row("P005:003", VO, "sound/Torvi_019.mp3"),
    row("P005:004", VO, "sound/Quenna_007.mp3"),
    row("P005:005", VO, "sound/Quenna_019.mp3:sound/Quenna_016.mp3").order(),
    row("P005:006", SFX, "sound/Common_037.mp3").excluding("P005:006"),
    row("P005:007", SFX).excluding("P005:007"),
    // P006, 16 rows
    row("P006:001", VO, "sound/devil_001.mp3"),
    row("P006:002", VO, "sound/Animal_007.mp3").delayed(0.8f),
    row("P006:003", VO, "sound/angel_001.mp3"),
    row("P006:004", VO, "sound/Animal_001.mp3"),
    row("P006:005", VO, "sound/Animal_0001.mp3"),
    row("P006:006", VO, "sound/Animal_004.mp3"),
    range("P006:007", "P006:009", SFX),
    row("P006:010", SFX).excluding("P006:010"),
    range("P006:011", "P006:013", SFX),
    row("P006:014", VO, "sound/Quenna_014.mp3"),
    row("P006:015", VO, "sound/Quenna_018.mp3"),
    row("P006:017", SFX).excluding("P006:017"),
    // P007, 18 rows
    row("P007:001", VO, "sound/Ombriprincess_003.mp3"),
    row("P007:002", VO, "sound/Quenna_023.mp3"),
    row("P007:003", VO, "sound/Prince_006.mp3"),
    row("P007:004", VO, "sound/Quenna_024.mp3"),
    row("P007:005", SFX).excluding("P007:005"),
    row("P007:006", SFX),
    row("P007:007", SFX).excluding("P007:007"),
    row("P007:009", SFX),
    row("P007:010", SFX).looping(),
    row("P007:011", SFX),
    row("P007:012", SFX).excluding("P007:012"),
    row("P007:013", SFX),
    range("P007:017", "P007:019", SFX),
    row("P007:014", VO, "sound/Quenna_025.mp3"),
    row("P007:015", VO, "sound/Quenna_026.mp3"),
    row("P007:016", VO, "sound/Quenna_054.mp3"),
    // P008, 26 rows
    row("P008:001", VO, "sound/Torvi_021.mp3"),
    row("P008:002", VO, "sound/Quenna_028.mp3"),
    row("P008:003", VO, "sound/Torvi_010.mp3"),
    row("P008:004", VO, "sound/Quenna_029.mp3"),
    row("P008:005", SFX),
    row("P008:006", SFX, "sound/P008_006_1.mp3:sound/P008_006_2.mp3").timed(0.7f).excluding("P008:006"),
    row("P008:007", SFX, "sound/P008_007_1.mp3:sound/P008_007_2.mp3").timed(0.7f).excluding("P008:007"),
    row("P008:008", SFX, "sound/P008_007_1.mp3:sound/P008_007_2.mp3").timed(0.7f).excluding("P008:008"),
    row("P008:009", SFX).excluding("P008:009"),
    row("P008:010", SFX),
    row("P008:01", SFX),
    row("P008:02", SFX),
    row("P008:03", SFX),
    row("P008:04", SFX),
    row("P008:05", SFX),
    row("P008:06", SFX),
    row("P008:013", SFX),
    row("P008:014", SFX).looping(),
    row("P008:015", SFX),
    row("P008:016", VO, "sound/Torvi_010.mp3:sound/Torvi_021.mp3").order(),
    row("P008:017", VO, "sound/Torvi_002.mp3"),
    row("P008:018", VO, "sound/Torvi_007.mp3:sound/Torvi_009.mp3:sound/Torvi_008.mp3:sound/Torvi_010.mp3:sound/Torvi_021.mp3").order(),
    row("P008:019", VO, "sound/Torvi_008.mp3"),
    row("P008:020", VO, "sound/Torvi_013.mp3"),
    row("P008:021", VO, "sound/Torvi_020.mp3"),
    row("P008:022", SFX),
    // P009, 19 rows
    row("P009:001", VO, "sound/Quenna_032.mp3"),
    row("P009:002", VO, "sound/Otherprincess_009.mp3"),
    row("P009:003", VO, "sound/Torvi_022.mp3"),
    row("P009:004", VO, "sound/Quenna_007.mp3"),
    row("P009:005", SFX),
    row("P009:0005", SFX, "sound/Common_014.mp3"),
    row("P009:00005", SFX, "sound/Common_037.mp3"),
    row("P009:006", SFX),
    row("P009:007", VO, "sound/Quenna_034.mp3"),
    row("P009:008", VO, "sound/Quenna_032.mp3:sound/Quenna_034.mp3"),
    row("P009:009", VO, "sound/Quenna_033.mp3"),
    row("P009:010", SFX),
    row("P009:011", VO, "sound/Animal_004.mp3"),
    row("P009:012", VO, "sound/Animal_002.mp3"),
    row("P009:013", VO, "sound/Quenna_052.mp3:sound/Quenna_053.mp3:sound/Quenna_054.mp3"),
    range("P009:014", "P009:017", SFX),
    // P010, 23 rows
    row("P010:001", VO, "sound/Torvi_011.mp3"),
    row("P010:002", VO, "sound/Quenna_037.mp3"),
    row("P010:003", VO, "sound/Quenna_038.mp3"),
    row("P010:004", VO, "sound/Torvi_017.mp3"),
    row("P010:005", SFX, "sound/P008_006_1.mp3:sound/P008_006_2.mp3").timed(0.7f).excluding("P010:005"),
    row("P010:006", VO, "sound/Torvi_002.mp3"),
    row("P010:007", VO, "sound/Torvi_003.mp3"),
    row("P010:008", VO, "sound/Torvi_004.mp3"),
    row("P010:009", VO, "sound/Torvi_005.mp3"),
    row("P010:010", VO, "sound/Torvi_011.mp3"),
    row("P010:011", VO, "sound/Torvi_012.mp3"),
    row("P010:012", VO, "sound/Torvi_013.mp3"),
    row("P010:013", SFX, "sound/Common_014.mp3").excluding("P010:012"),
    row("P010:014", SFX).looping(),
    row("P010:015", SFX).excluding("P010:015"),
    row("P010:016", SFX).excluding("P010:016"),
    row("P010:017", SFX, "sound/Common_057.mp3"),
    row("P010:018", SFX, "sound/P007_010.mp3").looping(),
    row("P010:019", SFX),
    row("P010:020", SFX),
    row("P010:021", SFX, "sound/P008_014.mp3").looping(),
    row("P010:022", SFX, "sound/Common_013.mp3").excluding("P010:022"),
    row("P010:023", SFX),
    // P011, 22 rows
    row("P011:001", VO, "sound/Quenna_042.mp3"),
    row("P011:002", VO, "sound/Prince_009.mp3"),
    row("P011:003", VO, "sound/Prince_005.mp3"),
    row("P011:004", VO, "sound/Quenna_007.mp3"),
    row("P011:005", SFX, "sound/P008_006_1.mp3:sound/P008_006_2.mp3").timed(0.7f).excluding("P011:005"),
    row("P011:007", SFX, "sound/P010_020.mp3"),
    range("P011:008", "P011:012", SFX),
    row("P011:013", SFX, "sound/P011_011.mp3"),
    row("P011:020", SFX),
    row("P011:021", SFX).looping(),
    row("P011:022", SFX),
    row("P011:023", SFX),
    row("P011:024", SFX).looping(),
    row("P011:025", SFX),
    row("P011:015", VO, "sound/Quenna_040.mp3"),
    row("P011:016", VO, "sound/Quenna_042.mp3"),
    row("P011:017", VO, "sound/Quenna_019.mp3:sound/Quenna_016.mp3").order(),
    row("P011:018", SFX),
    // P012, 36 rows
    row("P012:001", VO, "sound/Prince_003.mp3"),
    row("P012:002", VO, "sound/Quenna_048.mp3"),
    row("P012:003", VO, "sound/Otherprincess_002.mp3"),
    row("P012:004", VO, "sound/Quenna_053.mp3"),
    row("P012:005", VO, "sound/Quenna_019.mp3:sound/Quenna_016.mp3"),
    row("P012:006", SFX),
    row("P012:007", SFX, "sound/Common_057.mp3"),
    row("P012:008", SFX, "sound/P010_020.mp3"),
    row("P012:009", SFX, "sound/P011_008.mp3"),
    row("P012:010", SFX, "sound/Common_005.mp3"),
    row("P012:011", SFX, "sound/P009_015.mp3"),
    row("P012:012", SFX),
    row("P012:013", SFX, "sound/Common_045.mp3"),
    row("P012:014", SFX),
    row("P012:015", SFX, "sound/Common_020.mp3"),
    row("P012:016", SFX),
    row("P012:017", SFX),
    row("P012:018", SFX, "sound/P012_014.mp3"),
    row("P012:019", SFX, "sound/Common_057.mp3"),
    row("P012:020", SFX),
    row("P012:021", SFX),
    range("P012:030", "P012:035", SFX),
    row("P012:022", SFX, "sound/Common_037.mp3").excluding("P012:022"),
    row("P012:024", SFX, "sound/Common_038.mp3"),
    row("P012:025", VO, "sound/Quenna_048.mp3"),
    row("P012:026", VO, "sound/Quenna_041.mp3"),
    row("P012:027", SFX, "sound/P012_027_1.mp3:sound/P012_027_2.mp3").timed(0.5f).excluding("P012:027"),
    row("P012:028", SFX, "sound/P012_028_1.mp3:sound/P012_028_2.mp3").timed(0.6f).excluding("P012:028"),
    row("P012:029", SFX, "sound/P011_023.mp3"),
    row("P012:036", SFX),
    row("P012:037", SFX),
};

// Derives the path of a row written without files. "Common:094" splits into group "Common" and
// name "094" and gives "sound/Common_094.mp3", while "Common:button" gives "sound/button.mp3" with
// the group dropped. Two groups that use the same word name would therefore share one file.
std::string fileNamedAfter(const std::string& key) {
    const size_t colon = key.find(':');
    const std::string group = key.substr(0, colon);
    // Without a colon, npos + 1 wraps to 0, so the name becomes the whole key instead of substr
    // throwing.
    const std::string name = key.substr(colon + 1);
    // The test for an empty name is needed because find_first_not_of also returns npos for an
    // empty string, which would make "Common:" count as numbered. Digits are kept as written, so
    // "P008:01" leads to "sound/P008_01.mp3" and not to "sound/P008_001.mp3".
    const bool numbered = !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
    return numbered ? "sound/" + group + "_" + name + ".mp3" : "sound/" + name + ".mp3";
}

// Turns the columns of a row into one record. The key is passed separately because for a range
// r.key is only the first key; the other columns are shared by the whole range.
void insertRow(const Row& r, const std::string& key) {
    auto* record = new SoundTemplate();
    record->key = key;
    record->type = r.type;
    // The null check has to come before the assignment, as a std::string cannot be built from a
    // null pointer. An explicit list wins over the derived name: "Common:103" plays
    // "sound/Common_098.mp3", although its own name would give Common_103.
    record->files = r.files ? r.files : fileNamedAfter(key);
    record->pickMode = r.pickMode;
    record->duration = r.duration;
    record->delay = r.delay;
    record->loop = r.loop;
    record->exclusions = r.exclusions;
    // Row has no volume column, so written rows all get full volume. Without this line the record
    // would keep the struct's default of 0.
    record->volume = 1.0f;
    ConfigDataTemplate<SoundTemplate>::insert(record, key);
}

// Inserts one record for a single row and one for each number of a range, both ends included.
// "Common:001" to "Common:011" becomes eleven records, and a range whose last number is below its
// first inserts nothing.
void insertRows(const Row& r) {
    if (!r.last) {
        insertRow(r, r.key);
        return;
    }
    // Both ends of a range must contain a colon: strchr returns null without one, and the
    // arithmetic below relies on a real position.
    const char* firstColon = std::strchr(r.key, ':');
    const std::string group(r.key, firstColon);
    // atoi reads base ten whatever the leading zeros, so "013" is 13 and not an octal number.
    const int first = std::atoi(firstColon + 1);
    const int last = std::atoi(std::strchr(r.last, ':') + 1);
    for (int n = first; n <= last; ++n) {
        // Large enough for any 32-bit int: a sign, ten digits and the terminator need 12 bytes.
        char name[16];
        // Padding to three digits rebuilds the written form of the key, so 7 becomes "007". Keys
        // of another width, such as "P008:01" or "P009:0005", cannot come out of a range and need
        // rows of their own.
        std::snprintf(name, sizeof(name), "%03d", n);
        insertRow(r, group + ":" + name);
    }
}

// A blank row: key ":" (a colon alone), every other string empty, numbers 0, no loop.
void insertBlankRow() {
    // Built by hand and not through insertRow, which would derive the path "sound/.mp3" from this
    // key and set the volume to 1. Here files stays empty, so fileList() returns an empty list.
    auto* record = new SoundTemplate();
    record->key = ":";
    ConfigDataTemplate<SoundTemplate>::insert(record, record->key);
}

// Splits text at the separator and drops empty parts, so "a::b" gives "a" and "b", and an empty
// text gives an empty list.
std::vector<std::string> splitNonEmpty(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    // The loop ends once start passes the size. For "a:b" the parts end at 1 and 3, start moves
    // from 0 to 2 to 4, and 4 is beyond the size of 3. Equality is still allowed after a trailing
    // separator, where find returns npos and the empty rest is dropped.
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        // Has to happen before start is advanced: npos + 1 is 0, which would send the loop back to
        // the beginning for ever.
        if (end == std::string::npos) end = text.size();
        if (end > start) parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

}  // namespace

std::vector<std::string> SoundTemplate::fileList() const { return splitNonEmpty(files, ':'); }

// Split at ',' and not at ':' as the files are, because the keys themselves contain a colon.
std::vector<std::string> SoundTemplate::exclusionList() const { return splitNonEmpty(exclusions, ','); }

void SoundTemplate::InitData() {
    using Table = ConfigDataTemplate<SoundTemplate>;
    // When beginBuild returns false the function leaves before a single record is allocated, so
    // callers such as Lis may call it each time.
    if (!Table::beginBuild(ConfigLanguageSetting::instance()->getCurLanguageName())) return;

    // The "Chinese" set and the other set are the same rows, so one list serves both.
    for (const Row& r : kRows) insertRows(r);
    // Each set ends with two blank rows; the second meets the first's key and is discarded.
    insertBlankRow();
    insertBlankRow();
}

// Matches whole key parts and not mere text prefixes, by closing both the prefix and the key with
// a colon. "P008:01" becomes "P008:01:" and finds only that key, where a plain prefix test would
// also return P008:010 and P008:013. "Common" becomes "Common:" and finds the whole group.
template <>
std::vector<SoundTemplate*>* ConfigDataTemplate<SoundTemplate>::Lis(std::string prefix) {
    SoundTemplate::InitData();
    // The same vector is refilled on each call, so a list returned earlier changes with the next
    // query; copy it if it must last longer.
    arr.clear();
    // An empty prefix turns into ":" and so selects the blank row, not the whole table.
    if (prefix.empty() || prefix.back() != ':') prefix += ':';
    for (const auto& entry : mapdata) {
        if (!entry.second) continue;
        // The added colon lets a full key match itself: "Common:button" is searched as
        // "Common:button:", which is longer than the bare key.
        const std::string keyWithColon = entry.first + ":";
        if (keyWithColon.compare(0, prefix.size(), prefix) == 0) arr.push_back(entry.second);
    }
    return &arr;
}
