#include "plugin/editor_entry.h"

#include "plugin/library.h"
#include "plugin/render_entry.h"

int32_t RunEditor(avxInstance_v1* instance, const avxBounds* bounds) {
    currentInstance = instance;
    currentBounds = bounds;
    EnsureShow();
    return 0;
}
