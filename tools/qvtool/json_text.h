// JSON documents for qvtool: one type for everything it writes and reads,
// with members kept in the order they were written and numbers as 32-bit
// floats, the width of every real a show stores.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <string>

using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                  std::uint64_t, float>;

// Where a text stops being JSON: 1-based line and column, and what is wrong.
struct JsonSyntaxError {
    long line = 0;
    long column = 0;
    std::string what;
};

// False with `error` set for text that is not one JSON value, or that gives
// an object a member name twice (then `error.what` names it).
bool ParseJson(const std::string& text, Json& document, JsonSyntaxError& error);

// Two-space indentation; every character past ASCII written as \u escape.
std::string JsonText(const Json& document);
void WriteJson(std::FILE* out, const Json& document);
