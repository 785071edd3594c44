/*
 * Turns JSON text into a Json document and back into text. ParseJson runs the library's event
 * parser over a DocumentBuilder, which hangs each value on the innermost open container and keeps
 * a stack of those containers, the names seen in each and the path to it. A handler answering
 * false stops the parse: a syntax fault leaves line, column and cause in the error, a repeated
 * member leaves its path.
 */
#include "tools/qvtool/json_text.h"

#include "tools/qvtool/printable_text.h"

#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// Builds the document as the parser reads it, so that a fault is reported
// with its place and nothing is ever thrown.
class DocumentBuilder {
public:
    explicit DocumentBuilder(Json& root, JsonSyntaxError& error) : root_(root), error_(error) {}

    bool null() { return put(Json(nullptr)); }
    bool boolean(bool value) { return put(Json(value)); }
    bool number_integer(std::int64_t value) { return put(Json(value)); }
    bool number_unsigned(std::uint64_t value) { return put(Json(value)); }
    bool number_float(float value, const std::string&) { return put(Json(value)); }
    bool string(std::string& value) { return put(Json(std::move(value))); }
    bool binary(Json::binary_t&) { return put(Json(nullptr)); }

    bool start_object(std::size_t) { return open(Json::object()); }
    bool key(std::string& name) {
        // Repeats are caught here because assigning through parent[key_] would silently keep the
        // later value. For the second "time" in pictures[1].keys[1] the steps "pictures", "[1]",
        // ".keys" and "[1]" are joined.
        if (!names_.back().insert(name).second) {
            std::string where;
            for (const std::string& step : path_) where += step;
            error_.what = (where.empty() ? std::string() : where + ": ") + "the member \"" +
                          PrintableText(name.c_str(), name.size(), true) + "\" is given twice";
            duplicate_ = true;
            return false;
        }
        key_ = std::move(name);
        return true;
    }
    bool end_object() {
        open_.pop_back();
        names_.pop_back();
        // The root adds no step to path_, so there is none to remove when it closes.
        if (!path_.empty()) path_.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_array() { return end_object(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& fault) {
        // "[json.exception.parse_error.101] parse error at line L, column C: WHAT"
        std::string text = fault.what();
        // Offsets 5 and 7 below skip "line " and "column ". The cause is looked for after the
        // column, so its own colons stay in the text.
        size_t line = text.find("line ");
        size_t column = text.find("column ");
        size_t what = text.find(": ", column == std::string::npos ? 0 : column);
        if (line != std::string::npos) error_.line = std::strtol(text.c_str() + line + 5, nullptr, 10);
        if (column != std::string::npos) error_.column = std::strtol(text.c_str() + column + 7, nullptr, 10);
        error_.what = what == std::string::npos ? text : text.substr(what + 2);
        return false;
    }

    bool duplicate() const { return duplicate_; }

private:
    bool put(Json&& value) { return place(std::move(value)) != nullptr; }

    bool open(Json&& container) {
        // Where the container stands, for a message about what it holds.
        if (!open_.empty()) {
            const Json& parent = *open_.back();
            // Must run before the container is placed: the array's size is then still the index
            // the container will get.
            path_.push_back(parent.is_array() ? "[" + std::to_string(parent.size()) + "]"
                                              : (path_.empty() ? "" : ".") + PrintableText(key_.c_str(), key_.size(), true));
        }
        Json* placed = place(std::move(container));
        open_.push_back(placed);
        names_.emplace_back();
        return true;
    }

    Json* place(Json&& value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Json& parent = *open_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        return &(parent[key_] = std::move(value));
    }

    Json& root_;
    JsonSyntaxError& error_;
    // The pointers stay valid because a parent gains no element while a child of it is open.
    std::vector<Json*> open_;
    std::vector<std::unordered_set<std::string>> names_;
    std::vector<std::string> path_;
    std::string key_;
    bool duplicate_ = false;
};

}  // namespace

bool ParseJson(const std::string& text, Json& document, JsonSyntaxError& error) {
    error = JsonSyntaxError();
    document = Json();
    DocumentBuilder builder(document, error);
    if (Json::sax_parse(text, &builder)) return true;
    // A repeated member is placed by its path, not by line and column.
    if (builder.duplicate()) error.line = error.column = 0;
    return false;
}

std::string JsonText(const Json& document) {
    // Characters outside ASCII are written as escapes, and invalid UTF-8 is replaced instead of
    // making dump throw.
    return document.dump(2, ' ', true, nlohmann::detail::error_handler_t::replace);
}

void WriteJson(std::FILE* out, const Json& document) {
    std::string text = JsonText(document);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), out);
}
