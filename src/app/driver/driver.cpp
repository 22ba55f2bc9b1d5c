/*
 * Plays a parsed scenario script against a Game that the driver creates and owns. run() takes the
 * commands in order, execute() carries each one out, and advance() is the one place where frames
 * run, so the host's hook sees each of them. The log and the saved-game store belong to the
 * driver's options and outlive a single game, while seed, screen size and frame time are kept for
 * the next one. Before a command that acts, run() marks the log and the sounds, and the
 * expectations that follow look at what happened since that mark. The first failed check or error
 * ends the script.
 */
#include "app/driver/driver.h"

#include <cmath>
#include <limits>
#include <ostream>

#include "app/driver/dump.h"
#include "app/driver/screen_point.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game.h"
#include "engine/core/registry.h"
#include "engine/prefs/prefs_store.h"

namespace ts::script {

namespace {

// Resolves the object references written in `set` and `call` values by the script's OBJECT rules.
class ScriptReadContext : public ReadContext {
public:
    // Keeps a reference, so a context must not outlive its game; set() and call() make one on the
    // stack for a single value.
    explicit ScriptReadContext(Game& game) : game_(game) {}
    Game& game() override { return game_; }
    // A null value stands for "no object" and gives a null pointer, but a name that finds nothing
    // is an error, so a typing mistake cannot quietly clear a reference. set() and call() catch
    // the FieldError and add which field or operation it was meant for.
    GameObject* resolveObject(const nlohmann::json& ref) override {
        if (ref.is_null()) return nullptr;
        if (!ref.is_string()) throw FieldError("expected an object, got " + codec::describeJson(ref));
        const ObjectRef r = objectRefFromText(ref.get<std::string>());
        if (GameObject* o = findObject(game_.world(), r)) return o;
        throw FieldError((r.byTag ? "no object has the tag \"" + r.name + "\"" : "no object \"" + r.name + "\"") +
                         nearestObject(game_.world(), r));
    }

private:
    Game& game_;
};

// The test is written as "not within range" so that NaN is refused too: every comparison with NaN
// is false. 1e39 and infinity throw, while 0.1 is merely rounded to the nearest float.
float toFloat(double d, const std::string& what) {
    if (!(std::abs(d) <= static_cast<double>(std::numeric_limits<float>::max())))
        throw ScriptError(what + ": " + format(Value::ofNumber(d)) + " is out of range (a float holds at most about 3.4e38)");
    return static_cast<float>(d);
}

// Exactly three components are accepted, each with its own range check. `what` is the property's
// name for the message.
glm::vec3 vector3(const Value& v, const std::string& what) {
    if (v.kind != Value::Kind::Vector || v.vector.size() != 3)
        throw ScriptError(what + " takes a vector (x, y, z), not " + format(v));
    return {toFloat(v.vector[0], what), toFloat(v.vector[1], what), toFloat(v.vector[2], what)};
}

// Equality is the usual case and shows the bare value; another comparison puts its operator in
// front.
std::string expectedText(const Check& c) {
    if (c.op == CompareOp::Equal) return format(c.expected);
    return std::string(toString(c.op)) + " " + format(c.expected);
}

// A clip is named by its data path ("sounds/click.wav"), its file name or its name alone ("click").
bool isClip(const std::string& path, const std::string& name) {
    // Whole names are compared, with upper and lower case distinct: for "sounds/ui/click.wav" both
    // "click.wav" and "click" match, "ui/click.wav" does not. Clips with the same name in
    // different folders all match the short form.
    const std::filesystem::path p(path);
    return path == name || p.filename() == name || p.stem() == name;
}

std::string describePlay(const PlayRecord& p) {
    return format(Value::ofString(p.clip)) + " at " + format(Value::ofNumber(p.volume)) + " on " +
           (p.source.empty() ? std::string("no object") : p.source);
}

// `mark` is the first serial to include, so callers take nextSerial() before the step they want to
// explain. Warnings are listed along with errors. Each line brings its own line break and indent,
// so the result can be put straight after a message.
std::string errorsSince(const Log& log, unsigned long mark) {
    std::string s;
    for (const Log::Line& l : log.recent())
        if (l.serial >= mark && l.level >= LogLevel::Warning) s += "\n  " + l.text;
    return s;
}

}  // namespace

// seed_ is read from the member options_, since the parameter of that name has been moved from;
// this needs options_ to be declared before seed_. `out` is kept by reference and must outlive the
// driver.
ScriptDriver::ScriptDriver(DriverOptions options, std::ostream& out, ScriptHost host)
    : options_(std::move(options)), out_(out), host_(std::move(host)), seed_(options_.seed) {
    // The log has to exist before the store, which is constructed with it. A log passed in by the
    // caller keeps its own echo setting.
    if (!options_.log) {
        options_.log = std::make_shared<Log>();
        options_.log->setEchoToStderr(false);
    }
    if (!options_.prefs) options_.prefs = std::make_shared<PrefsStore>(*options_.log);
}

// A game still running is ended in the same way as between two boots, so the store is flushed and
// the host hears of it.
ScriptDriver::~ScriptDriver() { endGame(); }

// The whole text is parsed before a command runs: a mistake in the last line means that nothing is
// played.
ScriptResult ScriptDriver::runText(std::string_view text) {
    Script script;
    try {
        script = parseScript(text);
    } catch (const LineError& e) {
        out_ << options_.scriptName << ":" << e.line << ": error: " << e.what() << "\n0 passed, 0 failed\n";
        return ScriptResult{2, 0, 0};
    }
    return run(script);
}

// The exit code is 1 for a failed check and 2 when a command could not be carried out or the
// window was closed. The game is not ended here: it stays until the next start or the driver's
// destruction.
ScriptResult ScriptDriver::run(const Script& script) {
    ScriptResult result;
    for (std::size_t i = 0; i < script.size(); ++i) {
        const Command c = script.command(i);
        const std::string where = options_.scriptName + ":" + std::to_string(c.line) + ": ";
        try {
            // Observations leave the marks alone, so several in a row look at the same stretch:
            // after a click, a log check and a sound check both ask about that click.
            if (!isObservation(c.kind)) markWindow();
            if (execute(c, result) == Outcome::Failed) {
                // Set to 1 and not counted up, because the script ends at its first failed check.
                result.failed = 1;
                result.exitCode = 1;
                break;
            }
        } catch (const ScriptError& e) {
            // Handled ahead of std::exception, so a mistake in the script is not reported as an
            // exception of the game.
            out_ << where << "error: " << e.what() << "\n";
            result.exitCode = 2;
            break;
        } catch (const Stopped&) {
            out_ << where << "error: stopped: the window was closed\n";
            result.exitCode = 2;
            break;
        } catch (const std::exception& e) {
            out_ << where << "error: the game stopped with an exception: " << e.what() << "\n";
            result.exitCode = 2;
            break;
        }
    }
    // As the game does when the player quits: what the game saved is made durable.
    if (game_) game_->prefs().flush();
    out_ << result.passed << " passed, " << result.failed << " failed\n";
    out_.flush();
    return result;
}

void ScriptDriver::markWindow() {
    logMark_ = options_.log->nextSerial();
    const AudioSystem* audio = game_ ? game_->system<AudioSystem>() : nullptr;
    soundMark_ = audio ? audio->nextPlaySerial() : 0;
}

Game& ScriptDriver::requireGame(const Command& c) {
    if (!game_) throw ScriptError("no game is running yet: start it with boot (or load a scene) before \"" +
                                  c.source + "\"");
    return *game_;
}

// The order matters: the store is flushed and the host told while the game is still alive, so the
// host can let go of what refers to it; then the game is destroyed. Without a game it does
// nothing.
void ScriptDriver::endGame() {
    if (!game_) return;
    game_->prefs().flush();
    if (host_.gameEnding) host_.gameEnding(*game_);
    game_.reset();
}

// The old game is gone before the new one is built, so two never exist at once. The store and the
// log are passed on, which is how a second boot finds what the first game saved. When the scene
// does not load, the error carries the log lines written since the start.
void ScriptDriver::startGame(const std::string& scene) {
    endGame();
    GameOptions go;
    go.dataDir = options_.dataDir;
    go.headless = options_.headless;
    go.seed = seed_;
    go.headlessFrameTime = frameTime_;
    go.prefs = options_.prefs;
    go.log = options_.log;
    // Taken before the constructor, so that messages written while the game is being built are
    // part of the error below.
    const unsigned long mark = options_.log->nextSerial();
    game_ = std::make_unique<Game>(go);
    soundMark_ = 0;  // the new game's plays are all "during this command"
    // A size chosen before the start, or during an earlier game, is handed over here, ahead of the
    // queued input.
    game_->input().setScreenSize(screen_);
    // Replayed in the order they were written and before the first frame, so that frame already
    // sees them. Clearing the list keeps the next start from replaying them.
    for (auto& f : pendingFeeds_) f(game_->input());
    pendingFeeds_.clear();
    if (host_.gameStarted) host_.gameStarted(*game_);
    const std::string name = scene.empty() ? game_->project().startScene : scene;
    if (!game_->loadSceneNow(name))
        throw ScriptError("cannot start the game in scene \"" + name + "\":" + errorsSince(*options_.log, mark));
    // The start includes one frame: a Frames command with count 2 right after it leaves the game
    // three frames in.
    advance();
}

// Runs one frame of frameTime_ and then asks the host whether to go on. Stopped unwinds from
// whatever loop is waiting here, such as a wait or a drag, up to run(). A game must exist.
void ScriptDriver::advance() {
    game_->frame(frameTime_);
    if (host_.afterFrame && !host_.afterFrame(*game_)) throw Stopped{};
}

void ScriptDriver::advance(long frames) {
    for (long i = 0; i < frames; ++i) advance();
}

// Without a game the action is kept and runs in a later startGame(), when the command it came from
// is gone. Actions therefore have to capture their values by copy.
void ScriptDriver::feed(std::function<void(Input&)> action) {
    if (game_) action(game_->input());
    else pendingFeeds_.push_back(std::move(action));
}

glm::vec2 ScriptDriver::screenSize() const { return game_ ? game_->input().screenSize() : screen_; }

// A point on an object needs a running game; a plain point does not. Plain points are written in
// the reference size and scaled to the screen: on a screen twice as wide as the reference, x = 100
// becomes pixel 200.
glm::vec2 ScriptDriver::pixelOf(const PointerTarget& t) {
    if (t.object) {
        if (!game_) throw ScriptError("no game is running yet: there is no object to point at");
        return screenPointOf(*game_, requireObject(game_->world(), *t.object));
    }
    // Computed in double both here and in the recorder, so a recorded point comes back exactly.
    const glm::dvec2 screen(screenSize());
    return {static_cast<float>(t.pixel.x * screen.x / kReferenceWidth),
            static_cast<float>(t.pixel.y * screen.y / kReferenceHeight)};
}

// Only writes the message and returns Failed, so a caller can end with it; the count and the exit
// code are set in run().
ScriptDriver::Outcome ScriptDriver::fail(const Command& c, const std::string& expected, const std::string& actual) {
    out_ << options_.scriptName << ":" << c.line << ": check failed: " << c.source << "\n  expected " << expected
         << "\n  actual   " << actual << "\n";
    return Outcome::Failed;
}

// game_ may be null here and is passed on as such: whether the expression needs a game is left to
// evaluate().
ScriptDriver::Outcome ScriptDriver::check(const Command& c, const Check& chk, ScriptResult& result) {
    const Value actual = evaluate(chk.expr, game_.get(), *options_.prefs);
    if (!compare(actual, chk.op, chk.expected)) return fail(c, expectedText(chk), format(actual));
    ++result.passed;
    return Outcome::Continue;
}

// The condition is tested before the first frame, so one that already holds costs no game time. It
// is also tested before the limit, so a value that comes true on the last frame still counts.
// Success is not added to the passed checks.
ScriptDriver::Outcome ScriptDriver::untilHolds(const Command& c) {
    Game& g = requireGame(c);
    const double start = g.time().time();
    for (;;) {
        const Value actual = evaluate(c.check.expr, &g, *options_.prefs);
        if (compare(actual, c.check.op, c.check.expected)) return Outcome::Continue;
        // Time is a sum of frame steps and may end a hair below the limit; the tolerance saves an
        // extra frame. With steps of 1/60 s and a limit of 0.05 s the condition is tested four
        // times, with three frames between.
        if (g.time().time() - start >= c.amount - 1e-6) {
            char limit[32];
            // %g drops trailing zeros: 2 is shown as "2" and 0.5 as "0.5".
            std::snprintf(limit, sizeof limit, "%g", c.amount);
            return fail(c, expectedText(c.check) + " within " + limit + " s", format(actual) + " (still, after " +
                                                                                   std::string(limit) + " s)");
        }
        advance();
    }
}

ScriptDriver::Outcome ScriptDriver::expectLog(const Command& c, ScriptResult& result) {
    const Log& log = *options_.log;
    if (log.containsSince(logMark_, c.name)) {
        ++result.passed;
        return Outcome::Continue;
    }
    // From here on only the failure message is built: what was logged instead, at any level.
    std::vector<std::string> lines;
    for (const Log::Line& l : log.recent())
        if (l.serial >= logMark_) lines.push_back(l.text);
    std::string actual = lines.empty() ? "no log line during the previous command" : "";
    // At most the last eight lines are shown. With 11 lines the loop starts at index 3, and the
    // "..." in front tells that earlier ones were left out.
    const std::size_t shown = std::min<std::size_t>(lines.size(), 8);
    for (std::size_t i = lines.size() - shown; i < lines.size(); ++i) actual += (actual.empty() ? "" : " | ") + lines[i];
    if (lines.size() > shown) actual = "... | " + actual;
    return fail(c, "a log line containing \"" + c.name + "\"", actual);
}

// Serves both sound checks. ExpectSound needs one play that fits clip, volume and source together;
// ExpectNoSound fails on any play of the clip, whatever its volume or source.
ScriptDriver::Outcome ScriptDriver::expectSound(const Command& c, ScriptResult& result) {
    Game& g = requireGame(c);
    const AudioSystem* audio = g.system<AudioSystem>();
    if (!audio) throw ScriptError("this game has no audio system to ask what was played");
    // The source is named by an OBJECT; one that is gone since it played is matched by its name.
    std::string sourcePath;
    // The lookup happens now, after the sound was played. A play keeps its source as text, so an
    // object that has since vanished can be matched by name, but not by a tag, hence the error.
    if (c.object) {
        if (GameObject* o = findObject(g.world(), *c.object)) sourcePath = o->path();
        else if (c.object->byTag)
            throw ScriptError("no object has the tag \"" + c.object->name + "\"" + nearestObject(g.world(), *c.object));
    }
    // A living object is compared by its full path. For one that is gone, "Door" matches the
    // sources "Door" and "Room/Door" but not "Room/BackDoor", because the slash has to come right
    // before the name.
    auto fromSource = [&](const PlayRecord& p) {
        if (!c.object) return true;
        if (!sourcePath.empty()) return p.source == sourcePath;
        const std::string& n = c.object->name;
        return p.source == n || (p.source.size() > n.size() && p.source.ends_with("/" + n));
    };
    const std::vector<PlayRecord> plays = audio->playsSince(soundMark_);
    std::vector<const PlayRecord*> ofClip;
    bool found = false;
    for (const PlayRecord& p : plays) {
        if (!isClip(p.clip, c.name)) continue;
        // Collected before volume and source are tested: ExpectNoSound decides by this list, and
        // its message shows it.
        ofClip.push_back(&p);
        if (c.kind == CommandKind::ExpectSound && (!c.volume || std::abs(p.volume - *c.volume) <= kTolerance) &&
            fromSource(p))
            found = true;
    }
    if (c.kind == CommandKind::ExpectNoSound) found = ofClip.empty();
    if (found) {
        ++result.passed;
        return Outcome::Continue;
    }
    // What was played instead: the clip's plays for nosound, every play for sound.
    std::vector<const PlayRecord*> shown = ofClip;
    // A wanted sound may have been played under another clip name, so here the message lists all
    // plays.
    if (c.kind == CommandKind::ExpectSound) {
        shown.clear();
        for (const PlayRecord& p : plays) shown.push_back(&p);
    }
    std::string actual;
    for (const PlayRecord* p : shown) actual += (actual.empty() ? "" : " | ") + describePlay(*p);
    if (actual.empty()) actual = "nothing was played during the previous command";
    if (c.kind == CommandKind::ExpectNoSound) return fail(c, "no play of \"" + c.name + "\"", actual);
    std::string expected = "a play of \"" + c.name + "\"";
    if (c.volume) expected += " at " + format(Value::ofNumber(*c.volume));
    if (c.object) expected += " on " + (sourcePath.empty() ? c.object->name : sourcePath);
    return fail(c, expected, actual);
}

// With a component type the command sets one of its fields, without one a property of the object
// itself. c.object and c.value are used without a test, so the command must carry both. No frame
// runs here.
void ScriptDriver::set(const Command& c) {
    Game& g = requireGame(c);
    GameObject& o = requireObject(g.world(), *c.object);
    const Value& v = *c.value;
    if (c.type) {
        Component* comp = o.getComponent(*c.type);
        if (!comp) throw ScriptError("object \"" + o.path() + "\" has no " + c.type->name);
        // Handled apart because it is a switch of the component itself and goes through
        // setEnabled(), not through c.field.
        if (c.property == "enabled") {
            if (v.kind != Value::Kind::Bool) throw ScriptError("enabled is true or false, not " + format(v));
            comp->setEnabled(v.boolean);
            return;
        }
        ScriptReadContext ctx(g);
        try {
            // The field's own reader converts the value, so its rules apply, and ctx looks up
            // object names in it. The catch below adds which field of which object refused the
            // value.
            c.field->read(*comp, toJson(v), ctx);
        } catch (const FieldError& e) {
            throw ScriptError("cannot set " + c.type->name + "." + c.field->name + " of \"" + o.path() +
                              "\" (" + c.field->typeName + "): " + e.what());
        }
        return;
    }
    Transform& t = o.transform();
    const std::string& p = c.property;
    if (p == "active") {
        if (v.kind != Value::Kind::Bool) throw ScriptError("active is true or false, not " + format(v));
        o.setActive(v.boolean);
    } else if (p == "position") {
        t.setPosition(vector3(v, p));
    } else if (p == "localPosition") {
        t.setLocalPosition(vector3(v, p));
    } else if (p == "rotation") {
        t.setEulerAngles(vector3(v, p));
    } else if (p == "localRotation") {
        t.setLocalEulerAngles(vector3(v, p));
    } else if (p == "localScale") {
        // A single number scales all three axes: 2 becomes (2, 2, 2).
        if (v.kind == Value::Kind::Number) t.setLocalScale(glm::vec3(toFloat(v.number, p)));
        else t.setLocalScale(vector3(v, p));
    } else if (p == "layer") {
        // Both ends are valid, so 31 is accepted and 32 is an error. A string is looked up as a
        // name only: "3" in quotes is not layer 3.
        if (v.kind == Value::Kind::Number && v.integer && v.number >= 0 && v.number <= 31) {
            o.setLayer(static_cast<int>(v.number));
        } else if (v.kind == Value::Kind::String && g.project().layerByName(v.string)) {
            o.setLayer(*g.project().layerByName(v.string));
        } else {
            throw ScriptError("a layer is a number 0 to 31 or a layer name of the project, not " + format(v));
        }
    } else if (p == "tag") {
        if (v.kind != Value::Kind::String || !g.project().hasTag(v.string))
            throw ScriptError(format(v) + " is not a tag of the project");
        o.setTag(v.string);
    }
}

// The argument is converted before the operation is called, so a bad one leaves the component
// untouched. A missing value is passed as JSON null and judged by readOpArg().
void ScriptDriver::call(const Command& c) {
    Game& g = requireGame(c);
    GameObject& o = requireObject(g.world(), *c.object);
    Component* comp = o.getComponent(*c.type);
    if (!comp) throw ScriptError("object \"" + o.path() + "\" has no " + c.type->name);
    ScriptReadContext ctx(g);
    OpArg arg;
    try {
        arg = readOpArg(c.operation->arg, c.value ? toJson(*c.value) : nlohmann::json(), ctx);
    } catch (const FieldError& e) {
        throw ScriptError(c.type->name + "." + c.operation->name + " takes " + toString(c.operation->arg) + ": " +
                          e.what());
    }
    // Outside the try block: an exception from the operation itself goes on to run() and is not
    // reported as a wrong argument.
    c.operation->call(*comp, arg);
}

// Pointer, Press, Release, Hold, Unhold, Set and Call change state without running a frame; the
// game reacts in the frames of a later command. This lets a script combine several inputs in one
// frame.
ScriptDriver::Outcome ScriptDriver::execute(const Command& c, ScriptResult& result) {
    switch (c.kind) {
    case CommandKind::Boot: startGame(c.name); break;
    case CommandKind::Load:
        if (!game_) {
            startGame(c.name);
            break;
        }
        // A running game is kept and only changes its scene; its seed and store stay as they are.
        // Without a game Load starts one, as Boot does.
        if (!game_->loadSceneNow(c.name))
            throw ScriptError("cannot load scene \"" + c.name + "\":" + errorsSince(*options_.log, logMark_));
        advance();
        break;
    case CommandKind::Frames:
        requireGame(c);
        advance(c.count);
        break;
    case CommandKind::Wait: {
        Game& g = requireGame(c);
        // Measured in game time, with a tolerance for the rounding of summed frame steps: 0.05 s
        // at 1/60 s per frame is three frames and not four.
        const double end = g.time().time() + c.amount;
        while (g.time().time() < end - 1e-6) advance();
        break;
    }
    case CommandKind::Until: return untilHolds(c);
    case CommandKind::Pointer: {
        // Worked out at once, even if the feed has to wait for a game, so the screen size of this
        // moment counts.
        const glm::vec2 p = pixelOf(c.to);
        feed([p](Input& in) { in.feedPointer(p); });
        break;
    }
    case CommandKind::Press:
    case CommandKind::Release: {
        const bool down = c.kind == CommandKind::Press;
        feed([b = c.button, down](Input& in) { in.feedButton(b, down); });
        break;
    }
    case CommandKind::Hold:
    case CommandKind::Unhold: {
        const bool down = c.kind == CommandKind::Hold;
        feed([k = c.key, down](Input& in) { in.feedKey(k, down); });
        break;
    }
    case CommandKind::Click: {
        Game& g = requireGame(c);
        // Press and release go to separate frames; fed together, both would reach the game in the
        // same frame. The point is taken once, so an object that moves on the press is not
        // followed.
        g.input().feedPointer(screenPointOf(g, requireObject(g.world(), *c.object)));
        g.input().feedButton(PointerButton::Primary, true);
        advance();
        g.input().feedButton(PointerButton::Primary, false);
        advance();
        break;
    }
    case CommandKind::Drag: {
        Game& g = requireGame(c);
        // Both ends are fixed before the button goes down, because dragging may move the very
        // object they are taken from.
        const glm::vec2 from = pixelOf(c.from), to = pixelOf(c.to);
        g.input().feedPointer(from);
        g.input().feedButton(PointerButton::Primary, true);
        advance();
        // Starts at 1, as the press frame has already been at `from`. With a count of 4 from x = 0
        // to x = 100 the pointer visits 25, 50, 75 and 100, which makes six frames with press and
        // release. A count of 0 skips the loop and with it the division.
        for (long i = 1; i <= c.count; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(c.count);
            g.input().feedPointer(from + (to - from) * t);
            advance();
        }
        g.input().feedButton(PointerButton::Primary, false);
        advance();
        break;
    }
    case CommandKind::Scroll: {
        Game& g = requireGame(c);
        g.input().feedScroll(static_cast<float>(c.amount));
        advance();
        break;
    }
    case CommandKind::Key: {
        Game& g = requireGame(c);
        g.input().feedKey(c.key, true);
        advance();
        // No frame follows the release, unlike in a click: the next command that advances the game
        // delivers it.
        g.input().feedKey(c.key, false);
        break;
    }
    case CommandKind::Call: call(c); break;
    case CommandKind::Set: set(c); break;
    case CommandKind::PrefsSet:
    case CommandKind::PrefsClear: {
        // Needs no running game: the same store is given to each game started later, so a script
        // can prepare a saved game before it boots.
        PrefsStore& store = *options_.prefs;
        if (c.kind == CommandKind::PrefsSet) store.setInt(c.name, static_cast<int>(c.value->number));
        else store.deleteAll();
        // A saved game is on disk: the game must find it as if it had been written in an earlier run.
        if (!store.flush()) throw ScriptError("cannot write the store:" + errorsSince(*options_.log, logMark_));
        break;
    }
    case CommandKind::Expect: return check(c, c.check, result);
    case CommandKind::ExpectLog: return expectLog(c, result);
    case CommandKind::ExpectSound:
    case CommandKind::ExpectNoSound: return expectSound(c, result);
    case CommandKind::Print: {
        // Evaluated like a check but not counted, and game_ may be null here too.
        const Value v = evaluate(c.check.expr, game_.get(), *options_.prefs);
        out_ << c.check.expr.text << " = " << format(v) << "\n";
        break;
    }
    case CommandKind::Dump: {
        Game& g = requireGame(c);
        const auto j = c.object ? dumpObject(requireObject(g.world(), *c.object)) : dumpScene(g);
        out_ << formatDump(j) << "\n";
        break;
    }
    case CommandKind::Screenshot: {
        Game& g = requireGame(c);
        // The host leaves this hook empty when it has nothing to draw with.
        if (!host_.screenshot) throw ScriptError("screenshot needs a window: run the script without --headless");
        std::string error;
        if (!host_.screenshot(g, c.name, error)) throw ScriptError("cannot save the screenshot " + c.name + ": " + error);
        break;
    }
    // Takes effect at the next start; a running game keeps the seed it was created with.
    case CommandKind::Seed: seed_ = c.seed; break;
    case CommandKind::Screen:
        // Remembered for later games and, if one is running, applied at once.
        screen_ = glm::vec2(c.size);
        if (game_) game_->input().setScreenSize(screen_);
        break;
    // Used from the next frame on and handed to games started later.
    case CommandKind::FrameTime: frameTime_ = static_cast<float>(c.amount); break;
    }
    return Outcome::Continue;
}

}  // namespace ts::script
