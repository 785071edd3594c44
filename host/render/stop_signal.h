// Ctrl+C as ffmpeg users know it: the first asks the render to stop after
// the frame in hand and keep what it wrote, the second to stop at once.
#pragma once

// Installs the handlers for SIGINT, SIGTERM and SIGHUP; SIGPIPE is ignored, so a
// pipe whose reader went away is an error code, not a death.
void InstallStopSignals();
bool StopRequested();
bool AbortRequested();
