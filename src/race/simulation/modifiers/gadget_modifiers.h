#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gamedata/operation_util.h"
#include "race/simulation/gadgets/gadget_state_machine_data.h"

namespace game {
class Equipment;
class GadgetCatalogue;
}  // namespace game

namespace game::deterministic {

/// A rule that changes a record of type T.
template <class T>
class ADeterministicModifier {
public:
    explicit ADeterministicModifier(std::string id) : _id(std::move(id)) {}
    virtual ~ADeterministicModifier() = default;
    const std::string& GetID() const { return _id; }
    virtual void Apply(T& data) const = 0;

private:
    std::string _id;
};

/// Selects gadgets by their record.
class IGadgetFilter {
public:
    virtual ~IGadgetFilter() = default;
    virtual bool IsMatching(const Equipment& equipment) const = 0;
    virtual bool IsMatching(const GadgetStateMachineData& data) const = 0;
};

class AnyFilter : public IGadgetFilter {
public:
    bool IsMatching(const Equipment&) const override { return true; }
    bool IsMatching(const GadgetStateMachineData&) const override { return true; }
};

/// By the first tag; a gadget without a tag never matches.
class CategoryFilter : public IGadgetFilter {
public:
    CategoryFilter(gamedata::ComparisonOperation operation, std::string category)
        : _comparisonOperation(operation), _category(std::move(category)) {}
    bool IsMatching(const Equipment& equipment) const override;
    bool IsMatching(const GadgetStateMachineData& data) const override;

private:
    gamedata::ComparisonOperation _comparisonOperation;
    std::string _category;
};

class LevelFilter : public IGadgetFilter {
public:
    LevelFilter(gamedata::ComparisonOperation operation, int32_t level)
        : _comparisonOperation(operation), _level(level) {}
    bool IsMatching(const Equipment& equipment) const override;
    bool IsMatching(const GadgetStateMachineData& data) const override;

private:
    gamedata::ComparisonOperation _comparisonOperation;
    int32_t _level;
};

/// By rarity order and name; an unknown rarity on either side never matches.
class RarityFilter : public IGadgetFilter {
public:
    RarityFilter(gamedata::ComparisonOperation operation, std::shared_ptr<const Rarity> rarity)
        : _comparisonOperation(operation), _rarity(std::move(rarity)) {}
    bool IsMatching(const Equipment& equipment) const override;
    bool IsMatching(const GadgetStateMachineData& data) const override;

private:
    gamedata::ComparisonOperation _comparisonOperation;
    std::shared_ptr<const Rarity> _rarity;
};

/// Every filter must match; no filter matches everything.
class GadgetPicker {
public:
    explicit GadgetPicker(std::vector<std::shared_ptr<const IGadgetFilter>> filters = {})
        : _filters(std::move(filters)) {}
    bool IsMatching(const Equipment& equipment) const;
    bool IsMatching(const GadgetStateMachineData& data) const;

    /// The game's equipment manager, which every picker lists from: the manager puts its
    /// gadgets here as it starts and takes them back as it goes.
    static void SetGameEquipmentManager(const GadgetCatalogue* manager);
    /// Forgets `manager` if it is the game's.
    static void ForgetGameEquipmentManager(const GadgetCatalogue* manager);
    /// The gadgets a picker lists while the game has no equipment manager (tools, tests); the
    /// modifier data generator hands over its own.
    void SetEquipmentManager(std::weak_ptr<const GadgetCatalogue> manager) {
        _lazyEquipmentManager = std::move(manager);
    }
    /// The manager's available gadgets that every filter matches, in the manager's order; none
    /// without a manager.
    std::vector<std::shared_ptr<Equipment>> GetAvailableConcernGadgets() const;
    /// The same over all the manager's gadgets.
    std::vector<std::shared_ptr<Equipment>> GetAllConcernGadgets() const;

private:
    std::vector<std::shared_ptr<Equipment>> Matching(
        const std::vector<std::shared_ptr<Equipment>>& all) const;

    std::weak_ptr<const GadgetCatalogue> _lazyEquipmentManager;
    std::vector<std::shared_ptr<const IGadgetFilter>> _filters;
};

/// A race modifier on the gadgets its picker selects; the malus effect is never changed.
class AGenericDeterministicGadgetModifier
    : public ADeterministicModifier<GadgetStateMachineData>,
      public IDeterministicGadgetModifier,
      public std::enable_shared_from_this<AGenericDeterministicGadgetModifier> {
public:
    AGenericDeterministicGadgetModifier(GadgetPicker picker, std::string id)
        : ADeterministicModifier(std::move(id)), _gadgetPicker(std::move(picker)) {}

    const std::string& ID() const override { return GetID(); }
    /// Changes a matching record and lists itself in its applied modifiers.
    void Apply(GadgetStateMachineData& data) const override;

protected:
    void ApplyModificationInData(GadgetStateMachineData& data) const;
    virtual void ApplyTo(GadgetStateMachineExtraData& effect) const = 0;

private:
    GadgetPicker _gadgetPicker;
};

class AddDistanceModifier : public AGenericDeterministicGadgetModifier {
public:
    AddDistanceModifier(GadgetPicker picker, float value, std::string id)
        : AGenericDeterministicGadgetModifier(std::move(picker), std::move(id)),
          _distanceModification(value) {}

protected:
    void ApplyTo(GadgetStateMachineExtraData& effect) const override {
        effect.AddDistance(_distanceModification);
    }

private:
    float _distanceModification;
};

class AddSpeedModifier : public AGenericDeterministicGadgetModifier {
public:
    AddSpeedModifier(GadgetPicker picker, float value, std::string id)
        : AGenericDeterministicGadgetModifier(std::move(picker), std::move(id)),
          _speedModification(value) {}

protected:
    void ApplyTo(GadgetStateMachineExtraData& effect) const override {
        effect.AddSpeedAdditive(_speedModification);
    }

private:
    float _speedModification;
};

class AddUseCountModifier : public AGenericDeterministicGadgetModifier {
public:
    AddUseCountModifier(GadgetPicker picker, int32_t value, std::string id)
        : AGenericDeterministicGadgetModifier(std::move(picker), std::move(id)),
          _useCountModification(value) {}

protected:
    void ApplyTo(GadgetStateMachineExtraData& effect) const override;

private:
    int32_t _useCountModification;
};

class ReplaceUseCountModifier : public AGenericDeterministicGadgetModifier {
public:
    ReplaceUseCountModifier(GadgetPicker picker, int32_t value, std::string id)
        : AGenericDeterministicGadgetModifier(std::move(picker), std::move(id)),
          _useCountModification(value) {}

protected:
    void ApplyTo(GadgetStateMachineExtraData& effect) const override;

private:
    int32_t _useCountModification;
};

}  // namespace game::deterministic
