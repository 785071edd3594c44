/*
 * Keeps the last error line FFmpeg logged and joins it with the text of an error code.
 * CaptureLibraryLog installs the callback that fills the buffer, and AvFailure reads it; clearing
 * the buffer before a call keeps an older reason out. The lock guards the message because codec
 * threads may log too.
 */
#include "host/render/av_error.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

std::mutex logLock;
std::string lastMessage;
bool passWarnings = false;

void keepLog(void* context, int level, const char* format, va_list args) {
    // Graver messages have lower numbers, so this drops the informational and debug lines.
    if (level > AV_LOG_WARNING) return;
    char line[1024];
    int prefix = 0;
    av_log_format_line2(nullptr, level, format, args, line, sizeof line, &prefix);
    // "libx264: reason", without the address ffmpeg's own prefix carries.
    const AVClass* kind = context ? *static_cast<const AVClass* const*>(context) : nullptr;
    std::string text = kind && kind->item_name ? std::string(kind->item_name(context)) + ": " + line : line;
    std::lock_guard<std::mutex> hold(logLock);
    if (level <= AV_LOG_ERROR) {
        lastMessage = text;
        while (!lastMessage.empty() && (lastMessage.back() == '\n' || lastMessage.back() == '\r'))
            lastMessage.pop_back();
    }
    if (passWarnings) std::fputs(text.c_str(), stderr);
}

}  // namespace

std::string AvErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

void CaptureLibraryLog(bool verbose) {
    passWarnings = verbose;
    av_log_set_callback(keepLog);
}

std::string LastLibraryMessage() {
    std::lock_guard<std::mutex> hold(logLock);
    return lastMessage;
}

void ForgetLibraryMessage() {
    std::lock_guard<std::mutex> hold(logLock);
    lastMessage.clear();
}

// Gives "reason (text)" when a message was kept, else the text alone. Reading does not clear the
// message.
std::string AvFailure(int code) {
    std::string reason = LastLibraryMessage();
    std::string text = AvErrorText(code);
    return reason.empty() ? text : reason + " (" + text + ")";
}
