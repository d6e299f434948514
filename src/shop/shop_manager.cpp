/*
 * Keeps the shop's state from start to purchase. The start loads the tables, the saved
 * black-market layer and its offers, then a once-a-second routine draws a new layer when the day's
 * timer has run out or the layer's dated requirement no longer holds. Start and activation are
 * separate: a locked shop loads its data but does not update, and opening the main page tests the
 * unlock again and repeats the start once it is met. Purchases share one lock, freed when they
 * finish or when its time is up.
 */
#include "shop/shop_manager.h"

#include <algorithm>

#include "core/events/game_bus.h"
#include "core/managers/behaviour_locator.h"
#include "core/managers/running_manager.h"
#include "engine/assets/resources.h"
#include "shop/shop_menu.h"
#include "ui/flow/popups/popup_chain.h"
#include "ui/flow/ui_flow_pool.h"

#include <cmath>

#include <fmt/format.h>

#include "content/versioning_tool.h"
#include "core/data/game_services.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/time/time_manager.h"
#include "core/time/timer.h"
#include "data/date/date_service.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/clock.h"
#include "engine/time/random.h"
#include "events/offers/rolling_offers.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/loot/loot_pool_item_selector.h"
#include "gamedata/requirements/requirement_kinds.h"
#include "gamedata/requirements/requirements_factory.h"
#include "gamedata/unlock/unlock_condition.h"
#include "inventory/currencies/currency.h"
#include "inventory/inventory_events.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"
#include "shop/ads/game/custom_ads_manager.h"
#include "shop/ads/game/rewarded_ads.h"
#include "shop/iap/iap_config.h"
#include "shop/iap/iap_service.h"
#include "shop/iap_wrapper_manager.h"
#include "shop/pending_iap_handler.h"
#include "shop/prices/purchase_price.h"
#include "shop/prices/shop_calls.h"
#include "shop/shop_events.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/sound/sound_manager.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

using pellwick::logging::ZemLog;
using uiflow::UIFlowManager;
using uiflow::UIIds;
using State = uiflow::UIFlowManager::State;

namespace {

// May be null, so callers test it; without the service the clock reads 0 and the midnight timer is
// left as it is.
pellwick::data::date::LocalDateService* LocalDate() {
    return pellwick::services::ServicesManager::Instance()
        .GetService<pellwick::data::date::LocalDateService>(true);
}

// The features below the shop (the rewards' bonus offers) ask it through these.
[[maybe_unused]] const bool registeredShopCalls =
    (ShopCalls::Register({
         .canBuy = [](const PurchasePrice& price) -> std::optional<bool> {
             // With no shop running the answer is "unknown" rather than "no", which the optional
             // lets the asker tell apart.
             ShopManager* shop = RunningManager<ShopManager>();
             if (!shop) return std::nullopt;
             return shop->CanBuy(&price);
         },
     }),
     true);

}  // namespace

// ---- start and daily cycle ------------------------------------------------------------------

void ShopManager::OnStart() {
    // This runs a second time from CheckForActivation when the shop unlocks during the session, so
    // every step below has to bear being repeated.
    beforeStartedEvent.Invoke();
    SetIsStarted(true);
    // Settled before any black-market draw, because LoadNewBlackMarket fills slots only for an
    // activated shop.
    _isActivated = _shopUnlock && _shopUnlock->IsUnlocked();
    LoadTables();
    LoadLayer();
    IndexShopItems();
    blackMarketOffersLoader = BlackMarketOffersLoader();
    blackMarketOffersLoader.Load();
    // The saved offers are kept only if there are some, the day has not ended, the game version is
    // the same and the layer's dates still hold. LoadLayer must have run by now, as the last test
    // reads the layer it restored.
    if (blackMarketOffersLoader.IsEmpty() || IsTimerFinished() ||
        VersioningTool::HasChangedVersionThisSession() || IsLayerRequirementInvalid()) {
        LoadNewBlackMarket();
    } else {
        blackMarketOffersLoader.Save();
    }
    // Must follow the IsTimerFinished test above: restarting moves the start time to now, which
    // would hide that the day had passed while the game was closed.
    RestartMidnightTimer();
    // On the second start the loop is already running; a second one would check and refresh the
    // shop twice a second.
    if (!_refreshRoutine.IsRunning()) _refreshRoutine = RefreshRoutine();
    if (!_listeningToMainPage) {
        // The flag keeps the second start from adding the listener again, and tells DoDestroy
        // whether there is one to remove.
        UIFlowManager::AddListener(
            State::Open, UIIds::MainPage,
            uiflow::CallbackDelegate(this, &ShopManager::CheckForActivation));
        _listeningToMainPage = true;
    }
}

void ShopManager::LoadTables() {
    if (const auto data = gamedata::GameDataLoader::GetGameData()) {
        _lootPoolConfig = data->LootPoolConfig();
        _shopConfig = data->ShopConfig();
        _blackMarketConfig = data->BlackMarketConfig();
        _specialOfferConfig = data->SpecialOfferConfig();
    }
    // The shop's own selector: it is not handed to the inventory, whose grants keep theirs.
    _lootPoolItemSelector = std::make_shared<gamedata::LootPoolItemSelector>();
}

void ShopManager::LoadLayer() {
    // Starts from an empty layer, so a missing save leaves no requirement to test and no slots to
    // look up.
    _blackMarketLayer = gamedata::SerializedBlackMarketLayoutItem();
    const std::string text = GameServices::DataCacheLocalMigration().GetString(CURRENT_LAYER_KEY);
    if (text.empty()) return;
    try {
        engine::FromJsonOverwrite(text, _blackMarketLayer, CURRENT_LAYER_KEY);
    } catch (const std::exception& error) {
        ZemLog::Error(LOG_EMITTER, "failed to parse blackmarket json string " + text + ", reason " +
                                       error.what());
        // Parsing writes straight into the layer and may stop halfway, so a failure resets it
        // instead of leaving a mix of read and default fields. The start then goes on with the
        // empty layer.
        _blackMarketLayer = gamedata::SerializedBlackMarketLayoutItem();
    }
}

// Groups the rows by category in the order in which the categories first appear in the table: rows
// of A, B, A give the categories A, B, with two rows under A. Both lists grow together, so an
// index means the same category in each.
void ShopManager::IndexShopItems() {
    // Built from empty: a second start (at activation) must not list the items twice.
    _shopItemsById.clear();
    shopItemsByCategory.clear();
    _shopCategories.clear();
    for (const gamedata::SerializedShopItem& row : *_shopConfig.shopItems) {
        auto category =
            std::find_if(shopItemsByCategory.begin(), shopItemsByCategory.end(),
                         [&](const auto& entry) { return entry.first == row.CATEGORY; });
        if (category == shopItemsByCategory.end()) {
            _shopCategories.push_back(row.CATEGORY);
            shopItemsByCategory.emplace_back(row.CATEGORY,
                                             std::vector<gamedata::SerializedShopItem>{});
            // Adding the entry may have moved the vector's storage, so the iterator is taken
            // afresh.
            category = std::prev(shopItemsByCategory.end());
        }
        // A row with a repeated id is still listed under its category; only the lookup by id
        // leaves it out.
        category->second.push_back(row);
        // A duplicate id keeps its first row.
        if (!ShopItemById(row.ITEM_ID)) _shopItemsById.emplace_back(row.ITEM_ID, row);
        if (AdsRewardedCountManager* counts = RewardedCounts())
            counts->RegisterRewarded(row.RewardedKey(), row.DAILY_PURCHASES);
    }
}

AdsRewardedCountManager* ShopManager::RewardedCounts() const {
    if (AdsRewardedCountManager* counts = _adsRewardedCountManager.Get()) return counts;
    return AdsRewardedCountManager::Shared();
}

// A linear search that gives null for an unknown id. The pointer leads into _shopItemsById, so it
// must not be kept across a start, which rebuilds that list.
const gamedata::SerializedShopItem* ShopManager::ShopItemById(const std::string& itemId) const {
    for (const auto& [id, row] : _shopItemsById) {
        if (id == itemId) return &row;
    }
    return nullptr;
}

// The 0 given without a date service is earlier than the end of any timer started at a real time,
// so IsTimerFinished then reports false and no refresh is set off.
int64_t ShopManager::NowUtcSeconds() const {
    auto* date = LocalDate();
    return date ? date->TimestampSecondsUtc() : 0;
}

// Sets the timer to run from now to the next local day. At 22:00, two hours remain, so the
// duration is 7200 seconds. The start is kept in UTC seconds, the same clock that IsTimerFinished
// compares with.
void ShopManager::RestartMidnightTimer() {
    Timer* timer = _timerToMidnight.Get();
    auto* date = LocalDate();
    if (!timer || !date) return;
    const auto untilTomorrow = TimeManager::RemainingTimeUntilTomorrow(*date);
    timer->SetDuration(int64_t(untilTomorrow.TotalSeconds()));
    timer->SetStartTime(NowUtcSeconds());
    timer->StartTimer(false);
}

bool ShopManager::IsTimerFinished() const {
    Timer* timer = _timerToMidnight.Get();
    // A duration below one second counts as a timer that was never set; without this test it would
    // ask for a refresh on nearly every pass.
    if (!timer || timer->Duration() < 1) return false;
    // The comparison is strict: a start of 1000 and a duration of 7200 end at 8200, and the timer
    // is finished from 8201 on.
    return timer->StartTime() + timer->Duration() < NowUtcSeconds();
}

// Tells whether the layer has to go before the day is over. Only a layer with a date among its
// requirements can; one that depends on other things alone stays until midnight even if they stop
// holding. A layer without a requirement, an unknown id or a missing factory also leaves it in
// place.
bool ShopManager::IsLayerRequirementInvalid() const {
    if (_blackMarketLayer.REQUIREMENT_ID.empty()) return false;
    const auto factory = gamedata::RequirementsFactory::Current();
    if (!factory) return false;
    // Read in place, as this runs every second whatever screen is held: no copy of the id and
    // no list of the kinds.
    const gamedata::RequirementList* requirements = nullptr;
    if (!factory->TryGetRequirements(_blackMarketLayer.REQUIREMENT_ID, requirements)) return false;
    const bool dated = std::any_of(requirements->begin(), requirements->end(),
                                   [](const std::shared_ptr<gamedata::IRequirement>& requirement) {
                                       // The cast gives null for other kinds of requirement and
                                       // for an empty pointer, so neither counts as a date.
                                       return dynamic_cast<const gamedata::OnlineDateRequirement*>(
                                                  requirement.get()) != nullptr;
                                   });
    // Once a date is found, the whole list is judged, so a dated layer also ends when one of its
    // other requirements fails.
    return dated && !factory->IsValid(*requirements);
}

engine::Routine ShopManager::RefreshRoutine() {
    while (true) {
        // Tested on each pass, so a loop started while the shop was locked begins to refresh after
        // activation without being restarted.
        if (CanUpdate()) UpdateShop();
        // Real time: a popup that freezes the game clock must not hold the daily refresh.
        co_await engine::WaitRealtime(std::chrono::duration<double>(UPDATE_PERIOD));
    }
}

void ShopManager::UpdateShop() {
    if (IsTimerFinished() || IsLayerRequirementInvalid()) RefreshShop();
}

void ShopManager::RefreshShop() {
    // The timer is restarted first, so that the next pass finds it running and does not refresh
    // again. Listeners are told last, when the new offers are in place.
    RestartMidnightTimer();
    LoadNewBlackMarket();
    onShopRefresh.Invoke();
}

// Picks one layout whose requirement holds, stores it as the current layer and draws one loot-pool
// row for each of its slots. The old offers are dropped first, so every early way out leaves an
// empty black market and not yesterday's.
void ShopManager::LoadNewBlackMarket() {
    blackMarketOffersLoader.Clear();
    std::vector<gamedata::BlackMarketLayout> qualifying;
    const auto factory = gamedata::RequirementsFactory::Current();
    for (const gamedata::BlackMarketLayout& layout : _blackMarketConfig.LayoutItems()) {
        if (!layout) continue;
        // Without a requirements factory nothing can be tested, and every layout qualifies.
        if (!factory || factory->IsValid(layout->REQUIREMENT_ID)) qualifying.push_back(layout);
    }
    // A single candidate takes no draw, so that the shared random source is left as it was.
    if (qualifying.empty()) {
        _blackMarketLayer = gamedata::SerializedBlackMarketLayoutItem();
    } else if (qualifying.size() == 1) {
        _blackMarketLayer = *qualifying.front();
    } else {
        // The result is used as an index, so it relies on Range leaving out its upper bound: with
        // three candidates it may give 0, 1 or 2.
        _blackMarketLayer = *qualifying[engine::Random::Range(0, int(qualifying.size()))];
    }
    // The layer is stored even if no slot gets filled below, including the empty layer, so that
    // LoadLayer finds the latest choice at the next start.
    if (auto* cache = GameServices::DataCache())
        cache->SetStringInFile(CURRENT_LAYER_KEY, engine::ToJson(_blackMarketLayer), true, false);
    const auto& slots = _blackMarketConfig.SlotItems();
    const auto layerSlots = slots.find(_blackMarketLayer.ITEM_ID);
    // A locked shop stops here with a layer chosen but no offers.
    if (_blackMarketLayer.ITEM_ID.empty() || layerSlots == slots.end() || !_isActivated) return;
    for (const gamedata::SerializedBlackMarketSlotItem& slot : layerSlots->second) {
        gamedata::SerializedLootPoolItem row;
        // A slot whose pool yields nothing is left out, so there can be fewer offers than slots
        // and a slot's id need not match its place in the list.
        if (_lootPoolItemSelector &&
            _lootPoolItemSelector->TryPickLootFromPool(_lootPoolConfig, slot.LOOT_POOL, row,
                                                       gamedata::AvailabilitySource::Default, true))
            blackMarketOffersLoader.AddSlot(BlackMarketOffer(slot.SLOTS, row));
    }
    blackMarketOffersLoader.Save();
}

void ShopManager::CheckForActivation(const uiflow::Payload&) {
    // OnStart sets _isActivated, so this block does not run again on later openings. The signals
    // come after it, when listeners can already read the loaded tables and offers.
    if (!_isActivated && _shopUnlock && _shopUnlock->IsUnlocked()) {
        OnStart();
        onActivation.Invoke();
        onShopRefresh.Invoke();
    }
    // A separate test, not an else: it sees the value OnStart has just set, so the page is
    // prepared on the same opening that unlocks the shop.
    if (_isActivated) PrepareShopPage();
}

void ShopManager::PrepareShopPage() {
    // The home page's offer popup, widgets and badges ask the shop page, which builds its
    // cards as it is made: it is made, hidden, once the shop opens.
    if (BehaviourLocator::Get<ShopMenu>()) return;
    auto* pool = engine::Resources::Load<uiflow::UIFlowPool>("UIFlow/UIFlowPool");
    // If the pool or the page configs are not there yet, nothing is lost: the next opening of the
    // main page tries again.
    if (!pool || !UIFlowManager::ConfigsSet()) return;
    _preparingPage = pool->AsyncLoadStartupConfigs({UIIds::ShopPage});
}

// Can be called more than once, as OnDestroyed calls it too; the flag makes the second call do
// nothing. The delegate is built from the same object and method as in OnStart so that it matches
// the one added.
void ShopManager::DoDestroy() {
    if (_listeningToMainPage) {
        UIFlowManager::RemoveListener(
            State::Open, UIIds::MainPage,
            uiflow::CallbackDelegate(this, &ShopManager::CheckForActivation));
        _listeningToMainPage = false;
    }
}

void ShopManager::OnDestroyed() {
    DoDestroy();
    engine::Behaviour::OnDestroyed();
}

bool ShopManager::ShouldUpdateTimers() const {
    return _isActivated &&
           (UIFlowManager::IsOpened(UIIds::ShopPage) || UIFlowManager::IsOpened(UIIds::MainPage));
}

// ---- purchases ------------------------------------------------------------------------------

bool ShopManager::CanPurchase() {
    // The lock is a product id with a deadline, so asking can change it. Taken at 10.0 seconds it
    // lasts to 12.0, and the first call after that frees it. A purchase that never reports back
    // therefore cannot block the shop for good.
    if (engine::Clock::Time() > _iapCooldown) _purchasedProduct.clear();
    return _purchasedProduct.empty();
}

bool ShopManager::TryInitializePurchase(const std::string& productId) {
    if (CanPurchase()) {
        // The id must not be empty, since an empty string is what marks the lock as free.
        _purchasedProduct = productId;
        _iapCooldown = engine::Clock::Time() + IAP_COOLDOWN;
        return true;
    }
    if (auto* bus = events::GameBus())
        bus->DispatchEvent(FlyingTextEvent(uiflow::Localize::Translate(IAP_WAITING_LOCA_KEY), ""));
    return false;
}

void ShopManager::FinalizePurchase(PurchaseEvent* purchaseEvent) {
    // Listeners run before the lock is cleared, so a purchase they start at once is turned away
    // while the lock's time lasts. A null event just frees the lock.
    if (purchaseEvent) purchaseEvent->Invoke();
    _purchasedProduct.clear();
}

void ShopManager::OnPurchaseCancel() { FinalizePurchase(_onCancelPurchaseEvent.Get()); }

int32_t ShopManager::ConvertGoldToGemPrice(int32_t goldCost) {
    // Divides as float so that ceil has a fraction to round up: 24 gold cost 2 gems, 25 gold give
    // 2.08 and cost 3.
    return int32_t(std::ceil(float(goldCost) / 12.0f));
}

bool ShopManager::CanBuy(const PurchasePrice* price) {
    if (!price || !price->IsAvailable()) return false;
    auto* inventory = InventoryManager::Instance();
    switch (price->priceType) {
        case PurchasePrice::PriceType::FREE:
        case PurchasePrice::PriceType::IAP:
            // Neither has a balance in the inventory to compare with; a store price is charged by
            // the store.
            return true;
        case PurchasePrice::PriceType::RWD:
            // The ads manager tells the player itself when no video is ready.
            if (auto* ads = CustomAdsManager::Instance()) return ads->IsRewardedReady(true);
            return false;
        case PurchasePrice::PriceType::GEMS:
            // The currency asset is asked first and the inventory only if none is set; with
            // neither, the answer is no. Holding exactly the price is enough.
            return _gemsCurrency ? _gemsCurrency->CurrentValue() >= price->Price
                                 : inventory && inventory->GetQuantity("currency_hardcurrency") >=
                                                    price->Price;
        case PurchasePrice::PriceType::GOLD:
            return _goldCurrency ? _goldCurrency->CurrentValue() >= price->Price
                                 : inventory && inventory->GetQuantity("currency_softcurrency") >=
                                                    price->Price;
    }
    return false;
}

void ShopManager::TriggerNotEnoughCurrency(const PurchasePrice& price, Action confirm) {
    // CanBuy has already let the ads manager tell the player that no video is ready, so a second
    // message and the fail sound are skipped.
    if (price.priceType == PurchasePrice::PriceType::RWD) return;
    if (auto* sounds = RunningManager<uiflow::SoundManager>()) sounds->PlayUIFailSound();
    if (price.priceType == PurchasePrice::PriceType::GOLD) {
        const int32_t held = _goldCurrency ? _goldCurrency->CurrentValue() : 0;
        // Expects a price that the held gold does not cover. A price of 100 with 40 held leaves 60
        // missing, offered for 5 gems; without a gold asset the whole price counts as missing.
        const int32_t missing = price.Price - held;
        if (_notEnoughGoldEvent)
            _notEnoughGoldEvent->Invoke(missing, ConvertGoldToGemPrice(missing),
                                        std::move(confirm));
    } else if (price.priceType == PurchasePrice::PriceType::GEMS) {
        if (_notEnoughGemsEvent) _notEnoughGemsEvent->Invoke(price.Price, 0, nullptr);
    }
}

void ShopManager::BuyMissingGold(int32_t missingGold, Action success) {
    if (!InventoryManager::IsSpendableAmount(missingGold, "the missing gold")) return;
    // The same conversion that fills the shortfall event's second amount, so the gems announced
    // and the gems taken agree.
    const int32_t gems = ConvertGoldToGemPrice(missingGold);
    // Payment and gold travel in one list, the payment as a negative quantity: 60 missing gold
    // make -5 gems and +60 gold.
    std::vector<ResourcePtr> resources{
        InventoryResourceFactory::ResourceFromResourceId("currency_hardcurrency", -gems),
        InventoryResourceFactory::ResourceFromResourceId("currency_softcurrency", missingGold)};
    InventoryAnalyticsParams params;
    params.location = NOT_ENOUGH_POPUP_SOURCE;
    params.source = SHOP_SOURCE;
    params.costType = "Gems";
    // Analytics get the cost as a positive number, unlike the negative quantity in the grant.
    params.costValue = float(gems);
    if (auto* inventory = InventoryManager::Instance())
        inventory->AddResourcesToInventory(resources, RewardsVisibilityParams{}, params);
    // Runs after the grant, so that a retried purchase finds the gold already there. The callback
    // may be empty.
    if (success) success();
}

std::string ShopManager::GetCostTypeByPrice(const PurchasePrice& price) {
    switch (price.priceType) {
        case PurchasePrice::PriceType::FREE:
            return "Free";
        case PurchasePrice::PriceType::RWD:
            return "Rewarded";
        case PurchasePrice::PriceType::GEMS:
            return "Gems";
        case PurchasePrice::PriceType::IAP:
            return "IAP";
        case PurchasePrice::PriceType::GOLD:
            return "Gold";
    }
    // Reached only by a value that is none of the types above.
    throw std::out_of_range("Unknown price type");
}

float ShopManager::GetCostValueByPrice(const PurchasePrice& price) {
    switch (price.priceType) {
        case PurchasePrice::PriceType::FREE:
            return 0;
        case PurchasePrice::PriceType::RWD:
            // A rewarded price counts as 1 whatever its amount, while a free one counts as 0.
            return 1;
        case PurchasePrice::PriceType::GEMS:
        case PurchasePrice::PriceType::GOLD:
            return float(price.Price);
        case PurchasePrice::PriceType::IAP: {
            // The cast is not checked at run time: it relies on every price of type IAP being an
            // IapPurchasePrice.
            const auto& store = static_cast<const IapPurchasePrice&>(price);
            auto* service = pellwick::services::ServicesManager::Instance()
                                .GetService<pellwick::iap::IAPService>(true);
            const auto metadata =
                service ? service->GetProductMetaData(store.BundleId) : std::nullopt;
            // Without the store's metadata (not connected yet) the value is unknown.
            if (!metadata) return 0;
            float usd = -1;
            if (pellwick::iap::IAPDeviseConverter::Instance().TryGetValueInUsd(
                    float(metadata->localizedPrice), metadata->isoCurrencyCode, usd))
                return usd;
            // When the converter cannot give dollars, the amount stays in the store's local
            // currency, so a price of 4.99 euros is reported as 4.99.
            return float(metadata->localizedPrice);
        }
    }
    throw std::out_of_range("Unknown price type");
}

bool ShopManager::TryProcessPendingOffers() {
    PendingIAPHandler& handler = GetPendingIAPHandler();
    if (!handler.CanProcess()) return false;
    handler.ProcessPendingOffers();
    return true;
}

// Starts the run without asking CanProcess first, unlike TryProcessPendingOffers.
void ShopManager::TESTProcess() { GetPendingIAPHandler().ProcessPendingOffers(); }

// Built on first use and kept. The inventory and the purchase wrapper are read at that moment and
// not again, so the first call should come once both exist.
PendingIAPHandler& ShopManager::GetPendingIAPHandler() {
    if (!_pendingIAPHandler)
        _pendingIAPHandler = engine::Owned<PendingIAPHandler>(
            engine::New<PendingIAPHandler>(InventoryManager::Instance(), _iapWrapperManager.Get()));
    return *_pendingIAPHandler;
}

std::string ShopManager::LocalizedSomethingWentWrong() const {
    return uiflow::Localize::Translate("something_went_wrong");
}

// ---- queries --------------------------------------------------------------------------------

bool ShopManager::IsItemModelSkin(const ResourcePtr& resource, const std::string& skinId) {
    const auto skin = As<SkinInventoryResource>(resource);
    // The kind is tested as well as the id: a resource that is not a skin does not match, even
    // under the same id.
    return skin && skin->ResourceId() == skinId;
}

bool ShopManager::IsSkinAvailableInBlackMarket(const std::string& skinId) const {
    for (const BlackMarketOffer& offer : blackMarketOffersLoader._serializedOffers) {
        // The row holds only a reward id, so a resource of quantity 1 is built to learn its kind.
        // Offers already bought still count here.
        const auto reward = InventoryResourceFactory::ResourceFromResourceId(
            offer._serializedLootPoolItem.RewardId(), 1);
        if (IsItemModelSkin(reward, skinId)) return true;
    }
    return false;
}

bool ShopManager::IsSkinAvailableInSpecialOffer(const std::string& skinId) const {
    auto* rolling = events::RollingOffersItemsManager::Instance();
    if (!rolling) return false;
    for (const auto& offer : rolling->AllOffers()) {
        // Only offers that can be had now are searched, by the same two tests as in
        // IsSpecialOfferActive.
        if (!offer || !offer->IsAvailable() || !offer->Active()) continue;
        for (const auto& content : offer->SpecialOfferData().SerializedSpecialOfferContents) {
            if (IsItemModelSkin(content.Reward(), skinId)) return true;
        }
    }
    return false;
}

bool ShopManager::IsSpecialOfferBought(const std::string& offerId) const {
    auto* rolling = events::RollingOffersItemsManager::Instance();
    const auto offer = rolling ? rolling->Get(offerId) : nullptr;
    // Counts purchases in total, so an offer that has since ended still reads as bought. An
    // unknown id reads as not bought.
    return offer && offer->TotalPurchaseCount() > 0;
}

bool ShopManager::IsSpecialOfferActive(const std::string& offerId) const {
    auto* rolling = events::RollingOffersItemsManager::Instance();
    const auto offer = rolling ? rolling->Get(offerId) : nullptr;
    return offer && offer->IsAvailable() && offer->Active();
}

// Looks at the black market alone; a free item among the fixed shop items does not count. Bought
// offers are skipped, so taking the last free one turns the answer to false.
bool ShopManager::AnyFreeItemsAvailable() const {
    for (const BlackMarketOffer& offer : blackMarketOffersLoader._serializedOffers) {
        if (offer.IsBought()) continue;
        const auto price = PurchasePrice::GetPriceBy(offer._serializedLootPoolItem, "");
        if (price->priceType == PurchasePrice::PriceType::FREE) return true;
    }
    return false;
}

const std::vector<gamedata::SerializedSpecialOfferContentItem>&
ShopManager::GetOfferContentFromOfferId(const std::string& offerId) const {
    // An unknown id throws instead of giving an empty list, so callers must hold an id from the
    // table. The reference should not be kept past a start, which loads the config again.
    return _specialOfferConfig.SpecialOffers().at(offerId).SerializedSpecialOfferContents;
}

// The strings are the names by which the scene's values reach these fields, so they must stay as
// spelled, even where the capitals look uneven. Fields not listed here are run-time state.
REGISTER_TYPE(ShopManager, AMonoManager) {
    type.FullName("Game.Shop.ShopManager");
    type.Field("_shopUnlock", &ShopManager::_shopUnlock);
    type.Field("_onsuccessfulPurchaseEvent", &ShopManager::_onsuccessfulPurchaseEvent);
    type.Field("_onCancelPurchaseEvent", &ShopManager::_onCancelPurchaseEvent);
    type.Field("_timerToMidnight", &ShopManager::_timerToMidnight);
    type.Field("_goldCurrency", &ShopManager::_goldCurrency);
    type.Field("_gemsCurrency", &ShopManager::_gemsCurrency);
    type.Field("_notEnoughGoldEvent", &ShopManager::_notEnoughGoldEvent);
    type.Field("_notEnoughGemsEvent", &ShopManager::_notEnoughGemsEvent);
    type.Field("_iapWrapperManager", &ShopManager::_iapWrapperManager);
    type.Field("_adsRewardedCountManager", &ShopManager::_adsRewardedCountManager);
}

namespace {

// The home popup chain calls this through the entry below. It gives true only if a run of pending
// offers has started, and false while no shop is running.
bool OfferPendingShopOffers() {
    ShopManager* shop = RunningManager<ShopManager>();
    return shop && shop->TryProcessPendingOffers();
}

}  // namespace

QUORVANE_HOME_POPUP(Pending, 100, "pending shop offers", &OfferPendingShopOffers);

}  // namespace game
