/*
 * Computes a float by sending its raw value through modifiers sorted by priority. Value() compares
 * a change count, summed over the value and its operands, with the one stored beside the cached
 * result, and walks the chain when they differ.
 */
#include "race/simulation/core/alterable_float.h"

#include <algorithm>
#include <stdexcept>

#include "engine/base/stable_sort.h"

namespace game::deterministic {

float FloatModifier::Apply(float value) const {
    const float operand = Operand();
    switch (_op) {
        case Operator::Add:
            return value + operand;
        case Operator::Multiply:
            return value * operand;
        case Operator::Divide:
            return value / operand;
        case Operator::Min:
            return std::min(value, operand);
        case Operator::Max:
            return std::max(value, operand);
    }
    // Reached only by a number cast to Operator that matches no enumerator.
    throw std::invalid_argument("Unknown float modifier operator");
}

// An alterable operand counts its own chain in turn, so a chain must not lead back to itself.
uint64_t AlterableFloat::Changes() const {
    uint64_t changes = _changes;
    for (const auto& modifier : _modifiers) changes += modifier->OperandChanges();
    return changes;
}

float AlterableFloat::Value() const {
    const uint64_t changes = Changes();
    if (changes == _cachedAt) return _cached;
    float value = _raw;
    // Order matters: raw 10 with Multiply 2 then Add 3 gives 23, the other way round 26.
    for (const auto& modifier : _modifiers) value = modifier->Apply(value);
    _cached = value;
    _cachedAt = changes;
    return value;
}

void AlterableFloat::AddModifier(std::shared_ptr<const FloatModifier> modifier) {
    _modifiers.push_back(std::move(modifier));
    ++_changes;
    engine::StableSort(_modifiers, [](const auto& a, const auto& b) {
        return a->Priority() < b->Priority();
    });
}

void AlterableFloat::RemoveModifier(const std::shared_ptr<const FloatModifier>& modifier) {
    const auto found = std::find(_modifiers.begin(), _modifiers.end(), modifier);
    if (found != _modifiers.end()) _modifiers.erase(found);
    ++_changes;
}

}  // namespace game::deterministic
