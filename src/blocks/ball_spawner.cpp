#include "blocks/ball_spawner.h"

#include "engine/core/game.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace ts {

void BallSpawner::describe(TypeBuilder<BallSpawner>& t) {
    t.field("golfball", &BallSpawner::golfball, "what is copied at the spawn point: a template (\"template:Name\") or a switched-off object of the scene, whose copies keep their references to the scene; the copy comes switched on")
        .state("spawned", &BallSpawner::spawned, "the current copy exists and has not asked for the next one")
        .field("spawnLate", &BallSpawner::spawnLate, "wait spawnTime before each new copy")
        .field("spawnTime", &BallSpawner::spawnTime, "the wait before a new copy, seconds")
        .state("spawnTimer", &BallSpawner::spawnTimer, "the wait's countdown, lowered by the frame time")
        .op("SetSpawned", &BallSpawner::SetSpawned);
}
TS_COMPONENT(BallSpawner)

void BallSpawner::Update() {
    if (spawned) return;
    if (spawnLate && spawnTimer >= 0.0f) {
        spawnTimer -= game().time().deltaTime();
        return;
    }
    const GameObject* original = golfball.get();
    if (!original) return;  // nothing to copy: the level data names no template
    // At the spawn point, turned as the template itself is turned. The original may be a switched-off
    // object of the scene instead of a template (its copies then keep their references to the
    // scene's objects); the copy always comes switched on.
    GameObject& copy = world().instantiate(*original, transform().position(), original->transform().rotation());
    copy.setActive(true);
    spawned = true;
}

void BallSpawner::SetSpawned() {
    if (spawnLate) spawnTimer = spawnTime;
    spawned = false;
}

}  // namespace ts
