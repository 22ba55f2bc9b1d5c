#pragma once
// Where the sounds the game plays go. The audio system tells every backend when a voice starts,
// changes or stops; the game's own clock decides what plays, a backend only follows. Headless runs
// keep the recording backend; the window adds the mixer that feeds the sound device.
#include <cstdint>
#include <string>

namespace ts {

struct AudioClip;

using VoiceId = std::uint32_t;

struct VoiceStart {
    VoiceId id = 0;
    const AudioClip* clip = nullptr;
    float volume = 1.0f;       // what is heard: the source's volume times the one-shot's scale
    float volumeScale = 1.0f;  // a one-shot's own volume; 1 for a source's clip
    bool loop = false;
    bool oneShot = false;
    double offset = 0.0;       // seconds into the clip
    double gameTime = 0.0;     // when it was asked for
    std::string source;        // path of the source's object
    // True when the voice goes on with a play already told about (a backend added while sounds
    // play, a source moved to another time): not a new play.
    bool continues = false;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void start(const VoiceStart& voice) = 0;
    virtual void stop(VoiceId id) = 0;
    // The source's volume or loop flag changed while the voice plays.
    virtual void update(VoiceId id, float volume, bool loop) = 0;
    virtual void stopAll() = 0;
    // All sound halts and later resumes where it was (the window is minimised, the game paused).
    virtual void setPaused(bool paused) = 0;
    virtual void setMasterVolume(float volume) = 0;
};

}  // namespace ts
