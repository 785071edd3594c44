#include "plugin/instance_show.h"

#include "show/show.h"
#include "base/checked_trunc.h"
#include "show/stored_show.h"

#include <memory>
#include <new>

// Reading reloads every picture file, so only a new stamp reads; data that
// is refused leaves the show as it was, and it is rendered.
void BringShowInLineWithInstance(const void* data, int32_t size) {
    if (theShow && StoredShowChanged(*theShow, data, size)) Deserialise(*theShow, data, size, false);
}

bool StoreShowInInstance(avxInstance_v1& instance) {
    if (theShow == nullptr) return false;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[InstanceDataBytes]());
    if (!buffer) return false;
    if (Serialise(*theShow, buffer.get(), InstanceDataBytes) <= 0) return false;
    return instance.SetInstanceData(buffer.get(), InstanceDataBytes) != 0;
}

void BringShowBackToInstance(avxInstance_v1& instance) {
    if (theShow == nullptr) return;
    int32_t size = 0;
    const void* data = instance.GetInstanceData(&size);
    if (data == nullptr || size <= 3 || !Deserialise(*theShow, data, size, false)) theShow->Reset();
}

void TakeInstanceFrameRate(avxInstance_v1& instance) {
    int32_t rate;
    if (CheckedTrunc(instance.GetFrameRate() * 100.0, rate)) frameRate100 = rate;
    if (frameRate100 < 1) frameRate100 = 1;
}
