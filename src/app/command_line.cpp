/*
 * Turns the program's arguments into a CommandLine and hands control to one mode: help, version,
 * the component reference, the data check or the game. runCommandLine drives it: the whole
 * argument list is parsed before anything is printed or opened, then the data folder is chosen,
 * then the first mode asked for runs and its result becomes the exit status. Without --data the
 * folder is searched for from the place of the executable, with project.json as the mark of a data
 * folder. The check builds a real Game on that folder, so levels go through the loader that play
 * uses.
 */
#include "app/command_line.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "app/component_reference.h"
#include "app/level_check.h"
#include "app/runner.h"
#include "engine/core/game.h"
#include "engine/core/scene_loader.h"

namespace ts {

// The text is written by hand, apart from the parser: a new option has to be added here and in
// parseCommandLine. It goes to stdout for --help and to stderr after the message of a bad
// argument.
const char* usageText() {
    return "usage: trisize [--headless] [--scene NAME] [--data DIR] [--prefs PATH] [--seed N] [--frames N]\n"
           "               [--script FILE] [--screenshot FILE.png] [--record FILE] [--watch] [--check]\n"
           "               [--quality low|medium|high] [--frame-log FILE] [--list-components [TYPE]]\n"
           "               [--help] [--version]\n"
           "\n"
           "  --headless         run without a window (fixed frame time of 1/60 s)\n"
           "  --scene NAME       start in this scene instead of \"StartUp\"\n"
           "  --data DIR         the level data folder (default: ../share/trisize beside the installed\n"
           "                     game, else the data folder of the tree it was built in)\n"
           "  --prefs PATH       the saved-game store to use (default: ~/.local/share/trisize/prefs.db)\n"
           "  --seed N           seed of the random numbers\n"
           "  --frames N         stop after N frames\n"
           "  --script FILE      play a scenario script and check it\n"
           "  --screenshot FILE  render --frames N frames, save a PNG and exit\n"
           "  --record FILE      play in a window and write what the player does as a replayable\n"
           "                     script (while recording every frame is 1/60 s of game time)\n"
           "  --watch            reload the running scene when its file or a template it uses changes;\n"
           "                     a broken file shows its problems on screen and is not loaded\n"
           "  --quality Q        draw at low, medium or high quality this run (default: the options\n"
           "                     screen's choice, else what the graphics can hold at 60 fps)\n"
           "  --frame-log FILE   write the time of every frame and its phases into FILE\n"
           "  --check            validate every scene and template, and the level rules, and exit\n"
           "  --list-components [TYPE]\n"
           "                     print every component (or one) with its settings and run-time state\n"
           "  --help             this text\n"
           "  --version          the game's version\n";
}

namespace {
// The whole word must be a number. from_chars stops at the first character that does not fit, so
// "12x" yields 12 with p at the "x", and the comparison with the end refuses it. An empty word,
// leading blanks and a plus sign fail as well, and so does a minus sign when T is unsigned.
template <class T>
bool parseNumber(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

// Reads the words once from left to right; a repeated option keeps its last value. The rules on
// combinations come after the loop, so they hold in whatever order the options were written.
// `error` must be empty on entry, because --seed and --frames write their own message only when
// none is there yet.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error) {
    CommandLine cl;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next word as the value of option `a`. A word that starts with two dashes
        // counts as the next option, so "--scene --check" reports a missing scene name instead of
        // looking for a scene called "--check". One dash passes: "--frames -5" gets as far as the
        // number test.
        auto value = [&](const char* what) -> std::optional<std::string> {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = a + " needs " + what;
                return std::nullopt;
            }
            if (args[i + 1].empty()) {
                // An empty path or name would quietly mean something else (a store kept nowhere).
                error = a + " needs " + what + ", not an empty word";
                return std::nullopt;
            }
            // Moving i here makes the loop step over the value, which would otherwise be read as
            // an unknown argument.
            return args[++i];
        };
        if (a == "--headless") cl.headless = true;
        else if (a == "--check") cl.check = true;
        else if (a == "--help" || a == "-h") cl.help = true;
        else if (a == "--version") cl.version = true;
        else if (a == "--watch") cl.watch = true;
        else if (a == "--list-components") {
            // Set to an empty string first, so that "given without a type" differs from "not
            // given". The type is optional, which is why value() with its error is not used here.
            cl.listComponents = std::string();
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) cl.listComponents = args[++i];
        }
        else if (a == "--scene") {
            // The assignment is also the test: an empty optional means value() has already written
            // the error.
            if (!(cl.scene = value("a scene name"))) return std::nullopt;
        } else if (a == "--data") {
            if (!(cl.dataDir = value("a folder"))) return std::nullopt;
        } else if (a == "--prefs") {
            if (!(cl.prefsPath = value("a file path"))) return std::nullopt;
        } else if (a == "--script") {
            if (!(cl.script = value("a script file"))) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!(cl.screenshot = value("a PNG file path"))) return std::nullopt;
        } else if (a == "--record") {
            if (!(cl.record = value("a file path"))) return std::nullopt;
        } else if (a == "--quality") {
            auto v = value("low, medium or high");
            if (!v) return std::nullopt;
            // The word is checked during parsing, so a misspelt quality stops the program before a
            // window opens.
            if (!(cl.quality = parseQuality(*v))) {
                error = "--quality needs low, medium or high, not \"" + *v + "\"";
                return std::nullopt;
            }
        } else if (a == "--frame-log") {
            if (!(cl.frameLog = value("a file path"))) return std::nullopt;
        } else if (a == "--seed") {
            auto v = value("a number");
            std::uint64_t n = 0;
            // With no word after --seed, value() has set the more exact message and it is kept;
            // the text below is for a word that is not a number.
            if (!v || !parseNumber(*v, n)) {
                if (error.empty()) error = "--seed needs a whole number";
                return std::nullopt;
            }
            cl.seed = n;
        } else if (a == "--frames") {
            auto v = value("a number");
            long n = 0;
            // n is signed, so "-5" parses and has to be refused by the range test. Zero is
            // allowed.
            if (!v || !parseNumber(*v, n) || n < 0) {
                if (error.empty()) error = "--frames needs a whole number of at least 0";
                return std::nullopt;
            }
            cl.frames = n;
        } else {
            error = "unknown argument \"" + a + "\"";
            return std::nullopt;
        }
    }
    // A recording is of a player at the window: there is nothing to record without one, or while
    // a script or a screenshot drives the game.
    if (cl.record && (cl.headless || cl.script || cl.screenshot)) {
        // One conflict is named even when there are several: with both --headless and --script the
        // message speaks of --headless.
        error = std::string("--record plays in a window and records the player: it cannot be used with ") +
                (cl.headless ? "--headless" : cl.script ? "--script" : "--screenshot");
        return std::nullopt;
    }
    // Watching reloads the scene a player or a window shows; a script, a screenshot or a recording
    // would not see it.
    if (cl.watch && (cl.script || cl.screenshot || cl.record)) {
        // --headless is not among the conflicts, so a scene can be watched without a window.
        error = std::string("--watch reloads the running game's scene when its files change: it cannot be used with ") +
                (cl.script ? "--script" : cl.screenshot ? "--screenshot" : "--record");
        return std::nullopt;
    }
    // Both are about drawing: without a window there is nothing they could change or measure.
    if ((cl.quality || cl.frameLog) && cl.headless && !cl.screenshot) {
        // A headless screenshot is exempt because it still draws: "--headless --screenshot a.png
        // --quality low" is accepted. A frame log with a screenshot passes this test and is
        // refused by the next one.
        error = std::string(cl.quality ? "--quality" : "--frame-log") + " is about the window: it cannot be used with --headless";
        return std::nullopt;
    }
    // The frame log times the game's own loop, which a screenshot or a script does not run.
    if (cl.frameLog && (cl.screenshot || cl.script)) {
        error = std::string("--frame-log times a game played in a window: it cannot be used with ") +
                (cl.screenshot ? "--screenshot" : "--script");
        return std::nullopt;
    }
    return cl;
}

// An installed copy is tried first, so it wins over a data folder further up:
// /usr/local/bin/trisize looks in /usr/local/share/trisize before anything else. The tests use an
// error_code, so a folder that cannot be read counts as "not here" and the search goes on without
// an exception.
std::filesystem::path dataDirFor(const std::filesystem::path& executable) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path bin = executable.parent_path();
    const fs::path installed = bin.parent_path() / "share" / "trisize";
    if (fs::is_regular_file(installed / "project.json", ec)) return installed;
    // Starts in the binary's own folder and climbs. For /src/build/release/trisize it tries
    // /src/build/release/data, /src/build/data and /src/data. The root is left out, so /data is
    // not tried.
    for (fs::path dir = bin; !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
        if (fs::is_regular_file(dir / "data" / "project.json", ec)) return dir / "data";
        if (dir.parent_path() == dir) break;
    }
    // A relative path: it depends on the folder the program was started from.
    return "data";
}

std::string defaultDataDir(const char* argv0) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // On Linux this link leads to the running binary, and canonical() resolves symbolic links, so
    // a link to the game in another folder still finds the data beside the real file. The fallback
    // on argv[0] only puts the current folder in front of a relative name; it does not search
    // PATH.
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0, ec);
    return dataDirFor(exe).string();
}

// Errors and warnings are printed to stdout as they are found and counted apart, and the check
// carries on after a problem, so one run shows the faults of all scenes and templates.
int runCheck(const std::string& dataDir) {
    GameOptions options;
    options.dataDir = dataDir;
    auto log = std::make_shared<Log>();
    // The log is read back below and printed by report(); with the echo on, the same lines would
    // also appear on stderr.
    log->setEchoToStderr(false);
    options.log = log;
    Game game(options);
    int problems = 0, warnings = 0;
    auto report = [&](const std::string& line) {
        std::printf("%s\n", line.c_str());
        ++problems;
    };
    auto warn = [&](const std::string& line) {
        std::printf("%s\n", line.c_str());
        ++warnings;
    };
    // The log was made for this Game, so these lines stem from its construction. Lines below the
    // error level are not counted.
    for (const auto& line : log->recent())
        if (line.level >= LogLevel::Error) report(line.text);
    const auto& scenes = game.project().scenes;
    if (scenes.empty()) report((std::filesystem::path(dataDir) / "project.json").string() + ": no scenes listed");
    for (const std::string& scene : scenes) {
        const std::string file = (std::filesystem::path(dataDir) / "scenes" / (scene + ".json")).string();
        // Filled by the callback while checkScene runs, because the root objects are handed out
        // only there. It stays empty if the callback is not called.
        std::vector<std::string> found;
        for (const std::string& e : game.checkScene(scene, [&](const std::vector<GameObject*>& roots) {
                 found = levelWarnings(file, roots);
             }))
            report(e);
        // Printed after the scene's errors, though they were gathered while the errors were still
        // being collected.
        for (const std::string& w : found) warn(w);
    }
    for (const std::string& w : unlistedSceneFiles(dataDir, game.project())) warn(w);
    std::error_code ec;
    const auto prefabs = std::filesystem::path(dataDir) / "prefabs";
    if (std::filesystem::is_directory(prefabs, ec)) {
        // With the error_code a folder that cannot be opened gives an empty loop. Subfolders are
        // not entered, and the order of the files is up to the file system.
        for (const auto& entry : std::filesystem::directory_iterator(prefabs, ec)) {
            if (entry.path().extension() != ".json") continue;
            std::vector<std::string> errors;
            GameObject* t = templateObject(game, entry.path().stem().string(), errors);
            // A template that fails without a message still has to count, or the check would pass
            // it. Messages are reported below even when an object did come back.
            if (!t && errors.empty()) errors.push_back(entry.path().string() + ": cannot be loaded");
            for (const std::string& e : errors) report(e);
        }
    }
    // A missing wording shows the English one: the game plays, so it is a warning.
    for (const std::string& line : game.translations().problems()) warn(line);
    const std::size_t checked = scenes.size();
    // A warning is a level that loads but will not play right: shipped data has none, so a warning
    // fails the check as an error does.
    if (problems == 0 && warnings == 0) std::printf("checked %zu scenes: no problems\n", checked);
    else
        std::printf("%d error%s and %d warning%s found\n", problems, problems == 1 ? "" : "s", warnings,
                    warnings == 1 ? "" : "s");
    return problems == 0 && warnings == 0 ? 0 : 1;
}

// argc must be at least 1, since argv[0] is skipped. A bad argument ends with status 2, which
// keeps it apart from the 1 of a failed check.
int runCommandLine(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto cl = parseCommandLine(args, error);
    if (!cl) {
        std::fprintf(stderr, "trisize: %s\n\n%s", error.c_str(), usageText());
        return 2;
    }
    // The order of these tests decides when several modes are given: "--version --help" prints the
    // help. Parsing has succeeded by now, so "--help --nonsense" is still an error.
    if (cl->help) {
        std::printf("%s", usageText());
        return 0;
    }
    if (cl->version) {
        std::printf("trisize %s\n", TRISIZE_VERSION);
        return 0;
    }
    const std::string dataDir = cl->dataDir ? *cl->dataDir : defaultDataDir(argv[0]);
    // Comes before the check and the game and is not given the data folder: the reference is built
    // from the registered types.
    if (cl->listComponents) return runListComponents(*cl->listComponents);
    if (cl->check) return runCheck(dataDir);
    return runGame(*cl, dataDir);
}

}  // namespace ts
