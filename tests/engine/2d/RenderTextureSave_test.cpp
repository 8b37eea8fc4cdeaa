/*
 * Checks which file names a render target accepts for saving: names are resolved first, and the
 * result must be a file inside the writable folder. Refused names must leave no file, make no
 * callback and log a message; accepted ones must report the resolved path through the callback.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "RenderFixtures.h"
#include "engine/2d/RenderTexture.h"
#include "engine/base/Log.h"

using namespace engine;

namespace {

class RenderTextureSaveTest : public RenderTest {
protected:
    RenderTexture* target() {
        RenderTexture* rt = RenderTexture::create(8, 8);
        EXPECT_NE(rt, nullptr);
        return rt;
    }
    // A folder of this test's own beside the writable one: a name that escapes lands here.
    std::string outside() const { return FileUtils::normalizePath(writablePath()) + "-outside/"; }
    // The same folder as a relative name: for a writable folder /tmp/w this gives w-outside/. Its
    // path begins with the text of the writable path, so comparing prefixes without the separator
    // would take it for inside.
    std::string outsideName() const {
        std::string folder = FileUtils::normalizePath(writablePath());
        return folder.substr(folder.rfind('/') + 1) + "-outside/";
    }
};

}  // namespace

TEST_F(RenderTextureSaveTest, NamesLeavingTheWritableFolderAreRefused) {
    RenderTexture* rt = target();
    ASSERT_NE(rt, nullptr);
    // The folder has to exist, or a stray write could fail unnoticed and is_empty() would throw.
    std::filesystem::create_directories(outside());
    // The first three lead outside; the others resolve to a folder, not to a file.
    const std::string rows[] = {
        "../" + outsideName() + "up.png",
        "shots/../../" + outsideName() + "around.png",
        outside() + "absolute.png",
        ".",
        "shots/..",
        "shots/",
    };
    std::filesystem::create_directories(writablePath() + "shots");
    for (const std::string& name : rows) {
        SCOPED_TRACE(name);
        // Otherwise the message of an earlier row would satisfy the check below.
        Log::clearCaptured();
        bool called = false;
        EXPECT_FALSE(rt->saveToFile(name, RenderTexture::Format::PNG, true,
                                    [&called](RenderTexture*, const std::string&) { called = true; }));
        EXPECT_FALSE(called);
        EXPECT_TRUE(Log::capturedContains("refused to save"));
    }
    EXPECT_TRUE(std::filesystem::is_empty(outside())) << "nothing was written outside";
    // Adding the extension to the resolved "." would give this name, beside the folder.
    EXPECT_FALSE(std::filesystem::exists(FileUtils::normalizePath(writablePath()) + ".png"));
    std::filesystem::remove_all(outside());
}

TEST_F(RenderTextureSaveTest, NamesInsideTheWritableFolderAreSaved) {
    RenderTexture* rt = target();
    ASSERT_NE(rt, nullptr);
    // Saving into a folder that does not exist fails, so it is made first.
    std::filesystem::create_directories(writablePath() + "shots");
    const struct { std::string name, written; } rows[] = {
        {"plain.png", "plain.png"},
        {"shots/in.png", "shots/in.png"},
        {"shots/../folded.png", "folded.png"},
        {"./shots/noext", "shots/noext.png"},
        {writablePath() + "shots/absolute.png", "shots/absolute.png"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Read as soon as saveToFile() returns, so the callback must have run by then.
        std::string reported;
        EXPECT_TRUE(rt->saveToFile(r.name, RenderTexture::Format::PNG, true,
                                   [&reported](RenderTexture*, const std::string& path) { reported = path; }));
        EXPECT_TRUE(std::filesystem::exists(writablePath() + r.written));
        EXPECT_EQ(reported, FileUtils::normalizePath(writablePath() + r.written));
    }
}
