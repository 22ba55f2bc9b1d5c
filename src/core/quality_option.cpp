/*
 * Keeps the graphics choice as a number from 0 to 3 and mirrors it in the stored settings and on a
 * label. NextQuality works out a number and hands it to SetQuality; Start and SetQuality both end
 * by refreshing the label.
 */
#include "core/quality_option.h"

#include "engine/core/game.h"
#include "engine/render/quality.h"
#include "engine/ui/text.h"

namespace ts {

void QualityOption::describe(TypeBuilder<QualityOption>& t) {
    t.field("label", &QualityOption::label, "the object whose Text shows the choice (the button's label)")
        .state("quality", &QualityOption::quality, "the stored choice: 0 automatic, 1 low, 2 medium, 3 high")
        .op("NextQuality", &QualityOption::NextQuality)
        .op("SetQuality", &QualityOption::SetQuality);
}
TS_COMPONENT(QualityOption)

void QualityOption::Start() {
    const std::optional<RenderQuality> stored = storedQuality(game().prefs());
    quality = stored ? static_cast<int>(*stored) : 0;
    show();
}

// From 3 the sum 4 wraps round to 0.
void QualityOption::NextQuality() { SetQuality((quality + 1) % 4); }

void QualityOption::SetQuality(int value) {
    // Keeps quality within 0 to 3, because show indexes its tables with it; 7 or -1 becomes 0.
    // Automatic is stored as no value, which Start reads back as 0.
    quality = value >= 1 && value <= 3 ? value : 0;
    storeQuality(game().prefs(), quality == 0 ? std::nullopt : std::optional(static_cast<RenderQuality>(quality)));
    show();
}

void QualityOption::show() {
    GameObject* o = label.get();
    Text* text = o ? o->getComponent<Text>() : nullptr;
    if (!text) return;
    // The English wording stands until the table of translations gives the chosen language's.
    static const char* const kNames[] = {"Automatic", "Low", "Medium", "High"};
    static const char* const kKeys[] = {"options.quality.auto", "options.quality.low", "options.quality.medium",
                                        "options.quality.high"};
    text->setText(kNames[quality]);
    text->setKey(kKeys[quality]);
}

}  // namespace ts
