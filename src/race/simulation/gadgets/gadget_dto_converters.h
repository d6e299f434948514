#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "race/simulation/gadgets/gadget_state_machine_data.h"

namespace game::deterministic {

// The screens show each stat record through its stat line (`game::MakeGadgetStatValue`), which
// gives the translated name, the display text, the tooltip, the icon and the differences.

/// Which number a stat shows.
enum class GadgetStatKind : int32_t {
    BonusSpeedMultiplier,
    MalusSpeedMultiplier,
    UseCount,
    Distance,
    ChargeDistance,
    MaxStackCount,
};

/// One number of a gadget at a level, as the gadget screens list it.
struct GadgetStatValue {
    GadgetStatKind kind;
    float value = 0;
    float additive = 0;  // the speed term of the speed stats
};

/// What the gadget screens show of a gadget at a level.
struct ContextualGadgetDTO {
    std::string GadgetId;
    int32_t Level = 0;
    DeterministicTerrain BonusTerrains = DeterministicTerrain::None;
    DeterministicTerrain MalusTerrains = DeterministicTerrain::None;
    std::vector<GadgetStatValue> Stats;
    /// Filled by the gadget model: its translated texts and its sprite addresses.
    std::string DisplayName;
    std::string Description;
    std::string RarityText;
    std::string CardIcon;
    std::string Icon;
    std::string FullIcon;
};

template <class T>
class AContextualGadgetDTOConverter {
public:
    virtual ~AContextualGadgetDTOConverter() = default;
    virtual ContextualGadgetDTO Convert(const T* data) const = 0;
};

/// Base of the converters of a gadget's simulation record.
class AGenericContextualGadgetDTOConverter
    : public AContextualGadgetDTOConverter<GadgetStateMachineData> {
public:
    /// Throws std::invalid_argument("contextualGadget") for a null record; a record without the
    /// kind's effect is logged and gives no stats.
    ContextualGadgetDTO Convert(const GadgetStateMachineData* data) const override;

protected:
    virtual void AddStats(const GadgetStateMachineData& data, ContextualGadgetDTO& dto) const = 0;
};

class BonusMalusDTOConverter : public AGenericContextualGadgetDTOConverter {
protected:
    void AddStats(const GadgetStateMachineData& data, ContextualGadgetDTO& dto) const override;
};
class BoostDTOConverter : public AGenericContextualGadgetDTOConverter {
protected:
    void AddStats(const GadgetStateMachineData& data, ContextualGadgetDTO& dto) const override;
};
class ChargeDTOConverter : public AGenericContextualGadgetDTOConverter {
protected:
    void AddStats(const GadgetStateMachineData& data, ContextualGadgetDTO& dto) const override;
};
class EvolutiveDTOConverter : public AGenericContextualGadgetDTOConverter {
protected:
    void AddStats(const GadgetStateMachineData& data, ContextualGadgetDTO& dto) const override;
};
class TerrainSwitchDTOConverter : public AGenericContextualGadgetDTOConverter {
protected:
    void AddStats(const GadgetStateMachineData& data, ContextualGadgetDTO& dto) const override;
};
class StackDTOConverter : public AGenericContextualGadgetDTOConverter {
protected:
    void AddStats(const GadgetStateMachineData& data, ContextualGadgetDTO& dto) const override;
};

/// The converter for a factory's exact class; throws std::invalid_argument("Unknown factory
/// type ...") for any other.
std::unique_ptr<AGenericContextualGadgetDTOConverter> GenerateContextualGadgetDTOConverter(
    const IGadgetStateMachineFactory* factory);

}  // namespace game::deterministic
