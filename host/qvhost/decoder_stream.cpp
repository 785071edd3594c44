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
// Once the decoder has said something, it either connects soon or has failed
// (a decoder may complain of a damaged frame and go on: it is given time).
const DWORD AfterMessageMilliseconds = 5000;
const DWORD PollMilliseconds = 50;
// The decoder's report: how much of its end is read back for a message, and
// the lines it opens with (a title and the command line) that say nothing.
const DWORD ReportTail = 4096;
const int ReportHeaderLines = 2;

std::string formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Wine's own conversion to a Linux path; absent on Windows.
typedef char*(__stdcall* UnixFileName)(const wchar_t*);

UnixFileName wineUnixFileName() {
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    return kernel ? reinterpret_cast<UnixFileName>(
                        reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_unix_file_name")))
                  : nullptr;
}

std::string linuxPath(const std::string& path) {
    UnixFileName convert = wineUnixFileName();
    if (convert == nullptr) return path;
    std::vector<wchar_t> wide(path.size() + 1);
    const int n = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
    char* converted = n > 0 ? convert(wide.data()) : nullptr;
    if (converted == nullptr) return path;
    std::string result = converted;
    HeapFree(GetProcessHeap(), 0, converted);
    return result;
}

// A program that is no Windows program (no "MZ" at its start), under Wine.
bool isLinuxProgram(const std::string& program) {
    if (wineUnixFileName() == nullptr) return false;
    HANDLE f = CreateFileA(program.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    char magic[2] = {};
    DWORD got = 0;
    const bool read = ReadFile(f, magic, 2, &got, nullptr) && got == 2;
    CloseHandle(f);
    return read && !(magic[0] == 'M' && magic[1] == 'Z');
}

// A value of FFREPORT's "key=value:key=value" form.
std::string reportValue(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        if (c == ':' || c == '\\' || c == '\'') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// Up to `limit` bytes from the end of a file, or from its start.
std::string readPart(const std::string& path, DWORD limit, bool fromEnd, DWORD* size) {
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (size) *size = 0;
    if (f == INVALID_HANDLE_VALUE) return "";
    const DWORD length = GetFileSize(f, nullptr);
    if (size && length != INVALID_FILE_SIZE) *size = length;
    if (fromEnd && length != INVALID_FILE_SIZE && length > limit)
        SetFilePointer(f, -static_cast<LONG>(limit), nullptr, FILE_END);
    std::string text(limit, '\0');
    DWORD got = 0;
    if (!ReadFile(f, &text[0], limit, &got, nullptr)) got = 0;
    CloseHandle(f);
    text.resize(got);
    return text;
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

std::string DecoderCommandLine(const DecoderSetup& setup, const std::string& input, int32_t first, int port) {
    std::vector<std::string> words = {setup.program, "-nostdin", "-v", "quiet"};
    if (first > 0 && setup.rateNum > 0 && setup.rateDen > 0) {
        // Half a frame early: the first frame kept is the first at or after
        // the time, and rounding cannot lose frame `first` itself.
        const double seconds = (first - 0.5) * setup.rateDen / setup.rateNum;
        words.insert(words.end(), {"-ss", formatted("%.6f", seconds)});
    }
    char target[64];
    std::snprintf(target, sizeof target, "tcp://127.0.0.1:%d", port);
    words.insert(words.end(), {"-i", input, "-map", "0:v:0", "-f", "rawvideo", "-pix_fmt", "bgra", target});
    std::string line;
    for (const std::string& word : words) line += (line.empty() ? "" : " ") + QuoteArgument(word);
    return line;
}

struct DecoderStream::Connection {
    SOCKET listener = INVALID_SOCKET;
    SOCKET frames = INVALID_SOCKET;
    HANDLE process = nullptr;  // none under Wine, for a Linux program
    std::string reportPath;
    bool winsock = false;
};

DecoderStream::DecoderStream(const DecoderSetup& setup)
    : setup_(setup), connection_(new (std::nothrow) Connection()) {
    WSADATA data;
    if (connection_) connection_->winsock = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    linuxPaths_ = isLinuxProgram(setup.program);
    input_ = linuxPaths_ ? linuxPath(setup.input) : setup.input;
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
    if (!c->reportPath.empty()) DeleteFileA(c->reportPath.c_str());
    c->reportPath.clear();
}

// Whether the report holds more than its opening lines.
bool DecoderStream::spoke() const {
    if (connection_ == nullptr || connection_->reportPath.empty()) return false;
    DWORD size = 0;
    const std::string start = readPart(connection_->reportPath, ReportTail, false, &size);
    return size > ReportTail || std::count(start.begin(), start.end(), '\n') > ReportHeaderLines;
}

// The decoder's last line, for a message.
std::string DecoderStream::decoderSays() const {
    if (!spoke()) return "";
    std::string text = readPart(connection_->reportPath, ReportTail, true, nullptr);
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

    // The decoder's messages go to a report of their own for each run: an
    // earlier run may still be writing its last words to the one before.
    char folder[MAX_PATH];
    const DWORD folderLength = GetTempPathA(MAX_PATH, folder);
    char name[64];
    std::snprintf(name, sizeof name, "qvhost-decoder-%lu-%ld.log", GetCurrentProcessId(), static_cast<long>(++runs_));
    if (folderLength > 0 && folderLength < MAX_PATH) c->reportPath = std::string(folder) + name;
    const std::string report = linuxPaths_ ? linuxPath(c->reportPath) : c->reportPath;
    SetEnvironmentVariableA("FFREPORT", c->reportPath.empty() ? nullptr : ("file=" + reportValue(report) + ":level=16").c_str());

    std::string command = DecoderCommandLine(setup_, input_, first, ntohs(address.sin_port));
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    const BOOL created = CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                                        nullptr, &startup, &started);
    SetEnvironmentVariableA("FFREPORT", nullptr);
    if (!created) {
        stop();
        error = setup_.program + ": the decoder cannot be started";
        return false;
    }
    if (started.hThread) CloseHandle(started.hThread);
    c->process = started.hProcess;

    const DWORD begun = GetTickCount();
    DWORD spokeAt = 0;
    for (;;) {
        fd_set ready;
        FD_ZERO(&ready);
        FD_SET(c->listener, &ready);
        timeval wait = {0, static_cast<long>(PollMilliseconds * 1000)};
        const int n = select(0, &ready, nullptr, nullptr, &wait);
        if (n == 1) break;
        const DWORD now = GetTickCount();
        if (spokeAt == 0 && spoke()) spokeAt = now;
        const bool ended = c->process != nullptr && WaitForSingleObject(c->process, 0) == WAIT_OBJECT_0;
        if (n < 0 || ended || now - begun > StartMilliseconds ||
            (spokeAt != 0 && now - spokeAt > AfterMessageMilliseconds)) {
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
