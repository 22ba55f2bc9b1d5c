// A world in which everything has come to rest does almost nothing in a step: these are the changes
// that must still reach the simulation from such a world, and the events it still owes.
#include "physics_test_support.h"

namespace ts::test {
namespace {

// A floor (with a cellar below it) and a crate that carries its box on a child (as a scalable cube
// does), all at rest.
class AtRest : public PhysicsScene {
public:
    GameObject* floor = nullptr;
    GameObject* crate = nullptr;
    GameObject* shape = nullptr;
    Rigidbody* rb = nullptr;

    void build() {
        floor = &object("Floor", {0, -0.5f, 0});
        box(*floor, {10, 1, 10});
        box(object("Cellar", {0, -3.5f, 0}), {10, 1, 10});
        crate = &object("Crate", {0, 0.5f, 0});
        rb = &body(*crate, false, true);
        shape = &object("Shape", glm::vec3(0.0f), crate);
        box(*shape);
    }
    // Steps until every body sleeps (and a little more, so that nothing is left to settle).
    void rest() {
        for (int i = 0; i < 400; ++i) {
            step();
            bool all = true;
            for (Rigidbody* b : world().findComponents<Rigidbody>()) all = all && (b->isKinematic || b->isSleeping());
            if (all) break;
        }
        for (Rigidbody* b : world().findComponents<Rigidbody>()) ASSERT_TRUE(b->isKinematic || b->isSleeping());
        step(5);
    }
};

struct RestEdit {
    const char* name;
    void (*edit)(AtRest&);
    glm::vec3 settlesAt;  // the crate's position after the change has played out
};

class ChangesAtRest : public AtRest, public ::testing::WithParamInterface<RestEdit> {};

TEST_P(ChangesAtRest, AreSimulatedFromTheNextStep) {
    build();
    rest();
    GetParam().edit(*this);
    step();
    EXPECT_FALSE(rb->isSleeping()) << "the change did not wake the crate";
    step(90);
    const glm::vec3 at = crate->transform().position();
    EXPECT_NEAR(at.x, GetParam().settlesAt.x, 0.03f);
    EXPECT_NEAR(at.y, GetParam().settlesAt.y, 0.03f);
    EXPECT_NEAR(at.z, GetParam().settlesAt.z, 0.03f);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, ChangesAtRest,
    ::testing::Values(
        // Set by a script: it wakes, is moved in Bullet, and falls from there.
        RestEdit{"TeleportedByItsTransform", [](AtRest& s) { s.crate->transform().setPosition({3, 2, 0}); },
                 {3, 0.5f, 0}},
        RestEdit{"ItsShapeScaledUp", [](AtRest& s) { s.shape->transform().setLocalScale(glm::vec3(2.0f)); },
                 {0, 1.0f, 0}},
        // Settings alone, with no transform touched anywhere.
        RestEdit{"ItsColliderResized", [](AtRest& s) { s.shape->getComponent<BoxCollider>()->size = {1, 3, 1}; },
                 {0, 1.5f, 0}},
        RestEdit{"ItsColliderCentreMoved",
                 [](AtRest& s) { s.shape->getComponent<BoxCollider>()->center = {0, 1, 0}; }, {0, -0.5f, 0}},
        RestEdit{"TheFloorTurnedIntoATrigger",
                 [](AtRest& s) { s.floor->getComponent<BoxCollider>()->isTrigger = true; }, {0, -2.5f, 0}}),
    [](const ::testing::TestParamInfo<RestEdit>& c) { return std::string(c.param.name); });

TEST_F(AtRest, ASleepRequestWithAForceLeavesNoForceForLater) {
    build();
    rest();
    rb->addForce({0, 500, 0});
    rb->sleep();
    step(3);
    EXPECT_TRUE(rb->isSleeping());
    rb->wakeUp();
    step();
    EXPECT_LT(std::abs(rb->velocity().y), 0.5f);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
}

TEST_F(AtRest, RestingPairsStayWithTheirContactsAndAListenerAddedNowHearsAStay) {
    build();
    auto& crateLog = record(*crate);
    rest();
    log.clear();
    crateLog.collisions.clear();
    step(2);
    EXPECT_EQ(log, (std::vector<std::string>{std::to_string(stepIndex - 1) + " Crate CollisionStay Floor",
                                             std::to_string(stepIndex) + " Crate CollisionStay Floor"}));
    ASSERT_EQ(crateLog.collisions.size(), 2u);
    for (const Collision& c : crateLog.collisions) {
        EXPECT_EQ(c.relativeVelocity, glm::vec3(0.0f));
        ASSERT_FALSE(c.contacts.empty());
        for (const ContactPoint& p : c.contacts) {
            EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f);
            EXPECT_NEAR(p.point.y, 0.0f, 0.02f);
        }
    }

    // The floor starts to listen while all rests: it hears the pair as one that stays.
    log.clear();
    record(*floor);
    step();
    EXPECT_EQ(log, (std::vector<std::string>{std::to_string(stepIndex) + " Floor CollisionStay Shape",
                                             std::to_string(stepIndex) + " Crate CollisionStay Floor"}));
    // Switched off and on while asleep: the pair goes silently and comes back as new.
    log.clear();
    shape->getComponent<BoxCollider>()->setEnabled(false);
    step();
    EXPECT_TRUE(log.empty());
    shape->getComponent<BoxCollider>()->setEnabled(true);
    step();
    EXPECT_EQ(log, (std::vector<std::string>{std::to_string(stepIndex) + " Floor CollisionEnter Shape",
                                             std::to_string(stepIndex) + " Crate CollisionEnter Floor"}));
}

// A hook of an earlier pair makes a later, silent crate listen and rebuilds that crate's body (it
// resizes it and casts a ray, which brings the simulation up to date): the crate still hears this
// step's stay with the contacts the step found.
TEST_F(AtRest, AListenerAddedByAHookGetsTheStepsContactsThoughTheBodyWasRebuiltSince) {
    struct Rebuilder : Component {
        PhysicsScene* scene = nullptr;
        GameObject* other = nullptr;
        bool done = false;
        static void describe(TypeBuilder<Rebuilder>&) {}
        void OnCollisionStay(const Collision&) override {
            if (done) return;
            done = true;
            scene->record(*other);
            other->getComponent<BoxCollider>()->size = {1.0f, 1.2f, 1.0f};
            PhysicsWorld::of(game()).raycast({0, 10, 0}, {0, -1, 0});
        }
    };
    static const TypeInfo& type = Registry::instance().add<Rebuilder>("PhysicsTestRebuilder");
    build();
    GameObject& later = object("Later", {3, 0.5f, 0});
    box(later);
    body(later, false, true);
    rest();
    auto* hook = static_cast<Rebuilder*>(crate->addComponent(type));
    hook->scene = this;
    hook->other = &later;
    step();
    ASSERT_TRUE(hook->done);
    auto* heard = later.getComponent<PhysicsHookRecorder>();
    ASSERT_NE(heard, nullptr);
    ASSERT_FALSE(heard->collisions.empty());
    const Collision& c = heard->collisions.front();
    EXPECT_EQ(c.gameObject.get(), floor);
    ASSERT_FALSE(c.contacts.empty());
    for (const ContactPoint& p : c.contacts) {
        EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f);
        EXPECT_NEAR(p.point.y, 0.0f, 0.02f);
        EXPECT_NEAR(p.point.x, 3.0f, 0.51f);
    }
}

}  // namespace
}  // namespace ts::test
