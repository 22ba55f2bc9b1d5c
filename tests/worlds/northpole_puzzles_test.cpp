// The north pole's scripted objects on small tables: the snowball rules by size and form, the hat
// that falls only in fall and summer, the hammer's two strikes and the magnet's pull, the
// lighthouse's battery, the horn's one sound per change of size, the penguin's push, meal and
// respawn, the clouds, the avalanche and the flag.
#include "blocks/block_table.h"
#include "engine/prefs/player_settings.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "interaction/pick_up_controls.h"
#include "worlds/northpole/northpole_puzzles.h"

namespace ts::test {
namespace {

using namespace ts::northpole;

// ---- snowballs ----

// A snowball as the level builds it: the root (tagged "Snowball") with its forms; each form carries
// the collider of its shape on a child, and the ball's trigger volume sits on the root.
struct Ball {
    ScaleObject* scale = nullptr;
    Snowman* snowman = nullptr;
    // Of first and second, one starts active and the other inactive, depending on the stacked
    // argument of snowball().
    GameObject* first = nullptr;
    GameObject* second = nullptr;
};

// Builds the root inactive, sets all fields and switches it on last, so ScaleObject and Snowman
// first run with their level, forms and templates in place. The level goes into size alone.
// Colliders keep the same radii at each level, so a difference between cases comes from the size
// rules and not from the geometry.
Ball snowball(BlockTable& t, glm::vec3 at, int level, bool stacked, GameObject* bigTemplate, GameObject* medTemplate) {
    GameObject& root = t.object("Snowball", nullptr, false);
    root.setTag("Snowball");
    root.transform().setPosition(at);
    // Kinematic, so gravity and contacts don't move the ball. It stays where the test puts it, and
    // the spawn position can be compared exactly.
    root.addComponent<Rigidbody>().isKinematic = true;
    root.addComponent<AudioSource>();
    auto& trigger = root.addComponent<SphereCollider>();
    trigger.isTrigger = true;
    // Wider than the 0.5 shapes, so the trigger overlaps another ball's shape well before the
    // centres meet.
    trigger.radius = 0.9f;
    Ball b;
    b.first = &t.object("FirstForm", &root, !stacked);
    t.object("Ball", b.first).addComponent<SphereCollider>().radius = 0.5f;
    b.second = &t.object("SecondForm", &root, stacked);
    t.object("Stack", b.second).addComponent<SphereCollider>().radius = 0.5f;
    b.scale = &root.addComponent<ScaleObject>();
    b.scale->size = level;
    b.snowman = &root.addComponent<Snowman>();
    b.snowman->firstForm = b.first->ref();
    b.snowman->secondForm = b.second->ref();
    b.snowman->snowmanBig = bigTemplate->ref();
    b.snowman->snowmanMed = medTemplate->ref();
    root.setActive(true);
    return b;
}

// Each case brings an arriving ball up to a resting base and checks both sides. The triggers reach
// each other's shapes, so either Snowman could react, but the base must be the one that changes.
// The rule in numbers: the arriving level must be one below the base level when neither is stacked
// (0 on 1, 1 on 2). A finished snowman needs levels 1 and 2 or 0 and 1 with one side stacked, or 0
// on a big stack.
TEST(Snowman, StacksOneSizeSmallerAndFinishesASnowmanOfTheBasesSize) {
    enum Result { Nothing, Stacked, Big, Normal };
    struct Case {
        const char* name;
        int baseLevel;
        bool baseStacked;
        int arrivingLevel;
        bool arrivingStacked;
        Result result;
    } cases[] = {
        {"small ball on a normal ball stacks", 1, false, 0, false, Stacked},
        {"normal ball on a big ball stacks", 2, false, 1, false, Stacked},
        {"small ball on a big ball does nothing", 2, false, 0, false, Nothing},
        {"normal ball on a normal ball does nothing", 1, false, 1, false, Nothing},
        {"normal stack on a big ball finishes big", 2, false, 1, true, Big},
        {"small stack on a normal ball finishes normal", 1, false, 0, true, Normal},
        {"small ball on a big stack finishes big", 2, true, 0, false, Big},
        {"small ball on a normal stack finishes normal", 1, true, 0, false, Normal},
        {"normal ball on a big stack does nothing", 2, true, 1, false, Nothing},
    };
    for (const Case& c : cases) {
        // A fresh table per case keeps the tag counts below free of snowmen spawned by an earlier
        // case.
        BlockTable t;
        // The templates stay inactive but carry the tags their copies are found by. This is why
        // the counts below start at one and reach two when a snowman is spawned.
        GameObject& big = t.object("BigSnowman", nullptr, false);
        big.setTag("BigSnowman");
        GameObject& med = t.object("MedSnowman", nullptr, false);
        med.setTag("MedSnowman");
        Ball base = snowball(t, {0, 0.5f, 0}, c.baseLevel, c.baseStacked, &big, &med);
        // Starts out of reach, so nothing touches until both balls have run for two frames and the
        // test moves this one in.
        Ball arriving = snowball(t, kAway, c.arrivingLevel, c.arrivingStacked, &big, &med);
        t.frames(2);
        // Taken before the balls meet, because the shape, and the base in finishing cases, are
        // destroyed by it. A Ref then yields null, where a raw pointer would dangle. Child 0 of
        // the active form is the object that holds the collider.
        const Ref<GameObject> arrivingShape =
            (c.arrivingStacked ? arriving.second : arriving.first)->transform().child(0)->gameObject().ref();
        const Ref<GameObject> baseRef = base.scale->gameObject().ref();
        const Ref<Snowman> baseSnowman = base.snowman->refAs<Snowman>();
        const Ref<Snowman> arrivingSnowman = arriving.snowman->refAs<Snowman>();
        // The offset of 0.4 sideways and 0.4 up gives a distance of about 0.57, well inside the
        // trigger radius of 0.9.
        arriving.scale->transform().setPosition({0.4f, 0.9f, 0});
        t.frames(3);
        const bool finished = c.result == Big || c.result == Normal;
        EXPECT_EQ(baseRef.get() == nullptr, finished) << c.name << ": the base is gone once finished";
        ASSERT_TRUE(arrivingSnowman.get()) << c.name << ": the arriving ball itself stays";
        EXPECT_FALSE(arrivingSnowman->ball1 || arrivingSnowman->complete) << c.name;
        // Once the snowman is finished the base is destroyed and baseSnowman is null, so its flag
        // may be read only in the other cases.
        if (!finished) {
            // ball1 records a stacking that happened in play, not a base that began stacked: the
            // normal ball on a big stack expects false here although that base starts with its
            // second form showing.
            EXPECT_EQ(baseSnowman->ball1, c.result == Stacked) << c.name;
        }
        EXPECT_EQ(t.world().findAllWithTag("BigSnowman", true).size(), c.result == Big ? 2u : 1u) << c.name;
        EXPECT_EQ(t.world().findAllWithTag("MedSnowman", true).size(), c.result == Normal ? 2u : 1u) << c.name;
        EXPECT_EQ(arrivingShape.get() == nullptr, c.result != Nothing) << c.name << ": the arriving shape is consumed";
        if (c.result == Stacked) {
            EXPECT_FALSE(base.first->activeSelf()) << c.name;
            EXPECT_TRUE(base.second->activeSelf()) << c.name;
        }
        if (finished) {
            // The template was created first, so the last object found is taken to be the copy.
            // The search has to include inactive objects, as the template is one.
            const auto copies = t.world().findAllWithTag(c.result == Big ? "BigSnowman" : "MedSnowman", true);
            EXPECT_NEAR(glm::distance(copies.back()->transform().position(), glm::vec3(0, 0.5f, 0)), 0, 1e-3f)
                << c.name << ": spawned where the base was";
        }
    }
}

// The stone's collider sits on a root object, so walking two parents up, as works for a ball's
// shape under its form, finds nothing. The base is a big stack, one small ball short of finishing,
// so a wrongly accepted stone would show in complete.
TEST(Snowman, AColliderWithoutAGrandparentIsLoggedAndIgnored) {
    BlockTable t;
    GameObject& big = t.object("BigSnowman", nullptr, false);
    Ball base = snowball(t, {0, 0.5f, 0}, 2, true, &big, &big);
    t.frames(2);
    // Taken before the stone exists, so that only messages logged after this point count.
    const unsigned long since = t.log->nextSerial();
    GameObject& stone = t.object("Stone");
    stone.transform().setPosition({0.3f, 0.6f, 0});
    stone.addComponent<BoxCollider>();
    t.frames(3);
    // The text is Chinese for "parent object not found". It has to match the message logged by the
    // script, so the two must change together.
    EXPECT_TRUE(t.log->containsSince(since, "没找到父物体"));
    EXPECT_FALSE(base.snowman->complete);
}

// ---- the hat and the sun ----

TEST(MeltingSnowman, TheHatFallsInFallAndSummerAsASmallObjectAtScaleOne) {
    // The season is the sun's level: 0 leaves the hat on, 1 and 2 make it fall.
    for (int season : {0, 1, 2}) {
        BlockTable t;
        ScaleObject& sun = t.scalable("Sun", {8, 0.5f, 8}, season);
        sun.gameObject().setTag("Sun");
        ScaleObject& snowman = t.scalable("Snowman", {0, 0.5f, 0}, 1);
        // Kept inactive while the hat is attached and wired, so MeltingSnowman starts with its hat
        // reference set.
        snowman.gameObject().setActive(false);
        ScaleObject& hat = t.scalable("Hat", {0, 2.0f, 0}, 1);
        hat.gameObject().transform().setParent(&snowman.transform());
        // The hat starts at half scale, locked against scaling, with its collider off. Each of
        // these must be undone by the fall, so the checks below can't pass on the starting state.
        hat.gameObject().transform().setLocalScale(glm::vec3(0.5f));
        hat.cantScaleSet();
        // The argument includes inactive objects, which is needed here because the hat hangs under
        // the inactive snowman.
        Collider* hatCollider = hat.gameObject().getComponentInChildren<Collider>(true);
        hatCollider->setEnabled(false);
        auto& melt = snowman.gameObject().addComponent<MeltingSnowman>();
        melt.hat = hat.gameObject().ref();
        snowman.gameObject().setActive(true);
        const unsigned long since = t.log->nextSerial();
        t.frames(90);
        const bool falls = season > 0;
        EXPECT_EQ(melt.activated, falls) << season;
        EXPECT_EQ(t.log->containsSince(since, "Hat Activasion"), falls) << season;
        EXPECT_EQ(hat.transform().parent() == &snowman.transform(), !falls) << season;
        EXPECT_EQ(hatCollider->enabled(), falls) << season;
        EXPECT_EQ(hat.gameObject().getComponent<Rigidbody>()->isKinematic, !falls) << season;
        // The remaining checks describe a fallen hat and a melted snowman, so the season without a
        // fall ends here.
        if (!falls) continue;
        // Level and transform scale are separate: the hat was made at level 1 and must report 0
        // after the fall, while its transform grows from 0.5 to 1.
        EXPECT_EQ(hat.GetSize(), 0) << "small by its level although scaled to 1";
        expectScale(hat.gameObject(), glm::vec3(1.0f), "the hat's scale");
        EXPECT_FALSE(hat.cantScale);
        expectScale(snowman.gameObject(), glm::vec3(0.01f), "the snowman melts");
        EXPECT_TRUE(snowman.cantSelect && snowman.cantScale);
    }
}

// The sun is locked first, so its lock being gone at level 2 proves the clouds released it. At the
// same level the clouds lock themselves, which makes the two flags opposites in both cases.
TEST(CloudsDriftWind, BigCloudsFreeTheSunAndDriftOff) {
    for (int level : {1, 2}) {
        BlockTable t;
        ScaleObject& sun = t.scalable("Sun", {8, 0.5f, 8}, 0);
        sun.gameObject().setTag("Sun");
        sun.cantScaleSet();
        ScaleObject& clouds = t.scalable("Clouds", {0, 3, 0}, level);
        clouds.gameObject().addComponent<CloudsDriftWind>();
        t.frames(60 * 6);
        EXPECT_EQ(sun.cantScale, level != 2) << level;
        EXPECT_EQ(clouds.cantScale, level == 2) << level;
        if (level == 2) expectScale(clouds.gameObject(), glm::vec3(0.5f), "the clouds drift off");
    }
}

// ---- the hammer, the ice pick and the magnet ----

struct Ice {
    // Must stay the first member: cling and crack are initialised from it, and members are
    // initialised in the order they are declared.
    BlockTable t;
    ScaleObject* hammer = nullptr;
    Hammer* strikes = nullptr;
    ScaleObject* pick = nullptr;
    Northpole* pull = nullptr;
    ScaleObject* magnet = nullptr;
    GameObject* block = nullptr;
    GameObject* broken = nullptr;
    GameObject* pillar = nullptr;
    GameObject* magnetPoint = nullptr;
    const AudioClip* cling = t.clip("cling");
    const AudioClip* crack = t.clip("crack");

    // Sets up the state before any strike: whole block shown, broken one hidden, pillar kinematic,
    // pick frozen and not selectable. Pick and hammer are switched off while their components are
    // wired and on again afterwards, so the scripts start with complete references.
    explicit Ice(int hammerLevel) {
        block = &t.object("IceBlock");
        broken = &t.object("Broken", nullptr, false);
        pillar = &t.object("Pillar");
        pillar->transform().setPosition({3, 1, 0});
        pillar->addComponent<Rigidbody>().isKinematic = true;
        pillar->addComponent<BoxCollider>();
        magnet = &t.scalable("Magnet", {-6, 0.5f, 0}, 1);
        magnetPoint = &t.object("MagnetPoint");
        magnetPoint->transform().setPosition({-4, 3, 0});
        pick = &t.scalable("IcePick", {0, 3, 0}, 1);
        pick->gameObject().setActive(false);
        pick->gameObject().getComponent<Rigidbody>()->constraints = RigidbodyConstraints::FreezeAll;
        // Set so that the magnet test can see the pull switch it off again.
        pick->gameObject().addComponent<PickUpObject>().activated = true;
        pull = &pick->gameObject().addComponent<Northpole>();
        pull->magnet = magnet->gameObject().ref();
        pull->magnetPoint = magnetPoint->ref();
        pull->forceFactor = 200.0f;
        pick->cantSelect = true;
        pick->gameObject().setActive(true);
        hammer = &t.scalable("Hammer", kAway, hammerLevel, false);
        hammer->gameObject().setActive(false);
        hammer->gameObject().getComponent<Rigidbody>()->mass = 100.0f;
        auto& trigger = hammer->gameObject().addComponent<BoxCollider>();
        trigger.isTrigger = true;
        trigger.size = {1.2f, 1.2f, 1.2f};
        strikes = &hammer->gameObject().addComponent<Hammer>();
        strikes->icepick = pick->gameObject().ref();
        strikes->iceblock = block->ref();
        strikes->brokenIceblock = broken->ref();
        strikes->pillar = pillar->ref();
        strikes->metalCling = cling;
        strikes->icebreak = crack;
        hammer->gameObject().setActive(true);
        t.frames(2);
    }
    // The hammer comes down on the pick and is taken away again.
    void hit() {
        Rigidbody& body = *hammer->gameObject().getComponent<Rigidbody>();
        body.isKinematic = true;
        // Placed relative to the pick's current position because the first strike drives the pick
        // down from 3 towards 2. A fixed height would miss it on later hits.
        hammer->transform().setPosition(pick->transform().position() + glm::vec3(0, 0.6f, 0));
        t.frames(2);
        // Leaving the trigger between hits makes each call a new contact. Without this step a
        // second hit would merge with the first.
        hammer->transform().setPosition(kAway);
        t.frames(2);
        body.isKinematic = false;
    }
};

// A free hammer clings at any size. Cracks and the strike flags need size 2, and a held hammer
// does nothing at all. With three hits the counts stay at 2 and 2: once both strikes are in,
// further hits are silent.
TEST(Hammer, OnlyABigHammerDroppedTwiceBreaksTheIceAndANormalOneOnlyClings) {
    struct Case {
        int level, hits;
        bool held;
        bool one, two;
        int clings, cracks;
    } cases[] = {
        {0, 2, false, false, false, 2, 0},
        {1, 2, false, false, false, 2, 0},
        {2, 1, false, true, false, 1, 1},
        {2, 2, false, true, true, 2, 2},
        {2, 3, false, true, true, 2, 2},
        {2, 2, true, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        Ice ice(c.level);
        ice.hammer->pickedUp = c.held;
        // Taken after the setup frames, so the sounds are counted from the first hit on.
        const unsigned long mark = ice.t.mark();
        for (int i = 0; i < c.hits; ++i) ice.hit();
        const std::string what = "size " + std::to_string(c.level) + ", " + std::to_string(c.hits) + " hits" +
                                 (c.held ? ", held" : "");
        EXPECT_EQ(ice.strikes->one, c.one) << what;
        EXPECT_EQ(ice.strikes->two, c.two) << what;
        EXPECT_EQ(ice.t.playsOf(mark, ice.cling), c.clings) << what;
        EXPECT_EQ(ice.t.playsOf(mark, ice.crack), c.cracks) << what;
        // The second strike does all of this together: it swaps the block for the broken one, lets
        // the pillar move and allows the pull. After one strike none of it may have happened.
        EXPECT_EQ(ice.block->activeSelf(), !c.two) << what;
        EXPECT_EQ(ice.broken->activeSelf(), c.two) << what;
        EXPECT_EQ(ice.pillar->getComponent<Rigidbody>()->isKinematic, !c.two) << what;
        EXPECT_EQ(ice.pull->canPull, c.two) << what;
    }
}

TEST(Hammer, TheStrikesDriveThePickDownAndTheBigHammerBouncesOff) {
    Ice ice(2);
    ice.hit();
    // The pick is lowered over several frames, so its height is read only after the move from 3 to
    // 2 has ended.
    ice.t.frames(15);
    EXPECT_NEAR(ice.pick->transform().localPosition().y, 2.0f, 1e-3f);
    ice.hit();
    // After the second strike the state of the body is checked and not its height, since a body
    // that is no longer kinematic or frozen is moved by physics.
    EXPECT_FALSE(ice.pick->gameObject().getComponent<Rigidbody>()->isKinematic);
    EXPECT_EQ(ice.pick->gameObject().getComponent<Rigidbody>()->constraints, RigidbodyConstraints::None);
}

// Tests the two conditions one at a time: first a big magnet without canPull, then canPull with a
// normal magnet, then both. canPull is set by hand, so no hammer contact disturbs the pick.
TEST(Northpole, ThePickIsPulledOnlyAfterTheSecondStrikeAndOnlyWhileTheMagnetIsBig) {
    Ice ice(2);
    ice.magnet->size = 2;
    ice.t.frames(30);
    EXPECT_TRUE(ice.pick->gameObject().getComponent<Rigidbody>()->isKinematic) << "stuck before the strikes";
    EXPECT_TRUE(ice.pick->cantSelect);
    ice.pull->canPull = true;
    ice.magnet->size = 1;
    // Still the pick's starting point, as it has been kinematic so far: (0, 3, 0), which is 4 from
    // the magnet point at (-4, 3, 0). The pull must therefore bring it closer than 3.7.
    const glm::vec3 start = ice.pick->transform().position();
    ice.t.frames(30);
    EXPECT_TRUE(ice.pick->gameObject().getComponent<Rigidbody>()->isKinematic) << "a normal magnet does not pull";
    ice.magnet->size = 2;
    ice.t.frames(20);
    EXPECT_FALSE(ice.pick->cantSelect);
    EXPECT_FALSE(ice.pick->gameObject().getComponent<PickUpObject>()->activated);
    const glm::vec3 to = ice.magnetPoint->transform().position();
    const float before = glm::distance(start, to);
    const float pulled = glm::distance(ice.pick->transform().position(), to);
    EXPECT_LT(pulled, before - 0.3f) << "pulled towards the magnet";
    // Shrunk, the magnet lets go at once: the pick only falls.
    Rigidbody& body = *ice.pick->gameObject().getComponent<Rigidbody>();
    body.setVelocity({0, 0, 0});
    // Without gravity and with its speed cleared, the pick can move only if the magnet still
    // pulls, so the small tolerance below tests the release alone.
    body.useGravity = false;
    ice.magnet->size = 0;
    ice.t.frames(2);  // the force of the last pulling frame
    body.setVelocity({0, 0, 0});
    const glm::vec3 at = ice.pick->transform().position();
    ice.t.frames(20);
    EXPECT_LT(glm::distance(ice.pick->transform().position(), at), 0.05f);
}

// ---- the lighthouse ----

TEST(Lighthouse, TakesOnlyAnObjectNamedBatteryAtNormalSize) {
    struct Case {
        const char* name;
        int level;
        bool lit;
    } cases[] = {{"Battery", 1, true}, {"Battery", 2, false}, {"Battery", 0, false}, {"Battery2", 1, false}};
    for (const Case& c : cases) {
        BlockTable t;
        GameObject& bulb = t.object("Bulb");
        bulb.addComponent<MeshRenderer>();
        GameObject& ship = t.object("Ship", nullptr, false);
        GameObject& house = t.object("Lighthouse", nullptr, false);
        house.transform().setPosition({0, 0.5f, 4});
        auto& box = house.addComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = {1.5f, 1.5f, 1.5f};
        house.addComponent<AudioSource>();
        auto& lighthouse = house.addComponent<Lighthouse>();
        lighthouse.lightbulb = bulb.ref();
        lighthouse.ship = ship.ref();
        // The bulb is compared with this pointer, so the check is that it shows this very
        // material, not one that looks alike.
        const Material* lamp = t.game->assets().add<Material>("lamp", std::make_unique<Material>());
        lighthouse.light = lamp;
        house.setActive(true);
        // Created out of reach and then moved in, so the battery enters the volume while the
        // lighthouse is already active.
        ScaleObject& battery = t.scalable(c.name, kAway, c.level);
        battery.gameObject().addComponent<BoxCollider>();  // a battery carries its collider on itself
        battery.transform().setPosition({0.3f, 0.5f, 4});
        t.frames(4);
        const std::string what = std::string(c.name) + " at size " + std::to_string(c.level);
        EXPECT_EQ(lighthouse.activated, c.lit) << what;
        EXPECT_EQ(ship.activeSelf(), c.lit) << what;
        EXPECT_EQ(bulb.getComponent<MeshRenderer>()->material.get() == lamp, c.lit) << what;
    }
}

// ---- the horn and the flag ----

TEST(Horn, SoundsOncePerChangeOfSizeAndShakesTheViewAtMostEvery2Point2Seconds) {
    BlockTable t;
    GameObject& cam = t.object("ShakeCam");
    ScaleObject& horn = t.scalable("Horn", {0, 0.5f, 0}, 0);
    horn.gameObject().setActive(false);
    const AudioClip* blow = t.clip("horn");
    auto& h = horn.gameObject().addComponent<Horn>();
    h.horn = blow;
    h.cam = cam.ref();
    h.needScreenShake = true;
    // Agrees with the starting size 0, so the first frames hold no change of size to sound for.
    h.small = true;
    GameObject& flagRoot = t.object("FlagPole", nullptr, false);
    GameObject& flag = t.object("Flag", &flagRoot);
    flag.transform().setLocalScale(glm::vec3(0.2f));
    auto& f = flagRoot.addComponent<Flag>();
    f.horn = horn.gameObject().ref();
    f.flag = flag.ref();
    // The expected end of the flag's move along its local z, checked at the end of the test.
    f.tweenValue = 2.5f;
    f.tweenSpeed = 1.0f;
    flagRoot.setActive(true);
    horn.gameObject().setActive(true);
    // Never renewed in this test, so the counts below add up: 2 after growing and shrinking, 3
    // after growing again, then 5 because both 2 to 1 and 1 to 2 sound.
    unsigned long mark = t.mark();
    t.frames(60);
    EXPECT_EQ(t.playsOf(mark, blow), 0) << "the horn starts small and silent";
    // The camera object rests at its local origin, so any measurable offset is a shake.
    auto shaken = [&] { return glm::length(cam.transform().localPosition()) > 1e-4f; };
    horn.size = 2;
    t.frames(6);
    EXPECT_TRUE(shaken()) << "the big horn shakes the view";
    EXPECT_TRUE(f.activated);
    horn.size = 0;
    t.frames(6);
    EXPECT_EQ(t.playsOf(mark, blow), 2) << "small to big and back: twice";
    t.frames(60);
    EXPECT_EQ(t.playsOf(mark, blow), 2) << "staying at one size never repeats";
    EXPECT_FALSE(shaken()) << "the punch has died out after 1 s";
    horn.size = 2;  // 1.2 s after the first shake: the horn sounds, the view stays
    t.frames(6);
    EXPECT_EQ(t.playsOf(mark, blow), 3);
    EXPECT_FALSE(shaken());
    horn.size = 1;
    // At 60 frames a second the steps since the first shake come to 6 + 6 + 60 + 6 + 60 = 138
    // frames, or 2.3 s. Shortening any of them by much would bring the next growth inside the 2.2
    // s pause.
    t.frames(60);
    horn.size = 2;  // more than 2.2 s after the first shake
    t.frames(6);
    EXPECT_EQ(t.playsOf(mark, blow), 5);
    EXPECT_TRUE(shaken());
    t.frames(60);
    // The horn has grown big three times by now, yet the flag stands at one tweenValue, 2.5, and
    // no further.
    EXPECT_NEAR(flag.transform().localPosition().z, 2.5f, 1e-3f) << "the flag was raised once";
    expectScale(flag, glm::vec3(1.0f), "the raised flag");
}

TEST(Horn, WithReducedMotionItSoundsAndRaisesTheFlagButTheViewStaysStill) {
    BlockTable t;
    // Loaded, changed and stored as a whole so the other settings keep their values. This comes
    // before the horn is made, so the preference is in place when its script starts.
    PlayerSettings settings = loadPlayerSettings(t.game->prefs());
    settings.reducedMotion = true;
    storePlayerSettings(t.game->prefs(), settings);
    GameObject& cam = t.object("ShakeCam");
    ScaleObject& horn = t.scalable("Horn", {0, 0.5f, 0}, 0);
    horn.gameObject().setActive(false);
    const AudioClip* blow = t.clip("horn");
    auto& h = horn.gameObject().addComponent<Horn>();
    h.horn = blow;
    h.cam = cam.ref();
    h.needScreenShake = true;
    h.small = true;
    horn.gameObject().setActive(true);
    t.frames(2);
    const unsigned long mark = t.mark();
    horn.size = 2;
    // Checked frame by frame, because a shake returns to rest by itself and a single check at the
    // end could miss it.
    for (int f = 0; f < 30; ++f) {
        t.frames(1);
        ASSERT_LT(glm::length(cam.transform().localPosition()), 1e-6f) << "frame " << f;
    }
    EXPECT_EQ(t.playsOf(mark, blow), 1);
    EXPECT_GT(h.shakeTimer, 0.0f) << "the pause between shakes runs as before";
}

// ---- the penguin, its ice floe and the fish ----

struct Floe {
    // The table shared by both floe tests. The penguin begins inside the floe's trigger, and the
    // slide point lies 6 along x, at the fish.
    BlockTable t;
    GameObject* penguin = nullptr;
    ScaleObject* floe = nullptr;
    IceBlock* push = nullptr;
    GameObject* point = nullptr;
    GameObject* fish = nullptr;
    FishHeap* heap = nullptr;
    GameObject* hidden = nullptr;

    Floe() {
        penguin = &t.object("Penguin");
        penguin->transform().setPosition({0, 0.8f, 0});
        // Kinematic, so the slide moves the penguin and gravity doesn't pull it off its height.
        penguin->addComponent<Rigidbody>().isKinematic = true;
        penguin->addComponent<BoxCollider>().size = {0.5f, 0.8f, 0.5f};
        point = &t.object("SlidePoint");
        point->transform().setPosition({6, 0.8f, 0});
        floe = &t.scalable("Floe", {0, 0.25f, 0}, 1);
        floe->gameObject().setActive(false);
        auto& box = floe->gameObject().addComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = {2, 2, 2};
        push = &floe->gameObject().addComponent<IceBlock>();
        push->penguin = penguin->ref();
        push->point = point->ref();
        floe->gameObject().setActive(true);
        hidden = &t.object("Hidden", nullptr, false);
        hidden->transform().setLocalScale(glm::vec3(0.01f));
        fish = &t.object("Fish", nullptr, false);
        // At the slide point the penguin's box spans y from 0.4 to 1.2, which takes in the centre
        // of the fish at 0.5. Arriving there is thus enough to touch the fish's trigger.
        fish->transform().setPosition({6, 0.5f, 0});
        auto& fishBox = fish->addComponent<BoxCollider>();
        fishBox.isTrigger = true;
        fish->addComponent<AudioSource>();
        heap = &fish->addComponent<FishHeap>();
        heap->penguin = penguin->ref();
        heap->hiddenObject = hidden->ref();
        // The hidden object starts inactive at scale 0.01 and must end active at this scale.
        heap->resizeSize = 1.5f;
        fish->setActive(true);
        t.frames(3);
    }
};

TEST(IceBlock, AResizeSlidesThePenguinToThePointWhereItEatsTheFish) {
    Floe f;
    f.t.frames(30);
    EXPECT_NEAR(f.penguin->transform().position().x, 0.0f, 1e-3f) << "a still floe pushes nothing";
    f.floe->DoScaleBig();
    // About 3.3 s, enough for the slide and then for the meal, which starts only when the penguin
    // reaches the fish.
    f.t.frames(3 * 60 + 20);
    EXPECT_NEAR(glm::distance(f.penguin->transform().position(), f.point->transform().position()), 0, 1e-3f);
    EXPECT_TRUE(f.heap->eaten);
    EXPECT_TRUE(f.hidden->activeSelf());
    expectScale(*f.hidden, glm::vec3(1.5f), "the revealed object");
    expectScale(*f.fish, glm::vec3(0.001f), "the fish are gone");
}

// The floe grows while it is empty, and the penguin steps on afterwards. That clears canPush, so
// even a real resize moves nothing. Leaving the trigger sets it again. In the test above the
// penguin was on the floe at normal size, and the resize did push.
TEST(IceBlock, ThePenguinArrivingOnABigStillFloeIsNotPushedUntilItLeavesAndComesBack) {
    Floe f;
    f.penguin->transform().setPosition(kAway);
    f.floe->DoScaleBig();
    f.t.settle();
    f.penguin->transform().setPosition({0, 0.8f, 0});
    f.t.frames(3);
    EXPECT_FALSE(f.push->canPush);
    f.floe->DoScaleNormal();
    f.t.frames(60);
    EXPECT_NEAR(f.penguin->transform().position().x, 0.0f, 1e-3f) << "not pushed";
    f.penguin->transform().setPosition(kAway);
    f.t.frames(3);
    EXPECT_TRUE(f.push->canPush);
}

TEST(Penguin, ComesBackAtItsStartHalfASecondAfterAnythingHitIt) {
    BlockTable t;
    GameObject& model = t.object("PenguinModel");
    model.transform().setPosition({5, 0.5f, 5});
    // Uneven on purpose for the last check: growing back must restore each axis and not one common
    // scale.
    model.transform().setLocalScale({0.8f, 0.6f, 0.6f});
    GameObject& start = t.object("Start");
    start.transform().setPosition({-2, 0.5f, 3});
    GameObject& volumeObject = t.object("Sea", nullptr, false);
    volumeObject.transform().setPosition({0, 0.5f, 0});
    auto& box = volumeObject.addComponent<BoxCollider>();
    box.isTrigger = true;
    volumeObject.addComponent<AudioSource>();
    // The script sits on the sea's volume and not on the penguin. Its penguin field points to the
    // model, which stands away from the volume and has no collider, so a hit on the volume is what
    // starts the respawn.
    auto& p = volumeObject.addComponent<Penguin>();
    p.penguin = model.ref();
    p.startLocation = start.ref();
    volumeObject.setActive(true);
    t.frames(3);
    GameObject& stone = t.object("Stone");
    stone.transform().setPosition({0.2f, 0.5f, 0});
    stone.addComponent<Rigidbody>().isKinematic = true;
    stone.addComponent<BoxCollider>();
    t.frames(2);
    ASSERT_TRUE(p.respawning);
    // The volume is switched off while the respawn runs, so further contacts can't start a second
    // one.
    EXPECT_FALSE(box.enabled());
    // Removed before the volume comes back on. Left there, the stone would be touching it again
    // and could set off another respawn.
    stone.transform().setPosition(kAway);
    t.frames(20);
    expectScale(model, glm::vec3(0.01f), "hidden");
    t.frames(12);  // 0.5 s after the hit
    EXPECT_FALSE(p.respawning);
    EXPECT_TRUE(box.enabled());
    EXPECT_NEAR(glm::distance(model.transform().position(), start.transform().position()), 0, 1e-3f);
    // The position comes from the start object, but the yaw does not: the test never turns that
    // object, and 42 degrees is still expected.
    EXPECT_NEAR(model.transform().localEulerAngles().y, 42.0f, 0.1f);
    t.frames(4);
    EXPECT_GT(model.transform().localScale().x, 0.8f) << "it overshoots as it grows back";
    t.frames(20);
    expectScale(model, {0.8f, 0.6f, 0.6f}, "shown again");
}

// ---- the avalanche ----

TEST(Avalanche, MeltsOnlyWhileANormalOrBigCampfireStandsInIt) {
    for (int level : {0, 1, 2}) {
        BlockTable t;
        GameObject& snow = t.object("Avalanche", nullptr, false);
        snow.transform().setPosition({0, 1, 4});
        snow.transform().setLocalScale(glm::vec3(2.0f));
        auto& box = snow.addComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = {2, 2, 2};
        ScaleObject& fire = t.scalable("Campfire", kAway, level);
        fire.gameObject().addComponent<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
        auto& a = snow.addComponent<Avalanche>();
        a.campfire = fire.gameObject().ref();
        snow.setActive(true);
        t.frames(2);
        // The exact centre of the snow, so the fire stays within the trigger even as the box
        // shrinks along with the snow's scale.
        fire.transform().setPosition({0, 1, 4});
        t.frames(60 * 3);
        const float melted = snow.transform().localScale().x;
        EXPECT_EQ(melted < 1.9f, level > 0) << level;
        if (level == 0) continue;
        fire.transform().setPosition(kAway);
        // A few frames for the fire's leaving to take effect before the reference scale is read.
        t.frames(3);
        const float stopped = snow.transform().localScale().x;
        t.frames(60);
        EXPECT_NEAR(snow.transform().localScale().x, stopped, 1e-4f) << level << ": taking the fire away stops the melting";
        fire.transform().setPosition({0, 1, 4});
        // Melting resumes from the scale it stopped at. Together with the first part this gives it
        // about 12 s under the fire to come down from 2 to nearly nothing.
        t.frames(60 * 9);
        EXPECT_LT(snow.transform().localScale().x, 0.05f) << level;
    }
}

}  // namespace
}  // namespace ts::test
