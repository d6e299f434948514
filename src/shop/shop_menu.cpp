#include "shop/shop_menu.h"

#include <chrono>

#include "core/managers/game_manager.h"
#include "core/time/time_manager.h"
#include "core/time/timer.h"
#include "engine/assets/addressables.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/text.h"
#include "shop/shop_card.h"
#include "shop/shop_manager.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

using uiflow::UIFlowManager;
using uiflow::UIIds;

void ShopMenu::Awake() {
    uiflow::AUIFlowBehaviour::Awake();
    if (ShopManager* shop = Shop(); shop && !_listening) {
        shop->onShopRefresh.Add(this, &ShopMenu::OnBlackMarketRefresh);
        shop->onActivation.Add(this, &ShopMenu::ShowActivation);
        _listening = true;
    }
    BuildBlackMarketCards();
    ShowActivation();
    if (!_updateRoutine.IsRunning()) _updateRoutine = TimerRoutine();
}

void ShopMenu::OnDestroy() {
    if (ShopManager* shop = _lazyShopManager.Get(); shop && _listening) {
        shop->onShopRefresh.Remove(this, &ShopMenu::OnBlackMarketRefresh);
        shop->onActivation.Remove(this, &ShopMenu::ShowActivation);
    }
    _listening = false;
    uiflow::AUIFlowBehaviour::OnDestroy();
}

ShopManager* ShopMenu::Shop() {
    if (!_lazyShopManager) {
        if (GameManager* game = GameManager::Instance())
            _lazyShopManager = game->GetManager<ShopManager>();
    }
    return _lazyShopManager.Get();
}

void ShopMenu::OnOpen(const uiflow::Payload&) {
    ShowActivation();
    for (const auto& card : _allBlackmarketCards) {
        if (card) card->Open();
    }
    UpdateTimers();
}

void ShopMenu::OnBlackMarketRefresh() {
    ClearBlackMarketCards();
    BuildBlackMarketCards();
    ShowActivation();
}

void ShopMenu::ClearBlackMarketCards() {
    for (const auto& card : _allBlackmarketCards) {
        if (card) engine::Addressables::ReleaseInstance(card->GetSceneObject());
    }
    _allBlackmarketCards.clear();
}

void ShopMenu::BuildBlackMarketCards() {
    ShopManager* shop = Shop();
    if (!shop || _shopCardTemplate.empty() || !_blackmarketParent) return;
    for (const BlackMarketOffer& offer : shop->BlackMarketOffers().Offers()) {
        engine::SceneObject& object =
            engine::Addressables::Instantiate(_shopCardTemplate, _blackmarketParent.Get());
        auto* card = object.GetComponent<ShopCard>();
        if (!card) continue;
        card->Init(offer, LOCATION_ANALYTICS_SHOP);
        _allBlackmarketCards.emplace_back(card);
    }
}

void ShopMenu::ShowActivation() {
    ShopManager* shop = Shop();
    const bool activated = shop && shop->IsActivated();
    if (_lockedInfo) _lockedInfo->SetActive(!activated);
    if (_dealsRoot) _dealsRoot->SetActive(activated);
}

void ShopMenu::UpdateTimers() {
    ShopManager* shop = Shop();
    if (!shop || !shop->ShouldUpdateTimers() || !_blackMarketTimeLeftText) return;
    if (!UIFlowManager::IsOpened(UIIds::ShopPage)) return;
    Timer* timer = shop->TimerToMidnight();
    const int32_t left = timer ? std::max(0, timer->TimeLeft()) : 0;
    _blackMarketTimeLeftText->SetText(uiflow::Localize::TranslateSingleXParam(
        "NEXT_DEALS_IN", TimeManager::FormatTimeFull(left, false, false)));
}

engine::Routine ShopMenu::TimerRoutine() {
    while (true) {
        UpdateTimers();
        // Real time: the countdown goes on while a popup holds the game clock.
        co_await engine::WaitRealtime(std::chrono::duration<double>(UPDATE_PERIOD));
    }
}

REGISTER_TYPE(ShopMenu, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Shop.ShopMenu");
    type.Field("_blackmarketParent", &ShopMenu::_blackmarketParent);
    type.Field("_blackMarketTimeLeftText", &ShopMenu::_blackMarketTimeLeftText);
    type.Field("_shopCardTemplate", &ShopMenu::_shopCardTemplate);
    type.Field("_lockedInfo", &ShopMenu::_lockedInfo, engine::Optional);
    type.Field("_dealsRoot", &ShopMenu::_dealsRoot, engine::Optional);
}

}  // namespace game
