/*
 * Decides which language the game runs in and points the file search at that language's folder.
 * The number comes from the stored setting, or from the system when nothing is stored, and the
 * name and folder are looked up from it by index. Changing the language saves the number and
 * updates the name, by which the config tables notice that they must rebuild; the search paths
 * change separately, in applyLanguageSearchPath.
 */
#include "config/ConfigLanguageSetting.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

namespace {

const char* const kLanguageKey = "LanguageType";

// Indexed by language number; Dutch has a folder but no name of its own.
const char* const kNames[] = {
    "English", "Chinese", "French",  "Italian",   "German",     "Spanish", "Default",
    "Russian", "Korean",  "Japanese", "Hungarian", "Portuguese", "Arabic",
};
// Must match kNames in length and order, because kLanguageCount is taken from kNames and bounds
// the lookups in both arrays.
const char* const kFolders[] = {
    "",       "zh-cn/", "fr-fr/", "it-it/", "de-de/", "es-es/", "nl-nl/",
    "ru-ru/", "ko-kr/", "ja-jp/", "hu-hu/", "pt-pt/", "ar-sa/",
};
constexpr int kLanguageCount = static_cast<int>(std::size(kNames));

// A function-local static is constructed on first use, so a source can be set even during static
// initialization.
std::function<LanguageType()>& systemLanguageSource() {
    static std::function<LanguageType()> source;
    return source;
}

// "zh_CN.UTF-8" -> 1; the language part of the first locale variable set.
LanguageType languageOfLocale() {
    static const struct { const char* code; LanguageType type; } kCodes[] = {
        {"en", 0}, {"zh", 1}, {"fr", 2}, {"it", 3},  {"de", 4},  {"es", 5},  {"nl", 6},
        {"ru", 7}, {"ko", 8}, {"ja", 9}, {"hu", 10}, {"pt", 11}, {"ar", 12},
    };
    const char* locale = nullptr;
    // The first non-empty variable wins, in the order of precedence POSIX gives them.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        if (value && *value) {
            locale = value;
            break;
        }
    }
    if (!locale) return 0;
    for (const auto& c : kCodes) {
        // The letter test rejects longer words such as "eng", while "en", "en_US" and "en.UTF-8"
        // pass.
        if (std::strncmp(locale, c.code, 2) == 0 && !std::isalpha(static_cast<unsigned char>(locale[2])))
            return c.type;
    }
    return 0;
}

bool endsWith(const std::string& text, const std::string& suffix) {
    // The size test comes first, as the subtraction would wrap for a text shorter than the suffix.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A search path that is one of the language folders (relative or resolved).
bool isLanguageFolder(const std::string& path) {
    // Starts at 1 because entry 0 is empty: its suffix would be a lone "/", matching every path
    // that ends in a slash.
    for (int i = 1; i < kLanguageCount; ++i) {
        std::string folder = kFolders[i];
        if (path == folder || endsWith(path, "/" + folder)) return true;
    }
    return false;
}

}  // namespace

ConfigLanguageSetting* ConfigLanguageSetting::s_pInstance = nullptr;

ConfigLanguageSetting* ConfigLanguageSetting::instance() {
    if (!s_pInstance) {
        s_pInstance = new ConfigLanguageSetting();
        s_pInstance->queryUsedLanguage();
    }
    return s_pInstance;
}

void ConfigLanguageSetting::release() {
    // Pointers from earlier instance() calls dangle after this; the next call creates a new object
    // and reads the setting again.
    delete s_pInstance;
    s_pInstance = nullptr;
}

LanguageType ConfigLanguageSetting::queryUsedLanguage() {
    LanguageType stored = engine::UserDefault::getInstance()->getIntegerForKey(kLanguageKey, -1);
    // The system's choice is not written back, so it is asked again at the next query until a
    // language is set.
    if (stored == -1) stored = getSystemLanguage();
    type = stored;
    name = calcLanguageName(stored);
    return stored;
}

void ConfigLanguageSetting::setCurLanguage(LanguageType newType) {
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    settings->setIntegerForKey(kLanguageKey, newType);
    settings->flush();
    type = newType;
    name = calcLanguageName(newType);
}

std::string ConfigLanguageSetting::calcLanguageName(LanguageType languageType) {
    // Out-of-range numbers share the name "Default" with number 6, but get no folder, whereas 6
    // has "nl-nl/".
    if (languageType < 0 || languageType >= kLanguageCount) return "Default";
    return kNames[languageType];
}

std::string ConfigLanguageSetting::getLanguageFolder(LanguageType languageType) {
    if (languageType < 0 || languageType >= kLanguageCount) return "";
    return kFolders[languageType];
}

void ConfigLanguageSetting::applyLanguageSearchPath() const {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string folder = getLanguageFolder(type);
    const std::vector<std::string> current = files->getSearchPaths();
    bool otherFolder = false;
    for (const std::string& path : current) {
        // With "fr-fr/" current, "/res/zh-cn/" counts as another folder and "/res/fr-fr/" does
        // not. A bare "fr-fr/" counts too, which is harmless: it is dropped and added again below.
        if (isLanguageFolder(path) && (folder.empty() || !endsWith(path, "/" + folder))) otherFolder = true;
    }
    if (otherFolder) {
        // A folder of another language is dropped, so a switch never stacks folders.
        std::vector<std::string> kept;
        for (const std::string& path : current) {
            if (!isLanguageFolder(path)) kept.push_back(path);
        }
        files->setSearchPaths(kept);
    }
    // Adding an entry again moves it to the front.
    if (!folder.empty()) files->addSearchPath(folder, true);
}

LanguageType ConfigLanguageSetting::getSystemLanguage() {
    const auto& source = systemLanguageSource();
    // An empty function, also when passed to setSystemLanguageSource, means falling back to the
    // locale variables.
    return source ? source() : languageOfLocale();
}

void ConfigLanguageSetting::setSystemLanguageSource(std::function<LanguageType()> source) {
    systemLanguageSource() = std::move(source);
}
