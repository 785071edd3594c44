#include "plugin/instance_show.h"

#include "show/show.h"
#include "show/stored_show.h"

// Reading reloads every picture file, so only a new stamp reads; data that
// is refused leaves the show as it was, and it is rendered.
void BringShowInLineWithInstance(const void* data, int32_t size) {
    if (theShow && StoredShowChanged(*theShow, data, size)) Deserialise(*theShow, data, size, false);
}
