#include "app/driver/screen_point.h"

#include "app/driver/words.h"
#include "engine/core/camera.h"
#include "engine/core/game.h"

namespace ts::script {

glm::vec2 screenPointOf(Game& game, GameObject& object) {
    const glm::vec3 centre = object.transform().position();
    const Camera* camera = Camera::main(game.world());
    if (!camera) throw ScriptError("cannot point at \"" + object.path() + "\": there is no main camera");
    const glm::vec2 screen = game.input().screenSize();
    const glm::vec3 p = camera->worldToScreenPoint(centre, screen);
    if (p.z <= 0.0f) throw ScriptError("cannot point at \"" + object.path() + "\": it is behind the main camera");
    return {p.x, p.y};
}

}  // namespace ts::script
