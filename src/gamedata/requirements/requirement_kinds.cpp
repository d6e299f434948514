/*
 * Builds requirement objects from balancing rows and decides whether each one holds. A constructor
 * parses the row's text once into fields; `IsValid` later fetches the observed value from a clock,
 * tracker, inventory or other service and passes it with the parsed value to the base class's
 * comparison. Several kinds answer false before comparing when their source is absent, because an
 * inverting operation could otherwise turn absence into a pass; others count an absent source as
 * 0. `GetRequirement` chooses the constructor through the registry, which the static initialisers
 * at the end of the source fill.
 */
#include "gamedata/requirements/requirement_kinds.h"

#include <stdexcept>
#include <string_view>

#include "analytics/tracking/session_tracker_service.h"
#include "core/data/game_services.h"
#include "data/data_cache_local.h"
#include "data/date/date_service.h"
#include "engine/base/log.h"
#include "engine/base/numeric.h"
#include "engine/text/number_parse.h"
#include "engine/text/unicode.h"
#include "gamedata/game_curves.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/loot/loot_pool_item_selector.h"
#include "gamedata/requirements/requirement_kind_registry.h"
#include "gamedata/requirements/requirements_factory.h"
#include "gamedata/tables/requirement_tables.h"
#include "services/core/services_manager.h"
#include "shop/iap/iap_service.h"

namespace game::gamedata {

const std::string& RequirementValueOf(const SerializedRequirementItem& row) {
    return KeyOf(row.REQUIREMENT_VALUE);
}

std::optional<int64_t> OnlineNowSeconds(RequirementsFactory& factory, bool localDate) {
    auto* clock = factory.OnlineDateService();
    // None, not 0, marks a missing clock: 0 is a real instant (the epoch) and would be compared as
    // one.
    if (!clock) return std::nullopt;
    return localDate ? clock->TimestampSeconds() : clock->TimestampSecondsUtc();
}

namespace {

const std::string& ValueOf(const SerializedRequirementItem& row) { return RequirementValueOf(row); }

std::optional<int64_t> NowSeconds(RequirementsFactory& factory, bool localDate) {
    return OnlineNowSeconds(factory, localDate);
}

std::optional<int32_t> TrophiesFromPayload(const std::any& payload) {
    // The pointer form of `any_cast` gives null for an empty payload or one of another type, where
    // the reference form would throw. Callers then fall back to the player's own count.
    if (const auto* trophies = std::any_cast<TrophiesRequirementPayload>(&payload))
        return trophies->trophies;
    return std::nullopt;
}

}  // namespace

// Dates and clocks.

OnlineDateRequirement::OnlineDateRequirement(const SerializedRequirementItem& row, bool localDate)
    : ARequirement(row), LocalDate(localDate) {
    // A row without a value is still built: it logs, keeps `_value` at 0 and goes on to compare
    // the clock with the epoch.
    if (!row.REQUIREMENT_VALUE) {
        engine::Log::Error("no requirement value for item " + Id());
        return;
    }
    _value = RequirementValues::Date(*row.REQUIREMENT_VALUE);
}

bool OnlineDateRequirement::IsValid(RequirementsFactory& factory) {
    const auto now = NowSeconds(factory, LocalDate);
    // `Value` is virtual, so a derived kind can supply a threshold that depends on the factory. It
    // is asked for only once a clock has answered.
    return now && Compares<int64_t>(*now, Value(factory));
}

BetweenOnlineDatesRequirement::BetweenOnlineDatesRequirement(const SerializedRequirementItem& row,
                                                             bool localDate)
    : ARequirement(row), LocalDate(localDate) {
    // Without a start the lower bound stays 0, which leaves the window open from the epoch up to
    // the end date.
    if (!row.REQUIREMENT_VALUE)
        engine::Log::Error("no requirement value for item " + Id());
    else
        LowerInterval = RequirementValues::Date(*row.REQUIREMENT_VALUE);
    UpperInterval = RequirementValues::Date(KeyOf(row.ADDITIONAL_VALUE));
}

bool BetweenOnlineDatesRequirement::IsValid(RequirementsFactory& factory) {
    const auto now = NowSeconds(factory, LocalDate);
    if (!now) return false;
    // The end is exclusive, so windows that follow each other can share a boundary. With bounds
    // 100 and 200, the seconds 100 and 199 are inside and 200 is already outside.
    const bool inside = LowerInterval <= *now && *now < UpperInterval;
    // Comparing with true lets the row's operation invert the window. A missing clock has returned
    // above, so a false `inside` means the time really lies outside.
    return Compares(inside, true);
}

DaysSinceFirstPlayedRequirement::DaysSinceFirstPlayedRequirement(
    const SerializedRequirementItem& row)
    : ARequirement(row),
      DaysSinceFirstPlayed(RequirementValues::Decimal(ValueOf(row))),
      EventId(row.ADDITIONAL_VALUE) {}

bool DaysSinceFirstPlayedRequirement::IsValid(RequirementsFactory&) {
    if (!EventId) return false;
    return false;
}

DaysSinceLastSessionRequirement::DaysSinceLastSessionRequirement(
    const SerializedRequirementItem& row)
    : ARequirement(row), DaysSinceLastSession(RequirementValues::Decimal(ValueOf(row))) {}

bool DaysSinceLastSessionRequirement::IsValid(RequirementsFactory& factory) {
    auto* tracker = factory.SessionTracker();
    auto* onlineClock = factory.OnlineDateService();
    if (!tracker || !onlineClock) return false;
    // Both instants are UTC, so the difference does not shift with the time zone. The session date
    // comes from the tracker and the present from the online clock, hence both services are
    // required.
    const double days = (onlineClock->UtcNow() - tracker->LastSessionDateUtc()).TotalDays();
    // The row's float is widened to double: a value of 0.1 becomes about 0.1000000015, so an exact
    // match with a decimal fraction cannot be relied on.
    return Compares(days, static_cast<double>(DaysSinceLastSession));
}

PlayedDaysRequirement::PlayedDaysRequirement(const SerializedRequirementItem& row)
    : ARequirement(row), Value(RequirementValues::Decimal(ValueOf(row))) {}

bool PlayedDaysRequirement::IsValid(RequirementsFactory& factory) {
    auto* tracker = factory.SessionTracker();
    // This kind takes the time from the local date service, unlike the last-session kind, so it
    // can answer without an online clock.
    auto* deviceClock = factory.LocalDateService();
    if (!tracker || !deviceClock) return false;
    const auto days = (deviceClock->UtcNow() - tracker->GetInstallDateUtc()).TotalDays();
    // The days are narrowed to float to match the precision of the parsed value.
    return Compares(static_cast<float>(days), Value);
}

PlaytimeRequirement::PlaytimeRequirement(const SerializedRequirementItem& row)
    : ARequirement(row), Value(RequirementValues::Decimal(ValueOf(row))) {}

bool PlaytimeRequirement::IsValid(RequirementsFactory& factory) {
    auto* tracker = factory.SessionTracker();
    return tracker && Compares(static_cast<float>(tracker->GetTotalPlayTime()), Value);
}

SeasonTimeLeftRequirement::SeasonTimeLeftRequirement(const SerializedRequirementItem& row)
    : ARequirement(row) {
    const float seconds = RequirementValues::Decimal(ValueOf(row)) * 3600.0f;
    // The row's hours are stored as whole seconds: 1.5 hours gives 5400. A product ending in
    // exactly half a second goes to the even neighbour, so 4.5 becomes 4 and 5.5 becomes 6.
    Seconds = static_cast<int32_t>(engine::RoundHalfToEven(seconds));
}

bool SeasonTimeLeftRequirement::IsValid(RequirementsFactory&) {
    return false;
}

CommunityProgressionRequirement::CommunityProgressionRequirement(
    const SerializedRequirementItem& row)
    : ARequirement(row), CurveId(KeyOf(row.ADDITIONAL_VALUE)) {
    if (const auto value = engine::TryParseNumber<int64_t>(ValueOf(row))) {
        Value = *value;
    } else {
        // The failure is only logged. `Value` stays 0 and the requirement remains in use,
        // comparing the curve with 0.
        engine::Log::Error("Couldn't parse value " + ValueOf(row) + " to float",
                           "CommunityProgressionRequirement");
    }
}

bool CommunityProgressionRequirement::IsValid(RequirementsFactory& factory) {
    const auto liveOps = GameDataLoader::GetLiveOps();
    // The curve is looked up before it is evaluated, so an unknown id, or live-operations data
    // that is not loaded, makes the kind not hold whatever its operation.
    if (!liveOps || !liveOps->longGameCurveConfig.curves.contains(CurveId)) return false;
    // UTC is used, so the position on the curve at a given instant is the same in every time zone.
    const auto now = NowSeconds(factory, false);
    if (!now) return false;
    return Compares(GameCurvesGetter::EvaluateLinear(CurveId, *now), Value);
}

LastRefreshDateRequirement::LastRefreshDateRequirement(const SerializedRequirementItem& row)
    : ARequirement(row), Value(RequirementValues::Date(ValueOf(row))) {}

bool LastRefreshDateRequirement::IsValid(RequirementsFactory&) {
    auto* local = game::GameServices::DataCacheLocal();
    // The key is the requirement's own id, so rows sharing an id read the same stored number. A
    // missing cache reads as 0 and is still compared, unlike a missing clock in the date kinds.
    const int64_t stored = local ? local->GetLong(Id(), 0) : 0;
    return Compares(stored, Value);
}

// Progression.

TrophyRequirement::TrophyRequirement(const SerializedRequirementItem& row)
    : ARequirement(row), Value(RequirementValues::Integer(ValueOf(row))) {}

bool TrophyRequirement::IsValid(RequirementsFactory& factory) {
    // A payload's trophies win over the player's. The argument of `value_or` is evaluated either
    // way, so `factory.Trophies()` runs even when a payload is present.
    const int32_t observed = TrophiesFromPayload(Payload).value_or(factory.Trophies());
    return Compares(observed, Value);
}

TrophyReachedRequirement::TrophyReachedRequirement(const SerializedRequirementItem& row)
    : ARequirement(row), Value(RequirementValues::Integer(ValueOf(row))) {}

bool TrophyReachedRequirement::IsValid(RequirementsFactory& factory) {
    // A payload replaces the all-time maximum here as well, so one trophy override drives both
    // trophy kinds. For a row value of 500, a payload of 600 is compared as 600 even if the
    // player's best is 400.
    const int32_t observed = TrophiesFromPayload(Payload).value_or(factory.MaxTrophies());
    return Compares(observed, Value);
}

ACountRequirement::ACountRequirement(const SerializedRequirementItem& row)
    : ARequirement(row), Value(RequirementValues::Integer(ValueOf(row))) {}

bool ACountRequirement::IsValid(RequirementsFactory& factory) {
    const auto observed = Observe(factory);
    // None and 0 differ: 0 is compared and can satisfy a row, while none ends the check with false
    // under every operation.
    return observed && Compares(*observed, Value);
}

bool ATestRequirement::IsValid(RequirementsFactory& factory) {
    const auto test = Test(factory);
    // A false test still reaches `Holds`, where an inverting operation can make it pass. Only none
    // bypasses the operation.
    return test && Holds(*test);
}

std::optional<int32_t> SeasonMissionsDoneRequirement::Observe(RequirementsFactory&) {
    // None keeps the kind from holding under every operation; a 0 would be compared and could
    // satisfy a row asking for 0.
    return std::nullopt;
}
std::optional<int32_t> TournamentStepRequirement::Observe(RequirementsFactory&) {
    return std::nullopt;
}
std::optional<int32_t> TournamentDivisionRequirement::Observe(RequirementsFactory&) {
    return std::nullopt;
}
std::optional<int32_t> TournamentRemainingTimeRequirement::Observe(RequirementsFactory&) {
    return std::nullopt;
}
std::optional<int32_t> TournamentStepRemainingTimeRequirement::Observe(RequirementsFactory&) {
    return std::nullopt;
}

// No tournament runs until tournaments exist, which the inverting operations read as holding.
std::optional<bool> IsTournamentActiveRequirement::Test(RequirementsFactory&) { return false; }
std::optional<bool> TournamentPlayerQualifiedRequirement::Test(RequirementsFactory&) {
    // None rather than false, in contrast to `IsTournamentActiveRequirement`: an inverted row does
    // not hold here either.
    return std::nullopt;
}

AStrictCountRequirement::AStrictCountRequirement(const SerializedRequirementItem& row,
                                                 const char* emitter)
    : ACountRequirement(row) {
    // The base constructor has already filled `Value` through its own parser. This second parse
    // only decides whether that number may be used; `emitter` names the concrete kind in the log.
    if (engine::TryParseNumber<int32_t>(ValueOf(row))) return;
    _parsed = false;
    engine::Log::Error("Couldn't parse value " + ValueOf(row) + " to int", emitter);
}

bool AStrictCountRequirement::IsValid(RequirementsFactory& factory) {
    // `_parsed` is tested first, so a number from unreadable text is never compared and `Observe`
    // is not called for it.
    return _parsed && ACountRequirement::IsValid(factory);
}

SquadMembersCountRequirement::SquadMembersCountRequirement(const SerializedRequirementItem& row)
    : AStrictCountRequirement(row, "SquadMembersCountRequirement"),
      SquadEventId(row.ADDITIONAL_VALUE) {}

std::optional<int32_t> SquadMembersCountRequirement::Observe(RequirementsFactory&) {
    return std::nullopt;
}

// Possessions.

ResourceRequirement::ResourceRequirement(const SerializedRequirementItem& row)
    : AStrictCountRequirement(row, "ResourceRequirement"), resourceId(row.ADDITIONAL_VALUE) {}

std::optional<int32_t> ResourceRequirement::Observe(RequirementsFactory& factory) {
    // A row that names no resource does not hold at all, whereas a named resource the player lacks
    // is a quantity to compare. With a value of 5 and 7 owned, the comparison is 7 against 5.
    if (!resourceId) return std::nullopt;
    return factory.GetQuantity(*resourceId);
}

IsVipRequirement::IsVipRequirement(const SerializedRequirementItem& row)
    : ARequirement(row), Value(engine::EqualsIgnoreCase(ValueOf(row), "true")) {}

bool IsVipRequirement::IsValid(RequirementsFactory& factory) {
    // The VIP pass is held while the inventory counts one "vip_pass".
    const bool isVip = factory.GetQuantity("vip_pass") > 0;
    // Comparing two booleans lets a "false" row with "=" hold for a player without the pass.
    // Without an inventory the quantity is 0, which counts as not holding it.
    return Compares(isVip, Value);
}

TotalIAPAmountRequirement::TotalIAPAmountRequirement(const SerializedRequirementItem& row)
    : ARequirement(row) {
    const std::string& value = ValueOf(row);
    // An empty value is accepted and leaves the threshold at 0; only text that is present but
    // unreadable is an error.
    if (value.empty()) return;
    const auto amount = engine::TryParseNumber<float>(value, engine::Groups::Refused);
    if (!amount) {
        // The exception leaves through the maker and `GetRequirement` into the factory's
        // `Initialize`, so one bad row ends the whole load, after the earlier lists have been
        // cleared.
        throw std::runtime_error("REQUIREMENTS: the \"Total IAP Spent\" value of " + Id() +
                                 " is not a number: " + value);
    }
    Value = *amount;
}

bool TotalIAPAmountRequirement::IsValid(RequirementsFactory&) {
    auto* purchases =
        pellwick::services::ServicesManager::Instance().GetService<pellwick::iap::IAPService>(true);
    // Without the purchase service the amount counts as 0 and is still compared, so a row that
    // accepts 0 can hold.
    return Compares(purchases ? purchases->GetIapLtv() : 0.0f, Value);
}

SpecialOfferRequirement::SpecialOfferRequirement(const SerializedRequirementItem& row)
    : ATestRequirement(row), Value(ValueOf(row)) {}

std::optional<bool> SpecialOfferRequirement::Test(RequirementsFactory&) { return std::nullopt; }

OfferValidRequirement::OfferValidRequirement(const SerializedRequirementItem& row)
    : ATestRequirement(row), Value(ValueOf(row)) {}

std::optional<bool> OfferValidRequirement::Test(RequirementsFactory&) { return std::nullopt; }

IsLootPoolValidRequirement::IsLootPoolValidRequirement(const SerializedRequirementItem& row)
    : ATestRequirement(row),
      LootPoolId(ValueOf(row)),
      _lootPoolItemSelector(LootPoolItemSelector::Create()) {}

std::optional<bool> IsLootPoolValidRequirement::Test(RequirementsFactory&) {
    // The pool is asked anew on each check, and the answer is always yes or no, never none, so the
    // row's operation always applies.
    return _lootPoolItemSelector->IsLootPoolValid(LootPoolId);
}

LiveOpsPopupOpenCountRequirement::LiveOpsPopupOpenCountRequirement(
    const SerializedRequirementItem& row)
    : ARequirement(row),
      PopupId(KeyOf(row.ADDITIONAL_VALUE)),
      OpenCount(RequirementValues::Integer(ValueOf(row))) {}

bool LiveOpsPopupOpenCountRequirement::IsValid(RequirementsFactory& factory) {
    // An empty id would read the counter named by the bare prefix, which belongs to no popup.
    if (PopupId.empty()) return false;
    // The open count is an inventory quantity under a composed name: popup "sale" is read from
    // "liveops_popup_open_count_sale". Whatever counts the openings must use the same prefix.
    return Compares(factory.GetQuantity("liveops_popup_open_count_" + PopupId), OpenCount);
}

// Game events.

AEventRequirement::AEventRequirement(const SerializedRequirementItem& row)
    : ATestRequirement(row), Value(ValueOf(row)) {}


std::optional<bool> EventCompletedRequirement::Test(RequirementsFactory&) { return std::nullopt; }
std::optional<bool> EventLostRequirement::Test(RequirementsFactory&) { return std::nullopt; }
// The kinds by type string: those of the balancing itself here, the others beside their features.

std::shared_ptr<IRequirement> RequirementsFactory::GetRequirement(
    const SerializedRequirementItem& row) {
    const RequirementKinds::Make make = RequirementKinds::Find(KeyOf(row.REQUIREMENT_TYPE));
    // An unknown type always holds, whereas a waiting one is built as its own kind. Names match
    // exactly, so "trophies" for "Trophies" removes the condition instead of blocking it; a row
    // without a type ends here too.
    if (!make) return AlwaysTrueRequirement::Default();
    return make(row);
}

namespace {

// A maker is a plain function pointer that receives only the row, so the clock choice is fixed as
// a template argument. `MakeRequirement` cannot serve here, because the constructor needs that
// second argument.
template <bool Local>
std::shared_ptr<IRequirement> MakeOnlineDate(const SerializedRequirementItem& row) {
    return std::make_shared<OnlineDateRequirement>(row, Local);
}

template <bool Local>
std::shared_ptr<IRequirement> MakeBetweenOnlineDates(const SerializedRequirementItem& row) {
    return std::make_shared<BetweenOnlineDatesRequirement>(row, Local);
}

std::shared_ptr<IRequirement> MakeAlwaysFalse(const SerializedRequirementItem&) {
    // The row is ignored, so the requirement returned carries nothing of its id, value or
    // operation, and no operation can invert it.
    return AlwaysFalseRequirement::Default();
}

// Kinds whose features are not built yet: each does not hold until its feature registers the
// kind of the same name.
[[maybe_unused]] const bool waiting = [] {
    RequirementKinds::RegisterWaiting("Days Since First Play",
                                      &MakeRequirement<DaysSinceFirstPlayedRequirement>);
    RequirementKinds::RegisterWaiting("Season Time Left", &MakeRequirement<SeasonTimeLeftRequirement>);
    RequirementKinds::RegisterWaiting("Season Missions Done",
                                      &MakeRequirement<SeasonMissionsDoneRequirement>);
    RequirementKinds::RegisterWaiting("Tournament Step", &MakeRequirement<TournamentStepRequirement>);
    RequirementKinds::RegisterWaiting("Tournament Division",
                                      &MakeRequirement<TournamentDivisionRequirement>);
    RequirementKinds::RegisterWaiting("Tournament Remaining Time",
                                      &MakeRequirement<TournamentRemainingTimeRequirement>);
    RequirementKinds::RegisterWaiting("Tournament Step Remaining Time",
                                      &MakeRequirement<TournamentStepRemainingTimeRequirement>);
    RequirementKinds::RegisterWaiting("Is Tournament Active",
                                      &MakeRequirement<IsTournamentActiveRequirement>);
    RequirementKinds::RegisterWaiting("Is Tournament Player Qualified",
                                      &MakeRequirement<TournamentPlayerQualifiedRequirement>);
    RequirementKinds::RegisterWaiting("Squad Members Count",
                                      &MakeRequirement<SquadMembersCountRequirement>);
    RequirementKinds::RegisterWaiting("Offer Bought", &MakeRequirement<SpecialOfferRequirement>);
    RequirementKinds::RegisterWaiting("Is Offer Valid", &MakeRequirement<OfferValidRequirement>);
    RequirementKinds::RegisterWaiting("Event Completed", &MakeRequirement<EventCompletedRequirement>);
    RequirementKinds::RegisterWaiting("Event Lost", &MakeRequirement<EventLostRequirement>);
    return true;
}();

[[maybe_unused]] const bool registered = [] {
    RequirementKinds::Register("Always False", &MakeAlwaysFalse);
    // "Online Date" and "Online UTC Date" are two names for the same behaviour; only the "Local"
    // name switches the clock.
    RequirementKinds::Register("Online Date", &MakeOnlineDate<false>);
    RequirementKinds::Register("Online UTC Date", &MakeOnlineDate<false>);
    RequirementKinds::Register("Online Local Date", &MakeOnlineDate<true>);
    RequirementKinds::Register("Between Online Dates", &MakeBetweenOnlineDates<false>);
    RequirementKinds::Register("Between Online UTC Dates", &MakeBetweenOnlineDates<false>);
    RequirementKinds::Register("Between Online Local Dates", &MakeBetweenOnlineDates<true>);
    return true;
}();

}  // namespace

// Each use defines a variable named after its source line, so two uses cannot share a line. The
// type's constructor must take the row alone.
QUORVANE_REQUIREMENT_KIND("Last Refresh Date", LastRefreshDateRequirement);
QUORVANE_REQUIREMENT_KIND("Days Since Last Session", DaysSinceLastSessionRequirement);
QUORVANE_REQUIREMENT_KIND("Played Days", PlayedDaysRequirement);
QUORVANE_REQUIREMENT_KIND("Playtime", PlaytimeRequirement);
QUORVANE_REQUIREMENT_KIND("Community Progression", CommunityProgressionRequirement);
QUORVANE_REQUIREMENT_KIND("Trophies", TrophyRequirement);
QUORVANE_REQUIREMENT_KIND("Trophies Reached", TrophyReachedRequirement);
// Lookup is exact in spacing, so the unspaced spelling needs its own entry; without it such rows
// would always hold.
QUORVANE_REQUIREMENT_KIND("TrophiesReached", TrophyReachedRequirement);
QUORVANE_REQUIREMENT_KIND("Resources", ResourceRequirement);
QUORVANE_REQUIREMENT_KIND("Is Vip", IsVipRequirement);
QUORVANE_REQUIREMENT_KIND("Total IAP Spent", TotalIAPAmountRequirement);
QUORVANE_REQUIREMENT_KIND("Is Loot Pool Valid", IsLootPoolValidRequirement);
QUORVANE_REQUIREMENT_KIND("LiveOps Popup Open Count", LiveOpsPopupOpenCountRequirement);

}  // namespace game::gamedata

