#pragma once
#include <functional>
#include <string>

// The engine's language numbers: 0 English, 1 Chinese, 2 French, 3 Italian,
// 4 German, 5 Spanish, 6 Dutch, 7 Russian, 8 Korean, 9 Japanese,
// 10 Hungarian, 11 Portuguese, 12 Arabic.
using LanguageType = int;

// The process-wide current language: its number, persisted in the settings
// store under "LanguageType", and the name that selects the row set of the
// tables with two row sets. Main thread only.
class ConfigLanguageSetting {
public:
    // The singleton; the first call creates it and runs queryUsedLanguage().
    static ConfigLanguageSetting* instance();
    // Destroys the singleton; the next instance() reads the settings store again.
    static void release();

    // Reads "LanguageType" (-1 when absent, then the system language is taken),
    // stores the number and its name, and returns the number.
    LanguageType queryUsedLanguage();
    // Writes the number under "LanguageType", flushes, then stores it and its
    // name. Tables notice the new name on their next read.
    void setCurLanguage(LanguageType type);
    LanguageType getCurLanguage() const { return type; }
    std::string getCurLanguageName() const { return name; }
    static std::string calcLanguageName(LanguageType type);

    // The asset folder of a language ("zh-cn/"); "" for English and unknown numbers.
    static std::string getLanguageFolder(LanguageType type);
    // Puts the current language's folder first in the engine's search paths,
    // replacing a language folder put there before.
    void applyLanguageSearchPath() const;

    // The device language as a language number. Taken from the process locale
    // unless a source is set (tests); an empty function restores the locale.
    static LanguageType getSystemLanguage();
    static void setSystemLanguageSource(std::function<LanguageType()> source);

private:
    ConfigLanguageSetting() = default;

    std::string name;
    LanguageType type = 0;

    static ConfigLanguageSetting* s_pInstance;
};
