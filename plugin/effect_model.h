// The effect model the host asks for: describes the effect and its formats,
// and makes and deletes instances.
#pragma once

#include "host/avx/avx.h"

class EffectModel : public avxModel_v1 {
public:
    ~EffectModel() override;
    avxBool Describe() override;
    avxInstance_v1* NewInstance() override;
    avxBool DefineFormats() override;
    void DeleteInstance(avxInstance_v1* instance) override;
    avxBool Reserved6() override;
};
