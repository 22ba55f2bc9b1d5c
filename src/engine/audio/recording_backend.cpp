/*
 * Turns each new play into a record with a rising serial, which goes on counting when old records
 * are dropped, so a serial noted earlier still marks the right place.
 */
#include "engine/audio/recording_backend.h"

#include <algorithm>

#include "engine/audio/audio_clip.h"

namespace ts {

void RecordingAudioBackend::start(const VoiceStart& voice) {
    if (voice.continues) return;
    // At 100000 records the oldest 50000 go together, so moving the rest down happens once in
    // 50000 plays and not at each one.
    if (plays_.size() >= kKeep) plays_.erase(plays_.begin(), plays_.begin() + static_cast<long>(kKeep / 2));
    PlayRecord r;
    r.serial = serial_++;
    r.source = voice.source;
    r.clip = voice.clip ? voice.clip->path : std::string();
    r.volume = voice.volume;
    r.volumeScale = voice.volumeScale;
    r.time = voice.gameTime;
    r.oneShot = voice.oneShot;
    r.loop = voice.loop;
    plays_.push_back(std::move(r));
}

std::vector<PlayRecord> RecordingAudioBackend::playsSince(unsigned long serial) const {
    auto first = std::find_if(plays_.begin(), plays_.end(), [&](const PlayRecord& r) { return r.serial >= serial; });
    return std::vector<PlayRecord>(first, plays_.end());
}

bool RecordingAudioBackend::playedSince(unsigned long serial, std::string_view clipPath) const {
    return std::any_of(plays_.begin(), plays_.end(),
                       [&](const PlayRecord& r) { return r.serial >= serial && r.clip == clipPath; });
}

}  // namespace ts
