#pragma once
// Turning and zooming the diorama. Turning rotates the world's root about the vertical axis as far
// as the pointer moved in move mode; zooming scales the world object between two levels with the
// scroll wheel while the pointer is over it. Neither moves the camera.
#include "engine/audio/audio_source.h"
#include "engine/core/codecs.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/render/texture.h"

namespace ts {

class GameManagerWorld;

// How the pointer cursor is drawn: by the system, or by the game from an image.
enum class CursorMode { Auto, ForceSoftware };
TS_ENUM_NAMES(CursorMode, "Auto", "ForceSoftware")

// On the world's root: the object that turns.
class rotateWorld : public Component {
public:
    Ref<GameObject> canvas;  // the object tagged "Canvas" (its SaveGame), found before the first frame

    static void describe(TypeBuilder<rotateWorld>& t);
    // The scene's turning world: the first one found, looked up again once the remembered one is gone.
    static rotateWorld* Instance(Game& game);

    // Turns the world by `angle` degrees about the world's up axis, unless the in-game menu is open.
    void Move(float angle);

    void Start() override;
};

// On the world object that is zoomed.
class WorldControlls : public Component {
public:
    int size = 0;  // 0 zoomed out, 1 zoomed in; a start value of 2 is never changed by the wheel
    float objectSmallSize = 1.0f;
    float objectNormalSize = 1.0f;
    float objectBigSize = 1.0f;  // kept for the level data; the wheel uses two levels
    float animationDuration = 0.4f;
    Asset<AudioClip> growSound, shrinkSound;
    Asset<Texture> rotateTexture;  // kept for the level data; not shown

    // State.
    bool target = false;  // the pointer is over the world object
    Ref<GameManagerWorld> manager;
    Ref<GameObject> gObject;
    Ref<AudioSource> source;
    CursorMode cursorMode = CursorMode::Auto;
    glm::vec2 hotSpot{0.0f};

    static void describe(TypeBuilder<WorldControlls>& t);

    int GetSize() { return size; }  // the zoom level

    void Start() override;
    void OnPointerOver() override;
    void OnPointerExit() override;
    void OnPointerUp() override;

private:
    bool isActiveObject() const;
    void zoomTo(float scale, int level, const Asset<AudioClip>& sound);
};

}  // namespace ts
