// What is said before the render starts: whether the show is one, what
// qvtool show check finds in it (the render warns exactly when show check
// reports a problem), and a stage of another shape than the clip.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// False with `error` when the file cannot be read or is no stored show.
bool IsStoredShow(const std::string& path, std::string& error);

// The problems `qvtool show check` reports for the show, one line each: the
// check itself, run as the program, so that the two never disagree. The
// settings file names the alternative picture folder. `error` is set when
// the check could not be run.
std::vector<std::string> ShowProblems(const std::string& qvtool, const std::string& path, const std::string& settings,
                                      std::string& error);

// A warning line when the clip's picture and the stage differ in shape; empty otherwise.
std::string AspectWarning(int width, int height, int sarNum, int sarDen);
