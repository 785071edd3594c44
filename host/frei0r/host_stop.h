// Making a command fail from inside a filter. frei0r gives a filter no way
// to fail a frame, and ffmpeg reads a filter's parameters only after it has
// made the instance; but the ffmpeg command stops after the frame in hand
// on SIGTERM, closes its output and exits with status 255.
#pragma once

// True in the ffmpeg command.
bool IsFfmpegCommand();

// Asks the ffmpeg command to stop; false (and nothing done) in any other
// program, which the signal would simply end.
bool StopFfmpegCommand();
