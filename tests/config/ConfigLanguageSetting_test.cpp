/*
 * Covers how the language number is chosen, stored, named and turned into an asset search path.
 * ConfigLanguageSetting starts from the number kept in UserDefault or, if there is none, from the
 * system language source, which can be replaced or left to read the locale variables.
 * setCurLanguage changes and stores the number, and applyLanguageSearchPath then puts the matching
 * folder in front of the asset root in FileUtils. The tests touch process-wide state, namely
 * singletons and environment variables, so they reset or restore what they change.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/config/ConfigTestFixture.h"

namespace {

using engine::FileUtils;
using engine::UserDefault;

class ConfigLanguageSettingTest : public ConfigTest {
protected:
    // The settings store as the next start of the app reads it.
    static void restartApp() {
        // Both objects have to go. A surviving language object would answer from memory, and a
        // surviving settings object could hide a choice that was never flushed.
        UserDefault::destroyInstance();
        ConfigLanguageSetting::release();
    }

    // Tells whether a path ends in one of the folders for types 1 to 12. Type 0 is left out
    // because its folder is empty, so the suffix would shrink to a bare slash and match the asset
    // root too.
    static bool hasLanguageFolder(const std::vector<std::string>& paths) {
        for (const std::string& p : paths) {
            for (int type = 1; type <= 12; ++type) {
                const std::string folder = ConfigLanguageSetting::getLanguageFolder(type);
                // The length test comes first because the subtraction is unsigned and would wrap
                // for a short path. For "zh-cn/", six characters, the path needs at least seven to
                // hold the leading slash as well.
                if (p.size() >= folder.size() + 1 && p.compare(p.size() - folder.size() - 1, std::string::npos,
                                                               "/" + folder) == 0)
                    return true;
            }
        }
        return false;
    }
};

TEST_F(ConfigLanguageSettingTest, NumbersMapToNamesAndFolders) {
    struct Case {
        LanguageType type;
        const char* name;
        const char* folder;
    };
    // Name and folder are looked up independently: 6 is named Default yet has a folder, while
    // numbers outside the range, 13 and -1, get Default and no folder.
    const Case cases[] = {
        {0, "English", ""},          {1, "Chinese", "zh-cn/"},     {2, "French", "fr-fr/"},
        {3, "Italian", "it-it/"},    {4, "German", "de-de/"},      {5, "Spanish", "es-es/"},
        {6, "Default", "nl-nl/"},    {7, "Russian", "ru-ru/"},     {8, "Korean", "ko-kr/"},
        {9, "Japanese", "ja-jp/"},   {10, "Hungarian", "hu-hu/"},  {11, "Portuguese", "pt-pt/"},
        {12, "Arabic", "ar-sa/"},    {13, "Default", ""},          {-1, "Default", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConfigLanguageSetting::calcLanguageName(c.type), c.name) << c.type;
        EXPECT_EQ(ConfigLanguageSetting::getLanguageFolder(c.type), c.folder) << c.type;
    }
}

TEST_F(ConfigLanguageSettingTest, FirstStartTakesTheSystemLanguageUntilTheLaunchSetsChinese) {
    ConfigLanguageSetting::setSystemLanguageSource([] { return 0; });
    ConfigLanguageSetting* setting = ConfigLanguageSetting::instance();
    EXPECT_EQ(setting->getCurLanguage(), 0);
    EXPECT_EQ(setting->getCurLanguageName(), "English");
    // Taking the system language does not store it. The key appears only once setCurLanguage is
    // called, so until then a later start would ask the system again.
    EXPECT_FALSE(UserDefault::getInstance()->hasKey("LanguageType"));

    setting->setCurLanguage(1);
    EXPECT_EQ(setting->getCurLanguageName(), "Chinese");
    // The fallback of -1 differs from the expected number, so a missing key cannot pass as a
    // stored one.
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("LanguageType", -1), 1);
}

TEST_F(ConfigLanguageSettingTest, TheChoiceIsFlushedAndReadAtTheNextStart) {
    struct Case {
        LanguageType stored;
        const char* name;
    };
    const Case cases[] = {{8, "Korean"}, {6, "Default"}, {13, "Default"}, {1, "Chinese"}};
    // The source is replaced after the restart but before instance() is called, since the new
    // object picks its language then. It returns 2, which is not among the cases, so a wrong
    // preference for the device would show.
    for (const Case& c : cases) {
        ConfigLanguageSetting::instance()->setCurLanguage(c.stored);
        restartApp();
        // The device language must not win over a stored choice.
        ConfigLanguageSetting::setSystemLanguageSource([] { return 2; });
        ConfigLanguageSetting* setting = ConfigLanguageSetting::instance();
        EXPECT_EQ(setting->getCurLanguage(), c.stored);
        EXPECT_EQ(setting->getCurLanguageName(), c.name);
    }
}

TEST_F(ConfigLanguageSettingTest, TheNameIsACopy) {
    ConfigLanguageSetting::instance()->setCurLanguage(1);
    std::string name = ConfigLanguageSetting::instance()->getCurLanguageName();
    name = "English";
    EXPECT_EQ(ConfigLanguageSetting::instance()->getCurLanguageName(), "Chinese");
}

TEST_F(ConfigLanguageSettingTest, SystemLanguageComesFromTheLocale) {
    // Removes the fixed source that the fixture installed, so that the locale variables are read.
    ConfigLanguageSetting::setSystemLanguageSource(nullptr);
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // The optional keeps an unset variable apart from one set to an empty text. All three are
    // cleared so that the locale of the machine running the tests cannot leak into a case.
    std::optional<std::string> saved[3];
    for (int i = 0; i < 3; ++i) {
        // The value is copied before unsetenv, which may invalidate the pointer from getenv.
        if (const char* v = getenv(names[i])) saved[i] = v;
        unsetenv(names[i]);
    }
    struct Case {
        const char* variable;
        const char* locale;
        LanguageType expected;
    };
    // The region does not matter: pt_BR gives 11, and nl without a region gives 6. The language
    // code must match as a whole, so zhx is not taken for zh and falls back to 0, as does sv.
    const Case cases[] = {
        {"LANG", "zh_CN.UTF-8", 1}, {"LANG", "fr_FR.UTF-8", 2}, {"LC_MESSAGES", "ko_KR", 8},
        {"LC_ALL", "pt_BR.UTF-8", 11}, {"LANG", "nl", 6}, {"LANG", "C.UTF-8", 0},
        {"LANG", "sv_SE.UTF-8", 0}, {"LANG", "zhx", 0},
    };
    for (const Case& c : cases) {
        setenv(c.variable, c.locale, 1);
        EXPECT_EQ(ConfigLanguageSetting::getSystemLanguage(), c.expected) << c.locale;
        // Each case must see only its own variable, or an earlier one could decide the result.
        unsetenv(c.variable);
    }
    EXPECT_EQ(ConfigLanguageSetting::getSystemLanguage(), 0);
    for (int i = 0; i < 3; ++i) {
        // Variables that were not set at the start stay unset.
        if (saved[i]) setenv(names[i], saved[i]->c_str(), 1);
    }
}

TEST_F(ConfigLanguageSettingTest, TheLanguageFolderComesFirstInTheSearchPaths) {
    // An asset root with a file in the Chinese and French folders and at the root.
    const std::string root = folder + "assets/";
    // The three files share one relative name, so the text that comes back reveals which search
    // path was hit first.
    writeFile("assets/title.txt", "root");
    writeFile("assets/zh-cn/title.txt", "zh");
    writeFile("assets/fr-fr/title.txt", "fr");
    FileUtils* files = FileUtils::getInstance();
    files->setDefaultResourceRootPath(root);

    ConfigLanguageSetting* setting = ConfigLanguageSetting::instance();
    setting->setCurLanguage(1);
    setting->applyLanguageSearchPath();
    std::vector<std::string> paths = files->getSearchPaths();
    // Stops here on a wrong count, because the next lines index both entries.
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0], root + "zh-cn/");
    EXPECT_EQ(paths[1], root);
    EXPECT_EQ(files->getStringFromFile("title.txt"), "zh");

    // Applying again does not add the folder twice; another language replaces it.
    setting->applyLanguageSearchPath();
    EXPECT_EQ(files->getSearchPaths().size(), 2u);
    setting->setCurLanguage(2);
    setting->applyLanguageSearchPath();
    paths = files->getSearchPaths();
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0], root + "fr-fr/");
    EXPECT_EQ(files->getStringFromFile("title.txt"), "fr");

    // English has no folder of its own.
    setting->setCurLanguage(0);
    setting->applyLanguageSearchPath();
    paths = files->getSearchPaths();
    EXPECT_FALSE(hasLanguageFolder(paths));
    // With language 0 the French folder from the previous step must be gone, leaving the asset
    // root alone.
    EXPECT_EQ(paths, std::vector<std::string>{root});
    EXPECT_EQ(files->getStringFromFile("title.txt"), "root");
}

}  // namespace
