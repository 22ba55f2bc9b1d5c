/*
 * Turns the audio system's play records into captions. Start notes the current play serial; each
 * Update then reads the plays made since, looks up a key for each clip, runs the timer and lets
 * show bring the caption object into line with the shown key. An empty key means no caption.
 */
#include "core/sound_captions.h"

#include <filesystem>

#include "core/accessibility.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game.h"
#include "engine/ui/text.h"

namespace ts {

void SoundCaptions::describe(TypeBuilder<SoundCaptions>& t) {
    t.field("caption", &SoundCaptions::caption,
            "shown while a caption is up; its Text (or its child's) takes the caption's line")
        .field("seconds", &SoundCaptions::seconds, "how long a caption stays, seconds")
        .state("timer", &SoundCaptions::timer, "seconds until the caption on show goes")
        .state("shown", &SoundCaptions::shown, "the translation key of the caption on show, empty for none");
}
TS_COMPONENT(SoundCaptions)

std::string SoundCaptions::keyOf(const std::string& clipPath) {
    return "caption." + std::filesystem::path(clipPath).stem().string();
}

void SoundCaptions::Start() {
    // Sounds from before the scene began (the last scene's) are not this scene's to caption.
    if (AudioSystem* audio = game().system<AudioSystem>()) seen_ = audio->nextPlaySerial();
    show(false);
}

void SoundCaptions::Update() {
    AudioSystem* audio = game().system<AudioSystem>();
    if (!audio) return;
    const bool on = captionsOn(game());
    const unsigned long next = audio->nextPlaySerial();
    if (on && next != seen_) {
        // A later captioned play overwrites an earlier one from the same batch and restarts the
        // timer, while clips without a translation leave the current caption alone.
        for (const PlayRecord& play : audio->playsSince(seen_)) {
            const std::string key = keyOf(play.clip);
            if (!game().translations().has(key)) continue;
            shown = key;
            timer = seconds;
        }
    }
    // Moves on even while captions are off, so switching them on does not bring up sounds played
    // before.
    seen_ = next;
    if (!on) {
        timer = 0.0f;
        shown.clear();
    } else if (timer > 0.0f) {
        timer -= game().time().deltaTime();
        if (timer <= 0.0f) shown.clear();
    }
    show(!shown.empty());
}

void SoundCaptions::show(bool on) {
    GameObject* o = caption.get();
    if (!o) return;
    // The line is set before the object is activated, so it does not appear with the previous
    // caption.
    if (on) {
        Text* text = o->getComponent<Text>();
        if (!text) text = o->getComponentInChildren<Text>(true);
        if (text && text->key != shown) text->setKey(shown);
    }
    if (o->activeSelf() != on) o->setActive(on);
}

}  // namespace ts
