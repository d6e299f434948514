/*
 * Turns a fraction or a count into the length of a bar. Both setters end in Show, which moves the
 * fill's anchor and hides the fill at zero, so label and bar change within one call.
 */
#include "engine/ui/widgets/gauge.h"

#include <fmt/format.h>
#include <cmath>

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"

namespace engine::ui {

REGISTER_TYPE(Gauge, Behaviour) {
    type.FullName("Gauge");
    type.Field("value", &Gauge::value);
    type.Field("minimumFill", &Gauge::minimumFill);
    type.Field("fill", &Gauge::fill);
    type.Field("label", &Gauge::label, Optional);
}

void Gauge::SetValue(float fraction) {
    value = std::isnan(fraction) ? 0.0f : std::clamp(fraction, 0.0f, 1.0f);
    Show();
}

void Gauge::SetCount(int current, int maximum) {
    if (Text* text = label.Get()) text->SetText(fmt::format("{}/{}", current, maximum));
    SetValue(maximum > 0 ? static_cast<float>(current) / static_cast<float>(maximum) : 0.0f);
}

void Gauge::Show() {
    RectTransform* bar = fill.Get();
    if (!bar) return;
    // Zero stays empty but a small share is raised: with minimumFill 0.08, a value of 0.02 is
    // drawn as 0.08 while Value() still returns 0.02.
    const float shown = value <= 0 ? 0.0f : std::max(value, minimumFill);
    bar->GetSceneObject().SetActive(shown > 0);
    bar->SetAnchors({0, 0}, {shown, 1});
}

}  // namespace engine::ui
