#include "engine/render/render_scene.h"

#include <stdexcept>

#include "engine/core/game.h"
#include "engine/render/particle_system.h"

namespace ts {

void RenderScene::afterUpdate(float dt) {
    // A system may disable another (or itself) through a callback while it runs: walk a copy.
    const std::vector<ParticleSystem*> systems = particles_;
    for (ParticleSystem* p : systems)
        if (std::find(particles_.begin(), particles_.end(), p) != particles_.end()) p->simulate(dt);
}

RenderScene& RenderScene::of(Game& game) {
    RenderScene* scene = game.system<RenderScene>();
    if (!scene) throw std::logic_error("the render scene system is not registered");
    return *scene;
}

TS_SYSTEM(RenderScene, 60)

}  // namespace ts
