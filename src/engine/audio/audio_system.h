#pragma once
// Tracks every voice the game plays from game time and tells the backends about it: the recording
// backend is always there (tests, the automation driver); the window adds the mixer that feeds the
// sound device. Sources' volume and loop changes reach the backends at the end of each frame.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/recording_backend.h"
#include "engine/core/handle.h"
#include "engine/core/system.h"

namespace ts {

class AudioSource;
class Game;

class AudioSystem : public EngineSystem {
public:
    explicit AudioSystem(Game& game);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    void endFrame() override;

    // A backend added while sounds play is told about them (they are not recorded as new plays).
    void addBackend(std::shared_ptr<AudioBackend> backend);
    void removeBackend(const AudioBackend& backend);

    // Every play of the run, oldest first; see RecordingAudioBackend.
    const std::vector<PlayRecord>& plays() const { return recording_->plays(); }
    unsigned long nextPlaySerial() const { return recording_->nextSerial(); }
    std::vector<PlayRecord> playsSince(unsigned long serial) const { return recording_->playsSince(serial); }
    bool playedSince(unsigned long serial, std::string_view clipPath) const {
        return recording_->playedSince(serial, clipPath);
    }
    const RecordingAudioBackend& recording() const { return *recording_; }

    // All sound at once: the window pauses it while minimised. Game time still decides what plays.
    void setPaused(bool paused);
    bool paused() const { return paused_; }
    void setMasterVolume(float volume);
    float masterVolume() const { return masterVolume_; }
    // The player's levels (0 to 1, the master volume folded in) of music and of everything else,
    // taken from the stored settings at the end of every frame.
    float musicGain() const { return musicGain_; }
    float effectsGain() const { return effectsGain_; }

    // Voices still sounding by game time (sources' clips and one-shots).
    int activeVoices() const;

    // Used by AudioSource.
    VoiceId startVoice(AudioSource& source, const AudioClip& clip, float volumeScale, bool oneShot, double offset,
                       bool continues = false);
    void stopVoice(VoiceId id);
    void stopVoicesOf(const AudioSource& source);

private:
    struct Voice {
        VoiceId id;
        Ref<AudioSource> source;
        const AudioClip* clip;
        float volumeScale;
        bool oneShot;
        double clipStart;  // game time at the clip's position 0
        float sentVolume;
        bool sentLoop;
    };
    template <class F>
    void forEachBackend(F&& call);
    bool ended(const Voice& v, double now) const;
    float voiceVolume(const AudioSource& source, float volumeScale, bool oneShot) const;
    void readPlayerVolumes();

    Game* game_;
    std::shared_ptr<RecordingAudioBackend> recording_;
    std::vector<std::shared_ptr<AudioBackend>> backends_;
    std::vector<Voice> voices_;
    VoiceId nextVoice_ = 1;
    bool paused_ = false;
    float masterVolume_ = 1.0f;
    float musicGain_ = 1.0f;
    float effectsGain_ = 1.0f;
};

}  // namespace ts
