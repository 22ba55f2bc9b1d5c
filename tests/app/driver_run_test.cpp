// Playing scripts in-process against the probe game: every command and expression, the failure
// and error messages with their exit codes, determinism and the window's hooks.
#include <gtest/gtest.h>

#include <sstream>

#include "app/driver/driver.h"
#include "app/driver/dump.h"
#include "driver_probe.h"

// Registers the probe component, then runs script text through a ScriptDriver that prints into a
// string stream and judges the exit code and the printed text. The table tests hand their rows to
// runTable, which calls play once per row, so each row gets its own driver and stream. The
// determinism and host tests call play directly, because they need the seed or the window hooks.
// The expect lines inside a script are checked by the driver, and the tests see their outcome in
// the exit code and the count line: 0 when the script ran through, 1 when a check failed, 2 when
// the script could not be read or carried on.
TS_COMPONENT(ts::test::DriverProbe)

namespace ts::test {
namespace {

// The result of one script run, kept after its driver and stream are gone. The code starts at -1,
// which is none of the exit codes the tests expect.
struct Played {
    int code = -1;
    std::string out;
    int passed = 0;
};

// Runs one script from text in a new driver and returns what it printed. The script name "test" is
// what messages put before the line number, as in "test:3: check failed", so the tables rely on
// it. With the default host no hook is set, and that is what makes the screenshot row of the error
// table fail for want of a window. A seed given here reaches the game through the options, so the
// script needs no seed line.
Played play(const std::string& script, std::uint64_t seed = 0, script::ScriptHost host = {}) {
    std::ostringstream out;
    script::DriverOptions o;
    o.dataDir = kProbeData;
    o.seed = seed;
    o.scriptName = "test";
    // The driver is declared after the stream it writes to, so it is destroyed first and the
    // stream outlives it. The returned text is copied while the driver is still alive, so anything
    // printed by its destructor would not be in it.
    script::ScriptDriver driver(o, out, std::move(host));
    const script::ScriptResult r = driver.runText(script);
    return {r.exitCode, out.str(), r.passed};
}

// One row of a table: a script, the exit code it must end with and the texts it must print. The
// name only labels the row in a test failure.
struct Case {
    const char* name;
    const char* script;
    int code;
    // The pieces are looked up separately, so neither their order nor the text between them is
    // checked. A piece such as "3 passed, 0 failed" also shows that the script got as far as its
    // last check.
    std::vector<std::string> output;  // each must appear in what the driver printed
};

// Plays each row and compares its exit code and output. The checks are EXPECT and not ASSERT, so
// one bad row does not hide the rows after it, and each message carries the row's name and the
// driver's output, since the line number in this loop is the same for each row.
void runTable(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        const Played p = play(c.script);
        EXPECT_EQ(p.code, c.code) << c.name << "\n" << p.out;
        for (const std::string& s : c.output) EXPECT_NE(p.out.find(s), std::string::npos) << c.name << ": no \"" << s << "\" in\n" << p.out;
        // The last line always counts the checks.
        const std::string last = p.out.substr(p.out.rfind('\n', p.out.size() - 2) + 1);
        // The search for the last line starts at size - 2 to step over the newline that ends the
        // output; from the end it would find that newline and leave an empty line. When the output
        // is one line, as in "1 passed, 0 failed\n", rfind finds nothing and returns npos, and
        // npos + 1 wraps to 0, so the whole text is taken.
        EXPECT_NE(last.find(" passed, "), std::string::npos) << c.name << ": last line \"" << last << "\"";
    }
}

// Many rows count frames, so what each command costs matters. boot runs one frame, so "frames 9"
// after it ends on frame 10, and "wait 0.5" adds 30 frames of 1/60 s and ends on 31. click costs
// two frames, one pressed and one released, and goes from 1 to 3. A drag costs its moving frames
// plus a press and a release frame: from frame 2, "frames 4" ends on 2 + 1 + 4 + 1 = 8, and the
// drag without a count ends on 20, which is 10 moving frames plus 2. key and scroll cost one frame
// each.
TEST(DriverCommands, EachCommandDoesWhatItSays) {
    // The probe's counter is 2 after boot, so one Bump gives 3 and a further Add 5 gives 8. A
    // script point is scaled from 1920 x 1080 to the real screen: the button centre at (200, 90)
    // becomes (133.3333, 60) at 1280 x 720. An expect does not count as the previous command for
    // sounds and log lines, so several in a row look at the same command. An until that holds is
    // not counted as a check: its row has two of them beside two expects and still prints "2
    // passed".
    runTable({
        {"boot runs the start scene's first frame",
         "boot\nexpect scene == StartUp\nexpect frame == 1\nexpect Probe.DriverProbe.updates == 1\n", 0,
         {"3 passed, 0 failed"}},
        {"a second boot starts from nothing",
         "boot\ncall Probe DriverProbe.Bump\nframes 3\nboot\nexpect Probe.DriverProbe.counter == 2\n"
         "expect frame == 1\nexpect time == 0.016667\n", 0, {"3 passed"}},
        {"boot keeps the store, as a player who quits and starts again",
         "boot\ncall Probe DriverProbe.Save\nboot\nexpect prefs.probe.counter == 2\n", 0, {"1 passed"}},
        {"boot SCENE starts in another scene",
         "boot \"Level 1\"\nexpect scene == \"Level 1\"\nexpect Drifter.DriverProbe.updates == 1\n", 0, {"2 passed"}},
        {"load replaces the scene and runs its first frame",
         "boot\nload \"Level 1\"\nexpect scene == \"Level 1\"\nexpect Probe.exists == false\n"
         "expect Drifter.DriverProbe.updates == 1\nexpect frame == 2\n", 0, {"4 passed"}},
        {"load with no game running starts one", "load \"Level 1\"\nexpect scene == \"Level 1\"\n", 0, {"1 passed"}},
        {"frames", "boot\nframes 9\nexpect frame == 10\nexpect Probe.DriverProbe.updates == 10\nframes 0\nexpect frame == 10\n",
         0, {"3 passed"}},
        {"wait runs until that much game time has passed",
         "boot\nwait 0.5\nexpect frame == 31\nwait 0\nexpect frame == 31\n", 0, {"2 passed"}},
        {"until stops as soon as the check holds",
         "boot\nuntil Probe.DriverProbe.updates >= 30 within 1\nexpect frame == 30\nuntil frame == 30\nexpect frame == 30\n",
         0, {"2 passed"}},
        {"pointer X Y is a point of the reference screen",
         "boot\npointer 960 540\nframes 1\nexpect Probe.DriverProbe.pointerSeen == (960, 540)\n"
         "screen 1280 720\npointer 1920 1080\nframes 1\nexpect Probe.DriverProbe.pointerSeen == (1280, 720)\n", 0,
         {"2 passed"}},
        {"pointer OBJECT projects the object with the main camera",
         "boot\npointer Probe\nframes 1\nexpect Probe.DriverProbe.pointerSeen == (960, 540)\n"
         "pointer Goal\nframes 1\nexpect Probe.DriverProbe.pointerSeen.x == 1240.5922\n"
         "expect Probe.DriverProbe.pointerSeen.y == 540\n", 0, {"3 passed"}},
        {"pointer OBJECT aims at the centre of its colliders, and the pointer ray hits them",
         "boot\npointer Crate\nframes 1\nexpect Probe.DriverProbe.pointerSeen == (679.4078, 352.9385)\n"
         "expect Crate.DriverProbe.pointerEnters == 1\nclick Crate\nexpect Crate.DriverProbe.pointerDowns == 1\n"
         "expect Crate.DriverProbe.pointerUps == 1\n", 0, {"4 passed"}},
        {"pointer OBJECT on the interface aims at its rectangle, and click clicks the button",
         "boot\nexpect Play.Button.clickable == true\nexpect Label.Text.text == Play\npointer Play\nframes 1\n"
         "expect Probe.DriverProbe.pointerSeen == (200, 90)\nclick Play\nexpect Probe.DriverProbe.counter == 3\n"
         "set Play Button.clickable false\nclick Label\nexpect Probe.DriverProbe.counter == 3\n"
         "screen 1280 720\npointer Play\nframes 1\nexpect Probe.DriverProbe.pointerSeen == (133.3333, 60)\n", 0,
         {"6 passed"}},
        {"expect sound and nosound look at what the previous command played",
         "boot\nexpect sound beep volume 0.5 on Speaker\nexpect sound sounds/beep.wav\nexpect sound beep.wav\n"
         "expect nosound pop\nframes 1\nexpect nosound beep\ncall Speaker AudioSource.Play\n"
         "expect sound beep on Speaker\nboot\nexpect sound beep\n", 0, {"7 passed"}},
        {"press and release take effect in the next frame",
         "boot\npress\nexpect Probe.DriverProbe.presses == 0\nframes 1\nexpect Probe.DriverProbe.presses == 1\n"
         "release primary\nframes 1\nexpect Probe.DriverProbe.releases == 1\npress secondary\nframes 1\n"
         "expect Probe.DriverProbe.secondaryPresses == 1\nexpect Probe.DriverProbe.presses == 1\n", 0, {"5 passed"}},
        {"click points, presses for one frame and releases for one",
         "boot\nclick Goal\nexpect frame == 3\nexpect Probe.DriverProbe.presses == 1\n"
         "expect Probe.DriverProbe.releases == 1\nexpect Probe.DriverProbe.pointerSeen.x == 1240.5922\n", 0,
         {"4 passed"}},
        {"drag moves in N frames between its press and release frames",
         "boot\npointer Probe\nframes 1\nset Probe DriverProbe.followPointer true\ndrag Probe to 1060 540 frames 4\n"
         "expect frame == 8\n"
         "expect Probe.DriverProbe.presses == 1\nexpect Probe.DriverProbe.releases == 1\n"
         "expect Probe.position == (1, 0, 0)\ndrag Twin to Probe\nexpect frame == 20\n", 0, {"5 passed"}},
        {"scroll is the wheel axis for one frame",
         "boot\nscroll 2.5\nexpect frame == 2\nexpect Probe.DriverProbe.scrolled == 2.5\nframes 3\n"
         "expect Probe.DriverProbe.scrolled == 2.5\nscroll -1\nexpect Probe.DriverProbe.scrolled == 1.5\n", 0,
         {"4 passed"}},
        {"key is down for one frame",
         "boot\nkey Space\nexpect frame == 2\nexpect Probe.DriverProbe.keyDowns == 1\nframes 2\n"
         "expect Probe.DriverProbe.spaceFrames == 1\nkey escape\nkey F4\nkey 1\nexpect Probe.DriverProbe.keyDowns == 4\n",
         0, {"4 passed"}},
        {"hold keeps a key down until unhold",
         "boot\nhold Space\nframes 3\nunhold Space\nframes 2\nexpect Probe.DriverProbe.spaceFrames == 3\n"
         "expect Probe.DriverProbe.keyDowns == 1\n", 0, {"2 passed"}},
        {"call with every kind of argument",
         "boot\ncall Probe DriverProbe.Bump\ncall Probe DriverProbe.Add 5\nexpect Probe.DriverProbe.counter == 8\n"
         "call Probe DriverProbe.Rename \"two words\"\nexpect Probe.DriverProbe.label == \"two words\"\n"
         "call Probe DriverProbe.Faster 2.5\nexpect Probe.DriverProbe.speed == 2.5\n"
         "call Probe DriverProbe.Aim Hidden/Twin\nexpect Probe.DriverProbe.target == Hidden/Twin\n"
         "call Probe DriverProbe.Aim tag:Player\nexpect Probe.DriverProbe.target == Probe\n"
         "call Probe DriverProbe.Aim none\nexpect Probe.DriverProbe.target == none\n", 0, {"6 passed"}},
        {"set registered fields of every kind",
         "boot\nset Probe DriverProbe.counter 7\nset Probe DriverProbe.speed 0.25\nset Probe DriverProbe.label \"a b\"\n"
         "set Probe DriverProbe.values [1, 2]\nset Probe DriverProbe.offset (1, 1, 1)\nset Probe DriverProbe.turn (0, 45, 0)\n"
         "set Probe DriverProbe.target Canvas/Menu\nset Probe DriverProbe.mode Spin\nset Probe DriverProbe.enabled false\n"
         "expect Probe.DriverProbe.counter == 7\nexpect Probe.DriverProbe.speed == 0.25\n"
         "expect Probe.DriverProbe.label == \"a b\"\nexpect Probe.DriverProbe.values == \"[1, 2]\"\n"
         "expect Probe.DriverProbe.offset == (1, 1, 1)\nexpect Probe.DriverProbe.turn.y == 45\n"
         "expect Probe.DriverProbe.target == Canvas/Menu\nexpect Probe.DriverProbe.mode == Spin\n"
         "expect Probe.DriverProbe.enabled == false\nframes 2\nexpect Probe.DriverProbe.updates == 1\n", 0,
         {"10 passed"}},
        {"set object properties",
         "boot\nset Goal position (1, 2, 3)\nset Goal rotation (0, 30, 0)\nset Goal localScale 3\nset Goal layer Held\n"
         "set Goal tag Player\nset Goal active false\nexpect Goal.position == (1, 2, 3)\nexpect Goal.rotation.y == 30\n"
         "expect Goal.scale == (3, 3, 3)\nexpect Goal.layer == 11\nexpect Goal.tag == Player\nexpect Goal.active == false\n"
         "set Canvas/Menu localPosition (0, 1, 0)\nexpect Canvas/Menu/\"Next Song\".position == (0, 4, 0)\n", 0,
         {"7 passed"}},
        {"expressions on objects, fields and lists",
         "boot\nexpect Twin.position.x == 1\nexpect Hidden/Twin.position.x == 6\nexpect Hidden/Twin.active == true\n"
         "expect Hidden/Twin.activeInHierarchy == false\nexpect Canvas/Menu/\"Next Song\".parent == Canvas/Menu\n"
         "expect \"Next Song\".localPosition.y == 3\nexpect Canvas.parent == none\nexpect Canvas.layer == 5\n"
         "expect tag:Goal.name == Goal\nexpect tag:Goal.tag == Goal\nexpect Probe.DriverProbe.values == \"[2, 4, 6]\"\n"
         "expect Probe.DriverProbe.values == \"[2,4,6]\"\nexpect Probe.DriverProbe.values == [2, 4, 6]\n"
         "expect Probe.DriverProbe.values != \"[2, 4]\"\nexpect Probe.DriverProbe.values.count == 3\n"
         "expect Probe.DriverProbe.weights == \"[0.5, 1.25]\"\nexpect Probe.DriverProbe.offset.z == 3\n"
         "expect Probe.DriverProbe.turn == (0, 90, 0)\nexpect Probe.DriverProbe.target == Goal\n"
         "expect Probe.DriverProbe.mode == \"Idle\"\nexpect Probe.DriverProbe.enabled == true\n"
         "expect Probe.localScale == (1, 1, 1)\nexpect Probe.rotation == (0, 0, 0)\nexpect cursor.visible == true\n"
         "expect time > 0\nexpect time <= 0.0167\nexpect frame < 2\nexpect frame >= 1\nexpect quit == false\n"
         "call Probe DriverProbe.Quit\nexpect quit == true\n",
         0, {"30 passed"}},
        {"numbers compare within 0.001, angles around the circle",
         "boot\nexpect Probe.DriverProbe.speed == 1.0009\nexpect Probe.DriverProbe.speed != 1.002\n"
         "expect Probe.DriverProbe.speed <= 0.9995\nexpect Probe.DriverProbe.speed >= 1.0005\n"
         "set Probe rotation (0, -0.0004, 0)\nexpect Probe.rotation.y == 0\nexpect Probe.rotation == (0, 360, 0)\n", 0,
         {"6 passed"}},
        {"expect log looks at what the previous command wrote",
         "boot\ncall Probe DriverProbe.Announce\nexpect log \"probe first says hello\"\nexpect log says hello\n"
         "load \"Level 1\"\nexpect log \"scene \\\"Level 1\\\" loaded\"\n", 0, {"3 passed"}},
        {"print and dump",
         "boot\nprint Probe.DriverProbe.label\nprint Goal.position\nprint prefs.none\ndump Goal\ndump\n", 0,
         {"Probe.DriverProbe.label = \"first\"", "Goal.position = (3, 0, 0)", "prefs.none = 0",
          "\"name\": \"Goal\"", "\"type\": \"DriverProbe\"", "\"values\": [2, 4, 6]", "\"scene\": \"StartUp\"",
          "0 passed, 0 failed"}},
        {"prefs set and clear write the store directly",
         "prefs set best 3\nprefs set \"level 2.done\" -1\nexpect prefs.best == 3\nboot\nexpect prefs.best == 3\n"
         "expect prefs.\"level 2.done\" == -1\nprefs clear\nexpect prefs.best == 0\n", 0, {"4 passed"}},
        {"input before boot reaches the first frame",
         "pointer 100 200\nhold Space\nboot\nexpect Probe.DriverProbe.pointerSeen == (100, 200)\n"
         "expect Probe.DriverProbe.spaceFrames == 1\n", 0, {"2 passed"}},
        {"frametime changes the length of the next frames",
         "frametime 0.02\nboot\nframes 4\nexpect time == 0.1\n", 0, {"1 passed"}},
        {"comments and blank lines",
         "# a scenario\n\nboot   # start\n  expect scene == StartUp # trailing\n", 0, {"1 passed"}},
    });
}

// A check that does not hold ends the run with exit code 1, and the lines after it are not played.
// The first row proves this: its last expect would hold, yet the count stays at "1 passed, 1
// failed". Each message names the script line, what was expected and what was found, so a row
// lists these pieces separately.
TEST(DriverCommands, FailuresStopTheRunWithExitOne) {
    // An until that runs out of time counts as a failed check, although one that holds adds
    // nothing to the passed count. Sound and log checks look back one command only: in the "no
    // sound at all" row the beep belongs to boot, and the "frames 1" after it already makes the
    // check fail. The tolerance is 0.001, so a speed of 1 does not equal 1.002.
    runTable({
        {"a wrong value", "boot\nexpect scene == StartUp\nexpect Probe.DriverProbe.counter == 5\nexpect scene == StartUp\n", 1,
         {"test:3: check failed: expect Probe.DriverProbe.counter == 5", "expected 5", "actual   2",
          "1 passed, 1 failed"}},
        {"outside the tolerance", "boot\nexpect Probe.DriverProbe.speed == 1.002\n", 1, {"expected 1.002", "actual   1"}},
        {"an order", "boot\nexpect time > 5\n", 1, {"expected > 5", "actual   0.016666668"}},
        {"a vector", "boot\nexpect Goal.position == (3, 0, 1)\n", 1, {"expected (3, 0, 1)", "actual   (3, 0, 0)"}},
        {"a string against none", "boot\nexpect Probe.DriverProbe.target == none\n", 1, {"expected none", "actual   \"Goal\""}},
        {"a list", "boot\nexpect Probe.DriverProbe.values == \"[2, 4]\"\n", 1, {"expected \"[2, 4]\"", "actual   [2, 4, 6]"}},
        {"a sound at another volume", "boot\nexpect sound beep volume 0.7\n", 1,
         {"expected a play of \"beep\" at 0.7", "actual   \"sounds/beep.wav\" at 0.5 on Speaker"}},
        {"a sound from another object", "boot\nexpect sound beep on Probe\n", 1,
         {"expected a play of \"beep\" on Probe", "actual   \"sounds/beep.wav\" at 0.5 on Speaker"}},
        {"no sound at all", "boot\nframes 1\nexpect sound beep\n", 1,
         {"actual   nothing was played during the previous command"}},
        {"a sound that should not have played", "boot\nexpect nosound beep\n", 1,
         {"expected no play of \"beep\"", "actual   \"sounds/beep.wav\" at 0.5 on Speaker"}},
        {"until runs out of time", "boot\nuntil Probe.DriverProbe.counter == 3 within 0.5\n", 1,
         {"test:2: check failed", "expected 3 within 0.5 s", "actual   2 (still, after 0.5 s)", "0 passed, 1 failed"}},
        {"a log line that was not written by the previous command",
         "boot\ncall Probe DriverProbe.Announce\nframes 1\nexpect log says hello\n", 1,
         {"test:4: check failed", "a log line containing \"says hello\"", "no log line during the previous command"}},
    });
}

// Exit code 2 means the script itself cannot be carried out, as opposed to a check that came out
// wrong. Such an error counts neither as passed nor as failed, which is why the first row ends
// with "0 passed, 0 failed".
TEST(DriverCommands, ScriptErrorsExitTwoWithTheLineAndReason) {
    runTable({
        {"a command before the game runs", "frames 1\n", 2, {"test:1: error: no game is running yet", "0 passed, 0 failed"}},
        {"an unknown object", "boot\nexpect Nobody.active == true\n", 2, {"test:2: error: no object \"Nobody\" in the scene"}},
        {"an unknown tag", "boot\nclick tag:Nothing\n", 2, {"test:2: error: no object has the tag \"Nothing\""}},
        {"a missing component", "boot\nexpect Goal.DriverProbe.counter == 1\n", 2,
         {"test:2: error: object \"Goal\" has no DriverProbe"}},
        {"an unknown scene", "boot\nload Nowhere\n", 2, {"test:2: error: cannot load scene \"Nowhere\"", "not a scene of this game"}},
        {"a scene with bad data", "boot\nload Broken\n", 2,
         {"test:2: error: cannot load scene \"Broken\"", "expected a whole number"}},
        {"a value of the wrong type", "boot\nset Probe DriverProbe.counter many\n", 2,
         {"test:2: error: cannot set DriverProbe.counter of \"Probe\" (int): expected a whole number"}},
        {"a reference to nothing", "boot\nset Probe DriverProbe.target Nobody\n", 2, {"no object \"Nobody\""}},
        {"an argument of the wrong type", "boot\ncall Probe DriverProbe.Add \"x\"\n", 2,
         {"test:2: error: DriverProbe.Add takes int"}},
        {"an order between strings", "boot\nexpect scene < 3\n", 2, {"test:2: error: < compares numbers"}},
        {"a screenshot without a window", "boot\nscreenshot shot.png\n", 2, {"test:2: error: screenshot needs a window"}},
        {"a syntax error stops the script before it runs", "boot\nexpect scene == StartUp\njump\n", 2,
         {"test:3: error: unknown command \"jump\"", "0 passed, 0 failed"}},
        {"an unknown field is found before the script runs", "boot\nexpect Probe.DriverProbe.nope == 1\n", 2,
         {"test:2: error: \"Probe.DriverProbe.nope\": DriverProbe has no field \"nope\" (fields: counter, speed"}},
    });
}

// Plays one script three times, twice with seed 42 and once with 43. Equal output for equal seeds
// would prove little if the seed were ignored, so the third run has to differ.
TEST(DriverDeterminism, TheSameScriptAndSeedGiveTheSameDump) {
    // The script has no seed line, so the seed passed to play is the one in force. It mixes
    // pointer, drag, key and wheel input with waiting before the dump, so a difference in any of
    // them can show up in the state.
    const std::string script =
        "boot \"Level 1\"\npointer 900 500\nframes 5\ndrag Drifter to 1500 300 frames 12\nkey Space\nscroll 1\nwait 1\ndump\n";
    const Played a = play(script, 42), b = play(script, 42), c = play(script, 43);
    // This has to hold before the outputs are compared: two runs that stop at the same error also
    // print the same text, and the comparison would pass without a dump.
    ASSERT_EQ(a.code, 0) << a.out;
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out, c.out) << "the seed must reach the game's random numbers";
    // Makes sure the dump really lists the "drift" field, so the comparisons above look at the
    // object's state and not just at a short summary.
    EXPECT_NE(a.out.find("\"drift\""), std::string::npos);
}

// Checks the hooks a window hands to the driver: how often each is called, in which state the game
// is then, and how a window that closes ends the script.
TEST(DriverHost, TheWindowSeesEveryFrameAndEveryGame) {
    // The hooks capture these by reference. play receives a copy of the host, but the copy's
    // lambdas still count in these variables, so the totals carry over from one play to the next
    // unless they are reset.
    int frames = 0, started = 0, ended = 0;
    std::string shot;
    script::ScriptHost host;
    // The return value tells the driver whether to go on. The 100th call returns false, so a
    // script that needs fewer frames never notices the limit.
    host.afterFrame = [&](Game&) { return ++frames < 100; };
    host.gameStarted = [&](Game& g) {
        ++started;
        EXPECT_EQ(g.sceneName(), "");  // before its first scene, so the renderer can bind to it
    };
    host.gameEnding = [&](Game&) { ++ended; };
    // Records the path and reports success without writing a picture. The path arrives without its
    // quotes and with its blank intact.
    host.screenshot = [&](Game&, const std::filesystem::path& p, std::string&) {
        shot = p.string();
        return true;
    };
    const Played p = play("boot\nframes 9\nboot\nscreenshot \"shots/a b.png\"\nexpect frame == 1\n", 0, host);
    EXPECT_EQ(p.code, 0) << p.out;
    // One frame for the first boot, nine for the frames command and one for the second boot make
    // 11. The screenshot adds none, which the script's own "expect frame == 1" confirms.
    EXPECT_EQ(frames, 11);
    EXPECT_EQ(started, 2);
    EXPECT_EQ(ended, 2);  // the second boot ends the first game; the driver ends the second
    EXPECT_EQ(shot, "shots/a b.png");

    // Only the frame count is reset, since the limit of 100 is counted from here. The started and
    // ended totals were checked above and are not read again.
    frames = 0;
    const Played stopped = play("boot\nframes 500\nexpect frame == 500\n", 0, host);
    EXPECT_EQ(stopped.code, 2);
    EXPECT_NE(stopped.out.find("test:2: error: stopped: the window was closed"), std::string::npos) << stopped.out;
    // The boot frame is call 1 and the frames command gets 99 of its 500. The driver stops at the
    // first false, so there is no call 101.
    EXPECT_EQ(frames, 100);
}

}  // namespace
}  // namespace ts::test
