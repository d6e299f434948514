#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/object/ref.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/number_format.h"

namespace pellwick::extensions {

/// The text a value writes of itself in the collection dumps for the log: texts as they are,
/// numbers in their shortest form, booleans "True" and "False", enumerations by name, records
/// through their `ToString()`, and an absent pointer or reference as the empty text.
template <class T>
std::string ElementText(const T& value);

namespace detail {
template <class T>
struct IsSharedPointer : std::false_type {};
template <class T>
struct IsSharedPointer<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsSharedPointer<std::unique_ptr<T>> : std::true_type {};
template <class T>
struct IsRefHandle : std::false_type {};
template <class T>
struct IsRefHandle<engine::Ref<T>> : std::true_type {};
}  // namespace detail

template <class T>
std::string ElementText(const T& value) {
    if constexpr (std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<T, bool>) {
        return std::string(engine::BoolText(value));
    } else if constexpr (std::is_arithmetic_v<T>) {
        return engine::FormatNumber(value);
    } else if constexpr (std::is_enum_v<T>) {
        const auto number = static_cast<int64_t>(value);
        const std::string_view name = engine::TypeOf<T>().EnumNameOf(number);
        return name.empty() ? engine::FormatNumber(number) : std::string(name);
    } else if constexpr (requires { value.ToString(); }) {
        return std::string(value.ToString());
    } else if constexpr (std::is_pointer_v<T> || detail::IsSharedPointer<T>::value) {
        return value ? ElementText(*value) : std::string();
    } else if constexpr (detail::IsRefHandle<T>::value) {
        return value ? value->Name() : std::string();
    } else if constexpr (std::is_base_of_v<engine::Object, T>) {
        return value.Name();
    } else {
        return engine::TypeOf<T>().FullName();
    }
}

}  // namespace pellwick::extensions
