#pragma once
// The tutorial: sentences typed onto the screen one character a frame (Space shows the next one),
// a hint that changes the first time an object is picked up, and the task of bringing three cubes
// to the three sizes at the same time, which opens the way to the exit portal.
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/codecs.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace ts {

class Text;

// The sentences of a tutorial text, in order; each may span several lines. In the level data each
// sentence is a key of the table of translations (or, for a key the table does not know, the
// sentence itself).
struct TutorialText {
    std::vector<std::string> introText;
    bool operator==(const TutorialText&) const = default;
};

template <>
struct FieldCodec<TutorialText> : SimpleCodec<TutorialText> {
    static const char* typeName() { return "tutorial text"; }
    static void read(TutorialText& v, const nlohmann::json& j, ReadContext& ctx);
    static nlohmann::json write(const TutorialText& v);
};

// Carries the sentences that the text manager types.
class TextTrigger : public Component {
public:
    TutorialText text;

    static void describe(TypeBuilder<TextTrigger>& t);
    const TutorialText& GetText() const { return text; }
};

// Types the sentences of the scene's first TextTrigger into a text element, one character a frame.
class TutorialTextManager : public Component {
public:
    std::vector<std::string> sentences;  // still to show, the next first
    Ref<Text> tutorialText;
    Asset<AudioClip> typingSound;
    Ref<AudioSource> source;
    // The sentence being typed and how many of its characters show.
    std::string typing;
    int typedCharacters = 0;

    static void describe(TypeBuilder<TutorialTextManager>& t);

    void StartTutorialText(const TutorialText& text);
    void DisplayNextSentence();

    void Start() override;
    void Update() override;

private:
    void typeNextCharacter();
    std::uint64_t startedInFrame_ = 0;
};

// On the tutorial's ground: the three cubes that have the level they are meant to have.
class TutorialCompletion : public Component {
public:
    Ref<GameObject> bigCube, normalCube, smallCube;  // state: the cube at level 2, 1, 0, or none
    Ref<GameObject> otherSideOfCube;                 // slides open when the task is done
    Ref<GameObject> firstTutorial, nextTutorial;     // the hint during the task and the one after it
    bool activated = false;

    static void describe(TypeBuilder<TutorialCompletion>& t);

    GameObject* GetBigCube() const { return bigCube.get(); }
    GameObject* GetNormalCube() const { return normalCube.get(); }
    GameObject* GetSmallCube() const { return smallCube.get(); }
    void SetBig(GameObject* obj) { bigCube = obj ? obj->ref() : Ref<GameObject>(); }
    void SetNormal(GameObject* obj) { normalCube = obj ? obj->ref() : Ref<GameObject>(); }
    void SetSmall(GameObject* obj) { smallCube = obj ? obj->ref() : Ref<GameObject>(); }

    void Update() override;
};

// On each tutorial cube: tells the ground whether the cube has the level it must have.
class TutorialCube : public Component {
public:
    Ref<GameObject> tutorialGround;
    int requiredSize = 0;

    static void describe(TypeBuilder<TutorialCube>& t);
    void Update() override;
};

// Switches from one hint to the next the first time its object is picked up.
class TutorialWhenPickedUp : public Component {
public:
    Ref<GameObject> oldTutorialText, nextTutorialText;

    static void describe(TypeBuilder<TutorialWhenPickedUp>& t);
    void Update() override;
};

}  // namespace ts
