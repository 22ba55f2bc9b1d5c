// The weighted plunger, the one cycle of the detonator, the strength tester and the guillotine: the
// press by the size of what lands on it (sound, sink depth, blade height, puck force), the lock and
// the switched-off volume during a press, the throw-back a second later, the re-arming at 1.5 s,
// what the big pumpkin does differently, a weight that arrives during a press, and a weight that is
// off the button or still on it when the button re-arms. The pumpkin the blade cuts.
#include <algorithm>
#include <string>

#include "blocks/block_table.h"
#include "blocks/weighted_plunger.h"
#include "engine/core/world.h"
#include "worlds/mine/dynamite.h"

namespace ts::test {
namespace {

using namespace mine;

enum class Kind { Dynamite, Strongman, Guillotine };

const char* nameOf(Kind k) {
    return k == Kind::Dynamite ? "detonator" : k == Kind::Strongman ? "strongman" : "guillotine";
}

// The detonator's handle positions of this fixture: at rest, and pressed by a small, normal and big
// weight.
constexpr float kHandleRest = 0.3f;
constexpr float kHandlePush[3] = {0.2f, 0.1f, -0.1f};

// One plunger on the table: its trigger volume over the middle, the button (or handle) that sinks,
// the pressing object off to the side, and for the guillotine its blade and the scalable frame.
struct Rig {
    BlockTable t;
    Kind kind;
    GameObject* volume = nullptr;
    Collider* box = nullptr;
    ScaleObject* presser = nullptr;
    GameObject* button = nullptr;
    GameObject* blade = nullptr;
    GameObject* bladeCollider = nullptr;
    ScaleObject* frame = nullptr;  // the detonator box or the guillotine
    GameObject* puck = nullptr;
    const AudioClip* press = t.clip("sounds/press.wav");
    const AudioClip* wrong = t.clip("sounds/wrong.wav");
    const AudioClip* swoosh = t.clip("sounds/swoosh.wav");

    Rig(Kind k, int level, float mass) : kind(k) {
        const std::string pressName = k == Kind::Guillotine ? Guillotine::kPumpkinName : "Weight";
        presser = &t.scalable(pressName, {6, 1, 0}, level, false);
        presser->gameObject().getComponent<Rigidbody>()->mass = mass;
        if (k != Kind::Strongman) frame = &t.scalable("Frame", {-6, 1, 0}, 1);

        volume = &t.object("Plunger");
        volume->setActive(false);
        volume->transform().setPosition({0, 1, 0});
        auto& trigger = volume->addComponent<BoxCollider>();
        trigger.isTrigger = true;
        trigger.size = {3, 2, 3};
        box = &trigger;
        volume->addComponent<AudioSource>();
        button = &t.object("Button", volume);
        button->transform().setLocalPosition({0, 0, k == Kind::Dynamite ? kHandleRest : plunger::kButtonRestZ});
        GameObject& midpoint = t.object("Midpoint");
        midpoint.transform().setPosition({0, 1.2f, 0});

        if (k == Kind::Dynamite) {
            auto& d = volume->addComponent<DynamiteTrigger>();
            d.weight = presser->gameObject().ref();
            d.handle = button->ref();
            d.dynamiteTrigger = frame->gameObject().ref();
            d.normal = kHandleRest;
            d.smallPush = kHandlePush[0];
            d.medPush = kHandlePush[1];
            d.bigPush = kHandlePush[2];
            d.buttonPress = press;
            d.wrongSize = wrong;
        } else if (k == Kind::Strongman) {
            puck = &t.object("Puck");
            puck->transform().setPosition({0, 1, 8});
            puck->addComponent<Rigidbody>().useGravity = false;
            puck->addComponent<BoxCollider>().size = glm::vec3(0.3f);
            auto& s = volume->addComponent<StrongmanPole>();
            s.weight = presser->gameObject().ref();
            s.midpoint = midpoint.ref();
            s.scoreCounter = puck->ref();
            s.smallPush = 10.0f;
            s.medPush = 20.0f;
            s.bigPush = 40.0f;
            s.button = button->ref();
            s.buttonPress = press;
            s.wrongSize = wrong;
            s.swoosh = swoosh;
        } else {
            blade = &t.object("BladeHolder", volume);
            blade->transform().setLocalPosition({0, 0, Guillotine::kBladeRestZ});
            bladeCollider = &t.object("Blade", blade, false);
            auto& g = volume->addComponent<Guillotine>();
            g.midpoint = midpoint.ref();
            g.button = button->ref();
            g.blade = blade->ref();
            g.bladeCollider = bladeCollider->ref();
            g.guillotine = frame->gameObject().ref();
            g.buttonPress = press;
            g.wrongSize = wrong;
            g.swoosh = swoosh;
        }
        volume->setActive(true);
        t.frames(2);
    }

    GameObject& pressing() { return presser->gameObject(); }
    void drop() {
        pressing().transform().setPosition({0, 1.2f, 0});
        pressing().getComponent<Rigidbody>()->setVelocity(glm::vec3(0.0f));
    }
    int presses(unsigned long since) { return t.playsOf(since, press); }
    float sinkZ() const { return button->transform().localPosition().z; }
};

// Frames until `done` holds, at most `limit`; the number of frames taken.
template <class F>
int framesUntil(Rig& r, F done, int limit = 300) {
    int n = 0;
    while (!done() && n < limit) {
        r.t.frames(1);
        ++n;
    }
    return n;
}

TEST(WeightedPlunger, EveryPlungerPressesByTheSizeThrowsBackAfterASecondAndReArmsAtOneAndAHalf) {
    struct Case {
        Kind kind;
        int level;
        float mass;  // light enough that the throw-back flings it off the button
    } cases[] = {
        {Kind::Dynamite, 0, 30}, {Kind::Dynamite, 1, 30}, {Kind::Dynamite, 2, 30},
        {Kind::Strongman, 0, 1}, {Kind::Strongman, 1, 1}, {Kind::Strongman, 2, 1},
        {Kind::Guillotine, 0, 30}, {Kind::Guillotine, 1, 30}, {Kind::Guillotine, 2, 30},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(nameOf(c.kind)) + " at size " + std::to_string(c.level);
        Rig r(c.kind, c.level, c.mass);
        const unsigned long start = r.t.mark();
        r.drop();
        framesUntil(r, [&] { return r.presses(start) > 0; }, 10);
        ASSERT_EQ(r.presses(start), 1) << what;
        double pressedAt = 0;
        for (const PlayRecord& p : r.t.audio().playsSince(start))
            if (p.clip == r.press->path) {
                EXPECT_NEAR(p.volumeScale, plunger::kPressVolume[c.level], 1e-4f) << what;
                pressedAt = p.time;
            }
        EXPECT_EQ(r.t.playsOf(start, r.swoosh), c.kind == Kind::Dynamite ? 0 : 1) << what;
        // Held where the plunger holds it, locked, and the volume is off.
        const glm::vec3 at = r.pressing().transform().position();
        EXPECT_NEAR(at.x, 0.0f, 0.05f) << what;
        EXPECT_NEAR(at.z, 0.0f, 0.05f) << what;
        EXPECT_TRUE(r.presser->cantScale) << what;
        EXPECT_TRUE(r.presser->cantSelect) << what;
        EXPECT_FALSE(r.box->enabled()) << what;
        if (r.frame) { EXPECT_TRUE(r.frame->cantScale && r.frame->cantSelect) << what; }

        r.t.frames(18);  // 0.3 s: the moves of 0.2 s are done
        const float sink = c.kind == Kind::Dynamite ? kHandlePush[c.level] : plunger::kButtonZ[c.level];
        EXPECT_NEAR(r.sinkZ(), sink, 1e-3f) << what;
        if (c.kind == Kind::Guillotine) {
            EXPECT_NEAR(r.blade->transform().localPosition().z, Guillotine::kBladeZ[c.level], 1e-3f) << what;
            EXPECT_EQ(r.bladeCollider->activeSelf(), c.level == 2) << what << ": the cutting collider";
        }
        if (c.kind == Kind::Strongman) {
            const float push[3] = {10.0f, 20.0f, 40.0f};
            // One step of the force on the 1 kg puck.
            EXPECT_NEAR(r.puck->getComponent<Rigidbody>()->velocity().y, push[c.level] * 0.02f, 1e-3f) << what;
        }
        EXPECT_EQ(r.t.playsOf(start, r.wrong), 0) << what << ": no throw-back before the second";

        // The throw-back, a second after the press, with its force.
        float most = 0.0f;
        framesUntil(r, [&] {
            const float vz = r.pressing().getComponent<Rigidbody>()->velocity().z;
            if (std::abs(vz) > std::abs(most)) most = vz;
            return r.t.playsOf(start, r.wrong) > 0;
        });
        r.t.frames(2);
        most = std::max(most, r.pressing().getComponent<Rigidbody>()->velocity().z, [](float a, float b) {
            return std::abs(a) < std::abs(b);
        });
        ASSERT_EQ(r.t.playsOf(start, r.wrong), 1) << what;
        for (const PlayRecord& p : r.t.audio().playsSince(start))
            if (p.clip == r.wrong->path) { EXPECT_NEAR(p.time - pressedAt, 1.0, 0.03) << what; }
        float fling = 0.0f;
        if (c.kind == Kind::Dynamite) fling = DynamiteTrigger::kThrowBackForce[2];
        if (c.kind == Kind::Strongman) fling = StrongmanPole::kThrowBackForce[2];
        if (c.kind == Kind::Guillotine && c.level != 2) fling = Guillotine::kThrowBackForce[2];
        const float expected = fling * 0.02f / c.mass;
        EXPECT_NEAR(most, expected, 0.02f + 0.03f * std::abs(expected)) << what << ": the throw-back's push";
        if (c.kind == Kind::Guillotine) { EXPECT_FALSE(r.bladeCollider->activeSelf()) << what; }
        EXPECT_TRUE(r.presser->cantScale) << what << ": still locked until the button re-arms";

        // Re-armed half a second later: the volume is on and the pressing object free. A big
        // pumpkin is not thrown and stays locked; still on the button, it presses it again.
        r.t.frames(12);
        const float rest = c.kind == Kind::Dynamite ? kHandleRest : plunger::kButtonRestZ;
        EXPECT_NEAR(r.sinkZ(), rest, 1e-3f) << what << ": back up";
        if (c.kind == Kind::Guillotine) {
            EXPECT_NEAR(r.blade->transform().localPosition().z, Guillotine::kBladeRestZ, 1e-3f) << what;
        }
        const bool staysOn = c.kind == Kind::Guillotine && c.level == 2;
        framesUntil(r, [&] { return r.box->enabled() || r.presses(start) == 2; });
        const double armedAt = r.t.game->time().time();
        EXPECT_NEAR(armedAt - pressedAt, 1.5, 0.05) << what << ": re-armed";
        EXPECT_EQ(r.presses(start), staysOn ? 2 : 1) << what;
        EXPECT_EQ(r.presser->cantScale, staysOn) << what;
        EXPECT_EQ(r.presser->cantSelect, staysOn) << what;
        if (r.frame && !staysOn) { EXPECT_FALSE(r.frame->cantScale || r.frame->cantSelect) << what; }
    }
}

TEST(WeightedPlunger, AWeightThatArrivesDuringAPressIsNotPressedAndAnotherPumpkinIsOnlyRecorded) {
    // The strength tester with a second weight that is not its own: never pressed.
    {
        Rig r(Kind::Strongman, 1, 10);
        ScaleObject& stranger = r.t.scalable("Stranger", {-3, 1, 3}, 1, false);
        const unsigned long start = r.t.mark();
        stranger.gameObject().transform().setPosition({1, 1.2f, 1});
        r.t.frames(10);
        EXPECT_EQ(r.presses(start), 0) << "not the plunger's weight";
        r.drop();
        r.t.frames(3);
        ASSERT_EQ(r.presses(start), 1);
    }
    // The guillotine: a second pumpkin put on the button during a press is not seen while the volume
    // is off; once it re-arms the second one is recorded and pressed, at its own size.
    {
        Rig r(Kind::Guillotine, 1, 30);
        const unsigned long start = r.t.mark();
        r.drop();
        r.t.frames(3);
        ASSERT_EQ(r.presses(start), 1);
        ScaleObject& second = r.t.scalable(Guillotine::kPumpkinName, {5, 1, -5}, 0, false);
        second.gameObject().transform().setPosition({0.5f, 0.3f, -0.5f});
        r.t.frames(20);
        auto* g = r.volume->getComponent<Guillotine>();
        EXPECT_EQ(g->pumpkin.get(), &r.pressing()) << "the volume is off during a press";
        EXPECT_EQ(r.presses(start), 1);
        framesUntil(r, [&] { return r.presses(start) == 2; }, 200);
        ASSERT_EQ(r.presses(start), 2);
        EXPECT_EQ(g->pumpkin.get(), &second.gameObject());
        r.t.frames(18);
        EXPECT_NEAR(r.blade->transform().localPosition().z, Guillotine::kBladeZ[0], 1e-3f);
    }
}

TEST(WeightedPlunger, AWeightTakenOffBeforeTheReArmIsFreedWhereItIsAndTheNextDropPressesAgain) {
    Rig r(Kind::Dynamite, 1, 1000);
    const unsigned long start = r.t.mark();
    r.drop();
    r.t.frames(3);
    ASSERT_EQ(r.presses(start), 1);
    // Knocked off the detonator before the throw-back: the throw-back still comes and the weight is
    // freed where it lies once the button re-arms; nothing presses in between.
    r.t.frames(20);
    r.pressing().transform().setPosition({5, 1.0f, 5});
    framesUntil(r, [&] { return r.box->enabled(); });
    r.t.frames(30);
    EXPECT_EQ(r.t.playsOf(start, r.wrong), 1);
    EXPECT_EQ(r.presses(start), 1) << "no second press without the weight";
    EXPECT_FALSE(r.presser->cantScale);
    EXPECT_NEAR(r.sinkZ(), kHandleRest, 1e-3f);
    // Resized off the button and dropped again: a press of the new size.
    r.presser->size = 2;
    r.drop();
    r.t.frames(20);
    EXPECT_EQ(r.presses(start), 2);
    EXPECT_NEAR(r.sinkZ(), kHandlePush[2], 1e-3f);

    // A weight left lying on the button when it re-arms presses it again.
    Rig stays(Kind::Dynamite, 0, 100000);  // too heavy for the throw-back to lift it off
    const unsigned long again = stays.t.mark();
    stays.drop();
    framesUntil(stays, [&] { return stays.presses(again) == 2; }, 200);
    EXPECT_EQ(stays.presses(again), 2);
}

// ---- the detonator's charge and blast ----

struct Mine : Rig {
    GameObject* socket = nullptr;
    ScaleObject* charge = nullptr;
    GameObject* icon = nullptr;
    GameObject* pillar = nullptr;
    std::vector<GameObject*> rocks;
    GameObject* cam = nullptr;
    const AudioClip* boom = t.clip("sounds/boom.wav");
    const AudioClip* rubble = t.clip("sounds/rubble.wav");
    const AudioClip* seated = t.clip("sounds/seated.wav");

    explicit Mine(int weightLevel) : Rig(Kind::Dynamite, weightLevel, 1000) {
        charge = &t.scalable("Dynamite", {-4, 1, -4}, 1, false);
        socket = &t.object("Socket");
        socket->setActive(false);
        socket->transform().setPosition({6, 1, -6});
        socket->addComponent<BoxCollider>().isTrigger = true;
        socket->addComponent<AudioSource>();
        icon = &t.object("Icon");
        auto& point = socket->addComponent<DynamitePoint>();
        point.dynamite = charge->gameObject().ref();
        point.targetIcon = icon->ref();
        point.correctSound = seated;
        socket->setActive(true);
        pillar = &t.object("Pillar", nullptr, false);
        pillar->transform().setLocalScale(glm::vec3(0.01f));
        cam = t.world().find("Main Camera");
        auto& d = *volume->getComponent<DynamiteTrigger>();
        for (int i = 0; i < 2; ++i) {
            GameObject& rock = t.object("Rock" + std::to_string(i));
            rock.transform().setPosition({-8.0f + 3.0f * static_cast<float>(i), 1, 8});
            auto& body = rock.addComponent<Rigidbody>();
            body.isKinematic = true;
            body.constraints = RigidbodyConstraints::FreezeAll;
            body.mass = 100;
            rock.addComponent<BoxCollider>();
            d.rocks.push_back(rock.ref());
            rocks.push_back(&rock);
        }
        d.rocks.push_back(Ref<GameObject>());  // an empty entry is skipped
        d.dynamite = charge->gameObject().ref();
        d.dynamitePoint = socket->ref();
        d.pillar = pillar->ref();
        d.cam = cam->ref();
        d.explosionSound = boom;
        d.rubbleSound = rubble;
        t.frames(1);
    }
    DynamiteTrigger& trigger() { return *volume->getComponent<DynamiteTrigger>(); }
    void seat() {
        charge->gameObject().transform().setPosition({6.3f, 1, -5.8f});
        t.frames(3);
    }
};

TEST(DynamitePoint, HoldsTheChargeAtAnySizeSeatsItOnlyBigAndNeverMovesAHeldOne) {
    Mine m(1);
    const unsigned long start = m.t.mark();
    m.seat();
    const glm::vec3 at = m.charge->gameObject().transform().position();
    EXPECT_NEAR(at.x, 6.0f, 1e-3f) << "snapped into the socket at normal size";
    EXPECT_NEAR(at.z, -6.0f, 1e-3f);
    EXPECT_FALSE(m.socket->getComponent<DynamitePoint>()->IsActivated());
    EXPECT_TRUE(m.icon->activeSelf());

    // Held, it is left where the pointer carries it.
    m.charge->pickedUp = true;
    m.charge->gameObject().transform().setPosition({6.4f, 1, -6.4f});
    m.t.frames(3);
    EXPECT_NEAR(m.charge->gameObject().transform().position().x, 6.4f, 1e-3f);
    m.charge->pickedUp = false;

    m.charge->size = 2;
    m.t.frames(3);
    EXPECT_TRUE(m.socket->getComponent<DynamitePoint>()->IsActivated());
    EXPECT_EQ(m.t.playsOf(start, m.seated), 1);
    EXPECT_FALSE(m.icon->activeSelf());
    EXPECT_TRUE(m.charge->cantScale && m.charge->cantSelect && m.charge->isStaticObject);
    auto* body = m.charge->gameObject().getComponent<Rigidbody>();
    EXPECT_TRUE(body->isKinematic);
    EXPECT_EQ(body->constraints, RigidbodyConstraints::FreezeAll);
    m.t.frames(20);
    EXPECT_EQ(m.t.playsOf(start, m.seated), 1) << "seated once";
}

TEST(DynamiteTrigger, OnlyABigPressWithTheChargeSeatedSetsItOffOnce) {
    // A big press without the charge seated only presses; seated later, the next big press blasts.
    Mine m(2);
    const unsigned long start = m.t.mark();
    m.drop();
    m.t.frames(3);
    ASSERT_EQ(m.presses(start), 1);
    EXPECT_FALSE(m.trigger().exploded);
    EXPECT_FALSE(m.pillar->activeSelf());

    m.charge->size = 2;
    m.seat();
    ASSERT_TRUE(m.socket->getComponent<DynamitePoint>()->IsActivated());
    // Off the button before it re-arms, then dropped again once it has.
    m.pressing().transform().setPosition({-5, 1, 5});
    framesUntil(m, [&] { return m.box->enabled(); });
    m.t.frames(2);
    const glm::vec3 camAt = m.cam->transform().position();
    const Ref<GameObject> charge = m.charge->gameObject().ref();
    const unsigned long blast = m.t.mark();
    m.drop();
    m.t.frames(3);
    ASSERT_EQ(m.presses(blast), 1);
    EXPECT_TRUE(m.trigger().exploded);
    EXPECT_FALSE(charge) << "the charge is gone";
    EXPECT_EQ(m.t.playsOf(blast, m.boom), 1);
    EXPECT_EQ(m.t.playsOf(blast, m.rubble), 1);
    for (GameObject* rock : m.rocks) {
        auto* body = rock->getComponent<Rigidbody>();
        EXPECT_FALSE(body->isKinematic);
        EXPECT_EQ(body->constraints, RigidbodyConstraints::None);
        // One step of (0, 15000, 7000) on 100 kg; the rock is off the ground, so nothing slows it.
        EXPECT_NEAR(body->velocity().z, 7000.0f * 0.02f / 100.0f, 0.02f) << rock->name() << ": blown away";
    }
    EXPECT_TRUE(m.pillar->activeSelf());
    m.t.frames(12);
    EXPECT_GT(glm::length(m.cam->transform().position() - camAt), 0.01f) << "the camera shakes";
    m.t.frames(30);
    EXPECT_NEAR(m.pillar->transform().localScale().x, DynamiteTrigger::kPillarScale, 1e-3f);
    // The throw-back follows the blast as after any press.
    framesUntil(m, [&] { return m.t.playsOf(blast, m.wrong) > 0; });
    EXPECT_EQ(m.t.playsOf(blast, m.wrong), 1);
    m.t.frames(120);  // the shake has run its 2 s
    EXPECT_NEAR(glm::length(m.cam->transform().position() - camAt), 0.0f, 1e-3f);

    // A second big press after the blast only presses.
    m.pressing().transform().setPosition({-5, 1, 5});
    framesUntil(m, [&] { return m.box->enabled(); });
    const unsigned long later = m.t.mark();
    m.drop();
    m.t.frames(3);
    EXPECT_EQ(m.presses(later), 1);
    EXPECT_EQ(m.t.playsOf(later, m.boom), 0);
}

// ---- the pumpkin the blade cuts ----

TEST(SlicedPumpkin, ShowsTheCutASecondAfterTheBladeShrinksItsHalvesAndIsGoneAfterFive) {
    BlockTable t;
    GameObject& pumpkin = t.object("Jack 'O Lantern");
    pumpkin.setActive(false);
    pumpkin.transform().setPosition({0, 1, 0});
    pumpkin.addComponent<Rigidbody>().isKinematic = true;
    pumpkin.addComponent<BoxCollider>().isTrigger = true;
    pumpkin.addComponent<AudioSource>();
    GameObject& whole = t.object("Whole", &pumpkin);
    GameObject& cut = t.object("Cut", &pumpkin, false);
    GameObject& half1 = t.object("Half1", &cut);
    GameObject& half2 = t.object("Half2", &cut);
    GameObject& pillar = t.object("PumpkinPillar", nullptr, false);
    pillar.transform().setPosition({4, 1, 4});
    pillar.addComponent<Rigidbody>().mass = 1000;
    pillar.addComponent<BoxCollider>();
    auto& s = pumpkin.addComponent<SlicedPumpkin>();
    s.slicedPumpkin = cut.ref();
    s.normalPumpkin = whole.ref();
    s.half1 = half1.ref();
    s.half2 = half2.ref();
    s.pumpkinPillar = pillar.ref();
    s.hasPillar = true;
    s.spawnSound = t.clip("sounds/pop.wav");
    pumpkin.setActive(true);
    // Something else touching it does nothing; the blade does.
    GameObject& stick = t.object("Stick");
    stick.transform().setPosition({0, 1, 0});
    stick.addComponent<BoxCollider>();
    t.frames(10);
    EXPECT_FALSE(s.sliced);
    GameObject& blade = t.object("Blade");
    blade.transform().setPosition({0, 1.2f, 0});
    blade.addComponent<BoxCollider>();
    const Ref<GameObject> ref = pumpkin.ref();
    t.frames(2);
    ASSERT_TRUE(s.sliced);
    const double cutAt = t.game->time().time();
    while (!cut.activeSelf() && t.game->time().time() - cutAt < 2.0) t.frames(1);
    EXPECT_NEAR(t.game->time().time() - cutAt, 1.0, 0.05) << "the cut model shows a second after the cut";
    EXPECT_FALSE(whole.activeSelf());
    EXPECT_TRUE(pillar.activeSelf());
    // In the step it appears: (0, 25000, 0) on 1000 kg against one step of gravity.
    EXPECT_NEAR(pillar.getComponent<Rigidbody>()->velocity().y, 0.5f - 9.81f * 0.02f, 0.01f) << "the pillar jumps out";
    t.frames(120);  // 2 s into the halves' 4 s
    EXPECT_LT(half1.transform().localScale().x, 0.9f);
    EXPECT_GT(half2.transform().localScale().x, 0.01f);
    while (ref && t.game->time().time() - cutAt < 6.0) t.frames(1);
    EXPECT_FALSE(ref);
    EXPECT_NEAR(t.game->time().time() - cutAt, 5.0, 0.05) << "gone five seconds after the cut";
}

}  // namespace
}  // namespace ts::test
