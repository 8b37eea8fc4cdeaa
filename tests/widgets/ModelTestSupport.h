#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/Common.h"
#include "config/ModelConfig.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/renderer/TextureCache.h"
#include "framework/graphics/KivSkeletonDataCache.h"
#include "tests/app/AppTestSupport.h"
#include "toolkit/HuxUtils.h"
#include "widgets/Model.h"

namespace modeltest {

// One region attachment of a fixture skeleton, in its slot's bone space.
struct FixtureAttachment {
    std::string skin;  // "default" for the setup attachments
    std::string slot;
    std::string name;
    float x, y, width, height;
};

// A small skeleton in the writable folder: bones root, body (250 up), head (600 up) and the
// mouth bone "zui" (580 up); a "base" slot covering 180 x 730 above the origin; the given slots
// on the body bone with 8 x 8 regions; and the animations of kAnimations.
struct FixtureSkeleton {
    std::string base;  // path without extension
    std::vector<std::string> slots;
    std::map<std::string, std::string> setupAttachments;  // slot -> setup attachment name; "" none at all
    std::vector<FixtureAttachment> skinAttachments;        // beyond the setup ones
    bool withMouthBone = true;
    std::vector<std::string> leftOut;  // animations of fixtureAnimations() it lacks
};

// Animation name -> seconds, the same for every fixture skeleton.
inline const std::vector<std::pair<std::string, float>>& fixtureAnimations() {
    static const std::vector<std::pair<std::string, float>> names = {
        {"aniIdle", 0.8f}, {"a", 0.5f},        {"b", 0.5f},         {"c", 0.5f},       {"aniWalk", 2.0f},
        {"aniHappy", 0.5f}, {"aniFunnyface002", 0.5f}, {"aniTalk", 0.25f}, {"aniStart", 0.5f}, {"aniEnd", 0.4f},
    };
    return names;
}

// An engine test of the app shell (stepped wall clock, fixture files in the writable folder,
// found first) with the characters' fixture skeletons written and the caches emptied.
class ModelTest : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        KivSkeletonDataCache::getInstance()->removeAllSkeletonData();
        Common::sound.clearAllExcept(std::vector<std::string>{});
        HuxUtils::s_canClickTimeMap.clear();
        HuxUtils::s_lastVoice.clear();
        writePerson("game/skeleton/p001/quenna", "quenna/",
                    {"crown", "crownh", "mask", "maskh", "body", "skirt", "shoesl", "hair"},
                    {"quenna01", "quenna02"}, {"crownh"});
        writePng(Model::NONE_PICTURE, 4, 4);
        writePerson("game/skeleton/p002/fguest/fguest", "guest/",
                    {"tire", "tireh", "mask", "socksl", "socksr", "body", "dress", "shoesl", "hair"},
                    {"fguesta", "fguestb", "fguestc"});
        writePerson("game/skeleton/p002/ombri/ombri", "guest/", {"tire", "mask", "body", "dress", "hair"}, {});
        writePerson("game/skeleton/torvi/torvi", "guest/", {"tire", "mask", "body", "dress", "hair"}, {"01"});
        writePerson("game/skeleton/p002/mguest/mguest", "", {"crown", "mask", "body", "hip", "hair"},
                    {"mguesta", "mguestb"});
        FixtureSkeleton fox;
        fox.base = "game/skeleton/p009/pet001/pet001";
        fox.withMouthBone = false;
        writeSkeleton(fox);
        FixtureSkeleton bubble;
        bubble.base = Model::BUBBLE_SKELETON;
        bubble.withMouthBone = false;
        writeSkeleton(bubble);
    }
    void TearDown() override {
        for (const std::string& key : _addedRows) {
            auto& rows = ConfigDataTemplate<ModelConfig>::mapdata;
            auto it = rows.find(key);
            if (it != rows.end()) {
                delete it->second;
                rows.erase(it);
            }
        }
        Common::sound.clearAllExcept(std::vector<std::string>{});
        KivSkeletonDataCache::getInstance()->removeAllSkeletonData();
        engine::TextureCache::getInstance()->removeAllTextures();
        AppTest::TearDown();
    }

    // A person: every slot gets the group's "<slot>/clothes000" setup attachment except "hair",
    // whose picture the skins change, and the slots in `bare`, which have no attachment at all.
    void writePerson(const std::string& base, const std::string& prefix, const std::vector<std::string>& slots,
                     const std::vector<std::string>& skins, const std::vector<std::string>& bare = {}) {
        FixtureSkeleton s;
        s.base = base;
        s.slots = slots;
        for (const std::string& slot : slots) s.setupAttachments[slot] = slot == "hair" ? "hair" : prefix + slot + "/clothes000";
        for (const std::string& slot : bare) s.setupAttachments[slot] = "";
        for (const std::string& skin : skins) s.skinAttachments.push_back({skin, "hair", "hair", 0, 400, 8, 8});
        writeSkeleton(s);
    }

    void writeSkeleton(const FixtureSkeleton& s) {
        std::vector<FixtureAttachment> all;
        all.push_back({"default", "base", "base", 0, 365, 180, 730});
        for (const std::string& slot : s.slots) {
            auto it = s.setupAttachments.find(slot);
            if (it != s.setupAttachments.end() && it->second.empty()) continue;
            all.push_back({"default", slot, it == s.setupAttachments.end() ? slot : it->second, 0, 100, 8, 8});
        }
        for (const FixtureAttachment& a : s.skinAttachments) all.push_back(a);

        // Atlas: one 8 x 8 region per attachment in a row.
        const std::string page = s.base.substr(s.base.rfind('/') + 1) + ".png";
        std::ostringstream atlas;
        atlas << "\n" << page << "\nsize: " << 8 * all.size() << ",8\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
        for (size_t i = 0; i < all.size(); ++i) {
            atlas << regionName(all[i]) << "\n  rotate: false\n  xy: " << 8 * i << ", 0\n  size: 8, 8\n  orig: 8, 8\n"
                  << "  offset: 0, 0\n  index: -1\n";
        }
        writePng(s.base.substr(0, s.base.rfind('/') + 1) + page, static_cast<int>(8 * all.size()), 8);
        writeFile(s.base + ".atlas", atlas.str());

        std::ostringstream json;
        json << "{\n\"skeleton\": {\"width\": 180, \"height\": 730},\n\"bones\": [{\"name\": \"root\"},"
             << "{\"name\": \"body\", \"parent\": \"root\", \"y\": 250},"
             << "{\"name\": \"head\", \"parent\": \"body\", \"y\": 350}";
        if (s.withMouthBone) json << ",{\"name\": \"zui\", \"parent\": \"head\", \"x\": 10, \"y\": -20}";
        json << "],\n\"slots\": [{\"name\": \"base\", \"bone\": \"root\", \"attachment\": \"base\"}";
        for (const std::string& slot : s.slots) {
            auto it = s.setupAttachments.find(slot);
            json << ",{\"name\": \"" << slot << "\", \"bone\": \"body\"";
            if (it == s.setupAttachments.end() || !it->second.empty())
                json << ", \"attachment\": \"" << (it == s.setupAttachments.end() ? slot : it->second) << "\"";
            json << "}";
        }
        json << "],\n\"skins\": {";
        std::vector<std::string> skins{"default"};
        for (const FixtureAttachment& a : s.skinAttachments)
            if (std::find(skins.begin(), skins.end(), a.skin) == skins.end()) skins.push_back(a.skin);
        for (size_t k = 0; k < skins.size(); ++k) {
            json << (k ? "," : "") << "\"" << skins[k] << "\": {";
            bool first = true;
            for (const FixtureAttachment& a : all) {
                if (a.skin != skins[k]) continue;
                json << (first ? "" : ",") << "\"" << a.slot << "\": {\"" << a.name << "\": {\"path\": \""
                     << regionName(a) << "\", \"x\": " << a.x << ", \"y\": " << a.y << ", \"width\": " << a.width
                     << ", \"height\": " << a.height << "}}";
                first = false;
            }
            json << "}";
        }
        json << "},\n\"animations\": {";
        bool first = true;
        for (const auto& [name, seconds] : fixtureAnimations()) {
            if (std::find(s.leftOut.begin(), s.leftOut.end(), name) != s.leftOut.end()) continue;
            json << (first ? "" : ",") << "\"" << name << "\": {\"bones\": {\"body\": {\"rotate\": [{\"time\": 0, "
                 << "\"angle\": 0}, {\"time\": " << seconds << ", \"angle\": 0}]}}}";
            first = false;
        }
        json << "}\n}\n";
        writeFile(s.base + ".json", json.str());
    }

    // A white w x h PNG at `name` under the writable folder.
    void writePng(const std::string& name, int w, int h) {
        const std::string path = writablePath() + name;
        engine::FileUtils::getInstance()->createDirectory(path.substr(0, path.rfind('/')));
        engine::Image image;
        image.initWithColor(w, h, 255, 255, 255, 255);
        ASSERT_TRUE(image.saveToFile(path, false)) << path;
    }

    // A row of the model table for this test only (removed in TearDown).
    void addModelRow(const ModelConfig& row) {
        ModelConfig::InitData();
        ConfigDataTemplate<ModelConfig>::insert(new ModelConfig(row), row.Key);
        _addedRows.push_back(row.Key);
    }
    // A copy of a row of the table with another key.
    static ModelConfig rowLike(const std::string& key, const std::string& newKey) {
        ModelConfig row = ConfigDataTemplate<ModelConfig>::copyOf(key);
        row.Key = newKey;
        return row;
    }

    static bool logged(const std::string& text) { return engine::Log::capturedContains(text); }

    // Keys the game's sound controller was asked to play since SetUp.
    static bool soundAsked(const std::string& key) { return Common::sound.getParams().count(key) > 0; }

private:
    static std::string regionName(const FixtureAttachment& a) {
        return a.skin == "default" ? a.name : a.skin + "_" + a.name;
    }

    std::vector<std::string> _addedRows;
};

}  // namespace modeltest
