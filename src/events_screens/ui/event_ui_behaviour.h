#pragma once

#include <memory>
#include <string>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "ui/flow/components/ui_flow_component.h"

namespace engine::ui {
class CanvasGroup;
class Text;
}  // namespace engine::ui
namespace game {
class RedDotUI;
}
namespace game::ui {
class VerticalSizeModifier;
}
namespace game::uiflow {
class GraphicUIThemeApplier;
}

namespace game::events {

class AEventUIProgression;
class AGameEvent;

/// A card of one game event: its name and description in its theme, its time left, its free
/// entries or fee, and its progression. The card grows by a row when it shows an entry line.
/// It keeps its event until another is set; the timer follows its screen's update.
class EventUIBehaviour : public uiflow::UIFlowComponent {
public:
    void SetEventUI(const std::shared_ptr<AGameEvent>& gameEvent);
    /// Draws the stored event again; nothing without one.
    void SetEventUI();
    void UpdateTimer();

    const std::shared_ptr<AGameEvent>& LinkedGameEvent() const { return _gameEvent; }
    /// The card's height step for an event of this progress type, before any entry line.
    static int BaseSize(AGameEvent& gameEvent);

    void OnOpen() override;
    void OnUpdate() override;

    engine::Ref<uiflow::GraphicUIThemeApplier> themeApplier;
    engine::Ref<ui::VerticalSizeModifier> verticalSizeModifier;
    engine::Ref<AEventUIProgression> aEventUIProgression;
    bool autoUpdateProgression = true;
    engine::Ref<engine::ui::Text> eventNameText;
    engine::Ref<engine::ui::Text> eventDescriptionText;
    engine::Ref<engine::ui::Text> eventTimerText;
    engine::Ref<engine::ui::Text> freeTriesText;
    engine::Ref<engine::ui::Text> gemsPriceText;
    engine::Ref<engine::ui::CanvasGroup> timerHolderCanvasGroup;
    engine::Ref<engine::ui::CanvasGroup> descriptionCanvasGroup;
    engine::Ref<engine::ui::CanvasGroup> nbFreeEntriesCanvasGroup;
    engine::Ref<engine::ui::CanvasGroup> paidEntryFeeCanvasGroup;
    engine::Ref<engine::ui::CanvasGroup> completedCanvasGroup;
    engine::Ref<RedDotUI> redMark;

private:
    REFLECT(EventUIBehaviour);

    void SetTexts(AGameEvent& gameEvent);
    void SetCanvasGroups(AGameEvent& gameEvent);
    const std::string& Term(std::string& cache, const char* term);

    std::shared_ptr<AGameEvent> _gameEvent;
    std::string _entryFee;
    std::string _freeEntry;
    std::string _freeEntries;
};

}  // namespace game::events
