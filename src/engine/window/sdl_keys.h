#pragma once
// The game's key for an SDL scancode (the key's place on the keyboard, whatever its layout prints).
#include <SDL2/SDL_scancode.h>

#include "engine/core/input.h"

namespace ts {

Key keyFromScancode(SDL_Scancode code);

}  // namespace ts
