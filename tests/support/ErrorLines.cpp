/*
 * Filters the captured log down to the lines that count as faults, going by the level prefix or
 * the missing-sound text.
 */
#include "ErrorLines.h"

#include "engine/base/Log.h"

namespace enginetest {

bool isErrorLine(const std::string& line) {
    return line.compare(0, 2, "E/") == 0 || line.compare(0, 2, "F/") == 0 ||
           line.find("Not found sound file") != std::string::npos;
}

std::vector<std::string> errorLines(const std::vector<std::string>& allowed) {
    std::vector<std::string> lines;
    for (const std::string& line : engine::Log::captured()) {
        if (!isErrorLine(line)) continue;
        bool skip = false;
        // A plain substring match, so an empty string in `allowed` would excuse every line.
        for (const std::string& a : allowed) skip = skip || line.find(a) != std::string::npos;
        if (!skip) lines.push_back(line);
    }
    return lines;
}

}  // namespace enginetest
