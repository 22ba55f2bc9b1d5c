#pragma once
// A language button of the options screen: it passes its language number to the game manager, and
// the button of the language already chosen is not clickable.
#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace ts {

class GameManagerWorld;

class SetLanguageInOptions : public Component {
public:
    Ref<GameManagerWorld> manager;
    Ref<GameObject> managerObject;
    int thisLanguage = 0;

    static void describe(TypeBuilder<SetLanguageInOptions>& t);
    void SetOptionsLanguage(int newValue);
    void Start() override;
};

}  // namespace ts
