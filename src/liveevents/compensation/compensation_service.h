#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "services/core/service.h"

namespace pellwick::data {
class DataCache;
}
namespace pellwick::data::inventory {
class PlayerInventoryService;
}

namespace pellwick::compensation {

/// One resource of a compensation: a resource id of the inventory, or "offer." and the id of a
/// special offer whose content is given `quantity` times. A hidden resource is granted but not
/// listed; only gifts the game makes at run time hide theirs.
class CompensationResource {
public:
    CompensationResource() = default;
    CompensationResource(std::string resourceId, int32_t quantity, bool hideReward = false)
        : resourceId(std::move(resourceId)), quantity(quantity), _hideReward(hideReward) {}

    std::string resourceId;
    int32_t quantity = 0;
    bool HideReward() const { return _hideReward; }

private:
    REFLECT(CompensationResource);
    bool _hideReward = false;
};

/// A gift outside the game's flow: written into the player's data by the back end (with an id,
/// which names its claimed marker) or made by the game while it runs (without one).
struct Compensation {
    Compensation() = default;
    /// A gift of the game's own: no id, no fallback texts.
    Compensation(std::string messageKey, std::string titleKey,
                 std::vector<CompensationResource> resources)
        : messageKey(std::move(messageKey)),
          titleKey(std::move(titleKey)),
          compensation(std::move(resources)) {}

    std::string compensationId;
    std::string messageKey;
    std::string fallbackMessage;
    std::string titleKey;
    std::string customTitle;
    /// As the back end wrote it; never read.
    std::string compensationDate;
    std::vector<CompensationResource> compensation;
};

/// The back end's list, claimed entries included, stored as it stands under "compensations".
struct CompensationList {
    std::vector<Compensation> compensations;
};

/// Keeps the compensations written into the player's data and tells which are still to be
/// claimed: a compensation is claimed once the inventory holds its marker. A service of the
/// start-up list; main thread only.
class CompensationService : public services::Service, public services::IServiceWithDependencies {
public:
    static constexpr const char* CompensationKey = "compensations";
    static constexpr const char* MarkerPrefix = "compensation_";

    std::vector<services::ServiceClass> GetDependencyClasses() override;
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override;

    /// Reads the list again from the player's data; an absent or unreadable one is empty.
    void RefreshCompensation();
    /// The stored compensations whose marker the inventory does not hold, in stored order. One
    /// without an id can have no marker, so it is logged and never offered.
    std::vector<Compensation> GetEligibleCompensations() const;
    bool HasEligibleCompensation() const;
    static std::string GetCompensationId(const Compensation& compensation) {
        return MarkerPrefix + compensation.compensationId;
    }
    const CompensationList& Current() const { return *_current; }

    /// The registered service, or null.
    static CompensationService* Instance();

private:
    REFLECT(CompensationService);

    engine::Ref<pellwick::data::DataCache> _dataCache;
    engine::Ref<pellwick::data::inventory::PlayerInventoryService> _playerInventory;
    std::shared_ptr<CompensationList> _current = std::make_shared<CompensationList>();
};

}  // namespace pellwick::compensation
