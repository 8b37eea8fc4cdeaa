#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "tests/engine/platform/ScratchFolder.h"

using engine::FileUtils;
using engine::Log;
using engine::UserDefault;

namespace {

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::resetInstance();
        FileUtils::getInstance()->setWritablePath(scratch.path() + "writable");
        UserDefault::destroyInstance();
        Log::clearCaptured();
    }
    void TearDown() override {
        UserDefault::destroyInstance();
        FileUtils::resetInstance();
    }
    // A fresh store read from the file, as at the next launch.
    UserDefault* reload() {
        UserDefault::destroyInstance();
        return UserDefault::getInstance();
    }
    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    testsupport::ScratchFolder scratch;
};

TEST_F(UserDefaultTest, MissingKeysGiveTheDefaults) {
    UserDefault* ud = UserDefault::getInstance();
    EXPECT_TRUE(ud->getBoolForKey("nope", true));
    EXPECT_FALSE(ud->getBoolForKey("nope"));
    EXPECT_EQ(ud->getIntegerForKey("nope", -1), -1);
    EXPECT_EQ(ud->getFloatForKey("nope", 2.5f), 2.5f);
    EXPECT_EQ(ud->getDoubleForKey("nope", 0.25), 0.25);
    EXPECT_EQ(ud->getStringForKey("nope", "dflt"), "dflt");
    EXPECT_FALSE(ud->hasKey("nope"));
    EXPECT_FALSE(std::filesystem::exists(UserDefault::getXMLFilePath())) << "reading writes nothing";
}

TEST_F(UserDefaultTest, ValuesSurviveFlushAndReloadExactly) {
    struct Row {
        const char* key;
        std::function<void(UserDefault*)> set;
        std::function<void(UserDefault*, const char*)> check;
    };
    const Row rows[] = {
        {"b_true", [](UserDefault* u) { u->setBoolForKey("b_true", true); },
         [](UserDefault* u, const char* k) { EXPECT_TRUE(u->getBoolForKey(k, false)) << k; }},
        {"b_false", [](UserDefault* u) { u->setBoolForKey("b_false", false); },
         [](UserDefault* u, const char* k) { EXPECT_FALSE(u->getBoolForKey(k, true)) << k; }},
        {"int_min", [](UserDefault* u) { u->setIntegerForKey("int_min", INT_MIN); },
         [](UserDefault* u, const char* k) { EXPECT_EQ(u->getIntegerForKey(k), INT_MIN) << k; }},
        {"int", [](UserDefault* u) { u->setIntegerForKey("int", 9999); },
         [](UserDefault* u, const char* k) { EXPECT_EQ(u->getIntegerForKey(k), 9999) << k; }},
        {"float", [](UserDefault* u) { u->setFloatForKey("float", 0.1f); },
         [](UserDefault* u, const char* k) { EXPECT_EQ(u->getFloatForKey(k), 0.1f) << k; }},
        {"double", [](UserDefault* u) { u->setDoubleForKey("double", 1.0 / 3.0); },
         [](UserDefault* u, const char* k) { EXPECT_EQ(u->getDoubleForKey(k), 1.0 / 3.0) << k; }},
        {"xml text", [](UserDefault* u) { u->setStringForKey("xml text", "<a & \"b\"> 'c'"); },
         [](UserDefault* u, const char* k) { EXPECT_EQ(u->getStringForKey(k), "<a & \"b\"> 'c'") << k; }},
        {"list", [](UserDefault* u) { u->setStringForKey("list", "  item1#item 2\nnext  "); },
         [](UserDefault* u, const char* k) { EXPECT_EQ(u->getStringForKey(k), "  item1#item 2\nnext  ") << k; }},
        {"empty", [](UserDefault* u) { u->setStringForKey("empty", ""); },
         [](UserDefault* u, const char* k) {
             EXPECT_TRUE(u->hasKey(k));
             EXPECT_EQ(u->getStringForKey(k, "dflt"), "") << k;
         }},
        {"utf8", [](UserDefault* u) { u->setStringForKey("utf8", "\xe4\xbd\xa0\xe5\xa5\xbd"); },
         [](UserDefault* u, const char* k) { EXPECT_EQ(u->getStringForKey(k), "\xe4\xbd\xa0\xe5\xa5\xbd") << k; }},
    };
    UserDefault* ud = UserDefault::getInstance();
    for (const auto& r : rows) r.set(ud);
    for (const auto& r : rows) r.check(ud, r.key);
    ASSERT_TRUE(ud->flush());
    ud = reload();
    for (const auto& r : rows) r.check(ud, r.key);
}

TEST_F(UserDefaultTest, WhitespaceAndLineEndsOfKeysAndValuesSurviveAFlush) {
    const struct { std::string key, value; } rows[] = {
        {"spaces only", "   "},
        {"one space", " "},
        {"tab only", "\t"},
        {"newline only", "\n"},
        {"carriage returns", "a\r\nb\rc\r"},
        {"tabs inside", "a\tb\t"},
        {"leading and trailing", " \t x y \n "},
        {"key\r", "cr"},
        {"key\n", "lf"},
        {"key\r\n", "crlf"},
        {"key\t", "tab"},
        {" key ", "spaced key"},
        {"key", "plain"},
        {"quote\"&<>", "\"&<>'"},
        {"entity-like", "&#13;&amp;"},
    };
    UserDefault* ud = UserDefault::getInstance();
    for (const auto& r : rows) ud->setStringForKey(r.key.c_str(), r.value);
    ASSERT_TRUE(ud->flush());
    ud = reload();
    for (const auto& r : rows) {
        EXPECT_TRUE(ud->hasKey(r.key.c_str())) << "[" << r.key << "]";
        EXPECT_EQ(ud->getStringForKey(r.key.c_str(), "missing"), r.value) << "[" << r.key << "]";
    }
    // A second round trip writes the very same file.
    const std::string once = readFile(UserDefault::getXMLFilePath());
    ASSERT_TRUE(ud->flush());
    EXPECT_EQ(readFile(UserDefault::getXMLFilePath()), once);
}

TEST_F(UserDefaultTest, ReadingWithAnotherTypeParsesTheText) {
    UserDefault* ud = UserDefault::getInstance();
    ud->setBoolForKey("b", true);
    ud->setIntegerForKey("i", 3);
    ud->setStringForKey("s", "not a number");
    EXPECT_EQ(ud->getIntegerForKey("b"), 1);
    EXPECT_TRUE(ud->getBoolForKey("i"));
    EXPECT_EQ(ud->getDoubleForKey("i"), 3.0);
    EXPECT_EQ(ud->getIntegerForKey("s", 7), 7);
    EXPECT_TRUE(ud->getBoolForKey("s", true));
}

TEST_F(UserDefaultTest, SettersDoNotFlushAndDeleteRemoves) {
    UserDefault* ud = UserDefault::getInstance();
    ud->setIntegerForKey("kept", 1);
    ud->setIntegerForKey("gone", 2);
    ASSERT_TRUE(ud->flush());
    ud->setIntegerForKey("unflushed", 3);
    ud->deleteValueForKey("gone");
    EXPECT_FALSE(ud->hasKey("gone"));
    ud = reload();
    EXPECT_EQ(ud->getIntegerForKey("kept"), 1);
    EXPECT_EQ(ud->getIntegerForKey("gone"), 2) << "the delete was never flushed";
    EXPECT_FALSE(ud->hasKey("unflushed"));
}

TEST_F(UserDefaultTest, DamagedFileReadsEmptyIsKeptAsideAndTheStoreGoesOn) {
    const char* damaged[] = {
        "garbage that is no xml <<<",
        "<?xml version=\"1.0\"?><userDefaultRoot><entry key=\"a\">1</entry><entr",
        "<?xml version=\"1.0\"?><somethingElse/>",
        "",
    };
    for (const char* content : damaged) {
        UserDefault::destroyInstance();
        const std::string path = UserDefault::getXMLFilePath();
        std::filesystem::remove(path + ".damaged");
        std::ofstream(path, std::ios::binary) << content;
        Log::clearCaptured();

        UserDefault* ud = UserDefault::getInstance();
        EXPECT_FALSE(ud->hasKey("a")) << content;
        EXPECT_TRUE(Log::capturedContains("damaged settings file")) << content;
        EXPECT_EQ(readFile(path + ".damaged"), content) << "kept for inspection";
        EXPECT_FALSE(std::filesystem::exists(path));

        ud->setIntegerForKey("a", 5);
        ASSERT_TRUE(ud->flush());
        EXPECT_EQ(reload()->getIntegerForKey("a"), 5) << content;
    }
}

TEST_F(UserDefaultTest, EachDamagedFileIsKeptBesideTheEarlierOnes) {
    const std::string path = UserDefault::getXMLFilePath();
    const std::string aside[] = {path + ".damaged", path + ".damaged.1", path + ".damaged.2"};
    for (int i = 0; i < 3; ++i) {
        UserDefault::destroyInstance();
        std::ofstream(path, std::ios::binary) << "damaged " << i << " <<<";
        UserDefault::getInstance();
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(readFile(aside[i]), "damaged " + std::to_string(i) + " <<<") << aside[i];

    // Once every numbered copy is taken, the last one is replaced and the first ones stay.
    for (int i = 3; i < 12; ++i) {
        UserDefault::destroyInstance();
        std::ofstream(path, std::ios::binary) << "damaged " << i << " <<<";
        UserDefault::getInstance();
    }
    EXPECT_EQ(readFile(aside[0]), "damaged 0 <<<");
    EXPECT_EQ(readFile(path + ".damaged.7"), "damaged 11 <<<");
    EXPECT_FALSE(std::filesystem::exists(path + ".damaged.8"));
}

TEST_F(UserDefaultTest, LoadRemovesOnlyTemporariesWhoseWriterIsGone) {
    const std::string path = UserDefault::getXMLFilePath();
    FileUtils::getInstance()->getWritablePath();
    // A process that has ended (and been reaped), and one still running.
    pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    int pipefd[2];
    ASSERT_EQ(::pipe(pipefd), 0);
    pid_t running = ::fork();
    ASSERT_GE(running, 0);
    if (running == 0) {
        ::close(pipefd[1]);
        char c;
        (void)::read(pipefd[0], &c, 1);
        ::_exit(0);
    }
    ::close(pipefd[0]);
    const struct { std::string name; bool removed; } rows[] = {
        {".tmp" + std::to_string(gone) + "_0", true},
        {".tmp" + std::to_string(gone) + "_17", true},
        {".tmp" + std::to_string(running) + "_0", false},
        {".tmp" + std::to_string(::getpid()) + "_3", false},
        {".tmp1_0", false},  // the first process, always running
        {".tmpnotapid", false},
        {".tmp" + std::to_string(gone) + "_x", false},
    };
    for (const auto& r : rows) std::ofstream(path + r.name) << "partial";
    UserDefault::getInstance();
    for (const auto& r : rows) EXPECT_EQ(!std::filesystem::exists(path + r.name), r.removed) << r.name;
    ::close(pipefd[1]);
    ::waitpid(running, nullptr, 0);
}
// A NUL byte would end the file's text early and the next launch would find the
// whole store damaged: such a value is refused and the old one kept.
TEST_F(UserDefaultTest, AValueWithANulByteIsRefusedAndTheStoreReadsBackWhole) {
    const std::string values[] = {std::string("\0", 1), std::string("name\0", 5), std::string("\0tail", 5),
                                  std::string("a\0b\0c", 5)};
    UserDefault* ud = UserDefault::getInstance();
    ud->setIntegerForKey("total_stars", 42);
    ud->setStringForKey("name", "old");
    for (const std::string& v : values) {
        Log::clearCaptured();
        ud->setStringForKey("name", v);
        EXPECT_EQ(ud->getStringForKey("name"), "old") << v.size();
        EXPECT_TRUE(Log::capturedContains("refused a value with a NUL byte for name")) << v.size();
        ud->setStringForKey("fresh", v);
        EXPECT_FALSE(ud->hasKey("fresh")) << v.size();
    }
    // Every other byte reads back as written.
    std::string bytes;
    for (int c = 1; c < 256; ++c) bytes += static_cast<char>(c);
    ud->setStringForKey("bytes", bytes);
    ASSERT_TRUE(ud->flush());
    Log::clearCaptured();
    ud = reload();
    EXPECT_FALSE(Log::capturedContains("damaged settings file"));
    EXPECT_EQ(ud->getIntegerForKey("total_stars"), 42);
    EXPECT_EQ(ud->getStringForKey("name"), "old");
    EXPECT_EQ(ud->getStringForKey("bytes"), bytes);
}

TEST_F(UserDefaultTest, AGroupWritesItsChangesInOneFlushAtItsEnd) {
    UserDefault* ud = UserDefault::getInstance();
    ud->setIntegerForKey("day", 1);
    ASSERT_TRUE(ud->flush());
    const std::string before = readFile(UserDefault::getXMLFilePath());
    {
        UserDefault::Group outer(ud);
        ud->setIntegerForKey("day", 2);
        EXPECT_TRUE(ud->flush());
        {
            UserDefault::Group inner(ud);
            ud->setIntegerForKey("stars", 5);
            EXPECT_TRUE(ud->flush());
            EXPECT_TRUE(inner.end());
        }
        ud->setBoolForKey("gift", true);
        EXPECT_TRUE(ud->flush());
        EXPECT_EQ(readFile(UserDefault::getXMLFilePath()), before) << "nothing is written inside the group";
        EXPECT_TRUE(outer.end());
    }
    ud = reload();
    EXPECT_EQ(ud->getIntegerForKey("day"), 2);
    EXPECT_EQ(ud->getIntegerForKey("stars"), 5);
    EXPECT_TRUE(ud->getBoolForKey("gift"));
}

TEST_F(UserDefaultTest, AGroupWhoseWriteFailsUndoesEveryChangeOfIt) {
    UserDefault* ud = UserDefault::getInstance();
    ud->setIntegerForKey("day", 1);
    ud->setStringForKey("gone", "kept");
    ASSERT_TRUE(ud->flush());
    // A plain file in place of the writable folder: nothing can be written (even as root).
    const std::string folder = FileUtils::getInstance()->getWritablePath();
    const std::string blocked = folder.substr(0, folder.size() - 1);
    std::filesystem::rename(blocked, blocked + ".moved");
    std::ofstream(blocked) << "x";

    UserDefault::Group group(ud);
    ud->setIntegerForKey("day", 2);
    ud->setIntegerForKey("day", 3);
    ud->setIntegerForKey("stars", 5);
    ud->deleteValueForKey("gone");
    EXPECT_TRUE(ud->flush());
    Log::clearCaptured();
    EXPECT_FALSE(group.end());
    EXPECT_TRUE(Log::capturedContains("flush failed"));
    EXPECT_EQ(ud->getIntegerForKey("day"), 1);
    EXPECT_FALSE(ud->hasKey("stars"));
    EXPECT_EQ(ud->getStringForKey("gone"), "kept");

    std::filesystem::remove(blocked);
    std::filesystem::rename(blocked + ".moved", blocked);
    // The next change outside a group writes at once.
    ud->setIntegerForKey("day", 4);
    EXPECT_TRUE(ud->flush());
    ud = reload();
    EXPECT_EQ(ud->getIntegerForKey("day"), 4);
    EXPECT_FALSE(ud->hasKey("stars"));
}

// Flushes in a child process killed at a seeded random point of its flushing:
// the file must always hold a whole flushed state, at least the last one the
// child reported as done, never a torn mix.
TEST_F(UserDefaultTest, KillDuringFlushKeepsTheOldOrTheNewContentWhole) {
    const int kRounds = 60;
    const unsigned kMaxSpin = 4000000;
    auto payloadFor = [](int n) { return std::string(128 * 1024, static_cast<char>('a' + n % 26)) + std::to_string(n); };
    const std::string path = UserDefault::getXMLFilePath();
    std::mt19937 rng(20240501);
    int base = 0;
    for (int round = 0; round < kRounds; ++round) {
        int pipefd[2];
        ASSERT_EQ(::pipe(pipefd), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(pipefd[0]);
            UserDefault* ud = reload();
            for (int n = ud->getIntegerForKey("counter", 0) + 1;; ++n) {
                ud->setIntegerForKey("counter", n);
                ud->setStringForKey("payload", payloadFor(n));
                if (!ud->flush()) ::_exit(2);
                char done = 1;
                if (::write(pipefd[1], &done, 1) != 1) ::_exit(3);
            }
        }
        ::close(pipefd[1]);
        const int acknowledged = 1 + round % 3;
        for (int i = 0; i < acknowledged; ++i) {
            char c;
            ASSERT_EQ(::read(pipefd[0], &c, 1), 1) << "the child stopped flushing";
        }
        // Spread the kills over the next flush: serialising, writing, syncing, renaming.
        for (volatile unsigned spin = std::uniform_int_distribution<unsigned>(0, kMaxSpin)(rng); spin > 0;) --spin;
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(pipefd[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;

        Log::clearCaptured();
        UserDefault* ud = reload();
        EXPECT_FALSE(Log::capturedContains("damaged settings file")) << "round " << round;
        int counter = ud->getIntegerForKey("counter", -1);
        EXPECT_GE(counter, base + acknowledged) << "round " << round;
        EXPECT_EQ(ud->getStringForKey("payload"), payloadFor(counter)) << "round " << round;
        base = counter;
    }
    // Temporaries of killed (and reaped) flushes are cleared at load.
    for (const auto& e : std::filesystem::directory_iterator(FileUtils::getInstance()->getWritablePath())) {
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    }
    EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
