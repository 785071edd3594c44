/*
 * Forwards the host's render and editor calls to free functions; the leading :: keeps each member
 * from calling itself.
 */
#include "plugin/effect_instance.h"

#include "plugin/editor_entry.h"
#include "plugin/render_entry.h"

void* EffectInstance::Destroy(uint32_t flags) { return avxDestroyObject(this, flags); }

avxBool EffectInstance::RenderFrame(const avxBounds* bounds) { return ::RenderFrame(this, bounds); }

avxBool EffectInstance::RunEditor(const avxBounds* bounds) { return ::RunEditor(this, bounds); }
