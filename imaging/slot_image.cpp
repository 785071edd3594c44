/*
 * Turns a picture into a 32-bit image, settling alpha before colour.
 */
#include "imaging/slot_image.h"

bool MakeSlotImage(const Raster& source, Raster& image, bool feather, bool videoSafe) {
    if (!image.Create(source.Width(), source.Height(), 32)) return false;
    source.ScaleInto(&image, 0, 0);
    if (source.Depth() < 32) image.SetAlpha(255);
    // Must follow SetAlpha, which would overwrite the ring, and precede feathering, which softens
    // inward from it.
    image.SetEdgeAlpha(0);
    if (feather) {
        image.FeatherAlpha();
        image.FeatherAlpha();
    }
    if (videoSafe) image.MakeVideoSafe();
    return true;
}
