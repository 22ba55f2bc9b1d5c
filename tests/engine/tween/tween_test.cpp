/*
 * Checks single tweens: the values they write, when they read their start, what happens when they
 * are killed, completed or lose their target, and what callbacks and accessors may do while an
 * update runs. A test makes objects in a bare game, starts tweens on them, steps whole frames of
 * 1/60 s and compares the result. Expected values follow from the frame count, so 0.25 s is 15
 * frames and half of a 0.5 s tween. End values written straight to a property are mostly compared
 * exactly, values on the way with a tolerance. A handle turns false once its tween has ended.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "tween_test_support.h"

TS_COMPONENT(ts::testing::TweenProbe)

namespace ts {
namespace {

using testing::TweenFixture;
using testing::TweenProbe;

// Each test gets its own game and tween system through the fixture base, so active counts start
// from zero and no tween carries over.
class TweenTest : public ::testing::Test, public TweenFixture {};

float angleBetween(const glm::quat& a, const glm::quat& b) {
    // Twice the arc cosine of the dot product: for a quarter turn the dot is 0.7071, its arc
    // cosine 45 degrees, doubled 90. The absolute value makes q and -q, which are the same
    // rotation, zero degrees apart; the min keeps a dot rounded above 1 from turning into NaN.
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))))));
}

TEST_F(TweenTest, MoveFollowsItsCurveAndEndsExactlyOnTheEndValue) {
    Transform& t = make("Block");
    t.setLocalPosition({3.0f, 0.0f, -1.0f});
    Tween tween = tweens.moveLocalY(t, 2.0f, 0.5f).ease(Ease::Linear);
    run(0.25f);
    EXPECT_NEAR(t.localPosition().y, 1.0f, 1e-4f);
    EXPECT_TRUE(tween);
    run(0.25f);
    // Exact on purpose: the last write must be the end value itself, and x and z must come through
    // untouched by a tween of y alone.
    EXPECT_EQ(t.localPosition(), glm::vec3(3.0f, 2.0f, -1.0f));
    EXPECT_FALSE(tween);
    EXPECT_EQ(tweens.activeTweens(), 0);
}

TEST_F(TweenTest, DefaultCurveIsOutQuad) {
    Transform& t = make("Block");
    tweens.moveLocalX(t, 1.0f, 1.0f);
    run(0.5f);
    // Out-quad at half time is 1 - (1 - 0.5)^2 = 0.75, where a linear curve would give 0.5.
    EXPECT_NEAR(t.localPosition().x, 0.75f, 1e-4f);
}

TEST_F(TweenTest, EveryTransformPropertyReachesItsEndValue) {
    Transform& parent = make("Parent");
    // Moved, doubled in size and turned by 90 degrees, so that world and local values of a child
    // differ and a tween that mixed up the two spaces would miss its target.
    parent.setLocalPosition({10.0f, 0.0f, 0.0f});
    parent.setLocalScale(glm::vec3(2.0f));
    parent.setLocalEulerAngles({0.0f, 90.0f, 0.0f});
    auto child = [&](const char* name) -> Transform& {
        Transform& c = make(name);
        // With false the child keeps its local pose and so sits at the parent's origin; the check
        // for x = 10 on the world y tween relies on this.
        c.setParent(&parent, false);
        return c;
    };
    Transform& world = child("World");
    Transform& worldY = child("WorldY");
    Transform& local = child("Local");
    Transform& scaled = child("Scaled");
    Transform& scaledZ = child("ScaledZ");
    Transform& turned = child("Turned");
    Transform& turnedLocal = child("TurnedLocal");
    Transform& looking = make("Looking");

    tweens.move(world, {1.0f, 2.0f, 3.0f}, 0.3f);
    tweens.moveY(worldY, -4.0f, 0.3f);
    tweens.moveLocal(local, {1.0f, 1.0f, 1.0f}, 0.3f);
    tweens.scale(scaled, 0.4f, 0.3f);
    tweens.scaleZ(scaledZ, 3.0f, 0.3f);
    tweens.rotate(turned, glm::vec3(0.0f, 0.0f, 45.0f), 0.3f);
    const glm::quat q = glm::angleAxis(glm::radians(30.0f), glm::normalize(glm::vec3(1, 1, 0)));
    tweens.rotateLocal(turnedLocal, q, 0.3f);
    // The object rests facing +z, so this is an exact half turn, the case in which no single axis
    // is the shortest way round.
    tweens.lookAt(looking, {0.0f, 0.0f, -5.0f}, 0.3f);
    run(0.3f);

    auto near3 = [](const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b) < 1e-4f; };
    // World positions come back through the parent's turn and scale and pick up rounding, hence
    // the tolerance; the local values further down are compared exactly.
    EXPECT_TRUE(near3(world.position(), {1.0f, 2.0f, 3.0f}));
    EXPECT_NEAR(worldY.position().y, -4.0f, 1e-4f);
    EXPECT_NEAR(worldY.position().x, 10.0f, 1e-4f);  // the other axes stay where they were
    EXPECT_EQ(local.localPosition(), glm::vec3(1.0f));
    EXPECT_EQ(scaled.localScale(), glm::vec3(0.4f));
    EXPECT_EQ(scaledZ.localScale(), glm::vec3(1.0f, 1.0f, 3.0f));
    EXPECT_LT(angleBetween(turned.rotation(), quatFromEuler({0.0f, 0.0f, 45.0f})), 0.05f);
    EXPECT_LT(angleBetween(turnedLocal.localRotation(), q), 0.05f);
    EXPECT_TRUE(near3(looking.forward(), {0.0f, 0.0f, -1.0f}));
}

TEST_F(TweenTest, NewerTweenOnOnePropertyWins) {
    Transform& t = make("Block");
    tweens.moveLocal(t, {10.0f, 0.0f, 0.0f}, 1.0f).ease(Ease::Linear);
    run(0.1f);
    const float xWhenSecondStarts = t.localPosition().x;
    tweens.moveLocal(t, {0.0f, 5.0f, 0.0f}, 0.5f).ease(Ease::Linear);
    run(0.25f);
    // Half way through the newer tween: its own value from where the property was, not the older's.
    EXPECT_NEAR(t.localPosition().y, 2.5f, 1e-3f);
    // The newer tween starts from x = 1 and heads for 0, so x is about 0.5 here. The older one
    // alone would have brought it to 3.5 by now.
    EXPECT_LT(t.localPosition().x, xWhenSecondStarts);
    // The older tween would still have 0.4 s to go after this, so the exact end value shows that
    // it no longer writes.
    run(0.25f);
    EXPECT_EQ(t.localPosition(), glm::vec3(0.0f, 5.0f, 0.0f));

    // Made in the same frame with the same length: the one made second stays.
    Transform& u = make("Other");
    tweens.scale(u, 3.0f, 0.2f);
    tweens.scale(u, 0.5f, 0.2f);
    run(0.2f);
    EXPECT_EQ(u.localScale(), glm::vec3(0.5f));
}

TEST_F(TweenTest, TweensOnDifferentAxesOfOneVectorCombine) {
    Transform& t = make("Block");
    tweens.moveLocalX(t, 2.0f, 0.3f);
    tweens.moveLocalY(t, 3.0f, 0.5f);
    // The x tween ends after 0.3 s while y goes on to 0.5 s. If the y tween wrote the whole vector
    // from its own start, x would fall back from 2.
    run(0.5f);
    EXPECT_EQ(t.localPosition(), glm::vec3(2.0f, 3.0f, 0.0f));
}

TEST_F(TweenTest, KillingMidwayLeavesEachPropertyWhereItIs) {
    Transform& t = make("Block");
    bool completed = false;
    tweens.moveLocal(t, {4.0f, 0.0f, 0.0f}, 1.0f).onComplete([&] { completed = true; });
    tweens.scale(t, 2.0f, 1.0f);
    tweens.rotateLocal(t, glm::vec3(0.0f, 90.0f, 0.0f), 1.0f);
    Transform& punched = make("Punched");
    Tween punch = tweens.punchPosition(punched, {0.0f, 0.0f, 1.0f}, 1.0f);
    run(0.4f);
    const glm::vec3 position = t.localPosition();
    const glm::vec3 scale = t.localScale();
    const glm::quat rotation = t.localRotation();
    const glm::vec3 punchedAt = punched.localPosition();
    // Makes sure that something really moved before the kill; otherwise the comparisons after it
    // would hold even if no tween had ever run.
    ASSERT_GT(position.x, 0.5f);
    ASSERT_NE(punchedAt, glm::vec3(0.0f));

    // The move, the scale and the rotation on this target. The punch belongs to another object and
    // must stay alive until its own kill.
    EXPECT_EQ(tweens.kill(t), 3);
    EXPECT_FALSE(tweens.isTweening(t));
    EXPECT_TRUE(punch);
    EXPECT_EQ(tweens.kill(punched), 1);
    EXPECT_FALSE(punch);
    // Runs to 1.4 s, past the end of the 1 s tweens, so one that survived its kill would change a
    // value or call back.
    run(1.0f);
    EXPECT_EQ(t.localPosition(), position);
    EXPECT_EQ(t.localScale(), scale);
    EXPECT_EQ(t.localRotation(), rotation);
    EXPECT_EQ(punched.localPosition(), punchedAt);
    EXPECT_FALSE(completed);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndRunsTheCallback) {
    Transform& t = make("Block");
    Transform& other = make("Other");
    int completed = 0;
    tweens.moveLocalX(t, 4.0f, 1.0f).onComplete([&] { ++completed; });
    tweens.punchScale(t, glm::vec3(0.5f), 1.0f);
    tweens.moveLocalX(other, 4.0f, 1.0f);
    run(0.3f);
    // The count covers both tweens on the target, but only the move has a completion callback, so
    // the counter below ends at 1.
    EXPECT_EQ(tweens.kill(t, true), 2);
    EXPECT_EQ(t.localPosition().x, 4.0f);
    EXPECT_EQ(t.localScale(), glm::vec3(1.0f));  // a punch ends on its start value
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(tweens.isTweening(other));  // other targets keep going

    // A tween that has not started yet (still in its delay) completes too.
    Transform& late = make("Late");
    tweens.scale(late, 3.0f, 0.5f).delay(2.0f);
    // No frame has run since this tween was made and its delay is 2 s, yet completing it must
    // write the end value at once.
    EXPECT_EQ(tweens.complete(late), 1);
    EXPECT_EQ(late.localScale(), glm::vec3(3.0f));
}

TEST_F(TweenTest, TweenOfADestroyedTargetEndsQuietly) {
    Transform& t = make("Block");
    auto& source = game.world().createObject("Speaker").addComponent<AudioSource>();
    auto& probe = game.world().createObject("Probe").addComponent<TweenProbe>();
    int callbacks = 0;
    Tween move = tweens.moveLocalX(t, 1.0f, 0.5f).onComplete([&] { ++callbacks; });
    Tween delayed = tweens.scale(t, 2.0f, 0.5f).delay(0.2f).onComplete([&] { ++callbacks; });
    Tween fade = tweens.fade(source, 0.0f, 0.5f).onComplete([&] { ++callbacks; });
    Tween call = tweens.delayedCall(probe, 0.3f, [&] { ++callbacks; });
    // The getter and setter hold the probe by reference, so they must not be called once the probe
    // is destroyed.
    Tween level = tweens.to(probe, [&] { return probe.level; }, [&](float v) { probe.level = v; }, 1.0f, 0.5f);
    // At 0.1 s the move and the fade are running, the scale is still in its delay and the call is
    // not yet due, so the targets vanish in different stages of a tween's life.
    run(0.1f);
    game.world().destroy(t.gameObject());
    // Destroys only the component, where the other two calls destroy the whole object; a tween has
    // to notice both.
    game.world().destroy(source);
    game.world().destroy(probe.gameObject());
    run(1.0f);
    EXPECT_FALSE(move);
    EXPECT_FALSE(delayed);
    EXPECT_FALSE(fade);
    EXPECT_FALSE(call);
    EXPECT_FALSE(level);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(tweens.activeTweens(), 0);
}

TEST_F(TweenTest, PunchesSwingAroundTheStartAndReturnToItExactly) {
    struct Case {
        const char* name;
        std::function<Tween(TweenSystem&, Transform&, float elasticity)> punch;
        std::function<float(const Transform&)> along;  // signed swing along the punch
    };
    const Case cases[] = {
        {"position",
         [](TweenSystem& s, Transform& t, float e) { return s.punchPosition(t, {0, 1, 0}, 1.0f, 8.0f, e); },
         [](const Transform& t) { return t.localPosition().y - 2.0f; }},
        {"scale", [](TweenSystem& s, Transform& t, float e) { return s.punchScale(t, {1, 1, 1}, 1.0f, 8.0f, e); },
         [](const Transform& t) { return t.localScale().x - 1.5f; }},
        {"rotation",
         [](TweenSystem& s, Transform& t, float e) { return s.punchRotation(t, {0, 0, 30}, 1.0f, 8.0f, e); },
         [](const Transform& t) {
             // Must match the start rotation set in the loop below. Taking its inverse off the
             // current rotation leaves the swing alone, read as degrees about z.
             const glm::quat start = quatFromEuler({10, 0, 0});
             const glm::quat delta = glm::inverse(start) * t.localRotation();
             return glm::degrees(glm::roll(delta));
         }},
    };
    for (const Case& c : cases) {
        for (float elasticity : {1.0f, 0.0f}) {
            SCOPED_TRACE(std::string(c.name) + " elasticity " + std::to_string(elasticity));
            // A new object for each of the six runs, so one punch cannot start from what another
            // left behind.
            Transform& t = make(c.name);
            t.setLocalPosition({0, 2, 0});
            t.setLocalScale(glm::vec3(1.5f));
            t.setLocalEulerAngles({10, 0, 0});
            const glm::vec3 p0 = t.localPosition(), s0 = t.localScale();
            const glm::quat r0 = t.localRotation();
            Tween tween = c.punch(tweens, t, elasticity).ease(Ease::Linear);
            float highest = 0.0f, lowest = 0.0f;
            for (int i = 0; i < 60; ++i) {
                game.frame();
                // The frame that ends the tween also puts the start value back, so it adds nothing
                // to the extremes; the handle is checked before they are updated.
                if (!tween) break;
                highest = std::max(highest, c.along(t));
                lowest = std::min(lowest, c.along(t));
            }
            EXPECT_FALSE(tween);
            EXPECT_EQ(t.localPosition(), p0);
            EXPECT_EQ(t.localScale(), s0);
            EXPECT_LT(angleBetween(t.localRotation(), r0), 1e-3f);
            // Rotation swings are measured in degrees with a strength of 30, the others in units
            // with a strength of 1, so one set of limits fits all three.
            const float full = std::string(c.name) == "rotation" ? 30.0f : 1.0f;
            EXPECT_GT(highest, 0.9f * full);
            EXPECT_LE(highest, full * 1.0001f);
            // For the rotation this means below -15 degrees with full elasticity, and above -0.03
            // with none.
            if (elasticity > 0.0f) EXPECT_LT(lowest, -0.5f * full);  // swings back past the start
            else EXPECT_GT(lowest, -1e-3f * full);                  // never goes past it
        }
    }
}

TEST_F(TweenTest, ShakesStayWithinTheirStrengthAndEndOnTheStartValue) {
    Transform& t = make("Block");
    t.setLocalPosition({1.0f, 2.0f, 3.0f});
    const glm::vec3 start = t.localPosition();
    Tween shake = tweens.shakePosition(t, 1.0f, 0.5f, 12.0f);
    float largest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        game.frame();
        // Measures the length of the whole offset, not single axes, since the strength bounds the
        // distance from the start.
        largest = std::max(largest, glm::length(t.localPosition() - start));
    }
    EXPECT_FALSE(shake);
    EXPECT_EQ(t.localPosition(), start);
    // The lower limit proves that the object really shook; without it, a shake that did nothing
    // would pass the other checks.
    EXPECT_GT(largest, 0.2f);
    EXPECT_LE(largest, 0.5f + 1e-4f);

    // A vector strength shakes only the axes it names; rotation shakes end on the start rotation.
    Transform& side = make("Side");
    tweens.shakePosition(side, 0.5f, glm::vec3(0.3f, 0.0f, 0.0f));
    Transform& wobble = make("Wobble");
    wobble.setLocalEulerAngles({0, 45, 0});
    const glm::quat r0 = wobble.localRotation();
    tweens.shakeRotation(wobble, 0.5f, 20.0f);
    float sideX = 0.0f, wobbleAngle = 0.0f;
    // Thirty frames are exactly the 0.5 s of both shakes, so the start values must be back right
    // after the loop.
    for (int i = 0; i < 30; ++i) {
        game.frame();
        EXPECT_EQ(side.localPosition().y, 0.0f);
        EXPECT_EQ(side.localPosition().z, 0.0f);
        sideX = std::max(sideX, std::abs(side.localPosition().x));
        wobbleAngle = std::max(wobbleAngle, angleBetween(wobble.localRotation(), r0));
    }
    EXPECT_GT(sideX, 0.1f);
    EXPECT_GT(wobbleAngle, 5.0f);
    EXPECT_EQ(side.localPosition(), glm::vec3(0.0f));
    EXPECT_LT(angleBetween(wobble.localRotation(), r0), 1e-3f);
}

TEST_F(TweenTest, SnappedShakeKeepsWholeUnitsUntilItEnds) {
    Transform& t = make("Block");
    t.setLocalPosition({0.25f, 0.0f, 0.0f});
    tweens.shakePosition(t, 0.5f, 3.0f, 10.0f, 90.0f, true);
    for (int i = 0; i < 29; ++i) {
        game.frame();
        const glm::vec3 p = t.localPosition();
        // The start x of 0.25 is no whole number, so this holds only if the position itself is
        // rounded. Rounding just the offset would leave values such as 1.25.
        EXPECT_EQ(p, glm::round(p));
    }
    // Frame 30 completes the 0.5 s, and the end value is the unrounded start.
    game.frame();
    EXPECT_EQ(t.localPosition(), glm::vec3(0.25f, 0.0f, 0.0f));
}

// Not built on the shared fixture class, because each path needs a game of its own with a chosen
// seed.
TEST(TweenShakeSeedTest, ShakeFollowsTheGameSeed) {
    auto path = [](std::uint64_t seed) {
        TweenFixture f(seed);
        Transform& t = f.make("Block");
        f.tweens.shakePosition(t, 0.5f);
        std::vector<glm::vec3> points;
        for (int i = 0; i < 30; ++i) {
            f.game.frame();
            points.push_back(t.localPosition());
        }
        return points;
    };
    EXPECT_EQ(path(3), path(3));
    // Guards against a shake that ignores the seed, which would pass the check above.
    EXPECT_NE(path(3), path(4));
}

TEST_F(TweenTest, DelayedTweenReadsItsStartValueWhenItBegins) {
    Transform& t = make("Block");
    tweens.moveLocalX(t, 1.0f, 0.5f);
    Tween second = tweens.moveLocalX(t, 3.0f, 0.5f).delay(0.5f).ease(Ease::Linear);
    // One frame short of the delay. The helper rounds to the nearest frame, so this gives 29 even
    // if the float product falls just below it.
    run(29.0f / 60.0f);
    EXPECT_EQ(second.elapsed(), 0.0f);  // still waiting
    run(1.0f / 60.0f);
    EXPECT_NEAR(t.localPosition().x, 1.0f, 1e-5f);  // it starts from where the first one ended
    run(0.25f);
    // Half way from 1 to 3. Had the start been read when the tween was made, x would be 1.5 here.
    EXPECT_NEAR(t.localPosition().x, 2.0f, 1e-3f);
    run(0.25f);
    EXPECT_EQ(t.localPosition().x, 3.0f);
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
    Transform& a = make("Restart");
    Transform& b = make("Yoyo");
    Transform& c = make("Forever");
    int restartDone = 0, yoyoDone = 0;
    tweens.moveLocalX(a, 1.0f, 0.5f).ease(Ease::Linear).loops(3).onComplete([&] { ++restartDone; });
    tweens.moveLocalX(b, 1.0f, 0.5f).ease(Ease::Linear).loops(2, LoopType::Yoyo).onComplete([&] { ++yoyoDone; });
    Tween forever = tweens.moveLocalX(c, 1.0f, 0.5f).loops(kLoopForever, LoopType::Yoyo);
    // At 0.75 both are in their second pass and read 0.5, one on its way up from 0 and the other
    // on its way down from 1.
    run(0.75f);
    EXPECT_NEAR(a.localPosition().x, 0.5f, 1e-3f);  // half way through the second pass, from the start again
    EXPECT_NEAR(b.localPosition().x, 0.5f, 1e-3f);  // half way back
    run(0.25f);
    // A back-and-forth tween with two passes ends where it began, after 1.0 s; the restarting one
    // still has a pass to go.
    EXPECT_EQ(b.localPosition().x, 0.0f);
    EXPECT_EQ(yoyoDone, 1);
    EXPECT_EQ(restartDone, 0);
    run(0.5f);
    EXPECT_EQ(a.localPosition().x, 1.0f);
    EXPECT_EQ(restartDone, 1);
    // The endless tween has now run for 6.5 s, or 13 passes, and the finished one must not call
    // back again.
    run(5.0f);
    EXPECT_TRUE(forever);
    EXPECT_EQ(restartDone, 1);
}

TEST_F(TweenTest, RelativeAndFullTurnRotations) {
    Transform& t = make("Block");
    t.setLocalPosition({1.0f, 1.0f, 1.0f});
    tweens.moveLocal(t, {0.0f, 2.0f, 0.0f}, 0.2f).relative();
    run(0.2f);
    // The given vector is added to the start: (1, 1, 1) + (0, 2, 0).
    EXPECT_EQ(t.localPosition(), glm::vec3(1.0f, 3.0f, 1.0f));

    Transform& spinner = make("Spinner");
    Transform& still = make("Still");
    tweens.rotateLocal(spinner, glm::vec3(0.0f, 360.0f, 0.0f), 1.0f, RotateMode::Beyond360).ease(Ease::Linear);
    tweens.rotateLocal(still, glm::vec3(0.0f, 360.0f, 0.0f), 1.0f).ease(Ease::Linear);
    run(0.5f);
    EXPECT_NEAR(spinner.forward().z, -1.0f, 1e-3f);  // half a turn
    EXPECT_NEAR(still.forward().z, 1.0f, 1e-6f);     // the shortest way to a full turn is no turn
    run(0.5f);
    EXPECT_NEAR(spinner.forward().z, 1.0f, 1e-5f);
}

TEST_F(TweenTest, FloatsColoursAndVolumesThroughTheirOwners) {
    auto& probe = game.world().createObject("Probe").addComponent<TweenProbe>();
    auto& source = game.world().createObject("Speaker").addComponent<AudioSource>();
    source.volume = 0.8f;
    std::vector<float> seen;

    EXPECT_TRUE(tweens.field(probe, "level", 4.0f, 0.5f));
    tweens.color(probe, [&] { return probe.getTint(); }, [&](const Color& c) { probe.setTint(c); },
                 Color(1.0f, 0.0f, 0.0f, 0.5f), 0.5f);
    tweens.fade(source, 0.2f, 0.5f);
    tweens.value(probe, 10.0f, 20.0f, 0.5f, [&](float v) { seen.push_back(v); }).ease(Ease::Linear);
    run(0.5f);
    EXPECT_EQ(probe.level, 4.0f);
    EXPECT_EQ(probe.tint, Color(1.0f, 0.0f, 0.0f, 0.5f));
    EXPECT_EQ(source.volume, 0.2f);
    // One call for each of the 30 frames. The start value is not passed on: the first call already
    // carries about 10.33, and the last one exactly 20.
    ASSERT_EQ(seen.size(), 30u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GT(seen.front(), 10.0f);
    EXPECT_EQ(seen.back(), 20.0f);

    // Alpha alone: red, green and blue stay, even when something else changes them meanwhile.
    tweens.fadeAlpha(probe, [&] { return probe.getTint(); }, [&](const Color& c) { probe.setTint(c); }, 0.0f, 0.5f);
    run(0.25f);
    // Changed half way through the fade. The green must survive, so the fade has to work on the
    // current colour and not write back the green of 0 it began with.
    probe.tint.g = 0.7f;
    run(0.25f);
    EXPECT_EQ(probe.tint, Color(1.0f, 0.7f, 0.0f, 0.0f));
}

TEST_F(TweenTest, FieldThatIsNotAFloatIsRefusedWithAClearError) {
    auto& probe = game.world().createObject("Probe").addComponent<TweenProbe>();
    const auto serial = game.log().nextSerial();
    // This field is registered but is an int; the next name is not registered at all. Both give a
    // handle that reads false and leave no tween behind.
    EXPECT_FALSE(tweens.field(probe, "count", 3.0f, 0.5f));
    EXPECT_FALSE(tweens.field(probe, "brightness", 3.0f, 0.5f));
    EXPECT_TRUE(game.log().containsSince(serial, "cannot tween \"count\""));
    EXPECT_TRUE(game.log().containsSince(serial, "cannot tween \"brightness\""));
    EXPECT_EQ(tweens.activeTweens(), 0);
    // A handle that reads none takes every setter quietly.
    tweens.field(probe, "count", 3.0f, 0.5f).ease(Ease::InBack).delay(1.0f).onComplete([] {}).kill(true);
}

TEST_F(TweenTest, DelayedCallRunsOnceAfterItsTime) {
    auto& probe = game.world().createObject("Probe").addComponent<TweenProbe>();
    std::vector<double> at;
    tweens.delayedCall(probe, 0.5f, [&] { at.push_back(game.time().time()); });
    // Twice the delay, so that a call that wrongly repeated would be recorded a second time.
    run(1.0f);
    ASSERT_EQ(at.size(), 1u);
    EXPECT_NEAR(at[0], 0.5, 1e-6);
}

TEST_F(TweenTest, CallbacksMayMakeAndStopTweens) {
    Transform& t = make("Block");
    Transform& other = make("Other");
    Tween otherTween = tweens.moveLocalX(other, 5.0f, 1.0f);
    // Chain far past the reserved pool from callbacks, so slots move while callbacks run.
    int chained = 0;
    // The function calls itself through this variable, and the completion callbacks refer to it,
    // so it has to stay alive until the chain is over.
    std::function<void()> next = [&] {
        ++chained;
        otherTween.kill();
        // The first tween ends at 1 and its callback starts the one to 2, then that one the one to
        // 3; at a count of 3 the chain stops, which leaves y at 3.
        if (chained < 3) tweens.moveLocalY(t, static_cast<float>(chained + 1), 0.1f).onComplete([&] { next(); });
    };
    tweens.moveLocalY(t, 1.0f, 0.1f).onComplete([&] {
        for (int i = 0; i < kReservedTweens + 100; ++i) tweens.moveLocalZ(make("Crowd"), 1.0f, 0.05f);
        next();
    });
    // Three links of 0.1 s take at least 0.3 s, and a tween made during an update starts only with
    // the next frame, so this leaves room to spare.
    run(0.6f);
    EXPECT_EQ(chained, 3);
    EXPECT_EQ(t.localPosition().y, 3.0f);
    EXPECT_FALSE(otherTween);
    EXPECT_LT(other.localPosition().x, 5.0f);
    EXPECT_EQ(tweens.activeTweens(), 0);
}

TEST_F(TweenTest, CallbacksDuringTheUpdateActOnTweensLaterInTheSameFrame) {
    Transform& a = make("A");
    Transform& b = make("B");
    Transform& later = make("Later");
    Transform& fresh = make("Fresh");
    std::vector<std::string> order;
    // Both handles are declared ahead of the callbacks that capture them by reference. The one to
    // be killed is assigned only after the callback is made, but before the frame that runs it.
    Tween laterTween;
    Tween freshTween;
    // Both end in the first frame; their callbacks run in the order the tweens were made.
    tweens.moveLocalX(a, 1.0f, 0.0f).onComplete([&] {
        order.push_back("a");
        laterTween.kill();
        freshTween = tweens.moveLocalX(fresh, 1.0f, 0.5f);
    });
    tweens.moveLocalX(b, 1.0f, 0.0f).onComplete([&] { order.push_back("b"); });
    laterTween = tweens.moveLocalX(later, 5.0f, 0.5f);
    game.frame();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(laterTween);
    EXPECT_EQ(later.localPosition().x, 0.0f);  // killed before its turn in that frame: never moved
    ASSERT_TRUE(freshTween);
    EXPECT_EQ(fresh.localPosition().x, 0.0f);  // made during the update: starts with the next frame
    game.frame();
    EXPECT_GT(fresh.localPosition().x, 0.0f);
    run(1.0f);
    EXPECT_EQ(fresh.localPosition().x, 1.0f);
    EXPECT_EQ(later.localPosition().x, 0.0f);
}

// Getters and setters may start tweens too, even so many that the pool grows while they run.
TEST_F(TweenTest, AccessorsMayStartTweensPastThePoolWhileTheyRun) {
    enum class Where { Getter, Setter, SetterInSequence };
    for (Where where : {Where::Getter, Where::Setter, Where::SetterInSequence}) {
        SCOPED_TRACE(static_cast<int>(where));
        // A fresh game for each case, so the pool is back at its reserved size and has to grow
        // again.
        TweenFixture f;
        auto& probe = f.game.world().createObject("Probe").addComponent<TweenProbe>();
        probe.level = 2.0f;
        int crowd = 0;
        const auto startCrowd = [&f, &crowd] {
            // The setter runs on many frames, but the crowd must start only once.
            if (crowd > 0) return;
            for (int i = 0; i < kReservedTweens + 100; ++i) f.tweens.moveLocalZ(f.make("Crowd"), 1.0f, 0.1f);
            crowd = kReservedTweens + 100;
        };
        int reads = 0;
        int writes = 0;
        auto get = [&probe, &reads, &startCrowd, where] {
            if (where == Where::Getter) startCrowd();
            ++reads;  // reads its captures after the pool has grown
            return probe.level;
        };
        auto set = [&probe, &writes, &startCrowd, where](float v) {
            if (where != Where::Getter) startCrowd();
            ++writes;
            probe.level = v;
        };
        Tween t = f.tweens.to(probe, get, set, 1.0f, 0.2f).relative();
        // Here the tween runs as an item of a sequence, so its setter is called while the sequence
        // is being updated.
        if (where == Where::SetterInSequence) f.tweens.sequence(probe).append(t).appendInterval(0.1f);
        f.run(0.5f);
        EXPECT_EQ(crowd, kReservedTweens + 100);
        EXPECT_EQ(reads, 1);
        // The 0.2 s tween spans 12 frames and writes at least once on each.
        EXPECT_GE(writes, 12);
        EXPECT_EQ(probe.level, 3.0f);  // 2 + 1: the start value was read once, where the getter ran
        EXPECT_EQ(f.tweens.activeTweens(), 0);
    }
}

}  // namespace
}  // namespace ts
