#pragma once

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/base/stable_sort.h"
#include "engine/object/signal.h"

namespace game {

/// One step of an alterable value's chain. The base step changes nothing and has priority 0.
/// It raises `modified` whenever its effect changes; the values that hold it listen.
template <class T>
class ValueModifier {
public:
    ValueModifier() = default;
    ValueModifier(const ValueModifier&) = delete;
    ValueModifier& operator=(const ValueModifier&) = delete;
    virtual ~ValueModifier() = default;

    /// Below zero when this modifier goes before `other`: lower priorities apply first.
    virtual int CompareTo(const ValueModifier& other) const {
        const int mine = Priority();
        const int theirs = other.Priority();
        return (mine > theirs) - (mine < theirs);
    }
    virtual int Priority() const { return 0; }
    /// The base stores nothing and only announces the change.
    virtual void SetPriority(int /*priority*/) { modified.Invoke(); }
    /// The value after this step.
    virtual T Apply(T value) { return value; }

    engine::Signal<> modified;
};

/// A raw value seen through an ordered chain of modifiers, recomputed on the first read after
/// a change. The chain is kept in ascending priority, modifiers of equal priority in the order
/// they were added; one modifier may serve several values, and added twice to a value it counts twice.
///
/// `modified` is raised when the value goes out of date (a modifier added, removed or changed)
/// and after each recomputation. Setting a new raw value only marks it stale, quietly; listeners
/// learn of it when it is next recomputed. The value unsubscribes from its modifiers when it goes.
/// Main thread only.
template <class T>
class AlterableValue {
public:
    using Modifier = ValueModifier<T>;

    AlterableValue() { _modifiers.reserve(10); }
    AlterableValue(const AlterableValue&) = delete;
    AlterableValue& operator=(const AlterableValue&) = delete;
    virtual ~AlterableValue();

    /// Recomputes first when out of date. Read from a listener of the recomputation's own
    /// notice, it answers the value just computed.
    T Value();
    T RawValue() const { return _rawValue; }
    virtual void SetRawValue(T rawValue);

    /// Appends `modifier`, re-sorts the chain and marks the value out of date. Changing the
    /// chain from inside a modifier's `Apply` throws std::logic_error.
    void AddModifier(std::shared_ptr<Modifier> modifier);
    /// Removes the first occurrence of `modifier`; the chain is re-sorted and the value marked
    /// out of date even when it was not held.
    void RemoveModifier(const std::shared_ptr<Modifier>& modifier);
    bool ContainModifier(const std::shared_ptr<Modifier>& modifier) const;
    size_t ModifierCount() const { return _modifiers.size(); }

    engine::Signal<> modified;

private:
    void SetDirty();
    void Calculate();
    void Sort();
    void ThrowIfCalculating() const;

    T _rawValue{};
    T _value{};
    std::vector<std::shared_ptr<Modifier>> _modifiers;
    bool _isDirty = false;
    bool _applying = false;    // walking the chain: it must not change
    bool _announcing = false;  // raising the recomputation's notice
};

/// A modifier that carries an alterable value of its own and applies the identity.
template <class T>
class AlterableValueModifier : public ValueModifier<T> {
public:
    AlterableValueModifier() : _alterableValue(std::make_shared<AlterableValue<T>>()) {}

private:
    std::shared_ptr<AlterableValue<T>> _alterableValue;
};

// ---- templates ----

template <class T>
AlterableValue<T>::~AlterableValue() {
    for (const auto& modifier : _modifiers) {
        modifier->modified.Remove(engine::Forever, this);
    }
}

template <class T>
T AlterableValue<T>::Value() {
    if (_isDirty && !_applying && !_announcing) Calculate();
    return _value;
}

template <class T>
void AlterableValue<T>::SetRawValue(T rawValue) {
    _rawValue = rawValue;
    _isDirty = true;
}

template <class T>
void AlterableValue<T>::AddModifier(std::shared_ptr<Modifier> modifier) {
    ThrowIfCalculating();
    Modifier& added = *modifier;
    _modifiers.push_back(std::move(modifier));
    Sort();
    SetDirty();
    // The value removes its subscription itself, as it goes or drops the modifier's last place.
    added.modified.Add(engine::Forever, this, [this] { SetDirty(); });
}

template <class T>
void AlterableValue<T>::RemoveModifier(const std::shared_ptr<Modifier>& modifier) {
    ThrowIfCalculating();
    const auto found = std::find(_modifiers.begin(), _modifiers.end(), modifier);
    // Held by the caller's pointer, so the modifier outlives its removal here.
    if (found != _modifiers.end()) _modifiers.erase(found);
    Sort();
    SetDirty();
    if (modifier && !ContainModifier(modifier)) modifier->modified.Remove(engine::Forever, this);
}

template <class T>
bool AlterableValue<T>::ContainModifier(const std::shared_ptr<Modifier>& modifier) const {
    return std::find(_modifiers.begin(), _modifiers.end(), modifier) != _modifiers.end();
}

template <class T>
void AlterableValue<T>::SetDirty() {
    if (_isDirty) return;
    _isDirty = true;
    modified.Invoke();
}

template <class T>
void AlterableValue<T>::Calculate() {
    struct Guard {
        bool& flag;
        explicit Guard(bool& set) : flag(set) { flag = true; }
        ~Guard() { flag = false; }
    };
    T value = _rawValue;
    {
        Guard applying{_applying};
        for (const auto& modifier : _modifiers) value = modifier->Apply(value);
    }
    _value = value;
    // Still dirty while announcing: markings made by the listeners, or by nested values that
    // recompute, are absorbed instead of announced again.
    {
        Guard announcing{_announcing};
        modified.Invoke();
    }
    _isDirty = false;
}

template <class T>
void AlterableValue<T>::Sort() {
    engine::StableSort(_modifiers, [](const auto& a, const auto& b) { return a->CompareTo(*b); });
}

template <class T>
void AlterableValue<T>::ThrowIfCalculating() const {
    if (_applying) {
        throw std::logic_error("an alterable value's chain was changed while it was computed");
    }
}

}  // namespace game
