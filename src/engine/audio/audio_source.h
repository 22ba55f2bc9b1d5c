#pragma once
// A sound emitter on an object. It knows from game time what it plays and for how long, so
// isPlaying() is exact and the same headless or with a sound device: a clip that does not loop
// stops playing `length` seconds of game time after play().
#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace ts {

class AudioSource : public Component {
public:
    Asset<AudioClip> clip;
    float volume = 1.0f;  // 0..1
    bool loop = false;
    // Plays the clip whenever the source becomes active (the scene loads, the object is shown).
    bool playOnAwake = false;
    // Its own clip is music or ambience: the player's music volume applies to it. Its one-shots
    // are sound effects, as everything every other source plays.
    bool music = false;

    static void describe(TypeBuilder<AudioSource>& t);

    // Plays the clip from the start (from time() when it was set while stopped); restarts it when
    // it already plays. Nothing happens without a clip or while the source is disabled.
    void play();
    // Stops the clip and the source's one-shots.
    void stop();
    bool isPlaying() const;
    // Plays `oneShotClip` once at volume * volumeScale, over whatever else the source plays; the
    // source's own clip does not change.
    void playOneShot(const AudioClip* oneShotClip, float volumeScale = 1.0f);
    // Seconds into the clip while it plays (0 when stopped).
    double time() const;
    // Moves the playing clip to `seconds`, or sets where the next play() starts.
    void setTime(double seconds);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;
    bool playing_ = false;
    double clipStart_ = 0.0;  // game time at which the clip's position 0 would have played
    double playLength_ = 0.0;  // length of the clip that plays
    double nextOffset_ = 0.0;
    VoiceId voice_ = 0;
};

}  // namespace ts
