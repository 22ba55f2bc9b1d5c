// The spawn, float and clean-up effects: a copy placed where the spawn point stands, loot and pillars
// that grow in with an overshoot, the push of the loot, debris that shrinks and switches off, an
// object that faces the camera until it is gone, a collider switched on later, a forced fall back to
// small, the portal that moves the player, the bobbing, and the object that surfaces and drifts
// while its waterwheel is big.
#include <algorithm>
#include <cmath>

#include "blocks/block_helpers.h"
#include "blocks/block_table.h"
#include "blocks/floating_objects.h"
#include "blocks/spawn_effects.h"
#include "engine/core/world.h"

namespace ts::test {
namespace {

float scaleX(const GameObject& o) { return o.transform().localScale().x; }

// A template made in code as the level loader makes one: never woken, only copied.
GameObject& lootTemplate(World& w, float mass) {
    GameObject& root = w.createStaged("Loot");
    root.transform().setLocalScale(glm::vec3(0.05f));
    root.addComponent<Rigidbody>().mass = mass;
    GameObject& part = w.createStaged("Part", &root.transform());
    part.addComponent<BoxCollider>();
    PushOutLoot& loot = root.addComponent<PushOutLoot>();
    loot.size = 0.6f;
    loot.xPush = 50.0f;
    loot.yPush = 400.0f;
    loot.zPush = -100.0f;
    w.makeTemplate(root);
    return root;
}

TEST(InstantiateObject, PlacesACopyWhereTheSpawnPointStandsAndTheLootPopsOut) {
    BlockTable t;
    World& w = t.world();
    GameObject& original = lootTemplate(w, 2.0f);
    GameObject& spawner = t.object("Spawner");
    spawner.transform().setPosition({2, 3, 1});
    spawner.transform().setEulerAngles({0, 30, 0});
    spawner.addComponent<InstantiateObject>().gObject = original.ref();
    t.frames(1);  // the copy is made before the frame's physics steps, and pushed in the first one

    std::vector<GameObject*> copies;
    for (GameObject* o : w.objects())
        if (o->name() == "Loot") copies.push_back(o);
    ASSERT_EQ(copies.size(), 1u);
    GameObject& copy = *copies[0];
    EXPECT_FALSE(copy.isTemplate());
    EXPECT_NEAR(copy.transform().eulerAngles().y, 30.0f, 1e-2f);
    // One step of the push, a force over 0.02 s on 2 kg, against gravity.
    const glm::vec3 v = copy.getComponent<Rigidbody>()->velocity();
    EXPECT_NEAR(v.x, 50.0f * 0.02f / 2.0f, 1e-3f);
    EXPECT_NEAR(v.y, 400.0f * 0.02f / 2.0f - 9.81f * 0.02f, 1e-2f);
    EXPECT_NEAR(v.z, -100.0f * 0.02f / 2.0f, 1e-3f);
    // Later frames make no second copy.
    t.frames(30);
    int n = 0;
    for (GameObject* o : w.objects()) n += o->name() == "Loot";
    EXPECT_EQ(n, 1);
    EXPECT_NEAR(scaleX(copy), 0.6f, 1e-3f);
}

TEST(GrowIn, LootAndPillarsGrowToTheirScaleWithAnOvershoot) {
    struct Case {
        const char* what;
        float to, seconds;
    } cases[] = {{"loot", 0.8f, PushOutLoot::kGrowSeconds}, {"pillar", GrowPillar::kScale, GrowPillar::kGrowSeconds}};
    for (const Case& c : cases) {
        BlockTable t;
        GameObject& o = t.object(c.what);
        o.transform().setLocalScale(glm::vec3(0.01f));
        if (c.to == GrowPillar::kScale) {
            o.addComponent<GrowPillar>();
        } else {
            o.addComponent<PushOutLoot>().size = c.to;  // no body: only the growth
        }
        float most = 0.0f;
        const int steps = static_cast<int>(std::ceil(c.seconds * 60.0f)) + 1;
        for (int i = 0; i < steps; ++i) {
            t.frames(1);
            most = std::max(most, scaleX(o));
        }
        EXPECT_GT(most, c.to * 1.02f) << c.what << ": out-back goes past the end";
        t.frames(5);
        expectScale(o, glm::vec3(c.to), c.what);
    }
}

TEST(ClearDebris, ShrinksTowardsAlmostNothingAndDebrisSwitchesOffOnTime) {
    BlockTable t;
    GameObject& debris = t.object("Debris");
    debris.addComponent<ClearDebris>();
    DebrisDeactivate& off = debris.addComponent<DebrisDeactivate>();
    off.timer = 2.0f;
    float last = 1.0f;
    for (int i = 0; i < 100; ++i) {  // 1.67 s
        t.frames(1);
        ASSERT_LE(scaleX(debris), last) << "frame " << i;
        last = scaleX(debris);
    }
    EXPECT_LT(last, 0.7f);
    EXPECT_GT(last, ClearDebris::kScale);
    EXPECT_TRUE(debris.activeSelf());
    t.frames(25);  // past 2 s of physics steps
    EXPECT_FALSE(debris.activeSelf());
    // The time is not given back: switched on again, it goes off at the next step.
    debris.setActive(true);
    t.frames(2);
    EXPECT_FALSE(debris.activeSelf());
}

TEST(DestroyThisObject, FacesTheCameraUntilItIsGoneAfterItsTime) {
    BlockTable t;
    GameObject& spark = t.object("Spark");
    spark.transform().setPosition({3, 1, 2});
    spark.addComponent<DestroyThisObject>();  // 3 s by default
    const Ref<GameObject> ref = spark.ref();
    Transform& camera = t.world().find("Main Camera")->transform();
    const double start = t.game->time().time();
    int frame = 0;
    while (t.game->time().time() - start < 2.95) {
        if (++frame == 60) camera.setPosition({-6, 4, 0});  // the camera moves: it keeps facing it
        t.frames(1);
        ASSERT_TRUE(ref) << "gone early, at " << t.game->time().time() - start;
        const glm::vec3 toCamera = glm::normalize(camera.position() - spark.transform().position());
        EXPECT_GT(glm::dot(spark.transform().forward(), toCamera), 0.9999f) << "frame " << frame;
        EXPECT_NEAR(spark.transform().right().y, 0.0f, 1e-4f) << "upright, frame " << frame;
    }
    t.frames(6);
    EXPECT_FALSE(ref);
}

TEST(EnableCollider, SwitchesTheColliderOnOnceItsTimeHasPassed) {
    BlockTable t;
    GameObject& gate = t.object("Gate");
    auto& box = gate.addComponent<BoxCollider>();
    box.setEnabled(false);
    gate.addComponent<EnableCollider>().timer = 0.5f;
    t.frames(29);
    EXPECT_FALSE(box.enabled());
    t.frames(2);
    EXPECT_TRUE(box.enabled());
    // From then on it is switched on every frame.
    box.setEnabled(false);
    t.frames(1);
    EXPECT_TRUE(box.enabled());
}

// A scalable object with a trigger zone on a child; a listed object and a stranger come into it.
struct ShrinkZone {
    BlockTable t;
    ScaleObject* own = nullptr;
    ScaleObject* listed = nullptr;
    ScaleObject* stranger = nullptr;
    ShrinkOnTrigger* shrink = nullptr;
    const AudioClip* error = nullptr;

    explicit ShrinkZone(int level) {
        own = &t.scalable("Snowman", {0, 1, 0}, level);
        GameObject& zone = t.object("Zone", &own->gameObject());
        auto& box = zone.addComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = {1.5f, 1.5f, 1.5f};
        listed = &t.scalable("Sun", {6, 1, 0});
        stranger = &t.scalable("Stone", {-6, 1, 0});
        error = t.clip("error");
        shrink = &own->gameObject().addComponent<ShrinkOnTrigger>();
        shrink->objects = {Ref<GameObject>(), listed->gameObject().ref()};
        shrink->errorSound = Asset<AudioClip>(error);
        t.frames(2);
    }
};

TEST(ShrinkOnTrigger, AListedObjectForcesSmallAtAnyLevelEvenWhenLocked) {
    for (int level = 0; level < 3; ++level) {
        for (bool locked : {false, true}) {
            const std::string what = "level " + std::to_string(level) + (locked ? ", locked" : "");
            ShrinkZone z(level);
            if (locked) blocks::lockInPlace(*z.own);
            // A stranger first: nothing happens.
            z.stranger->transform().setPosition({0.5f, 1, 0});
            z.t.frames(3);
            EXPECT_EQ(z.own->GetSize(), level) << what;
            const unsigned long mark = z.t.mark();
            z.listed->transform().setPosition({-0.5f, 1, 0});
            z.t.frames(2);  // the next physics step sees it
            EXPECT_EQ(z.own->GetSize(), 0) << what;
            EXPECT_EQ(z.t.playsOf(mark, z.error), 1) << what;
            z.t.settle();
            expectScale(z.own->gameObject(), glm::vec3(z.own->objectSmallSize), what);
            EXPECT_EQ(z.own->cantScale, locked) << what << ": the lock stays";
        }
    }
}

TEST(TransformOtherCube, ThePlayerObjectGoesThroughAndTheCamerasSwap) {
    BlockTable t;
    GameObject& player = t.object("Hero");
    player.setTag("Player");
    player.transform().setPosition({8, 0.5f, 0});
    player.addComponent<Rigidbody>().isKinematic = true;
    player.addComponent<BoxCollider>();
    GameObject& visitor = t.object("Visitor");
    visitor.transform().setPosition({-8, 0.5f, 0});
    visitor.addComponent<Rigidbody>().isKinematic = true;
    visitor.addComponent<BoxCollider>();
    GameObject& there = t.object("There");
    there.transform().setPosition({0, 5, 20});
    GameObject& camA = t.object("CamA");
    GameObject& camB = t.object("CamB", nullptr, false);
    GameObject& portal = t.object("Portal");
    auto& zone = portal.addComponent<BoxCollider>();
    zone.isTrigger = true;
    zone.size = {2, 2, 2};
    TransformOtherCube& p = portal.addComponent<TransformOtherCube>();
    p.destination = there.ref();
    p.activateCamera = camB.ref();
    p.disableCamera = camA.ref();
    t.frames(1);
    EXPECT_EQ(p.player.get(), &player);

    visitor.transform().setPosition({0, 0.5f, 0});
    t.frames(2);
    EXPECT_TRUE(camA.activeSelf()) << "only the player object goes through";
    player.transform().setPosition({0.5f, 0.5f, 0});
    t.frames(2);
    const glm::vec3 at = player.transform().position();
    EXPECT_NEAR(glm::distance(at, glm::vec3(0, 5, 20)), 0.0f, 1e-4f);
    EXPECT_TRUE(camB.activeSelf());
    EXPECT_FALSE(camA.activeSelf());
}

TEST(ObjectFloating, BobsWithTheClockWhileEnabledUntilItFalls) {
    BlockTable t;
    GameObject& buoy = t.object("Buoy");
    buoy.transform().setPosition({1, 2, 3});
    ObjectFloating& f = buoy.addComponent<ObjectFloating>();
    f.floatStrength = 0.25f;
    for (int i = 0; i < 90; ++i) {
        t.frames(1);
        const float expected = 2.0f + static_cast<float>(std::sin(t.game->time().time())) * 0.25f;
        ASSERT_NEAR(buoy.transform().position().y, expected, 1e-4f) << "frame " << i;
        ASSERT_NEAR(buoy.transform().position().x, 1.0f, 1e-5f);
    }
    // Disabled it stays where it is; enabled again it bobs on.
    f.setEnabled(false);
    const float y = buoy.transform().position().y;
    t.frames(30);
    EXPECT_FLOAT_EQ(buoy.transform().position().y, y);
    f.setEnabled(true);
    f.IsFalling();
    t.frames(30);
    EXPECT_FLOAT_EQ(buoy.transform().position().y, y) << "falling stops the bobbing for good";
}

// A floating object, small under the water, that surfaces 1 s after the wheel is big and drifts to
// its place at (6, 0.5, 4).
struct Surfacing {
    BlockTable t;
    ScaleObject* wheel = nullptr;
    GameObject* boat = nullptr;
    GameObject* canoe = nullptr;
    FloatingObject* floating = nullptr;
    const AudioClip* splash = nullptr;

    Surfacing() {
        wheel = &t.scalable("Waterwheel", {-4, 1, 0});
        GameObject& place = t.object("Place");
        place.transform().setPosition({6, 0.5f, 4});
        canoe = &t.object("Canoe", nullptr, false);
        boat = &t.object("Boat");
        boat->transform().setPosition({0, 0.5f, 0});
        boat->transform().setLocalScale(glm::vec3(0.1f));
        boat->addComponent<AudioSource>();
        splash = t.clip("splash");
        floating = &boat->addComponent<FloatingObject>();
        floating->waterwheel = wheel->refAs<ScaleObject>();
        floating->finalPos = place.ref();
        floating->resizeSize = 0.9f;
        floating->timerValue = 1.0f;
        floating->canoeObj1 = canoe->ref();
        floating->spawnSound = Asset<AudioClip>(splash);
        floating->source = boat->getComponent<AudioSource>()->refAs<AudioSource>();
        t.frames(1);
    }
    float distanceToPlace() const {
        const glm::vec3 p = boat->transform().position();
        return glm::distance(glm::vec2(p.x, p.z), glm::vec2(6, 4));
    }
};

TEST(FloatingObject, AWheelMadeNormalBeforeTheDelayRestartsTheWholeDelay) {
    Surfacing s;
    s.wheel->SetCheckSize(2);
    s.t.frames(36);  // 0.6 s
    EXPECT_FALSE(s.floating->resized);
    s.wheel->SetCheckSize(1);
    s.t.frames(6);
    EXPECT_FALSE(s.floating->active) << "the countdown is cancelled";
    s.wheel->SetCheckSize(2);
    s.t.frames(54);  // 0.9 s: with the old countdown it would have surfaced long ago
    EXPECT_FALSE(s.floating->resized);
    EXPECT_FALSE(s.canoe->activeSelf());
    const unsigned long mark = s.t.mark();
    s.t.frames(9);  // past 1 s
    EXPECT_TRUE(s.floating->resized);
    EXPECT_TRUE(s.canoe->activeSelf());
    EXPECT_EQ(s.t.playsOf(mark, s.splash), 1);
    s.t.settle();
    expectScale(*s.boat, glm::vec3(0.9f), "surfaced");
}

TEST(FloatingObject, TheDriftStopsWithTheWheelAndGoesOnAtOnceWhenItIsBigAgain) {
    Surfacing s;
    s.wheel->SetCheckSize(2);
    s.t.frames(90);  // surfaced after 1 s, drifting for half a second
    ASSERT_TRUE(s.floating->resized);
    const float before = s.distanceToPlace();
    EXPECT_LT(before, glm::length(glm::vec2(6, 4)) - 0.1f);
    EXPECT_NEAR(s.boat->transform().position().y, 0.5f, 1e-3f) << "the height follows the place";

    s.wheel->SetCheckSize(1);
    s.t.frames(2);
    const float stopped = s.distanceToPlace();
    s.t.frames(60);
    EXPECT_NEAR(s.distanceToPlace(), stopped, 1e-4f) << "no drift while the wheel is normal";
    EXPECT_TRUE(s.floating->active) << "surfaced, it stays active";

    s.wheel->SetCheckSize(2);
    s.t.frames(3);  // no new delay
    EXPECT_LT(s.distanceToPlace(), stopped - 1e-3f);
    s.t.frames(600);
    EXPECT_LT(s.distanceToPlace(), 0.05f);
}

}  // namespace
}  // namespace ts::test
