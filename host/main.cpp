// pemberlo: the desktop and headless host of the game.
#include <cstdio>
#include <string>

#include "host/GameEntry.h"
#include "host/Host.h"
#include "host/HostOptions.h"

// Arguments that do not parse give status 1 with the usage on stderr. Help wins over the scene
// list when both are asked for, and both return 0 before a Host is built; otherwise the status is
// run's.
int main(int argc, char** argv) {
    host::HostOptions options;
    std::string error;
    if (!host::HostOptions::parse(argc, argv, options, error)) {
        std::fprintf(stderr, "pemberlo: %s\n%s", error.c_str(), host::HostOptions::usage());
        return 1;
    }
    if (options.help) {
        std::printf("%s", host::HostOptions::usage());
        return 0;
    }
    if (options.listScenes) {
        for (const std::string& line : host::registeredScenes()) std::printf("%s\n", line.c_str());
        return 0;
    }
    host::Host host(options);
    return host.run();
}
