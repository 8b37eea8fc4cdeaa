// The background preloader: what the scans find in layouts and atlases, and requests in
// flight on the two workers, announced and closed by the start and complete notifications.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "KivLayerJsonTestSupport.h"
#include "NodesTestSupport.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "framework/graphics/KivSkeletonData.h"
#include "framework/graphics/KivSkeletonDataCache.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivLayerJsonPreload.h"

namespace {

// Ends with a slash and is added as a search path in SetUp, so that the tests can name fixtures by
// relative paths such as "preload1x/pics.json".
const std::string kFixtures = std::string(PEMBERLO_SOURCE_DIR) + "/tests/framework/nodes/fixtures1x/";
const char* const kDuoJson = "spine1x/duo.json";
const char* const kDuoAtlas = "spine1x/duo.atlas";

// Records starts, callbacks and completes in one log, in the order they arrive, so that a test can
// check both how often something happened and what came first. Requests are told apart by their
// user data.
class KivLayerJsonPreloadTest : public nodestest::NodesTest {
protected:
    void SetUp() override {
        nodestest::NodesTest::SetUp();
        engine::FileUtils::getInstance()->addSearchPath(kFixtures);
        const engine::Color4B blue(0, 0, 255, 255);
        // The scans leave out pictures that do not exist, so these files have to be on disk before
        // a test runs. Their content does not matter to the tests, which look at names and at
        // whether a texture is cached.
        for (const char* name : {"pre/p1.png", "pre/p2.png", "pre/p3.png", "pre/p4.png", "pre/p5.png", "pre/p6.png",
                                 "pre/font.png", "preload1x/sheet.png", "spine1x/duo.png", "spine1x/duo_2.png"}) {
            writePng(name, 8, 8, blue);
        }
        // The skeleton cache is a singleton and outlives a test. An entry left from before would
        // let a request succeed without loading anything.
        KivSkeletonDataCache::getInstance()->removeAllSkeletonData();
        preload = KivLayerJsonPreload::getInstance();
        auto* events = engine::Director::getInstance()->getEventDispatcher();
        // The notification carries the user data but no file name, so the file stays empty in this
        // entry. The listener holds a pointer to the fixture, one more reason for TearDown to wait
        // until the last request has ended.
        events->addCustomEventListener(KivLayerJsonPreload::START_NOTIFICATION, [this](engine::EventCustom* e) {
            log.push_back({"start", "", e->getUserData()});
        });
        events->addCustomEventListener(KivLayerJsonPreload::COMPLETE_NOTIFICATION, [this](engine::EventCustom* e) {
            log.push_back({"complete", "", e->getUserData()});
        });
    }
    void TearDown() override {
        // Nothing may be left in flight for the next test.
        EXPECT_TRUE(waitForPreloads());
        // Comes after the wait, because a request still running could put its skeleton back into
        // the cache once it had been cleared.
        KivSkeletonDataCache::getInstance()->removeAllSkeletonData();
        nodestest::NodesTest::TearDown();
    }

    struct Entry {
        std::string what;  // "start", "callback", "complete"
        std::string file;
        void* userData;
    };

    // Logs the call before running the optional check, so the entry exists whatever the check
    // does. The check is copied into the callback and may outlive the argument it came from.
    KivPreloadCallback recorder(std::function<void(const std::string&)> check = nullptr) {
        return [this, check](const std::string& file, void* userData) {
            log.push_back({"callback", file, userData});
            if (check) check(file);
        };
    }
    // Null is matched like any other pointer. That makes requests for nested layouts countable,
    // since they are started with null user data.
    int count(const std::string& what, void* userData) const {
        int n = 0;
        for (const Entry& e : log) n += e.what == what && e.userData == userData;
        return n;
    }
    int count(const std::string& what) const {
        int n = 0;
        for (const Entry& e : log) n += e.what == what;
        return n;
    }
    // Returns -1 for an entry that is not in the log, which is also smaller than any real index.
    // The order checks below therefore go together with counts that show the entries exist.
    int indexOf(const std::string& what, void* userData) const {
        for (size_t i = 0; i < log.size(); ++i) {
            if (log[i].what == what && log[i].userData == userData) return static_cast<int>(i);
        }
        return -1;
    }
    // Every start closed by its complete, and nothing left queued.
    bool waitForPreloads() {
        // Both conditions are needed. The task count falls to 0 while pictures are still loading
        // and rises again for the skeleton pass, so by itself it would end the wait too early.
        // With no request made, both hold at once and the wait ends without delay.
        return stepUntil([this] { return count("start") == count("complete") && preload->getTaskCount() == 0; });
    }

    void writeText(const std::string& name, const std::string& text) {
        const std::string path = writablePath() + name;
        engine::FileUtils::getInstance()->createDirectory(path.substr(0, path.rfind('/')));
        // The stream is a temporary, so the file is closed at the end of this statement and
        // complete before a worker can open it.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }

    static engine::Texture2D* cached(const std::string& picture) {
        // The texture cache is asked with the full path as its key. A picture that cannot be found
        // has an empty path and counts as not cached.
        const std::string full = engine::FileUtils::getInstance()->fullPathForFilename(picture);
        return full.empty() ? nullptr : engine::TextureCache::getInstance()->getTextureForKey(full);
    }

    KivLayerJsonPreload* preload = nullptr;
    std::vector<Entry> log;
    // Their addresses serve as distinct user data; the values are not used. The largest test takes
    // six of the eight.
    int tokens[8] = {};
};

using Strings = std::set<std::string>;

TEST_F(KivLayerJsonPreloadTest, LayoutScansFindExistingPicturesSkeletonsAndNestedLayouts) {
    // Chains hold keys made by readChainKey and not the names as written, so the expected chain
    // has to be built in the same way.
    const std::string chainA = KivLayerJson::readChainKey("preload1x/cycle_a.json");
    const struct {
        const char* file;
        std::vector<std::string> chain;  // the layouts that led to it
        Strings textures;
        std::map<std::string, std::string> skeletons;
        Strings layouts;
    } rows[] = {
        // Older generation: a picture named twice is listed once; missing files are left out.
        {"preload1x/pics.json", {}, {"pre/p1.png", "pre/p2.png", "pre/font.png"}, {}, {}},
        // With sprite sheets only their pictures (beside the layout) and the skeletons count.
        {"preload1x/sheets.json",
         {},
         {"preload1x/sheet.png", "spine1x/duo.png", "spine1x/duo_2.png"},
         {{kDuoJson, kDuoAtlas}},
         {}},
        // Newer generation: editor-only and layout-only items with their subtrees are skipped;
        // timeline pictures count only for "FileData" timelines.
        {"preload1x/spine.json",
         {},
         {"pre/p1.png", "pre/p2.png", "pre/p5.png", "pre/font.png", "spine1x/duo.png", "spine1x/duo_2.png"},
         {{kDuoJson, kDuoAtlas}},
         {}},
        // A layout naming itself is not preloaded again, nor one that led to it.
        {"preload1x/outer.json", {}, {}, {}, {"preload1x/pics.json"}},
        {"preload1x/cycle_a.json", {}, {}, {}, {"preload1x/cycle_b.json"}},
        {"preload1x/cycle_b.json", {chainA}, {}, {}, {"preload1x/plain.json"}},
        {"preload1x/broken.json", {}, {}, {}, {}},
        {"preload1x/missing.json", {}, {}, {}, {}},
    };
    for (const auto& row : rows) {
        // A new result for each row, since the scan adds to the sets it is given. The scan runs
        // directly on this thread, so request can live on the stack and no waiting is needed.
        PreloadJsonResourceInfo info;
        PreloadInfo request;
        request.fileName = row.file;
        request.chain = row.chain;
        info.preloadInfo = &request;
        KivLayerJsonPreload::parseJson(&info);
        EXPECT_EQ(info.textureFiles, row.textures) << row.file;
        EXPECT_EQ(info.skeletonFiles, row.skeletons) << row.file;
        EXPECT_EQ(info.layoutFiles, row.layouts) << row.file;
        // The scan adds the layout's own key to the chain, even when the file is broken or
        // missing. For cycle_b.json the chain grows from the first file to both, which is why the
        // way back to cycle_a.json is absent from its layouts.
        EXPECT_EQ(request.chain.back(), KivLayerJson::readChainKey(row.file)) << row.file;
    }
}

TEST_F(KivLayerJsonPreloadTest, DeepLayoutsAreRefusedOnEveryThreadAndStillComplete) {
    // The two lambdas have different types; std::function lets them share one array, so both
    // generations go through the same steps.
    const std::function<std::string(int, const std::string&)> generations[] = {
        [](int levels, const std::string& picture) {
            return layouttest::nestedNewerLayout(levels, layouttest::newerPicture(picture));
        },
        [](int levels, const std::string& picture) { return layouttest::nestedOlderLayout(levels, picture); },
    };
    struct Row {
        std::string file;
        Strings textures;
    };
    std::vector<Row> rows;
    int g = 0;
    for (const auto& layout : generations) {
        // The deepest level count that is accepted is found by trying and not written down,
        // because it can differ between the generations. One level more is then the first layout
        // to be refused.
        const int fits = layouttest::deepestAccepted([&layout](int levels) { return layout(levels, "pre/p2.png"); });
        const std::string prefix = "deep/g" + std::to_string(g++);
        // Accepted layouts name p2.png and refused ones p1.png. At the end of the test the texture
        // cache alone tells whether any refused layout was read after all.
        rows.push_back({prefix + "_fits.json", {"pre/p2.png"}});
        writeText(rows.back().file, layout(fits, "pre/p2.png"));
        rows.push_back({prefix + "_over.json", {}});
        writeText(rows.back().file, layout(fits + 1, "pre/p1.png"));
        // A scan recursing over this would run out of a worker's stack.
        rows.push_back({prefix + "_far.json", {}});
        writeText(rows.back().file, layout(100000, "pre/p1.png"));
    }

    // The scan, here on the main thread.
    for (const Row& row : rows) {
        engine::Log::clearCaptured();
        PreloadJsonResourceInfo info;
        PreloadInfo request;
        request.fileName = row.file;
        info.preloadInfo = &request;
        KivLayerJsonPreload::parseJson(&info);
        EXPECT_EQ(info.textureFiles, row.textures) << row.file;
        // The message is expected exactly for the rows without textures, so an accepted layout
        // must not log it either.
        EXPECT_EQ(engine::Log::capturedContains(row.file + ": nested deeper than 256 levels, refused"),
                  row.textures.empty())
            << row.file;
    }

    // On the workers: every request is announced, called back and closed once.
    for (size_t i = 0; i < rows.size(); ++i) preload->asyncPreload(rows[i].file.c_str(), &tokens[i], recorder());
    ASSERT_TRUE(waitForPreloads());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(count("start", &tokens[i]), 1) << rows[i].file;
        // A refused layout is still answered. Code waiting for the callback would otherwise hang
        // on a bad file.
        EXPECT_EQ(count("callback", &tokens[i]), 1) << rows[i].file;
        EXPECT_EQ(count("complete", &tokens[i]), 1) << rows[i].file;
    }
    EXPECT_NE(cached("pre/p2.png"), nullptr);
    EXPECT_EQ(cached("pre/p1.png"), nullptr);
}

TEST_F(KivLayerJsonPreloadTest, AtlasScanTakesPageNamesAfterEmptyLines) {
    const struct {
        const char* atlas;
        Strings pages;
    } rows[] = {
        {kDuoAtlas, {"spine1x/duo.png", "spine1x/duo_2.png"}},
        // The first line is never a page; "\r\n" endings; a page that does not exist is left out.
        {"spine1x/firstline.atlas", {"spine1x/duo_2.png"}},
        {"spine1x/nothere.atlas", {}},
        {"", {}},
    };
    for (const auto& row : rows) {
        PreloadJsonResourceInfo info;
        // The result is true even for an empty name and a file that does not exist; in those cases
        // the set of pages simply stays empty.
        EXPECT_TRUE(KivLayerJsonPreload::parseAtlasFile(row.atlas, &info));
        EXPECT_EQ(info.textureFiles, row.pages) << row.atlas;
    }
}

TEST_F(KivLayerJsonPreloadTest, EmptyLayoutCompletesOnALaterFrame) {
    void* data = &tokens[0];
    preload->asyncPreload("preload1x/plain.json", data, recorder());
    // The start is announced inside asyncPreload, before it returns. The callback and the complete
    // notification need frames to be stepped, even though this layout has nothing to load.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].what, "start");
    EXPECT_EQ(log[0].userData, data);
    EXPECT_EQ(preload->getTaskCount(), 1u);

    ASSERT_TRUE(waitForPreloads());
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1].what, "callback");
    EXPECT_EQ(log[1].file, "preload1x/plain.json");
    EXPECT_EQ(log[1].userData, data);
    EXPECT_EQ(log[2].what, "complete");
    EXPECT_EQ(log[2].userData, data);
    EXPECT_EQ(preload->getTaskCount(), 0u);
}

TEST_F(KivLayerJsonPreloadTest, SeveralRequestsInFlightEachCompleteOnceAfterTheirCallback) {
    // These are filled in by the callbacks, because the promise concerns that moment: everything
    // must be loaded when the callback runs, not just by the end of the wait.
    bool picturesReady = false, skeletonReady = false;
    engine::Texture2D* p1 = nullptr;
    preload->asyncPreload("preload1x/pics.json", &tokens[0], recorder([&](const std::string&) {
        p1 = cached("pre/p1.png");
        picturesReady = p1 && cached("pre/p2.png") && cached("pre/font.png");
    }));
    preload->asyncPreload("preload1x/spine.json", &tokens[1], recorder([&](const std::string&) {
        KivSkeletonData* data = KivSkeletonDataCache::getInstance()->getSkeletonData(kDuoJson);
        // Held for the callback: the cache's reference and the preloader's.
        skeletonReady = data && data->getReferenceCount() == 2u && cached("spine1x/duo.png") &&
                        cached("spine1x/duo_2.png") && cached("pre/p5.png");
    }));
    preload->asyncPreload("preload1x/missing.json", &tokens[2], recorder());
    preload->asyncPreload("preload1x/broken.json", &tokens[3], recorder());
    preload->asyncPreload("preload1x/plain.json", &tokens[4], nullptr);
    // The same layout as the first request, while that one is still in flight, and with null user
    // data. Both requests must be answered separately.
    preload->asyncPreload("preload1x/pics.json", nullptr, recorder());
    EXPECT_EQ(count("start"), 6);
    EXPECT_EQ(preload->getTaskCount(), 6u);

    ASSERT_TRUE(waitForPreloads());
    for (int i = 0; i < 5; ++i) {
        void* data = &tokens[i];
        EXPECT_EQ(count("start", data), 1) << i;
        EXPECT_EQ(count("complete", data), 1) << i;
        // Request 4 was given no callback, so none is logged for it, yet it still has its start
        // and its complete.
        EXPECT_EQ(count("callback", data), i == 4 ? 0 : 1) << i;
        if (i != 4) {
            EXPECT_LT(indexOf("callback", data), indexOf("complete", data)) << i;
        }
    }
    EXPECT_EQ(count("complete", nullptr), 1);
    EXPECT_TRUE(picturesReady);
    EXPECT_TRUE(skeletonReady);
    // Afterwards only the caches hold what was loaded.
    ASSERT_NE(p1, nullptr);
    // One reference is the cache's own. A higher count would mean that the preloader had kept the
    // texture after finishing, and the cache could not release it.
    EXPECT_EQ(p1->getReferenceCount(), 1u);
    ASSERT_NE(KivSkeletonDataCache::getInstance()->getSkeletonData(kDuoJson), nullptr);
    EXPECT_EQ(KivSkeletonDataCache::getInstance()->getSkeletonData(kDuoJson)->getReferenceCount(), 1u);
}

TEST_F(KivLayerJsonPreloadTest, NestedLayoutsAreRequestsOfTheirOwnAndCyclesEnd) {
    preload->asyncPreload("preload1x/outer.json", &tokens[0], recorder());
    ASSERT_TRUE(waitForPreloads());
    // The outer layout and pics.json (its self-reference is not queued).
    EXPECT_EQ(count("start"), 2);
    EXPECT_EQ(count("complete"), 2);
    EXPECT_EQ(count("start", nullptr), 1);
    // The nested request is announced before the outer one completes. A listener that compares
    // starts with completes therefore never sees them balanced between the two.
    EXPECT_LT(indexOf("start", nullptr), indexOf("complete", &tokens[0]));
    EXPECT_NE(cached("pre/p1.png"), nullptr);

    log.clear();
    preload->asyncPreload("preload1x/cycle_a.json", &tokens[1], recorder());
    ASSERT_TRUE(waitForPreloads());
    // a, b and plain once each: b's way back to a is cut.
    EXPECT_EQ(count("start"), 3);
    EXPECT_EQ(count("complete"), 3);
    // The callback belongs to the request that was made by hand. The nested ones report through
    // the notifications alone.
    EXPECT_EQ(count("callback"), 1);
}

// A layout naming itself under other spellings of its file is still the same file.
TEST_F(KivLayerJsonPreloadTest, ALayoutNamingItselfUnderOtherSpellingsIsReadOnce) {
    preload->asyncPreload("preload1x/spellings.json", &tokens[0], recorder());
    ASSERT_TRUE(waitForPreloads());
    EXPECT_EQ(count("start"), 2) << "the layout and plain.json";
    EXPECT_EQ(count("complete"), 2);
    EXPECT_EQ(count("callback"), 1);
}

TEST_F(KivLayerJsonPreloadTest, SkeletonRequestsLoadPagesThenData) {
    std::vector<std::string> answers;
    KivLayerJsonPreload::addSkeletonDataAsync(kDuoJson, kDuoAtlas, &tokens[0],
                                              [&](const std::string& json, const std::string& atlas, void* data) {
                                                  answers.push_back(json + "|" + atlas);
                                                  EXPECT_EQ(data, &tokens[0]);
                                                  // Checked within the callback: the data must already
                                                  // be in the cache when the caller is told about it.
                                                  EXPECT_NE(KivSkeletonDataCache::getInstance()->getSkeletonData(kDuoJson),
                                                            nullptr);
                                              });
    EXPECT_EQ(count("start", &tokens[0]), 1);
    ASSERT_TRUE(waitForPreloads());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::string(kDuoJson) + "|" + kDuoAtlas);
    EXPECT_EQ(count("complete", &tokens[0]), 1);

    // An empty callback still preloads; a skeleton that cannot load still completes.
    KivSkeletonDataCache::getInstance()->removeAllSkeletonData();
    // The cache was emptied just before, so finding the data afterwards proves that this request
    // loaded it and not the earlier one.
    KivLayerJsonPreload::addSkeletonDataAsync(kDuoJson, kDuoAtlas, &tokens[1], nullptr);
    preload->asyncPreloadSpine("spine1x/nothere.json", "spine1x/nothere.atlas", &tokens[2], recorder());
    ASSERT_TRUE(waitForPreloads());
    EXPECT_NE(KivSkeletonDataCache::getInstance()->getSkeletonData(kDuoJson), nullptr);
    EXPECT_EQ(KivSkeletonDataCache::getInstance()->getSkeletonData("spine1x/nothere.json"), nullptr);
    EXPECT_EQ(count("complete", &tokens[1]), 1);
    // A failed load looks the same to the caller as a good one, with one callback and one
    // complete. Whoever needs the skeleton has to ask the cache.
    EXPECT_EQ(count("callback", &tokens[2]), 1);
    EXPECT_EQ(count("complete", &tokens[2]), 1);
}

// The worker has stored the skeleton, but the main thread drops unused entries before it
// takes the result: the skeleton is loaded again before the callback.
TEST_F(KivLayerJsonPreloadTest, SkeletonDroppedBeforeTheCallbackIsLoadedAgain) {
    bool inCacheAtCallback = false;
    // Looks at the cache from within the callback, since the data being there after the wait would
    // not show that it was there in time.
    preload->asyncPreloadSpine(kDuoJson, kDuoAtlas, &tokens[0], recorder([&](const std::string&) {
        inCacheAtCallback = KivSkeletonDataCache::getInstance()->getSkeletonData(kDuoJson) != nullptr;
    }));
    // Task counts: 1 (queued), 0 (its pictures loading), 1 (its skeleton pass queued).
    std::vector<unsigned int> seen = {preload->getTaskCount()};
    ASSERT_TRUE(stepUntil([&] {
        // Stores a count only when it differs from the last, so frames without a change leave no
        // trace, and stepping stops right at the third value, with the skeleton pass just queued.
        if (seen.back() != preload->getTaskCount()) seen.push_back(preload->getTaskCount());
        return seen.size() == 3;
    }));
    ASSERT_EQ(seen, (std::vector<unsigned int>{1, 0, 1}));
    // No frame runs now, so the result stays queued while the worker stores the data.
    for (int i = 0; i < 60000 && !KivSkeletonDataCache::getInstance()->getSkeletonData(kDuoJson); ++i) {
        // Waits without stepping, up to 60000 times one millisecond, so about a minute on a very
        // slow machine. Stepping a frame here could deliver the result and spoil the situation
        // being set up.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_NE(KivSkeletonDataCache::getInstance()->getSkeletonData(kDuoJson), nullptr);
    EXPECT_EQ(count("callback"), 0);
    // Nothing but the cache refers to the data at this point, so it counts as unused and is
    // removed. The next line makes sure of that, as the test would otherwise prove nothing.
    KivSkeletonDataCache::getInstance()->removeUnusedSkeletonData();
    EXPECT_EQ(KivSkeletonDataCache::getInstance()->getSkeletonData(kDuoJson), nullptr);

    ASSERT_TRUE(waitForPreloads());
    EXPECT_TRUE(inCacheAtCallback);
    EXPECT_EQ(count("complete", &tokens[0]), 1);
}

}  // namespace
