/*
 * Holds the voices being heard and adds them up into stereo output. start(), update() and stop()
 * edit the list by voice id, while mix() and mixInt16() walk it through mixLocked(), which moves
 * the voices forward as it reads them. The public methods take the mutex themselves and it is not
 * recursive, so mixLocked() expects it to be held already and must not call them.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"

namespace ts {

Mixer::Mixer(int maxVoices) : maxVoices_(static_cast<std::size_t>(std::max(maxVoices, 1))) {
    voices_.reserve(maxVoices_);
}

void Mixer::start(const VoiceStart& v) {
    // An empty clip is refused because mixLocked() needs at least one frame: it takes frames() - 1
    // of an unsigned count and wraps positions by the length.
    if (!v.clip || v.clip->frames() == 0) return;
    std::lock_guard lock(mutex_);
    // Voices are appended and erasing keeps their order, so the front one is the oldest.
    if (voices_.size() >= maxVoices_) voices_.erase(voices_.begin());
    // From seconds to frames at the clip's own rate, not the device's: 0.5 s at 44100 Hz is frame
    // 22050.
    const double position = std::max(0.0, v.offset) * v.clip->sampleRate;
    Voice& voice = voices_.emplace_back(Voice{v.id, v.clip, std::max(v.volume, 0.0f), v.loop, position, {}});
    // Room for the blocks it decodes, made here: the device thread never allocates.
    if (v.clip->compressed())
        for (auto& block : voice.cursor.decoded) block.reserve(v.clip->adpcm.samplesPerBlock);
}

void Mixer::stop(VoiceId id) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
}

void Mixer::update(VoiceId id, float volume, bool loop) {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        if (v.id == id) {
            v.volume = std::max(volume, 0.0f);
            v.loop = loop;
        }
}

void Mixer::stopAll() {
    std::lock_guard lock(mutex_);
    voices_.clear();
}

void Mixer::setPaused(bool paused) {
    std::lock_guard lock(mutex_);
    paused_ = paused;
}

void Mixer::setMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    masterVolume_ = std::max(volume, 0.0f);
}

int Mixer::activeVoices() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(voices_.size());
}

bool Mixer::isPlaying(VoiceId id) const {
    std::lock_guard lock(mutex_);
    return std::any_of(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
}

void Mixer::mix(float* out, int frames, int rate) {
    if (!out || frames <= 0) return;
    std::fill(out, out + 2 * static_cast<std::size_t>(frames), 0.0f);
    if (rate <= 0) return;
    std::lock_guard lock(mutex_);
    mixLocked(out, frames, rate);
}

void Mixer::mixInt16(std::int16_t* out, int frames, int rate) {
    if (!out || frames <= 0) return;
    // In pieces through a small float buffer, so the device thread never allocates.
    constexpr int kChunk = 256;
    // Two values for each frame; a request for 600 frames is done in pieces of 256, 256 and 88.
    float buffer[2 * kChunk];
    std::lock_guard lock(mutex_);
    for (int done = 0; done < frames;) {
        const int n = std::min(kChunk, frames - done);
        std::fill(buffer, buffer + 2 * n, 0.0f);
        if (rate > 0) mixLocked(buffer, n, rate);
        for (int i = 0; i < 2 * n; ++i)
            out[2 * done + i] = static_cast<std::int16_t>(std::lrint(buffer[i] * 32767.0f));
        done += n;
    }
}

void Mixer::mixLocked(float* out, int frames, int rate) {
    if (paused_) return;
    for (Voice& v : voices_) {
        const AudioClip& clip = *v.clip;
        const auto length = static_cast<double>(clip.frames());
        const std::size_t last = clip.frames() - 1;
        // Clip frames for each output frame: a 22050 Hz clip on a 44100 Hz device moves on by 0.5.
        const double step = static_cast<double>(clip.sampleRate) / rate;
        for (int f = 0; f < frames; ++f) {
            if (v.position >= length) {
                if (!v.loop) break;
                // The overshoot is kept so that the loop stays in time: with a length of 100,
                // position 100.5 becomes 0.5, not 0.
                v.position = std::fmod(v.position, length);
            }
            const auto i0 = static_cast<std::size_t>(v.position);
            const auto frac = static_cast<float>(v.position - static_cast<double>(i0));
            // The sample after the last one is the first again when looping, silence otherwise.
            const bool wraps = i0 >= last;
            for (int ch = 0; ch < 2; ++ch) {
                const float a = clip.sample(i0, ch, v.cursor);
                const float b = wraps ? (v.loop ? clip.sample(0, ch, v.cursor) : 0.0f) : clip.sample(i0 + 1, ch, v.cursor);
                out[2 * f + ch] += (a + (b - a) * frac) * v.volume;
            }
            v.position += step;
        }
    }
    // Done after the loop, since erasing inside it would invalidate the iteration. A looping voice
    // past its end stays and is wrapped when it is next mixed.
    std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.position >= static_cast<double>(v.clip->frames()); });
    // Clipped once, after all voices are added: 0.8 + 0.7 - 0.6 comes out as 0.9, although it
    // passes 1 on the way. The limit also keeps the conversion in mixInt16() within 16 bits.
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i] * masterVolume_, -1.0f, 1.0f);
}

}  // namespace ts
