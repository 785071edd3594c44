// LoadPlaceholder: a monochrome bitmap resource as a white-on-black raster.
#include "imaging/picture_readers.h"
#include "platform/platform.h"

#include <cstring>

// When this returns false because of the resource or its row size, the raster is left as it was.
bool LoadPlaceholder(Raster& raster, int32_t resourceId) {
    MonoBitmap bitmap;
    if (!PlatformLoadMonoBitmap(resourceId, bitmap)) return false;
    // Each row must hold the whole bytes read below: at width 20, at least 2.
    if (bitmap.rowBytes < bitmap.width / 8 || !raster.Create(bitmap.width, bitmap.height, 24)) {
        PlatformReleaseMonoBitmap(bitmap);
        return false;
    }
    // Both are bottom-up, so rows keep their order.
    for (int32_t i = 0; i < bitmap.height; ++i) {
        uint8_t* row = raster.Row(i);
        // Create keeps the old pixels when size and depth already match, so black is set here.
        std::memset(row, 0, static_cast<size_t>(bitmap.width) * 3);
        const uint8_t* bits = bitmap.bits + static_cast<size_t>(i) * bitmap.rowBytes;
        // Only whole bytes are expanded: at width 20, pixels 16 to 19 stay black.
        for (int32_t b = 0; b < bitmap.width / 8; ++b)
            for (int32_t k = 0; k < 8; ++k)
                if (bits[b] & (0x80 >> k)) std::memset(row + (8 * b + k) * 3, 255, 3);
    }
    PlatformReleaseMonoBitmap(bitmap);
    return true;
}
