// A driver that resizes a follower: the four modes over the driver's three levels, the first flag
// winning, levels passed on once per change, and a follower that is switched off meanwhile.
#include "blocks/block_table.h"
#include "blocks/two_object_interaction.h"

namespace ts::test {
namespace {

// The outcome a test expects, not a setting of the component: Follow stands for all three flags
// being off.
enum class Mode { ZScale, Reversed, ScaleNonScaleObj, Follow };
const char* nameOf(Mode m) {
    switch (m) {
    case Mode::ZScale: return "zScale";
    case Mode::Reversed: return "reversed";
    case Mode::ScaleNonScaleObj: return "scaleNonScaleObj";
    case Mode::Follow: return "follow";
    }
    // Each enumerator returns above. This covers a value outside the enum, because flowing off the
    // end of a non-void function is undefined behaviour.
    return "?";
}

// The driver's own scales for the follower; the follower's ScaleObject keeps 0.5, 1 and 2.
constexpr float kDriven[3] = {0.3f, 0.8f, 1.6f};
// Expected on x and y in zScale mode, where only z takes the driven value: driver level 2 gives
// (1.2, 1.2, 1.6).
constexpr float kUnchanged = 1.2f;
// Indexed by level like kDriven, but with no value in common, so the final scale shows which route
// sized the follower: level 0 ends at 0.3 when driven directly and at 0.5 through its own
// ScaleObject.
constexpr float kFollowerScale[3] = {0.5f, 1.0f, 2.0f};
constexpr int kUntouchedLevel = 5;  // the follower starts at a level no mode gives

struct Pair {
    BlockTable t;
    ScaleObject* driver = nullptr;
    TwoObjectInteraction* link = nullptr;
    GameObject* follower = nullptr;
    ScaleObject* followerScale = nullptr;

    // Without a ScaleObject the follower is a plain object and followerScale stays null, so such a
    // test may check only the transform.
    Pair(int driverLevel, bool followerHasScaleObject) {
        driver = &t.scalable("Driver", {-3, 0.5f, 0}, driverLevel);
        if (followerHasScaleObject) {
            followerScale = &t.scalable("Follower", {3, 0.5f, 0}, 1);
            followerScale->SetCheckSize(kUntouchedLevel);
            follower = &followerScale->gameObject();
        } else {
            follower = &t.object("Follower");
        }
        // A scale of 3 is no mode's result, so a follower that nothing resized can be recognised
        // by it.
        follower->transform().setLocalScale(glm::vec3(3.0f));
        link = &driver->gameObject().addComponent<TwoObjectInteraction>();
        link->otherObject = follower->ref();
        link->objectSmallSize = kDriven[0];
        link->objectNormalSize = kDriven[1];
        link->objectBigSize = kDriven[2];
        link->unchangedValues = kUnchanged;
    }
    // Overwrites all three flags. Call it before running frames, so that the link's first step
    // already sees the chosen mode.
    void setFlags(bool z, bool r, bool n) {
        link->zScale = z;
        link->reversed = r;
        link->scaleNonScaleObj = n;
    }
};

// Builds a fresh pair for each flag set and level, so no state carries over. The rows with several
// flags set pin the precedence: zScale, then reversed, then scaleNonScaleObj.
TEST(TwoObjectInteraction, EveryModeAtEveryDriverLevel) {
    struct Flags {
        bool z, r, n;
        Mode wins;
    } flagSets[] = {
        {true, false, false, Mode::ZScale},
        {false, true, false, Mode::Reversed},
        {false, false, true, Mode::ScaleNonScaleObj},
        {false, false, false, Mode::Follow},
        {true, true, true, Mode::ZScale},
        {false, true, true, Mode::Reversed},
        {true, false, true, Mode::ZScale},
    };
    for (const Flags& f : flagSets) {
        for (int level = 0; level < 3; ++level) {
            const std::string what = std::string(nameOf(f.wins)) + " (z " + std::to_string(f.z) + " r " +
                                     std::to_string(f.r) + " n " + std::to_string(f.n) + "), driver level " +
                                     std::to_string(level);
            Pair p(level, f.wins != Mode::ScaleNonScaleObj);
            p.setFlags(f.z, f.r, f.n);
            p.t.settle();
            const float s = kDriven[level];
            switch (f.wins) {
            case Mode::ZScale:
                expectScale(*p.follower, {kUnchanged, kUnchanged, s}, what);
                // This mode writes the transform and leaves the follower's level alone.
                EXPECT_EQ(p.followerScale->GetSize(), kUntouchedLevel) << what;
                break;
            case Mode::ScaleNonScaleObj:
                expectScale(*p.follower, glm::vec3(s), what);
                break;
            case Mode::Reversed:
                // Reversed mirrors the level around normal: driver 0 gives 2 (scale 2.0), 1 stays
                // 1, and 2 gives 0 (scale 0.5).
                EXPECT_EQ(p.followerScale->GetSize(), 2 - level) << what;
                expectScale(*p.follower, glm::vec3(kFollowerScale[2 - level]), what);
                break;
            case Mode::Follow:
                EXPECT_EQ(p.followerScale->GetSize(), level) << what;
                expectScale(*p.follower, glm::vec3(kFollowerScale[level]), what);
                break;
            }
            const bool passes = f.wins == Mode::Reversed || f.wins == Mode::Follow;
            // The flag that is set matches the driver's level, not the level given to the
            // follower, so reversed with driver level 0 sets `one` although the follower becomes
            // big. The tween modes set none of them.
            EXPECT_EQ(p.link->one, passes && level == 0) << what;
            EXPECT_EQ(p.link->two, passes && level == 1) << what;
            EXPECT_EQ(p.link->three, passes && level == 2) << what;
            // The tween modes start a new tween every step, so the follower is pulled back.
            if (f.wins == Mode::ZScale || f.wins == Mode::ScaleNonScaleObj) {
                p.follower->transform().setLocalScale(glm::vec3(4.0f));
                p.t.settle();
                const glm::vec3 to =
                    f.wins == Mode::ZScale ? glm::vec3(kUnchanged, kUnchanged, s) : glm::vec3(s);
                expectScale(*p.follower, to, what + ", pulled back");
            }
        }
    }
}

TEST(TwoObjectInteraction, ALevelIsPassedOnOncePerChange) {
    for (bool reversed : {false, true}) {
        const char* what = reversed ? "reversed" : "follow";
        Pair p(2, true);
        p.link->reversed = reversed;
        p.t.frames(3);
        const int big = reversed ? 0 : 2;
        EXPECT_EQ(p.followerScale->GetSize(), big) << what;
        // Staying big passes nothing more: a level set by something else stays.
        p.followerScale->SetCheckSize(kUntouchedLevel);
        p.t.settle();
        EXPECT_EQ(p.followerScale->GetSize(), kUntouchedLevel) << what;
        // settle() has let the first resize finish, so a running one here would mean that the
        // level was passed on again.
        EXPECT_FALSE(p.followerScale->isScaling()) << what;
        p.driver->DoScaleNormal();
        p.t.frames(3);
        // Normal mirrors to itself (2 - 1 = 1), so one expectation serves both modes.
        EXPECT_EQ(p.followerScale->GetSize(), 1) << what;
        // Put back to the marker level so that the second pass shows up as a change.
        p.followerScale->SetCheckSize(kUntouchedLevel);
        p.driver->DoScaleBig();  // big again: passed on a second time
        p.t.frames(3);
        EXPECT_EQ(p.followerScale->GetSize(), big) << what;
        EXPECT_TRUE(p.followerScale->isScaling()) << what;
    }
}

TEST(TwoObjectInteraction, FollowWaitsForAnInactiveFollower) {
    Pair p(1, true);
    p.t.frames(3);
    EXPECT_EQ(p.followerScale->GetSize(), 1);
    p.follower->setActive(false);
    p.driver->DoScaleBig();
    p.t.frames(5);
    // The follower keeps level 1 while inactive, although the driver has been big for five frames.
    EXPECT_EQ(p.followerScale->GetSize(), 1);
    p.follower->setActive(true);
    p.t.frames(3);
    EXPECT_EQ(p.followerScale->GetSize(), 2);  // the driver's new level is passed on at once

    // Back at the level last passed on while the follower is away: nothing new to pass on.
    p.follower->setActive(false);
    // The driver goes from 2 to 1 and back to 2 while the follower is inactive, so on return its
    // level equals the one last passed on.
    p.driver->DoScaleNormal();
    p.t.frames(3);
    p.driver->DoScaleBig();
    p.t.frames(3);
    p.followerScale->SetCheckSize(kUntouchedLevel);
    p.follower->setActive(true);
    p.t.frames(5);
    // Still 5: the link goes by what it last passed on, not by the follower's present level, which
    // differs from the driver's.
    EXPECT_EQ(p.followerScale->GetSize(), kUntouchedLevel);
}

TEST(TwoObjectInteraction, AnEmptyOrPlainFollowerIsLeftAlone) {
    for (Mode m : {Mode::ZScale, Mode::Reversed, Mode::Follow}) {
        Pair p(2, false);  // a follower without a ScaleObject
        p.setFlags(m == Mode::ZScale, m == Mode::Reversed, false);
        // zScale works without touching a ScaleObject's level, so its case here is an empty
        // reference. The other two modes keep the reference and meet a follower that lacks the
        // component.
        if (m == Mode::ZScale) p.link->otherObject = nullptr;
        p.t.settle();
        expectScale(*p.follower, glm::vec3(3.0f), nameOf(m));
        // The driver is at level 2, so `three` is the flag a pass would have set; it stays false
        // when there was nothing to pass the level to.
        EXPECT_FALSE(p.link->three) << nameOf(m);
    }
}

}  // namespace
}  // namespace ts::test
