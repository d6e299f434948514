#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "shop/shop_menu.h"
#include "ui/flow/ui_ids.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine
namespace game::events {
class RollingOfferItem;
}  // namespace game::events

namespace game {

class Currency;
class ShopOfferWidget;

/// The offer tiles of a page: while the page is open, up to `_maxNumberOfWidgets` running
/// special offers that ask for a widget each get one, in the rolling offers' order, rebuilt on
/// every opening, every shop refresh and whenever a shown offer runs out. A tap opens the
/// offer's popup. Nothing shows until the shop is unlocked on the trophy road. Main thread.
class ShopWidgetsUIController : public engine::Behaviour {
public:
    static constexpr const char* SHOP = "shop";
    static constexpr const char* WIDGET_SUFFIX = "_widget";
    /// Where a tile made for one offer lies: this, followed by the widget's id.
    static constexpr const char* WIDGET_ADDRESS_PREFIX = "shop/offers/";

    /// The page whose opening shows the widgets.
    virtual uiflow::UIIds id() const { return uiflow::UIIds::MainPage; }
    /// The offer asks for a widget, runs and can be bought.
    virtual bool CanShowOfferWidget(events::RollingOfferItem& offer);
    /// Rebuilds the widgets, or waits for the rebuild under way.
    engine::Task<void> DisplayOfferWidgets();

    /// The widgets on show, in order.
    std::vector<ShopOfferWidget*> ShownWidgets() const;

    int32_t _maxNumberOfWidgets = 2;
    int32_t _updateDelay = 1;
    /// The address of the generic widget.
    std::string _shopOfferWidgetTemplate;
    engine::Ref<engine::Transform> _widgetsContainer;
    engine::Ref<Currency> trophies;

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnPageOpen(const uiflow::Payload& payload);
    void OnPageClose(const uiflow::Payload& payload);

private:
    REFLECT(ShopWidgetsUIController);

    engine::Task<void> InstantiateWidgets();
    engine::Task<engine::Ref<ShopOfferWidget>> WidgetFor(std::string widgetId);
    void ReturnWidgets();
    void OnShopMenuRefreshed(ShopMenu::OnShopMenuRefreshed event);
    engine::Routine UpdateLoop();
    /// Refreshes the countdowns; false once a shown offer has run out.
    bool RefreshCountdowns(const std::vector<engine::Ref<ShopOfferWidget>>& widgets);

    std::vector<engine::Ref<ShopOfferWidget>> _objectPooling;
    std::vector<engine::Ref<ShopOfferWidget>> _pooledInUse;
    std::vector<engine::Ref<ShopOfferWidget>> _customWidgets;
    bool _isMainMenuOpen = false;
    bool _listening = false;
    std::optional<engine::Task<void>> _instantiatingTask;
    engine::Routine _updateRoutine;
};

/// The offer tiles of an event's page: only the offers that an "Event Lived" requirement ties
/// to the game event or the live event shown there.
class EventShopWidgetsUIController : public ShopWidgetsUIController {
public:
    uiflow::UIIds id() const override { return pageId; }
    bool CanShowOfferWidget(events::RollingOfferItem& offer) override;

    /// The id of the live event that a page's payload is; none for another payload. The live
    /// events, which open their pages with themselves as payload and sit above the shop,
    /// install the one answer from their own source as the program starts; a second install
    /// stops the program. Without one no payload is a live event.
    using LiveEventIdReader = std::optional<std::string> (*)(const uiflow::Payload& payload);
    static bool InstallLiveEventIdReader(LiveEventIdReader reader);
    /// The live event whose page opened last, if any.
    const std::optional<std::string>& LiveEventId() const { return _liveEventId; }

    uiflow::UIIds pageId = uiflow::UIIds::None;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(EventShopWidgetsUIController);

    void OnEventPageOpen(const uiflow::Payload& payload);

    std::optional<std::string> _liveEventId;
};

}  // namespace game
