#pragma once
// Splitting a script line into words. Words are separated by blanks; double quotes group blanks into
// one word ("Main Menu") and may be mixed with plain text ("Main Menu".active); `\"` and `\\` write a
// quote and a backslash inside quotes. A word that starts with '(' or '[' runs to its closing bracket,
// blanks included, so that vectors "(1, 2, 3)" and lists "[2, 4, 6]" are one word. A '#' at the start
// of a word begins a comment.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ts::script {

// How deep brackets may nest in one word ("[[1, 2], [3]]" is two levels).
inline constexpr int kMaxBracketDepth = 32;

// A mistake in the script itself (syntax, unknown object, field or scene). The driver adds the line.
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Word {
    enum class Kind { Plain, Vector, List };
    Kind kind = Kind::Plain;
    // Plain words: the text with the quotes taken out. Vectors and lists: the text as written,
    // brackets included, parsed again by the value reader.
    std::string text;
    // For plain words, one flag per character of `text`: whether it was written inside quotes.
    // Quoted characters are never special (dots, slashes, "tag:" and keywords mean nothing there).
    std::vector<bool> quoted;
    bool hadQuotes = false;  // written with quotes (so "" is an empty string, not a missing word)

    bool anyQuoted() const;
    // Written wholly inside quotes: a string, whatever it looks like.
    bool allQuoted() const { return hadQuotes && allOf(true); }
    // A part of the word, keeping the quote flags.
    Word slice(std::size_t from, std::size_t count = std::string::npos) const;
    // Splits at every unquoted occurrence of `sep`.
    std::vector<Word> split(char sep) const;
    // True when the word is exactly `keyword`, written without quotes.
    bool is(std::string_view keyword) const;
    // The word as it could be written back in a script (quotes where needed), for messages.
    std::string written() const;

private:
    bool allOf(bool value) const;
};

// Splits one line; throws ScriptError on an unclosed quote or bracket.
std::vector<Word> splitWords(std::string_view line);

}  // namespace ts::script
