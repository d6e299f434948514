/*
 * Fills the banners of a live event made of several sub-events and answers taps on them. The
 * three-argument Initialize stores the sub-events and the unlocked flag, then calls the virtual
 * single-event Initialize, where each derived banner fetches its gauge road before handing over to
 * the base class. FillLiveBanner does the drawing and calls the virtual SetupProgressUI on the
 * way, so anything an override reads has to be set before the base Initialize runs. The timer, the
 * trophy figure and the tap handler all rely on the state stored by that first call.
 */
#include "events_screens/live_event_banners.h"
#include "events_screens/screen_lookups.h"

#include <algorithm>
#include <cmath>

#include "backend/connectivity/online_checker_service.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/resources/resource_asset_center.h"
#include "core/time/time_manager.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "events/core/event_center_manager.h"
#include "events/core/game_event.h"
#include "events/core/game_event_kinds.h"
#include "events/mountainquest/mountain_quest_manager.h"
#include "events/rolling/rolling_timer.h"
#include "events_screens/event_reveal.h"
#include "events_screens/mountainquest/mountain_quest_gauge.h"
#include "events_screens/ui/event_ui_progression.h"
#include "inventory/currencies/currency.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/resources/resource_kinds.h"
#include "inventory/rewards/gauge_reward_road.h"
#include "progression/trophyroad/league.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/sound/sound_manager.h"
#include "ui/flow/themes/graphic_ui_theme.h"
#include "ui/flow/themes/graphic_ui_theme_applier.h"
#include "ui/flow/themes/graphic_ui_theme_manager.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/widgets/ui_state_machine.h"

namespace game::events {
namespace {

// The placeholder in the translated unlock text that gives way to the trophy count.
constexpr const char* UNLOCK_TAG = "{[UNLOCK]}";
constexpr const char* TROPHY_STYLE = "Trophy";

// The search goes on behind the inserted text, so a replacement that itself holds the searched
// text is not replaced again. The searched text must not be empty, since find would then match at
// every step and the loop would not end.
void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
    for (size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// Shows a flying text through the event bus; when no bus is running the message is dropped.
void Say(const std::string& message, std::string style = {}) {
    if (auto* bus = RunningManager<EventBusScriptable>())
        bus->GetEventBus().DispatchEvent(FlyingTextEvent{message, std::move(style)});
}

// The cast cuts the fraction off instead of rounding, so 0.999 reads "99%" and a nearly full bar
// does not claim to be full.
std::string Percent(float ratio) { return std::to_string(int32_t(ratio * 100)) + "%"; }

float Clamped01(float value) { return std::clamp(value, 0.0f, 1.0f); }

}  // namespace

// ---- Live event banner --------------------------------------------------------------------------

const std::string& LiveEventBannerUI::Translated(std::string& cache, const char* key) {
    // The key is looked up only while its cache is empty. The result is a reference to the cache
    // itself, so a caller that wants to edit the text has to take a copy first.
    if (cache.empty()) cache = uiflow::Localize::Translate(key);
    return cache;
}

void LiveEventBannerUI::Initialize(std::vector<std::shared_ptr<AGameEvent>> subEvents,
                                   gamedata::SerializedEventSpecialBannerItem specialBanner,
                                   bool unlocked) {
    _subEvents = std::move(subEvents);
    _specialBanner = std::move(specialBanner);
    _isUnlocked = unlocked;
    // This call is virtual and enters a derived banner's override first. With an empty list the
    // members are stored but nothing is drawn.
    if (!_subEvents->empty()) Initialize(_subEvents->front());
}

void LiveEventBannerUI::Initialize(const std::shared_ptr<AGameEvent>& gameEvent) {
    // The optional tells sub-events that were not given from a list that is empty; only the first
    // case is an error.
    if (!_subEvents) {
        pellwick::logging::ZemLog::Error(
            LOG_EMITTER,
            "[Initialize] SubEvents is null, please call Initialize(Event[] subEvents) instead");
        return;
    }
    FillLiveBanner(gameEvent);
}

// Can run again on the same banner: the old click handlers and the old timer routine are removed
// before new ones are set up.
void LiveEventBannerUI::FillLiveBanner(const std::shared_ptr<AGameEvent>& gameEvent) {
    _isRequested = false;
    _linkedGameEvent = gameEvent;
    if (_lockedStateMachine)
        _lockedStateMachine->SetState(_isUnlocked ? UNLOCKED_STATE_KEY : LOCKED_STATE_KEY);
    // The trophy minimum is worked out only for a locked banner, which is also the only case where
    // the tap handler reads it.
    if (!_isUnlocked) {
        _minTrophies = EventCenterManager::GetMinimumRequiredTrophies(*_subEvents);
        std::string unlock = Translated(_localizedUnlockAt, UNLOCK_AT_KEY);
        // The text in front of the number is white and the tag closes right before the number. A
        // template such as "Reach {[UNLOCK]} trophies" with 1200 becomes "<color=#FFF>Reach
        // </color>1200 trophies".
        ReplaceAll(unlock, UNLOCK_TAG, "</color>" + std::to_string(_minTrophies));
        if (_lockedInfosText) _lockedInfosText->SetText("<color=#FFF>" + unlock);
    }
    // Moves the banner behind its siblings, so banners filled one after the other end up in the
    // order they were filled.
    GetSceneObject().GetTransform().SetAsLastSibling();
    // Without this a refilled banner would keep its earlier handlers and one tap would run
    // OnEventBannerClicked several times.
    if (_bannerButton) _bannerButton->onClick.RemoveAll();
    if (_goButton) _goButton->onClick.RemoveAll();
    if (newEventBannerLayer && gameEvent) newEventBannerLayer->Init(gameEvent);
    SetupProgressUI();
    if (_eventBannerTitle)
        _eventBannerTitle->SetText(Translated(_localizedWinterTitle, WINTER_TITLE_KEY));
    if (_eventDescription)
        _eventDescription->SetText(Translated(_localizedWinterDesc, WINTER_DESCRIPTION_KEY));
    uiflow::GraphicUITheme* theme = nullptr;
    // When there is no event, no applier or no theme of that name, the banner keeps its present
    // look.
    if (gameEvent && _graphicUIThemeApplier &&
        uiflow::GraphicUIThemeManager::TryGetThemeFromName(gameEvent->DisplayInfo().ThemeId, theme))
        _graphicUIThemeApplier->ApplyTheme(theme);
    _isUpdatingTimer = false;
    // The running routine was started on the present _liveTimer, so it is stopped before
    // MakeLiveTimer drops that timer.
    _timerUpdateRoutine.Stop();
    MakeLiveTimer();
    if (_liveTimer) StartTimerRoutine(*_liveTimer, _liveTimer->GetRemainingSeconds());
    if (_bannerButton) _bannerButton->onClick.Add(this, &LiveEventBannerUI::OnEventBannerClicked);
    if (_goButton) _goButton->onClick.Add(this, &LiveEventBannerUI::OnEventBannerClicked);
    SubscribeClose();
    PlayTimerClock();
}

// Builds the timer over the range that spans all the sub-events. A start or end of 0 counts as no
// date: _liveTimer then stays empty and FillLiveBanner starts no countdown.
void LiveEventBannerUI::MakeLiveTimer() {
    _liveTimer.Reset();
    const auto [start, end] = EventCenterManager::GetStartAndEndDateFromSubEvents(*_subEvents);
    if (start != 0 && end != 0)
        _liveTimer = engine::Owned<LiveTimer>(engine::New<LiveTimer>(start, end));
}

// The locked and the unlocked look have a time label each, and only the one in use is written. A
// timer that has run out shows zero, not a negative time.
void LiveEventBannerUI::OnUpdateTimer(RollingTimer& timer) {
    engine::ui::Text* text = _isUnlocked ? _timerText.Get() : _lockedTimerText.Get();
    if (text)
        text->SetText(
            TimeManager::FormatTimeShort(std::max<int64_t>(0, timer.GetRemainingSeconds())));
}

// The lock is tested before the connection, so a locked banner gives its trophy message even
// offline. Each failed test plays the fail sound, shows its message and leaves before the current
// event is changed.
void LiveEventBannerUI::OnEventBannerClicked() {
    auto* sounds = RunningManager<uiflow::SoundManager>();
    if (!_isUnlocked) {
        if (sounds) sounds->PlayUIFailSound();
        // A copy, so the cached template keeps its placeholder for the next use.
        std::string unlock = Translated(_localizedUnlockAt, UNLOCK_AT_KEY);
        ReplaceAll(unlock, UNLOCK_TAG, std::to_string(_minTrophies));
        Say(unlock, TROPHY_STYLE);
        return;
    }
    if (!IsOnlineNow()) {
        if (sounds) sounds->PlayUIFailSound();
        Say(Translated(_localizedOpenEventOnline, OPEN_EVENT_ONLINE_KEY));
        return;
    }
    if (sounds) sounds->PlayUIValidSound();
    // The current event is set before the screen is opened, so it is already in place when that
    // screen starts.
    if (EventCenterManager* center = EventCenterManager::Instance())
        center->SetCurrentGameEvent(_linkedGameEvent);
    // The sub-events page lists the sub-events of the banner it is opened with.
    const uiflow::Payload payload = associatedId == uiflow::UIIds::SubEventPage
                                        ? uiflow::Payload::Of(_specialBanner)
                                        : uiflow::Payload();
    uiflow::UIFlowManager::OpenElement(associatedId, payload, uiflow::OpenType::DEFAULT);
}

// Adds up levels and does not average the ratios, so a longer wheel weighs more. Wheels at 3 of 10
// and 9 of 30 give 12 / 40 = 0.3.
float LiveEventBannerUI::GetTotalProgress() {
    int32_t run = 0;
    int32_t levels = 0;
    for (const auto& subEvent : *_subEvents) {
        // The cast also yields null for an empty pointer, so a missing sub-event is skipped like
        // one of another kind.
        if (!dynamic_cast<WheelGameEvent*>(subEvent.get())) continue;
        run += subEvent->CurrentLevelIndex();
        levels += subEvent->EventLevelsCount();
    }
    // Without wheel sub-events there is no progress to show.
    return levels > 0 ? float(run) / float(levels) : 0.0f;
}

// Writes one ratio to both the figure and the bar; a banner may have either, both or neither.
void LiveEventBannerUI::WriteProgress(engine::ui::Text* text, engine::ui::Image* bar, float ratio) {
    if (text) text->SetText(Percent(ratio));
    if (bar) bar->SetFillAmount(ratio);
}

void LiveEventBannerUI::SetupProgressUI() {
    WriteProgress(_progressText.Get(), _progressBar.Get(), GetTotalProgress());
}

// ---- Christmas banner ---------------------------------------------------------------------------

void ChristmasLiveEventBannerUI::Initialize(const std::shared_ptr<AGameEvent>& gameEvent) {
    // Set before the base Initialize, which reaches SetupProgressUI below through FillLiveBanner.
    // For an event of another kind both members become null.
    _perkChoiceGameEvent = std::dynamic_pointer_cast<PerkChoiceGameEvent>(gameEvent);
    _gaugeElements =
        _perkChoiceGameEvent
            ? GaugeRewardManager::GetGaugeRewardRoadById(_perkChoiceGameEvent->GaugeRewardRoadId())
            : nullptr;
    LiveEventBannerUI::Initialize(gameEvent);
    if (aEventUIProgression && gameEvent) aEventUIProgression->SetEventProgression(*gameEvent);
}

// Falls back to the wheel progress of the base class when the event, the currency or the sections
// are missing; gaugeState and fullGauge then stay as they are.
void ChristmasLiveEventBannerUI::SetupProgressUI() {
    const Currency* currency = _gaugeElements ? _gaugeElements->LinkedCurrency() : nullptr;
    const auto* sections = _gaugeElements ? &_gaugeElements->SplitRewardElements() : nullptr;
    if (!_perkChoiceGameEvent || !currency || !sections || sections->empty()) {
        LiveEventBannerUI::SetupProgressUI();
        return;
    }
    const int64_t value = currency->CurrentValue();
    const int32_t count = int32_t(sections->size());
    // Starts at count to mean that no section is still open. With sections ending at 100, 250 and
    // 400, a value of 250 picks index 2 and shows "3/3", because reaching an end already moves on
    // to the next section.
    int32_t section = count;
    for (int32_t i = 0; i < count; ++i) {
        if ((*sections)[size_t(i)].endMilestone > value) {
            section = i;
            break;
        }
    }
    // At 400 in that example no end lies above the value, so index 3 is brought back to 2, the
    // last section, shown as full.
    section = std::min(section, count - 1);
    const SplitGaugeRoad& current = (*sections)[size_t(section)];
    WriteProgress(_progressText.Get(), _progressBar.Get(), current.GetProgressionRatio(value));
    if (gaugeState) gaugeState->SetText(std::to_string(section + 1) + "/" + std::to_string(count));
    const bool full = section == count - 1 && value >= current.endMilestone;
    // The mark is hidden by a transparent colour, while its object stays active.
    if (fullGauge)
        fullGauge->SetColor(full ? engine::render::Color{1, 1, 1, 1}
                                 : engine::render::Color{0, 0, 0, 0});
}

// ---- Mountain quest banner ----------------------------------------------------------------------

void GadgetAscentLiveEventBannerUI::Initialize(const std::shared_ptr<AGameEvent>& gameEvent) {
    // As in the Christmas banner, the event and the road have to be ready before the base call. An
    // event of another kind leaves _gaugeElements untouched, but SetupProgressUI stops at the null
    // event.
    _perkChoiceGameEvent = std::dynamic_pointer_cast<PerkChoiceGameEvent>(gameEvent);
    if (_perkChoiceGameEvent)
        _gaugeElements =
            GaugeRewardManager::GetGaugeRewardRoadById(_perkChoiceGameEvent->GaugeRewardRoadId());
    if (_bestReward && gameEvent) _bestReward->SetBestReward(*gameEvent);
    if (logoImage && _perkChoiceGameEvent) {
        const std::string& logo = _perkChoiceGameEvent->DisplayInfo().AddressableLogo;
        auto* assets = RunningManager<ResourceAssetCenter>();
        ResourceAssetCenter::SpritePtr sprite = nullptr;
        // The sprite changes only when the logo id is filled in and the asset center finds it;
        // otherwise the image keeps the sprite it has.
        if (!logo.empty() && assets && assets->TryGetSpriteByResourceId(logo, sprite) && sprite)
            logoImage->SetSprite(sprite->name);
    }
    LiveEventBannerUI::Initialize(gameEvent);
}

void GadgetAscentLiveEventBannerUI::SetupProgressUI() {
    if (!_perkChoiceGameEvent || !_gaugeElements) return;
    const std::vector<RoadElementPtr>& road = _gaugeElements->RewardElements();
    const size_t n = road.size();
    // A shorter road leaves the banner unchanged. The size is unsigned, so n - 2 below would wrap
    // around for a road of one milestone or none.
    if (n < 3) return;
    auto* quest = MountainQuestManager::Instance();
    // The smaller of the seen and the current footprints: the bar waits until the quest page has
    // shown the climb.
    const int64_t value =
        quest ? std::min(quest->LastSeenFootprint(), quest->CurrentFootprint()) : 0;
    // The last milestone has its own view and bar, so the search stops before it and n - 2 is the
    // furthest choice. On a road of 10, 20, 30 and 100, a value of 15 gives 10 and 20 with the bar
    // at 0.5; a value of 50 gives 20 and 30 with the bar full.
    size_t next = n - 2;
    for (size_t i = 0; i < n - 2; ++i) {
        if (road[i]->value > value) {
            next = i;
            break;
        }
    }
    const bool hasPrevious = next > 0;
    // At the start of the road this is the same milestone as the upcoming one, so the pointer can
    // be used below while the view itself is hidden.
    const RoadElementPtr& previous = road[hasPrevious ? next - 1 : 0];
    const RoadElementPtr& upcoming = road[next];
    const RoadElementPtr& last = road[n - 1];
    if (previousReward) previousReward->GetSceneObject().SetActive(hasPrevious);

    auto* trophies = RunningManager<TrophyRoadManager>();
    const LeaguePtr league = trophies ? trophies->GetCurrentLeague() : nullptr;
    // Runs before the SetStep calls, which read the rewards. The amount is computed from the
    // initial quantity, so filling the banner again does not multiply twice: 100 at a multiplier
    // of 1.5 stays 150.
    for (const RoadElementPtr& milestone : {previous, upcoming}) {
        const ResourcePtr reward = milestone->GetReward();
        const IInventoryResource* kind = reward.get();
        if (league && kind && typeid(*kind) == typeid(GoldInventoryResource))
            milestone->resourceQuantity =
                int32_t(float(milestone->InitialResourceQuantity()) * league->CurrencyMultiplier());
    }
    const int32_t count = int32_t(value);
    if (previousReward) previousReward->SetStep(count, previous, false);
    if (nextReward) nextReward->SetStep(count, upcoming, false);
    if (finalReward) finalReward->SetStep(count, last, true);

    // Equal ends give 0 instead of a division by zero, and a value outside the range is held at 0
    // or 1.
    const auto ratio = [value](int64_t from, int64_t to) {
        return from == to ? 0.0f : Clamped01(float(value - from) / float(to - from));
    };
    if (_progressBar)
        _progressBar->SetFillAmount(ratio(hasPrevious ? previous->value : 0, upcoming->value));
    // The final stretch begins at the last milestone but one. In the example above, 50 gives (50 -
    // 30) / (100 - 30), about 0.29; up to 30 the fill is 0 and the holder stays hidden.
    const float finalFill = ratio(road[n - 2]->value, last->value);
    if (_finalProgressBar) _finalProgressBar->SetFillAmount(finalFill);
    if (_finalProgressBarHolder) _finalProgressBarHolder->SetActive(finalFill > 0);
    if (_ticketsCountText) {
        auto* currencies = CurrencyManager::Instance();
        Currency* tickets = currencies ? currencies->GetCurrencyFromName(TICKET_CURRENCY) : nullptr;
        _ticketsCountText->SetText(std::to_string(tickets ? tickets->CurrentValue() : 0));
    }
}

// The references marked Optional are tested for null before each use above, so a banner layout can
// do without them.
REGISTER_TYPE(LiveEventBannerUI, EventBannerUI) {
    using T = LiveEventBannerUI;
    type.FullName("GameEvents.UI.EventBanners.LiveEventBannerUI");
    type.Field("_progressText", &T::_progressText, engine::Optional);
    type.Field("_progressBar", &T::_progressBar, engine::Optional);
    type.Field("associatedId", &T::associatedId);
    type.Field("_goButton", &T::_goButton, engine::Optional);
    type.Field("_lockedStateMachine", &T::_lockedStateMachine, engine::Optional);
    type.Field("_lockedTimerText", &T::_lockedTimerText, engine::Optional);
    type.Field("_lockedInfosText", &T::_lockedInfosText, engine::Optional);
}

REGISTER_TYPE(ChristmasLiveEventBannerUI, LiveEventBannerUI) {
    using T = ChristmasLiveEventBannerUI;
    type.FullName("GameEvents.UI.EventBanners.ChristmasLiveEventBannerUI");
    type.Field("gaugeState", &T::gaugeState, engine::Optional);
    type.Field("fullGauge", &T::fullGauge, engine::Optional);
}

REGISTER_TYPE(GadgetAscentLiveEventBannerUI, LiveEventBannerUI) {
    using T = GadgetAscentLiveEventBannerUI;
    type.FullName("GameEvents.UI.EventBanners.GadgetAscentLiveEventBannerUI");
    type.Field("previousReward", &T::previousReward, engine::Optional);
    type.Field("nextReward", &T::nextReward, engine::Optional);
    type.Field("finalReward", &T::finalReward, engine::Optional);
    type.Field("logoImage", &T::logoImage, engine::Optional);
    type.Field("_finalProgressBar", &T::_finalProgressBar, engine::Optional);
    type.Field("_finalProgressBarHolder", &T::_finalProgressBarHolder, engine::Optional);
    type.Field("_ticketsCountText", &T::_ticketsCountText, engine::Optional);
}

}  // namespace game::events
