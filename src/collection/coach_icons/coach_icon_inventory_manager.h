#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/managers/manager.h"
#include "engine/base/ordered_map.h"
#include "engine/reflect/reflect.h"
#include "gamedata/tables/collection_tables.h"

namespace game {

struct AfterInventoryAddEvent;

using gamedata::CoachIconData;

/// The coach icons a player owns and does not own, the look-up of an icon by id, and the icons
/// handed to new profiles and to computer-driven players. A plain manager of the game: the
/// lists are read at its start and only gain owned icons after, as grants come in. Main thread.
class CoachIconInventoryManager : public VIZORManager, public IDestroyableManager {
public:
    /// The icons a new profile starts with, one drawn at random.
    static const std::vector<std::string> DEFAULT_PROFILE_COACH_ICON_IDS;

    CoachIconInventoryManager() : VIZORManager("CoachIconInventoryManager") {}

    int32_t Priority() const override { return 0; }
    /// Stops following the grants.
    void DoDestroy() override;

    const engine::OrderedMap<std::string, CoachIconData>& ResourceIdToCoachIconData() const {
        return _resourceIdToCoachIconData;
    }
    int32_t TotalCoachIcons() const {
        return static_cast<int32_t>(_resourceIdToCoachIconData.size());
    }
    int32_t TotalOwnedCoachIcons() const { return static_cast<int32_t>(_ownedCoachIconIds.size()); }
    bool IsOwned(const std::string& coachIconId) const;
    bool TryGetCoachIconById(const std::string& resourceId, CoachIconData& data) const;
    /// One of the default icons, drawn uniformly.
    static std::string GetDefaultCoachIcon();
    /// An icon whose requirements the player meets, drawn by weight; a default icon when none.
    std::string GetRandomAvailableCoachIconIdForAi() const;
    const std::vector<std::string>& GetAllOwned() const { return _ownedCoachIconIds; }
    const std::vector<std::string>& GetAllNotOwned() const { return _notOwnedCoachIconIds; }

    /// The manager of the running game; null outside it.
    static CoachIconInventoryManager* Instance();

protected:
    void OnStart() override;

private:
    REFLECT(CoachIconInventoryManager);

    void OnAfterInventoryAdd(AfterInventoryAddEvent event);

    engine::OrderedMap<std::string, CoachIconData> _resourceIdToCoachIconData;
    std::vector<std::string> _ownedCoachIconIds;
    std::vector<std::string> _notOwnedCoachIconIds;
};

}  // namespace game
