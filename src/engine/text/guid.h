#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// A 128-bit globally unique identifier, kept in the order its text is written.
class Guid {
public:
    /// The empty GUID, all zeros.
    constexpr Guid() = default;
    constexpr explicit Guid(const std::array<uint8_t, 16>& bytes) : _bytes(bytes) {}

    /// A random (version 4) GUID from the system's cryptographic random source. Thread-safe.
    static Guid NewGuid();
    /// Reads the forms `ToString` writes, in either case, with blanks around.
    static std::optional<Guid> Parse(std::string_view text);

    /// Lower-case hexadecimal: "D" (the default) 8-4-4-4-12 digits joined by hyphens, "N" 32
    /// digits, "B" the "D" form in braces, "P" in parentheses. Any other form throws
    /// std::invalid_argument.
    std::string ToString(std::string_view format = {}) const;
    /// The same text put at the end of `out`, whose room is kept.
    void AppendTo(std::string& out, std::string_view format = {}) const;

    constexpr const std::array<uint8_t, 16>& Bytes() const { return _bytes; }
    constexpr bool IsEmpty() const { return *this == Guid(); }

    constexpr bool operator==(const Guid&) const = default;
    constexpr auto operator<=>(const Guid&) const = default;

private:
    std::array<uint8_t, 16> _bytes{};
};

}  // namespace engine
