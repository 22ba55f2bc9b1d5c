// Reduced motion: the hover wobble and the horn's shake do not move anything, while the latches
// and timers around them run as they do with motion on.
#include <gtest/gtest.h>

#include "core/accessibility.h"
#include "engine/prefs/player_settings.h"
#include "engine/prefs/prefs_store.h"
#include "engine/tween/tween_system.h"
#include "interaction/diorama_fixture.h"
#include "interaction/view_helpers.h"

namespace ts::test {
namespace {

// Loads, changes one field and stores the whole record back, so the other player settings survive
// the write.
void setReducedMotion(Game& game, bool on) {
    PlayerSettings s = loadPlayerSettings(game.prefs());
    s.reducedMotion = on;
    storePlayerSettings(game.prefs(), s);
}

TEST(ReducedMotion, TheQueryFollowsTheStoredSetting) {
    Diorama t;
    EXPECT_FALSE(reducedMotion(*t.game));
    setReducedMotion(*t.game, true);
    EXPECT_TRUE(reducedMotion(*t.game));
    setReducedMotion(*t.game, false);
    EXPECT_FALSE(reducedMotion(*t.game));
}

TEST(ReducedMotion, NoHoverWobbleButTheObjectStillBecomesActive) {
    // The pass with motion on is the control: without it, the zero check below could pass for an
    // object that never wobbles at all.
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "motion on");
        Diorama t;
        setReducedMotion(*t.game, reduced);
        GameObject& cube = t.makeCube("Cube", {0, 0.5f, 0});
        cube.getComponent<Rigidbody>()->isKinematic = true;
        t.frames(1);
        ScaleObject* s = cube.getComponent<ScaleObject>();
        s->OnPointerOver();
        EXPECT_EQ(t.manager->GetActiveObject(), &cube);
        EXPECT_GT(s->selectedTimer, 0.0f);
        // Keeps the largest turn over ten frames, because a swinging object can pass through zero
        // and a single sample could miss the motion.
        float turned = 0.0f;
        for (int i = 0; i < 10; ++i) {
            t.frames(1);
            turned = std::max(turned, glm::length(cube.transform().localEulerAngles()));
        }
        // Zero is compared exactly: with reduced motion the rotation must not be touched, not
        // merely kept small.
        if (reduced) EXPECT_EQ(turned, 0.0f);
        else EXPECT_GT(turned, 1.0f);
    }
}

TEST(ReducedMotion, TheHornShakesNothingButStillLatches) {
    Diorama t;
    setReducedMotion(*t.game, true);
    GameObject& h = t.makeCube("Horn", {0, 0.5f, 0});
    h.getComponent<Rigidbody>()->isKinematic = true;
    GameObject& island = t.game->world().createObject("Island");
    island.transform().setPosition({1, 2, 3});
    auto& shake = island.addComponent<ScreenShake>();
    shake.horn = h.getComponent<ScaleObject>()->refAs<ScaleObject>();
    t.frames(1);
    // Setting the level directly skips the click and the horn's own resize, so only the shake
    // component that watches the horn can react.
    h.getComponent<ScaleObject>()->size = 2;
    for (int i = 0; i < 30; ++i) {
        t.frames(1);
        // Checked in each of the 30 frames, since a shake that returns to its start would escape a
        // check made only at the end.
        ASSERT_EQ(island.transform().position(), glm::vec3(1, 2, 3)) << "frame " << i;
    }
    // The latch is set although no tween was started, so the growth counts as handled, just as it
    // does with motion on.
    EXPECT_TRUE(shake.activated);
    EXPECT_FALSE(tweensOf(*t.game).isTweening(island.transform()));
}

}  // namespace
}  // namespace ts::test
