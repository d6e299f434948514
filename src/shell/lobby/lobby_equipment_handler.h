#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "analytics/analytics_parameters.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "race/simulation/core/terrain.h"

namespace engine::animation {
class ClipPlayer;
}

namespace game {

class Equipment;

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

/// Sorts the lobby's candidate gadgets into the groups of the gadget list, with their tags.
/// A locked gadget that is not recommended, a locked recommended gadget that is not allowed and
/// a gadget neither allowed nor soft-disallowed appear in no group.
EquipmentGroups BuildEquipmentGroups(EquipmentGroupsInput input);

}  // namespace game
