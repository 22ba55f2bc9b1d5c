/*
 * Cuts a script line into words in one pass from left to right. A plain word keeps a flag per
 * character for whether it was quoted, and slice and split carry the flags along, so that later
 * tests can tell a keyword from quoted text. Bracketed words are only measured and copied raw; the
 * value reader calls splitWords again on list entries.
 */
#include "app/driver/words.h"

#include <algorithm>

namespace ts::script {

namespace {
// The carriage return counts as blank, so a line with a Windows ending parses the same.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// Reads a bracketed word starting at line[i] ('(' or '['), up to and including its closing bracket.
std::size_t bracketEnd(std::string_view line, std::size_t i) {
    int depth = 0;
    bool inQuotes = false;
    for (; i < line.size(); ++i) {
        const char c = line[i];
        if (inQuotes) {
            if (c == '\\' && i + 1 < line.size()) ++i;
            else if (c == '"') inQuotes = false;
            continue;
        }
        if (c == '"') inQuotes = true;
        else if (c == '(' || c == '[') {
            // Values are read by recursion, one level per bracket: no script needs more than a few.
            if (++depth > kMaxBracketDepth)
                throw ScriptError("brackets nest more than " + std::to_string(kMaxBracketDepth) + " levels deep");
        } else if (c == ')' || c == ']') {
            // Both bracket kinds share one depth, and the word ends where it returns to zero: in
            // [[1], 2] that is the last bracket.
            if (--depth == 0) return i + 1;
        }
    }
    // Tested first because an open quote also hides any closing bracket after it.
    if (inQuotes) throw ScriptError("a quote is not closed");
    throw ScriptError("a bracket is not closed: add the closing ')' or ']'");
}
}  // namespace

bool Word::anyQuoted() const { return std::find(quoted.begin(), quoted.end(), true) != quoted.end(); }

bool Word::allOf(bool value) const {
    return std::all_of(quoted.begin(), quoted.end(), [value](bool q) { return q == value; });
}

Word Word::slice(std::size_t from, std::size_t count) const {
    Word w;
    w.kind = kind;
    // Clamped because substr throws when the start lies past the end.
    if (from > text.size()) from = text.size();
    w.text = text.substr(from, count);
    if (kind == Kind::Plain && quoted.size() == text.size())
        w.quoted.assign(quoted.begin() + static_cast<std::ptrdiff_t>(from),
                        quoted.begin() + static_cast<std::ptrdiff_t>(from + w.text.size()));
    else
        w.quoted.assign(w.text.size(), false);
    // Recomputed from the characters kept, so an empty slice does not count as quoted, even when
    // cut from a quoted word.
    w.hadQuotes = w.anyQuoted();
    return w;
}

std::vector<Word> Word::split(char sep) const {
    std::vector<Word> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        // The extra round at the end closes the last part, and testing for it first keeps the
        // flags from being read past their end. Split at '.', "Main.Menu".active gives Main.Menu
        // and active; a..b gives three parts, the middle one empty.
        if (i == text.size() || (text[i] == sep && !quoted[i])) {
            parts.push_back(slice(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

bool Word::is(std::string_view keyword) const { return kind == Kind::Plain && text == keyword && !anyQuoted(); }

std::string Word::written() const {
    if (kind != Kind::Plain) return text;
    std::string out;
    bool inQuotes = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A blank needs quotes even if it is not flagged, or the output would read back as two
        // words. Quotes open and close only where this value changes.
        const bool q = quoted[i] || isBlank(text[i]);
        if (q != inQuotes) {
            out += '"';
            inQuotes = q;
        }
        if (inQuotes && (text[i] == '"' || text[i] == '\\')) out += '\\';
        out += text[i];
    }
    if (inQuotes) out += '"';
    if (text.empty()) out = "\"\"";
    return out;
}

std::vector<Word> splitWords(std::string_view line) {
    std::vector<Word> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i])) ++i;
        if (i >= line.size() || line[i] == '#') break;
        Word w;
        if (line[i] == '(' || line[i] == '[') {
            const std::size_t end = bracketEnd(line, i);
            w.kind = line[i] == '(' ? Word::Kind::Vector : Word::Kind::List;
            w.text = std::string(line.substr(i, end - i));
            w.quoted.assign(w.text.size(), false);
            i = end;
            // Without this, (1, 2)x would pass as two words.
            if (i < line.size() && !isBlank(line[i]))
                throw ScriptError("expected a blank after \"" + w.text + "\"");
            words.push_back(std::move(w));
            continue;
        }
        bool inQuotes = false;
        bool sawQuote = false;
        for (; i < line.size(); ++i) {
            const char c = line[i];
            if (inQuotes) {
                if (c == '"') {
                    inQuotes = false;
                    continue;
                }
                char out = c;
                // A backslash before any other character is kept as ordinary text, so "a\b" has
                // three characters.
                if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) out = line[++i];
                w.text += out;
                w.quoted.push_back(true);
                continue;
            }
            if (isBlank(c)) break;
            if (c == '"') {
                inQuotes = sawQuote = true;
                continue;
            }
            w.text += c;
            w.quoted.push_back(false);
        }
        if (inQuotes) throw ScriptError("a quote is not closed");
        w.hadQuotes = sawQuote;
        words.push_back(std::move(w));
    }
    return words;
}

}  // namespace ts::script
