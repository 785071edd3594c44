// The host library's own view into the state behind its base classes.
#pragma once

#include "avx.h"

struct avxModelData;
struct avxInstanceData;

struct avxHostAccess {
    static avxModelData* model(const avxModel_v1* m) { return m ? m->data_ : nullptr; }
    static avxInstanceData* instance(const avxInstance_v1* i) { return i ? i->data_ : nullptr; }
};
