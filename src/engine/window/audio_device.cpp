/*
 * Opens the default SDL output device and fills its buffers from the mix function. SDL gets the
 * object itself as userdata, so callback() reaches the mix and the rate through it. The object
 * must therefore outlive the device, which the destructor closes before the members go.
 */
#include "engine/window/audio_device.h"

#include <cstring>

#include <SDL2/SDL.h>

#include "engine/core/log.h"

namespace ts {

std::unique_ptr<AudioDevice> AudioDevice::open(MixFunction mix, Log& log, int rate) {
    std::unique_ptr<AudioDevice> d(new AudioDevice());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.info(std::string("no sound device (") + SDL_GetError() + "): the game runs silent");
        return nullptr;
    }
    d->audioStarted_ = true;
    d->mix_ = std::move(mix);
    SDL_AudioSpec want{}, have{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;  // about 21 ms at 48 kHz
    want.callback = &AudioDevice::callback;
    want.userdata = d.get();
    // Only the rate may differ from the request; SDL converts the rest, so callback() can count on
    // stereo floats.
    d->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (d->device_ == 0) {
        log.info(std::string("no sound device (") + SDL_GetError() + "): the game runs silent");
        return nullptr;
    }
    d->rate_ = have.freq;
    // SDL opens a device paused, so rate_ is set before the first callback reads it.
    d->setPaused(false);
    return d;
}

AudioDevice::~AudioDevice() {
    if (device_) SDL_CloseAudioDevice(device_);
    if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::setPaused(bool paused) {
    paused_ = paused;
    if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void AudioDevice::callback(void* self, unsigned char* stream, int bytes) {
    auto* d = static_cast<AudioDevice*>(self);
    // A frame is two 4-byte floats: 8192 bytes make 1024 frames.
    const int frames = bytes / static_cast<int>(2 * sizeof(float));
    std::memset(stream, 0, static_cast<std::size_t>(bytes));
    if (d->mix_) d->mix_(reinterpret_cast<float*>(stream), frames, d->rate_);
}

}  // namespace ts
