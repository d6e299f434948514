#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/managers/manager.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/time/random.h"
#include "inventory/inventory_events.h"
#include "ui/flow/payload.h"

namespace pellwick::iap {
class IAPPurchaseData;
}

namespace game::missions {

/// The VIP pass: the player is VIP while the inventory holds at least one "vip_pass". Buying it
/// in the store, or receiving it as a compensation, grants one and hands the vault out; the end
/// of a season takes one away. Also draws whether a computer opponent shows as VIP. A manager of
/// the main scene, whose VIP colours come with the scene; it stops listening when it goes.
class VipPassManager : public AMonoManager, public IDestroyableManager {
public:
    static constexpr const char* OFFER_ID = "vip_pass";
    static constexpr const char* VIP_RESOURCE_ID = "vip_pass";

    void DoDestroy() override;

    static VipPassManager* Instance();
    /// Whether the player is VIP now; false without a running game.
    static bool IsPlayerVip();

    bool IsVip() const;
    /// A computer opponent's VIP look: one draw against `_aiGoldenNameProbability`.
    bool IsAIVip() const;
    /// The same, and the season pass must be unlocked at that trophy count.
    bool IsAIVip(int32_t trophies) const;
    /// The same draw from a seeded source, so that the answer follows the seed.
    bool IsAIVip(engine::SubtractiveRandom& random) const;

    /// Starts the store purchase of the season's pass, through the record of the offer's last
    /// display when there is one.
    void TryBuyVipPass();
    /// Makes the purchase record of an impression of the season's pass, or keeps the one there
    /// when `allowReuse`. A failure is logged and leaves the previous record.
    void FillIAPPurchaseData(bool allowReuse);
    const std::shared_ptr<pellwick::iap::IAPPurchaseData>& PurchaseData() const {
        return _purchaseData;
    }
    /// Grants the pass with the perks and the vault, without a purchase of its own: a
    /// compensation, or a purchase left pending, whose funnel the grant then proves paid.
    void OnVipPassCompensated(const std::string& purchaseFunnel = {});
    /// The store's answer to a successful purchase.
    void OnVipPassBought(const std::string& bundleId, const std::string& offerId,
                         const std::string& funnelId, const std::string& iapAttemptId);
    /// Developer command: sets the quantity directly, without events of its own.
    void SetVipCheat(bool vip);

    const std::string& VipResourceId() const { return _vipResourceId; }
    engine::render::Color32 MainColor() const { return _mainColor; }
    /// The VIP name's colours, top to bottom.
    struct Gradient {
        engine::render::Color32 top;
        engine::render::Color32 bottom;
    };
    Gradient PremiumGradient() const { return {_gradientTop, _gradientBottom}; }

    /// Raised with the new VIP state after every grant of "vip_pass".
    engine::Signal<bool> onVipUpdate;

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    REFLECT(VipPassManager);

    void OnAfterInventoryAdd(AfterInventoryAddEvent event);
    void OnSeasonEnd();
    void OnOfferOpened(const uiflow::Payload&);
    float AiGoldenNameProbability() const;

    std::string _vipResourceId = VIP_RESOURCE_ID;
    engine::render::Color32 _mainColor{255, 255, 255, 255};
    engine::render::Color32 _gradientTop{255, 255, 255, 255};
    engine::render::Color32 _gradientBottom{255, 255, 255, 255};
    bool _listening = false;
    std::shared_ptr<pellwick::iap::IAPPurchaseData> _purchaseData;
};

/// The vault: the premium rewards a player earns while not VIP, all handed out when the pass is
/// bought. Saved with the season record; emptied at each season start. A plain manager.
class VaultManager : public VIZORManager, public IDestroyableManager {
public:
    static constexpr const char* ANALYTICS_NAME = "vip_locker";

    VaultManager() : VIZORManager("VaultManager") {}
    int32_t Priority() const override { return 0; }
    void DoDestroy() override;

    static VaultManager* Instance();

    std::vector<ResourcePtr> Rewards;

    void InitFromSave(std::vector<ResourcePtr> rewards) { Rewards = std::move(rewards); }
    void Migrate(std::vector<ResourcePtr> rewards) { Rewards = std::move(rewards); }
    void AddRewardsToVault(const std::vector<ResourcePtr>& rewards);
    void AddCollectedRewardToVault(const ResourcePtr& resource);
    /// Grants `with` (the pass), the season's perks and a copy of every vault entry in one call,
    /// so that they are written together; the missions take the entries as their pending premium
    /// rewards. The list stays. Analytics without a source or location name the vault.
    void GiveAllRewards(std::vector<ResourcePtr> with = {}, InventoryAnalyticsParams analytics = {});

    /// Raised as a single collected reward enters the vault.
    static engine::Signal<const ResourcePtr&>& addCollectedRewardToVaultEvent();

protected:
    void OnStart() override;

private:
    REFLECT(VaultManager);
    void OnSeasonStart();
};

}  // namespace game::missions
