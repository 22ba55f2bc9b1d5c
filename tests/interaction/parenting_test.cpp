// The parenting and containment companions: the one-time fix under the loose objects' container, the
// area taken at creation, the ride on a carrier that any ending contact ends, an object held inside
// until its first pick-up only, the return from below the island for what was put down and not for
// what is carried, and a body kept awake.
#include <gtest/gtest.h>

#include "interaction/diorama_fixture.h"
#include "interaction/parenting.h"

namespace ts::test {
namespace {

void expectAt(const GameObject& o, glm::vec3 p, const std::string& what) {
    const glm::vec3 at = o.transform().position();
    EXPECT_NEAR(at.x, p.x, 1e-3f) << what;
    EXPECT_NEAR(at.y, p.y, 1e-3f) << what;
    EXPECT_NEAR(at.z, p.z, 1e-3f) << what;
}

TEST(ParentFix, FixesARootObjectOnceAndLeavesALaterRootAlone) {
    Diorama t;
    t.objects->setTag("Objects");
    t.objects->transform().setPosition({3, 0, 0});
    GameObject& loose = t.game->world().createObject("Loose");
    loose.transform().setPosition({1, 2, 3});
    ParentFix& fix = loose.addComponent<ParentFix>();
    t.frames(1);
    EXPECT_EQ(loose.transform().parent(), &t.objects->transform());
    EXPECT_TRUE(fix.activated);
    expectAt(loose, {1, 2, 3}, "the world pose is kept");

    // A second trip to the root (a puzzle takes it out again) is not undone.
    loose.transform().setParent(nullptr);
    t.frames(5);
    EXPECT_EQ(loose.transform().parent(), nullptr);
}

TEST(ParentFix, AnObjectWithAParentIsLeftWhereItIs) {
    Diorama t;
    t.objects->setTag("Objects");
    GameObject& shelf = t.game->world().createObject("Shelf");
    GameObject& item = t.game->world().createObject("Item", &shelf.transform());
    ParentFix& fix = item.addComponent<ParentFix>();
    t.frames(3);
    EXPECT_EQ(item.transform().parent(), &shelf.transform());
    EXPECT_FALSE(fix.activated);
    // Taken off the shelf later, it is fixed then, once.
    item.transform().setParent(nullptr);
    t.frames(1);
    EXPECT_EQ(item.transform().parent(), &t.objects->transform());
}

TEST(SetParentAtStart, GoesUnderTheAreaWhenCreatedAndKeepsItsPlace) {
    Diorama t;
    GameObject& area = t.game->world().createObject("Land");
    area.setTag("ParentArea1");
    area.transform().setPosition({0, 0, 4});
    area.transform().setEulerAngles({0, 90, 0});
    GameObject& house = t.game->world().createObject("House");
    house.transform().setPosition({2, 0, 1});
    SetParentAtStart& s = house.addComponent<SetParentAtStart>();
    EXPECT_EQ(house.transform().parent(), &area.transform());
    EXPECT_EQ(s.mainLand.get(), &area);
    expectAt(house, {2, 0, 1}, "at creation");

    // Without an area nothing moves.
    GameObject& shed = t.game->world().createObject("Shed");
    area.setTag("Untagged");
    shed.addComponent<SetParentAtStart>();
    EXPECT_EQ(shed.transform().parent(), nullptr);
}

// A rider standing on a carrier plate (a static collider whose pivot is its top surface), touching a wall
// beside it as well.
struct Ride : Diorama {
    GameObject* carrier = nullptr;
    GameObject* wall = nullptr;
    GameObject* rider = nullptr;
    FakeParent* fake = nullptr;

    Ride() {
        World& w = game->world();
        carrier = &w.createObject("Carrier");
        carrier->transform().setPosition({0, 1, 0});
        auto& plate = carrier->addComponent<BoxCollider>();
        plate.center = {0, -0.25f, 0};
        plate.size = {6, 0.5f, 6};
        wall = &w.createObject("Wall");
        wall->transform().setPosition({1.0f, 2, 0});
        wall->addComponent<BoxCollider>().size = {1, 2, 10};

        rider = &w.createObject("Rider");
        rider->setActive(false);
        rider->transform().setPosition({0, 1, 0});
        auto& body = rider->addComponent<Rigidbody>();
        body.constraints = RigidbodyConstraints::FreezeRotation;
        GameObject& part = w.createObject("Part", &rider->transform());
        part.transform().setLocalPosition({0, 0.5f, 0});
        part.addComponent<BoxCollider>();
        fake = &rider->addComponent<FakeParent>();
        fake->fakeParent = carrier->ref();
        rider->setActive(true);
        frames(3);
    }
};

TEST(FakeParent, RidesOnTheCarrierUntilAnyContactEnds) {
    Ride t;
    ASSERT_TRUE(t.fake->collision);
    // The carrier moves along the wall: the rider stands at its position, frame by frame.
    t.carrier->transform().setPosition({0, 1, 0.4f});
    t.frames(1);
    EXPECT_NEAR(t.rider->transform().position().z, 0.4f, 1e-4f);

    // The wall goes away: that contact ends, and with it the ride, although the rider still stands
    // on the carrier.
    t.wall->transform().setPosition({30, 2, 0});
    t.frames(3);
    EXPECT_FALSE(t.fake->collision);
    const float z = t.rider->transform().position().z;
    t.carrier->transform().setPosition({0, 1, 2.0f});
    t.frames(3);
    EXPECT_NEAR(t.rider->transform().position().z, z, 0.05f);
}

TEST(FakeParent, ContactsWithOtherObjectsStartNoRide) {
    Ride t;
    t.fake->fakeParent = t.wall->ref();  // not what it stands on: only a new contact counts
    t.fake->collision = false;
    t.frames(3);
    EXPECT_FALSE(t.fake->collision);
    t.fake->fakeParent = t.carrier->ref();
    t.frames(3);
    EXPECT_FALSE(t.fake->collision) << "a contact that began earlier is no beginning";
}

// A cube held in a holder at a point until the player first takes it out.
struct Holder : Diorama {
    GameObject* point = nullptr;
    GameObject* cube = nullptr;
    KeepObjectInside* keep = nullptr;

    Holder() {
        point = &game->world().createObject("Inside");
        point->transform().setPosition({-1, 0.5f, 0});
        cube = &makeCube("Egg", {-1, 0.5f, 0});
        cube->getComponent<Rigidbody>()->isKinematic = true;
        GameObject& nest = game->world().createObject("Nest");
        keep = &nest.addComponent<KeepObjectInside>();
        keep->parentPosition = point->ref();
        keep->objectInside = cube->getComponent<ScaleObject>()->refAs<ScaleObject>();
        frames(2);
    }
};

TEST(KeepObjectInside, FollowsThePointUntilTheFirstPickUpOnly) {
    Holder t;
    t.point->transform().setPosition({-2, 0.5f, 1});
    t.frames(2);
    expectAt(*t.cube, {-2, 0.5f, 1}, "held inside");

    // The player takes it out and puts it down elsewhere.
    t.pointAt(*t.cube);
    t.frames(2);
    t.press();
    t.frames(3);
    EXPECT_TRUE(t.cube->getComponent<ScaleObject>()->isPickedUp());
    t.release();
    t.frames(1);
    EXPECT_FALSE(t.keep->objectInside);

    // Put back at the point, it no longer follows it.
    t.cube->transform().setPosition({-2, 0.5f, 1});
    t.point->transform().setPosition({3, 0.5f, 3});
    t.frames(5);
    EXPECT_GT(glm::distance(t.cube->transform().position(), glm::vec3(3, 0.5f, 3)), 2.0f);
}

// A return volume below the ground and its point above it.
struct ReturnVolume : Diorama {
    GameObject* point = nullptr;
    ObjectReturn* back = nullptr;

    ReturnVolume() {
        point = &game->world().createObject("ReturnPoint");
        point->transform().setPosition({0, 3, 0});
        GameObject& volume = game->world().createObject("Return");
        volume.transform().setPosition({0, -12, 0});
        auto& box = volume.addComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = {100, 4, 100};
        back = &volume.addComponent<ObjectReturn>();
        back->returnPoint = point->ref();
        frames(1);
    }
};

TEST(ObjectReturn, APutDownObjectComesBackAndACarriedOnePassesThrough) {
    struct Case {
        const char* what;
        int layer;
        bool comesBack;
    } cases[] = {
        {"put down (placed layer)", kPlacedLayer, true},
        {"carried (held layer)", kHeldLayer, false},
        {"another layer", 0, false},
    };
    for (const Case& c : cases) {
        ReturnVolume t;
        // Beside the ground, so that it falls past the edge into the volume.
        GameObject& cube = t.makeCube("Cube", {25, 1, 0});
        cube.setLayerRecursively(c.layer);
        t.frames(100);  // about 1.7 s: a fall of some 14 units
        if (c.comesBack) {
            t.frames(120);
            expectAt(cube, {0, 0.5f, 0}, std::string(c.what) + ": back on the ground below the point");
            EXPECT_LT(glm::length(cube.getComponent<Rigidbody>()->velocity()), 0.01f) << c.what;
        } else {
            EXPECT_LT(cube.transform().position().y, -12.0f) << c.what;
        }
    }
}

TEST(ObjectReturn, ADraggedObjectMovedThroughTheVolumeStaysWhereItIsCarried) {
    ReturnVolume t;
    GameObject& cube = t.makeCube("Cube", {25, 1, 0});
    cube.setLayerRecursively(kHeldLayer);
    cube.getComponent<Rigidbody>()->isKinematic = true;
    for (float y : {-8.0f, -10.0f, -12.0f, -14.0f}) {
        cube.transform().setPosition({5, y, 0});
        t.frames(2);
        expectAt(cube, {5, y, 0}, "carried through at " + std::to_string(y));
    }
}

TEST(WakeUpRigidBody, ARestingBodyNeverFallsAsleep) {
    for (bool awake : {true, false}) {
        Diorama t;
        GameObject& cube = t.makeCube("Cube", {0, 0.5f, 0});
        if (awake) cube.addComponent<WakeUpRigidBody>();
        t.frames(4 * 60);  // a body at rest sleeps after two seconds
        EXPECT_EQ(cube.getComponent<Rigidbody>()->isSleeping(), !awake) << (awake ? "kept awake" : "alone");
        if (awake) {
            EXPECT_TRUE(cube.getComponent<WakeUpRigidBody>()->active);
        }
    }
}

}  // namespace
}  // namespace ts::test
