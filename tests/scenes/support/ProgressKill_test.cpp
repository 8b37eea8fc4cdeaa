// Progress that survives a kill at any moment. A child process plays the game's
// progress over and over from its writable folder (the day's gift, the monster game
// to its stars, a star purchase, a photo kept and moved into the album) and is killed
// at a random moment; every relaunch must find a store that reads back whole, the star
// total of the last write or of the one in flight, every gift given at most once, and
// every listed picture whole. The child notes each write of the store in a journal
// beside its folder. The room is a plain room of the map whose star dialog the child
// asks for: every room ends through that one dialog.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/DailyBonus.h"
#include "engine/2d/Label.h"
#include "engine/2d/RenderTexture.h"
#include "engine/base/Clock.h"
#include "engine/platform/Image.h"
#include "engine/platform/UserDefault.h"
#include "framework/nodes/KivSprite.h"
#include "tests/scenes/SceneTestSupport.h"

namespace {

namespace fs = std::filesystem;

// Set for the child: its writable folder, its journal and the day it plays on.
constexpr const char* kFolderEnv = "PEMBERLO_KILL_FOLDER";
constexpr const char* kJournalEnv = "PEMBERLO_KILL_JOURNAL";
constexpr const char* kDayEnv = "PEMBERLO_KILL_DAY";
constexpr int64_t kDayMs = 24LL * 3600 * 1000;
constexpr int kItemPrice = 2;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

int g_journal = -1;

void note(const char* what, int total) {
    char line[64];
    const int n = std::snprintf(line, sizeof line, "%s %d\n", what, total);
    if (g_journal >= 0 && n > 0) (void)!::write(g_journal, line, static_cast<size_t>(n));
}

int totalOf(const std::unordered_map<std::string, std::string>& values) {
    auto it = values.find("total_stars");
    return it == values.end() ? 0 : std::atoi(it->second.c_str());
}

// ---------------------------------------------------------------- the child

// A room of the map that the child finishes at will: its star dialog is the scene base's, as in every room.
class KillRoom : public PBase {
public:
    static engine::Node* create(void*) {
        auto* room = new KillRoom();
        room->autorelease();
        if (room->init()) room->initSceneJson(P014::LAYOUT_FILE);
        return room;
    }
    static void preload() {}
    int getGameNumber() override { return GAME_P007; }
};

class ProgressChild : public scenetest::SceneTest {
protected:
    // The day's gift: the wheel tapped, its flight waited for.
    void takeTheGift() {
        if (!driver().stepUntil([this] { return findBelow<DailyBonus>(runningScene(), 2) != nullptr; }, "the wheel",
                                6.0f))
            return;
        driver().step(1.6f);
        DailyBonus* gift = findBelow<DailyBonus>(runningScene(), 2);
        if (!gift || !gift->getLayout()) return;
        if (KivSprite* wheel = gift->getLayout()->getSubSprite("bg"))
            driver().tapAt(host::NodeFinder::stateOf(wheel).centre);
        driver().step(8.0f);
    }

    // A priced item put in the room and bought through its star-price dialog.
    void buyAnItem(PBase* room, int n) {
        if (!room || DataManager::getTotalStars() < kItemPrice) return;
        KivSprite* item = KivSprite::create("button/home.png", true);
        KivSprite* badge = KivSprite::create("button/home.png", true);
        if (!item || !badge) return;
        item->setName("kill_item_" + std::to_string(n));
        engine::Label* price = engine::Label::createWithSystemFont(std::to_string(kItemPrice), "", 20);
        badge->addChild(price);
        item->addChild(badge);
        room->addChild(item, 5000);
        item->setPosition(engine::Vec2(room->winSize.width / 2, room->winSize.height / 2));
        room->refreshItemState(item, badge, true);
        driver().tapAt(host::NodeFinder::stateOf(item).centre);
        driver().step(1.0f);
        if (driver().tap("sure")) driver().step(1.0f);
    }

    // The screen kept as a recent photo and moved into the album.
    void keepAPhoto(PBase* room) {
        if (!room) return;
        KivUtils::captureScreen(room, false);
        engine::RenderTexture* icon = engine::RenderTexture::create(96, 64, engine::Texture2D::PixelFormat::RGBA8888, 0);
        if (!icon) return;
        icon->beginWithClear(0.2f, 0.6f, 0.9f, 1.0f);
        icon->end();
        if (!DataManager::savePhotoToAlter(icon)) return;
        const std::vector<std::string> recent = DataManager::getPhotos(false);
        if (!recent.empty()) DataManager::setAlterAsAlbum(recent.back(), 1 + static_cast<int>(recent.size()) % 5);
    }
};

// Run only by the parent below, in a child process of its own; never returns.
TEST_F(ProgressChild, DISABLED_PlaysProgressUntilKilled) {
    const char* folder = std::getenv(kFolderEnv);
    const char* journal = std::getenv(kJournalEnv);
    ASSERT_TRUE(folder && journal);
    g_journal = ::open(journal, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    engine::UserDefault::setWriteObserver(
        [](bool done, const std::unordered_map<std::string, std::string>& values) {
            note(done ? "written" : "writing", totalOf(values));
        });
    engine::FileUtils::getInstance()->setWritablePath(folder);
    engine::UserDefault::destroyInstance();
    const char* day = std::getenv(kDayEnv);
    engine::Clock::setFixed(enginetest::kFixedClockMs + (day ? std::atoll(day) : 0) * kDayMs);
    apptest::TestSceneLoader room(GAME_P007, &KillRoom::create, &KillRoom::preload);

    // Launched as on a device: the splash, the welcome scene, the intro when it shows, the map.
    driver().setQuiet(true);
    launch(false);
    driver().waitScene("P013Welcome", 8);
    driver().step(3.5f);
    driver().tap("play");
    driver().step(3.5f);
    if (driver().isVisible("skip")) driver().tap("skip");
    driver().waitScene("P014", 10);
    takeTheGift();
    for (int round = 0;; ++round) {
        if (!enterRoom(GAME_P007, 30.0f)) {
            driver().step(1.0f);
            continue;
        }
        driver().step(0.5f);
        keepAPhoto(running<KillRoom>());
        buyAnItem(running<KillRoom>(), round);
        if (KillRoom* finished = running<KillRoom>()) finished->showStarDialog(1 + round % 3, 1.0f);
        backOnMap(40.0f);
    }
}

// A progress folder that takes no write (read-only or full): what the child earns in
// the session stays in the game and on the map's counter, and the next write that
// succeeds stores all of it.
TEST_F(ProgressChild, ProgressEarnedWhileNoWriteSucceedsIsKeptAndStoredByTheNextWrite) {
    apptest::TestSceneLoader room(GAME_P007, &KillRoom::create, &KillRoom::preload);
    ASSERT_TRUE(DataManager::addStars(5, false));
    launch(false);
    ASSERT_TRUE(driver().waitScene("P013Welcome", 8)) << driver().lastError();
    driver().step(3.5f);
    ASSERT_TRUE(driver().tap("play")) << driver().lastError();
    driver().step(3.5f);
    ASSERT_TRUE(driver().tap("skip")) << driver().lastError();
    ASSERT_TRUE(driver().waitScene("P014", 10)) << driver().lastError();
    blockWritableFolder();

    takeTheGift();
    EXPECT_FALSE(DailyBonus::isDailyBonusEnable()) << "the day's gift is given";
    const int afterGift = DataManager::getTotalStars();
    ASSERT_TRUE(enterRoom(GAME_P007, 30.0f)) << driver().lastError();
    driver().step(0.5f);
    buyAnItem(running<KillRoom>(), 1);
    EXPECT_TRUE(DataManager::isItemGetted("p007_kill_item_1"));
    EXPECT_EQ(DataManager::getTotalStars(), afterGift - kItemPrice);
    engine::Log::clearCaptured();
    running<KillRoom>()->showStarDialog(3, 1.0f);
    EXPECT_TRUE(engine::Log::capturedContains("showStarDialog: progress not saved; kept for the next write"));
    EXPECT_EQ(MainEvents::getStarEvent().stars, 3) << "the award is handed to the map";
    ASSERT_TRUE(backOnMap(40.0f)) << driver().lastError();
    ASSERT_TRUE(driver().stepUntil(
        [this] {
            auto* map = running<P014>();
            return map && map->entryDone;
        },
        "the map's arrival to end", 20.0f));
    driver().step(1.0f);
    const int earned = afterGift - kItemPrice + 3;
    EXPECT_EQ(DataManager::getTotalStars(), earned);
    EXPECT_EQ(starCounterText(), std::to_string(earned)) << "the award reached the map";

    // Writable again: the next write (the room finished once more) holds everything.
    unblockWritableFolder();
    ASSERT_TRUE(enterRoom(GAME_P007, 30.0f)) << driver().lastError();
    driver().step(0.5f);
    running<KillRoom>()->showStarDialog(1, 1.0f);
    ASSERT_TRUE(backOnMap(40.0f)) << driver().lastError();
    engine::UserDefault::destroyInstance();
    EXPECT_EQ(DataManager::getTotalStars(), earned + 1);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("p007_finish_times"), 2);
    EXPECT_TRUE(DataManager::isItemGetted("p007_kill_item_1"));
    EXPECT_EQ(DataManager::getGiftLastDate(), atol(KivUtils::getSystemYMD().c_str()));
}

// ---------------------------------------------------------------- the parent

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, '#'))
        if (!part.empty()) parts.push_back(part);
    return parts;
}

// The totals the store may hold after the kill: the last written one, and the one
// being written when the child died.
std::set<int> allowedTotals(const std::string& journal) {
    std::ifstream in(journal);
    std::string what;
    int total = 0;
    int written = 0;
    int writing = -1;
    while (in >> what >> total) {
        if (what == "writing") writing = total;
        else if (what == "written") {
            written = total;
            writing = -1;
        }
    }
    std::set<int> allowed{written};
    if (writing >= 0) allowed.insert(writing);
    return allowed;
}

// What a relaunch finds in `folder`; "" when all is well.
std::string relaunchFinds(const std::string& folder, const std::string& journal) {
    engine::FileUtils::getInstance()->setWritablePath(folder);
    engine::UserDefault::destroyInstance();
    engine::Log::clearCaptured();
    engine::UserDefault* store = engine::UserDefault::getInstance();
    if (engine::Log::capturedContains("damaged settings file")) return "the store reads as damaged";
    const int total = store->getIntegerForKey("total_stars", 0);
    const std::set<int> allowed = allowedTotals(journal);
    if (!allowed.count(total)) {
        std::string list;
        for (int a : allowed) list += " " + std::to_string(a);
        return "the star total " + std::to_string(total) + " was never written (allowed:" + list + ")";
    }
    std::vector<std::string> items = split(store->getStringForKey("getted_items"));
    const std::vector<std::string> waiting = split(store->getStringForKey("waitget_items"));
    items.insert(items.end(), waiting.begin(), waiting.end());
    for (const char* gift : DailyBonus::itemsKeys) {
        if (std::count(items.begin(), items.end(), std::string(gift)) > 1)
            return std::string("the gift ") + gift + " was given twice";
    }
    std::vector<std::string> pictures = split(store->getStringForKey("alter"));
    for (const std::string& name : split(store->getStringForKey("album"))) {
        if (name != "0") pictures.push_back(name);
    }
    for (const std::string& name : pictures) {
        engine::Image picture;
        if (!picture.initWithImageFile(folder + name)) return "the listed picture " + name + " is not whole";
        const std::string icon = name.substr(0, name.rfind('.')) + "_icon.png";
        engine::Image iconPicture;
        if (!iconPicture.initWithImageFile(folder + icon)) return "the listed icon " + icon + " is not whole";
    }
    engine::UserDefault::destroyInstance();
    return "";
}

// What the lane's progress came to: stars, gifts, items and photos, and the writes.
std::string progressOf(const std::string& folder, const std::string& journal) {
    engine::FileUtils::getInstance()->setWritablePath(folder);
    engine::UserDefault::destroyInstance();
    engine::UserDefault* store = engine::UserDefault::getInstance();
    const std::vector<std::string> owned = split(store->getStringForKey("getted_items"));
    int gifts = 0;
    for (const char* gift : DailyBonus::itemsKeys) gifts += static_cast<int>(std::count(owned.begin(), owned.end(), gift));
    int writes = 0;
    std::ifstream in(journal);
    for (std::string line; std::getline(in, line);) writes += line.compare(0, 7, "written") == 0;
    char text[200];
    std::snprintf(text, sizeof text, "%d stars, %d star gifts, %zu owned, %zu recent photos, %d rooms finished, %d writes",
                  store->getIntegerForKey("total_stars", 0), gifts, owned.size(),
                  split(store->getStringForKey("alter")).size(), store->getIntegerForKey("p007_finish_times", 0),
                  writes);
    engine::UserDefault::destroyInstance();
    return text;
}

// One lane: a writable folder killed and relaunched `kills` times.
std::string runLane(int lane, int kills, const std::string& root, unsigned seed) {
    const std::string folder = root + "lane" + std::to_string(lane) + "/";
    const std::string journal = root + "lane" + std::to_string(lane) + ".journal";
    fs::create_directories(folder);
    std::mt19937 rng(seed);
    // Wall-clock seconds of a child's life: its launch, the gift, a few rounds of the room.
    const double longest = kSanitized ? 100.0 : 20.0;
    for (int k = 0; k < kills; ++k) {
        const pid_t pid = ::fork();
        if (pid < 0) return "fork failed";
        if (pid == 0) {
            ::setenv(kFolderEnv, folder.c_str(), 1);
            ::setenv(kJournalEnv, journal.c_str(), 1);
            ::setenv(kDayEnv, std::to_string(k).c_str(), 1);
            ::setenv("ENGINE_LOG_QUIET", "1", 1);
            ::setenv("LP_NUM_THREADS", "1", 1);
            const int devnull = ::open("/dev/null", O_WRONLY);
            if (devnull >= 0) {
                ::dup2(devnull, 1);
                ::dup2(devnull, 2);
            }
            ::execl("/proc/self/exe", "progress-child", "--gtest_also_run_disabled_tests",
                    "--gtest_filter=ProgressChild.DISABLED_PlaysProgressUntilKilled", nullptr);
            ::_exit(127);
        }
        const double seconds = std::uniform_real_distribution<double>(0.3, longest)(rng);
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFSIGNALED(status)) return "the child ended by itself (status " + std::to_string(status) + ")";
        const std::string found = relaunchFinds(folder, journal);
        if (!found.empty()) {
            char when[96];
            std::snprintf(when, sizeof when, "lane %d, kill %d after %.2f s: ", lane, k + 1, seconds);
            return when + found;
        }
    }
    return "";
}

// PEMBERLO_KILLS kills in all (default 8, 2 under the sanitizers), shared over PEMBERLO_KILL_LANES lanes
// that run at once (default 4, 2 under the sanitizers).
TEST(ProgressKill, EveryKillLeavesProgressThatReadsBackWhole) {
    const char* env = std::getenv("PEMBERLO_KILLS");
    const int kills = std::max(1, env ? std::atoi(env) : (kSanitized ? 2 : 8));
    const char* lanesEnv = std::getenv("PEMBERLO_KILL_LANES");
    const int lanes = std::max(1, std::min(kills, lanesEnv ? std::atoi(lanesEnv) : (kSanitized ? 2 : 4)));
    const std::string root = enginetest::makeTempDir("progress_kill");
    // Each lane forks from the test's own thread, one after the other, each child execs a fresh binary.
    std::vector<std::string> results(static_cast<size_t>(lanes));
    std::vector<pid_t> laneProcesses;
    for (int lane = 0; lane < lanes; ++lane) {
        const int share = kills / lanes + (lane < kills % lanes ? 1 : 0);
        const std::string result = root + "lane" + std::to_string(lane) + ".result";
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const std::string found = runLane(lane, share, root, 9000u + static_cast<unsigned>(lane));
            const std::string name = root + "lane" + std::to_string(lane);
            std::ofstream(result) << (found.empty() ? "ok" : found) << "\n" << progressOf(name + "/", name + ".journal");
            ::_exit(0);
        }
        laneProcesses.push_back(pid);
    }
    for (pid_t pid : laneProcesses) {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    for (int lane = 0; lane < lanes; ++lane) {
        std::ifstream in(root + "lane" + std::to_string(lane) + ".result");
        std::string found, progress;
        std::getline(in, found);
        std::getline(in, progress);
        EXPECT_EQ(found, "ok") << "lane " << lane;
        std::printf("progress kill: lane %d: %s\n", lane, progress.c_str());
    }
    std::printf("progress kill: %d kills over %d lanes\n", kills, lanes);
    enginetest::removeTree(root);
}

}  // namespace
