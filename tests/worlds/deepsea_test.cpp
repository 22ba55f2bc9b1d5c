// The sea world: the tide follows the moon and freezes it at high tide, the dive switches halves and
// lets go of what was held, the submarine below sails in and floats; the blowhole takes only a
// normal cork that the player has let go of, and the whale's calls show, hide or leave the pillar
// and blow the cork out; the clam opens only for the small pearl at rest; the anchor's holder moves
// once per change of size; the ship creaks quietly and the waves face their point.
#include "blocks/block_table.h"
#include "blocks/floating_objects.h"
#include "engine/anim/animator.h"
#include "engine/render/particle_system.h"
#include "worlds/deepsea/deepsea.h"

namespace ts::test {
namespace {

// The controller holds one boolean, written as false, and a single state, so tests read the flag
// through GetBool instead of waiting for an animation to change state.
Animator& animatorWith(GameObject& o, const std::string& flag) {
    Animator& a = o.addComponent<Animator>();
    a.controller.parameters = {{flag, false}};
    a.controller.states.push_back(AnimatorState{"Idle", {}, 1.0f, std::nullopt});
    return a;
}

// The position goes through setPosition after the parent is given, so it is a world position even
// for a child: the blowhole at {-2, 1, 2} sits one unit above the whale at {-2, 0, 2}. The object
// comes back active; a caller that still has components to configure must switch it off first, as
// Clam does.
GameObject& triggerVolume(BlockTable& t, const std::string& name, glm::vec3 at, glm::vec3 size,
                          GameObject* parent = nullptr) {
    GameObject& o = t.object(name, parent);
    o.transform().setPosition(at);
    auto& box = o.addComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = true;
    return o;
}

// ---- the tide and the dive ----

struct Harbour {
    // Must stay the first member: splash is initialised by a call on t, and members are
    // initialised in the order they are declared. It is also destroyed last, after the members
    // that point at what it made.
    BlockTable t;
    ScaleObject* moon = nullptr;
    GameObject* places[3] = {};
    GameObject* sub = nullptr;
    MoveSubmarineUp* tide = nullptr;
    Animator* dive = nullptr;
    GameObject* panel = nullptr;
    Animator* panelAnim = nullptr;
    GameObject* above = nullptr;
    GameObject* under = nullptr;
    const AudioClip* splash = t.clip("splash");

    // The submarine is built inactive and switched on only once its body, trigger box, references
    // and animator are in place, so MoveSubmarineUp is never active with half of its fields set.
    explicit Harbour(int moonLevel) {
        moon = &t.scalable("Moon", {6, 0.5f, 6}, moonLevel);
        above = &t.object("Above");
        // Starts hidden while the upper half starts shown, so the dive test can see both of them
        // flip.
        under = &t.object("Under", nullptr, false);
        const float heights[3] = {0.2f, 1.2f, 2.2f};
        const char* names[3] = {"Low", "Mid", "High"};
        for (int i = 0; i < 3; ++i) {
            places[i] = &t.object(names[i], above);
            places[i]->transform().setPosition({-3, heights[i], 0});
        }
        // Of the three places only the high one has a collider for the submarine's trigger box to
        // meet. The half heights are 0.15 and 0.1, so they touch once the centres are within 0.25,
        // from y = 1.95 upwards; at the middle place, y = 1.2, they are still well apart.
        places[2]->addComponent<BoxCollider>().size = {0.2f, 0.2f, 0.2f};
        panel = &t.object("Panel", nullptr, false);
        panel->addComponent<AudioSource>();
        panelAnim = &animatorWith(*panel, "Active");
        panel->setActive(true);
        sub = &t.object("Submarine", above, false);
        // The same height as the low place, so with a small moon the submarine is already where it
        // belongs.
        sub->transform().setPosition({-3, 0.2f, 0});
        // Kinematic, so gravity does not pull it away from the height the tide gives it.
        sub->addComponent<Rigidbody>().isKinematic = true;
        auto& box = sub->addComponent<BoxCollider>();
        box.size = {1.0f, 0.3f, 0.5f};
        box.isTrigger = true;
        tide = &sub->addComponent<MoveSubmarineUp>();
        tide->moon = moon->gameObject().ref();
        tide->smallPos = places[0]->ref();
        tide->medPos = places[1]->ref();
        tide->bigPos = places[2]->ref();
        tide->splash = splash;
        tide->panel = panel->ref();
        tide->underwater = under->ref();
        tide->abovewater = above->ref();
        dive = &animatorWith(*sub, "Diving");
        // Switched off here, so that finding it enabled later shows that high tide turned it on.
        dive->setEnabled(false);
        sub->setActive(true);
        t.frames(2);
    }
    float y() const { return sub->transform().position().y; }
};

// Each level gets a harbour of its own, since high tide freezes the moon and a shared one could
// not go on to another size. The moon begins small and is resized afterwards, so the two higher
// tides are reached by a change while running, not by the starting state.
TEST(MoveSubmarineUp, TheSubmarineFollowsTheMoonAndHighTideFreezesIt) {
    struct Case {
        int level;
        float height;
        bool dives;
    } cases[] = {{0, 0.2f, false}, {1, 1.2f, false}, {2, 2.2f, true}};
    for (const Case& c : cases) {
        Harbour h(0);
        h.moon->size = c.level;
        h.t.frames(120);  // a new tween every frame closes in on the place
        EXPECT_NEAR(h.y(), c.height, 1e-3f) << "moon " << c.level;
        EXPECT_EQ(h.moon->cantScale, c.dives) << "moon " << c.level;
        EXPECT_EQ(h.dive->enabled(), c.dives) << "moon " << c.level;
        EXPECT_EQ(h.dive->GetBool("Diving"), c.dives) << "moon " << c.level;
    }
}

// The moon only goes between sizes 1 and 0 here, never 2, so it must stay scalable throughout and
// the submarine must end at the low place, 0.2, both times.
TEST(MoveSubmarineUp, TheTideFollowsTheMoonBackDownUntilHighTide) {
    Harbour h(1);
    h.t.frames(120);
    h.moon->size = 0;
    h.t.frames(120);
    EXPECT_NEAR(h.y(), 0.2f, 1e-3f);
    EXPECT_FALSE(h.moon->cantScale);
    // Half way up and changed again before arriving: it turns and follows the newest tide.
    h.moon->size = 1;
    h.t.frames(6);
    h.moon->size = 0;
    h.t.frames(120);
    EXPECT_NEAR(h.y(), 0.2f, 1e-3f);
}

// Calls PlaySpalsh and DeepEnough directly with the moon still small, so the result depends on
// neither the rising tide nor the length of an animation.
TEST(MoveSubmarineUp, TheSplashAndTheDiveSwitchHalvesAndLetGoOfWhatWasHeld) {
    Harbour h(0);
    // Taken before the call, because playsOf counts the plays made since the mark.
    const unsigned long mark = h.t.mark();
    h.tide->PlaySpalsh();
    EXPECT_EQ(h.t.playsOf(mark, h.splash), 1);
    EXPECT_TRUE(h.panelAnim->GetBool("Active"));

    // Selection and the picked-up flag are set by hand, without a real grab, so that DeepEnough
    // has something to let go of.
    ScaleObject& held = h.t.scalable("Held", kAway);
    h.t.manager->SetActiveObject(&held.gameObject());
    h.t.manager->pickedUpObject = true;
    // Each cursor field is first given the opposite of what is expected afterwards, so a field
    // that DeepEnough leaves alone fails the check. The hotspot must come from the component's own
    // hotSpot, {3, 4}.
    CursorState& c = h.t.game->cursor();
    c.visible = false;
    c.software = true;
    c.texture = h.splash;  // any asset: it is cleared
    h.tide->hotSpot = {3, 4};
    h.tide->DeepEnough();
    EXPECT_TRUE(h.under->activeSelf());
    EXPECT_FALSE(h.above->activeSelf());
    EXPECT_EQ(h.t.manager->GetActiveObject(), nullptr);
    EXPECT_FALSE(h.t.manager->HasPickedUp());
    EXPECT_TRUE(c.visible);
    EXPECT_FALSE(c.software);
    EXPECT_EQ(c.texture, nullptr);
    EXPECT_EQ(c.hotspot, glm::vec2(3, 4));
}

// The submarine starts at x = -6 and the berth is at x = 2, on the same height and depth. With
// half lengths of 0.5 and 0.1 the boxes first touch at x = 1.4, so the later limit of 0.5 shows
// that it made the crossing without fixing the exact stopping point.
TEST(SubmarineUnderwater, SailsToItsBerthThenFloats) {
    BlockTable t;
    GameObject& berth = t.object("Berth");
    berth.transform().setPosition({2, 3, 1});
    berth.addComponent<BoxCollider>().size = {0.2f, 0.2f, 0.2f};
    GameObject& sub = t.object("Sub", nullptr, false);
    sub.transform().setPosition({-6, 3, 1});
    sub.addComponent<Rigidbody>().isKinematic = true;
    auto& box = sub.addComponent<BoxCollider>();
    box.size = {1.0f, 0.4f, 0.4f};
    box.isTrigger = true;
    auto& sail = sub.addComponent<SubmarineUnderwater>();
    sail.movePos = berth.ref();
    sail.tweenTime = 0.5f;
    auto& floating = sub.addComponent<ObjectFloating>();
    // Off until arrival: sailing and floating would otherwise both move the same object, and the
    // later enabled check would show nothing.
    floating.setEnabled(false);
    floating.floatStrength = 0.1f;
    sub.setActive(true);
    // Few enough frames to catch it under way: it has left its start but has not yet reached the
    // berth.
    t.frames(10);
    EXPECT_GT(sub.transform().position().x, -6.0f) << "it is on its way";
    EXPECT_FALSE(sail.activated);
    t.frames(240);
    ASSERT_TRUE(sail.activated);
    EXPECT_TRUE(floating.enabled());
    // Only x is compared over the next 60 frames, since bobbing may change the height.
    const float x = sub.transform().position().x;
    EXPECT_GT(x, 0.5f);
    t.frames(60);
    EXPECT_NEAR(sub.transform().position().x, x, 1e-4f) << "once there it only bobs";
}

// ---- the whale and its blowhole ----

struct WhaleTank {
    // Must be declared before the three clips below, whose initialisers call it.
    BlockTable t;
    GameObject* whaleObject = nullptr;
    Whale* whale = nullptr;
    Animator* anim = nullptr;
    GameObject* hole = nullptr;
    Blowhole* blowhole = nullptr;
    ScaleObject* cork = nullptr;
    ScaleObject* pillar = nullptr;
    GameObject* standIn = nullptr;
    GameObject* bubbles = nullptr;
    ParticleSystem* burst = nullptr;
    const AudioClip* plug = t.clip("plug");
    const AudioClip* release = t.clip("release");
    const AudioClip* gush = t.clip("gush");

    explicit WhaleTank(int corkLevel) {
        cork = &t.scalable("Cork", kAway, corkLevel, false);
        cork->gameObject().getComponent<Rigidbody>()->mass = 60.0f;
        pillar = &t.scalable("Pillar", {3, 0.5f, 3});
        // Hidden at first, so that SetPillarActive has a visible effect.
        pillar->gameObject().setActive(false);
        standIn = &t.object("StandIn");
        whaleObject = &t.object("Whale", nullptr, false);
        whaleObject->transform().setPosition({-2, 0, 2});
        whaleObject->addComponent<AudioSource>();
        anim = &animatorWith(*whaleObject, "Stuck");
        bubbles = &t.object("Bubbles", whaleObject);
        GameObject& burstObject = t.object("Burst", whaleObject);
        burst = &burstObject.addComponent<ParticleSystem>();
        // Neither self-starting nor looping, so a playing burst in the launch test can only come
        // from launchCork.
        burst->playOnAwake = false;
        burst->looping = false;
        hole = &triggerVolume(t, "Blowhole", {-2, 1, 2}, {1, 1, 1}, whaleObject);
        blowhole = &hole->addComponent<Blowhole>();
        blowhole->whale = whaleObject->ref();
        blowhole->cork = cork->gameObject().ref();
        blowhole->corkSound = plug;
        blowhole->bubbles = bubbles->ref();
        whale = &whaleObject->addComponent<Whale>();
        whale->pillar = pillar->gameObject().ref();
        whale->nullObject = standIn->ref();
        whale->cork = cork->gameObject().ref();
        whale->blowhole = hole->ref();
        whale->bubbles = bubbles->ref();
        whale->corkReleaseSound = release;
        whale->bubbleBurstSound = gush;
        whale->bubbleBurst = burst->refAs<ParticleSystem>();
        whaleObject->setActive(true);
        t.frames(2);
    }
    // Puts the cork inside the unit-sized trigger, which reaches 0.5 each way, but deliberately
    // off its centre: with the hole at {-2, 1, 2} the cork lands at {-1.9, 0.7, 2}. The frames
    // that follow let physics report the contact and the blowhole answer it.
    void dropCorkIn() {
        cork->gameObject().transform().setPosition(hole->transform().position() + glm::vec3(0.1f, -0.3f, 0));
        t.frames(3);
    }
    Collider& holeCollider() { return *hole->getComponent<Collider>(); }
};

// One row in four plugs the hole. Each of the others breaks a single condition, the size or being
// let go, so a failing row names the rule that was lost.
TEST(Blowhole, OnlyANormalCorkThatThePlayerHasLetGoOfPlugsIt) {
    struct Case {
        const char* name;
        int level;
        bool held;
        bool plugs;
    } cases[] = {
        {"small", 0, false, false}, {"normal", 1, false, true}, {"big", 2, false, false},
        {"normal, still held", 1, true, false},
    };
    for (const Case& c : cases) {
        WhaleTank w(c.level);
        const unsigned long mark = w.t.mark();
        // Set before the cork is moved, so the very first contact already finds it held.
        w.cork->pickedUp = c.held;
        w.dropCorkIn();
        EXPECT_EQ(w.blowhole->corkInside, c.plugs) << c.name;
        EXPECT_EQ(w.anim->GetBool("Stuck"), c.plugs) << c.name;
        // Bubbles and collider run opposite to the plug: both are on while the hole is open, and
        // plugging it switches both off.
        EXPECT_EQ(w.bubbles->activeSelf(), !c.plugs) << c.name;
        EXPECT_EQ(w.holeCollider().enabled(), !c.plugs) << c.name;
        EXPECT_EQ(w.t.playsOf(mark, w.plug), c.plugs ? 1 : 0) << c.name;
        EXPECT_EQ(w.cork->cantScale && w.cork->cantSelect && w.cork->isStaticObject, c.plugs) << c.name;
        EXPECT_EQ(w.cork->gameObject().getComponent<Rigidbody>()->isKinematic, c.plugs) << c.name;
    }
}

// The stone has the same normal size as the cork and is not held, so it can be refused only for
// not being the cork.
TEST(Blowhole, SomethingElseInTheBlowholeIsIgnoredAndThePlugStaysInPlace) {
    WhaleTank w(1);
    ScaleObject& stone = w.t.scalable("Stone", kAway, 1, false);
    stone.gameObject().transform().setPosition(w.hole->transform().position());
    w.t.frames(3);
    EXPECT_FALSE(w.blowhole->corkInside);
    // Taken out before the cork goes in, so that the plug is judged with nothing else in the hole.
    stone.gameObject().transform().setPosition(kAway + glm::vec3(4, 0, 0));
    w.dropCorkIn();
    ASSERT_TRUE(w.blowhole->corkInside);
    w.t.frames(30);
    // The cork was dropped about 0.32 from the centre, so a distance near zero shows that it was
    // pulled into place, and the 30 frames show that it stays there.
    EXPECT_NEAR(glm::distance(w.cork->transform().position(), w.hole->transform().position()), 0.0f, 1e-4f)
        << "the plug sits in the blowhole";
}

// Plays the whale's calls by hand in the order show, launch, hide, and never marks the pillar as
// picked up, so the last call may hide it again.
TEST(Whale, APillarLeftAloneIsHiddenAgainAndTheCorkIsBlownOut) {
    WhaleTank w(1);
    w.dropCorkIn();
    ASSERT_TRUE(w.blowhole->corkInside);
    w.whale->SetPillarActive();
    EXPECT_TRUE(w.pillar->gameObject().activeSelf());

    const unsigned long mark = w.t.mark();
    w.whale->launchCork();
    // Read before another frame runs: launchCork itself must unplug the hole, restart the bubbles,
    // play both sounds and give the cork back to the player.
    EXPECT_FALSE(w.blowhole->corkInside);
    EXPECT_TRUE(w.bubbles->activeSelf());
    EXPECT_TRUE(w.burst->IsPlaying());
    EXPECT_EQ(w.t.playsOf(mark, w.gush), 1);
    EXPECT_EQ(w.t.playsOf(mark, w.release), 1);
    EXPECT_FALSE(w.cork->cantScale || w.cork->cantSelect || w.cork->isStaticObject);
    const float startY = w.cork->transform().position().y;
    w.t.frames(2);
    // The push itself comes in a later frame, with corkOut as the pending request. It must be
    // cleared within these two frames, or the cork would be pushed again and again.
    EXPECT_FALSE(w.whale->corkOut) << "the push is given once";
    Rigidbody* body = w.cork->gameObject().getComponent<Rigidbody>();
    EXPECT_FALSE(body->isKinematic);
    // The cork must fly upwards and towards negative x, not merely fall out of the hole.
    EXPECT_GT(body->velocity().y, 3.0f);
    EXPECT_LT(body->velocity().x, -1.0f);
    w.t.frames(10);
    EXPECT_GT(w.cork->transform().position().y, startY + 0.5f);

    w.whale->SetPillarFalse();
    EXPECT_FALSE(w.pillar->gameObject().activeSelf());
    EXPECT_TRUE(w.holeCollider().enabled()) << "the blowhole can be plugged again";
    // Raised by hand, so SetStuckFalse has something to clear whatever the launch left behind.
    w.anim->SetBool("Stuck", true);
    w.whale->SetStuckFalse();
    EXPECT_FALSE(w.anim->GetBool("Stuck"));
}

TEST(Whale, OnceTakenThePillarNoLongerHeedsTheAnimation) {
    WhaleTank w(1);
    w.whale->SetPillarActive();
    w.t.frames(1);
    w.pillar->pickedUp = true;
    w.t.frames(2);
    ASSERT_TRUE(w.whale->takenOut);
    EXPECT_EQ(w.whale->pillar.get(), w.standIn);
    w.pillar->pickedUp = false;
    w.whale->SetPillarFalse();
    EXPECT_TRUE(w.pillar->gameObject().activeSelf()) << "the player's monument stays";
    EXPECT_FALSE(w.standIn->activeSelf()) << "the stand-in takes the call";
    w.whale->SetPillarActive();
    EXPECT_TRUE(w.standIn->activeSelf());
}

// ---- the clam ----

struct Clam {
    // Must come before the clips below, whose initialisers call it.
    BlockTable t;
    GameObject* bed = nullptr;
    Pearl* clam = nullptr;
    GameObject* jaw = nullptr;
    GameObject* prize = nullptr;
    ScaleObject* pearl = nullptr;
    const AudioClip* correct = t.clip("correct");
    const AudioClip* open = t.clip("open");

    Clam() {
        pearl = &t.scalable("Pearl", kAway, 1, false);
        jaw = &t.object("Jaw");
        prize = &t.object("Prize", nullptr, false);
        // Hidden and almost without size, so that both its appearing and its growth to 0.2 can be
        // checked.
        prize->transform().setLocalScale(glm::vec3(0.01f));
        bed = &triggerVolume(t, "PearlBed", {4, 0.5f, 1}, {1.2f, 1.0f, 1.2f});
        // triggerVolume returns an active object, so it is switched off while Pearl is added and
        // given its references, then on again.
        bed->setActive(false);
        bed->addComponent<AudioSource>();
        clam = &bed->addComponent<Pearl>();
        clam->lowerJaw = jaw->ref();
        clam->pillar = prize->ref();
        clam->pearl = pearl->gameObject().ref();
        clam->correctSound = correct;
        clam->chestOpen = open;
        bed->setActive(true);
        t.frames(2);
    }
    // Off centre but inside the trigger, whose half extents are 0.6, 0.5 and 0.6: with the bed at
    // {4, 0.5, 1} the pearl lands at {4.2, 0.1, 1}. The offset lets a test tell whether the clam
    // then moved the pearl to the centre.
    void putBack() {
        pearl->gameObject().transform().setPosition(bed->transform().position() + glm::vec3(0.2f, -0.4f, 0));
        t.frames(3);
    }
};

// The opening row needs both size 0 and a pearl that is not held; the others each break one of the
// two.
TEST(Pearl, OnlyTheSmallPearlAtRestOpensTheClam) {
    struct Case {
        const char* name;
        int level;
        bool held;
        bool opens;
    } cases[] = {
        {"small", 0, false, true}, {"normal", 1, false, false}, {"big", 2, false, false},
        {"small, still held", 0, true, false},
    };
    for (const Case& c : cases) {
        Clam k;
        // The clam is built with a normal pearl, so size and held state are both set before the
        // pearl goes in and the first contact sees their final values.
        k.pearl->size = c.level;
        k.pearl->pickedUp = c.held;
        const unsigned long mark = k.t.mark();
        k.putBack();
        EXPECT_EQ(k.clam->activated, c.opens) << c.name;
        EXPECT_EQ(k.prize->activeSelf(), c.opens) << c.name;
        EXPECT_EQ(k.t.playsOf(mark, k.open), c.opens ? 1 : 0) << c.name;
        // Opening also makes the pearl a child of the bed; a refused pearl must not be attached.
        EXPECT_EQ(k.pearl->transform().parent() == &k.bed->transform(), c.opens) << c.name;
    }
}

TEST(Pearl, ThePearlStaysInTheOpenedClamForGood) {
    Clam k;
    k.pearl->size = 0;
    // An inactive child, added before the pearl goes in, to check that the change of layer reaches
    // the parts that are hidden as well.
    GameObject& shine = k.t.object("Shine", &k.pearl->gameObject(), false);
    const unsigned long mark = k.t.mark();
    k.putBack();
    ASSERT_TRUE(k.clam->activated);
    EXPECT_NEAR(glm::distance(k.pearl->transform().position(), k.bed->transform().position()), 0.0f, 1e-4f);
    EXPECT_TRUE(k.pearl->gameObject().getComponent<Rigidbody>()->isKinematic);
    EXPECT_TRUE(k.pearl->cantScale && k.pearl->cantSelect && k.pearl->isStaticObject);
    EXPECT_EQ(k.pearl->gameObject().layer(), kHeldLayer);
    EXPECT_EQ(shine.layer(), kHeldLayer) << "the inactive parts too";
    // Time for the jaw to turn to 75 degrees and the prize to finish growing, with the pearl lying
    // in the trigger all the while.
    k.t.frames(70);
    EXPECT_EQ(k.t.playsOf(mark, k.correct), 1) << "once, however long the pearl stays";
    EXPECT_NEAR(k.jaw->transform().localEulerAngles().x, 75.0f, 0.1f);
    expectScale(*k.prize, glm::vec3(0.2f), "the prize comes out");
}

// Body and collider sit on a root object, so looking up the parent of what entered yields none,
// and the clam must cope with that. It is switched on only when complete and already inside the
// bed.
TEST(Pearl, AColliderWithoutAParentIsIgnored) {
    Clam k;
    GameObject& loose = k.t.object("Loose", nullptr, false);
    loose.transform().setPosition(k.bed->transform().position());
    loose.addComponent<Rigidbody>();
    loose.addComponent<SphereCollider>();
    loose.setActive(true);
    k.t.frames(3);
    EXPECT_FALSE(k.clam->activated);
}

// ---- the anchor ----

struct AnchorRig {
    BlockTable t;
    GameObject* holder = nullptr;
    Anchor* anchor = nullptr;
    ScaleObject* weight = nullptr;
    const AudioClip* gush = t.clip("gush");
    unsigned long start = 0;

    explicit AnchorRig(int level) {
        // Marked before the holder exists, so that a sound played as it starts up is counted too.
        start = t.mark();
        holder = &t.object("Holder", nullptr, false);
        // Height 1 is none of the three targets 4, 2 and 0, so a holder that never moved cannot be
        // mistaken for one that did.
        holder->transform().setPosition({0, 1, 3});
        holder->addComponent<AudioSource>();
        weight = &t.scalable("Anchor", kAway, level);
        anchor = &holder->addComponent<Anchor>();
        anchor->anchor = weight->gameObject().ref();
        anchor->small = 4.0f;
        anchor->med = 2.0f;
        anchor->big = 0.0f;
        anchor->bubbleBurst = gush;
        holder->setActive(true);
        t.frames(70);
    }
    float y() const { return holder->transform().localPosition().y; }
};

// A small anchor at the start leaves the holder at 1 instead of sending it to 4, and makes no
// sound. A normal or big one moves it to 2 or 0 with a single burst.
TEST(Anchor, AtTheStartOnlyANormalOrBigAnchorMoves) {
    struct Case {
        int level;
        float height;
        int plays;
    } cases[] = {{0, 1.0f, 0}, {1, 2.0f, 1}, {2, 0.0f, 1}};
    for (const Case& c : cases) {
        AnchorRig a(c.level);
        EXPECT_NEAR(a.y(), c.height, 1e-3f) << "anchor " << c.level;
        EXPECT_EQ(a.t.playsOf(a.start, a.gush), c.plays) << "anchor " << c.level;
    }
}

// Starts with a big anchor, so the holder rests at 0 and then goes to 4, 2 and 4. Small does move
// it here, unlike at the start, because the size has changed, and returning to an earlier size
// counts as a new change.
TEST(Anchor, EachChangeOfSizeMovesTheHolderOnce) {
    AnchorRig a(2);
    // Marked after the rig has settled, which leaves the burst of the starting move out of the
    // three counted below.
    const unsigned long mark = a.t.mark();
    a.weight->size = 0;
    a.t.frames(70);
    EXPECT_NEAR(a.y(), 4.0f, 1e-3f);
    a.weight->size = 1;
    a.t.frames(70);
    EXPECT_NEAR(a.y(), 2.0f, 1e-3f);
    a.weight->size = 0;
    a.t.frames(70);
    EXPECT_NEAR(a.y(), 4.0f, 1e-3f);
    EXPECT_EQ(a.t.playsOf(mark, a.gush), 3) << "one burst per move, none while the size stays";
    // The flags follow the latest size alone: after ending on size 0 only the first is set, and
    // those of the earlier sizes are cleared.
    EXPECT_TRUE(a.anchor->one && !a.anchor->two && !a.anchor->three);
}

// ---- the ship and the waves ----

TEST(ShipCreak, CreaksQuietly) {
    BlockTable t;
    GameObject& ship = t.object("Ship", nullptr, false);
    ship.addComponent<AudioSource>();
    ShipCreak& creak = ship.addComponent<ShipCreak>();
    creak.creak1 = t.clip("creak1");
    creak.creak2 = t.clip("creak2");
    ship.setActive(true);
    t.frames(1);
    // Marked after the first frame, so only the two calls below are counted, and in the order they
    // were made.
    const unsigned long mark = t.mark();
    creak.Shipcreak1();
    creak.Shipcreak2();
    const auto plays = t.audio().playsSince(mark);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].clip, "creak1");
    EXPECT_EQ(plays[1].clip, "creak2");
    EXPECT_NEAR(plays[0].volumeScale, 0.1f, 1e-4f);
    EXPECT_NEAR(plays[1].volumeScale, 0.1f, 1e-4f);
}

// The wave is never given a position, so the direction to the point is the point's own position,
// normalised. A dot product of 1 between unit vectors means that they point the same way.
TEST(WaveLooker, FacesItsPointAsItMoves) {
    BlockTable t;
    GameObject& point = t.object("Point");
    point.transform().setPosition({0, 5, 10});
    GameObject& wave = t.object("Wave", nullptr, false);
    wave.addComponent<WaveLooker>().lookPoint = point.ref();
    wave.setActive(true);
    t.frames(2);
    EXPECT_NEAR(glm::dot(wave.transform().forward(), glm::normalize(glm::vec3(0, 5, 10))), 1.0f, 1e-4f);
    // Moved after the first check, so a wave that turned only once at the start would fail: it
    // must now face {-1, 0, 0}.
    point.transform().setPosition({-10, 0, 0});
    t.frames(2);
    EXPECT_NEAR(glm::dot(wave.transform().forward(), glm::vec3(-1, 0, 0)), 1.0f, 1e-4f);
}

}  // namespace
}  // namespace ts::test
