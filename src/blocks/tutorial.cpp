/*
 * Three pieces of a tutorial that share no state. The text manager takes its sentences from a
 * TextTrigger once, in Start, queues their translations and then reveals the current one from
 * Update. The cube task works by polling: a TutorialCube reports itself, or nothing, to the
 * TutorialCompletion on the ground, whose Update finishes the task once all three places are
 * filled. The hint switch keeps no flag and relies on whether the old hint is active.
 */
#include "blocks/tutorial.h"

#include "blocks/block_helpers.h"
#include "engine/core/game.h"
#include "engine/core/object.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/text.h"
#include "interaction/scale_object.h"

namespace ts {

using namespace blocks;

namespace {

constexpr float kTypingVolume = 0.9f;

// The length in bytes of the UTF-8 character that starts at `at`; a broken byte counts as one, so
// typing never stops in the middle of a text.
std::size_t characterLength(const std::string& s, std::size_t at) {
    // Where char is signed, a byte above 0x7F would be negative and pass for ASCII in the test
    // below 0x80.
    const auto lead = static_cast<unsigned char>(s[at]);
    // The high bits of the first byte give the length: 0xC3 >> 5 is 0x6, so 2; 0xE2 >> 4 is 0xE,
    // so 3; 0xF0 >> 3 is 0x1E, so 4. A stray continuation byte such as 0xA9 gives 1.
    std::size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    // Counts only continuation bytes that are really there: 0xC3 0xA9 gives 2, 0xC3 followed by
    // 'A' gives 1, and a character cut off by the end of the text never reaches past it.
    std::size_t len = 1;
    while (len < n && at + len < s.size() && (static_cast<unsigned char>(s[at + len]) & 0xC0) == 0x80) ++len;
    return len;
}

// Walks from the start, since characters differ in length: in "aéb" two characters end at byte 1 +
// 2 = 3. A count beyond the text gives its size.
std::size_t byteOffsetOfCharacter(const std::string& s, int characters) {
    std::size_t at = 0;
    for (int i = 0; i < characters && at < s.size(); ++i) at += characterLength(s, at);
    return at;
}

}  // namespace

void FieldCodec<TutorialText>::read(TutorialText& v, const nlohmann::json& j, ReadContext& ctx) {
    if (!j.is_object() || !j.contains("introText"))
        throw FieldError("expected {\"introText\": [sentences]}, got " + codec::describeJson(j));
    FieldCodec<std::vector<std::string>>::read(v.introText, j["introText"], ctx);
}

nlohmann::json FieldCodec<TutorialText>::write(const TutorialText& v) {
    return nlohmann::json{{"introText", FieldCodec<std::vector<std::string>>::write(v.introText)}};
}

// ---- the sentences ----

void TextTrigger::describe(TypeBuilder<TextTrigger>& t) { t.field("text", &TextTrigger::text, "the sentences the tutorial types, in order: keys of the table of translations"); }
TS_COMPONENT(TextTrigger)

void TutorialTextManager::describe(TypeBuilder<TutorialTextManager>& t) {
    t.field("tutorialText", &TutorialTextManager::tutorialText, "the text element the sentences are typed into")
        .field("typingSound", &TutorialTextManager::typingSound, "played at the start and at every press of Space")
        .state("source", &TutorialTextManager::source, "its own audio source")
        .state("sentences", &TutorialTextManager::sentences, "the sentences still to show, the next first")
        .state("typing", &TutorialTextManager::typing, "the sentence being typed")
        .state("typedCharacters", &TutorialTextManager::typedCharacters, "how many of its characters show");
    t.op("DisplayNextSentence", &TutorialTextManager::DisplayNextSentence);
}
TS_COMPONENT(TutorialTextManager)

void TutorialTextManager::Start() {
    sentences.clear();
    if (TextTrigger* trigger = world().findComponent<TextTrigger>()) StartTutorialText(trigger->GetText());
    if (auto* s = gameObject().getComponent<AudioSource>()) source = s->refAs<AudioSource>();
    playOnce(source.get(), typingSound, kTypingVolume);
}

void TutorialTextManager::StartTutorialText(const TutorialText& text) {
    sentences.clear();
    // Each sentence shows in the player's language.
    for (const std::string& sentence : text.introText)
        sentences.push_back(game().translations().text(sentence, sentence));
    DisplayNextSentence();
}

void TutorialTextManager::DisplayNextSentence() {
    // With nothing left the call changes nothing, so the last sentence stays on screen and goes on
    // typing if unfinished.
    if (sentences.empty()) return;
    typing = std::move(sentences.front());
    sentences.erase(sentences.begin());
    // Starting a sentence abandons the one being typed.
    typedCharacters = 0;
    // The first character is typed right here; remembering the frame keeps an Update later in the
    // same frame from adding a second one.
    startedInFrame_ = game().time().frameCount();
    if (Text* t = tutorialText.get()) t->text.clear();
    typeNextCharacter();
}

void TutorialTextManager::typeNextCharacter() {
    // typedCharacters counts characters, not bytes, so the byte offset is worked out anew and the
    // text is never cut inside a character. Once the offset reaches the end, the counter stops.
    const std::size_t shown = byteOffsetOfCharacter(typing, typedCharacters);
    if (shown >= typing.size()) return;
    ++typedCharacters;
    if (Text* t = tutorialText.get()) t->text = typing.substr(0, byteOffsetOfCharacter(typing, typedCharacters));
}

void TutorialTextManager::Update() {
    // One more character each frame after the one in which the sentence started.
    if (game().time().frameCount() != startedInFrame_) typeNextCharacter();
    if (game().input().keyDown(Key::Space)) {
        playOnce(source.get(), typingSound, kTypingVolume);
        DisplayNextSentence();
    }
}

// ---- the three cubes ----

void TutorialCompletion::describe(TypeBuilder<TutorialCompletion>& t) {
    t.field("otherSideOfCube", &TutorialCompletion::otherSideOfCube, "slides to local Z -0.8 when the three cubes are right")
        .field("firstTutorial", &TutorialCompletion::firstTutorial, "the hint shown during the task; hidden when it is done")
        .field("nextTutorial", &TutorialCompletion::nextTutorial, "the hint shown once the task is done")
        .state("bigCube", &TutorialCompletion::bigCube, "the cube meant to be big while it is, else none")
        .state("normalCube", &TutorialCompletion::normalCube, "the cube meant to be normal while it is, else none")
        .state("smallCube", &TutorialCompletion::smallCube, "the cube meant to be small while it is, else none")
        .state("activated", &TutorialCompletion::activated, "the task is done (once; later changes undo nothing)");
    t.op("SetBig", &TutorialCompletion::SetBig)
        .op("SetNormal", &TutorialCompletion::SetNormal)
        .op("SetSmall", &TutorialCompletion::SetSmall);
}
TS_COMPONENT(TutorialCompletion)

void TutorialCompletion::Update() {
    // All three must be right in the same Update, as a cube that leaves its size empties its place
    // again. The hints switch and the task ends even without an otherSideOfCube.
    if (activated || !bigCube || !normalCube || !smallCube) return;
    if (GameObject* side = otherSideOfCube.get()) tweensOf(game()).moveLocalZ(side->transform(), -0.8f, 1.0f);
    setActive(firstTutorial, false);
    setActive(nextTutorial, true);
    activated = true;
}

void TutorialCube::describe(TypeBuilder<TutorialCube>& t) {
    t.field("tutorialGround", &TutorialCube::tutorialGround, "the object with the TutorialCompletion").field("requiredSize", &TutorialCube::requiredSize, "the size level this cube must have: 0, 1 or 2");
}
TS_COMPONENT(TutorialCube)

void TutorialCube::Update() {
    GameObject* ground = tutorialGround.get();
    auto* completion = ground ? ground->getComponent<TutorialCompletion>() : nullptr;
    const std::optional<int> level = levelOf(&gameObject());
    // A cube without a level leaves its place as it was.
    if (!completion || !level) return;
    // A wrong level passes null, which clears the place: a cube with requiredSize 2 at level 1
    // calls SetBig(nullptr). Cubes with the same requiredSize would overwrite each other's report,
    // so each size needs a single cube.
    GameObject* self = *level == requiredSize ? &gameObject() : nullptr;
    switch (requiredSize) {
    case 0: completion->SetSmall(self); break;
    case 1: completion->SetNormal(self); break;
    case 2: completion->SetBig(self); break;
    default: break;
    }
}

void TutorialWhenPickedUp::describe(TypeBuilder<TutorialWhenPickedUp>& t) {
    t.field("oldTutorialText", &TutorialWhenPickedUp::oldTutorialText, "the hint hidden at the first pick-up")
        .field("nextTutorialText", &TutorialWhenPickedUp::nextTutorialText, "the hint shown instead");
}
TS_COMPONENT(TutorialWhenPickedUp)

void TutorialWhenPickedUp::Update() {
    ScaleObject* self = scaleObjectOf(&gameObject());
    GameObject* old = oldTutorialText.get();
    // The old hint doubles as the latch: once it is hidden, later pick-ups stop here. The check is
    // repeated, so an object already held when the hint appears switches it too.
    if (!self || !self->isPickedUp() || !old || !old->activeInHierarchy()) return;
    old->setActive(false);
    setActive(nextTutorialText, true);
}

}  // namespace ts
