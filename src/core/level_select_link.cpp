/*
 * Leads a button to its scene by giving the scene's name to the SaveGame and starting the
 * next-level transition.
 */
#include "core/level_select_link.h"

#include "core/save_game.h"
#include "engine/core/game.h"

namespace ts {

void LevelSelectLink::describe(TypeBuilder<LevelSelectLink>& t) {
    t.field("levelName", &LevelSelectLink::levelName,
            "the scene the button leads to").op("Choose", &LevelSelectLink::Choose);
}
TS_COMPONENT(LevelSelectLink)

void LevelSelectLink::Choose() {
    SaveGame* controller = SaveGame::Instance(game());
    // Presses during a launch, or for scenes the project lacks, are ignored.
    if (!controller || controller->LaunchingLevel || !game().project().hasScene(levelName)) return;
    controller->levelThatIsSelected = levelName;
    controller->ButtonNextLevel();
}

}  // namespace ts
