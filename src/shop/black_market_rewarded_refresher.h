#pragma once

#include <cstdint>
#include <string>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "ui/flow/components/ui_flow_component.h"

namespace engine::ui {
class Button;
}

namespace game {

class CustomAdsManager;
class RewardedAdsUI;
class ShopManager;

/// The button of the daily deals that brings new deals for a rewarded video, twice a day. A use
/// of the day is spent as the video starts and is not given back when it is closed early. A
/// component of the shop page; main thread.
class BlackMarketRewardedRefresher : public uiflow::UIFlowComponent {
public:
    static constexpr const char* BlackMarketRewardedRefresh = "black_market_rewarded_refresh";
    static constexpr const char* BlackMarketRefreshCount = "black_market_refresh_count";
    static constexpr int32_t BlackMarketRefreshCountMax = 2;

    /// The button's click: the fail sound while no video is ready or none is left today, else
    /// one use is spent and the video starts.
    void RefreshBlackMarket();
    /// The video paid out: new deals.
    void OnRewardedLaunched(const std::string& funnelId);
    void RewardedNotReady();

    engine::Ref<engine::ui::Button> _button;
    engine::Ref<RewardedAdsUI> _rewardedAdsUI;

protected:
    void Awake() override;
    void OnOpen() override;
    void OnClose() override;

private:
    REFLECT(BlackMarketRewardedRefresher);

    ShopManager* Shop();
    CustomAdsManager* Ads();
    void PlaySound(bool fail);

    engine::Ref<ShopManager> _shopManager;
    engine::Ref<CustomAdsManager> _customAdsManager;
    bool _listening = false;
};

}  // namespace game
