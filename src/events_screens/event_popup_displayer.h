#pragma once

#include <memory>
#include <string>

#include "engine/animation/tween.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "ui/flow/components/ui_flow_component.h"
#include "ui/flow/ui_ids.h"

namespace engine::animation {
class ClipPlayer;
}
namespace engine::ui {
class CanvasGroup;
class Image;
class Text;
}  // namespace engine::ui
namespace game::rewards {
class ResourceDisplayer;
}
namespace game::uiflow {
class GraphicUIThemeApplier;
}

namespace game::events {

class AGameEvent;
class EventBusScriptable;
class PopupContainerEntry;

/// The new-event popup (`PopupNewEvent`): a classic event's name, description, best reward
/// and time left. Its go button leads to the events page, scrolled to the event's banner.
class EventPopUpDisplayer : public uiflow::UIFlowComponent {
public:
    static constexpr const char* ENDS_IN = "ENDS_IN";
    static constexpr const char* EVENT_NO_LONGER_AVAILABLE = "EVENT_NO_LONGER_AVAILABLE";

    virtual uiflow::UIIds OpenId() const { return uiflow::UIIds::PopupNewEvent; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnOpen() override;
    void OnClose(const uiflow::Payload&) override {}
    void OnUpdate() override { SetEventTimerText(); }

    void OpenEventPopup(const std::shared_ptr<AGameEvent>& gameEvent);
    /// Throws `std::invalid_argument` for an event whose popup is the live-event one.
    virtual void SetEventPopUpUi(const std::shared_ptr<AGameEvent>& gameEvent);
    void SetEventTimerText();
    virtual void OnClickGoButton();
    void TestRefresh() { OpenEventPopup(CurrentGameEvent); }
    engine::ui::Text* EventNameText() const;
    engine::ui::Text* EventDescriptionText() const;
    uiflow::GraphicUIThemeApplier* OwnGraphicUiThemeApplier() const;

    engine::Ref<engine::ui::CanvasGroup> timerHolderCanvasGroup;
    engine::Ref<engine::ui::Text> eventNameText;
    engine::Ref<engine::ui::Text> eventDescriptionText;
    engine::Ref<engine::ui::Text> endsInText;
    engine::Ref<engine::ui::Text> eventTimerText;
    engine::Ref<rewards::ResourceDisplayer> resourceDisplayer;
    engine::Ref<uiflow::GraphicUIThemeApplier> graphicUiThemeApplier;
    engine::Ref<engine::animation::ClipPlayer> _clockAnimation;
    engine::Ref<EventBusScriptable> _eventBusScriptable;
    std::shared_ptr<AGameEvent> CurrentGameEvent;

private:
    REFLECT(EventPopUpDisplayer);
};

/// One rule of an event's popup: its title, description and illustration, the theme's sprite
/// at the rule's place in the list.
class SubDescriptionUI : public engine::Behaviour {
public:
    void Init(const PopupContainerEntry& entry, int32_t index);
    engine::Task<void> SetTheme(std::string themeId, int32_t iconIndex);
    void SetTitle(const std::string& text);
    void SetDescription(const std::string& text);
    void OverrideDescription(const std::string& text) { SetDescription(text); }
    std::string DescriptionText() const;
    engine::ui::Image* Illustration() const { return _illustration.Get(); }
    /// Scales the illustration up to its full size in 0.2 s with an overshoot, after `delay`
    /// seconds of its own; the caller sets the start scale and puts the tween in a sequence.
    engine::animation::Tweener PopIcons(float delay = 0) const;

    engine::Ref<engine::ui::Text> _titleText;
    engine::Ref<engine::ui::Text> _descriptionText;
    engine::Ref<engine::ui::Image> _illustration;

private:
    REFLECT(SubDescriptionUI);
};

/// A marker component of the new-event screens; it holds nothing and does nothing.
class NewEventUi : public engine::Behaviour {
private:
    REFLECT(NewEventUi);
};

}  // namespace game::events
