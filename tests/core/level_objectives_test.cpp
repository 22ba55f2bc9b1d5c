// Levels that end by counting: objectives met by size or by a collision with a named object, the
// canvas's counter that shows the next-level object once, tasks of a task list, the tutorial's exit
// portal and the end-of-game billboard.
#include <gtest/gtest.h>

#include "core/level_objectives.h"
#include "core/registry_calls.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/graphic.h"
#include "interaction/diorama_fixture.h"

namespace ts::test {
namespace {

// A level whose canvas counts objectives.
struct ObjectiveLevel : Diorama {
    LevelComplete* counter = nullptr;
    GameObject* nextLevel = nullptr;
    const AudioClip* objectiveSound = clip("objective");
    const AudioClip* completeSound = clip("complete");

    explicit ObjectiveLevel(int needed) {
        // The canvas is off while the counter is added and filled in, so the needed count, the
        // sounds and the next-level object are all set when it becomes active.
        canvas->setActive(false);
        counter = &canvas->addComponent<LevelComplete>();
        counter->neededToComplete = needed;
        counter->ObjectiveCompleteSound = objectiveSound;
        counter->completeSound = completeSound;
        nextLevel = &game->world().createObject("NextLevel", &canvas->transform());
        // Hidden by its own flag, so switching the canvas on does not show it. The tests read
        // activeSelf() and thus see only what the counter did.
        nextLevel->setActive(false);
        counter->nextLevel = nextLevel->ref();
        canvas->setActive(true);
    }
    // Starts visible under the canvas; the objective given this text hides it when it is met.
    GameObject& objectiveText(const std::string& name) {
        return game->world().createObject(name, &canvas->transform());
    }

    // A cube whose objective is met when it reaches `required`.
    ScaleObject& sizeObjective(const std::string& name, int required, GameObject& text) {
        // All these cubes stand in the same place. They are made kinematic so that they neither
        // fall nor push each other apart.
        GameObject& c = makeCube(name, {0, 0.5f, 0});
        c.getComponent<Rigidbody>()->isKinematic = true;
        auto& o = c.addComponent<ObjectiveOnSize>();
        o.requiredSize = required;
        o.objectivetext = text.ref();
        // The ScaleObject is handed back so that a test can set size directly, without going
        // through the player's tool.
        return *c.getComponent<ScaleObject>();
    }
};

TEST(LevelComplete, TwoObjectivesInOneFrameBothCountAndTheNextLevelShowsOnce) {
    ObjectiveLevel t(2);
    GameObject& text1 = t.objectiveText("Objective1");
    GameObject& text2 = t.objectiveText("Objective2");
    ScaleObject& a = t.sizeObjective("Tree", 2, text1);
    // One objective asks for size 2 and the other for size 0. The count of 0 after five frames
    // shows that a new cube starts at neither.
    ScaleObject& b = t.sizeObjective("Rock", 0, text2);
    t.frames(5);
    EXPECT_EQ(t.counter->completeCounter, 0);
    const unsigned long since = t.soundMark();
    a.size = 2;
    b.size = 0;
    // Both sizes changed before this frame, so both objectives are met in the same step and
    // neither may overwrite the other's count.
    t.frames(1);
    EXPECT_EQ(t.counter->completeCounter, 2);
    EXPECT_FALSE(text1.activeSelf());
    EXPECT_FALSE(text2.activeSelf());
    // The next-level object is looked for one frame after the count, which leaves the counter time
    // to notice it is full.
    t.frames(1);
    EXPECT_TRUE(t.nextLevel->activeSelf());
    EXPECT_TRUE(tweensOf(*t.game).isTweening(t.nextLevel->transform()));  // the punch
    // Long enough for the punch to finish, and for an objective that stays met to count or sound
    // again if it were able to.
    t.frames(60);
    EXPECT_EQ(t.playCount(since, t.objectiveSound), 2);
    EXPECT_EQ(t.playCount(since, t.completeSound), 1);
    EXPECT_EQ(t.counter->completeCounter, 2);  // each objective counts once
    EXPECT_NEAR(t.nextLevel->transform().localScale().x, 1.0f, 1e-4f);  // the punch comes back
}

TEST(LevelComplete, TheCountDecidesWhenTheNextLevelShows) {
    // The last row is the one to watch: two objectives take the counter from 0 to 2 with only 1
    // needed. A check for equality made once a frame would never see 1, so the level would not
    // end.
    struct Case {
        const char* name;
        int needed;
        int met;  // objectives met in one frame
        bool shown;
    } cases[] = {
        {"one short", 3, 2, false},
        {"exactly", 2, 2, true},
        // Two met in the same frame carry the counter past the count: the level still ends.
        {"past the count in one frame", 1, 2, true},
    };
    for (const Case& c : cases) {
        ObjectiveLevel t(c.needed);
        std::vector<ScaleObject*> cubes;
        for (int i = 0; i < c.met; ++i) {
            GameObject& text = t.objectiveText("Objective" + std::to_string(i));
            cubes.push_back(&t.sizeObjective("Cube" + std::to_string(i), 2, text));
        }
        t.frames(3);
        // All sizes change between two frames, so that the objectives are met together and not one
        // after another.
        for (ScaleObject* s : cubes) s->size = 2;
        t.frames(3);
        EXPECT_EQ(t.counter->completeCounter, c.met) << c.name;
        EXPECT_EQ(t.nextLevel->activeSelf(), c.shown) << c.name;
    }
}

TEST(ObjectiveOnCollions, CountsTheFirstCollisionWithTheNamedObjectOnly) {
    // The name must match whether the collider sits on the falling object or on its child. In the
    // second case the collision has to be traced from the part back to the object that is named
    // "Ball".
    struct Case {
        const char* name;
        const char* dropped;     // the falling object's name
        bool colliderOnAPart;    // its collider on a child, as scalable objects have it
        bool counts;
    } cases[] = {
        {"the named object, collider on a part", "Ball", true, true},
        {"the named object, collider on itself", "Ball", false, true},
        {"another object", "Stone", true, false},
    };
    for (const Case& c : cases) {
        // Five are needed, so a single count cannot end the level and the counter itself can be
        // read.
        ObjectiveLevel t(5);
        World& w = t.game->world();
        GameObject& basket = w.createObject("Basket");
        basket.transform().setPosition({0, 0.25f, 0});
        // The basket's top is at 0.25 + 0.25 = 0.5, so a ball let go at height 3 falls freely
        // before it lands.
        basket.addComponent<BoxCollider>().size = {2, 0.5f, 2};
        GameObject& text = t.objectiveText("Objective");
        auto& objective = basket.addComponent<ObjectiveOnCollions>();
        objective.objectName = "Ball";
        objective.objectivetext = text.ref();
        GameObject& ball = w.createObject(c.dropped);
        ball.transform().setPosition({0, 3, 0});
        ball.addComponent<Rigidbody>();
        if (c.colliderOnAPart) w.createObject("Part", &ball.transform()).addComponent<SphereCollider>();
        else ball.addComponent<SphereCollider>();
        t.frames(90);  // falls, lands, rests
        // Lifting the ball starts a second fall and a second collision, which must not count
        // again.
        ball.transform().setPosition({0, 2, 0});  // and falls again
        t.frames(90);
        EXPECT_EQ(t.counter->completeCounter, c.counts ? 1 : 0) << c.name;
        EXPECT_EQ(objective.activated, c.counts) << c.name;
        EXPECT_EQ(text.activeSelf(), !c.counts) << c.name;
    }
}

TEST(Tasks, EachTaskCountsOnceAndTheLastShowsTheNextLevelButton) {
    Diorama t;
    World& w = t.game->world();
    const AudioClip* done = t.clip("task-done");
    // A blank texture, told apart only by its address when the entry's sprite is checked. Being
    // static, it outlives the components that point to it.
    static const Texture tick;
    GameObject& list = w.createObject("TaskList");
    auto& tasks = list.addComponent<NextLevelButton>();
    tasks.numberOfTasks = 2;
    GameObject& next = w.createObject("NextLevelButton");
    // Hidden at first, so that its showing can only come from the list reaching numberOfTasks.
    next.setActive(false);
    tasks.nextLevelButton = next.ref();
    GameObject& listButton = w.createObject("TaskListButton");
    // The sound source sits on the list's button and not on the tasks, and the check of the play's
    // source below relies on that.
    listButton.addComponent<AudioSource>();
    std::vector<CompleteTask*> entries;
    for (const char* name : {"Task1", "Task2"}) {
        GameObject& entry = w.createObject(name, &list.transform());
        entry.addComponent<Image>();
        auto& task = entry.addComponent<CompleteTask>();
        task.completeImage = &tick;
        task.taskListButton = listButton.ref();
        task.completeSound = done;
        // Despite its name, this refers to the task list object with the NextLevelButton
        // component, where the task reports its completion, and not to the button that is shown.
        task.nextLevel = list.ref();
        entries.push_back(&task);
    }
    t.frames(2);
    EXPECT_FALSE(next.activeSelf());
    unsigned long since = t.soundMark();
    // Called by its registered name, and asserted because a missing registration would make the
    // rest of the test meaningless.
    ASSERT_TRUE(callOperation(entries[0], "completeThisTask"));  // as a button binding calls it
    t.frames(2);
    EXPECT_EQ(tasks.taskCounter, 1);
    EXPECT_EQ(entries[0]->gameObject().getComponent<Image>()->sprite.get(), &tick);
    EXPECT_EQ(entries[1]->gameObject().getComponent<Image>()->sprite.get(), nullptr);
    const auto plays = t.audio().playsSince(since);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].source, "TaskListButton");
    EXPECT_FALSE(next.activeSelf());
    // A button can be pressed twice. The second call for the same task leaves the counter at 1, so
    // one task cannot stand in for the other.
    entries[0]->completeThisTask();  // again: counts once
    t.frames(2);
    EXPECT_EQ(tasks.taskCounter, 1);
    entries[1]->completeThisTask();
    t.frames(2);
    EXPECT_EQ(tasks.taskCounter, 2);
    EXPECT_TRUE(next.activeSelf());
}

// The tutorial's exit portal and its cube.
struct TutorialExit : Diorama {
    GameObject* portal = nullptr;
    GameObject* closed = nullptr;
    GameObject* text = nullptr;
    GameObject* next = nullptr;
    ScaleObject* cube = nullptr;

    // Sets the scene before the tutorial ends: closed portal and text visible, exit hidden, and
    // the cube at x = -5, ten units from the portal's trigger at x = 5. It is kinematic, so it
    // moves only when a test moves it.
    TutorialExit() {
        World& w = game->world();
        closed = &w.createObject("ClosedPortal");
        text = &w.createObject("TutorialText");
        next = &w.createObject("ExitPortal");
        next->setActive(false);
        portal = &w.createObject("Portal");
        portal->transform().setPosition({5, 1, 0});
        auto& volume = portal->addComponent<BoxCollider>();
        volume.isTrigger = true;
        volume.size = {2, 2, 2};
        GameObject& c = makeCube("TutorialCube", {-5, 0.5f, 0});
        c.getComponent<Rigidbody>()->isKinematic = true;
        cube = c.getComponent<ScaleObject>();
        auto& exit = portal->addComponent<Completion>();
        exit.nextLevel = next->ref();
        exit.closedPortal = closed->ref();
        exit.tutorialText = text->ref();
        exit.smallCube = cube->refAs<ScaleObject>();
        // Two frames with the cube outside, so that a later move into the trigger is a real entry.
        frames(2);
    }
    // Puts the cube straight into the middle of the trigger and gives physics three frames to
    // report it. Calling it while the cube is already inside makes no new entry.
    void enter() {
        cube->transform().setPosition(portal->transform().position());
        frames(3);
    }
    // All three changes must have happened: the exit shown, the closed portal and the text hidden.
    // A partly opened portal gives false.
    bool opened() const { return next->activeSelf() && !closed->activeSelf() && !text->activeSelf(); }
};

TEST(Completion, OpensForTheSmallCubePutDownWhileTheTextIsShown) {
    // The first row meets all the conditions and each other row breaks exactly one: the size,
    // being put down, or the visible text.
    struct Case {
        const char* name;
        int size;
        bool held;
        bool textShown;
        bool opens;
    } cases[] = {
        {"small and put down", 0, false, true, true},
        {"still normal", 1, false, true, false},
        {"small but held", 0, true, true, false},
        {"small, the text hidden", 0, false, false, false},
    };
    for (const Case& c : cases) {
        TutorialExit t;
        // These are set before the cube enters, because the conditions are looked at when the
        // entry happens.
        t.cube->size = c.size;
        t.cube->pickedUp = c.held;
        t.text->setActive(c.textShown);
        t.enter();
        EXPECT_EQ(t.opened(), c.opens) << c.name;
        // opened() is also false after only some of the changes, so the exit and the closed portal
        // are checked one by one to show that nothing was touched.
        if (!c.opens) {
            EXPECT_FALSE(t.next->activeSelf()) << c.name;
            EXPECT_TRUE(t.closed->activeSelf()) << c.name;
        }
    }
}

TEST(Completion, AnEntryAfterTheCubeWasMadeSmallOpensIt) {
    TutorialExit t;
    t.cube->size = 0;
    t.cube->pickedUp = true;
    t.enter();  // carried in: nothing yet
    EXPECT_FALSE(t.opened());
    t.cube->pickedUp = false;
    // The cube is taken out and given frames to leave. Without this the second enter() would find
    // it inside already and there would be no entry to react to.
    t.cube->transform().setPosition({-5, 0.5f, 0});
    t.frames(3);
    t.enter();  // put down inside: the next entry opens it
    EXPECT_TRUE(t.opened());
}

TEST(BillboardEnd, LoadEndLevelStartsTheWayBackToTheMainMenu) {
    Diorama t;
    GameObject& billboard = t.game->world().createObject("Billboard");
    auto& end = billboard.addComponent<BillboardEnd>();
    end.canvas = t.canvas->ref();
    t.frames(1);
    Animator& transitions = *t.canvas->getComponent<Animator>();
    EXPECT_FALSE(transitions.GetBool("MainMenu"));
    // The component and its operation are both found by name, as a binding would do it, so this
    // also fails if either name is no longer registered.
    ASSERT_TRUE(callOperation(componentNamed(&billboard, "BillboardEnd"), "LoadEndLevel"));
    EXPECT_TRUE(transitions.GetBool("MainMenu"));

    // Without its canvas the call does nothing.
    Diorama bare;
    // This second billboard is never given a canvas, although its world has one. That canvas must
    // stay untouched, which shows the component does not go looking for one itself.
    auto& lost = bare.game->world().createObject("Billboard").addComponent<BillboardEnd>();
    lost.LoadEndLevel();
    EXPECT_FALSE(bare.canvas->getComponent<Animator>()->GetBool("MainMenu"));
}

}  // namespace
}  // namespace ts::test
