#pragma once
// Captions of the sound cues, for a player who cannot hear them: while the player has captions on,
// a sound whose clip has a caption in the table of translations ("caption." and the clip's file
// name without its folder and extension, e.g. "caption.max_size" for "sounds/max_size.wav") shows
// that line for a few seconds. The table decides which cues matter: a clip without a caption (a
// click, the music) shows nothing. The newest cue replaces the one on show.
#include <string>

#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace ts {

class SoundCaptions : public Component {
public:
    Ref<GameObject> caption;  // shown while a caption is up; its Text (or its child's) takes the line
    float seconds = 3.0f;     // how long a caption stays
    float timer = 0.0f;       // state: seconds until the caption goes
    std::string shown;        // state: the key of the caption on show ("" for none)

    static void describe(TypeBuilder<SoundCaptions>& t);
    void Start() override;
    void Update() override;

    // The caption key of a clip path ("sounds/max_size.wav" -> "caption.max_size").
    static std::string keyOf(const std::string& clipPath);

private:
    void show(bool on);
    unsigned long seen_ = 0;  // the first play not looked at yet
};

}  // namespace ts
