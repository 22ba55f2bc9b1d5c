#pragma once
// What a click on an object does: the click mode of the scene's canvas controller.
#include "engine/core/codecs.h"

namespace ts {

enum class Click { Object = 0, Move = 1, Large = 2, Small = 3, Not = 4 };
TS_ENUM_NAMES(Click, "Object", "Move", "Large", "Small", "Not")

}  // namespace ts
