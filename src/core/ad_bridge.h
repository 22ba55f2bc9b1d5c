#pragma once
// The rewarded-advertisement bridge to the host application around the game (a phone build's
// platform layer). AndroidAdLib asks the host for a rewarded video or an interstitial;
// AndroidCustomAPI receives the host's answers, which the engine delivers by method name to the
// object the host addresses. On the desktop there is no host: the instance cannot be created, one
// log line says so, and every request is ignored. Nothing in the game waits for an answer.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace ts {

class HostObject;

class AndroidAdLib : public Component {
public:
    std::string hostClass;               // the host's ad-bridge class, as agreed with the host application
    std::unique_ptr<HostObject> adLib;   // none when the host class could not be created
    std::function<void()> action;        // run when the host grants a reward; nothing in the game sets it
    float Timer = 0.0f;                  // seconds before the next rewarded video may be asked for

    AndroidAdLib();
    ~AndroidAdLib() override;
    static void describe(TypeBuilder<AndroidAdLib>& t);

    // The bridge of this run: cached; found among the loaded objects on first use.
    static AndroidAdLib* Instance(Game& game);

    // A rewarded video, at most once every 5 s; ignored without a host.
    void AdShowReward(const std::string& flag);
    // An interstitial; ignored without a host, never held back by the cool-down.
    void AdShowFailed();
    void Init() {}
    bool HasAdLib() const { return adLib != nullptr; }

    void Awake() override;
    void Start() override;
    void Update() override;
};

// Receives the host's answers (on the object the host sends them to).
class AndroidCustomAPI : public Component {
public:
    static void describe(TypeBuilder<AndroidCustomAPI>& t);

    void OnReward(const std::string& RewardFlag);
    void OnFailure(const std::string& RewardFlag);
    void OnTestCall(const std::string& str);
    void OnRewardCall(const std::string&) {}
};

// A placeholder for store achievements; it has no behaviour.
class SteamAchievements : public Component {
public:
    static void describe(TypeBuilder<SteamAchievements>&) {}
};

}  // namespace ts
