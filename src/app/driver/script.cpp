/*
 * Turns script text into Commands, one per line that has words. parseScript() runs each line
 * through parseLine() at once, so a mistake anywhere is reported before a command is handed out,
 * but it keeps just the place of each line and drops the Command. Script::command() parses the
 * line again when it is wanted. The helpers throw ScriptError without a line number, and
 * parseScript() adds the number. Component types, fields and operations are looked up here, while
 * objects are kept as references to be found later.
 */
#include "app/driver/script.h"

#include <charconv>
#include <cmath>

#include "engine/core/registry.h"
#include "engine/core/suggest.h"

namespace ts::script {

namespace {

using Words = std::vector<Word>;

// Marked noreturn so that callers can go on after it as if the check had passed, with no return of
// their own.
[[noreturn]] void usage(const char* text) { throw ScriptError(std::string("usage: ") + text); }

// A quoted word does not count as a number, which lets a script name an object 5 by writing "5" in
// quotes.
std::optional<double> numberOf(const Word& w) {
    if (w.kind != Word::Kind::Plain || w.anyQuoted()) return std::nullopt;
    const Value v = parseValue(w);
    if (v.kind != Value::Kind::Number) return std::nullopt;
    return v.number;
}

double number(const Word& w, const char* what) {
    auto n = numberOf(w);
    if (!n) throw ScriptError(std::string(what) + " must be a number, not \"" + w.written() + "\"");
    return *n;
}

// With min 1, both 0 and 2.5 are refused, the second because floor gives 2. The upper limit is
// tested before the cast, so that a huge number is not forced into a long.
long wholeNumber(const Word& w, const char* what, long min) {
    auto n = numberOf(w);
    if (!n || std::floor(*n) != *n || *n < static_cast<double>(min) || *n > 1e12)
        throw ScriptError(std::string(what) + " must be a whole number of at least " + std::to_string(min) +
                          ", not \"" + w.written() + "\"");
    return static_cast<long>(*n);
}

// Pixels and scroll steps become floats in the game: a million is far beyond any screen.
double bounded(const Word& w, const char* what) {
    const double d = number(w, what);
    if (std::abs(d) > 1e6) throw ScriptError(std::string(what) + " must be between -1000000 and 1000000");
    return d;
}

// Zero is accepted; the limit is on negative times alone.
double seconds(const Word& w, const char* what) {
    const double s = number(w, what);
    if (s < 0) throw ScriptError(std::string(what) + " cannot be negative");
    return s;
}

Key keyOf(const Word& w) {
    if (auto k = keyFromName(w.text)) return *k;
    throw ScriptError("unknown key \"" + w.text +
                      "\" (keys: A to Z, 0 to 9, F1 to F12, Escape, Space, Return, Tab, Backspace, Delete, "
                      "Left, Right, Up, Down, LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt)");
}

// w still holds the verb at index 0, so a size of 1 means that no button was named, which stands
// for the primary one.
PointerButton buttonOf(const Words& w, const char* text) {
    if (w.size() == 1) return PointerButton::Primary;
    if (w.size() != 2) usage(text);
    if (w[1].is("primary")) return PointerButton::Primary;
    if (w[1].is("secondary")) return PointerButton::Secondary;
    if (w[1].is("middle")) return PointerButton::Middle;
    throw ScriptError("the button is primary, secondary or middle, not \"" + w[1].written() + "\"");
}

// OBJECT or X Y at w[i]; advances i.
PointerTarget pointerTarget(const Words& w, std::size_t& i) {
    PointerTarget t;
    // Two numbers in a row are tried first as a point. The index moves by 2 for a point and by 1
    // for an object, and callers rely on that to find the next word or to notice one left over.
    if (i + 1 < w.size() && numberOf(w[i]) && numberOf(w[i + 1])) {
        t.pixel = {bounded(w[i], "a point's X"), bounded(w[i + 1], "a point's Y")};
        i += 2;
        return t;
    }
    if (i >= w.size()) throw ScriptError("an object or a point X Y is missing");
    // A lone number, as in `pointer 5`, is taken for half a point and not for an object's name.
    if (numberOf(w[i])) throw ScriptError("a point needs two numbers, X and Y");
    t.object = objectRefFromWord(w[i]);
    ++i;
    return t;
}

// `from` is the index of EXPR, with OP and VALUE right after it. Words beyond those three are not
// looked at, so the caller has to check the total count.
Check parseCheck(const Words& w, std::size_t from, const char* text) {
    if (w.size() < from + 3) usage(text);
    Check c;
    c.expr = parseExpr(w[from]);
    auto op = compareOpFromWord(w[from + 1]);
    if (!op) throw ScriptError("\"" + w[from + 1].written() + "\" is not a comparison (== != < <= > >=)");
    c.op = *op;
    c.expected = parseValue(w[from + 2]);
    c.expectedText = w[from + 2].written();
    return c;
}

// COMPONENT.MEMBER
std::pair<const TypeInfo*, std::string> componentMember(const Word& w, const char* what) {
    // Exactly one dot with text on both sides is accepted. The component is looked up here and an
    // unknown one throws, but the member comes back unchecked, since parseSet() wants a field and
    // parseCall() an operation.
    const Words parts = w.split('.');
    if (parts.size() != 2 || parts[0].text.empty() || parts[1].text.empty())
        throw ScriptError(std::string("write COMPONENT.") + what + ", not \"" + w.written() + "\"");
    return {&componentType(parts[0].text), parts[1].text};
}

void parseExpect(Command& c, const Words& w) {
    constexpr const char* kUsage =
        "expect EXPR OP VALUE | expect sound CLIP [volume V] [on OBJECT] | expect nosound CLIP | expect log TEXT";
    if (w.size() < 2) usage(kUsage);
    // The words log, nosound and sound are tested before EXPR, so in this position they select
    // their own form of the command.
    if (w[1].is("log")) {
        if (w.size() < 3) usage("expect log TEXT");
        c.kind = CommandKind::ExpectLog;
        // The words are joined with one blank each, so extra blanks between unquoted words of the
        // script do not become part of the text looked for.
        for (std::size_t i = 2; i < w.size(); ++i) c.name += (i > 2 ? " " : "") + w[i].text;
        return;
    }
    if (w[1].is("nosound")) {
        if (w.size() != 3) usage("expect nosound CLIP");
        c.kind = CommandKind::ExpectNoSound;
        c.name = w[2].text;
        return;
    }
    if (w[1].is("sound")) {
        if (w.size() < 3) usage("expect sound CLIP [volume V] [on OBJECT]");
        c.kind = CommandKind::ExpectSound;
        c.name = w[2].text;
        // Options come in pairs and in either order. A second `volume` or `on` fails its test
        // because the value is already set, and ends in the usage message, as does a name without
        // a value.
        for (std::size_t i = 3; i < w.size(); i += 2) {
            if (i + 1 >= w.size()) usage("expect sound CLIP [volume V] [on OBJECT]");
            if (w[i].is("volume") && !c.volume) c.volume = number(w[i + 1], "the volume");
            else if (w[i].is("on") && !c.object) c.object = objectRefFromWord(w[i + 1]);
            else usage("expect sound CLIP [volume V] [on OBJECT]");
        }
        return;
    }
    if (w.size() != 4) {
        // Four words is the full form, so a longer line most likely has a value with unquoted
        // blanks, and the message says how to write it.
        if (w.size() > 4) throw ScriptError("too many words: a value with blanks is written in double quotes");
        usage(kUsage);
    }
    c.kind = CommandKind::Expect;
    c.check = parseCheck(w, 1, kUsage);
}

void parseSet(Command& c, const Words& w) {
    constexpr const char* kUsage = "set OBJECT COMPONENT.FIELD VALUE";
    if (w.size() != 4) {
        if (w.size() > 4) throw ScriptError("too many words: a value with blanks is written in double quotes");
        usage(kUsage);
    }
    c.object = objectRefFromWord(w[1]);
    c.value = parseValue(w[3]);
    // A word without a dot that names a settable property belongs to the object itself, and c.type
    // stays unset. Any other word without a dot goes on to componentMember(), which refuses it.
    if (w[2].split('.').size() == 1 && isSettableProperty(w[2].text)) {
        c.property = w[2].text;
        return;
    }
    auto [type, member] = componentMember(w[2], "FIELD");
    c.type = type;
    // A registered field called enabled wins over the component's own switch. Without such a field
    // the command carries both c.type and the property "enabled", which tells it apart from a
    // property of the object.
    if (member == "enabled" && !type->field("enabled")) {
        c.property = "enabled";
        return;
    }
    c.field = type->field(member);
    if (!c.field) throw ScriptError(type->name + " has no field \"" + member + "\"" + nearestField(*type, member));
}

// The object is kept as a reference, but the operation must exist in the registered type for the
// line to parse.
void parseCall(Command& c, const Words& w) {
    constexpr const char* kUsage = "call OBJECT COMPONENT.OPERATION [ARG]";
    if (w.size() < 3 || w.size() > 4) usage(kUsage);
    c.object = objectRefFromWord(w[1]);
    auto [type, member] = componentMember(w[2], "OPERATION");
    c.type = type;
    c.operation = type->operation(member);
    if (!c.operation) {
        std::string ops;
        std::vector<std::string> names;
        // Gathers the names twice: as one list for the message and as candidates for the nearest
        // match.
        for (const OperationInfo& o : type->operations) {
            ops += (ops.empty() ? "" : ", ") + o.name;
            names.push_back(o.name);
        }
        throw ScriptError(type->name + " has no operation \"" + member + "\"" + didYouMean(member, names) +
                          " (operations: " + (ops.empty() ? "none" : ops) + ")");
    }
    if (w.size() == 4) {
        // An argument too many is refused here. When the word is left out, c.value keeps its
        // default.
        if (c.operation->arg == ArgKind::None)
            throw ScriptError(type->name + "." + member + " takes no argument");
        c.value = parseValue(w[3]);
    }
}

// The index walks over the line as its parts are read. For `drag A to 100 200 frames 5` it is 2 at
// `to`, 3 at the point and 5 at `frames`, and 5 + 2 equals the seven words. Without `frames` the
// drag takes 10.
void parseDrag(Command& c, const Words& w) {
    constexpr const char* kUsage = "drag OBJECT to OBJECT [frames N] | drag OBJECT to X Y [frames N]";
    std::size_t i = 1;
    if (w.size() < 4) usage(kUsage);
    c.from = pointerTarget(w, i);
    if (i >= w.size() || !w[i].is("to")) usage(kUsage);
    ++i;
    c.to = pointerTarget(w, i);
    c.count = 10;
    if (i < w.size()) {
        if (i + 2 != w.size() || !w[i].is("frames")) usage(kUsage);
        c.count = wholeNumber(w[i + 1], "the number of frames", 1);
    }
}

// Built from the words and not from the raw line, so runs of blanks between words shrink to one.
std::string sourceOf(const Words& w) {
    std::string s;
    for (const Word& word : w) s += (s.empty() ? "" : " ") + word.written();
    return s;
}

}  // namespace

// The kinds that check or report something. Until is left out although it carries a check, and a
// new kind counts as no observation unless it is listed here.
bool isObservation(CommandKind kind) {
    switch (kind) {
    case CommandKind::Expect:
    case CommandKind::ExpectSound:
    case CommandKind::ExpectNoSound:
    case CommandKind::ExpectLog:
    case CommandKind::Print:
    case CommandKind::Dump:
    case CommandKind::Screenshot: return true;
    default: return false;
    }
}

// parseSet() uses this list to tell a property of the object from a COMPONENT.FIELD, so a name
// missing here cannot be set without a component.
bool isSettableProperty(std::string_view name) {
    return name == "active" || name == "position" || name == "localPosition" || name == "rotation" ||
           name == "localRotation" || name == "localScale" || name == "layer" || name == "tag";
}

// Gives nullopt for a line without words. Errors leave as ScriptError without the line number,
// although the Command itself carries it.
std::optional<Command> parseLine(std::string_view line, int lineNumber) {
    const Words w = splitWords(line);
    if (w.empty()) return std::nullopt;
    Command c;
    c.line = lineNumber;
    c.source = sourceOf(w);
    const Word& verb = w[0];
    const std::size_t n = w.size();

    if (verb.is("boot")) {
        if (n > 2) usage("boot [SCENE]");
        c.kind = CommandKind::Boot;
        // Without a scene the name stays empty.
        if (n == 2) c.name = w[1].text;
    } else if (verb.is("load")) {
        if (n != 2) usage("load SCENE");
        c.kind = CommandKind::Load;
        c.name = w[1].text;
    } else if (verb.is("frames")) {
        if (n != 2) usage("frames N");
        c.kind = CommandKind::Frames;
        c.count = wholeNumber(w[1], "the number of frames", 0);
    } else if (verb.is("wait")) {
        if (n != 2) usage("wait SECONDS");
        c.kind = CommandKind::Wait;
        c.amount = seconds(w[1], "the time to wait");
    } else if (verb.is("until")) {
        constexpr const char* kUsage = "until EXPR OP VALUE [within SECONDS]";
        if (n != 4 && n != 6) usage(kUsage);
        c.kind = CommandKind::Until;
        c.check = parseCheck(w, 1, kUsage);
        // The limit in seconds when the line has no `within`.
        c.amount = 10.0;
        if (n == 6) {
            if (!w[4].is("within")) usage(kUsage);
            c.amount = seconds(w[5], "the time limit");
        }
    } else if (verb.is("pointer")) {
        if (n != 2 && n != 3) usage("pointer OBJECT | pointer X Y");
        c.kind = CommandKind::Pointer;
        std::size_t i = 1;
        c.to = pointerTarget(w, i);
        // Catches a word left over after an object: for `pointer Box 5` the index stops at 2 while
        // the line has 3 words.
        if (i != n) usage("pointer OBJECT | pointer X Y");
    } else if (verb.is("press")) {
        c.kind = CommandKind::Press;
        c.button = buttonOf(w, "press [primary|secondary]");
    } else if (verb.is("release")) {
        c.kind = CommandKind::Release;
        c.button = buttonOf(w, "release [primary|secondary]");
    } else if (verb.is("click")) {
        if (n != 2) usage("click OBJECT");
        c.kind = CommandKind::Click;
        c.object = objectRefFromWord(w[1]);
    } else if (verb.is("drag")) {
        c.kind = CommandKind::Drag;
        parseDrag(c, w);
    } else if (verb.is("scroll")) {
        if (n != 2) usage("scroll AMOUNT");
        c.kind = CommandKind::Scroll;
        c.amount = bounded(w[1], "the scroll amount");
    } else if (verb.is("key") || verb.is("hold") || verb.is("unhold")) {
        if (n != 2) usage(verb.is("key") ? "key NAME" : verb.is("hold") ? "hold NAME" : "unhold NAME");
        c.kind = verb.is("key") ? CommandKind::Key : verb.is("hold") ? CommandKind::Hold : CommandKind::Unhold;
        c.key = keyOf(w[1]);
        // Takes the name back from the key, so c.name has the spelling of keyName() whatever form
        // the script used.
        c.name = keyName(c.key);
    } else if (verb.is("call")) {
        c.kind = CommandKind::Call;
        parseCall(c, w);
    } else if (verb.is("set")) {
        c.kind = CommandKind::Set;
        parseSet(c, w);
    } else if (verb.is("prefs")) {
        if (n == 2 && w[1].is("clear")) {
            c.kind = CommandKind::PrefsClear;
        } else if (n == 4 && w[1].is("set")) {
            c.kind = CommandKind::PrefsSet;
            c.name = w[2].text;
            const Value v = parseValue(w[3]);
            // Both a fraction and a number beyond 2147483647 in size are refused, so what is kept
            // fits a 32-bit int.
            if (v.kind != Value::Kind::Number || !v.integer || std::abs(v.number) > 2147483647.0)
                throw ScriptError("the store keeps whole numbers: \"" + w[3].written() + "\" is not one");
            c.value = v;
        } else {
            usage("prefs set KEY VALUE | prefs clear");
        }
    } else if (verb.is("expect")) {
        parseExpect(c, w);
    } else if (verb.is("print")) {
        if (n != 2) usage("print EXPR");
        c.kind = CommandKind::Print;
        // Borrows the expression of the check; the comparison and the expected value are not
        // filled in for `print`.
        c.check.expr = parseExpr(w[1]);
    } else if (verb.is("dump")) {
        if (n > 2) usage("dump [OBJECT]");
        c.kind = CommandKind::Dump;
        if (n == 2) c.object = objectRefFromWord(w[1]);
    } else if (verb.is("screenshot")) {
        if (n != 2) usage("screenshot FILE");
        c.kind = CommandKind::Screenshot;
        c.name = w[1].text;
    } else if (verb.is("seed")) {
        if (n != 2) usage("seed N");
        c.kind = CommandKind::Seed;
        auto v = numberOf(w[1]);
        std::uint64_t s = 0;
        // Read from the text because a double cannot hold every 64-bit number: 9007199254740993
        // would turn into 9007199254740992. The end must be reached, so 1.5 fails at the dot, and
        // a minus sign fails at once for an unsigned type.
        auto [end, ec] = std::from_chars(w[1].text.data(), w[1].text.data() + w[1].text.size(), s);
        if (!v || ec != std::errc() || end != w[1].text.data() + w[1].text.size())
            throw ScriptError("the seed must be a whole number of at least 0, not \"" + w[1].written() + "\"");
        c.seed = s;
    } else if (verb.is("screen")) {
        if (n != 3) usage("screen WIDTH HEIGHT");
        c.kind = CommandKind::Screen;
        c.size = {static_cast<double>(wholeNumber(w[1], "the width", 1)),
                  static_cast<double>(wholeNumber(w[2], "the height", 1))};
    } else if (verb.is("frametime")) {
        if (n != 2) usage("frametime SECONDS");
        c.kind = CommandKind::FrameTime;
        c.amount = number(w[1], "the frame time");
        // Zero is refused and 0.25 itself is accepted.
        if (c.amount <= 0.0 || c.amount > 0.25) throw ScriptError("the frame time is more than 0 and at most 0.25 s");
    } else {
        throw ScriptError("unknown command \"" + verb.written() + "\"");
    }
    return c;
}

// Stops at the first bad line with a LineError, so a Script is returned only when each line has
// parsed.
Script parseScript(std::string_view text) {
    Script script;
    script.text_ = std::string(text);
    int lineNumber = 0;
    std::size_t start = 0;
    // The test is <= so that empty text and the empty piece after a final newline still pass
    // through once; they have no words and add no entry.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        ++lineNumber;
        try {
            // The Command is thrown away and the line's place is kept. Offsets found in `text`
            // hold for text_ as well, since it is a copy of the same characters.
            if (parseLine(text.substr(start, end - start), lineNumber))
                script.lines_.push_back({start, end - start, lineNumber});
        } catch (const LineError&) {
            // Passed on as it is, so that an error that already has its line number does not get a
            // second one.
            throw;
        } catch (const ScriptError& e) {
            throw LineError(lineNumber, e.what());
        }
        if (end == text.size()) break;
        start = end + 1;
    }
    script.lines_.shrink_to_fit();
    return script;
}

// i counts commands and not lines of the text: in a script of two blank lines and then `boot`,
// command 0 has line number 3. An index past the end throws std::out_of_range from at(). Each call
// builds a new Command, so the registry must still know the types the line names.
Command Script::command(std::size_t i) const {
    const Line& l = lines_.at(i);
    // The line parsed once already, so it parses again.
    return *parseLine(std::string_view(text_).substr(l.offset, l.length), l.number);
}

}  // namespace ts::script
