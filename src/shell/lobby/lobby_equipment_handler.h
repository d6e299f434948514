#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "analytics/analytics_parameters.h"
#include "core/pooling/component_object_pool.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "core/terrain/terrain.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine
namespace engine::animation {
class ClipPlayer;
}

namespace game {

class ARace;
class Equipment;
class EquipmentSlotUI;
class LobbyMenu;
namespace events {
class GameEventLevel;
class Modifier;
}  // namespace events

/// The groups of the lobby's gadget list; the value order is the display order.
enum class EquipmentCategoryType : int32_t {
    LastPick = 0,
    RecommendedLockedAllowedGadgets = 1,
    RecommendedUnlockedAllowedGadgets = 2,
    RecommendedUnlockedSoftDisallowedGadgets = 3,
    NotRecommendedUnlockedAllowedModifiedGadgets = 4,
    NotRecommendedUnlockedAllowedNotModifiedGadgets = 5,
    NotRecommendedUnlockedSoftDisallowedModifiedGadgets = 6,
    NotRecommendedUnlockedSoftDisallowedNotModifiedGadgets = 7,
};
inline constexpr size_t kEquipmentCategoryCount = 8;

/// The tags and allowed state of the cards of one group.
struct EquipmentParam {
    bool isRecommended = false;
    bool isAllowed = false;
    bool isLastPick = false;
};

using EquipmentList = std::vector<std::shared_ptr<Equipment>>;

struct EquipmentCategory {
    EquipmentCategoryType type = EquipmentCategoryType::LastPick;
    EquipmentList equipments;
    EquipmentParam parameters;
};

/// What one list build is made of: the gadgets of the list in list order, the player's allowed
/// and soft-disallowed gadgets, the recommended ones in rank order, the gadgets the lobby's
/// modifiers affect, and the gadget picked for this same race last time when it is to be shown.
struct EquipmentGroupsInput {
    EquipmentList gadgets;
    EquipmentList allowed;
    EquipmentList softRestricted;
    EquipmentList recommended;
    EquipmentList modified;
    std::shared_ptr<Equipment> lastPick;
    /// A trophy-road lobby drops locked recommended gadgets that the road does not recommend.
    bool trophyRoadLobby = true;
};

/// The eight groups of one build and what they let the lobby do.
struct EquipmentGroups {
    std::array<EquipmentCategory, kEquipmentCategoryCount> categories;
    /// Some card shows. The last-pick group counts too: it may be the only card (one owned gadget,
    /// the same race again), and a lobby that demands a pick must still show it.
    bool areGadgetToDisplay = false;
    /// A card of an allowed, unlocked gadget shows, so the race can start with it.
    bool areGadgetAvailableToPlay = false;

    const EquipmentCategory& operator[](EquipmentCategoryType type) const {
        return categories[static_cast<size_t>(type)];
    }
};

/// The lobby's terrain filter buttons: all terrains, or one.
enum class LobbyFilterType : int32_t { All = 0, Run = 1, Swim = 2, Climb = 3, Fly = 4 };

/// A terrain filter button of the lobby's gadget list. A tap turns it on or off; the gadget list
/// hears each change and keeps exactly the tapped filter on.
class LobbyTerrainFilter : public engine::Behaviour {
public:
    static constexpr const char* IDLE = "ButtonTerrainFilter_Idle";
    static constexpr const char* HOVER = "ButtonTerrainFilter_Hover";

    void OnClick() { SetActivated(!_activated); }
    bool Activated() const { return _activated; }
    /// A change raises `OnValueUpdated` with the filter; the same value does nothing.
    void SetActivated(bool value);
    LobbyFilterType FilterType() const { return filterType; }
    /// Adds the filter's terrains when it is on: every terrain for `All`, else its own.
    void PushTerrainType(std::set<TrackTerrain>& terrains) const;
    /// Reports that the filter was applied.
    void SendAnalytics();

    engine::Signal<LobbyTerrainFilter&> OnValueUpdated;
    /// Plays `IDLE` and `HOVER` (clips by those names under `clipFolder`).
    engine::Ref<engine::animation::ClipPlayer> animation;
    std::string clipFolder = "shell/clips/";
    LobbyFilterType filterType = LobbyFilterType::All;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(LobbyTerrainFilter);
    void ValueUpdated(LobbyTerrainFilter& filter);

    bool _activated = false;
    pellwick::analytics::AnalyticsParameters _analyticsParam;
};

/// The gadgets of `gadgets` with a bonus terrain among `terrains`, in list order; `bonusTerrains`
/// answers a gadget's bonus terrains at its level.
EquipmentList FilterByTerrains(
    const EquipmentList& gadgets, const std::set<TrackTerrain>& terrains,
    const std::function<std::set<TrackTerrain>(const Equipment&)>& bonusTerrains);

/// Keeps exactly `tapped` on among `filters` without the handler hearing the changes; answers
/// whether the tap turned a filter on (a tap on the filter already on only restores it).
bool SelectOnlyFilter(const std::vector<engine::Ref<LobbyTerrainFilter>>& filters,
                      LobbyTerrainFilter& tapped, bool& listenFilter);

/// One entry of the lobby's gadget list: the holder of a gadget card, taken from the list's pool.
class LobbyEquipmentHolder : public engine::Behaviour {
public:
    EquipmentSlotUI* EquipmentUi() const { return equipmentUi.Get(); }

    engine::Ref<EquipmentSlotUI> equipmentUi;

private:
    REFLECT(LobbyEquipmentHolder);
};

/// The eight groups of one build, and, in the split mode, the groups of the gadgets whose bonus
/// terrains the race lacks.
struct EquipmentDictionariesOutput {
    EquipmentGroups main;
    std::optional<EquipmentGroups> uselessTerrains;
};

/// The lobby's gadget list. It decides which gadgets appear for the coming race and in which
/// groups, recommends the fastest by resolving the race once per available gadget, tags the last
/// pick, marks the gadgets the race's modifiers affect and preselects a gadget. The terrain
/// filter buttons narrow it. Made by the lobby menu with its screen and kept as long; its cards
/// come from a pool under the list's content. Main thread only.
class LobbyEquipmentHandler : public engine::Object {
public:
    static constexpr int INITIAL_POOL_SIZE = 50;
    static constexpr int MAX_POOL_SIZE = 100;

    /// What a list build tells the lobby.
    struct InitResult {
        bool areGadgetToDisplay = false;
        bool areGadgetAvailableToPlay = false;
    };

    LobbyEquipmentHandler(LobbyMenu& lobbyMenu, engine::Transform& equipmentSlotsParent,
                          const engine::SceneObject& lobbyEquipmentHolder,
                          std::vector<engine::Ref<LobbyTerrainFilter>> terrainFilters);
    ~LobbyEquipmentHandler() override;

    /// Builds the whole list for the race of the trophy road, or of an event level.
    InitResult InitEquipments(std::shared_ptr<ARace> currentRace,
                              std::shared_ptr<events::GameEventLevel> gameEventLevel,
                              bool updateLastPick);
    /// Removes every card.
    void Reset();
    void OnClose() { Reset(); }
    /// Puts on each card the icons of the lobby's modifiers that affect its gadget.
    void AddModifierIconsOnCards();
    const std::vector<engine::Ref<LobbyEquipmentHolder>>& LobbyEquipmentHolders() const {
        return _lobbyEquipmentHolderInstances;
    }

    void TryPickEquipment(EquipmentSlotUI* card);
    void ClickLockedEquipment(EquipmentSlotUI* card);
    void OnFilterUpdate(LobbyTerrainFilter& filter);

    /// Each candidate's gadget ranked by the time of its lone race, fastest first, at most
    /// `topCount`: the race's gadget pool when the race has no sequence.
    EquipmentList SimulateRaceAndGetTopGadgets(const EquipmentList& candidates, size_t topCount);
    /// Highest level first, then highest rarity: the comparison of the list's sort.
    static int RarityAndLevelComparison(const std::shared_ptr<Equipment>& a,
                                        const std::shared_ptr<Equipment>& b);

private:
    void InitFilters();
    EquipmentDictionariesOutput GenerateEquipmentLists();
    EquipmentGroups GenerateEquipmentLists(const EquipmentList& allUnfilteredGadgets,
                                           const EquipmentList& allGadgets,
                                           const EquipmentList& allowedGadgets,
                                           const EquipmentList& softRestrictedGadgets);
    void HandleEquipmentDictionariesOutput(EquipmentDictionariesOutput& output);
    void InitEquipmentHolder(const std::shared_ptr<Equipment>& gadget, EquipmentParam parameters);
    bool SelectDefaultCard(const EquipmentGroups& main, bool updateLastPick,
                           bool areGadgetAvailableToPlay);
    std::vector<std::shared_ptr<events::Modifier>> GetCurrentLobbyModifiers() const;
    EquipmentList GetModifiedUnlockedGadget(
        const std::vector<std::shared_ptr<events::Modifier>>& modifiers) const;
    std::shared_ptr<Equipment> PreviousRacePickedItem() const;
    bool ShouldDisplayLastPick(const std::shared_ptr<Equipment>& previous) const;
    bool IsTrophyRoadLobby() const;

    engine::Ref<LobbyMenu> _lobbyMenu;
    engine::Ref<engine::Transform> _equipmentSlotsParent;
    std::vector<engine::Ref<LobbyTerrainFilter>> _terrainFilters;
    engine::Ref<LobbyTerrainFilter> _allTerrainFilter;
    pool::ComponentObjectPool<LobbyEquipmentHolder> _lobbyEquipmentHolderPool;
    std::vector<engine::Ref<LobbyEquipmentHolder>> _lobbyEquipmentHolderInstances;
    EquipmentList _allowedGadgets;
    EquipmentList _softRestrictedGadgets;
    bool _listenFilter = true;
    // A list was built (`InitEquipments`): before it, as before the first gadget, a filter has
    // nothing to sort.
    bool _listBuilt = false;
    std::shared_ptr<ARace> _currentRace;
    std::shared_ptr<events::GameEventLevel> _currentGameEventLevel;
};

/// Sorts the lobby's candidate gadgets into the groups of the gadget list, with their tags.
/// Left out of every group: locked gadgets nobody recommends, locked recommended ones the race
/// forbids, and any gadget that is neither allowed nor only softly discouraged.
EquipmentGroups BuildEquipmentGroups(EquipmentGroupsInput input);

}  // namespace game
