// The effect model the host asks for: describes the effect and its formats,
// and makes and deletes instances.
#pragma once

#include "host/avx/avx.h"

class EffectModel : public avxModel_v1 {
public:
    void* AVX_THISCALL Destroy(uint32_t flags) override;
    avxBool AVX_THISCALL Describe() override;
    avxInstance_v1* AVX_THISCALL NewInstance() override;
    avxBool AVX_THISCALL DefineFormats() override;
    void AVX_THISCALL DeleteInstance(avxInstance_v1* instance) override;
    avxBool AVX_THISCALL Reserved6() override;
};
