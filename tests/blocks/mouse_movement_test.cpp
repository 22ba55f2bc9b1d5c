// A creature that walks away once two thorns have the right sizes: every pair of thorn levels, the
// squeak once per walk, freezing where it is, and the path and pace of the walk itself.
#include <iterator>

#include "blocks/block_helpers.h"
#include "blocks/block_table.h"
#include "blocks/mouse_movement.h"
#include "engine/anim/animator.h"
#include "engine/tween/tween_system.h"

namespace ts::test {

// The walk as a chain of tweens: every step that walks starts a new five-second move from where it
// is to the goal, and the newest move is the one that places it. The creature's own walk must put
// it in the same places, frame for frame.
class TweenChainWalk : public Component {
public:
    Ref<GameObject> goal;
    Ref<ScaleObject> thorn1, thorn2;
    static void describe(TypeBuilder<TweenChainWalk>&) {}
    void FixedUpdate() override {
        const std::optional<int> first = blocks::levelOf(thorn1), second = blocks::levelOf(thorn2);
        if (!first || !second) return;
        if (*first != 0 || *second == 2) tweensOf(game()).kill(transform());
        else if (GameObject* g = goal.get()) tweensOf(game()).move(transform(), g->transform().position(), 5.0f);
    }
};

}  // namespace ts::test

TS_COMPONENT(ts::test::TweenChainWalk)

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
    EXPECT_EQ(m.x(), frozen);  // nothing of the walk goes on after the stop
    EXPECT_FALSE(m.movement->moving);
    EXPECT_FALSE(m.animator->GetBool("Move"));

    const unsigned long since = m.t.mark();
    m.thorn2->DoScaleNormal();
    m.t.frames(60);
    EXPECT_GT(m.x(), frozen);
    EXPECT_EQ(m.t.playsOf(since, m.squeak), 1);
    // Close to the goal in the end; the walk slows down as every step sets off anew from
    // where the creature is.
    m.t.frames(600);
    EXPECT_NEAR(m.x(), kGoal.x, 0.1f);
}

// Under a turned and scaled parent, with frames of zero to five steps, a goal that moves on and a
// stop and a new start in between: the creature is where the chain of tweens puts its twin.
TEST(MouseMovement, WalksWhereAndAsFastAsAChainOfMovesWould) {
    BlockTable t;
    ScaleObject& thorn1 = t.scalable("Thorn1", {-4, 0.5f, 4}, 0);
    ScaleObject& thorn2 = t.scalable("Thorn2", {4, 0.5f, 4}, 1);
    GameObject& island = t.object("Island");
    island.transform().setPosition({0.3f, 0.1f, -0.7f});
    island.transform().setEulerAngles({0, 79, 0});
    island.transform().setLocalScale(glm::vec3(1.15f));
    GameObject& goal = t.object("Home", &island);
    goal.transform().setLocalPosition({5.1f, 0, 4.2f});

    GameObject& mouse = t.object("Mouse", &island, false);
    mouse.transform().setLocalPosition({0.4f, 0, 3.3f});
    auto& own = mouse.addComponent<MouseMovement>();
    own.movePos = goal.ref();
    own.thorn1 = thorn1.refAs<ScaleObject>();
    own.thorn2 = thorn2.refAs<ScaleObject>();
    mouse.setActive(true);
    GameObject& twin = t.object("Twin", &island, false);
    twin.transform().setLocalPosition({0.4f, 0, 3.3f});
    auto& chain = twin.addComponent<TweenChainWalk>();
    chain.goal = goal.ref();
    chain.thorn1 = thorn1.refAs<ScaleObject>();
    chain.thorn2 = thorn2.refAs<ScaleObject>();
    twin.setActive(true);

    const float dts[] = {1.0f / 60.0f, 0.035f, 0.004f, 0.02f, 0.0f, 0.3f, 1.0f / 30.0f, 0.013f};
    const glm::vec3 start = mouse.transform().position();
    auto compare = [&](int frames, const std::string& phase) {
        for (int i = 0; i < frames; ++i) {
            t.game->frame(dts[i % std::size(dts)]);
            const glm::vec3 a = mouse.transform().position(), b = twin.transform().position();
            ASSERT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z)
                << phase << " frame " << i << ": (" << a.x << ", " << a.y << ", " << a.z << ") against ("
                << b.x << ", " << b.y << ", " << b.z << ")";
        }
    };
    compare(200, "walking");
    EXPECT_GT(glm::distance(mouse.transform().position(), start), 1.0f);
    goal.transform().setLocalPosition({-3, 0, 1});  // the goal moves on
    compare(200, "towards the moved goal");
    thorn2.DoScaleBig();
    compare(100, "stopped");
    thorn2.DoScaleNormal();
    compare(400, "walking again");
    EXPECT_LT(glm::distance(mouse.transform().position(), goal.transform().position()), 0.1f);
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
