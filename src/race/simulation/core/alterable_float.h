#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace game::deterministic {

// TODO(core): the game core's alterable values take over these three classes when they land.

/// How a float modifier combines its operand with the value passed through it.
enum class Operator : int32_t { Add = 0, Multiply = 1, Divide = 2, Min = 3, Max = 4 };

/// One step of an alterable value's chain: applies an operator with an operand.
class FloatModifier {
public:
    FloatModifier(Operator op, int priority) : _op(op), _priority(priority) {}
    virtual ~FloatModifier() = default;

    Operator Op() const { return _op; }
    int Priority() const { return _priority; }
    /// The value after this step; an unknown operator throws std::invalid_argument.
    float Apply(float value) const;
    virtual float Operand() const = 0;
    /// A count that grows whenever the operand changes; fixed operands never change.
    virtual uint64_t OperandChanges() const { return 0; }

private:
    Operator _op;
    int _priority;
};

/// A float passed through an ordered chain of modifiers. Modifiers are kept sorted by priority;
/// those of equal priority stay in the order they were added. The value is computed on each
/// read, in chain order, in single precision.
class AlterableFloat {
public:
    explicit AlterableFloat(float raw = 0) : _raw(raw) {}

    float RawValue() const { return _raw; }
    void SetRawValue(float raw) {
        _raw = raw;
        ++_changes;
    }
    /// Recomputed only after this value or an operand of its chain changed.
    float Value() const;
    /// Grows with every change of this value and of the alterable operands of its chain.
    uint64_t Changes() const;

    void AddModifier(std::shared_ptr<const FloatModifier> modifier);
    /// Removes that very modifier (compared by identity); others keep their order.
    void RemoveModifier(const std::shared_ptr<const FloatModifier>& modifier);
    size_t ModifierCount() const { return _modifiers.size(); }

private:
    float _raw;
    std::vector<std::shared_ptr<const FloatModifier>> _modifiers;
    uint64_t _changes = 1;
    mutable uint64_t _cachedAt = 0;
    mutable float _cached = 0;
};

/// A modifier with a fixed operand.
class OpFloatModifier : public FloatModifier {
public:
    OpFloatModifier(Operator op, float value, int priority = 0)
        : FloatModifier(op, priority), _value(value) {}
    float Operand() const override { return _value; }

private:
    float _value;
};

/// A modifier whose operand is the current value of another alterable float.
class AltFloatModifier : public FloatModifier {
public:
    AltFloatModifier(Operator op, std::shared_ptr<AlterableFloat> operand, int priority = 0)
        : FloatModifier(op, priority), _operand(std::move(operand)) {}
    float Operand() const override { return _operand->Value(); }
    uint64_t OperandChanges() const override { return _operand->Changes(); }
    AlterableFloat& Alterable() const { return *_operand; }

private:
    std::shared_ptr<AlterableFloat> _operand;
};

}  // namespace game::deterministic
