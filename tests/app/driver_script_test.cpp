// The script format: splitting lines into words, reading and comparing values, and the messages of
// lines that do not parse.
#include <gtest/gtest.h>

#include "app/driver/script.h"

namespace ts::script {
namespace {

// Checks the script reader in layers, from words to values and comparisons and then to whole lines
// and scripts, without starting a game. The helpers texts and value both go through splitWords,
// and value hands the first word to parseValue, so the expected side of a comparison is read the
// way a script value is. Input that cannot be read must throw ScriptError, and parseScript throws
// LineError, which also carries the line number. Parsing already looks up component types and
// their fields, so the lines here use real ones such as Camera.
std::vector<std::string> texts(std::string_view line) {
    std::vector<std::string> out;
    for (const Word& w : splitWords(line)) out.push_back(w.text);
    return out;
}

// Quotes and brackets keep blanks inside one word, but differently: quotes are removed and their
// escapes resolved, while a bracketed word keeps its text as written, inner quotes and double
// blanks included.
TEST(DriverWords, BlanksQuotesBracketsAndComments) {
    using V = std::vector<std::string>;
    EXPECT_EQ(texts("  click   \"Main Menu\"\t"), (V{"click", "Main Menu"}));
    EXPECT_EQ(texts("load \"Jack 'O Lantern\""), (V{"load", "Jack 'O Lantern"}));
    EXPECT_EQ(texts("expect \"Main Menu\".active == true"), (V{"expect", "Main Menu.active", "==", "true"}));
    EXPECT_EQ(texts("set A B.v (1, 2,  3) # the rest"), (V{"set", "A", "B.v", "(1, 2,  3)"}));
    EXPECT_EQ(texts("expect A.B.list == [\"a, b\", (1, 2)]"), (V{"expect", "A.B.list", "==", "[\"a, b\", (1, 2)]"}));
    EXPECT_EQ(texts("expect log \"say \\\"hi\\\" \\\\ now\""), (V{"expect", "log", "say \"hi\" \\ now"}));
    EXPECT_EQ(texts("print a#b"), (V{"print", "a#b"}));  // '#' begins a comment only at a word's start
    EXPECT_EQ(texts("# only a comment"), V{});
    // An empty pair of quotes still makes a word. Without that, a set command could not give a
    // field an empty text, because its value would be missing.
    EXPECT_EQ(texts("set A B.s \"\""), (V{"set", "A", "B.s", ""}));

    // Quoted dots and slashes are part of a name.
    const Word w = splitWords("\"v1.2 final\".Camera.depth")[0];
    const std::vector<Word> parts = w.split('.');
    // A split at each dot would give four parts, because the name holds one itself. ASSERT stops
    // here on a wrong count, before the parts are indexed.
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].text, "v1.2 final");
    // The text has lost its quotes, so written() has to put them back for a message to show the
    // name as a script would spell it.
    EXPECT_EQ(parts[0].written(), "\"v1.2 final\"");

    // A quote left open, a bracket left open, and text stuck to a closing bracket.
    for (const char* bad : {"click \"Main Menu", "set A B.v (1, 2", "set A B.v (1, 2)x"})
        EXPECT_THROW(splitWords(bad), ScriptError) << bad;
}

// Reads a single value. Only the first word is used, so a text with blanks needs quotes or
// brackets, and at() throws on a blank line instead of reading past the end.
Value value(std::string_view text) { return parseValue(splitWords(text).at(0)); }

// Printing gives one spelling per value: "-2.50" becomes -2.5 and 1e3 becomes 1000. A bare word is
// printed in quotes, which keeps the string "none" apart from none and the string "3" apart from
// the number.
TEST(DriverValues, ReadAndPrint) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"3", "3"},           {"-2.50", "-2.5"},     {"1e3", "1000"},         {"true", "true"},
        {"none", "none"},     {"\"none\"", "\"none\""}, {"\"3\"", "\"3\""},   {"Idle", "\"Idle\""},
        {"(1, 2.5, -3)", "(1, 2.5, -3)"}, {"(0.1,0.2)", "(0.1, 0.2)"},          {"[2, 4, 6]", "[2, 4, 6]"},
        {"[]", "[]"},         {"[a, \"b c\", (1, 2), none]", "[\"a\", \"b c\", (1, 2), none]"},
    };
    for (const auto& [in, shown] : cases) EXPECT_EQ(format(value(in)), shown) << in;
    // Whether a number counts as whole depends on its spelling and not its size: 7 and 7.0 are
    // equal, but only the first is marked as an integer.
    EXPECT_TRUE(value("7").integer);
    EXPECT_FALSE(value("7.0").integer);
    for (const char* bad : {"(1)", "(1, 2, 3, 4, 5)", "(1, x, 3)", "[a b]"}) EXPECT_THROW(value(bad), ScriptError) << bad;
}

// The actual side is built directly, since a value from the game can carry a mark such as "these
// are angles". The expected side is parsed from text, as in a script.
TEST(DriverValues, Compare) {
    struct C {
        Value actual;
        CompareOp op;
        const char* expected;
        bool holds;
    };
    const auto num = [](double n) { return Value::ofNumber(n); };
    const auto list = [](std::vector<double> v) {
        std::vector<Value> items;
        for (double d : v) items.push_back(Value::ofNumber(d, true));
        return Value::ofList(items);
    };
    // Numbers within 0.001 are equal, and the orders follow from that: 1.9995 is not less than 2,
    // but it is greater than or equal to it. Vectors need the same number of parts. As an angle,
    // 359.9996 is 0.0004 away from 0 around the circle. A quoted list is compared item by item
    // with a list, so "[2,4,6.0]" matches in spite of its blanks and its decimal.
    const std::vector<C> cases = {
        {num(2.0004), CompareOp::Equal, "2", true},
        {num(2.0011), CompareOp::Equal, "2", false},
        {num(2.0011), CompareOp::NotEqual, "2", true},
        {num(1.9995), CompareOp::Less, "2", false},  // within the tolerance is equal, not less
        {num(1.998), CompareOp::Less, "2", true},
        {num(2.0005), CompareOp::LessEqual, "2", true},
        {num(2.0005), CompareOp::Greater, "2", false},
        {num(1.9995), CompareOp::GreaterEqual, "2", true},
        {Value::ofVector({1, 2, 3.0004}), CompareOp::Equal, "(1, 2, 3)", true},
        {Value::ofVector({1, 2, 3}), CompareOp::Equal, "(1, 2)", false},
        {Value::ofVector({0, 359.9996, 0}, true), CompareOp::Equal, "(0, 0, 0)", true},
        {Value::ofString("Idle"), CompareOp::Equal, "Idle", true},
        {Value::ofString("Idle"), CompareOp::Equal, "\"idle\"", false},
        {Value::none(), CompareOp::Equal, "none", true},
        {Value::ofString("Goal"), CompareOp::Equal, "none", false},
        {Value::ofString(""), CompareOp::NotEqual, "none", true},
        {Value::ofBool(true), CompareOp::Equal, "1", false},
        {list({2, 4, 6}), CompareOp::Equal, "\"[2, 4, 6]\"", true},
        {list({2, 4, 6}), CompareOp::Equal, "\"[2,4,6.0]\"", true},
        {list({2, 4, 6}), CompareOp::Equal, "[2, 4, 6]", true},
        {list({2, 4, 6}), CompareOp::Equal, "\"[2, 4]\"", false},
        {list({}), CompareOp::Equal, "\"[]\"", true},
    };
    for (const C& c : cases)
        EXPECT_EQ(compare(c.actual, c.op, value(c.expected)), c.holds)
            << format(c.actual) << " " << toString(c.op) << " " << c.expected;
    // An order on anything but numbers throws instead of returning false, so a script gets an
    // error about the line and not a check that merely failed.
    EXPECT_THROW(compare(Value::ofString("a"), CompareOp::Less, value("b")), ScriptError);
    EXPECT_THROW(compare(Value::ofVector({1, 2}), CompareOp::Greater, value("1")), ScriptError);
}

TEST(DriverParse, EveryCommandAndExpressionForm) {
    const char* script = R"(# every form
boot
boot "Level 1"
load "Main Menu"
frames 3
wait 0.5
until Cube.position.y < 1 within 2
until scene == "Level 1"
pointer "Next Song"
pointer 10 20.5
press
press secondary
release primary
click tag:Player
drag Cube to Goal
drag Cube to 100 200 frames 3
drag 10 10 to Goal
scroll -1.5
key Escape
key 1
hold F4
unhold LeftShift
call Cube Camera.fieldOfView
prefs set best 3
prefs clear
expect Cube.Camera.enabled == false
expect Cube.Camera.cullingMask.count == 3
expect sound click volume 0.5 on Cube
expect nosound "sounds/pop.wav"
expect log scene loaded
print prefs.best
print cursor.visible
dump
dump Canvas/Menu
screenshot out.png
seed 12
screen 1280 720
frametime 0.02
)";
    // Camera has no operations, so the call line is the one that must not parse; the rest do.
    int parsed = 0;
    int line = 0;
    std::string_view rest = script;
    while (!rest.empty()) {
        const std::size_t nl = rest.find('\n');
        const std::string_view text = rest.substr(0, nl);
        rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
        ++line;
        // Two lines must be refused: the call, and the .count of cullingMask. They are picked out
        // by their text, so a new line containing either piece would be expected to throw as well.
        if (text.find("call ") == 0 || text.find("cullingMask.count") != std::string_view::npos) {
            EXPECT_THROW(parseLine(text, line), ScriptError) << text;
            continue;
        }
        // For the comment line parseLine returns nothing, so it passes without being counted.
        EXPECT_NO_THROW(if (parseLine(text, line)) ++parsed) << text;
    }
    // The script holds one comment and 37 commands, two of which are refused. A command added to
    // the script above changes this number.
    EXPECT_EQ(parsed, 35);

    const Command drag = *parseLine("drag 10 10 to Goal frames 5", 1);
    EXPECT_FALSE(drag.from.object);
    EXPECT_EQ(drag.from.pixel, glm::dvec2(10, 10));
    // A point is either an object or a pixel position, so object must be set before the next line
    // reads through it.
    ASSERT_TRUE(drag.to.object);
    EXPECT_EQ(drag.to.object->name, "Goal");
    EXPECT_EQ(drag.count, 5);
    const Command until = *parseLine("until Cube.position.y < 1", 1);
    EXPECT_EQ(until.amount, 10.0);  // the default limit
    // Here "on" comes before "volume"; the script above has them the other way round, and both
    // orders parse.
    const Command sound = *parseLine("expect sound click on \"Main Menu\" volume 0.25", 1);
    EXPECT_EQ(sound.object->name, "Main Menu");
    EXPECT_EQ(*sound.volume, 0.25);
    const Command tagged = *parseLine("expect tag:\"Main Camera\".position.z == 1", 1);
    EXPECT_TRUE(tagged.check.expr.object.byTag);
    EXPECT_EQ(tagged.check.expr.object.name, "Main Camera");
    const Command quoted = *parseLine("expect \"tag:odd\".exists == true", 1);
    EXPECT_FALSE(quoted.check.expr.object.byTag);  // quoted: a name, not a tag
}

// Each row pairs a line with a piece of its message, so the wording around that piece may change
// without breaking the test.
TEST(DriverParse, BadLinesSayWhy) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"jump", "unknown command \"jump\""},
        {"frames", "usage: frames N"},
        {"frames -1", "the number of frames must be a whole number of at least 0"},
        {"frames 2.5", "whole number"},
        {"wait soon", "the time to wait must be a number"},
        {"until scene == x within", "usage: until EXPR OP VALUE [within SECONDS]"},
        {"expect scene = StartUp", "\"=\" is not a comparison"},
        {"expect scene ==", "usage: expect"},
        {"expect Cube.Text.text == Hello World", "a value with blanks is written in double quotes"},
        {"expect Cube == 3", "is not an expression"},
        {"expect Cube.position.q == 3", "position has no part \"q\""},
        {"expect Cube.Nope.x == 1", "no component type \"Nope\""},
        {"expect Cube.Camera == 1", "name a field of Camera"},
        {"expect Cube.Camera.depth.count == 1", "depth is not a list"},
        {"expect Cube.Camera.nope == 1", "Camera has no field \"nope\""},
        {"key Hyper", "unknown key \"Hyper\""},
        {"press middle2", "the button is primary, secondary or middle"},
        {"pointer 10", "a point needs two numbers"},
        {"drag Cube Goal", "usage: drag"},
        {"drag Cube to Goal frames 0", "at least 1"},
        {"set Cube Camera.depth", "usage: set OBJECT COMPONENT.FIELD VALUE"},
        {"set Cube depth 3", "write COMPONENT.FIELD"},
        {"prefs set best 2.5", "the store keeps whole numbers"},
        {"prefs wipe", "usage: prefs set KEY VALUE | prefs clear"},
        {"expect sound click loud 3", "usage: expect sound"},
        {"seed -4", "the seed must be a whole number"},
        {"frametime 0", "the frame time is more than 0"},
        {"click \"Main", "a quote is not closed"},
    };
    for (const auto& [line, message] : cases) {
        try {
            parseLine(line, 1);
            // Reached only when parseLine accepts the line, because a throw jumps straight to the
            // handler.
            ADD_FAILURE() << "parsed: " << line;
        } catch (const ScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << line << " -> " << e.what();
        }
    }
    try {
        parseScript("boot\n\n  # fine\nexpect scene = x\n");
        ADD_FAILURE() << "parsed";
    } catch (const LineError& e) {
        EXPECT_EQ(e.line, 4);
    }
}

}  // namespace
}  // namespace ts::script
