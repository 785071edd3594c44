// A folder of BMP frames as a clip, frame n the n-th file in the order a
// render takes them (natural order: "frame2" before "frame10").
#pragma once

#include "host/qvhost/clip_frames.h"
#include "host/qvhost/frame_io.h"

#include <string>
#include <vector>

class FolderStream : public FrameStream {
public:
    // Lists the folder and reads its first frame for the clip's size.
    bool Open(const std::string& folder, std::string& error);
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t Count() const { return static_cast<int32_t>(files_.size()); }

    bool Start(int32_t first, std::string& error) override;
    bool Next(uint8_t* pixels, std::string& error) override;

private:
    std::vector<std::string> files_;
    size_t next_ = 0;
    int32_t width_ = 0, height_ = 0;
};
