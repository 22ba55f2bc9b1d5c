// Bodies leave the physics world by their place in it: whichever bodies go, in whatever order, those
// that stay keep moving and those that went do not, and a body that comes back moves again.
#include "physics_test_support.h"

namespace ts::test {
namespace {

class BodyRemoval : public PhysicsScene {
public:
    std::vector<Rigidbody*> bodies;
    void SetUp() override {
        for (int i = 0; i < 8; ++i) {
            GameObject& o = object("B" + std::to_string(i), {static_cast<float>(i) * 3.0f, 0, 0});
            box(o);
            bodies.push_back(&body(o, false, true));  // falling, far enough apart never to touch
        }
        step();
    }
    // Which of the bodies moved down in the last few steps.
    std::string falling() {
        std::vector<float> before;
        for (Rigidbody* rb : bodies) before.push_back(rb ? rb->transform().position().y : 0.0f);
        step(3);
        std::string out;
        for (std::size_t i = 0; i < bodies.size(); ++i)
            out += bodies[i] && bodies[i]->transform().position().y < before[i] - 1e-4f ? '1' : '0';
        return out;
    }
};

TEST_F(BodyRemoval, TheBodiesThatStayKeepMovingWhicheverGo) {
    EXPECT_EQ(falling(), "11111111");
    // From the middle, the last and the first, then one more from the middle.
    for (int i : {3, 7, 0, 5}) {
        world().destroy(bodies[static_cast<std::size_t>(i)]->gameObject());
        bodies[static_cast<std::size_t>(i)] = nullptr;
        step();
    }
    EXPECT_EQ(falling(), "01101010");
    // A body switched off stops; switched on again it falls again, as do the others.
    bodies[2]->setEnabled(false);
    EXPECT_EQ(falling(), "01001010");
    bodies[2]->setEnabled(true);
    EXPECT_EQ(falling(), "01101010");
    world().unloadScene();
    step();
    EXPECT_EQ(physics().bodyCount(), 0u);
}

}  // namespace
}  // namespace ts::test
