/*
 * Builds the sub-events page from the live-operations slot each time it opens. OnOpen takes the
 * banner or event from the payload, DisplayCurrentSubEvents sorts the slot's events into lists and
 * lays out their banners in one pooled container, and only then does the page scroll. One count is
 * passed by reference through the banner calls and finally chooses between the container and the
 * "no sub-event" object. The chosen banner id outlives a close, while banners are disposed of at
 * closing and again before each rebuild.
 */
#include "events_screens/sub_events_menu.h"

#include <algorithm>

#include "collection/skins/skin_service.h"
#include "core/events/event_bus_scriptable.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/scroll_view.h"
#include "events/core/event_center_manager.h"
#include "events/core/game_event_kinds.h"
#include "events_screens/events_look.h"
#include "events_screens/player_power_displayer.h"
#include "gamedata/requirements/requirement_kinds.h"
#include "gamedata/requirements/requirements_factory.h"
#include "gamedata/tables/event_tables.h"
#include "inventory/inventory_manager.h"
#include "progression/training/power_training_container.h"
#include "race/runtime/characters/character_ui_display_event.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/page_navigation.h"
#include "ui/flow/payload.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::events {
namespace {

/// The gap between the sub-events and the wheels, in canvas units.
constexpr float SPACER_SIZE = 10;

using EventList = EventCenterManager::EventList;

// Compares pointers, so two separate objects describing the same event count as different.
bool Contains(const EventList& events, const std::shared_ptr<AGameEvent>& gameEvent) {
    return std::find(events.begin(), events.end(), gameEvent) != events.end();
}

// Goes by the dynamic type, so a class derived from WheelGameEvent is a wheel too.
bool IsWheel(const AGameEvent& gameEvent) {
    return dynamic_cast<const WheelGameEvent*>(&gameEvent) != nullptr;
}

// Gives the first slot with the live-operations id, skipping null entries, or null when there is
// none. The result shares ownership, so the slot stays alive while the page is built.
std::shared_ptr<EventSlot> LiveOpsSlot(const EventCenterManager& center) {
    for (const auto& slot : center.Slots())
        if (slot && slot->Id() == EventCenterManager::LiveOpsEventsSlotId) return slot;
    return nullptr;
}

}  // namespace

void SubEventsMenu::Awake() {
    // The page listens to its own screen, whatever the scene set.
    linkedConfig = uiflow::UIIds::SubEventPage;
    // Runs after linkedConfig is set, so the base set-up already finds this page's own id.
    AEventsMenu::Awake();
    SetBannerPools();
    if (_subEventSlotContainerPrefab)
        _subSlotContainerObjectPooling =
            std::make_unique<pool::ComponentObjectPool<SlotContainerUI>>(
                *_subEventSlotContainerPrefab, &GetSceneObject().GetTransform(), true, 10, 100);
    // May still be null at this point; IsDated then asks for the current factory again at each
    // call.
    _requirementsFactory = gamedata::RequirementsFactory::Current();
}

void SubEventsMenu::OnDestroy() {
    if (closeButton) closeButton->onClick.RemoveAllOf(this);
    _subSlotContainerObjectPooling.reset();
    AEventsMenu::OnDestroy();
}

void SubEventsMenu::OnOpen(const uiflow::Payload& payload) {
    AEventsMenu::OnOpen(payload);
    // Only a banner row changes the remembered id. An opening with an event, or with no payload,
    // keeps the banner of an earlier opening.
    if (const auto* row = payload.TryAs<gamedata::SerializedEventSpecialBannerItem>())
        _currentBannerId = row->BANNER_ID;
    DisplayCurrentSubEvents();
    // Scrolling follows the rebuild because the event's banner has to exist before it can be
    // scrolled to.
    if (auto gameEvent = payload.TryShare<AGameEvent>())
        ScrollToEvent(gameEvent);
    else
        ScrollToTop();
    ShowChamp();
    // Added at each opening and removed at each close, so one click does not run the handler
    // several times after reopening.
    if (closeButton) closeButton->onClick.Add(this, &SubEventsMenu::OnButtonClick);
}

void SubEventsMenu::OnClose(const uiflow::Payload&) {
    if (eventBusScriptable)
        eventBusScriptable->GetEventBus().DispatchEvent(SubEventPageCloseEvent{}, false);
    DisposeAllBanners();
    if (closeButton) closeButton->onClick.RemoveAll();
}

void SubEventsMenu::OnButtonClick() {
    uiflow::LeavePageFor(uiflow::UIIds::SubEventPage, uiflow::UIIds::EventsPage);
}

void SubEventsMenu::ScrollToTop() {
    if (_eventPageScrollRect) _eventPageScrollRect->SetNormalizedPosition({0, 1});
}

// Asks over the event bus for the character to be displayed. Without a skin service the request is
// still sent, with its skin left at the default.
void SubEventsMenu::ShowChamp() {
    if (!eventBusScriptable) return;
    auto display = std::make_shared<CharacterUIDisplayEvent>();
    display->displayState = CharacterUIDisplayEnum::DISPLAY;
    if (const SkinService* skins = SkinService::Instance()) display->skin = skins->CurrentSkin();
    eventBusScriptable->GetEventBus().DispatchEvent(display);
}

// A single failed date decides the answer: with two date requirements of which one holds, the
// result is false. Other kinds of requirement are ignored, and an event with no date requirement
// is not dated. Without any factory the dates cannot be tested, so the answer is false.
bool SubEventsMenu::IsDated(const AGameEvent& gameEvent) const {
    std::shared_ptr<gamedata::RequirementsFactory> factory = _requirementsFactory;
    if (!factory) factory = gamedata::RequirementsFactory::Current();
    if (!factory) return false;
    bool dated = false;
    for (const auto& requirement : gameEvent.Requirements()) {
        auto* date = dynamic_cast<gamedata::OnlineDateRequirement*>(requirement.get());
        if (!date) continue;
        if (!date->IsValid(*factory)) return false;
        dated = true;
    }
    return dated;
}

// Adds an empty object as the gap. It is created directly and not taken from a pool, so it is
// recorded in _spacesRectsInstantiated. It does not touch the banner count.
void SubEventsMenu::AddSpacer(engine::Transform& container) {
    engine::SceneObject& spacer = engine::SceneObject::Create(
        "Space", engine::TypeOf<engine::ui::RectTransform>(), &container);
    if (auto* rect = dynamic_cast<engine::ui::RectTransform*>(&spacer.GetTransform()))
        rect->SetSizeDelta({SPACER_SIZE, SPACER_SIZE});
    // The container's layout sizes its children by what they prefer.
    auto& size = spacer.AddComponent<engine::ui::LayoutElement>();
    size.SetMinHeight(SPACER_SIZE);
    size.SetPreferredHeight(SPACER_SIZE);
    _spacesRectsInstantiated.emplace_back(&spacer);
}

void SubEventsMenu::ShowBanner(const std::shared_ptr<AGameEvent>& gameEvent,
                               engine::Transform& container, int32_t& count) {
    // Seen before its banner is made, as on the events page: a first sighting starts the event
    // afresh, which would wrap a banner unwrapped here again and pay its gold twice.
    gameEvent->OnEventSeen();
    InstantiateBanner(gameEvent, container, count);
}

void SubEventsMenu::DisplayCurrentSubEvents() {
    const EventsLook look;
    // Banners are disposed of before the containers they hang under are released. Clearing
    // _container as well keeps Container() from handing out a released one if the method returns
    // early below.
    DisposeAllBanners();
    if (_subSlotContainerObjectPooling) _subSlotContainerObjectPooling->ReleaseAll();
    _container = nullptr;
    EventCenterManager* center = EventCenterManager::Instance();
    if (!center) return;
    const std::shared_ptr<EventSlot> slot = LiveOpsSlot(*center);
    if (!slot) {
        engine::Log::Error(std::string("[DisplayCurrentSubEvents] No slot with id '") +
                               EventCenterManager::LiveOpsEventsSlotId + "' found",
                           EventCenterManager::LOG_EMITTER);
        if (_noSubEventObject) _noSubEventObject->SetActive(true);
        return;
    }
    if (!_subSlotContainerObjectPooling || !_subEventSlotLayoutGroup) return;
    SlotContainerUI& container =
        _subSlotContainerObjectPooling->Get(_subEventSlotLayoutGroup.Get());
    container.GetSceneObject().SetName("Category_" + slot->UICategory());
    container.SetTitle(uiflow::Localize::Translate(slot->UICategory()));
    _container = engine::Ref<SlotContainerUI>(&container);
    engine::Transform& content = container.Content();
    int32_t count = 0;

    EventList bannerList;
    // A slot without an entry leaves bannerList empty but does not end the method, since
    // sub-events completed this session may still be shown.
    if (const auto candidates = center->AllEventsBySlot().find(slot.get());
        candidates != center->AllEventsBySlot().end()) {
        for (const auto& gameEvent : candidates->second) {
            if (!gameEvent || !gameEvent->IsSubEvent()) continue;
            const std::string& bannerId = gameEvent->DisplayInfo().SpecialBannerId;
            // With "A" remembered, only events whose banner id is "A" pass. With none remembered,
            // only events without a banner id do.
            if (_currentBannerId ? bannerId == *_currentBannerId : bannerId.empty())
                bannerList.push_back(gameEvent);
        }
    }
    EventList wheels;
    EventList playable;
    EventList unmet;
    EventList dated;
    // Each event goes into exactly one of unmet, wheels and playable, while dated cuts across all
    // three. Unmet is tested first, so a wheel whose requirements are not met lands there and not
    // among the wheels.
    for (const auto& gameEvent : bannerList) {
        if (!gameEvent->AreRequirementsMet())
            unmet.push_back(gameEvent);
        else if (IsWheel(*gameEvent))
            wheels.push_back(gameEvent);
        else
            playable.push_back(gameEvent);
        if (IsDated(*gameEvent)) dated.push_back(gameEvent);
    }
    const EventList completed = center->GetCompletedInSessionEventsInSlot(*slot);
    // The event the slot announces next is not there to be played yet.
    const std::shared_ptr<AGameEvent> inPreview = center->NextGameEventInPreview();

    // With nothing in preview the pointer is null and hides no event, because bannerList holds no
    // null entries.
    for (const auto& gameEvent : playable)
        if (gameEvent != inPreview) ShowBanner(gameEvent, content, count);
    // Shows events whose dates all hold but which are not playable for another reason. An unmet
    // event without valid dates gets no banner, and neither does an unmet wheel.
    for (const auto& gameEvent : unmet)
        if (Contains(dated, gameEvent) && !IsWheel(*gameEvent))
            InstantiatePreviewBanner(gameEvent, content, count, true);
    AddSpacer(content);
    for (const auto& gameEvent : wheels) ShowBanner(gameEvent, content, count);
    // Anything in bannerList was already dealt with above, so the test keeps a completed event
    // from being listed twice.
    for (const auto& gameEvent : completed)
        if (gameEvent && !Contains(bannerList, gameEvent) && gameEvent->IsSubEvent())
            ShowBanner(gameEvent, content, count);

    // The spacer is not counted, so a container holding nothing else is hidden and the "no
    // sub-event" object appears instead.
    container.GetSceneObject().SetActive(count > 0);
    if (_noSubEventObject) _noSubEventObject->SetActive(count == 0);
    UpdatePowerPlayerDisplayer(dated);
    // Done before returning to OnOpen, so its scroll comes after the layout has taken in the new
    // banners.
    engine::ui::CanvasSystem::UpdateLayout();
}

// Works from the first dated event in slot order, be it playable, unmet or a wheel. When there is
// nothing to show it returns early and leaves the displayer as it was.
void SubEventsMenu::UpdatePowerPlayerDisplayer(const EventList& events) {
    if (events.empty() || !events.front() || !_playerPowerDisplayer) return;
    const auto& power = events.front()->PowerTrainingContainer();
    if (!power) return;
    // A copy of the event's power, unified or per terrain as the event's is, read afresh.
    const std::unique_ptr<upgrader::PowerTrainingContainer> shown = power->Copy();
    // An event's power made with the game data may predate the inventory it reads.
    if (!shown->InventoryManager) shown->InventoryManager = InventoryManager::Instance();
    // Works on the copy, so the event's own container keeps its values. The inventory has to be
    // set first, because this call reads from it.
    shown->UpdateFromInventory();
    _playerPowerDisplayer->DisplayPower(*shown);
    _playerPowerDisplayer->GetSceneObject().SetActive(true);
}

// _noSubEventObject and _playerPowerDisplayer are the fields a scene may leave out, and the code
// above tests both before using them.
REGISTER_TYPE(SubEventsMenu, AEventsMenu) {
    type.Field("_subEventSlotLayoutGroup", &SubEventsMenu::_subEventSlotLayoutGroup);
    type.Field("_subEventSlotContainerPrefab", &SubEventsMenu::_subEventSlotContainerPrefab);
    type.Field("_noSubEventObject", &SubEventsMenu::_noSubEventObject, engine::Optional);
    type.Field("_playerPowerDisplayer", &SubEventsMenu::_playerPowerDisplayer, engine::Optional);
    type.Field("closeButton", &SubEventsMenu::closeButton);
    type.Field("eventBusScriptable", &SubEventsMenu::eventBusScriptable);
}

}  // namespace game::events
