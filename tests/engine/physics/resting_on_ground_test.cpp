// A cube on the island's grass (a wide, thin convex hull): where it rests, and that it stays on the
// ground when the player carries it and lets it go, or when the hover wiggle turns it by its transform
// while it lands or rests. The sequence is the one a scalable object plays: kinematic and on the "Held"
// layer while carried, moved by zero-length move tweens, then dynamic and "Placed" again, its tweens
// killed, and a punch of its rotation when it comes under the pointer.
#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/tween/tween_system.h"
#include "physics_test_support.h"

namespace ts::test {
namespace {

constexpr int kHeld = 11;
constexpr int kPlaced = 12;
constexpr float kFrame = 1.0f / 60.0f;  // frames as the game runs them: uneven against the 0.02 s step

class RestingOnGround : public PhysicsScene, public ::testing::WithParamInterface<float> {
public:
    GameObject* cube = nullptr;
    GameObject* part = nullptr;
    Rigidbody* rb = nullptr;

    void SetUp() override {
        game.project().gravity = {0, -9.81f, 0};
        // The island's grass: a cylinder hull 16 wide and 0.3 thick whose top is at y = 0.
        GameObject& grass = object("Grass", {0, -0.15f, 0});
        grass.transform().setLocalScale({16, 0.15f, 16});
        auto& hull = grass.addComponent<MeshCollider>();
        hull.mesh = ColliderMesh::Cylinder;
        hull.convex = true;

        // A practice cube: the body on the root, the box on a child, scaled as the player left it.
        cube = &object("Cube", {-3, half(), 0});
        cube->transform().setLocalScale(glm::vec3(scale()));
        part = &object("Body", glm::vec3(0.0f), cube);
        box(*part);
        cube->setLayerRecursively(kPlaced);
        rb = &body(*cube, false, true);
    }

    float scale() const { return GetParam(); }
    float half() const { return 0.5f * scale(); }
    float height() const { return cube->transform().position().y; }
    TweenSystem& tweens() { return tweensOf(game); }
    void wiggle() { tweens().punchRotation(cube->transform(), glm::vec3(0, 10, 0), 0.3f, 10.0f, 1.0f); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) game.frame(kFrame);
    }
};

TEST_P(RestingOnGround, ACarriedCubeLetGoLandsAndRestsOnTheGround) {
    frames(120);
    EXPECT_NEAR(height(), half(), 0.002f) << "at rest before it is picked up";

    // Picked up: kinematic, on the held layer, a little askew, carried up and across in 20 frames.
    rb->isKinematic = true;
    cube->setLayerRecursively(kHeld);
    cube->transform().setRotation(glm::quat(glm::radians(glm::vec3(0.3f, 0.0f, 0.2f))));
    const glm::vec3 from{-3, half() + 2.0f, 0}, to{0, half() + 1.55f, -2.7f};
    for (int i = 1; i <= 20; ++i) {
        cube->setLayerRecursively(kHeld);
        tweens().move(cube->transform(), glm::mix(from, to, static_cast<float>(i) / 20.0f), 0.0f);
        frames(1);
    }
    EXPECT_NEAR(height(), to.y, 1e-4f);

    // Let go: placed again, dynamic, its tweens killed. It wiggles as it falls under the pointer.
    cube->setLayerRecursively(kPlaced);
    rb->isKinematic = false;
    tweens().kill(cube->transform());
    bool wiggled = false;
    float lowest = height();
    for (int i = 0; i < 240; ++i) {
        if (!wiggled && height() - half() < 0.4f) {
            wiggle();
            wiggled = true;
        }
        frames(1);
        lowest = std::min(lowest, height());
    }
    ASSERT_TRUE(wiggled);
    EXPECT_GT(lowest - half(), -0.15f) << "its bottom went half-way through the grass";
    EXPECT_NEAR(height(), half(), 0.002f) << "rests on the grass, not in it";
    EXPECT_LT(glm::length(rb->velocity()), 0.01f);
    EXPECT_EQ(part->layer(), kPlaced);
}

TEST_P(RestingOnGround, TheHoverWiggleOfARestingCubeKeepsItOnTheGround) {
    frames(120);
    const float rest = height();
    EXPECT_NEAR(rest, half(), 0.002f);
    float lowest = rest;
    for (int wiggles = 0; wiggles < 3; ++wiggles) {
        wiggle();
        for (int i = 0; i < 24; ++i) {
            frames(1);
            lowest = std::min(lowest, height());
        }
    }
    EXPECT_GT(lowest, rest - 0.005f) << "sank while it was turned";
    frames(120);
    EXPECT_NEAR(height(), half(), 0.002f);
}

INSTANTIATE_TEST_SUITE_P(Physics, RestingOnGround, ::testing::Values(0.5f, 0.9f, 1.0f, 2.0f),
                         [](const ::testing::TestParamInfo<float>& param) {
                             return "Scale" + std::to_string(static_cast<int>(param.param * 10.0f + 0.5f));
                         });

}  // namespace
}  // namespace ts::test
