// The trophies the requirements read: the trophy currency of the running game.
#include "gamedata/requirements/requirements_factory.h"
#include "inventory/currencies/currency.h"
#include "inventory/currencies/currency_manager.h"

namespace game {
namespace {

using gamedata::RequirementsFactory;

// An empty result means that no trophy currency could be found, which a count of zero does not
// say.
std::optional<RequirementsFactory::TrophyCount> CountTrophies() {
    static const std::string trophiesId = RequirementsFactory::TROPHIES_RESOURCE_ID;
    auto* currencies = CurrencyManager::Instance();
    Currency* trophies = nullptr;
    if (!currencies || !currencies->TryGetCurrencyFromResourceId(trophiesId, trophies) || !trophies)
        return std::nullopt;
    return RequirementsFactory::TrophyCount{trophies->CurrentValue(),
                                            trophies->MaxCurrencyReached()};
}

// Initialising this constant registers the counter during static initialisation, so no start-up
// code has to call it; its value is never read.
[[maybe_unused]] const bool installed = RequirementsFactory::InstallTrophyCounter(&CountTrophies);

}  // namespace
}  // namespace game
