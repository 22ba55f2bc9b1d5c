#pragma once
// Levels that end by counting: objectives (a collision with a named object, or reaching a size)
// counted by the canvas's LevelComplete, and tasks of a task list counted by a NextLevelButton;
// both show a next-level object once the count is reached. Also the tutorial's exit portal and the
// end-of-game billboard that returns to the main menu.
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/codecs.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/render/texture.h"

namespace ts {

class ScaleObject;

// On the object named "Canvas": counts the level's objectives.
class LevelComplete : public Component {
public:
    int completeCounter = 0;
    int neededToComplete = 0;
    Ref<GameObject> nextLevel;
    Asset<AudioClip> completeSound;
    Asset<AudioClip> ObjectiveCompleteSound;
    Ref<AudioSource> source;
    bool activated = false;

    static void describe(TypeBuilder<LevelComplete>& t);

    // One more objective met.
    void CompletePlus();

    void Start() override;
    void Update() override;
};

// An objective met when something named `objectName` first bumps into this object.
class ObjectiveOnCollions : public Component {
public:
    Ref<GameObject> canvas;  // the object named "Canvas", found before the first frame
    std::string objectName;
    Ref<GameObject> objectivetext;
    bool activated = false;

    static void describe(TypeBuilder<ObjectiveOnCollions>& t);
    void Start() override;
    void OnCollisionEnter(const Collision& collision) override;
};

// An objective met when the own scalable object reaches a size level.
class ObjectiveOnSize : public Component {
public:
    Ref<GameObject> canvas;  // the object named "Canvas", found before the first frame
    int requiredSize = 0;
    Ref<GameObject> objectivetext;
    bool activated = false;

    static void describe(TypeBuilder<ObjectiveOnSize>& t);
    void Start() override;
    void Update() override;
};

// Counts the tasks of a task list and shows the next-level button once all are done.
class NextLevelButton : public Component {
public:
    int taskCounter = 0;
    int numberOfTasks = 0;
    Ref<GameObject> nextLevelButton;

    static void describe(TypeBuilder<NextLevelButton>& t);
    void TaskCounterPlus() { ++taskCounter; }
    void Update() override;
};

// One entry of a task list: once completed it shows its done picture and counts once.
class CompleteTask : public Component {
public:
    Asset<Texture> completeImage;
    Ref<GameObject> taskListButton;  // its audio source plays the sound
    Ref<AudioSource> source;
    Asset<AudioClip> completeSound;
    Ref<GameObject> nextLevel;  // carries the NextLevelButton
    bool complete = false;
    bool activated = false;

    static void describe(TypeBuilder<CompleteTask>& t);
    void completeThisTask() { complete = true; }
    void Start() override;
    void Update() override;
};

// The tutorial's exit: opens once the tutorial cube, made small and put down, touches it while the
// tutorial text is shown.
class Completion : public Component {
public:
    Ref<GameObject> nextLevel;
    Ref<GameObject> closedPortal;
    Ref<GameObject> tutorialText;
    Ref<ScaleObject> smallCube;

    static void describe(TypeBuilder<Completion>& t);
    void OnTriggerEnter(Collider& other) override;
};

// The end-of-game billboard: its animation calls LoadEndLevel to go back to the main menu.
class BillboardEnd : public Component {
public:
    Ref<GameObject> canvas;  // the canvas with the SaveGame

    static void describe(TypeBuilder<BillboardEnd>& t);
    void LoadEndLevel();
};

}  // namespace ts
