#pragma once
// Monument levels: three monuments (tagged "Monument") must each rest, big, in their target
// ("MonumentTarget1" to "MonumentTarget3"). A target completes its monument number in the game
// manager and locks the monument for good; the monument snaps to the target and lights its icon on
// the level canvas. Also the statue that rides along with a point until it is first picked up.
#include "engine/audio/audio_source.h"
#include "engine/core/codecs.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace ts {

class GameManagerWorld;

// On each target, with its trigger volume; its own name gives its monument number.
class monumentTargets : public Component {
public:
    Ref<GameObject> manager;  // the object tagged "GameManager", found before the first frame
    bool hasMonument = false;

    static void describe(TypeBuilder<monumentTargets>& t);
    // 1 to 3 for "MonumentTarget1" to "MonumentTarget3", 0 for any other name.
    static int numberOf(const std::string& targetName);

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    void arrive(Collider& other);
    bool closePending_ = false;
    void complete(GameManagerWorld& m) const;
    void uncomplete(GameManagerWorld& m) const;
    GameManagerWorld* mgr() const;
};

// On each monument: snapping into a target and the completion icon.
class MonumentPillars : public Component {
public:
    static constexpr float kIconPunchSeconds = 0.6f;

    Ref<GameObject> completeLights;
    Ref<GameObject> completedIcon;  // "Pillar1_Icon".."Pillar3_Icon", found before the first frame
    Ref<AudioSource> source;
    Asset<AudioClip> clip;
    bool activated = false;
    bool pillar1 = false, pillar2 = false, pillar3 = false;

    static void describe(TypeBuilder<MonumentPillars>& t);

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;

private:
    bool isBig() const;
    void celebrate();
};

// A statue that follows a point until it is first picked up.
class Movestatue : public Component {
public:
    Ref<GameObject> point;
    Ref<GameObject> col;  // switched on once the statue has been picked up
    bool dontfollow = false;
    bool doesntFollow = false;

    static void describe(TypeBuilder<Movestatue>& t);
    void FixedUpdate() override;
};

}  // namespace ts
