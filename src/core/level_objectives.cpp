#include "core/level_objectives.h"

#include "core/component_phrases.h"
#include "core/save_game.h"
#include "engine/core/game.h"
#include "engine/physics/physics_types.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/graphic.h"
#include "interaction/scale_object.h"

namespace ts {

using namespace phrases;

namespace {
Ref<GameObject> canvasByName(const World& world) {
    GameObject* c = world.find("Canvas");
    return c ? c->ref() : Ref<GameObject>();
}

// An objective counts once: on the canvas's counter, and its line of text goes away.
void meetObjective(const Ref<GameObject>& canvas, const Ref<GameObject>& objectivetext) {
    GameObject* c = canvas.get();
    if (auto* counter = c ? c->getComponent<LevelComplete>() : nullptr) counter->CompletePlus();
    setActive(objectivetext, false);
}
}  // namespace

// ---- the objective counter ----

void LevelComplete::describe(TypeBuilder<LevelComplete>& t) {
    t.field("neededToComplete", &LevelComplete::neededToComplete)
        .field("nextLevel", &LevelComplete::nextLevel)
        .field("completeSound", &LevelComplete::completeSound)
        .field("ObjectiveCompleteSound", &LevelComplete::ObjectiveCompleteSound)
        .state("completeCounter", &LevelComplete::completeCounter)
        .state("source", &LevelComplete::source)
        .state("activated", &LevelComplete::activated);
    t.op("CompletePlus", &LevelComplete::CompletePlus);
}
TS_COMPONENT(LevelComplete)

void LevelComplete::Start() {
    if (auto* s = getComponent<AudioSource>()) source = s->refAs<AudioSource>();
}

void LevelComplete::CompletePlus() {
    playOnce(source, ObjectiveCompleteSound, 0.7f);
    ++completeCounter;
}

void LevelComplete::Update() {
    // At or past the count: objectives met in one frame may carry the counter beyond it, and the
    // level must still end.
    if (completeCounter < neededToComplete || activated) return;
    playOnce(source, completeSound, 0.7f);
    if (GameObject* next = nextLevel.get()) {
        next->setActive(true);
        tweensOf(game()).punchScale(next->transform(), glm::vec3(2.0f), 0.3f, 10.0f, 1.0f);
    }
    activated = true;
}

// ---- objectives ----

void ObjectiveOnCollions::describe(TypeBuilder<ObjectiveOnCollions>& t) {
    t.field("objectName", &ObjectiveOnCollions::objectName)
        .field("objectivetext", &ObjectiveOnCollions::objectivetext)
        .state("canvas", &ObjectiveOnCollions::canvas)
        .state("activated", &ObjectiveOnCollions::activated);
}
TS_COMPONENT(ObjectiveOnCollions)

void ObjectiveOnCollions::Start() { canvas = canvasByName(world()); }

void ObjectiveOnCollions::OnCollisionEnter(const Collision& collision) {
    if (activated) return;
    // The other side by its collider's object or, for a collider on a part, by the body it moves with.
    GameObject* part = collision.gameObject.get();
    Rigidbody* body = collision.rigidbody.get();
    const bool named =
        (part && part->name() == objectName) || (body && body->gameObject().name() == objectName);
    if (!named) return;
    meetObjective(canvas, objectivetext);
    activated = true;
}

void ObjectiveOnSize::describe(TypeBuilder<ObjectiveOnSize>& t) {
    t.field("requiredSize", &ObjectiveOnSize::requiredSize)
        .field("objectivetext", &ObjectiveOnSize::objectivetext)
        .state("canvas", &ObjectiveOnSize::canvas)
        .state("activated", &ObjectiveOnSize::activated);
}
TS_COMPONENT(ObjectiveOnSize)

void ObjectiveOnSize::Start() { canvas = canvasByName(world()); }

void ObjectiveOnSize::Update() {
    if (activated) return;
    ScaleObject* self = getComponent<ScaleObject>();
    if (!self || self->GetSize() != requiredSize) return;
    meetObjective(canvas, objectivetext);
    activated = true;
}

// ---- tasks ----

void NextLevelButton::describe(TypeBuilder<NextLevelButton>& t) {
    t.field("numberOfTasks", &NextLevelButton::numberOfTasks)
        .field("nextLevelButton", &NextLevelButton::nextLevelButton)
        .state("taskCounter", &NextLevelButton::taskCounter);
    t.op("TaskCounterPlus", &NextLevelButton::TaskCounterPlus);
}
TS_COMPONENT(NextLevelButton)

void NextLevelButton::Update() {
    // At or past the count, for the same reason as the objective counter.
    if (taskCounter >= numberOfTasks) setActive(nextLevelButton, true);
}

void CompleteTask::describe(TypeBuilder<CompleteTask>& t) {
    t.field("completeImage", &CompleteTask::completeImage)
        .field("taskListButton", &CompleteTask::taskListButton)
        .field("completeSound", &CompleteTask::completeSound)
        .field("nextLevel", &CompleteTask::nextLevel)
        .state("source", &CompleteTask::source)
        .state("complete", &CompleteTask::complete)
        .state("activated", &CompleteTask::activated);
    t.op("completeThisTask", &CompleteTask::completeThisTask);
}
TS_COMPONENT(CompleteTask)

void CompleteTask::Start() {
    GameObject* b = taskListButton.get();
    AudioSource* s = b ? b->getComponent<AudioSource>() : nullptr;
    source = s ? s->refAs<AudioSource>() : Ref<AudioSource>();
}

void CompleteTask::Update() {
    if (!complete || activated) return;
    if (auto* image = getComponent<Image>()) image->sprite = completeImage;
    playOnce(source, completeSound, 0.7f);
    GameObject* next = nextLevel.get();
    if (auto* tasks = next ? next->getComponent<NextLevelButton>() : nullptr) tasks->TaskCounterPlus();
    activated = true;
}

// ---- the tutorial's exit ----

void Completion::describe(TypeBuilder<Completion>& t) {
    t.field("nextLevel", &Completion::nextLevel)
        .field("closedPortal", &Completion::closedPortal)
        .field("tutorialText", &Completion::tutorialText)
        .field("smallCube", &Completion::smallCube);
}
TS_COMPONENT(Completion)

void Completion::OnTriggerEnter(Collider&) {
    ScaleObject* cube = smallCube.get();
    GameObject* text = tutorialText.get();
    if (!cube || cube->GetSize() != 0 || cube->isPickedUp() || !text || !text->activeInHierarchy()) return;
    setActive(nextLevel, true);
    setActive(closedPortal, false);
    text->setActive(false);
}

// ---- the end of the game ----

void BillboardEnd::describe(TypeBuilder<BillboardEnd>& t) {
    t.field("canvas", &BillboardEnd::canvas);
    t.op("LoadEndLevel", &BillboardEnd::LoadEndLevel);
}
TS_COMPONENT(BillboardEnd)

void BillboardEnd::LoadEndLevel() {
    GameObject* c = canvas.get();
    if (auto* controller = c ? c->getComponent<SaveGame>() : nullptr) controller->ButtonBackToMenu();
}

}  // namespace ts
