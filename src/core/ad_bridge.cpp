/*
 * Passes ad requests to an object created by name through the host, and runs a waiting action when
 * the host reports a reward. Start creates that object; while there is none, both request methods
 * return without doing anything. The way back goes through AndroidCustomAPI, which looks up the
 * bridge with Instance and takes its action.
 */
#include "core/ad_bridge.h"

#include <array>

#include "engine/core/game.h"
#include "engine/host/host_bridge.h"

namespace ts {

AndroidAdLib::AndroidAdLib() = default;
AndroidAdLib::~AndroidAdLib() = default;

void AndroidAdLib::describe(TypeBuilder<AndroidAdLib>& t) {
    t.field("hostClass", &AndroidAdLib::hostClass,
            "the host application's ad-bridge class, created once before the first frame")
        .state("Timer", &AndroidAdLib::Timer,
            "seconds before the next rewarded video may be asked for (5 after each request)");
    t.op("AdShowReward", &AndroidAdLib::AdShowReward)
        .op("AdShowFailed", &AndroidAdLib::AdShowFailed)
        .op("Init", &AndroidAdLib::Init);
}
TS_COMPONENT(AndroidAdLib)

AndroidAdLib* AndroidAdLib::Instance(Game& game) {
    // A miss is not cached, so a call made before the bridge is loaded does not spoil later ones.
    if (auto* cached = game.shared<AndroidAdLib>()) return cached;
    AndroidAdLib* found = game.world().findComponent<AndroidAdLib>();
    if (found) game.setShared(found);
    return found;
}

void AndroidAdLib::Awake() { world().keepOnLoad(gameObject()); }

void AndroidAdLib::Start() {
    std::string error;
    adLib = game().host().createInstance(hostClass, error);
    if (adLib) game().log().info("安卓2.0sdk反射成功");
    else game().log().info("安卓2.0sdk反射异常：" + error);
}

void AndroidAdLib::Update() {
    // Comes to rest slightly below zero, which is enough because AdShowReward only tests for a
    // value above zero.
    if (Timer >= 0.0f) Timer -= game().time().deltaTime();
}

void AndroidAdLib::AdShowReward(const std::string& flag) {
    // Leaving before the timer is set means that a refused request does not lengthen the wait: one
    // made 3 s after the last still leaves 2 s.
    if (Timer > 0.0f || !adLib) return;
    Timer = 5.0f;
    game().log().info("调了激励视频，传入参数是" + flag);
    const std::array<std::string, 1> args{flag};
    adLib->callStatic("showVideoAd", args);
}

void AndroidAdLib::AdShowFailed() {
    if (!adLib) return;
    game().log().info("调了插屏");
    adLib->callStatic("showLog", {});
}

void AndroidCustomAPI::describe(TypeBuilder<AndroidCustomAPI>& t) {
    t.op("OnReward", &AndroidCustomAPI::OnReward)
        .op("OnFailure", &AndroidCustomAPI::OnFailure)
        .op("OnTestCall", &AndroidCustomAPI::OnTestCall)
        .op("OnRewardCall", &AndroidCustomAPI::OnRewardCall);
}
TS_COMPONENT(AndroidCustomAPI)

void AndroidCustomAPI::OnReward(const std::string& RewardFlag) {
    game().log().info("激励回调成功，可发放奖励，param：" + RewardFlag);
    AndroidAdLib* bridge = AndroidAdLib::Instance(game());
    if (!bridge) return;
    // Taken out first: an action that asks for another reward may set a new one.
    std::function<void()> run = std::move(bridge->action);
    // A moved-from function has an unspecified content, so it is emptied explicitly; a second
    // grant then finds nothing to run.
    bridge->action = nullptr;
    if (run) run();
}

void AndroidCustomAPI::OnFailure(const std::string& RewardFlag) {
    game().log().info("激励回调成功，不可发放奖励，param：" + RewardFlag);
}

void AndroidCustomAPI::OnTestCall(const std::string&) { game().log().info("succes testing"); }

TS_COMPONENT(SteamAchievements)

}  // namespace ts
