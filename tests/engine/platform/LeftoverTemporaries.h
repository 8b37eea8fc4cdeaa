#pragma once
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace testsupport {

// The id of a process that has ended and been reaped: a writer that is gone.
inline pid_t endedProcessId() {
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    if (pid > 0) ::waitpid(pid, nullptr, 0);
    return pid;
}

// A child process that runs until the object goes: a writer still at work.
class RunningChild {
public:
    RunningChild() {
        if (::pipe(_pipe) != 0) return;
        _pid = ::fork();
        if (_pid == 0) {
            ::close(_pipe[1]);
            char c;
            (void)!::read(_pipe[0], &c, 1);
            ::_exit(0);
        }
        ::close(_pipe[0]);
    }
    ~RunningChild() {
        ::close(_pipe[1]);
        if (_pid > 0) ::waitpid(_pid, nullptr, 0);
    }
    RunningChild(const RunningChild&) = delete;
    RunningChild& operator=(const RunningChild&) = delete;
    pid_t pid() const { return _pid; }

private:
    int _pipe[2] = {-1, -1};
    pid_t _pid = -1;
};

// Names to put in a folder the game writes, each with whether the launch's
// clean-up removes it: temporaries of a writer that is gone, of one still at
// work (`running`) and of this process, and names that only look like them.
struct LeftoverName {
    std::string name;
    bool removed;
};
inline std::vector<LeftoverName> leftoverNames(pid_t gone, pid_t running) {
    const std::string g = std::to_string(gone);
    const std::string r = std::to_string(running);
    const std::string self = std::to_string(::getpid());
    return {
        {"p001_1.png.tmp" + g + "_0", true},
        {"dress_quenna.plist.tmp" + g + "_17", true},
        {"temp_photo.png.tmp" + g + "_3", true},
        {"alter_1.jpg.tmp" + g + "_4", true},
        {"p001_2.png.tmp" + r + "_0", false},
        {"p001_3.png.tmp" + self + "_5", false},
        {"p001_1.png", false},
        {"notes.tmp", false},
        {".tmp" + g + "_0", false},
        {"a.png.tmp" + g, false},
        {"a.png.tmp" + g + "_", false},
        {"a.png.tmp" + g + "_x", false},
        {"a.png.tmp" + g + "_1.png", false},
        {"a.png.tmp+" + g + "_1", false},
        {"a.png.tmp0_1", false},
        {"a.png.tmp99999999999_1", false},
    };
}

}  // namespace testsupport
