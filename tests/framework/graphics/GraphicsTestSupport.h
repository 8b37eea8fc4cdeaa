#pragma once
#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/Log.h"

namespace graphicstest {

inline std::string fixture(const std::string& name) {
    return std::string(PEMBERLO_SOURCE_DIR) + "/tests/framework/graphics/fixtures/" + name;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Copies a fixture file into `dir` (with a trailing '/'); returns the copy's path.
inline std::string copyFixture(const std::string& name, const std::string& dir) {
    const std::string to = dir + name;
    writeFile(to, readFile(fixture(name)));
    return to;
}

// Captured log lines under the game's tag that contain `text`.
inline int kivLogLinesWith(const std::string& text) {
    int n = 0;
    for (const std::string& line : engine::Log::captured()) {
        if (line.rfind(std::string("D/") + KIV_LOG_TAG + ": ", 0) == 0 && line.find(text) != std::string::npos) ++n;
    }
    return n;
}

inline int kivLogLines() { return kivLogLinesWith(""); }

}  // namespace graphicstest
