#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Common.h"
#include "app/DataManager.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/renderer/TextureCache.h"
#include "framework/nodes/KivSprite.h"
#include "tests/app/AppTestSupport.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxUtils.h"
#include "widgets/ScrollBaseLayer.h"
#include "widgets/ScrollDoubleLayer.h"
#include "widgets/ScrollLayer.h"
#include "widgets/VScrollLayer.h"

namespace itembartest {

// An app test over the generated pack (after the writable folder, so a test's
// own files win), with the toolkit's throttles, demonstrations and drag tips
// and the sound controller's records forgotten.
class ItemBarTest : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_FALSE(generatedPack("assets/recipes", false).empty()) << "no asset pack";
        resetStatics();
        // Stepped frames start clear of the throttles' last times.
        stepFor(1.0f);
    }
    void TearDown() override {
        resetStatics();
        engine::TextureCache::getInstance()->removeAllTextures();
        AppTest::TearDown();
    }
    static void resetStatics() {
        HuxUtils::s_canClickTimeMap.clear();
        HuxActionHelper::s_demoMap.clear();
        ScrollBaseLayer::shownDragTips.clear();
        Common::sound.clearAllExcept(std::vector<std::string>{});
    }

    // Keys asked of the sound controller since the last forgetSounds, each once.
    static std::vector<std::string> played() {
        std::vector<std::string> keys;
        for (const auto& entry : Common::sound.getParams()) keys.push_back(entry.first);
        return keys;
    }
    static bool wasPlayed(const std::string& key) {
        return Common::sound.getParams().count(key) > 0;
    }
    static void forgetSounds() { Common::sound.clearAllExcept(std::vector<std::string>{}); }

    static void setStars(int total) {
        engine::UserDefault::getInstance()->setIntegerForKey("total_stars", total);
        engine::UserDefault::getInstance()->flush();
    }

    // The icons of the items view, in list order.
    static std::vector<KivSprite*> viewIcons(ScrollBaseLayer* bar) {
        std::vector<KivSprite*> icons;
        for (KivScrollItem* item : bar->itemsView->getItems()) {
            engine::Node* frame = item->getContentNode();
            icons.push_back(frame ? dynamic_cast<KivSprite*>(frame->getChildByName(ScrollBaseLayer::ICON_NAME))
                                  : nullptr);
        }
        return icons;
    }
    // The icon of the bar's item with `index`; null when none.
    static KivSprite* iconAt(ScrollBaseLayer* bar, int index) {
        for (KivScrollItem* item : bar->items) {
            auto* frame = dynamic_cast<KivSprite*>(item->getContentNode());
            if (frame && static_cast<int>(frame->getUserTag()) == index)
                return dynamic_cast<KivSprite*>(frame->getChildByName(ScrollBaseLayer::ICON_NAME));
        }
        return nullptr;
    }
    static engine::Vec2 worldCentre(engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width * 0.5f, size.height * 0.5f));
    }
    // A shown single bar of `category` on the running scene.
    ScrollLayer* shownBar(_eDirection side, const std::string& category) {
        ScrollLayer* bar = ScrollLayer::create(side, category, scene());
        if (bar) bar->show(false, 0.0f, false);
        stepFor(0.1f);
        return bar;
    }
};

}  // namespace itembartest
