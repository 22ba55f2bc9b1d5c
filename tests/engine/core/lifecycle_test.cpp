// The lifecycle of objects and components through frames: hook order, activation of nested objects,
// enabling, handles after destroy, deferred and delayed destruction.
#include <gtest/gtest.h>

#include "support/recorder.h"

namespace ts::test {

// One label for the whole test program, created on first use, so it does not depend on the order
// in which globals are initialised.
std::string& nextRecorderLabel() {
    static std::string label;
    return label;
}

// Returns a reference to the pointer so that tests can assign through it. Null means no test is
// recording; whoever sets it must reset it before the journal goes away.
Journal*& currentJournal() {
    static Journal* journal = nullptr;
    return journal;
}

// These names are the ones scene files and error messages use. A field can be set from a file;
// state is refused there but is still carried over by copying an object.
void HookRecorder::describe(TypeBuilder<HookRecorder>& t) {
    t.field("label", &HookRecorder::label)
        .field("other", &HookRecorder::other)
        .field("otherRecorder", &HookRecorder::otherRecorder)
        .state("counter", &HookRecorder::counter)
        .op("Bump", &HookRecorder::Bump)
        .op("Add", &HookRecorder::Add);
}

}  // namespace ts::test

// Scene files name the type without its namespace, as in "type": "HookRecorder".
TS_COMPONENT(ts::test::HookRecorder)

namespace ts::test {
namespace {

// A test's Game is local to its body and so is destroyed before TearDown runs. Hooks called while
// it shuts down therefore still find a live journal.
class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { currentJournal() = &journal; }
    void TearDown() override { currentJournal() = nullptr; }

    HookRecorder& recorder(GameObject& o, std::string label) {
        // The label has to be set first: on an active object, adding the component runs Awake and
        // OnEnable before addComponent returns, and those lines already carry the label.
        nextRecorderLabel() = std::move(label);
        return o.addComponent<HookRecorder>();
    }
    static GameOptions bare() {
        GameOptions o;
        // No project is read, so the world starts empty and each test builds all its objects by
        // hand.
        o.loadProject = false;
        return o;
    }

    Journal journal;
};

using Lines = std::vector<std::string>;

TEST_F(Lifecycle, FirstFramesCallHooksInOrder) {
    Game game(bare());
    GameObject& a = game.world().createObject("A");
    recorder(a, "a");  // added to an active object: woken at once
    EXPECT_EQ(journal.lines, (Lines{"a.Awake", "a.OnEnable"}));
    journal.clear();

    // 1/60 s frames with a 0.02 s step: the first frame has no step, the second has one.
    game.frame();
    EXPECT_EQ(journal.lines, (Lines{"a.Start", "a.Update", "a.LateUpdate"}));
    journal.clear();
    // Two frames make 2/60 = 0.0333 s, enough for one 0.02 s step with 0.0133 s left over.
    game.frame();
    EXPECT_EQ(journal.lines, (Lines{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

// The order is that of the components, not of their objects: A is created before B, yet b1 comes
// first because it was added first.
TEST_F(Lifecycle, CallsGoInCreationOrder) {
    Game game(bare());
    GameObject& a = game.world().createObject("A");
    GameObject& b = game.world().createObject("B");
    recorder(b, "b1");
    recorder(a, "a1");
    recorder(b, "b2");
    journal.clear();
    game.frame();
    // Each hook runs through all components before the next hook begins. There is no FixedUpdate
    // because a first frame is shorter than one physics step.
    EXPECT_EQ(journal.lines, (Lines{"b1.Start", "a1.Start", "b2.Start", "b1.Update", "a1.Update", "b2.Update",
                                    "b1.LateUpdate", "a1.LateUpdate", "b2.LateUpdate"}));
}

TEST_F(Lifecycle, NestedActivation) {
    Game game(bare());
    World& w = game.world();
    GameObject& root = w.createObject("Root");
    GameObject& mid = w.createObject("Mid", &root.transform());
    GameObject& leaf = w.createObject("Leaf", &mid.transform());
    // Switched off before the recorders are added, since on an active object they would be woken
    // at once.
    mid.setActive(false);
    recorder(mid, "mid");
    recorder(leaf, "leaf");
    // Components on inactive objects are not woken.
    EXPECT_TRUE(journal.lines.empty());
    // The object's own flag stays set; it is inactive just because its parent is.
    EXPECT_TRUE(leaf.activeSelf());
    EXPECT_FALSE(leaf.activeInHierarchy());

    root.setActive(false);
    mid.setActive(true);  // still under an inactive root
    EXPECT_TRUE(journal.lines.empty());
    EXPECT_FALSE(mid.activeInHierarchy());

    root.setActive(true);  // now everything is active: Awake on first activation, pre-order
    // Each object gets Awake and OnEnable together before its child gets either. The root has no
    // recorder and leaves no line.
    EXPECT_EQ(journal.lines, (Lines{"mid.Awake", "mid.OnEnable", "leaf.Awake", "leaf.OnEnable"}));
    journal.clear();

    root.setActive(false);
    EXPECT_EQ(journal.lines, (Lines{"mid.OnDisable", "leaf.OnDisable"}));
    journal.clear();
    // This frame still advances game time, so the next one reaches a physics step and has
    // FixedUpdate lines.
    game.frame();  // inactive: no Start, no Update
    EXPECT_TRUE(journal.lines.empty());

    root.setActive(true);  // Awake only once
    EXPECT_EQ(journal.lines, (Lines{"mid.OnEnable", "leaf.OnEnable"}));
    journal.clear();
    game.frame();
    // Start was held back while the objects were inactive and now comes before their first
    // FixedUpdate, not just before their first Update.
    EXPECT_EQ(journal.lines, (Lines{"mid.Start", "leaf.Start", "mid.FixedUpdate", "leaf.FixedUpdate", "mid.Update",
                                    "leaf.Update", "mid.LateUpdate", "leaf.LateUpdate"}));
}

TEST_F(Lifecycle, ReparentingUnderAnInactiveObjectDisables) {
    Game game(bare());
    World& w = game.world();
    GameObject& off = w.createObject("Off");
    off.setActive(false);
    GameObject& o = w.createObject("O");
    recorder(o, "o");
    journal.clear();
    o.transform().setParent(&off.transform());
    // The hook runs inside setParent itself: no frame has passed since the journal was cleared.
    EXPECT_EQ(journal.lines, (Lines{"o.OnDisable"}));
    EXPECT_FALSE(o.activeInHierarchy());
}

TEST_F(Lifecycle, DisabledComponentsGetNoCallsAndStartWaitsForEnable) {
    Game game(bare());
    GameObject& a = game.world().createObject("A");
    GameObject& staging = game.world().createObject("Staging");
    // The detour through an inactive parent lets the component be disabled before it was ever
    // woken. Added to an active object, it would have had Awake and OnEnable already.
    staging.setActive(false);
    a.transform().setParent(&staging.transform());
    HookRecorder& r = recorder(a, "a");
    r.setEnabled(false);
    a.transform().setParent(nullptr);  // active again: Awake runs even for a disabled component
    EXPECT_EQ(journal.lines, (Lines{"a.Awake"}));
    journal.clear();
    // Two frames, so that one of them contains a physics step and a stray FixedUpdate would show
    // as well.
    game.frame();
    game.frame();
    EXPECT_TRUE(journal.lines.empty());
    r.setEnabled(true);
    EXPECT_EQ(journal.lines, (Lines{"a.OnEnable"}));
    journal.clear();
    game.frame();
    // Just the first line matters here; the other hooks of this frame follow it.
    EXPECT_EQ(journal.lines.front(), "a.Start");
    journal.clear();
    // Both changes take effect at once and are not merged, although the component ends up as it
    // began.
    r.setEnabled(false);
    r.setEnabled(true);
    // The fourth frame: 4/60 = 0.0667 s covers three steps in total, two of which ran by the third
    // frame (0.05 s), so exactly one FixedUpdate is due.
    game.frame();
    // Start happens once; enable and disable happen on every change.
    EXPECT_EQ(journal.lines, (Lines{"a.OnDisable", "a.OnEnable", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, HandlesReadNoneAfterDestroyAtTheEndOfTheFrame) {
    Game game(bare());
    World& w = game.world();
    GameObject& parent = w.createObject("Parent");
    GameObject& child = w.createObject("Child", &parent.transform());
    HookRecorder& r = recorder(child, "child");
    // The plain references to parent, child and recorder become invalid once the destruction is
    // carried out; from then on just these handles may be used.
    Ref<GameObject> parentRef = parent.ref();
    Ref<GameObject> childRef = child.ref();
    Ref<HookRecorder> recRef = r.refAs<HookRecorder>();
    game.frame();
    journal.clear();

    w.destroy(parent);
    EXPECT_TRUE(parentRef);  // deferred: still there for the rest of the frame
    EXPECT_TRUE(recRef);
    game.frame();
    // The child goes with its parent, but first lives through the whole frame. OnDisable comes
    // before OnDestroy, both after LateUpdate.
    EXPECT_EQ(journal.lines, (Lines{"child.FixedUpdate", "child.Update", "child.LateUpdate", "child.OnDisable",
                                    "child.OnDestroy"}));
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recRef);
    EXPECT_EQ(recRef.get(), nullptr);
    // The second argument includes inactive objects, so this shows that the child is gone and not
    // merely switched off.
    EXPECT_EQ(w.find("Child", true), nullptr);

    // A new object may reuse the slot; the old handles stay none.
    GameObject& fresh = w.createObject("Fresh");
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_TRUE(fresh.ref());
}

TEST_F(Lifecycle, DestroyAfterDelayUsesGameTime) {
    Game game(bare());
    GameObject& o = game.world().createObject("Timed");
    Ref<GameObject> ref = o.ref();
    game.world().destroy(o, 0.5f);
    int frames = 0;
    // The limit of 100 makes the test fail instead of running for ever if the object never goes
    // away.
    while (ref && frames < 100) {
        game.frame();
        ++frames;
    }
    // 0.5 s at 1/60 s a frame: gone at the end of the 30th frame.
    EXPECT_EQ(frames, 30);
}

TEST_F(Lifecycle, DestroyingOneComponentLeavesTheObject) {
    Game game(bare());
    GameObject& o = game.world().createObject("O");
    HookRecorder& a = recorder(o, "a");
    recorder(o, "b");
    Ref<HookRecorder> aRef = a.refAs<HookRecorder>();
    game.frame();
    journal.clear();
    // Destroying a component is deferred like destroying an object, so it still takes part in the
    // coming frame.
    game.world().destroy(a);
    game.frame();
    EXPECT_FALSE(aRef);
    // The destroyed component has left the object's list by the end of the frame; b remains.
    EXPECT_EQ(o.components().size(), 1u);
    EXPECT_EQ(journal.lines, (Lines{"a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.Update", "a.LateUpdate",
                                    "b.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(Lifecycle, ObjectsCreatedDuringAFrameStartInTheNextOne) {
    Game game(bare());
    GameObject& a = game.world().createObject("A");
    recorder(a, "a");
    game.frame();
    journal.clear();
    // Created between frames (as an Update would): its Start precedes its first Update.
    GameObject& b = game.world().createObject("B");
    // Added to an active object, so Awake and OnEnable are logged here, before the frame begins.
    // They are the first two lines expected below.
    recorder(b, "b");
    game.frame();
    // The second frame has a physics step, and b has started before it.
    EXPECT_EQ(journal.lines, (Lines{"b.Awake", "b.OnEnable", "b.Start", "a.FixedUpdate", "b.FixedUpdate", "a.Update",
                                    "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(Lifecycle, FindsFollowCreationOrderAndActivity) {
    Game game(bare());
    World& w = game.world();
    GameObject& first = w.createObject("Same");
    GameObject& second = w.createObject("Same");
    first.setTag("Monument");
    second.setTag("Monument");
    // With equal names the object created first wins, as long as it is active.
    EXPECT_EQ(w.find("Same"), &first);
    first.setActive(false);
    EXPECT_EQ(w.find("Same"), &second);
    EXPECT_EQ(w.find("Same", true), &first);
    EXPECT_EQ(w.findWithTag("Monument"), &second);
    EXPECT_EQ(w.findAllWithTag("Monument", true).size(), 2u);
    GameObject& child = w.createObject("Kid", &second.transform());
    // The first "Same" is inactive and has no such child; the path leads through the second one.
    EXPECT_EQ(w.find("Same/Kid"), &child);
    recorder(child, "kid");
    EXPECT_EQ(w.findComponent<HookRecorder>(), child.getComponent<HookRecorder>());
    // Switching off the parent hides the recorder on its child from the plain search, though the
    // child itself was not touched.
    second.setActive(false);
    EXPECT_EQ(w.findComponent<HookRecorder>(), nullptr);
    EXPECT_NE(w.findComponent<HookRecorder>(true), nullptr);
}

TEST(Transform, WorldPoseAndReparenting) {
    GameOptions o;
    o.loadProject = false;
    Game game(o);
    World& w = game.world();
    GameObject& parent = w.createObject("P");
    parent.transform().setLocalPosition({10, 0, 0});
    parent.transform().setLocalEulerAngles({0, 90, 0});
    parent.transform().setLocalScale(glm::vec3(2.0f));
    GameObject& child = w.createObject("C", &parent.transform());
    child.transform().setLocalPosition({0, 0, 1});
    // +Z turned 90 degrees about Y is +X; scaled by 2.
    const glm::vec3 p = child.transform().position();
    // Scale comes first, then rotation, then position: (0, 0, 1) becomes (0, 0, 2), then (2, 0,
    // 0), and with the parent's 10 added (12, 0, 0).
    EXPECT_NEAR(p.x, 12.0f, 1e-4f);
    EXPECT_NEAR(p.y, 0.0f, 1e-4f);
    EXPECT_NEAR(p.z, 0.0f, 1e-4f);
    EXPECT_NEAR(child.transform().lossyScale().x, 2.0f, 1e-5f);

    // Read before the parent moves. The child's own local values do not change below, so a larger
    // stamp can come just from the ancestor.
    const std::uint64_t stamp = child.transform().changeStamp();
    parent.transform().setLocalPosition({0, 0, 0});
    EXPECT_GT(child.transform().changeStamp(), stamp);  // an ancestor's move reaches the child

    // Keeping the world pose.
    child.transform().setParent(nullptr, true);
    // The parent now sits at the origin, so the child's world x is 12 - 10 = 2. With no parent
    // left, its local values must equal its old world pose, including the scale of 2 and the 90
    // degree turn.
    EXPECT_NEAR(child.transform().position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(child.transform().localScale().x, 2.0f, 1e-5f);
    EXPECT_NEAR(child.transform().eulerAngles().y, 90.0f, 1e-3f);
    // Resetting it: the local values stay.
    child.transform().setParent(&parent.transform(), false);
    EXPECT_NEAR(child.transform().localPosition().x, 2.0f, 1e-4f);
    // The local x of 2 is scaled to 4, and a turn of 90 degrees about Y takes +X to -Z, which
    // gives z = -4.
    EXPECT_NEAR(child.transform().position().z, -4.0f, 1e-3f);
    // No cycles.
    EXPECT_FALSE(parent.transform().setParent(&child.transform()));
}

TEST(Transform, EulerAnglesRoundTrip) {
    const glm::vec3 cases[] = {{0, 0, 0}, {30, 45, 60}, {270, 10, 0}, {10, 200, 350}, {89, 0, 0}, {0, 359, 1}};
    for (const glm::vec3& e : cases) {
        const glm::quat q = quatFromEuler(e);
        const glm::quat back = quatFromEuler(eulerFromQuat(q));
        // Different angles can describe the same rotation, so rotations are compared, not angles.
        // A quaternion and its negative are also the same rotation, hence the absolute value.
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-4f) << e.x << "," << e.y << "," << e.z;
    }
    const glm::vec3 e = eulerFromQuat(quatFromEuler({-90, 0, 0}));
    // Angles come back without a negative sign: -90 reads as 270. Just x is checked, because at
    // this pitch y and z turn about the same axis and cannot be told apart.
    EXPECT_NEAR(e.x, 270.0f, 1e-3f);
}

}  // namespace
}  // namespace ts::test
