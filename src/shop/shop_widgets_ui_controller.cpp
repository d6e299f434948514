/*
 * Fills a page with widgets for the special offers now running and keeps their countdowns fresh.
 * Opening the page or a shop refresh starts a fill, which first takes back the old widgets, then
 * picks offers through CanShowOfferWidget and gets each a widget, either from its own asset or
 * from a reusable pool. Calls that arrive during a fill wait for it, so two fills don't mix their
 * widgets in the shared lists. While the page is open a timed loop updates the widgets and starts
 * a new fill once an offer has ended. The event page's variant shows only offers tied to its live
 * event, whose id must be known before the first fill.
 */
#include "shop/shop_widgets_ui_controller.h"

#include <chrono>
#include <stdexcept>

#include "core/events/event_bus_scriptable.h"
#include "core/events/game_bus.h"
#include "core/gameevents/current_game_event.h"
#include "core/managers/behaviour_locator.h"
#include "core/managers/game_manager.h"
#include "engine/assets/addressables.h"
#include "engine/assets/asset_database.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "events/game/event_requirements.h"
#include "events/game/game_events.h"
#include "events/offers/rolling_offers.h"
#include "extensions/tasks/tasks_extensions.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "inventory/currencies/currency.h"
#include "services/logging/zem_log.h"
#include "shop/shop_manager.h"
#include "shop/shop_offer_widget.h"
#include "ui/flow/navbar/feature_unlock_trophies.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

using pellwick::logging::ZemLog;
using uiflow::UIFlowManager;

void ShopWidgetsUIController::Awake() {
    if (events::EventBus* bus = events::GameBus()) {
        bus->AddListener(this, &ShopWidgetsUIController::OnShopMenuRefreshed);
        // Remembers that the bus took the listener; without a bus in Awake, OnDestroy has nothing
        // to remove.
        _listening = true;
    }
    UIFlowManager::AddListener(
        UIFlowManager::State::Open, id(),
        uiflow::CallbackDelegate(this, &ShopWidgetsUIController::OnPageOpen));
    UIFlowManager::AddListener(
        UIFlowManager::State::Close, id(),
        uiflow::CallbackDelegate(this, &ShopWidgetsUIController::OnPageClose));
    // The page may be open already when the widgets are made in it.
    if (UIFlowManager::ConfigsSet() && UIFlowManager::IsOpened(id())) OnPageOpen({});
}

void ShopWidgetsUIController::OnDestroy() {
    if (_listening) {
        if (events::EventBus* bus = events::GameBus())
            bus->RemoveListener(this, &ShopWidgetsUIController::OnShopMenuRefreshed);
        _listening = false;
    }
    // Each removal repeats the state, id and method used in Awake, so a change to one registration
    // has to be made in both places.
    if (UIFlowManager::ConfigsSet()) {
        UIFlowManager::RemoveListener(
            UIFlowManager::State::Open, id(),
            uiflow::CallbackDelegate(this, &ShopWidgetsUIController::OnPageOpen));
        UIFlowManager::RemoveListener(
            UIFlowManager::State::Close, id(),
            uiflow::CallbackDelegate(this, &ShopWidgetsUIController::OnPageClose));
    }
    engine::Behaviour::OnDestroy();
}

void ShopWidgetsUIController::OnPageOpen(const uiflow::Payload&) {
    pellwick::extensions::TasksExtensions::HandleBackgroundException(DisplayOfferWidgets());
    // Set before the loop starts, since UpdateLoop tests the flag first and would otherwise end at
    // once.
    _isMainMenuOpen = true;
    // The page can be reported open twice, by the listener and by Awake's own check; a running
    // loop is kept and not doubled.
    if (!_updateRoutine.IsRunning()) _updateRoutine = UpdateLoop();
}

void ShopWidgetsUIController::OnPageClose(const uiflow::Payload&) {
    _isMainMenuOpen = false;
    // The flag alone would be noticed only after the current wait, so the routine is stopped as
    // well. The widgets themselves stay until the next fill.
    _updateRoutine.Stop();
}

void ShopWidgetsUIController::OnShopMenuRefreshed(ShopMenu::OnShopMenuRefreshed) {
    pellwick::extensions::TasksExtensions::HandleBackgroundException(DisplayOfferWidgets());
}

// Lets one fill run at a time. A second caller waits for the running one and returns without
// starting another.
engine::Task<void> ShopWidgetsUIController::DisplayOfferWidgets() {
    if (_instantiatingTask && !_instantiatingTask->IsCompleted()) {
        const engine::Task<void> running = *_instantiatingTask;
        co_await running;
        co_return;
    }
    _instantiatingTask = InstantiateWidgets();
    // Awaits a local copy because the member is shared state: it can be reset or replaced while a
    // caller is still suspended on the task.
    const engine::Task<void> running = *_instantiatingTask;
    co_await running;
    _instantiatingTask.reset();
}

// All three tests must hold. The event page's override adds its own condition and then ends here.
bool ShopWidgetsUIController::CanShowOfferWidget(events::RollingOfferItem& offer) {
    return offer.SpecialOfferData().ShouldShowWidget() && offer.IsInProgress() && offer.IsValid();
}

// Empties the page. Pooled widgets are only hidden and stay in _objectPooling for reuse, while
// those made from an offer's own asset are released for good, newest first.
void ShopWidgetsUIController::ReturnWidgets() {
    for (const auto& widget : _pooledInUse) {
        if (widget) widget->GetSceneObject().SetActive(false);
    }
    _pooledInUse.clear();
    for (auto it = _customWidgets.rbegin(); it != _customWidgets.rend(); ++it) {
        if (*it) engine::Addressables::ReleaseInstance((*it)->GetSceneObject());
    }
    _customWidgets.clear();
}

// The task belongs to the controller (its first argument) and ends with it.
engine::Task<void> ShopWidgetsUIController::InstantiateWidgets() {
    // Done before any of the early exits, so a fill that stops at one of them leaves the page
    // empty and not with outdated widgets.
    ReturnWidgets();
    const Currency* trophyCurrency = trophies.Get();
    // A missing currency counts as 0. With an unlock value of 300, 299 ends the fill and 300 lets
    // it go on.
    const int32_t reached = trophyCurrency ? trophyCurrency->MaxCurrencyReached() : 0;
    if (reached < uiflow::FeatureUnlockTrophies::Of(SHOP)) co_return;
    events::RollingOffersItemsManager* rolling = events::RollingOffersItemsManager::Instance();
    if (!rolling) co_return;
    const auto data = gamedata::GameDataLoader::GetGameData();
    if (!data) co_return;
    const auto& table = data->SpecialOfferConfig().SpecialOffers();
    // Held by value, so changes to the manager's own list while a widget is loading don't disturb
    // the loop.
    const events::RollingOffersItemsManager::OfferList offers = rolling->AllOffers();
    const engine::Ref<ShopWidgetsUIController> self(this);
    int32_t count = 0;
    for (const auto& offer : offers) {
        if (count >= _maxNumberOfWidgets) break;
        if (!CanShowOfferWidget(*offer)) continue;
        const auto row = table.find(offer->Id());
        if (row == table.end()) continue;
        // Counted before the widget is made: with a limit of 3, one widget that fails to load
        // leaves 2 shown.
        ++count;
        const engine::Ref<ShopOfferWidget> widget = co_await WidgetFor(offer->Id() + WIDGET_SUFFIX);
        if (!widget) continue;
        // The callback captures nothing and looks the shop page up when it is called, so it does
        // not depend on this controller still existing. Without a page it does nothing.
        widget->Show(offer, row->second, [](const std::string& offerId) {
            if (ShopMenu* page = BehaviourLocator::Get<ShopMenu>())
                page->OpenSpecialOfferPopup(offerId, false);
        });
    }
}

// Gives a widget already entered in the list that ReturnWidgets will clear, or an empty reference
// if none could be made. The id is taken by value, so the text lives in the coroutine across the
// load.
engine::Task<engine::Ref<ShopOfferWidget>> ShopWidgetsUIController::WidgetFor(
    std::string widgetId) {
    const std::string address = WIDGET_ADDRESS_PREFIX + widgetId;
    engine::Ref<ShopOfferWidget> widget;
    // An address known to the asset database means the offer has a widget of its own; any other
    // offer gets a pooled one.
    if (engine::AssetDatabase::FileOf(address)) {
        engine::Ref<engine::SceneObject> made;
        // A failed load costs only this widget: it is logged, and the caller goes on with the next
        // offer.
        try {
            made = co_await engine::Addressables::InstantiateAsync(address, _widgetsContainer);
        } catch (const std::exception& failure) {
            ZemLog::Error("ShopWidgetsUIController", "Error while instantiating offer widget " +
                                                         widgetId + ": " + failure.what());
            co_return engine::Ref<ShopOfferWidget>();
        }
        if (!made) co_return engine::Ref<ShopOfferWidget>();
        widget = made->GetComponent<ShopOfferWidget>();
        if (!widget) {
            // Released right here, because the instance never gets into _customWidgets and
            // ReturnWidgets would not find it.
            engine::Addressables::ReleaseInstance(*made);
            co_return engine::Ref<ShopOfferWidget>();
        }
        _customWidgets.push_back(widget);
    } else {
        for (const auto& pooled : _objectPooling) {
            if (!pooled || pooled->GetSceneObject().ActiveSelf()) continue;
            // Being inactive is not enough to be free: a widget handed out earlier in this fill
            // counts as taken whether or not it has been activated.
            if (std::find(_pooledInUse.begin(), _pooledInUse.end(), pooled) != _pooledInUse.end())
                continue;
            widget = pooled;
            break;
        }
        // Reached only when no pooled widget is free, so the pool grows to the largest number
        // needed at once and is then reused.
        if (!widget && !_shopOfferWidgetTemplate.empty()) {
            engine::SceneObject& made = engine::Addressables::Instantiate(_shopOfferWidgetTemplate,
                                                                          _widgetsContainer.Get());
            widget = made.GetComponent<ShopOfferWidget>();
            if (widget) _objectPooling.push_back(widget);
        }
        if (!widget) co_return engine::Ref<ShopOfferWidget>();
        // A reused widget still has its old place among its siblings; moving it to the end makes
        // the order follow the offers, not the pool.
        widget->GetSceneObject().GetTransform().SetAsLastSibling();
        _pooledInUse.push_back(widget);
    }
    widget->GetSceneObject().SetName(widgetId);
    co_return widget;
}

// Stops at the first widget whose offer has ended and returns false. The remaining ones need no
// update, as the caller then refills the page.
bool ShopWidgetsUIController::RefreshCountdowns(
    const std::vector<engine::Ref<ShopOfferWidget>>& widgets) {
    for (const auto& widget : widgets) {
        if (!widget) continue;
        widget->UpdateUI();
        if (!widget->StillInProgress()) return false;
    }
    return true;
}

engine::Routine ShopWidgetsUIController::UpdateLoop() {
    while (_isMainMenuOpen) {
        // The wait comes first, so the first countdown update happens one delay after the page
        // opens.
        co_await engine::WaitSeconds(std::chrono::seconds(_updateDelay));
        // Both lists are copied, so the walk is not affected if they are refilled meanwhile.
        const std::vector<engine::Ref<ShopOfferWidget>> pooled = _pooledInUse;
        const std::vector<engine::Ref<ShopOfferWidget>> custom = _customWidgets;
        // An ended offer among the pooled widgets skips the custom ones for this round; one refill
        // replaces both kinds.
        if (!RefreshCountdowns(pooled) || !RefreshCountdowns(custom))
            pellwick::extensions::TasksExtensions::HandleBackgroundException(DisplayOfferWidgets());
    }
}

// Lists pooled widgets before custom ones, which need not be their order on the page. The pointers
// own nothing: the next fill may release the custom widgets behind them.
std::vector<ShopOfferWidget*> ShopWidgetsUIController::ShownWidgets() const {
    std::vector<ShopOfferWidget*> shown;
    for (const auto& widget : _pooledInUse) {
        if (widget) shown.push_back(widget.Get());
    }
    for (const auto& widget : _customWidgets) {
        if (widget) shown.push_back(widget.Get());
    }
    return shown;
}

// ---- the event page's widgets ---------------------------------------------------------------

void EventShopWidgetsUIController::Awake() {
    UIFlowManager::AddListener(
        UIFlowManager::State::Open, pageId,
        uiflow::CallbackDelegate(this, &EventShopWidgetsUIController::OnEventPageOpen));
    // Made as its page opened: the opening's live event is the page's payload.
    uiflow::UIConfig* config = nullptr;
    if (UIFlowManager::ConfigsSet() && UIFlowManager::IsOpened(pageId) &&
        UIFlowManager::TryGetConfig(pageId, config) && config && config->Layer()) {
        uiflow::ConfigOpenDescriptor shown;
        // The payload is taken only if this page is the one displayed on its layer; otherwise it
        // would belong to another page.
        if (UIFlowManager::TryGetCurrentlyDisplayedConfig(*config->Layer(), shown) &&
            shown.config.Get() == config)
            OnEventPageOpen(shown.payload);
    }
    // Must come last: the base may find its page open and start a fill at once, and
    // CanShowOfferWidget needs _liveEventId by then.
    ShopWidgetsUIController::Awake();
}

void EventShopWidgetsUIController::OnDestroy() {
    if (UIFlowManager::ConfigsSet())
        UIFlowManager::RemoveListener(
            UIFlowManager::State::Open, pageId,
            uiflow::CallbackDelegate(this, &EventShopWidgetsUIController::OnEventPageOpen));
    ShopWidgetsUIController::OnDestroy();
}

namespace {

// A static inside a function is created on first use, so a reader can be installed during static
// initialization whatever the order of the source files.
EventShopWidgetsUIController::LiveEventIdReader& InstalledLiveEventIdReader() {
    static EventShopWidgetsUIController::LiveEventIdReader reader = nullptr;
    return reader;
}

}  // namespace

// Accepts one reader per run; a second call throws and leaves the first in place. Returning true
// lets a static variable's initializer make the call.
bool EventShopWidgetsUIController::InstallLiveEventIdReader(LiveEventIdReader reader) {
    if (InstalledLiveEventIdReader())
        throw std::logic_error("the event pages' live event reader is installed twice");
    InstalledLiveEventIdReader() = reader;
    return true;
}

void EventShopWidgetsUIController::OnEventPageOpen(const uiflow::Payload& payload) {
    const LiveEventIdReader reader = InstalledLiveEventIdReader();
    if (!reader) return;
    // A payload without an id keeps the id known from an earlier opening.
    if (std::optional<std::string> id = reader(payload)) _liveEventId = std::move(id);
}

// An offer needs at least one live event requirement naming either the current game event or the
// event the page was opened with. With "A" current and "B" from the page, offers for "A" or "B" go
// on to the base test, while one for "C" or one without such a requirement is refused.
bool EventShopWidgetsUIController::CanShowOfferWidget(events::RollingOfferItem& offer) {
    const std::shared_ptr<events::IGameEvent> current = events::CurrentGameEvent::Get();
    const std::string currentId = current ? current->Id() : std::string();
    for (const auto& requirement : offer.Requirements()) {
        const auto lived = std::dynamic_pointer_cast<gamedata::EventLivedRequirement>(requirement);
        if (!lived) continue;
        // The check for an empty id keeps a requirement with an empty value from matching when no
        // event is running.
        const bool matches = (!currentId.empty() && lived->Value == currentId) ||
                             (_liveEventId && lived->Value == *_liveEventId);
        // The first match settles it: the base test's answer is final, even if it is false.
        if (matches) return ShopWidgetsUIController::CanShowOfferWidget(offer);
    }
    return false;
}

// The registered names are plain strings, so renaming a C++ member does not change the name its
// value is stored under here.
REGISTER_TYPE(ShopWidgetsUIController, engine::Behaviour) {
    type.FullName("Game.Shop.Ui.ShopWidgetsUIController");
    type.Field("_maxNumberOfWidgets", &ShopWidgetsUIController::_maxNumberOfWidgets,
               engine::Optional);
    type.Field("_updateDelay", &ShopWidgetsUIController::_updateDelay, engine::Optional);
    type.Field("_shopOfferWidgetTemplate", &ShopWidgetsUIController::_shopOfferWidgetTemplate);
    type.Field("_widgetsContainer", &ShopWidgetsUIController::_widgetsContainer);
    type.Field("trophies", &ShopWidgetsUIController::trophies);
}

// Names the shop controller as its base and registers only the field it adds.
REGISTER_TYPE(EventShopWidgetsUIController, ShopWidgetsUIController) {
    type.FullName("Game.Shop.Ui.EventShopWidgetsUIController");
    type.Field("pageId", &EventShopWidgetsUIController::pageId);
}

}  // namespace game
