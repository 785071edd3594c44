// frei0r_print_parameters: the filter's parameters as the filter itself
// gives them, one JSON object a line: index, name, type (string, double,
// bool), the default a new instance reports, and the range and shown scale
// it accepts. The test of the editors' descriptions compares with these.
#include "host/frei0r/filter_parameters.h"

#include <cstdio>
#include <string>

int main() {
    if (f0r_init() != 1) return 1;
    f0r_plugin_info_t info = {};
    f0r_get_plugin_info(&info);
    f0r_instance_t instance = f0r_construct(16, 16);
    if (instance == nullptr) return 1;
    for (int i = 0; i < info.num_params; ++i) {
        f0r_param_info_t param = {};
        f0r_get_param_info(&param, i);
        const ParameterRange& range = ParameterRanges[i];
        if (param.type == F0R_PARAM_STRING) {
            f0r_param_string value = nullptr;
            f0r_get_param_value(instance, &value, i);
            std::printf("{\"index\": %d, \"name\": \"%s\", \"type\": \"string\", \"default\": \"%s\"}\n", i,
                        param.name, value ? value : "");
            continue;
        }
        double value = -1;
        f0r_get_param_value(instance, &value, i);
        const char* type = param.type == F0R_PARAM_BOOL ? "bool" : param.type == F0R_PARAM_DOUBLE ? "double" : "other";
        std::printf("{\"index\": %d, \"name\": \"%s\", \"type\": \"%s\", \"default\": %.17g, \"minimum\": %.17g, "
                    "\"maximum\": %.17g, \"scale\": %.17g}\n",
                    i, param.name, type, value, range.minimum, range.maximum, range.shownScale);
    }
    f0r_destruct(instance);
    f0r_deinit();
    return 0;
}
