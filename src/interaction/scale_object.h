#pragma once
// The object the player can point at, pick up, drag across the world, put down and switch between
// the three sizes (0 small, 1 normal, 2 big). Nearly every puzzle reads its size level or whether it
// is held, and locks or frees it through the operations below.
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/codecs.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/render/texture.h"

namespace ts {

class GameManagerWorld;
class Rigidbody;
class TargetCirkle;

// The layers of the interaction rules.
inline constexpr int kHeldLayer = 11;
inline constexpr int kPlacedLayer = 12;
inline constexpr int kSunkLayer = 13;

class ScaleObject : public Component {
public:
    // Settings.
    int size = 1;
    float objectSmallSize = 0.5f;
    float objectNormalSize = 1.0f;
    float objectBigSize = 2.0f;
    bool cantScale = false;
    bool insideObject = false;
    LayerMask hitLayers = LayerMask::all();
    Ref<GameObject> keepLayerObject;
    int keepLayer = 0;
    float animationDuration = 0.4f;
    float pickHeight = 2.0f;
    Asset<AudioClip> pickUpSound, putDownSound, growSound, shrinkSound, errorMaxSound;
    bool isStaticObject = false;
    bool isButton = false;
    bool sinks = false;
    bool cantSelect = false;
    bool hovers = false;
    int otherPutDownLayer = 0;
    bool onlyScaleForward = false;

    // State.
    bool pickedUp = false;
    bool target = false;
    bool scaling = false;
    bool collision = false;
    bool errorSoundOk = false;
    float scaleTimer = 0.0f;
    float selectedTimer = 0.0f;
    float errorTimer = 0.0f;
    glm::quat V3{1.0f, 0.0f, 0.0f, 0.0f};
    std::string SceneName;

    static void describe(TypeBuilder<ScaleObject>& t);

    int GetSize() const { return size; }
    void SetCheckSize(int newSize) { size = newSize; }
    void SetObjectSize(float newSize);
    void DoScaleSmall();
    void DoScaleNormal();
    void DoScaleBig();
    void SetSmallSize(float v) { objectSmallSize = v; }
    void SetMedSize(float v) { objectNormalSize = v; }
    void SetBigSize(float v) { objectBigSize = v; }
    void Size(float id);
    bool isScaling() const { return scaling; }
    bool isPickedUp() const { return pickedUp; }
    bool IsObjectStatic() const { return isStaticObject; }
    void SetObjectStatic(bool v) { isStaticObject = v; }
    void CanNotPickUpSet() { isStaticObject = true; }
    void CanPickUpSet() { isStaticObject = false; }
    void cantScaleSet() { cantScale = true; }
    void canScaleSet() { cantScale = false; }
    void CantSelectSet() { cantSelect = true; }
    void CanSelect() { cantSelect = false; }
    void isInsideObject() { insideObject = true; }
    void isNotInsideObject() { insideObject = false; }
    // True while it is the active object and a click in the current mode would pick it up (select)
    // or resize it (grow, shrink): what the hover highlight shows.
    bool offersClick() const;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnPointerOver() override;
    void OnPointerExit() override;
    void OnPointerDrag() override;
    void OnPointerUp() override;
    void OnTriggerEnter(Collider& other) override;
    void OnCollisionStay(const Collision& collision) override;
    void OnCollisionExit(const Collision& collision) override;

private:
    bool musicOn() const;
    void play(const Asset<AudioClip>& clip);
    void tweenToLevel(int level);  // the player's resize: out-back to (s, s, s) or (s, 1, 1)
    void tweenUniform(float s);
    float scaleOfLevel(int level) const;
    void errorFeedback();
    void refuse();  // the visual "no" beside the error sound: a red flash and a shake
    bool eligible() const;
    void rotationGuard();
    void showCursor(const Texture* image);
    void setLayers(int layer);
    void releaseHold();

    Ref<GameManagerWorld> manager_;
    Ref<Rigidbody> body_;
    Ref<AudioSource> source_;
    Ref<GameObject> marker_;
    Asset<Texture> cursorImage_, movingImage_, handImage_;
    float refusedFor_ = 0.0f;  // seconds the red "no" still shows
};

// The landing marker under a dragged object; at rest it waits at the rest point.
class TargetCirkle : public Component {
public:
    bool followMouse = false;
    Ref<GameObject> targetCircleRestPoint;

    static void describe(TypeBuilder<TargetCirkle>& t);
    void trueFollowMouse() { followMouse = true; }
    void falseFollowMouse() { followMouse = false; }
    void Start() override;
    void FixedUpdate() override;
};

}  // namespace ts
