// Collect and count: chargers that take a battery of the right size only while their generator is
// big, the meter that fills in order and empties block by block over the 27 s run, the held
// batteries shown only while the generator is big; the two battery slots and the fan's 14 s wobble;
// balloons tied only when big and the cart that floats up once it is big.
#include "blocks/batteries.h"
#include "blocks/block_table.h"
#include "engine/prefs/player_settings.h"
#include "engine/anim/animator.h"
#include "engine/tween/tween_system.h"

namespace ts::test {
namespace {

// Builds small scenes in code (a generator with three chargers, a fan with two slots, a cart with
// two balloon targets) and steps them frame by frame to check timing and locking. A test drops an
// object into a trigger volume by setting its position, lets a few frames pass, then reads flags,
// counters and visibility. Chargers, slots and targets report into one shared generator, fan or
// cart, whose run waits for that counter to fill. Seconds are written as 60 frames, so the numbers
// hold for a game that steps 1/60 s a frame.
constexpr float kFrame = 1.0f / 60.0f;

// A battery carries its collider on its own object.
ScaleObject& battery(BlockTable& t, glm::vec3 at, int level, const std::string& name = "Battery") {
    GameObject& b = t.world().createObject(name);
    // Off while the parts go on, so that the ScaleObject wakes with its body, audio source,
    // collider and size already there.
    b.setActive(false);
    b.setTag("Object");
    b.transform().setPosition(at);
    b.addComponent<Rigidbody>().isKinematic = true;
    b.addComponent<AudioSource>();
    b.addComponent<BoxCollider>().size = {0.6f, 0.6f, 0.6f};
    ScaleObject& s = b.addComponent<ScaleObject>();
    s.size = level;
    s.hitLayers = LayerMask::of({0});
    b.setActive(true);
    return s;
}

GameObject& volume(BlockTable& t, const std::string& name, glm::vec3 at) {
    GameObject& v = t.object(name, nullptr, false);
    v.transform().setPosition(at);
    auto& box = v.addComponent<BoxCollider>();
    box.size = {1.5f, 1.5f, 1.5f};
    box.isTrigger = true;
    v.addComponent<AudioSource>();
    return v;
}

// Looks at the whole parent chain, so an object under an inactive parent counts as dark even if
// its own flag is on.
bool lit(const GameObject* o) { return o->activeInHierarchy(); }

// A generator (either kind) with its three chargers and its meter.
template <class Gen, class Charger>
struct Plant {
    // Has to be declared before chargeClip, whose initialiser calls t.clip(): members are built in
    // declaration order.
    BlockTable t;
    ScaleObject* generator = nullptr;
    Gen* gen = nullptr;
    GameObject* blocks[3] = {};
    Charger* chargers[3] = {};
    GameObject* door = nullptr;
    GameObject* billboard = nullptr;
    const AudioClip* chargeClip = t.clip("charge");

    explicit Plant(int generatorLevel, int requiredSize = 1) {
        generator = &t.scalable("Generator", {6, 0.5f, 0}, generatorLevel);
        generator->gameObject().setActive(false);
        gen = &generator->gameObject().template addComponent<Gen>();
        // The two kinds have different fields, and the branch not taken is not instantiated, so
        // gen->door need not exist on the billboard kind. The pointer of the other kind (door or
        // billboard) stays null.
        if constexpr (std::is_same_v<Gen, Generator>) {
            door = &t.object("Door", &generator->gameObject());
            gen->door = door->ref();
            gen->tweenAmount = 1.5f;
        } else {
            billboard = &t.object("Billboard");
            auto& a = billboard->addComponent<Animator>();
            a.controller.parameters = {{"On", false}};
            a.controller.states.push_back(AnimatorState{"Idle", {}, 1.0f, std::nullopt});
            gen->billboard = billboard->ref();
        }
        // Blocks start dark, so one that is lit later was switched on by the code under test.
        for (int i = 0; i < 3; ++i) blocks[i] = &t.object("Block" + std::to_string(i + 1), nullptr, false);
        gen->chargeBlock1 = blocks[0]->ref();
        gen->chargeBlock2 = blocks[1]->ref();
        gen->chargeBlock3 = blocks[2]->ref();
        generator->gameObject().setActive(true);
        for (int i = 0; i < 3; ++i) {
            GameObject& v = volume(t, "Charger" + std::to_string(i + 1), {-4.0f + 4.0f * i, 0.5f, 4});
            chargers[i] = &v.addComponent<Charger>();
            chargers[i]->generator = generator->gameObject().ref();
            chargers[i]->chargeBlock1 = blocks[0]->ref();
            chargers[i]->chargeBlock2 = blocks[1]->ref();
            chargers[i]->chargeBlock3 = blocks[2]->ref();
            chargers[i]->requiredSize = requiredSize;
            chargers[i]->batteryCharge = chargeClip;
            v.setActive(true);
        }
        t.frames(2);
    }
    // A battery dropped (slightly off the middle) into charger i.
    ScaleObject& insert(int i, int level, const std::string& name = "Battery") {
        // The 0.3 offset gives held() its meaning: a battery left alone stays 0.3 from the middle,
        // one that was taken is pulled to within 0.001.
        const glm::vec3 at = chargers[i]->transform().position() + glm::vec3(0.3f, 0, 0);
        ScaleObject& b = battery(t, at, level, name);
        t.frames(4);
        return b;
    }
    bool held(const ScaleObject& b, int i) const {
        return glm::distance(b.transform().position(), chargers[i]->transform().position()) < 1e-3f;
    }
};

// Runs one table of cases for either generator kind, with a new Plant per case so that charge and
// blocks start from nothing. The first row fits the required size of 1; the others change a single
// thing: battery level, generator level or name.
template <class Gen, class Charger>
void checkAcceptance(const char* kind) {
    struct Case {
        const char* name;
        const char* batteryName;
        int batteryLevel, generatorLevel;
        bool accepted;
    } cases[] = {
        {"right size, generator big", "Battery", 1, 2, true},
        {"too small", "Battery", 0, 2, false},
        {"too big", "Battery", 2, 2, false},
        {"generator normal", "Battery", 1, 1, false},
        {"generator small", "Battery", 1, 0, false},
        {"not a battery", "Stone", 1, 2, false},
    };
    for (const Case& c : cases) {
        Plant<Gen, Charger> p(c.generatorLevel);
        // Taken before the drop, so playsOf() counts the charge sounds of this insertion and no
        // earlier ones.
        const unsigned long mark = p.t.mark();
        ScaleObject& b = p.insert(0, c.batteryLevel, c.batteryName);
        const std::string what = std::string(kind) + ": " + c.name;
        EXPECT_EQ(p.chargers[0]->activated, c.accepted) << what;
        EXPECT_EQ(p.gen->charge, c.accepted ? 1 : 0) << what;
        EXPECT_EQ(p.gen->batteries.size(), c.accepted ? 1u : 0u) << what;
        EXPECT_EQ(p.held(b, 0), c.accepted) << what << ": a refused battery is not moved";
        EXPECT_EQ(b.cantScale && b.cantSelect && b.isStaticObject, c.accepted) << what;
        EXPECT_EQ(b.gameObject().layer(), c.accepted ? 11 : 0) << what;
        EXPECT_EQ(lit(p.blocks[0]), c.accepted) << what;
        EXPECT_EQ(p.t.playsOf(mark, p.chargeClip), c.accepted ? 1 : 0) << what << ": accepted once";
        if (!c.accepted) continue;
        EXPECT_TRUE(b.gameObject().getComponent<Rigidbody>()->isKinematic) << what;
        EXPECT_EQ(p.chargers[0]->currentBattery.get(), &b.gameObject()) << what;
        // A second battery in the same charger is not taken.
        ScaleObject& second = p.insert(0, c.batteryLevel);
        // The charger is already activated, so the newcomer neither raises the charge nor gets
        // locked, although its size is right.
        EXPECT_EQ(p.gen->charge, 1) << what;
        EXPECT_FALSE(second.cantScale) << what;
    }
}

TEST(Chargers, TakeOnlyABatteryOfTheRightSizeWhileTheGeneratorIsBig) {
    checkAcceptance<Generator, BatteryCharge>("BatteryCharge");
    checkAcceptance<GeneratorBillboard, BatteryBillboard>("BatteryBillboard");
}

// The battery grows from small to normal, the size the charger wants, in a 0.4 s tween. It is
// checked 4 frames (about 0.07 s) into the resize, when the charger must still refuse it. After
// settle(), 40 frames or 0.67 s, the tween is over and the battery is taken.
TEST(Chargers, TheBillboardChargerWaitsUntilTheBatteryHasFinishedResizing) {
    Plant<GeneratorBillboard, BatteryBillboard> p(2);
    ScaleObject& b = battery(p.t, kAway, 0);
    p.t.settle();
    b.DoScaleNormal();
    p.t.frames(1);
    ASSERT_TRUE(b.isScaling());
    // Moved by hand because insert() would create a new battery that is not resizing.
    b.gameObject().transform().setPosition(p.chargers[0]->transform().position());
    p.t.frames(3);
    EXPECT_FALSE(p.chargers[0]->activated) << "still resizing";
    p.t.settle();
    EXPECT_TRUE(p.chargers[0]->activated);
    EXPECT_EQ(p.gen->charge, 1);

    Plant<Generator, BatteryCharge> q(2);  // the other charger does not wait
    ScaleObject& c = battery(q.t, kAway, 0);
    q.t.settle();
    c.DoScaleNormal();
    q.t.frames(1);
    ASSERT_TRUE(c.isScaling());
    c.gameObject().transform().setPosition(q.chargers[0]->transform().position());
    q.t.frames(3);
    EXPECT_TRUE(q.chargers[0]->activated);
}

// Times the run by watching the blocks go dark. generatorTimer counts down from 27, so the time
// since the start is 27 minus the timer. The meter empties in reverse: block 3 first, block 1
// last.
TEST(Generator, ThreeBatteriesFillTheMeterInOrderAndTheRunEmptiesItAt7And15And27Seconds) {
    Plant<Generator, BatteryCharge> p(2);
    ScaleObject* held[3];
    for (int i = 0; i < 3; ++i) {
        held[i] = &p.insert(i, 1);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(lit(p.blocks[k]), k <= i) << "after battery " << i + 1 << ", block " << k + 1;
    }
    ASSERT_EQ(p.gen->charge, 3);
    float sinceStart = 0.0f;
    ASSERT_TRUE(p.gen->activated) << "the run starts with the step after the third charge";
    EXPECT_TRUE(p.generator->cantScale && p.generator->cantSelect) << "locked while it runs";
    float darkAt[3] = {-1, -1, -1};
    const float start = p.gen->generatorTimer;
    // insert() has already run 4 frames since the last battery went in, up to 0.07 s of the
    // countdown, hence the 0.1 tolerance.
    ASSERT_NEAR(start, 27.0f, 0.1f);
    for (int f = 0; f < 60 * 29; ++f) {
        p.t.frames(1);
        sinceStart = 27.0f - p.gen->generatorTimer;
        // -1 means not dark yet, so just the first dark frame is kept: block 3 going out at f =
        // 420 gives 420 / 60 = 7 s.
        for (int k = 0; k < 3; ++k)
            if (darkAt[k] < 0 && !lit(p.blocks[k])) darkAt[k] = f * kFrame;
        if (f == 60 * 20) {
            EXPECT_TRUE(p.generator->cantScale) << "still running after 20 s";
        }
    }
    EXPECT_NEAR(darkAt[2], 7.0f, 0.1f);
    EXPECT_NEAR(darkAt[1], 15.0f, 0.1f);
    EXPECT_NEAR(darkAt[0], 27.0f, 0.1f);
    EXPECT_GT(sinceStart, 27.0f);
    EXPECT_TRUE(p.gen->ended);
    EXPECT_FALSE(p.generator->cantScale || p.generator->cantSelect) << "resizable again after the run";
    // 1.5 is the tweenAmount set in Plant, which the door moves along its local z.
    EXPECT_NEAR(p.door->transform().localPosition().z, 1.5f, 1e-3f) << "the door stays open";
    // The run never starts again.
    p.t.frames(60);
    EXPECT_FALSE(lit(p.blocks[0]));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(p.held(*held[i], i)) << "battery " << i + 1 << " stays in its charger";
}

// Two batteries leave the charge at 2, so the run does not start and lock the generator while it
// is resized. Positions are checked once the batteries are showing again.
TEST(Generator, ShowsItsBatteriesOnlyWhileBigAndTheChargersKeepThemInPlace) {
    Plant<Generator, BatteryCharge> p(2);
    ScaleObject& b0 = p.insert(0, 1);
    ScaleObject& b1 = p.insert(1, 1);
    p.generator->DoScaleNormal();
    p.t.settle();
    EXPECT_FALSE(b0.gameObject().activeSelf());
    EXPECT_FALSE(b1.gameObject().activeSelf());
    p.generator->DoScaleBig();
    p.t.settle();
    EXPECT_TRUE(b0.gameObject().activeSelf() && b1.gameObject().activeSelf());
    EXPECT_TRUE(p.held(b0, 0) && p.held(b1, 1));
    EXPECT_EQ(p.gen->charge, 2) << "hiding and showing counts nothing twice";
}

// Sets charge directly, so the start condition is tested without batteries. Generator ignores its
// size when full and unlocks after the run, while the billboard kind waits for big and keeps its
// locks.
TEST(Generator, AFullGeneratorStartsAtAnySizeButTheBillboardOnlyWhenBigAndStaysLocked) {
    {
        Plant<Generator, BatteryCharge> p(0);
        p.gen->charge = 3;
        p.t.frames(3);
        EXPECT_TRUE(p.gen->activated) << "a small full generator starts anyway";
    }
    Plant<GeneratorBillboard, BatteryBillboard> p(1);
    p.gen->charge = 3;
    Animator& a = *p.billboard->getComponent<Animator>();
    p.t.frames(10);
    EXPECT_FALSE(p.gen->activated) << "the billboard waits until it is big";
    EXPECT_FALSE(a.GetBool("On"));
    p.generator->DoScaleBig();
    // One frame is enough although the resize takes 0.4 s: the new level counts as soon as the
    // resize begins.
    p.t.frames(1);
    EXPECT_TRUE(p.gen->activated);
    EXPECT_TRUE(a.GetBool("On"));
    p.t.frames(60 * 28);
    EXPECT_FALSE(a.GetBool("On")) << "the billboard goes off at the end of the run";
    EXPECT_TRUE(p.generator->cantScale && p.generator->cantSelect) << "the billboard generator stays locked";
}

// ---- the fan ----

struct Blower {
    // One fan fed by two slots, with a heap to blow away and the wheel as the fan's child. The
    // table comes first because fanClip is made from it.
    BlockTable t;
    GameObject* fanObject = nullptr;
    Fan* fan = nullptr;
    GameObject* wheel = nullptr;
    GameObject* heap = nullptr;
    BatterySlot* slots[2] = {};
    ScaleObject* batteries[2] = {};
    const AudioClip* fanClip = t.clip("fan");

    Blower() {
        heap = &t.object("SnowHeap");
        heap->transform().setLocalScale(glm::vec3(2.0f));
        fanObject = &t.object("Fan", nullptr, false);
        fanObject->addComponent<AudioSource>();
        wheel = &t.object("Wheel", fanObject);
        fan = &fanObject->addComponent<Fan>();
        fan->snowheap = heap->ref();
        fan->fan = wheel->ref();
        fan->fanSound = fanClip;
        fanObject->setActive(true);
        // The first slot wants a small battery and the second a big one, while both batteries are
        // made normal, so neither fits until a test changes its size.
        const int required[2] = {0, 2};
        for (int i = 0; i < 2; ++i) {
            batteries[i] = &battery(t, kAway + glm::vec3(3.0f * i, 0, 0), 1);
            GameObject& v = volume(t, "Slot" + std::to_string(i + 1), {-3.0f + 6.0f * i, 0.5f, 4});
            slots[i] = &v.addComponent<BatterySlot>();
            slots[i]->fan = fanObject->ref();
            slots[i]->battery = batteries[i]->gameObject().ref();
            slots[i]->requiredSize = required[i];
            v.setActive(true);
        }
        t.frames(2);
    }
    // Drops the battery 0.2 off the middle, so one that was pulled in can be told from one left
    // lying. Its size has to be right beforehand, as nothing here changes it.
    void put(int battery, int slot) {
        batteries[battery]->gameObject().transform().setPosition(slots[slot]->transform().position() +
                                                                   glm::vec3(0.2f, 0, 0));
        t.frames(4);
    }
};

TEST(BatterySlot, TakesOnlyItsOwnBatteryAtItsSize) {
    Blower b;
    b.put(0, 0);
    EXPECT_FALSE(b.slots[0]->activated) << "normal, the slot wants it small";
    // Out of the trigger before its size becomes right, or the slot would take it during the next
    // step.
    b.batteries[0]->gameObject().transform().setPosition(kAway);
    b.batteries[0]->size = 0;
    b.put(1, 0);
    EXPECT_FALSE(b.slots[0]->activated) << "the other slot's battery";
    b.batteries[1]->gameObject().transform().setPosition(kAway + glm::vec3(5, 0, 0));
    b.put(0, 0);
    ASSERT_TRUE(b.slots[0]->activated);
    ScaleObject& s = *b.batteries[0];
    EXPECT_TRUE(s.cantScale && s.cantSelect && s.isStaticObject);
    Rigidbody& body = *s.gameObject().getComponent<Rigidbody>();
    EXPECT_TRUE(body.isKinematic);
    EXPECT_EQ(body.constraints, RigidbodyConstraints::FreezeAll);
    EXPECT_NEAR(glm::distance(s.transform().position(), b.slots[0]->transform().position()), 0, 1e-3f);
    EXPECT_EQ(b.fan->completeCounter, 1);
    // Half a second with the battery lying in the trigger: the counter must not go up again with
    // every frame.
    b.t.frames(30);
    EXPECT_EQ(b.fan->completeCounter, 1) << "counted once";
    EXPECT_FALSE(b.fan->activated) << "one slot is not enough";
}

// Follows the filled fan for 16 s, which outlasts both the 10 s shrink and the 14.3 s of wobble.
// The wheel is compared with the frame before; the heap is sampled at 5 s and at the end.
TEST(Fan, TwoFilledSlotsBlowTheHeapAwayOver10SecondsAndTheFanWobblesFor14) {
    Blower b;
    b.batteries[0]->size = 0;
    b.batteries[1]->size = 2;
    const unsigned long mark = b.t.mark();
    b.put(0, 0);
    b.put(1, 1);
    ASSERT_TRUE(b.fan->activated);
    EXPECT_EQ(b.t.playsOf(mark, b.fanClip), 1);
    int moving = 0, lastMoving = 0;
    glm::quat last = b.wheel->transform().localRotation();
    float heapAt5 = 0.0f;
    for (int f = 1; f <= 60 * 16; ++f) {
        b.t.frames(1);
        const glm::quat now = b.wheel->transform().localRotation();
        // The absolute dot of two unit quaternions is 1 for equal rotations; q and -q are the same
        // rotation, hence the abs. The margin of 1e-7 ignores rounding noise and turns below
        // roughly 0.05 degrees.
        if (glm::abs(glm::dot(now, last)) < 1.0f - 1e-7f) {
            ++moving;
            lastMoving = f;
        }
        last = now;
        if (f == 60 * 5) heapAt5 = b.heap->transform().localScale().x;
    }
    EXPECT_GT(moving, 60 * 12) << "the wheel wobbles all the while";
    EXPECT_NEAR(lastMoving * kFrame, 14.0f + 0.3f, 0.2f) << "the last punch starts at 14 s and lasts 0.3 s";
    EXPECT_GT(heapAt5, 0.01f) << "the heap is still shrinking after 5 s";
    EXPECT_LT(heapAt5, 2.0f);
    expectScale(*b.heap, glm::vec3(0.001f), "the heap is gone after 10 s");
    EXPECT_EQ(b.t.playsOf(mark, b.fanClip), 1) << "the fan starts once";
}

// The setting is stored before the batteries go in, so it is in place when the fan starts. Each
// frame is compared with the rest pose rather than the frame before, so a slow drift would fail
// too.
TEST(Fan, WithReducedMotionTheWheelStaysStillWhileTheHeapStillBlowsAway) {
    Blower b;
    PlayerSettings settings = loadPlayerSettings(b.t.game->prefs());
    settings.reducedMotion = true;
    storePlayerSettings(b.t.game->prefs(), settings);
    b.batteries[0]->size = 0;
    b.batteries[1]->size = 2;
    const glm::quat rest = b.wheel->transform().localRotation();
    b.put(0, 0);
    b.put(1, 1);
    ASSERT_TRUE(b.fan->activated);
    for (int f = 0; f < 60 * 3; ++f) {
        b.t.frames(1);
        ASSERT_GT(glm::abs(glm::dot(b.wheel->transform().localRotation(), rest)), 1.0f - 1e-7f) << "frame " << f;
    }
    // The timer counts down from 14, so about 11 is left after 3 s.
    EXPECT_GT(b.fan->timer, 10.0f) << "the wobble's timer runs as before";
    b.t.frames(60 * 8);
    expectScale(*b.heap, glm::vec3(0.001f), "the heap is gone after 10 s");
}

// ---- the balloon cart ----

struct Cart {
    // One cart and two balloon targets that report to it. Pillar and weight are children of the
    // cart and so rise with it; the lights stand alone and start dark.
    BlockTable t;
    ScaleObject* cart = nullptr;
    Ballooncart* balloonCart = nullptr;
    GameObject* pillar = nullptr;
    GameObject* weight = nullptr;
    BalloonTarget* targets[2] = {};
    GameObject* lights[2] = {};

    explicit Cart(int cartLevel) {
        cart = &t.scalable("Cart", {0, 0.5f, 8}, cartLevel);
        cart->gameObject().setActive(false);
        cart->gameObject().addComponent<AudioSource>();
        pillar = &t.object("Pillar", &cart->gameObject());
        weight = &t.object("Weight", &cart->gameObject());
        balloonCart = &cart->gameObject().addComponent<Ballooncart>();
        balloonCart->pillar = pillar->ref();
        balloonCart->weight = weight->ref();
        balloonCart->wind = t.clip("wind");
        cart->gameObject().setActive(true);
        for (int i = 0; i < 2; ++i) {
            lights[i] = &t.object("Light" + std::to_string(i + 1), nullptr, false);
            GameObject& v = volume(t, "BalloonTarget" + std::to_string(i + 1), {-3.0f + 6.0f * i, 0.5f, 4});
            targets[i] = &v.addComponent<BalloonTarget>();
            targets[i]->ballooncart = cart->gameObject().ref();
            targets[i]->correctLight = lights[i]->ref();
            v.setActive(true);
        }
        t.frames(2);
    }
    // A scalable balloon whose collider child is named "Balloon".
    ScaleObject& balloon(int level) {
        // scalable() puts the collider on a first child called Body; renaming that child, not the
        // root, is what makes the object a balloon to the target.
        ScaleObject& b = t.scalable("BalloonRoot", kAway, level);
        b.transform().child(0)->gameObject().setName("Balloon");
        return b;
    }
    void put(ScaleObject& b, int target) {
        b.gameObject().transform().setPosition(targets[target]->transform().position() + glm::vec3(0.3f, 0, 0));
        t.frames(4);
    }
    bool onTarget(const ScaleObject& b, int target) const {
        return glm::distance(b.transform().position(), targets[target]->transform().position()) < 1e-3f;
    }
};

// A normal balloon is centred but stays free, a big object of another name is left where it is,
// and a big balloon is centred, locked and counted.
TEST(BalloonTarget, PullsAnyBalloonButTiesOnlyABigOne) {
    Cart c(1);
    ScaleObject& normal = c.balloon(1);
    c.put(normal, 0);
    EXPECT_TRUE(c.onTarget(normal, 0)) << "pulled onto the target";
    EXPECT_FALSE(c.targets[0]->activated);
    EXPECT_FALSE(normal.cantSelect || normal.isStaticObject) << "it can be picked up again";
    EXPECT_EQ(c.balloonCart->ballooncount, 0);
    normal.gameObject().transform().setPosition(kAway);
    c.t.frames(3);

    ScaleObject& named = c.t.scalable("Stone", kAway, 2);  // a big object whose collider is not "Balloon"
    c.put(named, 1);
    EXPECT_FALSE(c.onTarget(named, 1));

    ScaleObject& big = c.balloon(2);
    c.put(big, 0);
    ASSERT_TRUE(c.targets[0]->activated);
    EXPECT_EQ(c.balloonCart->ballooncount, 1);
    EXPECT_TRUE(lit(c.lights[0]));
    EXPECT_TRUE(big.cantScale && big.cantSelect && big.isStaticObject);
    EXPECT_EQ(big.gameObject().getComponent<Rigidbody>()->constraints, RigidbodyConstraints::FreezeAll);
    EXPECT_FALSE(c.targets[0]->getComponent<Collider>()->enabled()) << "the target closes";
    // The tied balloon is dragged off on purpose: the target puts it back within a frame, so tying
    // is a lasting hold, not a single move.
    big.gameObject().transform().setPosition(kAway);
    c.t.frames(1);
    EXPECT_TRUE(c.onTarget(big, 0)) << "a tied balloon is held on its target";
}

// Starting takes both two tied balloons and a big cart, so a full count alone does nothing for a
// whole second. The climb from y = 0.5 to 80 lasts 30 s: at 15 s the cart must lie strictly
// between the two, and after 31 s it must have arrived.
TEST(Ballooncart, WaitsUntilBigThenRisesTo80Over30SecondsAndShowsItsPartsOnlyWhileBig) {
    Cart c(1);
    EXPECT_FALSE(c.pillar->activeSelf() || c.weight->activeSelf());
    ScaleObject& b0 = c.balloon(2);
    ScaleObject& b1 = c.balloon(2);
    c.put(b0, 0);
    c.put(b1, 1);
    ASSERT_EQ(c.balloonCart->ballooncount, 2);
    EXPECT_FALSE(b0.gameObject().activeSelf() || b1.gameObject().activeSelf()) << "hidden while the cart is normal";
    c.t.frames(60);
    EXPECT_FALSE(c.balloonCart->activated) << "waits until the cart is big";
    c.cart->DoScaleBig();
    c.t.frames(2);
    ASSERT_TRUE(c.balloonCart->activated);
    EXPECT_TRUE(c.pillar->activeSelf() && c.weight->activeSelf());
    EXPECT_TRUE(b0.gameObject().activeSelf() && b1.gameObject().activeSelf());
    EXPECT_TRUE(c.cart->cantSelect && c.cart->cantScale);
    AudioSource& wind = *c.cart->gameObject().getComponent<AudioSource>();
    EXPECT_TRUE(wind.isPlaying());
    c.t.frames(60 * 15);
    const float y15 = c.cart->transform().position().y;
    EXPECT_GT(y15, 0.5f);
    EXPECT_LT(y15, 80.0f);
    EXPECT_NEAR(wind.volume, 0.0f, 1e-3f) << "the wind has faded out after 10 s";
    c.t.frames(60 * 16);
    EXPECT_NEAR(c.cart->transform().position().y, 80.0f, 1e-3f);
}

}  // namespace
}  // namespace ts::test
