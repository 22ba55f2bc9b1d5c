// The volcano island: the cork that plugs the crater only when big, the eruption that blows it out
// and knocks the head and the tree about only the first time; the stone head that sings once per
// size until the eruption; the dinosaur that eats a big tree's leaves once; the amber that only
// cracks on the anvil under a hammer whose column stands at its normal height.
#include "blocks/block_table.h"
#include "engine/prefs/player_settings.h"
#include "engine/prefs/prefs_store.h"
#include "engine/anim/animator.h"
#include "engine/render/particle_system.h"
#include "engine/tween/tween_system.h"
#include "worlds/easterisle/volcano_island.h"

namespace ts::test {
namespace {

using easterisle::Amber;
using easterisle::Anvil;
using easterisle::Brachiosaurus;
using easterisle::EasterHead;
using easterisle::Vulcano;

// Each name becomes a controller parameter that starts false, so a flag that later reads true must
// have been raised by the component under test or by the test itself.
Animator& animatorWith(GameObject& o, std::initializer_list<const char*> flags) {
    Animator& a = o.addComponent<Animator>();
    for (const char* f : flags) a.controller.parameters.emplace_back(f, false);
    return a;
}

// Both start-up switches are off, so a system found playing later was started by the code under
// test and not by waking up.
ParticleSystem& quietParticles(GameObject& o) {
    ParticleSystem& p = o.addComponent<ParticleSystem>();
    p.playOnAwake = false;
    p.looping = false;
    return p;
}

// On a scalable block the body sits on the root but the collider sits on the first child. Anything
// else hung under the block must therefore come after that child. The result is used without a
// null check, so a block without such a collider would crash the test.
Collider* colliderOn(ScaleObject& s) {
    return s.gameObject().transform().child(0)->gameObject().getComponent<Collider>();
}

// A head that rides a top, as the level builds it: the top has a kinematic body of its own.
GameObject& topOn(BlockTable& t, GameObject& carrier, const char* name) {
    GameObject& top = t.object(name, &carrier);
    top.setActive(false);
    top.transform().setLocalPosition({0, 1.2f, 0});
    // Kinematic, so the top stays with its carrier until something frees it. The eruption test
    // checks that both this flag and the parent are gone afterwards.
    top.addComponent<Rigidbody>().isKinematic = true;
    top.addComponent<BoxCollider>().size = {0.8f, 0.4f, 0.8f};
    top.setActive(true);
    return top;
}

struct Volcano {
    // Must stay the first member: the clip members below call t.clip in their initialisers, and
    // members are initialised in the order they are declared. It is also destroyed last, after
    // everything that points into it.
    BlockTable t;
    ScaleObject* cork = nullptr;
    GameObject* crater = nullptr;
    Vulcano* vulcano = nullptr;
    Animator* anim = nullptr;
    GameObject* smoke = nullptr;
    GameObject* point = nullptr;
    GameObject* cam = nullptr;
    GameObject* pillar = nullptr;
    ParticleSystem* lava = nullptr;
    ScaleObject* head = nullptr;
    EasterHead* singer = nullptr;
    GameObject* headTop = nullptr;
    GameObject* tree = nullptr;
    GameObject* treeTop = nullptr;
    // Each sound has a clip of its own, so playsOf can count the rumble, the stop and the launch
    // separately.
    const AudioClip* rumble = t.clip("erupt");
    const AudioClip* stop = t.clip("stop");
    const AudioClip* launch = t.clip("launch");
    const AudioClip* note = t.clip("note");

    // Builds the cork, the monument, the head and the tree first, and the crater last, because
    // Vulcano needs references to all of them. The crater is switched on only when those
    // references are filled in, and two frames then let the scene start before a test touches it.
    Volcano() {
        cork = &t.scalable("Cork", kAway, 1, false);
        cork->objectBigSize = 1.5f;
        cork->gameObject().getComponent<Rigidbody>()->mass = 80.0f;
        GameObject& mountain = t.object("Mountain");
        anim = &animatorWith(mountain, {"Erupt"});
        smoke = &t.object("Smoke");
        point = &t.object("CorkPoint");
        // The held cork must end within 0.001 of this point. dropCorkIn places it about 0.37 away,
        // so the check can pass only if the crater really moves it.
        point->transform().setPosition({0, 0.8f, 0});
        cam = t.world().find("Main Camera");
        // Created switched off; the eruption has to switch it on before its throw can be seen.
        pillar = &t.object("Pillar", nullptr, false);
        pillar->transform().setPosition({0, 3, 0});
        pillar->transform().setLocalScale(glm::vec3(0.4f));
        pillar->addComponent<Rigidbody>().mass = 40.0f;
        pillar->addComponent<BoxCollider>();
        GameObject& lavaObject = t.object("Lava");
        lava = &quietParticles(lavaObject);

        head = &t.scalable("Head", {6, 0.5f, 6}, 1);
        singer = &head->gameObject().addComponent<EasterHead>();
        // Matches the head's starting size of 1, so no change of size is pending when the tests
        // begin.
        singer->mid = true;
        // One clip serves all three notes, so a single count of zero proves that the head sang
        // nothing at any size.
        singer->highNote = singer->midNote = singer->lowNote = note;
        headTop = &topOn(t, head->gameObject(), "HeadTop");
        headTop->getComponent<Rigidbody>()->mass = 100.0f;
        tree = &t.object("Tree");
        tree->transform().setPosition({-6, 0.5f, 6});
        tree->addComponent<BoxCollider>();
        treeTop = &topOn(t, *tree, "TreeTop");

        crater = &t.object("Crater", &mountain);
        crater->setActive(false);
        auto& box = crater->addComponent<BoxCollider>();
        // With the centre raised by 1, the trigger reaches from 0 to 2 in height and 1.5 to each
        // side in the crater's own space. The cork dropped at (0.2, 0.5, 0.1) lies well inside it.
        box.size = {3, 2, 3};
        box.center = {0, 1, 0};
        box.isTrigger = true;
        crater->addComponent<AudioSource>();
        vulcano = &crater->addComponent<Vulcano>();
        vulcano->cork = cork->gameObject().ref();
        // The first child is the part that carries the cork's collider, the same one colliderOn
        // reads.
        vulcano->corkModel = cork->gameObject().transform().child(0)->gameObject().ref();
        vulcano->vulcano = mountain.ref();
        vulcano->smoke = smoke->ref();
        vulcano->transformPoint = point->ref();
        vulcano->cam = cam->ref();
        vulcano->volcanoPillar = pillar->ref();
        vulcano->volcanoEruption = lava->refAs<ParticleSystem>();
        vulcano->easterHeadTop = headTop->ref();
        vulcano->treetop = treeTop->ref();
        vulcano->easterHead = head->gameObject().ref();
        vulcano->tree = tree->ref();
        vulcano->eruptSound = rumble;
        vulcano->corkStopSound = stop;
        vulcano->corkLaunchSound = launch;
        crater->setActive(true);
        t.frames(2);
    }
    // Moves the cork straight into the trigger without touching its size. A cork that is still big
    // from an earlier round therefore plugs the crater at once, which the second half of the
    // eruption test relies on.
    void dropCorkIn() {
        cork->transform().setPosition({0.2f, 0.5f, 0.1f});
        t.frames(30);
    }
    // What the eruption animation does: blow the cork out, throw the monument, and a moment later
    // give the cork its collider back.
    void erupt() {
        // The three calls stand in for animation events and keep their order: the cork is
        // released, the monument is thrown, and the cork's collider returns only after twenty
        // frames of flight.
        vulcano->CalmVulcano();
        vulcano->ActivatePillar();
        t.frames(20);
        vulcano->SetCorkColliderActive();
        t.frames(2);
    }
};

TEST(Vulcano, OnlyABigCorkPlugsTheCraterAndItIsHeldThere) {
    Volcano v;
    // Taken before the drop, so the count of the stop sound further down covers the normal cork,
    // the growth and the whole time it is held.
    const unsigned long mark = v.t.mark();
    v.dropCorkIn();
    EXPECT_FALSE(v.vulcano->eruption) << "a normal cork does nothing";
    EXPECT_TRUE(v.smoke->activeSelf());
    EXPECT_FALSE(v.anim->GetBool("Erupt"));

    // The cork does not leave and enter again, so a check made only at the moment of entry would
    // miss it. The crater has to look at the size of a cork that is already inside.
    v.cork->DoScaleBig();  // grown while it stays inside
    v.t.frames(5);
    ASSERT_TRUE(v.vulcano->eruption);
    // The crater must remember the cork's root object, not the child whose collider touched the
    // trigger.
    EXPECT_EQ(v.vulcano->corkInside.get(), &v.cork->gameObject());
    EXPECT_FALSE(v.smoke->activeSelf());
    // Plugging locks the cork in three ways: physics no longer moves it, the player can neither
    // scale nor select it, and its collider is off. The eruption has to undo all three.
    EXPECT_TRUE(v.cork->gameObject().getComponent<Rigidbody>()->isKinematic);
    EXPECT_TRUE(v.cork->cantScale && v.cork->cantSelect);
    EXPECT_FALSE(colliderOn(*v.cork)->enabled());
    EXPECT_TRUE(v.anim->GetBool("Erupt"));
    // Long enough for the cork to travel to its point. It remains in the crater all this while, so
    // a sound started on every frame of contact would push the count above one.
    v.t.frames(60);
    EXPECT_EQ(v.t.playsOf(mark, v.stop), 1) << "the cork stops the crater once";
    EXPECT_NEAR(glm::distance(v.cork->transform().position(), v.point->transform().position()), 0, 1e-3f);
}

// Runs one full eruption, checks everything it throws or switches, then plugs the crater again and
// shows that only the cork's part repeats. The state left by the first round is the starting point
// of the second, so the order of the blocks matters.
TEST(Vulcano, TheFirstEruptionKnocksTheTopsOffAndSilencesTheHeadTheSecondOnlyBlowsTheCorkOut) {
    Volcano v;
    v.dropCorkIn();
    v.cork->DoScaleBig();
    v.t.frames(5);
    // Kept from before the shake, to prove first that the camera moves and later that it returns
    // to exactly this local position.
    const glm::vec3 camAt = v.cam->transform().localPosition();
    const unsigned long mark = v.t.mark();
    // The calls are made one by one here instead of through erupt(), because the speeds must be
    // read three frames after the throw, before gravity and collisions change them much.
    v.vulcano->CalmVulcano();
    v.vulcano->ActivatePillar();
    v.t.frames(3);
    EXPECT_FALSE(v.vulcano->eruption);
    EXPECT_TRUE(v.lava->isPlaying());
    EXPECT_TRUE(v.smoke->activeSelf());
    EXPECT_GT(glm::distance(v.cam->transform().localPosition(), camAt), 1e-3f) << "the camera shakes";
    Rigidbody& corkBody = *v.cork->gameObject().getComponent<Rigidbody>();
    EXPECT_FALSE(corkBody.isKinematic);
    EXPECT_GT(corkBody.velocity().y, 5.0f) << "blown out upwards";
    // The cork goes sideways as well as up, towards positive x, while the monument further down is
    // expected to fly towards negative x.
    EXPECT_GT(corkBody.velocity().x, 0.5f);
    EXPECT_EQ(v.t.playsOf(mark, v.rumble), 1);
    EXPECT_EQ(v.t.playsOf(mark, v.launch), 1);

    // The tops come off: free bodies without a parent; the head's top is pushed away.
    for (GameObject* top : {v.headTop, v.treeTop}) {
        EXPECT_EQ(top->transform().parent(), nullptr) << top->name();
        EXPECT_FALSE(top->getComponent<Rigidbody>()->isKinematic) << top->name();
    }
    EXPECT_GT(v.headTop->getComponent<Rigidbody>()->velocity().z, 1.0f);
    // The carriers lose their colliders while the tops keep theirs. The head's sits on its first
    // child and the tree's on the tree itself, hence the two ways of reading them.
    EXPECT_FALSE(colliderOn(*v.head)->enabled());
    EXPECT_FALSE(v.tree->getComponent<Collider>()->enabled());
    EXPECT_TRUE(v.headTop->getComponent<Collider>()->enabled()) << "the top keeps its own collider";
    // This flag is what later keeps the head quiet when its size changes.
    EXPECT_FALSE(v.singer->canBlow);
    ASSERT_TRUE(v.pillar->activeSelf());
    Rigidbody& pillarBody = *v.pillar->getComponent<Rigidbody>();
    EXPECT_GT(pillarBody.velocity().y, 5.0f);
    EXPECT_LT(pillarBody.velocity().x, -1.0f);

    v.t.frames(60);
    EXPECT_NEAR(glm::distance(v.cam->transform().localPosition(), camAt), 0, 1e-4f) << "the shake ends where it began";
    // The last of the animation's calls. After it the Erupt flag is down and the cork has its
    // collider and its scaling back, so the crater is ready for another plug.
    v.vulcano->SetCorkColliderActive();
    v.t.frames(2);
    EXPECT_FALSE(v.anim->GetBool("Erupt"));
    EXPECT_TRUE(colliderOn(*v.cork)->enabled());
    EXPECT_FALSE(v.cork->cantScale || v.cork->cantSelect) << "the cork can be used again";

    // The head stays silent whatever its size.
    const unsigned long quiet = v.t.mark();
    // Two real changes of size, each of which would normally bring a note, with time after each
    // for the scaling to finish.
    v.head->DoScaleSmall();
    v.t.frames(30);
    v.head->DoScaleBig();
    v.t.frames(30);
    EXPECT_EQ(v.t.playsOf(quiet, v.note), 0);

    // A second plug and eruption: the cork goes out again; nothing else is knocked or thrown.
    v.t.frames(200);  // the cork lands somewhere
    // Speed left over from the flight could carry the cork out of the trigger again. It is still
    // big from the first round, so it needs no DoScaleBig here.
    v.cork->gameObject().getComponent<Rigidbody>()->setVelocity(glm::vec3(0.0f));
    v.dropCorkIn();
    ASSERT_TRUE(v.vulcano->eruption) << "plugged a second time";
    // The positions are noted and the speeds set to zero, so any later shift must come from the
    // second eruption and not from movement left by the first.
    const glm::vec3 headTopAt = v.headTop->transform().position();
    const glm::vec3 pillarAt = v.pillar->transform().position();
    v.headTop->getComponent<Rigidbody>()->setVelocity(glm::vec3(0.0f));
    pillarBody.setVelocity(glm::vec3(0.0f));
    v.t.frames(1);
    const unsigned long second = v.t.mark();
    // erupt() calls ActivatePillar again too, so the monument check below shows that a repeated
    // call does not throw it a second time.
    v.erupt();
    EXPECT_GT(v.cork->transform().position().y, 2.0f) << "blown out again";
    EXPECT_EQ(v.t.playsOf(second, v.rumble), 1);
    EXPECT_NEAR(v.headTop->transform().position().z, headTopAt.z, 0.05f) << "the head's top is not pushed again";
    // Only a rise counts as a throw; the monument may still sink or settle during these frames.
    EXPECT_LT(v.pillar->transform().position().y, pillarAt.y + 0.05f) << "no second throw of the monument";
}

TEST(Vulcano, WithReducedMotionTheCameraStaysStillAndTheEruptionGoesOn) {
    Volcano v;
    // The settings are loaded, changed and stored as a whole, so the other preferences keep their
    // values.
    PlayerSettings settings = loadPlayerSettings(v.t.game->prefs());
    settings.reducedMotion = true;
    // Stored when the fixture has already run its first frames, so the choice has to take effect
    // in a scene that is already built.
    storePlayerSettings(v.t.game->prefs(), settings);
    v.dropCorkIn();
    v.cork->DoScaleBig();
    v.t.frames(5);
    ASSERT_TRUE(v.vulcano->eruption);
    const glm::vec3 camAt = v.cam->transform().localPosition();
    v.vulcano->CalmVulcano();
    // Checked on each frame, because a shake that ends where it began would pass a single check at
    // the end.
    for (int i = 0; i < 30; ++i) {
        v.t.frames(1);
        ASSERT_NEAR(glm::distance(v.cam->transform().localPosition(), camAt), 0, 1e-6f) << "frame " << i;
    }
    EXPECT_TRUE(v.lava->isPlaying());
    EXPECT_GT(v.cork->transform().position().y, 2.0f) << "the cork is blown out all the same";
    EXPECT_TRUE(v.vulcano->activated);
}

TEST(EasterHead, SingsOnceForEveryChangeOfSize) {
    BlockTable t;
    ScaleObject& head = t.scalable("Head", {0, 0.5f, 0}, 1);
    // Off while the component gets its notes and its starting flag, so it does not start up half
    // configured.
    head.gameObject().setActive(false);
    EasterHead& singer = head.gameObject().addComponent<EasterHead>();
    ParticleSystem& wind = quietParticles(head.gameObject());
    // The index equals the size level: 0 is small and high, 1 is normal and middle, 2 is big and
    // low. The table of steps below uses the same numbers.
    const AudioClip* notes[3] = {t.clip("high"), t.clip("mid"), t.clip("low")};
    singer.highNote = notes[0];
    singer.midNote = notes[1];
    singer.lowNote = notes[2];
    singer.wind = wind.refAs<ParticleSystem>();
    singer.mid = true;  // it starts normal: no note at the start
    head.gameObject().setActive(true);
    t.frames(5);

    const struct {
        int level;
        // A repeated size expects -1, while sizes 1 and 0 come back near the end and expect their
        // notes again. Together these rows separate once per change from both once per frame and
        // once per lifetime.
        int note;  // the clip expected, -1 for none
    } steps[] = {{1, -1}, {0, 0}, {0, -1}, {1, 1}, {2, 2}, {2, -1}, {1, 1}, {0, 0}};
    for (const auto& s : steps) {
        const unsigned long mark = t.mark();
        // The size is written directly, with no scaling call, so the singer has to notice the
        // change by reading the field.
        head.size = s.level;
        t.frames(10);
        // All three clips are counted at each step, so a wrong note fails as surely as a missing
        // one.
        for (int n = 0; n < 3; ++n)
            EXPECT_EQ(t.playsOf(mark, notes[n]), n == s.note ? 1 : 0) << "size " << s.level << ", note " << n;
        EXPECT_TRUE(singer.high == (s.level == 0) && singer.mid == (s.level == 1) && singer.low == (s.level == 2));
    }
    // Either sign will do: the wind may already have stopped while its last particles are still
    // alive.
    EXPECT_TRUE(wind.isPlaying() || !wind.particles().empty());
    const std::vector<PlayRecord> plays = t.audio().playsSince(0);
    // Calling back() on an empty list is undefined, so the test stops here if nothing was
    // recorded.
    ASSERT_FALSE(plays.empty());
    EXPECT_NEAR(plays.back().volumeScale, 0.8f, 1e-6f);

    // Despite its name this call is expected to silence the head. The step from size 0 to 2 that
    // follows would otherwise sing the low note.
    singer.SetCanBlow();
    const unsigned long mark = t.mark();
    head.size = 2;
    t.frames(10);
    EXPECT_EQ(t.audio().playsSince(mark).size(), 0u) << "silent after the eruption";
}

// Two normal trees with leaves, a hidden monument and the dinosaur between them. No animation clip
// runs, so the tests call the methods that the eating animation would call. The table is declared
// first because the munch clip is made from it.
struct Dinosaur {
    BlockTable t;
    ScaleObject* frontTree = nullptr;
    ScaleObject* sideTree = nullptr;
    GameObject* frontLeaves = nullptr;
    GameObject* sideLeaves = nullptr;
    GameObject* pillar = nullptr;
    Brachiosaurus* dino = nullptr;
    Animator* anim = nullptr;
    const AudioClip* munch = t.clip("munch");

    Dinosaur() {
        frontTree = &t.scalable("FrontTree", {-4, 0.5f, 0}, 1);
        sideTree = &t.scalable("SideTree", {4, 0.5f, 0}, 1);
        // Both trees have a child called Leaves; only the references handed over below tell the
        // two apart.
        frontLeaves = &t.object("Leaves", &frontTree->gameObject());
        sideLeaves = &t.object("Leaves", &sideTree->gameObject());
        pillar = &t.object("Pillar", nullptr, false);
        // The monument must pop in to this same scale, which the last part of the first test
        // checks.
        pillar->transform().setLocalScale(glm::vec3(0.5f));
        GameObject& body = t.object("Dinosaur");
        body.setActive(false);
        body.addComponent<AudioSource>();
        anim = &animatorWith(body, {"front", "side"});
        dino = &body.addComponent<Brachiosaurus>();
        dino->frontTree = frontTree->gameObject().ref();
        dino->sideTree = sideTree->gameObject().ref();
        dino->frontLeaves = frontLeaves->ref();
        dino->sideLeaves = sideLeaves->ref();
        dino->pillar = pillar->ref();
        dino->eatingSound = munch;
        body.setActive(true);
        t.frames(2);
    }
};

// Walks one scene through the whole story: the front tree is called and eaten, then shrunk and
// grown with no second meal, and the side tree is called, given up and finally eaten. Each part
// starts from the flags the part before it left.
TEST(Brachiosaurus, ABigTreeCallsTheNeckOverAndIsEatenOnlyOnce) {
    Dinosaur d;
    EXPECT_FALSE(d.anim->GetBool("front") || d.anim->GetBool("side"));
    d.frontTree->DoScaleBig();
    d.t.frames(2);
    EXPECT_TRUE(d.anim->GetBool("front"));
    EXPECT_FALSE(d.anim->GetBool("side"));

    // The eating animation: the sound, the leaves eaten, the neck back.
    const unsigned long mark = d.t.mark();
    d.dino->PlaySound();
    // This records the meal and the next call lowers the animator flag. The tree is still big
    // during the 70 frames that follow, so the record alone keeps the flag from rising again.
    d.dino->SetFrontTrue();
    d.dino->SetFrontAnimFalse();
    d.t.frames(70);
    EXPECT_TRUE(d.dino->front);
    // Eaten leaves end at a scale of 0.01, not at zero.
    expectScale(*d.frontLeaves, glm::vec3(0.01f), "the front leaves are eaten");
    EXPECT_FALSE(d.anim->GetBool("front")) << "a big tree already eaten leaves the flag alone";
    EXPECT_EQ(d.t.playsOf(mark, d.munch), 1);
    EXPECT_FALSE(d.pillar->activeSelf()) << "only the side tree frees the monument";

    // Shrunk after the meal the flag goes false; grown again the meal does not start again.
    d.anim->SetBool("front", true);
    d.frontTree->DoScaleNormal();
    d.t.frames(2);
    EXPECT_FALSE(d.anim->GetBool("front"));
    d.frontTree->DoScaleBig();
    d.t.frames(2);
    EXPECT_FALSE(d.anim->GetBool("front"));
    EXPECT_TRUE(d.dino->front);

    // A side tree made big and shrunk again before the meal sends the neck back.
    d.sideTree->DoScaleBig();
    d.t.frames(2);
    EXPECT_TRUE(d.anim->GetBool("side"));
    d.sideTree->DoScaleSmall();
    d.t.frames(2);
    EXPECT_FALSE(d.anim->GetBool("side"));
    // Giving up the first call used up nothing, so the side tree may still be eaten when it grows
    // again.
    d.sideTree->DoScaleBig();
    d.t.frames(2);
    d.dino->SetSideTrue();
    d.t.frames(70);
    EXPECT_TRUE(d.pillar->activeSelf());
    expectScale(*d.pillar, glm::vec3(0.5f), "the monument pops in");
    expectScale(*d.sideLeaves, glm::vec3(0.01f), "the side leaves are eaten");
}

TEST(Brachiosaurus, TheEatingSoundFadesOutOverThreeSeconds) {
    Dinosaur d;
    AudioSource& source = *d.dino->gameObject().getComponent<AudioSource>();
    // Starts at zero, so a high volume two frames later shows that PlaySound itself raises it
    // before the fade begins.
    source.volume = 0.0f;
    d.dino->PlaySound();
    d.t.frames(2);
    EXPECT_GT(source.volume, 0.9f);
    // With the two frames above this makes 202, enough to carry the source past the end of the
    // fade.
    d.t.frames(200);
    EXPECT_NEAR(source.volume, 0.0f, 1e-3f);
}

// An amber with a monument inside, an anvil, and a hammer whose head the test moves by hand. The
// column's size is fixed when the fixture is built, so each case makes a new one.
struct Smithy {
    BlockTable t;
    ScaleObject* amber = nullptr;
    Amber* piece = nullptr;
    GameObject* anvilVolume = nullptr;
    Anvil* anvil = nullptr;
    GameObject* mark = nullptr;
    ScaleObject* column = nullptr;
    GameObject* hammer = nullptr;
    Animator* hammering = nullptr;
    GameObject* hitPoint = nullptr;
    GameObject* pillar = nullptr;
    GameObject* whole = nullptr;
    GameObject* broken = nullptr;
    GameObject* objects = nullptr;
    const AudioClip* correct = t.clip("correct");
    const AudioClip* hit = t.clip("hit");
    const AudioClip* crack = t.clip("crack");

    explicit Smithy(int columnLevel) {
        objects = t.world().find("Objects");
        amber = &t.scalable("Amber", kAway, 1, false);
        amber->gameObject().setActive(false);
        whole = &t.object("Whole", &amber->gameObject());
        broken = &t.object("Broken", &amber->gameObject(), false);
        pillar = &t.object("Pillar", &amber->gameObject());
        // Kinematic and a trigger while it sits in the amber, so it neither falls nor pushes
        // anything. Cracking must reverse both and move it under Objects.
        pillar->addComponent<Rigidbody>().isKinematic = true;
        auto& pillarBox = pillar->addComponent<BoxCollider>();
        pillarBox.isTrigger = true;
        pillarBox.size = glm::vec3(0.3f);
        piece = &amber->gameObject().addComponent<Amber>();
        amber->gameObject().setActive(true);

        column = &t.scalable("Column", {-6, 0.5f, 0}, columnLevel);
        hammer = &t.object("Hammer");
        hammering = &animatorWith(*hammer, {"Hammering"});
        hitPoint = &t.object("HitPoint", hammer);
        // Parked high above the anvil, whose box reaches only to 1.25, so no blow counts until
        // blow() brings it down.
        hitPoint->transform().setPosition({0, 6, 0});
        hitPoint->addComponent<Rigidbody>().isKinematic = true;
        auto& head = hitPoint->addComponent<BoxCollider>();
        head.isTrigger = true;
        head.size = glm::vec3(0.4f);

        mark = &t.object("Mark");
        mark->transform().setPosition({0, 0.5f, 0});
        anvilVolume = &t.object("Anvil");
        anvilVolume->setActive(false);
        anvilVolume->transform().setPosition({0, 0.5f, 0});
        auto& box = anvilVolume->addComponent<BoxCollider>();
        box.isTrigger = true;
        // Around a centre at height 0.5 this spans -0.25 to 1.25, and 1 to each side. The amber
        // laid at (0.3, 0.6, 0.2) is inside but off the mark, so the pull to the mark can be seen.
        box.size = {2, 1.5f, 2};
        anvilVolume->addComponent<AudioSource>();
        anvil = &anvilVolume->addComponent<Anvil>();
        anvil->amber = amber->gameObject().ref();
        anvil->amberCol = amber->gameObject().transform().child(0)->gameObject().ref();
        anvil->hammer = hammer->ref();
        anvil->correctSound = correct;
        anvil->hitSound = hit;
        anvil->target = mark->ref();
        anvil->hammerHitPoint = hitPoint->ref();
        anvil->column = column->gameObject().ref();
        anvilVolume->setActive(true);

        // The amber was switched on before the hammer and column existed, so its references come
        // late. They must be set before the first frames are run below.
        piece->hammerHitPoint = hitPoint->ref();
        piece->hammer = hammer->ref();
        piece->column = column->gameObject().ref();
        piece->pillar = pillar->ref();
        piece->objects = objects->ref();
        piece->brokenAmber = broken->ref();
        piece->normalAmber = whole->ref();
        piece->source = amber->gameObject().getComponent<AudioSource>()->refAs<AudioSource>();
        piece->breakingSound = crack;
        t.frames(2);
    }
    void lay(int amberLevel, bool held = false) {
        // Size and held state are written before the move, so the anvil meets the amber in its
        // final state. The scale is set by hand to match, with no resize under way.
        amber->size = amberLevel;
        amber->pickedUp = held;
        amber->transform().setLocalScale(glm::vec3(amberLevel == 0 ? 0.5f : 1.0f));
        amber->transform().setPosition({0.3f, 0.6f, 0.2f});
        t.frames(10);
    }
    // One blow: the hammer's head comes down into the anvil and the amber, and goes up again.
    void blow() {
        // At 0.6 the head fills 0.4 to 0.8, inside the anvil's box and where the amber lies. It is
        // lifted clear afterwards so that the next blow is a new entry.
        hitPoint->transform().setPosition({0, 0.6f, 0});
        t.frames(3);
        hitPoint->transform().setPosition({0, 6, 0});
        t.frames(3);
    }
};

TEST(Anvil, TakesOnlyASmallAmberThatIsNotHeldAndStartsTheHammer) {
    struct Case {
        const char* name;
        int level;
        bool held, taken;
    } cases[] = {
        {"normal amber", 1, false, false},
        {"small amber held by the player", 0, true, false},
        {"small amber put down", 0, false, true},
    };
    // Each case gets its own smithy, because an amber that has been taken stays locked.
    for (const Case& c : cases) {
        Smithy s(1);
        const unsigned long since = s.t.mark();
        s.lay(c.level, c.held);
        EXPECT_EQ(s.anvil->activated, c.taken) << c.name;
        EXPECT_EQ(s.piece->active, c.taken) << c.name;
        EXPECT_EQ(s.hammering->GetBool("Hammering"), c.taken) << c.name;
        EXPECT_EQ(s.t.playsOf(since, s.correct), c.taken ? 1 : 0) << c.name;
        if (!c.taken) continue;
        EXPECT_TRUE(s.amber->cantScale && s.amber->cantSelect && s.amber->isStaticObject) << c.name;
        EXPECT_TRUE(s.amber->gameObject().getComponent<Rigidbody>()->isKinematic) << c.name;
        s.t.frames(30);
        EXPECT_NEAR(glm::distance(s.amber->transform().position(), s.mark->transform().position()), 0, 1e-3f);
        expectScale(*s.mark, glm::vec3(0.01f), "the marker shrinks away");
    }
}

// The amber is taken in all four cases, so only the column decides the outcome. A refused blow
// must change nothing and leave the hammer running.
TEST(Anvil, OnlyABlowFromANormalColumnAtRestCracksTheAmber) {
    struct Case {
        const char* name;
        int columnLevel;
        bool resizing, cracks;
    } cases[] = {
        {"small column", 0, false, false},
        {"big column", 2, false, false},
        {"normal column still changing size", 1, true, false},
        {"normal column", 1, false, true},
    };
    for (const Case& c : cases) {
        Smithy s(c.columnLevel);
        s.lay(0);
        ASSERT_TRUE(s.anvil->activated) << c.name;
        // The column is already at level 1, so its size reads the same as in the last case. What
        // differs is that a resize is still running when the blow lands a few frames later.
        if (c.resizing) s.column->DoScaleNormal();
        s.t.frames(2);
        const unsigned long since = s.t.mark();
        s.blow();
        EXPECT_EQ(s.t.playsOf(since, s.hit), c.cracks ? 1 : 0) << c.name;
        EXPECT_EQ(s.t.playsOf(since, s.crack), c.cracks ? 1 : 0) << c.name;
        EXPECT_EQ(s.piece->activated, c.cracks) << c.name;
        // The two flags of the same name run opposite ways here: the anvil's drops when the amber
        // cracks, while the amber's own rises.
        EXPECT_EQ(s.anvil->activated, !c.cracks) << c.name;
        EXPECT_EQ(s.whole->activeSelf(), !c.cracks) << c.name;
        EXPECT_EQ(s.broken->activeSelf(), c.cracks) << c.name;
        if (!c.cracks) {
            EXPECT_TRUE(s.hammering->GetBool("Hammering")) << c.name << ": the hammer keeps working";
            continue;
        }
        EXPECT_FALSE(s.hammering->GetBool("Hammering"));
        EXPECT_EQ(s.pillar->transform().parent(), &s.objects->transform()) << "the monument is free";
        EXPECT_FALSE(s.pillar->getComponent<Rigidbody>()->isKinematic);
        EXPECT_FALSE(s.pillar->getComponent<Collider>()->isTrigger);
    }
}

// The cracked amber is still small, not held and inside the box, which is just what started the
// hammer the first time. Only the fact that it is already broken can stop a second round.
TEST(Anvil, BrokenAmberLeftOnTheAnvilDoesNotStartTheHammerAgain) {
    Smithy s(1);
    s.lay(0);
    s.t.frames(2);
    s.blow();
    ASSERT_TRUE(s.piece->activated);
    const unsigned long since = s.t.mark();
    s.t.frames(30);  // the broken amber still lies in the anvil's volume
    EXPECT_FALSE(s.anvil->activated);
    EXPECT_FALSE(s.hammering->GetBool("Hammering"));
    EXPECT_EQ(s.t.playsOf(since, s.correct), 0);
    s.blow();
    EXPECT_EQ(s.t.playsOf(since, s.crack), 0) << "it cracks once";
}

}  // namespace
}  // namespace ts::test
