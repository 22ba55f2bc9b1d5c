#include "blocks/ball_spawner.h"

#include "engine/core/game.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace ts {

void BallSpawner::describe(TypeBuilder<BallSpawner>& t) {
    t.field("golfball", &BallSpawner::golfball, "the template copied at the spawn point (\"template:Name\"): a golf ball, a coaster cart")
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
    // At the spawn point, turned as the template itself is turned.
    world().instantiate(*original, transform().position(), original->transform().rotation());
    spawned = true;
}

void BallSpawner::SetSpawned() {
    if (spawnLate) spawnTimer = spawnTime;
    spawned = false;
}

}  // namespace ts
