#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/object/ref.h"
#include "gamedata/tables/ai_tables.h"
#include "race/opponents/character_data.h"

namespace game {

class Currency;
class Equipment;
class InventoryManager;

namespace deterministic {
class PermaBoostDataGenerator;
}

using FloatRange = std::pair<float, float>;
using IntRange = std::pair<int32_t, int32_t>;
using GadgetList = std::vector<std::shared_ptr<Equipment>>;

/// The five numbers of a power split: the total and its share on each terrain.
struct PowerSplit {
    float total = 0;
    float run = 0;
    float swim = 0;
    float climb = 0;
    float fly = 0;
};

/// How the opponents of a race are made: one per AI_PROFILES row, the kind chosen by the row's
/// type. `GenerateCharacterFromProfile` draws one opponent. A profile dies with the data generator
/// that made it; values it took at construction do not follow the player after.
class AiProfile {
public:
    explicit AiProfile(gamedata::SerializedAiProfileItem row = {}) : _serializedAiProfileItem(std::move(row)) {}
    virtual ~AiProfile() = default;

    virtual std::string ToString() const { return std::string(); }
    virtual FloatRange Variance() const { return {_serializedAiProfileItem.VARIANCE_MIN, _serializedAiProfileItem.VARIANCE_MAX}; }
    virtual FloatRange TrophiesVariance() const {
        return {_serializedAiProfileItem.TROPHIES_VARIANCE_MIN, _serializedAiProfileItem.TROPHIES_VARIANCE_MAX};
    }
    /// 0 means: the ladder's ratio.
    virtual float RecommendedRatio() const { return _serializedAiProfileItem.RECOMMENDED_RATIO; }
    virtual float BestRecommendedRatio() const { return _serializedAiProfileItem.BEST_RECOMMENDED_RATIO; }
    virtual IntRange OverrideGadget() const {
        return {_serializedAiProfileItem.OVERRIDE_MIN_GADGET_LEVEL, _serializedAiProfileItem.OVERRIDE_MAX_GADGET_LEVEL};
    }
    virtual IntRange OverridePermaBoost() const {
        return {_serializedAiProfileItem.OVERRIDE_MIN_PERMABOOST_LEVEL, _serializedAiProfileItem.OVERRIDE_MAX_PERMABOOST_LEVEL};
    }
    virtual int32_t Trophies() const { return _serializedAiProfileItem.TROPHIES; }
    virtual const std::string& OverrideCharacterName() const { return _serializedAiProfileItem.CHARACTER_NAME; }
    virtual float PowerOffset() const { return _serializedAiProfileItem.POWER_OFFSET; }
    virtual const std::string& VarianceCurveId() const { return _serializedAiProfileItem.VARIANCE_CURVE_ID; }
    /// Negative for none.
    virtual float OverrideOnlineRatio() const { return _serializedAiProfileItem.OVERRIDE_ONLINE_PLAYER; }
    virtual const std::string& PowerResourceId() const { return _serializedAiProfileItem.POWER_RESOURCE_ID; }
    virtual int32_t PowerResourceQuantity() const { return _serializedAiProfileItem.POWER_RESOURCE_QUANTITY; }
    virtual std::shared_ptr<AiCharacterData> GenerateCharacterFromProfile();
    virtual void LogProfile() const {}

    const gamedata::SerializedAiProfileItem& Row() const { return _serializedAiProfileItem; }
    /// A coach icon for an opponent, drawn by the registered picker; empty without one.
    std::string PickCoachIcon() const;
    /// Draws an opponent's coach icon among those the player could meet.
    using CoachIconPicker = std::string (*)();
    /// The coach icons' own source registers their picker as the program starts (before
    /// `main`); a second registration throws std::logic_error, which stops such a program.
    static void RegisterCoachIconPicker(CoachIconPicker picker);

    /// The total power P (raised to 4) and its split: P × flatRatio / 4 on each terrain, the
    /// rest shared at random between run and swim on one side and climb and fly on the other.
    static PowerSplit GeneratePowerLevel(float powerLevel, float flatRatio, FloatRange variance,
                                         float powerOffset, const std::string& varianceCurveId);
    /// Trophies drawn around the ladder's power level of `trophies`, shifted by the variance.
    static int32_t GenerateTrophiesValue(int32_t trophies, FloatRange variance);
    /// The recommended gadgets with the chance `recommendedRatio` (the first of them outright
    /// with `bestRecommendedRatio`), else any of all gadgets; none for an empty list of all.
    static std::shared_ptr<Equipment> PickGadget(const GadgetList& recommendedGadgetsWeighted,
                                                 const GadgetList& allGadgetsWeighted,
                                                 float recommendedRatio,
                                                 float bestRecommendedRatio);
    /// A uniform pick; none for an empty list.
    static std::shared_ptr<Equipment> PickGadget(const GadgetList& allGadgetsWeighted);

protected:
    /// The common draw of the kinds that split a power level: `powerLevel` with the flat ratio
    /// at `flatRatioTrophies`, the record's trophies drawn around `recordTrophiesBase`, the
    /// trophies its gadget and its skin come from, and its name (drawn when empty).
    std::shared_ptr<AiCharacterData> GenerateFromSplit(float powerLevel, int32_t flatRatioTrophies,
                                                       int32_t recordTrophiesBase,
                                                       int32_t gadgetTrophies, int32_t skinTrophies,
                                                       const std::string& name) const;
    int32_t DrawGadgetLevel(int32_t gadgetTrophies, bool overrideFromMinimum = false) const;
    std::string DrawName() const;
    std::string VariantString() const;
    static int32_t PlayerTrophies(const engine::Ref<Currency>& trophies);

    gamedata::SerializedAiProfileItem _serializedAiProfileItem;
};

/// Opponents around the player's trophies (every type the table does not name).
class PlayerBasedProfile : public AiProfile {
public:
    PlayerBasedProfile(gamedata::SerializedAiProfileItem row, engine::Ref<Currency> trophies)
        : AiProfile(std::move(row)), _trophyCurrency(trophies) {}
    std::string ToString() const override;
    std::shared_ptr<AiCharacterData> GenerateCharacterFromProfile() override;

private:
    engine::Ref<Currency> _trophyCurrency;
};

/// Opponents around a fixed trophy count ("DEFINED", and "PLAYER_DAILY" with the daily count).
class DefinedTrophiesProfile : public AiProfile {
public:
    DefinedTrophiesProfile(gamedata::SerializedAiProfileItem row, int32_t trophies)
        : AiProfile(std::move(row)), _trophies(trophies) {}
    std::string ToString() const override;
    int32_t Trophies() const override { return _trophies; }
    std::shared_ptr<AiCharacterData> GenerateCharacterFromProfile() override;

private:
    int32_t _trophies;
};

/// Opponents around the current event's unlock trophies, or the row's trophies.
class EventUnlockTrophiesBased : public AiProfile {
public:
    using AiProfile::AiProfile;
    /// The current event's trophy unlock value, else the row's trophies.
    int32_t ReferenceTrophies() const;
    std::shared_ptr<AiCharacterData> GenerateCharacterFromProfile() override;
};

/// Opponents around the player's own total power.
class PlayerBasedPowerProfile : public AiProfile {
public:
    PlayerBasedPowerProfile(gamedata::SerializedAiProfileItem row, engine::Ref<Currency> trophies)
        : AiProfile(std::move(row)), _trophyCurrency(trophies) {}
    std::string ToString() const override;
    std::shared_ptr<AiCharacterData> GenerateCharacterFromProfile() override;

private:
    engine::Ref<Currency> _trophyCurrency;
};

/// Copies of the player's own champ.
class PlayerPowerProfile : public AiProfile {
public:
    PlayerPowerProfile(gamedata::SerializedAiProfileItem row, engine::Ref<Currency> trophies)
        : AiProfile(std::move(row)), _trophyCurrency(trophies) {}
    std::string ToString() const override;
    std::shared_ptr<AiCharacterData> GenerateCharacterFromProfile() override;

private:
    engine::Ref<Currency> _trophyCurrency;
};

/// Opponents around the current event's displayed power base.
class PlayerPowerEventDisplayBasedProfile : public AiProfile {
public:
    PlayerPowerEventDisplayBasedProfile(gamedata::SerializedAiProfileItem row,
                                        engine::Ref<Currency> trophies)
        : AiProfile(std::move(row)), _trophyCurrency(trophies) {}
    /// The current event's power base; 0 without an event.
    float EventPowerBase() const;
    std::shared_ptr<AiCharacterData> GenerateCharacterFromProfile() override;

private:
    engine::Ref<Currency> _trophyCurrency;
};

/// Opponents as strong on every terrain as the player's quantity of a power resource.
class UnifiedPlayerBasedPowerProfile : public AiProfile {
public:
    static constexpr float MIN_POWER = 5.0f;
    UnifiedPlayerBasedPowerProfile(gamedata::SerializedAiProfileItem row, int32_t trophies)
        : AiProfile(std::move(row)), _trophies(trophies) {}
    int32_t Trophies() const override { return _trophies; }
    std::shared_ptr<AiCharacterData> GenerateCharacterFromProfile() override;

private:
    int32_t _trophies;
};

/// Opponents as strong on every terrain as a fixed quantity.
class UnifiedPowerProfile : public AiProfile {
public:
    static constexpr float MIN_POWER = 5.0f;
    UnifiedPowerProfile(gamedata::SerializedAiProfileItem row, int32_t powerResourceQuantity)
        : AiProfile(std::move(row)), _powerResourceQuantity(powerResourceQuantity) {}
    int32_t PowerResourceQuantity() const override { return _powerResourceQuantity; }
    std::shared_ptr<AiCharacterData> GenerateCharacterFromProfile() override;

private:
    int32_t _powerResourceQuantity;
};

/// One hand-written opponent of an AI_HANDMADE row.
struct HandMadeAI {
    HandMadeAI() = default;
    /// A name that is not empty is a term and is stored translated.
    HandMadeAI(int32_t trophies, float run, float swim, float climb, float fly,
               std::shared_ptr<Equipment> gadget, int32_t gadgetLevel,
               std::shared_ptr<const SkinDto> skin, const std::string& name, std::string poolId,
               std::string coachIcon);

    int32_t trophies = 0;
    float runPowerLevel = 0;
    float swimPowerLevel = 0;
    float climbPowerLevel = 0;
    float flyPowerLevel = 0;
    std::shared_ptr<Equipment> pickedGadget;
    int32_t gadgetLevel = 0;
    std::shared_ptr<const SkinDto> pickedSkin;
    std::string characterName;
    std::string permaBoostPoolId;
    std::string coachIconId;

    std::string ToString() const;
};

/// Opponents written out one by one, handed out in turn; the turn carries over between races.
class HandMadeProfile : public AiProfile {
public:
    explicit HandMadeProfile(std::vector<HandMadeAI> ais = {}) : HandMadeAis(std::move(ais)) {}
    std::string ToString() const override;
    std::shared_ptr<AiCharacterData> GenerateCharacterFromProfile() override;

    /// The sum of every opponent's four levels over their number; 0 without opponents.
    float GetAveragePowerLevel() const;
    /// The integer mean of the opponents' trophies, 0 without opponents.
    int32_t GetAverageTrophies() const;
    /// The opponent at the cursor; throws std::out_of_range without opponents.
    const HandMadeAI& GetCurrentHandMadeAI() const;

    std::vector<HandMadeAI> HandMadeAis;
    size_t currentAiIndex = 0;
};

}  // namespace game
