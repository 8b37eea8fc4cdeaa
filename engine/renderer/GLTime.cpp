/*
 * Adds up the wall and CPU time between the making and the end of an outermost scope; depth and
 * totals are plain globals, so scopes must stay on one thread.
 */
#include "engine/renderer/GLTime.h"

#include "engine/base/Clock.h"

namespace engine {

namespace {
int g_depth = 0;
double g_wall = 0;
double g_cpu = 0;
}  // namespace

GLTime::Scope::Scope() : _outermost(g_depth++ == 0) {
    if (!_outermost) return;
    _wall = Clock::monotonicSeconds();
    _cpu = Clock::threadCpuSeconds();
}

GLTime::Scope::~Scope() {
    --g_depth;
    if (!_outermost) return;
    g_wall += Clock::monotonicSeconds() - _wall;
    g_cpu += Clock::threadCpuSeconds() - _cpu;
}

double GLTime::wallSeconds() { return g_wall; }

double GLTime::cpuSeconds() { return g_cpu; }

}  // namespace engine
