#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

// A fresh folder under the system temporary folder, removed with its contents
// when the object goes. `path()` ends with '/'.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pemberlo-test-XXXXXX").string();
        char* made = ::mkdtemp(pattern.data());
        _path = made ? std::string(made) + "/" : std::string();
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!_path.empty()) std::filesystem::remove_all(_path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return _path; }

private:
    std::string _path;
};

}  // namespace testsupport
