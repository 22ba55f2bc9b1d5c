#pragma once
// The accessibility choices of the options screen, as the game's components ask them.
namespace ts {

class Game;

// True when the player asked for reduced motion: no camera or object shake, no wobble. Every
// shake and wobble asks this before it starts (a wobble that is skipped changes nothing else:
// the timers, sounds and latches around it run as before).
bool reducedMotion(Game& game);

// True when the player asked for captions of the sound cues.
bool captionsOn(Game& game);

}  // namespace ts
