/*
 * Runs qvhost.exe as a child process joined by two pipes, one for raw frames in each direction,
 * and puts the settings file back afterwards. Start saves the settings bytes, builds the command
 * line and forks; frames of width by height by four bytes then go out through Send and come back
 * through Receive. RunRenderJob calls those two from different threads, which works because each
 * has its own pipe and Receive never touches buffer_. Finish ends the child's input before it
 * waits, then restores the settings.
 */
#include "host/render/plugin_bridge.h"

#include "show/safe_save.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// An empty file gives true with no bytes and a file that cannot be opened gives false; Finish
// needs that difference to choose between rewriting and removing.
bool readFile(const std::string& path, std::vector<char>& bytes) {
    bytes.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    return true;
}

// A pipe takes only what it has room for, so a frame may need many writes: 1920 by 1080 is 8294400
// bytes. An interrupted write is tried again.
bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Returns less than size only when the other end has closed or a read failed, so callers compare
// the count with what they asked for.
size_t readAll(int fd, uint8_t* data, size_t size) {
    size_t got = 0;
    while (got < size) {
        ssize_t n = read(fd, data + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    return got;
}

const char* fieldsName(Fields fields) {
    switch (fields) {
    case Fields::TopFirst: return "top-first";
    case Fields::BottomFirst: return "bottom-first";
    case Fields::Interlaced: return "interlaced";
    case Fields::InterlacedTop: return "interlaced-top";
    case Fields::InterlacedBottom: return "interlaced-bottom";
    default: return "progressive";
    }
}

}  // namespace

PluginBridge::~PluginBridge() {
    if (child_ > 0) {
        // Killed first, or Finish would wait for the child to end by itself.
        Kill();
        Finish();
    }
    if (toChild_ >= 0) close(toChild_);
    if (fromChild_ >= 0) close(fromChild_);
}

bool PluginBridge::Start(const RenderOptions& options, Fields fields, int width, int height, double rate,
                         int64_t first, int64_t total, int sarNum, int sarDen, std::string& error) {
    width_ = width;
    height_ = height;
    buffer_.resize(static_cast<size_t>(width) * height * 4);
    settingsPath_ = options.settings;
    settingsExisted_ = !settingsPath_.empty() && readFile(settingsPath_, settings_);

    char text[64];
    std::vector<std::string> args = {options.wineRun, options.qvhostExe, "render", options.plugin, "--show",
                                     options.show, "--input", "-", "--output", "-", "--fields", fieldsName(fields)};
    std::snprintf(text, sizeof text, "%dx%d", width, height);
    args.insert(args.end(), {"--size", text});
    // With the length unknown, a total well past the start is claimed: first 250 and total -1 give
    // 1000250. The cap below holds for real totals too.
    int64_t claimed = total > first ? total : first + 1000000;
    args.insert(args.end(), {"--total", std::to_string(claimed > 10000000 ? 10000000 : claimed)});
    args.insert(args.end(), {"--frames", std::to_string(first) + "-", "--first-number", std::to_string(first)});
    std::snprintf(text, sizeof text, "%.9g", rate);
    args.insert(args.end(), {"--rate", text});
    std::snprintf(text, sizeof text, "%d:%d", sarNum, sarDen);
    args.insert(args.end(), {"--pixel-aspect", text, "--driven", "--quiet"});
    if (options.aspectMode == 7500) args.insert(args.end(), {"--aspect", "4:3"});
    if (options.aspectMode == 5625) args.insert(args.end(), {"--aspect", "16:9"});
    args.insert(args.end(), {"--input-name", options.inputName, "--output-name", options.outputName});

    int in[2], out[2];
    // Close-on-exec keeps the child from holding the write end of its own input, which would hide
    // the end of input from it. The dup2 copies on 0 and 1 do not carry the flag and survive
    // execv.
    if (pipe2(in, O_CLOEXEC) != 0) {
        error = std::string("cannot start qvhost.exe: ") + std::strerror(errno);
        return false;
    }
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        error = std::string("cannot start qvhost.exe: ") + std::strerror(errno);
        return false;
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // Its own process group: the terminal's Ctrl+C is this program's to hand on.
        setpgid(0, 0);
        dup2(in[0], 0);
        dup2(out[1], 1);
        // An ignored signal stays ignored across execv, so the defaults are set again here.
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        signal(SIGPIPE, SIG_DFL);
        execv(argv[0], argv.data());
        // Reached only when execv fails. Start has already returned true in the parent, so this
        // shows there as a broken pipe and status 127 from Finish.
        std::fprintf(stderr, "qvrender: %s: cannot be run: %s\n", argv[0], std::strerror(errno));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    if (pid < 0) {
        close(in[1]);
        close(out[0]);
        error = std::string("cannot start qvhost.exe: ") + std::strerror(errno);
        return false;
    }
    // Set on both sides of the fork, so the group exists before Kill can need it, whichever
    // process runs first.
    setpgid(pid, pid);
    child_ = pid;
    toChild_ = in[1];
    fromChild_ = out[0];
    return true;
}

bool PluginBridge::Send(const AVFrame* frame, std::string& error) {
    size_t rowBytes = static_cast<size_t>(width_) * 4;
    // Rows in an AVFrame may be padded (linesize above rowBytes), while the pipe carries them
    // packed.
    for (int y = 0; y < height_; ++y)
        std::memcpy(&buffer_[y * rowBytes], frame->data[0] + y * frame->linesize[0], rowBytes);
    if (toChild_ < 0 || !writeAll(toChild_, buffer_.data(), buffer_.size())) {
        error = "qvhost.exe stopped taking frames";
        return false;
    }
    return true;
}

bool PluginBridge::Receive(AVFrame* frame, std::string& error) {
    size_t rowBytes = static_cast<size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y) {
        if (readAll(fromChild_, frame->data[0] + y * frame->linesize[0], rowBytes) != rowBytes) {
            error = "qvhost.exe ended before giving every frame back";
            return false;
        }
    }
    return true;
}

void PluginBridge::CloseInput() {
    if (toChild_ >= 0) close(toChild_);
    toChild_ = -1;
}

void PluginBridge::Kill() {
    // The negative id reaches the whole process group, so what the Wine runner started in it dies
    // too.
    if (child_ > 0) kill(-child_, SIGKILL);
}

int PluginBridge::Finish() {
    CloseInput();
    if (child_ > 0) {
        int status = 0;
        while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
        }
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
        child_ = -1;
    }
    // What qvhost.exe set for the render goes, however it ended.
    if (!settingsPath_.empty()) {
        std::vector<char> now;
        bool exists = readFile(settingsPath_, now);
        // Rewritten only when the bytes differ or the file is gone; a file that was not there
        // before the render is removed.
        if (settingsExisted_ && (!exists || now != settings_))
            SaveFileAtomically(settingsPath_.c_str(), settings_.data(), static_cast<uint32_t>(settings_.size()));
        else if (!settingsExisted_ && exists)
            std::remove(settingsPath_.c_str());
        // Cleared so that a second Finish leaves the file alone and just returns the kept status.
        settingsPath_.clear();
    }
    return status_;
}
