#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/object/lazy.h"
#include "engine/object/ref.h"
#include "inventory/resources/inventory_resource.h"
#include "progression/road/road_types.h"

namespace game::events {
class AGameEvent;
}

namespace game {

class NewFeatureUiElement;
class ResourceAssetCenter;
class TrophyQuantityUiLabel;
class TrophyRoadUiElement;

/// Makes the road show other trophies than the player's: during the end-of-race animation the
/// road first shows the count before the race, which the animation then moves. Owned by the
/// road screen.
class TrophyRoadOverrider {
public:
    bool ShouldOverride() const { return _shouldOverride; }
    int32_t CurrentTrophyValue() const { return _currentTrophyValue; }
    int32_t MaxTrophiesValueReached() const { return _maxTrophiesValueReached; }
    bool HasBumpBehavior() const { return _hasBumpBehavior; }

    /// Switching off also forgets the values (-1) and puts the bump back on.
    void SetShouldOverride(bool value);
    void SetCurrentTrophyValue(int32_t value) { _currentTrophyValue = value; }
    void SetMaxTrophiesValueReached(int32_t value) { _maxTrophiesValueReached = value; }
    void SetHasBumpBehavior(bool value) { _hasBumpBehavior = value; }

private:
    bool _shouldOverride = false;
    int32_t _currentTrophyValue = 0;
    int32_t _maxTrophiesValueReached = 0;
    bool _hasBumpBehavior = false;
};

/// Which new-feature card a feature id of the road's table shows.
struct FeatureUnlock {
    std::string featureId;
    engine::Ref<NewFeatureUiElement> FeatureUiElement;
};

/// What an event card of the road shows of the game event a level unlocks.
struct TrophyRoadElementEventData {
    std::string name;
    std::string graphicUITheme;
    ResourcePtr bestRewardResource;
    bool isCompleted = false;
};

/// Everything a level element of the road shows, one record per list entry. Copied by value
/// into entries and elements; levels and leagues inside are shared with the trophy road.
struct TrophyRoadUiElementData {
    int32_t index = 0;
    int32_t currentTrophiesValue = 0;
    int32_t startingTrophiesValue = 0;
    int32_t nextStepTrophiesValue = 0;
    bool isLeagueLevel = false;
    bool isSubLeagueLevel = false;
    LeaguePtr currentLeague;
    bool nextLevelIsSubLeague = false;
    bool nextLevelIsLeague = false;
    bool isIslandMilestone = false;
    bool isRegionMilestone = false;
    std::string subLeagueIcon;
    TrophyRoadLevelPtr trophyRoadLevel;
    bool isCurrentLevel = false;
    std::vector<ResourcePtr> rewardItems;
    bool areRewardsObtained = false;
    int32_t maxTrophiesValue = 0;
    std::string raceName;
    bool hasEvent = false;
    TrophyRoadElementEventData linkedEvent;
    bool hasNewFeature = false;
    engine::Ref<NewFeatureUiElement> newFeatureTemplate;
    bool havingNextReward = false;
    bool shouldTriggerBumpDisplayAnim = false;
    engine::Ref<TrophyQuantityUiLabel> trophyQuantityUiLabel;
};

/// Builds the record of each road entry from the trophy road, and refreshes its trophy-dependent
/// part whenever the entry comes into view. Owned by the road screen; main thread only.
class TrophyRoadUiElementDataGenerator {
public:
    TrophyRoadUiElementDataGenerator(ResourceAssetCenter* resourceAssetCenter,
                                     std::shared_ptr<TrophyRoadOverrider> overrider,
                                     engine::Ref<TrophyQuantityUiLabel> trophyQuantityUiLabel,
                                     const std::vector<FeatureUnlock>& newFeatures);

    /// The full record of the entry at a road index (fixed levels, then the island's levels).
    TrophyRoadUiElementData GetDataFromElementIndex(int32_t trophyRoadElementIndex);
    void UpdateDynamicData(TrophyRoadUiElementData& data);
    void UpdateRaceData(TrophyRoadUiElementData& data);
    /// "Race " and the level's own race name on the fixed road; on an island "Race n/m".
    std::string GetRaceName(const TrophyRoadLevelPtr& level);
    /// The translated name of the level's race when the terms name it, so that the road and
    /// the lobby call a race alike; none for a race without a name of its own.
    static std::optional<std::string> NamedRace(const TrophyRoadLevel& level);
    /// The level's rewards without the gadget availabilities a league reward brings.
    std::vector<ResourcePtr> GetRewardItems(const TrophyRoadLevelPtr& level);
    /// What a road card shows of the event a level unlocks.
    static TrophyRoadElementEventData GetTrophyRoadElementEventData(events::AGameEvent& gameEvent);
    bool ShouldTriggerBumpDisplayAnim(const TrophyRoadUiElement& element) const;
    /// The league of the last trophy of the entry's level.
    LeaguePtr GetLeagueData(const TrophyRoadUiElementData& data);
    static float GetTrophySliderValue(int32_t fromTrophies, int32_t toTrophies,
                                      int32_t currentTrophy);

    TrophyRoadManager* Manager() const;
    const TrophyRoadOverrider& Overrider() const { return *_trophyRoadOverrider; }

private:
    int32_t ShownTrophies() const;
    int32_t ShownMaxTrophies() const;
    engine::Ref<NewFeatureUiElement> FindFeatureTemplate(const std::string& featureUnlock) const;

    std::shared_ptr<TrophyRoadOverrider> _trophyRoadOverrider;
    engine::Ref<TrophyQuantityUiLabel> _trophyQuantityUiLabel;
    ResourceAssetCenter* _resourceAssetCenter = nullptr;
    std::map<std::string, engine::Ref<NewFeatureUiElement>> _featureUnlockDict;
    engine::Lazy<TrophyRoadManager> _trophyRoadManager;
    engine::Lazy<EndlessCycleManager> _endlessCycleManager;
};

}  // namespace game
