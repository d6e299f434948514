// The catalogue's reports of one race: the start set sent as "start game clicked" and "start
// game", the end set sent as "end game", the race's counters and the power-grind keys.
#include <fmt/format.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <span>

#include "analytics/arcade/arcade_game_events_service.h"
#include "analytics/catalogue/catalogue_names.h"
#include "analytics/catalogue/catalogue_reach.h"
#include "collection/halloffame/hof_manager.h"
#include "collection/player_name_manager.h"
#include "collection/skins/skin_dto.h"
#include "collection/skins/skin_service.h"
#include "core/analytics/custom_analytics_manager.h"
#include "core/data/level_manager.h"
#include "core/events/power_grind_events.h"
#include "engine/base/log.h"
#include "engine/base/numeric.h"
#include "engine/scene/transform.h"
#include "events/core/event_center_manager.h"
#include "events/core/game_event.h"
#include "events/core/game_event_kinds.h"
#include "events/core/game_event_state.h"
#include "events/levels/game_event_level.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_manager.h"
#include "gadgets/gadget_pool.h"
#include "gadgets/gadget_pool_manager.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/general_config.h"
#include "inventory/currencies/currency.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/perma_boost_inventory.h"
#include "inventory/rarity/rarity.h"
#include "inventory/resources/inventory_resource.h"
#include "inventory/rewards/gauge_reward_road.h"
#include "missions/vip/vip_pass_manager.h"
#include "progression/training/power_training_container.h"
#include "progression/training/training_manager.h"
#include "progression/trophyroad/endless/endless_cycle_manager.h"
#include "progression/trophyroad/league.h"
#include "progression/trophyroad/trophy_road_level.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "race/gadgets/permaboost/perma_boost_controller.h"
#include "race/generation/waygates/way_gate.h"
#include "race/opponents/ai_manager.h"
#include "race/opponents/race_id_utilities.h"
#include "race/runtime/characters/character_emoji_displayer.h"
#include "race/runtime/characters/emoji_display.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/collectibles/race_collectibles.h"
#include "race/runtime/end_of_race_steps.h"
#include "race/runtime/race.h"
#include "race/runtime/race_manager.h"
#include "race/runtime/track/camera_manager.h"
#include "race/runtime/track/race_behavior.h"
#include "race/simulation/modifiers/display_modifiers.h"
#include "race/simulation/permaboost/permaboost_factory.h"
#include "race/simulation/permaboost/permaboost_tables.h"
#include "social/game/quorvane_social_service.h"
#include "ui/flow/localization/language_settings_manager.h"

namespace game {

using namespace analytics_catalogue;
using pellwick::analytics::ParamValue;

namespace {

using Params = CustomAnalyticsManager::Params;

// Decides for most of this code whether a race counts as an event race or a league race. Without a
// game manager the answer is false, so the race is then reported as a league race.
bool InEventLobby() {
    const GameManager* game = GameManager::Instance();
    return game && game->CurrentLobbyType() == LobbyType::Event;
}

// Does not look at the lobby, so callers that mean the event being raced test InEventLobby as
// well. The shared pointer keeps the event alive while they use it.
std::shared_ptr<events::AGameEvent> CurrentGameEvent() {
    const auto* center = Started<events::EventCenterManager>();
    return center ? center->CurrentGameEvent() : nullptr;
}

// Both tests are needed: the lobby says the race belongs to an event, the progress type says which
// kind. Start and end of a race both ask here, so they agree on when the power-grind keys are
// added.
bool IsPowerGrindRace() {
    const auto gameEvent = CurrentGameEvent();
    return InEventLobby() && gameEvent &&
           gameEvent->ProgressType() == events::GameEventProgressType::PowerGrind;
}

// No value means the count could not be read, which the callers keep apart from a real 0: they
// then leave the keys that depend on trophies alone.
std::optional<int32_t> Trophies() {
    const auto* road = Started<TrophyRoadManager>();
    const Currency* trophies = road ? road->Trophies() : nullptr;
    return trophies ? std::optional<int32_t>(trophies->CurrentValue()) : std::nullopt;
}

/// Names the league of the trophies by id ("current_league") and by index ("current_league_id"),
/// and answers it; null when the road or the trophies are not there.
LeaguePtr WriteLeague(const std::optional<int32_t>& trophies, CustomAnalyticsManager::Params& set) {
    TrophyRoadManager* road = Started<TrophyRoadManager>();
    if (!road || !trophies) return nullptr;
    // The league is handed back so that the callers can pass it to WriteSubLeague later, after
    // other keys have been filled, without looking it up again.
    LeaguePtr league = road->GetLeagueFromTrophies(*trophies);
    if (league) set["current_league"] = league->LeagueId();
    set["current_league_id"] = road->GetLeagueIndexFromTrophies(*trophies);
    return league;
}

/// The league's sub-league, where the balancing shows sub-league icons.
void WriteSubLeague(const LeaguePtr& league, CustomAnalyticsManager::Params& set) {
    const auto data = gamedata::GameDataLoader::GetGameData();
    if (league && data && data->GeneralConfig().SubLeagueIcons())
        set[CustomAnalyticsManager::CURRENT_SUB_LEAGUE] = league->SubLeagueId();
}

std::optional<int32_t> Gems() {
    const CurrencyManager* currencies = Started<CurrencyManager>();
    const Currency* gems = currencies ? currencies->Gems() : nullptr;
    return gems ? std::optional<int32_t>(gems->CurrentValue()) : std::nullopt;
}

// An unknown language becomes a key without a value, not a missing key, so the language keeps its
// place in the set.
ParamValue Language() {
    const auto* languages = RunningManager<uiflow::LanguageSettingsManager>();
    const auto language = languages ? languages->Language() : std::optional<std::string>();
    return language ? ParamValue(*language) : ParamValue(std::monostate{});
}

/// The unique ids of the race's recommended gadget pool, joined by ";", into `text`.
void WriteRecommendedGadgets(const ARace& race, std::string& text) {
    // The text may belong to a set that is kept from race to race. It has to be emptied before the
    // pool is looked up, or a race without a pool would keep the gadgets it held before.
    text.clear();
    const auto pool = GadgetPoolManager::GetGadgetPool(race.RecommendedGadgetPoolId());
    if (!pool) return;
    for (const auto& gadget : pool->Gadgets()) {
        if (!gadget) continue;
        // The separator goes in front of each id but the first, so "a" and "b" give "a;b" and
        // nothing needs trimming. Null gadgets are skipped before this point and leave no empty
        // entry.
        if (!text.empty()) text += CustomAnalyticsManager::SEPARATOR;
        text += gadget->UniqueStringId();
    }
}

std::string RecommendedGadgets(const ARace& race) {
    std::string text;
    WriteRecommendedGadgets(race, text);
    return text;
}

// "0" stands for a gadget without a rarity. The start and end sets write the same text when no
// gadget is worn at all.
std::string RarityName(const Equipment& gadget) {
    const Rarity* rarity = gadget.RarityLink();
    return rarity ? rarity->Name() : std::string("0");
}

std::string GameMode() {
    return InEventLobby() ? CustomAnalyticsManager::EVENT_MODE
                          : CustomAnalyticsManager::LEAGUE_MODE;
}

// Terrains 1 to 4 are run, swim, climb and fly, and TerrainName uses the same numbers. The two
// switches have to agree, because FillPowerGrindAnalytics builds a key from the name and fills it
// with the level from here. Another number gives level 0.
int32_t TrainingLevel(const upgrader::PowerTrainingContainer& container, int32_t terrain) {
    switch (terrain) {
        case 1:
            return container.GetRunTrainingLevel();
        case 2:
            return container.GetSwimTrainingLevel();
        case 3:
            return container.GetClimbTrainingLevel();
        case 4:
            return container.GetFlyTrainingLevel();
        default:
            return 0;
    }
}

// All numbers but 1, 2 and 3 are named "fly", so callers have to pass a real terrain. The words
// end up inside key names such as "player_run_level" and cannot be changed freely.
const char* TerrainName(int32_t terrain) {
    switch (terrain) {
        case 1:
            return "run";
        case 2:
            return "swim";
        case 3:
            return "climb";
        default:
            return "fly";
    }
}

std::string CurrentSkinId() {
    const SkinService* skins = StartedService<SkinService>();
    const SkinPtr skin = skins ? skins->CurrentSkin() : nullptr;
    return skin ? skin->SkinId() : std::string();
}

Character* PlayerCharacter() {
    const RaceManager* races = Started<RaceManager>();
    return races ? races->Player() : nullptr;
}

using Keys = std::initializer_list<const char*>;

// What a race's start and its end both report of the player and of the race, in this order.
constexpr const char* kRaceKeys[] = {"player_run_level",
                                     "player_swim_level",
                                     "player_climb_level",
                                     "player_fly_level",
                                     "total_power_level",
                                     "race_name",
                                     "race_repetition",
                                     "race_power",
                                     "recommended_gadget",
                                     "is_recommended",
                                     "modifiers",
                                     "ai_profile",
                                     "current_league",
                                     "current_island",
                                     "current_island_region",
                                     "current_league_id",
                                     "current_sub_league",
                                     "current_trophy_count",
                                     "current_gems_count",
                                     "language",
                                     "game_event_id",
                                     "stage_id",
                                     "is_time_limited_game_event",
                                     "game_event_duration",
                                     "game_event_time_left",
                                     "ai_power_level",
                                     "is_cyclical"};

// The room each text of a race's sets is made with: its longest, a list of rewards or of
// gadgets, is written into it at the finish.
constexpr size_t kTextRoom = 64;

// Sets each key of the runs, one run after the other, to its empty value: the event's
// parameters are sent in this order.
void FillTemplate(Params& set, std::initializer_list<std::span<const char* const>> runs,
                  Keys falseKeys, Keys zeroKeys) {
    // Compares the characters through a string_view. Comparing the pointers would not do, since
    // equal literals in different lists need not share an address.
    auto among = [](Keys list, std::string_view key) {
        for (const char* entry : list)
            if (key == entry) return true;
        return false;
    };
    // A set that starts empty takes its order from this first filling; later writes to the same
    // keys change only their values. The first value also sets the kind: false, 0, the language
    // read at once, or a text with room reserved.
    for (const std::span<const char* const> keys : runs) {
        for (const char* key : keys) {
            if (among(falseKeys, key))
                set[key] = false;
            else if (among(zeroKeys, key))
                set[key] = 0;
            else if (std::string_view(key) == CustomAnalyticsManager::LANGUAGE)
                set[key] = Language();
            else
                pellwick::analytics::TextParameter(set, key).reserve(kTextRoom);
        }
    }
}

}  // namespace

// ---- Start of a race --------------------------------------------------------------------------

void CustomAnalyticsManager::WritePermaBoosts(std::string& text) {
    // Making the perma-boosts from the tables is the dearest part of a race's sets: once a scene.
    if (!_lazyPermaBoostInventoryManager)
        _lazyPermaBoostInventoryManager = permaboost::PlayerPermaBoostInventory();
    // The pointer can still be null after the attempt above, and the next call then tries again.
    // The text is emptied in that case, as it may hold the boosts written for an earlier race.
    if (_lazyPermaBoostInventoryManager)
        _lazyPermaBoostInventoryManager->WritePermaBoostEndRaceAnalytics(text);
    else
        text.clear();
}

void CustomAnalyticsManager::StartRaceClickAnalytics() {
    RaceManager* races = Started<RaceManager>();
    const std::shared_ptr<ARace> race = races ? races->GetCurrentRace() : nullptr;
    // The 0 is only a filler: with the click flag set, the shared method returns before it writes
    // the loading time. Without a current race nothing is sent.
    if (race) StartRaceAnalytics(*race, 0, true);
}

void CustomAnalyticsManager::StartRaceAnalytics(const ARace& race, float loadingTime) {
    StartRaceAnalytics(race, loadingTime, false);
}

// The start set is kept between races. The template is laid out only while the set is empty; after
// that, just the power-grind keys are taken out. A value from an earlier race therefore stays
// until it is written again, which is why the league branch below writes neutral values for the
// event keys.
void CustomAnalyticsManager::GenerateDictionaryStartGame() {
    RemovePowergrindParameters(_startGameAnalyticsDictionary);
    if (!_startGameAnalyticsDictionary.empty()) return;
    FillTemplate(
        _startGameAnalyticsDictionary,
        {Keys{"gadget", "gadget_rarity_name", "changed_gadget", "previous_gadget"}, kRaceKeys,
         Keys{"rewards_list", "rewards_values", "event_best_reward", "event_best_reward_quantity",
              "is_in_hof", "player_name", "skin_name", "game_mode", "tournament_id",
              "tournament_unique_id", "tournament_funnel_id", "current_division_name",
              "chosen_event_modifier", "rejected_modifier", "live_ops", "total_diorama_count",
              "diorama_completed_count"}},
        {"is_recommended", "is_time_limited_game_event", "is_cyclical", "is_in_hof"},
        {"game_event_duration", "game_event_time_left", "ai_power_level",
         "event_best_reward_quantity", "total_diorama_count", "diorama_completed_count"});
}

// Builds the set for both start events. One race can come through twice, first for the click and
// then for the start itself, and both calls write into the same kept dictionary.
void CustomAnalyticsManager::StartRaceAnalytics(const ARace& race, float loadingTime,
                                                bool onClick) {
    // The camera and emoji counters belong to one race, so they are emptied here, ahead of the hub
    // test: they start afresh even when no report can be sent.
    _cameraAnalytics.clear();
    _emojiAnalytics.clear();
    GenerateDictionaryStartGame();
    if (!HasHub()) return;
    Params& set = _startGameAnalyticsDictionary;
    const bool eventLobby = InEventLobby();
    const auto gameEvent = CurrentGameEvent();
    if (IsPowerGrindRace()) {
        events::PowerGrindEvent powerGrind;
        // The cast gives null if the event is of another class. The two filling methods test for
        // that and fall back to zeros or leave the event's keys out.
        powerGrind.powerGrindGameEvent =
            std::dynamic_pointer_cast<events::PowerGrindGameEvent>(gameEvent);
        FillPowerGrindAnalytics(set, powerGrind);
        FillPowerGrindGaugeAnalytics(set, powerGrind);
    }
    // Sends a separate "game_event_start" before the race's own report. It is called at each start
    // of an event race and relies on StartNewEvent to let only the first one through.
    if (eventLobby && gameEvent) StartNewEvent(*gameEvent);

    const EquipmentManager* gadgets = Started<EquipmentManager>();
    const std::shared_ptr<Equipment> gadget = gadgets ? gadgets->CurrentEquipment() : nullptr;
    const std::string gadgetId = gadget ? gadget->UniqueStringId() : std::string("none");
    // With "g1" remembered and "g2" worn, the change is reported with "g1" as the previous gadget.
    // The first gadget ever worn reports "none" as the previous one, and taking the gadget off
    // reports the one remembered. With no gadget now and none before, the inner test writes
    // nothing.
    if (!gadget || !_hasPreviousGadget || previousGadget != gadget->UniqueStringId()) {
        if (gadget || _hasPreviousGadget) {
            set["change_gadget"] = true;
            set["previous_gadget"] = _hasPreviousGadget ? previousGadget : std::string("none");
        }
    }
    // Has to follow the comparison above, which needs the old id. Racing without a gadget does not
    // clear the memory, so the last gadget worn stays the one to compare with.
    if (gadget) {
        previousGadget = gadget->UniqueStringId();
        _hasPreviousGadget = true;
    }
    set["gadget"] = gadgetId;
    set["gadget_rarity_name"] = gadget ? RarityName(*gadget) : std::string("0");
    const std::string recommended = RecommendedGadgets(race);
    set["recommended_gadget"] = recommended;
    set["is_recommended"] =
        gadget && recommended.find(gadget->UniqueStringId()) != std::string::npos;
    set[LANGUAGE] = Language();
    AddTournamentIdAnalytics(set);
    FillLevelAnalytics(race, set);
    FillModifiers(race, set);
    AddCollectionCountParameters(set);
    AddWeeklyThemeIfNotPresent(set);
    AddSocialParameters(set);
    AddHofParameters(set);
    // The click report ends here, with all keys but the loading time, which is not known yet. The
    // start itself goes on to the arcade service below.
    if (onClick) {
        Send("start game clicked", set);
        return;
    }
    set["loading_time"] = loadingTime;
    using pellwick::analytics::ArcadeGameEventsService;
    auto* arcade = StartedService<ArcadeGameEventsService>();
    const LevelManager* levels = RunningManager<LevelManager>();
    // Without a level manager the level is sent as 0. The service receives the address of the kept
    // dictionary, not a set made for this call.
    if (arcade) arcade->StartGame(GameMode(), levels ? levels->level : 0, &set);
}

// Takes out what the three power-grind filling methods may have written, so that a later race of
// another kind does not send it. It runs on the start set and on the end set before each is
// filled.
void CustomAnalyticsManager::RemovePowergrindParameters(Params& set) {
    for (const char* key : {"gauge_level", "acc_collectibles", "completion", "picked_stat",
                            "is_lowest", "lowest_stat", "lowest_stat_name", "collectible_point"})
        set.erase(key);
    // The four levels go too, because FillPowerGrindAnalytics writes them as well. The ordinary
    // filling writes them again for each race whenever the player's training can be read.
    for (const char* key :
         {"player_run_level", "player_swim_level", "player_climb_level", "player_fly_level"})
        set.erase(key);
    // Each collectible id has two keys: for "coin" they are "total_coin_count" and "coin_count".
    // The spelling has to match what FillPowerGrindCollectibleAnalytics builds, or the keys would
    // stay in the set. The member string is only a buffer that is reused on each turn.
    for (const auto& [kind, id] : collectiblesAnalyticsID) {
        _collectibleKey.assign("total_").append(id).append("_count");
        set.erase(_collectibleKey);
        _collectibleKey.assign(id).append("_count");
        set.erase(_collectibleKey);
    }
}

void CustomAnalyticsManager::FillLevelAnalytics(const ARace& race, Params& set) {
    // All five power keys come from this one container, so the total fits the four levels. Without
    // a container none of them is written.
    if (auto* container = PlayerTrainingContainer()) {
        set["player_run_level"] = TrainingLevel(*container, _runTerrain);
        set["player_swim_level"] = TrainingLevel(*container, _swimTerrain);
        set["player_climb_level"] = TrainingLevel(*container, _climbTerrain);
        set["player_fly_level"] = TrainingLevel(*container, _flyTerrain);
        set["total_power_level"] = GetChampPowerLevel(container);
    }
    set["recommended_gadget"] = RecommendedGadgets(race);
    set["race_name"] = race.RaceId();
    set["race_repetition"] = race.TimesDone();
    set["game_mode"] = GameMode();
    const auto trophies = Trophies();
    const LeaguePtr league = WriteLeague(trophies, set);
    FillEndlessAnalytics(set);
    FillAiProfile(set);
    WriteSubLeague(league, set);
    if (trophies) set[CURRENT_TROPHY_COUNT] = *trophies;
    if (const auto gems = Gems()) set[CURRENT_GEMS_COUNT] = *gems;
    // The final false marks the start of the race: the branches then add the rewards that can be
    // won and leave out the unique race id.
    if (InEventLobby())
        FillRaceEventBranch(race, set, false);
    else
        FillRaceLeagueBranch(race, set, false);
    if (const auto* names = Started<characters::PlayerNameManager>())
        set["player_name"] = names->PlayerName();
    set["skin_name"] = CurrentSkinId();
    // Written straight into the text held by the set, so the reference is used at once, before
    // another key can be added.
    WritePermaBoosts(pellwick::analytics::TextParameter(set, "perma_boosts"));
}

// Writes the keys that describe an event race, for both its start and its end. Without a current
// event it returns at once and leaves the set untouched. FillRaceLeagueBranch covers largely the
// same keys for a league race, so a key added to one usually needs a counterpart in the other.
void CustomAnalyticsManager::FillRaceEventBranch(const ARace& race, Params& set, bool endOfRace) {
    const auto gameEvent = CurrentGameEvent();
    if (!gameEvent) return;
    const auto level = gameEvent->CurrentEventLevel();
    const AiManager* ai = Started<AiManager>();
    // Taken from the AI profile of the event's current level, and 0 when there is no AI manager or
    // no level. The same number is sent as the race's power and as the AI's power level.
    const float power = ai && level ? ai->GetPowerLevelFromProfile(level->AiProfile()) : 0.f;
    set["game_event_id"] = gameEvent->ID();
    set["stage_id"] = gameEvent->CurrentLevelIndex();
    set["race_power"] = power;
    if (endOfRace) {
        set["race_unique_id"] = RaceIdUtilities::GetUniqueRaceIdFromEvent(
            *gameEvent, gameEvent->CurrentLevelIndex(), race.RaceId());
    }
    set["game_event_type"] = ProgressTypeName(gameEvent->ProgressType());
    set["game_event_category"] = std::string(gameEvent->DisplayInfo().PopupDisplayType ==
                                                     events::DisplayTypeGameEvent::Special
                                                 ? "Special"
                                                 : "Standard");
    events::RollingTimer* timer = gameEvent->Timer();
    // Only loop and cyclic timers make an event count as time limited. With another kind of timer,
    // or none, the flag is false and both times below are 0; the flag is tested before the timer
    // is read, so a null timer is never used.
    const bool limited = timer && (dynamic_cast<events::LoopTimer*>(timer) ||
                                   dynamic_cast<events::CyclicTimer*>(timer));
    set["is_time_limited_game_event"] = limited;
    set["ai_power_level"] = power;
    set["game_event_duration"] = limited ? timer->DurationSeconds() : int64_t(0);
    set["game_event_time_left"] = limited ? timer->GetRemainingSeconds() : int64_t(0);
    set["is_cyclical"] = gameEvent->IsArchetype();
    // At the start these keys tell what finishing first would bring. At the end
    // FillEndRaceAnalytics writes the rewards it was given under the same two names, after this
    // branch has run.
    if (!endOfRace) {
        if (auto* center = Started<events::EventCenterManager>()) {
            const auto [ids, quantities] =
                GenerateRewardListFromItemModels(center->GetRewardsOnLevelFinished(1));
            set["rewards_list"] = ids;
            set["rewards_values"] = quantities;
        }
    }
    AddEventTimerAnalytics(set, *gameEvent);
    TryFillChosenModifierAnalytics(set, gameEvent.get());
    const ResourcePtr best = gameEvent->GetBestReward();
    set[EVENT_BEST_REWARD] = best ? ParamValue(best->ResourceId()) : ParamValue(std::monostate{});
    set[EVENT_BEST_REWARD_QUANTITY] =
        best ? ParamValue(best->Quantity()) : ParamValue(std::monostate{});
    const HofManager* hof = Started<HofManager>();
    // Short-circuits from left to right, so the reward and the manager are read only when both are
    // there; otherwise the answer is false.
    set[IS_IN_HOF] = best && hof && hof->IsInHof(best->ResourceId());
}

// Fills the same keys from the trophy road. Road, trophies, level and AI manager may each be
// missing, and each key tests only for what it needs, so one missing part does not hold back the
// others.
void CustomAnalyticsManager::FillRaceLeagueBranch(const ARace& race, Params& set, bool endOfRace) {
    TrophyRoadManager* road = Started<TrophyRoadManager>();
    const auto trophies = Trophies();
    const TrophyRoadLevelPtr level =
        road && trophies ? road->GetTrophyRoadLevelFromTrophies(*trophies) : nullptr;
    const AiManager* ai = Started<AiManager>();
    // An empty text is written on purpose: the set is kept between races, and the id of an event
    // raced before would otherwise be sent with a league race. The event keys further down are
    // emptied or zeroed for the same reason.
    set["game_event_id"] = std::string();
    if (level && road) set["stage_id"] = road->GetLevelIndex(level, true);
    // The race's power comes from the trophy count, whereas the AI's power level below comes from
    // the level's profile. The two may differ here, unlike in the event branch, and each can be
    // present without the other.
    if (trophies) set["race_power"] = AiManager::GetPowerLevelFromTrophies(*trophies);
    if (endOfRace && level)
        RaceIdUtilities::WriteUniqueRaceIdFromLeague(
            pellwick::analytics::TextParameter(set, "race_unique_id"), level->ToTrophies(),
            race.RaceId());
    set["game_event_type"] = std::string();
    set["game_event_category"] = std::string();
    set["is_time_limited_game_event"] = false;
    set["game_event_duration"] = 0;
    set["game_event_time_left"] = 0;
    if (ai && level) set["ai_power_level"] = ai->GetPowerLevelFromProfile(level->AiId());
    // As in the event branch, the rewards that can be won belong to the start; at the end
    // FillEndRaceAnalytics fills those keys itself.
    if (endOfRace) return;
    set["is_cyclical"] = false;
    if (level) {
        set["rewards_list"] = level->RewardId();
        set["rewards_values"] = level->RewardQuantity();
    }
}

void CustomAnalyticsManager::FillModifiers(const ARace& race, Params& set) {
    std::string text;
    // An event race takes its modifiers from the event's level, the fixed ones before the pooled
    // ones. A league race takes up to three forced modifiers from the race itself, with an empty
    // text standing for none.
    if (InEventLobby()) {
        const auto gameEvent = CurrentGameEvent();
        const auto level = gameEvent ? gameEvent->CurrentEventLevel() : nullptr;
        if (level) {
            for (const auto& modifier : level->Modifiers) {
                if (modifier) text += modifier->Id() + SEPARATOR;
            }
            for (const auto& modifier : level->pooledModifiers) {
                if (modifier) text += modifier->Id() + SEPARATOR;
            }
        }
    } else {
        if (!race.ForcedModifier1().empty()) text += race.ForcedModifier1() + SEPARATOR;
        if (!race.ForcedModifier2().empty()) text += race.ForcedModifier2() + SEPARATOR;
        if (!race.ForcedModifier3().empty()) text += race.ForcedModifier3();
    }
    // Ids "m1" and "m2" without a third leave "m1;m2;", which becomes "m1;m2". With a third id
    // there is no separator at the end and nothing is cut. Taking away a single character relies
    // on the separator being one character long.
    if (text.ends_with(SEPARATOR)) text.pop_back();
    set["modifiers"] = text;
}

// Event races name the profile of the event's current level, league races the AI id of the current
// road level. The key is written in both cases, without a value when there is no level, so a
// profile from an earlier race cannot stay behind.
void CustomAnalyticsManager::FillAiProfile(Params& set) {
    if (InEventLobby()) {
        const auto gameEvent = CurrentGameEvent();
        const auto level = gameEvent ? gameEvent->CurrentEventLevel() : nullptr;
        set["ai_profile"] = level ? ParamValue(level->AiProfile()) : ParamValue(std::monostate{});
        return;
    }
    TrophyRoadManager* road = Started<TrophyRoadManager>();
    const TrophyRoadLevelPtr level = road ? road->GetCurrentTrophyRoadLevel(true) : nullptr;
    set["ai_profile"] = level ? ParamValue(level->AiId()) : ParamValue(std::monostate{});
}

bool CustomAnalyticsManager::TryFillChosenModifierAnalytics(Params& set,
                                                            events::AGameEvent* gameEvent) {
    // The cast is the test for the kind of event and also gives null for a null event, so callers
    // need not check either.
    if (auto* perkChoice = dynamic_cast<events::PerkChoiceGameEvent*>(gameEvent)) {
        // A modifier pointer may be null; its key is then sent without a value.
        const auto id = [](const std::shared_ptr<events::Modifier>& modifier) {
            return modifier ? ParamValue(modifier->Id()) : ParamValue(std::monostate{});
        };
        set["chosen_event_modifier"] = id(perkChoice->ChosenModifier);
        set["rejected_modifier"] = id(perkChoice->RejectedModifier);
        return true;
    }
    // For other kinds of event the two keys are removed outright, so that the choice made in an
    // earlier perk event does not stay in the kept set.
    set.erase("chosen_event_modifier");
    set.erase("rejected_modifier");
    return false;
}

// Adds the player's training to a power-grind report. It works on any set: the start and end sets
// of a race, and the one StartNewPowerGrindEvent makes for the event's own start. Without a
// training manager it writes nothing.
void CustomAnalyticsManager::FillPowerGrindAnalytics(Params& set,
                                                     const events::PowerGrindEvent& powerGrind) {
    training::TrainingManager* training = Started<training::TrainingManager>();
    if (!training) return;
    const std::vector<TrackTerrain> weakest = training->GetWeakestTerrain();
    auto container = GetPowerTrainingContainer();
    if (!weakest.empty() && container) {
        const int32_t first = static_cast<int32_t>(weakest.front());
        if (const auto& event = powerGrind.powerGrindGameEvent) {
            const std::string picked = event->ChosenTrainingType();
            set["picked_stat"] = picked;
            // Compares the text the event gives with the names from TerrainName, so the flag
            // depends on both using the same words.
            set["is_lowest"] = picked == TerrainName(first);
        }
        set["lowest_stat"] = TrainingLevel(*container, first);
        // The name is sent only when a single terrain is weakest. If run and fly were both listed,
        // with run first, the run level would be sent as the lowest stat and no name would go with
        // it.
        if (weakest.size() == 1) set["lowest_stat_name"] = std::string(TerrainName(first));
    }
    // The container is tested a second time because the block above is also skipped when the list
    // of weakest terrains is empty, and the levels are still wanted then.
    if (!container) return;
    // The names make the keys: 1 gives "player_run_level" and 4 gives "player_fly_level", the same
    // keys the ordinary filling uses.
    for (const int32_t terrain : {1, 2, 3, 4})
        set[fmt::format("player_{}_level", TerrainName(terrain))] =
            TrainingLevel(*container, terrain);
}

// Writes its three keys in all cases: a missing event, currency or reward road gives zeros, not
// missing keys.
void CustomAnalyticsManager::FillPowerGrindGaugeAnalytics(
    Params& set, const events::PowerGrindEvent& powerGrind) {
    const auto& event = powerGrind.powerGrindGameEvent;
    const Currency* currency = event ? event->GaugeCurrency() : nullptr;
    const int32_t gauge = currency ? currency->CurrentValue() : 0;
    const auto road = event ? event->GaugeRewardRoad() : nullptr;
    set["gauge_level"] = road ? road->GetSplitGaugeIndexFromValue(gauge) : 0;
    // Halves go to the even neighbour: a ratio of 0.125 is 12.5 percent and is sent as 12, while
    // 0.375 is 37.5 percent and is sent as 38. The value stays a float.
    set["completion"] = road ? engine::RoundHalfToEven(road->GetProgressionRatio() * 100.f) : 0.f;
    set["acc_collectibles"] = gauge;
}

void CustomAnalyticsManager::FillPowerGrindCollectibleAnalytics(
    Params& set, const events::PowerGrindEvent& powerGrind) {
    // Each known id starts at 0, so a collectible that is not on this track is still reported,
    // with a total of 0. Kinds that share an id also share one counter.
    _collectiblesCount.clear();
    for (const auto& [kind, id] : collectiblesAnalyticsID) _collectiblesCount[id] = 0;
    const auto* generator = Started<RaceCollectibleGenerator>();
    const auto* chunks = generator ? generator->CurrentPremadeChunks() : nullptr;
    if (chunks) {
        for (const auto& premade : chunks->premadeChunk) {
            if (!premade.chunk) continue;
            for (const auto& placable : premade.chunk->Placables()) {
                if (!placable) continue;
                // Placables are matched by name. Those that are not in the table are no counted
                // collectibles and are passed over.
                const auto found = collectiblesAnalyticsID.find(placable->Name());
                if (found != collectiblesAnalyticsID.end()) ++_collectiblesCount[found->second];
            }
        }
    }
    for (const auto& [id, count] : _collectiblesCount) set["total_" + id + "_count"] = count;
    const auto* races = Started<RaceManager>();
    const Character* player = races ? races->Player() : nullptr;
    const auto* collector =
        player ? player->GetSceneObject().GetComponent<CharacterCollector>() : nullptr;
    if (collector) {
        std::map<std::string, int32_t> collected;
        for (const auto& [placable, count] : collector->CollectedPlacables()) {
            if (!placable) continue;
            const auto found = collectiblesAnalyticsID.find(placable->Name());
            // Adds instead of assigning, since several placables can map to the same id: 2 of one
            // and 3 of another are reported as 5.
            if (found != collectiblesAnalyticsID.end()) collected[found->second] += count;
        }
        // Only ids that occur among the collected placables get a count here. This differs from
        // the totals above, which are written for each known id.
        for (const auto& [id, count] : collected) set[id + "_count"] = count;
    }
    if (powerGrind.powerGrindGameEvent)
        set["collectible_point"] = powerGrind.powerGrindGameEvent->CollectedAmount();
}

// Starts a power-grind event with the player's training in the report. StartNewEvent marks the
// event as started whoever calls it, so if a race's start got there first, this returns early and
// no second report with these keys is sent.
void CustomAnalyticsManager::StartNewPowerGrindEvent(events::StartPowerGrindEvent& powerGrind) {
    if (!powerGrind.powerGrindGameEvent) return;
    events::AGameEvent& gameEvent = *powerGrind.powerGrindGameEvent;
    // The same test as in StartNewEvent, made here as well so that the training keys are not
    // gathered for a report that would be turned away.
    if (ContainsEventId(StartedEvents(), gameEvent.ID()) || gameEvent.CurrentLevelIndex() != 0)
        return;
    Params set;
    FillPowerGrindAnalytics(set, powerGrind);
    StartNewEvent(gameEvent, &set);
}

// ---- End of a race ----------------------------------------------------------------------------

void CustomAnalyticsManager::GenerateDictionaryEndGame() {
    RemovePowergrindParameters(_endGameAnalyticsDictionary);
    if (!_endGameAnalyticsDictionary.empty()) return;
    // The template is filled here only if it has not been filled already. The dictionary is empty
    // at this point, so the swap leaves the template empty, and it is filled again should the
    // dictionary ever be emptied.
    if (_endGameTemplate.empty()) FillEndGameTemplate(_endGameTemplate);
    // The set takes the template's room for its keys with it.
    std::swap(_endGameAnalyticsDictionary, _endGameTemplate);
}

// Writes into the set it is given and not into the dictionary in use, so the template can be made
// ready apart from it. The order of the runs is the order in which the end report's keys are sent.
void CustomAnalyticsManager::FillEndGameTemplate(Params& set) {
    FillTemplate(set,
                 {Keys{"gadget", "gadget_rarity_name"}, kRaceKeys,
                  Keys{"event_best_reward",
                       "event_best_reward_quantity",
                       "is_in_hof",
                       "total_perma_boosts_used_count",
                       "perma_boosts_used",
                       "total_diorama_count",
                       "diorama_completed_count",
                       "player_name",
                       "skin_name",
                       "coach_icon_id",
                       "number_race_played",
                       "race_timer",
                       "position",
                       "follow_camera_time",
                       "free_camera_time",
                       "game_mode",
                       "rewards_list",
                       "rewards_values",
                       "emoji_names",
                       "emoji_counts",
                       "emoji_total_click_count",
                       "gadget_level",
                       "gadget_id",
                       "race_unique_id",
                       "completion_rate",
                       "use_online_profiles",
                       "number_of_online_ai",
                       "number_of_races_for_training_bag",
                       "tournament_id",
                       "tournament_unique_id",
                       "tournament_funnel_id",
                       "current_division_name",
                       "is_vip",
                       "chosen_event_modifier",
                       "rejected_modifier",
                       "live_ops",
                       "race_distance"}},
                 {"is_recommended", "is_time_limited_game_event", "is_cyclical", "is_in_hof",
                  "use_online_profiles", "is_vip"},
                 {"game_event_duration", "game_event_time_left", "ai_power_level",
                  "event_best_reward_quantity", "total_perma_boosts_used_count",
                  "perma_boosts_used", "total_diorama_count", "diorama_completed_count",
                  "number_of_online_ai", "number_of_races_for_training_bag", "race_distance"});
}

// The first half of the end report. It runs in the step before the rewards are granted, so
// trophies, gems and league are those the player had on crossing the line. Nothing of the end set
// is sent from here apart from the character data; SendEndRaceAnalytics completes and sends it
// after the grant.
void CustomAnalyticsManager::FillEndRaceAnalytics(const ARace& race, const ResourceList& rewards) {
    if (!HasHub()) return;
    GenerateDictionaryEndGame();
    Params& set = _endGameAnalyticsDictionary;
    using pellwick::analytics::TextParameter;

    const EquipmentManager* gadgets = Started<EquipmentManager>();
    const std::shared_ptr<Equipment> gadget = gadgets ? gadgets->CurrentEquipment() : nullptr;
    // Racing without a gadget is written in two ways: "none" under this key and an empty text
    // under the id key below. The level is then 0.
    set["gadget"] = gadget ? gadget->UniqueStringId() : std::string("none");
    set["gadget_id"] = gadget ? gadget->UniqueStringId() : std::string();
    set["gadget_level"] = gadget ? gadget->ItemLevel() : 0;
    set["gadget_rarity_name"] = gadget ? RarityName(*gadget) : std::string("0");

    if (training::TrainingManager* training = Started<training::TrainingManager>()) {
        const upgrader::PowerTrainingContainer& own = training->GetPowerTrainingContainer();
        set["player_run_level"] = TrainingLevel(own, _runTerrain);
        set["player_swim_level"] = TrainingLevel(own, _swimTerrain);
        set["player_climb_level"] = TrainingLevel(own, _climbTerrain);
        set["player_fly_level"] = TrainingLevel(own, _flyTerrain);
        // The four levels come from the manager's own container, while the total is worked out
        // from the one PlayerTrainingContainer answers, which may be null. The levels can
        // therefore be written without the total.
        if (auto* fresh = PlayerTrainingContainer())
            set["total_power_level"] = GetChampPowerLevel(fresh);
    }
    FillModifiers(race, set);
    FillAiProfile(set);
    set["race_name"] = race.RaceId();
    set["race_repetition"] = race.TimesDone();
    {
        std::string& recommended = TextParameter(set, "recommended_gadget");
        WriteRecommendedGadgets(race, recommended);
        // The answer goes into a local first. Writing a key can move the set's values, and the
        // text is still being read through a reference in this expression.
        const bool isRecommended =
            gadget && recommended.find(gadget->UniqueStringId()) != std::string::npos;
        set["is_recommended"] = isRecommended;
    }
    set["game_mode"] = GameMode();

    const auto trophies = Trophies();
    const LeaguePtr league = WriteLeague(trophies, set);
    FillEndlessAnalytics(set);
    FillAiProfile(set);
    if (trophies) set[CURRENT_TROPHY_COUNT] = *trophies;
    if (const auto gems = Gems()) set[CURRENT_GEMS_COUNT] = *gems;
    WriteSubLeague(league, set);
    set[LANGUAGE] = Language();

    RaceBehavior* track = race.Result();
    std::string boosts;
    int32_t boostCount = 0;
    // The boosts used are read from the first character in the track's list. Without a track, a
    // character or a boost controller the list stays empty and the count 0.
    if (track && !track->charactersOnRace.empty() && track->charactersOnRace.front()) {
        const Character& first = *track->charactersOnRace.front();
        if (const auto* controller = first.GetComponent<permaboost::PermaBoostController>()) {
            for (const auto& boost : controller->AnalyticsRaceBoost) {
                if (!boost || boost->IsLocked()) continue;
                // Boost "b1" at level 2 and "b7" at level 1 give "b1_2;b7_1;" with a count of 2,
                // and the last ";" is cut after the loop. Locked and null boosts are in neither
                // the text nor the count.
                boosts += fmt::format("{}_{};", boost->ItemID(), boost->CurrentLevel());
                ++boostCount;
            }
        }
    }
    if (!boosts.empty()) boosts.pop_back();
    set[TOTAL_PERMA_BOOSTS_USED_COUNT] = boostCount;
    set[PERMA_BOOSTS_USED] = boosts;
    // This text comes from the player's inventory, in contrast to the boosts of this race written
    // just above.
    WritePermaBoosts(pellwick::analytics::TextParameter(set, "perma_boosts"));
    AddHofParameters(set);
    AddTournamentIdAnalytics(set);
    // The true asks the branches for the unique race id and keeps them from writing the rewards,
    // which are filled further down from the list passed in.
    if (InEventLobby())
        FillRaceEventBranch(race, set, true);
    else
        FillRaceLeagueBranch(race, set, true);

    if (const auto* names = Started<characters::PlayerNameManager>())
        set["player_name"] = names->PlayerName();
    set["skin_name"] = CurrentSkinId();
    {
        auto* social = StartedService<social::QuorvaneSocialService>();
        const auto profile = social ? social->SocialProfile() : nullptr;
        // Assigned into the text the set already holds, so its reserved room is used again. A
        // missing service, profile or icon gives an empty text, which also wipes an icon from an
        // earlier race.
        TextParameter(set, "coach_icon_id")
            .assign(profile && profile->icon ? std::string_view(*profile->icon)
                                             : std::string_view());
    }
    const LevelManager* levels = RunningManager<LevelManager>();
    set["number_race_played"] = levels ? levels->level : 0;
    set["race_repetition"] = race.TimesDone();
    const RaceManager* races = Started<RaceManager>();
    if (races) set["race_timer"] = races->GetRaceTime();
    if (const Character* player = PlayerCharacter()) set["position"] = player->currentPosition;
    if (CameraManager* cameras = track ? track->GetCameraManager() : nullptr) {
        set["follow_camera_time"] = cameras->followCameraTimer;
        set["free_camera_time"] = cameras->freeCameraTimer;
    }
    {
        // Both keys are there before either text is held: adding a key moves the set's values.
        TextParameter(set, "rewards_list");
        std::string& quantities = TextParameter(set, "rewards_values");
        WriteRewardList(rewards, TextParameter(set, "rewards_list"), quantities);
    }
    // Covers the emojis counted since the last StartRaceAnalytics, which empties the counters.
    const EmojisAnalytics emojis = GetEmojisAnalytics();
    set["emoji_names"] = emojis.names;
    set["emoji_counts"] = emojis.counts;
    set[EMOJI_TOTAL_CLICK_COUNT] = emojis.total;
    const AiManager* ai = Started<AiManager>();
    const int32_t online = ai ? ai->NumberOfOnlineAIs() : 0;
    set["use_online_profiles"] = online > 0;
    set["number_of_online_ai"] = online;
    if (training::TrainingManager* training = Started<training::TrainingManager>())
        set["number_of_races_for_training_bag"] = training->NumberOfRacesCounter();
    if (const auto* vip = RunningManager<missions::VipPassManager>()) set["is_vip"] = vip->IsVip();
    set["race_distance"] = ComputeRaceDistance(race);
    const auto& profile = AiManager::CurrentProfile;
    // Sends a second report, and only when the current profile has a share of online players. It
    // copies its values from the end set, so it has to stay below the lines that write the gadget,
    // the levels, the race id, the names, the VIP flag and the icon.
    if (profile && AiManager::GetOnlinePlayersRatioFromProfile(*profile) > 0)
        SendCharacterDataEndGame();
    AddCollectionCountParameters(set);
    AddWeeklyThemeIfNotPresent(set);
    AddSocialParameters(set);
}

// The second half of the end report, run after the rewards were granted. It relies on
// FillEndRaceAnalytics having filled the same dictionary for this race and adds what should
// reflect the grant: the power-grind gauge and the completion.
void CustomAnalyticsManager::SendEndRaceAnalytics(bool hasWon) {
    if (!HasHub()) return;
    Params& set = _endGameAnalyticsDictionary;
    const auto gameEvent = CurrentGameEvent();
    if (IsPowerGrindRace()) {
        events::PowerGrindEvent powerGrind;
        powerGrind.powerGrindGameEvent =
            std::dynamic_pointer_cast<events::PowerGrindGameEvent>(gameEvent);
        // These keys were taken out of the set by GenerateDictionaryEndGame before the race's
        // values were filled, so a race of another kind does not carry them.
        FillPowerGrindGaugeAnalytics(set, powerGrind);
        FillPowerGrindCollectibleAnalytics(set, powerGrind);
        FillPowerGrindAnalytics(set, powerGrind);
    }
    const Character* player = PlayerCharacter();
    const int32_t position = player ? player->currentPosition : 0;
    float completion = 0;
    if (InEventLobby()) {
        // An event's rate is held between 0 and 1. Without a current event the completion stays 0.
        if (gameEvent) completion = std::clamp(gameEvent->CompletionRate(), 0.f, 1.f);
    } else if (const auto* road = Started<TrophyRoadManager>()) {
        const auto trophies = Trophies();
        const int32_t champion = road->ChampionTrophiesValue();
        // The champion value is tested before the division, as 0 would otherwise be the divisor.
        // 500 trophies out of 2000 give 0.25, which is sent as the text "0.2500" and, at the end,
        // as the whole number 25.
        if (trophies && champion != 0)
            completion = static_cast<float>(*trophies) / static_cast<float>(champion);
    }
    set["completion_rate"] = fmt::format("{:.4f}", completion);
    using pellwick::analytics::ArcadeGameEventsService;
    auto* arcade = StartedService<ArcadeGameEventsService>();
    // Without the arcade service nothing is sent, but the dictionary has been filled by then and
    // is kept.
    if (!arcade) return;
    // The position goes out as 0 when there is no player character. The percentage is cut to a
    // whole number, not rounded.
    arcade->EndGame(hasWon ? ArcadeGameEventsService::COMPLETION_STATUS::COMPLETE
                           : ArcadeGameEventsService::COMPLETION_STATUS::FAIL,
                    static_cast<float>(position), std::string(),
                    static_cast<int32_t>(completion * 100), &set);
}

// The total is kept in the same map as the single emojis, under its own key, and is picked out
// here. With a total of 3, "x" at 2 and "y" at 1, the answer is the names "x;y", the counts "2;1"
// and the total 3. Names and counts are built in one loop, so their places match.
CustomAnalyticsManager::EmojisAnalytics CustomAnalyticsManager::GetEmojisAnalytics() const {
    EmojisAnalytics result;
    for (const auto& [key, count] : _emojiAnalytics) {
        if (key == EMOJI_TOTAL_CLICK_COUNT) {
            result.total = count;
            continue;
        }
        result.names += key + SEPARATOR;
        result.counts += std::to_string(count) + SEPARATOR;
    }
    // Both texts end in a separator unless they are empty, and pop_back on an empty string is not
    // allowed, hence the tests.
    if (!result.names.empty()) result.names.pop_back();
    if (!result.counts.empty()) result.counts.pop_back();
    return result;
}

// Adds up the straight lines from one way gate to the next: gaps of 3 and 4 give 7. A track
// without gates is logged and answered with -1, which keeps it apart from the 0 that a single gate
// gives.
float CustomAnalyticsManager::ComputeRaceDistance(const ARace& race) {
    const RaceBehavior* track = race.Result();
    if (!track || track->wayGates.empty()) {
        engine::Log::Error(
            "ERROR AT CustomAnalyticsManager.ComputeRaceDistance(ARace race) | couldn't access "
            "race Waygates",
            LOG_EMITTER);
        return -1;
    }
    float distance = 0;
    const WayGate* previous = nullptr;
    for (const auto& gate : track->wayGates) {
        // A null gate is skipped without touching the previous one, so the line then runs directly
        // between its two neighbours.
        if (!gate) continue;
        if (previous)
            distance +=
                glm::distance(previous->GetTransform().Position(), gate->GetTransform().Position());
        previous = gate.Get();
    }
    return distance;
}

void CustomAnalyticsManager::SendCharacterDataEndGame() {
    const Params& end = _endGameAnalyticsDictionary;
    // Overwrites each key on every call, without a value when the end set lacks it. The member set
    // is used again from race to race, so nothing from the race before can remain under these
    // keys.
    auto copy = [&](const char* to, const char* from) {
        const auto found = end.find(from);
        _characterDataEndGame[to] =
            found != end.end() ? found->second : ParamValue(std::monostate{});
    };
    for (const char* key :
         {"gadget", "gadget_id", "gadget_level", "player_run_level", "player_swim_level",
          "player_climb_level", "player_fly_level", "total_power_level", "race_unique_id",
          "player_name", "skin_name", "is_vip", "coach_icon_id"})
        copy(key, key);
    // These two are sent under shorter names than in the end set, which is why the copy takes a
    // target and a source.
    copy("trophies", CURRENT_TROPHY_COUNT);
    copy("gems", CURRENT_GEMS_COUNT);
    CustomEventAnalyticsWrapper("character_data_end_game", &_characterDataEndGame);
}

void CustomAnalyticsManager::UpdateEmojiAnalyticsDictionary(EmojiDisplayEvent emojiDisplay) {
    // Only the player's own emojis count. An event without a displayer or without emoji data is
    // ignored.
    if (!emojiDisplay.displayer || !emojiDisplay.displayer->IsPlayer() ||
        !emojiDisplay.emojiItemData)
        return;
    // Two counters go up for each emoji: the total, and one whose key is a fixed prefix followed
    // by the emoji's id. A key that is not there yet starts at 0. GetEmojisAnalytics tells the two
    // apart by the total's key.
    ++_emojiAnalytics[EMOJI_TOTAL_CLICK_COUNT];
    ++_emojiAnalytics[EMOJI_CLICK_COUNT + emojiDisplay.emojiItemData->id];
}

void CustomAnalyticsManager::AddCameraAnalytics(const std::string& cameraType) {
    ++_cameraAnalytics[cameraType];
}

// Answers two joined texts whose places match: "a" used twice and "b" once give "a;b" and "2;1".
// Both are empty when no camera was counted since the start of the race.
std::pair<std::string, std::string> CustomAnalyticsManager::GetCameraAnalytics() const {
    std::string names;
    std::string counts;
    for (const auto& [name, count] : _cameraAnalytics) {
        if (!names.empty()) {
            names += SEPARATOR;
            counts += SEPARATOR;
        }
        names += name;
        counts += std::to_string(count);
    }
    return {names, counts};
}

// ---- The end-of-race steps --------------------------------------------------------------------

namespace {

// Null when the manager is not running; both steps below then do nothing.
CustomAnalyticsManager* Catalogue() { return RunningManager<CustomAnalyticsManager>(); }

void FillEndRace(EndOfRace& end) {
    CustomAnalyticsManager* catalogue = Catalogue();
    RaceManager* races = Started<RaceManager>();
    // The filling reads the race through a reference, so there has to be a last race before it can
    // be called.
    if (!catalogue || !races || !races->lastRace) return;
    // Stands in when the race brings no rewards. Being static, it outlives the call, and with an
    // lvalue on both sides the expression below passes a reference to one of the two lists without
    // copying.
    static const CustomAnalyticsManager::ResourceList none;
    catalogue->FillEndRaceAnalytics(*races->lastRace, end.rewards ? *end.rewards : none);
}

void SendEndRace(EndOfRace& end) {
    CustomAnalyticsManager* catalogue = Catalogue();
    if (!catalogue) return;
    // Island and cycle reports go out before the race's own end. A cycle's completion is looked at
    // only inside this block, so it is reported only for a race that also finishes an island, and
    // after that island.
    if (end.finishesIsland) {
        if (const auto* road = Started<TrophyRoadManager>()) {
            if (const EndlessCycleManager* endless = road->GetEndlessCycleManager()) {
                // Both reports are given this one item, so the island's and the cycle's start
                // dates come from the same record.
                const IslandProgressionItem& progression = endless->GetIslandProgressionItem();
                catalogue->SendEndIslandEventAnalytics(progression);
                if (end.finishesCycle) catalogue->SendCompleteCycleEventAnalytics(progression);
            }
        }
    }
    catalogue->SendEndRaceAnalytics(end.hasWon);
}

}  // namespace

// The two steps work as a pair around the granting of the rewards: the first fills the end
// dictionary, the second completes and sends it. Moving the filling behind the grant would report
// the player's trophies and gems with the rewards already included.
QUORVANE_END_OF_RACE_STEP(BeforeGrant, 900, "end-of-race analytics", &FillEndRace);
QUORVANE_END_OF_RACE_STEP(AfterGrant, 900, "end-game analytics", &SendEndRace);

}  // namespace game
