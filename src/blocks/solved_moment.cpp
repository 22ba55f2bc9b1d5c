/*
 * Holds a canvas animator still while a short celebration plays, then lets it run on. Update waits
 * for the transition state together with a solved world, and begin then stops the animator and
 * starts the effects. From there elapsed drives glow and the end of the hold, and done keeps the
 * moment from starting a second time.
 */
#include "blocks/solved_moment.h"

#include "core/accessibility.h"
#include "core/component_phrases.h"
#include "core/game_manager_world.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game.h"
#include "engine/core/object.h"
#include "engine/render/particle_system.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/graphic.h"

namespace ts {

using namespace phrases;

namespace {
constexpr float kGlowStart = 0.15f;  // the first icon glows this long after the moment starts
constexpr float kGlowStep = 0.3f;    // and each next one this much later
const Color kGlowColor{1.0f, 0.86f, 0.35f, 1.0f};
}  // namespace

void SolvedMoment::describe(TypeBuilder<SolvedMoment>& t) {
    t.field("pillars", &SolvedMoment::pillars, "the pillar icons that glow one after another")
        .field("banner", &SolvedMoment::banner, "shown, growing in, while the moment lasts")
        .field("confetti", &SolvedMoment::confetti, "an object with a particle system that bursts once")
        .field("chime", &SolvedMoment::chime, "played when the moment starts, if sound is on")
        .field("duration", &SolvedMoment::duration, "seconds the transition waits for the moment")
        .field("transitionState", &SolvedMoment::transitionState,
               "the state of the canvas animator that is held while the moment lasts")
        .state("celebrating", &SolvedMoment::celebrating, "the moment is on and the transition waits")
        .state("done", &SolvedMoment::done, "the moment has been shown; it is shown once")
        .state("elapsed", &SolvedMoment::elapsed, "seconds into the moment");
}
TS_COMPONENT(SolvedMoment)

void SolvedMoment::Start() {
    if (auto* a = getComponent<Animator>()) animator_ = a->refAs<Animator>();
    if (auto* s = getComponent<AudioSource>()) source_ = s->refAs<AudioSource>();
    // Hidden from the start, so that begin can bring it in.
    setActive(banner, false);
}

bool SolvedMoment::worldSolved() const {
    const GameManagerWorld* m = GameManagerWorld::Instance(game());
    return m && m->monumentOne && m->monumentTwo && m->monumentThree;
}

void SolvedMoment::begin(Animator& animator) {
    celebrating = true;
    elapsed = 0.0f;
    // The speed has to be saved before it is set to zero, as Update gives this value back at the
    // end.
    heldSpeed_ = animator.speed;
    animator.speed = 0.0f;
    GameManagerWorld* m = GameManagerWorld::Instance(game());
    if (m && m->Music()) playOnce(source_, chime, 1.0f);
    if (GameObject* b = banner.get()) {
        b->setActive(true);
        // Set before the tween so that the banner grows from a fifth of its size; OutBack carries
        // it a little past full size before it settles.
        b->transform().setLocalScale(glm::vec3(0.2f));
        tweensOf(game()).scale(b->transform(), glm::vec3(1.0f), 0.45f).ease(Ease::OutBack);
    }
    if (GameObject* c = confetti.get()) {
        c->setActive(true);
        if (auto* p = c->getComponent<ParticleSystem>()) p->Play();
    }
}

void SolvedMoment::glow(float t) {
    // At t = 0.8 this gives 0.65 / 0.3, about 2.17, so index 2, the third icon, is due.
    const int due = static_cast<int>((t - kGlowStart) / kGlowStep);
    // The start time needs its own test because the cast cuts towards zero: t = 0.05 gives -0.33,
    // which becomes 0 and would light the first icon early. The second test lets each icon start
    // only once.
    if (t < kGlowStart || due <= glowing_ || due >= static_cast<int>(pillars.size())) return;
    // Recorded before the null check, so an empty entry uses up its turn.
    glowing_ = due;
    GameObject* icon = pillars[static_cast<std::size_t>(due)].get();
    if (!icon) return;
    if (auto* g = icon->getComponent<Graphic>()) g->setColor(kGlowColor);
    // With reduced motion the icon still changes colour and only the punch is left out.
    if (!reducedMotion(game()))
        tweensOf(game()).punchScale(icon->transform(), glm::vec3(0.35f), 0.4f, 6.0f, 1.0f);
}

void SolvedMoment::Update() {
    Animator* a = animator_.get();
    if (!a || done) return;
    if (!celebrating) {
        // The animator's state is compared first, so the world is looked at only during the
        // transition.
        if (a->state == transitionState && worldSolved()) begin(*a);
        return;
    }
    elapsed += game().time().deltaTime();
    // Icons glow only while the hold lasts: at a duration of 2.0 the seventh is due at 1.95, while
    // an eighth would be due at 2.25.
    glow(elapsed);
    if (elapsed < duration) return;
    celebrating = false;
    done = true;
    // The saved speed, not a plain 1, lets the transition go on at the pace it had.
    a->speed = heldSpeed_;
}

}  // namespace ts
