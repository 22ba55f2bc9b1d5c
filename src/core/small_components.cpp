/*
 * Asks for the "Main Menu" scene from a physics step, and registers that redirect together with a
 * point list and a marker component.
 */
#include "core/small_components.h"

#include "engine/core/game.h"

namespace ts {

void StartUpScript::describe(TypeBuilder<StartUpScript>& t) { t
    .state("manager", &StartUpScript::manager, "the object tagged \"GameManager\", found before the first frame"); }

void StartUpScript::Start() {
    // Without a tagged object manager stays as it was; the redirect does not use it.
    if (GameObject* m = world().findWithTag("GameManager")) manager = m->ref();
}

void StartUpScript::FixedUpdate() { game().loadScene("Main Menu"); }

void PointManager::describe(TypeBuilder<PointManager>& t) { t
    .field("points", &PointManager::points, "the points other components pick from by their names"); }

TS_COMPONENT(StartUpScript)
TS_COMPONENT(PointManager)
TS_COMPONENT(Player)

}  // namespace ts
