#include "plugin/effect_instance.h"

#include "plugin/editor_entry.h"
#include "plugin/render_entry.h"

EffectInstance::~EffectInstance() {}

avxBool EffectInstance::RenderFrame(const avxBounds* bounds) { return ::RenderFrame(this, bounds); }

avxBool EffectInstance::RunEditor(const avxBounds* bounds) { return ::RunEditor(this, bounds); }
