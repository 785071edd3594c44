/*
 * Unpacks a stored show and tries to load each of its picture files, collecting the paths of those
 * that fail.
 */
#include "host/qvhost/show_pictures.h"

#include "imaging/raster.h"
#include "show/show.h"
#include "show/stored_show.h"

#include <memory>
#include <new>

std::vector<std::string> MissingPictures(const std::vector<uint8_t>& storedShow) {
    std::vector<std::string> missing;
    std::unique_ptr<Show> show(new (std::nothrow) Show());
    if (!show) return missing;
    show->showPicErrors = 0;
    int32_t size = static_cast<int32_t>(storedShow.size() < static_cast<size_t>(MaxStoredShowLength)
                                            ? storedShow.size()
                                            : static_cast<size_t>(MaxStoredShowLength));
    // A show that cannot be unpacked gives an empty list, just like one whose pictures all load,
    // so the result alone does not tell the two apart.
    if (!Deserialise(*show, storedShow.data(), size, false)) return missing;
    for (int32_t s = 0; s < show->pictureCount && s < MaxPictures; ++s) {
        Raster probe;
        if (probe.LoadFile(show->files[s], &show->altImageFolder, false) != LoadLoaded)
            missing.push_back(show->files[s].path[0] ? show->files[s].path : "(no file)");
    }
    return missing;
}
