/*
 * Announces a live event in a popup and leads the player on to the event's page. SetEventPopUpUi
 * fills texts, rules, theme, logo and today's gift from the event's display info, then decides
 * whether the popup may be closed. That decision rests on a flag kept per event id in the data
 * cache, which the confetti reads too, so the flag's key must be set first and its new value
 * written last. OnClickGoButton closes the popup and chooses the next page by the event's timer
 * and kind.
 */
#include "liveevents_screens/live_event_popup_displayer.h"

#include <stdexcept>

#include "backend/connectivity/online_checker_service.h"
#include "core/data/game_services.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/resources/resource_asset_center.h"
#include "data/cloud/data_cache.h"
#include "engine/assets/addressables.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "events/core/daily_gift_manager.h"
#include "events/core/event_center_manager.h"
#include "events/core/game_event.h"
#include "events/core/game_event_kinds.h"
#include "events/core/game_event_state.h"
#include "events/rolling/rolling_timer.h"
#include "rewards/displayer/resource_displayer.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/sound/sound_manager.h"
#include "ui/flow/themes/graphic_ui_theme.h"
#include "ui/flow/themes/graphic_ui_theme_applier.h"
#include "ui/flow/themes/graphic_ui_theme_manager.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::liveevents {
namespace {

using uiflow::UIFlowManager;
using uiflow::UIIds;

// A missing connectivity service counts as offline.
bool IsOffline() {
    const auto* checker = pellwick::services::ServicesManager::Instance()
                              .GetService<pellwick::backend::connectivity::OnlineCheckerService>();
    return !checker || !checker->TryIsOnline();
}

void SetShown(engine::SceneObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

void LiveEventPopUpDisplayer::Awake() {
    events::EventPopUpDisplayer::Awake();
    if (closeButton) closeButton->onClick.Add(this, &LiveEventPopUpDisplayer::CloseButton);
    if (bgCloseButton) bgCloseButton->onClick.Add(this, &LiveEventPopUpDisplayer::CloseButton);
    if (_claimGiftHolder)
        _claimGiftHolder->onClick.Add(this, &LiveEventPopUpDisplayer::OnClickClaimButton);
}

// Mirrors Awake: each listener added there is removed here, and the base class is torn down last
// because it was set up first.
void LiveEventPopUpDisplayer::OnDestroy() {
    if (closeButton) closeButton->onClick.Remove(this, &LiveEventPopUpDisplayer::CloseButton);
    if (bgCloseButton) bgCloseButton->onClick.Remove(this, &LiveEventPopUpDisplayer::CloseButton);
    if (_claimGiftHolder)
        _claimGiftHolder->onClick.Remove(this, &LiveEventPopUpDisplayer::OnClickClaimButton);
    events::EventPopUpDisplayer::OnDestroy();
}

// Both close buttons end here. The method is also registered by name below, so the flag is checked
// here and not left to the state of the buttons alone.
void LiveEventPopUpDisplayer::CloseButton() {
    if (!_closeAllowed) return;
    UIFlowManager::CloseElement(OpenId());
}

// The layout is queued after the base class has handled the payload, so it takes in whatever that
// call changed.
void LiveEventPopUpDisplayer::OnOpen(const uiflow::Payload& payload) {
    events::EventPopUpDisplayer::OnOpen(payload);
    RebuildLayout();
}

void LiveEventPopUpDisplayer::RebuildLayout() {
    if (engine::ui::RectTransform* holder = popupHolder.Get())
        engine::ui::CanvasSystem::QueueLayout(*holder);
}

// A null event only clears CurrentGameEvent and leaves the rest of the popup as it was. An event
// whose display type is not Special, or whose info is of another class, throws; CurrentGameEvent
// already points to it by then.
void LiveEventPopUpDisplayer::SetEventPopUpUi(
    const std::shared_ptr<events::AGameEvent>& gameEvent) {
    CurrentGameEvent = gameEvent;
    if (!gameEvent) return;
    auto* display = dynamic_cast<events::GameEventSpecialDisplayInfo*>(&gameEvent->DisplayInfo());
    if (gameEvent->DisplayInfo().PopupDisplayType != events::DisplayTypeGameEvent::Special ||
        !display)
        throw std::invalid_argument(
            "Exception at LiveEventPopupDisplayer.SetEventPopupUi(Event evnt) | Invalid argument "
            "type, evnt.DisplayPopUp != DisplayTypeEvent.Special");
    // The key comes before StartConfettis, which reads the flag through it. With the key of an
    // earlier event, the confetti would follow that event's history.
    _datacacheOpenedPerEventIdKey = KEY_PREFIX_OPENED_PER_EVENT_ID + gameEvent->ID();
    SetEventTimerText();
    StartConfettis();
    FillRules(*display);
    // An event without a header of its own is announced by its name and description.
    std::string title = display->PopupHeader().LocalizedTitle();
    std::string story = display->PopupHeader().LocalizedDescription();
    // Title and description fall back separately: a header with a title but no description shows
    // its own title above the event's general description.
    if (title.empty()) title = display->LocalizedEventName();
    if (story.empty()) story = display->LocalizedDescription();
    if (eventNameText) eventNameText->SetText(title);
    if (eventDescriptionText) eventDescriptionText->SetText(story);
    if (bestReward) bestReward->SetText(display->PopupBestReward().LocalizedTitle());
    if (bestRewardDesc) bestRewardDesc->SetText(display->PopupBestReward().LocalizedDescription());
    if (!display->PopupHeader().Theme().empty()) ApplyHeaderTheme(display->PopupHeader().Theme());
    // Without a logo id, a resource center or a matching sprite, the image keeps the sprite it
    // has.
    if (engine::ui::Image* logo = logoImage.Get(); logo && !display->AddressableLogo.empty()) {
        auto* center = RunningManager<ResourceAssetCenter>();
        if (const auto* sprite =
                center ? center->GetSpriteByResourceId(display->AddressableLogo) : nullptr)
            logo->SetSprite(sprite->name);
    }
    _eventId = gameEvent->ID();
    auto* gifts = RunningManager<events::DailyGiftManager>();
    const ResourcePtr gift = gifts ? gifts->TryGetTodaysDailyGift(_eventId) : nullptr;
    // A gift for today swaps the open button for the claim button and the gift's holder; without
    // one it is the other way round.
    SetShown(_openButtonHolder.Get(), !gift);
    if (_claimGiftHolder) _claimGiftHolder->GetSceneObject().SetActive(gift != nullptr);
    SetShown(dailyGiftHolder.Get(), gift != nullptr);
    if (gift && _dailyGiftImg) _dailyGiftImg->Set(gift->ResourceId(), gift->Quantity());
    // On the first opening, with no gift and no banner shown before, the popup cannot be closed by
    // its close buttons; on the second the stored flag allows it. A waiting gift blocks closing
    // whatever the flag says.
    AllowCloseBehavior(!gift && (OpenedPerEventId() || display->HasBannerBeenDisplayed()));
    // Written only after the confetti and the close rule have read the old value, or the first
    // opening would count as a repeat. With a gift nothing is written, so the next opening without
    // one can still be the first.
    if (!gift) SetOpenedPerEventId(true);
}

// Rows are kept and reused between events, and new ones are made only when they run out. After an
// event with five rules, one with three shows rows 0 to 2 and leaves rows 3 and 4 hidden.
void LiveEventPopUpDisplayer::FillRules(const events::GameEventSpecialDisplayInfo& display) {
    for (const auto& row : _rows)
        if (row) row->GetSceneObject().SetActive(false);
    _rowsInUse = 0;
    int32_t index = 0;
    for (const events::PopupContainerEntry& entry : display.PopupRules()) {
        if (_rowsInUse == _rows.size()) {
            // Without a prefab no further rows can be made, so only as many rules appear as there
            // are rows.
            if (_subDescriptionUIPrefab.empty()) break;
            engine::SceneObject& made = engine::Addressables::Instantiate(
                _subDescriptionUIPrefab, _subDescriptionHolder.Get());
            _rows.emplace_back(made.GetComponent<events::SubDescriptionUI>());
        }
        events::SubDescriptionUI* row = _rows[_rowsInUse++].Get();
        // A null row still uses up its slot, but `index` does not move on, so the numbers given to
        // the visible rows have no gaps.
        if (!row) continue;
        row->GetSceneObject().SetActive(true);
        row->GetSceneObject().SetName("Rule" + std::to_string(index));
        row->Init(entry, index++);
    }
}

// A name that finds no theme leads to defaultTheme. So does an exception during lookup or
// applying, which is logged and does not stop the rest of the popup from being filled.
void LiveEventPopUpDisplayer::ApplyHeaderTheme(const std::string& themeName) {
    uiflow::GraphicUIThemeApplier* applier = graphicUiThemeApplier.Get();
    if (!applier) return;
    try {
        uiflow::GraphicUITheme* theme = nullptr;
        if (!uiflow::GraphicUIThemeManager::TryGetThemeFromName(themeName, theme) || !theme)
            theme = defaultTheme.Get();
        applier->ApplyTheme(theme);
    } catch (const std::exception& error) {
        pellwick::logging::ZemLog::Error("LiveEventPopUpDisplayer", error.what());
        applier->ApplyTheme(defaultTheme.Get());
    }
}

void LiveEventPopUpDisplayer::StartConfettis() {
    engine::SceneObject* confetti = confettisHolder.Get();
    if (!confetti) return;
    // Switched off first, so a popup reused for an event the player has already seen does not keep
    // the confetti of the last one.
    confetti->SetActive(false);
    const bool bannerSeen =
        CurrentGameEvent && CurrentGameEvent->DisplayInfo().HasBannerBeenDisplayed();
    if (!OpenedPerEventId() && !bannerSeen) confetti->SetActive(true);
}

// Keeps the flag and both buttons in step. The close button disappears when closing is barred,
// while the background button stays active and only stops reacting.
void LiveEventPopUpDisplayer::AllowCloseBehavior(bool allow) {
    _closeAllowed = allow;
    if (closeButton) closeButton->GetSceneObject().SetActive(allow);
    if (bgCloseButton) bgCloseButton->SetInteractable(allow);
}

// Without a cache or a key the event counts as not opened yet.
bool LiveEventPopUpDisplayer::OpenedPerEventId() const {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    return cache && !_datacacheOpenedPerEventIdKey.empty() &&
           cache->GetBool(_datacacheOpenedPerEventIdKey, false);
}

void LiveEventPopUpDisplayer::SetOpenedPerEventId(bool opened) {
    if (pellwick::data::DataCache* cache = GameServices::DataCache();
        cache && !_datacacheOpenedPerEventIdKey.empty())
        cache->SetBool(_datacacheOpenedPerEventIdKey, opened, true);
}

// Offline, the popup stays open with a fail sound and a flying message. Online, it closes, and the
// next page depends on whether the event's timer is in progress; no event or no timer counts as
// not running.
void LiveEventPopUpDisplayer::OnClickGoButton() {
    if (IsOffline()) {
        if (auto* sounds = RunningManager<uiflow::SoundManager>()) sounds->PlayUIFailSound();
        if (_eventBusScriptable)
            _eventBusScriptable->GetEventBus().DispatchEvent(
                FlyingTextEvent(uiflow::Localize::Translate(OPEN_LIVE_EVENT_ONLINE), {}), false);
        // Refused offline, the player must still be able to leave.
        AllowCloseBehavior(true);
        return;
    }
    UIFlowManager::CloseElement(OpenId());
    events::RollingTimer* timer = CurrentGameEvent ? CurrentGameEvent->Timer() : nullptr;
    const bool running = timer && timer->IsInProgress();
    // The quest's page shows only a quest: any other running event is entered from its banner.
    if (running && std::dynamic_pointer_cast<events::PerkChoiceGameEvent>(CurrentGameEvent)) {
        // The quest page is opened without a payload, so the event center is given the current
        // event before that.
        if (auto* center = RunningManager<events::EventCenterManager>())
            center->SetCurrentGameEvent(CurrentGameEvent);
        UIFlowManager::OpenElement(UIIds::MountainQuestPage);
        return;
    }
    // A running event's page opens at its banner.
    UIFlowManager::OpenElement(
        UIIds::EventsPage, running ? uiflow::Payload::Share(CurrentGameEvent) : uiflow::Payload());
    if (running) return;
    // Reached only when the event is not running: the events page has been opened without a banner
    // to go to. Just the events with a loop timer also get the message that they are no longer
    // available.
    if (dynamic_cast<events::LoopTimer*>(timer) && _eventBusScriptable)
        _eventBusScriptable->GetEventBus().DispatchEvent(
            FlyingTextEvent(uiflow::Localize::Translate(EVENT_NO_LONGER_AVAILABLE), {}), false);
}

// CloseButton and OnClickClaimButton are registered by name as well, so renaming either means
// changing its string here and wherever that name is used.
REGISTER_TYPE(LiveEventPopUpDisplayer, events::EventPopUpDisplayer) {
    using T = LiveEventPopUpDisplayer;
    type.Field("popupHolder", &T::popupHolder, engine::Optional);
    type.Field("_subDescriptionHolder", &T::_subDescriptionHolder);
    type.Field("_subDescriptionUIPrefab", &T::_subDescriptionUIPrefab);
    type.Field("confettisHolder", &T::confettisHolder, engine::Optional);
    type.Field("closeButton", &T::closeButton);
    type.Field("bgCloseButton", &T::bgCloseButton, engine::Optional);
    type.Field("defaultTheme", &T::defaultTheme, engine::Optional);
    type.Field("bestReward", &T::bestReward, engine::Optional);
    type.Field("bestRewardDesc", &T::bestRewardDesc, engine::Optional);
    type.Field("_openButtonHolder", &T::_openButtonHolder);
    type.Field("_claimGiftHolder", &T::_claimGiftHolder);
    type.Field("_dailyGiftImg", &T::_dailyGiftImg, engine::Optional);
    type.Field("dailyGiftHolder", &T::dailyGiftHolder, engine::Optional);
    type.Field("logoImage", &T::logoImage, engine::Optional);
    type.Method("OnClickClaimButton", &T::OnClickClaimButton);
    type.Method("CloseButton", &T::CloseButton);
}

}  // namespace game::liveevents
