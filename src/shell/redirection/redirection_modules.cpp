/*
 * Runs the rows of the redirection popups, which name the places that give an item and lead there
 * when pressed. `Init` copies the row from its payload, lets the subclass resolve the target, then
 * either fills the row or lays a feature-locked overlay over it. Live rows add a state that
 * `IsLive` works out at the fill and again at the press, and a countdown that runs while the row
 * is enabled. Their subclasses supply whether the source is live, how long it lasts and where a
 * press goes. Several methods rely on values set by `TryInitDataFromPayLoad` or `IsLive`, so that
 * order must hold.
 */
#include "shell/redirection/redirection_modules.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "collection/halloffame/hof_manager.h"
#include "core/analytics/custom_analytics_manager.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/resources/resource_asset_center.h"
#include "core/time/time_manager.h"
#include "core/time/timer.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "events/core/event_center_manager.h"
#include "events/core/game_event_state.h"
#include "events/offers/rolling_offers.h"
#include "events/rolling/event_slot.h"
#include "events/rolling/rolling_timer.h"
#include "gamedata/game_data_loader.h"
#include "inventory/currencies/currency.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/item_model_localization_center.h"
#include "inventory/resources/resource_kinds.h"
#include "missions/mission_manager.h"
#include "missions/season_manager.h"
#include "progression/road/trophy_road_menu.h"
#include "progression/trophyroad/league.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "services/logging/zem_log.h"
#include "shop/shop_manager.h"
#include "shop/shop_offers.h"
#include "tournaments/tournament_event.h"
#include "tournaments/tournament_leaderboard.h"
#include "tournaments/tournament_manager.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/sound/sound_manager.h"
#include "ui/flow/ui_ids.h"

namespace game::shell {

using pellwick::logging::ZemLog;
using uiflow::Localize;
using uiflow::Payload;
using uiflow::UIFlowManager;
using uiflow::UIIds;

namespace {

// Accepts the text only when all of it is one number. "120" gives 120 and "-3" gives -3, while
// "120a", " 120", "+120", an empty text and a number too large for 32 bits give none.
std::optional<int32_t> ParseWhole(const std::string& text) {
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    // `from_chars` stops at the first character it can't use and still reports success, so `at !=
    // end` is what refuses "120a".
    if (text.empty() || error != std::errc() || at != end) return std::nullopt;
    return value;
}

// Without a center, an image or a sprite for the id, the image keeps what it already shows.
void SetSprite(const engine::Ref<engine::ui::Image>& image, ResourceAssetCenter* center,
               const std::string& resourceId) {
    engine::ui::Image* target = image.Get();
    const auto* sprite = center && target ? center->GetSpriteByResourceId(resourceId) : nullptr;
    if (sprite) target->SetSprite(sprite->name);
}

void SetText(const engine::Ref<engine::ui::Text>& label, const std::string& text) {
    if (engine::ui::Text* target = label.Get()) target->SetText(text);
}

/// Opens a screen when the game has it; a screen of a feature not written yet opens nothing.
void OpenIfPresent(UIIds id, Payload payload = {}) {
    uiflow::UIConfig* config = nullptr;
    if (!UIFlowManager::TryGetConfig(id, config)) return;
    UIFlowManager::OpenElement(*config, std::move(payload));
}

// Wraps the count in the parameter type of the trophy road page, so that a bare number is not sent
// as the payload.
void OpenTrophyRoadAt(int32_t trophyCount) {
    OpenIfPresent(UIIds::TrophyRoadPage, Payload::Of(TrophyRoadMenu::LeagueOpenParam{trophyCount}));
}

}  // namespace

// ---- Base ----

bool ARedirectionModuleUI::Init(const Payload& payload, uiflow::AnalyticsParams params) {
    defaultAnalyticsParams = std::move(params);
    const auto* row = payload.TryAs<RedirectionRow>();
    if (!row) {
        ZemLog::Error("ARedirectionModuleUI", "[Init] payload is not SerializedRedirectionItem...");
        return false;
    }
    // Copied by value, so the row does not depend on the payload living on.
    _redirection = *row;
    // Runs before the lock is looked at, so a row with an unusable target is refused even while
    // its feature is locked. A subclass can therefore count on its data in `InitUI`.
    if (!TryInitDataFromPayLoad()) {
        ZemLog::Error("ARedirectionModuleUI", "[Init] InitDataFromPayLoad failed...");
        return false;
    }
    const bool unlocked = IsFeatureUnlocked();
    // Switched both ways. When the feature is locked the row's own content goes off, and the
    // overlay takes its place.
    if (engine::SceneObject* content = contentHolder.Get()) content->SetActive(unlocked);
    if (!unlocked) return ShowFeatureLocked();
    InitUI();
    return true;
}

// Its result becomes that of `Init`. On false the row's content is already hidden, so a caller
// that kept the row would show it empty.
bool ARedirectionModuleUI::ShowFeatureLocked() {
    FeatureLockedRedirectionModuleUI* overlayTemplate = featureLockedTemplate.Get();
    if (!overlayTemplate) return false;
    // The copy is made under this row's transform, so it belongs to the row and goes with it.
    engine::SceneObject& copy = engine::SceneObject::Instantiate(overlayTemplate->GetSceneObject(),
                                                                 &GetSceneObject().GetTransform());
    copy.SetName("FeatureLocked");
    copy.SetActive(true);
    auto* overlay = copy.GetComponent<FeatureLockedRedirectionModuleUI>();
    if (!overlay) return false;
    const int32_t needed = TrophiesToUnlockFeature();
    // The overlay is itself a kind of trophies row, and such a row reads its count from the target
    // as text. A threshold of 300 goes in as "300" and is parsed back to 300.
    const RedirectionRow row(_redirection.Priority(), _redirection.RESOURCE_ID,
                             RedirectionRow::RedirectionTypeEnum::FeatureLocked,
                             std::to_string(needed), std::nullopt);
    // No parameters are handed on, so a press on the overlay is reported without the extra values
    // of the popup.
    if (!overlay->Init(Payload::Of(row), nullptr)) return false;
    // Comes after `Init`, because filling a trophies row writes a description of its own, which
    // this text must replace.
    overlay->SetupFeatureUI(
        featureToUnlockSprite, Localize::Translate(featureToUnlockLocKey),
        Localize::TranslateSingleXParam("REACH_TROPHIES", std::to_string(needed)));
    return true;
}

void ARedirectionModuleUI::OnEnable() {
    if (engine::ui::Button* button = redirectionButton.Get())
        button->onClick.Add(this, &ARedirectionModuleUI::OnClick);
}

void ARedirectionModuleUI::OnDisable() {
    if (engine::ui::Button* button = redirectionButton.Get())
        button->onClick.Remove(this, &ARedirectionModuleUI::OnClick);
}

// The part shared by simple rows: it reports an available press and plays the sound, but leads
// nowhere. Subclasses call it first and then open their page.
void ARedirectionModuleUI::OnClick() {
    SendClickAnalytics(true);
    PlaySelectSound();
}

// Reaching the threshold exactly is enough. A missing currency counts as 0 trophies, which still
// meets a threshold of 0.
bool ARedirectionModuleUI::IsFeatureUnlocked() {
    return BestTrophies() >= TrophiesToUnlockFeature();
}

int32_t ARedirectionModuleUI::BestTrophies() const {
    const Currency* currency = trophies.Get();
    return currency ? currency->MaxCurrencyReached() : 0;
}

TrophyRoadManager* ARedirectionModuleUI::TrophyRoad() const {
    return RunningManager<TrophyRoadManager>();
}

// Without a running road the threshold is 0, which a player with no trophies meets too.
int32_t ARedirectionModuleUI::FeatureTrophies(const std::string& featureName) const {
    TrophyRoadManager* road = TrophyRoad();
    return road ? road->GetTrophiesForFeatureUnlock(featureName) : 0;
}

// Used by the item panels as well as the rows. Without an analytics manager the press goes
// unreported, and the caller carries on.
void SendRedirectionClickAnalytics(bool available, bool inHallOfFame, const std::string& type,
                                   const uiflow::AnalyticsParams& params) {
    auto* analytics = RunningManager<CustomAnalyticsManager>();
    if (!analytics) return;
    pellwick::analytics::AnalyticsParameters extra;
    if (params) {
        for (const auto& [key, value] : *params)
            if (auto sent = pellwick::analytics::FromAny(value)) extra[key] = *sent;
    }
    analytics->OnRedirectionClick(available, inHallOfFame, type, &extra);
}

void ARedirectionModuleUI::SendClickAnalytics(bool available) {
    const HofManager* hof = HofManager::Instance();
    const std::string& id = _redirection.ResourceId();
    // Looks up the item the player asked about, not the target the row leads to. For a row that
    // sends a player to a chest for a gadget, it is the gadget that counts.
    const bool inHallOfFame = hof && !id.empty() && hof->IsInHof(id);
    SendRedirectionClickAnalytics(available, inHallOfFame, AnalyticsRedirectionTypeString(),
                                  defaultAnalyticsParams);
}

void ARedirectionModuleUI::ShowFlyingText(const std::string& message) const {
    auto* holder = RunningManager<events::EventBusScriptable>();
    if (holder) holder->GetEventBus().DispatchEvent(FlyingTextEvent(message, ""));
}

void ARedirectionModuleUI::PlaySelectSound() const {
    if (auto* sound = RunningManager<uiflow::SoundManager>()) sound->PlayUISelectSound();
}

// Closes whichever popup the row stands in, so rows need not know which one built them.
void ARedirectionModuleUI::CloseRedirection() {
    UIFlowManager::CloseElement(UIIds::RedirectionPopup, {}, true);
    // Modules also stand in the popup of the ascent tickets.
    if (UIFlowManager::IsOpened(UIIds::PopupRedirectionGadgetAscentTickets))
        UIFlowManager::CloseElement(UIIds::PopupRedirectionGadgetAscentTickets, {}, true);
}

// ---- Trophies and the feature-locked overlay ----

bool TrophiesRedirectionModuleUI::TryInitDataFromPayLoad() {
    _trophyRoadUnlockStep = FeatureTrophies("trophyroad");
    // A target that is not a whole number makes `Init` fail, so the row is refused and never shows
    // a wrong count.
    const auto count = ParseWhole(_redirection.TargetId());
    if (!count) return false;
    _trophiesCount = *count;
    return true;
}

void TrophiesRedirectionModuleUI::InitUI() {
    // Until the player has reached the threshold of the trophy road itself, the row names that
    // one. With the road at 100 and a target of 400, a best of 60 shows 100 and a best of 150
    // shows 400.
    const int32_t shown =
        BestTrophies() < _trophyRoadUnlockStep ? _trophyRoadUnlockStep : _trophiesCount;
    SetText(descriptionText,
            Localize::TranslateSingleXParam("REACH_TROPHIES", std::to_string(shown)));
}

void TrophiesRedirectionModuleUI::OnClick() {
    // The same test as in `InitUI`, so the press agrees with the number shown. A player below the
    // threshold gets a message, and the popup stays open.
    if (BestTrophies() < _trophyRoadUnlockStep) {
        SendClickAnalytics(false);
        ShowFlyingText(Localize::TranslateSingleXParam("REACH_TROPHIES_ROAD",
                                                       std::to_string(_trophyRoadUnlockStep)));
        return;
    }
    SendClickAnalytics(true);
    CloseRedirection();
    OpenTrophyRoadAt(_trophiesCount);
}

void FeatureLockedRedirectionModuleUI::SetupFeatureUI(const std::string& sprite,
                                                      const std::string& title,
                                                      const std::string& description) {
    // An empty sprite name leaves the template's picture in place.
    if (engine::ui::Image* image = moduleImg.Get(); image && !sprite.empty())
        image->SetSprite(sprite);
    SetText(titleText, title);
    SetText(descriptionText, description);
}

// ---- League ----

bool LeagueRedirectionModuleUI::TryInitDataFromPayLoad() {
    TrophyRoadManager* road = TrophyRoad();
    // Both the result and the pointer are tested because `InitUI` dereferences `_league` without a
    // check.
    if (road && road->TryGetLeagueFromId(_redirection.TargetId(), _league) && _league) return true;
    ZemLog::Error("LeagueRedirectionModuleUI", "[TryInitDataFromPayLoad] League with id " +
                                                   _redirection.TargetId() + " not found.");
    return false;
}

void LeagueRedirectionModuleUI::InitUI() {
    // The league's id serves as the id of its picture too.
    SetSprite(moduleImg, resourceAssetCenter.Get(), _redirection.TargetId());
    SetText(titleText,
            Localize::TranslateSingleXParam("REACH_LEAGUE", _league->LocalizedDisplayName()));
}

void LeagueRedirectionModuleUI::OnClick() {
    ARedirectionModuleUI::OnClick();
    // The count is taken before the popup closes, so opening the road does not need the row's
    // league any more.
    const int32_t at = _league ? _league->Trophies() : 0;
    CloseRedirection();
    OpenTrophyRoadAt(at);
}

// ---- Chest ----

bool ChestRedirectionModuleUI::TryInitDataFromPayLoad() {
    const std::string& chestId = _redirection.TargetId();
    auto data = gamedata::GameDataLoader::GetGameData();
    gamedata::ChestData chest;
    // Fails as well when the game data has not been loaded, with the same message as for an
    // unknown chest.
    if (!data || !data->ChestConfig().TryGetChestData(chestId, chest)) {
        ZemLog::Error("ChestRedirectionModuleUI",
                      "[InitUI] Chest data not found for chest id: " + chestId);
        return false;
    }
    // Kept for the press, which passes this record on as the payload of the chest's own popup.
    _chest = chest.SerializedChest;
    // Needed besides the record above: `InitUI` takes the localized name from this resource and
    // dereferences it unchecked, so a row without it must be refused here.
    if (!InventoryResourceFactory::TryGetResourceFromResourceId(chestId, 1,
                                                                _chestInventoryResource)) {
        ZemLog::Error(
            "ChestRedirectionModuleUI",
            "[TryInitDataFromPayLoad] Chest inventory resource not found for chest id: " + chestId);
        return false;
    }
    return true;
}

void ChestRedirectionModuleUI::InitUI() {
    const std::string& chestId = _redirection.TargetId();
    // The vanity chest is the one chest whose picture goes by another id than its own; the others
    // use the chest id directly.
    SetSprite(moduleImg, resourceAssetCenter.Get(),
              chestId == "chest_vanitychest" ? VANITY_CHEST_SPRITE_ID : chestId);
    gamedata::ItemModelLocalizationCenter* names = itemModelLocalizationCenter.Get();
    SetText(titleText,
            names ? names->GetLocalizedItemModelName(*_chestInventoryResource) : chestId);
}

void ChestRedirectionModuleUI::OnClick() {
    ARedirectionModuleUI::OnClick();
    // Does not call `CloseRedirection`. The chest opens in the same kind of popup, stacked, and
    // its payload type is the one the chest panel reads.
    UIFlowManager::OpenElement(UIIds::RedirectionPopup, Payload::Of(_chest),
                               uiflow::OpenType::STACK);
}

// ---- XP road ----

bool XPRoadRedirectionModuleUI::TryInitDataFromPayLoad() {
    // Never fails: a target that is not a whole number becomes -1, which stands for any level.
    // "12" gives 12 and "any" gives -1.
    _levelIndex = ParseWhole(_redirection.TargetId()).value_or(-1);
    return true;
}

void XPRoadRedirectionModuleUI::InitUI() {
    SetText(descriptionText, _levelIndex == -1
                                 ? Localize::Translate(anyLevelLocaTextKey)
                                 : Localize::TranslateSingleXParam(reachLevelLocaTextKey,
                                                                   std::to_string(_levelIndex)));
}

void XPRoadRedirectionModuleUI::OnClick() {
    ARedirectionModuleUI::OnClick();
    CloseRedirection();
    // Without a level the page gets an empty payload; level 12 is passed on as the number 12.
    OpenIfPresent(UIIds::XpRoadPage, _levelIndex < 0 ? Payload() : Payload::Of(_levelIndex));
}

// ---- Shop ----

void BasicChestsRedirectionModuleUI::OnClick() {
    ARedirectionModuleUI::OnClick();
    CloseRedirection();
    // The section of the shop is named by text here.
    OpenIfPresent(UIIds::ShopPage, Payload::Of(std::string("Chests")));
}

void ShopRedirectionModuleUI::OnClick() {
    BasicChestsRedirectionModuleUI::OnClick();
    CloseRedirection();
    OpenIfPresent(UIIds::ShopPage, Payload::Of(category));
}

// ---- Live modules ----

void ALiveRedirectionModuleUI::InitUI() {
    const bool live = IsLive();
    // Stays false without a holder, since there would be no place to show the time. `OnEnable`
    // reads it later, when a row built in a hidden popup comes into view.
    _counting = live && liveDescHolder;
    if (engine::SceneObject* holder = liveDescHolder.Get()) {
        holder->SetActive(live);
        // Ends the countdown of an earlier fill, also when the source is no longer live and no new
        // one starts.
        _timer.Stop();
        // A popup builds its modules before it shows: the countdown then starts as it shows.
        if (_counting && GetSceneObject().ActiveInHierarchy()) _timer = UpdateTimer();
    }
    // The reference is an image, and the two themes are plain colours laid on it.
    if (engine::ui::Image* button = liveButtonThemeApplier.Get())
        button->SetColor(live ? liveButtonTheme : notLiveButtonTheme);
    // The description and the live holder take turns: the description shows just while the source
    // is not live.
    if (engine::ui::Text* text = descriptionText.Get()) text->GetSceneObject().SetActive(!live);
}

void ALiveRedirectionModuleUI::OnEnable() {
    ARedirectionModuleUI::OnEnable();
    // A row hidden and shown again starts its countdown afresh, because `OnDisable` stopped the
    // last one.
    if (_counting) _timer = UpdateTimer();
}

void ALiveRedirectionModuleUI::OnDisable() {
    _timer.Stop();
    ARedirectionModuleUI::OnDisable();
}

void ALiveRedirectionModuleUI::OnClick() {
    // Asked again and not remembered from the fill, since the source may have ended while the
    // popup stood open. The same answer is reported as the availability.
    const bool live = IsLive();
    SendClickAnalytics(live);
    auto* sound = RunningManager<uiflow::SoundManager>();
    if (live) {
        if (sound) sound->PlayUISelectSound();
        RedirectTo();
        return;
    }
    // A press on a source that is not live leaves the popup open, with the failure sound and a
    // message.
    if (sound) sound->PlayUIFailSound();
    ShowFlyingTextNotLive();
}

std::string ALiveRedirectionModuleUI::GetNotLiveFlyingText() {
    return Localize::Translate(notLiveFlyingTextKey);
}

void ALiveRedirectionModuleUI::ShowFlyingTextNotLive() { ShowFlyingText(GetNotLiveFlyingText()); }

std::string ALiveRedirectionModuleUI::GetLiveDescText() {
    // In spite of its name, `notAvailableTextKey` is the key of the text for a live source: the
    // remaining time takes the place of `placeHolderText` in the translation.
    return Localize::Translate(notAvailableTextKey, placeHolderText,
                               GetColouredRemainingTimeString());
}

std::string ALiveRedirectionModuleUI::GetColouredRemainingTimeString() {
    const std::string time = GetRemainingTimeString();
    // A colour with no opacity means no colouring, so the time goes out without a tag.
    if (remainingTimeColor.a <= 0) return time;
    const auto byte = [](float channel) {
        // Channels outside 0 to 1 are clamped first, so each one fits in two hex digits. 0.5 times
        // 255 is 127.5, which rounds to 128, or 80 in hex.
        return static_cast<int>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255));
    };
    // Red 1, green 0.5, blue 0 and alpha 1 give the opening tag <color=#FF8000FF>.
    return fmt::format("<color=#{:02X}{:02X}{:02X}{:02X}>{}</color>", byte(remainingTimeColor.r),
                       byte(remainingTimeColor.g), byte(remainingTimeColor.b),
                       byte(remainingTimeColor.a), time);
}

void ALiveRedirectionModuleUI::RefreshLiveText() { SetText(liveDescText, GetLiveDescText()); }

engine::Routine ALiveRedirectionModuleUI::UpdateTimer() {
    const int64_t seconds = GetRemainingSeconds();
    // Nothing to count down: the text is written once and the routine ends. This takes in the -1
    // that event rows return for an event without an end.
    if (seconds < 1) {
        RefreshLiveText();
        co_return;
    }
    // The pause between updates is chosen once, from the time left at the start, and kept for the
    // whole run.
    const float delay =
        TimeManager::GetUpdateDelay(engine::TimeSpan::FromSeconds(static_cast<double>(seconds)));
    // The loop ends when the row is hidden, not when the time runs out; each pass asks for the
    // remaining time anew.
    while (GetSceneObject().ActiveInHierarchy()) {
        RefreshLiveText();
        co_await engine::WaitSeconds(std::chrono::duration<double>(delay));
    }
}

namespace {

// Returns the first slot with the id, or null; empty entries in the list are passed over.
std::shared_ptr<events::EventSlot> SlotOfId(const events::EventCenterManager& center,
                                            const std::string& id) {
    for (const auto& slot : center.Slots()) {
        if (slot && slot->Id() == id) return slot;
    }
    return nullptr;
}

// Compares addresses, not ids, so the event must be the very object the slots hold. `IsCurrent`
// below works the same way.
bool HoldsEvent(const events::EventSlot& slot, const events::AGameEvent& gameEvent) {
    for (const auto& item : slot.RollingItems()) {
        if (item.get() == &gameEvent) return true;
    }
    return false;
}

bool IsCurrent(events::EventCenterManager& center, const events::AGameEvent& gameEvent) {
    for (const auto& current : center.CurrentEvents()) {
        if (current.get() == &gameEvent) return true;
    }
    return false;
}

}  // namespace

std::shared_ptr<events::AGameEvent> EventRedirectionModuleUI::FindEvent() const {
    auto* center = events::EventCenterManager::Instance();
    if (!center) return nullptr;
    using Kind = RedirectionRow::RedirectionTypeEnum;
    // A wheel row ignores its target. It takes the first event now shown in the wheels' slot, and
    // falls back to the default wheel when the slot is missing or shows none.
    if (_redirection.RedirectionType() == Kind::FortuneWheel) {
        // The slot must also be a key of the events by slot before its current events are asked
        // for, so a slot without an entry there goes to the fallback.
        if (const auto slot = SlotOfId(*center, WHEELS_SLOT_ID);
            slot && center->AllEventsBySlot().contains(slot.get())) {
            const auto& shown = center->GetCurrentEventsInSlot(*slot);
            if (!shown.empty()) return shown.front();
        }
        return center->EventIdExist(DEFAULT_WHEEL_ID) ? center->GetEventById(DEFAULT_WHEEL_ID)
                                                      : nullptr;
    }
    const std::string& target = _redirection.TargetId();
    if (!target.empty()) {
        // For a daily race the target only has to be filled in: its text is replaced by the fixed
        // id of the race.
        const std::string id =
            _redirection.RedirectionType() == Kind::DailyRace ? DAILY_RACE_ID : target;
        // The id is tested first, so an unknown one gives null and `GetEventById` is not called
        // with it.
        return center->EventIdExist(id) ? center->GetEventById(id) : nullptr;
    }
    // Without a target, the event is looked up by the item it gives as a reward.
    return center->TryGetEventFromRewardId(_redirection.ResourceId());
}

bool EventRedirectionModuleUI::TryInitDataFromPayLoad() {
    _gameEvent = FindEvent();
    // Both values go back to their start, so a second `Init` does not inherit the threshold of an
    // earlier event.
    _displayTrophiesRedirection = false;
    _requiredTrophies = -1;
    if (!_gameEvent) {
        // A wheel row or a row without a target may stay without an event: it is shown as coming
        // soon and never counts as live. A row that names an event which can't be found is
        // refused.
        if (_redirection.RedirectionType() == RedirectionRow::RedirectionTypeEnum::FortuneWheel ||
            _redirection.TargetId().empty())
            return true;
        pellwick::logging::ZemLog::Error(
            "EventRedirectionModuleUI",
            "[InitUI] Event with id '" + _redirection.TargetId() + "' not found.");
        return false;
    }
    auto* center = events::EventCenterManager::Instance();
    const auto special = center ? SlotOfId(*center, SPECIAL_EVENTS_SLOT_ID) : nullptr;
    // Events of the special slot skip the trophy threshold, so their rows lead to the event itself
    // whatever the player's trophies.
    if (special && HoldsEvent(*special, *_gameEvent)) return true;
    if (const auto unlock = events::GameEventUtility::TryGetTrophiesUnlockValue(*_gameEvent)) {
        _requiredTrophies = *unlock;
        // With an unlock at 250, a best of 180 turns the row into one that leads to the trophy
        // road; from 250 on it leads to the event.
        _displayTrophiesRedirection = BestTrophies() < _requiredTrophies;
    }
    return true;
}

bool EventRedirectionModuleUI::IsLive() {
    if (!_gameEvent) return false;
    // Counted as live so that a press goes on to `RedirectTo`, which opens the trophy road, and
    // does not end in the message for a source that is not live.
    if (_displayTrophiesRedirection) return true;
    auto* center = events::EventCenterManager::Instance();
    // Being scheduled now is not enough: the event's own requirements must be met too.
    return center && IsCurrent(*center, *_gameEvent) && _gameEvent->AreRequirementsMet();
}

int64_t EventRedirectionModuleUI::GetRemainingSeconds() {
    events::RollingTimer* timer = _gameEvent ? _gameEvent->Timer() : nullptr;
    // -1 means there is no end to count to, so `UpdateTimer` writes the text once and stops.
    if (!timer || dynamic_cast<events::PermanentTimer*>(timer)) return -1;
    return timer->GetRemainingSeconds();
}

std::string EventRedirectionModuleUI::GetRemainingTimeString() {
    events::RollingTimer* timer = _gameEvent ? _gameEvent->Timer() : nullptr;
    // No end or a finished timer gives an empty time.
    if (!timer || dynamic_cast<events::PermanentTimer*>(timer) || timer->IsFinished()) return {};
    return TimeManager::GetRemainingSignificantTime(timer->GetRemainingSeconds());
}

std::string EventRedirectionModuleUI::GetLiveDescText() {
    if (!_gameEvent) return {};
    engine::SceneObject* clock = animatedClock.Get();
    // An event without a timer does not match here, as casting a null pointer gives null, and goes
    // on to the countdown text.
    if (dynamic_cast<events::PermanentTimer*>(_gameEvent->Timer())) {
        if (clock) clock->SetActive(false);
        return Localize::Translate("PERMANENT");
    }
    // Switched on again because an earlier text, or the lack of an event, may have hidden it.
    if (clock) clock->SetActive(true);
    return ALiveRedirectionModuleUI::GetLiveDescText();
}

void EventRedirectionModuleUI::InitUI() {
    // The base comes first: it decides what is visible, and the lines below override part of that.
    ALiveRedirectionModuleUI::InitUI();
    SetText(titleText, _gameEvent ? _gameEvent->DisplayInfo().LocalizedEventName()
                                  : Localize::Translate(COMING_SOON));
    if (!_gameEvent) {
        if (engine::SceneObject* clock = animatedClock.Get()) clock->SetActive(false);
        return;
    }
    if (!_displayTrophiesRedirection) return;
    // The base treated the row as live, so it showed the holder and hid the description. A row
    // that leads to the trophy road needs the reverse, with the missing trophies spelled out.
    if (engine::SceneObject* holder = liveDescHolder.Get()) holder->SetActive(false);
    if (engine::ui::Text* text = descriptionText.Get()) {
        text->GetSceneObject().SetActive(true);
        text->SetText(Localize::TranslateSingleXParam(REACH_TROPHIES_EVENT,
                                                      std::to_string(_requiredTrophies)));
    }
}

void EventRedirectionModuleUI::RedirectTo() {
    CloseRedirection();
    // Below the threshold the press opens the road at the count that unlocks the event, the same
    // number as in the description.
    if (_displayTrophiesRedirection) {
        OpenTrophyRoadAt(_requiredTrophies);
        return;
    }
    UIFlowManager::OpenElement(UIIds::EventsPage, Payload::Share(_gameEvent));
}

// Besides answering, it stores the first matching offer in `_activeOffer`. The time, the title and
// the press all read that field, so they depend on this having run.
bool OfferRedirectionModuleUI::IsLive() {
    const auto* offers = events::RollingOffersItemsManager::Instance();
    if (!offers) return false;
    for (const auto& offer : offers->AllOffers()) {
        // An offer that is not in progress is skipped even if it holds the item.
        if (!offer || !offer->IsInProgress()) continue;
        for (const auto& content : offer->Offer().SerializedSpecialOfferContents) {
            if (content.RewardId() != _redirection.ResourceId()) continue;
            _activeOffer = offer;
            return true;
        }
    }
    return false;
}

int64_t OfferRedirectionModuleUI::GetRemainingSeconds() {
    events::RollingTimer* timer = _activeOffer ? _activeOffer->Timer() : nullptr;
    // Without an offer or a timer the answer is 0, which makes `UpdateTimer` write the text once
    // and end.
    return timer ? timer->GetRemainingSeconds() : 0;
}

std::string OfferRedirectionModuleUI::GetRemainingTimeString() {
    events::RollingTimer* timer = _activeOffer ? _activeOffer->Timer() : nullptr;
    return timer ? timer->GetRemainingTimeString() : std::string();
}

void OfferRedirectionModuleUI::InitUI() {
    // Must come before the title, because the base calls `IsLive`, and that is what finds
    // `_activeOffer`.
    ALiveRedirectionModuleUI::InitUI();
    // The conditional yields a temporary string, and binding it to a const reference keeps it
    // alive to the end of the method.
    const std::string& key =
        _activeOffer ? _activeOffer->Offer().DisplayNameLocalizationKey() : std::string();
    // The general bundle title serves both when no offer was found and when the offer has no title
    // key of its own.
    SetText(titleText, Localize::Translate(key.empty() ? std::string("BUNDLE_OFFER") : key));
}

void OfferRedirectionModuleUI::RedirectTo() {
    if (!_activeOffer) return;
    CloseRedirection();
    UIFlowManager::OpenElement(UIIds::ShopPage, Payload::Share(_activeOffer));
}

namespace {

ShopManager* Shop() { return RunningManager<ShopManager>(); }

}  // namespace

bool DailyDealsRedirectionModuleUI::IsLive() {
    const ShopManager* shop = Shop();
    if (!shop) return false;
    for (const BlackMarketOffer& offer : shop->BlackMarketOffers()._serializedOffers) {
        // A deal already bought no longer counts, so the row stops being live once the player has
        // taken it.
        if (!offer.IsBought() &&
            offer._serializedLootPoolItem.RewardId() == _redirection.ResourceId())
            return true;
    }
    return false;
}

// Deals have no timer of their own here; the time is what the shop's midnight timer has left, and
// never below 0.
int64_t DailyDealsRedirectionModuleUI::GetRemainingSeconds() {
    const ShopManager* shop = Shop();
    Timer* midnight = shop ? shop->TimerToMidnight() : nullptr;
    return midnight ? std::max<int64_t>(midnight->TimeLeft(), 0) : 0;
}

std::string DailyDealsRedirectionModuleUI::GetRemainingTimeString() {
    // The narrowing has ample room: a whole day is 86,400 seconds.
    return TimeManager::FormatTimeFull(static_cast<int32_t>(GetRemainingSeconds()), true, false);
}

void DailyDealsRedirectionModuleUI::RedirectTo() {
    CloseRedirection();
    OpenIfPresent(UIIds::ShopPage, Payload::Of(std::string("BlackMarket")));
}

bool TournamentRedirectionModuleUI::TryInitDataFromPayLoad() {
    // The item is a chest if the resource made from its id has the chest type. An id that yields
    // no resource casts to null and counts as not a chest.
    _isChest = static_cast<bool>(std::dynamic_pointer_cast<ChestInventoryResource>(
        InventoryResourceFactory::ResourceFromResourceId(_redirection.ResourceId(), 1)));
    return true;
}

bool TournamentRedirectionModuleUI::IsLive() {
    auto* tournaments = RunningManager<tournaments::TournamentManager>();
    // The kind of item is passed along with its id, so `_isChest` must have been set by
    // `TryInitDataFromPayLoad` before this is asked.
    return tournaments && tournaments->OffersReward(_redirection.ResourceId(), _isChest);
}

void TournamentRedirectionModuleUI::InitUI() {
    ALiveRedirectionModuleUI::InitUI();
    const bool live = IsLive();
    // Picks one of four texts, by whether the item is a chest and whether a tournament offers it
    // now.
    const std::string& key = _isChest ? (live ? chestLiveLocaTextKey : chestNotLiveLocaTextKey)
                                      : (live ? bestLiveLocaTextKey : bestNotLiveLocaTextKey);
    SetText(descriptionText, Localize::Translate(key));
}

void TournamentRedirectionModuleUI::RedirectTo() {
    CloseRedirection();
    // The main page opens first and the tournament's popups after it. If no tournament is running
    // any more, the player is left on the main page.
    OpenIfPresent(UIIds::MainPage);
    auto* tournaments = RunningManager<tournaments::TournamentManager>();
    tournaments::TournamentPtr tournament;
    if (!tournaments || !tournaments->TryGetCurrentTournament(tournament)) return;
    tournaments::TournamentEvent event;
    // The progress popup takes its data as an event, so one is filled in by hand from the current
    // tournament, with its leaderboard and the player's division.
    event.EventType = tournaments::TournamentEventType::TOURNAMENT_STEP_START;
    event.Tournament = tournament;
    event.FinalLeaderboard = tournament->Leaderboard();
    event.ReachedDivision = tournament->PlayerDivision();
    OpenIfPresent(UIIds::PopupTournamentInProgress_New, Payload::Of(event));
    // Opened last, after the progress popup, and given the tournament itself, not the event.
    OpenIfPresent(UIIds::PopupTournament_DivisionList, Payload::Of(tournament));
}

bool ChampPassRedirectionModuleUI::IsLive() {
    missions::SeasonManager* seasons = missions::SeasonManager::Instance();
    missions::MissionManager* season = missions::MissionManager::Instance();
    // The season's lists are not read until the clock is online and the season is loaded; before
    // that the row is not live.
    if (!missions::MissionClock::IsOnline() || !seasons || !seasons->IsSeasonLoaded() || !season)
        return false;
    const std::string& id = _redirection.ResourceId();
    const auto is = [&id](const ResourcePtr& resource) {
        // An empty reward slot matches nothing, so the loops below can hand over each reward
        // without testing it.
        return resource && resource->ResourceId() == id;
    };
    // The item may come from three places, searched in turn: the steps of the gauge, the premium
    // rewards, and the free or premium reward of a mission in the current layout. The first match
    // ends the search.
    for (const missions::MissionGaugeItem& step : season->GaugeItems)
        if (is(step.Reward())) return true;
    for (const ResourcePtr& premium : season->GetAllVipObtainableRewardSorted(true))
        if (is(premium)) return true;
    for (const auto& layout : season->CurrentLayout)
        for (const auto& mission : layout->Missions)
            if (is(mission->FreeReward()) || is(mission->PremiumReward())) return true;
    return false;
}

void ChampPassRedirectionModuleUI::RedirectTo() {
    CloseRedirection();
    OpenIfPresent(UIIds::MissionCenterPage);
}

REGISTER_TYPE(ARedirectionModuleUI, engine::Behaviour) {
    using engine::FieldFlags;
    type.FullName("Game.Shell.ARedirectionModuleUI");
    type.Field("moduleImg", &ARedirectionModuleUI::moduleImg, FieldFlags::Optional);
    type.Field("titleText", &ARedirectionModuleUI::titleText, FieldFlags::Optional);
    type.Field("descriptionText", &ARedirectionModuleUI::descriptionText, FieldFlags::Optional);
    type.Field("redirectionButton", &ARedirectionModuleUI::redirectionButton, FieldFlags::Optional);
    type.Field("contentHolder", &ARedirectionModuleUI::contentHolder, FieldFlags::Optional);
    type.Field("featureLockedTemplate", &ARedirectionModuleUI::featureLockedTemplate,
               FieldFlags::Optional);
    // The one field of the base not marked optional: the unlock test of the rows compares against
    // its highest count.
    type.Field("trophies", &ARedirectionModuleUI::trophies);
    type.Field("featureToUnlockLocKey", &ARedirectionModuleUI::featureToUnlockLocKey,
               FieldFlags::Optional);
    type.Field("featureToUnlockSprite", &ARedirectionModuleUI::featureToUnlockSprite,
               FieldFlags::Optional);
    // `OnClick` is registered as a method too, so it is known to reflection by name, apart from
    // the listener added in `OnEnable`.
    type.Method("OnClick", &ARedirectionModuleUI::OnClick);
}

REGISTER_TYPE(TrophiesRedirectionModuleUI, ARedirectionModuleUI) {
    type.FullName("Game.Shell.TrophiesRedirectionModuleUI");
}

// Registered under the trophies row, which is why `ShowFeatureLocked` can hand the overlay a count
// as its target.
REGISTER_TYPE(FeatureLockedRedirectionModuleUI, TrophiesRedirectionModuleUI) {
    type.FullName("Game.Shell.FeatureLockedRedirectionModuleUI");
}

REGISTER_TYPE(LeagueRedirectionModuleUI, ARedirectionModuleUI) {
    type.FullName("Game.Shell.LeagueRedirectionModuleUI");
    type.Field("resourceAssetCenter", &LeagueRedirectionModuleUI::resourceAssetCenter);
}

REGISTER_TYPE(ChestRedirectionModuleUI, ARedirectionModuleUI) {
    type.FullName("Game.Shell.ChestRedirectionModuleUI");
    type.Field("resourceAssetCenter", &ChestRedirectionModuleUI::resourceAssetCenter);
    type.Field("itemModelLocalizationCenter",
               &ChestRedirectionModuleUI::itemModelLocalizationCenter);
}

REGISTER_TYPE(XPRoadRedirectionModuleUI, ARedirectionModuleUI) {
    using engine::FieldFlags;
    type.FullName("Game.Shell.XPRoadRedirectionModuleUI");
    type.Field("reachLevelLocaTextKey", &XPRoadRedirectionModuleUI::reachLevelLocaTextKey,
               FieldFlags::Optional);
    type.Field("anyLevelLocaTextKey", &XPRoadRedirectionModuleUI::anyLevelLocaTextKey,
               FieldFlags::Optional);
}

REGISTER_TYPE(BasicChestsRedirectionModuleUI, ARedirectionModuleUI) {
    type.FullName("Game.Shell.BasicChestsRedirectionModuleUI");
}

// The names "Chests" and "BlackMarket" are also the texts that two of the rows send to the shop
// page, so a change to one of them has to be weighed against the other.
REGISTER_TYPE(ShopCategory) {
    type.FullName("Game.Shell.ShopCategory");
    type.Value("Top", ShopCategory::Top);
    type.Value("Gems", ShopCategory::Gems);
    type.Value("Gold", ShopCategory::Gold);
    type.Value("Tickets", ShopCategory::Tickets);
    type.Value("Chests", ShopCategory::Chests);
    type.Value("BoostPacks", ShopCategory::BoostPacks);
    type.Value("BlackMarket", ShopCategory::BlackMarket);
}

REGISTER_TYPE(ShopRedirectionModuleUI, BasicChestsRedirectionModuleUI) {
    using engine::FieldFlags;
    type.FullName("Game.Shell.ShopRedirectionModuleUI");
    type.Field("category", &ShopRedirectionModuleUI::category, FieldFlags::Optional);
}

REGISTER_TYPE(ALiveRedirectionModuleUI, ARedirectionModuleUI) {
    using engine::FieldFlags;
    type.FullName("Game.Shell.ALiveRedirectionModuleUI");
    type.Field("liveDescHolder", &ALiveRedirectionModuleUI::liveDescHolder, FieldFlags::Optional);
    type.Field("liveDescText", &ALiveRedirectionModuleUI::liveDescText, FieldFlags::Optional);
    type.Field("notLiveFlyingTextKey", &ALiveRedirectionModuleUI::notLiveFlyingTextKey,
               FieldFlags::Optional);
    type.Field("notAvailableTextKey", &ALiveRedirectionModuleUI::notAvailableTextKey,
               FieldFlags::Optional);
    type.Field("placeHolderText", &ALiveRedirectionModuleUI::placeHolderText, FieldFlags::Optional);
    type.Field("remainingTimeColor", &ALiveRedirectionModuleUI::remainingTimeColor,
               FieldFlags::Optional);
    // In spite of its name this field holds the image that `InitUI` tints, and the two themes
    // after it are the colours used.
    type.Field("liveButtonThemeApplier", &ALiveRedirectionModuleUI::liveButtonThemeApplier,
               FieldFlags::Optional);
    type.Field("liveButtonTheme", &ALiveRedirectionModuleUI::liveButtonTheme, FieldFlags::Optional);
    type.Field("notLiveButtonTheme", &ALiveRedirectionModuleUI::notLiveButtonTheme,
               FieldFlags::Optional);
}

REGISTER_TYPE(EventRedirectionModuleUI, ALiveRedirectionModuleUI) {
    type.FullName("Game.Shell.EventRedirectionModuleUI");
    // Optional, so each method that switches the clock tests it for null first.
    type.Field("animatedClock", &EventRedirectionModuleUI::animatedClock,
               engine::FieldFlags::Optional);
}

REGISTER_TYPE(OfferRedirectionModuleUI, ALiveRedirectionModuleUI) {
    type.FullName("Game.Shell.OfferRedirectionModuleUI");
}

REGISTER_TYPE(DailyDealsRedirectionModuleUI, ALiveRedirectionModuleUI) {
    type.FullName("Game.Shell.DailyDealsRedirectionModuleUI");
}

REGISTER_TYPE(TournamentRedirectionModuleUI, ALiveRedirectionModuleUI) {
    using engine::FieldFlags;
    type.FullName("Game.Shell.TournamentRedirectionModuleUI");
    type.Field("bestLiveLocaTextKey", &TournamentRedirectionModuleUI::bestLiveLocaTextKey,
               FieldFlags::Optional);
    type.Field("bestNotLiveLocaTextKey", &TournamentRedirectionModuleUI::bestNotLiveLocaTextKey,
               FieldFlags::Optional);
    type.Field("chestLiveLocaTextKey", &TournamentRedirectionModuleUI::chestLiveLocaTextKey,
               FieldFlags::Optional);
    type.Field("chestNotLiveLocaTextKey", &TournamentRedirectionModuleUI::chestNotLiveLocaTextKey,
               FieldFlags::Optional);
}

REGISTER_TYPE(ChampPassRedirectionModuleUI, ALiveRedirectionModuleUI) {
    type.FullName("Game.Shell.ChampPassRedirectionModuleUI");
}

}  // namespace game::shell
