/*
 * Purchases are run here through an open shop, covering daily deals, gem and free items, special
 * offers and the analytics of rewarded prices. The fixture swaps in small loot pools, meets the
 * unlock condition, sets both currencies to zero and connects listeners before DoStart, so that
 * amounts and events can be checked exactly. What a purchase does comes back by two paths: the
 * inventory amounts, and the records that the listeners keep of successes, shortfalls and flying
 * texts. The retry action of a gold shortfall is kept too, so a test can play the part of the
 * popup.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/scene_object.h"
#include "engine/ui/widgets/button.h"
#include "gamedata/gamedata_fixture.h"
#include "gamedata/unlock/unlock_condition.h"
#include "inventory/inventory_fixture.h"
#include "shop/ads/game/rewarded_ads.h"
#include "shop/iap/iap_purchase_data.h"
#include "shop/prices/purchase_price.h"
#include "shop/shop_card.h"
#include "shop/shop_events.h"
#include "shop/shop_flow_fixture.h"
#include "shop/shop_manager.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {
namespace {

// T has to be the type the field was declared with, because the cast is not checked. A name that
// is not found fails the test but returns only from this helper, so the caller goes on.
template <class T>
void SetField(ShopManager& shop, const char* name, T* value) {
    const engine::FieldInfo* field = engine::TypeOf<ShopManager>().FindField(name);
    ASSERT_NE(field, nullptr) << name;
    *static_cast<engine::Ref<T>*>(field->In(&shop)) = value;
}

/// An open shop over the shipped tables, with its purchase events, shortfall events and daily
/// counters, in the game manager's scene as the game runs it.
class ShopPurchases : public testing::ShopFlowTest {
protected:
    // The order matters: the tables are loaded first, then the condition is met, then the fields
    // and listeners are set, and DoStart comes last so that the shop opens at once with all of
    // them in place.
    void SetUp() override {
        ShopFlowTest::SetUp();
        // The daily deals of the shipped layout, with tickets in the gold-priced slot: the
        // gadget tokens it sells need the gadgets' manager.
        data = std::make_unique<gamedata::testing::LoadedGameData>(
            gamedata::testing::ShippedDocument({{"game_data.LOOT_POOLS", R"([
            {"POOL_ID":"default","QUANTITY":50,"WEIGHT":10,"PRICE_ID":"","FINAL_QUANTITY":0,
             "REWARD_ID":"currency_softcurrency"},
            {"POOL_ID":"pool_bm_gold","QUANTITY":1000,"WEIGHT":10,
             "PRICE_ID":"currency_hardcurrency","DISPLAYED_DISCOUNT":0.2,"FINAL_QUANTITY":40,
             "REWARD_ID":"currency_softcurrency"},
            {"POOL_ID":"pool_bm_tokens","QUANTITY":5,"WEIGHT":10,
             "PRICE_ID":"currency_softcurrency","DISPLAYED_DISCOUNT":0.1,"FINAL_QUANTITY":800,
             "REWARD_ID":"currency_energy"}])"}}));
        unlock = &engine::New<gamedata::UnlockCondition>();
        unlock->conditionType = gamedata::ConditionType::UserInventory;
        unlock->resourceId = "vip_pass";
        unlock->value = 1;
        // Granted before DoStart, which is why the set-up can end by asserting that the shop is
        // activated.
        Grant({{"vip_pass", 1}});
        // Both currencies start from zero, so each test states the exact amount its purchase
        // begins with.
        inventory->SetQuantity("currency_softcurrency", 0);
        inventory->SetQuantity("currency_hardcurrency", 0);
        success = &engine::New<PurchaseEvent>();
        cancel = &engine::New<PurchaseEvent>();
        notEnoughGold = &engine::New<TransactionEvent>();
        notEnoughGems = &engine::New<TransactionEvent>();
        counts = &engine::New<AdsRewardedCountManager>();
        holder = &engine::SceneObject::Create("ShopManager");
        shop = &holder->AddComponent<ShopManager>();
        SetField(*shop, "_shopUnlock", unlock);
        SetField(*shop, "_onsuccessfulPurchaseEvent", success);
        SetField(*shop, "_onCancelPurchaseEvent", cancel);
        SetField(*shop, "_notEnoughGoldEvent", notEnoughGold);
        SetField(*shop, "_notEnoughGemsEvent", notEnoughGems);
        SetField(*shop, "_adsRewardedCountManager", counts);
        SetField(*shop, "_goldCurrency", &CurrencyAsset("Gold"));
        SetField(*shop, "_gemsCurrency", &CurrencyAsset("Gems"));
        success->AddListener(BuyEvent::Handler(engine::Forever, "count", [this] { ++succeeded; }));
        notEnoughGold->AddListener(TransactionEvent::Listener(
            engine::Forever, "gold", [this](int32_t missing, int32_t gems, auto confirm) {
                // Keeps the amounts and also the confirm action, which a test passes on to
                // BuyMissingGold as the popup would.
                shortfalls.push_back({"gold", missing, gems});
                retry = std::move(confirm);
            }));
        notEnoughGems->AddListener(TransactionEvent::Listener(
            engine::Forever, "gems", [this](int32_t missing, int32_t second, auto confirm) {
                // The confirm action is dropped here, so after a gems shortfall retry still holds
                // whatever the last gold shortfall left in it.
                shortfalls.push_back({"gems", missing, second});
            }));
        Bus().AddListener<FlyingTextEvent>(events::EventListener<FlyingTextEvent>(
            engine::Forever, "texts",
            [this](FlyingTextEvent event) { flyingTexts.push_back(event.message); }));
        shop->DoStart();
        ASSERT_TRUE(shop->IsActivated());
    }
    void TearDown() override {
        // The shop is destroyed before the condition, events and counters that its fields refer
        // to.
        if (holder) engine::Object::DestroyImmediate(holder);
        for (engine::Object* object : std::initializer_list<engine::Object*>{
                 unlock, success, cancel, notEnoughGold, notEnoughGems, counts})
            engine::Object::DestroyImmediate(object);
        data.reset();
        ShopFlowTest::TearDown();
    }

    // Returns a reference into the shop's own list, so a test calls it again after a purchase to
    // read the slot's present state.
    const BlackMarketOffer& Slot(int32_t slotId) {
        for (const BlackMarketOffer& offer : shop->BlackMarketOffers()._serializedOffers) {
            if (offer.SlotID() == slotId) return offer;
        }
        // This failure does not end the function, which still owes its caller a reference; the
        // static empty offer outlives the call and serves for that.
        ADD_FAILURE() << "no slot " << slotId;
        static const BlackMarketOffer none;
        return none;
    }

    // For gold, first is the amount lacking and second the gems that would buy it, such as 120 and
    // 10. For gems, first is the amount lacking.
    struct Shortfall {
        std::string currency;
        int32_t first;
        int32_t second;
    };

    std::unique_ptr<gamedata::testing::LoadedGameData> data;
    gamedata::UnlockCondition* unlock = nullptr;
    PurchaseEvent* success = nullptr;
    PurchaseEvent* cancel = nullptr;
    TransactionEvent* notEnoughGold = nullptr;
    TransactionEvent* notEnoughGems = nullptr;
    AdsRewardedCountManager* counts = nullptr;
    engine::SceneObject* holder = nullptr;
    ShopManager* shop = nullptr;
    int succeeded = 0;
    std::vector<Shortfall> shortfalls;
    // Empty until a gold shortfall is told, and replaced by each later one.
    TransactionEvent::ConfirmAction retry;
    std::vector<std::string> flyingTexts;
};

TEST_F(ShopPurchases, AGoldPricedDailyDealIsGrantedPaidMarkedAndSavedOnce) {
    // Slot 2 of the default layout sells gadget tokens for gold.
    const gamedata::SerializedLootPoolItem row = Slot(2).SerializedLootPoolItem();
    // In this fixture's pools the one row priced in soft currency rewards currency_energy, so the
    // amounts below are read from the row rather than written out.
    ASSERT_EQ(row.PriceId(), "currency_softcurrency");
    // Seven more than the price, so the 7 left afterwards shows that the price was taken exactly
    // once.
    inventory->SetQuantity("currency_softcurrency", row.FinalPrice() + 7);
    const int32_t tokensBefore = Held(row.RewardId());
    int grants = 0;
    // Counts inventory additions as events, so a reward and a payment made in separate calls would
    // show up as more than one.
    Bus().AddListener<AfterInventoryAddEvent>(events::EventListener<AfterInventoryAddEvent>(
        engine::Forever, "grants", [&](const AfterInventoryAddEvent&) { ++grants; }));

    shop->TryPurchaseFromBlackMarket(Slot(2), {});
    EXPECT_EQ(grants, 1) << "the reward and the gold go in one inventory call";
    EXPECT_EQ(Held("currency_softcurrency"), 7);
    EXPECT_EQ(Held(row.RewardId()), tokensBefore + row.Quantity());
    EXPECT_TRUE(Slot(2).IsBought());
    EXPECT_EQ(succeeded, 1);
    // A new loader reads what was stored, apart from the list the running shop holds in memory.
    BlackMarketOffersLoader saved;
    saved.Load();
    // Starts as false, so a slot absent from the stored offers fails the check just as an unbought
    // one does.
    bool savedBought = false;
    for (const BlackMarketOffer& offer : saved.Offers())
        if (offer.SlotID() == 2) savedBought = offer.IsBought();
    EXPECT_TRUE(savedBought) << "the bought slot is kept across a restart";

    // The slot sells once: a second tap grants nothing and takes nothing.
    inventory->SetQuantity("currency_softcurrency", row.FinalPrice());
    shop->TryPurchaseFromBlackMarket(2, {});
    EXPECT_EQ(grants, 1);
    EXPECT_EQ(Held("currency_softcurrency"), row.FinalPrice());
}

// A daily deal's card reads its slot from the shop when it is refreshed: once the slot is bought
// it shows its mark in place of the price and takes no more taps.
TEST_F(ShopPurchases, ADailyDealCardTurnsBoughtWithItsSlotAndTakesNoMoreTaps) {
    // The card looks the shop up through the game manager when it refreshes, so the shop has to be
    // registered before the card is used.
    gameManager->RegisterManager(*shop);
    engine::SceneObject& object = engine::SceneObject::Create("Card");
    auto& button = object.AddComponent<engine::ui::Button>();
    engine::SceneObject& goldPrice = engine::SceneObject::Create("Gold", &object.GetTransform());
    engine::SceneObject& mark = engine::SceneObject::Create("Bought", &object.GetTransform());
    auto& card = object.AddComponent<ShopCard>();
    card._button = &button;
    card._boughtObject = &mark;
    // Holders are found by price type. With GOLD + 1 entries the last one is at index GOLD, so
    // back() is the holder of a gold price; the entries before it are left as they are by default.
    card._priceHolders.resize(size_t(PurchasePrice::PriceType::GOLD) + 1);
    card._priceHolders.back().holder = &goldPrice;
    int taps = 0;
    // The card starts from an unbought slot, which gives the state that the checks after the
    // purchase are compared with.
    card.Init(Slot(2), [&](const BlackMarketOffer&, InventoryAnalyticsParams) { ++taps; }, "shop");
    ASSERT_FALSE(card.IsBought());
    EXPECT_TRUE(button.Interactable());
    EXPECT_TRUE(goldPrice.ActiveSelf());

    inventory->SetQuantity("currency_softcurrency", Slot(2).SerializedLootPoolItem().FinalPrice());
    shop->TryPurchaseFromBlackMarket(2, {});
    // Nothing in this test links the success event to the card, so the refresh is called by hand.
    card.UpdateInfo();
    EXPECT_TRUE(card.IsBought());
    EXPECT_FALSE(button.Interactable());
    EXPECT_TRUE(mark.ActiveSelf());
    EXPECT_FALSE(goldPrice.ActiveSelf());
    // The card's object is not one the fixture knows of, so the test destroys it itself.
    engine::Object::DestroyImmediate(&object);
}

TEST_F(ShopPurchases, MissingCurrencyOpensItsShortfallSpendsNothingAndTheRetryBuys) {
    const gamedata::SerializedLootPoolItem row = Slot(2).SerializedLootPoolItem();
    // 120 gold short of the price, whatever the price is, so the shortfall is 120 and at 12 gold
    // to the gem it costs 10 gems.
    inventory->SetQuantity("currency_softcurrency", row.FinalPrice() - 120);
    shop->TryPurchaseFromBlackMarket(2, {});
    ASSERT_EQ(shortfalls.size(), 1u);
    EXPECT_EQ(shortfalls[0].currency, "gold");
    EXPECT_EQ(shortfalls[0].first, 120);
    EXPECT_EQ(shortfalls[0].second, 10) << "one gem per 12 gold";
    // The gold on hand stays untouched: a purchase that cannot be paid in full takes no part of
    // the price.
    EXPECT_EQ(Held("currency_softcurrency"), row.FinalPrice() - 120);
    EXPECT_FALSE(Slot(2).IsBought());
    EXPECT_EQ(succeeded, 0);

    // The popup buys the missing gold with gems, then runs the retry it was given.
    inventory->SetQuantity("currency_hardcurrency", 10);
    ASSERT_TRUE(retry);
    // The 10 gems buy the 120 gold, which brings the gold up to the full price; the retry then
    // spends it all on the slot, so both currencies end at zero.
    shop->BuyMissingGold(120, retry);
    EXPECT_EQ(Held("currency_hardcurrency"), 0);
    EXPECT_EQ(Held("currency_softcurrency"), 0);
    EXPECT_TRUE(Slot(2).IsBought());
    EXPECT_EQ(succeeded, 1);

    // A gem price too high tells of the gems it costs, and the item is not granted.
    shop->TryPurchaseFromShop("shop_gold_small", {}, nullptr);
    // No gems are left and the item costs 20, so the whole 20 is told, as a second entry after the
    // gold one.
    ASSERT_EQ(shortfalls.size(), 2u);
    EXPECT_EQ(shortfalls[1].currency, "gems");
    EXPECT_EQ(shortfalls[1].first, 20);
    EXPECT_EQ(Held("currency_softcurrency"), 0);
}

TEST_F(ShopPurchases, GoldIsBoughtForGemsAndTheItemsAndTheMissingOnesAreTold) {
    // 25 gems less the item's price of 20 leaves 5, and the item brings 1000 gold.
    inventory->SetQuantity("currency_hardcurrency", 25);
    shop->TryPurchaseFromShop("shop_gold_small", {}, nullptr);
    EXPECT_EQ(Held("currency_hardcurrency"), 5);
    EXPECT_EQ(Held("currency_softcurrency"), 1000);
    EXPECT_EQ(succeeded, 1);

    // An id that no item has ends quietly: no gold is added and no success is told.
    shop->TryPurchaseFromShop("shop_nothing_of_the_kind", {}, nullptr);
    EXPECT_EQ(Held("currency_softcurrency"), 1000);
    EXPECT_EQ(succeeded, 1);
}

// A free item lowers its day's count before it completes: the cards that the success event
// refreshes see it spent, and it cannot be taken once more.
TEST_F(ShopPurchases, AFreeItemIsSpentForTheDayBeforeItsCompletionRefreshesTheCards) {
    const gamedata::SerializedShopItem* gift = shop->ShopItemById("shop_daily_gift");
    ASSERT_NE(gift, nullptr);
    // The three checks fix the starting point: the item exists, costs nothing and can be taken
    // once today.
    ASSERT_EQ(PurchasePrice::GetPriceBy(*gift, "")->priceType, PurchasePrice::PriceType::FREE);
    ASSERT_EQ(counts->GetRemainingRewarded(gift->RewardedKey()), 1);
    std::vector<int32_t> leftWhenRefreshed;
    // Reads the count from inside the success event. The order is what is tested: a count lowered
    // after the event would be recorded as 1 instead of 0.
    success->AddListener(BuyEvent::Handler(engine::Forever, "cards", [&] {
        leftWhenRefreshed.push_back(counts->GetRemainingRewarded(gift->RewardedKey()));
    }));

    shop->TryPurchaseFromShop(*gift, {}, nullptr);
    ASSERT_EQ(leftWhenRefreshed.size(), 1u);
    EXPECT_EQ(leftWhenRefreshed[0], 0);
    EXPECT_EQ(Held("currency_softcurrency"), gift->QUANTITY);

    // With none left, the second try grants nothing and the count stays at 0 instead of going to
    // -1.
    shop->TryPurchaseFromShop(*gift, {}, nullptr);
    EXPECT_EQ(Held("currency_softcurrency"), gift->QUANTITY) << "taken once a day";
    EXPECT_EQ(counts->GetRemainingRewarded(gift->RewardedKey()), 0) << "never below none";
}

TEST_F(ShopPurchases, ASpecialOfferTheStoreCannotSellShowsSomethingWentWrongAndStartsNothing) {
    // Read beforehand, so each of the refusals below can be compared with the same translated
    // text.
    const std::string wrong = shop->LocalizedSomethingWentWrong();
    // Four refusals follow, each with one text: no record, a record without a source, a source no
    // offer has, and a known offer whose product has no store price.
    shop->TryPurchaseFromSpecialOffer(nullptr, {});
    auto record = std::make_shared<pellwick::iap::IAPPurchaseData>();
    shop->TryPurchaseFromSpecialOffer(record, {});
    record->source = "offer_unknown";
    shop->TryPurchaseFromSpecialOffer(record, {});
    // A known offer whose product the store has not priced.
    record->source = "offer_starter";
    record->productId = "com.quorvane.game.starter";
    shop->TryPurchaseFromSpecialOffer(record, {});
    ASSERT_EQ(flyingTexts.size(), 4u);
    for (const std::string& text : flyingTexts) EXPECT_EQ(text, wrong);
    // A refusal that kept the purchase lock would block every later purchase, so the lock is
    // checked after all four.
    EXPECT_TRUE(shop->CanPurchase()) << "no purchase holds the lock";
    EXPECT_EQ(Held("currency_hardcurrency"), 0);
}

TEST_F(ShopPurchases, RewardedAnalyticsAreMadeForRewardedPricesOnly) {
    const ResourcePtr reward =
        InventoryResourceFactory::ResourceFromResourceId("currency_hardcurrency", 5);
    InventoryAnalyticsParams params;
    params.source = "shop";
    const auto video = PurchasePrice::GetPriceById("currency_rewardedvideo", 0, "here");
    const auto analytics =
        ShopManager::GenerateRewardedAnalytics(*video, params, "currency_hardcurrency", reward);
    ASSERT_TRUE(analytics.has_value());
    // Having a value is not enough: the analytics must also name the resource.
    EXPECT_TRUE(analytics->count("resource_id"));
    const auto gems = PurchasePrice::GetPriceById("currency_hardcurrency", 3, "");
    // A price in gems is not a rewarded one, so the result is empty rather than a set of blank
    // values.
    EXPECT_FALSE(
        ShopManager::GenerateRewardedAnalytics(*gems, params, "currency_hardcurrency", reward));
    const auto store = PurchasePrice::GetIapPriceByBundleId("x");
    // A store price cannot be paid from the inventory, so Spend throws. The cast gives Spend the
    // price as a plain PurchasePrice reference.
    EXPECT_THROW(shop->Spend(static_cast<const PurchasePrice&>(*store), nullptr, std::nullopt),
                 std::logic_error);
    // The ids and the amounts are joined in the same order, so the first amount, 5, belongs to the
    // first id and 20 to the second.
    const auto [ids, values] = ShopManager::RewardListOf(
        {reward, InventoryResourceFactory::ResourceFromResourceId("currency_softcurrency", 20)});
    EXPECT_EQ(ids, "currency_hardcurrency;currency_softcurrency");
    EXPECT_EQ(values, "5;20");
}

}  // namespace
}  // namespace game
