// The multi-target puzzle: volumes that count a named object at a size, the shared counter that
// reveals its secret exactly once at exactly its number, consuming volumes, and the two ways a
// secret shows (rising, or shaking where it stands) and is moved back.
#include "blocks/block_table.h"
#include "blocks/targets.h"
#include "engine/core/world.h"

namespace ts::test {
namespace {

struct Shrine {
    BlockTable t;
    GameObject* counterObject = nullptr;
    ActivateOtherObject* counter = nullptr;
    GameObject* secret = nullptr;
    SecretActivate* reveal = nullptr;
    std::vector<Targets*> targets;
    std::vector<GameObject*> signs;
    const AudioClip* plus = t.clip("plus");
    const AudioClip* done = t.clip("done");
    const AudioClip* rumble = t.clip("rumble");

    // Volumes along the x axis, 4 apart, each wanting the object named in `names` at `sizes`.
    Shrine(std::vector<std::string> names, std::vector<int> sizes, int needed) {
        secret = &t.object("Pillar");
        secret->setActive(false);
        secret->transform().setPosition({0, -3, 6});
        secret->addComponent<AudioSource>();
        reveal = &secret->addComponent<SecretActivate>();
        reveal->moveY = true;
        reveal->tweenAmount = 1.5f;
        reveal->resetAmount = -3.0f;
        reveal->animDuration = 0.5f;
        reveal->secretClip = rumble;
        secret->setActive(true);

        counterObject = &t.object("Counter");
        counterObject->setActive(false);
        counterObject->addComponent<AudioSource>();
        counter = &counterObject->addComponent<ActivateOtherObject>();
        counter->neededToActivate = needed;
        counter->gObject = secret->ref();
        counter->plusClip = plus;
        counter->completeClip = done;
        counterObject->setActive(true);

        for (size_t i = 0; i < names.size(); ++i) {
            GameObject& v = t.object("Target" + std::to_string(i));
            v.setActive(false);
            v.transform().setPosition({4.0f * static_cast<float>(i) - 4.0f, 0.5f, 0});
            auto& box = v.addComponent<BoxCollider>();
            box.size = {2, 1, 2};
            box.isTrigger = true;
            Targets& target = v.addComponent<Targets>();
            target.parent = counterObject->ref();
            target.objectName = names[i];
            target.requiredSize = sizes[i];
            GameObject& sign = t.object("Sign" + std::to_string(i), nullptr, false);
            target.completeSign = sign.ref();
            v.setActive(true);
            targets.push_back(&target);
            signs.push_back(&sign);
        }
        t.frames(2);
    }

    glm::vec3 at(size_t target) const { return targets[target]->transform().position(); }
    ScaleObject& item(const std::string& name, int level, glm::vec3 where = kAway) {
        return t.scalable(name, where, level);
    }
    void moveTo(ScaleObject& o, glm::vec3 p) {
        o.gameObject().transform().setPosition(p);
        t.frames(3);
    }
};

TEST(Targets, EachVolumeCountsOnceAndTakesItsOneBackWhenItsObjectLeaves) {
    Shrine s({"Acorn", "Bell", "Crown"}, {2, 0, 1}, 3);
    ScaleObject& acorn = s.item("Acorn", 2);
    ScaleObject& bell = s.item("Bell", 0);
    ScaleObject& crown = s.item("Crown", 1);
    s.t.frames(2);

    unsigned long since = s.t.mark();
    s.moveTo(acorn, s.at(0));
    s.moveTo(bell, s.at(1));
    EXPECT_EQ(s.counter->activateCounter, 2);
    EXPECT_EQ(s.t.playsOf(since, s.plus), 2);
    EXPECT_TRUE(s.signs[0]->activeSelf());
    EXPECT_TRUE(s.signs[1]->activeSelf());
    EXPECT_FALSE(s.signs[2]->activeSelf());
    // Staying inside does not count again.
    s.t.frames(10);
    EXPECT_EQ(s.counter->activateCounter, 2);

    s.moveTo(bell, kAway);
    EXPECT_EQ(s.counter->activateCounter, 1);
    EXPECT_FALSE(s.signs[1]->activeSelf());
    EXPECT_TRUE(s.targets[1]->didMin);
    EXPECT_FALSE(s.targets[1]->didPlus);
    EXPECT_FALSE(s.reveal->reveal);

    // All three: the secret rises once, with one rumble and one completion clip.
    since = s.t.mark();
    s.moveTo(bell, s.at(1));
    s.moveTo(crown, s.at(2));
    s.t.frames(40);
    EXPECT_TRUE(s.counter->activated);
    EXPECT_TRUE(s.reveal->revealed);
    EXPECT_NEAR(s.secret->transform().position().y, 1.5f, 1e-3f);
    EXPECT_EQ(s.t.playsOf(since, s.done), 1);
    EXPECT_EQ(s.t.playsOf(since, s.rumble), 1);

    // Taking one away afterwards changes the count but hides nothing and replays nothing.
    since = s.t.mark();
    s.moveTo(crown, kAway);
    s.moveTo(crown, s.at(2));
    s.moveTo(crown, kAway);
    s.t.frames(40);
    EXPECT_EQ(s.counter->activateCounter, 2);
    EXPECT_NEAR(s.secret->transform().position().y, 1.5f, 1e-3f);
    EXPECT_EQ(s.t.playsOf(since, s.done), 0);
    EXPECT_EQ(s.t.playsOf(since, s.rumble), 0);
}

TEST(Targets, OnlyTheNamedObjectAtTheRequiredLevelCountsAndAResizeInsideDoes) {
    Shrine s({"Acorn"}, {2}, 1);
    ScaleObject& stranger = s.item("Pebble", 2);
    ScaleObject& acorn = s.item("Acorn", 1);
    s.t.frames(2);
    s.moveTo(stranger, s.at(0));
    EXPECT_EQ(s.counter->activateCounter, 0);
    s.moveTo(stranger, kAway);
    s.moveTo(acorn, s.at(0));
    EXPECT_EQ(s.counter->activateCounter, 0);  // the right name at the wrong level
    s.moveTo(acorn, kAway);
    EXPECT_EQ(s.counter->activateCounter, 0);  // leaving uncounted takes nothing back
    s.moveTo(acorn, s.at(0));
    acorn.DoScaleBig();
    s.t.frames(3);
    EXPECT_EQ(s.counter->activateCounter, 1);
    // Shrinking it inside does not take the count back; only leaving does.
    acorn.DoScaleNormal();
    s.t.settle();
    EXPECT_EQ(s.counter->activateCounter, 1);
    s.moveTo(acorn, kAway);
    EXPECT_EQ(s.counter->activateCounter, 0);
}

TEST(Targets, TheCounterRevealsOnlyAtExactlyItsNumber) {
    // Three volumes, two needed: with all three counting nothing shows; one leaving brings it to two.
    Shrine s({"Acorn", "Bell", "Crown"}, {1, 1, 1}, 2);
    ScaleObject& acorn = s.item("Acorn", 1, s.at(0));
    ScaleObject& bell = s.item("Bell", 1, s.at(1));
    ScaleObject& crown = s.item("Crown", 1, s.at(2));
    (void)acorn;
    (void)bell;
    // All three enter in the same step: the count passes two without a step between.
    s.t.frames(20);
    EXPECT_EQ(s.counter->activateCounter, 3);
    EXPECT_FALSE(s.reveal->reveal);
    s.moveTo(crown, kAway);
    s.t.frames(2);
    EXPECT_EQ(s.counter->activateCounter, 2);
    EXPECT_TRUE(s.reveal->reveal);
}

TEST(Targets, AConsumingVolumeEatsTheFirstObjectOnlyThenCountsLikeAPlainOne) {
    Shrine s({"Coin"}, {0}, 5);  // never reached: the count is what is tested
    s.targets[0]->destroyObject = true;
    ScaleObject& first = s.item("Coin", 0);
    ScaleObject& second = s.item("Coin", 0);
    s.t.frames(2);
    GameObject& firstObject = first.gameObject();
    const Ref<GameObject> firstRef = firstObject.ref();
    s.moveTo(first, s.at(0));
    EXPECT_FALSE(firstRef.get());  // consumed, whole
    EXPECT_EQ(s.counter->activateCounter, 1);
    EXPECT_TRUE(s.targets[0]->oneTimeUse);
    EXPECT_TRUE(s.signs[0]->activeSelf());
    s.t.frames(5);
    EXPECT_EQ(s.counter->activateCounter, 1);  // the consumed coin left no exit behind

    // The volume still counts; a second coin arriving counts nothing more until the one is taken
    // back. Nothing takes it back but a coin leaving, so it stays, and the second coin is not eaten.
    s.moveTo(second, s.at(0));
    EXPECT_TRUE(second.gameObject().ref().get());
    EXPECT_EQ(s.counter->activateCounter, 1);
    s.moveTo(second, kAway);
    EXPECT_EQ(s.counter->activateCounter, 0);
    s.moveTo(second, s.at(0));
    EXPECT_EQ(s.counter->activateCounter, 1);
    EXPECT_TRUE(second.gameObject().activeSelf());
}

TEST(SecretActivate, AShakingSecretStaysWhereItIsAndResetStillMovesIt) {
    Shrine s({"Acorn"}, {1}, 1);
    s.reveal->moveY = false;
    const glm::vec3 start = s.secret->transform().position();
    ScaleObject& acorn = s.item("Acorn", 1);
    s.t.frames(2);
    const unsigned long since = s.t.mark();
    s.moveTo(acorn, s.at(0));
    s.t.frames(5);
    EXPECT_TRUE(s.reveal->revealed);
    EXPECT_NE(s.secret->transform().eulerAngles().y, 0.0f);  // in mid-shake
    s.t.frames(40);
    EXPECT_NEAR(s.secret->transform().position().y, start.y, 1e-4f);
    EXPECT_NEAR(s.secret->transform().eulerAngles().y, 0.0f, 1e-3f);
    EXPECT_EQ(s.t.playsOf(since, s.rumble), 1);

    s.reveal->resetAmount = -5.0f;
    s.reveal->reset();
    s.t.frames(40);
    EXPECT_NEAR(s.secret->transform().position().y, -5.0f, 1e-3f);
    EXPECT_TRUE(s.reveal->reveal);  // reset only moves it
    EXPECT_TRUE(s.reveal->revealed);
}

TEST(ActivateOtherObject, ASecondSecretInTheWayIsMovedBackOnlyWhenItShows) {
    for (bool blockerShown : {true, false}) {
        Shrine s({"Acorn"}, {1}, 1);
        GameObject& gate = s.t.object("Gate");
        gate.setActive(false);
        gate.transform().setPosition({0, 2, 8});
        gate.addComponent<AudioSource>();
        SecretActivate& gateSecret = gate.addComponent<SecretActivate>();
        gateSecret.moveY = true;
        gateSecret.resetAmount = -4.0f;
        gateSecret.animDuration = 0.3f;
        gateSecret.reveal = blockerShown;
        gateSecret.revealed = blockerShown;
        gate.setActive(true);
        s.counter->unblockObject = gate.ref();
        ScaleObject& acorn = s.item("Acorn", 1);
        s.t.frames(2);
        s.moveTo(acorn, s.at(0));
        s.t.frames(40);
        EXPECT_TRUE(s.reveal->revealed) << blockerShown;
        EXPECT_NEAR(gate.transform().position().y, blockerShown ? -4.0f : 2.0f, 1e-3f) << blockerShown;
    }
}

TEST(ActivateOtherObject, ASecretThatMustBeSwitchedOn) {
    for (bool replace : {true, false}) {
        Shrine s({"Acorn"}, {1}, 1);
        s.secret->setActive(false);
        s.counter->needsActivasion = true;
        s.counter->replace = replace;
        ScaleObject& acorn = s.item("Acorn", 1);
        s.t.frames(2);
        s.moveTo(acorn, s.at(0));
        s.t.frames(40);
        // With replace the counter's object gives way to the secret, which rises; without it the
        // count is reached and nothing happens at all.
        EXPECT_EQ(s.secret->activeSelf(), replace) << replace;
        EXPECT_EQ(s.counterObject->activeSelf(), !replace) << replace;
        EXPECT_EQ(s.counter->activated, replace) << replace;
        EXPECT_EQ(s.reveal->revealed, replace) << replace;
        if (replace) {
            EXPECT_NEAR(s.secret->transform().position().y, 1.5f, 1e-3f);
        }
    }
}

}  // namespace
}  // namespace ts::test
