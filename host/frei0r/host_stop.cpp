/*
 * Stops the ffmpeg command with SIGTERM, raised only when the program's name is exactly "ffmpeg".
 */
#include "host/frei0r/host_stop.h"

#include <cerrno>
#include <csignal>
#include <cstring>

bool IsFfmpegCommand() { return std::strcmp(program_invocation_short_name, "ffmpeg") == 0; }

bool StopFfmpegCommand() {
    if (!IsFfmpegCommand()) return false;
    return std::raise(SIGTERM) == 0;
}
