// The pick-up and resize controls: the release of a fixed object on its first drag and again after
// SetActivated, the hover-and-press look of collider buttons and the secondary button that turns
// them off, holders that show and hide their item until it is taken, and a first pick-up that
// switches something on.
#include <gtest/gtest.h>

#include "engine/prefs/prefs_store.h"
#include "engine/ui/button.h"
#include "interaction/diorama_fixture.h"
#include "interaction/pick_up_controls.h"

namespace ts::test {
namespace {

// A cube that starts fixed on a shelf: under another object, locked against resizing, inside it.
struct FixedCube : Diorama {
    // Raw pointers into objects owned by the game's world; they stay valid as long as nothing
    // destroys those objects while the fixture lives.
    GameObject* shelf = nullptr;
    GameObject* cube = nullptr;
    ScaleObject* scalable = nullptr;
    PickUpObject* pickUp = nullptr;

    // Builds the state that the first drag must undo. The cube hangs under the shelf and not under
    // the loose objects, both locks are set, and the size and scale it is to get differ from the
    // ones it has.
    FixedCube() {
        shelf = &game->world().createObject("Shelf");
        shelf->transform().setPosition({0, 0, 0});
        cube = &makeCube("Statue", {0, 0.5f, 0}, "Object", &shelf->transform());
        scalable = cube->getComponent<ScaleObject>();
        // Both locks must be on before a drag. The tests later expect cantScale and insideObject
        // to be false, which would prove nothing if they had started that way.
        scalable->cantScaleSet();
        scalable->isInsideObject();
        // Kinematic, so gravity does not move the cube while frames pass between aiming and
        // pressing.
        cube->getComponent<Rigidbody>()->isKinematic = true;
        pickUp = &cube->addComponent<PickUpObject>();
        // Two different measures: 1.5 is the local scale reached after the drag, 2 is the step
        // GetSize() then reports. The cube starts at scale 1.0 and step 1, so either change shows.
        pickUp->size = 1.5f;
        pickUp->checkSize = 2;
        frames(2);
    }
    // Pointer on the cube, press, `dragFrames` frames held, release.
    void drag(int dragFrames = 40) {
        pointAt(*cube);
        frames(2);
        press();
        // The press gets a frame of its own because dragging begins on the frame after it. drag(2)
        // therefore holds the button for three frames, and the default for 41, enough for a resize
        // to reach its final scale.
        frames(1);
        frames(dragFrames);
        release();
        frames(1);
    }
    // Compares transform addresses, so it is true only for a direct child of the loose objects'
    // container and false while the cube is still under the shelf.
    bool underObjects() const { return cube->transform().parent() == &objects->transform(); }
};

TEST(PickUpObject, TheFirstDragFreesAndResizesTheObject) {
    FixedCube t;
    t.pointAt(*t.cube);
    t.frames(2);
    t.press();
    t.frames(2);  // the press, then the first drag frame
    EXPECT_TRUE(t.underObjects());
    EXPECT_EQ(t.cube->layer(), kHeldLayer);
    EXPECT_EQ(t.scalable->GetSize(), 2);
    EXPECT_FALSE(t.scalable->cantScale);
    EXPECT_FALSE(t.scalable->insideObject);
    EXPECT_TRUE(t.pickUp->activated);
    EXPECT_TRUE(t.pickUp->dontResize);
    // The parent, layer, size step and flags must already be right on the first drag frame. The
    // scale is given 40 more frames to arrive at 1.5.
    t.frames(40);
    EXPECT_NEAR(t.cube->transform().localScale().x, 1.5f, 1e-3f);
    t.release();
    t.frames(1);
}

TEST(PickUpObject, OneTimeFixesOfTheFirstDrag) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        // Each one sets only the flags of its own case on a fresh fixture.
        void (*setUp)(PickUpObject&);
        glm::vec3 startEuler;
        glm::vec3 expectedEuler;
        bool rotationFrozen;
    } cases[] = {
        {"tipped to a pitch of -90, yaw and roll kept", [](PickUpObject& p) { p.needsRotFix = true; },
         {0, 40, 10}, {-90, 40, 10}, false},
        {"turned to given angles and frozen",
         [](PickUpObject& p) {
             // Here the given angles replace the starting ones completely: a yaw of 40 ends as
             // pitch 10, yaw 20, roll 30. The -90 case changes the pitch alone.
             p.needsSpecificRotFix = true;
             p.xRot = 10;
             p.yRot = 20;
             p.zRot = 30;
         },
         {0, 40, 0}, {10, 20, 30}, true},
        {"rotation locked", [](PickUpObject& p) { p.needsRotLock = true; }, {0, 40, 0}, {0, 40, 0}, true},
        {"no fix", [](PickUpObject&) {}, {0, 40, 0}, {0, 40, 0}, false},
    };
    for (const Case& c : cases) {
        FixedCube t;
        t.cube->transform().setEulerAngles(c.startEuler);
        // Starts with a position freeze and no rotation freeze. A fix that overwrote the whole
        // mask instead of adding to it would lose FreezePositionY and fail the check below.
        t.cube->getComponent<Rigidbody>()->constraints = RigidbodyConstraints::FreezePositionY;
        c.setUp(*t.pickUp);
        t.frames(1);
        t.pointAt(*t.cube);
        t.frames(2);
        t.press();
        t.frames(3);
        const glm::quat expected = quatFromEuler(c.expectedEuler);
        // A quaternion and its negative describe the same rotation, hence the absolute value.
        // Comparing Euler angles would fail at a pitch of -90, where yaw and roll are not unique.
        // The tolerance of 1e-4 allows a difference of about 1.6 degrees.
        const float alike = std::abs(glm::dot(t.cube->transform().rotation(), expected));
        EXPECT_NEAR(alike, 1.0f, 1e-4f) << c.name;
        const RigidbodyConstraints k = t.cube->getComponent<Rigidbody>()->constraints;
        EXPECT_EQ(has(k, RigidbodyConstraints::FreezeRotation), c.rotationFrozen) << c.name;
        EXPECT_TRUE(has(k, RigidbodyConstraints::FreezePositionY)) << c.name << ": a position freeze stays";
        const PickUpObject& p = *t.pickUp;
        // Each fix clears its own flag once it is done, so a later drag does not turn or freeze
        // the object again.
        EXPECT_FALSE(p.needsRotFix || p.needsSpecificRotFix || p.needsRotLock) << c.name;
        t.release();
        t.frames(1);
    }
}

TEST(PickUpObject, TheFirstDragCanMakeATriggerSolid) {
    FixedCube t;
    GameObject& lid = t.game->world().createObject("Lid", &t.cube->transform());
    auto* collider = &lid.addComponent<BoxCollider>();
    // The collider sits on a child of the cube, and colObject names that child object rather than
    // the collider itself.
    collider->isTrigger = true;
    t.pickUp->activateCollider = true;
    t.pickUp->colObject = collider->gameObject().ref();
    // A short drag is enough, since nothing here waits for the scale to settle.
    t.drag(2);
    EXPECT_FALSE(collider->isTrigger);
    EXPECT_FALSE(t.pickUp->activateCollider);
}

TEST(PickUpObject, StartingActivatedWaitsForSetActivatedAndTheReleaseNeverResizesTwice) {
    FixedCube t;
    // With activated already true the release counts as spent: the drag leaves the cube under the
    // shelf at size 1. SetActivated() arms it again for the next drag.
    t.pickUp->activated = true;
    t.drag();
    EXPECT_FALSE(t.underObjects());
    EXPECT_EQ(t.scalable->GetSize(), 1);
    EXPECT_NEAR(t.cube->transform().localScale().x, 1.0f, 1e-3f);

    t.pickUp->SetActivated();
    t.drag();
    EXPECT_TRUE(t.underObjects());
    EXPECT_EQ(t.scalable->GetSize(), 2);
    EXPECT_NEAR(t.cube->transform().localScale().x, 1.5f, 1e-3f);

    // A puzzle puts the object back into its fixed place and hands it over again.
    t.cube->transform().setParent(&t.shelf->transform());
    t.scalable->cantScaleSet();
    t.scalable->isInsideObject();
    // Takes the size from 2 back to 1 and the scale from 1.5 to 1.0, so that a second resize by
    // the coming drag would be visible in both.
    t.scalable->DoScaleNormal();
    t.frames(30);
    t.pickUp->SetActivated();
    t.drag();
    EXPECT_TRUE(t.underObjects());
    EXPECT_FALSE(t.scalable->cantScale);
    EXPECT_FALSE(t.scalable->insideObject);
    EXPECT_EQ(t.scalable->GetSize(), 1);  // dontResize stays set
    EXPECT_NEAR(t.cube->transform().localScale().x, 1.0f, 1e-3f);
}

// A collider button of a menu, with its user-interface button.
struct MenuButton : Diorama {
    GameObject* col = nullptr;
    ResizeButton* resize = nullptr;
    Button* button = nullptr;
    const AudioClip* grow = clip("button-grow");
    const AudioClip* shrink = clip("button-shrink");

    // The interface button and the collider object are separate objects, joined only through the
    // reference in but. With active false the fixture gives a button that is not switched on yet.
    explicit MenuButton(bool active = true) {
        World& w = game->world();
        GameObject& ui = w.createObject("LevelSelectButton");
        button = &ui.addComponent<Button>();
        col = &w.createObject("LevelSelectButtonCol");
        // A component can act as soon as it is added to an active object, so this one stays
        // inactive until its collider, audio source and fields are in place.
        col->setActive(false);
        col->transform().setPosition({0, 1, 0});
        col->addComponent<BoxCollider>();
        col->addComponent<AudioSource>();
        resize = &col->addComponent<ResizeButton>();
        // Three different scales let a test read the state from the scale alone: 1.0 at rest, 1.2
        // under the pointer, 1.4 once pressed.
        resize->small = 1.0f;
        resize->med = 1.2f;
        resize->big = 1.4f;
        resize->but = button->refAs<Button>();
        resize->grow = grow;
        resize->shrink = shrink;
        resize->active = active;
        col->setActive(true);
        frames(2);
    }
    float scale() const { return col->transform().localScale().x; }
    void hover() {
        pointAt(*col);
        // Growing and shrinking take several frames; 30 let the scale settle before it is read.
        frames(30);
    }
    void leave() {
        pointAt(glm::vec3(-30, 0, 30));
        frames(30);
    }
};

TEST(ResizeButton, GrowsUnderThePointerShrinksOnLeavingAndKeepsItsPressedSize) {
    MenuButton t;
    unsigned long since = t.soundMark();
    t.hover();
    EXPECT_NEAR(t.scale(), 1.2f, 1e-3f);
    EXPECT_TRUE(t.resize->mouseOver);
    EXPECT_EQ(t.playCount(since, t.grow), 1);  // once, not every frame over it
    since = t.soundMark();
    t.leave();
    EXPECT_NEAR(t.scale(), 1.0f, 1e-3f);
    EXPECT_TRUE(t.played(since, t.shrink));
    t.hover();
    t.press();
    t.frames(30);
    EXPECT_TRUE(t.resize->activated);
    EXPECT_NEAR(t.scale(), 1.4f, 1e-3f);
    t.release();
    since = t.soundMark();
    // Once pressed, the button keeps its scale of 1.4 when the pointer leaves, and so plays no
    // shrink sound either.
    t.leave();
    EXPECT_NEAR(t.scale(), 1.4f, 1e-3f);
    EXPECT_FALSE(t.played(since, t.shrink));
}

TEST(ResizeButton, AnInactiveButtonHasNoEffectAndLeavesItsButtonAlone) {
    MenuButton t(false);
    // Set to false by hand to show that an inactive ResizeButton does not write to its button.
    // After SetActive() a single frame is enough to make it clickable.
    t.button->clickable = false;
    const unsigned long since = t.soundMark();
    t.hover();
    t.press();
    t.frames(30);
    t.release();
    t.frames(1);
    EXPECT_NEAR(t.scale(), 1.0f, 1e-3f);
    EXPECT_FALSE(t.resize->activated);
    EXPECT_FALSE(t.played(since, t.grow));
    EXPECT_FALSE(t.button->clickable);
    t.resize->SetActive();
    t.frames(1);
    EXPECT_TRUE(t.button->clickable);
}

TEST(ResizeButton, TheSecondaryButtonTurnsEveryActiveButtonOffUntilReleased) {
    MenuButton t;
    World& w = t.game->world();
    // This second button has no collider, so the pointer cannot be over it. It must still be
    // turned off, which shows that the secondary button acts on active buttons wherever the
    // pointer is.
    GameObject& otherCol = w.createObject("OptionsButtonCol");
    auto& other = otherCol.addComponent<ResizeButton>();
    auto& otherButton = w.createObject("OptionsButton").addComponent<Button>();
    other.but = otherButton.refAs<Button>();
    other.active = true;
    t.frames(1);
    t.press(PointerButton::Secondary);
    t.frames(2);
    EXPECT_TRUE(t.resize->cantSelect);
    EXPECT_TRUE(other.cantSelect);
    EXPECT_FALSE(t.button->clickable);
    EXPECT_FALSE(otherButton.clickable);
    t.hover();
    t.press();
    t.frames(10);
    t.release();
    t.frames(1);
    EXPECT_NEAR(t.scale(), 1.0f, 1e-3f);
    EXPECT_FALSE(t.resize->mouseOver);
    EXPECT_FALSE(t.resize->activated);
    // The pointer has not moved since the hover above. Growing after this release shows that
    // hovering is judged anew from where the pointer rests, without it having to enter again.
    t.release(PointerButton::Secondary);
    t.frames(2);
    EXPECT_FALSE(t.resize->cantSelect);
    EXPECT_TRUE(t.button->clickable);
    EXPECT_TRUE(otherButton.clickable);
    t.frames(30);  // still under the pointer: now it grows
    EXPECT_NEAR(t.scale(), 1.2f, 1e-3f);
}

TEST(ResizeButton, ItsSoundsFollowTheMusicOption) {
    MenuButton t;
    // The value 1 silences these sounds. It is set after the button was created, so the option has
    // to be read later than that.
    t.game->prefs().setInt("Music", 1);
    const unsigned long since = t.soundMark();
    t.hover();
    t.leave();
    EXPECT_FALSE(t.played(since, t.grow));
    EXPECT_FALSE(t.played(since, t.shrink));
    EXPECT_NEAR(t.scale(), 1.0f, 1e-3f);
    EXPECT_FALSE(t.resize->mouseOver);  // the look still changed both ways
}

TEST(ResizeButton, TheMenuSwitchesTheLevelSelectionButtonOnOnceThereIsProgress) {
    // 0 and 1 are the two sides of the limit: one completed level is enough to switch the button
    // on.
    for (int progress : {0, 1}) {
        Diorama t;
        World& w = t.game->world();
        auto& button = w.createObject("LevelSelectButton").addComponent<Button>();
        button.clickable = false;
        GameObject& col = w.createObject("LevelSelectButtonCol");
        auto& resize = col.addComponent<ResizeButton>();
        resize.but = button.refAs<Button>();
        t.manager->completedLevelCounter = progress;
        t.controller->levelSelectButton = button.refAs<Button>();
        t.controller->levelSelectButtonCol = col.ref();
        t.frames(2);
        EXPECT_EQ(resize.active, progress > 0) << progress;
        EXPECT_EQ(button.clickable, progress > 0) << progress;
    }
}

// A holder (a bush) that grows its item (a berry) while it is big.
struct Bush : Diorama {
    ScaleObject* holder = nullptr;
    ScaleObject* item = nullptr;
    HoldingItem* holding = nullptr;
    const AudioClip* spawn = clip("spawn");

    // Both cubes are kinematic and stand two units apart, so they stay in place. The closing
    // frames let the item shrink to its hidden scale, because the holder starts at size 1 and not
    // big.
    Bush() {
        GameObject& bush = makeCube("Bush", {0, 0.5f, 0});
        bush.getComponent<Rigidbody>()->isKinematic = true;
        holder = bush.getComponent<ScaleObject>();
        GameObject& berry = makeCube("Berry", {2, 0.5f, 0});
        berry.getComponent<Rigidbody>()->isKinematic = true;
        item = berry.getComponent<ScaleObject>();
        holding = &bush.addComponent<HoldingItem>();
        holding->item = item->refAs<ScaleObject>();
        holding->size = 0.8f;
        holding->spawnSound = spawn;
        frames(30);
    }
    float itemScale() const { return item->transform().localScale().x; }
};

TEST(HoldingItem, ShowsTheItemWhileBigAndHidesItOtherwise) {
    Bush t;
    EXPECT_NEAR(t.itemScale(), HoldingItem::kHiddenScale, 1e-3f);  // hidden from the start
    EXPECT_TRUE(t.holding->down);
    const unsigned long since = t.soundMark();
    // The size is written directly, without a click: HoldingItem follows the holder's current
    // size, whatever changed it.
    t.holder->size = 2;
    t.frames(30);
    EXPECT_NEAR(t.itemScale(), 0.8f, 1e-3f);
    const auto plays = t.audio().playsSince(since);
    // Exactly one play, although the holder stays big for all 30 frames: the sound belongs to the
    // change and not to the state.
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clip, "spawn");
    EXPECT_FLOAT_EQ(plays[0].volumeScale, 1.0f);
    t.holder->size = 1;  // shrinks while the item is out
    t.frames(30);
    EXPECT_NEAR(t.itemScale(), HoldingItem::kHiddenScale, 1e-3f);
    EXPECT_FALSE(t.holding->up);
}

TEST(HoldingItem, AnItemThatWasTakenIsLeftAlone) {
    Bush t;
    t.holder->size = 2;
    t.frames(30);
    t.item->pickedUp = true;  // the player takes it
    // One frame lets HoldingItem copy the item's flag into its own pickedUp. That copy stays set
    // when the item's flag is cleared, so shrinking and growing the holder no longer touch the
    // item.
    t.frames(1);
    EXPECT_TRUE(t.holding->pickedUp);
    t.item->pickedUp = false;  // and puts it down again
    const unsigned long since = t.soundMark();
    t.holder->size = 1;
    t.frames(30);
    t.holder->size = 2;
    t.frames(30);
    EXPECT_NEAR(t.itemScale(), 0.8f, 1e-3f);
    EXPECT_FALSE(t.played(since, t.spawn));
}

// The player's way: a drag at the hidden item, and a grow click on it, do nothing until the holder
// is big; then it is taken, and shrinking the holder no longer locks it.
TEST(HoldingItem, TheHiddenItemCanBeNeitherTakenNorGrown) {
    Bush t;
    const glm::vec3 at = t.item->transform().position();
    t.pointAt(at);
    t.frames(2);
    t.press();
    t.frames(1);
    t.pointAt(glm::vec3(-3, 0, -2));
    t.frames(10);
    t.release();
    t.frames(2);
    EXPECT_FALSE(t.item->isPickedUp());
    // The drag aims at (-3, 0, -2), more than five units from the item, so an item that followed
    // the pointer would miss this tolerance by far.
    EXPECT_NEAR(glm::length(t.item->transform().position() - at), 0.0f, 1e-3f);
    t.controller->click = Click::Large;
    t.pointAt(at);
    t.frames(2);
    t.press();
    t.frames(30);
    t.release();
    t.frames(2);
    EXPECT_EQ(t.item->GetSize(), 1);
    EXPECT_NEAR(t.itemScale(), HoldingItem::kHiddenScale, 1e-3f);

    // Back to the mode in which a press picks things up; in Large mode the drag below would be a
    // grow click.
    t.controller->click = Click::Object;
    t.holder->size = 2;
    t.frames(30);
    EXPECT_FALSE(t.item->IsObjectStatic());
    EXPECT_FALSE(t.item->cantScale);
    t.pointAt(at);
    t.frames(2);
    t.press();
    t.frames(1);
    t.pointAt(glm::vec3(-3, 0, -2));
    t.frames(10);
    EXPECT_TRUE(t.item->isPickedUp());
    t.release();
    t.frames(2);
    // The holder shrinks after the item was taken. Neither lock may come back, or the player would
    // be left with an item that can no longer be moved or resized.
    t.holder->size = 1;
    t.frames(30);
    EXPECT_FALSE(t.item->IsObjectStatic());
    EXPECT_FALSE(t.item->cantScale);
}

// A level may lock the item for good; showing it keeps that.
TEST(HoldingItem, AnItemLockedByTheLevelStaysLocked) {
    Diorama t;
    GameObject& box = t.makeCube("Box", {0, 0.5f, 0});
    GameObject& gem = t.makeCube("Gem", {2, 0.5f, 0});
    // Locked before HoldingItem is added, so this lock is the level's own. Showing the item lifts
    // the static state that hiding it set, but must leave cantScale true.
    gem.getComponent<ScaleObject>()->cantScale = true;
    auto& holding = box.addComponent<HoldingItem>();
    holding.item = gem.getComponent<ScaleObject>()->refAs<ScaleObject>();
    t.frames(5);
    EXPECT_TRUE(gem.getComponent<ScaleObject>()->IsObjectStatic());
    box.getComponent<ScaleObject>()->size = 2;
    t.frames(5);
    EXPECT_FALSE(gem.getComponent<ScaleObject>()->IsObjectStatic());
    EXPECT_TRUE(gem.getComponent<ScaleObject>()->cantScale);
}

TEST(WedgedUntilSize, StuckUnderADragUntilItHasItsSizeThenFreeForGood) {
    Diorama t;
    GameObject& stone = t.makeCube("Stone", {0, 0.5f, 0});
    ScaleObject* s = stone.getComponent<ScaleObject>();
    stone.getComponent<Rigidbody>()->isKinematic = true;
    auto& wedge = stone.addComponent<WedgedUntilSize>();
    wedge.freeSize = 0;
    wedge.freeSound = t.clip("loose");
    t.frames(5);
    // Aims at the stone, tries to pull it away and reports whether it was picked up. The answer
    // has to be read before the release, which ends the hold.
    auto dragAway = [&] {
        t.pointAt(stone);
        t.frames(2);
        t.press();
        t.frames(1);
        t.pointAt(glm::vec3(-3, 0, -2));
        t.frames(10);
        const bool held = s->isPickedUp();
        t.release();
        t.frames(2);
        return held;
    };
    EXPECT_FALSE(dragAway());
    EXPECT_NEAR(stone.transform().position().x, 0.0f, 1e-3f);
    s->size = 2;  // another size frees nothing
    t.frames(2);
    EXPECT_FALSE(dragAway());
    const unsigned long since = t.soundMark();
    t.controller->click = Click::Small;
    // Back from 2 to 1, so that a single shrink click reaches freeSize, which is 0.
    s->size = 1;
    t.pointAt(stone);
    t.frames(2);
    t.press();
    t.frames(2);
    t.release();
    t.frames(2);
    EXPECT_EQ(s->GetSize(), 0);
    EXPECT_TRUE(wedge.freed);
    EXPECT_TRUE(t.played(since, wedge.freeSound.get()));
    t.controller->click = Click::Object;
    // Size 1 is the size at which the first drag failed. Success now shows that freed is
    // remembered and the current size no longer matters.
    s->size = 1;  // grown again later: still free
    t.frames(2);
    EXPECT_TRUE(dragAway());
}

TEST(HoldingItem, AnItemThatIsGoneStopsNothing) {
    Bush t;
    // The fixture's item pointer must not be used after this, which rules out itemScale(); the
    // check relies on the missing spawn sound instead.
    t.game->world().destroy(t.item->gameObject());
    t.frames(1);
    t.holder->size = 2;
    const unsigned long since = t.soundMark();
    t.frames(5);
    EXPECT_FALSE(t.played(since, t.spawn));
}

TEST(SetObjectActiveOnPickUp, TheFirstPickUpSwitchesTheObjectOnOnce) {
    Diorama t;
    GameObject& cube = t.makeCube("Lantern", {0, 0.5f, 0});
    GameObject& light = t.game->world().createObject("Light");
    light.setActive(false);
    auto& on = cube.addComponent<SetObjectActiveOnPickUp>();
    on.activateObject = light.ref();
    t.frames(30);
    EXPECT_FALSE(light.activeSelf());
    t.pointAt(cube);
    t.frames(2);
    t.press();
    t.frames(3);
    EXPECT_TRUE(cube.getComponent<ScaleObject>()->isPickedUp());
    EXPECT_TRUE(light.activeSelf());
    t.release();
    t.frames(1);
    // Switched off by hand so that a second switching on would show when the cube is picked up
    // again.
    light.setActive(false);
    t.pointAt(cube);
    t.frames(2);
    t.press();
    t.frames(3);
    EXPECT_FALSE(light.activeSelf());  // once
    t.release();
    t.frames(1);
}

}  // namespace
}  // namespace ts::test
