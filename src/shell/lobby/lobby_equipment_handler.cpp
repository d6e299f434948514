/*
 * Builds the gadget cards of a lobby: the gadgets are narrowed by terrain filter and event
 * restriction, sorted into categories, and shown through pooled holders. InitEquipments does a
 * full build and settles which gadget is in use, while OnFilterUpdate only rebuilds the cards
 * after a filter change. Both call Reset first, then generate the lists, create the cards and add
 * modifier icons. Generating also refills _allowedGadgets and _softRestrictedGadgets, which
 * SelectDefaultCard reads afterwards, so that order must hold.
 */
#include "shell/lobby/lobby_equipment_handler.h"

#include <algorithm>

#include "core/analytics/custom_analytics_manager.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/animation/animator.h"
#include "engine/base/log.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "events/game/game_events.h"
#include "events/modifiers/restrictions.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_manager.h"
#include "gadgets/equipment_rarity_specs.h"
#include "gadgets/gadget_pool.h"
#include "gadgets/gadget_pool_manager.h"
#include "gadgets/screens/equipment_slot_ui.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/requirements/requirements_factory.h"
#include "gamedata/unlock/unlock_condition.h"
#include "inventory/perma_boost_inventory.h"
#include "progression/training/power_training_container.h"
#include "progression/training/training_manager.h"
#include "progression/trophyroad/trophy_road_level.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "race/opponents/character_data.h"
#include "race/runtime/race.h"
#include "race/runtime/race_manager.h"
#include "race/simulation/modifiers/display_modifiers.h"
#include "race/simulation/permaboost/permaboost_factory.h"
#include "race/simulation/permaboost/permaboost_tables.h"
#include "race/simulation/speed/speed_calculator.h"
#include "shell/lobby/lobby_menu.h"
#include "shell/lobby/lobby_modifiers.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

namespace {

// Compares shared pointers, not ids, so two Equipment objects with the same id count as different
// gadgets.
bool Contains(const EquipmentList& list, const std::shared_ptr<Equipment>& gadget) {
    return std::find(list.begin(), list.end(), gadget) != list.end();
}

/// The distinct gadgets of `a` that `keep` accepts, in the order of `a`.
template <class Keep>
EquipmentList Where(const EquipmentList& a, Keep keep) {
    // Null entries are dropped before `keep` runs, so the predicates can dereference their
    // argument.
    EquipmentList out;
    for (const auto& gadget : a)
        if (gadget && keep(gadget) && !Contains(out, gadget)) out.push_back(gadget);
    return out;
}

// The result keeps the order of `a`, so the argument order matters: a ranked list goes first to
// keep its ranking.
EquipmentList Intersect(const EquipmentList& a, const EquipmentList& b) {
    return Where(a, [&](const auto& g) { return Contains(b, g); });
}

// Gadgets of `b` that `a` lacks have no effect.
EquipmentList Except(const EquipmentList& a, const EquipmentList& b) {
    return Where(a, [&](const auto& g) { return !Contains(b, g); });
}

// Without a requirements factory the answer is false, which drops locked gadgets from the trophy
// road lobby.
bool RecommendableInTrophyRoad(const Equipment& gadget) {
    const auto factory = gamedata::RequirementsFactory::Current();
    return factory && factory->IsValid(gadget.TrophyRoadRecommendedRequirement());
}

const char* FilterName(LobbyFilterType type) {
    switch (type) {
        case LobbyFilterType::All:
            return "All";
        case LobbyFilterType::Run:
            return "Run";
        case LobbyFilterType::Swim:
            return "Swim";
        case LobbyFilterType::Climb:
            return "Climb";
        case LobbyFilterType::Fly:
            return "Fly";
    }
    // Reached only by a value that is none of the enumerators above.
    return "All";
}

}  // namespace

void LobbyTerrainFilter::Awake() {
    if (!animation) animation = GetComponent<engine::animation::ClipPlayer>();
    OnValueUpdated.Add(this, &LobbyTerrainFilter::ValueUpdated);
    // Comes after the listener is added, so a filter that was active plays its idle clip here. One
    // that is already inactive raises no event and plays nothing.
    SetActivated(false);
    _analyticsParam["filter_value"] = std::string(FilterName(filterType));
}

void LobbyTerrainFilter::OnDestroy() {
    OnValueUpdated.Remove(this, &LobbyTerrainFilter::ValueUpdated);
}

// Only a real change reaches the listeners. Setting the same value twice therefore plays no clip
// and triggers no rebuild of the cards.
void LobbyTerrainFilter::SetActivated(bool value) {
    if (value == _activated) return;
    _activated = value;
    OnValueUpdated.Invoke(*this);
}

void LobbyTerrainFilter::ValueUpdated(LobbyTerrainFilter&) {
    if (animation) animation->Play(clipFolder + (_activated ? HOVER : IDLE));
}

// Adds to the caller's set instead of replacing it, so calling this on several filters gives the
// union of their terrains. An inactive filter adds nothing; if no filter is active the set stays
// empty, and no gadget can match it.
void LobbyTerrainFilter::PushTerrainType(std::set<TrackTerrain>& terrains) const {
    if (!_activated) return;
    switch (filterType) {
        case LobbyFilterType::All:
            terrains.insert(
                {TrackTerrain::RUN, TrackTerrain::SWIM, TrackTerrain::CLIMB, TrackTerrain::FLY});
            break;
        case LobbyFilterType::Run:
            terrains.insert(TrackTerrain::RUN);
            break;
        case LobbyFilterType::Swim:
            terrains.insert(TrackTerrain::SWIM);
            break;
        case LobbyFilterType::Climb:
            terrains.insert(TrackTerrain::CLIMB);
            break;
        case LobbyFilterType::Fly:
            terrains.insert(TrackTerrain::FLY);
            break;
    }
}

void LobbyTerrainFilter::SendAnalytics() {
    // The log line below is written even when no analytics manager is running.
    if (auto* analytics = RunningManager<CustomAnalyticsManager>())
        analytics->SendFilterAnalytics(_analyticsParam);
    engine::Log::Info("[LobbyTerrainFilter] filter applied: " + std::string(FilterName(filterType)),
                      "LobbyTerrainFilter");
}

// Keeps a gadget when at least one of its bonus terrains is in `terrains`. With {SWIM} asked for,
// a gadget with bonuses on RUN and SWIM stays and one with only FLY goes. A gadget without bonus
// terrains never passes, and an empty `terrains` gives an empty list.
EquipmentList FilterByTerrains(
    const EquipmentList& gadgets, const std::set<TrackTerrain>& terrains,
    const std::function<std::set<TrackTerrain>(const Equipment&)>& bonusTerrains) {
    return Where(gadgets, [&](const auto& gadget) {
        const std::set<TrackTerrain> own = bonusTerrains(*gadget);
        return std::any_of(own.begin(), own.end(),
                           [&](TrackTerrain terrain) { return terrains.contains(terrain); });
    });
}

// Makes `tapped` the single active filter and tells whether the list needs a rebuild. It runs
// after the tapped filter has already changed its value. If that change switched it off, the loop
// switches it on again and the result is false: tapping the active Run filter leaves Run active
// and the cards as they are.
bool SelectOnlyFilter(const std::vector<engine::Ref<LobbyTerrainFilter>>& filters,
                      LobbyTerrainFilter& tapped, bool& listenFilter) {
    if (!listenFilter) return false;
    // Read before the loop, which sets the tapped filter to true whatever its value was.
    const bool newValue = tapped.Activated();
    // SetActivated raises OnValueUpdated, which leads back to OnFilterUpdate. The lowered flag
    // stops those nested calls from starting another selection.
    listenFilter = false;
    for (const auto& filter : filters)
        if (filter) filter->SetActivated(filter.Get() == &tapped);
    listenFilter = true;
    return newValue;
}

// ---- LobbyEquipmentHandler ----

namespace {

EquipmentManager* Gadgets() { return EquipmentManager::Instance(); }

bool ForceInputInLobby() {
    const auto data = gamedata::GameDataLoader::GetGameData();
    return data && data->GeneralConfig().ForceInputInLobby();
}

std::set<TrackTerrain> BonusTerrainsOf(const Equipment& gadget) {
    const auto terrains = const_cast<Equipment&>(gadget).BonusTerrains();
    return {terrains.begin(), terrains.end()};
}

// False when either side is empty, so a gadget without bonus terrains matches no filter and no
// race.
bool HasBonusAmong(const Equipment& gadget, const std::set<TrackTerrain>& terrains) {
    const std::set<TrackTerrain> own = BonusTerrainsOf(gadget);
    return std::any_of(own.begin(), own.end(),
                       [&](TrackTerrain terrain) { return terrains.contains(terrain); });
}

// Yields exactly -1, 0 or 1, which RarityAndLevelComparison relies on when it weighs one result by
// 100. Comparing instead of subtracting also avoids integer overflow.
int Compare(int32_t a, int32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

LobbyEquipmentHandler::LobbyEquipmentHandler(
    LobbyMenu& lobbyMenu, engine::Transform& equipmentSlotsParent,
    const engine::SceneObject& lobbyEquipmentHolder,
    std::vector<engine::Ref<LobbyTerrainFilter>> terrainFilters)
    : _lobbyMenu(&lobbyMenu),
      _equipmentSlotsParent(&equipmentSlotsParent),
      _terrainFilters(std::move(terrainFilters)),
      _lobbyEquipmentHolderPool(lobbyEquipmentHolder, &equipmentSlotsParent, true,
                                INITIAL_POOL_SIZE, MAX_POOL_SIZE) {
    for (const auto& filter : _terrainFilters) {
        if (!filter) continue;
        filter->OnValueUpdated.Add(this, &LobbyEquipmentHandler::OnFilterUpdate);
        // Remembered because the All filter decides whether the list is split in two. If several
        // filters have this type, the last one is kept.
        if (filter->FilterType() == LobbyFilterType::All) _allTerrainFilter = filter;
    }
}

// Takes back the subscriptions made in the constructor; a filter that outlives the handler would
// otherwise call into a destroyed object.
LobbyEquipmentHandler::~LobbyEquipmentHandler() {
    for (const auto& filter : _terrainFilters)
        if (filter) filter->OnValueUpdated.Remove(this, &LobbyEquipmentHandler::OnFilterUpdate);
}

// The lobby kind is derived from the event level alone, so _currentGameEventLevel must be set
// before any list is generated.
bool LobbyEquipmentHandler::IsTrophyRoadLobby() const { return !_currentGameEventLevel; }

LobbyEquipmentHandler::InitResult LobbyEquipmentHandler::InitEquipments(
    std::shared_ptr<ARace> currentRace, std::shared_ptr<events::GameEventLevel> gameEventLevel,
    bool updateLastPick) {
    // Old cards are released and the filters put back to All before the new race is stored, so the
    // lists below start from a known filter state.
    Reset();
    InitFilters();
    _currentRace = std::move(currentRace);
    _currentGameEventLevel = std::move(gameEventLevel);
    // OnFilterUpdate ignores filter changes until this is set, as there is no race to build cards
    // for before it.
    _listBuilt = true;
    EquipmentDictionariesOutput output = GenerateEquipmentLists();
    InitResult result;
    result.areGadgetToDisplay = output.main.areGadgetToDisplay;
    result.areGadgetAvailableToPlay = output.main.areGadgetAvailableToPlay;
    if (output.uselessTerrains) {
        // A gadget in either list counts, so the lobby is reported as playable even when only
        // gadgets without a bonus on this race's terrains can be used.
        result.areGadgetToDisplay |= output.uselessTerrains->areGadgetToDisplay;
        result.areGadgetAvailableToPlay |= output.uselessTerrains->areGadgetAvailableToPlay;
    }
    // Must run before SelectDefaultCard: it sorts each category in place, and the default pick is
    // the first gadget of a category.
    HandleEquipmentDictionariesOutput(output);
    // The default pick can overrule the flag: true when the last pick is offered again, false when
    // the gadget in use is soft restricted.
    result.areGadgetAvailableToPlay =
        SelectDefaultCard(output.main, updateLastPick, result.areGadgetAvailableToPlay);
    AddModifierIconsOnCards();
    return result;
}

// Leaves only the All filter active, with listening off so that these changes do not rebuild the
// cards. Without an All filter every filter ends up off, and the list then comes out empty.
void LobbyEquipmentHandler::InitFilters() {
    _listenFilter = false;
    for (const auto& filter : _terrainFilters)
        if (filter) filter->SetActivated(false);
    if (_allTerrainFilter) _allTerrainFilter->SetActivated(true);
    _listenFilter = true;
}

// Applies the filters in a fixed order: lock state in the trophy road lobby, then terrain, then
// the event's restriction. Each step works on what the one before left over, and the members
// _allowedGadgets and _softRestrictedGadgets are rewritten on every call.
EquipmentDictionariesOutput LobbyEquipmentHandler::GenerateEquipmentLists() {
    _softRestrictedGadgets.clear();
    EquipmentManager* gadgets = Gadgets();
    EquipmentList allGadgets = gadgets ? gadgets->GetAll() : EquipmentList{};
    if (IsTrophyRoadLobby()) {
        // A locked gadget stays only if its trophy road requirement is met, so that it can be
        // recommended as something to unlock.
        std::erase_if(allGadgets, [](const auto& g) {
            return !g || (g->IsLocked() && !RecommendableInTrophyRoad(*g));
        });
    }
    std::set<TrackTerrain> filterTerrains;
    for (const auto& filter : _terrainFilters)
        if (filter) filter->PushTerrainType(filterTerrains);
    // With All active and the filter buttons shown, gadgets without a bonus on this race's
    // terrains move to a second list instead of being dropped. For a race of RUN and SWIM, a
    // gadget with only a FLY bonus lands there. In the other cases gadgets outside the active
    // filter's terrains are removed.
    const bool split = _allTerrainFilter && _allTerrainFilter->Activated() && _lobbyMenu &&
                       _lobbyMenu->ShowFilteringButtons();
    // Copied before the terrain filter, so that recommendations are ranked among all gadgets of
    // the lobby and not only the filtered ones.
    const EquipmentList allUnfilteredGadgets = allGadgets;
    const std::set<TrackTerrain> raceTerrains =
        _currentRace ? _currentRace->GetRaceTerrains() : std::set<TrackTerrain>{};
    EquipmentList uselessGadgets;
    if (!split) {
        std::erase_if(allGadgets,
                      [&](const auto& g) { return !HasBonusAmong(*g, filterTerrains); });
    } else {
        uselessGadgets =
            Where(allGadgets, [&](const auto& g) { return !HasBonusAmong(*g, raceTerrains); });
        allGadgets = Except(allGadgets, uselessGadgets);
    }
    // Without a restriction everything that passed the filter is allowed.
    _allowedGadgets = allGadgets;
    // An event level's restriction allows only its gadgets; those kept out only by a level row
    // can still be upgraded into the race, and show so. The trophy road has none.
    if (_currentGameEventLevel) {
        if (const auto restrictions = _currentGameEventLevel->Restrictions();
            !restrictions.empty()) {
            const EquipmentList allowed =
                events::RestrictionDataGenerator::GetAllowedEquipmentsByRestriction(restrictions);
            _allowedGadgets = Intersect(allGadgets, allowed);
            // Only the gadgets the restriction has just kept out are offered here, so an allowed
            // gadget is not a candidate for the soft-restricted list.
            events::RestrictionDataGenerator::TryGetSoftDisallowedByRestriction(
                restrictions, Except(allGadgets, _allowedGadgets), _softRestrictedGadgets);
        }
    }

    EquipmentDictionariesOutput output;
    output.main = GenerateEquipmentLists(allUnfilteredGadgets, allGadgets, _allowedGadgets,
                                         _softRestrictedGadgets);
    if (split) {
        const EquipmentList uselessSoft = Where(_softRestrictedGadgets, [&](const auto& g) {
            return !HasBonusAmong(*g, raceTerrains);
        });
        output.uselessTerrains = GenerateEquipmentLists(allUnfilteredGadgets, uselessGadgets,
                                                        uselessGadgets, uselessSoft);
    }
    return output;
}

// Collects what BuildEquipmentGroups needs for one list: the last pick, the recommended gadgets
// and those touched by a modifier. It runs once for the main list and, when the list is split,
// once more for the second.
EquipmentGroups LobbyEquipmentHandler::GenerateEquipmentLists(
    const EquipmentList& allUnfilteredGadgets, const EquipmentList& allGadgets,
    const EquipmentList& allowedGadgets, const EquipmentList& softRestrictedGadgets) {
    EquipmentGroupsInput input;
    input.gadgets = allGadgets;
    input.allowed = allowedGadgets;
    input.softRestricted = softRestrictedGadgets;
    input.trophyRoadLobby = IsTrophyRoadLobby();
    const auto modifiers = GetCurrentLobbyModifiers();
    const std::shared_ptr<Equipment> previous = PreviousRacePickedItem();
    if (ShouldDisplayLastPick(previous)) input.lastPick = previous;

    if (_currentRace && _currentRace->OverrideRecommendedGadget()) {
        if (const auto pool =
                GadgetPoolManager::GetGadgetPool(_currentRace->RecommendedGadgetPoolId()))
            input.recommended = Intersect(pool->Gadgets(), allGadgets);
    } else {
        // A negative maximum is raised to 0 before the cast; as a size_t it would turn into a huge
        // number.
        const size_t maxCount =
            _currentRace ? static_cast<size_t>(std::max(0, _currentRace->MaxRecommendedGadget()))
                         : 0;
        // At most half of the listed gadgets are recommended, rounded down. With a maximum of 5,
        // seven gadgets give min(5, 3) = 3, and a single gadget gives 0.
        const size_t topCount = std::min(maxCount, allGadgets.size() / 2);
        const EquipmentList candidates =
            Where(allUnfilteredGadgets, [](const auto& g) { return g->IsAvailable(); });
        // The top gadgets come from the unfiltered candidates, so fewer than topCount may be left
        // after the intersection. If one of the top three fits the active filter, one is
        // recommended.
        input.recommended =
            Intersect(SimulateRaceAndGetTopGadgets(candidates, topCount), allGadgets);
    }
    input.modified = GetModifiedUnlockedGadget(modifiers);
    return BuildEquipmentGroups(std::move(input));
}

// Ranks candidates by giving RaceManager one character per gadget on the race's sequence and
// taking the first topCount results. Without a race or trainings manager the result is empty, and
// so is it when topCount is 0, although the speed context is replaced by then.
EquipmentList LobbyEquipmentHandler::SimulateRaceAndGetTopGadgets(const EquipmentList& candidates,
                                                                  size_t topCount) {
    if (candidates.empty()) return {};
    const std::string raceSequence = _currentRace ? _currentRace->Sequence() : std::string();
    // With no sequence there is nothing to run, so the race's own pool stands in, in pool order
    // and cut to topCount. With no race at all the result is empty.
    if (raceSequence.empty()) {
        engine::Log::Error("Current race is null or don't have sequence", "LobbyEquipmentHandler");
        EquipmentList fromPool;
        if (_currentRace) {
            if (const auto pool =
                    GadgetPoolManager::GetGadgetPool(_currentRace->RecommendedGadgetPoolId()))
                fromPool = Intersect(pool->Gadgets(), candidates);
        }
        if (fromPool.size() > topCount) fromPool.resize(topCount);
        return fromPool;
    }
    GameManager* game = GameManager::Instance();
    auto* races = game ? game->GetManager<RaceManager>() : nullptr;
    auto* trainings = training::TrainingManager::Instance();
    if (!races || !trainings) return {};

    // The champ's training levels: the player's own, or the event's copy in an event lobby.
    upgrader::PowerTrainingContainer& power = trainings->GetPowerTrainingContainer();
    const auto level = [&](TrackTerrain terrain) {
        return static_cast<float>(trainings->GetPlayerLevel(terrain, &power));
    };
    using deterministic::DeterministicTerrain;
    deterministic::TerrainPowers champStats;
    champStats[DeterministicTerrain::Run] = level(TrackTerrain::RUN);
    champStats[DeterministicTerrain::Swim] = level(TrackTerrain::SWIM);
    champStats[DeterministicTerrain::Climb] = level(TrackTerrain::CLIMB);
    champStats[DeterministicTerrain::Fly] = level(TrackTerrain::FLY);

    std::vector<std::shared_ptr<deterministic::PermaBoostItemData>> boosts;
    if (const auto permaBoosts = permaboost::PlayerPermaBoostInventory()) {
        for (const auto& item : permaBoosts->PermaBoostInventoryItems()) {
            // Boosts the player has run out of are left out, so they do not influence the ranking.
            if (!item.PermaBoostItem ||
                permaBoosts->GetPermaBoostInventoryQuantity(*item.PermaBoostItem) < 1)
                continue;
            if (auto leveled =
                    permaBoosts->GetPlayerPermaBoostLeveledItemData(*item.PermaBoostItem))
                boosts.push_back(std::move(leveled));
        }
    }
    auto* road = game->GetManager<TrophyRoadManager>();
    // Without a trophy road manager the context is set up with 0 trophies.
    const float trophies = road ? static_cast<float>(road->GetCurrentTrophiesValue()) : 0.f;
    // This replaces the calculator's shared context; the race set-up makes its own afterwards.
    deterministic::DeterministicSpeedCalculator::InitContext(
        {champStats}, champStats, trophies, deterministic::AverageBasePowerProvider());
    // Must follow InitContext, since the speeds are computed with the context it sets.
    const auto speeds = deterministic::DeterministicSpeedCalculator::CalculateSpeeds(champStats);
    CharacterData::TerrainMap speedMap;
    for (const auto& [terrain, speed] : speeds) speedMap[terrain] = speed;

    std::vector<std::shared_ptr<CharacterData>> characters;
    // The characters share the same levels, speeds and boosts and differ only in the gadget and
    // its level, so the ranking compares the gadgets alone.
    for (const auto& gadget : candidates) {
        auto character = std::make_shared<CharacterData>();
        character->SetLevels(
            champStats[DeterministicTerrain::Run], champStats[DeterministicTerrain::Swim],
            champStats[DeterministicTerrain::Climb], champStats[DeterministicTerrain::Fly]);
        character->SetSpeeds(speedMap);
        character->pickedGadget = gadget;
        character->gadgetLevel = gadget->ItemLevel();
        character->permaBoostItems = boosts;
        characters.push_back(std::move(character));
    }
    const auto results = races->GetRecommendedRaceOutput(raceSequence, characters);
    EquipmentList top;
    // The results are taken in the order given, as best first; a topCount larger than their number
    // simply returns them all.
    for (const auto& result : results) {
        if (top.size() >= topCount) break;
        top.push_back(result.Gadget);
    }
    return top;
}

// An event level takes precedence over the trophy road level, and its modifiers come from the pool
// if it has one. The list may be empty, which leaves the cards without icons and the modified
// categories without gadgets.
std::vector<std::shared_ptr<events::Modifier>> LobbyEquipmentHandler::GetCurrentLobbyModifiers()
    const {
    if (_currentGameEventLevel) {
        // A perk-choice event's racer picks its modifier in the race itself.
        const auto current = events::CurrentGameEvent::Get();
        if (current && current->ProgressType() == events::GameEventProgressType::PerkChoice)
            return {};
        if (_currentGameEventLevel->HasModifiersPool) {
            // A draw that yields nothing falls through to the level's fixed modifiers.
            if (auto drawn = _currentGameEventLevel->GetRandomModifierFromPool()) return *drawn;
        }
        return _currentGameEventLevel->Modifiers;
    }
    if (!_lobbyMenu) return {};
    const auto& level = _lobbyMenu->CurrentTrophyRoadLevel();
    return level ? level->Modifiers() : std::vector<std::shared_ptr<events::Modifier>>{};
}

// Gathers the gadgets named by the modifiers, each once even if two modifiers concern it. Ids that
// match no gadget, locked gadgets and unavailable ones are left out.
EquipmentList LobbyEquipmentHandler::GetModifiedUnlockedGadget(
    const std::vector<std::shared_ptr<events::Modifier>>& modifiers) const {
    EquipmentManager* gadgets = Gadgets();
    if (modifiers.empty() || !gadgets) return {};
    EquipmentList modified;
    for (const auto& modifier : modifiers) {
        if (!modifier) continue;
        for (const auto& [id, concerned] : modifier->ConcernedEquipmentsDictionary()) {
            const auto gadget = gadgets->GetEquipmentById(id);
            if (gadget && !gadget->IsLocked() && !Contains(modified, gadget))
                modified.push_back(gadget);
        }
    }
    std::erase_if(modified, [](const auto& g) { return !g->IsAvailable(); });
    return modified;
}

// Null when the lobby menu remembers no gadget id or there is no equipment manager;
// ShouldDisplayLastPick treats null as no last pick.
std::shared_ptr<Equipment> LobbyEquipmentHandler::PreviousRacePickedItem() const {
    EquipmentManager* gadgets = Gadgets();
    if (!gadgets || !_lobbyMenu) return nullptr;
    const auto id = _lobbyMenu->PreviousRacePickedItemId();
    return id ? gadgets->GetEquipmentByStringId(*id) : nullptr;
}

// The last pick is offered again only if the config forces input in the lobby, the player is back
// at the same race and the tutorial condition is unlocked. After race A, a lobby opened for race B
// shows no last pick.
bool LobbyEquipmentHandler::ShouldDisplayLastPick(
    const std::shared_ptr<Equipment>& previous) const {
    if (!previous || !_lobbyMenu || !ForceInputInLobby()) return false;
    const auto previousRace = _lobbyMenu->PreviousRaceId();
    const auto& tutorialDone = _lobbyMenu->tutorialDone;
    return previousRace && *previousRace == _lobbyMenu->CurrentRaceId() && tutorialDone &&
           tutorialDone->IsUnlocked();
}

// Orders higher levels first and, at equal level, higher rarity first; a negative result puts `a`
// in front. Level 5 against level 3 gives -100, and the rarity part of at most 1 either way cannot
// turn that round. Neither pointer may be null.
int LobbyEquipmentHandler::RarityAndLevelComparison(const std::shared_ptr<Equipment>& a,
                                                    const std::shared_ptr<Equipment>& b) {
    const EquipmentRaritySpecs* rarityA = a->ItemRarity();
    const EquipmentRaritySpecs* rarityB = b->ItemRarity();
    int rarity = 0;
    if (rarityA && rarityB) {
        // The arguments are swapped to sort in descending order: starting level 1 against 3 gives
        // 1, which places `a` behind `b`.
        rarity = Compare(rarityB->StartingLevel(), rarityA->StartingLevel());
    } else if (rarityA != rarityB) {
        // A missing rarity ranks lowest.
        rarity = rarityB ? 1 : -1;
    }
    return 100 * Compare(b->ItemLevel(), a->ItemLevel()) + rarity;
}

// Sorts each category and creates its cards at once, so the categories' order becomes the order on
// screen. The output is changed in place, and SelectDefaultCard depends on that sorting.
void LobbyEquipmentHandler::HandleEquipmentDictionariesOutput(EquipmentDictionariesOutput& output) {
    const auto create = [this](EquipmentGroups& groups) {
        for (EquipmentCategory& category : groups.categories) {
            // A stable sort keeps gadgets of equal level and rarity in the order they came in.
            engine::StableSort(category.equipments, [](const auto& a, const auto& b) {
                return RarityAndLevelComparison(a, b) < 0;
            });
            for (const auto& gadget : category.equipments)
                InitEquipmentHolder(gadget, category.parameters);
        }
    };
    create(output.main);
    // The second list comes after the whole main list, which places its cards at the end.
    if (output.uselessTerrains) create(*output.uselessTerrains);
    // The notice depends on the cards really created, so it appears when both lists are empty.
    if (_lobbyMenu) _lobbyMenu->ShowNoGadgetTerrainFilter(_lobbyEquipmentHolderInstances.empty());
}

void LobbyEquipmentHandler::InitEquipmentHolder(const std::shared_ptr<Equipment>& gadget,
                                                EquipmentParam parameters) {
    LobbyEquipmentHolder& holder = _lobbyEquipmentHolderPool.Get(_equipmentSlotsParent.Get());
    // A pooled holder may come back at any position among its siblings. Moving each one to the end
    // makes the order on screen follow the order of creation.
    holder.GetTransform().SetAsLastSibling();
    EquipmentSlotUI* card = holder.EquipmentUi();
    if (!card) return;
    if (!card->GetSceneObject().ActiveSelf()) card->GetSceneObject().SetActive(true);
    holder.GetSceneObject().SetName(gadget->UniqueStringId());
    if (gadget->IsLocked()) {
        // Both click events lead to the same popup for a locked gadget. Reset removes these
        // handlers again before the card returns to the pool, so they do not carry over to an
        // unlocked gadget.
        card->onClickLockedEvent.Add(this, &LobbyEquipmentHandler::ClickLockedEquipment);
        card->onClickNonAvailableEvent.Add(this, &LobbyEquipmentHandler::ClickLockedEquipment);
    }
    _lobbyEquipmentHolderInstances.emplace_back(&holder);
    card->GetTransform().SetLocalScale(glm::vec3(1));
    card->Init(gadget);
    // The card may have shown another gadget before, so icons, selection, counter, tags and
    // allowed state are all set anew from here on.
    card->ClearModifiers();
    card->Select(false);
    card->ToggleTokenCounter(false);
    card->ToggleItemTag(true);
    card->SetTags(parameters.isRecommended, parameters.isLastPick);
    card->SetAllowedState(parameters.isAllowed);
    // Reset leaves this event alone, so a reused card still has its old handler. Without the
    // clearing, one tap would call TryPickEquipment several times.
    card->onClickEvent.RemoveAll();
    card->onClickEvent.Add(this, &LobbyEquipmentHandler::TryPickEquipment);
}

// Settles which gadget is in use once the cards exist, and returns whether the lobby can be
// played. It prefers the offered last pick, then the gadget already in use if allowed, then the
// best playable one of the main list.
bool LobbyEquipmentHandler::SelectDefaultCard(const EquipmentGroups& main, bool updateLastPick,
                                              bool areGadgetAvailableToPlay) {
    EquipmentManager* gadgets = Gadgets();
    if (!gadgets) return areGadgetAvailableToPlay;
    const std::shared_ptr<Equipment> previous = PreviousRacePickedItem();
    if (ShouldDisplayLastPick(previous)) {
        // With updateLastPick false the previous gadget still counts as playable, but the one in
        // use is not changed.
        if (updateLastPick) gadgets->SetCurrentInUse(*previous);
        return true;
    }
    const std::shared_ptr<Equipment> inUse = gadgets->CurrentEquipment();
    const bool openedFromAnotherPage = _lobbyMenu && _lobbyMenu->OpenedFromAnotherPage();
    // A soft-restricted gadget stays in use and makes the lobby unplayable. If the menu was opened
    // from another page, the code goes on instead and looks for a replacement.
    if (!openedFromAnotherPage && inUse && Contains(_softRestrictedGadgets, inUse)) return false;
    if (inUse && Contains(_allowedGadgets, inUse)) return areGadgetAvailableToPlay;
    using T = EquipmentCategoryType;
    // Recommended gadgets go first, then those a modifier concerns, then the rest. The last-pick
    // category needs no search, because a displayed last pick has already returned above.
    for (T type :
         {T::RecommendedUnlockedAllowedGadgets, T::NotRecommendedUnlockedAllowedModifiedGadgets,
          T::NotRecommendedUnlockedAllowedNotModifiedGadgets}) {
        if (!main[type].equipments.empty()) {
            gadgets->PickEquipment(main[type].equipments.front());
            return areGadgetAvailableToPlay;
        }
    }
    // No playable gadget was found in the main list, so the one in use, which is not allowed here,
    // is taken off.
    gadgets->UnEquip();
    return areGadgetAvailableToPlay;
}

// Needs finished cards, because InitEquipmentHolder clears their icons. A card gets one icon for
// each modifier that concerns its gadget and has a display; two such modifiers give two icons.
void LobbyEquipmentHandler::AddModifierIconsOnCards() {
    const auto modifiers = GetCurrentLobbyModifiers();
    LobbyModifiersDisplayer* displayer =
        _lobbyMenu ? _lobbyMenu->modifiersDisplayer.Get() : nullptr;
    for (const auto& holder : _lobbyEquipmentHolderInstances) {
        EquipmentSlotUI* card = holder ? holder->EquipmentUi() : nullptr;
        if (!card || !card->CurrentEquipment()) continue;
        const int32_t id = card->CurrentEquipment()->UniqueId();
        for (const auto& modifier : modifiers) {
            if (!modifier || !displayer) continue;
            if (!modifier->ConcernedEquipmentsDictionary().contains(id)) continue;
            if (LobbyModifierUI* ui = displayer->GetModifierUI(*modifier))
                card->AddModifier(ui->GetMainSprite());
        }
    }
}

void LobbyEquipmentHandler::TryPickEquipment(EquipmentSlotUI* card) {
    EquipmentManager* gadgets = Gadgets();
    if (!card || !gadgets || !card->CurrentEquipment()) return;
    // The menu hears of the pick only when the manager has accepted it.
    if (gadgets->PickEquipment(card->CurrentEquipment()) && _lobbyMenu)
        _lobbyMenu->OnPickEquipment(*card);
}

void LobbyEquipmentHandler::ClickLockedEquipment(EquipmentSlotUI* card) {
    if (!card || !card->CurrentEquipment()) return;
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::RedirectionPopup,
                                       uiflow::Payload::Share(card->CurrentEquipment()));
}

void LobbyEquipmentHandler::OnFilterUpdate(LobbyTerrainFilter& filter) {
    // _listenFilter is off while the handler itself switches filters, so only outside changes get
    // past this point.
    if (!_listenFilter || !_listBuilt) return;
    // False here means the tapped filter had been switched off and is now on again; the cards
    // already match it.
    if (!SelectOnlyFilter(_terrainFilters, filter, _listenFilter)) return;
    Reset();
    EquipmentDictionariesOutput output = GenerateEquipmentLists();
    HandleEquipmentDictionariesOutput(output);
    AddModifierIconsOnCards();
    if (_lobbyMenu) _lobbyMenu->StartForceResetScroll();
    filter.SendAnalytics();
    // Rebuilt cards all start unselected, so the menu's current gadget has to be marked again. If
    // the filter hides that gadget no card is marked, yet the gadget in use stays the same.
    const auto current = _lobbyMenu ? _lobbyMenu->CurrentEquipment() : nullptr;
    if (!current) return;
    for (const auto& holder : _lobbyEquipmentHolderInstances) {
        EquipmentSlotUI* card = holder ? holder->EquipmentUi() : nullptr;
        if (card && card->CurrentEquipment() == current) {
            card->Select(true);
            break;
        }
    }
}

// Returns the cards to the pool. The handlers come off first, while the instance list still leads
// to each card, and the list is emptied only after that.
void LobbyEquipmentHandler::Reset() {
    for (const auto& holder : _lobbyEquipmentHolderInstances) {
        EquipmentSlotUI* card = holder ? holder->EquipmentUi() : nullptr;
        if (!card) continue;
        card->onClickLockedEvent.Remove(this, &LobbyEquipmentHandler::ClickLockedEquipment);
        card->onClickNonAvailableEvent.Remove(this, &LobbyEquipmentHandler::ClickLockedEquipment);
    }
    _lobbyEquipmentHolderPool.ReleaseAll();
    _lobbyEquipmentHolderInstances.clear();
    // The empty-list notice is hidden until the next build decides about it.
    if (_lobbyMenu) _lobbyMenu->ShowNoGadgetTerrainFilter(false);
}

REGISTER_TYPE(LobbyEquipmentHolder, engine::Behaviour) {
    type.FullName("Game.LobbyEquipmentHolder");
    type.Field("equipmentUi", &LobbyEquipmentHolder::equipmentUi);
}

REGISTER_TYPE(LobbyFilterType) {
    type.Value("All", LobbyFilterType::All);
    type.Value("Run", LobbyFilterType::Run);
    type.Value("Swim", LobbyFilterType::Swim);
    type.Value("Climb", LobbyFilterType::Climb);
    type.Value("Fly", LobbyFilterType::Fly);
}

REGISTER_TYPE(LobbyTerrainFilter, engine::Behaviour) {
    type.FullName("Game.LobbyTerrainFilter");
    // May be left unset: Awake then looks for a clip player on the same object, and with none
    // found the filter works without animation.
    type.Field("animation", &LobbyTerrainFilter::animation, engine::Optional);
    type.Field("clipFolder", &LobbyTerrainFilter::clipFolder, engine::Optional);
    type.Field("filterType", &LobbyTerrainFilter::filterType);
    type.Method("OnClick", &LobbyTerrainFilter::OnClick);
}

// Sorts gadgets into separate categories, so each gets at most one card. Take A, B, C and D, all
// unlocked, with A and B allowed, C soft restricted, A and C recommended and B modified. A becomes
// recommended and allowed, C recommended and soft restricted, B allowed and modified, and D gets
// no card.
EquipmentGroups BuildEquipmentGroups(EquipmentGroupsInput input) {
    EquipmentList recommended = std::move(input.recommended);
    bool lastPickWasRecommended = false;
    EquipmentList lastPick;
    // A last pick that is not allowed is treated like any other gadget. An allowed one is taken
    // out of both lists, so that it does not show up twice, and its recommended state is kept for
    // the tag.
    if (input.lastPick && Contains(input.allowed, input.lastPick)) {
        lastPick.push_back(input.lastPick);
        std::erase(input.gadgets, input.lastPick);
        if (Contains(recommended, input.lastPick)) {
            std::erase(recommended, input.lastPick);
            lastPickWasRecommended = true;
        }
    }
    if (input.trophyRoadLobby) {
        std::erase_if(recommended, [](const auto& g) {
            return !g || (g->IsLocked() && !RecommendableInTrophyRoad(*g));
        });
    }
    // Computed after the last pick has left both lists; otherwise a recommended last pick would
    // turn up here as not recommended.
    const EquipmentList notRecommended = Except(input.gadgets, recommended);
    const EquipmentList recommendedLocked =
        Where(recommended, [](const auto& g) { return g->IsLocked(); });
    const EquipmentList recommendedUnlocked = Except(recommended, recommendedLocked);
    const EquipmentList group2 = Intersect(recommendedUnlocked, input.allowed);
    // Allowed gadgets are taken out first, so a gadget in both lists counts as allowed.
    const EquipmentList group3 =
        Intersect(Except(recommendedUnlocked, group2), input.softRestricted);
    // Locked gadgets that are not recommended drop out here. Apart from the last pick, a locked
    // gadget gets a card only when it is both recommended and allowed.
    const EquipmentList notRecommendedUnlocked =
        Where(notRecommended, [](const auto& g) { return !g->IsLocked(); });
    const EquipmentList notRecommendedAllowed = Intersect(notRecommendedUnlocked, input.allowed);
    const EquipmentList notRecommendedSoft =
        Intersect(Except(notRecommendedUnlocked, notRecommendedAllowed), input.softRestricted);
    const EquipmentList group4 = Intersect(notRecommendedAllowed, input.modified);
    const EquipmentList group6 = Intersect(notRecommendedSoft, input.modified);

    EquipmentGroups out;
    // The slot is the enum's numeric value, so the order of categories on screen follows the enum
    // and not the order of the calls below. Renumbering the enum would reorder the cards.
    const auto put = [&](EquipmentCategoryType type, EquipmentList list, EquipmentParam param) {
        out.categories[static_cast<size_t>(type)] = {type, std::move(list), param};
    };
    using T = EquipmentCategoryType;
    // The three flags stand for recommended, allowed and last pick, in that order.
    put(T::LastPick, lastPick, {lastPickWasRecommended, true, true});
    put(T::RecommendedLockedAllowedGadgets, Intersect(recommendedLocked, input.allowed),
        {true, true, false});
    put(T::RecommendedUnlockedAllowedGadgets, group2, {true, true, false});
    put(T::RecommendedUnlockedSoftDisallowedGadgets, group3, {true, false, false});
    put(T::NotRecommendedUnlockedAllowedModifiedGadgets, group4, {false, true, false});
    put(T::NotRecommendedUnlockedAllowedNotModifiedGadgets, Except(notRecommendedAllowed, group4),
        {false, true, false});
    put(T::NotRecommendedUnlockedSoftDisallowedModifiedGadgets, group6, {false, false, false});
    put(T::NotRecommendedUnlockedSoftDisallowedNotModifiedGadgets,
        Except(notRecommendedSoft, group6), {false, false, false});

    for (const EquipmentCategory& category : out.categories)
        if (!category.equipments.empty()) out.areGadgetToDisplay = true;
    // Locked and soft-restricted gadgets are shown but do not make the lobby playable. A last pick
    // alone does not set the flag either; SelectDefaultCard returns true for it when it is
    // offered.
    for (T playable :
         {T::RecommendedUnlockedAllowedGadgets, T::NotRecommendedUnlockedAllowedModifiedGadgets,
          T::NotRecommendedUnlockedAllowedNotModifiedGadgets}) {
        if (!out[playable].equipments.empty()) out.areGadgetAvailableToPlay = true;
    }
    return out;
}

}  // namespace game
