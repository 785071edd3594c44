// A host-side image over a pixel buffer the test owns, as a host hands the
// plug-in its input and output frames.
#pragma once

#include "host/avx/avx.h"

#include <cstdint>
#include <cstring>
#include <vector>

struct HostFrame {
    int32_t width, height;
    std::vector<uint8_t> pixels;
    avxImage* image;

    // Every pixel different, so that a row in the wrong place shows.
    HostFrame(int32_t w, int32_t h, uint32_t seed) : width(w), height(h), pixels(size_t(w) * h * 4) {
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<uint8_t>((i / 4) % 251 + (i / (4 * size_t(w))) * 3 + seed + i % 4);
        avxImageFormat format;
        format.SetBitDepth(8);
        format.SetFormat(avxImgFormatRGBA32);
        image = avxImage::New();
        image->SetFormat(&format);
        image->SetSize(w, h);
        image->SetData(pixels.data());
    }
    ~HostFrame() { avxImage::Delete(image); }
    HostFrame(const HostFrame&) = delete;
    HostFrame& operator=(const HostFrame&) = delete;

    uint8_t* row(int32_t y) { return pixels.data() + size_t(y) * width * 4; }
    void fill(uint8_t v) { std::memset(pixels.data(), v, pixels.size()); }
};

inline avxHostCallFacts WholeFrameFacts(int32_t frame) {
    avxHostCallFacts facts = {1, 0, 0, 29.97, 300, frame};
    return facts;
}
