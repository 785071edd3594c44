// A filter chain between a graph's source and sink, by its text
// ("transpose=clock,format=bgra"): the one way both the reader and the
// writer convert frames.
#pragma once

#include <string>

extern "C" {
#include <libavfilter/avfilter.h>
}

// Parses `chain` into `graph` from `source` to `sink` and configures the
// graph. FFmpeg's code: 0 or more on success, negative on failure.
int LinkFilterChain(AVFilterGraph* graph, AVFilterContext* source, AVFilterContext* sink, const std::string& chain);
