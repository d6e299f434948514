/*
 * Turns levels of the trophy road into the display records its list entries show, and keeps the
 * trophy-dependent part of those records current. A record is first built in full from a road
 * index; later refreshes find the level again through the index stored in the record, so a record
 * must be built before it is refreshed. Trophy counts come either from the trophy road manager or,
 * while the shared overrider is switched on, from the values set there. Race names, rewards, event
 * details and feature cards are worked out by helpers that the full build calls.
 */
#include "progression/road/trophy_road_element_data.h"

#include <fmt/format.h>

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/resources/resource_asset_center.h"
#include "engine/ui/rect_transform.h"
#include "events/core/event_center_manager.h"
#include "events/core/game_event.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/general_config.h"
#include "inventory/resources/resource_kinds.h"
#include "progression/road/road_screen_math.h"
#include "progression/road/trophy_road_ui_element.h"
#include "progression/trophyroad/endless/endless_cycle_manager.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "race/runtime/race.h"
#include "race/runtime/race_manager.h"
#include "ui/flow/localization/localize.h"

namespace game {

// Switching on leaves the stored values as they are, so the caller has to set both trophy counts
// itself; after an earlier switch-off they would otherwise read as -1.
void TrophyRoadOverrider::SetShouldOverride(bool value) {
    _shouldOverride = value;
    if (value) return;
    _currentTrophyValue = -1;
    _maxTrophiesValueReached = -1;
    _hasBumpBehavior = true;
}

TrophyRoadUiElementDataGenerator::TrophyRoadUiElementDataGenerator(
    ResourceAssetCenter* resourceAssetCenter, std::shared_ptr<TrophyRoadOverrider> overrider,
    engine::Ref<TrophyQuantityUiLabel> trophyQuantityUiLabel,
    const std::vector<FeatureUnlock>& newFeatures)
    : _trophyRoadOverrider(std::move(overrider)),
      _trophyQuantityUiLabel(trophyQuantityUiLabel),
      _resourceAssetCenter(resourceAssetCenter),
      _trophyRoadManager([] { return RoadScreenManager(); }) {
    // The first template listed for a feature id wins.
    for (const FeatureUnlock& feature : newFeatures)
        _featureUnlockDict.try_emplace(feature.featureId, feature.FeatureUiElement);
}

// The methods here dereference the result without a check, so the manager must be available before
// any of them runs.
TrophyRoadManager* TrophyRoadUiElementDataGenerator::Manager() const {
    return _trophyRoadManager.Get();
}

// Both the full build and the refresh read the count through here, so an override reaches new and
// existing records alike.
int32_t TrophyRoadUiElementDataGenerator::ShownTrophies() const {
    if (_trophyRoadOverrider->ShouldOverride()) return _trophyRoadOverrider->CurrentTrophyValue();
    return Manager()->GetCurrentTrophiesValue();
}

int32_t TrophyRoadUiElementDataGenerator::ShownMaxTrophies() const {
    if (_trophyRoadOverrider->ShouldOverride())
        return _trophyRoadOverrider->MaxTrophiesValueReached();
    return Manager()->GetMaxTrophiesValueReached();
}

TrophyRoadElementEventData TrophyRoadUiElementDataGenerator::GetTrophyRoadElementEventData(
    events::AGameEvent& gameEvent) {
    TrophyRoadElementEventData data;
    data.name = gameEvent.DisplayInfo().LocalizedEventName();
    data.graphicUITheme = gameEvent.DisplayInfo().ThemeId;
    data.bestRewardResource = gameEvent.GetBestReward();
    data.isCompleted = gameEvent.IsCompleted();
    return data;
}

TrophyRoadUiElementData TrophyRoadUiElementDataGenerator::GetDataFromElementIndex(
    int32_t trophyRoadElementIndex) {
    TrophyRoadManager& manager = *Manager();
    const int32_t i = trophyRoadElementIndex;
    const int32_t total = manager.GetTotalDisplayableLevelCount();
    const int32_t trophies = ShownTrophies();
    const int32_t maximum = ShownMaxTrophies();
    TrophyRoadLevelPtr level = manager.GetTrophyRoadLevelFromIndex(i);
    // The last entry has no successor; its next-level fields then keep their defaults of false and
    // an empty icon.
    TrophyRoadLevelPtr next = i + 1 < total ? manager.GetTrophyRoadLevelFromIndex(i + 1) : nullptr;

    TrophyRoadUiElementData data;
    data.raceName = GetRaceName(level);
    data.hasEvent = level->HasEventUnlock();
    if (data.hasEvent) {
        // Without an event center, or when it does not know the id, hasEvent stays true while
        // linkedEvent keeps its empty defaults.
        auto* center = events::EventCenterManager::Instance();
        if (const auto linked = center ? center->GetEventById(level->EventUnlockId()) : nullptr)
            data.linkedEvent = GetTrophyRoadElementEventData(*linked);
    }
    data.hasNewFeature = level->HasFeatureUnlock();
    if (next) {
        data.nextLevelIsSubLeague = manager.IsSubLeagueLevel(*next);
        data.nextLevelIsLeague = manager.IsLeagueLevel(*next);
        LeaguePtr subLeague;
        if (data.nextLevelIsSubLeague && manager.TryGetSubLeagueFromLevel(*next, subLeague) &&
            subLeague)
            data.subLeagueIcon = ResourceSpriteName(subLeague->SpriteId());
    }
    data.index = i;
    data.currentTrophiesValue = trophies;
    data.startingTrophiesValue = level->FromTrophies();
    data.nextStepTrophiesValue = level->ToTrophies();
    // Measured against the highest count reached, not the current one, so losing trophies does not
    // turn an obtained reward back into a pending one.
    data.areRewardsObtained = maximum >= level->ToTrophies();
    data.maxTrophiesValue = maximum;
    data.isLeagueLevel = manager.IsLeagueLevel(*level);
    data.isSubLeagueLevel = manager.IsSubLeagueLevel(*level);
    data.isIslandMilestone = manager.IsIslandStartLevel(level.get());
    data.isRegionMilestone = manager.IsRegionStartLevel(level.get());
    data.rewardItems = GetRewardItems(level);
    data.isCurrentLevel = manager.IsCurrentLevel(*level);
    data.trophyQuantityUiLabel = _trophyQuantityUiLabel;
    data.trophyRoadLevel = level;

    // Without game data the entry falls back to the main league instead of the sub-league.
    const auto gameData = gamedata::GameDataLoader::GetGameData();
    const bool subLeagueIcons = gameData && gameData->GeneralConfig().SubLeagueIcons();
    data.currentLeague = subLeagueIcons ? manager.GetSubLeagueFromTrophies(level->FromTrophies())
                                        : manager.GetLeagueFromTrophies(level->FromTrophies());
    // Tests the end of the level, so the level leading up to the champion threshold already shows
    // the champion league: with a threshold of 5000, a level from 4950 to 5000 does.
    if (level->ToTrophies() >= manager.ChampionTrophiesValue())
        data.currentLeague = manager.ChampionLeague();

    // Compares shared pointers, so it holds only when the manager hands out the same level object
    // for both lookups.
    data.havingNextReward = level == manager.GetNextRewardTrophyRoadLevel(maximum, true);
    if (data.hasNewFeature) data.newFeatureTemplate = FindFeatureTemplate(level->FeatureUnlock());
    data.shouldTriggerBumpDisplayAnim = false;
    return data;
}

// An id without a slash is looked up whole. Otherwise its parts are tried from left to right and
// the first one with a template wins; an empty ref means none matched.
engine::Ref<NewFeatureUiElement> TrophyRoadUiElementDataGenerator::FindFeatureTemplate(
    const std::string& featureUnlock) const {
    if (featureUnlock.find('/') == std::string::npos) {
        auto found = _featureUnlockDict.find(featureUnlock);
        return found == _featureUnlockDict.end() ? engine::Ref<NewFeatureUiElement>()
                                                 : found->second;
    }
    size_t start = 0;
    // For "a/b" the parts start at 0 and 2, then start becomes 4, past the size of 3, and the loop
    // ends. The <= also lets an empty part after a trailing slash be looked up.
    while (start <= featureUnlock.size()) {
        size_t end = featureUnlock.find('/', start);
        if (end == std::string::npos) end = featureUnlock.size();
        auto found = _featureUnlockDict.find(featureUnlock.substr(start, end - start));
        if (found != _featureUnlockDict.end()) return found->second;
        start = end + 1;
    }
    return {};
}

// Leaves the league, rewards, event and race name from the full build untouched; the index must
// still be valid on the road.
void TrophyRoadUiElementDataGenerator::UpdateDynamicData(TrophyRoadUiElementData& data) {
    TrophyRoadManager& manager = *Manager();
    TrophyRoadLevelPtr level = manager.GetTrophyRoadLevelFromIndex(data.index);
    data.currentTrophiesValue = ShownTrophies();
    data.maxTrophiesValue = ShownMaxTrophies();
    data.areRewardsObtained = data.maxTrophiesValue >= level->ToTrophies();
    data.isCurrentLevel = manager.IsCurrentLevel(*level);
    data.havingNextReward =
        level == manager.GetNextRewardTrophyRoadLevel(data.maxTrophiesValue, true);
    // The full build leaves this off, so an entry can ask for the bump only after a refresh, and
    // only while its reward is still to be earned.
    data.shouldTriggerBumpDisplayAnim = !data.areRewardsObtained;
}

void TrophyRoadUiElementDataGenerator::UpdateRaceData(TrophyRoadUiElementData& data) {
    data.raceName = GetRaceName(Manager()->GetTrophyRoadLevelFromIndex(data.index));
}

std::string TrophyRoadUiElementDataGenerator::GetRaceName(const TrophyRoadLevelPtr& level) {
    TrophyRoadManager& manager = *Manager();
    const std::string prefix = uiflow::Localize::Translate("RACE") + " ";
    // Tests the start of the level, so one that merely ends at the champion threshold still gets a
    // fixed-road name. There an override name comes first, then the translated name, then the raw
    // race id, and an empty string if the race is not found.
    if (level->FromTrophies() < manager.ChampionTrophiesValue()) {
        if (!level->OverrideRaceName().empty()) return prefix + level->OverrideRaceName();
        // A race named in the terms shows its name rather than its id.
        if (std::optional<std::string> name = NamedRace(*level)) return *name;
        RaceManager* races = RunningManager<RaceManager>();
        std::shared_ptr<ARace> race;
        if (races && races->TryGetRaceFromId(level->RaceId(), race) && race) return race->RaceId();
        return "";
    }
    // Island levels follow the fixed ones and count from 1: with 200 fixed levels, index 204 is
    // position 5, shown as 5/30 on an island of 30 levels. Without an island the total is 0.
    const int32_t position = manager.GetLevelIndex(level) - manager.GetClassicTRLevelCount() + 1;
    const GeneratedIsland* island = RoadScreenIsland();
    const int32_t islandLevels = island ? static_cast<int32_t>(island->Levels().size()) : 0;
    return fmt::format("{0}{1}/{2}", prefix, position, islandLevels);
}

std::optional<std::string> TrophyRoadUiElementDataGenerator::NamedRace(
    const TrophyRoadLevel& level) {
    RaceManager* races = RunningManager<RaceManager>();
    std::shared_ptr<ARace> race;
    if (!races || !races->TryGetRaceFromId(level.RaceId(), race) || !race) return std::nullopt;
    const std::string& id = race->RaceId();
    if (id.empty() || !uiflow::Localize::CanTranslate(id)) return std::nullopt;
    return uiflow::Localize::Translate(id);
}

std::vector<ResourcePtr> TrophyRoadUiElementDataGenerator::GetRewardItems(
    const TrophyRoadLevelPtr& level) {
    std::vector<ResourcePtr> items;
    for (ResourcePtr& reward : Manager()->GetRewardListFromTrophyRoadLevel(*level)) {
        // The cast also gives null for a null reward, so such an entry is kept, not filtered out.
        if (std::dynamic_pointer_cast<EquipmentAvailabilityInventoryResource>(reward)) continue;
        items.push_back(std::move(reward));
    }
    return items;
}

// While overriding, the overrider's flag decides alone and the element's place on screen is
// ignored.
bool TrophyRoadUiElementDataGenerator::ShouldTriggerBumpDisplayAnim(
    const TrophyRoadUiElement& element) const {
    if (_trophyRoadOverrider->ShouldOverride()) return _trophyRoadOverrider->HasBumpBehavior();
    return ScreenHeightFraction(element.RectTransform()) > 1;
}

LeaguePtr TrophyRoadUiElementDataGenerator::GetLeagueData(const TrophyRoadUiElementData& data) {
    // The end of a level is also where the next one can start, so one is subtracted: a level
    // ending at 500 asks for 499 and does not pick up a league that begins at 500.
    return Manager()->GetLeagueFromTrophies(data.nextStepTrophiesValue - 1);
}

// Gives the filled share of the span, held between 0 and 1: from 100 to 150 with 120 trophies it
// is 20/50, or 0.4.
float TrophyRoadUiElementDataGenerator::GetTrophySliderValue(int32_t fromTrophies,
                                                             int32_t toTrophies,
                                                             int32_t currentTrophy) {
    if (currentTrophy > toTrophies) return 1;
    if (currentTrophy < fromTrophies) return 0;
    // An empty span counts as full once reached, which also keeps the division below from dividing
    // by zero.
    if (toTrophies == fromTrophies) return 1;
    return static_cast<float>(currentTrophy - fromTrophies) /
           static_cast<float>(toTrophies - fromTrophies);
}

}  // namespace game
