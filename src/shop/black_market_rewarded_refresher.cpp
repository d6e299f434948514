/*
 * Trades a rewarded video for new daily deals. A click checks that a video is ready and a use
 * remains, spends the use, then launches the video; the reward callback refreshes the shop. The
 * click handler is attached only while the component is open.
 */
#include "shop/black_market_rewarded_refresher.h"

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/widgets/button.h"
#include "shop/ads/game/custom_ads_manager.h"
#include "shop/ads/game/rewarded_ads.h"
#include "shop/shop_manager.h"
#include "ui/flow/sound/sound_manager.h"

namespace game {

void BlackMarketRewardedRefresher::Awake() {
    uiflow::UIFlowComponent::Awake();
    if (_rewardedAdsUI) {
        _rewardedAdsUI->Init(BlackMarketRefreshCount, ShopManager::SHOP_SOURCE,
                             BlackMarketRewardedRefresh, BlackMarketRefreshCountMax, false);
    }
}

void BlackMarketRewardedRefresher::OnOpen() {
    uiflow::UIFlowComponent::OnOpen();
    // The flag keeps a second OnOpen from adding the handler twice, which would make one click
    // spend two uses.
    if (_button && !_listening) {
        _button->onClick.Add(this, &BlackMarketRewardedRefresher::RefreshBlackMarket);
        _listening = true;
    }
}

void BlackMarketRewardedRefresher::OnClose() {
    uiflow::UIFlowComponent::OnClose();
    if (_button && _listening)
        _button->onClick.Remove(this, &BlackMarketRewardedRefresher::RefreshBlackMarket);
    // Cleared even if the button is gone, so the next OnOpen can attach again.
    _listening = false;
}

// Found on first need and cached; a failed lookup is tried again on the next call.
ShopManager* BlackMarketRewardedRefresher::Shop() {
    if (!_shopManager) {
        if (GameManager* game = GameManager::Instance())
            _shopManager = game->GetManager<ShopManager>();
    }
    return _shopManager.Get();
}

CustomAdsManager* BlackMarketRewardedRefresher::Ads() {
    if (!_customAdsManager) {
        if (GameManager* game = GameManager::Instance())
            _customAdsManager = game->GetManager<CustomAdsManager>();
    }
    return _customAdsManager.Get();
}

void BlackMarketRewardedRefresher::PlaySound(bool fail) {
    auto* sounds = RunningManager<uiflow::SoundManager>();
    if (!sounds) return;
    if (fail) {
        sounds->PlayUIFailSound();
    } else {
        sounds->PlayUIActionSound();
    }
}

void BlackMarketRewardedRefresher::RefreshBlackMarket() {
    CustomAdsManager* ads = Ads();
    // Nothing is spent unless all four conditions hold.
    if (!ads || !ads->IsRewardedReady(false) || !_rewardedAdsUI || !_rewardedAdsUI->CanClick()) {
        RewardedNotReady();
        return;
    }
    _rewardedAdsUI->Consume();
    // The spent use shows at once: a video closed early gives it not back.
    _rewardedAdsUI->UpdateText();
    PlaySound(false);
    // The video can outlast this component, so the callback holds a Ref and tests it before use.
    const engine::Ref<BlackMarketRewardedRefresher> self(this);
    ads->LaunchRewarded(ShopManager::SHOP_SOURCE, BlackMarketRewardedRefresh,
                        [self](const std::string& funnelId) {
                            if (self) self->OnRewardedLaunched(funnelId);
                        });
}

// The funnel id is only logged. The label is redrawn even when no shop is found.
void BlackMarketRewardedRefresher::OnRewardedLaunched(const std::string& funnelId) {
    engine::Log::Info("[OnRewardedLaunched] new daily deals, funnel " + funnelId,
                      "BlackMarketRewardedRefresher");
    if (ShopManager* shop = Shop()) shop->RefreshShop();
    if (_rewardedAdsUI) _rewardedAdsUI->UpdateText();
}

void BlackMarketRewardedRefresher::RewardedNotReady() { PlaySound(true); }

// Only the two references set from outside are registered; the managers are looked up at run time.
REGISTER_TYPE(BlackMarketRewardedRefresher, uiflow::UIFlowComponent) {
    type.FullName("Game.Shop.BlackMarketRewardedRefresher");
    type.Field("_button", &BlackMarketRewardedRefresher::_button);
    type.Field("_rewardedAdsUI", &BlackMarketRewardedRefresher::_rewardedAdsUI);
}

}  // namespace game
