#pragma once
// The automation driver: plays a scenario script against a running game (boot, load, pointer and
// keys, frames, checks) and reports the first failure. Headless runs give the frame loop nothing
// to do between frames; a window passes a host that draws each frame and can take screenshots.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "app/driver/script.h"

namespace ts {
class Game;
class Input;
class Log;
class PrefsStore;
}  // namespace ts

namespace ts::script {

// What a window gives the driver. Every member may be empty (headless).
struct ScriptHost {
    // A game was made (by boot, or a load with no game running): bind the renderer and the sound
    // device to it. It runs before the game's first scene is loaded.
    std::function<void(Game&)> gameStarted;
    // The game is about to be destroyed (a second boot, or the end of the driver).
    std::function<void(Game&)> gameEnding;
    // After every frame the script runs: draw it and pump the window's events (without feeding the
    // player's input to the game, or the run would not repeat). Returning false stops the script,
    // as when the player closes the window.
    std::function<bool(Game&)> afterFrame;
    // Saves the last drawn frame as a PNG; false with a reason when it cannot.
    std::function<bool(Game&, const std::filesystem::path&, std::string& error)> screenshot;
};

struct DriverOptions {
    std::filesystem::path dataDir = "data";
    std::uint64_t seed = 0;
    bool headless = true;
    std::shared_ptr<PrefsStore> prefs;  // the store every game of the run uses
    std::shared_ptr<Log> log;           // the log every game of the run writes to
    std::string scriptName = "script";  // messages read "<scriptName>:<line>: ..."
};

struct ScriptResult {
    int exitCode = 0;  // 0 every check held, 1 a check failed, 2 a script error
    int passed = 0;    // expect lines that held
    int failed = 0;    // checks that failed (the run stops at the first)
};

class ScriptDriver {
public:
    // `prefs` and `log` may be left empty: an in-memory store and a quiet log are made.
    ScriptDriver(DriverOptions options, std::ostream& out, ScriptHost host = {});
    ~ScriptDriver();
    ScriptDriver(const ScriptDriver&) = delete;
    ScriptDriver& operator=(const ScriptDriver&) = delete;

    // Parses and plays a script; prints the failure or error and, last, "N passed, M failed".
    ScriptResult runText(std::string_view text);
    ScriptResult run(const Script& script);

    // The running game (after boot or load), for the window and for tests.
    Game* game() const { return game_.get(); }
    PrefsStore& prefs() { return *options_.prefs; }
    Log& log() { return *options_.log; }

private:
    struct Stopped {};
    enum class Outcome { Continue, Failed };

    Outcome execute(const Command& c, ScriptResult& result);
    Game& requireGame(const Command& c);
    void startGame(const std::string& scene);
    void endGame();
    void advance();
    void advance(long frames);
    void feed(std::function<void(Input&)> action);
    glm::vec2 pixelOf(const PointerTarget& target);
    glm::vec2 screenSize() const;
    Outcome fail(const Command& c, const std::string& expected, const std::string& actual);
    Outcome check(const Command& c, const Check& check, ScriptResult& result);
    Outcome untilHolds(const Command& c);
    Outcome expectLog(const Command& c, ScriptResult& result);
    Outcome expectSound(const Command& c, ScriptResult& result);
    void set(const Command& c);
    void call(const Command& c);
    void markWindow();

    DriverOptions options_;
    std::ostream& out_;
    ScriptHost host_;
    std::unique_ptr<Game> game_;
    // Input fed while no game runs; the next game gets it before its first frame.
    std::vector<std::function<void(Input&)>> pendingFeeds_;
    std::uint64_t seed_ = 0;
    float frameTime_ = 1.0f / 60.0f;
    glm::vec2 screen_{1920.0f, 1080.0f};
    // Where the previous command began, for `expect log` and `expect sound`.
    unsigned long logMark_ = 0;
    unsigned long soundMark_ = 0;
};

// The reference screen that `pointer X Y` and recordings are written in.
inline constexpr double kReferenceWidth = 1920.0;
inline constexpr double kReferenceHeight = 1080.0;

}  // namespace ts::script
