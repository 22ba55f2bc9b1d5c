#pragma once
// The sound card: an SDL2 audio device that asks `mix` for interleaved stereo float samples on its
// own thread. No device (a machine without sound, CI) is one log line and the game runs silent.
#include <functional>
#include <memory>
#include <string>

namespace ts {

class Log;

class AudioDevice {
public:
    using MixFunction = std::function<void(float* out, int frames, int rate)>;

    // Null (after a log line) when no device can be opened.
    static std::unique_ptr<AudioDevice> open(MixFunction mix, Log& log, int rate = 48000);
    ~AudioDevice();  // waits for the device thread: after it, `mix` is never called again
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    void setPaused(bool paused);
    bool paused() const { return paused_; }
    int rate() const { return rate_; }

private:
    AudioDevice() = default;
    static void callback(void* self, unsigned char* stream, int bytes);

    MixFunction mix_;
    unsigned int device_ = 0;
    int rate_ = 48000;
    bool paused_ = true;
    bool audioStarted_ = false;
};

}  // namespace ts
