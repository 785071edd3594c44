#include "plugin/instance_show.h"

void BringShowInLineWithInstance(const void* data, int32_t size) {
    (void)data;
    (void)size;
}
