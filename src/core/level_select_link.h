#pragma once
// A level button of the level-selection screen until that screen has its own level buttons: it makes
// its level the one that follows and starts the next-level transition of the screen's canvas.
#include <string>

#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace ts {

class LevelSelectLink : public Component {
public:
    std::string levelName;  // the scene the button leads to

    static void describe(TypeBuilder<LevelSelectLink>& t);
    void Choose();
};

}  // namespace ts
