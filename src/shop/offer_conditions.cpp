// What the balancing's requirements, the unlock conditions and the rolling offers' timers ask of
// the shop's special offers.
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "events/offers/rolling_offers.h"
#include "gamedata/requirements/requirement_kind_registry.h"
#include "gamedata/requirements/requirement_kinds.h"
#include "gamedata/unlock/unlock_condition.h"
#include "shop/shop_manager.h"

namespace game {
namespace {

using gamedata::ConditionType;
using gamedata::UnlockCondition;

ShopManager* ShopOfTheGame() { return RunningManager<ShopManager>(); }

std::shared_ptr<events::RollingOfferItem> RollingOffer(const std::string& offerId) {
    auto* rolling = events::RollingOffersItemsManager::Instance();
    return rolling ? rolling->Get(offerId) : nullptr;
}

/// "Offer Bought": the offer was bought at least once in the player's life.
class ShopOfferBoughtRequirement : public gamedata::SpecialOfferRequirement {
public:
    using SpecialOfferRequirement::SpecialOfferRequirement;

protected:
    std::optional<bool> Test(gamedata::RequirementsFactory&) override {
        const ShopManager* shop = ShopOfTheGame();
        if (!shop || !RollingOffer(Value)) return std::nullopt;
        return shop->IsSpecialOfferBought(Value);
    }
};

/// "Is Offer Valid": the offer can be bought in its occurrence and its own requirements hold.
class ShopOfferValidRequirement : public gamedata::OfferValidRequirement {
public:
    using OfferValidRequirement::OfferValidRequirement;

protected:
    std::optional<bool> Test(gamedata::RequirementsFactory&) override {
        const auto offer = RollingOffer(Value);
        if (!offer) return std::nullopt;
        return offer->IsValid() && offer->IsAvailable();
    }
};

bool TestShopOfferAvailable(const UnlockCondition& condition) {
    const ShopManager* shop = ShopOfTheGame();
    return shop && shop->IsSpecialOfferActive(condition.specialOfferId);
}

bool TestShopOfferBought(const UnlockCondition& condition) {
    const ShopManager* shop = ShopOfTheGame();
    return shop && shop->IsSpecialOfferBought(condition.specialOfferId);
}

bool ShopTimersRun() {
    const ShopManager* shop = ShopOfTheGame();
    return shop && shop->ShouldUpdateTimers();
}

}  // namespace

// The offers count down while the shop is open and its page or the home page shows.
[[maybe_unused]] static const bool rollingOffersTimerGate =
    events::RollingOffersItemsManager::InstallTimerGate(&ShopTimersRun);
QUORVANE_REQUIREMENT_KIND("Offer Bought", ShopOfferBoughtRequirement);
QUORVANE_REQUIREMENT_KIND("Is Offer Valid", ShopOfferValidRequirement);
QUORVANE_UNLOCK_CONDITION(ConditionType::ShopOfferAvailable, &TestShopOfferAvailable);
QUORVANE_UNLOCK_CONDITION(ConditionType::ShopOfferBought, &TestShopOfferBought);

}  // namespace game
