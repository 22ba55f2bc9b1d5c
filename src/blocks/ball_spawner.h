#pragma once
// A spawn point that keeps one object in play: it copies its template where it stands, and makes
// the next copy only once the current one says it is done (a coaster cart that was given back, a
// golf ball that went out), at once or after a wait.
#include "engine/core/codecs.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace ts {

class BallSpawner : public Component {
public:
    Ref<GameObject> golfball;  // the template copied: a golf ball, a coaster cart
    bool spawned = false;      // the current copy exists and has not asked for a successor
    bool spawnLate = false;    // wait spawnTime before each new copy
    float spawnTime = 0.0f;    // the wait, seconds
    float spawnTimer = 0.0f;   // the wait's countdown

    static void describe(TypeBuilder<BallSpawner>& t);
    void Update() override;

    // The current copy is done: the next one comes in the next frame, or after spawnTime.
    void SetSpawned();
};

}  // namespace ts
