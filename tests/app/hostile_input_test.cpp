// Hostile level data, scripts and arguments, given to the trisize binary: each ends in a message
// naming the file (and the line, where there is one) and exit status 1 (bad level data) or 2 (bad
// arguments or script), never in an abort, a stack overflow or a hang.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/sandbox.h"

namespace ts::test {
namespace {

// Reserving the full length first avoids regrowing the string for large inputs such as 17 << 20
// spaces. n must not be negative: the cast would turn it into a huge size and reserve would throw.
std::string repeat(const std::string& s, int n) {
    std::string out;
    out.reserve(s.size() * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Opens and closes the same number of brackets, so the text stays well-formed and depth is all
// that is wrong with it: 2 gives [[]].
std::string nestedList(int depth) { return repeat("[", depth) + repeat("]", depth); }

// A chain of objects, each the only child of the one before.
std::string childChain(int depth) {
    // Built from the innermost object outwards, so the builder itself does not recurse. depth
    // wrappings give depth + 1 objects, and each wrapping adds two levels of JSON nesting, the
    // object and its children list.
    std::string s = R"({"name": "o"})";
    for (int i = 0; i < depth; ++i) s = R"({"name": "o", "children": [)" + s + "]}";
    return s;
}

// Keeps the text on one line with a prefix of 13 characters; the columns in the expected messages
// depend on both. In the first case 13 characters are followed by 27 up to the bracket of
// "position", so 1e400 starts at column 41.
std::string scene(const std::string& objects) { return R"({"objects": [)" + objects + "]}"; }

const std::string kProject = R"({"tags": ["Player"], "scenes": ["Level"], "startScene": "Level"})";

struct HostileCase {
    const char* name;
    std::map<std::string, std::string> files;  // under the data folder; "script.txt" beside it
    std::string args;                          // $D is the data folder, $S the folder of the script
    int code;
    // A piece of the output, not the whole of it, so a row can leave out the parts it does not
    // care about.
    std::string message;
};

std::vector<HostileCase> cases() {
    const std::string camera = R"({"name": "Cam", "components": [{"type": "Camera", "fieldOfView": 60}]})";
    auto level = [&](const std::string& objects) {
        return std::map<std::string, std::string>{{"project.json", kProject}, {"scenes/Level.json", scene(objects)}};
    };
    // Starts from a valid level, so that the script is the one thing that can fail.
    auto withScript = [&](const std::string& text) {
        auto files = level(camera);
        files["script.txt"] = text;
        return files;
    };
    // Replaces the default project file. The text before the physics value is 56 characters long
    // and {"fixedStep": takes 14 more with its space, which puts 2e400 at column 71, as the row
    // expects.
    auto project = [&](const std::string& physics) {
        auto files = level(camera);
        files["project.json"] = R"({"scenes": ["Level"], "startScene": "Level", "physics": )" + physics + "}";
        return files;
    };
    // The scene is just a reference to template T, so an error in the body has to be reported
    // under prefabs/T.json and not under the scene.
    auto withTemplate = [&](const std::string& body) {
        auto files = level(R"({"template": "T"})");
        files["prefabs/T.json"] = body;
        return files;
    };
    const std::string check = "--check --data $D";
    // The store is put in the case's own temporary folder, so these runs share no saved state with
    // one another.
    const std::string play = "--headless --frames 2 --data $D --prefs $S/prefs.db";
    const std::string script = "--headless --script $S/script.txt --data $D";
    // The depths are chosen to reach one limit at a time. Three levels (document, "objects",
    // object) surround a value, so the 98th bracket is level 101; it stands at column 39 + 98 =
    // 137. Ninety brackets make 93 levels and get as far as the type check. A chain of 40 children
    // nests 2 + 80 + 1 = 83 values, under the limit of 100, and so meets the limit of 32 on
    // children instead.
    return {
        // Numbers too large for a double: refused where they are written.
        {"double overflow in a scene", level(R"({"name": "A", "position": [1e400, 0, 0]})"), check, 1,
         "scenes/Level.json:1:41: number out of range: 1e400"},
        {"double overflow in play", level(R"({"name": "A", "position": [1e400, 0, 0]})"), play, 1,
         "scenes/Level.json:1:41: number out of range: 1e400"},
        {"double overflow in a template", withTemplate("{\"name\": \"T\",\n \"scale\": 2e400}"), check, 1,
         "prefabs/T.json:2:11: number out of range: 2e400"},
        {"double overflow in the project", project(R"({"fixedStep": 2e400})"), check, 1,
         "project.json:1:71: number out of range: 2e400"},
        {"a huge integer", level(R"({"name": "A", "position": [1)" + repeat("0", 400) + ", 0, 0]}"), check, 1,
         "number out of range: 1000000000"},
        // Finite, but beyond a float: the field is named.
        {"float overflow in a transform", level(R"({"name": "A", "position": [1e39, 0, 0]})"), check, 1,
         "scenes/Level.json: object \"A\": transform: field \"position\": number out of range: 1e+39"},
        {"float overflow in play", level(R"({"name": "A", "scale": -1e39})"), play, 1,
         "object \"A\": transform: field \"scale\": number out of range"},
        {"float overflow in a component",
         level(R"({"name": "Cam", "components": [{"type": "Camera", "fieldOfView": 3.5e38}]})"), check, 1,
         "object \"Cam\", component Camera: field \"fieldOfView\": number out of range: 3.5e+38"},
        {"float overflow in the project", project(R"({"gravity": [0, -1e39, 0]})"), check, 1,
         "project.json: physics.gravity: number out of range"},
        {"an integer beyond 64 bits as a layer", level(R"({"name": "A", "layer": 18446744073709551615})"), check, 1,
         "field \"layer\": unknown layer 18446744073709551615"},
        {"an integer beyond 32 bits as a layer", level(R"({"name": "A", "layer": 4294967296})"), check, 1,
         "field \"layer\": unknown layer 4294967296"},
        {"a number beyond 32 bits in an enumeration",
         level(R"({"name": "Cam", "components": [{"type": "Camera", "clear": 4294967296}]})"), check, 1,
         "field \"clear\": expected one of"},
        // Nesting: values, and children, deeper than any level.
        {"a deeply nested value", level(R"({"name": "A", "position": )" + nestedList(60000) + "}"), check, 1,
         "scenes/Level.json:1:137: values nest more than 100 levels deep"},
        {"a deeply nested value in play", level(R"({"name": "A", "position": )" + nestedList(60000) + "}"), play, 1,
         "values nest more than 100 levels deep"},
        {"a nested value within the limit", level(R"({"name": "A", "position": )" + nestedList(90) + "}"), check, 1,
         "field \"position\": expected a list of 3 numbers, got [[[[[[[[[[["},
        {"children 10,000 deep", level(childChain(10000)), check, 1, "values nest more than 100 levels deep"},
        {"children 40 deep", level(childChain(40)), check, 1,
         "scenes/Level.json: object \"o/o/o/o/o/o/o/o/o/o/o/o/o/o/o/o/o/o/o/o/o/o/o/o/o/o/o/o/o/o/o/o/o\": children "
         "nest more than 32 levels deep"},
        {"a file larger than any level", level(camera + repeat(" ", 17 << 20)), check, 1,
         "scenes/Level.json: larger than 16 MiB"},
        // Scripts.
        {"a deeply nested script value", withScript("boot\nexpect frame == " + nestedList(60000) + "\n"), script, 2,
         "script.txt:2: error: brackets nest more than 32 levels deep"},
        {"a script value beyond a float", withScript("boot\nset Cam position (1e39, 0, 0)\n"), script, 2,
         "script.txt:2: error: position: 1e+39 is out of range"},
        {"a point far off the screen", withScript("boot\npointer 1e300 5\n"), script, 2,
         "script.txt:2: error: a point's X must be between -1000000 and 1000000"},
        {"a folder as the script", level(camera), "--headless --script $S --data $D", 2, "is a folder, not a script"},
        // Arguments.
        {"an empty store path", level(camera), "--headless --prefs \"\" --data $D", 2,
         "--prefs needs a file path, not an empty word"},
        {"an empty data folder", level(camera), "--check --data \"\"", 2, "--data needs a folder, not an empty word"},
    };
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that contains the pattern is
    // not expanded again. The pattern must not be empty, because an empty one is found at each
    // position and the loop would not end.
    for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
    return s;
}

TEST(HostileInput, EndsInAMessageAndAnExitStatus) {
    for (const HostileCase& c : cases()) {
        // A new folder for each case keeps the files of one row from being seen by the next.
        const TempFolder root("trisize-hostile");
        const std::string data = (root.path() / "data").string();
        // The script goes beside the data folder and the other files into it, which is what $S and
        // $D in the arguments rely on.
        for (const auto& [name, text] : c.files) root.write(name == "script.txt" ? name : "data/" + name, text);
        int code = 0;
        const std::string args = replaceAll(replaceAll(c.args, "$D", data), "$S", root.path().string());
        const std::string out = runCommand(std::string(TRISIZE_BINARY) + " " + args, code);
        // EXPECT lets the remaining rows run after a failure. The output is cut to 2000 characters
        // because the inputs hold up to 120,000 brackets and a message may quote them.
        EXPECT_EQ(code, c.code) << c.name << ":\n" << out.substr(0, 2000);
        EXPECT_NE(out.find(c.message), std::string::npos) << c.name << ": expected \"" << c.message << "\" in:\n"
                                                           << out.substr(0, 2000);
    }
}

}  // namespace
}  // namespace ts::test
