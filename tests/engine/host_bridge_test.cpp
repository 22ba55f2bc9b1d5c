/*
 * Exercises two host bridges: the desktop one, which refuses createInstance with a message, and
 * the recording one, which hands out objects and logs what is called on them. Calls go out through
 * a HostObject into the bridge's call list; answers come back through postAnswer, queue up, and
 * leave as a batch through takeAnswers. The cases also cover an object that outlives its bridge
 * and answers posted from a second thread.
 */
#include "engine/host/host_bridge.h"
#include "engine/host/recording_host_bridge.h"

#include <gtest/gtest.h>

#include <thread>

namespace ts {
namespace {

TEST(HostBridgeTest, DesktopRefusesEveryClassWithAClearMessage) {
    DesktopHostBridge bridge;
    std::string error;
    EXPECT_EQ(bridge.createInstance("game.share.Sheet", error), nullptr);
    EXPECT_EQ(error, "no host application on this platform: game.share.Sheet");
    EXPECT_TRUE(bridge.takeAnswers().empty());
}

TEST(HostBridgeTest, RecordingBridgeRecordsInstancesAndCallsInOrder) {
    RecordingHostBridge bridge;
    // Starts non-empty, so the check below shows that a successful createInstance clears the
    // string.
    std::string error = "left over";
    std::unique_ptr<HostObject> share = bridge.createInstance("game.Share", error);
    ASSERT_NE(share, nullptr);
    EXPECT_TRUE(error.empty());
    std::unique_ptr<HostObject> rating = bridge.createInstance("game.Rating", error);
    ASSERT_NE(rating, nullptr);

    const std::vector<std::string> text = {"I reached world 2", "https://example.invalid"};
    share->callStatic("shareText", text);
    rating->callStatic("ask", {});
    // Back to the first object after the second, so a log grouped by object would come out in the
    // wrong order.
    share->callStatic("close", std::vector<std::string>{"now"});

    using Call = RecordingHostBridge::StaticCall;
    EXPECT_EQ(bridge.createdInstances(), (std::vector<std::string>{"game.Share", "game.Rating"}));
    EXPECT_EQ(bridge.calls(), (std::vector<Call>{{"game.Share", "shareText", text},
                                                 {"game.Rating", "ask", {}},
                                                 {"game.Share", "close", {"now"}}}));
}

TEST(HostBridgeTest, HandleOutlivingTheRecordingBridgeStaysSafe) {
    std::unique_ptr<HostObject> handle;
    {
        RecordingHostBridge bridge;
        std::string error;
        handle = bridge.createInstance("game.Share", error);
    }
    handle->callStatic("shareText", std::vector<std::string>{"late"});  // must not touch freed memory
}

TEST(HostBridgeTest, AnswersAreHandedOutOnceInArrivalOrder) {
    RecordingHostBridge bridge;
    bridge.postAnswer("ShareButton", "OnShared", "ok");
    bridge.postAnswer("Menu", "OnRated", "5");
    EXPECT_EQ(bridge.takeAnswers(),
              (std::vector<HostAnswer>{{"ShareButton", "OnShared", "ok"}, {"Menu", "OnRated", "5"}}));
    EXPECT_TRUE(bridge.takeAnswers().empty());

    // An empty argument still makes an answer; it must not be dropped.
    bridge.postAnswer("Menu", "OnRated", "");
    EXPECT_EQ(bridge.takeAnswers(), (std::vector<HostAnswer>{{"Menu", "OnRated", ""}}));
}

TEST(HostBridgeTest, AnswersPostedFromAnotherThreadArriveCompleteAndInOrder) {
    RecordingHostBridge bridge;
    constexpr int kAnswers = 2000;
    std::thread host([&] {
        for (int i = 0; i < kAnswers; ++i) bridge.postAnswer("Menu", "OnTick", std::to_string(i));
    });
    std::vector<HostAnswer> received;
    // Batches are taken while the thread is still posting, so their sizes vary; only the joined
    // sequence is checked.
    while (received.size() < static_cast<std::size_t>(kAnswers)) {
        for (HostAnswer& answer : bridge.takeAnswers()) received.push_back(std::move(answer));
        std::this_thread::yield();
    }
    host.join();
    // After the join nothing more can be posted, so an empty batch here means no answer came
    // twice.
    EXPECT_TRUE(bridge.takeAnswers().empty());
    ASSERT_EQ(received.size(), static_cast<std::size_t>(kAnswers));
    for (int i = 0; i < kAnswers; ++i) ASSERT_EQ(received[i].argument, std::to_string(i));
}

}  // namespace
}  // namespace ts
