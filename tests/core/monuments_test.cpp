// Monument levels: a big monument in its target completes that number and is locked for good, a
// smaller one clears it, leaving clears it, and the locked monument stays complete after the target
// closes; the monument snaps into the target and lights its icon; three complete end the level.
// Also the statue that rides along with a point until it is picked up.
#include <gtest/gtest.h>

#include "core/monuments.h"
#include "engine/ui/graphic.h"
#include "interaction/diorama_fixture.h"

namespace ts::test {
namespace {

constexpr int kTargetLayer = 14;

struct MonumentLevel : Diorama {
    GameObject* targets[3] = {};
    GameObject* icons[3] = {};
    const AudioClip* done = clip("pillar-done");

    MonumentLevel() {
        World& w = game->world();
        for (int i = 0; i < 3; ++i) {
            const std::string n = std::to_string(i + 1);
            GameObject& icon = w.createObject("Pillar" + n + "_Icon", &canvas->transform());
            icon.addComponent<Image>().color = Color(0.5f, 0.5f, 0.5f, 1.0f);
            icons[i] = &icon;
            // Targets first: their volumes come before the monuments' colliders in every event.
            GameObject& target = w.createObject("MonumentTarget" + n);
            target.setTag("MonumentTarget");
            target.setLayer(kTargetLayer);
            target.transform().setPosition({-6.0f + 6.0f * static_cast<float>(i), 1.0f, 4.0f});
            auto& volume = target.addComponent<BoxCollider>();
            volume.isTrigger = true;
            volume.size = {3, 3, 3};
            target.addComponent<monumentTargets>();
            targets[i] = &target;
        }
        frames(1);
    }

    // A monument waiting off to the side, kinematic so that it stays where it is put.
    ScaleObject& monument(int pillar, int size = 1, const char* tag = "Monument") {
        GameObject& m = makeCube("Monument" + std::to_string(pillar), {10, 0.5f, -5.0f - 2.0f * pillar}, tag);
        m.setActive(false);
        m.getComponent<Rigidbody>()->isKinematic = true;
        GameObject& lights = game->world().createObject("Lights" + std::to_string(pillar), &m.transform());
        lights.setActive(false);
        auto& p = m.addComponent<MonumentPillars>();
        p.pillar1 = pillar == 1;
        p.pillar2 = pillar == 2;
        p.pillar3 = pillar == 3;
        p.completeLights = lights.ref();
        p.clip = done;
        m.setActive(true);
        ScaleObject& s = *m.getComponent<ScaleObject>();
        s.size = size;
        frames(1);
        return s;
    }
    void putInto(ScaleObject& m, int target, glm::vec3 offset = {0.4f, 0, 0.3f}) {
        m.transform().setPosition(targets[target - 1]->transform().position() + offset);
        frames(3);
    }
    void takeOut(ScaleObject& m) {
        m.transform().setPosition({10, 0.5f, 10});
        frames(3);
    }
    bool flags(bool one, bool two, bool three) const {
        return manager->monumentOne == one && manager->monumentTwo == two && manager->monumentThree == three;
    }
    Collider* volume(int target) { return targets[target - 1]->getComponent<Collider>(); }
    monumentTargets* targetOf(int target) { return targets[target - 1]->getComponent<monumentTargets>(); }
};

TEST(MonumentTarget, ABigMonumentCompletesItsNumberOnlyAndIsLockedForGood) {
    MonumentLevel t;
    ScaleObject& m = t.monument(2, 2);
    const unsigned long since = t.soundMark();
    t.putInto(m, 2);
    EXPECT_TRUE(t.flags(false, true, false));
    EXPECT_TRUE(t.targetOf(2)->hasMonument);
    EXPECT_TRUE(m.cantScale);
    EXPECT_TRUE(m.cantSelect);
    EXPECT_TRUE(m.IsObjectStatic());
    auto* body = m.gameObject().getComponent<Rigidbody>();
    EXPECT_TRUE(body->isKinematic);
    EXPECT_EQ(body->constraints, RigidbodyConstraints::FreezeAll);
    EXPECT_FALSE(t.volume(2)->enabled());
    EXPECT_TRUE(t.volume(1)->enabled());
    // The monument heard its arrival: it snapped into the target and lit its icon.
    EXPECT_NEAR(glm::length(m.transform().position() - t.targets[1]->transform().position()), 0.0f, 1e-4f);
    EXPECT_TRUE(m.gameObject().transform().find("Lights2")->gameObject().activeSelf());
    const Color icon = t.icons[1]->getComponent<Image>()->color;
    EXPECT_NEAR(icon.r, 1.0f, 1e-4f);
    EXPECT_NEAR(icon.g, 1.0f, 1e-4f);
    EXPECT_NEAR(icon.b, 225.0f / 255.0f, 1e-4f);
    EXPECT_NEAR(icon.a, 1.0f, 1e-4f);
    EXPECT_NEAR(t.icons[0]->getComponent<Image>()->color.r, 0.5f, 1e-4f);  // another pillar's icon
    EXPECT_TRUE(t.played(since, t.done));
}

TEST(MonumentTarget, ALockedMonumentStaysCompleteAfterTheTargetCloses) {
    MonumentLevel t;
    ScaleObject& m = t.monument(1, 2);
    t.putInto(m, 1);
    ASSERT_TRUE(t.flags(true, false, false));
    t.frames(60);
    EXPECT_TRUE(t.flags(true, false, false));
    // Even moved away (which the player no longer can), the closed volume reports no leaving.
    t.takeOut(m);
    t.frames(10);
    EXPECT_TRUE(t.flags(true, false, false));
}

TEST(MonumentTarget, WhatArrivesOrLeaves) {
    struct Case {
        const char* name;
        int size;
        const char* tag;
        bool leaves;
        bool completeBefore;  // the flag as it stood before
        bool completeAfter;
        bool locked;
    } cases[] = {
        {"a normal monument clears its number", 1, "Monument", false, true, false, false},
        {"a small monument clears its number", 0, "Monument", false, true, false, false},
        {"a big object of another kind is ignored", 2, "Object", false, false, false, false},
        {"another kind does not clear either", 1, "Object", false, true, true, false},
        {"a monument leaving clears its number", 1, "Monument", true, true, false, false},
    };
    for (const Case& c : cases) {
        MonumentLevel t;
        ScaleObject& m = t.monument(3, c.size, c.tag);
        t.putInto(m, 3);
        t.manager->monumentThree = c.completeBefore;
        t.frames(2);
        if (c.leaves) {
            t.manager->monumentThree = true;
            t.takeOut(m);
        }
        EXPECT_EQ(t.manager->monumentThree, c.completeAfter) << c.name;
        EXPECT_FALSE(t.manager->monumentOne || t.manager->monumentTwo) << c.name;
        EXPECT_EQ(m.cantScale, c.locked) << c.name;
        EXPECT_EQ(t.volume(3)->enabled(), !c.locked) << c.name;
    }
}

TEST(MonumentTarget, GrowingInsideTheTargetCompletesItAndLightsTheIconOnce) {
    MonumentLevel t;
    ScaleObject& m = t.monument(2, 1);
    unsigned long since = t.soundMark();
    t.putInto(m, 2);
    EXPECT_FALSE(t.manager->monumentTwo);
    EXPECT_FALSE(t.played(since, t.done));
    // It snapped in at its normal size, without the completion effects.
    EXPECT_NEAR(glm::length(m.transform().position() - t.targets[1]->transform().position()), 0.0f, 1e-4f);
    EXPECT_FALSE(m.gameObject().transform().find("Lights2")->gameObject().activeSelf());
    since = t.soundMark();
    m.DoScaleBig();
    t.frames(40);
    EXPECT_TRUE(t.manager->monumentTwo);
    EXPECT_TRUE(m.gameObject().getComponent<MonumentPillars>()->activated);
    EXPECT_EQ(t.playCount(since, t.done), 1);
    EXPECT_TRUE(m.gameObject().transform().find("Lights2")->gameObject().activeSelf());
}

TEST(MonumentTarget, ACarriedMonumentCountsOncePutDownWhenHeldObjectsPassThroughTargets) {
    // The project lets the held layer pass through the targets' layer, as levels must: a monument
    // locked while still carried would never be put down.
    MonumentLevel t;
    ScaleObject& m = t.monument(1, 2);
    m.gameObject().getComponent<Rigidbody>()->isKinematic = false;
    t.frames(30);  // it settles on the ground
    t.pointAt(m.gameObject());
    t.frames(2);
    ASSERT_EQ(t.manager->GetActiveObject(), &m.gameObject());
    t.press();
    t.frames(1);
    const glm::vec3 target = t.targets[0]->transform().position();
    t.pointAt(glm::vec3(target.x, 0, target.z));
    t.frames(10);
    ASSERT_TRUE(m.isPickedUp());
    EXPECT_FALSE(t.manager->monumentOne);  // carried over its target: not yet
    t.release();
    t.frames(5);
    EXPECT_TRUE(t.manager->monumentOne);
    EXPECT_TRUE(m.IsObjectStatic());
    EXPECT_FALSE(t.manager->HasPickedUp());
    EXPECT_EQ(t.manager->GetActiveObject(), nullptr);
    EXPECT_NEAR(glm::length(m.transform().position() - target), 0.0f, 1e-4f);
}

TEST(MonumentPillars, StayingBigInAnOpenVolumeCelebratesOnce) {
    MonumentLevel t;
    // A volume tagged as a target that never closes (it has no target component).
    GameObject& plinth = t.game->world().createObject("Plinth");
    plinth.setTag("MonumentTarget");
    plinth.transform().setPosition({0, 1, -6});
    auto& volume = plinth.addComponent<BoxCollider>();
    volume.isTrigger = true;
    volume.size = {3, 3, 3};
    ScaleObject& m = t.monument(3, 1);
    m.transform().setPosition({0.3f, 1, -6});
    t.frames(3);
    const unsigned long since = t.soundMark();
    m.size = 2;
    t.frames(30);
    EXPECT_EQ(t.playCount(since, t.done), 1);
    EXPECT_TRUE(volume.enabled());
}

TEST(MonumentTarget, ThreeMonumentsInPlaceEndTheLevel) {
    MonumentLevel t;
    for (int i = 1; i <= 3; ++i) t.putInto(t.monument(i, 2), i);
    t.frames(2);
    EXPECT_TRUE(t.flags(true, true, true));
    EXPECT_TRUE(t.controller->GetLaunchingLevel());
    EXPECT_TRUE(t.canvas->getComponent<Animator>()->GetBool("NextLevel"));
    for (GameObject* icon : t.icons)
        EXPECT_NEAR(icon->getComponent<Image>()->color.b, 225.0f / 255.0f, 1e-4f);
}

TEST(MonumentTarget, TheNumberComesFromTheTargetsName) {
    EXPECT_EQ(monumentTargets::numberOf("MonumentTarget1"), 1);
    EXPECT_EQ(monumentTargets::numberOf("MonumentTarget3"), 3);
    EXPECT_EQ(monumentTargets::numberOf("MonumentTarget4"), 0);
    EXPECT_EQ(monumentTargets::numberOf("monumenttarget2"), 0);
}

// A statue that rides on a cart until the player takes it.
struct RidingStatue : Diorama {
    GameObject* cart = nullptr;
    GameObject* statue = nullptr;
    GameObject* col = nullptr;
    Movestatue* riding = nullptr;

    explicit RidingStatue(bool doesntFollow) {
        World& w = game->world();
        cart = &w.createObject("Cart");
        cart->transform().setPosition({-4, 1, 0});
        col = &w.createObject("StatueCollider");
        col->setActive(false);
        statue = &makeCube("Statue", {0, 0.5f, 0});
        statue->getComponent<Rigidbody>()->isKinematic = true;
        riding = &statue->addComponent<Movestatue>();
        riding->point = cart->ref();
        riding->col = col->ref();
        riding->doesntFollow = doesntFollow;
        frames(2);
    }
};

TEST(Movestatue, FollowsItsPointUntilFirstPickedUp) {
    RidingStatue t(false);
    EXPECT_NEAR(glm::length(t.statue->transform().position() - glm::vec3(-4, 1, 0)), 0.0f, 1e-4f);
    t.cart->transform().setPosition({-2, 1, 1});
    t.frames(2);
    EXPECT_NEAR(glm::length(t.statue->transform().position() - glm::vec3(-2, 1, 1)), 0.0f, 1e-4f);
    t.statue->getComponent<ScaleObject>()->pickedUp = true;
    t.frames(2);
    EXPECT_TRUE(t.riding->dontfollow);
    EXPECT_TRUE(t.col->activeSelf());
    t.statue->getComponent<ScaleObject>()->pickedUp = false;  // put down again
    t.cart->transform().setPosition({3, 1, 3});
    t.frames(3);
    EXPECT_GT(glm::length(t.statue->transform().position() - glm::vec3(3, 1, 3)), 1.0f);
}

TEST(Movestatue, ThatNeverFollowsStaysWhereItIs) {
    RidingStatue t(true);
    EXPECT_NEAR(glm::length(t.statue->transform().position() - glm::vec3(0, 0.5f, 0)), 0.0f, 1e-4f);
    EXPECT_FALSE(t.col->activeSelf());
}

}  // namespace
}  // namespace ts::test
