#include "host/render/stop_signal.h"

#include <atomic>
#include <csignal>

namespace {

std::atomic<int> stops(0);

void onStop(int) { stops.fetch_add(1); }

}  // namespace

void InstallStopSignals() {
    struct sigaction action = {};
    action.sa_handler = onStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

bool StopRequested() { return stops.load() >= 1; }
bool AbortRequested() { return stops.load() >= 2; }
