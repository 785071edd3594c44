#include "host/qvhost/decoder_stream.h"

#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

namespace {

// How long a start may take before the first frame arrives (a seek decodes
// from the key frame before it), and then the longest wait for one frame.
const DWORD StartMilliseconds = 20000;
const DWORD FrameMilliseconds = 20000;
// Once the decoder has said something, it either connects soon or has failed.
const DWORD AfterMessageMilliseconds = 2000;
const DWORD PollMilliseconds = 50;
// The end of the decoder's messages read back for an error.
const LONG MessageTail = 4096;

std::string formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

bool fileHasBytes(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    return GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) &&
           (data.nFileSizeLow != 0 || data.nFileSizeHigh != 0);
}

}  // namespace

std::string QuoteArgument(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) return argument;
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count double before a quote, the quote itself escaped.
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

std::string DecoderCommandLine(const DecoderSetup& setup, int32_t first, int port) {
    std::vector<std::string> words = {setup.program, "-nostdin", "-v", "error"};
    if (first > 0 && setup.rateNum > 0 && setup.rateDen > 0) {
        // Half a frame early: the first frame kept is the first at or after
        // the time, and rounding cannot lose frame `first` itself.
        const double seconds = (first - 0.5) * setup.rateDen / setup.rateNum;
        words.insert(words.end(), {"-ss", formatted("%.6f", seconds)});
    }
    char target[64];
    std::snprintf(target, sizeof target, "tcp://127.0.0.1:%d", port);
    words.insert(words.end(), {"-i", setup.input, "-map", "0:v:0", "-f", "rawvideo", "-pix_fmt", "bgra", target});
    std::string line;
    for (const std::string& word : words) line += (line.empty() ? "" : " ") + QuoteArgument(word);
    return line;
}

struct DecoderStream::Connection {
    SOCKET listener = INVALID_SOCKET;
    SOCKET frames = INVALID_SOCKET;
    HANDLE process = nullptr;  // none under Wine, for a Linux program
    HANDLE log = INVALID_HANDLE_VALUE;
    std::string logPath;
    bool winsock = false;
};

DecoderStream::DecoderStream(const DecoderSetup& setup)
    : setup_(setup), connection_(new (std::nothrow) Connection()) {
    WSADATA data;
    if (connection_) connection_->winsock = WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

DecoderStream::~DecoderStream() {
    stop();
    if (connection_ && connection_->winsock) WSACleanup();
    delete connection_;
}

// The decoder stops by itself at its next frame, which nobody takes.
void DecoderStream::stop() {
    Connection* c = connection_;
    if (c == nullptr) return;
    if (c->frames != INVALID_SOCKET) closesocket(c->frames);
    if (c->listener != INVALID_SOCKET) closesocket(c->listener);
    c->frames = c->listener = INVALID_SOCKET;
    if (c->process) CloseHandle(c->process);
    c->process = nullptr;
    if (c->log != INVALID_HANDLE_VALUE) CloseHandle(c->log);
    c->log = INVALID_HANDLE_VALUE;
    if (!c->logPath.empty()) DeleteFileA(c->logPath.c_str());
    c->logPath.clear();
}

// The decoder's last line, for a message.
std::string DecoderStream::decoderSays() const {
    if (connection_ == nullptr || connection_->logPath.empty()) return "";
    HANDLE f = CreateFileA(connection_->logPath.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (f == INVALID_HANDLE_VALUE) return "";
    const DWORD size = GetFileSize(f, nullptr);
    char tail[MessageTail + 1];
    DWORD got = 0;
    if (size != INVALID_FILE_SIZE && size > static_cast<DWORD>(MessageTail))
        SetFilePointer(f, -MessageTail, nullptr, FILE_END);
    if (!ReadFile(f, tail, MessageTail, &got, nullptr)) got = 0;
    CloseHandle(f);
    std::string text(tail, got);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const size_t lineStart = text.find_last_of("\r\n");
    return lineStart == std::string::npos ? text : text.substr(lineStart + 1);
}

bool DecoderStream::Start(int32_t first, std::string& error) {
    stop();
    Connection* c = connection_;
    if (c == nullptr || !c->winsock) {
        error = "the decoder cannot be connected (no sockets)";
        return false;
    }
    c->listener = WSASocketA(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    if (c->listener == INVALID_SOCKET || bind(c->listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(c->listener, 1) != 0 ||
        getsockname(c->listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        stop();
        error = "the decoder cannot be connected (no loopback port)";
        return false;
    }

    // The decoder's messages go to a file of their own for each run: an
    // earlier run may still be writing its last words to the one before.
    char folder[MAX_PATH];
    const DWORD folderLength = GetTempPathA(MAX_PATH, folder);
    char name[64];
    std::snprintf(name, sizeof name, "qvhost-decoder-%lu-%ld.log", GetCurrentProcessId(), static_cast<long>(++runs_));
    if (folderLength > 0 && folderLength < MAX_PATH) c->logPath = std::string(folder) + name;
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    if (!c->logPath.empty())
        c->log = CreateFileA(c->logPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (c->log == INVALID_HANDLE_VALUE) c->logPath.clear();

    std::string command = DecoderCommandLine(setup_, first, ntohs(address.sin_port));
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdError = c->log != INVALID_HANDLE_VALUE ? c->log : GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started = {};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &started)) {
        stop();
        error = setup_.program + ": the decoder cannot be started";
        return false;
    }
    if (started.hThread) CloseHandle(started.hThread);
    c->process = started.hProcess;

    const DWORD begun = GetTickCount();
    DWORD spoke = 0;
    for (;;) {
        fd_set ready;
        FD_ZERO(&ready);
        FD_SET(c->listener, &ready);
        timeval wait = {0, static_cast<long>(PollMilliseconds * 1000)};
        const int n = select(0, &ready, nullptr, nullptr, &wait);
        if (n == 1) break;
        const DWORD now = GetTickCount();
        if (spoke == 0 && !c->logPath.empty() && fileHasBytes(c->logPath)) spoke = now;
        const bool ended = c->process != nullptr && WaitForSingleObject(c->process, 0) == WAIT_OBJECT_0;
        if (n < 0 || ended || now - begun > StartMilliseconds ||
            (spoke != 0 && now - spoke > AfterMessageMilliseconds)) {
            const std::string says = decoderSays();
            stop();
            error = says.empty() ? "the decoder gave no frames" : "the decoder: " + says;
            return false;
        }
    }
    c->frames = accept(c->listener, nullptr, nullptr);
    closesocket(c->listener);
    c->listener = INVALID_SOCKET;
    const DWORD timeout = FrameMilliseconds;
    if (c->frames == INVALID_SOCKET ||
        setsockopt(c->frames, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout) != 0) {
        stop();
        error = "the decoder cannot be connected";
        return false;
    }
    return true;
}

bool DecoderStream::Next(uint8_t* pixels, std::string& error) {
    Connection* c = connection_;
    if (c == nullptr || c->frames == INVALID_SOCKET) {
        error = "the decoder is not running";
        return false;
    }
    const size_t size = static_cast<size_t>(setup_.width) * static_cast<size_t>(setup_.height) * 4;
    size_t done = 0;
    while (done < size) {
        const int want = static_cast<int>(std::min<size_t>(size - done, 1 << 22));
        const int n = recv(c->frames, reinterpret_cast<char*>(pixels) + done, want, 0);
        if (n <= 0) {
            // Between two frames the stream simply ends: the clip's end.
            const bool end = n == 0 && done == 0;
            const std::string says = decoderSays();
            error = end ? "" : says.empty() ? "the decoder stopped inside a frame" : "the decoder: " + says;
            stop();
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}
