// The catalogue's reports of the economy: inventory changes, unique items, upgrades, skins and
// emojis, purchase anomalies, the price glyph check, rewarded ads and purchase conversions.
#include <fmt/format.h>

#include "analytics/catalogue/catalogue_names.h"
#include "analytics/catalogue/catalogue_reach.h"
#include "collection/emoji/emoji_inventory_manager.h"
#include "collection/emoji/emoji_item_data.h"
#include "collection/skins/skin_dto.h"
#include "collection/skins/skin_service.h"
#include "core/analytics/custom_analytics_manager.h"
#include "engine/base/log.h"
#include "engine/text/font_asset.h"
#include "engine/text/utf.h"
#include "events/core/event_center_manager.h"
#include "events/core/game_event.h"
#include "events/core/game_event_state.h"
#include "gadgets/equipment.h"
#include "inventory/inventory_manager.h"
#include "inventory/inventory_manager_analytics.h"
#include "inventory/rarity/rarity.h"
#include "inventory/resources/resource_kinds.h"
#include "platform/localization.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/flow/ui_config.h"

namespace game {

using namespace analytics_catalogue;

namespace {

// Gives the rarity id in lower case, so an id "Epic" is reported as "epic". A null rarity yields
// empty text, which lets callers pass a RarityLink() result without testing it first.
std::string LowerRarityText(const Rarity* rarity) {
    std::string text = rarity ? rarity->RarityId() : std::string();
    // The cast to unsigned char is needed because std::tolower has undefined behaviour for
    // negative values, and a plain char holding a byte above 127 may be negative.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// ---- Inventory changes ------------------------------------------------------------------------

void CustomAnalyticsManager::OnResourceReceive(InventoryItemAnalytics& record) {
    // The record supplies the parameters through EditParams(), and the handler adds nothing but
    // the event name. The reject, unlock, spend and pack handlers below follow the same pattern.
    CustomResourceEventAnalyticsWrapper("resource_receive", record.EditParams());
}

void CustomAnalyticsManager::OnResourceReject(InventoryItemAnalytics& record) {
    CustomResourceEventAnalyticsWrapper("resource_reject", record.EditParams());
}

void CustomAnalyticsManager::OnResourceUnlock(InventoryItemAnalytics& record) {
    CustomResourceEventAnalyticsWrapper("resource_unlock", record.EditParams());
}

void CustomAnalyticsManager::OnResourceSpend(InventoryItemAnalytics& record) {
    CustomResourceEventAnalyticsWrapper("resource_spend", record.EditParams());
}

// Takes the pack record, InventoryItemsAnalytics, where the four handlers above take the record of
// a single item. A pack is therefore reported as one event, not one per item.
void CustomAnalyticsManager::OnResourcePackReceive(InventoryItemsAnalytics& record) {
    CustomResourceEventAnalyticsWrapper("resource_pack_receive", record.EditParams());
}

// Reports a reward the player already owned and what was given instead. The id alone does not say
// what kind of item it is, so it is looked up first among the skins and then among the emojis. If
// neither lookup finds it, the three element keys are left out, but the event is still sent with
// the funnel id.
void CustomAnalyticsManager::OnDuplicateResourceReceive(const std::string& duplicatedResourceId,
                                                        const IInventoryResource* compensation,
                                                        const std::string& funnelId) {
    Params set;
    if (const SkinService* skins = StartedService<SkinService>()) {
        if (const SkinPtr skin = skins->GetSkin(duplicatedResourceId)) {
            set["element_name"] = duplicatedResourceId;
            set["element_category"] = std::string("skin");
            set["element_rarity"] = LowerRarityText(skin->RarityLink());
        }
    }
    // This lookup runs even when a skin was found. An id known to both services would end up
    // reported as an emoji, because these assignments replace the skin's values.
    if (const auto* emojis = Started<emoji::EmojiInventoryManager>()) {
        emoji::EmojiPtr emoji;
        if (emojis->TryGetEmojiItemData(duplicatedResourceId, emoji) && emoji) {
            set["element_name"] = duplicatedResourceId;
            set["element_category"] = std::string("emoji");
            set["element_rarity"] = LowerRarityText(emoji->RarityLink());
        }
    }
    // The cast serves as a null test too: dynamic_cast of a null pointer gives null, so the
    // dereferences inside are reached only with a real gems resource. Any other kind of
    // compensation leaves the three compensation keys out.
    if (dynamic_cast<const GemsInventoryResource*>(compensation)) {
        set["compensation_resource_id"] = compensation->ResourceId();
        set["compensation_resource_type"] = compensation->AnalyticsType();
        set["compensation_resource_amount"] = compensation->Quantity();
    }
    set["funnel_id"] = funnelId;
    CustomEventAnalyticsWrapper("duplicate_reward", &set);
}

// ---- Unique items -----------------------------------------------------------------------------

void CustomAnalyticsManager::UnlockEquipment(std::shared_ptr<Equipment> gadget) {
    // A null gadget is dropped without an event. UnlockSkin does the same, while UnlockEmoji takes
    // a reference and so needs no test. All three hand over an id, a category word and the
    // rarity's sort order to UniqueItemReceived, which builds the event.
    if (!gadget) return;
    UniqueItemReceived(gadget->UniqueStringId(), "gadget", gadget->RaritySortOrder());
}

void CustomAnalyticsManager::UnlockSkin(const std::shared_ptr<const SkinDto>& skin) {
    if (!skin) return;
    UniqueItemReceived(skin->SkinId(), "skin", skin->RaritySortOrder());
}

void CustomAnalyticsManager::UnlockEmoji(const emoji::EmojiItemData& emoji) {
    UniqueItemReceived(emoji.ItemID(), "emoji", emoji.RaritySortOrder());
}

// Common end of the three unlock methods. It returns before any lookup when there is no hub, then
// combines the item's own data with the pack it came from and the current game mode.
void CustomAnalyticsManager::UniqueItemReceived(const std::string& itemId,
                                                const std::string& category,
                                                int32_t rarityOrder) {
    if (!HasHub()) return;
    Params set;
    set["element_name"] = itemId;
    set["element_category"] = category;
    // The lookup takes the rarity as text, so the sort order is turned into digits first: an order
    // of 2 is looked up as "2".
    set["element_rarity"] = GetRarityFromAssetRarity(std::to_string(rarityOrder));
    const InventoryManager* inventory = Started<InventoryManager>();
    const InventoryManagerAnalytics* analytics = inventory ? inventory->Analytics() : nullptr;
    // Source and funnel are not passed in by the caller. They come from the pack record that the
    // inventory's analytics holds at this moment, so that record has to describe the current grant
    // before an unlock is reported. Without an inventory or its analytics both keys are left out.
    if (analytics) {
        const InventoryItemsAnalytics& pack = analytics->LastInventoryItemsAnalytics();
        set["source"] = pack.Source();
        set["funnel_id"] = pack.FunnelId();
    }
    FillGameModeParameters(set);
    CustomEventAnalyticsWrapper(UNIQUE_ELEMENT_RECEIVED_EVENT_NAME, &set);
}

// Adds the mode and, in event mode, the details of the running event. Each early return leaves a
// shorter set: nothing after the shop page, only the mode in the league or when no event is
// current.
void CustomAnalyticsManager::FillGameModeParameters(Params& set) {
    uiflow::UIConfig* lastPage = nullptr;
    // When the shop was the last page closed on the page layer, no mode is written at all, because
    // the item is then not tied to the league or to an event.
    if (uiflow::UIFlowManager::TryGetLastClosedConfig(uiflow::UILayerIds::PageLayer, lastPage) &&
        lastPage && lastPage->Id() == uiflow::UIIds::ShopPage)
        return;
    const GameManager* game = GameManager::Instance();
    // A missing GameManager counts as the league, so the event branch below is reached only with a
    // game instance whose lobby is not the league.
    if (!game || game->CurrentLobbyType() == LobbyType::League) {
        set["mode"] = std::string(LEAGUE_MODE);
        return;
    }
    set["mode"] = std::string(EVENT_MODE);
    const auto* center = Started<events::EventCenterManager>();
    // The conditional may produce a temporary, and binding it to a const reference keeps that
    // temporary alive until the end of the method. A stopped event centre gives null here, and the
    // set then carries the event mode without event details.
    const auto& gameEvent = center ? center->CurrentGameEvent() : nullptr;
    if (!gameEvent) return;
    set["event_id"] = gameEvent->ID();
    set["event_name"] = gameEvent->DisplayInfo().LocalizedEventName();
    set["event_recurrence"] = std::string(gameEvent->IsLiveOps() ? "LiveOps" : "Regular");
    set["event_type"] = ProgressTypeName(gameEvent->ProgressType());
}

// ---- Upgrades, skins, emojis ------------------------------------------------------------------

void CustomAnalyticsManager::OnUpgradeEquipmentAnalytics(std::shared_ptr<Equipment> gadget) {
    // A null gadget sends nothing. The value reported is the item level at the time of the call,
    // so the caller decides by its timing whether that is the level before or after the upgrade.
    if (!gadget) return;
    Upgrade(gadget->ItemLevel(), gadget->UniqueStringId(), "gadget");
}

void CustomAnalyticsManager::Upgrade(int32_t value, const std::string& upgradeName,
                                     const std::string& upgradeType) {
    Params set;
    set["upgrade_value"] = value;
    set["upgrade_name"] = upgradeName;
    set["upgrade_type"] = upgradeType;
    CustomEventAnalyticsWrapper("upgrade", &set);
}

void CustomAnalyticsManager::ChangeSkin(const std::shared_ptr<const SkinDto>& skin) {
    if (!skin) return;
    Params set;
    set["skin_name"] = skin->SkinId();
    const SkinService* skins = StartedService<SkinService>();
    // The skin being left is not a parameter but is asked from the service, so the service must
    // already know the previous skin when this runs. If the service is not started or there is no
    // previous skin, from_skin is sent as empty text instead of being omitted.
    const SkinPtr previous = skins ? skins->PreviousSkin() : nullptr;
    set["from_skin"] = previous ? previous->SkinId() : std::string();
    set["asset_name"] = skin->SkinId();
    set["asset_rarity"] = skin->Rarity();
    CustomEventAnalyticsWrapper("skin_change", &set);
}

void CustomAnalyticsManager::SendEmojiReplaceEvent(const std::string& oldEmojiId,
                                                   const std::string& newEmojiId) {
    Params set;
    set["new_emoji"] = newEmojiId;
    set["old_emoji"] = oldEmojiId;
    // This goes through the resource wrapper, as the inventory changes do, and not through
    // CustomEventAnalyticsWrapper as the skin change does.
    CustomResourceEventAnalyticsWrapper("change_emoji", set);
}

// ---- Purchases --------------------------------------------------------------------------------

void CustomAnalyticsManager::LogMissingPurchasePrice(const std::string& bundleId,
                                                     const std::string& offerId) {
    Params set;
    set["bundle_id"] = bundleId;
    set["offer_id"] = offerId;
    CustomEventAnalyticsWrapper("missing_purchase_price", &set);
}

void CustomAnalyticsManager::LogNullIAPPurchaseData() {
    CustomEventAnalyticsWrapper("null_iap_purchase_data");
}

// Tells whether the price holds a character that no font can draw, and reports the finding. The
// first real price decides the answer: it is cached, and later calls return it whatever font or
// text they pass. A character missing only from the source font is reported but does not make the
// result true.
bool CustomAnalyticsManager::CheckIsMissingCharacterAnalytics(const engine::text::FontAsset* font,
                                                              const std::string& priceText) {
    if (_missingCharacterAlreadyChecked) return _isCurrencyCharacterMissingCached;
    // The placeholder shown before a price arrives is neither checked nor cached, so the real
    // price can still be examined later.
    if (priceText == DEFAULT_VALUE_BEFORE_PRICE) return false;
    std::string missing;
    bool missingInSource = false;
    bool missingEverywhere = false;
    // The loop header has no increment: NextCodePoint must move the position past the character it
    // reads, which may take several bytes in UTF-8.
    for (size_t at = 0; at < priceText.size();) {
        const char32_t character = engine::NextCodePoint(priceText, at);
        // The first query, with false, asks the source font alone. With a null font this test
        // never passes, so each character is listed as missing and counted as missing everywhere.
        if (font && font->HasCharacter(character, false)) continue;
        if (!missing.empty()) missing += ",";
        // Code points are written in hexadecimal and joined by commas. A euro sign is listed as
        // "20ac".
        missing += fmt::format("{:x}", static_cast<uint32_t>(character));
        missingInSource = true;
        // The second query, with true, separates the two kinds of gap. For "€5" with a euro sign
        // found only by this wider search, the list is "20ac", the report says
        // missing_in_source_font and the method returns false.
        if (!font || !font->HasCharacter(character, true)) missingEverywhere = true;
    }
    // Only the report depends on the hub. The result is worked out and cached either way, because
    // the caller uses it to decide how to show the price.
    if (HasHub()) {
        Params set;
        set[LANGUAGE] = platform::Localization::CurrentLanguage();
        set["source_font_name"] = font ? font->Name() : std::string();
        set["price_value"] = priceText;
        // The worst finding wins: one character missing everywhere outweighs others missing only
        // from the source font. The event is also sent when nothing is missing.
        set["missing_character_info"] =
            std::string(missingEverywhere ? "missing_in_all_fonts"
                                          : missingInSource ? "missing_in_source_font"
                                                            : "no_missing_char");
        set["missing_characters_ascii"] = missing;
        Send("iap_price_missing_character", set);
    }
    _missingCharacterAlreadyChecked = true;
    _isCurrencyCharacterMissingCached = missingEverywhere;
    return missingEverywhere;
}

void CustomAnalyticsManager::SendPackPurchased(const std::string& purchaseSource) {
    // Other purchase sources trigger no conversion.
    if (purchaseSource == "welcome_kit") TriggerConversion(WELCOME_KIT_PURCHASED);
}

void CustomAnalyticsManager::SendNthIAPPurchasedConversionEvent(int32_t count) {
    // The counts are compared for equality, so the caller must report each purchase as it happens.
    // A count of 3 triggers only the third conversion, and a count of 1 or anything above 4
    // triggers none.
    if (count == 2) TriggerConversion(SECOND_IAP);
    if (count == 3) TriggerConversion(THIRD_IAP);
    if (count == 4) TriggerConversion(FOURTH_IAP);
}

// Triggers one conversion for each threshold, not just for the highest one reached. With
// thresholds of 5 and 10, an amount of 7 would give the "above" name for 5 and the "under" name
// for 10. An amount equal to a threshold counts as above.
void CustomAnalyticsManager::SendIAPValueConversionEvent(float amountInUsd) {
    for (const int32_t threshold : IAP_VALUE_THRESHOLDS_EVENTS) {
        std::string name = amountInUsd >= static_cast<float>(threshold)
                               ? IAP_VALUE_THRESHOLDS_ABOVE_KEY
                               : IAP_VALUE_THRESHOLDS_UNDER_KEY;
        // The marker goes together with its colons, so a key "a:X:b" and a threshold of 5 give
        // "a5b". Both keys must contain ":X:", since find would otherwise return npos and replace
        // would throw std::out_of_range. The edit is made on a local copy, which leaves the shared
        // key unchanged for the next round.
        name.replace(name.find(":X:"), 3, std::to_string(threshold));
        engine::Log::Info(fmt::format("[{0}.{1}] Sending {2} for ${3}", LOG_EMITTER,
                                      "SendIAPValueConversionEvent", name, amountInUsd),
                          LOG_EMITTER);
        TriggerConversion(name);
    }
}

// ---- Rewarded ads -----------------------------------------------------------------------------

void CustomAnalyticsManager::OnRewardedVideoImpression(const std::string& funnelId,
                                                       const std::string& source,
                                                       const std::string& location) {
    if (!HasHub()) return;
    Params set;
    set["funnel_id"] = funnelId;
    set["source"] = source;
    set["location"] = location;
    Send("impression_rewarded", set);
}

void CustomAnalyticsManager::OnRewardedVideoClicked(const std::optional<std::string>& funnelId,
                                                    const std::string& source,
                                                    const std::string& location,
                                                    bool isRewardedReady,
                                                    bool isInterstitialReady) {
    if (!HasHub()) return;
    Params set;
    // An absent funnel id is sent as an empty value, so the key is present in every click report.
    // Both branches are wrapped in ParamValue because the conditional needs one common type.
    set["funnel_id"] = funnelId ? pellwick::analytics::ParamValue(*funnelId)
                                : pellwick::analytics::ParamValue(std::monostate{});
    set["source"] = source;
    set["location"] = location;
    set["is_rewarded_ready"] = isRewardedReady;
    set["is_interstitial_ready"] = isInterstitialReady;
    Send("clicked_rewarded", set);
}

// ---- Redirections to gadgets ------------------------------------------------------------------

namespace {

// Builds the parameters shared by the three redirection reports below. The same id is written
// under both gadget and gadget_id.
CustomAnalyticsManager::Params GadgetRedirection(const Equipment& gadget) {
    CustomAnalyticsManager::Params set;
    set["gadget"] = gadget.UniqueStringId();
    set["gadget_id"] = gadget.UniqueStringId();
    // Only the first tag is reported, so the order of the tags matters. The empty test must come
    // first, since front() on an empty container is undefined; a gadget without tags is reported
    // as "none".
    set["gadget_tag"] = gadget.TagIds().empty() ? std::string("none") : gadget.TagIds().front();
    return set;
}

}  // namespace

void CustomAnalyticsManager::OnGetCardsClickShop(const Equipment& gadget) {
    ButtonClickEvent("redirection", "collection", "get_cards_from_shop", GadgetRedirection(gadget));
}

void CustomAnalyticsManager::OnGetGadgetTrophyRoad(const Equipment& gadget) {
    ButtonClickEvent("redirection", "collection", "get_gadget_from_trophy_road",
                     GadgetRedirection(gadget));
}

// Here the caller names the destination through locationType, while the two methods above use
// fixed ones.
void CustomAnalyticsManager::OnGetGadgetEvent(const Equipment& gadget,
                                              const std::string& locationType) {
    ButtonClickEvent("redirection", "collection", locationType, GadgetRedirection(gadget));
}

}  // namespace game
