/*
 * Drives three independent demos: a list filled with numbered rows, a label that follows two input
 * axes, and a counter of items landed by a launcher. The list and launcher demos connect
 * themselves once in Start and are then called back, while the axis readout polls in Update. The
 * registrations at the end expose the scene-set fields by name; the running state, _count and
 * _shown, is left out.
 */
#include "ui/service/samples/service_demos.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/gauge.h"
#include "ui/service/input/game_input.h"
#include "ui/service/magnetic/magnetic_launcher.h"

namespace pellwick::samples {

void RecyclingListDemo::Start() {
    if (list) list->Initialize(*this);
}

// Cells are reused for other rows, so both the name and the progress are written on each call. A
// template without one of these children skips that part.
void RecyclingListDemo::SetCell(engine::ui::RectTransform& cell, int index) {
    engine::SceneObject& row = cell.GetSceneObject();
    if (auto* name = row.Find("Name")) {
        name->GetComponent<engine::ui::Text>()->SetText(fmt::format("Item {}", index));
    }
    if (auto* progress = row.Find("Progress")) {
        // The cast comes before the division, so the last digit becomes a fraction: index 37 gives
        // 7 / 10 = 0.7, where integer division would give 0.
        progress->GetComponent<engine::ui::Gauge>()->SetValue(static_cast<float>(index % 10) / 10);
    }
}

void AxisReadout::Update() {
    if (!label) return;
    const float x = input_system::GameInput::GetAxis("Horizontal");
    const float y = input_system::GameInput::GetAxis("Vertical");
    std::string text = fmt::format("Horizontal {:.2f}  Vertical {:.2f}", x, y);
    // Compares the formatted text, so a change too small for two decimals neither logs nor touches
    // the label: 0.501 and 0.504 both read 0.50. _shown starts empty, so the first update with a
    // label goes through.
    if (text == _shown) return;
    _shown = text;
    engine::Log::Info("[AxisReadout] " + text);
    // The move empties text, so this has to come after the copy into _shown and the log line.
    label->SetText(std::move(text));
}

void MagneticCounterDemo::Start() {
    if (!launcher) return;
    launcher->animationCallbacks.onItemAnimationEnd.Add(this, &MagneticCounterDemo::OnItemLanded);
    launcher->animationCallbacks.onGlobalAnimationEnd.Add(this,
                                                          &MagneticCounterDemo::OnLaunchEnded);
    if (launchButton) launchButton->onClick.Add(this, &MagneticCounterDemo::Launch);
    if (completeButton) completeButton->onClick.Add(this, &MagneticCounterDemo::CompleteInstantly);
}

void MagneticCounterDemo::Launch() {
    if (!launcher) return;
    // Init runs before each launch, not just the first, and amount is read at this point, so a
    // changed amount applies from the next launch.
    launcher->Init();
    launcher->AnimateItems(amount);
}

void MagneticCounterDemo::CompleteInstantly() {
    if (launcher) launcher->InstantCompleteMovingItems();
}

// The count is kept even without a label and is not reset between launches: two launches of 30
// that land in full show 60.
void MagneticCounterDemo::OnItemLanded(int, dozevora_razid::MagneticItem*) {
    ++_count;
    if (counter) counter->SetText(std::to_string(_count));
}

void MagneticCounterDemo::OnLaunchEnded(int launch) {
    engine::Log::Info(
        fmt::format("[MagneticCounterDemo] launch {} landed, count {}", launch, _count));
}

REGISTER_TYPE(RecyclingListDemo, engine::Behaviour) {
    type.Field("count", &RecyclingListDemo::count);
    type.Field("list", &RecyclingListDemo::list);
}

REGISTER_TYPE(AxisReadout, engine::Behaviour) { type.Field("label", &AxisReadout::label); }

REGISTER_TYPE(MagneticCounterDemo, engine::Behaviour) {
    type.Field("launcher", &MagneticCounterDemo::launcher);
    type.Field("counter", &MagneticCounterDemo::counter);
    type.Field("launchButton", &MagneticCounterDemo::launchButton);
    type.Field("completeButton", &MagneticCounterDemo::completeButton);
    type.Field("amount", &MagneticCounterDemo::amount);
}

}  // namespace pellwick::samples
