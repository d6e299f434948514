#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/random.h"

namespace pellwick::extensions {

/// The members of a registered enumeration, in ascending order of their unsigned values, and
/// picks among them. Failures throw std::out_of_range.
class EnumUtils {
public:
    template <class T>
    static std::vector<T> GetValues() {
        return GetValuesAsList<T>();
    }
    template <class T>
    static std::vector<T> GetEnumValues(T /*t*/) {
        return GetValuesAsList<T>();
    }
    /// The value at index modulo the count; a negative index wraps with C++'s own remainder sign.
    template <class T>
    static T LoopElement(int index) {
        const std::vector<T> values = GetValuesAsList<T>();
        if (values.empty())
            throw std::out_of_range("LoopElement of an enumeration without members");
        const int count = static_cast<int>(values.size());
        const int at = index - index / count * count;
        if (at < 0) throw std::out_of_range("LoopElement index " + std::to_string(index));
        return values[static_cast<size_t>(at)];
    }
    /// A value by the engine's integer range [0, count).
    template <class T>
    static T RandomElement() {
        const std::vector<T> values = GetValuesAsList<T>();
        if (values.empty())
            throw std::out_of_range("RandomElement of an enumeration without members");
        return values[static_cast<size_t>(
            engine::Random::Range(0, static_cast<int>(values.size())))];
    }
    /// Every bit of `flag` is set in `me`; a flag of 0 always is.
    static bool HasFlag(int32_t me, int32_t flag) { return (flag & ~me) == 0; }

private:
    template <class T>
    static std::vector<T> GetValuesAsList() {
        std::vector<uint64_t> numbers;
        for (const engine::EnumValue& value : engine::TypeOf<T>().EnumValues()) {
            numbers.push_back(static_cast<uint64_t>(value.value));
        }
        engine::StableSort(numbers);
        std::vector<T> values;
        values.reserve(numbers.size());
        for (const uint64_t number : numbers) values.push_back(static_cast<T>(number));
        return values;
    }
};

/// From the names of a registered enumeration's members to the members, built once.
template <class T>
class StringToEnumCache {
public:
    /// Throws std::invalid_argument when two values write the same name (aliases of one value).
    StringToEnumCache() {
        const engine::TypeInfo& type = engine::TypeOf<T>();
        const std::vector<T> values = EnumUtils::GetValues<T>();
        _cache.reserve(values.size());
        for (const T value : values) {
            std::string name(type.EnumNameOf(static_cast<int64_t>(value)));
            if (!_cache.insert({name, value}).second) {
                throw std::invalid_argument(
                    "An item with the same key has already been added. Key: " + name);
            }
        }
    }

    /// Whether the text is exactly (case-sensitively) a member's name; the member, or the
    /// type's default value, in `enumValue`.
    bool TryGet(std::string_view stringValue, T& enumValue) const {
        const auto found = _cache.find(stringValue);
        enumValue = found == _cache.end() ? T{} : found->second;
        return found != _cache.end();
    }

private:
    engine::OrderedMap<std::string, T> _cache;
};

}  // namespace pellwick::extensions
