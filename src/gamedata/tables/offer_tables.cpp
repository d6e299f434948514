/*
 * Binds the offer tables' columns to row fields, turns rows into offers and looks up what an offer
 * gives. A pack row first has its discount settled by its after-read hook; SpecialOfferConfig then
 * joins it with the content lines of the same OFFER_ID and stores both as one SpecialOfferData.
 * Turning a line or a shared row into an inventory resource goes through the function pointers
 * held by OfferRewards, so these must be installed before a reward is asked for. Loot-pool and
 * sharing questions are answered from the current game data at the time of the call.
 */
#include "gamedata/tables/offer_tables.h"

#include <stdexcept>

#include "engine/base/numeric.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/unicode.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"

namespace game::gamedata {

// These are the enumerators' own names. The DISCOUNT_TYPE column holds label patterns such as "xX
// Value" instead, which ParseDiscountType reads.
REGISTER_TYPE(DiscountType) {
    type.Value("Percentage", DiscountType::Percentage).Value("MultValue", DiscountType::MultValue);
    type.Value("ValuePercentageExtra", DiscountType::ValuePercentageExtra);
    type.Value("ValuePercentage", DiscountType::ValuePercentage);
    type.Value("ValuePercentageSimple", DiscountType::ValuePercentageSimple);
}

REGISTER_TYPE(DisplayTypeOffer) {
    type.Value("Classic", DisplayTypeOffer::Classic).Value("Big", DisplayTypeOffer::Big);
}

REGISTER_TYPE(SerializedSpecialOfferPackItem) {
    using R = SerializedSpecialOfferPackItem;
    type.Field("OFFER_ID", &R::OFFER_ID).Field("DISPLAY_NAME", &R::DISPLAY_NAME);
    type.Field("DESCRIPTION", &R::DESCRIPTION).Field("WIDGET", &R::WIDGET);
    type.Field("POP_UP", &R::POP_UP).Field("PRIO", &R::PRIO).Field("WEIGHT", &R::WEIGHT);
    type.Field("PURCHASE_PER_OCCURENCE", &R::PURCHASE_PER_OCCURENCE);
    type.Field("ARCHETYPE_GROUP", &R::ARCHETYPE_GROUP).Field("DURATION", &R::DURATION);
    type.Field("HIDDEN_DURATION", &R::HIDDEN_DURATION);
    type.Field("LIFETIME_OCCURRENCE", &R::LIFETIME_OCCURRENCE).Field("PURCHASES", &R::PURCHASES);
    type.Field("REQUIREMENT_ID", &R::REQUIREMENT_ID).Field("DISCOUNT", &R::DISCOUNT);
    type.Field("DISCOUNT_TEXT", &R::DISCOUNT_TEXT);
    type.Field("DISCOUNT_FORMAT_KEY", &R::DISCOUNT_FORMAT_KEY);
    type.Field("DISCOUNT_TYPE", &R::DISCOUNT_TYPE).Field("BUNDLE_ID", &R::BUNDLE_ID);
    type.Field("THEME", &R::THEME).Field("OFFER_SLOT", &R::OFFER_SLOT);
    type.Field("OFFER_DISPLAY_TYPE", &R::OFFER_DISPLAY_TYPE);
    // The hook compares DISCOUNT with DISCOUNT_TEXT, so both columns must be filled before it
    // runs.
    type.AfterRead(&R::OnAfterDeserialize);
}

REGISTER_TYPE(SerializedSpecialOfferContentItem) {
    using R = SerializedSpecialOfferContentItem;
    type.Field("NB", &R::NB).Field("OFFER_ID", &R::OFFER_ID).Field("REWARD_ID", &R::REWARD_ID);
    type.Field("QUANTITY", &R::QUANTITY).Field("DESCRIPTION", &R::DESCRIPTION);
}

REGISTER_TYPE(SerializedSharedOffer) {
    using R = SerializedSharedOffer;
    type.Field("ID", &R::ID).Field("OFFER_ID", &R::OFFER_ID).Field("REWARD_ID", &R::REWARD_ID);
    type.Field("QUANTITY", &R::QUANTITY);
}

// The match is exact, letter case included: "xx value" or an empty text ends up as Percentage.
DiscountType ParseDiscountType(const std::string& text) {
    if (text == "-X%") return DiscountType::Percentage;
    if (text == "xX Value") return DiscountType::MultValue;
    if (text == "X% More") return DiscountType::ValuePercentageExtra;
    if (text == "X% Value") return DiscountType::ValuePercentage;
    if (text == "X%") return DiscountType::ValuePercentageSimple;
    return DiscountType::Percentage;
}

// `percent` is on the 0 to 100 scale, as the pack's Discount() gives it, not the fraction held in
// DISCOUNT. For 20 the ratio is 100 / 80 = 1.25, so the label shows 20 for Percentage, 1 for
// MultValue, 25 for ValuePercentageExtra and 125 for the other two. Half to even matters for
// MultValue: 60 gives a ratio of 2.5, shown as 2.
int32_t DiscountLabelValue(DiscountType type, float percent) {
    if (type == DiscountType::Percentage) return int32_t(engine::RoundHalfToEven(percent));
    const float ratio = 100.0f / (100.0f - percent);
    switch (type) {
        case DiscountType::MultValue:
            return int32_t(engine::RoundHalfToEven(ratio));
        case DiscountType::ValuePercentageExtra:
            return int32_t(engine::RoundHalfToEven(ratio * 100.0f - 100.0f));
        // ValuePercentage and ValuePercentageSimple share this number and differ just in the text
        // around it.
        default:
            return int32_t(engine::RoundHalfToEven(ratio * 100.0f));
    }
}

void SerializedSpecialOfferPackItem::OnAfterDeserialize() {
    // Both bounds are exclusive: a DISCOUNT_TEXT of 0.3 is taken over, while 30 is ignored and
    // DISCOUNT stays 0. A DISCOUNT that is already set wins.
    if (DISCOUNT == 0 && DISCOUNT_TEXT > 0 && DISCOUNT_TEXT < 1) DISCOUNT = DISCOUNT_TEXT;
}

bool SerializedSpecialOfferContentItem::IsLootPoolReward() const {
    // Without loaded game data the answer is false, so a line can change from false to true once
    // the data arrives.
    const auto data = GameDataLoader::GetGameData();
    return data && data->LootPoolConfig().LootPools().contains(REWARD_ID);
}

namespace {

// Being local to the function, the table is built on first use, so Install can be called from
// another source's static initializer whatever order the sources are initialized in.
OfferRewards& InstalledRewards() {
    static OfferRewards rewards;
    return rewards;
}

}  // namespace

bool OfferRewards::Install(OfferRewards rewards) {
    // tryGetReward alone marks the table as installed, so an installer has to set it for a second
    // install to be noticed.
    if (InstalledRewards().tryGetReward)
        throw std::logic_error("the offer lines' rewards are installed twice");
    InstalledRewards() = rewards;
    // Returning a value lets the call initialize a static variable, which is how it can run before
    // main.
    return true;
}

const OfferRewards& OfferRewards::Installed() { return InstalledRewards(); }

bool SerializedSpecialOfferContentItem::TryGetReward(
    std::shared_ptr<IInventoryResource>& reward) const {
    // Cleared first, so a caller does not keep an earlier reward when no function is installed.
    reward = nullptr;
    const auto tryGetReward = OfferRewards::Installed().tryGetReward;
    return tryGetReward && tryGetReward(*this, reward);
}

std::shared_ptr<IInventoryResource> SerializedSpecialOfferContentItem::Reward() const {
    const auto reward = OfferRewards::Installed().reward;
    return reward ? reward(*this) : nullptr;
}

void SerializedSpecialOfferContentItem::ClearReward() const {
    if (const auto clearReward = OfferRewards::Installed().clearReward) clearReward(*this);
}

SpecialOfferData::SpecialOfferData(const SerializedSpecialOfferPackItem& pack,
                                   const std::vector<SerializedSpecialOfferContentItem>& contents,
                                   bool)
    : OfferId(pack.OfferId()),
      DiscountType(ParseDiscountType(pack.DISCOUNT_TYPE)),
      _serializedSpecialOfferPackItem(pack),
      SerializedSpecialOfferContents(contents) {
    // Letter case does not matter here, unlike in ParseDiscountType; other text, empty included,
    // leaves the field's default of Classic.
    if (engine::EqualsIgnoreCase(pack.OFFER_DISPLAY_TYPE, "Big"))
        DisplayTypeOffer = game::gamedata::DisplayTypeOffer::Big;
}

bool SpecialOfferData::IsSharable() const {
    const auto data = GameDataLoader::GetGameData();
    return data && data->SharedOfferConfig().IsSharedOffer(OfferId);
}

namespace {

// Copies the offer's lines in table order, skipping those without an OFFER_ID. It scans the whole
// content table for each pack, and an empty result makes both callers pass over the pack.
std::vector<SerializedSpecialOfferContentItem> LinesOf(
    const std::string& offerId, const std::vector<SerializedSpecialOfferContentItem>& contents) {
    std::vector<SerializedSpecialOfferContentItem> lines;
    for (const auto& line : contents) {
        if (line.OFFER_ID && *line.OFFER_ID == offerId) lines.push_back(line);
    }
    return lines;
}

}  // namespace

SpecialOfferConfig::SpecialOfferConfig()
    : _specialOffers(std::make_shared<TextMap<SpecialOfferData>>()) {
    // Room for 512 offers up front saves regrowth while loading; it is not a limit.
    _specialOffers->reserve(512);
}

// Delegating to the default constructor creates the dictionary that the loop fills.
SpecialOfferConfig::SpecialOfferConfig(
    const std::vector<SerializedSpecialOfferPackItem>& offerPacks,
    const std::vector<SerializedSpecialOfferContentItem>& offerContents)
    : SpecialOfferConfig() {
    for (const auto& pack : offerPacks) {
        // A pack with no OFFER_ID ends the table: the rows after it are not read, even if they
        // have ids.
        if (!pack.OFFER_ID) break;
        // The first pack with lines wins over later ones of the same id, the opposite of
        // AddSpecialOffers.
        if (_specialOffers->contains(*pack.OFFER_ID)) continue;
        auto lines = LinesOf(*pack.OFFER_ID, offerContents);
        if (lines.empty()) continue;
        _specialOffers->insert({*pack.OFFER_ID, SpecialOfferData(pack, lines)});
    }
}

// Changes the shared dictionary in place, so copies of this config see the new offers too. When an
// id occurs twice among the live packs, the later one stays.
void SpecialOfferConfig::AddSpecialOffers(
    const std::vector<SerializedSpecialOfferPackItem>& offerPacks,
    const std::vector<SerializedSpecialOfferContentItem>& offerContents) {
    for (const auto& pack : offerPacks) {
        if (!pack.OFFER_ID) break;
        auto lines = LinesOf(*pack.OFFER_ID, offerContents);
        // A live pack without live lines leaves an existing offer as it was. Lines are looked for
        // in `offerContents` alone, so base lines are not merged in.
        if (lines.empty()) continue;
        (*_specialOffers)[*pack.OFFER_ID] = SpecialOfferData(pack, lines);
    }
}

bool SharedOfferConfig::TryGetSharedRewards(
    const std::string& offerId, std::vector<std::shared_ptr<IInventoryResource>>& rewards) const {
    // Emptied before the lookup, so an unknown offer also leaves the caller with an empty list.
    rewards.clear();
    std::vector<SerializedSharedOffer> rows;
    if (!TryGetSharedRows(offerId, rows)) return false;
    for (const auto& row : rows) {
        const auto resourceOf = OfferRewards::Installed().resourceOf;
        // Rows whose id yields no resource are left out, so the list can be shorter than the rows,
        // or empty, while the result is still true.
        if (auto reward = resourceOf ? resourceOf(row.REWARD_ID, row.QUANTITY) : nullptr)
            rewards.push_back(std::move(reward));
    }
    return true;
}

// On false `rows` keeps its old content; on true it receives a copy, which the caller may change
// without touching the table.
bool SharedOfferConfig::TryGetSharedRows(const std::string& offerId,
                                         std::vector<SerializedSharedOffer>& rows) const {
    const auto found = _sharedOffers->find(offerId);
    if (found == _sharedOffers->end()) return false;
    rows = found->second;
    return true;
}

}  // namespace game::gamedata
