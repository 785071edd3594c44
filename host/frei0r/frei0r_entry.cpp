// quorvantile.so: a frei0r filter that animates the pictures of a show
// file over the video, composed by the same frame renderer as the plug-in.
#include "host/frei0r/filter_instance.h"
#include "host/frei0r/filter_parameters.h"
#include "host/frei0r/host_convention.h"

namespace {

// The handle is the pointer f0r_construct returned, so a cast brings the instance back and null
// stays null.
FilterInstance* instanceOf(f0r_instance_t instance) { return static_cast<FilterInstance*>(instance); }

}  // namespace

extern "C" {

int f0r_init() { return 1; }

// ffmpeg calls this once per filter while other filters may still run:
// nothing shared is torn down here.
void f0r_deinit() {}

void f0r_get_plugin_info(f0r_plugin_info_t* info) {
    if (info == nullptr) return;
    info->name = "Quorvantile";
    info->author = "Quorvantile";
    info->plugin_type = F0R_PLUGIN_TYPE_FILTER;
    // The byte order pixel_order.cpp counts on, red first and alpha last; another colour model
    // here would need another swap there.
    info->color_model = F0R_COLOR_MODEL_RGBA8888;
    info->frei0r_version = FREI0R_MAJOR_VERSION;
    info->major_version = 1;
    info->minor_version = 1;
    // Hosts ask for parameters 0 to num_params - 1, here 0 to 3.
    info->num_params = ParameterCount;
    info->explanation = "Animates the pictures of a show file over the video";
}

void f0r_get_param_info(f0r_param_info_t* info, int index) {
    // An index out of range leaves `info` as the host passed it.
    if (info != nullptr && index >= 0 && index < ParameterCount) *info = FilterParameters[index];
}

f0r_instance_t f0r_construct(unsigned int width, unsigned int height) {
    return FilterInstance::Create(width, height);
}

void f0r_destruct(f0r_instance_t instance) { FilterInstance::Destroy(instanceOf(instance)); }

void f0r_set_param_value(f0r_instance_t instance, f0r_param_t param, int index) {
    FilterInstance* filter = instanceOf(instance);
    if (filter == nullptr || param == nullptr) return;
    switch (index) {
    case ParameterShow:
        // `param` points to the host's char pointer, not to the characters themselves, hence the
        // dereference.
        filter->SetShowPath(*static_cast<f0r_param_string*>(param));
        break;
    case ParameterRate:
        filter->SetRateParameter(*static_cast<f0r_param_double*>(param));
        break;
    case ParameterAspect:
        filter->SetStageAspect(*static_cast<f0r_param_double*>(param));
        break;
    case ParameterPassThrough:
        filter->SetPassThrough(BoolFromParameter(*static_cast<f0r_param_bool*>(param)));
        break;
    default:
        break;
    }
}

void f0r_get_param_value(f0r_instance_t instance, f0r_param_t param, int index) {
    FilterInstance* filter = instanceOf(instance);
    if (filter == nullptr || param == nullptr) return;
    switch (index) {
    case ParameterShow:
        // The host reads our copy and does not free it.
        *static_cast<f0r_param_string*>(param) = const_cast<char*>(filter->ShowPath());
        break;
    case ParameterRate:
        *static_cast<f0r_param_double*>(param) = filter->RateParameter();
        break;
    case ParameterAspect:
        *static_cast<f0r_param_double*>(param) = filter->StageAspect();
        break;
    // Only 1 or 0 goes back, not the number the host set; either reads as the same bool when set
    // again.
    case ParameterPassThrough:
        *static_cast<f0r_param_bool*>(param) = filter->PassThrough() ? 1.0 : 0.0;
        break;
    default:
        break;
    }
}

void f0r_update(f0r_instance_t instance, double time, const uint32_t* inframe, uint32_t* outframe) {
    FilterInstance* filter = instanceOf(instance);
    if (filter == nullptr) return;
    // The return address lies in the code that called this function, which is how the host is
    // recognised. It has to be taken here: inside a helper it could point into this library
    // instead.
    filter->Update(time, ConventionOfCaller(__builtin_return_address(0)), inframe, outframe);
}

// The frei0r entry for up to three input frames. A filter has one, so the other two stay unnamed.
void f0r_update2(f0r_instance_t instance, double time, const uint32_t* inframe1, const uint32_t*,
                 const uint32_t*, uint32_t* outframe) {
    FilterInstance* filter = instanceOf(instance);
    if (filter == nullptr) return;
    // Not forwarded to f0r_update, whose caller would then be this library: the host would get the
    // default convention, and ffmpeg's 40 milliseconds would count as 40 seconds.
    filter->Update(time, ConventionOfCaller(__builtin_return_address(0)), inframe1, outframe);
}

}  // extern "C"
