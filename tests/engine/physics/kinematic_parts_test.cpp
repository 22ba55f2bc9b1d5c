// A kinematic body's parts and rest: a part moved by its transform collides (and is hit by rays) where
// it now is, and only there; what rests on a kinematic island falls asleep with it, and wakes and is
// carried the moment the island turns.
#include <glm/gtc/quaternion.hpp>

#include "physics_test_support.h"

namespace ts::test {
namespace {

class KinematicParts : public PhysicsScene {
public:
    void SetUp() override { game.project().gravity = {0, -9.81f, 0}; }

    GameObject& ball(const std::string& name, glm::vec3 at) {
        GameObject& o = object(name, at);
        o.addComponent<SphereCollider>().radius = 0.25f;
        body(o, false, true);
        return o;
    }
    GameObject* hitBelow(glm::vec3 from) {
        auto hit = physics().raycast(from, {0, -1, 0}, 20.0f);
        return hit ? hit->gameObject.get() : nullptr;
    }
};

TEST_F(KinematicParts, AMovedPartCollidesWhereItIsAndNoLongerWhereItWas) {
    // An island of two plates: one body, so the plates are parts of one compound.
    GameObject& island = object("Island");
    body(island, true);
    GameObject& left = object("Left", {-3, 0, 0}, &island);
    box(left, {2, 0.2f, 2});
    GameObject& right = object("Right", {3, 0, 0}, &island);
    box(right, {2, 0.2f, 2});
    step(2);
    ASSERT_EQ(hitBelow({3, 5, 0}), &right);

    // The right plate moves by its transform, several times, as an animated part does.
    for (float z = 0.5f; z <= 4.0f; z += 0.5f) {
        right.transform().setLocalPosition({3, 0, z});
        step();
    }
    EXPECT_EQ(hitBelow({3, 5, 4}), &right);
    EXPECT_EQ(hitBelow({3, 5, 0}), nullptr) << "the plate is still hit where it was";
    EXPECT_EQ(hitBelow({-3, 5, 0}), &left) << "the other part stays";

    GameObject& onIt = ball("OnIt", {3, 1.5f, 4});
    GameObject& whereItWas = ball("WhereItWas", {3, 1.5f, 0});
    step(150);
    EXPECT_NEAR(onIt.transform().position().y, 0.1f + 0.25f, 0.01f) << "rests on the moved plate";
    EXPECT_LT(whereItWas.transform().position().y, -2.0f) << "falls through where the plate was";

    // Turned in place as well: a plate stood on its edge is hit along its new height.
    right.transform().setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
    step();
    auto side = physics().raycast({3, -0.6f, 10}, {0, 0, -1}, 20.0f);
    ASSERT_TRUE(side.has_value());
    EXPECT_EQ(side->gameObject.get(), &right);
    EXPECT_NEAR(side->point.z, 4.1f, 0.01f);
}

TEST_F(KinematicParts, AResizedPartCollidesAtItsNewSizeAndWakesOnlyWhatRestsOnIt) {
    GameObject& island = object("Island");
    body(island, true);
    GameObject& left = object("Left", {-3, 0, 0}, &island);
    box(left, {2, 0.2f, 2});
    GameObject& right = object("Right", {3, 0, 0}, &island);
    box(right, {2, 0.2f, 2});
    GameObject& far = ball("Far", {-3, 0.4f, 0});
    GameObject& near = ball("Near", {3, 0.4f, 0});
    Rigidbody& farBody = *far.getComponent<Rigidbody>();
    Rigidbody& nearBody = *near.getComponent<Rigidbody>();
    for (int i = 0; i < 400 && !(farBody.isSleeping() && nearBody.isSleeping()); ++i) step();
    ASSERT_TRUE(farBody.isSleeping() && nearBody.isSleeping());

    // The right plate grows to twice its width, a little each step, as a resizing tween does.
    for (float s = 1.1f; s <= 2.01f; s += 0.1f) {
        right.transform().setLocalScale({s, 1, s});
        step();
        EXPECT_FALSE(nearBody.isSleeping()) << "what rests on the part wakes as it grows";
    }
    EXPECT_TRUE(farBody.isSleeping()) << "what rests on another part sleeps on";
    EXPECT_EQ(hitBelow({4.8f, 5, 1.8f}), &right) << "hit at its new size";
    EXPECT_EQ(hitBelow({-3.8f, 5, 0.8f}), &left);
    GameObject& onTheRim = ball("OnTheRim", {4.8f, 1.5f, 1.8f});
    step(150);
    EXPECT_NEAR(onTheRim.transform().position().y, 0.1f + 0.25f, 0.01f) << "rests on the grown plate";
    EXPECT_NEAR(near.transform().position().y, 0.1f + 0.25f, 0.01f);

    // Shrunk to a quarter: the ball on its rim falls, the one at its middle stays.
    right.transform().setLocalScale({0.25f, 1, 0.25f});
    step(150);
    EXPECT_LT(onTheRim.transform().position().y, -2.0f) << "still held where the plate no longer is";
    EXPECT_NEAR(near.transform().position().y, 0.1f + 0.25f, 0.01f);
    EXPECT_EQ(hitBelow({4.8f, 5, 1.8f}), nullptr);
}

TEST_F(KinematicParts, WhatRestsOnTheIslandSleepsAndWakesWhenTheIslandTurns) {
    GameObject& island = object("World");
    Rigidbody& islandBody = body(island, true);
    GameObject& grass = object("Grass", {0, -0.5f, 0}, &island);
    box(grass, {20, 1, 20});
    GameObject& cube = object("Cube", {2, 0.5f, 0});
    box(cube);
    Rigidbody& rb = body(cube, false, true);

    for (int i = 0; i < 400 && !rb.isSleeping(); ++i) step();
    ASSERT_TRUE(rb.isSleeping()) << "a cube at rest on a still island falls asleep";
    EXPECT_TRUE(islandBody.isSleeping()) << "a kinematic body that does not move rests too";
    const glm::vec3 rested = cube.transform().position();

    // The island turns about its vertical axis, a degree a step.
    float angle = 0.0f;
    auto turn = [&] {
        angle += 1.0f;
        island.transform().setLocalRotation(glm::angleAxis(glm::radians(angle), glm::vec3(0, 1, 0)));
        step();
    };
    turn();
    EXPECT_FALSE(rb.isSleeping()) << "woken in the step the island starts to turn";
    EXPECT_FALSE(islandBody.isSleeping());
    for (int i = 0; i < 60; ++i) turn();
    EXPECT_FALSE(rb.isSleeping());
    EXPECT_GT(glm::length(cube.transform().position() - rested), 0.3f) << "carried round by the island";
    EXPECT_NEAR(cube.transform().position().y, 0.5f, 0.02f);

    // The island stops: both rest again.
    for (int i = 0; i < 400 && !rb.isSleeping(); ++i) step();
    EXPECT_TRUE(rb.isSleeping());
    EXPECT_TRUE(islandBody.isSleeping());
}

// A kinematic pusher that starts far from a sleeping cube (their boxes do not meet when it starts to
// move) and comes to touch it: the cube wakes at the touch and is pushed aside. The pusher is a body of
// its own moving every step, one that rests between its moves, and a part moved inside a still body
// (which has no velocity of its own, so it only pushes the cube out of itself).
TEST_F(KinematicParts, AKinematicPusherWakesASleepingBodyItComesToTouch) {
    enum class Pusher { Body, PausingBody, Part };
    for (const Pusher kind : {Pusher::Body, Pusher::PausingBody, Pusher::Part}) {
        SCOPED_TRACE(kind == Pusher::Body ? "a moving body" : kind == Pusher::PausingBody ? "a body that pauses" : "a moving part");
        Game fresh{bareProject()};
        fresh.project().gravity = {0, -9.81f, 0};
        World& w = fresh.world();
        GameObject& floor = w.createObject("Floor");
        floor.transform().setLocalPosition({0, -0.5f, 0});
        floor.addComponent<BoxCollider>().size = {40, 1, 40};
        GameObject& cube = w.createObject("Cube");
        cube.transform().setLocalPosition({0, 0.5f, 0});
        cube.addComponent<BoxCollider>();
        Rigidbody& rb = cube.addComponent<Rigidbody>();

        GameObject& holder = w.createObject("Holder");
        holder.addComponent<Rigidbody>().isKinematic = true;
        const bool part = kind == Pusher::Part;
        GameObject& pusher = part ? w.createObject("Pusher", &holder.transform()) : w.createObject("Pusher");
        if (!part) pusher.addComponent<Rigidbody>().isKinematic = true;
        pusher.addComponent<BoxCollider>();
        pusher.transform().setLocalPosition({-6, 0.5f, 0});
        // A second, still part far off, so that the pusher is one child of the holder's compound.
        GameObject& anchor = w.createObject("Anchor", &holder.transform());
        anchor.transform().setLocalPosition({0, 5, 20});
        anchor.addComponent<BoxCollider>();

        for (int i = 0; i < 400 && !rb.isSleeping(); ++i) fresh.frame(0.02f);
        ASSERT_TRUE(rb.isSleeping());

        // 5 cm a move, until the pusher's face is 20 cm into where the cube rested.
        float x = -6.0f;
        for (int i = 0; i < 1000 && x < -0.8f; ++i) {
            if (kind != Pusher::PausingBody || i % 3 == 0) {
                x += 0.05f;
                pusher.transform().setLocalPosition({x, 0.5f, 0});
            }
            fresh.frame(0.02f);
        }
        EXPECT_FALSE(rb.isSleeping()) << "the cube the pusher came to touch is awake";
        EXPECT_GT(cube.transform().position().x, part ? 0.02f : 0.15f) << "and pushed aside";
    }
}

}  // namespace
}  // namespace ts::test
