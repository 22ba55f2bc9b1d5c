/*
 * Reads the stored settings anew on every call and keeps no copy; any value other than 0 means
 * yes.
 */
#include "core/accessibility.h"

#include "engine/core/game.h"
#include "engine/prefs/player_settings.h"
#include "engine/prefs/prefs_store.h"

namespace ts {

bool reducedMotion(Game& game) { return game.prefs().getInt(settings_keys::kReducedMotion) != 0; }

bool captionsOn(Game& game) { return game.prefs().getInt(settings_keys::kCaptions) != 0; }

}  // namespace ts
