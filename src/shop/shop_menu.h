#pragma once

#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine
namespace engine::ui {
class Text;
}

namespace game {

class ShopCard;
class ShopManager;

/// The shop page. For now it holds the daily deals: one card per black-market offer, the time
/// until the next deals, and the button that brings new ones for a video. The cards are built
/// when the page is made, after the shop manager has started, and again at every shop refresh.
/// A component of the page; main thread.
class ShopMenu : public uiflow::AUIFlowBehaviour {
public:
    static constexpr const char* LOG_EMITTER = "ShopMenu";
    static constexpr double UPDATE_PERIOD = 1.0;
    static constexpr const char* LOCATION_ANALYTICS_SHOP = "shop";

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::ShopPage; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}

    const std::vector<engine::Ref<ShopCard>>& BlackMarketCards() const {
        return _allBlackmarketCards;
    }

    engine::Ref<engine::Transform> _blackmarketParent;
    engine::Ref<engine::ui::Text> _blackMarketTimeLeftText;
    /// The address of the card template.
    std::string _shopCardTemplate;
    /// Shown instead of the deals until the trophy road opens the shop.
    engine::Ref<engine::SceneObject> _lockedInfo;
    engine::Ref<engine::SceneObject> _dealsRoot;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(ShopMenu);

    ShopManager* Shop();
    void OnBlackMarketRefresh();
    void BuildBlackMarketCards();
    void ClearBlackMarketCards();
    void UpdateTimers();
    void ShowActivation();
    engine::Routine TimerRoutine();

    engine::Ref<ShopManager> _lazyShopManager;
    std::vector<engine::Ref<ShopCard>> _allBlackmarketCards;
    engine::Routine _updateRoutine;
    bool _listening = false;
};

}  // namespace game
