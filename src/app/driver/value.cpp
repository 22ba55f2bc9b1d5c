/*
 * Reads script words into typed values, prints them for messages, moves them to and from JSON and
 * decides whether a check holds. The kind of a value says which of its members has meaning; the
 * others keep their defaults. parseValue hands bracketed words to parseBracketed, which calls
 * parseValue again for list entries, so nesting is handled by recursion. compare sends equality to
 * equalValues, which recurses through lists, and handles order itself, for numbers only.
 */
#include "app/driver/value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace ts::script {

Value Value::ofBool(bool b) {
    Value v;
    v.kind = Kind::Bool;
    v.boolean = b;
    return v;
}

Value Value::ofNumber(double n, bool integer) {
    Value v;
    v.kind = Kind::Number;
    v.number = n;
    v.integer = integer;
    return v;
}

Value Value::ofString(std::string s) {
    Value v;
    v.kind = Kind::String;
    v.string = std::move(s);
    return v;
}

// The rule of 2 to 4 components is not checked here; parseBracketed and fromJson check it before
// they call.
Value Value::ofVector(std::vector<double> components, bool angles) {
    Value v;
    v.kind = Kind::Vector;
    v.vector = std::move(components);
    v.angles = angles;
    return v;
}

Value Value::ofList(std::vector<Value> l) {
    Value v;
    v.kind = Kind::List;
    v.list = std::move(l);
    return v;
}

std::optional<CompareOp> compareOpFromWord(const Word& w) {
    if (w.is("==")) return CompareOp::Equal;
    if (w.is("!=")) return CompareOp::NotEqual;
    if (w.is("<")) return CompareOp::Less;
    if (w.is("<=")) return CompareOp::LessEqual;
    if (w.is(">")) return CompareOp::Greater;
    if (w.is(">=")) return CompareOp::GreaterEqual;
    return std::nullopt;
}

const char* toString(CompareOp op) {
    switch (op) {
    case CompareOp::Equal: return "==";
    case CompareOp::NotEqual: return "!=";
    case CompareOp::Less: return "<";
    case CompareOp::LessEqual: return "<=";
    case CompareOp::Greater: return ">";
    case CompareOp::GreaterEqual: return ">=";
    }
    return "?";
}

const char* kindName(Value::Kind kind) {
    switch (kind) {
    case Value::Kind::None: return "none";
    case Value::Kind::Bool: return "true or false";
    case Value::Kind::Number: return "a number";
    case Value::Kind::String: return "a string";
    case Value::Kind::Vector: return "a vector";
    case Value::Kind::List: return "a list";
    }
    return "?";
}

namespace {

std::string formatNumber(double n) {
    // The finiteness and size tests must come before the cast, since a double outside the range of
    // long long has no defined conversion. 3.0 prints as 3.
    if (std::isfinite(n) && std::floor(n) == n && std::abs(n) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(n));
        return buf;
    }
    // Values come from floats: their shortest form reads back as the same float.
    char buf[64];
    // A float 0.1 widened to double would print as 0.10000000149011612; going back to float gives
    // 0.1. A finite double too big for float turns infinite here and is then printed as a double.
    const float f = static_cast<float>(n);
    auto [end, ec] = std::isfinite(f) ? std::to_chars(buf, buf + sizeof buf, f) : std::to_chars(buf, buf + sizeof buf, n);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(n);
}

// Escapes the two characters that splitWords unescapes inside quotes, so a printed string reads
// back as the same text.
std::string quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + '"';
}

std::string trim(std::string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
    return std::string(s.substr(a, b - a));
}

// The comma-separated parts of a bracket's inside, ignoring commas in quotes and nested brackets.
std::vector<std::string> splitTopLevel(std::string_view inner) {
    std::vector<std::string> parts;
    // Both bracket kinds share one depth: 1, [2, 3], "a,b" gives three parts, since only the
    // commas after 1 and after ] are outside brackets and quotes.
    int depth = 0;
    bool inQuotes = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < inner.size(); ++i) {
        const char c = inner[i];
        if (inQuotes) {
            if (c == '\\') ++i;
            else if (c == '"') inQuotes = false;
        } else if (c == '"') {
            inQuotes = true;
        } else if (c == '(' || c == '[') {
            ++depth;
        } else if (c == ')' || c == ']') {
            --depth;
        } else if (c == ',' && depth == 0) {
            parts.push_back(trim(inner.substr(start, i - start)));
            start = i + 1;
        }
    }
    parts.push_back(trim(inner.substr(start)));
    // Empty brackets yield one empty part, which is dropped so that [] is an empty list. An empty
    // part beside others stays, and the caller rejects it, as in [1,].
    if (parts.size() == 1 && parts[0].empty()) parts.clear();
    return parts;
}

// Accepts s only if the number takes up all of it, so 12abc is refused, and so are inf and nan,
// which from_chars itself can read. The integer flag is set on success only.
std::optional<double> parseNumber(std::string_view s, bool& integer) {
    if (s.empty()) return std::nullopt;
    double d = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(d)) return std::nullopt;
    // Judged by spelling, not by value: 3 is whole, while 3.0 and 3e2 are not.
    integer = s.find_first_of(".eE") == std::string_view::npos;
    return d;
}

Value parseBracketed(const Word& w) {
    const std::string_view inner = std::string_view(w.text).substr(1, w.text.size() - 2);
    const std::vector<std::string> parts = splitTopLevel(inner);
    if (w.kind == Word::Kind::Vector) {
        if (parts.size() < 2 || parts.size() > 4)
            throw ScriptError("a vector has 2 to 4 numbers, as in (1, 2, 3): got \"" + w.text + "\"");
        std::vector<double> v;
        for (const std::string& p : parts) {
            bool integer = false;
            auto n = parseNumber(p, integer);
            if (!n) throw ScriptError("\"" + p + "\" in the vector " + w.text + " is not a number");
            v.push_back(*n);
        }
        return Value::ofVector(std::move(v));
    }
    std::vector<Value> items;
    for (const std::string& p : parts) {
        // Splitting the part again restores the quote flags, so "5" in a list stays a string. An
        // entry such as 1 2 yields two words and is refused.
        const std::vector<Word> words = splitWords(p);
        if (words.size() != 1)
            throw ScriptError("list entries are separated by commas: \"" + p + "\" in " + w.text);
        items.push_back(parseValue(words[0]));
    }
    return Value::ofList(std::move(items));
}

bool closeNumbers(double a, double b, bool angles) {
    double d = std::abs(a - b);
    if (angles) {
        // Brings the difference under a full turn, then takes the shorter way round: 359.9999
        // against 0 becomes 0.0001, which is within the tolerance, and -180 against 180 differs by
        // 360, which becomes 0.
        d = std::fmod(d, 360.0);
        d = std::min(d, 360.0 - d);
    }
    return d <= kTolerance;
}

bool equalValues(const Value& a, const Value& e);

bool equalLists(const std::vector<Value>& a, const std::vector<Value>& e) {
    if (a.size() != e.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!equalValues(a[i], e[i])) return false;
    return true;
}

// a is the actual value and e the expected one, and they are not interchangeable: an actual list
// may meet an expected string, but other mixed kinds are unequal.
bool equalValues(const Value& a, const Value& e) {
    using K = Value::Kind;
    // One flag is enough: a vector parsed from a script carries none, so the mark has to come from
    // the other side.
    const bool angles = a.angles || e.angles;
    if (a.kind == K::List && e.kind == K::String) {
        // "[2, 4, 6]": read the string as a list, so that spacing and number forms do not matter.
        try {
            // Text that is not a single list word, or that fails to parse, is compared with the
            // printed form instead of ending the check with an error.
            const std::vector<Word> words = splitWords(e.string);
            if (words.size() == 1 && words[0].kind == Word::Kind::List) return equalLists(a.list, parseValue(words[0]).list);
        } catch (const ScriptError&) {
        }
        return format(a) == e.string;
    }
    if (a.kind != e.kind) return false;
    switch (a.kind) {
    case K::None: return true;
    case K::Bool: return a.boolean == e.boolean;
    case K::Number: return closeNumbers(a.number, e.number, angles);
    case K::String: return a.string == e.string;
    case K::Vector:
        if (a.vector.size() != e.vector.size()) return false;
        for (std::size_t i = 0; i < a.vector.size(); ++i)
            if (!closeNumbers(a.vector[i], e.vector[i], angles)) return false;
        return true;
    case K::List: return equalLists(a.list, e.list);
    }
    return false;
}

}  // namespace

std::string format(const Value& v) {
    switch (v.kind) {
    case Value::Kind::None: return "none";
    case Value::Kind::Bool: return v.boolean ? "true" : "false";
    case Value::Kind::Number: return formatNumber(v.number);
    case Value::Kind::String: return quote(v.string);
    case Value::Kind::Vector: {
        std::string s = "(";
        for (std::size_t i = 0; i < v.vector.size(); ++i) s += (i ? ", " : "") + formatNumber(v.vector[i]);
        return s + ")";
    }
    case Value::Kind::List: {
        std::string s = "[";
        for (std::size_t i = 0; i < v.list.size(); ++i) s += (i ? ", " : "") + format(v.list[i]);
        return s + "]";
    }
    }
    return "?";
}

Value parseValue(const Word& w) {
    if (w.kind != Word::Kind::Plain) return parseBracketed(w);
    // Quotes are looked at before keywords and numbers, so "true" and "5" stay text and "" is the
    // empty string. A partly quoted word such as 1"2" is text as well.
    if (w.allQuoted()) return Value::ofString(w.text);
    if (!w.anyQuoted()) {
        if (w.text == "true") return Value::ofBool(true);
        if (w.text == "false") return Value::ofBool(false);
        if (w.text == "none") return Value::none();
        bool integer = false;
        if (auto n = parseNumber(w.text, integer)) return Value::ofNumber(*n, integer);
    }
    return Value::ofString(w.text);
}

Value fromJson(const nlohmann::json& j, bool isList) {
    if (j.is_null()) return Value::none();
    if (j.is_boolean()) return Value::ofBool(j.get<bool>());
    // Must precede the is_number test, which also holds for integers and would lose the
    // whole-number flag.
    if (j.is_number_integer()) return Value::ofNumber(j.get<double>(), true);
    if (j.is_number()) return Value::ofNumber(j.get<double>());
    if (j.is_string()) return Value::ofString(j.get<std::string>());
    if (j.is_array()) {
        const bool numbers = std::all_of(j.begin(), j.end(), [](const nlohmann::json& e) { return e.is_number(); });
        // [1, 2, 3] becomes a vector, while five numbers or the numbers of a list field become a
        // list. An empty array passes all_of, and the size test is what makes it a list.
        if (!isList && numbers && j.size() >= 2 && j.size() <= 4) {
            std::vector<double> v;
            for (const auto& e : j) v.push_back(e.get<double>());
            return Value::ofVector(std::move(v));
        }
        std::vector<Value> items;
        // Entries are read with isList false, so [[1, 2], [3, 4]] in a list field is a list of two
        // vectors.
        for (const auto& e : j) items.push_back(fromJson(e, false));
        return Value::ofList(std::move(items));
    }
    return Value::ofString(j.dump());
}

nlohmann::json toJson(const Value& v) {
    switch (v.kind) {
    case Value::Kind::None: return nullptr;
    case Value::Kind::Bool: return v.boolean;
    case Value::Kind::Number:
        // Below 9e15, which is under 2^53, a double holds whole numbers exactly and the cast fits.
        // A value spelled 3.0 has no integer flag and is written as floating point.
        if (v.integer && std::abs(v.number) < 9e15) return static_cast<long long>(v.number);
        return v.number;
    case Value::Kind::String: return v.string;
    case Value::Kind::Vector: {
        nlohmann::json a = nlohmann::json::array();
        for (double d : v.vector) a.push_back(d);
        return a;
    }
    case Value::Kind::List: {
        nlohmann::json a = nlohmann::json::array();
        for (const Value& e : v.list) a.push_back(toJson(e));
        return a;
    }
    }
    return nullptr;
}

bool compare(const Value& actual, CompareOp op, const Value& expected) {
    switch (op) {
    case CompareOp::Equal: return equalValues(actual, expected);
    // Unrelated kinds, such as a number and a string, satisfy != here, where an order between them
    // throws.
    case CompareOp::NotEqual: return !equalValues(actual, expected);
    default: break;
    }
    if (actual.kind != Value::Kind::Number || expected.kind != Value::Kind::Number)
        throw ScriptError(std::string(toString(op)) + " compares numbers; here " + kindName(actual.kind) +
                          " is compared with " + kindName(expected.kind));
    const double a = actual.number, e = expected.number;
    // Consistent with ==: a value within the tolerance counts as equal, never as less or greater.
    switch (op) {
    // With 4.9995 against 5, 4.9995 < 4.999 is false, so < fails, while <= and >= hold just as ==
    // does.
    case CompareOp::Less: return a < e - kTolerance;
    case CompareOp::LessEqual: return a <= e + kTolerance;
    case CompareOp::Greater: return a > e + kTolerance;
    case CompareOp::GreaterEqual: return a >= e - kTolerance;
    default: return false;
    }
}

}  // namespace ts::script
