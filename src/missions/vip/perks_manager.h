#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "core/managers/manager.h"
#include "engine/base/ordered_map.h"
#include "engine/reflect/reflect.h"

namespace game::missions {

/// A lasting advantage of the VIP pass. Available while the running season offers it, and
/// activated while the player is VIP as well.
class Perk {
public:
    virtual ~Perk() = default;
    virtual std::string PerkId() const { return {}; }
    virtual std::string LocalizationNameKey() const { return {}; }
    virtual std::string LocalizationDescriptionKey() const { return {}; }
    virtual void SetActive(bool active) { IsActivated = active; }

    std::string LocalizedName() const;
    std::string LocalizedDescription() const;
    void SetIsAvailableInCurrentSeason(bool available) { IsAvailableInCurrentSeason = available; }

    bool IsActivated = false;
    bool IsAvailableInCurrentSeason = false;
};
using PerkPtr = std::shared_ptr<Perk>;

/// VIP racers' names in the VIP style, and their arrow in the VIP colour.
class GoldenNamePerk : public Perk {
public:
    std::string PerkId() const override { return "golden_name"; }
    std::string LocalizationNameKey() const override { return "GOLDEN_NAME_PERK"; }
    std::string LocalizationDescriptionKey() const override {
        return "VIP_PERK_GOLDEN_NAME_DESCRIPTION";
    }
};

/// A queued training behind the running one in the training slots.
class QueueTrainingPerk : public Perk {
public:
    std::string PerkId() const override { return "queue_training"; }
    std::string LocalizationNameKey() const override { return "QUEUE_TRAINING_BAG_PERK"; }
    std::string LocalizationDescriptionKey() const override {
        return "VIP_PERK_QUEUE_TRAINING_DESCRIPTION";
    }
};

/// The missions of VIP-only layouts count and are listed.
class VipMissionsPerk : public Perk {
public:
    std::string PerkId() const override { return "vip_missions"; }
    std::string LocalizationNameKey() const override { return "MISSION_VIP_PERK"; }
    std::string LocalizationDescriptionKey() const override {
        return "VIP_PERK_MISSION_DESCRIPTION";
    }
};

/// Keeps the three perks, marks those the season offers, and switches them on while the player
/// is VIP. Rebuilt at every season start and load. A plain manager of the game.
class PerksManager : public VIZORManager, public IDestroyableManager {
public:
    PerksManager();
    int32_t Priority() const override { return 0; }
    void DoDestroy() override;

    static PerksManager* Instance();

    template <class T>
    std::shared_ptr<T> GetPerk() const {
        return std::dynamic_pointer_cast<T>(GetPerk(std::type_index(typeid(T))));
    }
    PerkPtr GetPerk(std::type_index type) const;
    /// The first perk of that exact id, or none.
    PerkPtr GetPerk(const std::string& perkId) const;
    const std::vector<PerkPtr>& AllPerks() const { return _allPerks; }
    /// The perks of the current season whose pool row is enabled, in pool order.
    const std::vector<PerkPtr>& CurrentActivePerks() const { return _currentActivePerks; }

    /// Clears every perk's flags, then marks those of the running season's pool and applies
    /// the VIP state. Runs after every season start and season load.
    void InitPerks();
    void OnVipUpdate(bool isVip);

protected:
    void OnStart() override;

private:
    REFLECT(PerksManager);
    void Register(PerkPtr perk);

    std::vector<PerkPtr> _allPerks;
    engine::OrderedMap<std::type_index, PerkPtr> _perkByClass;
    std::vector<PerkPtr> _currentActivePerks;
    bool _subscribed = false;
};

}  // namespace game::missions
