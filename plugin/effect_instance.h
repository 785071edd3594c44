// An effect instance: holds nothing of its own; its show lives in the host's
// instance data and in the library's one Show.
#pragma once

#include "host/avx/avx.h"

class EffectInstance : public avxInstance_v1 {
public:
    ~EffectInstance() override;
    avxBool RenderFrame(const avxBounds* bounds) override;
    avxBool RunEditor(const avxBounds* bounds) override;
};
