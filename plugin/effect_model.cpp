#include "plugin/effect_model.h"

#include "plugin/effect_instance.h"

#include <new>

EffectModel::~EffectModel() {}

avxBool EffectModel::Describe() {
    SetType(avxPluginTypeEffect);
    SetCategory("Brindlecot");
    SetName("Quorvantile");
    SetPluginVersion(1.0);
    SetVendor("Brindlecot");
    return 1;
}

avxInstance_v1* EffectModel::NewInstance() { return new (std::nothrow) EffectInstance(); }

avxBool EffectModel::DefineFormats() {
    AddFormat(avxColorspaceRGB, 8, nullptr, avxImgFormatRGBA32);
    AddInput(0, "Input", "input", avxDataTypeImage);
    AddOutput(0, "Output", "output", avxDataTypeImage);
    return 1;
}

void EffectModel::DeleteInstance(avxInstance_v1* instance) { delete instance; }

avxBool EffectModel::Reserved6() { return 1; }
