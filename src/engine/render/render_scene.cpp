/*
 * Steps the enabled particle systems, answers how strongly an object is highlighted, and finds the
 * scene that belongs to a game.
 */
#include "engine/render/render_scene.h"

#include <stdexcept>

#include "engine/core/game.h"
#include "engine/core/object.h"
#include "engine/render/particle_system.h"

namespace ts {

void RenderScene::afterUpdate(float dt) {
    // A system may disable another (or itself) through a callback while it runs: walk a copy.
    const std::vector<ParticleSystem*> systems = particles_.items();
    // A system disabled since the copy was taken is skipped; contains compares the address only
    // and does not touch the object.
    for (ParticleSystem* p : systems)
        if (particles_.contains(p)) p->simulate(dt);
}

void RenderScene::setHighlight(GameObject& root, glm::vec3 color, float strength) {
    highlight_.root = root.ref();
    highlight_.color = color;
    highlight_.strength = strength;
}

float RenderScene::highlightOf(const GameObject& object) const {
    if (highlight_.strength <= 0.0f) return 0.0f;
    const GameObject* root = highlight_.root.get();
    if (!root) return 0.0f;
    // Climbs from the object itself to the top of its hierarchy, so the root matches too and the
    // cost grows with depth.
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (t == &root->transform()) return highlight_.strength;
    return 0.0f;
}

RenderScene& RenderScene::of(Game& game) {
    RenderScene* scene = game.system<RenderScene>();
    if (!scene) throw std::logic_error("the render scene system is not registered");
    return *scene;
}

TS_SYSTEM(RenderScene, 60)

}  // namespace ts
