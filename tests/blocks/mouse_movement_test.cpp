// A creature that walks away once two thorns have the right sizes: every pair of thorn levels, the
// squeak once per walk, and freezing where it is.
#include "blocks/block_table.h"
#include "blocks/mouse_movement.h"
#include "engine/anim/animator.h"

namespace ts::test {
namespace {

constexpr glm::vec3 kStart{0, 0, 0};
constexpr glm::vec3 kGoal{10, 0, 0};

struct Mouse {
    BlockTable t;
    ScaleObject* thorn1 = nullptr;
    ScaleObject* thorn2 = nullptr;
    GameObject* mouse = nullptr;
    MouseMovement* movement = nullptr;
    Animator* animator = nullptr;
    const AudioClip* squeak = t.clip("squeak");

    Mouse(int level1, int level2) {
        thorn1 = &t.scalable("Thorn1", {-4, 0.5f, 4}, level1);
        thorn2 = &t.scalable("Thorn2", {4, 0.5f, 4}, level2);
        GameObject& goal = t.object("MouseGoal");
        goal.transform().setPosition(kGoal);
        mouse = &t.object("Mouse", nullptr, false);
        mouse->transform().setPosition(kStart);
        animator = &mouse->addComponent<Animator>();
        animator->controller.parameters = {{"Move", false}};
        animator->controller.states.push_back(AnimatorState{"Idle", {}, 1.0f, std::nullopt});
        mouse->addComponent<AudioSource>();
        movement = &mouse->addComponent<MouseMovement>();
        movement->movePos = goal.ref();
        movement->thorn1 = thorn1->refAs<ScaleObject>();
        movement->thorn2 = thorn2->refAs<ScaleObject>();
        movement->squeek = squeak;
        mouse->setActive(true);
    }
    float x() const { return mouse->transform().position().x; }
};

TEST(MouseMovement, WalksOnlyWhileTheFirstThornIsSmallAndTheSecondNotBig) {
    for (int level1 = 0; level1 < 3; ++level1) {
        for (int level2 = 0; level2 < 3; ++level2) {
            const std::string what = "thorns " + std::to_string(level1) + ", " + std::to_string(level2);
            const bool walks = level1 == 0 && level2 != 2;
            Mouse m(level1, level2);
            const unsigned long since = m.t.mark();
            m.t.frames(30);
            EXPECT_EQ(m.movement->moving, walks) << what;
            EXPECT_EQ(m.movement->activated, walks) << what;
            EXPECT_EQ(m.animator->GetBool("Move"), walks) << what;
            EXPECT_EQ(m.t.playsOf(since, m.squeak), walks ? 1 : 0) << what;
            if (walks) {
                EXPECT_GT(m.x(), 0.5f) << what;
                EXPECT_LT(m.x(), kGoal.x) << what;
            } else {
                EXPECT_EQ(m.x(), kStart.x) << what;
            }
        }
    }
}

TEST(MouseMovement, FreezesWhereItIsAndSqueaksAgainOnTheNextWalk) {
    Mouse m(0, 1);
    m.t.frames(30);
    const float stoppedAt = m.x();
    m.thorn2->DoScaleBig();
    m.t.frames(2);
    const float frozen = m.x();
    EXPECT_NEAR(frozen, stoppedAt, 0.2f);
    m.t.frames(60);
    EXPECT_EQ(m.x(), frozen);  // no walk tween survives the stop
    EXPECT_FALSE(m.movement->moving);
    EXPECT_FALSE(m.animator->GetBool("Move"));

    const unsigned long since = m.t.mark();
    m.thorn2->DoScaleNormal();
    m.t.frames(60);
    EXPECT_GT(m.x(), frozen);
    EXPECT_EQ(m.t.playsOf(since, m.squeak), 1);
    // Close to the goal in the end; the walk slows down as every step starts a new tween from
    // where the creature is.
    m.t.frames(600);
    EXPECT_NEAR(m.x(), kGoal.x, 0.1f);
}

TEST(MouseMovement, AMissingThornStopsNothingAndStartsNothing) {
    Mouse m(0, 0);
    m.movement->thorn2 = nullptr;
    m.t.frames(30);
    EXPECT_FALSE(m.movement->moving);
    EXPECT_EQ(m.x(), kStart.x);
}

}  // namespace
}  // namespace ts::test
