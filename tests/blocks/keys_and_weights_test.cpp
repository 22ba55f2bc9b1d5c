// The key that only fits while the house is small and the lid that rises once its timer has run
// out; the weight plate by each weight size, the door following a weight resized on it, and the
// plate that tests the tag while pressed but the name when the weight leaves.
#include "blocks/block_table.h"
#include "blocks/keys_and_weights.h"

namespace ts::test {
namespace {

using locks::Keyhole;
using locks::WeightButton;

// Checks the keyhole with its lid and the weight plate with its door by running a small scene
// frame by frame and reading the state that results. Both fixtures build their scene in the
// constructor, set up the tested component on an inactive object that is switched on late, and run
// two frames before the test acts. A helper then moves the key or weight into the trigger zone and
// runs the frames the physics needs. Loops build a new fixture for each case, since locks, timers
// and tweens would carry over within one.
struct House {
    BlockTable t;
    ScaleObject* house = nullptr;
    ScaleObject* key = nullptr;
    GameObject* hole = nullptr;
    Keyhole* keyhole = nullptr;
    GameObject* lid = nullptr;
    const AudioClip* unlock = t.clip("unlock");
    const AudioClip* grind = t.clip("grind");

    House(int houseLevel, float timer) {
        house = &t.scalable("House", {5, 0.5f, 5}, houseLevel);
        key = &t.scalable("Key", kAway, 2);
        lid = &t.object("Lid");
        lid->addComponent<AudioSource>();
        hole = &t.object("Keyhole");
        // The hole stays off until its zone, sound source and fields are set, so that Keyhole does
        // not begin to run with empty references.
        hole->setActive(false);
        hole->transform().setPosition({-3, 0.5f, 0});
        auto& box = hole->addComponent<BoxCollider>();
        box.size = {2, 2, 2};
        box.isTrigger = true;
        hole->addComponent<AudioSource>();
        keyhole = &hole->addComponent<Keyhole>();
        keyhole->key = key->gameObject().ref();
        keyhole->house = house->gameObject().ref();
        keyhole->lid = lid->ref();
        keyhole->unlockSound = unlock;
        keyhole->grindSound = grind;
        keyhole->timer = timer;
        hole->setActive(true);
        locks::Key& k = key->gameObject().addComponent<locks::Key>();
        k.house = house->refAs<ScaleObject>();
        k.keyholeCollider = hole->ref();
        t.frames(2);
    }
    // Puts the key 0.2 off the centre of the zone, well within its half width of 1, so a key found
    // exactly at the hole later was moved there by the lock. Three frames at 60 per second last
    // 0.05 s, enough for at least two physics steps of 0.02 s.
    void insertKey() {
        key->gameObject().transform().setPosition(hole->transform().position() + glm::vec3(0.2f, 0, 0));
        t.frames(3);
    }
};

TEST(Keyhole, TheKeyFitsOnlyWhileTheHouseIsSmallAndOnlyBig) {
    struct Case {
        const char* name;
        int houseLevel, keyLevel;
        bool keyholeThere, unlocked;
    } cases[] = {
        {"house normal", 1, 2, false, false},
        {"house big", 2, 2, false, false},
        {"house small, key normal", 0, 1, true, false},
        {"house small, key big", 0, 2, true, true},
    };
    for (const Case& c : cases) {
        // A timer of 100 s cannot run out in these few frames, so the lid does not open and free
        // the house again; cantScale on the house then shows whether the key was accepted.
        House h(c.houseLevel, 100.0f);
        h.key->size = c.keyLevel;
        h.insertKey();
        // With a normal or big house the hole object itself is off, so even a big key finds no
        // zone. With a small house and a normal key the hole is there, and the key fails by its
        // size alone.
        EXPECT_EQ(h.hole->activeSelf(), c.keyholeThere) << c.name;
        EXPECT_EQ(h.keyhole->unlocked, c.unlocked) << c.name;
        EXPECT_EQ(h.house->cantScale, c.unlocked) << c.name;
    }
}

TEST(Keyhole, TheTurnedKeyLocksOnceAndTheLidWaitsForTheTimer) {
    House h(0, 1.0f);
    const unsigned long mark = h.t.mark();
    h.insertKey();
    ASSERT_TRUE(h.keyhole->unlocked);
    EXPECT_TRUE(h.key->cantScale && h.key->cantSelect && h.key->isStaticObject);
    EXPECT_TRUE(h.house->cantScale && h.house->cantSelect);
    EXPECT_EQ(h.key->gameObject().layer(), 11);
    // The constructor ran 2 frames and insertKey 3, so these 30 bring the clock to about 35/60 =
    // 0.58 s, short of the 1 s timer. The 30 after them bring it to 65/60 = 1.08 s.
    h.t.frames(30);
    EXPECT_EQ(h.t.playsOf(mark, h.unlock), 1) << "the key turns once, however long it stays";
    EXPECT_FALSE(h.keyhole->activated) << "one second from the start of the level has not passed";
    EXPECT_NEAR(glm::distance(h.key->transform().position(), h.hole->transform().position()), 0, 1e-3f);
    h.t.frames(30);
    EXPECT_TRUE(h.keyhole->activated);
    // About 5.3 s, time for the lid to rise, the key to shrink and the house to be released.
    h.t.frames(320);
    EXPECT_NEAR(h.lid->transform().localPosition().y, 0.8f, 1e-3f);
    expectScale(h.key->gameObject(), glm::vec3(0.01f), "the key shrinks away");
    EXPECT_FALSE(h.house->cantScale || h.house->cantSelect) << "the house is free again";
    EXPECT_NEAR(h.key->transform().eulerAngles().y, 270.0f, 0.5f);
}

TEST(Keyhole, AKeyTurnedAfterTheTimerRanOutOpensTheLidAtTheNextStep) {
    House h(0, 0.1f);
    // With the constructor's 2 frames this is about 0.37 s, past the 0.1 s timer, so only the key
    // is still awaited.
    h.t.frames(20);
    h.insertKey();
    ASSERT_TRUE(h.keyhole->unlocked);
    h.t.frames(2);  // the next physics step
    EXPECT_TRUE(h.keyhole->activated);
}

// The door rests at y 4.9 and the plate at z 0.2. Both differ from all the pressed values, so a
// test can tell a plate at rest from one pressed by a weight of any size.
struct Plate {
    BlockTable t;
    GameObject* plate = nullptr;
    WeightButton* button = nullptr;
    GameObject* door = nullptr;
    GameObject* middle = nullptr;

    Plate() {
        door = &t.object("Door");
        door->transform().setPosition({0, 4.9f, 6});
        middle = &t.object("Middle");
        middle->transform().setPosition({0, 1.0f, 0});
        plate = &t.object("Plate");
        plate->setActive(false);
        plate->transform().setPosition({0, 0.5f, 0.2f});
        auto& box = plate->addComponent<BoxCollider>();
        box.size = {3, 2, 3};
        box.isTrigger = true;
        button = &plate->addComponent<WeightButton>();
        button->tweenValueSmall = 0.1f;
        button->tweenValueMed = 0.0f;
        button->tweenValueBig = -0.2f;
        button->doorTweenSmall = 5.5f;
        button->doorTweenMed = 6.5f;
        button->doorTweenBig = 8.0f;
        button->tweenTime = 0.2f;
        button->middlePoint = middle->ref();
        button->door = door->ref();
        plate->setActive(true);
        t.frames(2);
    }
    // The name and tag go on the weight's first child, not on its root. The tag is the same for
    // all weights while bodyName can differ, which separates the check on pressing from the one on
    // leaving.
    ScaleObject& weight(int level, const std::string& bodyName = "Weights") {
        ScaleObject& w = t.scalable("Weight", kAway, level);
        GameObject& body = *w.gameObject().transform().child(0)->gameObject().ref().get();
        body.setName(bodyName);
        body.setTag("Weights");
        return w;
    }
    // The spot lies inside the zone, which spans x -1.5 to 1.5, y -0.5 to 1.5 and z -1.3 to 1.7,
    // but away from the middle point, so a weight that ends at the middle point was moved there.
    void lay(ScaleObject& w) {
        w.gameObject().transform().setPosition({0.4f, 0.8f, 0.1f});
        t.frames(3);
    }
    float plateZ() const { return plate->transform().localPosition().z; }
    float doorY() const { return door->transform().localPosition().y; }
};

TEST(WeightButton, ThePlateSinksByTheWeightsSizeAndTheDoorFollowsAResize) {
    const float plateZ[3] = {0.1f, 0.0f, -0.2f}, doorY[3] = {5.5f, 6.5f, 8.0f};
    for (int level : {0, 1, 2}) {
        Plate p;
        ScaleObject& w = p.weight(level);
        p.lay(w);
        p.t.settle();
        EXPECT_NEAR(p.plateZ(), plateZ[level], 1e-3f) << level;
        EXPECT_NEAR(p.doorY(), doorY[level], 1e-3f) << level;
        EXPECT_NEAR(glm::distance(w.transform().position(), p.middle->transform().position()), 0, 1e-3f) << level;
    }
    Plate p;
    ScaleObject& w = p.weight(2);
    p.lay(w);
    p.t.settle();
    // The weight does not leave the zone, so the door gets from 8.0 to 5.5 and the plate from -0.2
    // to 0.1 only if the button notices the new size of a weight already lying on it.
    w.DoScaleSmall();  // shrunk while it lies on the plate
    p.t.settle();
    EXPECT_NEAR(p.doorY(), 5.5f, 1e-3f);
    EXPECT_NEAR(p.plateZ(), 0.1f, 1e-3f);
}

TEST(WeightButton, AHeldWeightDoesNotPressAndOnlyTheNamedOneRaisesThePlateWhenTakenOff) {
    Plate p;
    ScaleObject& held = p.weight(2);
    held.pickedUp = true;
    p.lay(held);
    p.t.settle();
    EXPECT_NEAR(p.doorY(), 4.9f, 1e-3f) << "a held weight does not press";
    held.gameObject().transform().setPosition(kAway);
    held.pickedUp = false;
    p.t.frames(3);

    // Both weights carry the tag and press the plate down. When "Weights" leaves, door and plate
    // return to 4.9 and 0.2; when "Stone" leaves, they stay at 8.0 and -0.2.
    for (bool named : {true, false}) {
        Plate q;
        ScaleObject& w = q.weight(2, named ? "Weights" : "Stone");
        q.lay(w);
        q.t.settle();
        ASSERT_NEAR(q.doorY(), 8.0f, 1e-3f) << named;
        w.gameObject().transform().setPosition(kAway);
        q.t.settle();
        EXPECT_NEAR(q.doorY(), named ? 4.9f : 8.0f, 1e-3f) << named;
        EXPECT_NEAR(q.plateZ(), named ? 0.2f : -0.2f, 1e-3f) << named;
    }
}

}  // namespace
}  // namespace ts::test
