// An effect instance: holds nothing of its own; its show lives in the host's
// instance data and in the library's one Show.
#pragma once

#include "host/avx/avx.h"

class EffectInstance : public avxInstance_v1 {
public:
    void* AVX_THISCALL Destroy(uint32_t flags) override;
    avxBool AVX_THISCALL RenderFrame(const avxBounds* bounds) override;
    avxBool AVX_THISCALL RunEditor(const avxBounds* bounds) override;
};
