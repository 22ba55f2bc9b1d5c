/*
 * Drives the buttons of the level-selection screen from the progress held in the game manager.
 * Pointing at a level button selects it in the canvas's SaveGame, and a click makes an ad call
 * where ads exist and then asks SaveGame for the level. Lock components compare a counter or the
 * list of secrets with their own numbers each frame, and open the button either with a delayed
 * celebration that records and saves the unlock, or at once when it was recorded earlier. The
 * secrets button follows a countdown: it announces the unlock first and performs it at zero.
 */
#include "core/level_buttons.h"

#include <algorithm>
#include <array>

#include "core/ad_bridge.h"
#include "core/accessibility.h"
#include "core/component_phrases.h"
#include "core/game_manager_world.h"
#include "core/save_game.h"
#include "engine/core/game.h"
#include "engine/render/particle_system.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"

namespace ts {

namespace {

bool contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The manager lookup: the object tagged "GameManager" and its manager.
template <class C>
void lookUpManager(C& component) {
    // If the tagged object or its manager is absent, the component's references stay as they were,
    // so users of manager must test it before use.
    if (GameObject* m = component.world().findWithTag("GameManager")) {
        component.managerObject = m->ref();
        if (auto* gm = m->getComponent<GameManagerWorld>()) component.manager = gm->template refAs<GameManagerWorld>();
    }
}

template <class C>
void takeOwnSource(C& component) {
    if (auto* s = component.gameObject().template getComponent<AudioSource>())
        component.source = s->template refAs<AudioSource>();
}

void setClickable(const Ref<Button>& button, bool clickable) {
    if (Button* b = button.get()) b->clickable = clickable;
}

}  // namespace

// ---- PlayLevel ------------------------------------------------------------------------------------

void PlayLevel::describe(TypeBuilder<PlayLevel>& t) {
    t.field("canvas", &PlayLevel::canvas, "the canvas whose SaveGame starts the level")
        .field("tortoiseTarget", &PlayLevel::tortoiseTarget,
            "the image that marks this level's tortoise; white once it is found")
        .field("levelName", &PlayLevel::levelName, "the scene this button starts")
        .field("level", &PlayLevel::level,
            "the level's model, which wobbles when the pointer comes over the button")
        .field("row", &PlayLevel::row,
            "the row the button sits in (for the level author; the game does not read it)")
        .field("tumlinNumber", &PlayLevel::tumlinNumber, "the number of this level's tortoise (0: none)")
        .state("manager", &PlayLevel::manager, "the game manager, by the manager lookup")
        .state("managerObject", &PlayLevel::managerObject, "the game manager's object")
        .state("selectedTimer", &PlayLevel::selectedTimer, "seconds until the model may wobble again")
        .state("hovered", &PlayLevel::hovered, "the pointer is over the button")
        .state("Btn", &PlayLevel::Btn, "its own button, whose click starts the level");
    t.op("PlayThisLevel", &PlayLevel::PlayThisLevel);
}
TS_COMPONENT(PlayLevel)

bool PlayLevel::isAdvertised(std::string_view sceneName) {
    static constexpr std::array<std::string_view, 12> kAdvertised = {
        "Desert", "City", "Halloween", "Northpole", "Mine", "Deepsea", "EasterIsle",
        "Secret1", "Secret2", "Golf - City", "Golf - Halloween", "Golf - Northpole"};
    // Whole names are compared, including case and spaces: "Golf - City" matches, "Golf-City"
    // would not.
    return std::find(kAdvertised.begin(), kAdvertised.end(), sceneName) != kAdvertised.end();
}

// Looked up anew on each call. It gives null when the canvas is unset or gone, or has no SaveGame;
// pointerOver and PlayThisLevel then do nothing.
SaveGame* PlayLevel::controller() const {
    GameObject* c = canvas.get();
    return c ? c->getComponent<SaveGame>() : nullptr;
}

void PlayLevel::Start() {
    lookUpManager(*this);
    if (Button* b = getComponent<Button>()) {
        Btn = b->refAs<Button>();
        // Its click starts the level.
        UiBinding binding;
        binding.target = gameObject().ref();
        binding.call.name = "PlayLevel.PlayThisLevel";
        binding.call.type = &typeOf<PlayLevel>();
        // The operation is found by its text name, which must match the one registered with t.op
        // in describe; rename both together. The type has to be set first because the lookup goes
        // through it.
        binding.call.operation = binding.call.type->operation("PlayThisLevel");
        // Appended to the list, so click handlers already set on the button are kept.
        b->onClick.push_back(std::move(binding));
    }
}

void PlayLevel::Update() {
    GameManagerWorld* m = manager.get();
    // Checked every frame, so the mark turns white even if the tortoise is added to the list while
    // the screen is open.
    if (!m || !contains(m->tortoises, tumlinNumber)) return;
    if (GameObject* mark = tortoiseTarget.get())
        if (auto* image = mark->getComponent<Image>()) image->color = Color(1.0f);
}

void PlayLevel::FixedUpdate() {
    // Stops at the first value below zero instead of counting on; pointerOver accepts zero or
    // less, so the small overshoot does no harm.
    if (selectedTimer >= 0.0f) selectedTimer -= game().time().deltaTime();
}

void PlayLevel::pointerOver() {
    SaveGame* c = controller();
    // Once a launch is under way the selection must not change, so pointing at another button is
    // ignored.
    if (!c || c->LaunchingLevel) return;
    // Pointing chooses the level to load, even on a button that cannot be clicked yet.
    c->selectedButton = gameObject().ref();
    // SetSelectedLevel receives no argument, so selectedButton has to be stored before the call.
    c->SetSelectedLevel();
    Button* b = Btn.get();
    // A locked button may be selected but does not wobble. The hovered flag blocks another wobble
    // for as long as it stays set, even after the timer has run out.
    if (selectedTimer <= 0.0f && !hovered && b && b->clickable) {
        GameObject* model = level.get();
        if (model && !reducedMotion(game()))
            tweensOf(game()).punchRotation(model->transform(), glm::vec3(0.0f, 10.0f, 0.0f), 0.3f, 10.0f, 1.0f);
        // Slightly longer than the 0.3 s punch, so a new wobble cannot start while the last one is
        // still turning the model. The timer and the flag are set under reduced motion too.
        selectedTimer = 0.35f;
        hovered = true;
    }
}

void PlayLevel::PlayThisLevel() {
    SaveGame* c = controller();
    // A second click during a launch ends here, so it makes neither another ad call nor another
    // level request.
    if (!c || c->LaunchingLevel) return;
    // Ads are optional: without an instance the level is requested directly. With one, levelName
    // only picks which ad call is made, and no result is examined before ButtonNextLevel.
    if (AndroidAdLib* ads = AndroidAdLib::Instance(game())) {
        if (isAdvertised(levelName)) ads->AdShowReward("");
        else ads->AdShowFailed();
    }
    c->ButtonNextLevel();
}

// ---- UnlockLevel ----------------------------------------------------------------------------------

void UnlockLevel::describe(TypeBuilder<UnlockLevel>& t) {
    t.field("neededNumber", &UnlockLevel::neededNumber,
            "the counter (or secret number) that unlocks this level with its celebration; -1: open at once")
        .field("UnlockedNumber", &UnlockLevel::UnlockedNumber,
            "the value recorded once the celebration has shown, above neededNumber")
        .field("isSecret", &UnlockLevel::isSecret,
            "unlocks by the reached secrets instead of the level counter")
        .field("isGolfLevel", &UnlockLevel::isGolfLevel,
            "unlocks by the golf counter instead of the level counter")
        .field("notUnlocked", &UnlockLevel::notUnlocked, "the locked look, hidden once unlocked")
        .field("unlocked", &UnlockLevel::unlocked, "the unlocked look, shown at bigValue once unlocked")
        .field("playButton", &UnlockLevel::playButton, "the level's button, made clickable once unlocked")
        .field("bigValue", &UnlockLevel::bigValue, "the scale of the unlocked look")
        .field("growSound", &UnlockLevel::growSound, "played at 0.7 by the celebration (when music is on)")
        .field("unlockSound", &UnlockLevel::unlockSound,
            "played at 0.3 by the celebration (when music is on)")
        .field("confetti", &UnlockLevel::confetti, "the particles the celebration starts")
        .field("play", &UnlockLevel::play, "an image of the button (not used)")
        .state("manager", &UnlockLevel::manager, "the game manager, by the manager lookup")
        .state("managerObject", &UnlockLevel::managerObject, "the game manager's object")
        .state("timer", &UnlockLevel::timer, "seconds until the celebration, 1.5 from the first frame")
        .state("source", &UnlockLevel::source, "its own audio source")
        .state("activated", &UnlockLevel::activated, "this button has been shown as unlocked");
}
TS_COMPONENT(UnlockLevel)

void UnlockLevel::Start() {
    lookUpManager(*this);
    takeOwnSource(*this);
    timer = 1.5f;
}

bool UnlockLevel::celebrationDue() {
    // Each call uses up one frame of the wait, so call it at most once per frame. Callers ask only
    // while their unlock condition holds: a counter that reaches the number late still gets the
    // full 1.5 s, about 90 calls at 60 frames per second.
    timer -= game().time().deltaTime();
    return timer <= 0.0f;
}

void UnlockLevel::byCounter(int counter, void (GameManagerWorld::*raise)(int)) {
    // With neededNumber 3 and UnlockedNumber 4, a counter of 2 leaves the level locked, 3 starts
    // the wait and the celebration, and 4 or more opens it at once. A neededNumber of -1 is below
    // a counter of 0, so such a level opens without celebration. The raise argument lets the level
    // and golf counters share this rule.
    if (counter == neededNumber) {
        if (celebrationDue() && !activated) {
            (manager.get()->*raise)(UnlockedNumber);
            animatedUnlock();
            activated = true;
        }
    } else if (counter > neededNumber && !activated) {
        instantUnlock();
        activated = true;
    }
}

void UnlockLevel::Update() {
    GameManagerWorld* m = manager.get();
    if (!m) return;
    if (!isSecret && !isGolfLevel) byCounter(m->completedLevelCounter, &GameManagerWorld::SetCompletedLevelCounter);
    if (isSecret) {
        // With neededNumber 1 and UnlockedNumber 2, secrets holding only 1 lead to the
        // celebration, and secrets holding 2 open the level at once. An empty list keeps it
        // locked; unlike the counters, -1 does not open a secret level by itself.
        if (contains(m->secrets, neededNumber) && !contains(m->secrets, UnlockedNumber)) {
            if (celebrationDue() && !activated) {
                // On the next frame the list can hold UnlockedNumber and satisfy the branch below;
                // activated, set in this same pass, stops a second unlock.
                m->AddSecret(UnlockedNumber);
                animatedUnlock();
                activated = true;
            }
        } else if (contains(m->secrets, UnlockedNumber) && !activated) {
            instantUnlock();
            activated = true;
        }
    }
    if (isGolfLevel) byCounter(m->completedGolfCounter, &GameManagerWorld::SetCompletedGolfCounter);
}

void UnlockLevel::animatedUnlock() {
    phrases::setActive(notUnlocked, false);
    phrases::setActive(unlocked, true);
    // Grows from the scale the look already has, overshooting bigValue a little before settling.
    if (GameObject* look = unlocked.get())
        tweensOf(game()).scale(look->transform(), bigValue, 0.5f).ease(Ease::OutBack);
    if (phrases::soundIsOn(game())) {
        phrases::playOnce(source, growSound, 0.7f);
        phrases::playOnce(source, unlockSound, 0.3f);
    }
    if (ParticleSystem* p = confetti.get()) p->Play();
    setClickable(playButton, true);
    if (GameManagerWorld* m = manager.get()) {
        // Only the celebrated unlock changes progress, so only this path saves; instantUnlock
        // merely restores the look of an unlock recorded before.
        m->SaveCompleteLevelCounter();
        m->SaveFoundTumlinCounter();
    }
}

void UnlockLevel::instantUnlock() {
    phrases::setActive(notUnlocked, false);
    phrases::setActive(unlocked, true);
    // Sets the final scale directly, with no tween, sound or confetti, as the player has already
    // seen this unlock or the level was open from the start.
    if (GameObject* look = unlocked.get()) look->transform().setLocalScale(glm::vec3(bigValue));
    setClickable(playButton, true);
}

// ---- UnlockSecretLevels ---------------------------------------------------------------------------

void UnlockSecretLevels::describe(TypeBuilder<UnlockSecretLevels>& t) {
    t.field("tortoiseCounter", &UnlockSecretLevels::tortoiseCounter,
            "the found-tortoise counter: punched at about 1 s, hidden at the unlock")
        .field("unlockSound", &UnlockSecretLevels::unlockSound,
            "played at 0.7 when the counter announces the unlock (when music is on)")
        .field("toeter", &UnlockSecretLevels::toeter,
            "the party horn of the unlock, at 0.3 (when music is on)")
        .state("manager", &UnlockSecretLevels::manager, "the game manager, by the manager lookup")
        .state("managerObject", &UnlockSecretLevels::managerObject, "the game manager's object")
        .state("requiredTortoises", &UnlockSecretLevels::requiredTortoises,
            "the manager's neededTortoises, copied before the first frame")
        .state("timer", &UnlockSecretLevels::timer,
            "seconds to the unlock, from 3: the counter is announced between 2 and 1.8")
        .state("source", &UnlockSecretLevels::source, "its own audio source")
        .state("activated", &UnlockSecretLevels::activated, "the secrets row has been unlocked on this visit")
        .state("done", &UnlockSecretLevels::done, "the counter has announced the unlock on this visit");
}
TS_COMPONENT(UnlockSecretLevels)

void UnlockSecretLevels::Start() {
    lookUpManager(*this);
    takeOwnSource(*this);
    // Copied once, so a later change of neededTortoises has no effect on this visit. Without a
    // manager the count is never used, because enoughTortoisesAndLocked is false.
    if (GameManagerWorld* m = manager.get()) requiredTortoises = m->neededTortoises;
}

void UnlockSecretLevels::FixedUpdate() {
    if (timer >= 0.0f) timer -= game().time().deltaTime();
}

bool UnlockSecretLevels::enoughTortoisesAndLocked() const {
    GameManagerWorld* m = manager.get();
    // Counts the entries of the tortoise list, not foundTortoise: with 22 required, 21 entries
    // fail and 22 pass. The unlockedSecrets test keeps an earlier unlock from being celebrated
    // again.
    return m && static_cast<int>(m->tortoises.size()) >= requiredTortoises && m->unlockedSecrets == 0;
}

void UnlockSecretLevels::Update() {
    TweenSystem& tweens = tweensOf(game());
    // Counting from 3, this window opens after 1 s and lasts 0.2 s. Several frames can fall inside
    // it, so done limits the announcement to one.
    if (timer >= 1.8f && timer <= 2.0f) {
        // About a second after the screen opens, the counter announces the unlock.
        if (enoughTortoisesAndLocked() && !done) {
            if (GameObject* counter = tortoiseCounter.get()) {
                // Reduced motion leaves out the rotation but keeps the gentler scale punch, so the
                // announcement is still seen.
                if (!reducedMotion(game())) tweens.punchRotation(counter->transform(), glm::vec3(0.0f, 0.0f, 20.0f), 0.6f, 10.0f, 1.0f);
                tweens.punchScale(counter->transform(), glm::vec3(0.1f), 0.6f, 10.0f, 1.0f);
            }
            if (phrases::soundIsOn(game())) phrases::playOnce(source, unlockSound, 0.7f);
            done = true;
        }
    } else if (timer <= 0.0f) {
        // Evaluated afresh and independent of done, so the unlock does not rely on the
        // announcement having been shown.
        if (enoughTortoisesAndLocked() && !activated) {
            phrases::setActive(tortoiseCounter, false);
            GameManagerWorld* m = manager.get();
            // Set before the save calls below. It also makes enoughTortoisesAndLocked false from
            // here on; activated still blocks a repeat on this visit should the value return to 0.
            m->unlockedSecrets = 1;
            if (auto* b = getComponent<Button>()) b->clickable = true;
            if (!reducedMotion(game())) tweens.punchRotation(transform(), glm::vec3(0.0f, 0.0f, 30.0f), 0.6f, 10.0f, 1.0f);
            tweens.punchScale(transform(), glm::vec3(0.3f), 0.6f, 10.0f, 1.0f);
            m->SaveCompleteLevelCounter();
            m->SaveFoundTumlinCounter();
            if (phrases::soundIsOn(game())) phrases::playOnce(source, toeter, 0.3f);
            activated = true;
        }
    }
}

}  // namespace ts
