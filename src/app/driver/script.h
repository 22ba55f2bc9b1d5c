#pragma once
// A scenario script, parsed: one command per line, checked for syntax, command words, component
// types, fields and operations before anything runs. Objects and scenes are checked when a
// command runs, since the scene decides what exists.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "app/driver/expression.h"
#include "app/driver/value.h"
#include "app/driver/words.h"
#include "engine/core/input.h"

namespace ts {
struct FieldInfo;
struct OperationInfo;
struct TypeInfo;
}  // namespace ts

namespace ts::script {

enum class CommandKind {
    Boot, Load, Frames, Wait, Until,
    Pointer, Press, Release, Click, Drag, Scroll, Key, Hold, Unhold,
    Call, Set, PrefsSet, PrefsClear,
    Expect, ExpectSound, ExpectNoSound, ExpectLog, Print, Dump, Screenshot,
    Seed, Screen, FrameTime,
};

// Where the pointer goes: an object's screen point, or a pixel of the 1920x1080 reference screen.
struct PointerTarget {
    std::optional<ObjectRef> object;
    glm::dvec2 pixel{0.0};
};

struct Check {
    Expr expr;
    CompareOp op = CompareOp::Equal;
    Value expected;
    std::string expectedText;  // as written
};

struct Command {
    int line = 0;
    std::string source;  // the line as written, without the comment
    CommandKind kind = CommandKind::Frames;

    std::string name;  // scene, key, clip, file, prefs key, log text
    std::optional<ObjectRef> object;
    PointerTarget from, to;
    PointerButton button = PointerButton::Primary;
    Key key = Key::Unknown;
    long count = 0;      // frames
    double amount = 0.0;  // seconds, scroll amount, frame time
    std::optional<double> volume;
    std::uint64_t seed = 0;
    glm::dvec2 size{0.0};
    Check check;
    // call / set
    const TypeInfo* type = nullptr;
    const FieldInfo* field = nullptr;
    const OperationInfo* operation = nullptr;
    std::string property;  // set OBJECT PROPERTY VALUE (active, position, ...)
    std::optional<Value> value;
};

// A problem on one line of the script.
struct LineError : ScriptError {
    LineError(int l, const std::string& what) : ScriptError(what), line(l) {}
    int line;
};

// A checked script. It keeps its text and where each command is, and a command is parsed again
// when it runs: a parsed command is large, and a long recording has hundreds of thousands of lines.
class Script {
public:
    std::size_t size() const { return lines_.size(); }
    bool empty() const { return lines_.empty(); }
    // The i-th command (blank and comment lines do not count).
    Command command(std::size_t i) const;

private:
    friend Script parseScript(std::string_view text);
    struct Line {
        std::size_t offset = 0, length = 0;
        int number = 0;
    };
    std::string text_;
    std::vector<Line> lines_;
};

// Checks every line of the script text; throws LineError at the first bad line.
Script parseScript(std::string_view text);
// One line (without a line break); nothing for a blank or comment line. Throws ScriptError.
std::optional<Command> parseLine(std::string_view line, int lineNumber);

// The commands that only look at the game (they keep the window of `expect log` and `expect sound`).
bool isObservation(CommandKind kind);

// Properties `set OBJECT PROPERTY VALUE` can write, besides registered fields.
bool isSettableProperty(std::string_view name);

}  // namespace ts::script
