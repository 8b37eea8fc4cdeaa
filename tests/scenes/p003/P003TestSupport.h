#pragma once
// The necklace room on its own: made and put into the running scene without its
// pre-game dialogue (choosing starts by hand), on the stepped clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activities/BeadScroll.h"
#include "app/Common.h"
#include "app/DataManager.h"
#include "app/Loading.h"
#include "app/MainEvents.h"
#include "engine/2d/Node.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/math/AffineTransform.h"
#include "engine/math/Rect.h"
#include "framework/nodes/KivSprite.h"
#include "scenes/P003.h"
#include "ErrorLines.h"
#include "GLTest.h"
#include "tests/app/AppTestSupport.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxScrollLayer.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/StarProgressBar.h"

namespace p003test {

class BareP003 : public P003 {
public:
    static BareP003* make() {
        auto* scene = new BareP003();
        scene->autorelease();
        scene->init();
        return scene;
    }
    void onEnterTransitionDidFinish() override { KivLayer::onEnterTransitionDidFinish(); }
};

class P003Test : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_NE(enginetest::headlessContext(1363, 768), nullptr);
        ASSERT_FALSE(generatedPack("assets/recipes", false).empty()) << "no asset pack";
        MainEvents::clear();
        Loading::s_isLoading = false;
        HuxUtils::s_canClickTimeMap.clear();
        HuxActionHelper::s_demoMap["p003_bead"] = HuxActionHelper::DEMOED_MARK;
        Common::sound.clearAllExcept(std::vector<std::string>{});
        engine::Log::clearCaptured();
    }
    void TearDown() override {
        if (_scene) {
            _scene->removeFromParent();
            _scene->release();
            _scene = nullptr;
        }
        stepFor(0.2f);
        Loading::s_isLoading = false;
        MainEvents::clear();
        Common::sound.clearAllExcept(std::vector<std::string>{});
        AppTest::TearDown();
    }

    P003* makeScene() {
        _scene = BareP003::make();
        _scene->retain();
        engine::Director::getInstance()->getRunningScene()->addChild(_scene);
        frame();
        return _scene;
    }
    // Chooses the shown necklace as a click on it does.
    void choose(int necklace) {
        _scene->currentNecklace = necklace;
        _scene->necklaceScroller->turnToPage(necklace, false);
        _scene->enableItemClicked(_scene->necklaceLayers[necklace - 1], nullptr);
        stepFor(0.1f);
    }
    KivSprite* linkPicture(int necklace, int link) {
        return P003::pictureOfBody(_scene->chainLinks[necklace - 1][link]);
    }
    static engine::Vec2 centreOf(engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
    // A catalogue bead hung on a link of the current necklace, as the strip's click does.
    KivSprite* hangBead(int link, const std::string& file = "game/03_minigame/p003/bead/003.png") {
        KivSprite* bead = KivSprite::create(file, true);
        bead->setUserString("0.500000,0.500000");
        _scene->addChild(bead, 500);
        _scene->addBeadToChain(_scene->chainLinks[_scene->currentNecklace - 1][link], bead);
        return bead;
    }
    // A finger down at `from`, 30 points along to unhook a strung bead, the clone's
    // 0.2 s glide, then on to `to` in steps; the finger stays down.
    void drag(const engine::Vec2& from, const engine::Vec2& to) {
        touchBegin(0, from);
        frame();
        const engine::Vec2 unhook = from + (to - from).getNormalized() * 30.0f;
        touchMove(0, unhook);
        frame();
        stepFor(0.3f);
        for (int i = 1; i <= 10; ++i) {
            touchMove(0, unhook + (to - unhook) * (i / 10.0f));
            frame();
        }
    }
    static std::vector<std::string> errorLines() { return enginetest::errorLines(); }

    P003* _scene = nullptr;
};

}  // namespace p003test
