// Turning the world by dragging in move mode, and zooming it with the wheel while the pointer is
// over it: the zoom table, the two levels in play, the object under the pointer owning the wheel.
#include <gtest/gtest.h>

#include "engine/prefs/prefs_store.h"
#include "engine/tween/tween_system.h"
#include "interaction/diorama_fixture.h"
#include "interaction/world_rotation.h"

namespace ts::test {
namespace {

// A diorama whose ground plate is the world: its root turns, the plate zooms.
struct TurningWorld : Diorama {
    GameObject* root = nullptr;
    GameObject* plate = nullptr;
    rotateWorld* turning = nullptr;
    WorldControlls* zoom = nullptr;
    GameObject* cube = nullptr;
    const AudioClip* grow = clip("zoom-in");
    const AudioClip* shrink = clip("zoom-out");

    // Builds a root that turns, a plate below it that zooms, and a cube on the plate. The start
    // level is only written to the component and the plate's scale stays at 1, so a world that
    // starts at level 0 isn't drawn small until it is zoomed.
    explicit TurningWorld(int startSize = 1) {
        World& w = game->world();
        root = &w.createObject("World");
        turning = &root->addComponent<rotateWorld>();
        plate = &w.createObject("Island", &root->transform());
        // The plate is switched off while its tag, collider, sounds and sizes are filled in, and
        // switched on once they are complete, so it doesn't become active half configured.
        plate->setActive(false);
        plate->setTag("Ground");
        plate->addComponent<BoxCollider>().size = {12, 0.2f, 12};
        plate->addComponent<AudioSource>();
        zoom = &plate->addComponent<WorldControlls>();
        zoom->size = startSize;
        zoom->objectSmallSize = 0.6f;
        zoom->objectNormalSize = 1.0f;
        zoom->growSound = grow;
        zoom->shrinkSound = shrink;
        plate->setActive(true);
        // Being a child of the plate, the cube turns with the root and scales with the plate.
        cube = &makeCube("Cube", {3, 0.6f, 0}, "Object", &plate->transform());
        frames(2);
    }
    float yaw() const { return root->transform().eulerAngles().y; }
    // Over the plate, away from the cube.
    void pointAtPlate() { pointAt(glm::vec3(-3, 0.1f, 0)); }
};

TEST(WorldRotation, MoveTurnsTheRootAboutTheVerticalAxis) {
    TurningWorld t;
    t.root->transform().setPosition({1, 0, 2});
    t.turning->Move(30.0f);
    // Moves add up and their sign gives the direction: 30 and then -5 leave a yaw of 25.
    t.turning->Move(-5.0f);
    EXPECT_NEAR(t.yaw(), 25.0f, 1e-3f);
    EXPECT_NEAR(t.root->transform().eulerAngles().x, 0.0f, 1e-3f);
    // It turns in place: the root stays where it is, its children go round with it.
    EXPECT_NEAR(glm::length(t.root->transform().position() - glm::vec3(1, 0, 2)), 0.0f, 1e-5f);
    const glm::vec3 cubeAt = t.cube->transform().position() - t.root->transform().position();
    // The cube was 3 units from the root along x, so after a turn of 25 degrees its x offset is 3
    // * cos(25°), about 2.72.
    EXPECT_NEAR(cubeAt.x, 3.0f * std::cos(glm::radians(25.0f)), 0.05f);
}

TEST(WorldRotation, DraggingInMoveModeTurnsByATenthOfADegreePerPixel) {
    TurningWorld t;
    Input& in = t.game->input();
    t.controller->click = Click::Move;
    // The pointer is placed before the press, so the drag begins at 500 and the jump to that spot
    // isn't counted as movement.
    in.feedPointer({500, 900});
    t.press();
    t.frames(1);
    in.feedPointer({600, 900});
    t.frames(1);
    // 100 pixels to the right give 10 degrees. Going back 50 pixels then takes 5 away, because
    // each step is measured from the last pointer position and not from where the drag began.
    EXPECT_NEAR(t.yaw(), 10.0f, 1e-3f);
    in.feedPointer({550, 900});
    t.frames(1);
    EXPECT_NEAR(t.yaw(), 5.0f, 1e-3f);
    t.release();
    t.frames(1);
}

TEST(WorldRotation, TurningIsBlockedWhileTheInGameMenuIsOpen) {
    TurningWorld t;
    Input& in = t.game->input();
    t.controller->ButtonOptions();  // opens the in-game menu
    ASSERT_TRUE(t.controller->InGameMenuIsActive());
    t.controller->click = Click::Move;
    in.feedPointer({500, 900});
    t.press();
    t.frames(1);
    in.feedPointer({800, 900});
    t.frames(2);
    EXPECT_NEAR(t.yaw(), 0.0f, 1e-3f);
    // The menu blocks the turn inside Move itself, so a direct call is refused just as the drag
    // is.
    t.turning->Move(45.0f);
    EXPECT_NEAR(t.yaw(), 0.0f, 1e-3f);
    // The drag ends while the menu is still open, so the 45 degrees at the end come from the
    // direct call alone.
    t.release();
    t.frames(1);
    t.controller->ButtonOptions();  // closed again: the world turns
    t.turning->Move(45.0f);
    EXPECT_NEAR(t.yaw(), 45.0f, 1e-3f);
}

// With two components present the shared instance is the first one. After its object is destroyed,
// the lookup has to find the survivor instead of returning the old pointer.
TEST(WorldRotation, TheSharedInstanceIsLookedUpAgainOnceItIsGone) {
    TurningWorld t;
    GameObject& second = t.game->world().createObject("Second World");
    rotateWorld& other = second.addComponent<rotateWorld>();
    EXPECT_EQ(rotateWorld::Instance(*t.game), t.turning);
    t.game->world().destroy(*t.root);
    // The lookup is made after a frame has passed since the destroy call.
    t.frames(1);
    EXPECT_EQ(rotateWorld::Instance(*t.game), &other);
}

// Only the steps between 0 and 1 zoom. Level 0 ends at the small scale of 0.6 and level 1 at 1.0.
// In the cases that start at 0 or 2 and change nothing, the scale stays at the 1.0 the plate was
// built with, since no tween ran.
TEST(WorldZoom, TheWheelOverTheWorld) {
    struct Case {
        const char* name;
        int from;
        float wheel;
        int to;
        const char* sound;  // "zoom-in", "zoom-out" or null
        const char* logLine;
        float scale;  // the plate's scale once the tween is over
    } cases[] = {
        {"down at 1 zooms out", 1, -0.1f, 0, "zoom-out", nullptr, 0.6f},
        {"up at 0 zooms in", 0, 0.1f, 1, "zoom-in", nullptr, 1.0f},
        {"up at 1 does nothing", 1, 0.1f, 1, nullptr, nullptr, 1.0f},
        {"down at 0 is the limit", 0, -0.1f, 0, nullptr, "Max zoomout", 1.0f},
        {"up at 2 is the limit", 2, 0.1f, 2, nullptr, "Max Zoomin", 1.0f},
        {"down at 2 does nothing", 2, -0.1f, 2, nullptr, nullptr, 1.0f},
    };
    for (const Case& c : cases) {
        TurningWorld t(c.from);
        t.pointAtPlate();
        t.frames(2);
        // The wheel acts on the active object, so a plate that failed to become active would make
        // the cases that expect nothing pass for the wrong reason.
        ASSERT_EQ(t.manager->GetActiveObject(), t.plate) << c.name;
        // Both marks are taken after the hover, so sounds and log lines from the setup don't
        // count.
        const unsigned long sounds = t.soundMark();
        const unsigned long lines = t.log->nextSerial();
        t.scroll(c.wheel);
        EXPECT_EQ(t.zoom->GetSize(), c.to) << c.name;
        EXPECT_EQ(t.played(sounds, t.grow), c.sound && std::string(c.sound) == "zoom-in") << c.name;
        EXPECT_EQ(t.played(sounds, t.shrink), c.sound && std::string(c.sound) == "zoom-out") << c.name;
        const std::string logged = c.logLine ? c.logLine : "";
        EXPECT_EQ(t.log->containsSince(lines, "Max zoomout"), logged == "Max zoomout") << c.name;
        EXPECT_EQ(t.log->containsSince(lines, "Max Zoomin"), logged == "Max Zoomin") << c.name;
        t.frames(40);
        // Checked after 40 frames, about 0.67 s, while the level above was read right after the
        // wheel step: the level changes first and the scale follows.
        EXPECT_NEAR(t.plate->transform().localScale().x, c.scale, 1e-3f) << c.name;
    }
}

TEST(WorldZoom, TwoStepsDownZoomOutOnceAndThenHitTheLimit) {
    TurningWorld t;
    t.game->prefs().setInt("Music", 1);  // zoom sounds play whatever the sound setting is
    t.pointAtPlate();
    t.frames(2);
    unsigned long sounds = t.soundMark();
    const unsigned long lines = t.log->nextSerial();
    t.scroll(-0.1f);
    EXPECT_EQ(t.zoom->size, 0);
    EXPECT_TRUE(t.played(sounds, t.shrink));
    EXPECT_FALSE(t.log->containsSince(lines, "Max zoomout"));
    // Only five frames, about 0.08 s, lie between the two steps. The limit is judged by the level,
    // which is already 0, and not by the scale.
    t.frames(5);
    // A new mark, because the sound of the first step would otherwise be found again.
    sounds = t.soundMark();
    t.scroll(-0.1f);
    EXPECT_EQ(t.zoom->size, 0);
    EXPECT_FALSE(t.played(sounds, t.shrink));
    EXPECT_TRUE(t.log->containsSince(lines, "Max zoomout"));
    t.frames(40);
    EXPECT_NEAR(t.plate->transform().localScale().x, 0.6f, 1e-3f);
    // The out-back zoom overshoots on its way, as every player-visible resize does.
    t.frames(1);
    t.scroll(0.1f);
    float largest = 0.0f;
    for (int i = 0; i < 30; ++i) {
        t.frames(1);
        // The peak over the tween is recorded, because the overshoot is gone by the end. The
        // target scale is 1.0, so more than 1.01 on the way shows that it was passed.
        largest = std::max(largest, t.plate->transform().localScale().x);
    }
    EXPECT_GT(largest, 1.01f);
}

// Two separate rules keep the world from zooming: the pointer is over another object, or something
// is held. The held case keeps the pointer on the plate, so it tests the second rule alone.
TEST(WorldZoom, TheObjectUnderThePointerOwnsTheWheel) {
    struct Case {
        const char* name;
        bool overCube;
        bool cubeHeld;
        bool zooms;
    } cases[] = {
        {"over the world", false, false, true},
        {"over an object on the world", true, false, false},
        {"over the world while an object is held", false, true, false},
    };
    for (const Case& c : cases) {
        TurningWorld t;
        if (c.overCube) t.pointAt(*t.cube);
        else t.pointAtPlate();
        t.frames(2);
        if (c.cubeHeld) {
            // The cube is made active and held through the manager only; the pointer doesn't move,
            // so the plate is still under it.
            t.manager->SetActiveObject(t.cube);
            t.manager->ObjectIsPickedUp();
        }
        const unsigned long sounds = t.soundMark();
        t.scroll(-0.1f);
        EXPECT_EQ(t.zoom->size, c.zooms ? 0 : 1) << c.name;
        EXPECT_EQ(t.played(sounds, t.shrink), c.zooms) << c.name;
        // The flag follows the pointer and not the hold, so it is true in the held case although
        // the wheel does nothing there.
        EXPECT_EQ(t.zoom->target, !c.overCube) << c.name;
    }
}

TEST(WorldZoom, LeavingTheWorldGivesBackTheActiveRoleAndAReleaseRestoresTheCursor) {
    TurningWorld t;
    t.pointAtPlate();
    t.frames(2);
    EXPECT_TRUE(t.zoom->target);
    EXPECT_EQ(t.manager->GetActiveObject(), t.plate);
    t.pointAt(glm::vec3(-30, 0, 30));  // off the world: nothing under the pointer
    t.frames(1);
    EXPECT_FALSE(t.zoom->target);
    EXPECT_EQ(t.manager->GetActiveObject(), nullptr);

    // Static, so the texture outlives the fixture whose cursor is given its address.
    static const Texture hand;
    CursorState& cursor = t.game->cursor();
    cursor.software = true;
    cursor.texture = &hand;
    cursor.hotspot = {4, 4};
    t.pointAtPlate();
    t.frames(1);
    t.press();
    t.frames(2);
    // The press alone must leave the custom cursor in place; otherwise the checks below couldn't
    // tell that the release restored it.
    EXPECT_TRUE(cursor.software);
    t.release();
    t.frames(1);
    // All three fields go back together: a leftover hotspot would shift the point at which the
    // normal cursor clicks.
    EXPECT_FALSE(cursor.software);
    EXPECT_EQ(cursor.texture, nullptr);
    EXPECT_EQ(cursor.hotspot, glm::vec2(0.0f));
}

}  // namespace
}  // namespace ts::test
