/*
 * Splices a filter chain given as text between two existing filter contexts, then configures the
 * graph.
 */
#include "host/render/filter_chain.h"

extern "C" {
#include <libavutil/mem.h>
}

int LinkFilterChain(AVFilterGraph* graph, AVFilterContext* source, AVFilterContext* sink, const std::string& chain) {
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    int ret = outputs && inputs ? 0 : AVERROR(ENOMEM);
    if (ret >= 0) {
        // The names are seen from the chain's side: the source is the open output feeding its
        // "in", the sink the open input fed by its "out".
        outputs->name = av_strdup("in");
        outputs->filter_ctx = source;
        inputs->name = av_strdup("out");
        inputs->filter_ctx = sink;
        ret = avfilter_graph_parse_ptr(graph, chain.c_str(), &inputs, &outputs, nullptr);
    }
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (ret >= 0) ret = avfilter_graph_config(graph, nullptr);
    return ret;
}
