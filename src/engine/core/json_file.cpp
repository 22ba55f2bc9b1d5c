/*
 * Loads a JSON document in stages, from file to text to a check of its limits to the nlohmann
 * parser. readJsonFile handles what can go wrong with the file and passes the text to
 * parseJsonText, which runs precheck before parsing so that too deep nesting or an oversized
 * number is refused with a position. Each failure appends one message to the caller's list and
 * returns no value, and earlier entries of that list are kept.
 */
#include "engine/core/json_file.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace ts {

namespace {

std::string position(const std::string& label, std::size_t line, std::size_t column) {
    return label + ":" + std::to_string(line) + ":" + std::to_string(column) + ": ";
}

std::string tooLarge(const std::string& label) {
    return label + ": larger than " + std::to_string(kMaxJsonFileBytes >> 20) + " MiB, more than any level file needs";
}

// One pass over the text before the parser sees it: the nesting depth and the size of every
// number. Strings and comments are skipped as the parser skips them; anything the parser would
// refuse anyway is left to it, for its own message.
bool precheck(const std::string& text, const std::string& label, std::vector<std::string>& errors) {
    // Line and lineStart are kept up to date on the way, so a refusal can name its place; columns
    // count bytes from 1.
    std::size_t line = 1, lineStart = 0;
    int depth = 0;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            lineStart = i + 1;
        } else if (c == '"') {
            // Ends on the closing quote. Skipping the character after a backslash keeps an escaped
            // quote from ending the string early.
            for (++i; i < n && text[i] != '"'; ++i) {
                if (text[i] == '\\') ++i;
                else if (text[i] == '\n') return true;  // not closed on its line: the parser says so
            }
        } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            while (i + 1 < n && text[i + 1] != '\n') ++i;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            for (i += 2; i + 1 < n && !(text[i] == '*' && text[i + 1] == '/'); ++i)
                if (text[i] == '\n') {
                    ++line;
                    lineStart = i + 1;
                }
            // The loop stops at the star; this steps onto the slash, and the outer loop then moves
            // past it.
            ++i;
        } else if (c == '[' || c == '{') {
            // 100 open levels pass; the bracket that opens level 101 is refused.
            if (++depth > kMaxJsonDepth) {
                errors.push_back(position(label, line, i - lineStart + 1) + "values nest more than " +
                                 std::to_string(kMaxJsonDepth) + " levels deep");
                return false;
            }
        } else if (c == ']' || c == '}') {
            // A closing bracket without an opening one leaves the depth at 0 and is left to the
            // parser.
            if (depth > 0) --depth;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            // Takes every character that can occur in a number, without checking the form: 1-2 is
            // one token here, and the parser judges it.
            std::size_t end = i + 1;
            while (end < n && ((text[end] >= '0' && text[end] <= '9') || text[end] == '.' || text[end] == 'e' ||
                               text[end] == 'E' || text[end] == '+' || text[end] == '-'))
                ++end;
            // Without an exponent a number needs more than 308 digits to leave a double's range:
            // most numbers of a level are short and plain, and are not converted here.
            const bool mayOverflow =
                end - i > 300 || std::find_if(text.begin() + static_cast<std::ptrdiff_t>(i),
                                              text.begin() + static_cast<std::ptrdiff_t>(end),
                                              [](char d) { return d == 'e' || d == 'E'; }) !=
                                     text.begin() + static_cast<std::ptrdiff_t>(end);
            if (!mayOverflow) {
                // The loop's own increment then lands on the first character after the number.
                i = end - 1;
                continue;
            }
            const std::string token = text.substr(i, end - i);
            // strtod gives infinity on overflow, so 1e400 is refused, while 1e-400 is merely tiny
            // and passes.
            if (std::isinf(std::strtod(token.c_str(), nullptr))) {
                errors.push_back(position(label, line, i - lineStart + 1) + "number out of range: " +
                                 (token.size() > 40 ? token.substr(0, 37) + "..." : token));
                return false;
            }
            i = end - 1;
        }
    }
    return true;
}

}  // namespace

std::optional<nlohmann::json> parseJsonText(const std::string& text, const std::string& label,
                                            std::vector<std::string>& errors) {
    // Needed even after the size check in readJsonFile, because a file whose size could not be
    // told arrives here unchecked.
    if (text.size() > kMaxJsonFileBytes) {
        errors.push_back(tooLarge(label));
        return std::nullopt;
    }
    if (!precheck(text, label, errors)) return std::nullopt;
    try {
        return nlohmann::json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const nlohmann::json::parse_error& e) {
        // Turn the byte offset into a line and column.
        std::size_t line = 1, column = 1;
        const std::size_t end = std::min<std::size_t>(e.byte == 0 ? 0 : e.byte - 1, text.size());
        for (std::size_t i = 0; i < end; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::string what = e.what();
        // 35 is the length of the phrase searched for; only the parser's explanation after it is
        // kept.
        if (auto pos = what.find("syntax error while parsing value - "); pos != std::string::npos)
            what = what.substr(pos + 35);
        else if (auto p2 = what.find("]: "); p2 != std::string::npos)
            what = what.substr(p2 + 3);
        errors.push_back(position(label, line, column) + "syntax error: " + what);
        return std::nullopt;
    } catch (const nlohmann::json::exception& e) {
        // Anything the check above let through (the parser's own limits).
        std::string what = e.what();
        if (auto pos = what.find("] "); pos != std::string::npos) what = what.substr(pos + 2);
        errors.push_back(label + ": " + what);
        return std::nullopt;
    }
}

std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& file, std::vector<std::string>& errors) {
    std::error_code ec;
    // Tested first, since on some platforms a folder can be opened as a stream and fails only when
    // read.
    if (std::filesystem::is_directory(file, ec)) {
        errors.push_back(file.string() + ": is a folder, not a file");
        return std::nullopt;
    }
    // Refuses a large file before any of it is loaded. An error here is not final: a missing file
    // fails at the open below.
    const auto size = std::filesystem::file_size(file, ec);
    if (!ec && size > kMaxJsonFileBytes) {
        errors.push_back(tooLarge(file.string()));
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        errors.push_back(file.string() + ": cannot read the file");
        return std::nullopt;
    }
    std::string text;
    if (!ec) {
        text.resize(static_cast<std::size_t>(size));
        in.read(text.data(), static_cast<std::streamsize>(size));
        // Cuts the text to what was really read, in case the file shrank after its size was taken.
        text.resize(static_cast<std::size_t>(in.gcount()));
        if (in.eof()) in.clear(in.rdstate() & ~(std::ios::eofbit | std::ios::failbit));
    } else {
        // Without a known size the stream is read to its end.
        std::ostringstream ss;
        ss << in.rdbuf();
        text = ss.str();
    }
    if (in.bad()) {
        errors.push_back(file.string() + ": cannot read the file");
        return std::nullopt;
    }
    return parseJsonText(text, file.string(), errors);
}

}  // namespace ts
