/*
 * Builds the stat lines shown for a gadget and words the difference between two of them.
 * MakeGadgetStatValues walks a DTO's records, MakeGadgetStatValue picks the class for each, and
 * the constructors end in Init, which settles the name, value, text and tooltip. Init also stores
 * a formatter, which TryGetBonus later runs against another line. Icons take a separate, static
 * path: all lines share one atlas and one reference count, so requests through GetSpriteOf have to
 * be balanced by ReleaseSprite.
 */
#include "race/gadgets/stats/gadget_stat_values.h"

#include <cmath>
#include <limits>

#include "engine/assets/addressables.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/base/numeric.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/text/number_format.h"
#include "gadgets/visuals/visual_gadget_so.h"
#include "race/simulation/gadgets/gadgets_data.h"
#include "race/simulation/speed/speed_calculator.h"
#include "ui/flow/localization/localize.h"
#include "ui/service/assets/addressable_assets_utility.h"

namespace game {

REGISTER_TYPE(GadgetIconAtlas, engine::Object) { type.Field("sprites", &GadgetIconAtlas::sprites); }

// These three change together: the first requester owns the atlas, and the count tells when both
// can go. Forget puts them all back to the empty state.
engine::Ref<engine::SceneObject> AGadgetStatValue::_requester;
engine::Ref<GadgetIconAtlas> AGadgetStatValue::_iconsSpriteAtlas;
int32_t AGadgetStatValue::_requesterCount = 0;

namespace {

constexpr const char* LOG_EMITTER = "AGadgetStatValue";

// The lines store translated text, not terms, so a line keeps the wording it was built with.
std::string Translate(std::string_view term) { return uiflow::Localize::Translate(term); }

std::string TranslateValue(std::string_view term, std::string_view valueKey, std::string value) {
    return uiflow::Localize::Translate(term, valueKey, value);
}

/// The signed whole text of a rounded value: "+20", "-20", "0".
std::string SignedWhole(float rounded) {
    const std::string digits = engine::FormatFloat(rounded, "0");
    return rounded > 0 ? "+" + digits : digits;
}

/// The difference of two stats, or none when they do not differ (both unlimited, or about 0).
std::optional<float> Difference(const AGadgetStatValue& current, const AGadgetStatValue& other) {
    const float c = current.Value();
    const float o = other.Value();
    // Two unlimited values need this check of their own: infinity minus infinity is NaN, which
    // fails the comparison below and would be returned as a difference.
    if (std::isinf(c) && c > 0 && std::isinf(o) && o > 0) return std::nullopt;
    const float d = o - c;
    // The relative part is a millionth of d itself, so it does not hide a small but real
    // difference. Only a d of practically 0 counts as equal: 2.5 against 2.5 gives none, while 2.5
    // against 2.501 gives about 0.001.
    const float tolerance =
        std::max(0.000001f * std::abs(d), 8 * std::numeric_limits<float>::denorm_min());
    if (std::abs(d) < tolerance) return std::nullopt;
    return d;
}

}  // namespace

// Names are matched exactly. The address is returned as a copy, so it stays valid after the atlas
// is released.
std::optional<std::string> GadgetIconAtlas::Address(std::string_view spriteName) const {
    const auto found = sprites.find(std::string(spriteName));
    if (found == sprites.end()) return std::nullopt;
    return found->second;
}

void AGadgetStatValue::Init(std::string statName, float value, std::string formattedValue,
                            std::string tooltip, TryGetBonusDelegate bonusFormater) {
    _statName = std::move(statName);
    _value = value;
    _tooltip = std::move(tooltip);
    _bonusFormater = std::move(bonusFormater);
    // Infinity is tested first and overrides any text passed in. A use count of -1 arrives here as
    // infinity with a text made from "-1", and that text is dropped for the translated word.
    if (std::isinf(value)) {
        _formattedValue = Translate(GadgetStatTerms::INFINITE_KEY);
    } else if (formattedValue.empty()) {
        _formattedValue = engine::FormatFloat(value);
    } else {
        _formattedValue = std::move(formattedValue);
    }
}

// The result is `next` minus this stat: a line of 15 asked about one of 20 gives 5, and the other
// way round -5. The check matters because calling an empty std::function throws.
std::optional<GadgetStatBonus> AGadgetStatValue::TryGetBonus(const AGadgetStatValue& next) const {
    if (!_bonusFormater) return std::nullopt;
    return _bonusFormater(*this, next);
}

// Only the first requester becomes the owner; later ones are ignored while it is held, and their
// sprites are loaded under the first. The object passed first is itself destroyed by the last
// release, so it should not be one the caller needs for anything else.
engine::Task<engine::Ref<engine::SpriteAsset>> AGadgetStatValue::GetSpriteOf(
    std::string spriteId, engine::Ref<engine::SceneObject> requester) {
    if (!_requester) {
        _requester = requester;
        _iconsSpriteAtlas = engine::Resources::Load<GadgetIconAtlas>(ICONS_SPRITE_ATLAS_ADDRESS);
        if (!_iconsSpriteAtlas) {
            // The owner is forgotten so that the next request loads the atlas again, and no
            // reference is counted for a request that got nothing.
            _requester.Reset();
            engine::Log::Error("Could not load atlas: UI/Icons", LOG_EMITTER);
            co_return engine::Ref<engine::SpriteAsset>();
        }
    }
    // Counted before the name is looked up, so a request for a sprite the atlas does not hold
    // returns none but still takes a reference that has to be given back.
    ++_requesterCount;
    GadgetIconAtlas* atlas = _iconsSpriteAtlas.Get();
    if (!atlas) {
        engine::Log::Error("Icons sprite atlas should not be null here", LOG_EMITTER);
        co_return engine::Ref<engine::SpriteAsset>();
    }
    const std::optional<std::string> address = atlas->Address(spriteId);
    if (!address) co_return engine::Ref<engine::SpriteAsset>();
    // The sprite's hold belongs to the atlas owner: it goes when the owner does.
    co_return co_await pellwick::addressables_essentials::AddressableAssetsUtility::LoadAssetAsync<
        engine::SpriteAsset>(*address, _requester);
}

void AGadgetStatValue::ReleaseSprite() {
    // A surplus release stops here. Without this check the count would go negative and later
    // requests would no longer match their releases.
    if (_requesterCount <= 0) return;
    if (--_requesterCount > 0) return;
    Forget();
}

// Destroying the owner ends the holds tied to it. Clearing the references as well makes the next
// GetSpriteOf load the atlas afresh under a new owner.
void AGadgetStatValue::Forget() {
    if (engine::SceneObject* owner = _requester.Get()) engine::Object::Destroy(owner);
    _requester.Reset();
    _iconsSpriteAtlas.Reset();
    _requesterCount = 0;
}

std::optional<GadgetStatBonus> AGadgetStatUtils::TryPercentageBonusFormater(
    const AGadgetStatValue& current, const AGadgetStatValue& other) {
    const std::optional<float> d = Difference(current, other);
    if (!d) return std::nullopt;
    const float n = engine::RoundHalfToEven(*d, 2);
    // The plus sign follows the unrounded difference, while a minus comes with the formatted
    // number. From 12.5 to 13.25 the text is "+0.75%"; a rise of 0.004 rounds to 0 but keeps its
    // plus. The number in the pair stays unrounded.
    return GadgetStatBonus{*d, (*d > 0 ? "+" : "") + engine::FormatFloat(n, "0.##") + "%"};
}

std::optional<GadgetStatBonus> AGadgetStatUtils::TryNumericBonusFormater(
    const AGadgetStatValue& current, const AGadgetStatValue& other) {
    const std::optional<float> d = Difference(current, other);
    if (!d) return std::nullopt;
    const float n = engine::RoundHalfToEven(*d, 2);
    return GadgetStatBonus{*d, (*d > 0 ? "+" : "") + engine::FormatFloat(n, "0")};
}

std::optional<GadgetStatBonus> DistanceGadgetStatValue::TryDistanceBonusFormater(
    const AGadgetStatValue& current, const AGadgetStatValue& other) {
    const std::optional<float> d = Difference(current, other);
    if (!d) return std::nullopt;
    const float n = engine::RoundHalfToEven(*d, 2);
    // The sign is put in before translation, so it appears wherever the layout places the value.
    const std::string value = (*d > 0 ? "+" : "") + engine::FormatFloat(n, "0");
    return GadgetStatBonus{*d, TranslateValue(GadgetStatTerms::STATS_LAYOUT_DISTANCE_LOCA_KEY,
                                              GadgetStatTerms::VALUE_KEY, value)};
}

// Measures the additive term against a reference racer so that it can be added to the multiplier
// as a share of speed. With a multiplier of 1.2 and an additive of a twentieth of the average
// speed, the result is (0.2 + 0.05) x 100 = 25; a multiplier of 0.8 alone gives -20.
float ASpeedMultiplierGadgetStatValue::GetSpeedPercentage(float speedMultiplier,
                                                          float speedAdditive) {
    using deterministic::DeterministicTerrain;
    deterministic::TerrainPowers reference;
    for (DeterministicTerrain terrain : {DeterministicTerrain::Run, DeterministicTerrain::Swim,
                                         DeterministicTerrain::Climb, DeterministicTerrain::Fly}) {
        reference[terrain] = 1000;
    }
    // The context has to be set up before CalculateSpeeds is called, with the reference racer as
    // its only entrant.
    deterministic::DeterministicSpeedCalculator::InitContext(
        {reference}, reference, 15000, deterministic::AverageBasePowerProvider());
    const deterministic::TerrainPowers speeds =
        deterministic::DeterministicSpeedCalculator::CalculateSpeeds(reference);
    float sum = 0;
    for (const auto& [terrain, speed] : speeds) sum += speed;
    // The divisor matches the four terrains filled in above; adding a terrain there means changing
    // it too.
    const float average = sum / 4;
    return ((speedMultiplier - 1) + speedAdditive / average) * 100;
}

// The value keeps the exact percentage and only the text is rounded to a whole number. Comparisons
// therefore see differences the text hides: 20.2 and 20.4 both show "+20" yet differ by about 0.2.
void ASpeedMultiplierGadgetStatValue::Build(float speedMultiplier, float speedAdditive) {
    const float p = GetSpeedPercentage(speedMultiplier, speedAdditive);
    const float r = engine::RoundHalfToEven(p);
    Init(Translate(NameLocaKey()), p,
         TranslateValue(FormattedLocaKey(), ValueLocaKey(), SignedWhole(r)),
         Translate(TooltipLocaKey()), &AGadgetStatUtils::TryPercentageBonusFormater);
}

// Build is called from the concrete constructors because it uses the virtual key methods. In the
// base constructor those calls would not reach the overrides, and two of the methods are pure
// there.
BonusSpeedMultiplierGadgetStatValue::BonusSpeedMultiplierGadgetStatValue(float speedMultiplier,
                                                                         float speedAdditive) {
    Build(speedMultiplier, speedAdditive);
}

MalusSpeedMultiplierGadgetStatValue::MalusSpeedMultiplierGadgetStatValue(float speedMultiplier,
                                                                         float speedAdditive) {
    Build(speedMultiplier, speedAdditive);
}

DistanceGadgetStatValue::DistanceGadgetStatValue(float distance)
    : DistanceGadgetStatValue(distance, GadgetStatTerms::DISTANCE_LOCA_KEY,
                              GadgetStatTerms::DISTANCE_TOOLTIP_LOCA_KEY) {}

// Shared by both distance stats, which differ only in name and tooltip keys and so have their
// differences worded alike.
DistanceGadgetStatValue::DistanceGadgetStatValue(float distance, const char* nameKey,
                                                 const char* tooltipKey) {
    Init(Translate(nameKey), distance,
         deterministic::ValuesListGetter::GetDistanceValueText(distance), Translate(tooltipKey),
         &DistanceGadgetStatValue::TryDistanceBonusFormater);
}

ChargeDistanceGadgetStatValue::ChargeDistanceGadgetStatValue(float chargeDistance)
    : DistanceGadgetStatValue(chargeDistance, GadgetStatTerms::CHARGING_DISTANCE_LOCA_KEY,
                              GadgetStatTerms::CHARGINGDISTANCE_TOOLTIP_LOCA_KEY) {}

namespace {

// Turns the unlimited marker -1 into infinity, which Init shows as a word and Difference can
// compare. Other counts pass through unchanged, so 3 becomes 3.0.
float CountValue(int32_t count) {
    return count == -1 ? std::numeric_limits<float>::infinity() : float(count);
}

}  // namespace

UseCountGadgetStatValue::UseCountGadgetStatValue(int32_t count) {
    Init(Translate(GadgetStatTerms::USE_COUNT_LOCA_KEY), CountValue(count),
         TranslateValue(GadgetStatTerms::STATS_LAYOUT_USE_LOCA_KEY, GadgetStatTerms::VALUE_KEY,
                        engine::FormatInteger(count)),
         Translate(GadgetStatTerms::USES_TOOLTIP_LOCA_KEY),
         &AGadgetStatUtils::TryNumericBonusFormater);
}

// -1 means unlimited here too, and the text uses the same layout as use counts.
MaxStackCountGadgetStatValue::MaxStackCountGadgetStatValue(int32_t count) {
    Init(Translate(GadgetStatTerms::MAX_STACKS_COUNT_LOCA_KEY), CountValue(count),
         TranslateValue(GadgetStatTerms::STATS_LAYOUT_USE_LOCA_KEY, GadgetStatTerms::VALUE_KEY,
                        engine::FormatInteger(count)),
         Translate(GadgetStatTerms::MAX_STACKS_TOOLTIP_LOCA_KEY),
         &AGadgetStatUtils::TryNumericBonusFormater);
}

void VisualGadgetSOExtensions::ApplyToDTO(const VisualGadgetSO* visual,
                                          deterministic::ContextualGadgetDTO& dto) {
    // Without a visual the DTO keeps the pictures it already had.
    if (!visual) return;
    dto.CardIcon = visual->EquipmentCardIcon();
    dto.Icon = visual->EquipmentIcon();
    dto.FullIcon = visual->EquipmentFullIcon();
}

// The additive term is read only for the two speed kinds. Counts arrive as floats and are
// truncated, so 2.9 becomes 2 and -1 stays the unlimited marker. A kind outside the cases gives
// null, which callers must check.
std::unique_ptr<AGadgetStatValue> MakeGadgetStatValue(const deterministic::GadgetStatValue& stat) {
    using deterministic::GadgetStatKind;
    switch (stat.kind) {
        case GadgetStatKind::BonusSpeedMultiplier:
            return std::make_unique<BonusSpeedMultiplierGadgetStatValue>(stat.value, stat.additive);
        case GadgetStatKind::MalusSpeedMultiplier:
            return std::make_unique<MalusSpeedMultiplierGadgetStatValue>(stat.value, stat.additive);
        case GadgetStatKind::UseCount:
            return std::make_unique<UseCountGadgetStatValue>(engine::TruncateToInt32(stat.value));
        case GadgetStatKind::Distance:
            return std::make_unique<DistanceGadgetStatValue>(stat.value);
        case GadgetStatKind::ChargeDistance:
            return std::make_unique<ChargeDistanceGadgetStatValue>(stat.value);
        case GadgetStatKind::MaxStackCount:
            return std::make_unique<MaxStackCountGadgetStatValue>(engine::TruncateToInt32(stat.value));
    }
    return nullptr;
}

std::vector<std::unique_ptr<AGadgetStatValue>> MakeGadgetStatValues(
    const deterministic::ContextualGadgetDTO& dto) {
    std::vector<std::unique_ptr<AGadgetStatValue>> stats;
    for (const deterministic::GadgetStatValue& stat : dto.Stats) {
        // Records that produce no line are skipped, so the result can be shorter than dto.Stats
        // and an index into one need not fit the other.
        if (auto made = MakeGadgetStatValue(stat)) stats.push_back(std::move(made));
    }
    return stats;
}

}  // namespace game
