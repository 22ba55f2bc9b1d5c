/*
 * Runs tweens, timed changes of transform values, audio volume or component values, alone or
 * grouped into sequences. Both live in pooled slots reached by index and generation, so a handle
 * goes stale when its slot ends. Each frame afterUpdate walks the running list; a live tween has
 * its target checked, its start value read once, its time turned into progress and the blended
 * value written. Ended slots are only marked dead and freed later by compact(), because callbacks
 * may make or kill tweens during a pass. Growing a pool moves its slots, so references must not be
 * kept across calls that can run callbacks or accessors.
 */
#include "engine/tween/tween_system.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/game.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/tween/punch_shake.h"

namespace ts {

using detail::SequenceSlot;
using detail::SlotState;
using detail::TweenExtras;
using detail::TweenProperty;
using detail::TweenSlot;
using detail::TweenTarget;

namespace {

// Frame times are summed in floating point; without this slack a one-second tween run at 1/60 s per
// frame could end a frame late.
constexpr double kTimeSlack = 1e-6;

glm::vec4 quatToVec(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
// The vector keeps w last, while glm's constructor takes it first.
glm::quat vecToQuat(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }

// Exact at both ends, so a finished tween leaves precisely its end value. Inlined: they run for
// every tween in every frame.
[[gnu::always_inline]] inline glm::vec4 blend(const glm::vec4& from, const glm::vec4& to, float e) {
    if (e == 0.0f) return from;
    if (e == 1.0f) return to;
    return from * (1.0f - e) + to * e;
}
[[gnu::always_inline]] inline float blend(float from, float to, float e) {
    if (e == 0.0f) return from;
    if (e == 1.0f) return to;
    return from * (1.0f - e) + to * e;
}
// Spherical interpolation with the angle worked out once when the tween starts (prepareTurn): the
// shorter way round, at an even angular speed, exact at both ends.
void prepareTurn(TweenSlot& s) {
    float c = glm::dot(s.from, s.to);
    if (c < 0.0f) {
        s.to = -s.to;  // the same rotation, reached the shorter way
        c = -c;
    }
    // At this cosine the two rotations are about 3.6 degrees apart. A shape of 0 is also the mark
    // by which blendRotation chooses the straight blend.
    if (c > 0.9995f) {
        s.shape = 0.0f;  // nearly the same rotation: a straight blend is as good and stays finite
        return;
    }
    s.shape = std::acos(c);
    s.shape2 = 1.0f / std::sin(s.shape);
}

[[gnu::always_inline]] inline glm::quat blendRotation(const TweenSlot& s, float e) {
    if (e == 0.0f) return vecToQuat(s.from);
    if (e == 1.0f) return vecToQuat(s.to);
    if (s.shape == 0.0f) return vecToQuat(s.from * (1.0f - e) + s.to * e);
    // With shape as the angle a and shape2 as 1 / sin(a), the weights are sin((1 - e)a) / sin(a)
    // and sin(ea) / sin(a). For a right angle at e = 0.5 both are about 0.707, which keeps the
    // result at unit length.
    const float a = std::sin((1.0f - e) * s.shape) * s.shape2;
    const float b = std::sin(e * s.shape) * s.shape2;
    return vecToQuat(s.from * a + s.to * b);
}

// The rotation whose forward (+Z) looks along `forward`, with the same basis as Transform::lookAt.
glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up) {
    glm::vec3 upHint = glm::length(up) > 1e-9f ? glm::normalize(up) : glm::vec3(0, 1, 0);
    // `forward` must have length 1. With up along Y and a point straight above, the cross product
    // below would be zero and could not be normalised, so Z takes over as the hint.
    if (std::abs(glm::dot(forward, upHint)) > 0.9999f) upHint = glm::vec3(0, 0, 1);
    const glm::vec3 r = glm::normalize(glm::cross(upHint, forward));
    const glm::vec3 u = glm::cross(forward, r);
    return glm::quat_cast(glm::mat3(r, u, forward));
}

float safeDuration(float d) { return d > 0.0f ? d : 0.0f; }  // also turns NaN into an instant tween

// After the duration or the loops change.
void updateEnd(TweenSlot& s) {
    // The end is counted from the end of the delay and covers all passes: 0.5 s with 3 loops gives
    // 1.5. Without a duration it is 0 even for a tween that loops forever, so such a tween
    // finishes in its first step.
    if (s.duration <= 0.0f) s.end = 0.0;
    else if (s.loops == kLoopForever) s.end = std::numeric_limits<double>::infinity();
    else s.end = static_cast<double>(s.duration) * s.loops;
}

// Duration, inverse and end have to change together: progressAt takes the progress from the
// inverse but decides from the end whether the tween is done.
void setDuration(TweenSlot& s, float seconds) {
    s.duration = safeDuration(seconds);
    s.inverseDuration = s.duration > 0.0f ? 1.0f / s.duration : 0.0f;
    updateEnd(s);
}

// Lets a registered float field be written through the registry from the tween update.
class ValueContext final : public ReadContext {
public:
    explicit ValueContext(Game& game) : game_(game) {}
    GameObject* resolveObject(const json&) override { throw FieldError("a float field holds no references"); }
    Game& game() override { return game_; }

private:
    Game& game_;
};


// A transform tween's target is its object; every other kind belongs to a component (a sequence's
// callback item to neither).
[[gnu::always_inline]] inline TweenTarget resolve(const TweenSlot& s) {
    TweenTarget t;
    if (s.object.table()) {
        t.object = s.object.get();
        t.alive = t.object != nullptr;
    } else if (s.component.table()) {
        t.component = s.component.get();
        t.alive = t.component != nullptr;
    }
    return t;
}

// An even number of yoyo passes ends where it began: 2 loops go out and back and end at 0, while 3
// loops end at 1.
float endProgress(const TweenSlot& s) {
    return (s.loopType == LoopType::Yoyo && s.loops > 0 && s.loops % 2 == 0) ? 0.0f : 1.0f;
}

// Progress (0..1, before easing) of a tween `time` seconds after it started; done once past its end.
[[gnu::always_inline]] inline float progressAt(const TweenSlot& s, double time, bool& done) {
    // `time` leaves out the delay. The end is tested before time is split into passes, because
    // exactly one whole pass would otherwise wrap to progress 0 and the tween would stop at its
    // start value.
    done = time + kTimeSlack >= s.end;
    if (done) [[unlikely]]
        return endProgress(s);
    // At a duration of 2, time 2.5 is 1.25 passes: pass 1 with 0.25 left over. A yoyo tween runs
    // its odd passes backwards and turns that into 0.75.
    const double passes = time * static_cast<double>(s.inverseDuration);
    if (passes < 1.0) return static_cast<float>(passes);
    // Truncation is floor here (time is never negative) and, unlike std::floor, needs no library call.
    const auto pass = static_cast<std::int64_t>(passes);
    float p = static_cast<float>(passes - static_cast<double>(pass));
    if ((pass & 1u) != 0 && s.loopType == LoopType::Yoyo) p = 1.0f - p;
    return std::clamp(p, 0.0f, 1.0f);
}

}  // namespace

// ---- handles ---------------------------------------------------------------------------------------

TweenSlot* Tween::slot() const { return system_ ? system_->liveTween(index_, generation_) : nullptr; }
bool Tween::isActive() const { return slot() != nullptr; }

// On an empty or ended handle the setters do nothing and still return the handle, so a chain of
// calls needs no checks.
Tween& Tween::ease(Ease e) {
    if (TweenSlot* s = slot()) s->ease = e;
    return *this;
}

// Ignored once the tween has started: progress is elapsed time less the delay, so a new delay
// would make the value jump.
Tween& Tween::delay(float seconds) {
    // A sequence item's place on the time line is fixed when it joins.
    if (TweenSlot* s = slot(); s && !s->started && s->sequence < 0) s->delay = safeDuration(seconds);
    return *this;
}

// A negative count means forever and 0 becomes one pass. This may change while the tween runs, so
// the end is worked out again. A sequence item is left alone because the sequence's duration
// already counts its loops.
Tween& Tween::loops(int count, LoopType type) {
    if (TweenSlot* s = slot(); s && s->sequence < 0) {
        s->loops = count < 0 ? kLoopForever : std::max(count, 1);
        s->loopType = type;
        updateEnd(*s);
    }
    return *this;
}

// startTween is where this is read, to turn an offset into an end value, so a later change would
// have no effect.
Tween& Tween::relative(bool on) {
    if (TweenSlot* s = slot(); s && !s->started) s->relative = on;
    return *this;
}

// Replaces the callback given before. A delayed call keeps its call in this same place, so setting
// one there replaces the call itself.
Tween& Tween::onComplete(TweenCallback callback) {
    if (slot()) system_->extras(index_).onComplete = std::move(callback);
    return *this;
}

void Tween::kill(bool complete) {
    if (!slot()) return;
    // While busy_ is raised, callbacks that make tweens cannot set off a compaction and free slots
    // this kill still uses.
    ++system_->busy_;
    system_->killTweenSlot(index_, complete);
    --system_->busy_;
}

float Tween::duration() const {
    const TweenSlot* s = slot();
    return s ? s->duration : 0.0f;
}

float Tween::elapsed() const {
    const TweenSlot* s = slot();
    // Seconds since the delay ended, 0 while still waiting. It keeps counting across loops rather
    // than starting again with each pass.
    return s ? static_cast<float>(std::max(0.0, s->elapsed - s->delay)) : 0.0f;
}

SequenceSlot* Sequence::slot() const { return system_ ? system_->liveSequence(index_, generation_) : nullptr; }
bool Sequence::isActive() const { return slot() != nullptr; }

// Links the tween to the tail of the sequence's item list and fixes its place in time. Each
// refusal comes before the first change, so a refused tween is left as it was.
bool Sequence::adopt(Tween tween, float at, bool setsLastStart) {
    SequenceSlot* q = slot();
    if (!q) return false;
    Log& log = system_->game().log();
    // elapsed counts the delay as well, so a sequence still waiting to begin already refuses new
    // items.
    if (q->elapsed > 0.0 || q->pass > 0) {
        log.error("a tween cannot join a sequence that has already started");
        return false;
    }
    if (tween.system_ != system_ || !tween.slot()) return false;
    TweenSlot& s = *tween.slot();
    // A tween that has spent even one step waiting for its own delay counts as running. In
    // practice it has to join before the next update.
    if (s.sequence >= 0 || s.started || s.elapsed > 0.0) {
        log.error("a tween that already runs or belongs to a sequence cannot join another sequence");
        return false;
    }
    if (s.loops == kLoopForever) {
        log.warning("a tween that loops forever plays once inside a sequence");
        s.loops = 1;
        updateEnd(s);
    }
    at = std::max(at, 0.0f);
    const auto index = static_cast<std::int32_t>(tween.index_);
    s.sequence = static_cast<std::int32_t>(index_);
    // The tween's own delay becomes part of its start: placed at 2 with a delay of 0.5, it starts
    // at 2.5.
    s.startAt = at + s.delay;
    // Items are linked both ways by index, with -1 as the end. `next` serves playing forwards, and
    // `prev`, kept in the extras because it is needed less often, serves rewinding.
    system_->extras(tween.index_).prev = q->last;
    s.next = -1;
    if (q->last >= 0) system_->tweens_[static_cast<std::size_t>(q->last)].next = index;
    else q->first = index;
    q->last = index;
    // The length reaches to the latest end among the items: a 1 s tween with 2 loops placed at 3
    // ends at 5. append() uses this as the place of the next item.
    q->duration = std::max(q->duration, at + s.delay + s.duration * static_cast<float>(s.loops));
    if (setsLastStart) q->lastStart = at;
    system_->needsCompaction_ = true;  // its entry in the top-level list goes
    return true;
}

Sequence& Sequence::append(Tween tween) {
    if (SequenceSlot* q = slot()) adopt(tween, q->duration, true);
    return *this;
}

// Starts beside the tween placed last by append, join or insert. After appending A of 1 s and then
// B, a joined C starts at 1 together with B. Callbacks and intervals do not move that point.
Sequence& Sequence::join(Tween tween) {
    if (SequenceSlot* q = slot()) adopt(tween, q->lastStart, true);
    return *this;
}

Sequence& Sequence::insert(float at, Tween tween) {
    adopt(tween, at, true);
    return *this;
}

// Only lengthens the time line. What is appended next starts later, and an interval at the very
// end holds back the end of the pass.
Sequence& Sequence::appendInterval(float seconds) {
    if (SequenceSlot* q = slot(); q && q->elapsed <= 0.0) q->duration += safeDuration(seconds);
    return *this;
}

Sequence& Sequence::appendCallback(TweenCallback callback) {
    if (SequenceSlot* q = slot()) return insertCallback(q->duration, std::move(callback));
    return *this;
}

Sequence& Sequence::insertCallback(float at, TweenCallback callback) {
    if (!slot()) return *this;
    // The callback becomes the onComplete of an item that writes no value, so it fires by the same
    // path as a tween's own end. If the sequence refuses the item, its slot is released at once,
    // since no entry in running_ would lead compact() to it.
    const std::uint32_t index = system_->allocateTween();
    system_->tweens_[index].property = TweenProperty::Callback;
    system_->extras(index).onComplete = std::move(callback);
    // Not in the top-level list: it exists only as an item of this sequence.
    if (!adopt(system_->handleOf(index), at, false)) system_->releaseTween(index);
    return *this;
}

// Waited for once, before the first pass; later passes follow each other without it.
Sequence& Sequence::delay(float seconds) {
    if (SequenceSlot* q = slot(); q && q->elapsed <= 0.0) q->delay = safeDuration(seconds);
    return *this;
}

// May change while the sequence plays, as the count is compared at the end of a pass. Setting it
// below the passes already played ends the sequence with the current one.
Sequence& Sequence::loops(int count) {
    if (SequenceSlot* q = slot()) q->loops = count < 0 ? kLoopForever : std::max(count, 1);
    return *this;
}

Sequence& Sequence::onComplete(TweenCallback callback) {
    if (SequenceSlot* q = slot()) q->onComplete = std::move(callback);
    return *this;
}

void Sequence::kill(bool complete) {
    if (!slot()) return;
    ++system_->busy_;
    system_->killSequenceSlot(index_, complete);
    --system_->busy_;
}

// The length of one pass, without the delay and the loops.
float Sequence::duration() const {
    const SequenceSlot* q = slot();
    return q ? q->duration : 0.0f;
}

// ---- the system ------------------------------------------------------------------------------------

TweenSystem::TweenSystem(Game& game) : game_(&game) {
    // Until a pool outgrows its reserve, making tweens neither allocates in these vectors nor
    // moves a slot.
    tweens_.reserve(kReservedTweens);
    extras_.reserve(kReservedTweens);
    freeTweens_.reserve(kReservedTweens);
    sequences_.reserve(kReservedSequences);
    freeSequences_.reserve(kReservedSequences);
    running_.reserve(kReservedTweens + kReservedSequences);
}

TweenSystem::~TweenSystem() = default;

TweenSystem& tweensOf(Game& game) {
    TweenSystem* s = game.system<TweenSystem>();
    if (!s) throw std::logic_error("the tween system is not part of this build");
    return *s;
}

// An index is used again by later tweens, so the generation has to match too. It goes up when a
// tween ends, which makes old handles fail at once, even while the dead slot waits to be freed.
TweenSlot* TweenSystem::liveTween(std::uint32_t index, std::uint32_t generation) {
    if (index >= tweens_.size()) return nullptr;
    TweenSlot& s = tweens_[index];
    return s.generation == generation && s.state == SlotState::Live ? &s : nullptr;
}

SequenceSlot* TweenSystem::liveSequence(std::uint32_t index, std::uint32_t generation) {
    if (index >= sequences_.size()) return nullptr;
    SequenceSlot& q = sequences_[index];
    return q.generation == generation && q.state == SlotState::Live ? &q : nullptr;
}

std::uint32_t TweenSystem::allocateTween() {
    // Dead slots are taken back before the pool grows, but not while busy_ is raised: compaction
    // moves entries of running_ that a loop may be walking.
    if (freeTweens_.empty() && needsCompaction_ && busy_ == 0) compact();
    std::uint32_t index;
    if (!freeTweens_.empty()) {
        index = freeTweens_.back();
        freeTweens_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(tweens_.size());
        // One index addresses both vectors, so they have to grow together. References to slots
        // taken before this point may be stale afterwards.
        tweens_.emplace_back();
        extras_.emplace_back();
    }
    TweenSlot& s = tweens_[index];
    // The generation has to outlive the reset. Starting again from its default could let a handle
    // to an earlier tween of this slot match the new one.
    const std::uint32_t generation = s.generation;
    s = TweenSlot{};
    s.generation = generation;
    s.state = SlotState::Live;
    TweenExtras& x = extras_[index];
    static_cast<detail::TweenExtraValues&>(x) = detail::TweenExtraValues{};
    x.accessor.reset();  // let go already when the slot was freed
    x.onComplete.reset();
    return index;
}

std::uint32_t TweenSystem::allocateSequence() {
    if (freeSequences_.empty() && needsCompaction_ && busy_ == 0) compact();
    std::uint32_t index;
    if (!freeSequences_.empty()) {
        index = freeSequences_.back();
        freeSequences_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(sequences_.size());
        sequences_.emplace_back();
    }
    SequenceSlot& q = sequences_[index];
    const std::uint32_t generation = q.generation;
    q = SequenceSlot{};
    q.generation = generation;
    q.state = SlotState::Live;
    return index;
}

void TweenSystem::releaseTween(std::uint32_t index) {
    TweenSlot& s = tweens_[index];
    // A second release must do nothing, or the index would enter the free list twice and be handed
    // to two tweens.
    if (s.state == SlotState::Free) return;
    // A dead slot had its generation raised when it ended, so this is for one released while still
    // live, such as a callback item its sequence refused.
    if (s.state == SlotState::Live) ++s.generation;
    s.state = SlotState::Free;
    // Emptied here so that whatever the callables captured is destroyed now and not when the slot
    // is next used.
    extras_[index].accessor.reset();
    extras_[index].onComplete.reset();
    s.object = nullptr;
    s.component = nullptr;
    freeTweens_.push_back(index);
}

// Frees dead slots and closes the gaps in running_. The order of the remaining entries is kept,
// because updates and kills go by the order in which tweens were made.
void TweenSystem::compact() {
    std::size_t kept = 0;
    for (std::uint32_t entry : running_) {
        if (entry & kSequenceBit) {
            const std::uint32_t qi = entry & ~kSequenceBit;
            SequenceSlot& q = sequences_[qi];
            if (q.state == SlotState::Dead) {
                // Items have no lasting entry of their own in running_, so they are freed through
                // their sequence.
                for (std::int32_t c = q.first; c >= 0;) {
                    const std::int32_t next = tweens_[static_cast<std::size_t>(c)].next;
                    releaseTween(static_cast<std::uint32_t>(c));
                    c = next;
                }
                q.state = SlotState::Free;
                q.onComplete.reset();
                q.object = nullptr;
                q.component = nullptr;
                freeSequences_.push_back(qi);
                continue;
            }
        } else {
            TweenSlot& s = tweens_[entry];
            // Such an entry must go even though nothing ended here: left in place, it would later
            // point at whatever tween takes over the slot.
            if (s.state == SlotState::Free || s.sequence >= 0) continue;  // freed, or now a sequence item
            if (s.state == SlotState::Dead) {
                releaseTween(entry);
                continue;
            }
        }
        running_[kept++] = entry;
    }
    running_.resize(kept);
    needsCompaction_ = false;
}


bool TweenSystem::sequenceOwnerAlive(const SequenceSlot& q) const {
    // hasOwner tells a sequence that never had an owner from one whose owner is gone, as the
    // handles give nothing in both cases.
    if (!q.hasOwner) return true;
    return q.object ? true : static_cast<bool>(q.component);
}



void TweenSystem::startTween(std::uint32_t index, const Target& target) {
    TweenSlot& s = tweens_[index];
    // Set once and kept through a sequence's later passes. Running this again would read a new
    // start value and add a relative offset a second time.
    s.started = true;
    if (s.property == TweenProperty::Callback) return;
    if (s.property == TweenProperty::AudioVolume) {
        // fade() makes this kind from an AudioSource, which is what the cast relies on.
        if (auto* a = static_cast<AudioSource*>(target.component)) s.from.x = a->volume;
        if (s.relative) s.to.x += s.from.x;
        return;
    }
    if (s.property == TweenProperty::Accessor) {
        // A start value from giveFrom stands. Otherwise the accessor, called with false, reads the
        // current value.
        if (!s.fromGiven) {
            // Read into a copy: a getter that makes tweens may grow the pool and move the slot.
            glm::vec4 from = s.from;
            extras_[index].accessor(from, false);
            tweens_[index].from = from;
        }
        TweenSlot& r = tweens_[index];
        if (r.relative) r.to += r.from;
        return;
    }
    Transform& t = target.object->transform();
    const int axis = s.axis;
    switch (s.property) {
    // Each kind reads in the space it later writes, world or local. For punches and shakes this is
    // the resting value their offsets are added to.
    case TweenProperty::Position: s.from = glm::vec4(t.position(), 0.0f); break;
    case TweenProperty::LocalPosition:
    case TweenProperty::PunchPosition:
    case TweenProperty::ShakePosition: s.from = glm::vec4(t.localPosition(), 0.0f); break;
    case TweenProperty::PositionAxis: s.from.x = t.position()[axis]; break;
    case TweenProperty::LocalPositionAxis: s.from.x = t.localPosition()[axis]; break;
    case TweenProperty::Rotation: s.from = quatToVec(t.rotation()); break;
    case TweenProperty::LocalRotation:
    case TweenProperty::PunchRotation:
    case TweenProperty::ShakeRotation: s.from = quatToVec(t.localRotation()); break;
    case TweenProperty::RotationEuler: s.from = glm::vec4(t.eulerAngles(), 0.0f); break;
    case TweenProperty::LocalRotationEuler: s.from = glm::vec4(t.localEulerAngles(), 0.0f); break;
    case TweenProperty::LookAt: {
        s.from = quatToVec(t.rotation());
        // Until now `to` held a world point. It becomes a rotation here, seen from where the
        // object stands as the tween starts; later movement does not change it. A point at the
        // object itself gives no direction, so the rotation stays as it is.
        const glm::vec3 dir = glm::vec3(s.to) - t.position();
        s.to = glm::length(dir) < 1e-9f ? s.from : quatToVec(lookRotation(glm::normalize(dir), extras_[index].up));
        prepareTurn(s);
        return;
    }
    case TweenProperty::LocalScale:
    case TweenProperty::PunchScale: s.from = glm::vec4(t.localScale(), 0.0f); break;
    case TweenProperty::LocalScaleAxis: s.from.x = t.localScale()[axis]; break;
    default: break;
    }
    if (s.relative) {
        switch (s.property) {
        case TweenProperty::Position:
        case TweenProperty::LocalPosition:
        case TweenProperty::LocalScale:
        case TweenProperty::RotationEuler:
        case TweenProperty::LocalRotationEuler: s.to += s.from; break;
        case TweenProperty::PositionAxis:
        case TweenProperty::LocalPositionAxis:
        case TweenProperty::LocalScaleAxis: s.to.x += s.from.x; break;
        case TweenProperty::Rotation:
        // The offset is multiplied on the right, so it turns about the axes the object has at the
        // start, not those of the world or parent.
        case TweenProperty::LocalRotation: s.to = quatToVec(vecToQuat(s.from) * vecToQuat(s.to)); break;
        default: break;  // punches and shakes are offsets already
        }
    }
    // Has to follow the relative step, because it measures the angle to the final end value and
    // may flip that value's sign.
    if (s.property == TweenProperty::Rotation || s.property == TweenProperty::LocalRotation) prepareTurn(s);
}

// Punches and shakes keep the two ends of the leg they are in: those change a few times a second, and
// a shake's cost a few sines each. `point(k)` is the offset at the start of leg k.
template <class Point>
[[gnu::always_inline]] inline const TweenExtras& keepLegEnds(TweenExtras& x, int leg, Point point) {
    // A move to any other leg, such as backwards in a yoyo pass, works out both ends anew.
    if (leg != x.leg) [[unlikely]] {
        // Moving on to the next leg, its start is the end of the last one.
        x.legFrom = leg == x.leg + 1 ? x.legTo : point(leg);
        x.legTo = point(leg + 1);
        x.leg = leg;
    }
    return x;
}

// Inlined into every caller: it runs for every tween in every frame. One switch on the property; the
// caller has resolved the target.
[[gnu::always_inline]] inline void TweenSystem::applyTween(std::uint32_t index, float progress, Target target) {
    // The tween must have been started, since its start value, and for some kinds its final end
    // value, exist only from then on. Values are blended from the stored ends, so rounding does
    // not build up from frame to frame.
    TweenSlot& s = tweens_[index];
    const float e = evaluateEase(s.ease, progress);
    const int axis = s.axis;
    switch (s.property) {
    case TweenProperty::Callback: return;
    case TweenProperty::AudioVolume:
        // Back and Elastic curves go past the end value on the way, so the volume is held within 0
        // to 1.
        if (auto* a = static_cast<AudioSource*>(target.component))
            a->volume = std::clamp(blend(s.from.x, s.to.x, e), 0.0f, 1.0f);
        return;
    case TweenProperty::Accessor: {
        glm::vec4 v = blend(s.from, s.to, e);
        extras_[index].accessor(v, true);  // may make tweens: nothing of the slot is read after it
        return;
    }
    case TweenProperty::Position:
        target.object->transform().setPosition(glm::vec3(blend(s.from, s.to, e)));
        return;
    case TweenProperty::LocalPosition:
        target.object->transform().setLocalPosition(glm::vec3(blend(s.from, s.to, e)));
        return;
    case TweenProperty::PositionAxis: {
        Transform& t = target.object->transform();
        // The position is read afresh and one component replaced, so tweens on the other axes can
        // run at the same time without undoing each other.
        glm::vec3 p = t.position();
        p[axis] = blend(s.from.x, s.to.x, e);
        t.setPosition(p);
        return;
    }
    case TweenProperty::LocalPositionAxis: {
        Transform& t = target.object->transform();
        glm::vec3 p = t.localPosition();
        p[axis] = blend(s.from.x, s.to.x, e);
        t.setLocalPosition(p);
        return;
    }
    case TweenProperty::Rotation:
    case TweenProperty::LookAt: target.object->transform().setRotation(blendRotation(s, e)); return;
    case TweenProperty::LocalRotation: target.object->transform().setLocalRotation(blendRotation(s, e)); return;
    case TweenProperty::RotationEuler:
        target.object->transform().setEulerAngles(glm::vec3(blend(s.from, s.to, e)));
        return;
    case TweenProperty::LocalRotationEuler:
        target.object->transform().setLocalEulerAngles(glm::vec3(blend(s.from, s.to, e)));
        return;
    case TweenProperty::LocalScale:
        target.object->transform().setLocalScale(glm::vec3(blend(s.from, s.to, e)));
        return;
    case TweenProperty::LocalScaleAxis: {
        Transform& t = target.object->transform();
        glm::vec3 v = t.localScale();
        v[axis] = blend(s.from.x, s.to.x, e);
        t.setLocalScale(v);
        return;
    }
    case TweenProperty::PunchPosition:
    case TweenProperty::PunchScale:
    case TweenProperty::PunchRotation: {
        glm::vec3 offset(0.0f);
        // At both ends the offset stays exactly zero and the object returns to its start value. An
        // ease that overshoots past 0 or 1 also gives zero there.
        if (e > 0.0f && e < 1.0f) {
            const int legs = std::max<int>(s.legs, 2);
            int leg;
            float u;
            locateLeg(e, legs, leg, u);
            // For punches the slot's `to` holds the full swing and `shape` the elasticity.
            const TweenExtras& x = keepLegEnds(extras_[index], leg, [&s, legs](int k) {
                return punchPoint(glm::vec3(s.to), k, legs, s.shape);
            });
            offset = x.legFrom + (x.legTo - x.legFrom) * punchLegWeight(leg, u);
        }
        Transform& t = target.object->transform();
        if (s.property == TweenProperty::PunchPosition) t.setLocalPosition(glm::vec3(s.from) + offset);
        else if (s.property == TweenProperty::PunchScale) t.setLocalScale(glm::vec3(s.from) + offset);
        else t.setLocalRotation(vecToQuat(s.from) * quatFromEuler(offset));
        return;
    }
    case TweenProperty::ShakePosition:
    case TweenProperty::ShakeRotation: {
        glm::vec3 offset(0.0f);
        if (e > 0.0f && e < 1.0f) {
            TweenExtras& x = extras_[index];
            int leg;
            float u;
            locateLeg(e, std::max<int>(s.legs, 2), leg, u);
            keepLegEnds(x, leg, [&s, &x](int k) {
                // For shakes `shape` holds the randomness in degrees. The first direction was
                // stored when the tween was made, which saves working it out for each point.
                return shakePoint(ShakeShape{glm::vec3(s.to), s.legs, s.shape, s.fadeOut, x.seed}, k,
                                  x.shakeDirection);
            });
            offset = x.legFrom + (x.legTo - x.legFrom) * u;
        }
        Transform& t = target.object->transform();
        if (s.property == TweenProperty::ShakeRotation) {
            t.setLocalRotation(vecToQuat(s.from) * quatFromEuler(offset));
            return;
        }
        glm::vec3 p = glm::vec3(s.from) + offset;
        // The whole position is rounded, not the offset: a start of 0.3 with an offset of 0.9
        // gives 1. The two ends are left out so that a start between whole numbers is restored
        // exactly.
        if (s.snapping && e > 0.0f && e < 1.0f) p = glm::round(p);
        t.setLocalPosition(p);
        return;
    }
    }
}

// One top-level tween's step, inlined into the update loop; only starting and ending leave it.
[[gnu::always_inline]] inline void TweenSystem::advanceTween(std::uint32_t index, double dt) {
    TweenSlot& s = tweens_[index];
    const Target target = resolve(s);
    // Tested before the delay, so a tween whose target is gone ends even while waiting, and
    // without its callback.
    if (!target.alive) [[unlikely]] {
        finishTween(index, false);
        return;
    }
    // Time also runs during the delay, so what is left of the frame that ends it is not lost. With
    // a delay of 0.1 and steps of 0.06, the second step begins the tween at 0.02.
    s.elapsed += dt;
    if (!s.started) [[unlikely]] {
        if (s.elapsed - s.delay + kTimeSlack < 0.0) return;
        const Target start = target;  // a copy, so that the step's own stays in registers
        startTween(index, start);
    }
    const TweenSlot& r = tweens_[index];  // a getter read at the start may have grown the pool
    bool done;
    const float p = progressAt(r, std::max(0.0, r.elapsed - r.delay), done);
    if (done) [[unlikely]] {
        // The end value is written before finishTween runs the callback, so the callback finds the
        // target in its final state.
        applyTween(index, p, target);
        finishTween(index, true);
        return;
    }
    applyTween(index, p, target);
}

void TweenSystem::afterUpdate(float dt) {
    // Raised for the whole pass: a compaction set off by a callback would shift entries under the
    // loop's index.
    ++busy_;
    const double step = dt;
    // Tweens made by callbacks during this pass start with the next frame.
    const std::size_t count = running_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Taken by value and by index, because a callback may add to running_ and move its
        // storage.
        const std::uint32_t entry = running_[i];
        if (entry & kSequenceBit) [[unlikely]] {
            const std::uint32_t qi = entry & ~kSequenceBit;
            if (sequences_[qi].state == SlotState::Live) advanceSequence(qi, dt);
        } else if (const TweenSlot& s = tweens_[entry]; s.state == SlotState::Live && s.sequence < 0) {
            advanceTween(entry, step);
        }
    }
    --busy_;
    if (needsCompaction_) compact();
}

void TweenSystem::fireTweenCallback(std::uint32_t index) {
    // Moved out first: the callback may make tweens, and growing the pool moves every slot.
    TweenCallback callback = std::move(extras_[index].onComplete);
    const std::uint32_t generation = tweens_[index].generation;
    if (!callback) return;
    callback();
    // A sequence item keeps its callback for the sequence's next pass.
    const TweenSlot& s = tweens_[index];
    TweenCallback& kept = extras_[index].onComplete;
    // Given back only if the same item is still live and the callback did not set another in its
    // place. A top-level tween that finished is already dead here, so its callback is let go.
    if (s.generation == generation && s.state == SlotState::Live && !kept) kept = std::move(callback);
}

void TweenSystem::fireSequenceCallback(std::uint32_t index) {
    // Moved to a local first, so that the callable stays in place if it makes sequences and the
    // pool grows.
    TweenCallback callback = std::move(sequences_[index].onComplete);
    if (callback) callback();
}

void TweenSystem::finishTween(std::uint32_t index, bool runCallback) {
    TweenSlot& s = tweens_[index];
    if (s.state != SlotState::Live) return;
    // Marked dead before the callback runs: inside it the tween's own handle is no longer active,
    // and killing the tween again does nothing.
    s.state = SlotState::Dead;
    ++s.generation;
    needsCompaction_ = true;
    if (runCallback) fireTweenCallback(index);
}

void TweenSystem::finishSequence(std::uint32_t index, bool runCallback) {
    SequenceSlot& q = sequences_[index];
    if (q.state != SlotState::Live) return;
    q.state = SlotState::Dead;
    ++q.generation;
    needsCompaction_ = true;
    // Items end together with their sequence and without their own callbacks. All are marked
    // before the sequence's callback runs, so it sees none of them as active.
    for (std::int32_t c = q.first; c >= 0; c = tweens_[static_cast<std::size_t>(c)].next) {
        TweenSlot& s = tweens_[static_cast<std::size_t>(c)];
        if (s.state == SlotState::Live) {
            s.state = SlotState::Dead;
            ++s.generation;
        }
    }
    if (runCallback) fireSequenceCallback(index);
}

void TweenSystem::advanceSequence(std::uint32_t index, float dt) {
    SequenceSlot& q = sequences_[index];
    if (!sequenceOwnerAlive(q)) {
        finishSequence(index, false);
        return;
    }
    q.elapsed += dt;
    if (q.elapsed - q.delay + kTimeSlack < 0.0) return;
    const double time = std::max(0.0, q.elapsed - q.delay);
    const std::uint32_t generation = q.generation;
    const double d = q.duration;
    // Whole passes that this frame leaves behind are played to their end first, so that every item
    // and callback of a pass runs once even when a long frame jumps over it.
    for (int guard = 0; guard < 1000; ++guard) {
        // Looked up in each round, since a callback may have ended the sequence or moved the pool.
        // The limit of 1000 passes per frame holds for sequences that are very short next to the
        // frame; passes left over are caught up in later frames.
        SequenceSlot* s = liveSequence(index, generation);
        if (!s) return;
        // With d = 1, pass 0 and time 2.3, passes 0 and 1 are played to their end and pass 2 then
        // runs to 0.3.
        const double passEnd = (s->pass + 1) * d;
        if (d > 0.0 && time + kTimeSlack < passEnd) {
            runSequenceTo(index, generation, time - s->pass * d);
            return;
        }
        runSequenceTo(index, generation, d);
        s = liveSequence(index, generation);
        if (!s) return;
        // Tested before the rewind, so that after the last pass the items keep their end values.
        if (s->loops != kLoopForever && s->pass + 1 >= s->loops) {
            finishSequence(index, true);
            return;
        }
        if (d <= 0.0) return;  // an empty sequence that loops forever does nothing
        ++s->pass;
        rewindSequence(index);
    }
}

void TweenSystem::runSequenceTo(std::uint32_t index, std::uint32_t generation, double time) {
    // Items are visited in the order they joined, not by start time. Where two drive the same
    // property in one step, the one that joined later has the last word.
    for (std::int32_t c = sequences_[index].first; c >= 0;) {
        if (!liveSequence(index, generation)) return;  // a callback stopped the sequence
        TweenSlot& s = tweens_[static_cast<std::size_t>(c)];
        const std::int32_t next = s.next;
        const auto ci = static_cast<std::uint32_t>(c);
        c = next;
        // An item that finished in this pass is skipped until the rewind, so its callback runs
        // once per pass.
        if (s.state != SlotState::Live || s.finished || time + kTimeSlack < s.startAt) continue;
        const Target target = resolve(s);
        if (!target.alive) {
            s.state = SlotState::Dead;  // freed with its sequence
            ++s.generation;
            continue;
        }
        // Start values are read in the first pass and kept, so later passes repeat the same
        // movement instead of going on from where the last one ended.
        if (!s.started) startTween(ci, target);
        // Accessors may make tweens and so move the slots: each step looks the item up again.
        TweenSlot& r = tweens_[ci];
        const double local = std::max(0.0, time - r.startAt);
        // Set rather than added to, because the sequence keeps the clock. The delay is put in so
        // that Tween::elapsed() can take it off again.
        r.elapsed = r.delay + local;
        bool done;
        const float p = progressAt(r, local, done);
        applyTween(ci, p, target);
        if (done) {
            // Set before the callback: if that completes the whole sequence, the nested run skips
            // this item and does not fire it twice.
            tweens_[ci].finished = true;
            fireTweenCallback(ci);
        }
    }
}

void TweenSystem::rewindSequence(std::uint32_t index) {
    // Backwards, so that where several items drive one property the earliest start value stays.
    for (std::int32_t c = sequences_[index].last; c >= 0;) {
        const auto ci = static_cast<std::uint32_t>(c);
        TweenSlot& s = tweens_[ci];
        c = extras_[ci].prev;
        if (s.state != SlotState::Live) continue;
        const Target target = resolve(s);
        // Progress 0 writes the start value back; an item that never started has none to restore.
        // If A moves x from 0 to 1 and B from 1 to 2, going backwards writes 1 and then 0, while
        // going forwards would leave x at 1.
        if (s.started && s.property != TweenProperty::Callback && target.alive) applyTween(ci, 0.0f, target);
        TweenSlot& r = tweens_[ci];  // an accessor may have moved the slots
        r.finished = false;
        r.elapsed = 0.0;
    }
}

void TweenSystem::killTweenSlot(std::uint32_t index, bool complete) {
    TweenSlot& s = tweens_[index];
    if (s.state != SlotState::Live) return;
    const Target target = resolve(s);
    if (!complete || !target.alive) {
        finishTween(index, false);
        return;
    }
    // A tween completed during its delay is started first, since a relative end or a turn is only
    // worked out from the start value.
    if (!s.started) startTween(index, target);
    // Completing goes to where the tween would have ended, which for an even number of yoyo passes
    // is its start value.
    applyTween(index, endProgress(tweens_[index]), target);  // a getter may have moved the slot
    finishTween(index, true);
}

void TweenSystem::killSequenceSlot(std::uint32_t index, bool complete) {
    SequenceSlot& q = sequences_[index];
    if (q.state != SlotState::Live) return;
    if (complete && sequenceOwnerAlive(q)) {
        const std::uint32_t generation = q.generation;
        // Plays the current pass to its end and drops the remaining ones, so completing also ends
        // a sequence that loops forever. If an item's callback ends the sequence on the way,
        // finishSequence finds it no longer live and does not run the callback again.
        runSequenceTo(index, generation, q.duration);
        finishSequence(index, true);
    } else {
        finishSequence(index, false);
    }
}

template <class TweenMatch, class SequenceMatch>
int TweenSystem::killWhere(TweenMatch tweenMatches, SequenceMatch sequenceMatches, bool complete) {
    ++busy_;
    int stopped = 0;
    // In the order they were made, so that with complete the newest end value is the one that stays.
    const std::size_t count = running_.size();
    // What callbacks make during the kill lies past `count` and is spared.
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t entry = running_[i];
        if (entry & kSequenceBit) {
            const std::uint32_t qi = entry & ~kSequenceBit;
            if (sequences_[qi].state != SlotState::Live) continue;
            // A sequence that matches is stopped as a whole and counts as one, however many items
            // it has. Only if it does not match are its items tested one by one.
            if (sequenceMatches(sequences_[qi])) {
                killSequenceSlot(qi, complete);
                ++stopped;
                continue;
            }
            for (std::int32_t c = sequences_[qi].first; c >= 0;) {
                const auto ci = static_cast<std::uint32_t>(c);
                c = tweens_[ci].next;
                if (tweens_[ci].state == SlotState::Live && tweenMatches(tweens_[ci])) {
                    // The sequence keeps its length without this item, so the later ones still
                    // start at their old times.
                    killTweenSlot(ci, complete);
                    ++stopped;
                }
            }
        } else if (tweens_[entry].state == SlotState::Live && tweens_[entry].sequence < 0 &&
                   tweenMatches(tweens_[entry])) {
            killTweenSlot(entry, complete);
            ++stopped;
        }
    }
    --busy_;
    return stopped;
}

int TweenSystem::kill(GameObject& target, bool complete) {
    const GameObject* o = &target;
    // Transform tweens are stored under their object. Fades and field tweens are stored under a
    // component, so those on this object's components go on.
    return killWhere([o](const TweenSlot& s) { return s.object.get() == o; },
                     [o](const SequenceSlot& q) { return q.hasOwner && q.object.get() == o; }, complete);
}

int TweenSystem::kill(Transform& target, bool complete) { return kill(target.gameObject(), complete); }

int TweenSystem::kill(Component& target, bool complete) {
    const Component* c = &target;
    // The reverse of the object form: tweens on the transform of the component's object are not
    // stopped here.
    return killWhere([c](const TweenSlot& s) { return s.component.get() == c; },
                     [c](const SequenceSlot& q) { return q.hasOwner && q.component.get() == c; }, complete);
}

void TweenSystem::killAll(bool complete) {
    killWhere([](const TweenSlot&) { return true; }, [](const SequenceSlot&) { return true; }, complete);
}

bool TweenSystem::isTweening(const Transform& target) const {
    const GameObject* o = &target.gameObject();
    // Searches the whole pool, so the cost grows with its size. Tweens waiting for their delay and
    // items of sequences count as well.
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [o](const TweenSlot& s) { return s.state == SlotState::Live && s.object.get() == o; });
}

bool TweenSystem::isTweening(const Component& target) const {
    const Component* c = &target;
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [c](const TweenSlot& s) { return s.state == SlotState::Live && s.component.get() == c; });
}

int TweenSystem::activeTweens() const {
    // Items of live sequences are counted too, their callbacks among them.
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(),
                                          [](const TweenSlot& s) { return s.state == SlotState::Live; }));
}

int TweenSystem::activeSequences() const {
    return static_cast<int>(std::count_if(sequences_.begin(), sequences_.end(),
                                          [](const SequenceSlot& q) { return q.state == SlotState::Live; }));
}

// ---- making tweens ---------------------------------------------------------------------------------

Tween TweenSystem::transformTween(Transform& t, TweenProperty property, const glm::vec4& to, float duration) {
    const std::uint32_t index = allocateTween();
    TweenSlot& s = tweens_[index];
    s.property = property;
    s.to = to;
    setDuration(s, duration);
    s.object = t.gameObject().ref();
    // The start value is not read yet: startTween does that once the delay is over, so a tween can
    // be made while something else still moves the object.
    running_.push_back(index);
    return handleOf(index);
}

Tween TweenSystem::move(Transform& t, const glm::vec3& to, float duration) {
    return transformTween(t, TweenProperty::Position, glm::vec4(to, 0.0f), duration);
}

Tween TweenSystem::moveLocal(Transform& t, const glm::vec3& to, float duration) {
    return transformTween(t, TweenProperty::LocalPosition, glm::vec4(to, 0.0f), duration);
}

Tween TweenSystem::moveAxis(Transform& t, int axis, float to, float duration, bool local) {
    Tween h = transformTween(t, local ? TweenProperty::LocalPositionAxis : TweenProperty::PositionAxis,
                             glm::vec4(to, 0, 0, 0), duration);
    // Must be 0, 1 or 2, as it indexes a vector when the tween runs.
    tweens_[h.index_].axis = static_cast<std::uint8_t>(axis);
    return h;
}

Tween TweenSystem::rotateEuler(Transform& t, const glm::vec3& euler, float duration, RotateMode mode, bool local) {
    // Fast blends rotations and takes the shorter way, so from 0 to 270 degrees about one axis it
    // turns 90 back. Other modes blend the angles themselves and turn the full 270, or twice round
    // for 720.
    if (mode == RotateMode::Fast)
        return transformTween(t, local ? TweenProperty::LocalRotation : TweenProperty::Rotation,
                              quatToVec(quatFromEuler(euler)), duration);
    return transformTween(t, local ? TweenProperty::LocalRotationEuler : TweenProperty::RotationEuler,
                          glm::vec4(euler, 0.0f), duration);
}

Tween TweenSystem::rotate(Transform& t, const glm::vec3& eulerDegrees, float duration, RotateMode mode) {
    return rotateEuler(t, eulerDegrees, duration, mode, false);
}

Tween TweenSystem::rotateLocal(Transform& t, const glm::vec3& eulerDegrees, float duration, RotateMode mode) {
    return rotateEuler(t, eulerDegrees, duration, mode, true);
}

Tween TweenSystem::rotate(Transform& t, const glm::quat& to, float duration) {
    // prepareTurn reads the angle off a dot product, which holds only at unit length.
    return transformTween(t, TweenProperty::Rotation, quatToVec(glm::normalize(to)), duration);
}

Tween TweenSystem::rotateLocal(Transform& t, const glm::quat& to, float duration) {
    return transformTween(t, TweenProperty::LocalRotation, quatToVec(glm::normalize(to)), duration);
}

Tween TweenSystem::lookAt(Transform& t, const glm::vec3& point, float duration, const glm::vec3& up) {
    Tween h = transformTween(t, TweenProperty::LookAt, glm::vec4(point, 0.0f), duration);
    extras_[h.index_].up = up;
    return h;
}

Tween TweenSystem::scale(Transform& t, const glm::vec3& to, float duration) {
    return transformTween(t, TweenProperty::LocalScale, glm::vec4(to, 0.0f), duration);
}

Tween TweenSystem::scaleAxis(Transform& t, int axis, float to, float duration) {
    Tween h = transformTween(t, TweenProperty::LocalScaleAxis, glm::vec4(to, 0, 0, 0), duration);
    tweens_[h.index_].axis = static_cast<std::uint8_t>(axis);
    return h;
}

namespace {
void shapePunch(TweenSlot& s, float vibrato, float elasticity) {
    // Counts legs from the duration already in the slot, so transformTween has to come first.
    // oscillationLegs stops at 10000, which fits the 16 bits.
    s.legs = static_cast<std::uint16_t>(oscillationLegs(s.duration, vibrato));
    s.shape = std::clamp(elasticity, 0.0f, 1.0f);
}
}  // namespace

Tween TweenSystem::punchPosition(Transform& t, const glm::vec3& punch, float duration, float vibrato,
                                 float elasticity) {
    Tween h = transformTween(t, TweenProperty::PunchPosition, glm::vec4(punch, 0.0f), duration);
    shapePunch(tweens_[h.index_], vibrato, elasticity);
    return h;
}

Tween TweenSystem::punchRotation(Transform& t, const glm::vec3& punchDegrees, float duration, float vibrato,
                                 float elasticity) {
    Tween h = transformTween(t, TweenProperty::PunchRotation, glm::vec4(punchDegrees, 0.0f), duration);
    shapePunch(tweens_[h.index_], vibrato, elasticity);
    return h;
}

Tween TweenSystem::punchScale(Transform& t, const glm::vec3& punch, float duration, float vibrato,
                              float elasticity) {
    Tween h = transformTween(t, TweenProperty::PunchScale, glm::vec4(punch, 0.0f), duration);
    shapePunch(tweens_[h.index_], vibrato, elasticity);
    return h;
}

Tween TweenSystem::shakePosition(Transform& t, float duration, const glm::vec3& strength, float vibrato,
                                 float randomness, bool snapping, bool fadeOut) {
    // Drawn before the slot is taken so that the game's random sequence does not depend on the pool.
    const auto seed = static_cast<std::uint32_t>(game_->random().range(0, 0x7fffffff));
    Tween h = transformTween(t, TweenProperty::ShakePosition, glm::vec4(strength, 0.0f), duration);
    TweenSlot& s = tweens_[h.index_];
    s.legs = static_cast<std::uint16_t>(oscillationLegs(s.duration, vibrato));
    s.shape = std::clamp(randomness, 0.0f, 180.0f);
    s.snapping = snapping;
    s.fadeOut = fadeOut;
    extras_[h.index_].seed = seed;
    extras_[h.index_].shakeDirection = shakeDirection(seed);
    return h;
}

Tween TweenSystem::shakeRotation(Transform& t, float duration, const glm::vec3& strengthDegrees, float vibrato,
                                 float randomness, bool fadeOut) {
    const auto seed = static_cast<std::uint32_t>(game_->random().range(0, 0x7fffffff));
    Tween h = transformTween(t, TweenProperty::ShakeRotation, glm::vec4(strengthDegrees, 0.0f), duration);
    TweenSlot& s = tweens_[h.index_];
    s.legs = static_cast<std::uint16_t>(oscillationLegs(s.duration, vibrato));
    s.shape = std::clamp(randomness, 0.0f, 180.0f);
    s.fadeOut = fadeOut;
    extras_[h.index_].seed = seed;
    extras_[h.index_].shakeDirection = shakeDirection(seed);
    return h;
}

Tween TweenSystem::fade(AudioSource& source, float volume, float duration) {
    const std::uint32_t index = allocateTween();
    TweenSlot& s = tweens_[index];
    s.property = TweenProperty::AudioVolume;
    // The volume is limited when written, not here. A linear fade from 0 to 2 reaches full volume
    // halfway and stays there.
    s.to.x = volume;
    setDuration(s, duration);
    s.component = source.ref();
    running_.push_back(index);
    return handleOf(index);
}

Tween TweenSystem::accessorTween(Component& owner, TweenAccessor accessor, const glm::vec4& to, float duration) {
    const std::uint32_t index = allocateTween();
    TweenSlot& s = tweens_[index];
    s.property = TweenProperty::Accessor;
    s.to = to;
    setDuration(s, duration);
    // The owner bounds the tween's life: once it is gone the tween ends and the accessor is not
    // called again.
    s.component = owner.ref();
    extras_[index].accessor = std::move(accessor);
    running_.push_back(index);
    return handleOf(index);
}

void TweenSystem::giveFrom(Tween& t, const glm::vec4& from) {
    if (TweenSlot* s = t.slot()) {
        s->from = from;
        // Has to be set before the tween starts, and matters only for accessor tweens; the other
        // kinds read their start value from the target.
        s->fromGiven = true;
    }
}

Tween TweenSystem::field(Component& component, std::string_view fieldName, float to, float duration) {
    const FieldInfo* f = component.type().field(fieldName);
    // The error gives back an empty handle, on which chained setters do nothing.
    if (!f || std::string_view(f->typeName) != "float") {
        game_->log().error("cannot tween \"" + std::string(fieldName) + "\" of " + component.type().name + " on \"" +
                           component.gameObject().path() + "\": it has no float field of that name");
        return Tween();
    }
    Game* game = game_;
    return accessorTween(component, TweenAccessor([f, game, target = component.ref()](glm::vec4& v, bool write) {
                             Component* c = target.get();
                             if (!c) return;
                             if (write) {
                                 // JSON has no form for NaN or infinity, so the field keeps its
                                 // last value instead.
                                 if (!std::isfinite(v.x)) return;
                                 ValueContext context(*game);
                                 // The names run opposite to the accessor's flag: the registry's
                                 // read goes from JSON into the component, and its write from the
                                 // component to JSON.
                                 f->read(*c, json(v.x), context);
                             } else {
                                 const json j = f->write(*c);
                                 v.x = j.is_number() ? j.get<float>() : 0.0f;
                             }
                         }),
                         glm::vec4(to, 0, 0, 0), duration);
}

Tween TweenSystem::delayedCall(Component& owner, float seconds, TweenCallback callback) {
    const std::uint32_t index = allocateTween();
    TweenSlot& s = tweens_[index];
    s.property = TweenProperty::Callback;
    // The wait is the duration of a tween that writes no value, and the call is its onComplete. It
    // therefore fires once at the very end: with loops(3) that is after three times the seconds.
    setDuration(s, seconds);
    s.component = owner.ref();
    extras_[index].onComplete = std::move(callback);
    running_.push_back(index);
    return handleOf(index);
}

Sequence TweenSystem::sequence() {
    const std::uint32_t index = allocateSequence();
    // The bit marks the number as an index into sequences_. Tweens and sequences can so share one
    // list and be updated in the order they were made.
    running_.push_back(index | kSequenceBit);
    return Sequence(this, index, sequences_[index].generation);
}

Sequence TweenSystem::sequence(Component& owner) {
    Sequence q = sequence();
    SequenceSlot& s = sequences_[q.index_];
    // From here on the sequence ends without its callback once the component is gone, whatever its
    // items act on.
    s.hasOwner = true;
    s.component = owner.ref();
    return q;
}

Sequence TweenSystem::sequence(GameObject& owner) {
    Sequence q = sequence();
    SequenceSlot& s = sequences_[q.index_];
    s.hasOwner = true;
    s.object = owner.ref();
    return q;
}

}  // namespace ts

TS_SYSTEM(ts::TweenSystem, 30)
