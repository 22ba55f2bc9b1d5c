#pragma once
// The level-selection screen: five rows of level buttons, one shown at a time, and five row
// buttons that switch between them. It opens on the row that matches the player's progress, or on
// the secrets row when the player comes from a secret-level start or a golf course and that row is
// unlocked. LevelMapCamera draws the 3D level models that sit on the screen's canvas exactly
// under their buttons.
#include <array>

#include "engine/audio/audio_source.h"
#include "engine/core/codecs.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace ts {

class Button;
class GameManagerWorld;

class LevelSelect : public Component {
public:
    Ref<GameManagerWorld> manager;
    Ref<GameObject> managerObject;
    int selectedRow = 0;
    Ref<AudioSource> source;
    Asset<AudioClip> buttonSound;
    Asset<AudioClip> switchSound;
    Ref<GameObject> row1, row2, row3, secretsRow, row5;
    Ref<GameObject> buttonRow1, buttonRow2, buttonRow3, secretsButtonRow, buttonRow5;
    Ref<Button> button1, button2, button3, secretsButton, button5;

    static void describe(TypeBuilder<LevelSelect>& t);

    void select1() { openRow(1, true); }
    void select2() { openRow(2, true); }
    void select3() { openRow(3, true); }
    void select5() { openRow(5, true); }
    void select4();
    int GetSelectedRow() const { return selectedRow; }

    void Start() override;

private:
    struct Row {
        GameObject* row;
        GameObject* highlight;
        Button* button;
    };
    // Rows 1, 2, 3 and 5, in that order.
    std::array<Row, 4> worldRows() const;
    Row secrets() const;
    bool secretsUnlocked() const;
    void clickSound();
    void openRow(int n, bool withSound);
    void openSecretsRow(bool withSound);
};

// On the camera that draws the level models of a canvas: an orthographic view of the canvas in
// canvas units, kept in step with the screen's size, so that a model placed below a UI element
// appears where the element is.
class LevelMapCamera : public Component {
public:
    Ref<GameObject> canvas;    // the canvas whose models this camera shows
    float distance = 1000.0f;  // how far in front of the canvas the camera stands

    static void describe(TypeBuilder<LevelMapCamera>& t);
    void Start() override { fit(); }
    void LateUpdate() override { fit(); }

private:
    void fit();
};

}  // namespace ts
