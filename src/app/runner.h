#pragma once
// Running the game from the command line: headless, in a window, or playing a script.
#include <string>

#include "app/command_line.h"
#include "engine/core/game.h"

namespace ts {

int runGame(const CommandLine& cl, const std::string& dataDir);
// The options of a game as a player starts it: the player's store (or --prefs) with the log file
// beside it, the seed of the command line.
GameOptions playerGameOptions(const CommandLine& cl, const std::string& dataDir, bool headless);

}  // namespace ts
