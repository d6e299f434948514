#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>

namespace game::uiflow {

/// What a screen is opened or closed with: any record, or nothing. Copies share the record, so
/// two payloads are the same when they hold the same record (two empty ones are the same too);
/// equal contents in two records are two payloads.
class Payload {
public:
    Payload() = default;

    /// A payload holding a new record made from `value`.
    template <class T>
    static Payload Of(T value) {
        Payload payload;
        payload._value = std::make_shared<T>(std::move(value));
        payload._type = &typeid(T);
        return payload;
    }
    /// A payload sharing an existing record.
    template <class T>
    static Payload Share(std::shared_ptr<T> value) {
        Payload payload;
        if (!value) return payload;
        payload._type = &typeid(T);
        payload._value = std::move(value);
        return payload;
    }

    bool HasValue() const { return bool(_value); }
    explicit operator bool() const { return HasValue(); }
    template <class T>
    bool Is() const {
        return _type && *_type == typeid(T);
    }
    /// The record as a `T`; throws std::bad_cast for an empty payload or another type.
    template <class T>
    T& As() const {
        if (!Is<T>()) throw std::bad_cast();
        return *static_cast<T*>(_value.get());
    }
    /// The record as a `T`, or null.
    template <class T>
    T* TryAs() const {
        return Is<T>() ? static_cast<T*>(_value.get()) : nullptr;
    }

    /// The shared record as a `T`, or null for an empty payload or another type.
    template <class T>
    std::shared_ptr<T> TryShare() const {
        return Is<T>() ? std::static_pointer_cast<T>(_value) : nullptr;
    }
    /// The record's type as the compiler names it; empty for an empty payload.
    std::string TypeName() const { return _type ? _type->name() : std::string(); }

    /// Identity: the same record, or both empty.
    bool SameAs(const Payload& other) const { return _value == other._value; }

private:
    std::shared_ptr<void> _value;
    const std::type_info* _type = nullptr;
};

}  // namespace game::uiflow
