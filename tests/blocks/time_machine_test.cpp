// The time machine and its conduit slots: an era applied once, the portal closing back to time 0,
// a conduit at the wrong size, a level that starts in an era, and the objects of one era
// (DeactivateParts, DeactivateTime) across changes of time.
#include "blocks/block_table.h"
#include "blocks/time_machine.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "interaction/pick_up_controls.h"

namespace ts::test {
namespace {

// Scene shared by the tests below: one machine, three era displays with their particles, and two
// slots that compete for a single conduit. The table t has to stay the first member, because the
// clip initialisers further down call it. The other pointers refer to objects made through t and
// are only valid while the fixture lives.
struct Timeworks {
    BlockTable t;
    TimeMachine* machine = nullptr;
    // Displays and particles are indexed by era minus one, while grounds and ambients are indexed
    // by the era itself, with 0 for the open portal. Era 3 therefore pairs displays[2] with
    // grounds[3].
    GameObject* displays[3] = {};
    GameObject* particles[3] = {};
    GameObject* portal = nullptr;
    MeshRenderer* ground = nullptr;
    const Material* grounds[4] = {};
    const AudioClip* ambients[4] = {};
    const AudioClip* close = t.clip("close");
    const AudioClip* open = t.clip("open");
    ConduitSlots* slots[2] = {};
    ScaleObject* conduit = nullptr;

    explicit Timeworks(int startTime = 0) {
        GameObject& m = t.object("TimeMachine");
        // The object stays inactive until every reference below is filled in, so the machine goes
        // active with its start time and its whole setup in place. The slots are built the same
        // way.
        m.setActive(false);
        m.addComponent<AudioSource>();
        machine = &m.addComponent<TimeMachine>();
        machine->time = startTime;
        GameObject& g = t.object("EraGround");
        ground = &g.addComponent<MeshRenderer>();
        machine->ground = g.ref();
        for (int i = 0; i < 4; ++i) {
            // Each era gets a material of its own under its own path, so expectEra can tell eras
            // apart by comparing pointers.
            grounds[i] = t.game->assets().add<Material>("materials/era" + std::to_string(i) + ".json",
                                                        std::make_unique<Material>());
            ambients[i] = t.clip("ambient" + std::to_string(i));
        }
        machine->ground0 = grounds[0];
        machine->ground1 = grounds[1];
        machine->ground2 = grounds[2];
        machine->ground3 = grounds[3];
        machine->portalAmbient = ambients[0];
        machine->ambient1 = ambients[1];
        machine->ambient2 = ambients[2];
        machine->ambient3 = ambients[3];
        machine->close = close;
        for (int i = 0; i < 3; ++i) {
            displays[i] = &t.object("Display" + std::to_string(i + 1));
            // The rest pose, height 0 and scale 0.01, is what a closed portal must bring back; the
            // tests compare against these numbers.
            displays[i]->transform().setPosition({4.0f * static_cast<float>(i), 0, 10});
            displays[i]->transform().setLocalScale(glm::vec3(0.01f));
            particles[i] = &t.object("Particles" + std::to_string(i + 1), nullptr, false);
        }
        machine->time1 = displays[0]->ref();
        machine->time2 = displays[1]->ref();
        machine->time3 = displays[2]->ref();
        machine->time1Particles = particles[0]->ref();
        machine->time2Particles = particles[1]->ref();
        machine->time3Particles = particles[2]->ref();
        portal = &t.object("PortalParticles");
        machine->PortalParticles = portal->ref();
        GameObject& burst = t.object("CloseBurst");
        machine->closeParticles = burst.addComponent<ParticleSystem>().refAs<ParticleSystem>();
        m.setActive(true);

        // Level 1 fits neither slot, since they want 0 and 2. A test has to resize the conduit
        // before a slot will take it.
        conduit = &t.scalable("Conduit", kAway, 1);
        // Set to true here so that a test can see the slot switch it off when it takes the
        // conduit.
        conduit->gameObject().addComponent<PickUpObject>().activated = true;
        // Slot 0 takes the conduit small and chooses era 1; slot 1 takes it big and chooses era 3.
        const int sizes[2] = {0, 2}, eras[2] = {1, 3};
        for (int i = 0; i < 2; ++i) {
            GameObject& v = t.object("Slot" + std::to_string(i));
            v.setActive(false);
            // The slots sit at x = -3 and x = 3. With boxes 2 wide that leaves a gap of 4, so a
            // conduit placed in one is well clear of the other.
            v.transform().setPosition({6.0f * static_cast<float>(i) - 3.0f, 0.5f, 0});
            auto& box = v.addComponent<BoxCollider>();
            box.size = {2, 2, 2};
            box.isTrigger = true;
            v.addComponent<AudioSource>();
            slots[i] = &v.addComponent<ConduitSlots>();
            slots[i]->conduit = conduit->gameObject().ref();
            slots[i]->requiredSize = sizes[i];
            slots[i]->time = eras[i];
            slots[i]->timeMachine = m.ref();
            slots[i]->OpenSound = open;
            v.setActive(true);
        }
        background().loop = true;  // as the level data plays its background sounds
        t.frames(2);
    }

    AudioSource& background() { return *t.manager->gameObject().getComponent<AudioSource>(); }
    bool kinematic() { return conduit->gameObject().getComponent<Rigidbody>()->isKinematic; }
    // The default offset puts the conduit inside the box, which reaches 1 from its centre, but not
    // on the centre itself. That makes the later snap to the slot's position visible. The frames
    // let the trigger contact be handled.
    void put(int slot, glm::vec3 offset = {0.3f, 0, 0}) {
        conduit->gameObject().transform().setPosition(slots[slot]->transform().position() + offset);
        t.frames(3);
    }
    // Checks everything an era changes at once. The era must be 0 to 3, as it indexes the arrays
    // directly. For era 3 it wants grounds[3] and ambients[3], the portal off and only
    // particles[2] on; for era 0 the portal is on and no particles are.
    void expectEra(int era, const std::string& what) {
        EXPECT_EQ(machine->GetTime(), era) << what;
        EXPECT_EQ(ground->material.get(), grounds[era]) << what;
        EXPECT_EQ(background().clip.get(), ambients[era]) << what;
        EXPECT_TRUE(background().isPlaying()) << what;
        EXPECT_EQ(portal->activeSelf(), era == 0) << what;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(particles[i]->activeSelf(), era == i + 1) << what << " particles " << i;
    }
};

TEST(TimeMachine, ALevelThatStartsInAnEraShowsNoneUntilTheConduitIsPlaced) {
    Timeworks w(2);
    w.t.settle();
    EXPECT_TRUE(w.machine->activated);
    // The ground renderer was given no material, so null here means that the machine has not
    // applied one.
    EXPECT_EQ(w.ground->material.get(), nullptr);
    EXPECT_FALSE(w.particles[1]->activeSelf());
    expectScale(*w.displays[1], glm::vec3(0.01f), "era 2 display");
    // Goes from level 1 to 2 and settles while still away, so the conduit already fits slot 1 when
    // it enters.
    w.conduit->DoScaleBig();
    w.t.settle();
    w.put(1);
    w.t.settle();
    w.expectEra(3, "placed big in the era-3 slot");
    expectScale(*w.displays[2], glm::vec3(5.0f), "era 3 display raised");
    EXPECT_NEAR(w.displays[2]->transform().position().y, 1.5f, 1e-3f);
}

TEST(TimeMachine, AConduitAtTheWrongSizeDoesNothingUntilItIsResizedInTheSlot) {
    Timeworks w;
    const unsigned long mark = w.t.mark();
    w.put(0);  // normal, the slot wants it small
    w.t.settle();
    EXPECT_FALSE(w.slots[0]->activated);
    // Fails only if both hold together: the conduit may be kinematic for another reason, but not
    // while also held by a slot.
    EXPECT_FALSE(w.kinematic() && w.conduit->insideObject);
    EXPECT_EQ(w.t.playsOf(mark, w.open), 0);
    w.conduit->DoScaleSmall();  // resized while it stays in the slot
    // The conduit never left the box, so no new entry happens; the slot has to notice the new size
    // while the conduit stays inside.
    w.t.frames(3);
    EXPECT_TRUE(w.slots[0]->activated);
    EXPECT_TRUE(w.conduit->insideObject);
    EXPECT_TRUE(w.kinematic());
    EXPECT_FALSE(w.conduit->gameObject().getComponent<PickUpObject>()->activated);
    // The conduit was put 0.3 off centre, so a distance of zero shows that the slot pulled it in.
    EXPECT_NEAR(glm::distance(w.conduit->transform().position(), w.slots[0]->transform().position()), 0, 1e-3f);
    // The mark dates from before the first, failed placement, so this one play covers both
    // attempts.
    EXPECT_EQ(w.t.playsOf(mark, w.open), 1);
    w.t.settle();
    w.expectEra(1, "era 1");
    expectScale(*w.displays[0], glm::vec3(5.0f), "era 1 display raised");
}

TEST(TimeMachine, ResizingOrTakingTheConduitOutClosesThePortalBackToZeroOnce) {
    for (bool takeOut : {false, true}) {
        const std::string what = takeOut ? "taken out" : "resized in the slot";
        Timeworks w;
        w.conduit->DoScaleSmall();
        w.t.settle();
        w.put(0);
        w.t.settle();
        // Stops the test here if era 1 was not reached, since the closing checks below would mean
        // nothing.
        ASSERT_EQ(w.machine->GetTime(), 1) << what;
        // Taken after the opening has settled, so only sounds of the closing are counted.
        const unsigned long mark = w.t.mark();
        if (takeOut) {
            w.conduit->gameObject().transform().setPosition(kAway);
            w.t.frames(3);
        } else {
            w.conduit->DoScaleNormal();
            w.t.frames(3);
            EXPECT_FALSE(w.kinematic()) << what << ": the conduit falls";
        }
        EXPECT_FALSE(w.slots[0]->activated) << what;
        EXPECT_FALSE(w.conduit->insideObject) << what;
        w.t.settle();
        w.expectEra(0, what);
        // Covers the two displays that were never raised as well: closing must leave them in their
        // rest pose too.
        for (GameObject* d : w.displays) {
            expectScale(*d, glm::vec3(0.01f), what);
            EXPECT_NEAR(d->transform().position().y, 0.0f, 1e-3f) << what;
        }
        EXPECT_EQ(w.t.playsOf(mark, w.close), 1) << what;
        // Asked again with the same time, the machine applies nothing a second time.
        w.machine->SetActivatedFalse();
        w.t.settle();
        EXPECT_EQ(w.t.playsOf(mark, w.close), 1) << what;
        EXPECT_FALSE(w.machine->activated) << what;
    }
}

// DeactivateParts and DeactivateTime follow the machine, driven here by its time alone.
struct Era {
    // The conduit stays away at level 1 throughout, so no slot changes the era behind the test's
    // back.
    Timeworks w;
    GameObject* statue = nullptr;  // in DeactivateParts of era 2
    GameObject* added = nullptr;   // added to it later
    DeactivateParts* parts = nullptr;
    GameObject* obelisk = nullptr;  // DeactivateTime of era 2
    DeactivateTime* once = nullptr;

    Era() {
        statue = &w.t.object("Statue");
        added = &w.t.object("Added");
        GameObject& p = w.t.object("Parts");
        parts = &p.addComponent<DeactivateParts>();
        parts->objects = {statue->ref(), Ref<GameObject>()};  // an empty entry is skipped
        parts->timeMachine = w.machine->gameObject().ref();
        parts->requiredTime = 2;
        // Starts hidden while the statue starts shown, so the first check can tell that neither
        // component touches its object before era 2.
        obelisk = &w.t.object("Obelisk", nullptr, false);
        GameObject& o = w.t.object("Once");
        once = &o.addComponent<DeactivateTime>();
        once->timeMachine = w.machine->gameObject().ref();
        once->time = obelisk->ref();
        once->requiredTime = 2;
        w.t.frames(2);
    }
    // Sets the new era, then clears the activated flag so that the machine takes it up. Nothing
    // runs in between, and callers must step frames before they check the result.
    void time(int t) {
        w.machine->SetTime(t);
        w.machine->SetActivatedFalse();
    }
};

TEST(EraObjects, ShowInTheirEraAndHideInOthersAfterItWasReachedOnce) {
    Era e;
    e.time(1);
    e.w.t.frames(3);
    EXPECT_TRUE(e.statue->activeSelf()) << "left as the level data set it until era 2 was reached";
    EXPECT_FALSE(e.obelisk->activeSelf());
    e.time(2);
    e.w.t.frames(3);
    EXPECT_TRUE(e.statue->activeSelf());
    EXPECT_TRUE(e.obelisk->activeSelf());
    e.time(0);
    // Three frames are enough for DeactivateParts to hide the statue but fall short of the
    // obelisk's delay; the 30 frames further down carry it past.
    e.w.t.frames(3);
    EXPECT_FALSE(e.statue->activeSelf());
    EXPECT_TRUE(e.obelisk->activeSelf()) << "hides half a second after the era was left";
    e.w.t.frames(30);
    EXPECT_FALSE(e.obelisk->activeSelf());
    // Added in another era, after era 2 was reached: hidden at the next step, shown back in era 2.
    e.parts->AddToArray(e.added->ref());
    e.w.t.frames(2);
    EXPECT_FALSE(e.added->activeSelf());
    e.time(2);
    e.w.t.frames(3);
    EXPECT_TRUE(e.added->activeSelf());
    EXPECT_TRUE(e.statue->activeSelf());
    // Leaving and coming back within half a second keeps the obelisk shown.
    e.time(3);
    // Six frames stay within the half second. The 40 frames after the return outlast it, so a hide
    // still pending from the departure would show up in the last check.
    e.w.t.frames(6);
    e.time(2);
    e.w.t.frames(40);
    EXPECT_TRUE(e.obelisk->activeSelf());
}

}  // namespace
}  // namespace ts::test
