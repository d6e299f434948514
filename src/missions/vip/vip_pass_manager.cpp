/*
 * Grants, reports and takes back the VIP pass, and keeps the vault that is handed out with it. A
 * purchase and a compensation both end in GrantPassAndVault, which lets
 * VaultManager::GiveAllRewards add the perks and copies of the vault's entries to one inventory
 * call. VIP state is not stored here: it is read from the inventory's quantity, and the
 * inventory's add event is what raises onVipUpdate. Opening the offer makes the purchase record
 * that a later TryBuyVipPass reuses. Both managers subscribe in OnStart and unsubscribe in
 * DoDestroy.
 */
#include "missions/vip/vip_pass_manager.h"

#include "analytics/partners/attribution/conversion_events_service.h"
#include "core/managers/game_manager.h"
#include "core/managers/plain_managers.h"
#include "engine/reflect/type_registry.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "inventory/rewards/reward_model.h"
#include "missions/mission_context.h"
#include "missions/mission_manager.h"
#include "missions/mission_screens.h"
#include "missions/season_manager.h"
#include "missions/vip/perks_manager.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"
#include "shop/iap/iap_purchase_data.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::missions {
namespace {

// The layers are checked before the config is asked for; with no layers, no displayed page or a
// null config the result is an empty string, which GiveAllRewards later replaces with its own
// name.
std::string PageLocation() {
    uiflow::UIConfig* config = nullptr;
    if (uiflow::UIFlowManager::LayersSet() &&
        uiflow::UIFlowManager::TryGetCurrentlyDisplayedConfig(uiflow::UILayerIds::PageLayer,
                                                              config) &&
        config)
        return config->Name();
    return {};
}

// Falls back to the default offer id when there is no season manager or no season item, so an
// impression can still be sent between seasons.
std::string SeasonBundleId() {
    SeasonManager* seasons = MissionContext::Seasons();
    const SeasonItemPtr season = seasons ? seasons->SeasonItemData() : nullptr;
    return season ? season->BundleId() : gamedata::SerializedSeasonItem::DEFAULT_OFFER_ID;
}

/// The pass and the vault in one grant, so that a game stopped during it keeps all of it or
/// none. A purchase's grant carries the store-purchase marker: the inventory writes the
/// purchase's proof with the goods, and the purchase is collected once they are saved.
void GrantPassAndVault(InventoryAnalyticsParams analytics, bool purchased) {
    std::vector<ResourcePtr> pass{std::make_shared<VipInventoryResource>(1)};
    if (purchased) pass.push_back(std::make_shared<StorePurchaseMarkerResource>(1));
    if (VaultManager* vault = MissionContext::Vault()) {
        vault->GiveAllRewards(std::move(pass), std::move(analytics));
        return;
    }
    // Without a vault manager the pass, and the marker if there is one, still reaches the
    // inventory, but no perks or vault entries go with it.
    InventoryManager* inventory = MissionContext::Inventory();
    RewardsVisibilityParams visibility;
    visibility.addRewards = true;
    if (inventory) inventory->AddResourcesToInventory(pass, visibility, analytics);
}

}  // namespace

VipPassManager* VipPassManager::Instance() { return MissionContext::Vip(); }

bool VipPassManager::IsPlayerVip() { return MissionContext::IsVip(); }

void VipPassManager::OnStart() {
    // Set even when the bus or the season manager is absent, because DoDestroy uses it to decide
    // whether there is anything to undo and checks those pointers again itself.
    _listening = true;
    if (events::EventBus* bus = MissionContext::Bus())
        bus->AddListener(this, &VipPassManager::OnAfterInventoryAdd);
    uiflow::UIFlowManager::AddListener(
        uiflow::UIFlowManager::State::Open, uiflow::UIIds::VipPassOfferPopUp,
        uiflow::CallbackDelegate(this, &VipPassManager::OnOfferOpened));
    if (SeasonManager* seasons = MissionContext::Seasons())
        seasons->seasonEndEvent.Add(this, &VipPassManager::OnSeasonEnd);
    SetIsStarted(true);
}

void VipPassManager::OnDestroy() { DoDestroy(); }

void VipPassManager::DoDestroy() {
    // OnDestroy and a direct call can both lead here; the flag turns the second call into a no-op.
    if (!_listening) return;
    _listening = false;
    if (events::EventBus* bus = MissionContext::Bus())
        bus->RemoveListener(this, &VipPassManager::OnAfterInventoryAdd);
    // The delegate is built from the same object and method as in OnStart, since that pair is what
    // identifies the listener to remove.
    uiflow::UIFlowManager::RemoveListener(
        uiflow::UIFlowManager::State::Open, uiflow::UIIds::VipPassOfferPopUp,
        uiflow::CallbackDelegate(this, &VipPassManager::OnOfferOpened));
    if (SeasonManager* seasons = MissionContext::Seasons())
        seasons->seasonEndEvent.RemoveAllOf(this);
    SetIsStarted(false);
}

bool VipPassManager::IsVip() const {
    InventoryManager* inventory = MissionContext::Inventory();
    // A quantity above one still means plain VIP: with 2 passes, the loss of one at season end
    // leaves 1 and the player stays VIP.
    return inventory && inventory->GetQuantity(VIP_RESOURCE_ID) > 0;
}

float VipPassManager::AiGoldenNameProbability() const {
    return MissionContext::Config().AiGoldenNameProbability();
}

bool VipPassManager::IsAIVip() const {
    // The stream object has to be alive while Random::Value() is called, so it is declared before
    // the draw and kept until the return.
    const engine::RandomStream draws(MissionClock::AI_VIP_STREAM);
    return engine::Random::Value() <= AiGoldenNameProbability();
}

bool VipPassManager::IsAIVip(int32_t trophies) const {
    // The draw is made before the season is looked at, so one draw is used up whether or not the
    // feature is unlocked at that trophy count.
    const bool drawn = IsAIVip();
    SeasonManager* seasons = MissionContext::Seasons();
    return drawn && seasons && seasons->IsFeatureUnlockedForTrophies(trophies);
}

bool VipPassManager::IsAIVip(engine::SubtractiveRandom& random) const {
    return random.NextDouble() <= AiGoldenNameProbability();
}

void VipPassManager::OnOfferOpened(const uiflow::Payload&) {
    // Every display of the offer is an impression of its own.
    FillIAPPurchaseData(false);
}

void VipPassManager::FillIAPPurchaseData(bool allowReuse) {
    // Opening the offer passes false and replaces the record each time. Buying passes true, so it
    // sends an impression only when no record exists yet.
    if (_purchaseData && allowReuse) return;
    try {
        auto record = MissionScreens::SendIAPImpression(OFFER_ID, SeasonBundleId(), PageLocation());
        // An empty result is dropped, so a record from an earlier display survives a failed
        // impression.
        if (record) _purchaseData = std::move(record);
    } catch (const std::exception& error) {
        pellwick::logging::ZemLog::Error(
            "VipPassManager", std::string("Failed to fill IAP Purchase Data: ") + error.what());
    }
}

void VipPassManager::TryBuyVipPass() {
    FillIAPPurchaseData(true);
    try {
        if (!MissionScreens::MakeIAPTransaction(_purchaseData))
            pellwick::logging::ZemLog::Warning("VipPassManager",
                                               "no store to buy the VIP pass from");
    } catch (const std::exception& error) {
        // The wrapper refuses a transaction without a record and has logged why.
        pellwick::logging::ZemLog::Warning("VipPassManager", error.what());
    }
}

void VipPassManager::OnVipPassBought(const std::string& bundleId, const std::string& offerId,
                                     const std::string& funnelId, const std::string& iapAttemptId) {
    InventoryAnalyticsParams analytics;
    // If the page name is empty, GiveAllRewards fills in "vip_locker" for the location, as it does
    // for a source left empty.
    analytics.location = PageLocation();
    analytics.funnelId = funnelId;
    analytics.costType = "IAP";
    analytics.resourceId = VIP_RESOURCE_ID;
    auto& extra = analytics.Extra();
    extra["iap_attempt_id"] = iapAttemptId;
    extra["cost_type"] = std::string("IAP");
    extra["funnel_id"] = funnelId;
    extra["bundle_id"] = bundleId;
    extra["offer_id"] = offerId;
    // The grant comes before the popups. GiveAllRewards copies the vault's entries and leaves the
    // list in place, so the entries are still there when the vault popup opens.
    GrantPassAndVault(std::move(analytics), true);
    MissionScreens::Close(uiflow::UIIds::VipPassOfferPopUp, true);
    MissionScreens::Open(uiflow::UIIds::VaultPopup);
    auto* conversions =
        pellwick::services::ServicesManager::Instance()
            .GetService<pellwick::analytics::conversion_events::ConversionEventsService>(true);
    if (conversions) conversions->TriggerCustomByName("vipPass");
}

void VipPassManager::OnVipPassCompensated(const std::string& purchaseFunnel) {
    InventoryAnalyticsParams analytics;
    analytics.funnelId = purchaseFunnel;
    // The funnel id decides the kind of grant: a non-empty one adds the store-purchase marker,
    // while the default empty one is a plain compensation without it.
    GrantPassAndVault(std::move(analytics), !purchaseFunnel.empty());
    MissionScreens::Open(uiflow::UIIds::VaultPopup);
}

void VipPassManager::SetVipCheat(bool vip) {
    if (InventoryManager* inventory = MissionContext::Inventory())
        inventory->SetQuantity(VIP_RESOURCE_ID, vip ? 1 : 0);
}

void VipPassManager::OnAfterInventoryAdd(AfterInventoryAddEvent event) {
    if (!event.rewardModel) return;
    for (const ResourcePtr& resource : event.rewardModel->ServerResources) {
        // The state is read again from the inventory instead of being taken from the resource's
        // amount, so an add of -1 that leaves 0 passes reports false. Returning at the first match
        // keeps it to one signal per event, even when several pass resources are in the list.
        if (dynamic_cast<const VipInventoryResource*>(resource.get())) {
            onVipUpdate.Invoke(IsVip());
            return;
        }
    }
}

void VipPassManager::OnSeasonEnd() {
    InventoryManager* inventory = MissionContext::Inventory();
    // The check keeps the -1 below from being applied to a player without a pass.
    if (!inventory || inventory->GetQuantity(VIP_RESOURCE_ID) < 1) return;
    // The pass is taken away as a negative add, not with SetQuantity, so it travels the same
    // inventory path as a grant.
    inventory->AddResourceToInventory(std::make_shared<VipInventoryResource>(-1),
                                      RewardsVisibilityParams{}, InventoryAnalyticsParams{});
}

// ---- Vault ----

engine::Signal<const ResourcePtr&>& VaultManager::addCollectedRewardToVaultEvent() {
    // One signal is shared by the whole program and created on first use, so listeners can
    // subscribe before a VaultManager exists and do not depend on which instance raises it.
    static engine::Signal<const ResourcePtr&> signal;
    return signal;
}

VaultManager* VaultManager::Instance() { return MissionContext::Vault(); }

void VaultManager::OnStart() {
    // Starting empties the list, so entries restored through InitFromSave or Migrate have to be
    // set after this has run.
    Rewards.clear();
    if (SeasonManager* seasons = MissionContext::Seasons())
        seasons->seasonStartEvent.Add(this, &VaultManager::OnSeasonStart);
    SetIsStarted(true);
}

void VaultManager::DoDestroy() {
    if (SeasonManager* seasons = MissionContext::Seasons())
        seasons->seasonStartEvent.RemoveAllOf(this);
    SetIsStarted(false);
}

void VaultManager::OnSeasonStart() { Rewards.clear(); }

void VaultManager::AddRewardsToVault(const std::vector<ResourcePtr>& rewards) {
    // Null entries are skipped. Unlike AddCollectedRewardToVault, this neither checks for VIP nor
    // raises the event.
    for (const ResourcePtr& resource : rewards)
        if (resource) Rewards.push_back(resource);
    MissionContext::ScheduleSave();
}

void VaultManager::AddCollectedRewardToVault(const ResourcePtr& resource) {
    // A VIP player's reward is ignored here, since the vault gathers only what is earned without
    // the pass.
    if (MissionContext::IsVip() || !resource) return;
    Rewards.push_back(resource);
    MissionContext::ScheduleSave();
    // Raised last, so a listener that reads Rewards already finds the new entry in it.
    addCollectedRewardToVaultEvent().Invoke(resource);
}

void VaultManager::GiveAllRewards(std::vector<ResourcePtr> with,
                                  InventoryAnalyticsParams analytics) {
    // The order is the caller's resources, then the perks, then the vault. For example, a pass
    // with its marker, 2 active perks and 3 vault entries make one call with 7 resources.
    std::vector<ResourcePtr> list = std::move(with);
    if (PerksManager* perks = MissionContext::Perks()) {
        for (const PerkPtr& perk : perks->CurrentActivePerks())
            list.push_back(std::make_shared<PerkInventoryResource>(perk->PerkId()));
    }
    // Clones are granted because the list stays in the vault afterwards; the inventory and the
    // vault must not share the same resource objects.
    for (const ResourcePtr& resource : Rewards)
        if (resource) list.push_back(resource->Clone());
    // The missions get the original entries, and get them before the inventory check, so their
    // pending premium rewards are set even when nothing can be granted.
    if (MissionManager* missions = MissionContext::Missions())
        missions->SetRewardsToPendingPremium(Rewards);
    InventoryManager* inventory = MissionContext::Inventory();
    if (!inventory || list.empty()) return;
    RewardsVisibilityParams visibility;
    visibility.addRewards = true;
    visibility.overrideStoreSafeReward = true;
    if (analytics.source.empty()) analytics.source = ANALYTICS_NAME;
    if (analytics.location.empty()) analytics.location = ANALYTICS_NAME;
    inventory->AddResourcesToInventory(list, visibility, std::move(analytics));
}

REGISTER_TYPE(VipPassManager, AMonoManager) {
    type.FullName("Game.Missions.VipPassManager");
    type.Field("MainColor", &VipPassManager::_mainColor);
    type.Field("PremiumGradientTop", &VipPassManager::_gradientTop);
    type.Field("PremiumGradientBottom", &VipPassManager::_gradientBottom);
}
REGISTER_TYPE(VaultManager, VIZORManager) { type.FullName("Game.Missions.VaultManager"); }

QUORVANE_PLAIN_MANAGER(VaultManager);

}  // namespace game::missions
