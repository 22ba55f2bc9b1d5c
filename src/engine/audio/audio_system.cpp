/*
 * Keeps a list of voices timed by the game clock and passes their starts, stops and changes on to
 * the backends. A source's play() arrives at startVoice(), which gives out the id that later stop
 * and update calls carry. endFrame() drops the voices whose time is up or whose source is gone and
 * sends on volume and loop changes for the rest. sentVolume and sentLoop hold what the backends
 * were last told, so an unchanged voice costs no call. A backend that joins late is brought level
 * from the same list.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game.h"
#include "engine/prefs/player_settings.h"

namespace ts {

AudioSystem::AudioSystem(Game& game) : game_(&game), recording_(std::make_shared<RecordingAudioBackend>()) {
    backends_.push_back(recording_);
    voices_.reserve(128);
    // Read here as well as in endFrame(), so that sounds started in the first frame already have
    // the player's levels.
    readPlayerVolumes();
}

void AudioSystem::readPlayerVolumes() {
    const PlayerSettings s = loadPlayerSettings(game_->prefs());
    musicGain_ = ts::musicGain(s);
    effectsGain_ = ts::effectsGain(s);
}

float AudioSystem::voiceVolume(const AudioSource& source, float volumeScale, bool oneShot) const {
    // A music source's one-shots take the effects gain; its own clip alone follows the music gain.
    const float gain = source.music && !oneShot ? musicGain_ : effectsGain_;
    // The source's volume is clamped but the scale is not: volume 0.5, scale 2 and gain 0.8 give
    // 0.8, and a larger scale can go above 1.
    return std::clamp(source.volume, 0.0f, 1.0f) * volumeScale * gain;
}

AudioSystem::~AudioSystem() {
    // Clips die with the game run; no backend may keep playing them.
    forEachBackend([](AudioBackend& b) { b.stopAll(); });
}

template <class F>
void AudioSystem::forEachBackend(F&& call) {
    for (const auto& b : backends_) call(*b);
}

void AudioSystem::addBackend(std::shared_ptr<AudioBackend> backend) {
    if (!backend) return;
    AudioBackend& b = *backend;
    backends_.push_back(std::move(backend));
    // Pause and master volume go first, so that no voice starts under the backend's own defaults.
    b.setPaused(paused_);
    b.setMasterVolume(masterVolume_);
    const double now = game_->time().time();
    for (const Voice& v : voices_) {
        const AudioSource* s = v.source.get();
        if (!s || ended(v, now)) continue;
        VoiceStart start;
        start.id = v.id;
        start.clip = v.clip;
        start.volume = v.sentVolume;
        start.volumeScale = v.volumeScale;
        start.loop = v.sentLoop;
        start.oneShot = v.oneShot;
        const double length = v.clip->length();
        // A loop may have run several times its length: one begun 7 seconds ago with a 3 second
        // clip is joined at second 1.
        start.offset = length > 0.0 ? std::fmod(now - v.clipStart, length) : 0.0;
        start.gameTime = now;
        start.source = s->gameObject().path();
        start.continues = true;
        b.start(start);
    }
}

void AudioSystem::removeBackend(const AudioBackend& backend) {
    // The recording backend stays in the list for the whole run; without it plays() would stop
    // growing.
    if (&backend == recording_.get()) return;
    for (auto it = backends_.begin(); it != backends_.end(); ++it)
        if (it->get() == &backend) {
            (*it)->stopAll();
            // Erasing invalidates the iterator, so the loop has to be left at once.
            backends_.erase(it);
            return;
        }
}

VoiceId AudioSystem::startVoice(AudioSource& source, const AudioClip& clip, float volumeScale, bool oneShot,
                                double offset, bool continues) {
    const double now = game_->time().time();
    Voice v{nextVoice_++, source.refAs<AudioSource>(), &clip, volumeScale, oneShot, now - offset,
            voiceVolume(source, volumeScale, oneShot), !oneShot && source.loop};
    VoiceStart start;
    start.id = v.id;
    start.clip = &clip;
    start.volume = v.sentVolume;
    start.volumeScale = volumeScale;
    start.loop = v.sentLoop;
    start.oneShot = oneShot;
    start.offset = offset;
    start.gameTime = now;
    start.source = source.gameObject().path();
    start.continues = continues;
    forEachBackend([&](AudioBackend& b) { b.start(start); });
    voices_.push_back(v);
    return v.id;
}

void AudioSystem::stopVoice(VoiceId id) {
    // Ids count from 1, so 0 means a source that holds no voice.
    if (id == 0) return;
    std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
    // Told even when game time has already ended the voice: a device running late stops it too.
    forEachBackend([id](AudioBackend& b) { b.stop(id); });
}

void AudioSystem::stopVoicesOf(const AudioSource& source) {
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (it->source.get() == &source) {
            const VoiceId id = it->id;
            forEachBackend([id](AudioBackend& b) { b.stop(id); });
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
}

bool AudioSystem::ended(const Voice& v, double now) const {
    const AudioSource* s = v.source.get();
    if (!s) return true;
    if (!v.oneShot && s->loop) return false;
    return now >= v.clipStart + v.clip->length();
}

void AudioSystem::endFrame() {
    // A volume changed on the options screen reaches the sounds already playing in the same frame.
    readPlayerVolumes();
    const double now = game_->time().time();
    for (auto it = voices_.begin(); it != voices_.end();) {
        AudioSource* s = it->source.get();
        if (!s) {
            // Without this stop a looping sound could go on in the backends after its source is
            // gone.
            const VoiceId id = it->id;
            forEachBackend([id](AudioBackend& b) { b.stop(id); });
            it = voices_.erase(it);
            continue;
        }
        // A voice that game time has ended is left to finish on the device by itself.
        if (ended(*it, now)) {
            it = voices_.erase(it);
            continue;
        }
        const float volume = voiceVolume(*s, it->volumeScale, it->oneShot);
        const bool loop = !it->oneShot && s->loop;
        // Exact comparison of floats works here: the same inputs through the same formula give the
        // same value, so a difference means that something was changed.
        if (volume != it->sentVolume || loop != it->sentLoop) {
            it->sentVolume = volume;
            it->sentLoop = loop;
            const VoiceId id = it->id;
            forEachBackend([&](AudioBackend& b) { b.update(id, volume, loop); });
        }
        ++it;
    }
}

int AudioSystem::activeVoices() const {
    const double now = game_->time().time();
    // The list is cleared of ended voices only in endFrame(), so those that ran out since then are
    // left out of the count here.
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return !ended(v, now); }));
}

void AudioSystem::setPaused(bool paused) {
    paused_ = paused;
    forEachBackend([paused](AudioBackend& b) { b.setPaused(paused); });
}

void AudioSystem::setMasterVolume(float volume) {
    masterVolume_ = std::max(volume, 0.0f);
    forEachBackend([this](AudioBackend& b) { b.setMasterVolume(masterVolume_); });
}

}  // namespace ts

TS_SYSTEM(ts::AudioSystem, 50)
