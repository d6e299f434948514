#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/pooling/component_object_pool.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "events_screens/events_menu.h"

namespace engine::ui {
class Button;
}
namespace game::gamedata {
class RequirementsFactory;
}

namespace game::events {

class PlayerPowerDisplayer;

/// Sent on the game-wide bus as the sub-events page closes.
struct SubEventPageCloseEvent : IEvent {};

/// The sub-events page (`SubEventPage`): the sub-events of the live-operations slot that belong
/// to one special banner, under one titled container. Playable ones come first, then those
/// announced by date, then the wheels after a gap, then the sub-events finished this session
/// that no longer belong to the banner. Opened with a special banner row, it lists that banner's
/// sub-events and keeps the banner for later openings without one. Built again from the pools at
/// every opening. Main thread only.
class SubEventsMenu : public AEventsMenu {
public:
    /// The container the banners are listed in, or none before the first opening.
    SlotContainerUI* Container() const { return _container.Get(); }
    /// The special banner whose sub-events are listed; unset until an opening names one.
    const std::optional<std::string>& CurrentBannerId() const { return _currentBannerId; }
    /// Whether the event passes the page's date test: it has at least one online-date
    /// requirement and all of them hold now.
    bool IsDated(const AGameEvent& gameEvent) const;

    engine::Ref<engine::Transform> _subEventSlotLayoutGroup;
    engine::Ref<engine::SceneObject> _subEventSlotContainerPrefab;
    engine::Ref<engine::SceneObject> _noSubEventObject;
    engine::Ref<PlayerPowerDisplayer> _playerPowerDisplayer;
    engine::Ref<engine::ui::Button> closeButton;
    engine::Ref<EventBusScriptable> eventBusScriptable;

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

private:
    REFLECT(SubEventsMenu);

    void DisplayCurrentSubEvents();
    /// Back to the events page.
    void OnButtonClick();
    void ScrollToTop();
    /// Shows the power that the first of the events is raced with; nothing for an empty list or
    /// a first event without a power of its own.
    void UpdatePowerPlayerDisplayer(const std::vector<std::shared_ptr<AGameEvent>>& events);
    /// The banner of an event that can be entered from here.
    void ShowBanner(const std::shared_ptr<AGameEvent>& gameEvent, engine::Transform& container,
                    int32_t& count);
    void AddSpacer(engine::Transform& container);
    void ShowChamp();

    std::unique_ptr<pool::ComponentObjectPool<SlotContainerUI>> _subSlotContainerObjectPooling;
    std::shared_ptr<gamedata::RequirementsFactory> _requirementsFactory;
    std::optional<std::string> _currentBannerId;
    engine::Ref<SlotContainerUI> _container;
};

}  // namespace game::events
