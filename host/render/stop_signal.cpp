/*
 * Counts stop signals in one atomic number, which the handler raises and the two queries read, so
 * that the render can ask at points of its own choosing.
 */
#include "host/render/stop_signal.h"

#include <unistd.h>

#include <atomic>
#include <csignal>

namespace {

std::atomic<int> stops(0);

const char kStopping[] = "\nqvrender: stopping after the frame in hand (again: at once)\n";

// write() is the one way to say something that a signal handler may use.
void onStop(int) {
    // fetch_add gives the count before this signal, so the line is printed for the first one
    // alone.
    if (stops.fetch_add(1) == 0) {
        ssize_t ignored = write(2, kStopping, sizeof kStopping - 1);
        (void)ignored;
    }
}

}  // namespace

void InstallStopSignals() {
    struct sigaction action = {};
    action.sa_handler = onStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

bool StopRequested() { return stops.load() >= 1; }
bool AbortRequested() { return stops.load() >= 2; }
