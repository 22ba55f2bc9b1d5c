/*
 * Ties a language button to the game manager: Start finds the manager and blocks the button of the
 * current language, and SetOptionsLanguage hands a number on to it.
 */
#include "core/language_options.h"

#include "core/component_phrases.h"
#include "core/game_manager_world.h"
#include "engine/core/game.h"
#include "engine/ui/button.h"

namespace ts {

void SetLanguageInOptions::describe(TypeBuilder<SetLanguageInOptions>& t) {
    t.field("thisLanguage", &SetLanguageInOptions::thisLanguage, "the language number this button chooses")
        .state("manager", &SetLanguageInOptions::manager, "the game manager, found before the first frame")
        .state("managerObject", &SetLanguageInOptions::managerObject, "the manager's object")
        .op("SetOptionsLanguage", &SetLanguageInOptions::SetOptionsLanguage);
}
TS_COMPONENT(SetLanguageInOptions)

void SetLanguageInOptions::Start() {
    phrases::lookUpManager(world(), managerObject, manager);
    // The comparison is made only here, so choosing a language does not by itself change
    // clickable.
    if (GameManagerWorld* gm = manager.get(); gm && gm->language == thisLanguage)
        if (auto* button = gameObject().getComponent<Button>()) button->clickable = false;
}

void SetLanguageInOptions::SetOptionsLanguage(int newValue) {
    // The number comes from the caller; thisLanguage serves only the check in Start.
    if (GameManagerWorld* gm = manager.get()) gm->SetLanguage(newValue);
}

}  // namespace ts
