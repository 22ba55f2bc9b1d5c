// The mine: the coaster carts the spawn point sends one at a time (given back once, at a reset point
// or on the ground; landed for good on the landing point), the sand cart that tips only when it and
// the two other carts are big in its zone, the rocks the big horn shakes loose, and the lamp whose
// light reaches as far as its size says, as the frame's lighting sees it.
#include <cmath>
#include <vector>

#include "blocks/ball_spawner.h"
#include "blocks/block_table.h"
#include "engine/core/world.h"
#include "engine/render/draw_list.h"
#include "engine/render/light.h"
#include "engine/render/render_scene.h"
#include "worlds/mine/mine_carts.h"

namespace ts::test {
namespace {

using namespace mine;

// Built afresh on each call, so a cart destroyed since the last one is not in the list. Spawned
// carts are told by the pattern's name, which they must keep.
std::vector<GameObject*> carts(World& w) {
    std::vector<GameObject*> out;
    for (GameObject* o : w.objects())
        if (o->name() == "Cart" && o->activeSelf() && !o->isTemplate()) out.push_back(o);  // not the pattern
    return out;
}

// A spawn point over a ground on layer 9, and a cart pattern (a switched-off object of the scene,
// so that the cart may refer to the scene's pillars) that slides straight down at 2 units a second.
struct Rails {
    // Declared first because landSound is made from it when the members are initialised.
    BlockTable t;
    BallSpawner* spawner = nullptr;
    GameObject* pattern = nullptr;
    GameObject* bars = nullptr;
    GameObject* fakePillar = nullptr;
    GameObject* cartPillar = nullptr;
    const AudioClip* landSound = t.clip("sounds/land.wav");

    // The two arguments go straight to the spawner: whether it spawns late, and how many seconds
    // it waits.
    Rails(bool late, float wait) {
        GameObject& floor = t.object("Floor");
        floor.setLayer(CoasterCart::kGroundLayer);
        floor.addComponent<BoxCollider>().size = {10, 1, 10};
        fakePillar = &t.object("FakePillar");
        cartPillar = &t.object("CartPillar", nullptr, false);
        // Hidden and almost without size, so a landing has to both show the pillar and grow it to
        // kPillarScale.
        cartPillar->transform().setLocalScale(glm::vec3(0.01f));

        pattern = &t.object("Cart", nullptr, false);
        // Without gravity the cart's own speed is the only thing that moves it, which keeps the
        // times in the tests predictable.
        pattern->addComponent<Rigidbody>().useGravity = false;
        pattern->addComponent<BoxCollider>().size = glm::vec3(0.5f);
        pattern->addComponent<AudioSource>();
        bars = &t.object("Bars", pattern);
        // Tilted well away from rest, so the landing test can see the bars turn to about -0.3
        // degrees.
        bars->transform().setLocalEulerAngles({40, 0, 0});
        auto& cart = pattern->addComponent<CoasterCart>();
        cart.speed = 2.0f;
        cart.bars = bars->ref();
        cart.fakePillar = fakePillar->ref();
        cart.cartPillar = cartPillar->ref();
        cart.correctSound = landSound;

        GameObject& point = t.object(CoasterCart::kSpawnPointName);
        // Above both volumes the tests use, at 3 and at 2, so a cart sliding down meets them
        // before the ground.
        point.transform().setPosition({0, 4, 0});
        spawner = &point.addComponent<BallSpawner>();
        spawner->golfball = pattern->ref();
        spawner->spawnLate = late;
        spawner->spawnTime = wait;
    }
    GameObject& volume(const char* name, float y) {
        GameObject& v = t.object(name);
        v.transform().setPosition({0, y, 0});
        auto& box = v.addComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = {3, 0.2f, 3};
        return v;
    }
    // Game time, so the waits measured with it follow the frames that were run and not the real
    // clock.
    double now() { return t.game->time().time(); }
};

// Follows one cart through both places that could give it back, the reset point and the ground,
// and measures the wait for its successor from the first of them.
TEST(CoasterCart, ACartGivenBackAtTheResetPointAndThenOnTheGroundAsksForOneNextCart) {
    Rails r(true, 3.0f);
    r.volume(CoasterCart::kResetName, 3.0f);
    r.t.frames(3);
    ASSERT_EQ(carts(r.t.world()).size(), 1u);
    GameObject& first = *carts(r.t.world())[0];
    // Turns false once the cart is destroyed. The plain reference above must not be used after
    // that, so the later checks go through this one.
    const Ref<GameObject> firstRef = first.ref();
    const float startY = first.transform().position().y;
    r.t.frames(15);
    EXPECT_LT(first.transform().position().y, startY - 0.3f) << "it slides along its down axis";
    EXPECT_NEAR(first.transform().position().x, 0.0f, 1e-4f);

    // Through the reset point: it shrinks away and keeps sliding until the ground takes it.
    while (!first.getComponent<CoasterCart>()->spawned && r.now() < 5) r.t.frames(1);
    // The loop above steps a single frame at a time, so this is the moment of the request to
    // within one frame. Its five-second limit keeps a cart that never gets there from hanging the
    // test.
    const double givenBack = r.now();
    r.t.frames(10);
    EXPECT_LT(first.transform().localScale().x, 1.0f) << "shrinking";
    EXPECT_TRUE(firstRef) << "still sliding";
    while (firstRef && r.now() < 5) r.t.frames(1);
    EXPECT_FALSE(firstRef) << "gone once it hit the ground";
    // With the floor at height 0, the cart slides a little under 3 units from the reset box to the
    // ground, about 1.4 s at 2 units a second. That is well before the next cart is due.
    EXPECT_LT(r.now() - givenBack, 2.0);

    // The next cart comes 3 s after the reset point, not 3 s after the ground: one ask, not two.
    ASSERT_TRUE(carts(r.t.world()).empty());
    while (carts(r.t.world()).empty() && r.now() - givenBack < 6) r.t.frames(1);
    EXPECT_NEAR(r.now() - givenBack, 3.0, 0.05);
    r.t.frames(10);
    EXPECT_EQ(carts(r.t.world()).size(), 1u) << "one new cart";
}

// Here the spawner does not wait, so the cart is there after a few frames. A landing must stop it,
// swap the pillars and ask for no further cart.
TEST(CoasterCart, ACartThatLandsStaysThereAndRevealsThePillar) {
    Rails r(false, 0.0f);
    GameObject& land = r.volume(CoasterCart::kLandName, 2.0f);
    const unsigned long start = r.t.mark();
    r.t.frames(3);
    GameObject& cart = *carts(r.t.world())[0];
    CoasterCart& c = *cart.getComponent<CoasterCart>();
    while (!c.landed && r.now() < 3) r.t.frames(1);
    ASSERT_TRUE(c.landed);
    EXPECT_EQ(r.t.playsOf(start, r.landSound), 1);
    EXPECT_TRUE(cart.getComponent<Rigidbody>()->isKinematic);
    EXPECT_FALSE(r.fakePillar->activeSelf());
    EXPECT_TRUE(r.cartPillar->activeSelf());
    r.t.frames(120);
    const glm::vec3 at = cart.transform().position();
    // The cart touches the thin volume while its centre is still above it, so ending at the
    // volume's own height means it was moved onto the point.
    EXPECT_NEAR(at.y, land.transform().position().y, 1e-4f) << "it stays on the landing point";
    expectScale(*r.cartPillar, glm::vec3(CoasterCart::kPillarScale), "the cart pillar");
    GameObject& bars = cart.transform().find("Bars")->gameObject();
    // Brings the angle into -180 to 180 before comparing. A reading of 359.7 becomes 539.7, then
    // 179.7 after the remainder, and finally -0.3.
    EXPECT_NEAR(std::fmod(bars.transform().localEulerAngles().x + 180.0f, 360.0f) - 180.0f, -0.3f, 0.05f);
    EXPECT_EQ(carts(r.t.world()).size(), 1u) << "a landed cart asks for no other";
    EXPECT_FALSE(c.spawned);
}

// ---- the sand cart ----

TEST(SpillingDirt, TipsOnlyBigInItsZoneWithBothOtherCartsBigThenPoursAndHits) {
    // The first row meets every condition and each of the others breaks exactly one, so a failing
    // row names the condition that was ignored.
    struct Case {
        int own, first, second;
        bool inZone, tips;
    } cases[] = {
        {2, 2, 2, true, true},   {1, 2, 2, true, false}, {2, 1, 2, true, false},
        {2, 2, 0, true, false}, {2, 2, 2, false, false},
    };
    for (const Case& c : cases) {
        const std::string what = "sand cart " + std::to_string(c.own) + ", carts " + std::to_string(c.first) + " and " +
                                 std::to_string(c.second) + (c.inZone ? ", in its zone" : ", out of its zone");
        BlockTable t;
        ScaleObject& cart1 = t.scalable("Cart1", {-6, 1, 6}, c.first);
        ScaleObject& cart2 = t.scalable("Cart2", {6, 1, 6}, c.second);
        GameObject& zone = t.object("TippingSpace");
        // Moved to x = 10 the zone covers 8.5 to 11.5, well clear of the sand cart at 0.
        zone.transform().setPosition({c.inZone ? 0.0f : 10.0f, 1, 0});
        auto& zoneBox = zone.addComponent<BoxCollider>();
        zoneBox.isTrigger = true;
        zoneBox.size = {3, 2, 3};
        ScaleObject& sand = t.scalable("SandCart", {0, 1, 0}, c.own);
        GameObject& cart = sand.gameObject();
        cart.setActive(false);
        GameObject& inside = t.object("InsideSand", &cart);
        GameObject& heap = t.object("OutsideSand", nullptr, false);
        heap.transform().setLocalScale(glm::vec3(0.01f));
        auto& dirt = cart.addComponent<SpillingDirt>();
        dirt.insideSand = inside.ref();
        dirt.outsideSand = heap.ref();
        dirt.tippingSpace = zone.ref();
        dirt.cart1 = cart1.gameObject().ref();
        dirt.cart2 = cart2.gameObject().ref();
        dirt.source = cart.getComponent<AudioSource>()->refAs<AudioSource>();
        dirt.dirtSound = t.clip("sounds/dirt.wav");
        dirt.minecartHit = t.clip("sounds/hit.wav");
        cart.setActive(true);
        const unsigned long start = t.mark();
        t.frames(3);
        EXPECT_EQ(dirt.activated, c.tips) << what;
        if (!c.tips) {
            // A cart that must not tip gets 60 more frames, so a late start would be caught as
            // well.
            t.frames(60);
            EXPECT_FALSE(dirt.activated || dirt.done1 || dirt.done2) << what;
            EXPECT_FALSE(heap.activeSelf()) << what;
            continue;
        }
        // Read up to three frames after the cart really tipped; the tolerance of 0.05 s on the two
        // times below has to absorb that.
        const double tipped = t.game->time().time();
        EXPECT_TRUE(sand.cantScale && sand.cantSelect) << what;
        EXPECT_EQ(cart.getComponent<Rigidbody>()->constraints, RigidbodyConstraints::FreezePositionZ) << what;
        while (!dirt.done1 && t.game->time().time() - tipped < 2) t.frames(1);
        EXPECT_NEAR(t.game->time().time() - tipped, 0.5, 0.05) << what << ": the sand pours";
        EXPECT_EQ(t.playsOf(start, dirt.dirtSound.get()), 1);
        while (!dirt.done2 && t.game->time().time() - tipped < 2) t.frames(1);
        // Measured from the tipping too, so the impact comes 0.3 s after the sand begins to pour.
        EXPECT_NEAR(t.game->time().time() - tipped, 0.8, 0.05) << what << ": the impact";
        EXPECT_EQ(t.playsOf(start, dirt.minecartHit.get()), 1);
        EXPECT_TRUE(heap.activeSelf());
        t.frames(70);
        expectScale(heap, glm::vec3(SpillingDirt::kHeapScale), what);
        EXPECT_LT(inside.transform().localScale().x, 0.02f) << what;
        // Counted again 70 frames later, since a sound repeated while the cart lies tipped would
        // only show by now.
        EXPECT_EQ(t.playsOf(start, dirt.minecartHit.get()), 1) << what << ": once";
    }
}

// ---- the rocks and the horn ----

TEST(FallingRocks, ComeLooseWhenTheHornIsBigAndStayLoose) {
    BlockTable t;
    ScaleObject& horn = t.scalable("Horn", {5, 1, 0}, 1);
    GameObject& rocks = t.object("Rocks");
    rocks.setActive(false);
    rocks.transform().setPosition({0, 4, 0});
    auto& body = rocks.addComponent<Rigidbody>();
    body.isKinematic = true;
    // The rocks are held twice over, by the kinematic flag and by the frozen axes. Clearing only
    // one of them would leave them hanging.
    body.constraints = RigidbodyConstraints::FreezeAll;
    rocks.addComponent<BoxCollider>();
    rocks.addComponent<FallingRocks>().horn = horn.gameObject().ref();
    rocks.setActive(true);
    t.frames(30);
    EXPECT_NEAR(rocks.transform().position().y, 4.0f, 1e-4f) << "held fast while the horn is normal";
    horn.size = 2;
    t.frames(1);
    EXPECT_FALSE(body.isKinematic);
    EXPECT_EQ(body.constraints, RigidbodyConstraints::None);
    // The horn goes back after a single big frame, so the rocks keep falling only if their release
    // does not depend on its present size.
    horn.size = 1;
    t.frames(30);
    EXPECT_LT(rocks.transform().position().y, 3.0f) << "falling, though the horn is normal again";
    EXPECT_FALSE(body.isKinematic);
}

// ---- the lamp ----

TEST(MineLamp, TheLightReachesAsFarAsTheLampsSizeSaysInTheSameFrame) {
    BlockTable t;
    ScaleObject& lamp = t.scalable("Lamp", {0, 1, 0}, 0);
    GameObject& glow = t.object("Glow", &lamp.gameObject());
    glow.setActive(false);
    auto& light = glow.addComponent<Light>();
    light.kind = LightType::Point;
    auto& m = glow.addComponent<MineLamp>();
    m.lamp = lamp.gameObject().ref();
    // Three different reaches, so a mix-up between sizes cannot pass unnoticed.
    m.small = 2.0f;
    m.med = 5.0f;
    m.big = 9.0f;
    glow.setActive(true);
    // One builder serves all the frames, so each build has to replace the lights of the one
    // before; otherwise the count of one below would fail.
    FrameBuilder frame;
    const float ranges[3] = {2.0f, 5.0f, 9.0f};
    // The order jumps past the normal size and comes back to earlier ones, so the range must
    // follow the present size and not a step up or down.
    for (int level : {0, 2, 1, 0, 2}) {
        lamp.size = level;
        // One frame only: a range that caught up a frame later would still show the previous size
        // here.
        t.frames(1);
        EXPECT_FLOAT_EQ(light.range, ranges[level]) << "size " << level;
        // The frame lights the scene with it: one point light of that range.
        frame.build(RenderScene::of(*t.game), {640.0f, 360.0f}, 512);
        ASSERT_EQ(frame.lighting().points.size(), 1u);
        EXPECT_FLOAT_EQ(frame.lighting().points[0].range, ranges[level]) << "size " << level;
    }
}

}  // namespace
}  // namespace ts::test
