/*
 * Implements the float steps of an alterable value's chain: an operator with a stored operand, one
 * whose operand is another alterable float, and one that overrides its input. Setters raise
 * `modified`, which makes the values holding the modifier stale; the next read of such a value
 * walks its chain through Apply.
 */
#include "core/values/alterable_float.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/reflect/type_registry.h"

namespace game {

OpFloatModifier::OpFloatModifier(Operator op, float value, int priority)
    : _op(op), _value(value), _priority(priority) {}

void OpFloatModifier::SetOp(Operator op) {
    _op = op;
    modified.Invoke();
}

void OpFloatModifier::SetPriority(int priority) {
    _priority = priority;
    modified.Invoke();
}

void OpFloatModifier::SetValue(float value) {
    // The comparison is with the last accepted operand, so small steps add up: from 1.0, 1.0005 is
    // ignored, but a later 1.002 is taken.
    if (std::fabs(_value - value) <= 0.001f) return;
    _value = value;
    modified.Invoke();
}

// Passing 10 through an operand of 4 gives 14 for Add, 40 for Multiply, 2.5 for Divide, 4 for Min
// and 10 for Max. Min therefore acts as an upper limit and Max as a lower one.
float OpFloatModifier::Apply(float value) {
    const float x = Value();
    switch (_op) {
        case Operator::Add:
            return x + value;
        case Operator::Multiply:
            return x * value;
        case Operator::Divide:
            return value / x;
        case Operator::Min:
            return value < x ? value : x;
        case Operator::Max:
            return x < value ? value : x;
    }
    throw std::invalid_argument("unknown float modifier operator " +
                                std::to_string(static_cast<int32_t>(_op)));
}

// Starts as Add with a fresh operand of 0, which leaves the value passing through unchanged.
AltFloatModifier::AltFloatModifier() : OpFloatModifier(Operator::Add, 0, 0) {
    _alterableFloat = std::make_shared<AlterableFloat>();
    _alterableFloat->modified.Add(engine::Forever, this, [this] { OnOperandModified(); });
}

AltFloatModifier::~AltFloatModifier() {
    // The operand may be shared and outlive this modifier.
    if (_alterableFloat)
        _alterableFloat->modified.Remove(engine::Forever, this);
}

void AltFloatModifier::SetAlterableFloat(std::shared_ptr<AlterableFloat> value) {
    if (_alterableFloat) _alterableFloat->modified.RemoveAll();
    _alterableFloat = std::move(value);
    if (_alterableFloat) _alterableFloat->modified.Add(engine::Forever, this, [this] { OnOperandModified(); });
    modified.Invoke();
}

float AltFloatModifier::Apply(float value) {
    // Stored without a notice, because this runs while the outer chain is being computed. The read
    // also brings the operand up to date; a stale one would not announce its next modifier change.
    // With no operand set, the last stored number stays in use.
    if (_alterableFloat) StoreOperand(_alterableFloat->Value());
    return OpFloatModifier::Apply(value);
}

// Unlike OpFloatModifier, there is no threshold: setting the same value announces a change too.
void OvFloatModifier::SetValue(float value) {
    _value = value;
    modified.Invoke();
}

// Discards the result of the steps before it; modifiers later in the chain still act on the
// override.
float OvFloatModifier::Apply(float /*value*/) { return _value; }

REGISTER_TYPE(Operator) {
    type.FullName("Game.Operator")
        .Value("Add", Operator::Add)
        .Value("Multiply", Operator::Multiply)
        .Value("Divide", Operator::Divide)
        .Value("Min", Operator::Min)
        .Value("Max", Operator::Max);
}

// Without the hook after reading, the authored number would stay in serializedValue and Value()
// would not reflect it.
REGISTER_TYPE(SerializableAlterableFloat) {
    type.FullName("Game.SerializableAlterableFloat")
        .Field("serializedValue", &SerializableAlterableFloat::serializedValue)
        .AfterRead(&SerializableAlterableFloat::OnAfterDeserialize);
}

REGISTER_TYPE(OpFloatModifier) {
    type.FullName("Game.OpFloatModifier")
        .Field("_op", &OpFloatModifier::_op)
        .Field("_value", &OpFloatModifier::_value)
        .Field("_priority", &OpFloatModifier::_priority);
}

}  // namespace game
