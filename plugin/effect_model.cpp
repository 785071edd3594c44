/*
 * Tells the host what the effect is, declares one image input and one output in 8-bit RGBA, and
 * creates and releases the instances it works with.
 */
#include "plugin/effect_model.h"

#include "plugin/effect_instance.h"

#include <new>

void* EffectModel::Destroy(uint32_t flags) { return avxDestroyObject(this, flags); }

avxBool EffectModel::Describe() {
    SetType(avxPluginTypeEffect);
    SetCategory("Brindlecot");
    SetName("Quorvantile");
    SetPluginVersion(1.0);
    SetVendor("Brindlecot");
    return 1;
}

// Answers null instead of throwing when memory runs out.
avxInstance_v1* EffectModel::NewInstance() { return new (std::nothrow) EffectInstance(); }

avxBool EffectModel::DefineFormats() {
    AddFormat(avxColorspaceRGB, 8, nullptr, avxImgFormatRGBA32);
    AddInput(0, "Input", "input", avxDataTypeImage);
    AddOutput(0, "Output", "output", avxDataTypeImage);
    return 1;
}

// Through the instance's slot 0, so that the side that made it frees it.
void EffectModel::DeleteInstance(avxInstance_v1* instance) {
    // A null instance is ignored.
    if (instance != nullptr) instance->Destroy(avxFreeObject);
}

avxBool EffectModel::Reserved6() { return 1; }
