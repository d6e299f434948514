#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// A dotted version of two to four numbers: major, minor, build and revision. A component that
/// the text leaves out is absent and sorts below every present one, 0 included, so 5.2 is below
/// 5.2.0 and 7.10.0 is above 7.9.3.
class Version {
public:
    /// 0.0.
    constexpr Version() = default;
    /// Negative build or revision means absent; throws std::invalid_argument for a negative
    /// major or minor, or a revision without a build.
    Version(int32_t major, int32_t minor, int32_t build = -1, int32_t revision = -1);

    /// Two to four non-negative decimal integers joined by dots, with blanks around; anything
    /// else (such as "1", "1.2.3.4.5", "1.-2", "1.x", "" or "1.2-beta") is nothing.
    static std::optional<Version> Parse(std::string_view text);

    constexpr int32_t Major() const { return _major; }
    constexpr int32_t Minor() const { return _minor; }
    /// -1 when absent.
    constexpr int32_t Build() const { return _build; }
    constexpr int32_t Revision() const { return _revision; }

    /// The components that are present, joined by dots: "5.2", "7.2.10".
    std::string ToString() const;

    constexpr bool operator==(const Version&) const = default;
    constexpr auto operator<=>(const Version&) const = default;

private:
    // Declared in comparison order; -1 for an absent component sorts first.
    int32_t _major = 0;
    int32_t _minor = 0;
    int32_t _build = -1;
    int32_t _revision = -1;
};

}  // namespace engine
