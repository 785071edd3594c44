// Just enough JSON for qvtool's reports: objects and arrays written in
// order, with commas and indentation kept right.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class JsonWriter {
public:
    explicit JsonWriter(std::FILE* out) : out_(out) {}
    ~JsonWriter();

    void beginObject(const char* key = nullptr);
    void endObject();
    void beginArray(const char* key = nullptr);
    void endArray();
    void number(const char* key, int64_t value);
    // Shortest text that reads back as the same float; NaN and infinities,
    // which JSON lacks, as the strings "nan", "inf" and "-inf".
    void real(const char* key, float value);
    void text(const char* key, const char* value, size_t maximum = SIZE_MAX);
    void boolean(const char* key, bool value);

private:
    void start(const char* key);
    void open(const char* key, char bracket);
    void close(char bracket);
    std::FILE* out_;
    std::vector<bool> first_;
};
