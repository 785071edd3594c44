// The filter of the picture dialogs (Load Picture, Change Picture): every
// format the readers take under "All Graphics Files", then one filter per
// format; JPEG only while its library can be loaded.
#pragma once

#include <cstdio>

struct PictureFileFilter {
    // Bar-separated name and pattern pairs ending in a bar, writable because
    // the open dialog turns the bars into the zeros Windows expects in place.
    char text[320];

    explicit PictureFileFilter(bool jpegAvailable) {
        std::snprintf(text, sizeof text,
                      "All Graphics Files|*.bmp;*.tga;*.tif;*.psd;*.png%s"
                      "|BMP Files (*.bmp)|*.bmp|Targa Files (*.tga)|*.tga|TIFF Files (*.tif)|*.tif"
                      "|Photoshop Files (*.psd)|*.psd|PNG Files (*.png)|*.png%s"
                      "|All Files (*.*)|*.*|",
                      jpegAvailable ? ";*.jpg" : "", jpegAvailable ? "|Jpeg Files (*.jpg)|*.jpg" : "");
    }
};
