// The scalable object: the resize table with its error feedback, the overlap rule and what clears
// it, picking up, dragging and putting down with their layers, the rotation guard, and a release that
// stops a resize where it is.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "interaction/diorama_fixture.h"
#include "interaction/scale_object.h"

namespace ts {
namespace {

// A practice table: the shared diorama with one cube and the five sounds of the rules.
struct Table : test::Diorama {
    ScaleObject* cube = nullptr;
    GameObject* cubeObject = nullptr;
    const AudioClip* grow = clip("grow");
    const AudioClip* shrink = clip("shrink");
    const AudioClip* error = clip("error");
    const AudioClip* pickUp = clip("pickup");
    const AudioClip* putDown = clip("putdown");

    // The base fixture is built before the members, so clip() already works in the initializers
    // above. The sounds are assigned before the one frame run here, and each test therefore starts
    // with a cube that has lived through a frame with its sounds in place.
    explicit Table(const std::string& cubeName = "Cube") {
        cubeObject = &makeCube(cubeName, {0, 0.5f, 0});
        cube = cubeObject->getComponent<ScaleObject>();
        cube->growSound = grow;
        cube->shrinkSound = shrink;
        cube->errorMaxSound = error;
        cube->pickUpSound = pickUp;
        cube->putDownSound = putDown;
        game->frame();
    }

    // Returns a position in the sound history. Take it just before the action under test, because
    // played() is then asked only about what came after it.
    unsigned long mark() { return soundMark(); }
    // A press of the primary button somewhere, in the given click mode.
    void click(Click mode) {
        // Press and release each get their own frame, so one click lasts two frames. The pointer
        // is not moved and no object is made active here; a test that wants the click to resize
        // something has to arrange that first.
        controller->click = mode;
        game->input().feedButton(PointerButton::Primary, true);
        game->frame();
        game->input().feedButton(PointerButton::Primary, false);
        game->frame();
    }
};

// Kinematic objects touch nothing, so no contact clears their overlap flag or resize period.
void keepStill(Table& t) { t.cubeObject->getComponent<Rigidbody>()->isKinematic = true; }

// Each case starts from a fresh table, so timers, sounds and flags from one case can't leak into
// the next. Levels are 0 for small, 1 for normal and 2 for big.
TEST(ScaleObject, ResizeTableWithErrorFeedback) {
    struct Case {
        const char* name;
        Click mode;
        int from;
        bool collision;
        int to;
        const char* sound;  // "grow", "shrink", "error" or null
    } cases[] = {
        {"small grows to normal", Click::Large, 0, false, 1, "grow"},
        {"normal grows to big", Click::Large, 1, false, 2, "grow"},
        {"big cannot grow", Click::Large, 2, false, 2, "error"},
        {"big shrinks to normal", Click::Small, 2, false, 1, "shrink"},
        {"normal shrinks to small", Click::Small, 1, false, 0, "shrink"},
        {"small cannot shrink", Click::Small, 0, false, 0, "error"},
        {"growth is blocked by an overlap, silently", Click::Large, 1, true, 1, nullptr},
        {"shrinking ignores the overlap", Click::Small, 1, true, 0, "shrink"},
        {"select mode resizes nothing", Click::Object, 1, false, 1, nullptr},
        {"move mode resizes nothing", Click::Move, 1, false, 1, nullptr},
    };
    for (const Case& c : cases) {
        Table t;
        keepStill(t);
        t.frames(40);  // let the timers run out
        // The level and the overlap flag are written directly after the waiting, so no resize is
        // running and no error pause is pending when the click arrives.
        t.cube->size = c.from;
        t.cube->collision = c.collision;
        t.manager->SetActiveObject(t.cubeObject);
        const unsigned long since = t.mark();
        t.controller->click = c.mode;
        // Only the press is fed. The checks follow in the same frame, which shows that the level
        // doesn't wait for the release or for the tween.
        t.game->input().feedButton(PointerButton::Primary, true);
        t.game->frame();
        // The level changes in the frame of the click, before its tween ends.
        EXPECT_EQ(t.cube->size, c.to) << c.name;
        const AudioClip* sounds[] = {t.grow, t.shrink, t.error};
        for (const AudioClip* s : sounds) {
            // A case names at most one sound, and the other two must stay silent. For a big cube
            // that is told to grow, error must be heard while grow and shrink must not; with a
            // null sound all three must be silent.
            const bool expected = c.sound && s->path == c.sound;
            EXPECT_EQ(t.played(since, s), expected) << c.name << ": " << s->path;
        }
    }
}

// Clicks on a cube that is already big fail each time, so the error sound alone shows whether the
// pause between two feedbacks has run out.
TEST(ScaleObject, ErrorFeedbackAtMostEverySixTenths) {
    Table t;
    t.frames(40);
    t.cube->size = 2;
    t.manager->SetActiveObject(t.cubeObject);
    unsigned long since = t.mark();
    t.click(Click::Large);
    EXPECT_TRUE(t.played(since, t.error));
    since = t.mark();
    // These ten frames and the two of the first click put the second press 12 frames after the
    // first, which is 0.2 s at 60 frames a second and inside the pause.
    t.frames(10);
    t.click(Click::Large);  // about 0.2 s later
    EXPECT_FALSE(t.played(since, t.error));
    // Together with the second click this makes 42 frames, or 0.7 s, since the refused attempt.
    // The pause has therefore run out whether it is counted from the first click or from the
    // second.
    t.frames(40);
    since = t.mark();
    t.click(Click::Large);
    EXPECT_TRUE(t.played(since, t.error));
}

// The conditions are lifted one after another on the same cube, and the level stays at 1 until the
// last click. The order matters: each refused click is blocked by the one condition just set up,
// with the earlier ones already cleared.
TEST(ScaleObject, OnlyTheActiveObjectResizesAndNotWhileSomethingIsHeld) {
    Table t;
    t.frames(40);
    t.click(Click::Large);
    EXPECT_EQ(t.cube->size, 1);  // not the active object
    t.manager->SetActiveObject(t.cubeObject);
    // Sets only the manager's held state; the cube itself isn't picked up. The refusal therefore
    // comes from the manager and not from the cube's own state.
    t.manager->ObjectIsPickedUp();
    t.click(Click::Large);
    EXPECT_EQ(t.cube->size, 1);
    t.manager->NoObjectPickedUp();
    // From here the cube's own lock is the only thing in the way, since the manager was told just
    // before that nothing is held.
    t.cube->cantScaleSet();
    t.click(Click::Large);
    EXPECT_EQ(t.cube->size, 1);
    t.cube->canScaleSet();
    t.cube->CantSelectSet();  // unselectable objects still resize
    t.click(Click::Large);
    EXPECT_EQ(t.cube->size, 2);
}

// The first press is in select mode and the cube isn't active, so it could resize nothing, yet it
// still removes the lock. The second click then grows the cube from 1 to 2, which the lock would
// have prevented.
TEST(ScaleObject, HalloweenHouseClearsItsLockOnAnyPress) {
    Table t("HalloweenHouse");
    t.frames(40);
    t.cube->cantScaleSet();
    t.click(Click::Object);
    EXPECT_FALSE(t.cube->cantScale);
    t.manager->SetActiveObject(t.cubeObject);
    t.click(Click::Large);
    EXPECT_EQ(t.cube->size, 2);
}

TEST(ScaleObject, OnlyScaleForwardStretchesOneAxis) {
    Table t;
    t.frames(40);
    // Set before the click, because growing reads it: x goes to 2 while y and z stay at 1.
    t.cube->onlyScaleForward = true;
    t.manager->SetActiveObject(t.cubeObject);
    t.click(Click::Large);
    // Forty frames are about 0.67 s, enough for the resize to finish, so the final scale is
    // measured and not a value on the way.
    t.frames(40);
    const glm::vec3 s = t.cubeObject->transform().localScale();
    EXPECT_NEAR(s.x, 2.0f, 1e-3f);
    EXPECT_NEAR(s.y, 1.0f, 1e-3f);
    EXPECT_NEAR(s.z, 1.0f, 1e-3f);
    // The restriction applies to growing. Going to small shrinks y as well, from 1 to 0.5.
    t.cube->DoScaleSmall();
    t.frames(40);
    EXPECT_NEAR(t.cubeObject->transform().localScale().y, 0.5f, 1e-3f);
}

TEST(ScaleObject, ScalingLastsFourTenthsAndALargeClickElsewhereEndsIt) {
    Table t;
    keepStill(t);
    t.frames(40);
    t.cube->DoScaleBig();
    t.frames(2);
    EXPECT_TRUE(t.cube->isScaling());
    // With the two frames before, 32 frames or about 0.53 s have passed, which is beyond the 0.4 s
    // that a scaling period lasts.
    t.frames(30);  // 0.5 s
    EXPECT_FALSE(t.cube->isScaling());
    // Starts a second period. The check after the click comes only five frames later, about 0.08
    // s, so the period can't have run out by itself and the click must have ended it.
    t.cube->DoScaleNormal();
    t.frames(2);
    EXPECT_TRUE(t.cube->isScaling());
    t.click(Click::Large);  // on empty ground: the cube is not the active object
    t.frames(1);            // ends at the next physics step
    EXPECT_FALSE(t.cube->isScaling());
}

TEST(ScaleObject, GrowingIntoAnotherObjectFallsBackToSmall) {
    Table t;
    // The centres are 1.2 apart, which leaves the cubes clear of each other at normal size and
    // makes them overlap once the first one is big.
    GameObject& other = t.makeCube("Other", {1.2f, 0.5f, 0});
    other.getComponent<Rigidbody>()->isKinematic = true;
    other.transform().find("Body")->gameObject().getComponent<BoxCollider>()->isTrigger = true;
    // The cube is held still as well, so no ground contact clears the overlap flag before it is
    // checked at the end.
    keepStill(t);
    t.frames(40);
    t.manager->SetActiveObject(t.cubeObject);
    t.cube->target = true;
    const unsigned long since = t.mark();
    t.click(Click::Large);  // normal -> big: the cube now reaches into the other one
    t.frames(20);
    // The level goes from 1 to 2 by the click and then to 0. The fallback is small, not the level
    // the cube had before.
    EXPECT_EQ(t.cube->size, 0);
    EXPECT_TRUE(t.cube->collision);
    EXPECT_TRUE(t.played(since, t.error));
    // Growing is blocked until something clears the overlap.
    t.cube->errorSoundOk = false;
    t.cube->collision = true;
    // Calls the resize step directly with a growing amount. Without the overlap a small cube would
    // go to 1; with it the level stays at 0.
    t.cube->Size(0.1f);
    EXPECT_EQ(t.cube->size, 0);
}

TEST(ScaleObject, TouchingTheGroundClearsTheOverlap) {
    Table t;
    // The cube isn't made kinematic here, because the contact with the ground is what has to clear
    // the flag.
    t.frames(60);  // resting on the ground
    t.cube->collision = true;
    t.frames(3);
    EXPECT_FALSE(t.cube->collision);
}

// One full drag for each case: hover, press, move, release. The state is checked while the cube is
// held and again one frame after the release. An otherPutDownLayer of 0 means that no special
// layer is set and the cube falls back to the placed layer.
TEST(ScaleObject, DragAndPutDownWithLayers) {
    struct Case {
        const char* name;
        int otherPutDownLayer;
        bool keepLayerObject;
        bool hovers;
        int layerAfter;
        bool kinematicAfter;
    } cases[] = {
        {"placed layer", 0, false, false, kPlacedLayer, false},
        {"own put-down layer", 20, false, false, 20, false},
        {"a kept part leaves the layers held", 0, true, false, kHeldLayer, false},
        {"hovering stays kinematic", 0, false, true, kPlacedLayer, true},
    };
    for (const Case& c : cases) {
        Table t;
        t.cube->otherPutDownLayer = c.otherPutDownLayer;
        t.cube->hovers = c.hovers;
        // The part is created in all cases but registered only in the third. There the release
        // gives layer 5 to the part, while the body keeps the held layer.
        GameObject& part = t.game->world().createObject("Part", &t.cubeObject->transform());
        if (c.keepLayerObject) {
            t.cube->keepLayerObject = part.ref();
            t.cube->keepLayer = 5;
        }
        t.frames(30);
        Input& in = t.game->input();
        // The world position is projected to the screen, so the test doesn't depend on where the
        // camera stands. The cube becomes active through the hover, without a direct call to the
        // manager.
        in.feedPointer(t.screenPointOf(t.cubeObject->transform().position()));
        t.frames(2);
        EXPECT_EQ(t.manager->GetActiveObject(), t.cubeObject) << c.name;
        EXPECT_TRUE(t.cube->target) << c.name;
        const unsigned long since = t.mark();
        in.feedButton(PointerButton::Primary, true);
        t.frames(2);
        // The pointer is aimed at the ground point (3, 0, 2), so the cube should end up at (3, 2,
        // 2), two units above it.
        in.feedPointer(t.screenPointOf({3, 0, 2}));
        t.frames(3);
        EXPECT_TRUE(t.cube->isPickedUp()) << c.name;
        EXPECT_TRUE(t.manager->HasPickedUp()) << c.name;
        EXPECT_TRUE(t.played(since, t.pickUp)) << c.name;
        EXPECT_EQ(t.cubeObject->transform().find("Body")->gameObject().layer(), kHeldLayer) << c.name;
        EXPECT_TRUE(t.cubeObject->getComponent<Rigidbody>()->isKinematic) << c.name;
        EXPECT_FALSE(t.game->cursor().visible) << c.name;
        // It floats pickHeight above the point under the pointer.
        const glm::vec3 p = t.cubeObject->transform().position();
        EXPECT_NEAR(p.x, 3.0f, 0.05f) << c.name;
        EXPECT_NEAR(p.y, 2.0f, 0.05f) << c.name;
        EXPECT_NEAR(p.z, 2.0f, 0.05f) << c.name;
        // One frame after the release the hold, the active object, the cursor and the layers must
        // all be settled; no later frame is allowed to finish the work.
        in.feedButton(PointerButton::Primary, false);
        t.frames(1);
        EXPECT_FALSE(t.cube->isPickedUp()) << c.name;
        EXPECT_FALSE(t.manager->HasPickedUp()) << c.name;
        EXPECT_EQ(t.manager->GetActiveObject(), nullptr) << c.name;
        EXPECT_TRUE(t.game->cursor().visible) << c.name;
        EXPECT_EQ(t.cubeObject->transform().find("Body")->gameObject().layer(), c.layerAfter) << c.name;
        if (c.keepLayerObject) {
            EXPECT_EQ(part.layer(), 5) << c.name;
        }
        EXPECT_EQ(t.cubeObject->getComponent<Rigidbody>()->isKinematic, c.kinematicAfter) << c.name;
    }
}

// Picking up and putting down must not depend on the same locks. If a lock set during the drag
// also blocked the release, the manager would go on reporting a held object and the cursor would
// stay hidden.
TEST(ScaleObject, AnObjectLockedWhileHeldStillEndsTheHold) {
    Table t;
    t.frames(30);
    Input& in = t.game->input();
    in.feedPointer(t.screenPointOf(t.cubeObject->transform().position()));
    t.frames(2);
    in.feedButton(PointerButton::Primary, true);
    t.frames(3);
    // An assertion and not an expectation, because without a running hold the checks after the
    // release would prove nothing.
    ASSERT_TRUE(t.manager->HasPickedUp());
    t.cube->CantSelectSet();  // a puzzle accepts it mid-drag
    t.cube->CanNotPickUpSet();
    in.feedButton(PointerButton::Primary, false);
    t.frames(1);
    EXPECT_FALSE(t.manager->HasPickedUp());
    EXPECT_EQ(t.manager->GetActiveObject(), nullptr);
    EXPECT_FALSE(t.cube->isPickedUp());
    EXPECT_TRUE(t.game->cursor().visible);
}

TEST(ScaleObject, StaticObjectsAreNotPickedUp) {
    Table t;
    t.cube->CanNotPickUpSet();
    t.frames(30);
    Input& in = t.game->input();
    in.feedPointer(t.screenPointOf(t.cubeObject->transform().position()));
    t.frames(2);
    in.feedButton(PointerButton::Primary, true);
    // Five frames of pressing are more than the three that are enough for a pickup in the test
    // above, so the refusal isn't just a late start.
    t.frames(5);
    EXPECT_FALSE(t.cube->isPickedUp());
    in.feedButton(PointerButton::Primary, false);
    t.frames(1);
}

TEST(ScaleObject, AReleaseStopsAResizeWhereItIs) {
    Table t;
    t.frames(30);
    Input& in = t.game->input();
    in.feedPointer(t.screenPointOf(t.cubeObject->transform().position()));
    t.frames(2);
    // The same press over the same object would pick it up in select mode; in grow mode it resizes
    // it.
    t.controller->click = Click::Large;
    in.feedButton(PointerButton::Primary, true);
    t.frames(1);
    EXPECT_EQ(t.cube->size, 2);
    in.feedButton(PointerButton::Primary, false);
    // The release comes one frame after the press, so the tween has only begun and the scale has
    // to lie strictly between 1 and 2.
    t.frames(1);
    const float stopped = t.cubeObject->transform().localScale().x;
    t.frames(30);
    EXPECT_GT(stopped, 1.0f);
    EXPECT_LT(stopped, 2.0f);
    // Thirty more frames would have completed the resize if it were still running, so an unchanged
    // scale proves that the tween was stopped and not just delayed.
    EXPECT_NEAR(t.cubeObject->transform().localScale().x, stopped, 1e-5f);
    EXPECT_EQ(t.cube->size, 2);  // the level is already the new one
}

// The first two names are guarded and the crate is the control. The first turn to 30 degrees is
// accepted for all of them. The second, to 60, is undone for guarded names, and it goes back to 0
// and not to the 30 reached before.
TEST(ScaleObject, RotationGuardTurnsBridgesBack) {
    for (const char* name : {"WoodBridge2", "Tube", "Crate"}) {
        Table t(name);
        t.frames(2);
        t.cubeObject->transform().setEulerAngles({0, 30, 0});
        t.frames(1);  // the first change records the scene name
        EXPECT_NEAR(t.cubeObject->transform().eulerAngles().y, 30.0f, 0.5f) << name;
        t.cubeObject->transform().setEulerAngles({0, 60, 0});
        t.frames(1);
        const bool guarded = std::string(name) != "Crate";
        EXPECT_NEAR(t.cubeObject->transform().eulerAngles().y, guarded ? 0.0f : 60.0f, 0.5f) << name;
    }
}

// The cube was created without a parent, so its place under the container comes from the creation
// itself.
TEST(ScaleObject, CreationPutsLooseObjectsInTheContainer) {
    Table t;
    EXPECT_EQ(t.cubeObject->transform().parent(), &t.game->world().find("Objects")->transform());
}

}  // namespace
}  // namespace ts
