/*
 * Counts met objectives and finished tasks, and shows a next-level object once enough are in.
 * Objectives reach the canvas's counter through meetObjective, and a finished task raises the
 * NextLevelButton on the object it points at. The calls only raise the numbers; each counter
 * compares its own with the target in its Update, so several calls may land in one frame. Each
 * objective and task sets its own flag when it counts, so it counts once. The tutorial's exit and
 * the end-of-game billboard work without counters and react directly to a trigger and a call.
 */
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
// An empty reference stands for a scene without a "Canvas"; meetObjective then skips the count but
// still hides the text.
Ref<GameObject> canvasByName(const World& world) {
    GameObject* c = world.find("Canvas");
    return c ? c->ref() : Ref<GameObject>();
}

// An objective counts once: on the canvas's counter, and its line of text goes away.
void meetObjective(const Ref<GameObject>& canvas, const Ref<GameObject>& objectivetext) {
    GameObject* c = canvas.get();
    // A canvas without a LevelComplete is accepted too. Both callers set their flag right after
    // this call, so a skipped count isn't tried again later.
    if (auto* counter = c ? c->getComponent<LevelComplete>() : nullptr) counter->CompletePlus();
    setActive(objectivetext, false);
}
}  // namespace

// ---- the objective counter ----

void LevelComplete::describe(TypeBuilder<LevelComplete>& t) {
    t.field("neededToComplete", &LevelComplete::neededToComplete,
            "objectives the level needs before its next-level object shows")
        .field("nextLevel", &LevelComplete::nextLevel,
               "what shows once the count is reached (a next-level button or portal)")
        .field("completeSound", &LevelComplete::completeSound, "played once when the count is reached")
        .field("ObjectiveCompleteSound", &LevelComplete::ObjectiveCompleteSound, "played for each objective met")
        .state("completeCounter", &LevelComplete::completeCounter, "objectives met so far")
        .state("source", &LevelComplete::source, "the audio source the sounds play on")
        .state("activated", &LevelComplete::activated, "the count has been reached and the next-level object shown");
    t.op("CompletePlus", &LevelComplete::CompletePlus);
}
TS_COMPONENT(LevelComplete)

void LevelComplete::Start() {
    // Without an audio source on this object, source stays empty and the counting goes on as
    // usual.
    if (auto* s = getComponent<AudioSource>()) source = s->refAs<AudioSource>();
}

// Leaves the comparison with the target to Update. The last objective therefore starts two sounds
// on the same source: this one here and the completion sound when Update next runs.
void LevelComplete::CompletePlus() {
    playOnce(source, ObjectiveCompleteSound, 0.7f);
    ++completeCounter;
}

void LevelComplete::Update() {
    // At or past the count: objectives met in one frame may carry the counter beyond it, and the
    // level must still end.
    if (completeCounter < neededToComplete || activated) return;
    // Reached once, as activated closes the test above. With neededToComplete at 3, a counter of 2
    // returns early while 3 or 4 passes; with 0 the next-level object shows at the first Update.
    playOnce(source, completeSound, 0.7f);
    if (GameObject* next = nextLevel.get()) {
        // The object is switched on before the punch, so that the bounce plays on something that
        // can be seen.
        next->setActive(true);
        tweensOf(game()).punchScale(next->transform(), glm::vec3(2.0f), 0.3f, 10.0f, 1.0f);
    }
    activated = true;
}

// ---- objectives ----

void ObjectiveOnCollions::describe(TypeBuilder<ObjectiveOnCollions>& t) {
    t.field("objectName", &ObjectiveOnCollions::objectName,
            "the name of the object whose first bump into this one meets the objective")
        .field("objectivetext", &ObjectiveOnCollions::objectivetext,
               "the objective's line on the canvas, marked when it is met")
        .state("canvas", &ObjectiveOnCollions::canvas,
               "the object named \"Canvas\" (its LevelComplete), found before the first frame")
        .state("activated", &ObjectiveOnCollions::activated, "the objective has been met");
}
TS_COMPONENT(ObjectiveOnCollions)

void ObjectiveOnCollions::Start() { canvas = canvasByName(world()); }

void ObjectiveOnCollions::OnCollisionEnter(const Collision& collision) {
    if (activated) return;
    // The other side by its collider's object or, for a collider on a part, by the body it moves with.
    GameObject* part = collision.gameObject.get();
    Rigidbody* body = collision.rigidbody.get();
    // Either name is enough, and either pointer may be null. If a part called "Hand" moves with a
    // body called "Player", an objectName of "Hand" or "Player" matches. The comparison is exact,
    // including upper and lower case.
    const bool named =
        (part && part->name() == objectName) || (body && body->gameObject().name() == objectName);
    if (!named) return;
    meetObjective(canvas, objectivetext);
    // Later bumps return at the top, so neither the counter nor the sound is triggered again.
    activated = true;
}

void ObjectiveOnSize::describe(TypeBuilder<ObjectiveOnSize>& t) {
    t.field("requiredSize", &ObjectiveOnSize::requiredSize,
            "the size level (0, 1, 2) of the own scalable object that meets the objective")
        .field("objectivetext", &ObjectiveOnSize::objectivetext,
               "the objective's line on the canvas, marked when it is met")
        .state("canvas", &ObjectiveOnSize::canvas,
               "the object named \"Canvas\" (its LevelComplete), found before the first frame")
        .state("activated", &ObjectiveOnSize::activated, "the objective has been met");
}
TS_COMPONENT(ObjectiveOnSize)

void ObjectiveOnSize::Start() { canvas = canvasByName(world()); }

// Polls the size each frame instead of being told of a change, and the match is exact: with
// requiredSize 1, an object at size 2 doesn't meet the objective. Once met it stays met, even if
// the object changes size afterwards.
void ObjectiveOnSize::Update() {
    if (activated) return;
    ScaleObject* self = getComponent<ScaleObject>();
    if (!self || self->GetSize() != requiredSize) return;
    meetObjective(canvas, objectivetext);
    activated = true;
}

// ---- tasks ----

void NextLevelButton::describe(TypeBuilder<NextLevelButton>& t) {
    t.field("numberOfTasks", &NextLevelButton::numberOfTasks, "tasks of the list that must be done")
        .field("nextLevelButton", &NextLevelButton::nextLevelButton, "shown once every task is done")
        .state("taskCounter", &NextLevelButton::taskCounter, "tasks done so far");
    t.op("TaskCounterPlus", &NextLevelButton::TaskCounterPlus);
}
TS_COMPONENT(NextLevelButton)

void NextLevelButton::Update() {
    // At or past the count, for the same reason as the objective counter.
    if (taskCounter >= numberOfTasks) setActive(nextLevelButton, true);
}

void CompleteTask::describe(TypeBuilder<CompleteTask>& t) {
    t.field("completeImage", &CompleteTask::completeImage, "the picture the task's entry shows once done")
        .field("taskListButton", &CompleteTask::taskListButton,
               "the task list's button; its audio source plays the sound")
        .field("completeSound", &CompleteTask::completeSound, "played once when the task is done")
        .field("nextLevel", &CompleteTask::nextLevel,
               "the object that carries the NextLevelButton that counts the task")
        .state("source", &CompleteTask::source, "the audio source of the task list's button")
        .state("complete", &CompleteTask::complete, "the task is done (set by completeThisTask)")
        .state("activated", &CompleteTask::activated, "the done task has been shown and counted");
    t.op("completeThisTask", &CompleteTask::completeThisTask);
}
TS_COMPONENT(CompleteTask)

void CompleteTask::Start() {
    // The sound plays on the button's source, not on this entry's own. A missing button or source
    // leaves the reference empty.
    GameObject* b = taskListButton.get();
    AudioSource* s = b ? b->getComponent<AudioSource>() : nullptr;
    source = s ? s->refAs<AudioSource>() : Ref<AudioSource>();
}

// completeThisTask only sets a flag, and the work waits for this Update. Calling it twice, before
// or after the task has been shown, still counts the task once.
void CompleteTask::Update() {
    if (!complete || activated) return;
    if (auto* image = getComponent<Image>()) image->sprite = completeImage;
    playOnce(source, completeSound, 0.7f);
    GameObject* next = nextLevel.get();
    // If the object is missing or carries no NextLevelButton, the entry still shows its picture
    // but adds nothing to a count.
    if (auto* tasks = next ? next->getComponent<NextLevelButton>() : nullptr) tasks->TaskCounterPlus();
    activated = true;
}

// ---- the tutorial's exit ----

void Completion::describe(TypeBuilder<Completion>& t) {
    t.field("nextLevel", &Completion::nextLevel, "the open exit portal, shown when the tutorial is solved")
        .field("closedPortal", &Completion::closedPortal, "the closed portal, hidden when the tutorial is solved")
        .field("tutorialText", &Completion::tutorialText,
               "the tutorial text that must be showing for the exit to open")
        .field("smallCube", &Completion::smallCube,
               "the tutorial cube that opens the exit when it arrives small and put down");
}
TS_COMPONENT(Completion)

void Completion::OnTriggerEnter(Collider&) {
    ScaleObject* cube = smallCube.get();
    GameObject* text = tutorialText.get();
    // The conditions are read only at the moment something enters. Size 0 is the smallest of the
    // levels 0, 1 and 2, and the null tests come before the uses, so a missing cube or text keeps
    // the exit closed.
    if (!cube || cube->GetSize() != 0 || cube->isPickedUp() || !text || !text->activeInHierarchy()) return;
    setActive(nextLevel, true);
    setActive(closedPortal, false);
    // Hiding the text also acts as the latch: later entries fail the activeInHierarchy test for as
    // long as it stays hidden.
    text->setActive(false);
}

// ---- the end of the game ----

void BillboardEnd::describe(TypeBuilder<BillboardEnd>& t) {
    t.field("canvas", &BillboardEnd::canvas, "the canvas whose SaveGame takes the player back to the main menu");
    t.op("LoadEndLevel", &BillboardEnd::LoadEndLevel);
}
TS_COMPONENT(BillboardEnd)

void BillboardEnd::LoadEndLevel() {
    // Without the canvas or its SaveGame the call does nothing and the player stays on the
    // billboard.
    GameObject* c = canvas.get();
    if (auto* controller = c ? c->getComponent<SaveGame>() : nullptr) controller->ButtonBackToMenu();
}

}  // namespace ts
