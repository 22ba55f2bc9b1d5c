/*
 * Rotates the world's root on request and scales the zoomed object by the wheel. Move takes its
 * angle from the caller and acts at once, while WorldControlls runs from pointer events. Hovering
 * claims the manager's active-object slot if it is free, the wheel counts only while this object
 * holds the slot, and leaving gives it back. Both components depend on the references their Start
 * methods look up.
 */
#include "interaction/world_rotation.h"

#include "core/component_phrases.h"
#include "core/game_manager_world.h"
#include "core/save_game.h"
#include "engine/core/game.h"
#include "engine/tween/tween_system.h"

namespace ts {

using namespace phrases;

// ---- turning ----

void rotateWorld::describe(TypeBuilder<rotateWorld>& t) {
    t.state("canvas", &rotateWorld::canvas,
            "the object tagged \"Canvas\" (its SaveGame), found before the first frame");
    t.op("Move", &rotateWorld::Move);
}
TS_COMPONENT(rotateWorld)

rotateWorld* rotateWorld::Instance(Game& game) {
    // A failed search is not stored, so the next call searches the world again.
    if (auto* remembered = game.shared<rotateWorld>()) return remembered;
    rotateWorld* found = game.world().findComponent<rotateWorld>();
    if (found) game.setShared(found);
    return found;
}

void rotateWorld::Start() {
    GameObject* c = world().findWithTag("Canvas");
    canvas = c ? c->ref() : Ref<GameObject>();
}

void rotateWorld::Move(float angle) {
    // A missing canvas or SaveGame counts as a closed menu, so the world still turns.
    GameObject* c = canvas.get();
    if (SaveGame* controller = c ? c->getComponent<SaveGame>() : nullptr)
        if (controller->InGameMenuIsActive()) return;
    // About the world's up axis through the object itself: exactly as far as the pointer moved.
    const glm::quat turn = quatFromEuler(glm::vec3(0.0f, angle, 0.0f));
    // Multiplying from the left applies the turn in world axes; from the right it would follow the
    // object's own, possibly tilted, axis. Normalizing stops rounding errors from building up over
    // many small turns.
    transform().setRotation(glm::normalize(turn * transform().rotation()));
}

// ---- zooming ----

void WorldControlls::describe(TypeBuilder<WorldControlls>& t) {
    t.field("size", &WorldControlls::size,
            "zoom level: 0 zoomed out, 1 zoomed in (a start value of 2 is never changed by the wheel)")
        .field("objectSmallSize", &WorldControlls::objectSmallSize, "uniform local scale of the world zoomed out")
        .field("objectNormalSize", &WorldControlls::objectNormalSize, "uniform local scale of the world zoomed in")
        .field("objectBigSize", &WorldControlls::objectBigSize, "kept for the level data; the wheel uses two levels")
        .field("animationDuration", &WorldControlls::animationDuration, "seconds of a zoom tween")
        .field("growSound", &WorldControlls::growSound, "played when it zooms in")
        .field("shrinkSound", &WorldControlls::shrinkSound, "played when it zooms out")
        .field("rotateTexture", &WorldControlls::rotateTexture, "kept for the level data; not shown")
        .state("target", &WorldControlls::target, "the pointer is over the world object")
        .state("manager", &WorldControlls::manager, "the game manager, found before the first frame")
        .state("gObject", &WorldControlls::gObject, "the own object")
        .state("source", &WorldControlls::source, "the own audio source")
        .state("cursorMode", &WorldControlls::cursorMode, "how the pointer cursor is drawn while over the world")
        .state("hotSpot", &WorldControlls::hotSpot, "the cursor image's hot spot");
    t.op("GetSize", &WorldControlls::GetSize);
}
TS_COMPONENT(WorldControlls)

void WorldControlls::Start() {
    if (GameManagerWorld* m = managerByTag(world())) manager = m->refAs<GameManagerWorld>();
    gObject = gameObject().ref();
    if (auto* s = getComponent<AudioSource>()) source = s->refAs<AudioSource>();
}

bool WorldControlls::isActiveObject() const {
    GameManagerWorld* m = manager.get();
    // The null test on the active object matters: with an empty slot and an empty gObject, two
    // nulls would otherwise compare equal.
    return m && m->GetActiveObject() && m->GetActiveObject() == gObject.get();
}

void WorldControlls::zoomTo(float scale, int level, const Asset<AudioClip>& sound) {
    tweensOf(game()).scale(transform(), scale, animationDuration).ease(Ease::OutBack);
    // The level changes at once, not when the tween ends, so an opposite wheel step during the
    // animation already starts the way back.
    size = level;
    // Zoom sounds play whatever the sound setting is.
    playOnce(source, sound, 0.7f);
}

void WorldControlls::OnPointerOver() {
    target = true;
    GameManagerWorld* m = manager.get();
    // The claim comes before the ownership test below, so the event that claims the slot can also
    // zoom.
    if (m && !m->GetActiveObject()) m->SetActiveObject(gObject.get());
    // An object under the pointer (or one being dragged) owns the wheel, not the world.
    if (!isActiveObject()) return;
    const float wheel = game().input().axis("Mouse ScrollWheel");
    // From size 1, a wheel value of -0.1 zooms out and sets size to 0; a second -0.1 then reaches
    // the last branch and only logs.
    if (wheel < 0.0f && size == 1) zoomTo(objectSmallSize, 0, shrinkSound);
    else if (wheel > 0.0f && size == 0) zoomTo(objectNormalSize, 1, growSound);
    else if (wheel > 0.0f && size == 2) game().log().info("Max Zoomin");
    else if (wheel < 0.0f && size == 0) game().log().info("Max zoomout");
}

void WorldControlls::OnPointerExit() {
    target = false;
    // Only the holder clears the slot, so another object's claim survives the pointer leaving this
    // one.
    if (isActiveObject()) manager->ResetActiveObject();
}

void WorldControlls::OnPointerUp() {
    // Back to the system's own cursor.
    cursorMode = CursorMode::Auto;
    hotSpot = glm::vec2(0.0f);
    CursorState& cursor = game().cursor();
    cursor.software = false;
    cursor.texture = nullptr;
    cursor.hotspot = hotSpot;
}

}  // namespace ts
