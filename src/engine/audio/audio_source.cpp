/*
 * Plays a source's own clip and its one-shots by game time alone. play() notes when the clip's
 * position 0 would have sounded, and isPlaying() and time() are worked out from that start, the
 * clip's length and the clock. The audio system is told to start and stop voices but is not asked
 * how far they are. A position set while nothing plays waits in nextOffset_ for the next play().
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/game.h"

namespace ts {

namespace {
AudioSystem* audioOf(const Component& c) { return c.game().system<AudioSystem>(); }
double now(const Component& c) { return c.game().time().time(); }
}  // namespace

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip, "the sound it plays with Play (and on awake)")
        .field("volume", &AudioSource::volume, "loudness of everything it plays, 0 to 1")
        .field("loop", &AudioSource::loop, "the clip starts again at its end until stopped")
        .field("playOnAwake", &AudioSource::playOnAwake,
               "plays the clip whenever the source becomes active (the scene loads, the object is shown)")
        .field("music", &AudioSource::music,
               "its own clip is music or ambience (the music volume applies); its one-shots are effects");
    t.op("Play", &AudioSource::play).op("Stop", &AudioSource::stop);
}

void AudioSource::play() {
    AudioSystem* audio = audioOf(*this);
    if (!clip || !isActiveAndEnabled() || !audio) return;
    if (playing_) audio->stopVoice(voice_);
    const double length = clip->length();
    // A stored start at or past the clip's end falls back to 0.
    const double offset = nextOffset_ < length ? std::max(0.0, nextOffset_) : 0.0;
    nextOffset_ = 0.0;
    playing_ = true;
    playLength_ = length;
    // Moved back by the offset, so that elapsed time equals clip position: started at game time 10
    // with offset 3 it holds 7, and at 12 the position is 5.
    clipStart_ = now(*this) - offset;
    voice_ = audio->startVoice(*this, *clip, 1.0f, false, offset);
}

void AudioSource::stop() {
    if (AudioSystem* audio = audioOf(*this)) audio->stopVoicesOf(*this);
    playing_ = false;
    voice_ = 0;
}

bool AudioSource::isPlaying() const {
    // playing_ stays set when a clip runs out by itself, so the clock decides for one that does
    // not loop.
    if (!playing_) return false;
    return loop || now(*this) < clipStart_ + playLength_;
}

void AudioSource::playOneShot(const AudioClip* oneShotClip, float volumeScale) {
    AudioSystem* audio = audioOf(*this);
    if (!oneShotClip || !isActiveAndEnabled() || !audio) return;
    audio->startVoice(*this, *oneShotClip, std::max(volumeScale, 0.0f), true, 0.0);
}

double AudioSource::time() const {
    if (!isPlaying()) return playing_ ? 0.0 : nextOffset_;
    const double elapsed = now(*this) - clipStart_;
    return loop && playLength_ > 0.0 ? std::fmod(elapsed, playLength_) : elapsed;
}

void AudioSource::setTime(double seconds) {
    if (!std::isfinite(seconds)) return;
    if (!isPlaying() || !clip) {
        nextOffset_ = std::max(0.0, seconds);
        return;
    }
    AudioSystem* audio = audioOf(*this);
    const double offset = std::clamp(seconds, 0.0, std::max(0.0, playLength_ - 1e-9));
    audio->stopVoice(voice_);
    clipStart_ = now(*this) - offset;
    // The last argument marks a continuation, so the recording backend does not count the jump as
    // a new play.
    voice_ = audio->startVoice(*this, *clip, 1.0f, false, offset, true);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) play();
}

void AudioSource::OnDisable() { stop(); }

}  // namespace ts

TS_COMPONENT(ts::AudioSource)
