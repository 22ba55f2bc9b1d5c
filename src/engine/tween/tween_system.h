#pragma once
// Tweens: a property of a target (a transform, an audio source, a component's field, a UI colour)
// moved from its value at the start to an end value over a duration, shaped by an easing curve.
// Game code reads like
//
//     TweenSystem& tweens = tweensOf(game());
//     tweens.moveLocalY(transform(), 2.0f, 0.2f).ease(Ease::OutBack);
//     tweens.scale(transform(), 0.4f, 0.5f).onComplete([this] { landed = true; });
//     tweens.kill(transform());
//
// Tweens advance after every Update of a frame, in the order they were made, so when two tweens
// drive one property the newer one's value is the one that stays. A tween whose target is
// destroyed ends quietly (no completion callback). The start value is read when the tween starts
// (after its delay), so tweens chained with delays or in a sequence pick up where the last one
// left off. Slots are reserved up front and callbacks are kept inline: neither making nor running a
// tween allocates.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/codecs.h"
#include "engine/core/handle.h"
#include "engine/core/system.h"
#include "engine/tween/ease.h"
#include "engine/tween/inline_function.h"

namespace ts {

class AudioSource;
class Component;
class Game;
class GameObject;
class Transform;
class TweenSystem;

enum class LoopType : std::uint8_t { Restart, Yoyo };
TS_ENUM_NAMES(LoopType, "Restart", "Yoyo")

// Fast turns the shortest way to the end rotation; Beyond360 moves each Euler angle from its start
// value to the value given, so (0, 720, 0) spins twice.
enum class RotateMode : std::uint8_t { Fast, Beyond360 };
TS_ENUM_NAMES(RotateMode, "Fast", "Beyond360")

// Callbacks may capture up to 64 bytes (a `this` pointer and a few handles or numbers).
using TweenCallback = InlineFunction<void(), 64>;
// Reads (write = false) or writes (write = true) the tweened value: floats in x, colours in xyzw.
using TweenAccessor = InlineFunction<void(glm::vec4&, bool), 64>;

inline constexpr int kReservedTweens = 2000;
inline constexpr int kReservedSequences = 50000;
inline constexpr int kLoopForever = -1;

namespace detail {

enum class TweenProperty : std::uint8_t {
    Position, LocalPosition, PositionAxis, LocalPositionAxis,
    Rotation, LocalRotation, RotationEuler, LocalRotationEuler, LookAt,
    LocalScale, LocalScaleAxis,
    PunchPosition, PunchRotation, PunchScale, ShakePosition, ShakeRotation,
    AudioVolume, Accessor, Callback,
};

enum class SlotState : std::uint8_t { Free, Live, Dead };

// What the update reads for every tween, in two cache lines: the timing in the first, the values
// and the target in the second. The rest lives in TweenExtras.
struct alignas(64) TweenSlot {
    std::uint32_t generation = 1;
    SlotState state = SlotState::Free;
    TweenProperty property = TweenProperty::Callback;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    std::uint8_t axis = 0;
    bool started : 1 = false;
    bool finished : 1 = false;  // inside a sequence: reached its end in this pass of the sequence
    bool relative : 1 = false;
    bool snapping : 1 = false;
    bool fadeOut : 1 = true;
    bool fromGiven : 1 = false;
    std::uint16_t legs = 2;  // punches and shakes
    int loops = 1;
    float duration = 0.0f;
    float inverseDuration = 0.0f;  // the update multiplies rather than divides
    float delay = 0.0f;
    float startAt = 0.0f;  // inside a sequence: when it starts on the sequence's time line
    double elapsed = 0.0;  // since the tween was made (top level), delay included
    double end = 0.0;      // seconds after its start at which it is done: duration × loops, 0 when
                           // the duration is none, infinite when it loops forever
    float shape = 0.0f;    // a punch's elasticity, a shake's randomness, a turn's angle (radians)
    float shape2 = 0.0f;   // a turn's 1 / sin(angle)
    std::int32_t sequence = -1;  // owning sequence slot, or -1 at top level
    std::int32_t next = -1;      // next item of the owning sequence
    glm::vec4 from{0.0f};
    glm::vec4 to{0.0f};
    Ref<GameObject> object;
    Ref<Component> component;
};
static_assert(sizeof(TweenSlot) == 128, "a tween slot is two cache lines");

// A tween's target, looked up once per step: alive unless a target it had is gone.
struct TweenTarget {
    GameObject* object = nullptr;
    Component* component = nullptr;
    bool alive = true;
};

// The parts of a tween that only some kinds touch, kept beside the slot with the same index: plain
// values, which a new tween sets anew, and the callbacks.
struct TweenExtraValues {
    glm::vec3 up{0.0f, 1.0f, 0.0f};  // look-at
    int leg = -1;                    // the punch or shake leg whose two ends are kept below
    glm::vec3 legFrom{0.0f};
    glm::vec3 legTo{0.0f};
    std::uint32_t seed = 0;          // a shake's, drawn from the game's random numbers
    glm::vec3 shakeDirection{0.0f};  // a shake's first direction, from its seed
    std::int32_t prev = -1;          // previous item of the owning sequence
};

struct TweenExtras : TweenExtraValues {
    TweenAccessor accessor;
    TweenCallback onComplete;
};

// The extras in blocks that never move: an accessor runs in place, inside its slot's extras, and may
// make so many tweens that the pool grows while it runs.
class TweenExtrasPool {
public:
    TweenExtras& operator[](std::uint32_t index) { return blocks_[index >> kShift][index & kMask]; }
    std::size_t size() const { return size_; }
    // Makes room for `count` without allocating again below it.
    void reserve(std::size_t count) {
        blocks_.reserve((count + kMask) >> kShift);
        while ((blocks_.size() << kShift) < count) blocks_.push_back(std::make_unique<TweenExtras[]>(kBlock));
    }
    void emplace_back() {
        reserve(size_ + 1);
        ++size_;
    }

private:
    static constexpr std::size_t kShift = 8;
    static constexpr std::size_t kBlock = std::size_t{1} << kShift;
    static constexpr std::size_t kMask = kBlock - 1;
    std::vector<std::unique_ptr<TweenExtras[]>> blocks_;
    std::size_t size_ = 0;
};

struct SequenceSlot {
    std::uint32_t generation = 1;
    SlotState state = SlotState::Free;
    LoopType loopType = LoopType::Restart;
    bool hasOwner = false;
    int loops = 1;
    int pass = 0;  // completed passes (loops)
    float delay = 0.0f;
    float duration = 0.0f;
    float lastStart = 0.0f;  // where the last appended or inserted tween starts; join uses it
    double elapsed = 0.0;
    std::int32_t first = -1;
    std::int32_t last = -1;
    Ref<GameObject> object;
    Ref<Component> component;
    TweenCallback onComplete;
};

}  // namespace detail

// A handle to a tween; reads as none once the tween has ended or was killed. Setters return the
// handle so they chain; on a handle that reads as none they do nothing.
class Tween {
public:
    Tween() = default;
    explicit operator bool() const { return isActive(); }
    bool isActive() const;

    Tween& ease(Ease ease);
    Tween& delay(float seconds);
    // count passes (kLoopForever: until killed); Yoyo runs every second pass backwards.
    Tween& loops(int count, LoopType type = LoopType::Restart);
    // The end value is an offset from the start value (moves, scales, floats, Euler rotations).
    Tween& relative(bool on = true);
    // Runs once when the tween reaches its end (not when it is killed or its target goes away).
    Tween& onComplete(TweenCallback callback);

    // Stops the tween, leaving the property where it is, or, with complete, at the end value first.
    void kill(bool complete = false);
    void complete() { kill(true); }

    float duration() const;
    // Seconds since the tween started, delay not included.
    float elapsed() const;

private:
    friend class TweenSystem;
    friend class Sequence;
    Tween(TweenSystem* system, std::uint32_t index, std::uint32_t generation)
        : system_(system), index_(index), generation_(generation) {}
    detail::TweenSlot* slot() const;

    TweenSystem* system_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

// A time line of tweens and callbacks that plays as one. Items are added before the sequence
// starts (in the frame it is made); tweens added to it no longer run on their own.
class Sequence {
public:
    Sequence() = default;
    explicit operator bool() const { return isActive(); }
    bool isActive() const;

    // At the current end of the time line.
    Sequence& append(Tween tween);
    // At the same time as the last appended or inserted tween.
    Sequence& join(Tween tween);
    // At a given time of the time line.
    Sequence& insert(float at, Tween tween);
    Sequence& appendInterval(float seconds);
    Sequence& appendCallback(TweenCallback callback);
    Sequence& insertCallback(float at, TweenCallback callback);

    Sequence& delay(float seconds);
    Sequence& loops(int count);
    Sequence& onComplete(TweenCallback callback);

    // Stops every item where it is, or, with complete, runs the rest of the time line at once.
    void kill(bool complete = false);
    void complete() { kill(true); }
    float duration() const;

private:
    friend class TweenSystem;
    Sequence(TweenSystem* system, std::uint32_t index, std::uint32_t generation)
        : system_(system), index_(index), generation_(generation) {}
    detail::SequenceSlot* slot() const;
    bool adopt(Tween tween, float at, bool setsLastStart);

    TweenSystem* system_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

class TweenSystem : public EngineSystem {
public:
    explicit TweenSystem(Game& game);
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    void afterUpdate(float dt) override;

    // Positions: world or local, the whole vector or one axis.
    Tween move(Transform& t, const glm::vec3& to, float duration);
    Tween moveX(Transform& t, float to, float duration) { return moveAxis(t, 0, to, duration, false); }
    Tween moveY(Transform& t, float to, float duration) { return moveAxis(t, 1, to, duration, false); }
    Tween moveZ(Transform& t, float to, float duration) { return moveAxis(t, 2, to, duration, false); }
    Tween moveLocal(Transform& t, const glm::vec3& to, float duration);
    Tween moveLocalX(Transform& t, float to, float duration) { return moveAxis(t, 0, to, duration, true); }
    Tween moveLocalY(Transform& t, float to, float duration) { return moveAxis(t, 1, to, duration, true); }
    Tween moveLocalZ(Transform& t, float to, float duration) { return moveAxis(t, 2, to, duration, true); }

    // Rotations: world or local, to Euler angles (degrees) or a quaternion; or to face a point.
    Tween rotate(Transform& t, const glm::vec3& eulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
    Tween rotate(Transform& t, const glm::quat& to, float duration);
    Tween rotateLocal(Transform& t, const glm::vec3& eulerDegrees, float duration,
                      RotateMode mode = RotateMode::Fast);
    Tween rotateLocal(Transform& t, const glm::quat& to, float duration);
    Tween lookAt(Transform& t, const glm::vec3& point, float duration, const glm::vec3& up = glm::vec3(0, 1, 0));

    // Local scale: uniform, per axis, or one axis.
    Tween scale(Transform& t, const glm::vec3& to, float duration);
    Tween scale(Transform& t, float to, float duration) { return scale(t, glm::vec3(to), duration); }
    Tween scaleX(Transform& t, float to, float duration) { return scaleAxis(t, 0, to, duration); }
    Tween scaleY(Transform& t, float to, float duration) { return scaleAxis(t, 1, to, duration); }
    Tween scaleZ(Transform& t, float to, float duration) { return scaleAxis(t, 2, to, duration); }

    // Punches swing the local value around its start and come back to it exactly. vibrato: swings
    // per second; elasticity 0..1: how far each swing goes back past the start.
    Tween punchPosition(Transform& t, const glm::vec3& punch, float duration, float vibrato = 10.0f,
                        float elasticity = 1.0f);
    Tween punchRotation(Transform& t, const glm::vec3& punchDegrees, float duration, float vibrato = 10.0f,
                        float elasticity = 1.0f);
    Tween punchScale(Transform& t, const glm::vec3& punch, float duration, float vibrato = 10.0f,
                     float elasticity = 1.0f);

    // Shakes jitter the local value and end on the start value. strength: size per axis (a number
    // shakes every axis); vibrato: jumps per second; randomness: degrees each jump may turn from the
    // opposite of the last one; snapping rounds positions to whole units; fadeOut shrinks the size.
    Tween shakePosition(Transform& t, float duration, const glm::vec3& strength, float vibrato = 10.0f,
                        float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
    Tween shakePosition(Transform& t, float duration, float strength = 1.0f, float vibrato = 10.0f,
                        float randomness = 90.0f, bool snapping = false, bool fadeOut = true) {
        return shakePosition(t, duration, glm::vec3(strength), vibrato, randomness, snapping, fadeOut);
    }
    Tween shakeRotation(Transform& t, float duration, const glm::vec3& strengthDegrees, float vibrato = 10.0f,
                        float randomness = 90.0f, bool fadeOut = true);
    Tween shakeRotation(Transform& t, float duration, float strengthDegrees = 90.0f, float vibrato = 10.0f,
                        float randomness = 90.0f, bool fadeOut = true) {
        return shakeRotation(t, duration, glm::vec3(strengthDegrees), vibrato, randomness, fadeOut);
    }

    // An audio source's volume.
    Tween fade(AudioSource& source, float volume, float duration);

    // A float field of a registered component, by its registered name. None, with an error in the
    // log, when the type has no float field of that name.
    Tween field(Component& component, std::string_view fieldName, float to, float duration);

    // A float behind a getter and a setter. The tween belongs to `owner`: it ends quietly when the
    // owner is destroyed and kill(owner) stops it.
    template <class Get, class Set>
    Tween to(Component& owner, Get get, Set set, float end, float duration) {
        return accessorTween(owner, TweenAccessor([get, set](glm::vec4& v, bool write) mutable {
                                 if (write) set(v.x);
                                 else v.x = get();
                             }),
                             glm::vec4(end, 0, 0, 0), duration);
    }
    // A colour behind a getter and a setter (UI images and texts, materials).
    template <class Get, class Set>
    Tween color(Component& owner, Get get, Set set, const Color& end, float duration) {
        return accessorTween(owner, TweenAccessor([get, set](glm::vec4& v, bool write) mutable {
                                 if (write) set(Color(v));
                                 else v = get();
                             }),
                             end, duration);
    }
    // Only the alpha of a colour behind a getter and a setter; red, green and blue stay as they are.
    template <class Get, class Set>
    Tween fadeAlpha(Component& owner, Get get, Set set, float alpha, float duration) {
        return accessorTween(owner, TweenAccessor([get, set](glm::vec4& v, bool write) mutable {
                                 if (write) {
                                     Color c = get();
                                     c.a = v.x;
                                     set(c);
                                 } else {
                                     v.x = Color(get()).a;
                                 }
                             }),
                             glm::vec4(alpha, 0, 0, 0), duration);
    }
    // A value from `from` to `to`, handed to onValue every frame.
    template <class F>
    Tween value(Component& owner, float from, float end, float duration, F onValue) {
        Tween t = accessorTween(owner, TweenAccessor([onValue](glm::vec4& v, bool write) mutable {
                                    if (write) onValue(v.x);
                                }),
                                glm::vec4(end, 0, 0, 0), duration);
        giveFrom(t, glm::vec4(from, 0, 0, 0));
        return t;
    }
    // Calls `callback` after `seconds` of game time, unless the owner is gone by then.
    Tween delayedCall(Component& owner, float seconds, TweenCallback callback);

    // A new, empty sequence; with an owner it ends quietly when the owner is destroyed.
    Sequence sequence();
    Sequence sequence(Component& owner);
    Sequence sequence(GameObject& owner);

    // Stops every tween and sequence of a target, leaving each property where it is; with
    // complete, each jumps to its end value first (and completion callbacks run). A transform's
    // target is its object. Returns how many were stopped.
    int kill(Transform& target, bool complete = false);
    int kill(GameObject& target, bool complete = false);
    int kill(Component& target, bool complete = false);
    int complete(Transform& target) { return kill(target, true); }
    int complete(Component& target) { return kill(target, true); }
    void killAll(bool complete = false);

    bool isTweening(const Transform& target) const;
    bool isTweening(const Component& target) const;
    // Live tweens (sequence items included) and sequences.
    int activeTweens() const;
    int activeSequences() const;

    Game& game() const { return *game_; }

private:
    friend class Tween;
    friend class Sequence;
    using TweenSlot = detail::TweenSlot;
    using TweenExtras = detail::TweenExtras;
    using SequenceSlot = detail::SequenceSlot;

    Tween moveAxis(Transform& t, int axis, float to, float duration, bool local);
    Tween scaleAxis(Transform& t, int axis, float to, float duration);
    Tween rotateEuler(Transform& t, const glm::vec3& euler, float duration, RotateMode mode, bool local);
    Tween transformTween(Transform& t, detail::TweenProperty property, const glm::vec4& to, float duration);
    Tween accessorTween(Component& owner, TweenAccessor accessor, const glm::vec4& to, float duration);
    void giveFrom(Tween& t, const glm::vec4& from);

    std::uint32_t allocateTween();
    std::uint32_t allocateSequence();
    Tween handleOf(std::uint32_t index) { return Tween(this, index, tweens_[index].generation); }
    TweenExtras& extras(std::uint32_t index) { return extras_[index]; }
    TweenSlot* liveTween(std::uint32_t index, std::uint32_t generation);
    SequenceSlot* liveSequence(std::uint32_t index, std::uint32_t generation);

    // Running.
    void advanceTween(std::uint32_t index, double dt);
    void advanceSequence(std::uint32_t index, float dt);
    void runSequenceTo(std::uint32_t index, std::uint32_t generation, double time);
    void rewindSequence(std::uint32_t index);
    using Target = detail::TweenTarget;
    bool sequenceOwnerAlive(const SequenceSlot& s) const;
    void startTween(std::uint32_t index, const Target& target);
    void applyTween(std::uint32_t index, float progress, Target target);

    // Ending. Each marks the slot dead first, so a callback that stops it again finds it gone.
    void finishTween(std::uint32_t index, bool runCallback);
    void finishSequence(std::uint32_t index, bool runCallback);
    void completeTween(std::uint32_t index);
    void completeSequence(std::uint32_t index);
    void fireTweenCallback(std::uint32_t index);
    void fireSequenceCallback(std::uint32_t index);
    void killTweenSlot(std::uint32_t index, bool complete);
    void killSequenceSlot(std::uint32_t index, bool complete);
    template <class TweenMatch, class SequenceMatch>
    int killWhere(TweenMatch tweenMatches, SequenceMatch sequenceMatches, bool complete);
    void releaseTween(std::uint32_t index);
    void compact();

    Game* game_;
    std::vector<TweenSlot> tweens_;
    detail::TweenExtrasPool extras_;
    std::vector<SequenceSlot> sequences_;
    std::vector<std::uint32_t> freeTweens_;
    std::vector<std::uint32_t> freeSequences_;
    // Top-level tweens and sequences in the order they were made; sequences carry kSequenceBit.
    std::vector<std::uint32_t> running_;
    static constexpr std::uint32_t kSequenceBit = 0x80000000u;
    // Above zero while the system walks its lists; slots are reclaimed only when it is back to zero.
    int busy_ = 0;
    bool needsCompaction_ = false;
};

// The tween system of a game run.
TweenSystem& tweensOf(Game& game);

}  // namespace ts
