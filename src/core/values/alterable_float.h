#pragma once

#include <cstdint>
#include <memory>

#include "core/values/alterable_value.h"
#include "engine/reflect/reflect.h"

namespace game {

/// How a float modifier combines its operand x with the value v passed through it.
enum class Operator : int32_t { Add = 0, Multiply = 1, Divide = 2, Min = 3, Max = 4 };

/// A float seen through a chain of modifiers: a racer's speed, a collector's multiplier.
class AlterableFloat : public AlterableValue<float> {};

/// An alterable float whose raw value is authored: it takes `serializedValue` once read.
class SerializableAlterableFloat : public AlterableFloat {
public:
    float serializedValue = 0;

private:
    REFLECT(SerializableAlterableFloat);

    void OnAfterDeserialize() { SetRawValue(serializedValue); }
};

/// The base of every float modifier.
class AFloatModifier : public ValueModifier<float> {};

/// Applies an operator with a stored operand: Add x + v, Multiply x * v, Divide v / x, Min and
/// Max. An operand change of 0.001 or less is ignored.
class OpFloatModifier : public AFloatModifier {
public:
    OpFloatModifier() = default;
    OpFloatModifier(Operator op, float value, int priority);

    Operator Op() const { return _op; }
    /// Announces the change even when the operator is the same.
    void SetOp(Operator op);
    int Priority() const override { return _priority; }
    void SetPriority(int priority) override;
    /// An unknown operator throws std::invalid_argument.
    float Apply(float value) override;
    virtual float Value() const { return _value; }
    virtual void SetValue(float value);

protected:
    /// Takes an operand without announcing it.
    void StoreOperand(float value) { _value = value; }

private:
    REFLECT(OpFloatModifier);

    Operator _op = Operator::Add;
    float _value = 0;
    int _priority = 0;
};

/// An operator whose operand is the current value of another alterable float. A change of that
/// value reaches whoever holds this modifier.
class AltFloatModifier : public OpFloatModifier {
public:
    AltFloatModifier();
    ~AltFloatModifier() override;

    const std::shared_ptr<AlterableFloat>& alterableFloat() const { return _alterableFloat; }
    /// Drops every subscriber of the previous value's notice, then follows `value`.
    void SetAlterableFloat(std::shared_ptr<AlterableFloat> value);
    float Apply(float value) override;

private:
    void OnOperandModified() { modified.Invoke(); }

    std::shared_ptr<AlterableFloat> _alterableFloat;
};

/// Replaces whatever passes through it with its own value. Its priority is fixed at creation.
class OvFloatModifier : public AFloatModifier {
public:
    OvFloatModifier(float value, int priority) : _value(value), _priority(priority) {}

    float Value() const { return _value; }
    void SetValue(float value);
    int Priority() const override { return _priority; }
    float Apply(float value) override;

private:
    float _value;
    int _priority;
};

}  // namespace game
