// A named object arriving: through the trigger volume only at the required size (and only as it
// enters), through a collision at any size but only with something to switch off.
#include "blocks/activate_other_object_on_collision.h"
#include "blocks/block_table.h"

namespace ts::test {
namespace {

// The nest stands at x = 0 by default with a box 2 wide, so its volume reaches 1 to either side:
// kInside is the nest's own position, and kOutside at x = 6 is well clear of it.
constexpr glm::vec3 kOutside{6, 0.5f, 0};
constexpr glm::vec3 kInside{0, 0.5f, 0};

// The chick starts switched off and the shell switched on, so each effect of the answer shows as a
// flip of one of them. The table must stay the first member: chirp is initialised from it.
struct Nest {
    BlockTable t;
    GameObject* nest = nullptr;
    ActivateOtherObjectOnCollision* answer = nullptr;
    GameObject* chick = nullptr;
    GameObject* shell = nullptr;
    const AudioClip* chirp = t.clip("chirp");

    explicit Nest(bool trigger, glm::vec3 at = {0, 0.5f, 0}) {
        nest = &t.object("Nest");
        // Held inactive until everything is in place, so the component becomes active with its
        // name, size, clip and both references already set.
        nest->setActive(false);
        nest->transform().setPosition(at);
        auto& box = nest->addComponent<BoxCollider>();
        box.size = {2, 1, 2};
        box.isTrigger = trigger;
        nest->addComponent<AudioSource>();
        answer = &nest->addComponent<ActivateOtherObjectOnCollision>();
        answer->objectName = "Egg";
        answer->requiredSize = 2;
        answer->triggerClip = chirp;
        chick = &t.object("Chick", nullptr, false);
        shell = &t.object("Shell");
        answer->activateObject = chick->ref();
        answer->deactivateObject = shell->ref();
        nest->setActive(true);
    }

    enum class Layout { ColliderOnChild, ColliderOnRoot, NoScaleObject };

    // An arriving object whose collider's object is named `colliderName`, returned by its root: a
    // scalable object named "Egg" with the collider on a child, a scalable object that carries its
    // collider itself, or a body with a collider and no ScaleObject at all.
    GameObject& arrival(const std::string& colliderName, int level, Layout layout, bool kinematic,
                        glm::vec3 at) {
        // The root is named "Egg" here whatever colliderName says; only its Body child is renamed.
        // With "Stone" this gives an Egg that touches the nest with a collider of another name.
        if (layout == Layout::ColliderOnChild) {
            ScaleObject& s = t.scalable("Egg", at, level, kinematic);
            s.gameObject().transform().find("Body")->gameObject().setName(colliderName);
            return s.gameObject();
        }
        GameObject& root = t.world().createObject(colliderName);
        root.setActive(false);
        root.transform().setPosition(at);
        root.addComponent<Rigidbody>().isKinematic = kinematic;
        root.addComponent<AudioSource>();
        root.addComponent<BoxCollider>();
        // With NoScaleObject the level goes unused, as there is no component to hold it.
        if (layout == Layout::ColliderOnRoot) root.addComponent<ScaleObject>().size = level;
        root.setActive(true);
        return root;
    }
    // Setting the position only places the object; the frames after it let the physics report the
    // entry or exit before the caller checks.
    void moveTo(GameObject& o, glm::vec3 p) {
        o.transform().setPosition(p);
        t.frames(3);
    }
};

TEST(ActivateOtherObjectOnCollision, ANamedObjectEnteringAtTheRequiredSize) {
    struct Case {
        const char* name;
        const char* colliderName;
        Nest::Layout layout;
        int level;
        bool answers;
    } cases[] = {
        {"named collider under a scalable object", "Egg", Nest::Layout::ColliderOnChild, 2, true},
        {"named scalable object carrying its collider", "Egg", Nest::Layout::ColliderOnRoot, 2, true},
        {"wrong size", "Egg", Nest::Layout::ColliderOnChild, 1, false},
        {"wrong size, small", "Egg", Nest::Layout::ColliderOnRoot, 0, false},
        {"the name on the arriving object only", "Stone", Nest::Layout::ColliderOnChild, 2, false},
        {"named, but nothing has a size", "Egg", Nest::Layout::NoScaleObject, 2, false},
    };
    for (const Case& c : cases) {
        Nest n(true);
        GameObject& egg = n.arrival(c.colliderName, c.level, c.layout, true, kOutside);
        // The egg spends these frames outside first, so that the move that follows is a real
        // entry.
        n.t.frames(3);
        const unsigned long since = n.t.mark();
        n.moveTo(egg, kInside);
        EXPECT_EQ(n.chick->activeSelf(), c.answers) << c.name;
        EXPECT_EQ(n.t.playsOf(since, n.chirp), c.answers ? 1 : 0) << c.name;
        EXPECT_TRUE(n.shell->activeSelf()) << c.name;  // the trigger path switches nothing off
        if (c.answers) {
            const std::vector<PlayRecord> plays = n.t.audio().playsSince(since);
            ASSERT_EQ(plays.size(), 1u) << c.name;
            EXPECT_NEAR(plays[0].volumeScale, 0.7f, 1e-6f) << c.name;
            // The arriving root can carry an AudioSource too, so the path proves that the chirp
            // came from the nest.
            EXPECT_EQ(plays[0].source, n.nest->path()) << c.name;
        }
    }
}

TEST(ActivateOtherObjectOnCollision, AResizeInsideTheVolumeDoesNotCountOnlyTheNextEntry) {
    Nest n(true);
    GameObject& egg = n.arrival("Egg", 1, Nest::Layout::ColliderOnChild, true, kOutside);
    n.t.frames(3);
    n.moveTo(egg, kInside);
    // The entry was already spent at size 1, so growing in place must bring no answer, and neither
    // must leaving.
    egg.getComponent<ScaleObject>()->DoScaleBig();
    n.t.settle();
    EXPECT_FALSE(n.chick->activeSelf());
    n.moveTo(egg, kOutside);
    EXPECT_FALSE(n.chick->activeSelf());
    const unsigned long since = n.t.mark();
    // The same egg enters again, now at the required size 2, and this time it is answered.
    n.moveTo(egg, kInside);
    EXPECT_TRUE(n.chick->activeSelf());
    EXPECT_EQ(n.t.playsOf(since, n.chirp), 1);
}

TEST(ActivateOtherObjectOnCollision, ACollisionWithTheNamedObjectAtAnySize) {
    struct Case {
        const char* name;
        const char* colliderName;
        bool withDeactivate;
        bool answers;
    } cases[] = {
        {"named object lands", "Egg", true, true},
        {"without anything to switch off nothing happens", "Egg", false, false},
        {"another object lands", "Stone", true, false},
    };
    for (const Case& c : cases) {
        Nest n(false);
        // Without this reference the shell cannot be switched off, and the chick must stay off and
        // the clip silent as well.
        if (!c.withDeactivate) n.answer->deactivateObject = nullptr;
        // Small, though the trigger path would want it big: a collision does not ask.
        n.arrival(c.colliderName, 0, Nest::Layout::ColliderOnChild, false, {0, 1.4f, 0});
        const unsigned long since = n.t.mark();
        // The solid box tops out at 0.5 + 0.5 = 1, and the body starts at 1.4, so it has less than
        // 0.4 to fall; 40 frames are two thirds of a second at 60 a second.
        n.t.frames(40);
        EXPECT_EQ(n.chick->activeSelf(), c.answers) << c.name;
        EXPECT_EQ(n.shell->activeSelf(), !c.answers) << c.name;
        // The count also covers the frames after the landing: a body that stays on the nest must
        // not sound the clip again.
        EXPECT_EQ(n.t.playsOf(since, n.chirp), c.answers ? 1 : 0) << c.name;
    }
}

}  // namespace
}  // namespace ts::test
