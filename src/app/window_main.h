#pragma once
// The game in a window: the real-time run, and --screenshot (render N frames, save a PNG, exit).
#include <string>

#include "app/command_line.h"

namespace ts {

class GameWindow;

// What the command line asks of a window before a game runs in it: `--quality`, `--frame-log`. False
// (after saying why) when the frame log cannot be written.
bool setUpWindow(GameWindow& window, const CommandLine& cl);
int runWindowed(const CommandLine& cl, const std::string& dataDir);
// A scenario script played in a window: every frame drawn, screenshots of what is shown. Without a
// display it plays headless (after saying so).
int runScriptInWindow(const CommandLine& cl, const std::string& dataDir);

}  // namespace ts
