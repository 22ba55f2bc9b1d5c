#pragma once
// Small components of the scene flow: the start-up redirect, a list of points, the player marker.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace ts {

// Sends its scene straight to the main menu, at every physics step.
class StartUpScript : public Component {
public:
    Ref<GameObject> manager;  // the object tagged "GameManager", found before the first frame

    static void describe(TypeBuilder<StartUpScript>& t);
    void Start() override;
    void FixedUpdate() override;
};

// A list of points that other components pick from by their names.
class PointManager : public Component {
public:
    std::vector<Ref<GameObject>> points;

    static void describe(TypeBuilder<PointManager>& t);
    const std::vector<Ref<GameObject>>& GetPoints() const { return points; }
};

// Marks the object tagged "Player"; it has no behaviour of its own.
class Player : public Component {
public:
    static void describe(TypeBuilder<Player>&) {}
};

}  // namespace ts
