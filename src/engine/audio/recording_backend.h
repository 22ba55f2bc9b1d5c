#pragma once
// Keeps every play for tests and for the automation driver: which source played which clip, how
// loud, when, and whether it was a one-shot. Serials work like the log's: take nextSerial(), act,
// then ask what was played since.
#include <string_view>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace ts {

struct PlayRecord {
    unsigned long serial = 0;
    std::string source;  // the source's object path
    std::string clip;    // the clip's data path
    float volume = 1.0f;       // as heard: source volume times one-shot scale
    float volumeScale = 1.0f;  // the one-shot's own volume; 1 for a source's clip
    double time = 0.0;         // game time of the play
    bool oneShot = false;
    bool loop = false;

    bool operator==(const PlayRecord&) const = default;
};

class RecordingAudioBackend : public AudioBackend {
public:
    void start(const VoiceStart& voice) override;
    void stop(VoiceId) override {}
    void update(VoiceId, float, bool) override {}
    void stopAll() override {}
    void setPaused(bool paused) override { paused_ = paused; }
    void setMasterVolume(float volume) override { masterVolume_ = volume; }

    // The most recent plays (a very long run keeps the last hundred thousand), oldest first.
    const std::vector<PlayRecord>& plays() const { return plays_; }
    unsigned long nextSerial() const { return serial_; }
    std::vector<PlayRecord> playsSince(unsigned long serial) const;
    // True when the clip (its data path) was played at or after `serial`.
    bool playedSince(unsigned long serial, std::string_view clipPath) const;
    bool paused() const { return paused_; }
    float masterVolume() const { return masterVolume_; }

private:
    static constexpr std::size_t kKeep = 100000;
    std::vector<PlayRecord> plays_;
    unsigned long serial_ = 0;
    bool paused_ = false;
    float masterVolume_ = 1.0f;
};

}  // namespace ts
