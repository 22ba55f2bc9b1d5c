#pragma once
// `trisize --record FILE`: the game in a window, started as a player starts it, with everything the
// player does written as a scenario script that replays the session exactly
// (`trisize --headless --script FILE`). While recording, every frame is 1/60 s of game time, as in
// a headless run, so the script needs no frame times and repeats bit for bit.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>

#include "app/command_line.h"

namespace ts {

class Game;
class GameWindow;

struct RecordOptions {
    std::filesystem::path dataDir = "data";
    std::string scene;                // empty: the project's start scene
    std::filesystem::path prefsPath;  // the store the session plays with; saved at the end, as on quitting
    std::uint64_t seed = 0;
    long maxFrames = -1;  // < 0: until the game quits or the window is closed
};

struct RecordHooks {
    // After each frame has run and been recorded, with the number of frames run so far (tests push
    // the window events of the frames to come from here).
    std::function<void(Game&, long framesRun)> afterFrame;
    // The session is over and the script written in full; the game has not been touched since its
    // last frame (tests dump its state here).
    std::function<void(Game&)> sessionEnded;
};

// The frame length of a recorded session.
inline constexpr float kRecordFrameTime = 1.0f / 60.0f;

// Plays one session in `window` and writes its script to `out`. 0 when the session ran (and `out`
// took the script), 1 with a message on stderr when the game could not start in its scene or the
// script could not be written. `framesRun`, when given, is set to the frames the session ran.
int recordSession(GameWindow& window, std::ostream& out, const RecordOptions& options,
                  const RecordHooks& hooks = {}, long* framesRun = nullptr);

// The command: opens the script file (before the window, so that a bad path costs nothing), the
// window, and records. The store is --prefs or the player's own, as when playing.
int runRecordCommand(const CommandLine& cl, const std::string& dataDir);

}  // namespace ts
