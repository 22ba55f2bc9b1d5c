#pragma once
// `trisize [--headless] --script FILE [--data DIR] [--prefs PATH] [--seed N]`.
#include <cstddef>
#include <string>

#include "app/command_line.h"
#include "app/driver/driver.h"

namespace ts {

// The largest script file played: an hour's recording is a few MiB.
inline constexpr std::size_t kMaxScriptBytes = 64u << 20;

// Plays the script named on the command line and returns the exit code: 0 when every check held, 1
// when one failed, 2 on a script error. Without --prefs the games use a fresh store in a temporary
// folder that is removed at the end, never the player's save. A window passes its host; headless
// runs pass none.
int runScriptCommand(const CommandLine& cl, const std::string& dataDir, const script::ScriptHost& host = {});

}  // namespace ts
