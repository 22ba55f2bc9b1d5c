// The golf course: the ball a spawn point sends (its pop, its name, the bottom that sends the next
// ball once, the course walls that swallow it with destroyOnHit), the hole that takes only a ball
// named "GolfBall" (a pillar on an ordinary hole, the golf progress on the last one) and the goal
// that swallows its one object.
#include <vector>

#include "blocks/ball_spawner.h"
#include "blocks/block_table.h"
#include "core/golf.h"
#include "engine/anim/animator.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/tween_system.h"

namespace ts::test {
namespace {

// The layer of the course's own walls. A ball with destroyOnHit vanishes on this layer; the tests
// set it against layer 12, where it only knocks, and layer 0, where it does neither.
constexpr int kCourseLayer = 9;

// A table with one spawn point and the ball template it sends from. The template is never in play
// itself, and original points to its GolfBall, not to that of a ball that is falling.
struct Course : BlockTable {
    BallSpawner* spawner = nullptr;
    GolfBall* original = nullptr;
    const AudioClip* knock = clip("knock");
    const AudioClip* pop = clip("pop");

    // A spawn point at `from`; the ball template falls from there.
    explicit Course(glm::vec3 from, bool destroyOnHit = false, std::string ballName = "GolfBall") {
        // The ball is built staged, and all its fields are set before makeTemplate, so that the
        // balls sent from it start with these values.
        GameObject& ball = world().createStaged("Ball");
        auto& body = ball.addComponent<Rigidbody>();
        body.mass = 1.0f;
        ball.addComponent<SphereCollider>().radius = 0.25f;
        ball.addComponent<AudioSource>();
        original = &ball.addComponent<GolfBall>();
        // The name a ball in play carries. The template is called "Ball", so a search for this
        // name also shows that the ball was renamed when it was sent.
        original->objectName = std::move(ballName);
        original->normalSize = 0.8f;
        original->destroyOnHit = destroyOnHit;
        original->golfBallSound = knock;
        original->spawnSound = pop;
        world().makeTemplate(ball);
        GameObject& point = object("SpawnLocation");
        point.transform().setPosition(from);
        spawner = &point.addComponent<BallSpawner>();
        spawner->golfball = ball.ref();
    }

    // A fixed box for the ball to meet. It is set up while inactive, so physics first sees it with
    // its final layer, size and trigger setting.
    GameObject& slab(const std::string& name, glm::vec3 at, glm::vec3 size, int layer = 0, bool trigger = false) {
        GameObject& o = object(name);
        o.setActive(false);
        o.transform().setPosition(at);
        o.setLayer(layer);
        auto& box = o.addComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        o.setActive(true);
        return o;
    }

    // The balls in play under a name. Templates and balls already waiting to be destroyed are left
    // out, so a shrunk ball and its successor do not count as two.
    std::vector<GameObject*> balls(const std::string& name = "GolfBall") {
        std::vector<GameObject*> out;
        for (GameObject* o : world().objects())
            if (o->name() == name && !o->isTemplate() && !o->isDestroyPending()) out.push_back(o);
        return out;
    }
};

TEST(GolfBall, PopsUpNamedAndAsksForOneSuccessorAtTheBottom) {
    // The bottom is a plain named slab; the ball lands on it, bounces and lies on it.
    Course c({0, 3, 0});
    c.slab("BottomLayer", {0, 0, 0}, {6, 0.2f, 6});
    const unsigned long since = c.mark();
    c.frames(1);
    std::vector<GameObject*> first = c.balls();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(c.playsOf(since, c.pop), 1) << "the spawn sound, with sound on";
    // Held as Ref and not as pointers, because this ball is destroyed later in the test and a Ref
    // then gives null.
    const Ref<GolfBall> ball = first[0]->getComponent<GolfBall>()->refAs<GolfBall>();
    const Ref<GameObject> firstBall = first[0]->ref();
    EXPECT_EQ(ball->spawner.get(), c.spawner);
    EXPECT_LT(first[0]->transform().localScale().x, 0.5f) << "it is still popping up";
    // The pop runs while the ball is already falling, and 20 frames are enough for it to reach
    // normalSize.
    c.frames(20);
    expectScale(*first[0], glm::vec3(0.8f), "popped to normalSize");

    // It falls 3 units to the bottom: marked, shrinking, and one successor only.
    bool marked = false;
    // One frame at a time, because the marked ball is shrinking and soon gone; a longer step could
    // jump over that moment. The loop gives up after 120 frames, and ball.get() guards against a
    // ball that no longer exists.
    for (int i = 0; i < 120 && !marked; ++i) {
        c.frames(1);
        marked = ball.get() && ball->marked;
    }
    EXPECT_TRUE(marked);
    c.frames(60);
    EXPECT_EQ(firstBall.get(), nullptr) << "the first ball is destroyed after shrinking away";
    std::vector<GameObject*> now = c.balls();
    ASSERT_EQ(now.size(), 1u) << "one successor is in play";
    // Time for any extra successor to appear. The successor may itself have been replaced by now,
    // so only the number of balls is checked.
    c.frames(120);
    EXPECT_EQ(c.balls().size(), 1u) << "a ball that bounced on the bottom asked once";
}

TEST(GolfBall, CourseWallsSwallowItOnlyWithDestroyOnHitAndKnockEitherWay) {
    // Vanishing and knocking are separate: layer 12 knocks but keeps the ball even with
    // destroyOnHit, and layer 0 does nothing. Only the course layer together with destroyOnHit
    // swallows it.
    struct Case {
        const char* name;
        bool destroyOnHit;
        int wallLayer;
        bool vanishes;
        bool knocks;
    } cases[] = {
        {"course wall, destroyOnHit", true, kCourseLayer, true, true},
        {"course wall, kept", false, kCourseLayer, false, true},
        {"placed obstacle", true, 12, false, true},
        {"other layer", true, 0, false, false},
    };
    for (const Case& k : cases) {
        Course c({0, 2, 0}, k.destroyOnHit);
        c.slab("Wall", {0, 0, 0}, {6, 0.2f, 6}, k.wallLayer);
        c.frames(1);
        // This ball is remembered by Ref, because after it vanishes the list holds its successor.
        // In the first row the one ball left is that successor, in the others it is still this
        // one.
        const Ref<GameObject> first = c.balls().at(0)->ref();
        const unsigned long since = c.mark();
        c.frames(90);
        // A ball waiting to be destroyed counts as gone, so the result does not depend on the
        // frame in which it is removed.
        const bool gone = !first.get() || first->isDestroyPending();
        EXPECT_EQ(gone, k.vanishes) << k.name;
        EXPECT_EQ(c.playsOf(since, c.knock) > 0, k.knocks) << k.name;
        EXPECT_EQ(c.balls().size(), 1u) << k.name << ": always exactly one ball in play";
    }
}

// A course with a hole straight under the spawn point, and with the flag, pole, pillar and canvas
// animator that the hole works on. The constructor argument decides whether it is an ordinary hole
// or the last one.
struct Green : Course {
    GolfHole* hole = nullptr;
    GameObject* flag = nullptr;
    GameObject* pole = nullptr;
    GameObject* pillar = nullptr;
    Animator* canvasAnimator = nullptr;
    const AudioClip* complete = clip("complete");
    const AudioClip* correct = clip("correct");

    // A hole under the spawn point: the ball drops straight into its trigger and rests on the cup.
    explicit Green(bool secretStarter, std::string ballName = "GolfBall") : Course({0, 2, 0}, false, std::move(ballName)) {
        // The cup's top lies at -0.6 + 0.1 = -0.5, exactly the lower face of the hole's trigger,
        // so a ball resting on the cup stays inside the trigger.
        slab("Cup", {0, -0.6f, 0}, {2, 0.2f, 2});
        GameObject& h = slab("Hole", {0, 0, 0}, {1, 1, 1}, 0, true);
        // slab() returns an active object. It is switched off again until the hole has all its
        // references, so that no ball can meet a half-built hole.
        h.setActive(false);
        h.addComponent<AudioSource>();
        hole = &h.addComponent<GolfHole>();
        flag = &object("Flag");
        pole = &object("FlagPole");
        pillar = &object("Pillar", nullptr, false);
        // Three units aside and so beyond the cup, which reaches only to 1. The revealed pillar
        // grows without touching a ball.
        pillar->transform().setPosition({3, 0, 0});
        pillar->addComponent<Rigidbody>().isKinematic = true;
        pillar->addComponent<BoxCollider>();
        hole->flag = flag->ref();
        hole->flagPole = pole->ref();
        hole->pillar = pillar->ref();
        hole->canvas = controller->gameObject().ref();
        hole->tweenValue = 1.5f;
        hole->tweenSpeed = 0.5f;
        hole->completeSound = complete;
        hole->correctSound = correct;
        hole->secretStarter = secretStarter;
        canvasAnimator = &controller->gameObject().addComponent<Animator>();
        canvasAnimator->controller.parameters.emplace_back("LevelSelect", false);
        // The animator is added to a canvas whose controller already exists, so the controller is
        // given it by hand.
        controller->anim = canvasAnimator->refAs<Animator>();
        h.setActive(true);
    }
};

TEST(GolfHole, ABallDroppingInIsSwallowedWithoutASuccessorAndRevealsThePillar) {
    Green g(false);
    const unsigned long since = g.mark();
    g.frames(90);
    EXPECT_TRUE(g.hole->activated);
    EXPECT_TRUE(g.balls().empty()) << "the scored ball is gone";
    // spawned stays true, which means the spawn point owes no ball: a scored ball must not call
    // for the next one as a ball at the bottom does.
    EXPECT_TRUE(g.spawner->spawned) << "and it asked for no successor";
    // Another half minute of patience is not needed, but these frames would show a successor that
    // comes late.
    g.frames(30);
    EXPECT_TRUE(g.balls().empty());
    EXPECT_EQ(g.playsOf(since, g.complete), 1);
    EXPECT_EQ(g.playsOf(since, g.correct), 1);
    EXPECT_NEAR(g.flag->transform().localPosition().z, 1.5f, 1e-3f) << "the flag is up";
    EXPECT_TRUE(g.pillar->activeSelf());
    expectScale(*g.pillar, glm::vec3(0.4f), "the pillar grown");
    EXPECT_FALSE(g.canvasAnimator->GetBool("LevelSelect")) << "an ordinary hole stays in the course";

    // A second ball in the scored hole does nothing.
    g.spawner->SetSpawned();
    const unsigned long again = g.mark();
    g.frames(90);
    EXPECT_EQ(g.balls().size(), 1u) << "the second ball lies in the cup";
    EXPECT_EQ(g.playsOf(again, g.complete), 0);
}

TEST(GolfHole, TakesOnlyABallNamedGolfBall) {
    Green g(false, "Marble");
    // Nothing but the ball's name differs from the test above. The Marble drops through the same
    // trigger and is still in play at the end.
    g.frames(120);
    EXPECT_FALSE(g.hole->activated);
    EXPECT_EQ(g.balls("Marble").size(), 1u);
    EXPECT_FALSE(g.pillar->activeSelf());
}

TEST(GolfHole, TheLastHoleRecordsTheFirstGolfProgressAndLeavesForTheLevelSelection) {
    // The last hole raises the golf counter to at least 1 and never lowers it: 0 becomes 1, while
    // 1 and 3 stay.
    struct Case {
        int counterBefore;
        int counterAfter;
    } cases[] = {{0, 1}, {1, 1}, {3, 3}};
    for (const Case& k : cases) {
        Green g(true);
        g.manager->completedGolfCounter = k.counterBefore;
        g.frames(90);
        ASSERT_TRUE(g.hole->activated) << k.counterBefore;
        EXPECT_EQ(g.manager->completedGolfCounter, k.counterAfter) << k.counterBefore;
        EXPECT_TRUE(g.manager->GetGolfLevels()) << k.counterBefore;
        EXPECT_TRUE(g.canvasAnimator->GetBool("LevelSelect")) << k.counterBefore;
        EXPECT_FALSE(g.pillar->activeSelf()) << "the last hole reveals no pillar";
    }
}

TEST(GoalCollide, SwallowsItsOneObjectAndIgnoresEveryOther) {
    BlockTable t;
    GameObject& goal = t.object("Goal");
    // Inactive until both references are set, so the goal never runs with only half of them.
    goal.setActive(false);
    auto& box = goal.addComponent<BoxCollider>();
    box.size = {2, 2, 2};
    box.isTrigger = true;
    // All three objects start about four units away, outside the goal's box, which reaches one
    // unit to each side.
    ScaleObject& basket = t.scalable("Basket", {4, 0.5f, 0});
    basket.gameObject().addComponent<Animator>().controller.parameters.emplace_back("collided", false);
    ScaleObject& awaited = t.scalable("Apple", {-4, 0.5f, 0});
    ScaleObject& stranger = t.scalable("Pear", {-4, 0.5f, 3});
    auto& g = goal.addComponent<GoalCollide>();
    g.goalObject = awaited.gameObject().ref();
    g.scaleObject = basket.gameObject().ref();
    goal.setActive(true);
    t.frames(2);

    stranger.gameObject().transform().setPosition({0, 0.5f, 0});
    t.frames(3);
    EXPECT_FALSE(g.collided) << "another object is ignored";
    EXPECT_TRUE(stranger.gameObject().activeSelf());
    EXPECT_TRUE(basket.enabled());
    // The stranger is taken out again, so that the goal is empty when the awaited object comes and
    // the result can only be due to that one.
    stranger.gameObject().transform().setPosition({-4, 0.5f, 3});
    t.frames(3);

    awaited.gameObject().transform().setPosition({0, 0.5f, 0});
    t.frames(3);
    EXPECT_TRUE(g.collided);
    EXPECT_FALSE(awaited.enabled()) << "it no longer answers the player";
    EXPECT_FALSE(awaited.gameObject().activeSelf()) << "and is swallowed";
    // The basket stops answering as well, and its animator is told through the "collided" flag,
    // which was still false before.
    EXPECT_FALSE(basket.enabled());
    EXPECT_TRUE(basket.gameObject().getComponent<Animator>()->GetBool("collided"));
}

}  // namespace
}  // namespace ts::test
