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
    t.state("canvas", &rotateWorld::canvas);
    t.op("Move", &rotateWorld::Move);
}
TS_COMPONENT(rotateWorld)

rotateWorld* rotateWorld::Instance(Game& game) {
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
    GameObject* c = canvas.get();
    if (SaveGame* controller = c ? c->getComponent<SaveGame>() : nullptr)
        if (controller->InGameMenuIsActive()) return;
    // About the world's up axis through the object itself: exactly as far as the pointer moved.
    const glm::quat turn = quatFromEuler(glm::vec3(0.0f, angle, 0.0f));
    transform().setRotation(glm::normalize(turn * transform().rotation()));
}

// ---- zooming ----

void WorldControlls::describe(TypeBuilder<WorldControlls>& t) {
    t.field("size", &WorldControlls::size)
        .field("objectSmallSize", &WorldControlls::objectSmallSize)
        .field("objectNormalSize", &WorldControlls::objectNormalSize)
        .field("objectBigSize", &WorldControlls::objectBigSize)
        .field("animationDuration", &WorldControlls::animationDuration)
        .field("growSound", &WorldControlls::growSound)
        .field("shrinkSound", &WorldControlls::shrinkSound)
        .field("rotateTexture", &WorldControlls::rotateTexture)
        .state("target", &WorldControlls::target)
        .state("manager", &WorldControlls::manager)
        .state("gObject", &WorldControlls::gObject)
        .state("source", &WorldControlls::source)
        .state("cursorMode", &WorldControlls::cursorMode)
        .state("hotSpot", &WorldControlls::hotSpot);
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
    return m && m->GetActiveObject() && m->GetActiveObject() == gObject.get();
}

void WorldControlls::zoomTo(float scale, int level, const Asset<AudioClip>& sound) {
    tweensOf(game()).scale(transform(), scale, animationDuration).ease(Ease::OutBack);
    size = level;
    // Zoom sounds play whatever the sound setting is.
    playOnce(source, sound, 0.7f);
}

void WorldControlls::OnPointerOver() {
    target = true;
    GameManagerWorld* m = manager.get();
    if (m && !m->GetActiveObject()) m->SetActiveObject(gObject.get());
    // An object under the pointer (or one being dragged) owns the wheel, not the world.
    if (!isActiveObject()) return;
    const float wheel = game().input().axis("Mouse ScrollWheel");
    if (wheel < 0.0f && size == 1) zoomTo(objectSmallSize, 0, shrinkSound);
    else if (wheel > 0.0f && size == 0) zoomTo(objectNormalSize, 1, growSound);
    else if (wheel > 0.0f && size == 2) game().log().info("Max Zoomin");
    else if (wheel < 0.0f && size == 0) game().log().info("Max zoomout");
}

void WorldControlls::OnPointerExit() {
    target = false;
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
