#pragma once
// Mixes the voices the game plays into interleaved stereo at the device's rate: volume, looping,
// resampling by linear interpolation, summing and clipping to -1..1.
//
// Threads: the game thread calls the AudioBackend methods and the device thread calls mix(). One
// mutex guards the voice list; mix() holds it for the whole buffer, which takes microseconds, and
// the game thread holds it only to add, change or remove a voice. So a caller may stop everything
// (stopAll) and then free the clips: once stopAll returns, mix() no longer touches them.
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"

namespace ts {

class Mixer : public AudioBackend {
public:
    // More voices than this at once and the oldest one gives way.
    explicit Mixer(int maxVoices = 64);

    void start(const VoiceStart& voice) override;
    void stop(VoiceId id) override;
    void update(VoiceId id, float volume, bool loop) override;
    void stopAll() override;
    void setPaused(bool paused) override;
    void setMasterVolume(float volume) override;

    // Fills `frames` stereo frames (2 * frames values) at `rate` frames per second. Silence while
    // paused; a paused voice resumes where it was.
    void mix(float* out, int frames, int rate);
    void mixInt16(std::int16_t* out, int frames, int rate);

    int activeVoices() const;
    bool isPlaying(VoiceId id) const;

private:
    struct Voice {
        VoiceId id;
        const AudioClip* clip;
        float volume;
        bool loop;
        double position;  // in frames of the clip
        AudioClip::Cursor cursor;  // for a compressed clip: its blocks decoded last
    };
    void mixLocked(float* out, int frames, int rate);

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    std::size_t maxVoices_;
    bool paused_ = false;
    float masterVolume_ = 1.0f;
};

}  // namespace ts
