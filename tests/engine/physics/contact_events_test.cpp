// Trigger and collision events, driven through real simulation steps: each case lists every hook call
// the scene must produce, step by step.
#include <algorithm>
#include <functional>
#include <map>

#include "physics_test_support.h"

namespace ts::test {
TS_COMPONENT(PhysicsHookRecorder)

namespace {

// The scene of one case: named objects, so that the script can reach them.
struct Cast {
    std::map<std::string, GameObject*> objects;
    // Uses at(), so a misspelt name throws std::out_of_range; the map's own [] would insert a null
    // pointer to dereference.
    GameObject& operator[](const std::string& name) { return *objects.at(name); }
};

// One row of the table. The expected lines read "step receiver hook other" and are compared as a
// whole, so order, repeats and unexpected calls all count.
struct EventCase {
    const char* name;
    // Runs once before the first step and must put into the Cast whatever the script looks up;
    // objects the script never touches can stay out.
    std::function<void(PhysicsScene&, Cast&)> build;
    // Called before each step with its number (from 1); the case runs `steps` steps.
    std::function<void(PhysicsScene&, Cast&, int)> script;
    int steps;
    std::vector<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EventCase. A failure then shows the case's name instead of the raw bytes of the struct.
void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }

// PhysicsScene is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class EventSequence : public PhysicsScene, public ::testing::WithParamInterface<EventCase> {};

// Moves the object to x = path[step - 1] (y and z stay) before each step.
void walk(GameObject& o, const std::vector<float>& path, int step) {
    // Steps count from 1 and the path from 0. Once the path has run out the object is left where
    // it is: with three entries, step 4 moves nothing.
    if (step - 1 < static_cast<int>(path.size())) {
        glm::vec3 p = o.transform().position();
        p.x = path[static_cast<std::size_t>(step - 1)];
        o.transform().setPosition(p);
    }
}

// A unit trigger zone at the origin and a unit box on a body that walks through it.
void zoneAndMover(PhysicsScene& s, Cast& c, bool kinematicMover) {
    // The zone is made before the mover, and that order decides whose line comes first in the
    // expected logs.
    GameObject& zone = s.object("Zone");
    s.box(zone, glm::vec3(1.0f), true);
    s.record(zone);
    GameObject& mover = s.object("Mover", {-3, 0, 0});
    s.box(mover);
    s.body(mover, kinematicMover);
    s.record(mover);
    c.objects = {{"Zone", &zone}, {"Mover", &mover}};
}

// Two unit boxes overlap while their centres are less than 1 apart. So step 1 at -3 is clear, step
// 2 at -0.6 overlaps by 0.4, step 3 at 0 is fully inside, and steps 4 and 5 at 3 are clear again.
const std::vector<float> kThrough = {-3.0f, -0.6f, 0.0f, 3.0f, 3.0f};

// Enter at step 2, Stay at 3 and Exit at 4, told to both sides. The second step at 3 adds no line,
// which shows that Exit is not repeated.
const std::vector<std::string> kThroughLog = {
    "2 Zone TriggerEnter Mover", "2 Mover TriggerEnter Zone", "3 Zone TriggerStay Mover",
    "3 Mover TriggerStay Zone",  "4 Zone TriggerExit Mover",  "4 Mover TriggerExit Zone",
};

std::vector<EventCase> cases() {
    return {
        {"StaticTriggerAndDynamicBody", [](PhysicsScene& s, Cast& c) { zoneAndMover(s, c, false); },
         [](PhysicsScene&, Cast& c, int step) { walk(c["Mover"], kThrough, step); }, 5, kThroughLog},
        {"StaticTriggerAndKinematicBody", [](PhysicsScene& s, Cast& c) { zoneAndMover(s, c, true); },
         [](PhysicsScene&, Cast& c, int step) { walk(c["Mover"], kThrough, step); }, 5, kThroughLog},
        {"KinematicTriggerAndStaticCollider",
         [](PhysicsScene& s, Cast& c) {
             // The wall has no body and is no trigger, yet it hears the events: one body in the
             // pair is enough, here the zone's. The wall leads in the log because it is made
             // first.
             GameObject& wall = s.object("Wall");
             s.box(wall);
             s.record(wall);
             GameObject& zone = s.object("Zone", {-3, 0, 0});
             s.box(zone, glm::vec3(1.0f), true);
             s.body(zone, true);
             s.record(zone);
             c.objects = {{"Wall", &wall}, {"Zone", &zone}};
         },
         [](PhysicsScene&, Cast& c, int step) { walk(c["Zone"], kThrough, step); },
         5,
         {"2 Wall TriggerEnter Zone", "2 Zone TriggerEnter Wall", "3 Wall TriggerStay Zone",
          "3 Zone TriggerStay Wall", "4 Wall TriggerExit Zone", "4 Zone TriggerExit Wall"}},
        {"TriggerOnADynamicBodyPassingAStaticCollider",
         [](PhysicsScene& s, Cast& c) {
             GameObject& wall = s.object("Wall");
             s.box(wall);
             s.record(wall);
             GameObject& zone = s.object("Zone", {-3, 0, 0});
             s.box(zone, glm::vec3(1.0f), true);
             s.body(zone);
             s.record(zone);
             c.objects = {{"Wall", &wall}, {"Zone", &zone}};
         },
         [](PhysicsScene&, Cast& c, int step) {
             // Only step 2 overlaps, so Enter is followed directly by Exit with no Stay between
             // them.
             walk(c["Zone"], {-3.0f, 0.0f, 3.0f}, step);
         },
         3,
         {"2 Wall TriggerEnter Zone", "2 Zone TriggerEnter Wall", "3 Wall TriggerExit Zone",
          "3 Zone TriggerExit Wall"}},
        {"TwoStaticCollidersNeverReport",
         [](PhysicsScene& s, Cast& c) {
             GameObject& zone = s.object("Zone");
             s.box(zone, glm::vec3(1.0f), true);
             s.record(zone);
             // Neither object has a body, so the same walk that gives six lines in the first case
             // must give none here.
             GameObject& stone = s.object("Stone", {-3, 0, 0});
             s.box(stone);
             s.record(stone);
             c.objects = {{"Zone", &zone}, {"Stone", &stone}};
         },
         [](PhysicsScene&, Cast& c, int step) { walk(c["Stone"], kThrough, step); },
         5,
         {}},
        {"ChildColliderOfABodyReportsToBothObjects",
         [](PhysicsScene& s, Cast& c) {
             GameObject& zone = s.object("Zone");
             s.box(zone, glm::vec3(1.0f), true);
             s.record(zone);
             GameObject& crate = s.object("Crate", {-3, 0, 0});
             // The crate has the body but no collider of its own; its child Shape has the
             // collider. The zone hears of Shape once, while the zone's events reach both Shape
             // and the crate, in that order.
             s.body(crate);
             s.record(crate);
             GameObject& shape = s.object("Shape", glm::vec3(0.0f), &crate);
             s.box(shape);
             s.record(shape);
             c.objects = {{"Zone", &zone}, {"Crate", &crate}};
         },
         [](PhysicsScene&, Cast& c, int step) {
             // Moving the crate carries the child along, as Shape sits at local zero, so Shape
             // need not be in the Cast.
             walk(c["Crate"], {-3.0f, 0.0f, 3.0f}, step);
         },
         3,
         {"2 Zone TriggerEnter Shape", "2 Shape TriggerEnter Zone", "2 Crate TriggerEnter Zone",
          "3 Zone TriggerExit Shape", "3 Shape TriggerExit Zone", "3 Crate TriggerExit Zone"}},
        {"DisablingAColliderDropsItsPairSilently",
         [](PhysicsScene& s, Cast& c) { zoneAndMover(s, c, false); },
         [](PhysicsScene&, Cast& c, int step) {
             auto& zoneCollider = *c["Zone"].getComponent<BoxCollider>();
             if (step == 1) c["Mover"].transform().setPosition({0.2f, 0, 0});
             // The boxes still overlap, but the pair is dropped without an Exit and steps 3 and 4
             // stay silent. Switching the collider on at step 5 starts a new pair, hence Enter and
             // not Stay.
             if (step == 3) zoneCollider.setEnabled(false);
             if (step == 5) zoneCollider.setEnabled(true);
         },
         6,
         {"1 Zone TriggerEnter Mover", "1 Mover TriggerEnter Zone", "2 Zone TriggerStay Mover",
          "2 Mover TriggerStay Zone", "5 Zone TriggerEnter Mover", "5 Mover TriggerEnter Zone",
          "6 Zone TriggerStay Mover", "6 Mover TriggerStay Zone"}},
        {"DeactivatingOrDestroyingAnObjectDropsItsPairsSilently",
         [](PhysicsScene& s, Cast& c) { zoneAndMover(s, c, false); },
         [](PhysicsScene& s, Cast& c, int step) {
             if (step == 1) c["Mover"].transform().setPosition({0.2f, 0, 0});
             // Deactivation gives no Exit at step 2, and coming back at step 3 is a fresh Enter.
             if (step == 2) c["Mover"].setActive(false);
             if (step == 3) c["Mover"].setActive(true);
             // The mover still takes part in step 4, so that step reports Stay; steps 5 and 6
             // report nothing, not even an Exit.
             if (step == 4) s.world().destroy(c["Mover"]);  // gone at the end of this frame
         },
         6,
         {"1 Zone TriggerEnter Mover", "1 Mover TriggerEnter Zone", "3 Zone TriggerEnter Mover",
          "3 Mover TriggerEnter Zone", "4 Zone TriggerStay Mover", "4 Mover TriggerStay Zone"}},
        {"AScaleChangeMakesTwoObjectsOverlapAtTheNextStep",
         [](PhysicsScene& s, Cast& c) {
             zoneAndMover(s, c, false);
             // At x = 2 the mover spans 1.5 to 2.5, clear of the zone's -0.5 to 0.5. Scaled by 4
             // the zone spans -2 to 2 and overlaps it by 0.5, so Enter and Exit come from the
             // scale alone while the mover stays put.
             c["Mover"].transform().setPosition({2, 0, 0});
         },
         [](PhysicsScene&, Cast& c, int step) {
             if (step == 3) c["Zone"].transform().setLocalScale(glm::vec3(4.0f));
             if (step == 5) c["Zone"].transform().setLocalScale(glm::vec3(1.0f));
         },
         6,
         {"3 Zone TriggerEnter Mover", "3 Mover TriggerEnter Zone", "4 Zone TriggerStay Mover",
          "4 Mover TriggerStay Zone", "5 Zone TriggerExit Mover", "5 Mover TriggerExit Zone"}},
        {"LayersThatDoNotCollideReportNothingUntilTheLayerChanges",
         [](PhysicsScene& s, Cast& c) {
             s.game.project().setLayersCollide(8, 9, false);
             zoneAndMover(s, c, false);
             c["Zone"].setLayer(8);
             c["Mover"].setLayer(9);
             // The boxes overlap from the first step, so the silence of steps 1 and 2 comes from
             // the layers alone.
             c["Mover"].transform().setPosition({0.2f, 0, 0});
         },
         [](PhysicsScene&, Cast& c, int step) {
             // Only layers 8 and 9 were set apart; layer 0 still collides with the zone's layer 8,
             // so the waiting overlap becomes an Enter in this same step.
             if (step == 3) c["Mover"].setLayer(0);
         },
         4,
         {"3 Zone TriggerEnter Mover", "3 Mover TriggerEnter Zone", "4 Zone TriggerStay Mover",
          "4 Mover TriggerStay Zone"}},
        {"PairsOfAStepGoOutInCreationOrder",
         [](PhysicsScene& s, Cast& c) {
             GameObject& mover = s.object("Mover", {5, 0, 0});
             s.box(mover);
             s.body(mover);
             s.record(mover);
             // Second is made before First, so the log can only match if pairs go out by creation
             // and not by name. The two zones overlap each other from -0.1 to 0.1, but without a
             // body they report nothing.
             GameObject& second = s.object("Second", {0.4f, 0, 0});
             s.box(second, glm::vec3(1.0f), true);
             s.record(second);
             GameObject& first = s.object("First", {-0.4f, 0, 0});
             s.box(first, glm::vec3(1.0f), true);
             s.record(first);
             c.objects = {{"Mover", &mover}, {"First", &first}, {"Second", &second}};
         },
         [](PhysicsScene&, Cast& c, int step) {
             // At 0 the mover overlaps both zones. At 0.9 it spans 0.4 to 1.4, still inside
             // Second, which ends at 0.9, but past First, which ends at 0.1; so step 2 holds a
             // Stay and an Exit. At 5 it has left Second too.
             walk(c["Mover"], {0.0f, 0.9f, 5.0f}, step);
         },
         3,
         {"1 Mover TriggerEnter Second", "1 Second TriggerEnter Mover", "1 Mover TriggerEnter First",
          "1 First TriggerEnter Mover", "2 Mover TriggerStay Second", "2 Second TriggerStay Mover",
          "2 Mover TriggerExit First", "2 First TriggerExit Mover", "3 Mover TriggerExit Second",
          "3 Second TriggerExit Mover"}},
        {"KinematicAgainstStaticGivesNoCollisionEvents",
         [](PhysicsScene& s, Cast& c) {
             GameObject& wall = s.object("Wall");
             s.box(wall);
             s.record(wall);
             // The arm overlaps the wall at steps 2 and 3, but a kinematic body against a collider
             // without a body makes no collision, and neither box is a trigger.
             GameObject& arm = s.object("Arm", {-3, 0, 0});
             s.box(arm);
             s.body(arm, true);
             s.record(arm);
             c.objects = {{"Wall", &wall}, {"Arm", &arm}};
         },
         [](PhysicsScene&, Cast& c, int step) { walk(c["Arm"], kThrough, step); },
         5,
         {}},
    };
}

TEST_P(EventSequence, DeliversExactlyTheseHookCalls) {
    const EventCase& ec = GetParam();
    Cast cast;
    ec.build(*this, cast);
    // Counts from 1 to match the step numbers in the log. The script goes before the step, so a
    // change made for step 3 shows in the lines of step 3.
    for (int i = 1; i <= ec.steps; ++i) {
        ec.script(*this, cast, i);
        step();
    }
    EXPECT_EQ(log, ec.expected);
}

INSTANTIATE_TEST_SUITE_P(Physics, EventSequence, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<EventCase>& c) {
                             // The name becomes part of the test's name, so case names must be
                             // unique and hold only letters, digits and underscores.
                             return std::string(c.param.name);
                         });

// ---- collisions, with their contacts ----

class Collisions : public PhysicsScene {};

// The crate's bottom starts at 0.5 and the floor's top is at 0, so it falls half a unit before the
// impact.
TEST_F(Collisions, ABoxLandingOnTheFloorEntersOnceStaysAndExitsWhenLifted) {
    GameObject& floor = object("Floor", {0, -0.5f, 0});
    box(floor, {10, 1, 10});
    auto& floorLog = record(floor);
    GameObject& crate = object("Crate", {0, 1, 0});
    box(crate);
    Rigidbody& rb = body(crate, false, true);
    auto& crateLog = record(crate);

    int entered = 0;
    for (int i = 0; i < 100 && entered == 0; ++i) {
        step();
        // Counting instead of searching lets the assertion below catch a doubled Enter as well as
        // a missing one. The loop gives up after 100 steps.
        entered = static_cast<int>(
            std::count(log.begin(), log.end(), std::to_string(stepIndex) + " Crate CollisionEnter Floor"));
    }
    ASSERT_EQ(entered, 1) << "the crate never landed";
    // Kept because stepIndex moves on with later steps, while the Stay lines are numbered from the
    // landing.
    const int landed = stepIndex;
    // The log has not been cleared since the start, so this also shows that nothing was reported
    // during the fall.
    EXPECT_EQ(log, (std::vector<std::string>{std::to_string(landed) + " Floor CollisionEnter Crate",
                                             std::to_string(landed) + " Crate CollisionEnter Floor"}));
    // The impact: the floor rises towards the crate; contacts on the crate's bottom face push it up.
    const Collision& hit = crateLog.collisions.front();
    EXPECT_EQ(hit.collider.get(), floor.getComponent<BoxCollider>());
    // The floor has no Rigidbody, so the crate's side of the collision names a collider but no
    // body.
    EXPECT_EQ(hit.rigidbody.get(), nullptr);
    EXPECT_EQ(hit.thisCollider.get(), crate.getComponent<BoxCollider>());
    // The velocity is the other object's relative to the receiver: a still floor minus a falling
    // crate gives a positive y. The floor's own record below has the opposite sign.
    EXPECT_GT(hit.relativeVelocity.y, 1.0f);
    ASSERT_FALSE(hit.contacts.empty());
    for (const ContactPoint& p : hit.contacts) {
        EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f);
        EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
        // A small positive gap is accepted, since a contact may exist just before the surfaces
        // touch.
        EXPECT_LE(p.separation, 0.01f);
        EXPECT_EQ(p.otherCollider.get(), floor.getComponent<BoxCollider>());
    }
    const Collision& floorSide = floorLog.collisions.front();
    EXPECT_EQ(floorSide.rigidbody.get(), &rb);
    EXPECT_LT(floorSide.relativeVelocity.y, -1.0f);
    // Normals point towards the receiver of the event, so the floor sees the same contacts with y
    // turned to -1.
    for (const ContactPoint& p : floorSide.contacts) EXPECT_NEAR(p.normal.y, -1.0f, 1e-3f);

    log.clear();
    step(3);
    EXPECT_EQ(log, (std::vector<std::string>{std::to_string(landed + 1) + " Floor CollisionStay Crate",
                                             std::to_string(landed + 1) + " Crate CollisionStay Floor",
                                             std::to_string(landed + 2) + " Floor CollisionStay Crate",
                                             std::to_string(landed + 2) + " Crate CollisionStay Floor",
                                             std::to_string(landed + 3) + " Floor CollisionStay Crate",
                                             std::to_string(landed + 3) + " Crate CollisionStay Floor"}));

    log.clear();
    // Without gravity or leftover speed the crate stays at the height it is put at, its bottom at
    // 2.5, so the next step can only end the contact.
    rb.useGravity = false;
    rb.setVelocity(glm::vec3(0.0f));
    crate.transform().setPosition({0, 3, 0});
    step();
    EXPECT_EQ(log, (std::vector<std::string>{std::to_string(stepIndex) + " Floor CollisionExit Crate",
                                             std::to_string(stepIndex) + " Crate CollisionExit Floor"}));
    // Exit still delivers a Collision, but with no contact points, so a hook must not read the
    // first one unchecked.
    EXPECT_TRUE(crateLog.collisions.back().contacts.empty());
}

TEST_F(Collisions, AKinematicBodyPushesADynamicOneAndBothHearOfIt) {
    GameObject& ball = object("Ball", {0, 0, 0});
    ball.addComponent<SphereCollider>();
    Rigidbody& ballBody = body(ball);
    record(ball);
    GameObject& paddle = object("Paddle", {-2, 0, 0});
    box(paddle);
    body(paddle, true);
    record(paddle);
    // Twenty moves of 0.1 bring the paddle's centre from -2 to 0 and its front face from -1.5 to
    // 0.5, through the place where the ball started.
    for (int i = 0; i < 20; ++i) {
        paddle.transform().translate({0.1f, 0, 0});
        step();
    }
    // The ball must have gained speed from the push, not merely been shifted out of the overlap.
    EXPECT_GT(ballBody.velocity().x, 1.0f);
    EXPECT_GT(ball.transform().position().x, 0.2f);
    ASSERT_GE(log.size(), 2u);
    // The step of the first touch is not fixed in advance: it is read from the first line, up to
    // the space, and the second line must carry the same number. The ball leads because it is made
    // first.
    const std::string when = log[0].substr(0, log[0].find(' '));
    EXPECT_EQ(log[0], when + " Ball CollisionEnter Paddle");
    EXPECT_EQ(log[1], when + " Paddle CollisionEnter Ball");
}

TEST_F(Collisions, ACollisionKeptPastTheObjectsDestructionReadsAsNone) {
    GameObject& floor = object("Floor", {0, -0.5f, 0});
    box(floor, {10, 1, 10});
    // The crate's bottom starts at -0.05, slightly inside the floor, so contact begins without a
    // fall.
    GameObject& crate = object("Crate", {0, 0.45f, 0});
    box(crate);
    body(crate, false, true);
    auto& crateLog = record(crate);
    step(3);
    ASSERT_FALSE(crateLog.collisions.empty());
    world().destroy(floor);
    step();
    const Collision& kept = crateLog.collisions.front();
    // The references to the destroyed floor read as null, while the contact list itself survives;
    // in the contact checked below, the other collider is null too.
    EXPECT_EQ(kept.collider.get(), nullptr);
    EXPECT_EQ(kept.gameObject.get(), nullptr);
    EXPECT_FALSE(kept.contacts.empty());
    EXPECT_EQ(kept.contacts.front().otherCollider.get(), nullptr);
}

TEST_F(Collisions, APartOnALayerThatDoesNotCollidePassesThroughWhileItsSiblingLands) {
    // One body, two parts one above the other; the lower part is on a layer the floor ignores.
    game.project().setLayersCollide(8, 9, false);
    GameObject& floor = object("Floor", {0, -0.5f, 0});
    box(floor, {10, 1, 10});
    floor.setLayer(8);
    GameObject& crate = object("Crate", {0, 3, 0});
    body(crate, false, true);
    GameObject& solid = object("Solid", glm::vec3(0.0f), &crate);
    box(solid);
    // Part hangs one unit below Solid. If it collided, it would rest at 0.5 and hold the crate at
    // 1.5; since the floor ignores it, Solid lands instead and the crate ends at 0.5.
    GameObject& part = object("Part", {0, -1, 0}, &crate);
    box(part);
    part.setLayer(9);
    step(120);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
}

TEST_F(Collisions, AHookThatDisablesTheOtherColliderStopsTheRestOfThatPairsEvents) {
    // The zone's second component switches the mover's collider off on entering: the pair is gone
    // from then on, so the mover never hears of it.
    struct Switcher : Component {
        static void describe(TypeBuilder<Switcher>&) {}
        void OnTriggerEnter(Collider& other) override { other.setEnabled(false); }
    };
    // A local static registers the type a single time, even when the test is repeated in one
    // process.
    static const TypeInfo& type = Registry::instance().add<Switcher>("PhysicsTestSwitcher");
    GameObject& zone = object("Zone");
    box(zone, glm::vec3(1.0f), true);
    // The recorder is added before the Switcher, so the zone's Enter is logged before the mover's
    // collider goes off.
    record(zone);
    zone.addComponent(type);
    GameObject& mover = object("Mover", {0.2f, 0, 0});
    box(mover);
    body(mover);
    record(mover);
    // Runs past the first step to show that the dropped pair gives neither Stay nor Exit later.
    step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"1 Zone TriggerEnter Mover"}));
}

TEST_F(Collisions, ABodyAsleepInATriggerStaysInsideAndAMovedTriggerFindsASleepingBody) {
    GameObject& floor = object("Floor", {0, -0.5f, 0});
    box(floor, {20, 1, 20});
    GameObject& pad = object("Pad", {0, 0.5f, 0});
    box(pad, {2, 1, 2}, true);
    record(pad);
    // On the floor the crate rests at 0.5, well inside the pad's trigger. It has no recorder, so
    // only the pad's lines show up in the log.
    GameObject& crate = object("Crate", {0, 0.5f, 0});
    box(crate);
    Rigidbody& rb = body(crate, false, true);
    // Sleep comes after an unknown number of steps, so the loop waits for it, up to 400, and the
    // assertion tells sleep from running out.
    for (int i = 0; i < 400 && !rb.isSleeping(); ++i) step();
    ASSERT_TRUE(rb.isSleeping());
    // Drops the Enter and the Stays gathered while the crate settled, leaving just the three steps
    // made asleep.
    log.clear();
    step(3);
    EXPECT_EQ(log, (std::vector<std::string>{std::to_string(stepIndex - 2) + " Pad TriggerStay Crate",
                                             std::to_string(stepIndex - 1) + " Pad TriggerStay Crate",
                                             std::to_string(stepIndex) + " Pad TriggerStay Crate"}));

    // At x = 6 the gate spans 5 to 7, clear of the crate, so one step passes with the gate in
    // place and the crate still asleep.
    GameObject& gate = object("Gate", {6, 0.5f, 0});
    box(gate, {2, 1, 2}, true);
    record(gate);
    step();
    ASSERT_TRUE(rb.isSleeping());
    log.clear();
    gate.transform().setPosition({0, 0.5f, 0});
    step();
    // Searches for the line instead of comparing the whole log, because the pad keeps reporting
    // its Stay in the same step.
    EXPECT_NE(std::find(log.begin(), log.end(), std::to_string(stepIndex) + " Gate TriggerEnter Crate"),
              log.end());
}

}  // namespace
}  // namespace ts::test
