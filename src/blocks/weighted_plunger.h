#pragma once
// The weighted plunger: a push button that an object dropped on it presses. The button sinks by the
// object's size, something is pushed, one second later the object is thrown back off, and half a
// second after that the button re-arms. One cycle (PlungerCycle) serves every plunger of the game:
//   StrongmanPole  a strength tester: the weight sends a puck up a pole with a force by its size;
//   Guillotine     a pumpkin on the button brings the blade down to a height by its size; a big
//                  pumpkin also switches on the blade's cutting collider, which SlicedPumpkin on the
//                  pumpkin answers;
//   DynamiteTrigger (the mine, worlds/mine/dynamite.h) a detonator whose big press sets off a charge.
#include <optional>

#include <glm/glm.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/core/codecs.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace ts {

class AudioSource;

namespace plunger {

// Seconds from a press to the re-arming; the throw-back comes when half a second is left.
inline constexpr float kPressSeconds = 1.5f;
inline constexpr float kThrowBackAt = 0.5f;
// Seconds of every button, handle and blade move.
inline constexpr float kMoveSeconds = 0.2f;
// The press sound's volume by the pressing object's size.
inline constexpr float kPressVolume[3] = {0.3f, 0.5f, 0.7f};
// The button's local Z by the pressing object's size, and at rest (the strongman's, the guillotine's).
inline constexpr float kButtonZ[3] = {0.1f, 0.0f, -0.2f};
inline constexpr float kButtonRestZ = 0.2f;

// The size row of a press: the pressing object's size level 0..2; none without a ScaleObject.
std::optional<int> rowOf(const GameObject* pressing);

// What one physics step of the cycle asks of its plunger.
struct Step {
    bool throwBack = false;  // throw the pressing object off and move the button back (once a press)
    bool idle = false;       // no press is running: re-arm (every such step)
};

// The cycle over the plunger component's own registered state, so that the level data and the
// automation driver see the same three fields on every plunger.
class PlungerCycle {
public:
    PlungerCycle(Component& owner, bool& activated, bool& bouncingBack, float& timer)
        : owner_(owner), activated_(activated), bouncingBack_(bouncingBack), timer_(timer) {}

    bool armed() const { return !activated_; }

    // The start of a press: the press sound at the row's volume, and the pressing object moved at
    // once to where the plunger holds it.
    void begin(AudioSource* source, const Asset<AudioClip>& buttonPress, int row, GameObject& pressing,
               const glm::vec3& holdAt) const;
    // The end of a press: the pressing object can no longer be resized or selected, the own trigger
    // volume is off, and the countdown runs.
    void finish(GameObject& pressing) const;
    // Lowers the countdown by the step time and says what the step asks for. The throw-back also
    // ends the press (activated and bouncingBack clear).
    Step step(float dt) const;
    // Re-arming: the own trigger volume is on again.
    void enableVolume() const;

private:
    Component& owner_;
    bool& activated_;
    bool& bouncingBack_;
    float& timer_;
};

// Tweens a transform's local Z over the plunger's move time.
void moveLocalZ(Game& game, const Ref<GameObject>& object, float z);

}  // namespace plunger

// A strength tester: the weight on its button sends the puck up the pole.
class StrongmanPole : public Component {
public:
    static constexpr float kThrowBackForce[3] = {0.0f, 500.0f, -250.0f};

    // Settings.
    Ref<GameObject> weight;
    Ref<GameObject> midpoint;      // where the weight is held while it presses
    Ref<GameObject> scoreCounter;  // the puck, with a rigid body
    float smallPush = 0.0f, medPush = 0.0f, bigPush = 0.0f;  // upward force on the puck
    Ref<GameObject> button;
    // State.
    bool activated = false;
    bool bouncingBack = false;
    float timer = 0.0f;
    Ref<AudioSource> source;
    // Settings.
    Asset<AudioClip> buttonPress, wrongSize, swoosh;

    static void describe(TypeBuilder<StrongmanPole>& t);
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;

private:
    plunger::PlungerCycle cycle() { return {*this, activated, bouncingBack, timer}; }
};

// A guillotine: a pumpkin on its button brings the blade down; a big one is cut.
class Guillotine : public Component {
public:
    static constexpr const char* kPumpkinName = "Jack 'O Lantern";
    static constexpr float kBladeZ[3] = {4.69f, 3.5f, 2.0f};
    static constexpr float kBladeRestZ = 5.5f;
    static constexpr float kThrowBackForce[3] = {0.0f, 10000.0f, 8000.0f};

    // State.
    Ref<GameObject> pumpkin;  // the last pumpkin that arrived
    // Settings.
    Ref<GameObject> midpoint;
    Ref<GameObject> button;
    Ref<GameObject> blade;
    Ref<GameObject> bladeCollider;  // the cutting collider, on only during a big press
    Ref<GameObject> guillotine;     // the scalable guillotine itself
    // State.
    bool activated = false;
    bool bouncingBack = false;
    float timer = 0.0f;
    Ref<AudioSource> source;
    // Settings.
    Asset<AudioClip> buttonPress, wrongSize, swoosh;

    static void describe(TypeBuilder<Guillotine>& t);
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;

private:
    plunger::PlungerCycle cycle() { return {*this, activated, bouncingBack, timer}; }
};

// The pumpkin that the blade cuts: a second later the cut model shows and its halves shrink away,
// a pillar may jump out, and five seconds after the cut the pumpkin is gone.
class SlicedPumpkin : public Component {
public:
    static constexpr const char* kBladeName = "Blade";
    static constexpr float kSeconds = 5.0f;
    static constexpr float kCutShowsAt = 4.0f;
    static constexpr float kPillarForce = 25000.0f;

    // Settings.
    Ref<GameObject> slicedPumpkin;  // the cut model, inactive at first
    Ref<GameObject> normalPumpkin;  // the whole model
    Ref<GameObject> half1, half2;
    Ref<GameObject> pumpkinPillar;  // with a rigid body, inactive at first
    Asset<AudioClip> spawnSound;
    // State.
    Ref<AudioSource> source;
    // Settings.
    bool hasPillar = false;
    // State.
    float timer = 0.0f;
    bool activated = false;
    bool pillarJump = false;
    bool sliced = false;

    static void describe(TypeBuilder<SlicedPumpkin>& t);
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace ts
