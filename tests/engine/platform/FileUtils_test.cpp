/*
 * Runs FileUtils against real files in a scratch folder: path lookup and its cache, reading,
 * writing and the clean-up of temporaries. The fixture resets the singleton around each test, then
 * sets an assets folder as resource root and a separate writable folder beside it. Tests place
 * files with plain standard-library calls where FileUtils must not notice them, and through
 * FileUtils where its cache has to react. Further tests use child processes as writers that have
 * ended or still run, threads that read while paths change, and pure path rules that need no
 * files.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "tests/engine/platform/LeftoverTemporaries.h"
#include "tests/engine/platform/ScratchFolder.h"

using engine::FileUtils;

namespace {

// Works behind the back of FileUtils, so cached lookups are not told of the new file. The parent
// folders are made first because an ofstream does not create them, and the stream is a temporary,
// so the file is closed before the function returns.
void writeText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The scratch folder is a member, so it is deleted with the fixture object, after TearDown has
// reset the singleton that points into it.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Search paths and cached lookups left by an earlier test in the same process have to be
        // gone before new ones are set.
        FileUtils::resetInstance();
        fu = FileUtils::getInstance();
        // Ends with a slash, so tests build paths by plain concatenation and can compare them
        // directly with what the lookups return.
        root = scratch.path() + "assets/";
        std::filesystem::create_directories(root);
        fu->setDefaultResourceRootPath(root);
        // Lies beside the assets folder and not within it, so a file written here is not found by
        // a relative name.
        fu->setWritablePath(scratch.path() + "writable");
    }
    void TearDown() override { FileUtils::resetInstance(); }

    testsupport::ScratchFolder scratch;
    FileUtils* fu = nullptr;
    std::string root;
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrderAndOneCanBePutFirst) {
    writeText(root + "base.txt", "root");
    writeText(root + "both.txt", "root");
    writeText(root + "zh-cn/both.txt", "zh");
    writeText(root + "zh-cn/only.txt", "zh");

    struct Row {
        const char* name;
        std::vector<std::string> paths;  // set first
        const char* putFirst;            // then added in front ("" for none)
        const char* file;
        std::string expected;            // relative to root, "" for not found
    };
    // In "language put first" the list starts as the root alone, then zh-cn goes in front, so
    // both.txt is found there. In "falls through to root" base.txt is not in zh-cn, so the search
    // goes on to the root. Rows give the folder with and without a closing slash, which must make
    // no difference.
    const Row rows[] = {
        {"root only", {""}, "", "both.txt", "both.txt"},
        {"root before language", {"", "zh-cn"}, "", "both.txt", "both.txt"},
        {"language before root", {"zh-cn/", ""}, "", "both.txt", "zh-cn/both.txt"},
        {"language put first", {""}, "zh-cn", "both.txt", "zh-cn/both.txt"},
        {"falls through to root", {""}, "zh-cn/", "base.txt", "base.txt"},
        {"only in language", {""}, "zh-cn", "only.txt", "zh-cn/only.txt"},
        {"not found", {""}, "", "only.txt", ""},
        {"absolute search path", {root + "zh-cn"}, "", "both.txt", "zh-cn/both.txt"},
    };
    for (const auto& r : rows) {
        // Replaces the whole list, so no row inherits folders from the one before. It also drops
        // cached paths; otherwise both.txt would keep the answer of the first row.
        fu->setSearchPaths(r.paths);
        if (r.putFirst[0] != '\0') fu->addSearchPath(r.putFirst, true);
        // Stays empty for a file that is not found, since a failed lookup returns an empty string
        // and not the bare root.
        std::string want = r.expected.empty() ? std::string() : root + r.expected;
        EXPECT_EQ(fu->fullPathForFilename(r.file), want) << r.name;
        EXPECT_EQ(fu->isFileExist(r.file), !want.empty()) << r.name;
    }
}

TEST_F(FileUtilsTest, SearchPathListIsResolvedSlashedAndWithoutDuplicates) {
    // An empty entry stands for the resource root itself.
    fu->setSearchPaths({"", "fr-fr"});
    fu->addSearchPath("fr-fr/", true);  // moves it to the front, not a second entry
    fu->addSearchPath("/abs/dir");
    fu->addSearchPath("");  // already there: unchanged
    // The list goes from root, fr-fr to fr-fr, root when fr-fr is moved to the front. The absolute
    // folder is appended without the root before it, and the second empty entry changes nothing.
    std::vector<std::string> want = {root + "fr-fr/", root, "/abs/dir/"};
    EXPECT_EQ(fu->getSearchPaths(), want);
}

TEST_F(FileUtilsTest, FullPathsAreCachedUntilPathsChangeOrAPurge) {
    // lang comes first but holds no a.txt yet, so the first lookup falls through to the root, and
    // that answer is the one cached.
    fu->setSearchPaths({"lang", ""});
    writeText(root + "a.txt", "root");
    ASSERT_EQ(fu->fullPathForFilename("a.txt"), root + "a.txt");

    // A file appearing earlier in the search order is not seen through the cache...
    writeText(root + "lang/a.txt", "lang");
    EXPECT_EQ(fu->fullPathForFilename("a.txt"), root + "a.txt");
    // ...until the cache is purged.
    fu->purgeCachedEntries();
    EXPECT_EQ(fu->fullPathForFilename("a.txt"), root + "lang/a.txt");

    // Changing the search paths drops the cache.
    fu->setSearchPaths({""});
    // lang/a.txt is still on disk; it is passed over because its folder is no longer in the list.
    EXPECT_EQ(fu->fullPathForFilename("a.txt"), root + "a.txt");

    // Removing a file through FileUtils forgets its cached path.
    ASSERT_TRUE(fu->removeFile(root + "a.txt"));
    // Only the root is searched by now, so an empty answer means the cached path went away
    // together with the file.
    EXPECT_EQ(fu->fullPathForFilename("a.txt"), "");

    // A file never looked up is found once written.
    writeText(root + "late.txt", "x");
    // No earlier lookup has cached a miss for this name, so a file written without FileUtils is
    // found with no purge.
    EXPECT_EQ(fu->fullPathForFilename("late.txt"), root + "late.txt");
}

TEST_F(FileUtilsTest, MissesAreCachedUntilAFileIsWrittenOrThePathsChange) {
    fu->setSearchPaths({"lang", ""});
    struct Row {
        const char* name;
        std::function<void(const std::string& file)> makeIt;  // puts `file` (under root) in place
    };
    // The first four rows go through FileUtils, the static writeFileAtomically included, and that
    // call itself must drop the cached miss. The last two write the file behind its back and
    // depend on the path change or the purge.
    const Row rows[] = {
        {"written", [&](const std::string& f) { ASSERT_TRUE(fu->writeStringToFile("x", root + f)); }},
        {"written atomically",
         [&](const std::string& f) { ASSERT_TRUE(FileUtils::writeFileAtomically(root + f, "x", 1, true)); }},
        {"copied",
         [&](const std::string& f) {
             // The source lies outside the search paths, so the later lookup can succeed only
             // through the copy under the root.
             writeText(scratch.path() + "elsewhere.txt", "x");
             ASSERT_TRUE(fu->copyFile(scratch.path() + "elsewhere.txt", root + f));
         }},
        {"renamed into place",
         [&](const std::string& f) {
             writeText(scratch.path() + "moved.txt", "x");
             ASSERT_TRUE(fu->renameFile(scratch.path() + "moved.txt", root + f));
         }},
        {"search path added",
         [&](const std::string& f) {
             // The subfolder is not searched until it is added, so the added path is what has to
             // bring the file into view.
             writeText(root + "extra/" + f, "x");
             fu->addSearchPath("extra");
         }},
        {"purged",
         [&](const std::string& f) {
             writeText(root + f, "x");
             fu->purgeCachedEntries();
         }},
    };
    int n = 0;
    for (const Row& r : rows) {
        // Each row needs a name of its own, miss0.txt, miss1.txt and so on, because the file of an
        // earlier row already exists and could not give a miss.
        const std::string file = "miss" + std::to_string(n++) + ".txt";
        // This lookup is what puts the miss in the cache. Without it the check after makeIt would
        // prove nothing about dropping misses.
        ASSERT_FALSE(fu->isFileExist(file)) << r.name;
        // A failing ASSERT in one of these functions leaves that function alone, so the check
        // below still runs and names the row.
        r.makeIt(file);
        EXPECT_TRUE(fu->isFileExist(file)) << r.name;
    }
}

TEST_F(FileUtilsTest, AbsolutePathsAndFolders) {
    writeText(root + "dir/f.txt", "abc");
    // An absolute name is not joined to a search path: it comes back unchanged if the file exists,
    // and empty if not.
    EXPECT_EQ(fu->fullPathForFilename(root + "dir/f.txt"), root + "dir/f.txt");
    EXPECT_EQ(fu->fullPathForFilename(root + "dir/missing.txt"), "");
    EXPECT_EQ(fu->fullPathForFilename(""), "");
    EXPECT_EQ(fu->fullPathForFilename("dir"), "") << "a folder is not a file";
    // Relative folder names are resolved as file names are. No search paths were set in this test,
    // so the default resource root is what gets searched.
    EXPECT_TRUE(fu->isDirectoryExist("dir"));
    EXPECT_TRUE(fu->isDirectoryExist(root + "dir"));
    EXPECT_FALSE(fu->isDirectoryExist("dir/f.txt"));
    EXPECT_TRUE(fu->isAbsolutePath("/x"));
    EXPECT_FALSE(fu->isAbsolutePath("x/y"));
}

TEST_F(FileUtilsTest, ReadsWholeFilesAndSizes) {
    // The length is needed because the string holds a NUL: built from the literal alone it would
    // end after the first byte.
    std::string binary("a\0b\xff", 4);
    writeText(root + "bin.dat", binary);
    EXPECT_EQ(fu->getStringFromFile("bin.dat"), binary);
    EXPECT_EQ(fu->getDataFromFile("bin.dat"), std::vector<unsigned char>({'a', 0, 'b', 0xff}));
    EXPECT_EQ(fu->getFileSize("bin.dat"), 4);
    // An empty string does not tell a missing file from an empty one; the size of -1 below does.
    EXPECT_EQ(fu->getStringFromFile("missing.dat"), "");
    EXPECT_TRUE(fu->getDataFromFile("missing.dat").empty());
    EXPECT_EQ(fu->getFileSize("missing.dat"), -1);
}

TEST_F(FileUtilsTest, WritableFolderIsCreatedAndConfigurable) {
    // Several levels are missing, so making just the last folder would not be enough.
    std::string w = scratch.path() + "deep/er/folder";
    fu->setWritablePath(w);
    EXPECT_EQ(fu->getWritablePath(), w + "/");
    EXPECT_TRUE(std::filesystem::is_directory(w));

    // Removed behind our back: created again when asked for.
    std::filesystem::remove_all(w);
    // The call itself makes the folder again, which is why it comes before the look at the disk.
    EXPECT_EQ(fu->getWritablePath(), w + "/");
    EXPECT_TRUE(std::filesystem::is_directory(w));

    std::string tmp = fu->getTemporaryPath();
    EXPECT_EQ(tmp.back(), '/');
    EXPECT_TRUE(std::filesystem::is_directory(tmp));
}

TEST_F(FileUtilsTest, DefaultWritableFolderFollowsXdgDataHome) {
    std::string xdg = scratch.path() + "xdg";
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied before setenv runs, since the pointer from getenv may no longer be valid once the
    // environment changes.
    std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    // Forgets the writable path set by the fixture, which would otherwise be used in place of the
    // environment variable.
    FileUtils::resetInstance();
    // Has to run while the variable still names the scratch folder. The checks wait until the
    // environment is restored for later tests.
    std::string w = fu->getWritablePath();
    // An unset variable is not the same as an empty one, so it is removed again and not set to the
    // empty saved text.
    if (old) {
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(w, xdg + "/pemberlo/");
    EXPECT_TRUE(std::filesystem::is_directory(w));
}

TEST_F(FileUtilsTest, FileOperationsInTheWritableFolder) {
    std::string w = fu->getWritablePath();
    ASSERT_TRUE(fu->writeStringToFile("hello", w + "a.txt"));
    EXPECT_EQ(fu->getStringFromFile(w + "a.txt"), "hello");
    ASSERT_TRUE(fu->writeStringToFile("again", w + "a.txt"));
    EXPECT_EQ(fu->getStringFromFile(w + "a.txt"), "again") << "replaces the old content";

    EXPECT_TRUE(fu->copyFile(w + "a.txt", w + "b.txt"));
    EXPECT_EQ(fu->getStringFromFile(w + "b.txt"), "again");
    EXPECT_FALSE(fu->copyFile(w + "missing.txt", w + "c.txt"));
    EXPECT_FALSE(fu->isFileExist(w + "c.txt")) << "a failed copy creates nothing";

    EXPECT_TRUE(fu->renameFile(w + "b.txt", w + "renamed.txt"));
    // The read above has already looked up b.txt under this name, so the rename must also make the
    // old name unknown to later lookups.
    EXPECT_FALSE(fu->isFileExist(w + "b.txt"));
    EXPECT_TRUE(fu->isFileExist(w + "renamed.txt"));
    EXPECT_FALSE(fu->renameFile(w + "b.txt", w + "x.txt"));

    EXPECT_TRUE(fu->createDirectory(w + "sub/deeper"));
    EXPECT_TRUE(fu->createDirectory(w + "sub/deeper")) << "an existing folder is fine";
    ASSERT_TRUE(fu->writeStringToFile("z", w + "sub/deeper/z.txt"));
    // Files and folders are listed alike, by bare name. tmp is the folder of getTemporaryPath, and
    // b.txt is absent because it was renamed.
    std::vector<std::string> want = {"a.txt", "renamed.txt", "sub", "tmp"};
    // Called for its effect: the tmp folder has to exist before the listing.
    fu->getTemporaryPath();
    EXPECT_EQ(fu->listFiles(w), want) << "sorted names, and no temporaries left by writes";
    EXPECT_TRUE(fu->listFiles(w + "nowhere").empty());

    // The folder still holds deeper/z.txt, so the removal has to take its contents along.
    EXPECT_TRUE(fu->removeDirectory(w + "sub"));
    EXPECT_FALSE(fu->isDirectoryExist(w + "sub"));
    EXPECT_TRUE(fu->removeFile(w + "a.txt"));
    EXPECT_FALSE(fu->removeFile(w + "a.txt"));

    // Writing does not create missing parent folders, unlike createDirectory; the failure is both
    // returned and logged.
    EXPECT_FALSE(fu->writeStringToFile("x", w + "no/such/folder/f.txt"));
    EXPECT_TRUE(engine::Log::capturedContains("cannot write"));
}

// A kill midway through a write leaves its temporary: the folder-wide clean-up
// removes those of a writer that is gone, below the folder too, and nothing else.
TEST_F(FileUtilsTest, TemporariesOfAGoneWriterAreRemovedInTheFolderAndBelowIt) {
    namespace fs = std::filesystem;
    // Must live until the checks are done: the child ends with this object, and temporaries
    // carrying its id would then belong to a writer that is gone.
    testsupport::RunningChild running;
    ASSERT_GT(running.pid(), 0);
    const pid_t gone = testsupport::endedProcessId();
    ASSERT_GT(gone, 0);
    const std::vector<testsupport::LeftoverName> names = testsupport::leftoverNames(gone, running.pid());
    const std::string writable = fu->getWritablePath();
    const std::string beside = scratch.path() + "cache/";
    const std::string outside = scratch.path() + "outside/";
    struct Folder {
        std::string path;
        bool cleaned;
    };
    // The flags match the two clean-up calls below: the writable folder is cleaned with its
    // subfolders, one and two levels down here, and the folder beside it without them.
    const Folder folders[] = {
        {writable, true},
        {writable + "tmp/", true},
        {writable + "album/PrincessQuenna/", true},
        {beside, true},
        {beside + "below/", false},  // the folder beside is cleaned without its subfolders
        {outside, false},            // reached from the writable folder only through a link
    };
    for (const Folder& f : folders)
        for (const auto& n : names) writeText(f.path + n.name, "partial");
    // A clean-up that followed this link would delete files in the outside folder, and the check
    // on that folder would fail.
    fs::create_directory_symlink(outside, writable + "link");
    // A folder or a link named like a temporary is no temporary.
    const std::string dir = writable + "x.png.tmp" + std::to_string(gone) + "_0/";
    fs::create_directories(dir);
    const std::string link = writable + "y.png.tmp" + std::to_string(gone) + "_0";
    // The target exists and is a regular file, so a test of the file type that follows links would
    // take this link for a temporary.
    fs::create_symlink(outside + "p001_1.png", link);

    int expected = 0;
    // Four of the folders are marked as cleaned, so each removable name counts four times: the 4
    // such names of leftoverNames make 16.
    for (const auto& n : names) expected += n.removed ? 4 : 0;
    EXPECT_EQ(FileUtils::removeStaleTemporariesIn(writable, true) + FileUtils::removeStaleTemporariesIn(beside, false),
              expected);
    for (const Folder& f : folders) {
        for (const auto& n : names) {
            // For example, a temporary of the running child in the writable folder has cleaned
            // true and removed false, so it must still exist.
            EXPECT_EQ(fs::exists(f.path + n.name), !(f.cleaned && n.removed)) << f.path << n.name;
        }
    }
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_TRUE(fs::is_symlink(link));
    // Nothing is left to remove on a second pass, and the folder and link with matching names are
    // not counted either.
    EXPECT_EQ(FileUtils::removeStaleTemporariesIn(writable, true), 0);
    EXPECT_EQ(FileUtils::removeStaleTemporariesIn(scratch.path() + "missing/", true), 0);
    EXPECT_EQ(FileUtils::removeStaleTemporariesIn("", true), 0);
}

// Readers on worker threads while the main thread changes the search paths and
// rewrites a file: every answer is one the state could have given, and a file
// is always read whole.
TEST_F(FileUtilsTest, ConcurrentLookupsReadsAndWrites) {
    // Each file repeats a single letter, so a read that mixes two files equals neither string.
    const std::string langContent(4096, 'L');
    const std::string rootContent(4096, 'R');
    writeText(root + "lang/f.txt", langContent);
    writeText(root + "f.txt", rootContent);
    const std::string w = fu->getWritablePath();
    const std::string shared = w + "shared.txt";
    // The versions differ in length as well as in letter, so a file read while half written, or
    // overwritten without being shortened, matches neither.
    const std::string versionA(64 * 1024, 'A');
    const std::string versionB(96 * 1024, 'B');
    // Has to exist before the readers start: reading a missing file gives an empty string, which
    // they would count as bad.
    ASSERT_TRUE(fu->writeStringToFile(versionA, shared));

    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                std::string p = fu->fullPathForFilename("f.txt");
                // Both paths are right, as the list changes meanwhile. An empty answer is wrong,
                // because the root is in the list in both of its states.
                if (p != root + "f.txt" && p != root + "lang/f.txt") ++bad;
                std::string s = fu->getStringFromFile("f.txt");
                // The list may have changed since p was looked up, so the content is checked on
                // its own and not against p.
                if (s != langContent && s != rootContent) ++bad;
                std::string v = fu->getStringFromFile(shared);
                if (v != versionA && v != versionB) ++bad;
                if (fu->getSearchPaths().empty()) ++bad;
            }
        });
    }
    for (int i = 0; i < 300; ++i) {
        // Even rounds search lang first and odd rounds the root alone, so the right answer for
        // f.txt keeps moving between the two files.
        if (i % 2 == 0) {
            fu->addSearchPath("lang", true);
        } else {
            fu->setSearchPaths({""});
        }
        // Rounds 0, 7, 14 and so on are even and odd in turn, so the purge meets both states of
        // the list.
        if (i % 7 == 0) fu->purgeCachedEntries();
        ASSERT_TRUE(fu->writeStringToFile(i % 2 ? versionA : versionB, shared));
    }
    stop = true;
    // The readers hold references to locals of this test, so they must end before it returns, and
    // the count is final only after that.
    for (auto& t : readers) t.join();
    EXPECT_EQ(bad.load(), 0);
}

// Needs no fixture, as these functions are static and the paths under /w are never created.
TEST(FileUtilsPaths, NamesResolveInsideTheirFolderOrNotAtAll) {
    struct Row {
        const char* name;
        const char* in;
        const char* expected;
    };
    // sub/../b.png folds to /w/b.png and stays inside, while sub/../../a.png folds to /a.png and
    // gives an empty string. /w2/a.png starts with the same characters as /w, so a bare prefix
    // comparison would wrongly let it in.
    const Row rows[] = {
        {"plain name", "a.png", "/w/a.png"},
        {"sub folder", "sub/a.png", "/w/sub/a.png"},
        {"dots fold inside", "sub/../b.png", "/w/b.png"},
        {"current folder", "./c.png", "/w/c.png"},
        {"repeated slashes", "x//y.png", "/w/x/y.png"},
        {"folder with slash", "sub/", "/w/sub/"},
        {"climbs out", "../a.png", ""},
        {"climbs out deep", "sub/../../a.png", ""},
        {"sibling with the folder as prefix", "../w2/a.png", ""},
        {"absolute elsewhere", "/etc/passwd", ""},
        {"absolute inside", "/w/sub/a.png", "/w/sub/a.png"},
        {"absolute climbing out", "/w/../etc/passwd", ""},
        {"empty", "", ""},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(FileUtils::resolveInside("/w/", r.in), r.expected) << r.name;
    }
    EXPECT_EQ(FileUtils::resolveInside("relative/", "a.png"), "") << "folder must be absolute";
    // A folder counts as inside itself.
    EXPECT_TRUE(FileUtils::isPathInside("/w", "/w"));
    EXPECT_TRUE(FileUtils::isPathInside("/w/", "/w/a/b"));
    EXPECT_FALSE(FileUtils::isPathInside("/w/", "/w2/a"));
    EXPECT_FALSE(FileUtils::isPathInside("/w/", "/w/../a"));
    EXPECT_EQ(FileUtils::normalizePath("a/./b/../c"), "a/c");
    // A relative path keeps a leading .. because there is nothing before it to fold. An absolute
    // path drops it, since the root has no parent to climb to.
    EXPECT_EQ(FileUtils::normalizePath("../a"), "../a");
    EXPECT_EQ(FileUtils::normalizePath("/../a"), "/a");
}

TEST_F(FileUtilsTest, AssetReferencesResolveBesideTheirFileAndStayInTheAssetFolders) {
    writeText(root + "particles/fire.plist", "x");
    writeText(root + "particles/fire.png", "x");
    writeText(root + "textures/shared.png", "x");
    // This file exists, so the empty answers for it below come from the folder rule and not from a
    // missing file.
    writeText(scratch.path() + "outside.png", "x");
    fu->setSearchPaths({""});
    const std::string plist = root + "particles/fire.plist";
    EXPECT_EQ(fu->resolveAssetReference(plist, "fire.png"), root + "particles/fire.png") << "beside the file";
    EXPECT_EQ(fu->resolveAssetReference("particles/fire.plist", "fire.png"), root + "particles/fire.png")
        << "naming file given by its search name";
    // Climbs out of particles but folds to a path still under the root, so it is allowed.
    EXPECT_EQ(fu->resolveAssetReference(plist, "../textures/shared.png"), root + "textures/shared.png");
    // There is no particles/textures folder, so nothing is found beside the file and the name is
    // then tried from the root.
    EXPECT_EQ(fu->resolveAssetReference(plist, "textures/shared.png"), root + "textures/shared.png")
        << "through the search paths";
    // Two steps up from particles lead to the scratch folder, one level above the root.
    EXPECT_EQ(fu->resolveAssetReference(plist, "../../outside.png"), "") << "leaves the asset folder";
    EXPECT_EQ(fu->resolveAssetReference(plist, scratch.path() + "outside.png"), "") << "absolute elsewhere";
    EXPECT_EQ(fu->resolveAssetReference(plist, "missing.png"), "");
    EXPECT_EQ(fu->resolveAssetReference(plist, ""), "");
}

}  // namespace
