// Bodies: forces in each mode, gravity, drag, constraints, kinematic and dynamic motion, sleep, and
// settings read from level data.
#include <cmath>

#include "engine/core/scene_loader.h"
#include "physics_test_support.h"

namespace ts::test {
namespace {

// Checks how bodies turn forces, settings and transform edits into motion, with many of the
// expected numbers worked out from a step of 0.02 s. The usual path is to build objects, step so
// that the simulation takes them in, change something, step again, and read back the velocity or
// the transform. Other tests cover sleep, registration, loading from level data and unsound
// values. The determinism and ball tests at the end make a fresh game or scene for each run, so
// that runs can be compared without shared state.
class Bodies : public PhysicsScene {
public:
    // The body gets no gravity, so in an empty scene its velocity comes only from what the test
    // applies.
    Rigidbody& floating(const std::string& name, float mass, glm::vec3 at = glm::vec3(0.0f)) {
        GameObject& o = object(name, at);
        box(o);
        Rigidbody& rb = body(o);
        rb.mass = mass;
        return rb;
    }
};

struct ForceCase {
    ForceMode mode;
    float expectedVelocityX;  // after one step of 0.02 s, for (4, 0, 0) on 2 kg
};

class ForceModes : public Bodies, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, ChangeTheVelocityByTheirRuleInTheNextStepOnly) {
    Rigidbody& rb = floating("Puck", 2.0f);
    step();  // the body is built
    rb.addForce({4, 0, 0}, GetParam().mode);
    EXPECT_EQ(rb.velocity(), glm::vec3(0.0f)) << "forces wait for the step";
    step();
    EXPECT_NEAR(rb.velocity().x, GetParam().expectedVelocityX, 1e-5f);
    EXPECT_NEAR(rb.velocity().y, 0.0f, 1e-6f);
    step();
    EXPECT_NEAR(rb.velocity().x, GetParam().expectedVelocityX, 1e-5f) << "a force lasts one step";
    const float x = rb.transform().position().x;
    step();
    // The velocity must also be what moves the body: at 2 m/s, the Impulse case, one step covers
    // 0.04 m.
    EXPECT_NEAR(rb.transform().position().x - x, GetParam().expectedVelocityX * 0.02f, 1e-5f);
}

// Force counts both time and mass: 4 * 0.02 / 2 = 0.04 m/s. Acceleration leaves out the mass
// (0.08), Impulse leaves out the time (2), and VelocityChange uses neither (4).
INSTANTIATE_TEST_SUITE_P(Physics, ForceModes,
                         ::testing::Values(ForceCase{ForceMode::Force, 4.0f * 0.02f / 2.0f},
                                           ForceCase{ForceMode::Acceleration, 4.0f * 0.02f},
                                           ForceCase{ForceMode::Impulse, 4.0f / 2.0f},
                                           ForceCase{ForceMode::VelocityChange, 4.0f}));

TEST_F(Bodies, AContinuousForceOverManyStepsAddsUpLikeTheFormula) {
    Rigidbody& rb = floating("Puck", 0.5f);
    for (int i = 0; i < 50; ++i) {
        // A force is used up by one step, so it is added again before each. A step gives 1.5 *
        // 0.02 / 0.5 = 0.06 m/s, and 50 of them give 3 m/s.
        rb.addForce({0, 0, 1.5f});
        step();
    }
    EXPECT_NEAR(rb.velocity().z, 50 * 1.5f * 0.02f / 0.5f, 1e-4f);
}

TEST_F(Bodies, GravityFromTheProjectAndDragThatTakesItsShareEachStep) {
    game.project().gravity = {0, -10, 0};
    GameObject& faller = object("Faller", {0, 100, 0});
    box(faller);
    Rigidbody& rb = body(faller, false, true);
    Rigidbody& floater = floating("Floater", 1.0f, {5, 100, 0});
    step(10);
    // Ten steps of 10 * 0.02 = 0.2 m/s each make 2 m/s downwards.
    EXPECT_NEAR(rb.velocity().y, -10.0f * 0.02f * 10, 1e-4f);
    EXPECT_LT(faller.transform().position().y, 100.0f);
    EXPECT_EQ(floater.transform().position().y, 100.0f);

    floater.drag = 5.0f;
    floater.setVelocity({2, 0, 0});
    step();
    // Drag takes 5 * 0.02 = 0.1 of the velocity in the step, from 2 down to 1.8 m/s.
    EXPECT_NEAR(floater.velocity().x, 2.0f * (1.0f - 5.0f * 0.02f), 1e-4f);
}

TEST_F(Bodies, FrozenAxesTakeNoForceAndFreezeAllHoldsTheBodyInPlace) {
    Rigidbody& rb = floating("Slider", 1.0f);
    rb.constraints = RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation;
    rb.addForce({10, 10, 0}, ForceMode::VelocityChange);
    rb.addTorque({0, 5, 0}, ForceMode::VelocityChange);
    step();
    // The frozen axis is compared exactly, since no part of the push may leak into it; the free
    // axis gets a tolerance.
    EXPECT_EQ(rb.velocity().x, 0.0f);
    EXPECT_NEAR(rb.velocity().y, 10.0f, 1e-5f);
    EXPECT_EQ(rb.angularVelocity(), glm::vec3(0.0f));

    GameObject& pinned = object("Pinned", {3, 5, 0});
    box(pinned);
    // Gravity is on for this body, so without the constraint it would fall during the 20 steps.
    Rigidbody& pin = body(pinned, false, true);
    pin.constraints = RigidbodyConstraints::FreezeAll;
    step(20);
    EXPECT_EQ(pinned.transform().position(), glm::vec3(3, 5, 0));
}

TEST_F(Bodies, AKinematicBodyFollowsItsTransformAndADynamicOneWritesItsPoseBack) {
    GameObject& lift = object("Lift");
    box(lift);
    Rigidbody& liftBody = body(lift, true, true);
    step();
    lift.transform().setPosition({0, 0.1f, 0});
    step();
    EXPECT_EQ(lift.transform().position(), glm::vec3(0, 0.1f, 0)) << "gravity does not move a kinematic body";
    // 0.1 m in one step of 0.02 s is 5 m/s.
    EXPECT_NEAR(liftBody.velocity().y, 0.1f / 0.02f, 1e-3f) << "it reports the speed of its move";

    GameObject& parent = object("Shelf", {10, 0, 0});
    GameObject& ball = object("Ball", {0, 5, 0}, &parent);
    ball.addComponent<SphereCollider>();
    Rigidbody& ballBody = body(ball, false, true);
    step(5);
    EXPECT_LT(ball.transform().position().y, 5.0f);
    // The shelf stands at x = 10 and the ball at local x = 0. If the world pose were written back
    // as the local one, the ball would end up at x = 20.
    EXPECT_NEAR(ball.transform().position().x, 10.0f, 1e-5f) << "the pose goes back through the parent";
    EXPECT_NEAR(ball.transform().localPosition().x, 0.0f, 1e-5f);
    EXPECT_LT(ballBody.velocity().y, 0.0f);
}

TEST_F(Bodies, LettingGoOfAKinematicHoldDropsFromRestButAThrowSetInTheSameFrameWins) {
    GameObject& held = object("Held");
    box(held);
    Rigidbody& rb = body(held, true, true);
    for (int i = 1; i <= 5; ++i) {
        // 0.2 m a step is a reported speed of about 10 m/s, which gives the release below
        // something to drop.
        held.transform().setPosition({0.2f * static_cast<float>(i), 0, 0});
        step();
    }
    ASSERT_GT(rb.velocity().x, 5.0f);
    // The speed reported during the hold must not turn into a throw: x is back at zero after the
    // step, and only gravity shows in y.
    rb.isKinematic = false;
    step();
    EXPECT_NEAR(rb.velocity().x, 0.0f, 1e-5f);
    EXPECT_LT(rb.velocity().y, 0.0f);

    rb.isKinematic = true;
    step();
    rb.isKinematic = false;
    // Set after the flag is cleared but before the step, so the step that carries out the release
    // has to keep this velocity instead of starting from rest.
    rb.setVelocity({3, 0, 0});
    step();
    EXPECT_NEAR(rb.velocity().x, 3.0f, 1e-5f);
}

TEST_F(Bodies, ATeleportByTheTransformKeepsTheVelocity) {
    Rigidbody& rb = floating("Puck", 1.0f);
    rb.setVelocity({1, 0, 0});
    step();
    // The first step had moved the puck to x = 0.02. The teleport puts x back to 0, and the next
    // step adds 0.02 from there, so x ends at 0.02 and not 0.04. The jump of 7 m must not be read
    // as speed either.
    rb.transform().setPosition({0, 0, 7});
    step();
    EXPECT_NEAR(rb.transform().position().z, 7.0f, 1e-5f);
    EXPECT_NEAR(rb.transform().position().x, 0.02f, 1e-5f);
    EXPECT_NEAR(rb.velocity().x, 1.0f, 1e-5f);
}

TEST_F(Bodies, ABodyAtRestFallsAsleepAndWakesWhenAskedOrPushed) {
    GameObject& floor = object("Floor", {0, -0.5f, 0});
    box(floor, {10, 1, 10});
    GameObject& crate = object("Crate", {0, 0.5f, 0});
    box(crate);
    Rigidbody& rb = body(crate, false, true);
    // The number of steps until sleep is not fixed, so the loop stops at the first sleep and gives
    // up after 400 steps, or 8 s; the assertion then catches a body that never settled.
    for (int i = 0; i < 400 && !rb.isSleeping(); ++i) step();
    ASSERT_TRUE(rb.isSleeping());
    rb.wakeUp();
    EXPECT_FALSE(rb.isSleeping());
    step();
    // Waking has to outlast the call: the body must not drop back to sleep in the very next step.
    EXPECT_FALSE(rb.isSleeping());
    for (int i = 0; i < 400 && !rb.isSleeping(); ++i) step();
    ASSERT_TRUE(rb.isSleeping());
    // Pushed without a wakeUp() first: the impulse itself has to wake the body and still take full
    // effect.
    rb.addForce({0, 400, 0}, ForceMode::Impulse);
    step();
    EXPECT_FALSE(rb.isSleeping());
    EXPECT_GT(rb.velocity().y, 100.0f);
}

TEST_F(Bodies, RemovingTheFloorUnderASleepingBodyLetsItFall) {
    GameObject& floor = object("Floor", {0, -0.5f, 0});
    box(floor, {10, 1, 10});
    GameObject& crate = object("Crate", {0, 0.5f, 0});
    box(crate);
    Rigidbody& rb = body(crate, false, true);
    for (int i = 0; i < 400 && !rb.isSleeping(); ++i) step();
    ASSERT_TRUE(rb.isSleeping());
    // Nothing touches the crate itself, so losing its support has to wake it. It must then fall
    // more than 0.2 m in ten steps.
    floor.getComponent<BoxCollider>()->setEnabled(false);
    step(10);
    EXPECT_LT(crate.transform().position().y, 0.3f);
}

TEST_F(Bodies, GrowingACollidersScaleLiftsTheBodyItRestsOn) {
    GameObject& floor = object("Floor", {0, -0.5f, 0});
    box(floor, {10, 1, 10});
    GameObject& crate = object("Crate", {0, 0.5f, 0});
    body(crate, false, true);
    GameObject& shape = object("Shape", glm::vec3(0.0f), &crate);
    box(shape);
    step(30);
    ASSERT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
    // The half height grows from 0.5 to 1, which puts the box 0.5 m into the floor, whose top is
    // at y = 0. The contact has to push the body up until its centre is at y = 1.
    shape.transform().setLocalScale(glm::vec3(2.0f));
    step(60);
    EXPECT_NEAR(crate.transform().position().y, 1.0f, 0.03f);
    EXPECT_NEAR(shape.getComponent<BoxCollider>()->bounds().size().y, 2.0f, 0.05f);
}

TEST_F(Bodies, ABodyRegistersOnlyWhileActiveAndEnabled) {
    GameObject& o = object("Crate");
    box(o);
    Rigidbody& rb = body(o);
    EXPECT_EQ(physics().bodyCount(), 1u);
    EXPECT_EQ(physics().colliderCount(), 1u);
    o.setActive(false);
    // Read with no step in between: the counts must follow setActive at once.
    EXPECT_EQ(physics().bodyCount(), 0u);
    EXPECT_EQ(physics().colliderCount(), 0u);
    o.setActive(true);
    rb.setEnabled(false);
    step();
    EXPECT_EQ(physics().bodyCount(), 0u);
    EXPECT_EQ(o.getComponent<BoxCollider>()->attachedRigidbody(), nullptr) << "a disabled body is no body";
    rb.setEnabled(true);
    EXPECT_EQ(o.getComponent<BoxCollider>()->attachedRigidbody(), &rb);
}

TEST_F(Bodies, SettingsAndStateAreReadFromLevelDataByName) {
    const nlohmann::json doc = nlohmann::json::parse(R"({"objects": [
        {"id": "crate", "name": "Crate", "position": [0, 4, 0], "components": [
            {"type": "Rigidbody", "mass": 3, "isKinematic": true, "useGravity": false, "drag": 0.5,
             "constraints": ["FreezeRotation", "FreezePositionY"]},
            {"type": "BoxCollider", "size": [2, 1, 1], "center": [0, 0.5, 0], "isTrigger": true},
            {"type": "CapsuleCollider", "radius": 0.25, "height": 3, "direction": "X"},
            {"type": "MeshCollider", "mesh": "Torus", "convex": true},
            {"type": "SphereCollider", "radius": 2, "enabled": false}]}]})");
    std::vector<std::string> errors;
    SceneLoader loader(game);
    // Builds the objects as staged roots outside the world. They join it through commitStaged, or
    // are given up through discardStaged as for the faulty document below.
    auto roots = loader.buildDocument(doc, "test scene", errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    world().commitStaged(roots);
    GameObject& crate = *world().find("Crate");
    Rigidbody& rb = *crate.getComponent<Rigidbody>();
    EXPECT_EQ(rb.mass, 3.0f);
    EXPECT_TRUE(rb.isKinematic);
    EXPECT_FALSE(rb.useGravity);
    EXPECT_EQ(rb.constraints, RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY);
    EXPECT_EQ(crate.getComponent<BoxCollider>()->size, glm::vec3(2, 1, 1));
    EXPECT_TRUE(crate.getComponent<BoxCollider>()->isTrigger);
    EXPECT_EQ(crate.getComponent<CapsuleCollider>()->direction, CapsuleDirection::X);
    EXPECT_EQ(crate.getComponent<MeshCollider>()->mesh, ColliderMesh::Torus);
    // The data lists four colliders on the crate, and the count leaves out the sphere.
    EXPECT_EQ(physics().colliderCount(), 3u) << "the disabled sphere stays out";

    const TypeInfo& info = rb.type();
    // Writing does not give back the text that was read: FreezeRotation comes out as its three
    // axes, and FreezePositionY now stands first.
    EXPECT_EQ(info.field("constraints")->write(rb),
              nlohmann::json({"FreezePositionY", "FreezeRotationX", "FreezeRotationY", "FreezeRotationZ"}));
    ASSERT_NE(info.field("velocity"), nullptr);
    EXPECT_EQ(info.field("velocity")->role, FieldRole::State);
    EXPECT_EQ(info.field("sleeping")->write(rb), false);

    const nlohmann::json bad = nlohmann::json::parse(R"({"objects": [{"name": "B", "components": [
        {"type": "Rigidbody", "constraints": ["FreezeSideways"]},
        {"type": "MeshCollider", "mesh": "Teapot"}]}]})");
    std::vector<std::string> badErrors;
    auto badRoots = loader.buildDocument(bad, "bad scene", badErrors);
    world().discardStaged(badRoots);
    // One bad value does not end the load: both are reported, in document order, and each message
    // contains the word that was not understood.
    ASSERT_EQ(badErrors.size(), 2u);
    EXPECT_NE(badErrors[0].find("FreezeSideways"), std::string::npos) << badErrors[0];
    EXPECT_NE(badErrors[1].find("Teapot"), std::string::npos) << badErrors[1];
}

TEST_F(Bodies, UnsoundValuesAreClampedOrLeftOutInsteadOfBreakingTheSimulation) {
    Rigidbody& rb = floating("Feather", -5.0f);
    rb.drag = std::nanf("");
    step();
    rb.addForce({1, 0, 0}, ForceMode::Impulse);
    step();
    EXPECT_TRUE(std::isfinite(rb.velocity().x));
    // An impulse of 1 on the least mass of 0.001 kg gives 1000 m/s. The margin of 1 also shows
    // that the NaN drag took no share, as a loss of even 1% would be 10 m/s.
    EXPECT_NEAR(rb.velocity().x, 1.0f / 0.001f, 1.0f) << "mass is kept at 1 g at least";

    GameObject& lost = object("Lost");
    // One NaN, one negative and one zero extent; the body must still be usable once its transform
    // is sound.
    box(lost).size = {std::nanf(""), -2.0f, 0.0f};
    body(lost);
    step();
    // A NaN position cannot be simulated, so the body has to stay out for these steps without
    // upsetting the rest.
    lost.transform().setPosition({std::nanf(""), 0, 0});
    step(3);
    lost.transform().setPosition({0, 0, 0});
    step();
    // The ray passes down through the origin, so it hits only if the sizes set above were replaced
    // by usable ones. The feather started here too, but at about 20 m a step it is long gone.
    EXPECT_EQ(physics().raycast({0, 5, 0}, {0, -1, 0})->gameObject.get(), &lost)
        << "back in the simulation once its transform is sound";
}

TEST_F(Bodies, ATriangleMeshOnADynamicBodyMovesAsItsHullAndSaysSo) {
    GameObject& floor = object("Floor", {0, -0.5f, 0});
    box(floor, {10, 1, 10});
    GameObject& ball = object("Ball", {0, 2, 0});
    ball.addComponent<MeshCollider>().mesh = ColliderMesh::Sphere;
    body(ball, false, true);
    // Taken before the steps, so that only a message logged from here on can satisfy the check
    // below.
    const auto serial = game.log().nextSerial();
    step(150);
    // The hull of the sphere mesh has to rest like a ball of radius 0.5 on the floor's top at y =
    // 0.
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.03f);
    EXPECT_TRUE(game.log().containsSince(serial, "convex hull"));
}

TEST_F(Bodies, ATriangleMeshOnAKinematicBodyCarriesWhatRestsOnIt) {
    GameObject& platform = object("Platform");
    Rigidbody& rb = body(platform, true);
    GameObject& deck = object("Deck", glm::vec3(0.0f), &platform);
    // The convex flag is not set here: under a kinematic body the plane serves as a triangle mesh.
    deck.addComponent<MeshCollider>().mesh = ColliderMesh::Plane;
    GameObject& crate = object("Crate", {0, 0.5f, 0});
    box(crate);
    body(crate, false, true);
    step(30);
    ASSERT_NEAR(crate.transform().position().y, 0.5f, 0.03f);
    for (int i = 0; i < 50; ++i) {
        // 50 moves of 0.02 m lift the platform by 1 m at 1 m/s, and the crate has to ride along
        // from y = 0.5 to 1.5.
        platform.transform().translate({0, 0.02f, 0});
        step();
    }
    EXPECT_NEAR(crate.transform().position().y, 1.5f, 0.06f);
    // At x = z = 2 the ray clears the crate, which reaches about 0.5 m from the centre. It hits
    // the deck, a child, yet has to report the body on the platform.
    EXPECT_EQ(physics().raycast({2, 5, 2}, {0, -1, 0})->rigidbody.get(), &rb);
}

// The same scene, the same steps: the same result, bit for bit.
TEST(PhysicsDeterminism, TwoRunsOfOneScenePileUpExactlyAlike) {
    auto run = [] {
        // A new game for each run, so that the second inherits no bodies or contacts from the
        // first.
        Game game{bareProject()};
        GameObject& floor = game.world().createObject("Floor");
        floor.transform().setPosition({0, -0.5f, 0});
        floor.addComponent<BoxCollider>().size = {20, 1, 20};
        std::vector<GameObject*> pile;
        for (int i = 0; i < 40; ++i) {
            GameObject& o = game.world().createObject("Piece");
            // Pieces start 1.1 m apart in height with small sideways offsets that repeat after 12
            // pieces. With the growing tilt they tumble into a heap with many contacts, where a
            // difference in order or rounding can grow until it shows.
            o.transform().setPosition({0.3f * static_cast<float>(i % 4), 1.0f + 1.1f * static_cast<float>(i),
                                       0.2f * static_cast<float>(i % 3)});
            o.transform().setLocalEulerAngles({10.0f * static_cast<float>(i), 0, 0});
            if (i % 2)
                o.addComponent<SphereCollider>();
            else
                o.addComponent<BoxCollider>();
            o.addComponent<Rigidbody>();
            pile.push_back(&o);
        }
        for (int s = 0; s < 200; ++s) game.frame(0.02f);
        std::vector<float> out;
        for (GameObject* o : pile) {
            const glm::vec3 p = o->transform().position();
            const glm::quat q = o->transform().rotation();
            out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        return out;
    };
    const std::vector<float> first = run();
    const std::vector<float> second = run();
    // Compares 40 * 7 = 280 floats with no tolerance. A NaN would fail the check as well, since it
    // is not equal to itself.
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace ts::test

namespace ts::test {
namespace {

// A scene of its own for each run of a table.
struct Scene : PhysicsScene {
    // A googletest fixture cannot be created while TestBody is pure virtual; the empty body allows
    // a Scene as a local variable. googletest does not call SetUp or TearDown on such an object.
    void TestBody() override {}
};

// A ball of radius 0.2 on a long floor, started rolling at 3 m/s: how far it has got after 4 s.
float rolledDistance(float rollingFriction) {
    Scene s;
    GameObject& floor = s.object("Floor", {0, -0.5f, 0});
    s.box(floor, {200, 1, 4});
    GameObject& ball = s.object("Ball", {0, 0.2f, 0});
    ball.addComponent<SphereCollider>().radius = 0.2f;
    Rigidbody& rb = s.body(ball, false, true);
    rb.rollingFriction = rollingFriction;
    // With angular drag at zero in both runs, the rolling friction is what sets them apart.
    rb.angularDrag = 0.0f;
    // Lets the ball be built and settle on the floor before it gets its speed.
    s.step(5);
    rb.setVelocity({3, 0, 0});
    // 15 rad/s at a radius of 0.2 is 3 m/s at the rim, equal to the forward speed; rolling towards
    // +x needs a negative spin about z.
    rb.setAngularVelocity({0, 0, -15});  // already rolling, not sliding
    s.step(200);
    return ball.transform().position().x;
}

TEST(BallSurfaces, RollingFrictionBringsARollingBallToRest) {
    const float free = rolledDistance(0.0f);
    const float slowed = rolledDistance(0.05f);
    // 3 m/s for 4 s would be 12 m without any loss, so the free ball may lose only a little.
    EXPECT_GT(free, 10.0f) << "without rolling friction it rolls on";
    EXPECT_LT(slowed, free * 0.6f) << "rolling friction slows it";
    EXPECT_GT(slowed, 0.3f) << "but it still rolls";
}

// A fast ball thrown at a wall 2 cm thick: without continuous collision a step of 1.2 m jumps the
// wall; with it the ball stays on its side.
TEST(BallSurfaces, ContinuousCollisionStopsAFastBallAtAThinWall) {
    for (const bool continuous : {false, true}) {
        Scene s;
        GameObject& wall = s.object("Wall", {0, 0, 0});
        s.box(wall, {0.02f, 4, 4});
        GameObject& ball = s.object("Ball", {-3, 0, 0});
        ball.addComponent<SphereCollider>().radius = 0.1f;
        Rigidbody& rb = s.body(ball);
        rb.continuousCollision = continuous;
        // The body is built in this step, before the throw.
        s.step(1);
        // Steps of 60 * 0.02 = 1.2 m take the ball from x = -3 to -1.8, -0.6 and 0.6. It touches
        // the wall only within 0.11 m of x = 0 (half the wall plus the radius), so none of these
        // positions overlaps it.
        rb.setVelocity({60, 0, 0});
        s.step(10);
        if (continuous)
            EXPECT_LT(ball.transform().position().x, 0.0f) << "swept: it meets the wall";
        else
            EXPECT_GT(ball.transform().position().x, 0.0f) << "not swept: the step jumps the wall";
    }
}

}  // namespace
}  // namespace ts::test
