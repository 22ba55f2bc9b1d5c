/*
 * Polls the progress counter every frame and switches the mark on a level button when the answer
 * changes. Start brings the picture and the remembered answer into step, and Update relies on
 * that.
 */
#include "core/completed_mark.h"

#include "core/component_phrases.h"
#include "core/game_manager_world.h"
#include "core/level_buttons.h"
#include "engine/core/game.h"

namespace ts {

using namespace phrases;

void CompletedMark::describe(TypeBuilder<CompletedMark>& t) {
    t.field("mark", &CompletedMark::mark, "the picture shown once this button's level has been completed")
        .field("levelNumber", &CompletedMark::levelNumber,
               "the number the level records when it is completed; 0: UnlockedNumber of its UnlockLevel plus 1")
        .state("completed", &CompletedMark::completed, "the level has been completed and the mark shows");
}
TS_COMPONENT(CompletedMark)

bool CompletedMark::levelCompleted() const {
    const UnlockLevel* unlock = getComponent<UnlockLevel>();
    const GameManagerWorld* m = GameManagerWorld::Instance(game());
    if (!unlock || !m || unlock->isSecret || unlock->isGolfLevel) return false;
    // A level records the odd number after the even one its button unlocks with.
    const int records = levelNumber > 0 ? levelNumber : unlock->UnlockedNumber + 1;
    // With levelNumber 0 and UnlockedNumber 4 the level records 5, so the mark shows from a
    // counter of 5 upwards.
    return m->GetCompletedLevelCounter() >= records;
}

void CompletedMark::Start() {
    completed = levelCompleted();
    // Set even when the answer is false, because Update would not correct a mark that the scene
    // left visible.
    setActive(mark, completed);
}

void CompletedMark::Update() {
    const bool now = levelCompleted();
    if (now == completed) return;
    completed = now;
    setActive(mark, completed);
}

}  // namespace ts
