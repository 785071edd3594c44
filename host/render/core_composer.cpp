#include "host/render/core_composer.h"

#include "imaging/raster.h"
#include "show/frame_renderer.h"
#include "show/settings.h"
#include "show/show.h"
#include "show/show_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace {

// The frame the core's hook hands over as the host's video.
const Raster* hostFrame = nullptr;

int32_t fetchFrame(int32_t, Raster& target) {
    if (hostFrame == nullptr || !target.Create(hostFrame->Width(), hostFrame->Height(), 32)) return 0;
    return hostFrame->CopyPixelsTo(&target, false) ? 1 : 0;
}

// Rows parity, parity + 2, ... counted from the top; rasters keep the top row last.
bool extractField(const Raster& frame, int32_t parity, Raster& field) {
    int32_t h = frame.Height(), fh = (h + 1 - parity) / 2;
    if (fh == 0 || !field.Create(frame.Width(), fh, 32)) return false;
    for (int32_t y = 0; y < fh; ++y)
        std::memcpy(field.Row(fh - 1 - y), frame.Row(h - 1 - (2 * y + parity)), frame.RowBytes());
    return true;
}

void weaveField(const Raster& field, int32_t parity, Raster& frame) {
    int32_t h = frame.Height(), fh = field.Height();
    for (int32_t y = 0; y < fh; ++y)
        std::memcpy(frame.Row(h - 1 - (2 * y + parity)), field.Row(fh - 1 - y), frame.RowBytes());
}

bool compose(Show& show, int32_t number, int32_t fieldType, int32_t notTop, const Raster& input, Raster& out) {
    if (!out.Create(input.Width(), input.Height(), 32)) return false;
    hostFrame = &input;
    ComposeFrame(show, number, fieldType, notTop, out);
    hostFrame = nullptr;
    return true;
}

}  // namespace

bool LoadRenderSettings(const std::string& path, int aspectMode, Fields fields, std::string& error) {
    std::vector<char> bytes;
    if (!path.empty()) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (f == nullptr && errno != ENOENT) {
            error = path + ": cannot read the settings file: " + std::strerror(errno);
            return false;
        }
        if (f) {
            char chunk[SettingsTextSize];
            size_t n = std::fread(chunk, 1, sizeof chunk, f);
            bytes.assign(chunk, chunk + n);
            std::fclose(f);
        }
    }
    SetSettingsText(bytes.empty() ? nullptr : bytes.data(), static_cast<uint32_t>(bytes.size()));
    if (aspectMode != 0) PutSettingInt("AspectMode", aspectMode);
    // Both fields in one call: FieldSwap 0 gives the bottom field the first moment.
    if (fields == Fields::InterlacedTop) PutSettingInt("FieldSwap", 1);
    if (fields == Fields::InterlacedBottom) PutSettingInt("FieldSwap", 0);
    return true;
}

CoreComposer::CoreComposer() {}

CoreComposer::~CoreComposer() {
    if (workers_) StopFrameWorkers();
    fetchHostFrame = nullptr;
}

bool CoreComposer::Start(const std::string& showPath, Fields fields, double rate, std::string& error) {
    fields_ = fields;
    FileSpec fileRef = {};
    if (showPath.size() >= sizeof fileRef.path) {
        error = showPath + ": the path is too long";
        return false;
    }
    SetFileSpecPath(fileRef, showPath.c_str());
    show_.reset(new (std::nothrow) Show());
    if (!show_) {
        error = showPath + ": not enough memory for a show";
        return false;
    }
    // Missing pictures are drawn as the placeholder, as in a host's render.
    show_->showPicErrors = 0;
    if (!LoadShowFile(*show_, fileRef, false)) {
        error = showPath + ": cannot be read as a show";
        return false;
    }
    show_->fastDisplay = 0;
    // As the plug-in takes the host's rate: frames per 100 seconds.
    double rate100 = rate * 100.0;
    if (rate100 >= 1 && rate100 < 2147483647.0) frameRate100 = static_cast<int32_t>(rate100);
    fetchHostFrame = fetchFrame;
    StartFrameWorkers();
    workers_ = true;
    return true;
}

bool CoreComposer::Compose(AVFrame* frame, int64_t number, std::string& error) {
    int32_t w = frame->width, h = frame->height;
    int32_t n = number > INT32_MAX ? INT32_MAX : static_cast<int32_t>(number);
    Raster& input = input_;
    Raster& output = output_;
    if (!input.Create(w, h, 32) || av_frame_make_writable(frame) < 0) {
        error = "not enough memory for a frame";
        return false;
    }
    size_t rowBytes = static_cast<size_t>(w) * 4;
    for (int32_t y = 0; y < h; ++y) std::memcpy(input.Row(h - 1 - y), frame->data[0] + y * frame->linesize[0], rowBytes);
    bool ok = true;
    switch (fields_) {
    case Fields::TopFirst:
    case Fields::BottomFirst: {
        ok = output.Create(w, h, 32);
        int32_t firstParity = fields_ == Fields::TopFirst ? 0 : 1;
        for (int32_t pass = 0; ok && pass < 2; ++pass) {
            int32_t parity = pass == 0 ? firstParity : 1 - firstParity;
            Raster& fieldIn = fieldIn_;
            Raster& fieldOut = fieldOut_;
            if (!extractField(input, parity, fieldIn)) continue;
            ok = compose(*show_, n, pass == 0 ? FieldTypeFirst : FieldTypeSecond, parity, fieldIn, fieldOut);
            if (ok) weaveField(fieldOut, parity, output);
        }
        break;
    }
    case Fields::Interlaced:
    case Fields::InterlacedTop:
    case Fields::InterlacedBottom: ok = compose(*show_, n, FieldTypeBoth, 0, input, output); break;
    default: ok = compose(*show_, n, FieldTypeFrame, 1, input, output); break;
    }
    if (!ok) {
        error = "not enough memory for a frame";
        return false;
    }
    for (int32_t y = 0; y < h; ++y) std::memcpy(frame->data[0] + y * frame->linesize[0], output.Row(h - 1 - y), rowBytes);
    return true;
}
