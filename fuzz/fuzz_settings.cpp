// The settings file: any file loads without fault (a damaged one reads as
// empty), and a store flushed, loaded again and flushed again writes the same file.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "engine/platform/UserDefault.h"

using engine::UserDefault;

namespace {

// Binary mode keeps line ends as they are, so the comparison is byte for byte. A file that cannot
// be opened reads as an empty string.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void clearScratch() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(fuzz::scratch(), ec))
        std::filesystem::remove_all(entry.path(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::initEngine(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    clearScratch();
    fuzz::writeScratch("UserDefault.xml", data, size);
    // The file has to be in place before the old instance goes, so that the next getInstance()
    // starts from this input.
    UserDefault::destroyInstance();
    UserDefault* ud = UserDefault::getInstance();
    static const char* const keys[] = {"a", "b", "key", "isFirstRunAfterInstall", "LanguageType", ""};
    // Each key goes through all the typed getters whatever its text is, so a value is also read as
    // types it does not fit.
    for (const char* key : keys) {
        ud->getBoolForKey(key, true);
        ud->getIntegerForKey(key, 7);
        ud->getFloatForKey(key, 1.5f);
        ud->getDoubleForKey(key, 2.5);
        ud->getStringForKey(key, "none");
        ud->hasKey(key);
    }
    ud->setIntegerForKey("fuzz", 1);
    const std::string path = UserDefault::getXMLFilePath();
    // A flush that reports failure leaves nothing to compare, so the round trip is skipped.
    if (ud->flush()) {
        const std::string once = readAll(path);
        UserDefault::destroyInstance();
        // The second store gets no changes of its own: its contents come from the file just
        // written.
        UserDefault::getInstance()->flush();
        const std::string twice = readAll(path);
        if (once != twice) {
            std::fprintf(stderr, "settings file changed on a second load and flush:\n--- first\n%s\n--- second\n%s\n",
                         once.c_str(), twice.c_str());
            std::abort();
        }
    }
    UserDefault::destroyInstance();
    fuzz::endInput();
    return 0;
}
