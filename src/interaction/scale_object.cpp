/*
 * Lets the player hover over, pick up, drag, drop and resize an object, and moves a landing marker
 * under it. The pointer hooks claim and release the manager's active object, and Size, which
 * Update feeds from the current click mode, changes the level only of that active object and only
 * while nothing is held. Size and the DoScale operations start scaleTimer; FixedUpdate derives
 * scaling from it, and in that window OnTriggerEnter can force the object back to small and block
 * growing through collision. A hold begun in OnPointerDrag is recorded both here and in the
 * manager, so it has to end through releaseHold, which clears both.
 */
#include "interaction/scale_object.h"

#include "core/component_phrases.h"
#include "core/accessibility.h"
#include "core/game_manager_world.h"
#include "core/save_game.h"
#include "engine/core/camera.h"
#include "engine/core/game.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/collider.h"
#include "engine/render/render_scene.h"
#include "engine/tween/tween_system.h"

namespace ts {

namespace {
// Shared by the red flash and the head-shake, so that both signs of a refusal last equally long.
constexpr float kRefusalSeconds = 0.35f;
const glm::vec3 kHighlightColor{0.55f, 0.5f, 0.32f};  // a warm light, linear
const glm::vec3 kRefusalColor{0.9f, 0.08f, 0.05f};    // red, linear
}  // namespace

void ScaleObject::describe(TypeBuilder<ScaleObject>& t) {
    // The quoted names are given separately from the C++ members, so renaming a member does not
    // rename what is registered. Entries made with field are settings; those made with state are
    // values the code changes while it runs.
    t.field("size", &ScaleObject::size,
            "size level: the data gives the start level (0 small, 1 normal, 2 big); give the object the matching scale")
        .field("objectSmallSize", &ScaleObject::objectSmallSize, "uniform local scale at size level 0")
        .field("objectNormalSize", &ScaleObject::objectNormalSize, "uniform local scale at size level 1")
        .field("objectBigSize", &ScaleObject::objectBigSize, "uniform local scale at size level 2")
        .field("cantScale", &ScaleObject::cantScale, "the player may not resize it (puzzles also set it at run time)")
        .field("insideObject", &ScaleObject::insideObject,
               "it sits inside another object: no wobble, no overlap that blocks growing")
        .field("hitLayers", &ScaleObject::hitLayers,
               "layers the drag ray may hit; leave out \"Held\" so the ray never hits the dragged object")
        .field("keepLayerObject", &ScaleObject::keepLayerObject, "a part of the object that keeps its own layer")
        .field("keepLayer", &ScaleObject::keepLayer,
               "the layer keepLayerObject is put on whenever the object's layers change")
        .field("animationDuration", &ScaleObject::animationDuration, "seconds of a resize tween")
        .field("pickHeight", &ScaleObject::pickHeight,
               "height above the surface under the pointer at which a dragged object floats")
        .field("pickUpSound", &ScaleObject::pickUpSound, "played when it is picked up")
        .field("putDownSound", &ScaleObject::putDownSound, "played when it is put down")
        .field("growSound", &ScaleObject::growSound, "played when it grows")
        .field("shrinkSound", &ScaleObject::shrinkSound, "played when it shrinks")
        .field("errorMaxSound", &ScaleObject::errorMaxSound,
               "played when it cannot grow or shrink further (or has no room to grow)")
        .field("isStaticObject", &ScaleObject::isStaticObject,
               "it cannot be picked up (puzzles also change it at run time)")
        .field("isButton", &ScaleObject::isButton, "hovering never wobbles it")
        .field("sinks", &ScaleObject::sinks, "it moves to the sunk layer when it touches water")
        .field("cantSelect", &ScaleObject::cantSelect,
               "it cannot be selected: no wobble, no pick-up, no drop handling")
        .field("hovers", &ScaleObject::hovers,
               "it stays kinematic after it is put down, so it stays where it was dropped")
        .field("otherPutDownLayer", &ScaleObject::otherPutDownLayer,
               "layer given on put-down instead of \"Placed\"; 0 none")
        .field("onlyScaleForward", &ScaleObject::onlyScaleForward,
               "the player's resizes change only the local X scale; Y and Z become 1")
        .state("pickedUp", &ScaleObject::pickedUp, "the player holds (drags) it")
        .state("target", &ScaleObject::target,
               "it became the active object by hovering and has not been left or dropped since")
        .state("scaling", &ScaleObject::scaling, "the resize timer runs (0.4 s after a resize or an error feedback)")
        .state("collision", &ScaleObject::collision, "growing is blocked by an overlap")
        .state("errorSoundOk", &ScaleObject::errorSoundOk, "the error feedback may play")
        .state("scaleTimer", &ScaleObject::scaleTimer, "resize timer, seconds; counts down in physics steps")
        .state("selectedTimer", &ScaleObject::selectedTimer, "cool-down of the hover wobble, seconds")
        .state("errorTimer", &ScaleObject::errorTimer, "cool-down of the error feedback, seconds")
        .state("V3", &ScaleObject::V3, "its world rotation at creation")
        .state("SceneName", &ScaleObject::SceneName,
               "the current scene's name, recorded at the first rotation change");
    // Only operations that change the object are registered, not queries such as GetSize or
    // offersClick. Size obeys the player's rules (active object, nothing held, room to grow),
    // while the DoScale operations apply at once whatever the state.
    t.op("SetCheckSize", &ScaleObject::SetCheckSize)
        .op("SetObjectSize", &ScaleObject::SetObjectSize)
        .op("DoScaleSmall", &ScaleObject::DoScaleSmall)
        .op("DoScaleNormal", &ScaleObject::DoScaleNormal)
        .op("DoScaleBig", &ScaleObject::DoScaleBig)
        .op("SetSmallSize", &ScaleObject::SetSmallSize)
        .op("SetMedSize", &ScaleObject::SetMedSize)
        .op("SetBigSize", &ScaleObject::SetBigSize)
        .op("Size", &ScaleObject::Size)
        .op("SetObjectStatic", &ScaleObject::SetObjectStatic)
        .op("CanNotPickUpSet", &ScaleObject::CanNotPickUpSet)
        .op("CanPickUpSet", &ScaleObject::CanPickUpSet)
        .op("cantScaleSet", &ScaleObject::cantScaleSet)
        .op("canScaleSet", &ScaleObject::canScaleSet)
        .op("CantSelectSet", &ScaleObject::CantSelectSet)
        .op("CanSelect", &ScaleObject::CanSelect)
        .op("isInsideObject", &ScaleObject::isInsideObject)
        .op("isNotInsideObject", &ScaleObject::isNotInsideObject);
}
TS_COMPONENT(ScaleObject)

// ---- helpers ----

bool ScaleObject::musicOn() const {
    // Without a manager the answer is false, so play stays silent as well.
    GameManagerWorld* m = GameManagerWorld::Instance(game());
    return m && m->Music();
}

void ScaleObject::play(const Asset<AudioClip>& clip) {
    // The music setting also gates these effects: with music off, no pick-up, resize or error
    // sound is heard.
    if (!musicOn()) return;
    if (AudioSource* s = source_.get()) s->playOneShot(clip.get(), 0.7f);
}

float ScaleObject::scaleOfLevel(int level) const {
    // Out-of-range levels fall to the nearest end: -1 gives the small scale and 3 the big one.
    return level <= 0 ? objectSmallSize : level == 1 ? objectNormalSize : objectBigSize;
}

void ScaleObject::tweenUniform(float s) {
    // Changes the scale alone. Callers that mean a change of level must set size and scaleTimer
    // themselves; SetObjectSize does not, so after it the level stays as it was until SetCheckSize
    // or a later resize. OutBack overshoots the goal briefly before it settles.
    tweensOf(game()).scale(transform(), glm::vec3(s), animationDuration).ease(Ease::OutBack);
}

void ScaleObject::tweenToLevel(int level) {
    const float s = scaleOfLevel(level);
    // With onlyScaleForward and the default sizes, level 2 leads to (2, 1, 1) instead of (2, 2,
    // 2). The DoScale operations and the shrink in OnTriggerEnter use tweenUniform and so ignore
    // this setting.
    const glm::vec3 to = onlyScaleForward ? glm::vec3(s, 1.0f, 1.0f) : glm::vec3(s);
    tweensOf(game()).scale(transform(), to, animationDuration).ease(Ease::OutBack);
    // The level changes at once, not when the tween ends, so readers of GetSize see the new size
    // while the object is still growing or shrinking.
    size = level;
    scaleTimer = 0.4f;
}

void ScaleObject::errorFeedback() {
    play(errorMaxSound);
    refuse();
    // Closes the gate that Size checks; FixedUpdate opens it again once errorTimer has run from
    // 0.6 down to zero, so quick repeated clicks at the limit do not repeat the sound and shake.
    errorSoundOk = false;
    scaleTimer = 0.4f;
    errorTimer = 0.6f;
}

void ScaleObject::refuse() {
    refusedFor_ = kRefusalSeconds;
    // A quick turn left and right, as a head says no; the hover wobble is the same kind of tween.
    // With reduced motion the red flash alone says it.
    if (!insideObject && !reducedMotion(game()))
        tweensOf(game()).punchRotation(transform(), glm::vec3(0, 14, 0), kRefusalSeconds, 16.0f, 1.0f);
}

bool ScaleObject::offersClick() const {
    GameManagerWorld* m = manager_.get();
    // Without a SaveGame the mode counts as Object, the same fallback Update uses, so the
    // highlight and the click agree.
    if (!m || m->GetActiveObject() != &gameObject() || cantSelect) return false;
    const SaveGame* controller = SaveGame::Instance(game());
    switch (controller ? controller->click : Click::Object) {
        // There is no check for a hold here, so the rim stays on while the object is being
        // dragged. The two resize modes do check, because Size refuses while anything is held.
        case Click::Object: return !isStaticObject;
        case Click::Large: return !cantScale && !pickedUp && !m->HasPickedUp() && size < 2;
        case Click::Small: return !cantScale && !pickedUp && !m->HasPickedUp() && size > 0;
        default: return false;
    }
}

bool ScaleObject::eligible() const {
    GameManagerWorld* m = manager_.get();
    // Update runs on every scalable object for the same click; this test makes only the one under
    // the pointer react, and none while something is held.
    return !pickedUp && m && m->GetActiveObject() == &gameObject() && !m->HasPickedUp();
}

void ScaleObject::showCursor(const Texture* image) {
    CursorState& c = game().cursor();
    c.software = true;
    c.texture = image;
    c.hotspot = glm::vec2(0.0f);
}

void ScaleObject::setLayers(int layer) { gameObject().setLayerRecursively(layer); }

// ---- operations ----

void ScaleObject::SetObjectSize(float newSize) { tweenUniform(newSize); }

// The scripted resizes skip eligible, the overlap block and the sounds. They still start
// scaleTimer, so an overlap during the tween can send a hovered object back to small.
void ScaleObject::DoScaleSmall() {
    tweenUniform(objectSmallSize);
    size = 0;
    scaleTimer = 0.4f;
}

void ScaleObject::DoScaleNormal() {
    tweenUniform(objectNormalSize);
    size = 1;
    scaleTimer = 0.4f;
}

void ScaleObject::DoScaleBig() {
    tweenUniform(objectBigSize);
    size = 2;
    scaleTimer = 0.4f;
}

void ScaleObject::Size(float id) {
    if (!eligible()) return;
    // An id of zero matches no branch, and its magnitude does not matter, only its sign. Growing
    // while collision is set matches no branch either for levels 0 and 1, so such a request passes
    // silently. The else-if chain keeps one call to one level: from 0, a positive id stops at 1
    // and does not run on to 2.
    if (id < 0 && size == 1) {
        play(shrinkSound);
        tweenToLevel(0);
    } else if (id > 0 && size == 0 && !collision) {
        play(growSound);
        tweenToLevel(1);
    } else if (id > 0 && size == 1 && !collision) {
        play(growSound);
        tweenToLevel(2);
    } else if (id < 0 && size == 2) {
        play(shrinkSound);
        tweenToLevel(1);
    } else if (id > 0 && size == 2 && errorSoundOk && scaleTimer <= 0) {
        errorFeedback();
    } else if (id < 0 && size == 0 && errorSoundOk && scaleTimer <= 0) {
        errorFeedback();
    }
}

// ---- hooks ----

void ScaleObject::Awake() {
    // The reference rotation for rotationGuard, taken before the object may be moved under a new
    // parent below.
    V3 = transform().rotation();
    // These lookups happen once. Each may find nothing, so later code tests the stored reference
    // before use; without a manager, for example, hovering does nothing.
    if (GameManagerWorld* gm = phrases::managerByTag(world())) manager_ = gm->refAs<GameManagerWorld>();
    if (auto* rb = gameObject().getComponent<Rigidbody>()) body_ = rb->refAs<Rigidbody>();
    if (auto* s = gameObject().getComponent<AudioSource>()) source_ = s->refAs<AudioSource>();
    if (GameObject* marker = world().findWithTag("TargetCirkle")) marker_ = marker->ref();
    if (GameManagerWorld* m = manager_.get()) {
        cursorImage_ = m->cursorTexture;
        movingImage_ = m->movingTexture;
        handImage_ = m->handTexture;  // copied, never shown
    }
    // Only an object without a parent is moved under \"Objects\"; one already placed in a
    // hierarchy keeps its place.
    if (!transform().parent())
        if (GameObject* objects = world().find("Objects")) transform().setParent(&objects->transform());
}

void ScaleObject::OnPointerOver() {
    GameManagerWorld* m = manager_.get();
    if (!m) return;
    GameObject* active = m->GetActiveObject();
    // An object can take over from nothing or from the ground, but not from another object, so the
    // first one hovered keeps the focus until it is left or dropped.
    const bool takes = !active || (active->compareTag("Ground") && !pickedUp && !target && !m->HasPickedUp());
    if (!takes) return;
    m->SetActiveObject(&gameObject());
    target = true;
    // A button or an unselectable object still becomes active and target; only the wobble is left
    // out.
    if (isButton || m->HasPickedUp() || cantSelect) return;
    if (!insideObject && selectedTimer <= 0) {
        if (!reducedMotion(game())) tweensOf(game()).punchRotation(transform(), glm::vec3(0, 10, 0), 0.3f, 10.0f, 1.0f);
        // Slightly longer than the 0.3 s wobble, so that leaving and re-entering quickly does not
        // start a second one on top of the first. It is set under reduced motion too.
        selectedTimer = 0.35f;
    }
}

void ScaleObject::OnPointerExit() {
    GameManagerWorld* m = manager_.get();
    // During a drag the pointer may slip off the object; pickedUp keeps that from ending the hold,
    // which is left to OnPointerUp.
    if (!m || m->GetActiveObject() != &gameObject() || pickedUp) return;
    target = false;
    m->ResetActiveObject();
    showCursor(cursorImage_.get());
}

void ScaleObject::OnPointerDrag() {
    SaveGame* controller = SaveGame::Instance(game());
    if (!controller || controller->click != Click::Object || isStaticObject) return;
    GameManagerWorld* m = manager_.get();
    if (!cantSelect) {
        game().cursor().visible = false;
        // This block starts the hold. It needs the focus to be free or already on this object,
        // with nothing held.
        if (m && (!m->GetActiveObject() || (m->GetActiveObject() == &gameObject() && !m->HasPickedUp()))) {
            // The layers change before the ray is cast below, so with the held layer left out of
            // hitLayers even the first ray passes through the object. A ray that hit the object
            // itself could lift it by pickHeight again and again.
            setLayers(kHeldLayer);
            // Has to follow setLayers, which is recursive and would otherwise overwrite the part's
            // own layer if it is a child.
            if (GameObject* keep = keepLayerObject.get()) keep->setLayer(keepLayer);
            if (!pickedUp) {
                play(pickUpSound);
                pickedUp = true;
            }
            m->SetActiveObject(&gameObject());
            m->ObjectIsPickedUp();
            // While held, the body is kinematic so that gravity and contacts do not work against
            // the position set by the drag.
            if (Rigidbody* rb = body_.get()) rb->isKinematic = true;
        }
        PhysicsWorld* physics = game().system<PhysicsWorld>();
        Camera* camera = Camera::main(world());
        if (physics && camera) {
            const Ray ray = camera->screenPointToRay(game().input().pointer(), game().input().screenSize());
            // When the ray hits nothing, the object and the marker stay where the last hit put
            // them.
            if (auto hit = physics->raycast(ray.origin, ray.direction, kInfinity, hitLayers)) {
                const glm::vec3 p = hit->point;
                TweenSystem& tweens = tweensOf(game());
                // With the default pickHeight of 2, a surface at y = 1.5 puts the object at y =
                // 3.5; the marker is set at 1.51 and rises towards 1.6.
                tweens.move(transform(), glm::vec3(p.x, p.y + pickHeight, p.z), 0.0f);
                if (GameObject* marker = marker_.get()) {
                    marker->transform().setPosition(glm::vec3(p.x, p.y + 0.01f, p.z));
                    if (auto* tc = marker->getComponent<TargetCirkle>()) tc->trueFollowMouse();
                    // A world height is passed as a local one, so this relies on the marker having
                    // no parent that shifts or scales heights.
                    tweens.moveLocalY(marker->transform(), p.y + 0.1f, 0.1f);
                }
            }
        }
    }
    showCursor(movingImage_.get());
}

void ScaleObject::OnPointerUp() {
    // Comes before the early return, so an object that was locked during the drag does not leave
    // the cursor hidden.
    game().cursor().visible = true;
    if (isStaticObject || cantSelect) {
        // A puzzle may lock the object while the player still holds it; the hold must end anyway, or
        // the manager would think something is held for the rest of the level and nothing else could
        // be picked up or resized.
        if (pickedUp) releaseHold();
        return;
    }
    // A positive otherPutDownLayer wins. With it at 0, the placed layer is given only to objects
    // that have no keepLayerObject.
    if (otherPutDownLayer == 0 && !keepLayerObject) setLayers(kPlacedLayer);
    else if (otherPutDownLayer > 0) setLayers(otherPutDownLayer);
    if (GameObject* keep = keepLayerObject.get()) keep->setLayer(keepLayer);
    // A hovering object keeps the kinematic state the drag gave it; any other is handed back to
    // physics and can fall to the ground.
    if (!hovers)
        if (Rigidbody* rb = body_.get()) rb->isKinematic = false;
    // Ends tweens still running on this transform, so that a leftover drag move cannot pull the
    // object away after it is dropped.
    tweensOf(game()).kill(transform());
    play(putDownSound);
    if (GameObject* marker = marker_.get())
        if (auto* tc = marker->getComponent<TargetCirkle>()) tc->falseFollowMouse();
    showCursor(cursorImage_.get());
    releaseHold();
}

void ScaleObject::releaseHold() {
    if (GameManagerWorld* m = manager_.get()) {
        m->ResetActiveObject();
        m->NoObjectPickedUp();
    }
    pickedUp = false;
    // Without this, OnPointerOver would refuse to take the focus back from the ground, since it
    // asks for target to be false.
    target = false;
}

void ScaleObject::rotationGuard() {
    const glm::quat now = transform().rotation();
    // The dot product of two unit quaternions is near 1 or -1 for equal rotations, because q and
    // -q describe the same one; hence the absolute value. The threshold ignores turns smaller than
    // about 0.16 degrees.
    if (std::abs(glm::dot(now, V3)) > 0.999999f) return;
    // The first change of rotation is let through and only noted. From the next frame on, outside
    // \"Farm\", objects with \"Tube\" or \"Bridge\" in their name are turned back to V3. For the
    // guard it matters only whether SceneName is empty.
    if (SceneName.empty()) {
        SceneName = game().sceneName();
        return;
    }
    if (game().sceneName() == "Farm") return;
    const std::string& n = gameObject().name();
    if (n.find("Tube") != std::string::npos || n.find("Bridge") != std::string::npos) transform().setRotation(V3);
}

void ScaleObject::Update() {
    // Runs before the button check, because rotation has to be watched in every frame and not just
    // on clicks.
    rotationGuard();
    if (!game().input().buttonDown(PointerButton::Primary)) return;
    if (cantScale) {
        // The object with this name is unlocked by a primary click wherever the pointer is, and
        // the same click can already resize it.
        if (gameObject().name() != "HalloweenHouse") return;
        cantScale = false;
    }
    float request = 0.0f;
    SaveGame* controller = SaveGame::Instance(game());
    const Click mode = controller ? controller->click : Click::Object;
    if (mode == Click::Large) {
        // Size plays its error feedback only when scaleTimer has run out, so the reset lets a
        // click at the limit be answered even just after a resize. errorSoundOk still spaces the
        // answers.
        scaleTimer = 0.0f;
        request = 0.1f;
    } else if (mode == Click::Small) {
        scaleTimer = 0.0f;
        request = -0.1f;
    }
    // In Object mode the request is still zero here, so a click that is meant to pick up changes
    // no size.
    Size(request);
}

// The highlight is drawn by the renderer in the frame that asks for it: the object that offers a
// click shows a warm rim, a refused resize a red one for a moment.
void ScaleObject::LateUpdate() {
    // The refusal comes first, so the red rim replaces the warm one until its 0.35 s are over,
    // about 21 frames at 60 frames per second.
    if (refusedFor_ > 0.0f) {
        refusedFor_ -= game().time().deltaTime();
        RenderScene::of(game()).setHighlight(gameObject(), kRefusalColor, 1.0f);
    } else if (offersClick()) {
        RenderScene::of(game()).setHighlight(gameObject(), kHighlightColor, 1.0f);
    }
}

void ScaleObject::FixedUpdate() {
    const float dt = game().time().fixedDeltaTime();
    // Clears a block left by an earlier overlap, so an object inside another can grow again.
    if (insideObject) {
        scaling = false;
        collision = false;
    }
    // The bound equals the value a resize sets, so a timer set above 0.4 would never count down;
    // the same goes for 0.35 and 0.6 below. With steps of 0.02 s, scaling stays true for about 20
    // steps after a resize.
    if (scaleTimer <= 0.4f) {
        scaling = true;
        scaleTimer -= dt;
    }
    if (scaleTimer <= 0.0f) {
        scaling = false;
        // The overlap block ends with the resize window, but only for the hovered object; another
        // one keeps it until a contact with ground or water, or the end of a contact, clears it.
        if (target) collision = false;
    } else if (!scaling && target) {
        collision = false;
    }
    if (selectedTimer <= 0.35f) selectedTimer -= dt;
    if (errorTimer <= 0.6f) errorTimer -= dt;
    if (errorTimer <= 0.0f) errorSoundOk = true;
}

void ScaleObject::OnTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    // A collider may sit on a child of the tagged object, so the object that owns the rigidbody is
    // checked as well.
    GameObject* owner = other.attachedRigidbody() ? &other.attachedRigidbody()->gameObject() : &o;
    const bool otherIsObject = o.compareTag("Object") || owner->compareTag("Object");
    // Only the hovered object reacts, and only during the resize window; merely touching a
    // neighbour at other times does not shrink it.
    if (!otherIsObject || !gameObject().compareTag("Object") || !target || !scaling) return;
    tweenUniform(objectSmallSize);
    // The shrink happens regardless; the timer only keeps several overlaps in quick succession
    // from repeating the sound and the shake.
    if (errorTimer <= 0.0f) {
        play(errorMaxSound);
        refuse();
        errorTimer = 0.4f;
    }
    size = 0;
    scaleTimer = 0.4f;
    // Blocks the growing branches in Size until one of the physics hooks clears it.
    collision = true;
}

void ScaleObject::OnCollisionStay(const Collision& c) {
    GameObject* other = c.gameObject.get();
    if (!other) return;
    if (other->compareTag("Ground")) collision = false;
    if (other->compareTag("Water")) {
        collision = false;
        if (sinks) setLayers(kSunkLayer);
    }
}

void ScaleObject::OnCollisionExit(const Collision&) {
    collision = false;
    // Closes the window for OnTriggerEnter only briefly: FixedUpdate raises scaling again on its
    // next step if scaleTimer is still running.
    scaling = false;
}

// ---- the landing marker ----

void TargetCirkle::describe(TypeBuilder<TargetCirkle>& t) {
    t.state("followMouse", &TargetCirkle::followMouse,
            "the marker follows the dragged object; false: it waits at the rest point")
        .state("targetCircleRestPoint", &TargetCirkle::targetCircleRestPoint,
               "the object tagged \"RestPoint\", looked up before the first frame");
    t.op("trueFollowMouse", &TargetCirkle::trueFollowMouse).op("falseFollowMouse", &TargetCirkle::falseFollowMouse);
}
TS_COMPONENT(TargetCirkle)

void TargetCirkle::Start() {
    // Without a rest point the marker simply stays where the last drag left it.
    if (GameObject* rest = world().findWithTag("RestPoint")) targetCircleRestPoint = rest->ref();
}

void TargetCirkle::FixedUpdate() {
    // While following, the marker is moved by ScaleObject::OnPointerDrag; otherwise every physics
    // step puts it back, so moving the rest point moves the waiting marker too.
    if (followMouse) return;
    if (GameObject* rest = targetCircleRestPoint.get()) transform().setPosition(rest->transform().position());
}

}  // namespace ts
