/*
 * Checks that tweens, pauses and callbacks placed on one time line play at the right game time,
 * and that looping, killing, completing and destroying the owner end a sequence correctly. A test
 * fills a sequence from the fixture's tween system, steps the game in frames, then reads the
 * transforms and the recorded marks. A sequence takes new items only until it has started, so the
 * tests fill it before stepping. The handle turns false once its sequence has ended.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "tween_test_support.h"

namespace ts {
namespace {

using testing::TweenFixture;

class SequenceTest : public ::testing::Test, public TweenFixture {
protected:
    // Records which callback ran at which game time.
    TweenCallback mark(const char* what) {
        // The callback keeps the bare pointer and builds the string only when it runs, so the text
        // must outlive the sequence; the literals used here do. The time is also read at that
        // moment, not when mark() is called.
        return [this, what] { marks.push_back({what, game.time().time()}); };
    }
    struct Mark {
        std::string what;
        double time;
    };
    std::vector<Mark> marks;
};

TEST_F(SequenceTest, AppendJoinInsertIntervalAndCallbacksPlaceItemsOnOneTimeLine) {
    Transform& t = make("Block");
    Sequence seq = tweens.sequence();
    seq.append(tweens.moveLocalX(t, 1.0f, 0.5f).ease(Ease::Linear))       // 0.00 .. 0.50
        .append(tweens.moveLocalY(t, 1.0f, 0.5f).ease(Ease::Linear))      // 0.50 .. 1.00
        .join(tweens.scale(t, 2.0f, 0.25f).ease(Ease::Linear))            // 0.50 .. 0.75
        .insert(0.25f, tweens.moveLocalZ(t, -1.0f, 0.25f).ease(Ease::Linear))  // 0.25 .. 0.50
        .appendInterval(0.25f)                                            // 0.75 .. 1.00 quiet
        .insertCallback(0.5f, mark("half"))
        .appendCallback(mark("end of time line"))
        .onComplete(mark("complete"));
    // Only the appended items lengthen the time line: 0.5 + 0.5 + 0.25 = 1.25. The join ends at
    // 0.75 and the insert at 0.5, inside what is already there, so the interval covers 1.00 to
    // 1.25.
    EXPECT_FLOAT_EQ(seq.duration(), 1.25f);

    run(0.25f);
    EXPECT_NEAR(t.localPosition().x, 0.5f, 1e-4f);
    EXPECT_EQ(t.localPosition().y, 0.0f);  // not reached yet: untouched
    EXPECT_EQ(t.localScale(), glm::vec3(1.0f));
    run(0.5f);  // 0.75
    // At 0.75 the x, z and scale items are over and must hold their end values exactly, while y is
    // 0.25 s into its 0.5 s and so half way.
    EXPECT_EQ(t.localPosition().x, 1.0f);
    EXPECT_NEAR(t.localPosition().y, 0.5f, 1e-4f);
    EXPECT_EQ(t.localPosition().z, -1.0f);
    EXPECT_EQ(t.localScale(), glm::vec3(2.0f));
    run(0.5f);  // 1.25
    EXPECT_EQ(t.localPosition(), glm::vec3(1.0f, 1.0f, -1.0f));
    EXPECT_FALSE(seq);

    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(marks[0].what, "half");
    EXPECT_NEAR(marks[0].time, 0.5, 1e-6);
    EXPECT_EQ(marks[1].what, "end of time line");
    EXPECT_NEAR(marks[1].time, 1.25, 1e-6);
    // The last callback and the completion share the time 1.25, so only the order of the marks
    // shows that the time line's own callback goes first.
    EXPECT_EQ(marks[2].what, "complete");
    EXPECT_NEAR(marks[2].time, 1.25, 1e-6);
    EXPECT_EQ(tweens.activeTweens(), 0);
}

TEST_F(SequenceTest, ItemsReadTheirStartValueWhenTheTimeLineReachesThem) {
    Transform& t = make("Block");
    tweens.sequence()
        .append(tweens.moveLocalX(t, 1.0f, 0.25f))
        .append(tweens.moveLocalX(t, 3.0f, 0.5f).ease(Ease::Linear).delay(0.25f));  // starts at 0.5
    // The second item follows the first at 0.25 and waits another 0.25, so it starts from 1 at
    // 0.5. Half way, at 0.75, x is 2; a start value of 0 read while building would give 1.5.
    run(0.5f);
    EXPECT_NEAR(t.localPosition().x, 1.0f, 1e-4f);
    run(0.25f);
    EXPECT_NEAR(t.localPosition().x, 2.0f, 1e-3f);
    run(0.25f);
    EXPECT_EQ(t.localPosition().x, 3.0f);
}

TEST_F(SequenceTest, AFrameThatJumpsOverItemsStillPlaysEachOneToItsEnd) {
    Transform& t = make("Block");
    Sequence seq = tweens.sequence();
    seq.append(tweens.moveLocalX(t, 1.0f, 0.05f))
        .appendCallback(mark("a"))
        .append(tweens.scale(t, 3.0f, 0.05f))
        .appendCallback(mark("b"))
        .append(tweens.moveLocalY(t, 2.0f, 0.05f))
        .onComplete(mark("done"));
    // The whole time line lasts 0.15 s, so this single frame of 0.25 s passes three tweens, two
    // callbacks and the end. The marks must still come in time line order.
    game.frame(0.25f);
    EXPECT_EQ(t.localPosition(), glm::vec3(1.0f, 2.0f, 0.0f));
    EXPECT_EQ(t.localScale(), glm::vec3(3.0f));
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(marks[0].what, "a");
    EXPECT_EQ(marks[1].what, "b");
    EXPECT_EQ(marks[2].what, "done");
}

TEST_F(SequenceTest, LoopingSequenceRewindsAndRunsItsCallbacksEachPass) {
    Transform& t = make("Block");
    tweens.sequence()
        .append(tweens.moveLocalX(t, 1.0f, 0.5f).ease(Ease::Linear))
        .append(tweens.moveLocalX(t, 2.0f, 0.5f).ease(Ease::Linear))
        .appendCallback(mark("pass"))
        .loops(2)
        .onComplete(mark("done"));
    // One pass lasts 1.0 s. At 1.25 the first item is half way from 0 to 1 again; had it started
    // from the 2 where the first pass ended, x would be 1.5.
    run(1.25f);  // a quarter into the second pass: from the very start again
    EXPECT_NEAR(t.localPosition().x, 0.5f, 1e-3f);
    run(0.75f);
    EXPECT_EQ(t.localPosition().x, 2.0f);
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(marks[0].what, "pass");
    EXPECT_EQ(marks[1].what, "pass");
    EXPECT_EQ(marks[2].what, "done");
}

TEST_F(SequenceTest, KillStopsWhereItIsAndCompleteRunsTheRestAtOnce) {
    Transform& a = make("A");
    Transform& b = make("B");
    // The callback and the completion share one tag, so the number of marks with that tag tells
    // how many of the two ran.
    auto build = [&](Transform& t, const char* tag) {
        return tweens.sequence()
            .append(tweens.moveLocalX(t, 1.0f, 0.5f))
            .appendCallback(mark(tag))
            .append(tweens.scale(t, 2.0f, 0.5f))
            .onComplete(mark(tag));
    };
    Sequence killed = build(a, "killed");
    Sequence completed = build(b, "completed");
    run(0.25f);
    const glm::vec3 where = a.localPosition();
    killed.kill();
    completed.complete();
    EXPECT_FALSE(killed);
    EXPECT_FALSE(completed);
    // Long enough for the remaining 0.75 s of either sequence, so anything still alive after the
    // kill or the completion would show up below.
    run(1.0f);
    EXPECT_EQ(a.localPosition(), where);
    EXPECT_EQ(a.localScale(), glm::vec3(1.0f));
    EXPECT_EQ(b.localPosition().x, 1.0f);
    EXPECT_EQ(b.localScale(), glm::vec3(2.0f));
    ASSERT_EQ(marks.size(), 2u);  // the callback on the time line and the completion, once each
    EXPECT_EQ(marks[0].what, "completed");
    EXPECT_EQ(marks[1].what, "completed");
}

TEST_F(SequenceTest, KillingATargetStopsOnlyItsItemsAndOwnedSequences) {
    Transform& a = make("A");
    Transform& b = make("B");
    Sequence shared = tweens.sequence();
    shared.append(tweens.moveLocalX(a, 1.0f, 0.5f)).join(tweens.moveLocalX(b, 1.0f, 0.5f));
    Sequence owned = tweens.sequence(a.gameObject()).appendInterval(1.0f).onComplete(mark("owned"));
    run(0.25f);
    const float aWhere = a.localPosition().x;
    // The shared sequence has no owner and still holds an item for b, so it must outlive the kill;
    // the owned one ends whole, without its completion callback.
    EXPECT_EQ(tweens.kill(a), 2);  // its item of the shared sequence and the sequence it owns
    EXPECT_TRUE(shared);
    EXPECT_FALSE(owned);
    run(0.5f);
    EXPECT_EQ(a.localPosition().x, aWhere);
    EXPECT_EQ(b.localPosition().x, 1.0f);
    EXPECT_TRUE(marks.empty());
}

TEST_F(SequenceTest, SequenceOfADestroyedOwnerEndsQuietly) {
    Transform& t = make("Block");
    Sequence seq = tweens.sequence(t.gameObject());
    seq.append(tweens.moveLocalX(t, 1.0f, 0.5f)).appendCallback(mark("reached")).onComplete(mark("done"));
    run(0.25f);
    // Destroyed at 0.25, before the callback at 0.5 and the completion, so neither may leave a
    // mark. Both active counts must return to 0 as well.
    game.world().destroy(t.gameObject());
    run(1.0f);
    EXPECT_FALSE(seq);
    EXPECT_TRUE(marks.empty());
    EXPECT_EQ(tweens.activeTweens(), 0);
    EXPECT_EQ(tweens.activeSequences(), 0);
}

TEST_F(SequenceTest, RunningTweensAndStartedSequencesRefuseNewItems) {
    Transform& t = make("Block");
    Tween running = tweens.moveLocalX(t, 1.0f, 1.0f);
    Sequence seq = tweens.sequence();
    seq.append(tweens.scale(t, 2.0f, 0.5f));
    run(0.1f);
    // Taken before the refused calls, so that only messages logged from here on can match.
    const auto serial = game.log().nextSerial();
    seq.append(tweens.moveLocalY(t, 1.0f, 0.5f));
    EXPECT_TRUE(game.log().containsSince(serial, "already started"));
    EXPECT_FLOAT_EQ(seq.duration(), 0.5f);

    Sequence other = tweens.sequence();
    other.append(running);
    EXPECT_TRUE(game.log().containsSince(serial, "already runs"));
    EXPECT_FLOAT_EQ(other.duration(), 0.0f);
    run(1.0f);
    EXPECT_EQ(t.localPosition().x, 1.0f);  // the refused tween ran on its own
    // The tween refused by the started sequence also ran on its own.
    EXPECT_EQ(t.localPosition().y, 1.0f);
}

TEST_F(SequenceTest, ManySequencesComeAndGo) {
    Transform& t = make("Block");
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 500; ++i)
            tweens.sequence().append(tweens.moveLocalX(t, static_cast<float>(i), 0.05f)).appendCallback([] {});
        // Six frames for sequences of three, so a round leaves nothing active before the next one
        // begins.
        run(0.1f);
        EXPECT_EQ(tweens.activeSequences(), 0);
        EXPECT_EQ(tweens.activeTweens(), 0);
    }
    EXPECT_EQ(t.localPosition().x, 499.0f);  // the newest sequence's value stays
}

}  // namespace
}  // namespace ts
