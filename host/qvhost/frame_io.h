// Where the host's frames come from and go to: folders of BMP frames, Targa
// frames, or raw 32-bit streams (blue, green, red, alpha; top row first),
// which the qvhost wrapper script connects to ffmpeg.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Frame {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;  // width x height x 4, top row first
};

class FrameSource {
public:
    virtual ~FrameSource() {}
    // False with `error` set when the source cannot be used at all.
    virtual bool Open(std::string& error) = 0;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    // Frames the clip holds; -1 when the source cannot tell.
    virtual int32_t Count() const = 0;
    // The next frame in order; false with `error` set when it cannot be read,
    // with `error` empty when the clip ends before the count it gave.
    virtual bool Next(Frame& frame, std::string& error) = 0;
};

class FrameSink {
public:
    virtual ~FrameSink() {}
    virtual bool Open(std::string& error) = 0;
    virtual bool Write(int32_t number, const Frame& frame, std::string& error) = 0;
};

// Every *.bmp file of a folder, in natural (numeric) name order: 24- or 32-bit, uncompressed.
FrameSource* NewBmpFolderSource(const std::string& folder);
// The paths of those files, in that order; false with `error` when there are none.
bool ListBmpFrames(const std::string& folder, std::vector<std::string>& files, std::string& error);
// Raw frames of a known size on standard input.
FrameSource* NewRawSource(int32_t width, int32_t height, int32_t count);

enum FrameFileFormat { FrameBmp, FrameTarga };
// Frames as frame_NNNNNN.bmp or .tga in a folder, created when missing.
FrameSink* NewFolderSink(const std::string& folder, FrameFileFormat format);
// Whether a folder already holds frame files of that naming.
bool FolderHoldsFrames(const std::string& folder);
// Raw frames on standard output.
FrameSink* NewRawSink();

bool ReadBmpFrame(const std::string& path, Frame& frame, std::string& error);
bool WriteFrameFile(const std::string& path, const Frame& frame, FrameFileFormat format);
