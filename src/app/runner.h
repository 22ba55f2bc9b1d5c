#pragma once
// Running the game from the command line: headless, in a window, or playing a script.
#include <string>

#include "app/command_line.h"

namespace ts {

// The data folder next to the executable (build/<preset>/trisize -> data/), else ./data.
std::string defaultDataDir(const char* argv0);
int runGame(const CommandLine& cl, const std::string& dataDir);

}  // namespace ts
