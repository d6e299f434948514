#include "gamedata/requirements/requirement_kinds.h"

#include "services/core/services_manager.h"
#include "shop/iap/iap_service.h"

#include <functional>
#include <string_view>
#include <unordered_map>

#include "analytics/tracking/session_tracker_service.h"
#include "core/data/game_services.h"
#include "core/managers/game_manager.h"
#include "data/data_cache_local.h"
#include "data/date/date_service.h"
#include "engine/base/log.h"
#include "engine/base/numeric.h"
#include "engine/text/number_parse.h"
#include "engine/text/unicode.h"
#include "gadgets/equipment.h"
#include "gamedata/game_curves.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/generators/game_event_data_generators.h"
#include "gamedata/loot/loot_pool_item_selector.h"
#include "gamedata/requirements/requirements_factory.h"
#include "gamedata/tables/requirement_tables.h"
#include "inventory/currencies/currency.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "progression/training/power_training_container.h"
#include "progression/training/training_manager.h"
#include "progression/trophyroad/endless/endless_cycle_manager.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "progression/trophyroad/weekly/weekly_theme_manager.h"
#include "race/opponents/ai_manager.h"
#include "race/runtime/race_manager.h"
#include "race/simulation/catalogue/gadget_data_generator.h"

namespace game::gamedata {

namespace {

const std::string& ValueOf(const SerializedRequirementItem& row) {
    return KeyOf(row.REQUIREMENT_VALUE);
}

std::optional<int64_t> NowSeconds(RequirementsFactory& factory, bool localDate) {
    auto* clock = factory.OnlineDateService();
    if (!clock) return std::nullopt;
    return localDate ? clock->TimestampSeconds() : clock->TimestampSecondsUtc();
}

std::optional<int32_t> TrophiesFromPayload(const std::any& payload) {
    if (const auto* trophies = std::any_cast<TrophiesRequirementPayload>(&payload))
        return trophies->trophies;
    return std::nullopt;
}

}  // namespace

// Dates and clocks.

OnlineDateRequirement::OnlineDateRequirement(const SerializedRequirementItem& row, bool localDate)
    : ARequirement(row), LocalDate(localDate) {
    if (!row.REQUIREMENT_VALUE) {
        engine::Log::Error("no requirement value for item " + Id());
        return;
    }
    _value = RequirementValues::Date(*row.REQUIREMENT_VALUE);
}

bool OnlineDateRequirement::IsValid(RequirementsFactory& factory) {
    const auto now = NowSeconds(factory, LocalDate);
    return now && Compares<int64_t>(*now, Value(factory));
}

BetweenOnlineDatesRequirement::BetweenOnlineDatesRequirement(const SerializedRequirementItem& row,
                                                             bool localDate)
    : ARequirement(row), LocalDate(localDate) {
    if (!row.REQUIREMENT_VALUE)
        engine::Log::Error("no requirement value for item " + Id());
    else
        LowerInterval = RequirementValues::Date(*row.REQUIREMENT_VALUE);
    UpperInterval = RequirementValues::Date(KeyOf(row.ADDITIONAL_VALUE));
}

bool BetweenOnlineDatesRequirement::IsValid(RequirementsFactory& factory) {
    const auto now = NowSeconds(factory, LocalDate);
    if (!now) return false;
    const bool inside = LowerInterval <= *now && *now < UpperInterval;
    return Compares(inside, true);
}

LiveEventStartDateOffsetRequirement::LiveEventStartDateOffsetRequirement(
    const SerializedRequirementItem& row)
    : OnlineDateRequirement(row, false), LiveEventId(KeyOf(row.ADDITIONAL_VALUE)) {}

namespace {

std::shared_ptr<events::ALiveEvent> LiveEventOf(const std::string& id) {
    const auto live = DataClassGenerator::GetDataGenerator<LiveEventDataGenerator>();
    std::shared_ptr<events::ALiveEvent> event;
    if (!live || !live->TryGetLiveEvent(id, event)) return nullptr;
    return event;
}

std::shared_ptr<events::AGameEvent> GameEventOf(const std::string& id) {
    const auto events = DataClassGenerator::GetDataGenerator<GameEventDataGenerator>();
    if (!events) return nullptr;
    const auto found = events->GameEventsDictionary().find(id);
    return found == events->GameEventsDictionary().end() ? nullptr : found->second;
}

}  // namespace

int64_t LiveEventStartDateOffsetRequirement::Value(RequirementsFactory& factory) const {
    const auto event = LiveEventOf(LiveEventId);
    return event ? event->StartDate(factory) + _value : 0;
}

DaysSinceFirstPlayedRequirement::DaysSinceFirstPlayedRequirement(
    const SerializedRequirementItem& row)
    : ARequirement(row),
      DaysSinceFirstPlayed(RequirementValues::Decimal(ValueOf(row))),
      EventId(row.ADDITIONAL_VALUE) {}

bool DaysSinceFirstPlayedRequirement::IsValid(RequirementsFactory&) {
    if (!EventId) return false;
    // TODO(events): the days since the game event's first play, once game events are generated.
    return false;
}

DaysSinceLastSessionRequirement::DaysSinceLastSessionRequirement(
    const SerializedRequirementItem& row)
    : ARequirement(row), DaysSinceLastSession(RequirementValues::Decimal(ValueOf(row))) {}

bool DaysSinceLastSessionRequirement::IsValid(RequirementsFactory&) {
    // TODO(analytics): the days from the session tracker's last session date to the online date.
    return false;
}

PlayedDaysRequirement::PlayedDaysRequirement(const SerializedRequirementItem& row)
    : ARequirement(row), Value(RequirementValues::Decimal(ValueOf(row))) {}

bool PlayedDaysRequirement::IsValid(RequirementsFactory& factory) {
    auto* tracker = factory.SessionTracker();
    auto* deviceClock = factory.LocalDateService();
    if (!tracker || !deviceClock) return false;
    const auto days = (deviceClock->UtcNow() - tracker->GetInstallDateUtc()).TotalDays();
    return Compares(static_cast<float>(days), Value);
}

PlaytimeRequirement::PlaytimeRequirement(const SerializedRequirementItem& row)
    : ARequirement(row), Value(RequirementValues::Decimal(ValueOf(row))) {}

bool PlaytimeRequirement::IsValid(RequirementsFactory& factory) {
    auto* tracker = factory.SessionTracker();
    return tracker && Compares(static_cast<float>(tracker->GetTotalPlayTime()), Value);
}

SeasonTimeLeftRequirement::SeasonTimeLeftRequirement(const SerializedRequirementItem& row)
    : ARequirement(row) {
    const float seconds = RequirementValues::Decimal(ValueOf(row)) * 3600.0f;
    Seconds = static_cast<int32_t>(engine::RoundHalfToEven(seconds));
}

bool SeasonTimeLeftRequirement::IsValid(RequirementsFactory&) {
    // TODO(missions): the season timer's remaining seconds against Seconds.
    return false;
}

CommunityProgressionRequirement::CommunityProgressionRequirement(
    const SerializedRequirementItem& row)
    : ARequirement(row), CurveId(KeyOf(row.ADDITIONAL_VALUE)) {
    if (const auto value = engine::TryParseNumber<int64_t>(ValueOf(row))) {
        Value = *value;
    } else {
        engine::Log::Error("Couldn't parse value " + ValueOf(row) + " to float",
                           "CommunityProgressionRequirement");
    }
}

bool CommunityProgressionRequirement::IsValid(RequirementsFactory& factory) {
    const auto liveOps = GameDataLoader::GetLiveOps();
    if (!liveOps || !liveOps->longGameCurveConfig.curves.contains(CurveId)) return false;
    const auto now = NowSeconds(factory, false);
    if (!now) return false;
    return Compares(GameCurvesGetter::EvaluateLinear(CurveId, *now), Value);
}

LastRefreshDateRequirement::LastRefreshDateRequirement(const SerializedRequirementItem& row)
    : ARequirement(row), Value(RequirementValues::Date(ValueOf(row))) {}

bool LastRefreshDateRequirement::IsValid(RequirementsFactory&) {
    auto* local = game::GameServices::DataCacheLocal();
    const int64_t stored = local ? local->GetLong(Id(), 0) : 0;
    return Compares(stored, Value);
}

// Progression.

TrophyRequirement::TrophyRequirement(const SerializedRequirementItem& row)
    : ARequirement(row), Value(RequirementValues::Integer(ValueOf(row))) {}

bool TrophyRequirement::IsValid(RequirementsFactory& factory) {
    const int32_t observed = TrophiesFromPayload(Payload).value_or(factory.Trophies());
    return Compares(observed, Value);
}

TrophyReachedRequirement::TrophyReachedRequirement(const SerializedRequirementItem& row)
    : ARequirement(row), Value(RequirementValues::Integer(ValueOf(row))) {}

bool TrophyReachedRequirement::IsValid(RequirementsFactory& factory) {
    const int32_t observed = TrophiesFromPayload(Payload).value_or(factory.MaxTrophies());
    return Compares(observed, Value);
}

ACountRequirement::ACountRequirement(const SerializedRequirementItem& row)
    : ARequirement(row), Value(RequirementValues::Integer(ValueOf(row))) {}

bool ACountRequirement::IsValid(RequirementsFactory& factory) {
    const auto observed = Observe(factory);
    return observed && Compares(*observed, Value);
}

bool ATestRequirement::IsValid(RequirementsFactory& factory) {
    const auto test = Test(factory);
    return test && Holds(*test);
}

LeagueRequirement::LeagueRequirement(const SerializedRequirementItem& row)
    : ARequirement(row), Value(ValueOf(row)) {}

namespace {

RaceManager* RacesOfTheGame() {
    GameManager* gameManager = GameManager::Instance();
    return gameManager ? gameManager->GetManager<RaceManager>() : nullptr;
}

TrophyRoadManager* TrophyRoadOfTheGame() {
    GameManager* gameManager = GameManager::Instance();
    return gameManager ? gameManager->GetManager<TrophyRoadManager>() : nullptr;
}

}  // namespace

bool LeagueRequirement::IsValid(RequirementsFactory& factory) {
    TrophyRoadManager* road = TrophyRoadOfTheGame();
    if (!road) return false;
    LeaguePtr reference;
    if (!road->TryGetLeagueFromId(Value, reference)) {
        engine::Log::Error("Couldn't find a league with id " + Value + " in LeagueManager",
                           "LeagueRequirement");
        return false;
    }
    const Currency* trophies = factory.TrophyCurrency();
    const LeaguePtr reached = road->GetLeagueFromTrophies(
        trophies ? trophies->CurrentValue() : road->GetCurrentTrophiesValue());
    if (!reached) return false;
    // Leagues order by their thresholds; a league equals itself whatever row it came from.
    if (reached->LeagueId() == reference->LeagueId()) return Compares(0, 0);
    return Compares(reached->Trophies(), reference->Trophies());
}

std::shared_ptr<game::League> LeagueRequirement::GetLeague() const {
    TrophyRoadManager* road = TrophyRoadOfTheGame();
    LeaguePtr league;
    if (!road || !road->TryGetLeagueFromId(Value, league)) return nullptr;
    return league;
}

IslandRequirement::IslandRequirement(const SerializedRequirementItem& row)
    : ARequirement(KeyOf(row.REQUIREMENT_ID), ComparisonOperation::Equal), IslandId(ValueOf(row)) {}

bool IslandRequirement::IsValid(RequirementsFactory&) {
    TrophyRoadManager* road = TrophyRoadOfTheGame();
    if (!road || !road->IsAboveChampion()) return false;
    const EndlessCycleManager* endless = road->GetEndlessCycleManager();
    const auto& island = endless ? endless->CurrentGeneratedIsland() : nullptr;
    return island && !island->IslandID().empty() && island->IslandID() == IslandId;
}

WeeklyThemeRequirement::WeeklyThemeRequirement(const SerializedRequirementItem& row)
    : ARequirement(row), Value(ValueOf(row)) {}

bool WeeklyThemeRequirement::IsValid(RequirementsFactory& factory) {
    TrophyRoadManager* road = TrophyRoadOfTheGame();
    const WeeklyThemeManager* weekly = road ? road->GetWeeklyThemeManager() : nullptr;
    if (!weekly || !weekly->WeeklyTheme()) return false;
    const Currency* trophies = factory.TrophyCurrency();
    const int32_t best =
        trophies ? trophies->MaxCurrencyReached() : road->GetMaxTrophiesValueReached();
    LeaguePtr master;
    if (!road->TryGetLeagueFromId(TrophyRoadManager::MASTER_LEAGUE_ID, master) ||
        best < master->Trophies())
        return false;
    const auto fold = [](std::string text) {
        for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    return Holds(fold(weekly->WeeklyTheme()->TagId()) == fold(Value));
}

PowerRequirement::PowerRequirement(const SerializedRequirementItem& row)
    : ARequirement(row), RequiredPower(RequirementValues::Integer(ValueOf(row))) {}

bool PowerRequirement::IsValid(RequirementsFactory& factory) {
    const auto level = GetPowerLevel(factory);
    return level && Compares(*level, RequiredPower);
}

namespace {

training::TrainingManager* TrainingOfTheGame() {
    GameManager* game = GameManager::Instance();
    return game ? game->GetManager<training::TrainingManager>() : nullptr;
}

/// One terrain's level of the player's own power, read from the inventory (a fresh container
/// holds only its starting levels until it reads).
std::optional<int32_t> TrainingLevel(size_t terrain) {
    training::TrainingManager* trainings = TrainingOfTheGame();
    if (!trainings) return std::nullopt;
    const auto container = trainings->GetDefaultTrainingContainer();
    container->UpdateFromInventory();
    return container->TrainingLevels[terrain];
}

}  // namespace

std::optional<int32_t> RunPowerRequirement::GetPowerLevel(RequirementsFactory&) {
    return TrainingLevel(0);
}
std::optional<int32_t> SwimPowerRequirement::GetPowerLevel(RequirementsFactory&) {
    return TrainingLevel(1);
}
std::optional<int32_t> ClimbPowerRequirement::GetPowerLevel(RequirementsFactory&) {
    return TrainingLevel(2);
}
std::optional<int32_t> FlyPowerRequirement::GetPowerLevel(RequirementsFactory&) {
    return TrainingLevel(3);
}
std::optional<int32_t> TotalPowerRequirement::GetPowerLevel(RequirementsFactory&) {
    training::TrainingManager* trainings = TrainingOfTheGame();
    if (!trainings) return std::nullopt;
    return trainings->GetTotalPower();
}
// How much stronger the player is than the opponents of the level the trophies stand on.
std::optional<int32_t> PowerThresholdRequirement::Observe(RequirementsFactory&) {
    training::TrainingManager* trainings = TrainingOfTheGame();
    TrophyRoadManager* road = TrophyRoadOfTheGame();
    GameManager* game = GameManager::Instance();
    AiManager* ai = game ? game->GetManager<AiManager>() : nullptr;
    if (!trainings || !road || !ai) return std::nullopt;
    const TrophyRoadLevelPtr level = road->GetCurrentTrophyRoadLevel(false);
    if (!level) return std::nullopt;
    const float margin = static_cast<float>(trainings->GetTotalPower()) -
                         ai->GetPowerLevelFromProfile(level->AiId());
    return engine::TruncateToInt32(margin);
}
// The race manager's saved counters of the day and since the last new road level.
std::optional<int32_t> TrophyRoadRacesPlayedTodayRequirement::Observe(RequirementsFactory&) {
    const RaceManager* races = RacesOfTheGame();
    return races ? std::optional(races->NbTrophyRoadRacesPlayedToday()) : std::nullopt;
}
std::optional<int32_t> TrophyRoadRacesPlayedSinceLastNewLevelRequirement::Observe(
    RequirementsFactory&) {
    const RaceManager* races = RacesOfTheGame();
    return races ? std::optional(races->NbTrophyRoadRacesPlayedSinceLastNewRace()) : std::nullopt;
}
std::optional<int32_t> EventRacesPlayedTodayRequirement::Observe(RequirementsFactory&) {
    const RaceManager* races = RacesOfTheGame();
    return races ? std::optional(races->NbEventRacesPlayedToday()) : std::nullopt;
}
std::optional<int32_t> TotalRacesPlayedTodayRequirement::Observe(RequirementsFactory&) {
    const RaceManager* races = RacesOfTheGame();
    return races ? std::optional(races->NbTotalRacesPlayedToday()) : std::nullopt;
}
// TODO(missions): the missions done in the current season.
std::optional<int32_t> SeasonMissionsDoneRequirement::Observe(RequirementsFactory&) {
    return std::nullopt;
}
// TODO(tournaments): the first current tournament's step, division and timers.
std::optional<int32_t> TournamentStepRequirement::Observe(RequirementsFactory&) {
    return std::nullopt;
}
std::optional<int32_t> TournamentDivisionRequirement::Observe(RequirementsFactory&) {
    return std::nullopt;
}
std::optional<int32_t> TournamentRemainingTimeRequirement::Observe(RequirementsFactory&) {
    return std::nullopt;
}
std::optional<int32_t> TournamentStepRemainingTimeRequirement::Observe(RequirementsFactory&) {
    return std::nullopt;
}

// No tournament runs until tournaments exist, which the inverting operations read as holding.
// TODO(tournaments): whether the tournament manager's list of current tournaments is empty.
std::optional<bool> IsTournamentActiveRequirement::Test(RequirementsFactory&) { return false; }
// TODO(tournaments): whether the local player's leaderboard entry is promoted.
std::optional<bool> TournamentPlayerQualifiedRequirement::Test(RequirementsFactory&) {
    return std::nullopt;
}

AStrictCountRequirement::AStrictCountRequirement(const SerializedRequirementItem& row,
                                                 const char* emitter)
    : ACountRequirement(row) {
    if (engine::TryParseNumber<int32_t>(ValueOf(row))) return;
    _parsed = false;
    engine::Log::Error("Couldn't parse value " + ValueOf(row) + " to int", emitter);
}

bool AStrictCountRequirement::IsValid(RequirementsFactory& factory) {
    return _parsed && ACountRequirement::IsValid(factory);
}

SquadMembersCountRequirement::SquadMembersCountRequirement(const SerializedRequirementItem& row)
    : AStrictCountRequirement(row, "SquadMembersCountRequirement"),
      SquadEventId(row.ADDITIONAL_VALUE) {}

// TODO(liveevents): the members of the squad event's last saved status.
std::optional<int32_t> SquadMembersCountRequirement::Observe(RequirementsFactory&) {
    return std::nullopt;
}

// Possessions.

ResourceRequirement::ResourceRequirement(const SerializedRequirementItem& row)
    : AStrictCountRequirement(row, "ResourceRequirement"), resourceId(row.ADDITIONAL_VALUE) {}

std::optional<int32_t> ResourceRequirement::Observe(RequirementsFactory& factory) {
    if (!resourceId) return std::nullopt;
    return factory.GetQuantity(*resourceId);
}

SkinOwnedRequirement::SkinOwnedRequirement(const SerializedRequirementItem& row)
    : ATestRequirement(row) {
    std::shared_ptr<SkinInventoryResource> skin;
    if (InventoryResourceFactory::TryGetResourceFromResourceId(ValueOf(row), 1, skin))
        Value = skin->SkinId();
}

std::optional<bool> SkinOwnedRequirement::Test(RequirementsFactory& factory) {
    return !Value.empty() && factory.GetQuantity(Value) > 0;
}

GadgetOwnedRequirement::GadgetOwnedRequirement(const SerializedRequirementItem& row)
    : ATestRequirement(row), GadgetId(ValueOf(row)) {}

std::optional<bool> GadgetOwnedRequirement::Test(RequirementsFactory&) {
    std::shared_ptr<Equipment> gadget;
    if (const auto gadgets =
            DataClassGenerator::GetDataGenerator<deterministic::GadgetDataGenerator>()) {
        if (const auto byText = gadgets->GadgetsByStringId().find(GadgetId);
            byText != gadgets->GadgetsByStringId().end()) {
            gadget = byText->second;
        } else if (const auto number = engine::TryParseNumber<int32_t>(GadgetId)) {
            const auto byNumber = gadgets->GadgetsByNumericId().find(*number);
            if (byNumber != gadgets->GadgetsByNumericId().end()) gadget = byNumber->second;
        }
    }
    if (!gadget) {
        engine::Log::Error("Couldn't find gadget with id " + GadgetId +
                           " for requirements: " + Id());
        return std::nullopt;
    }
    return !gadget->IsLocked();
}

IsVipRequirement::IsVipRequirement(const SerializedRequirementItem& row)
    : ARequirement(row), Value(engine::EqualsIgnoreCase(ValueOf(row), "true")) {}

bool IsVipRequirement::IsValid(RequirementsFactory& factory) {
    // The VIP pass is held while the inventory counts one "vip_pass".
    const bool isVip = factory.GetQuantity("vip_pass") > 0;
    return Compares(isVip, Value);
}

TotalIAPAmountRequirement::TotalIAPAmountRequirement(const SerializedRequirementItem& row)
    : ARequirement(row) {
    const std::string& value = ValueOf(row);
    if (value.empty()) return;
    const auto amount = engine::TryParseNumber<float>(value, engine::Groups::Refused);
    if (!amount) {
        throw std::runtime_error("REQUIREMENTS: the \"Total IAP Spent\" value of " + Id() +
                                 " is not a number: " + value);
    }
    Value = *amount;
}

bool TotalIAPAmountRequirement::IsValid(RequirementsFactory&) {
    auto* purchases =
        pellwick::services::ServicesManager::Instance().GetService<pellwick::iap::IAPService>(true);
    return Compares(purchases ? purchases->GetIapLtv() : 0.0f, Value);
}

SpecialOfferRequirement::SpecialOfferRequirement(const SerializedRequirementItem& row)
    : ATestRequirement(row), Value(ValueOf(row)) {}

// TODO(shop): whether the shop's rolling offer of that id was bought.
std::optional<bool> SpecialOfferRequirement::Test(RequirementsFactory&) { return std::nullopt; }

OfferValidRequirement::OfferValidRequirement(const SerializedRequirementItem& row)
    : ATestRequirement(row), Value(ValueOf(row)) {}

// TODO(shop): whether the shop's rolling offer of that id is valid and available.
std::optional<bool> OfferValidRequirement::Test(RequirementsFactory&) { return std::nullopt; }

IsLootPoolValidRequirement::IsLootPoolValidRequirement(const SerializedRequirementItem& row)
    : ATestRequirement(row),
      LootPoolId(ValueOf(row)),
      _lootPoolItemSelector(LootPoolItemSelector::Create()) {}

std::optional<bool> IsLootPoolValidRequirement::Test(RequirementsFactory&) {
    return _lootPoolItemSelector->IsLootPoolValid(LootPoolId);
}

LiveOpsPopupOpenCountRequirement::LiveOpsPopupOpenCountRequirement(
    const SerializedRequirementItem& row)
    : ARequirement(row),
      PopupId(KeyOf(row.ADDITIONAL_VALUE)),
      OpenCount(RequirementValues::Integer(ValueOf(row))) {}

bool LiveOpsPopupOpenCountRequirement::IsValid(RequirementsFactory& factory) {
    if (PopupId.empty()) return false;
    return Compares(factory.GetQuantity("liveops_popup_open_count_" + PopupId), OpenCount);
}

// Game events.

AEventRequirement::AEventRequirement(const SerializedRequirementItem& row)
    : ATestRequirement(row), Value(ValueOf(row)) {}

namespace {

// Whether the game event of that id has expired; none when no game event has it.
std::optional<bool> EventExpired(RequirementsFactory& factory, const std::string& id) {
    const auto event = GameEventOf(id);
    const auto now = NowSeconds(factory, false);
    if (!event || !now) return std::nullopt;
    return event->Timer().HasExpired(*now);
}

}  // namespace

// TODO(events): whether the game event is completed, once game events are played.
std::optional<bool> EventCompletedRequirement::Test(RequirementsFactory&) { return std::nullopt; }
std::optional<bool> EventFinishedRequirement::Test(RequirementsFactory& factory) {
    return EventExpired(factory, Value);
}
// The same test as "Event Finished", as the documents are written.
std::optional<bool> EventInProgressRequirement::Test(RequirementsFactory& factory) {
    return EventExpired(factory, Value);
}
// TODO(events): not completed and seen by the player, besides expired, once game events are
// played and seen.
std::optional<bool> EventLostRequirement::Test(RequirementsFactory&) { return std::nullopt; }

EventLivedRequirement::EventLivedRequirement(const SerializedRequirementItem& row)
    : ATestRequirement(row), Value(ValueOf(row)) {}

std::optional<bool> EventLivedRequirement::Test(RequirementsFactory& factory) {
    const auto now = NowSeconds(factory, false);
    if (!now) return false;
    // An event whose own requirement asks whether it is lived would never end.
    const std::string key = "event lived:" + Value;
    if (factory.IsReentered(key)) return false;
    RequirementsFactory::CheckScope scope(factory, key);
    if (const auto event = GameEventOf(Value))
        return event->AreRequirementsMet(factory) && event->Timer().IsInProgress(*now);
    if (const auto live = LiveEventOf(Value))
        return live->IsAvailable(factory) && live->IsInProgress(factory, *now);
    return false;
}

EventProgressionRequirement::EventProgressionRequirement(const SerializedRequirementItem& row)
    : ACountRequirement(row), EventId(row.ADDITIONAL_VALUE) {}

std::optional<int32_t> EventProgressionRequirement::Observe(RequirementsFactory& factory) {
    const auto event = EventId ? GameEventOf(*EventId) : nullptr;
    if (!event) return std::nullopt;
    return factory.GetQuantity(event->ProgressionResourceId());
}

// The kinds by type string.

std::shared_ptr<IRequirement> RequirementsFactory::GetRequirement(
    const SerializedRequirementItem& row) {
    using Make = std::function<std::shared_ptr<IRequirement>(const SerializedRequirementItem&)>;
    static const std::unordered_map<std::string_view, Make> kinds = [] {
        std::unordered_map<std::string_view, Make> made;
        const auto add = [&made]<class T>(std::string_view name) {
            made.emplace(name,
                         [](const SerializedRequirementItem& r) { return std::make_shared<T>(r); });
        };
        made.emplace("Always False", [](const SerializedRequirementItem&) {
            return AlwaysFalseRequirement::Default();
        });
        made.emplace("Online Date", [](const auto& r) {
            return std::make_shared<OnlineDateRequirement>(r, false);
        });
        made.emplace("Online UTC Date", [](const auto& r) {
            return std::make_shared<OnlineDateRequirement>(r, false);
        });
        made.emplace("Online Local Date", [](const auto& r) {
            return std::make_shared<OnlineDateRequirement>(r, true);
        });
        made.emplace("Between Online Dates", [](const auto& r) {
            return std::make_shared<BetweenOnlineDatesRequirement>(r, false);
        });
        made.emplace("Between Online UTC Dates", [](const auto& r) {
            return std::make_shared<BetweenOnlineDatesRequirement>(r, false);
        });
        made.emplace("Between Online Local Dates", [](const auto& r) {
            return std::make_shared<BetweenOnlineDatesRequirement>(r, true);
        });
        add.template operator()<LiveEventStartDateOffsetRequirement>(
            "Live Event Start Date Offset");
        add.template operator()<LastRefreshDateRequirement>("Last Refresh Date");
        add.template operator()<DaysSinceFirstPlayedRequirement>("Days Since First Play");
        add.template operator()<DaysSinceLastSessionRequirement>("Days Since Last Session");
        add.template operator()<PlayedDaysRequirement>("Played Days");
        add.template operator()<PlaytimeRequirement>("Playtime");
        add.template operator()<SeasonTimeLeftRequirement>("Season Time Left");
        add.template operator()<CommunityProgressionRequirement>("Community Progression");
        add.template operator()<TrophyRequirement>("Trophies");
        add.template operator()<TrophyReachedRequirement>("Trophies Reached");
        add.template operator()<TrophyReachedRequirement>("TrophiesReached");
        add.template operator()<LeagueRequirement>("League");
        add.template operator()<IslandRequirement>("Island");
        add.template operator()<WeeklyThemeRequirement>("Weekly Theme");
        add.template operator()<RunPowerRequirement>("Run Power");
        add.template operator()<SwimPowerRequirement>("Swim Power");
        add.template operator()<ClimbPowerRequirement>("Climb Power");
        add.template operator()<FlyPowerRequirement>("Fly Power");
        add.template operator()<TotalPowerRequirement>("Total Power");
        add.template operator()<PowerThresholdRequirement>("Power Threshold");
        add.template operator()<TrophyRoadRacesPlayedTodayRequirement>(
            "Trophy Road Races Played Today");
        add.template operator()<TrophyRoadRacesPlayedSinceLastNewLevelRequirement>(
            "Trophy Road Races Played Since Last New Level");
        add.template operator()<EventRacesPlayedTodayRequirement>("Event Races Played Today");
        add.template operator()<TotalRacesPlayedTodayRequirement>("Total Races Played Today");
        add.template operator()<SeasonMissionsDoneRequirement>("Season Missions Done");
        add.template operator()<TournamentStepRequirement>("Tournament Step");
        add.template operator()<TournamentDivisionRequirement>("Tournament Division");
        add.template operator()<TournamentRemainingTimeRequirement>("Tournament Remaining Time");
        add.template operator()<TournamentStepRemainingTimeRequirement>(
            "Tournament Step Remaining Time");
        add.template operator()<IsTournamentActiveRequirement>("Is Tournament Active");
        add.template operator()<TournamentPlayerQualifiedRequirement>(
            "Is Tournament Player Qualified");
        add.template operator()<SquadMembersCountRequirement>("Squad Members Count");
        add.template operator()<ResourceRequirement>("Resources");
        add.template operator()<SkinOwnedRequirement>("Skin");
        add.template operator()<GadgetOwnedRequirement>("Gadget");
        add.template operator()<IsVipRequirement>("Is Vip");
        add.template operator()<TotalIAPAmountRequirement>("Total IAP Spent");
        add.template operator()<SpecialOfferRequirement>("Offer Bought");
        add.template operator()<OfferValidRequirement>("Is Offer Valid");
        add.template operator()<IsLootPoolValidRequirement>("Is Loot Pool Valid");
        add.template operator()<LiveOpsPopupOpenCountRequirement>("LiveOps Popup Open Count");
        add.template operator()<EventCompletedRequirement>("Event Completed");
        add.template operator()<EventFinishedRequirement>("Event Finished");
        add.template operator()<EventInProgressRequirement>("Event In Progress");
        add.template operator()<EventInProgressRequirement>("Is Event Active");
        add.template operator()<EventLivedRequirement>("Event Lived");
        add.template operator()<EventLostRequirement>("Event Lost");
        add.template operator()<EventProgressionRequirement>("Event Progression");
        return made;
    }();
    const auto kind = kinds.find(KeyOf(row.REQUIREMENT_TYPE));
    if (kind == kinds.end()) return AlwaysTrueRequirement::Default();
    return kind->second(row);
}

}  // namespace game::gamedata
