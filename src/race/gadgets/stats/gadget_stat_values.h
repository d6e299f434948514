#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/async/task.h"
#include "engine/base/ordered_map.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "race/simulation/gadgets/gadget_dto_converters.h"

namespace engine {
class SceneObject;
class SpriteAsset;
}  // namespace engine

namespace game {

class VisualGadgetSO;

/// The translation keys the gadget stat lines use.
struct GadgetStatTerms {
    static constexpr const char* INFINITE_KEY = "INFINITE";
    static constexpr const char* SPEED_BOOST_LOCA_KEY = "SPEED_BOOST";
    static constexpr const char* SPEED_MALUS_LOCA_KEY = "SPEED_MALUS";
    static constexpr const char* USE_COUNT_LOCA_KEY = "USES";
    static constexpr const char* DISTANCE_LOCA_KEY = "DISTANCE";
    static constexpr const char* CHARGING_DISTANCE_LOCA_KEY = "CHARGING";
    static constexpr const char* START_STACKS_COUNT_LOCA_KEY = "START_STACKS_COUNT";
    static constexpr const char* MAX_STACKS_COUNT_LOCA_KEY = "MAX_STACKS_COUNT";
    static constexpr const char* SPEEDBOOST_TOOLTIP_LOCA_KEY = "SPEEDBOOST_TOOLTIP";
    static constexpr const char* SPEEDMALUS_TOOLTIP_LOCA_KEY = "SPEEDMALUS_TOOLTIP";
    static constexpr const char* USES_TOOLTIP_LOCA_KEY = "USES_TOOLTIP";
    static constexpr const char* DISTANCE_TOOLTIP_LOCA_KEY = "DISTANCE_TOOLTIP";
    static constexpr const char* CHARGINGDISTANCE_TOOLTIP_LOCA_KEY = "CHARGINGDISTANCE_TOOLTIP";
    static constexpr const char* MAX_STACKS_TOOLTIP_LOCA_KEY = "MAX_STACKS_TOOLTIP";
    static constexpr const char* VALUE_KEY = "VALUE";
    static constexpr const char* STATS_LAYOUT_DEFAULT_LOCA_KEY = "STATS_LAYOUT_DEFAULT";
    static constexpr const char* STATS_LAYOUT_DISTANCE_LOCA_KEY = "STATS_LAYOUT_DISTANCE";
    static constexpr const char* STATS_LAYOUT_DURATION_LOCA_KEY = "STATS_LAYOUT_DURATION";
    static constexpr const char* STATS_LAYOUT_SPEED_BONUS_LOCA_KEY = "STATS_LAYOUT_SPEED_BONUS";
    static constexpr const char* STATS_LAYOUT_USE_LOCA_KEY = "STATS_LAYOUT_USE";
};

/// The shared icons of the gadget stat lines: sprite addresses by sprite name. A data asset
/// read by folder and name ("UI/Icons").
class GadgetIconAtlas : public engine::Object {
public:
    /// The address of a sprite of the atlas; none for a name it does not hold.
    std::optional<std::string> Address(std::string_view spriteName) const;

    engine::OrderedMap<std::string, std::string> sprites;

private:
    REFLECT(GadgetIconAtlas);
};

class AGadgetStatValue;

/// The difference between two stats, as a number and the text the screens show.
using GadgetStatBonus = std::pair<float, std::string>;
/// Compares the current stat with another; none when they do not differ.
using TryGetBonusDelegate =
    std::function<std::optional<GadgetStatBonus>(const AGadgetStatValue&, const AGadgetStatValue&)>;

/// One line of a gadget's stats: a translated name, its value, the text shown for it, a
/// tooltip, an icon of the shared atlas, and how it differs from the same stat elsewhere.
///
/// The atlas is loaded once for every stat, on the first icon asked for, and is held by the
/// scene object of that first request; each answered request counts one reference and each
/// `ReleaseSprite` gives one back. The last one destroys the holder, which releases the atlas.
/// Main thread only.
class AGadgetStatValue {
public:
    static constexpr const char* ICONS_SPRITE_ATLAS_ADDRESS = "UI/Icons";

    virtual ~AGadgetStatValue() = default;

    /// An infinite value shows the translated "INFINITE"; an empty text shows the value.
    void Init(std::string statName, float value, std::string formattedValue, std::string tooltip,
              TryGetBonusDelegate bonusFormater);
    std::optional<GadgetStatBonus> TryGetBonus(const AGadgetStatValue& next) const;
    /// The stat's icon, loading the atlas under `requester` when nobody holds it; none when
    /// the atlas could not be loaded (logged).
    engine::Task<engine::Ref<engine::SpriteAsset>> GetSprite(
        engine::Ref<engine::SceneObject> requester) const {
        return GetSpriteOf(StatSpriteId(), std::move(requester));
    }
    /// The same for a sprite of the atlas by name.
    static engine::Task<engine::Ref<engine::SpriteAsset>> GetSpriteOf(
        std::string spriteId, engine::Ref<engine::SceneObject> requester);
    /// Gives back one reference to the atlas; never counts below 0.
    static void ReleaseSprite();
    virtual std::string StatSpriteId() const = 0;

    const std::string& StatName() const { return _statName; }
    float Value() const { return _value; }
    const std::string& FormattedValue() const { return _formattedValue; }
    const std::string& Tooltip() const { return _tooltip; }
    const TryGetBonusDelegate& BonusFormater() const { return _bonusFormater; }

    static engine::SceneObject* Requester() { return _requester.Get(); }
    static GadgetIconAtlas* IconsSpriteAtlas() { return _iconsSpriteAtlas.Get(); }
    static int32_t RequesterCount() { return _requesterCount; }

protected:
    std::string _statName;
    float _value = 0;
    std::string _formattedValue;
    std::string _tooltip;
    TryGetBonusDelegate _bonusFormater;

private:
    static void Forget();

    static engine::Ref<engine::SceneObject> _requester;
    static engine::Ref<GadgetIconAtlas> _iconsSpriteAtlas;
    static int32_t _requesterCount;
};

/// The three ways of telling a stat's difference to another.
struct AGadgetStatUtils {
    /// "+0.5%": at most two decimals.
    static std::optional<GadgetStatBonus> TryPercentageBonusFormater(
        const AGadgetStatValue& current, const AGadgetStatValue& other);
    /// "+1": no decimals.
    static std::optional<GadgetStatBonus> TryNumericBonusFormater(const AGadgetStatValue& current,
                                                                  const AGadgetStatValue& other);
};

/// A speed stat: a factor and a speed term, shown as a percentage of an average racer's speed.
class ASpeedMultiplierGadgetStatValue : public AGadgetStatValue {
public:
    /// ((multiplier - 1) + additive / average speed) x 100, for a racer of power 1000 on every
    /// terrain at 15000 trophies.
    static float GetSpeedPercentage(float speedMultiplier, float speedAdditive);

protected:
    void Build(float speedMultiplier, float speedAdditive);
    virtual std::string NameLocaKey() const = 0;
    virtual std::string FormattedLocaKey() const { return "STATS_LAYOUT_SPEED_BONUS"; }
    virtual std::string ValueLocaKey() const { return "VALUE"; }
    virtual std::string TooltipLocaKey() const = 0;
};

class BonusSpeedMultiplierGadgetStatValue : public ASpeedMultiplierGadgetStatValue {
public:
    BonusSpeedMultiplierGadgetStatValue(float speedMultiplier, float speedAdditive);
    std::string StatSpriteId() const override { return "Icon_Stat_Speed"; }

protected:
    std::string NameLocaKey() const override { return "SPEED_BOOST"; }
    std::string TooltipLocaKey() const override { return "SPEEDBOOST_TOOLTIP"; }
};

class MalusSpeedMultiplierGadgetStatValue : public ASpeedMultiplierGadgetStatValue {
public:
    MalusSpeedMultiplierGadgetStatValue(float speedMultiplier, float speedAdditive);
    std::string StatSpriteId() const override { return "Icon_Terrain_Run_Small"; }

protected:
    std::string NameLocaKey() const override { return "SPEED_MALUS"; }
    std::string TooltipLocaKey() const override { return "SPEEDMALUS_TOOLTIP"; }
};

class DistanceGadgetStatValue : public AGadgetStatValue {
public:
    explicit DistanceGadgetStatValue(float distance);
    std::string StatSpriteId() const override { return "Icon_Stat_Distance"; }
    /// "STATS_LAYOUT_DISTANCE" with the signed whole difference.
    static std::optional<GadgetStatBonus> TryDistanceBonusFormater(const AGadgetStatValue& current,
                                                                   const AGadgetStatValue& other);

protected:
    DistanceGadgetStatValue(float distance, const char* nameKey, const char* tooltipKey);
};

class ChargeDistanceGadgetStatValue : public DistanceGadgetStatValue {
public:
    explicit ChargeDistanceGadgetStatValue(float chargeDistance);
};

class UseCountGadgetStatValue : public AGadgetStatValue {
public:
    /// -1 is unlimited.
    explicit UseCountGadgetStatValue(int32_t count);
    std::string StatSpriteId() const override { return "Icon_Stat_Use"; }
};

class MaxStackCountGadgetStatValue : public AGadgetStatValue {
public:
    explicit MaxStackCountGadgetStatValue(int32_t count);
    std::string StatSpriteId() const override { return "Icon_Stat_Stacking"; }
};

/// Copies a gadget's pictures into what the screens show of it.
struct VisualGadgetSOExtensions {
    /// The card icon, icon and full icon of `visual`; nothing without one.
    static void ApplyToDTO(const VisualGadgetSO* visual, deterministic::ContextualGadgetDTO& dto);
};

/// The stat line of one of a DTO's stat records.
std::unique_ptr<AGadgetStatValue> MakeGadgetStatValue(const deterministic::GadgetStatValue& stat);
/// Every stat line of a DTO, in its order.
std::vector<std::unique_ptr<AGadgetStatValue>> MakeGadgetStatValues(
    const deterministic::ContextualGadgetDTO& dto);

}  // namespace game
