/*
 * Shared base for the config tests, giving each one isolated state. SetUp replaces the singletons,
 * points FileUtils at a new temporary folder and resets the config tables; TearDown undoes this
 * and deletes the folder. Tests then call setLanguage and read tables, which build on first use.
 */
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "config/AnimeTemplate.h"
#include "config/CommonTemplate.h"
#include "config/ConfigLanguageSetting.h"
#include "config/DressConfig.h"
#include "config/MessageTemplate.h"
#include "config/ModelConfig.h"
#include "config/ScrollCategoryConfig.h"
#include "config/TextConfig.h"
#include "config/tables/ScrollItemsConfig.h"
#include "config/tables/SoundTemplate.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

// Forgets a table as if the library had just been loaded.
template <class T>
void forgetTable() {
    ConfigDataTemplate<T>::Release();
    // Release keeps this name, so it has to be put back separately.
    ConfigDataTemplate<T>::lastLoadLanguage = "None";
}

// Each test gets a fresh temporary writable folder and settings store, a
// fixed system language (English), a fresh language singleton and unbuilt tables.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::resetInstance();
        // mkdtemp replaces the six X characters in place, so this must be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/config_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = std::string(pattern) + "/";
        engine::FileUtils::getInstance()->setWritablePath(folder);
        engine::UserDefault::destroyInstance();
        ConfigLanguageSetting::release();
        ConfigLanguageSetting::setSystemLanguageSource([] { return 0; });
        forgetAllTables();
    }

    void TearDown() override {
        forgetAllTables();
        ConfigLanguageSetting::release();
        ConfigLanguageSetting::setSystemLanguageSource(nullptr);
        engine::UserDefault::destroyInstance();
        engine::FileUtils::resetInstance();
        // With an error code passed in, a failed deletion is reported there instead of thrown, so
        // cleanup cannot fail a test.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    static void setLanguage(LanguageType type) { ConfigLanguageSetting::instance()->setCurLanguage(type); }

    // Writes a file under the test folder (folders created) and returns its full path.
    std::string writeFile(const std::string& relativePath, const std::string& content) const {
        const std::string path = folder + relativePath;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // Binary mode keeps the bytes as given. The temporary stream closes at the end of the
        // statement, so the file is complete before its path is returned.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // Tables are static and outlive a test. One missing from this list would carry its rows and
    // language name into the next test.
    static void forgetAllTables() {
        forgetTable<AnimeTemplate>();
        forgetTable<CommonTemplate>();
        forgetTable<DressConfig>();
        forgetTable<MessageTemplate>();
        forgetTable<ModelConfig>();
        forgetTable<ScrollCategoryConfig>();
        forgetTable<TextConfig>();
        forgetTable<ScrollItemsConfig>();
        forgetTable<SoundTemplate>();
    }

    // Ends with a slash, so relative paths can be appended directly.
    std::string folder;
};
