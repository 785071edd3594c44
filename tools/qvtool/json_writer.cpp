/*
 * Streams JSON straight to a stdio file as the calls come in, keeping no document in memory. One
 * flag per open object or array says whether its next item is the first, and the number of flags
 * gives the indentation. Values and opening brackets alike go through start, which writes
 * separator, indentation and key before them. The caller therefore has to pair begin and end calls
 * and give keys inside objects only.
 */
#include "tools/qvtool/json_writer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

// The last newline is written here, so the FILE must still be open when the writer goes; closing
// it stays with the caller.
JsonWriter::~JsonWriter() { std::fputc('\n', out_); }

void JsonWriter::start(const char* key) {
    // Outside every container there is nothing to separate or indent.
    if (!first_.empty()) {
        std::fputs(first_.back() ? "\n" : ",\n", out_);
        first_.back() = false;
        for (size_t i = 0; i < first_.size(); ++i) std::fputs("  ", out_);
    }
    if (key) std::fprintf(out_, "\"%s\": ", key);
}

void JsonWriter::open(const char* key, char bracket) {
    start(key);
    std::fputc(bracket, out_);
    first_.push_back(true);
}

void JsonWriter::close(char bracket) {
    bool empty = first_.back();
    first_.pop_back();
    // An empty container closes on its opening line, as {} or []. Otherwise the flag is already
    // popped, so the bracket lines up with the line that opened it.
    if (!empty) {
        std::fputc('\n', out_);
        for (size_t i = 0; i < first_.size(); ++i) std::fputs("  ", out_);
    }
    std::fputc(bracket, out_);
}

void JsonWriter::beginObject(const char* key) { open(key, '{'); }
void JsonWriter::endObject() { close('}'); }
void JsonWriter::beginArray(const char* key) { open(key, '['); }
void JsonWriter::endArray() { close(']'); }

void JsonWriter::number(const char* key, int64_t value) {
    start(key);
    std::fprintf(out_, "%lld", static_cast<long long>(value));
}

void JsonWriter::real(const char* key, float value) {
    start(key);
    if (std::isnan(value)) {
        std::fputs("\"nan\"", out_);
        return;
    }
    if (std::isinf(value)) {
        std::fputs(value > 0 ? "\"inf\"" : "\"-inf\"", out_);
        return;
    }
    char shortest[32];
    // Whole numbers below 2^24 are printed plainly; the loop below would turn 100 into 1e+02.
    if (value == std::floor(value) && std::fabs(value) < 16777216.0f) {
        std::fprintf(out_, "%.0f", static_cast<double>(value));
        return;
    }
    // Nine significant digits identify any 32-bit float, so the last round always fits. 0.1f stops
    // at one digit, as 0.1.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(shortest, sizeof shortest, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(shortest, nullptr) == value) break;
    }
    std::fputs(shortest, out_);
}

void JsonWriter::text(const char* key, const char* value, size_t maximum) {
    start(key);
    std::fputc('"', out_);
    // The limit is tested before the byte is read, so a full field without a NUL is not overrun.
    for (size_t i = 0; i < maximum && value[i] != '\0'; ++i) {
        unsigned char c = static_cast<unsigned char>(value[i]);
        if (c == '"' || c == '\\')
            std::fprintf(out_, "\\%c", c);
        else if (c < 0x20 || c >= 0x7F)
            // Paths are ANSI bytes: each byte stands for itself.
            std::fprintf(out_, "\\u%04x", c);
        else
            std::fputc(c, out_);
    }
    std::fputc('"', out_);
}

void JsonWriter::boolean(const char* key, bool value) {
    start(key);
    std::fputs(value ? "true" : "false", out_);
}
