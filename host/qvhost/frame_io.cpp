/*
 * Moves frames of 32-bit pixels in and out, as BMP or Targa files in a folder or as raw bytes on
 * standard input and output. The folder classes build on ListBmpFrames, ReadBmpFrame and
 * WriteFrameFile, the raw ones on movePipeBytes. A source or sink is opened first and then asked
 * for or given one frame after another. Frames read from BMP files have their top row first in
 * memory whichever way the file stores them, and writing turns the rows over again. Failures come
 * back as false with a text, which is empty when raw input ends between two frames.
 */
#include "host/qvhost/frame_io.h"

#include "base/byte_order.h"
#include "host/qvhost/natural_order.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <memory>

namespace {

// Holds for raw input and BMP files alike. The largest frame, 8192 * 8192 * 4 = 268435456 bytes,
// still fits 32 bits, so the size arithmetic on checked frames cannot overflow.
const int32_t kMaxSide = 8192;

uint32_t le16(const uint8_t* p) { return p[0] | (p[1] << 8); }
// The top byte is made unsigned before its shift, since from 0x80 on it would overflow an int. The
// bytes 36 00 00 00 give 54.
uint32_t le32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void put16(uint8_t* p, uint32_t v) { WriteLittle(p, v, 2); }
void put32(uint8_t* p, uint32_t v) { WriteLittle(p, v, 4); }

// Replaces what bytes held. The loop ends at the end of the file and on a failure alike, so ferror
// decides the answer.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    bytes.clear();
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// Moves `size` bytes between a frame and a pipe in as few calls as the pipe
// allows; answers the bytes moved.
size_t movePipeBytes(HANDLE pipe, uint8_t* bytes, size_t size, bool writing) {
    size_t done = 0;
    while (done < size) {
        // At most 16777216 bytes a call, which keeps the count within a DWORD. A 1920x1080 frame
        // of 8294400 bytes is asked for at once, but a pipe may hand over less, hence the loop.
        DWORD want = static_cast<DWORD>(std::min<size_t>(size - done, 1u << 24));
        DWORD n = 0;
        BOOL ok = writing ? WriteFile(pipe, bytes + done, want, &n, nullptr)
                          : ReadFile(pipe, bytes + done, want, &n, nullptr);
        // A closed pipe shows as a failed call or as zero bytes, and both end the loop. Callers
        // compare the answer with the size they asked for.
        if (!ok || n == 0) break;
        done += n;
    }
    return done;
}

class BmpFolderSource : public FrameSource {
public:
    explicit BmpFolderSource(const std::string& folder) : folder_(folder) {}

    bool Open(std::string& error) override {
        if (!ListBmpFrames(folder_, files_, error)) return false;
        // Read for the clip's size. The position stays at 0, so Next reads this file again as the
        // first frame. ListBmpFrames answers true only with at least one file, so index 0 exists.
        if (!ReadBmpFrame(files_[0], first_, error)) return false;
        return true;
    }
    int32_t Width() const override { return first_.width; }
    int32_t Height() const override { return first_.height; }
    int32_t Count() const override { return static_cast<int32_t>(files_.size()); }

    bool Next(Frame& frame, std::string& error) override {
        if (next_ >= files_.size()) {
            error = "the folder holds no more frames";
            return false;
        }
        // The position moves on before the read, so after a failure another call goes to the
        // following file.
        const std::string& path = files_[next_++];
        if (!ReadBmpFrame(path, frame, error)) return false;
        if (frame.width != first_.width || frame.height != first_.height) {
            error = path + ": frame size differs from the first frame";
            return false;
        }
        return true;
    }

private:
    std::string folder_;
    std::vector<std::string> files_;
    size_t next_ = 0;
    Frame first_;
};

class RawSource : public FrameSource {
public:
    RawSource(int32_t width, int32_t height, int32_t count)
        : width_(width), height_(height), count_(count) {}
    bool Open(std::string& error) override {
        // Checked before any frame is taken, because Next sizes its buffer from these numbers
        // unchecked.
        if (width_ < 1 || height_ < 1 || width_ > kMaxSide || height_ > kMaxSide) {
            error = "raw input needs a frame size (--size WxH)";
            return false;
        }
        _setmode(_fileno(stdin), _O_BINARY);
        return true;
    }
    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }
    // The count as told by the caller. Next does not stop at it, only where the input ends.
    int32_t Count() const override { return count_; }
    bool Next(Frame& frame, std::string& error) override {
        frame.width = width_;
        frame.height = height_;
        // Widened before the multiplication, so that the product is worked out as a size_t.
        frame.pixels.resize(static_cast<size_t>(width_) * height_ * 4);
        // Straight from the pipe into the frame: the one copy on the way in.
        size_t got =
            movePipeBytes(GetStdHandle(STD_INPUT_HANDLE), frame.pixels.data(), frame.pixels.size(), false);
        if (got != frame.pixels.size()) {
            // Between two frames the stream simply ends: fewer frames than told.
            error = got == 0 ? "" : "the raw input ended inside a frame";
            return false;
        }
        return true;
    }

private:
    int32_t width_, height_, count_;
};

class FolderSink : public FrameSink {
public:
    FolderSink(const std::string& folder, FrameFileFormat format) : folder_(folder), format_(format) {}
    bool Open(std::string& error) override {
        if (!CreateDirectoryA(folder_.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
            error = "cannot create the output folder";
            return false;
        }
        // A plain file of the same name also gives ERROR_ALREADY_EXISTS, so the attributes have to
        // tell whether it is a folder.
        DWORD attributes = GetFileAttributesA(folder_.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            error = "is not a folder";
            return false;
        }
        return true;
    }
    bool Write(int32_t number, const Frame& frame, std::string& error) override {
        char name[32];
        // Frame 12 becomes \frame_000012.bmp; the padding keeps names up to 999999 in order when
        // sorted as text. FolderHoldsFrames looks for this same pattern, so the two change
        // together.
        std::snprintf(name, sizeof name, "\\frame_%06ld.%s", static_cast<long>(number),
                      format_ == FrameTarga ? "tga" : "bmp");
        std::string path = folder_ + name;
        if (!WriteFrameFile(path, frame, format_)) {
            error = "cannot write " + path;
            return false;
        }
        return true;
    }

private:
    std::string folder_;
    FrameFileFormat format_;
};

class RawSink : public FrameSink {
public:
    bool Open(std::string&) override {
        _setmode(_fileno(stdout), _O_BINARY);
        return true;
    }
    // Straight from the frame into the pipe: the one copy on the way out.
    bool Write(int32_t, const Frame& frame, std::string& error) override {
        // WriteFile only reads the bytes.
        uint8_t* pixels = const_cast<uint8_t*>(frame.pixels.data());
        // Anything short of the whole frame means that the reading end has closed or failed, and
        // the stream cannot go on from there.
        if (movePipeBytes(GetStdHandle(STD_OUTPUT_HANDLE), pixels, frame.pixels.size(), true) !=
            frame.pixels.size()) {
            error = "the encoder stopped taking frames";
            return false;
        }
        return true;
    }
};

}  // namespace

// The caller owns what this and the other New functions return, and calls Open on it before the
// first frame.
FrameSource* NewBmpFolderSource(const std::string& folder) { return new BmpFolderSource(folder); }

// True means at least one file, which callers rely on when they take files[0]. A folder that does
// not exist gives the same error as one without frames.
bool ListBmpFrames(const std::string& folder, std::vector<std::string>& files, std::string& error) {
    files.clear();
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*.bmp").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            // A subfolder whose name ends in .bmp matches the pattern too and is left out.
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back(folder + "\\" + found.cFileName);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    // The search gives names in the file system's order, which need not be the frames' order.
    std::sort(files.begin(), files.end(), NaturalLess);
    if (files.empty()) {
        error = "no BMP frames in the folder";
        return false;
    }
    return true;
}

FrameSource* NewRawSource(int32_t width, int32_t height, int32_t count) {
    return new RawSource(width, height, count);
}
FrameSink* NewFolderSink(const std::string& folder, FrameFileFormat format) {
    return new FolderSink(folder, format);
}
FrameSink* NewRawSink() { return new RawSink(); }

// One match in either format is enough. A missing folder matches nothing and so gives false.
bool FolderHoldsFrames(const std::string& folder) {
    for (const char* pattern : {"\\frame_*.bmp", "\\frame_*.tga"}) {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((folder + pattern).c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) continue;
        FindClose(search);
        return true;
    }
    return false;
}

bool ReadBmpFrame(const std::string& path, Frame& frame, std::string& error) {
    std::vector<uint8_t> file;
    if (!readWholeFile(path, file)) {
        error = path + ": cannot be read";
        return false;
    }
    // 54 bytes are the 14-byte file header and the 40-byte info header, so the fixed offsets read
    // below all lie inside the file.
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') {
        error = path + ": not a BMP file";
        return false;
    }
    uint32_t offset = le32(&file[10]);
    uint32_t headerSize = le32(&file[14]);
    int32_t width = static_cast<int32_t>(le32(&file[18]));
    int32_t height = static_cast<int32_t>(le32(&file[22]));
    uint32_t bits = le16(&file[28]);
    uint32_t compression = le32(&file[30]);
    // A negative height means that the file stores its top row first; a positive one, its bottom
    // row.
    bool topDown = height < 0;
    if (topDown) height = -height;
    // BI_RGB, or BI_BITFIELDS with the usual 32-bit masks as ffmpeg writes them.
    bool plain = compression == 0 || (compression == 3 && bits == 32);
    if (headerSize < 40 || !plain || (bits != 24 && bits != 32) || width < 1 || height < 1 ||
        width > kMaxSide || height > kMaxSide) {
        error = path + ": only uncompressed 24- and 32-bit BMP frames are read";
        return false;
    }
    // File rows are padded to a multiple of four bytes: a 24-bit row five pixels wide has 15 bytes
    // and takes 16.
    uint32_t rowBytes = (bits / 8 * static_cast<uint32_t>(width) + 3) & ~3u;
    // The offset is tested first, as the unsigned subtraction would wrap otherwise. Dividing
    // instead of multiplying keeps values from the file from overflowing the test.
    if (offset > file.size() || (file.size() - offset) / rowBytes < static_cast<uint32_t>(height)) {
        error = path + ": the file is shorter than its pixels";
        return false;
    }
    frame.width = width;
    frame.height = height;
    // Filled with 255 so that 24-bit files, which carry no alpha, come out opaque; 32-bit files
    // overwrite it with their own.
    frame.pixels.assign(static_cast<size_t>(width) * height * 4, 255);
    for (int32_t y = 0; y < height; ++y) {
        // In a bottom-up file 1080 rows high, the top row of the frame is file row 1079.
        int32_t fileRow = topDown ? y : height - 1 - y;
        const uint8_t* in = &file[offset + fileRow * rowBytes];
        uint8_t* out = &frame.pixels[static_cast<size_t>(y) * width * 4];
        for (int32_t x = 0; x < width; ++x, out += 4, in += bits / 8) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            if (bits == 32) out[3] = in[3];
        }
    }
    return true;
}

// Builds the whole file in memory and writes it with one call. The frame's pixels must hold width
// * height * 4 bytes, as the row copies do not check.
bool WriteFrameFile(const std::string& path, const Frame& frame, FrameFileFormat format) {
    uint32_t pixelBytes = static_cast<uint32_t>(frame.width) * frame.height * 4;
    std::vector<uint8_t> file;
    if (format == FrameTarga) {
        file.assign(18, 0);
        file[2] = 2;  // uncompressed true colour
        put16(&file[12], frame.width);
        put16(&file[14], frame.height);
        file[16] = 32;
        file[17] = 8;  // eight alpha bits, bottom-left origin
    } else {
        // Fields left at zero count too: compression 0 means plain pixels, so ReadBmpFrame takes
        // these files back. At 1920x1080 the file size is 54 + 8294400 = 8294454.
        file.assign(54, 0);
        file[0] = 'B';
        file[1] = 'M';
        put32(&file[2], 54 + pixelBytes);
        put32(&file[10], 54);
        put32(&file[14], 40);
        put32(&file[18], frame.width);
        put32(&file[22], frame.height);
        put16(&file[26], 1);
        put16(&file[28], 32);
        put32(&file[34], pixelBytes);
    }
    size_t headerSize = file.size();
    file.resize(headerSize + pixelBytes);
    // Both formats store rows bottom-up; 32-bit rows need no padding.
    size_t rowBytes = static_cast<size_t>(frame.width) * 4;
    for (int32_t y = 0; y < frame.height; ++y)
        std::memcpy(&file[headerSize + (frame.height - 1 - y) * rowBytes],
                    &frame.pixels[y * rowBytes], rowBytes);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    // The close comes first, so that it happens even after a short write and its own failure
    // counts as well.
    return std::fclose(f) == 0 && ok;
}
