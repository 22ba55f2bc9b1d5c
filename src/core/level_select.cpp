/*
 * Shows one row of level buttons at a time and fits the camera that draws the models under them.
 * Start picks the first row from the game manager's state, and the row buttons pick later ones
 * through the select operations. Both ways end in openRow or openSecretsRow, which record the row,
 * animate the rows and highlights, and make the open row's button unclickable. The camera part is
 * independent of the rows and follows the canvas size.
 */
#include "core/level_select.h"

#include "core/ad_bridge.h"
#include "core/component_phrases.h"
#include "core/game_manager_world.h"
#include "engine/core/camera.h"
#include "engine/core/game.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"

namespace ts {

void LevelSelect::describe(TypeBuilder<LevelSelect>& t) {
    t.field("buttonSound", &LevelSelect::buttonSound, "the click of a row button (when music is on)")
        .field("switchSound", &LevelSelect::switchSound, "not used")
        .field("row1", &LevelSelect::row1, "row 1 of level buttons (counter up to 12)")
        .field("row2", &LevelSelect::row2, "row 2 (counter 13 to 26)")
        .field("row3", &LevelSelect::row3, "row 3 (counter above 26)")
        .field("secretsRow", &LevelSelect::secretsRow,
            "the secrets row (secret levels and golf); keeps its own state while locked")
        .field("row5", &LevelSelect::row5, "a further row, opened only by its button")
        .field("buttonRow1", &LevelSelect::buttonRow1, "the highlight shown with row 1")
        .field("buttonRow2", &LevelSelect::buttonRow2, "the highlight shown with row 2")
        .field("buttonRow3", &LevelSelect::buttonRow3, "the highlight shown with row 3")
        .field("secretsButtonRow", &LevelSelect::secretsButtonRow, "the highlight shown with the secrets row")
        .field("buttonRow5", &LevelSelect::buttonRow5, "the highlight shown with row 5")
        .field("button1", &LevelSelect::button1, "the button of row 1 (bound to select1)")
        .field("button2", &LevelSelect::button2, "the button of row 2 (bound to select2)")
        .field("button3", &LevelSelect::button3, "the button of row 3 (bound to select3)")
        .field("secretsButton", &LevelSelect::secretsButton,
            "the button of the secrets row (bound to select4)")
        .field("button5", &LevelSelect::button5, "the button of row 5 (bound to select5)")
        .state("manager", &LevelSelect::manager, "the game manager, by the manager lookup")
        .state("managerObject", &LevelSelect::managerObject, "the game manager's object")
        .state("selectedRow", &LevelSelect::selectedRow, "the row on show: 1, 2, 3, 4 (secrets) or 5")
        .state("source", &LevelSelect::source, "its own audio source");
    t.op("select1", &LevelSelect::select1)
        .op("select2", &LevelSelect::select2)
        .op("select3", &LevelSelect::select3)
        .op("select4", &LevelSelect::select4)
        .op("select5", &LevelSelect::select5);
}
TS_COMPONENT(LevelSelect)

std::array<LevelSelect::Row, 4> LevelSelect::worldRows() const {
    // The order must match kNumbers in openRow, where index 3 stands for row 5. The pointers are
    // fetched afresh on each call and may be null, so users test each one.
    return {Row{row1.get(), buttonRow1.get(), button1.get()}, Row{row2.get(), buttonRow2.get(), button2.get()},
            Row{row3.get(), buttonRow3.get(), button3.get()}, Row{row5.get(), buttonRow5.get(), button5.get()}};
}

LevelSelect::Row LevelSelect::secrets() const {
    return {secretsRow.get(), secretsButtonRow.get(), secretsButton.get()};
}

// Without a manager the row counts as locked, so openRow leaves it alone.
bool LevelSelect::secretsUnlocked() const {
    GameManagerWorld* m = manager.get();
    return m && m->unlockedSecrets == 1;
}

void LevelSelect::clickSound() {
    if (phrases::soundIsOn(game())) phrases::playOnce(source, buttonSound, 0.7f);
}

namespace {

// Shows one row (and its highlight) growing in, or hides it shrinking away.
void showRow(TweenSystem& tweens, GameObject* row, GameObject* highlight, bool shown) {
    if (row) {
        // Stops a tween left from the last switch. Without this, a row closed and reopened within
        // 0.1 s would have the old shrink and the new growth working on the same scale.
        tweens.kill(row->transform());
        row->setActive(shown);
        // OutBack overshoots the target a little before settling, which gives the pop. Rows settle
        // at scale 1, highlights below at 1.5.
        if (shown) tweens.scale(row->transform(), 1.0f, 0.5f).ease(Ease::OutBack);
        else tweens.scale(row->transform(), 0.001f, 0.1f);
    }
    if (highlight) {
        tweens.kill(highlight->transform());
        highlight->setActive(shown);
        if (shown) tweens.scale(highlight->transform(), 1.5f, 0.5f).ease(Ease::OutBack);
        else tweens.scale(highlight->transform(), 0.001f, 0.1f);
    }
}

}  // namespace

// Takes 1, 2, 3 or 5; the secrets row, number 4, goes through openSecretsRow. For n = 5, rows 1 to
// 3 are hidden and their buttons made clickable, while row 5 grows in and its button stops taking
// clicks.
void LevelSelect::openRow(int n, bool withSound) {
    selectedRow = n;
    if (withSound) clickSound();
    TweenSystem& tweens = tweensOf(game());
    // The row number for each index of worldRows, needed because 4 is left out.
    static constexpr std::array<int, 4> kNumbers = {1, 2, 3, 5};
    const auto rows = worldRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        showRow(tweens, rows[i].row, rows[i].highlight, kNumbers[i] == n);
        // The open row's button is blocked, so pressing it can't replay the click and the growing
        // animation.
        if (rows[i].button) rows[i].button->clickable = kNumbers[i] != n;
    }
    // An unlocked secrets row closes when another row opens; a locked one stays as it is.
    if (secretsUnlocked()) {
        const Row s = secrets();
        showRow(tweens, s.row, s.highlight, false);
        if (s.button) s.button->clickable = true;
    }
}

// Asks the ad bridge for a rewarded video, then opens the row at once without waiting for a
// result. Without a bridge the row simply opens.
void LevelSelect::select4() {
    if (AndroidAdLib* ads = AndroidAdLib::Instance(game())) ads->AdShowReward("");
    openSecretsRow(true);
}

// Closes all four other rows and frees their buttons, then opens the secrets row. Start calls it
// silently; select4 calls it with the click.
void LevelSelect::openSecretsRow(bool withSound) {
    selectedRow = 4;
    if (withSound) clickSound();
    TweenSystem& tweens = tweensOf(game());
    for (const Row& r : worldRows()) {
        showRow(tweens, r.row, r.highlight, false);
        if (r.button) r.button->clickable = true;
    }
    const Row s = secrets();
    showRow(tweens, s.row, s.highlight, true);
    if (s.button) s.button->clickable = false;
}

void LevelSelect::Start() {
    // A scene without a manager is allowed: the reference stays empty and the screen opens on row
    // 1.
    if (GameObject* m = world().findWithTag("GameManager")) {
        managerObject = m->ref();
        if (auto* gm = m->getComponent<GameManagerWorld>()) manager = gm->refAs<GameManagerWorld>();
    }
    if (auto* s = getComponent<AudioSource>()) source = s->refAs<AudioSource>();
    GameManagerWorld* m = manager.get();
    // Both conditions are needed: a request for the secrets row while it is locked falls through
    // to the choice by progress.
    if (m && m->unlockedSecrets == 1 && (m->secretLevels || m->golfLevels)) {
        openSecretsRow(false);
        // The requests are used up here, so that the next visit to the screen opens by progress
        // again unless one of them is set anew.
        m->secretLevels = false;
        m->golfLevels = false;
        return;
    }
    const int counter = m ? m->completedLevelCounter : 0;
    // The limits are inclusive: 12 gives row 1, 13 and 26 give row 2, and 27 gives row 3. Row 5 is
    // never the opening choice. No click is played, since nobody pressed a button.
    openRow(counter <= 12 ? 1 : counter <= 26 ? 2 : 3, false);
}

// ---- LevelMapCamera -------------------------------------------------------------------------------

void LevelMapCamera::describe(TypeBuilder<LevelMapCamera>& t) {
    t.field("canvas", &LevelMapCamera::canvas,
            "the canvas whose 3D parts this orthographic camera shows under their UI elements")
        .field("distance", &LevelMapCamera::distance, "how far in front of the canvas the camera stands");
}
TS_COMPONENT(LevelMapCamera)

void LevelMapCamera::fit() {
    auto* camera = getComponent<Camera>();
    GameObject* c = canvas.get();
    const Canvas* ui = c ? c->getComponent<Canvas>() : nullptr;
    // Needs a Camera on this object and a Canvas on the referenced one; otherwise the camera is
    // left as it was.
    if (!camera || !ui) return;
    const glm::vec2 screen = game().input().screenSize();
    camera->orthographic = true;
    // An orthographic size is half the height of the view. A canvas 1080 units high gives 540, so
    // the view spans exactly the canvas from bottom to top.
    camera->orthographicSize = ui->sizeOn(screen).y * 0.5f;
    // The canvas's centre is its object's position; its units are world units below it.
    transform().setPosition(c->transform().position() + glm::vec3(0.0f, 0.0f, -distance));
}

}  // namespace ts
