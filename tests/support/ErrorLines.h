// The log lines a test counts as faults: error and fatal lines, and the sound
// registry's note of a sound file it cannot find (logged at debug level).
#pragma once

#include <string>
#include <vector>

namespace enginetest {

bool isErrorLine(const std::string& line);
// The error lines captured so far; lines containing any of `allowed` are left out.
std::vector<std::string> errorLines(const std::vector<std::string>& allowed = {});

}  // namespace enginetest
