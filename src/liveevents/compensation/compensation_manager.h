#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/managers/manager.h"
#include "engine/reflect/reflect.h"
#include "inventory/resources/inventory_resource.h"
#include "liveevents/compensation/compensation_service.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::liveevents {

using pellwick::compensation::Compensation;
using pellwick::compensation::CompensationResource;

/// Hands the player's compensations out, one popup at a time from 110 trophies on: those the
/// back end wrote into the player's data (each claimed once, by its marker in the inventory)
/// and those the game makes while it runs (kept in memory until claimed). A plain manager;
/// main thread only.
class CompensationManager : public VIZORManager, public IDestroyableManager {
public:
    static constexpr int32_t MinTrophiesDisplayCount = 110;
    static constexpr const char* CompensationInventoryKey = "compensations";
    static constexpr const char* OFFER_PREFIX = "offer.";

    CompensationManager() : VIZORManager("CompensationManager") {}

    int32_t Priority() const override { return 0; }
    void DoDestroy() override;
    /// The manager of the running game; null outside it.
    static CompensationManager* Instance();

    bool HasCompensation() const;
    /// The one shown and claimed next: the newest gift of the game's own, else the last stored
    /// one still to claim.
    bool TryGetLatestCompensation(Compensation& compensation) const;
    /// Opens the compensation popup when there is something to show and the player has the
    /// trophies for it.
    bool TryDisplayCompensation(uiflow::OpenType openType);
    void AddCustomCompensation(Compensation compensation);
    /// Closes the popup and grants the latest compensation with every gift of the game's own.
    void OnClickGetCompensation();
    void GetCompensations(const std::vector<Compensation>& compensations);
    static bool IsOffer(const std::string& resourceId);
    /// Appends the content of the special offer `quantity` times; false for an unknown offer.
    static bool AddItemsFromOfferId(const std::string& offerReference,
                                    std::vector<ResourcePtr>& resources, int32_t quantity);
    /// Developer tools: grants the test compensations; stores an empty list under
    /// "compensations".
    void GetCompensationsTest() { GetCompensations(_testCompensations); }
    void DebugDeleteCompensations();
    std::vector<Compensation> _testCompensations;
    const std::vector<Compensation>& CustomCompensations() const { return _customCompensations; }

protected:
    void OnStart() override;

private:
    REFLECT(CompensationManager);

    /// Offers the popup each time the home page opens.
    void DisplayCompensation(uiflow::UIConfig& config, const uiflow::Payload& payload,
                             const uiflow::AnalyticsParams& analytics,
                             uiflow::UIConfig::CloseStrategy strategy);
    int32_t Trophies() const;

    std::vector<Compensation> _customCompensations;
};

}  // namespace game::liveevents
