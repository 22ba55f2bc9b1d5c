#include "app/driver/screen_point.h"

#include <optional>

#include "app/driver/words.h"
#include "engine/core/camera.h"
#include "engine/core/game.h"
#include "engine/physics/collider.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"

namespace ts::script {

namespace {

// The world box around the colliders the pointer ray can hit: the object's own and its children's,
// enabled and active.
std::optional<Aabb> colliderBounds(const GameObject& object) {
    std::optional<Aabb> box;
    for (const Collider* c : object.getComponentsInChildren<Collider>()) {
        if (!c->isActiveAndEnabled()) continue;
        const Aabb b = c->bounds();
        if (!box) box = b;
        else box = Aabb{glm::min(box->min, b.min), glm::max(box->max, b.max)};
    }
    return box;
}

}  // namespace

glm::vec2 screenPointOf(Game& game, GameObject& object) {
    const glm::vec2 screen = game.input().screenSize();
    // User interface is laid out in screen pixels already.
    if (object.getComponent<UiRect>() || object.getComponentInParent<Canvas>())
        return screenRectOf(object, screen).center();

    const std::optional<Aabb> box = colliderBounds(object);
    const glm::vec3 centre = box ? box->center() : object.transform().position();
    const Camera* camera = Camera::main(game.world());
    if (!camera) throw ScriptError("cannot point at \"" + object.path() + "\": there is no main camera");
    const glm::vec3 p = camera->worldToScreenPoint(centre, screen);
    if (p.z <= 0.0f) throw ScriptError("cannot point at \"" + object.path() + "\": it is behind the main camera");
    return {p.x, p.y};
}

}  // namespace ts::script
